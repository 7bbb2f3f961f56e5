// The summon: the 36 creature kinds' constants at three levels of detail, the flat outer swarm, the outer
// spawning of the first second, the rising gravity centre, the fade and end of the cloud, recall and the
// engine's refusals.
#include "eye_candy/effect_summon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using S = ec::SummonEffect;

struct kind_row {
    S::SummonType type;
    float r, g, b;
    ec::TextureEnum inner_texture;
    double K;
    int M;
    double gravity_factor;
    size_t outer_elements;
};

// The creature kinds as the design lists them.
const kind_row summon_kinds[] = {
    {S::RABBIT, 0.7f, 0.3f, 0.7f, ec::TEXTURE_6, 113.1, 17, 5e7, 3},
    {S::RAT, 0.65f, 0.3f, 0.8f, ec::TEXTURE_1, 117.0, 11, 5e7, 4},
    {S::BEAVER, 0.65f, 0.3f, 0.85f, ec::TEXTURE_6, 124.8, 11, 5e7, 4},
    {S::SKUNK, 0.6f, 0.3f, 0.9f, ec::TEXTURE_6, 124.8, 11, 5e7, 4},
    {S::RACOON, 0.5f, 0.3f, 0.95f, ec::TEXTURE_6, 124.8, 11, 5e7, 4},
    {S::DEER, 0.4f, 0.3f, 0.95f, ec::TEXTURE_6, 128.7, 13, 5e7, 3},
    {S::GREEN_SNAKE, 0.3f, 0.3f, 1.0f, ec::TEXTURE_1, 136.5, 9, 5e7, 4},
    {S::RED_SNAKE, 0.3f, 0.5f, 0.95f, ec::TEXTURE_1, 140.4, 9, 5e7, 4},
    {S::BROWN_SNAKE, 0.3f, 0.65f, 0.85f, ec::TEXTURE_1, 148.2, 9, 5e7, 4},
    {S::FOX, 0.3f, 0.75f, 0.75f, ec::TEXTURE_6, 152.1, 11, 5e7, 5},
    {S::BOAR, 0.3f, 0.85f, 0.65f, ec::TEXTURE_6, 159.9, 11, 5e7, 7},
    {S::WOLF, 0.3f, 0.95f, 0.5f, ec::TEXTURE_1, 163.8, 9, 5e7, 6},
    {S::SPIDER, 0.3f, 1.0f, 0.3f, ec::TEXTURE_7, 171.6, 12, 4e7, 3},
    {S::SKELETON, 0.4f, 1.0f, 0.3f, ec::TEXTURE_2, 202.8, 13, 5e7, 5},
    {S::SMALL_GARGOYLE, 0.5f, 0.95f, 0.3f, ec::TEXTURE_2, 210.6, 13, 5e7, 7},
    {S::MEDIUM_GARGOYLE, 0.6f, 0.9f, 0.3f, ec::TEXTURE_2, 218.4, 13, 5e7, 7},
    {S::LARGE_GARGOYLE, 0.65f, 0.85f, 0.3f, ec::TEXTURE_2, 226.2, 13, 5e7, 7},
    {S::PUMA, 0.75f, 0.8f, 0.3f, ec::TEXTURE_0, 226.2, 13, 5e7, 7},
    {S::FEMALE_GOBLIN, 0.8f, 0.8f, 0.3f, ec::TEXTURE_0, 230.1, 13, 5e7, 7},
    {S::POLAR_BEAR, 0.8f, 0.75f, 0.3f, ec::TEXTURE_0, 234.0, 13, 5e7, 6},
    {S::BEAR, 0.85f, 0.75f, 0.3f, ec::TEXTURE_0, 234.0, 13, 5e7, 6},
    {S::ARMED_MALE_GOBLIN, 0.85f, 0.7f, 0.3f, ec::TEXTURE_1, 237.9, 13, 5e7, 7},
    {S::ARMED_SKELETON, 0.9f, 0.7f, 0.3f, ec::TEXTURE_2, 234.0, 15, 5e7, 5},
    {S::FEMALE_ORC, 0.9f, 0.65f, 0.3f, ec::TEXTURE_1, 241.8, 14, 5e7, 7},
    {S::MALE_ORC, 0.9f, 0.6f, 0.3f, ec::TEXTURE_1, 245.7, 15, 5e7, 7},
    {S::ARMED_FEMALE_ORC, 0.9f, 0.6f, 0.3f, ec::TEXTURE_1, 249.6, 15, 5e7, 7},
    {S::ARMED_MALE_ORC, 0.9f, 0.55f, 0.3f, ec::TEXTURE_1, 253.5, 15, 5e7, 7},
    {S::TIGER, 0.95f, 0.5f, 0.3f, ec::TEXTURE_0, 265.2, 15, 5e7, 7},
    {S::CYCLOPS, 0.95f, 0.45f, 0.3f, ec::TEXTURE_1, 257.4, 15, 5e7, 7},
    {S::FLUFFY, 0.95f, 0.4f, 0.3f, ec::TEXTURE_7, 206.7, 12, 5e7, 3},
    {S::GIANT_SNAKE, 1.0f, 0.35f, 0.3f, ec::TEXTURE_1, 284.7, 16, 5e7, 4},
    {S::PHANTOM_WARRIOR, 1.0f, 0.3f, 0.3f, ec::TEXTURE_6, 284.7, 17, 5e7, 5},
    {S::MOUNTAIN_CHIMERAN, 1.0f, 0.35f, 0.35f, ec::TEXTURE_1, 292.5, 17, 5e7, 9},
    {S::YETI, 1.0f, 0.4f, 0.4f, ec::TEXTURE_1, 429.0, 24, 5e7, 3},
    {S::ARCTIC_CHIMERAN, 1.0f, 0.45f, 0.45f, ec::TEXTURE_6, 351.0, 25, 5e7, 9},
    {S::GIANT, 1.0f, 0.5f, 0.5f, ec::TEXTURE_3, 304.2, 15, 5e7, 3},
};

