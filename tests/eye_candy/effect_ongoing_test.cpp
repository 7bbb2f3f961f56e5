// The lasting auras: the spawning rate by kind, strength and level, what each kind's particles look like and
// where they start, the harvesting sparks' path and colour, and the kinds outside the table.
#include "eye_candy/effect_ongoing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Ongoing = ec::OngoingEffect;

const ec::Vec3 effect_ongoing_actor(0.0f, 5.0f, 0.0f);

// Particles the aura makes in `ticks` idles of 20 ms, its particles left alone.
size_t spawned(Ongoing::OngoingType type, float strength, int ticks, unsigned seed = 1)
{
    Harness h;
    h.random.seed(seed);
    auto *aura = h.add<Ongoing>(effect_ongoing_actor, 0.5f, 1.0f, type, uint16_t(10), strength, 0u);
    for (int i = 0; i < ticks; ++i)
        aura->idle(20000);
    return h.count(aura);
}

// A draw continues the spawning while u^p < threshold, p = L s k strength: per tick q / (1 - q) draws on
// average with q = threshold^(1 / p). At level 10 and 20 ms: magic protection (k 6, 0.5) about 1.28, the
// shield (12, 0.75) about 7.86, harvesting (2, 0.6: two sparks a draw) about 2 * 0.097.
TEST(EyeCandyOngoing, AurasSpawnAtTheirKindsRate)
{
    const auto per_tick = [](float k, float threshold, float strength, float per_draw) {
        const double q = std::pow(double(threshold), 1.0 / (10.0 * 0.02 * k * strength));
        return per_draw * q / (1.0 - q);
    };
    const struct {
        Ongoing::OngoingType type;
        float strength;
        double expected;
    } cases[] = {
        {Ongoing::MAGIC_PROTECTION, 1.0f, per_tick(6, 0.5f, 1.0f, 1)},
        {Ongoing::SHIELD, 1.0f, per_tick(12, 0.75f, 1.0f, 1)},
        {Ongoing::MAGIC_IMMUNITY, 2.0f, per_tick(6, 0.5f, 2.0f, 1)},
        {Ongoing::POISON, 1.0f, per_tick(4, 0.5f, 1.0f, 1)},
        {Ongoing::HARVESTING, 1.0f, per_tick(2, 0.6f, 1.0f, 2)},
    };
    for (const auto &c : cases) {
        const double mean = double(spawned(c.type, c.strength, 500)) / 500.0;
        EXPECT_NEAR(mean, c.expected, 0.12 * c.expected + 0.02) << "type " << c.type;
    }
    EXPECT_GT(spawned(Ongoing::SHIELD, 1.0f, 100), 3 * spawned(Ongoing::MAGIC_PROTECTION, 1.0f, 100));
    EXPECT_EQ(spawned(Ongoing::SHIELD, 0.0f, 500), 0u) << "strength 0: u^0 = 1 is never below";
}

// Hue 0.9 plus 0.93 comes round to 0.83 for magic protection, plus 0.55 to 0.45 for the shield.
TEST(EyeCandyOngoing, TheRingAndTheHaloTakeTheirHues)
{
    const struct {
        Ongoing::OngoingType type;
        float hue, s, v, size;
    } cases[] = {{Ongoing::MAGIC_PROTECTION, 0.83f, 0.72f, 0.7f, 0.75f}, {Ongoing::SHIELD, 0.45f, 0.05f, 0.9f, 0.5f}};
    for (const auto &c : cases) {
        Harness h;
        h.random.always(0);   // every draw continues the spawning: the tick fills to the engine's limit
        h.engine.max_particles = 5;
        auto *aura = h.add<Ongoing>(effect_ongoing_actor, 0.9f, 1.0f, c.type, uint16_t(10), 1.0f, 4u);
        aura->idle(20000);
        ASSERT_EQ(h.count(aura), 5u);
        float r, g, b;
        ec::hsv_to_rgb(c.hue, c.s, c.v, r, g, b);
        for (auto *p : h.particles_of<ec::OngoingParticle>(aura)) {
            EXPECT_NEAR(p->color[0], r, 1e-5f) << "type " << c.type;
            EXPECT_NEAR(p->color[1], g, 1e-5f);
            EXPECT_NEAR(p->color[2], b, 1e-5f);
            EXPECT_EQ(p->size, c.size);
            EXPECT_EQ(p->alpha, 1.0f);
        }
        EXPECT_EQ(aura->code, 4u);
    }
}

