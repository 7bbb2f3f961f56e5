// The smoke column: its sizes and interval from the creator's level while it runs at the engine's, a request
// that rounds the level but sizes from the request itself, the spawn rate below and above level 7, its
// particles' colour (with the hue wrapping once), growth, fading and kick, refusal and recall.
#include "eye_candy/effect_smoke.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

// Desired 5 under an engine at 10: the sizes are those of level 5 (270 / 15, 75 / 10, 5.5 / (sqrt 5 + 1)) and
// the interval 500,000 / 5, but the level stays 10 (the engine's requests of 10 are within the dead band),
// so a particle comes every 100,000 * 3 microseconds: 10 in 3 s of 20 ms steps.
TEST(EyeCandySmoke, ACreatorsLevelBelowTheEnginesOnlySetsTheSizes)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *smoke = h.add<ec::SmokeEffect>(ec::Vec3(0, 1, 0), 0.1f, 0.5f, 1.0f, uint16_t(5));
    EXPECT_EQ(smoke->get_type(), ec::EFFECT_SMOKE);
    EXPECT_EQ(smoke->desired_LOD, 5);
    EXPECT_EQ(smoke->LOD, 10);
    EXPECT_FLOAT_EQ(smoke->max_size, 18.0f);
    EXPECT_FLOAT_EQ(smoke->size, 7.5f);
    EXPECT_NEAR(smoke->alpha_scale, 5.5 / (std::sqrt(5.0) + 1.0), 1e-6);
    EXPECT_EQ(smoke->spawn_interval, 100000u);
    h.steps(150);
    EXPECT_EQ(smoke->LOD, 10);
    EXPECT_EQ(h.count<ec::SmokeParticle>(smoke), 10u);
    for (const auto *p : h.particles_of<ec::SmokeParticle>(smoke)) {
        EXPECT_GT(p->pos.y, 1.0f);   // rising at about 0.3 a second
        EXPECT_LE(p->size, 18.0f);
    }
}

// 7.4: the level becomes 7 (when allowed) with the interval 500,000 / 7, the sizes come from 7.4 itself and
// the alpha scale from 6.5 rather than 5.5; a request within 1 changes nothing.
TEST(EyeCandySmoke, ARequestOfSevenPointFourSizesFromTheRequest)
{
    const struct {
        uint16_t desired;
        uint16_t level;
    } cases[] = {{10, 7}, {5, 5}};
    for (const auto &c : cases) {
        Harness h;
        auto *smoke = h.add<ec::SmokeEffect>(ec::Vec3(), 0.1f, 0.5f, 4.0f, c.desired);
        smoke->request_LOD(7.4f);
        EXPECT_EQ(smoke->LOD, c.level);
        EXPECT_EQ(smoke->spawn_interval, 500000u / c.level);
        EXPECT_NEAR(smoke->max_size, 270.0 * 4.0 / 17.4, 1e-4);
        EXPECT_NEAR(smoke->size, 75.0 * 2.0 / 12.4, 1e-5);
        EXPECT_NEAR(smoke->alpha_scale, 6.5 / (std::sqrt(7.4) + 1.0), 1e-6);
        const float max_size = smoke->max_size;
        smoke->request_LOD(float(c.level) + 0.9f);
        EXPECT_EQ(smoke->max_size, max_size);
        EXPECT_EQ(smoke->LOD, c.level);
    }
}

// Below level 7 each particle costs the interval times (10 - level): at level 3 with the interval 500,000 / 3,
// one particle per 1,166,662 microseconds owed.
TEST(EyeCandySmoke, BelowLevelSevenSpawningSlowsByTheLevel)
{
    Harness h;
    h.engine.LOD = 3;
    auto *smoke = h.add<ec::SmokeEffect>(ec::Vec3(), 0.0f, 0.0f, 1.0f, uint16_t(3));
    ASSERT_EQ(smoke->spawn_interval, 166666u);
    smoke->idle(1);
    EXPECT_EQ(h.count(smoke), 1u);
    smoke->idle(1166661);   // owed back to 0, not above it
    EXPECT_EQ(h.count(smoke), 1u);
    smoke->idle(1);
    EXPECT_EQ(h.count(smoke), 2u);

    Harness none(0);
    auto *refused = none.add<ec::SmokeEffect>(ec::Vec3(), 0.0f, 0.0f, 1.0f, uint16_t(10));
    EXPECT_TRUE(refused->idle(5000000));
    EXPECT_EQ(refused->spawn_accumulator, 0.0f);   // the owed time is dropped
}