// At the engine's level L (the argument 10 allows any): size scale K / (L + 3), outer size over M, the gravity
// mass factor * (L + 3) * size scale, the inner alpha 1.6 / (L + 3), 5 L inner particles in the kind's colour
// and texture, and 3000 / L microseconds per outer particle.
TEST(EyeCandySummon, EveryKindTakesItsConstantsAtEachLevel)
{
    static_assert(sizeof(summon_kinds) / sizeof(summon_kinds[0]) == S::kind_count);
    for (const kind_row &k : summon_kinds) {
        for (uint16_t L : {uint16_t(1), uint16_t(3), uint16_t(10)}) {
            Harness h;
            h.engine.LOD = L;
            auto *s = h.add<S>(ec::Vec3(1, 0, 2), k.type, uint16_t(10));
            SCOPED_TRACE(testing::Message() << "kind " << int(k.type) << ", level " << L);
            const double L3 = L + 3.0;
            EXPECT_EQ(s->LOD, L);
            EXPECT_EQ(s->desired_LOD, 10);
            EXPECT_EQ(s->get_type(), ec::EFFECT_SUMMON);
            EXPECT_NEAR(s->size_scale, k.K / L3, 1e-4);
            EXPECT_NEAR(s->outer_size, k.K / L3 / k.M, 1e-5);
            EXPECT_NEAR(s->outer_spread, L3 * 0.1 * k.K / L3 / k.M, 1e-5);
            EXPECT_NEAR(s->inner_mover->mass / (k.gravity_factor * k.K), 1.0, 1e-6);
            EXPECT_NEAR(s->inner_alpha, 1.6 / L3, 1e-6);
            EXPECT_EQ(s->spawn_interval, 3000u / L);
            EXPECT_EQ(s->outer_spawner->ifs_elements.size(), k.outer_elements);
            EXPECT_EQ(s->inner_spawner->ifs_elements.size(), 4u);
            const auto inner = h.particles_of<ec::InnerSummonParticle>(s);
            ASSERT_EQ(inner.size(), 5u * L);
            EXPECT_EQ(h.count(s), 5u * L);
            for (const auto *p : inner) {
                EXPECT_EQ(p->color[0], k.r);
                EXPECT_EQ(p->color[1], k.g);
                EXPECT_EQ(p->color[2], k.b);
                EXPECT_EQ(p->texture, k.inner_texture);
                EXPECT_EQ(p->state, 0);
                // Sizes (u + 0.2) times the size scale.
                EXPECT_GE(p->size, 0.2f * s->size_scale * 0.9999f);
                EXPECT_LE(p->size, 1.2f * s->size_scale * 1.0001f);
            }
        }
    }
}

