// The lamp: its glow and halo at construction by level of detail, the refill of flames and glow, the
// lifetime cap on glow particles, the colours and sizes its particles start with, and the end after a recall.
#include "eye_candy/effect_lamp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

struct lamp_case {
    uint16_t engine_lod;
    bool halo;
    size_t glow;
    size_t halos;
};

// ceil(L / 2) glow particles from the constructor at the engine's current level, one halo with the option.
TEST(EyeCandyLamp, TheConstructorMakesGlowByLevelAndTheHalo)
{
    const lamp_case cases[] = {{1, false, 1, 0}, {10, false, 5, 0}, {7, true, 4, 1}, {4, true, 2, 1}};
    for (const lamp_case &c : cases) {
        Harness h;
        h.engine.LOD = c.engine_lod;
        auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, c.halo, uint16_t(10));
        EXPECT_EQ(lamp->LOD, c.engine_lod);
        EXPECT_EQ(lamp->desired_LOD, 10);
        EXPECT_EQ(h.count<ec::LampBigParticle>(lamp), c.glow) << "level " << c.engine_lod;
        EXPECT_EQ(lamp->big_particles, int(c.glow));
        EXPECT_EQ(h.count<ec::LampFlareParticle>(lamp), c.halos);
        EXPECT_EQ(h.count<ec::LampParticle>(lamp), 0u);
        EXPECT_EQ(lamp->get_type(), ec::EFFECT_LAMP);
    }
}

TEST(EyeCandyLamp, WithoutAHaloEveryParticleIsAQuarterLarger)
{
    Harness h;
    const auto glow_sizes = [&](bool halo) {
        h.random.seed(42);
        auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 2.0f, halo, uint16_t(10));
        std::vector<float> sizes;
        for (auto *p : h.particles_of<ec::LampBigParticle>(lamp))
            sizes.push_back(p->size);
        return std::make_pair(lamp, sizes);
    };
    auto [with, with_sizes] = glow_sizes(true);
    auto [without, without_sizes] = glow_sizes(false);
    EXPECT_FLOAT_EQ(with->new_scale, 2.0f);
    EXPECT_FLOAT_EQ(without->new_scale, 2.5f);
    ASSERT_EQ(with_sizes.size(), without_sizes.size());
    for (size_t i = 0; i < with_sizes.size(); ++i)
        EXPECT_FLOAT_EQ(without_sizes[i], with_sizes[i] * 1.25f);
    const auto halo = h.particles_of<ec::LampFlareParticle>(with);
    ASSERT_EQ(halo.size(), 1u);
    EXPECT_FLOAT_EQ(halo[0]->size, 9.5f * 0.65f * std::sqrt(2.0f));
    EXPECT_FALSE(halo[0]->deletable());
    EXPECT_FLOAT_EQ(halo[0]->pos.y, 0.15f * std::sqrt(2.0f));
}

// Every draw 1 (u^p = 1, never below 0.5): no flame is made (no floor) and glow only up to its floor 4 L.
// Every draw 0: both fill to their targets, 15 L particles in all and 7 L glow.
TEST(EyeCandyLamp, TheFirstIdleFillsByTheRefillRule)
{
    {
        Harness h;
        h.random.always(32767);
        auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
        h.step();
        EXPECT_EQ(h.count<ec::LampParticle>(lamp), 0u);
        EXPECT_EQ(lamp->big_particles, 40);
    }
    {
        Harness h;
        h.random.always(0);
        auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
        h.step();
        EXPECT_EQ(lamp->big_particles, 70);
        EXPECT_EQ(h.count<ec::LampParticle>(lamp), 150u - 5u);   // the flames fill up to 15 L with the glow
    }
}

// Over its life a lamp makes at most 7 L glow particles; once they have faded the glow is not renewed.
TEST(EyeCandyLamp, GlowIsCappedOverTheLampsLife)
{
    Harness h;
    h.random.always(0);            // every refill draw says "make one"...
    h.engine.framerate = 1e9f;     // ...and at this rate the thinning never picks a particle
    auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
    h.step();
    EXPECT_EQ(lamp->big_particles, 70);
    // The glow fades from at most 7 / (12 * 1.5) by 1 - 2^(-10 * 0.02 s * 3.125e-8 * 1e6) a step: gone
    // within 100 steps, and none comes back.
    h.steps(100);
    EXPECT_EQ(h.count<ec::LampBigParticle>(lamp), 0u);
    EXPECT_EQ(lamp->big_particles, 70);
    EXPECT_GT(h.count<ec::LampParticle>(lamp), 0u);   // the flames go on

    // A seeded run at level 1 never passes 7 either.
    Harness low;
    low.engine.LOD = 1;
    low.engine.framerate = 14.0f;   // below the lowest threshold: level 1
    auto *small = low.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
    for (int i = 0; i < 200; ++i) {
        low.step();
        ASSERT_LE(small->big_particles, 7);
    }
    EXPECT_EQ(small->LOD, 1);
}