// Draws of 0.5: size (0.5 + 0.5) * size, w = 0.3^2, hue 0.9 + 0.5 wrapped to 0.4, saturation w * s, value
// 0.075^2 + w + 0.15, alpha (0.05 + 0.05) * alpha; the velocity is kept as given.
TEST(EyeCandySmoke, ParticlesTakeTheirColourAndGrowAndFade)
{
    Harness h;
    auto *smoke = h.add<ec::SmokeEffect>(ec::Vec3(), 0.9f, 0.8f, 4.0f, uint16_t(10));
    h.random.always(16384);
    const float u = 16384.0f / 32767.0f;
    ec::SmokeParticle p(smoke, smoke->mover.get(), ec::Vec3(), ec::Vec3(0, 0.3f, 0), 0.9f, 0.8f, 2.0f, 5.0f, 2.0f,
                        3.0f);
    EXPECT_FLOAT_EQ(p.size, (u + 0.5f) * 2.0f);
    const float w = (0.6f * u) * (0.6f * u);
    float r, g, b;
    ec::hsv_to_rgb(0.9f + u - 1.0f, w * 0.8f, (0.15f * u) * (0.15f * u) + w + 0.15f, r, g, b);
    EXPECT_NEAR(p.color[0], r, 1e-5f);
    EXPECT_NEAR(p.color[1], g, 1e-5f);
    EXPECT_NEAR(p.color[2], b, 1e-5f);
    EXPECT_GT(p.color[1], p.color[0]);   // hue 0.4: green leads
    EXPECT_FLOAT_EQ(p.alpha, (0.1f * u + 0.05f) * 3.0f);
    EXPECT_EQ(p.velocity, ec::Vec3(0, 0.3f, 0));
    EXPECT_EQ(p.get_burn(), 0.0f);
    EXPECT_EQ(p.get_light_level(), 0.0f);

    // One second at sqrt_scale 2: alpha less 1 - 2^(-1/120), size times 0.75 + 0.25 * 2^(1/3), and a kick of
    // length 2e-5 * 1000 = 0.02 (u = 0.5: angles pi, so the direction (0, 0, -1)).
    const float alpha0 = p.alpha, size0 = p.size;
    EXPECT_TRUE(p.idle(1000000));
    EXPECT_NEAR(p.alpha, alpha0 - (1.0f - std::exp2(-1.0f / 120.0f)), 1e-5f);
    EXPECT_NEAR(p.size, size0 * (0.75f + 0.25f * std::cbrt(2.0f)), 1e-4f);
    EXPECT_NEAR((p.velocity - ec::Vec3(0, 0.3f, 0)).magnitude(), 0.02f, 1e-4f);
    // The size stops at the largest size; a faint particle ends.
    for (int i = 0; i < 20; ++i)
        p.idle(1000000);
    EXPECT_FLOAT_EQ(p.size, 5.0f);
    p.alpha = 0.0061f;
    EXPECT_FALSE(p.idle(100000));
}

TEST(EyeCandySmoke, ARecallEndsTheColumnWithItsLastParticle)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *smoke = h.add<ec::SmokeEffect>(ec::Vec3(), 0.0f, 0.0f, 1.0f, uint16_t(10));
    h.steps(40);
    ASSERT_GT(h.count(smoke), 1u);
    smoke->recall = true;
    h.step();
    EXPECT_EQ(h.count(smoke), 0u);
    EXPECT_FALSE(h.dead(smoke));
    h.step();
    EXPECT_TRUE(h.dead(smoke));
}

} // namespace