// Every outer element lies in the horizontal plane: the swarm is flat at 0.05 above the position.
TEST(EyeCandySummon, TheOuterSwarmOfEveryKindIsFlat)
{
    for (const kind_row &k : summon_kinds) {
        Harness h;
        auto *s = h.add<S>(ec::Vec3(), k.type, uint16_t(10));
        for (int i = 0; i < 500; ++i) {
            const ec::Vec3 p = s->outer_spawner->get_new_coords();
            ASSERT_EQ(p.y, 0.0f) << "kind " << int(k.type);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << "kind " << int(k.type);
        }
    }
    // The giant's sinusoidal element has the scale 2.5 and so the complement -1.5.
    Harness h;
    auto *giant = h.add<S>(ec::Vec3(), S::GIANT, uint16_t(10));
    EXPECT_FLOAT_EQ(giant->outer_spawner->ifs_elements[1]->scale, 2.5f);
    EXPECT_FLOAT_EQ(giant->outer_spawner->ifs_elements[1]->inv_scale, -1.5f);
}

// One idle of 20 ms owes 20,000 microseconds: ceil(20,000 / interval) outer particles, all at 0.05 above the
// position before they move, rising at 0.05 / size.
TEST(EyeCandySummon, TheFirstSecondSpawnsByTheInterval)
{
    for (uint16_t L : {uint16_t(1), uint16_t(4), uint16_t(10)}) {
        Harness h;
        h.engine.LOD = L;
        h.engine.framerate = 1e9f;
        auto *s = h.add<S>(ec::Vec3(0, 1, 0), S::WOLF, uint16_t(10));
        s->idle(20000);
        const uint32_t interval = 3000u / L;
        const auto outer = h.particles_of<ec::OuterSummonParticle>(s);
        EXPECT_EQ(outer.size(), (20000u + interval - 1) / interval) << "level " << L;
        EXPECT_EQ(s->spawn_accumulator, 20000 - int64_t(outer.size()) * interval);
        for (const auto *p : outer) {
            EXPECT_FLOAT_EQ(p->pos.y, 1.05f);
            EXPECT_EQ(p->alpha, 1.0f);
            EXPECT_NEAR(p->velocity.y * p->size, 0.05f, 1e-6f);
            EXPECT_EQ(p->LOD, L);
        }
    }
}

// The swarm is spawned only while the effect is younger than a second; the gravity centre rises 0.1 a second
// throughout; the inner cloud holds for 1.2 s, halves every 0.5 s and goes below 0.015, and the effect ends at
// the idle after its last particle.
TEST(EyeCandySummon, TheCloudFadesAndTheEffectEnds)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *s = h.add<S>(ec::Vec3(0, 0, 0), S::RABBIT, uint16_t(10));
    const float centre0 = s->gravity_center.y;
    EXPECT_FLOAT_EQ(centre0, 0.2f);
    h.steps(49);   // ages 20 ms to 980 ms: spawning
    EXPECT_GT(h.count<ec::OuterSummonParticle>(s), 0u);
    EXPECT_NEAR(s->gravity_center.y, centre0 + 49 * 0.002f, 1e-5f);
    h.step();      // age 1.0 s: no longer younger than a second
    const int64_t owed = s->spawn_accumulator;
    h.steps(10);
    EXPECT_EQ(s->spawn_accumulator, owed);
    EXPECT_NEAR(s->gravity_center.y, centre0 + 60 * 0.002f, 1e-5f);

    // Inner particles: the first idle older than 1.2 s (step 61) switches them; every later step multiplies
    // by 2^(-0.04); below 0.015 they end.
    const float a0 = 1.6f / 13.0f;
    const int fading_steps = int(std::ceil(std::log2(a0 / 0.015f) / 0.04f));
    const int last_step = 61 + fading_steps;
    int step = 60;
    while (step < last_step - 1) {
        h.step();
        ++step;
        ASSERT_FALSE(h.dead(s)) << step;
    }
    EXPECT_EQ(h.count<ec::OuterSummonParticle>(s), 0u);
    EXPECT_EQ(h.count<ec::InnerSummonParticle>(s), 50u);
    for (const auto *p : h.particles_of<ec::InnerSummonParticle>(s)) {
        EXPECT_EQ(p->state, 1);
        EXPECT_NEAR(p->alpha, a0 * std::exp2(-0.04f * float(fading_steps - 1)), 1e-5f);
        EXPECT_TRUE(std::isfinite(p->pos.x) && std::isfinite(p->pos.y) && std::isfinite(p->pos.z));
    }
    h.step();   // the last particles end
    EXPECT_FALSE(h.dead(s));
    EXPECT_EQ(h.count(s), 0u);
    h.step();   // the next idle finds it empty
    EXPECT_TRUE(h.dead(s));
}