TEST(EyeCandyLamp, FlamesStartOpaqueWithTheirHueShifted)
{
    Harness h;
    auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, false, uint16_t(10));
    const auto flame = [&](int draw, float hue, float saturation) {
        h.random.always(draw);
        return ec::LampParticle(lamp, lamp->mover.get(), ec::Vec3(), ec::Vec3(1, 0, 0), hue, saturation, 1.0f, 10);
    };
    // u = 1: hue 0.09 + 0.04 + 0.95 = 1.08, wrapped to 0.08; saturation 2.5: full. Sector 0, f = 0.48.
    const ec::LampParticle high = flame(32767, 0.95f, 2.5f);
    EXPECT_NEAR(high.color[0], 1.0f, 1e-5f);
    EXPECT_NEAR(high.color[1], 0.48f, 1e-4f);
    EXPECT_NEAR(high.color[2], 0.0f, 1e-5f);
    // Size (2.3 + 0.15) * 4 / 12 at LOD 10, alpha 1, the velocity divided by the unscaled size.
    EXPECT_NEAR(high.size, 2.45f * 4.0f / 12.0f, 1e-5f);
    EXPECT_EQ(high.alpha, 1.0f);
    EXPECT_NEAR(high.velocity.x, 12.0f / (2.45f * 4.0f), 1e-4f);
    // u = 0: hue 0.99, sector 5 with f = 0.94: (v, p, q); saturation 2.4 gives 0.96.
    const ec::LampParticle low = flame(0, 0.95f, 2.4f);
    EXPECT_NEAR(low.color[0], 1.0f, 1e-5f);
    EXPECT_NEAR(low.color[1], 1.0f - 0.96f, 1e-4f);
    EXPECT_NEAR(low.color[2], 1.0f - 0.96f * 0.94f, 1e-3f);
    EXPECT_NEAR(low.size, 0.05f, 1e-6f);
    EXPECT_EQ(low.alpha, 1.0f);
}

TEST(EyeCandyLamp, GlowParticlesTakeTheirOwnHueAndFadeByLevel)
{
    Harness h;
    auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.5f, 1.5f, 1.0f, false, uint16_t(10));
    h.random.always(0);   // hue 0.02, size 2 * 9 / 12, state 1 (0 is divisible by 3)
    ec::LampBigParticle glow(lamp, lamp->big_mover.get(), ec::Vec3(), ec::Vec3(3, 3, 3), 0.5f, 1.5f, 1.0f, 10);
    EXPECT_EQ(glow.velocity, ec::Vec3());
    EXPECT_NEAR(glow.color[0], 1.0f, 1e-5f);                 // saturation 1.5 >= 1 / 0.7: full
    EXPECT_NEAR(glow.color[1], 0.12f, 1e-4f);                // hue 0.02: t = 1 - (1 - 0.12)
    EXPECT_NEAR(glow.color[2], 0.0f, 1e-5f);
    EXPECT_NEAR(glow.size, 1.5f, 1e-5f);
    EXPECT_NEAR(glow.alpha, 7.0f / (12.0f * 1.5f), 1e-5f);
    EXPECT_EQ(glow.state, 1);
    EXPECT_EQ(glow.get_burn(), 0.0f);
    // Linear fade of 1 - 2^(-LOD * dt * 3.125e-8) per idle.
    const float before = glow.alpha;
    EXPECT_TRUE(glow.idle(100000));
    EXPECT_NEAR(before - glow.alpha, 1.0f - std::exp2(-10.0f * 100000.0f * 3.125e-8f), 1e-6f);
    h.random.always(1);
    ec::LampBigParticle covering(lamp, lamp->big_mover.get(), ec::Vec3(), ec::Vec3(), 0.0f, 1.0f, 1.0f, 10);
    EXPECT_EQ(covering.state, 0);
    EXPECT_EQ(covering.get_burn(), 1.0f);
}

TEST(EyeCandyLamp, ARecalledLampEndsAtTheNextPass)
{
    Harness h;
    auto *lamp = h.add<ec::LampEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, true, uint16_t(10));
    h.steps(5);
    ASSERT_GT(h.count(lamp), 0u);
    h.random.always(32767);   // the thinning skips nobody
    lamp->recall = true;
    h.step();   // the lamp still holds particles at its idle; every one of them ends in this pass
    EXPECT_FALSE(h.dead(lamp));
    EXPECT_EQ(h.count(lamp), 0u);
    h.step();
    EXPECT_TRUE(h.dead(lamp));
    EXPECT_TRUE(h.engine.particles.empty());
}

} // namespace