// Droplets (a draw below 0.4) burn not, start at half alpha and are larger than specks; both rise from
// heights 0.3 to 1.1 whatever the centre's height.
TEST(EyeCandyOngoing, PoisonBubblesRiseFromLowDown)
{
    Harness h;
    h.random.seed(21);
    auto *aura = h.add<Ongoing>(effect_ongoing_actor, 0.0f, 1.0f, Ongoing::POISON, uint16_t(10), 5.0f, 2u);
    for (int i = 0; i < 200; ++i)
        aura->idle(20000);
    size_t droplets = 0, specks = 0;
    for (auto *p : h.particles_of<ec::OngoingParticle>(aura)) {
        const bool droplet = p->state == 1;
        (droplet ? droplets : specks)++;
        EXPECT_EQ(p->get_burn(), droplet ? 0.0f : 1.0f);
        EXPECT_EQ(p->alpha, droplet ? 0.5f : 1.0f);
        EXPECT_EQ(p->size, droplet ? 1.45f : 0.85f);
        EXPECT_GE(p->pos.y, 0.3f);
        EXPECT_LE(p->pos.y, 1.1f);
        // 0.13 d + (0, 0.08, 0), divided by the size.
        EXPECT_NEAR((p->velocity * p->size - ec::Vec3(0.0f, 0.08f, 0.0f)).magnitude(), 0.13f, 1e-5f);
    }
    EXPECT_GT(droplets, 0u);
    EXPECT_GT(specks, droplets);
}

// A harvesting spark sweeps out to 2.5 t e^(-4 t) (about 0.23 at a quarter second), then keeps a radius of
// 0.0625 from 0.75 s on, turning half a revolution a second and rising; its colour is the hue, saturation
// and value themselves.
TEST(EyeCandyOngoing, HarvestingSparksSpiralOutAndSettle)
{
    Harness h;
    auto *aura = h.add<Ongoing>(effect_ongoing_actor, 0.1f, 1.0f, Ongoing::HARVESTING, uint16_t(10), 1.0f, 0u);
    h.random.always(16384);
    ec::OngoingParticle spark(aura, aura->mover.get(), effect_ongoing_actor, ec::Vec3(), 0.1f, 1.0f, 0.5f, 1.0f, 0.8f, 0.5f, 0.05f,
                              ec::TEXTURE_1, 10, Ongoing::HARVESTING, 0.0f);
    EXPECT_NEAR(spark.color[0], 0.9f, 1e-6f);
    EXPECT_NEAR(spark.color[1], 0.5f, 1e-6f);
    EXPECT_NEAR(spark.color[2], 0.05f, 1e-6f);
    h.clock.advance(250000);
    ASSERT_TRUE(spark.idle(10));
    const float R = 2.5f * 0.25f * std::exp(-1.0f);
    EXPECT_NEAR(spark.pos.x, effect_ongoing_actor.x + std::cos(ec::PI * 0.25f) * R, 1e-5f);
    EXPECT_NEAR(spark.pos.z, effect_ongoing_actor.z + std::sin(ec::PI * 0.25f) * R, 1e-5f);
    EXPECT_NEAR(spark.pos.y, effect_ongoing_actor.y - 0.0625f + 0.25f * 0.0625f, 1e-5f);
    h.clock.advance(750000);
    spark.idle(10);
    EXPECT_NEAR(std::hypot(spark.pos.x - effect_ongoing_actor.x, spark.pos.z - effect_ongoing_actor.z), 0.0625f, 1e-5f);

    // Hue 0.1: red from 0.85 to 1.0, or past 1 round to 0 to 0.1.
    h.random.seed(5);
    for (int i = 0; i < 100; ++i)
        aura->idle(20000);
    ASSERT_GT(h.count(aura), 0u);
    for (auto *p : h.particles_of<ec::OngoingParticle>(aura)) {
        EXPECT_TRUE((p->color[0] >= 0.85f && p->color[0] <= 1.0f) || p->color[0] <= 0.1f) << p->color[0];
        EXPECT_LE(p->color[2], 0.1f);
    }
}

TEST(EyeCandyOngoing, AKindOutsideTheTableLivesEmptyUntilRecalled)
{
    Harness h;
    auto *aura = h.add<Ongoing>(effect_ongoing_actor, 0.0f, 1.0f, Ongoing::OngoingType(7), uint16_t(10), 1.0f, 0u);
    h.steps(20);
    EXPECT_EQ(h.count(aura), 0u);
    EXPECT_FALSE(h.dead(aura));
    aura->recall = true;
    h.step();
    EXPECT_TRUE(h.dead(aura));
}

} // namespace