TEST(EyeCandySummon, ARecallEndsSpawningAndEveryParticle)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *s = h.add<S>(ec::Vec3(), S::BEAR, uint16_t(10));
    h.steps(5);
    ASSERT_GT(h.count<ec::OuterSummonParticle>(s), 0u);
    s->recall = true;
    h.step();   // idle spawns nothing; every particle ends at its idle
    EXPECT_FALSE(h.dead(s));
    EXPECT_EQ(h.count(s), 0u);
    h.step();
    EXPECT_TRUE(h.dead(s));
}

TEST(EyeCandySummon, ARequestWithinOneOfTheLevelChangesNothing)
{
    Harness h;
    auto *s = h.add<S>(ec::Vec3(), S::SPIDER, uint16_t(10));
    const float size = s->size_scale;
    s->request_LOD(9.1f);
    EXPECT_EQ(s->LOD, 10);
    EXPECT_EQ(s->spawn_interval, 300u);
    EXPECT_EQ(s->size_scale, size);
    s->request_LOD(8.5f);   // rounds to 9
    EXPECT_EQ(s->LOD, 9);
    EXPECT_EQ(s->spawn_interval, 3000u / 9u);
    EXPECT_NEAR(s->size_scale, 171.6 / 12.0, 1e-4);
    EXPECT_NEAR(s->inner_mover->mass, 4e7 * 171.6, 4e7 * 171.6 * 1e-6);   // the spider's mass at any level
    // The creator's level is an upper limit.
    Harness low;
    auto *capped = low.add<S>(ec::Vec3(), S::SPIDER, uint16_t(4));
    EXPECT_EQ(capped->LOD, 4);
    EXPECT_EQ(low.count(capped), 20u);
}

// At the engine's limit the inner cloud stays smaller and no further particle is tried; a summon that placed
// nothing ends at its first idle without spawning.
TEST(EyeCandySummon, TheEnginesRefusalsEndTheSpawning)
{
    Harness h(7);
    auto *s = h.add<S>(ec::Vec3(), S::RAT, uint16_t(10));
    EXPECT_EQ(h.count(s), 7u);
    h.step();
    EXPECT_EQ(h.count<ec::OuterSummonParticle>(s), 0u);
    EXPECT_EQ(s->spawn_accumulator, 0);

    Harness none(0);
    auto *empty = none.add<S>(ec::Vec3(), S::RAT, uint16_t(10));
    EXPECT_EQ(none.count(empty), 0u);
    none.step();
    EXPECT_TRUE(none.dead(empty));
}

TEST(EyeCandySummon, ParticlesFadeByTheirOwnRules)
{
    Harness h;
    auto *s = h.add<S>(ec::Vec3(), S::FOX, uint16_t(10));
    h.random.always(32767);   // u = 1: size 1.2 times the argument
    ec::OuterSummonParticle outer(s, s->outer_mover.get(), ec::Vec3(), ec::Vec3(0, 0.05f, 0), 2.0f, 1.0f, 1, 1, 1, 10);
    EXPECT_FLOAT_EQ(outer.size, 2.4f);
    EXPECT_FLOAT_EQ(outer.velocity.y, 0.05f / 2.4f);
    EXPECT_TRUE(outer.idle(100000));
    EXPECT_FLOAT_EQ(outer.alpha, 0.5f);   // halves every 0.1 s
    outer.alpha = 0.029f;
    EXPECT_FALSE(outer.idle(1));
    EXPECT_TRUE(outer.deletable());
    EXPECT_FLOAT_EQ(outer.estimate_light_level(), 0.002f);

    ec::InnerSummonParticle inner(s, s->inner_mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 0.5f, 1, 1, 1, ec::TEXTURE_7,
                                  10);
    EXPECT_FALSE(inner.deletable());
    EXPECT_EQ(inner.get_expire_time(), inner.born + 6000000);
    h.clock.advance(1200000);
    EXPECT_TRUE(inner.idle(20000));
    EXPECT_EQ(inner.state, 0);   // 1.2 s is not more than 1.2 s
    h.clock.advance(1);
    EXPECT_TRUE(inner.idle(20000));
    EXPECT_EQ(inner.state, 1);
    EXPECT_EQ(inner.alpha, 0.5f);   // the switching idle does not fade
    EXPECT_TRUE(inner.idle(500000));
    EXPECT_FLOAT_EQ(inner.alpha, 0.25f);
    EXPECT_TRUE(inner.idle(1900000));    // 0.25 * 2^-3.8 = 0.0180
    EXPECT_FALSE(inner.idle(200000));    // 0.0180 * 2^-0.4 = 0.0136 < 0.015
    const unsigned cell = inner.get_texture();
    EXPECT_GE(cell, 22u);   // texture kind 7: cells 22 to 25
    EXPECT_LE(cell, 25u);
}

} // namespace
