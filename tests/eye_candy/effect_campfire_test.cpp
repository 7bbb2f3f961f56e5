// The campfire: its glow bed, the refill of rising particles and their mix of kinds, how a flame, an inner
// glow and a smoke particle start and age by level, and a bed cut short by the engine's limit.
#include "eye_candy/effect_campfire.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

ec::CampfireEffect *fire(Harness &h, float scale = 1.0f)
{
    return h.add<ec::CampfireEffect>(ec::Vec3(0.0f, 0.0f, 0.0f), &ec::null_obstructions, 0.0f, 1.0f, scale,
                                     uint16_t(10));
}

// Twenty still, undeletable glow particles from the constructor, at 0.15 above the fire within 1.3 times the
// spawner's radius, whatever the level.
TEST(EyeCandyCampfire, TheGlowBedIsLaidOnceAndNeverRefilled)
{
    for (uint16_t lod : {uint16_t(1), uint16_t(6), uint16_t(10)}) {
        Harness h;
        h.engine.LOD = lod;
        auto *campfire = fire(h, 2.0f);
        EXPECT_FLOAT_EQ(campfire->scale, 1.4f);
        EXPECT_FLOAT_EQ(campfire->sqrt_scale, std::sqrt(1.4f));
        ASSERT_EQ(h.count<ec::CampfireBigParticle>(campfire), 20u);
        EXPECT_EQ(campfire->big_particles, 20);
        for (auto *p : h.particles_of<ec::CampfireBigParticle>(campfire)) {
            EXPECT_FALSE(p->deletable());
            EXPECT_EQ(p->velocity, ec::Vec3());
            EXPECT_LE((p->pos - ec::Vec3(0, 0.15f, 0)).magnitude(), 1.3f * 0.15f * campfire->sqrt_scale + 1e-5f);
        }
    }
    // At the engine's limit the bed stays short for the fire's whole life.
    Harness h(12);
    auto *campfire = fire(h);
    EXPECT_EQ(campfire->big_particles, 12);
    h.steps(20);
    EXPECT_EQ(h.count<ec::CampfireBigParticle>(campfire), 12u);
    EXPECT_EQ(h.count(campfire), 12u);
}

// Draw 0: u^p = 0 always continues, to 100 L particles with the bed; draw 1: u^p = 1 never does.
TEST(EyeCandyCampfire, RisingParticlesFillUpToAHundredPerLevel)
{
    {
        Harness h;
        h.engine.framerate = 1e9f;
        auto *campfire = fire(h);
        h.random.always(0);
        h.step();
        EXPECT_EQ(h.count(campfire), 1000u);
        h.step();
        EXPECT_EQ(h.count(campfire), 1000u) << "full: nothing more";
    }
    {
        Harness h;
        auto *campfire = fire(h);
        h.random.always(32767);
        h.steps(5);
        EXPECT_EQ(h.count(campfire), 20u);
    }
}

// An odd draw makes inner glow (half of them); of the rest, 15 % smoke: flame 42.5 %, glow 50 %, smoke 7.5 %.
TEST(EyeCandyCampfire, TheKindsRiseInTheirShares)
{
    size_t kinds[3] = {};
    // Long ticks (p = 10 * 1e6 * 0.0000125 = 125) make a long run of particles before the draw stops it.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Harness h;
        h.engine.framerate = 1e9f;
        h.random.seed(seed);
        auto *campfire = fire(h);
        h.step(1000000);
        for (auto *p : h.particles_of<ec::CampfireParticle>(campfire))
            ++kinds[p->state];
    }
    const double n = double(kinds[0] + kinds[1] + kinds[2]);
    ASSERT_GT(n, 1000.0);
    EXPECT_NEAR(kinds[0] / n, 0.425, 0.04);
    EXPECT_NEAR(kinds[1] / n, 0.5, 0.04);
    EXPECT_NEAR(kinds[2] / n, 0.075, 0.025);
}

struct start_case {
    int kind;
    uint16_t lod;
    int draw;
    float alpha;
    float unscaled_size;   // before the 0.7 of inner glow and smoke
};

// alpha = 1 - (l + 20) / 60 + 0.5 u, smoke min(2 alpha, 1 - 0.07 l); above 1 it is brought down by 0.7 steps
// and the size grows by 1 / 0.7 each. size = (4u + 1) 9.5 sqrt_scale / (l + 5), smoke times 1.9.
TEST(EyeCandyCampfire, RisingParticlesStartByTheirKindAndLevel)
{
    Harness h;
    auto *campfire = fire(h);
    const float ss = campfire->sqrt_scale;
    const start_case cases[] = {
        {0, 10, 0, 0.5f, 9.5f * ss / 15.0f},
        {0, 10, 32767, 1.0f, 5.0f * 9.5f * ss / 15.0f},
        {0, 1, 0, 0.65f, 9.5f * ss / 6.0f},
        {0, 1, 32767, 1.15f * 0.7f, 5.0f * 9.5f * ss / 6.0f / 0.7f},
        {1, 10, 32767, 1.0f, 5.0f * 9.5f * ss / 15.0f},
        {2, 10, 32767, 0.3f, 5.0f * 9.5f * ss / 15.0f * 1.9f},
        {2, 1, 0, std::min(1.3f, 0.93f), 9.5f * ss / 6.0f * 1.9f},
    };
    for (const start_case &c : cases) {
        h.random.always(c.draw);
        ec::CampfireParticle p(campfire, campfire->mover.get(), ec::Vec3(), ec::Vec3(0.0f, 1.0f, 0.0f), 0.0f, 1.0f,
                               campfire->scale, ss, c.kind, c.lod);
        const float size = c.kind == 0 ? c.unscaled_size : c.unscaled_size * 0.7f;
        EXPECT_NEAR(p.alpha, c.alpha, 1e-5f) << "kind " << c.kind << " level " << c.lod << " draw " << c.draw;
        EXPECT_NEAR(p.size, size, 1e-4f) << "kind " << c.kind << " level " << c.lod;
        EXPECT_NEAR(p.velocity.y, 1.0f / c.unscaled_size, 1e-4f) << "the velocity is divided before the 0.7";
        EXPECT_NEAR(p.max_size, 270.0f * campfire->scale / (c.lod + 10.0f), 1e-4f);
        EXPECT_EQ(p.get_burn(), c.kind == 0 ? 1.0f : 0.0f);
    }
    // Flames and inner glow: hue u 0.1 + 0.03 + hue, less 1 above 1, saturation 0.8: at u = 0 and hue 1 the
    // hue is 0.03, sector 0 with f = 0.18: (1, 1 - 0.8 (1 - 0.18), 0.2).
    h.random.always(0);
    ec::CampfireParticle flame(campfire, campfire->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 1.0f, 1.0f, 1.0f, 0, 10);
    EXPECT_NEAR(flame.color[0], 1.0f, 1e-5f);
    EXPECT_NEAR(flame.color[1], 1.0f - 0.8f * 0.82f, 1e-4f);
    EXPECT_NEAR(flame.color[2], 0.2f, 1e-5f);
    // Smoke at u = 0 has value 0: black.
    ec::CampfireParticle smoke(campfire, campfire->mover.get(), ec::Vec3(), ec::Vec3(), 0.0f, 1.0f, 1.0f, 1.0f, 2, 10);
    EXPECT_EQ(smoke.color[0] + smoke.color[1] + smoke.color[2], 0.0f);
}

// A flame keeps 0.4 of its alpha and fades the rest at 2^(-4g), g = dt / (3e6 - 2e5 l); it dies below
// 0.12 - 0.01 l and grows at most to max_size.
TEST(EyeCandyCampfire, RisingParticlesFadeGrowAndDieByLevel)
{
    Harness h;
    auto *campfire = fire(h);
    h.random.always(16384);
    ec::CampfireParticle flame(campfire, campfire->mover.get(), ec::Vec3(), ec::Vec3(1.0f, 0.0f, 1.0f), 0.0f, 1.0f,
                               campfire->scale, campfire->sqrt_scale, 0, 10);
    const float a = flame.alpha, s = flame.size, vx = flame.velocity.x;
    ASSERT_TRUE(flame.idle(100000));
    const float g = 100000.0f / 1000000.0f;
    EXPECT_NEAR(flame.alpha, 0.4f * a + 0.6f * a * std::exp2(-4.0f * g), 1e-5f);
    EXPECT_NEAR(flame.velocity.x, vx * std::exp2(-2.0f * g), 1e-5f);
    EXPECT_NEAR(flame.size, std::min(0.3f * s / std::exp2(-2.0f * g) + 0.7f * s, flame.max_size), 1e-5f);
    flame.idle(100000000);   // a very long tick: the growth stops at the cap
    EXPECT_FLOAT_EQ(flame.size, flame.max_size);

    const struct {
        uint16_t lod;
        float alpha;
        bool lives;
    } limits[] = {{10, 0.021f, true}, {10, 0.019f, false}, {1, 0.111f, true}, {1, 0.109f, false}};
    for (const auto &c : limits) {
        ec::CampfireParticle p(campfire, campfire->mover.get(), ec::Vec3(), ec::Vec3(), 0.0f, 1.0f, 1.0f, 1.0f, 1,
                               c.lod);
        p.alpha = c.alpha;
        EXPECT_EQ(p.idle(10), c.lives) << "level " << c.lod << " alpha " << c.alpha;
    }
}

} // namespace
