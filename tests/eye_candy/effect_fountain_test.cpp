// The fountain: drops paid from a time account by level, the account emptied at a refusal, the level's
// change of interval and sizes, the drops' colour and burn, and a drop turning into a splash.
#include "eye_candy/effect_fountain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

ec::FountainEffect *fountain(Harness &h, bool base_flag = false, float hue = 0.5f, uint16_t lod = 10)
{
    return h.add<ec::FountainEffect>(ec::Vec3(0.0f, 0.0f, 0.0f), hue, 1.0f, base_flag, 0.0f, 1.0f, lod);
}

// With the level argument 10 a drop costs 3 * 1500 us at levels 7 to 10 and (10 - L) * 1500 below.
TEST(EyeCandyFountain, DropsArePaidFromATimeAccount)
{
    Harness h;
    auto *f = fountain(h);
    EXPECT_EQ(f->spawn_interval, 1500);
    EXPECT_EQ(h.count(f), 0u);
    f->idle(10);   // the account starts at 0: any tick makes a drop
    EXPECT_EQ(h.count(f), 1u);
    EXPECT_FLOAT_EQ(f->pending_time, 10.0f - 4500.0f);
    f->idle(4000);   // still below 0
    EXPECT_EQ(h.count(f), 1u);
    f->idle(500);
    EXPECT_EQ(h.count(f), 2u);
    f->idle(9000);   // 10 -> two more: 10 - 4500 + 9000 = 4510, 10
    EXPECT_EQ(h.count(f), 4u);

    Harness low;
    low.engine.LOD = 5;
    auto *slow = fountain(low);
    slow->idle(7500);
    slow->idle(7500);
    EXPECT_EQ(low.count(slow), 2u);
    EXPECT_FLOAT_EQ(slow->pending_time, 15000.0f - 2 * 7500.0f);

    // Over one second at level 10: ceil(1e6 / 4500) drops, none of them down yet.
    Harness run;
    run.engine.framerate = 1e9f;
    auto *steady = fountain(run);
    run.steps(50);
    EXPECT_EQ(run.count(steady), 223u);
}

TEST(EyeCandyFountain, ARefusalEmptiesTheAccount)
{
    Harness h(50);
    auto *f = fountain(h);
    f->idle(1000000);   // a long tick makes drops until the engine refuses one
    EXPECT_EQ(h.count(f), 50u);
    EXPECT_EQ(f->pending_time, 0.0f);
    f->idle(10);
    EXPECT_EQ(f->pending_time, 0.0f) << "refused again: no debt is carried";
    // A level of 0 stands for the lowest instead of dividing by it.
    Harness z;
    auto *zero = fountain(z, false, 0.5f, 0);
    EXPECT_EQ(zero->spawn_interval, 15000);
}

// request_LOD(5) from 10: L = 5, interval 15000 / 5, max_size 270 s / 15, size_factor 6 sqrt(s) / 10; within 1
// of the level nothing changes.
TEST(EyeCandyFountain, ALevelChangeResizesTheDropsAndTheirRate)
{
    Harness h;
    auto *f = fountain(h);
    EXPECT_FLOAT_EQ(f->max_size, 270.0f / 20.0f);
    EXPECT_FLOAT_EQ(f->size_factor, 4.5f / 15.0f);
    f->request_LOD(9.5f);
    EXPECT_EQ(f->LOD, 10);
    EXPECT_EQ(f->spawn_interval, 1500);
    f->request_LOD(5.0f);
    EXPECT_EQ(f->LOD, 5);
    EXPECT_EQ(f->spawn_interval, 3000);
    EXPECT_FLOAT_EQ(f->max_size, 270.0f / 15.0f);
    EXPECT_FLOAT_EQ(f->size_factor, 0.6f);
    f->idle(10);
    f->idle(14980);
    EXPECT_EQ(h.count(f), 1u) << "a drop costs 5 * 3000 us now";
    f->idle(20);
    EXPECT_EQ(h.count(f), 2u);
}

// Hue 0.5 becomes 0.1, saturation 0.3, value 0.85, each channel doubled: sector 0, f = 0.6. With the base
// flag the drops burn and are nine times fainter.
TEST(EyeCandyFountain, DropsTakeTheShiftedHueAndTheBaseFlagsBurn)
{
    Harness h;
    auto *f = fountain(h);
    h.random.always(32767);   // size (5 + 0.5) size_factor
    ec::FountainParticle drop(f, f->mover.get(), ec::Vec3(), ec::Vec3(), 0.5f, 1.0f, 0.1f, false, 1.0f, 10.0f,
                              f->size_factor);
    EXPECT_NEAR(drop.color[0], 2.0f * 0.85f, 1e-5f);
    EXPECT_NEAR(drop.color[1], 2.0f * 0.85f * (1.0f - 0.3f * 0.4f), 1e-4f);
    EXPECT_NEAR(drop.color[2], 2.0f * 0.85f * 0.7f, 1e-5f);
    EXPECT_NEAR(drop.size, 5.5f * f->size_factor, 1e-5f);
    EXPECT_NEAR(drop.alpha, std::min(3.5f / drop.size, 1.0f), 1e-5f);
    EXPECT_EQ(drop.get_burn(), 0.0f);
    ec::FountainParticle based(f, f->mover.get(), ec::Vec3(), ec::Vec3(), 0.5f, 1.0f, 0.1f, true, 1.0f, 10.0f,
                               f->size_factor);
    EXPECT_NEAR(based.alpha, 3.5f / based.size / 9.0f, 1e-5f);
    EXPECT_EQ(based.get_burn(), 1.0f);
    EXPECT_EQ(h.engine.get_texture(ec::TEXTURE_1), drop.get_texture());   // a jet drop
    EXPECT_FLOAT_EQ(drop.flare_max, 1.5f);
    EXPECT_FLOAT_EQ(drop.flare_exp, 0.3f);
    EXPECT_FLOAT_EQ(drop.flare_frequency, 5.0f);
}

// A hue above 0.4 is taken 0.4 lower, any other 0.6 higher; a saturation from 3.33 up gives 1, a lower one
// 0.3 of it.
TEST(EyeCandyFountain, TheDropsHueAndSaturationAreShifted)
{
    const struct {
        float hue, saturation, h, s;
    } rows[] = {{0.5f, 1.0f, 0.1f, 0.3f}, {0.2f, 1.0f, 0.8f, 0.3f}, {0.3f, 2.0f, 0.9f, 0.6f}, {0.7f, 4.0f, 0.3f, 1.0f}};
    Harness h;
    auto *f = fountain(h);
    for (const auto &r : rows) {
        ec::FountainParticle drop(f, f->mover.get(), ec::Vec3(), ec::Vec3(), r.hue, r.saturation, 0.1f, false, 1.0f,
                                  10.0f, f->size_factor);
        float red = 0, green = 0, blue = 0;
        ec::hsv_to_rgb(r.h, r.s, 0.85f, red, green, blue);
        EXPECT_NEAR(drop.color[0], 2.0f * red, 1e-4f) << r.hue << ", " << r.saturation;
        EXPECT_NEAR(drop.color[1], 2.0f * green, 1e-4f) << r.hue << ", " << r.saturation;
        EXPECT_NEAR(drop.color[2], 2.0f * blue, 1e-4f) << r.hue << ", " << r.saturation;
    }
}

// At each idle a drop grows by a quarter of its size over the fade factor m (2^(-t 4e-7) for a jet drop,
// 2^(-t 5e-6) for a splash), never past the largest size.
TEST(EyeCandyFountain, DropsGrowAsTheyFadeUpToTheLargestSize)
{
    Harness h;
    auto *f = fountain(h);
    h.random.always(16384);
    ec::FountainParticle jet(f, f->mover.get(), ec::Vec3(0.0f, 5.0f, 0.0f), ec::Vec3(), 0.5f, 1.0f, 0.1f, false,
                             1.0f, 100.0f, 0.5f);
    const float before = jet.size;
    jet.idle(100000);
    const float m = std::exp2(-100000.0f * 0.0000004f);
    EXPECT_NEAR(jet.size, 0.25f * before / m + 0.75f * before, 1e-5f);
    ec::FountainParticle splash(f, f->mover.get(), ec::Vec3(0.0f, 0.0f, 0.0f), ec::Vec3(), 0.5f, 1.0f, 0.1f, false,
                                1.0f, 100.0f, 0.5f);
    splash.idle(10);   // below the splash height: it splashes
    ASSERT_EQ(splash.state, 1);
    const float splashed = splash.size;
    splash.alpha = 1.0f;
    splash.idle(100000);
    const float ms = std::exp2(-100000.0f * 0.000005f);
    EXPECT_NEAR(splash.size, 0.25f * splashed / ms + 0.75f * splashed, 1e-5f);
    ec::FountainParticle capped(f, f->mover.get(), ec::Vec3(0.0f, 5.0f, 0.0f), ec::Vec3(), 0.5f, 1.0f, 0.1f, false,
                                1.0f, 0.5f, 0.5f);
    capped.idle(10000000);
    EXPECT_FLOAT_EQ(capped.size, 0.5f) << "the largest size";
}

// The drops splash a tenth above the height the fountain is given.
TEST(EyeCandyFountain, TheDropsSplashATenthAboveTheGivenHeight)
{
    for (float height : {0.0f, 0.7f, -2.0f}) {
        Harness h;
        auto *f = h.add<ec::FountainEffect>(ec::Vec3(0.0f, 0.0f, 0.0f), 0.5f, 1.0f, false, height, 1.0f, uint16_t(10));
        EXPECT_FLOAT_EQ(f->base_height, height + 0.1f);
        f->idle(10000);
        ASSERT_GT(h.count(f), 0u);
        for (const auto *drop : h.particles_of<ec::FountainParticle>(f))
            EXPECT_FLOAT_EQ(drop->base_height, height + 0.1f) << height;
    }
}

// A drop below the splash height becomes a splash at its first idle: at that height, sliding outwards at the
// splash speed, a tenth of it vertically, then halving its alpha every 0.2 s until below 0.02.
TEST(EyeCandyFountain, AFallenDropTurnsIntoASplash)
{
    Harness h;
    auto *f = fountain(h);
    h.random.always(8192);   // angles of pi / 2: (s, -0.1 s, 0) * (sin cos ...)
    ec::FountainParticle drop(f, f->mover.get(), ec::Vec3(0.0f, 0.05f, 0.0f), ec::Vec3(0.0f, -1.0f, 0.0f), 0.5f,
                              1.0f, 0.1f, false, 2.0f, 100.0f, 0.5f);
    const float alpha = drop.alpha;
    ASSERT_TRUE(drop.idle(20000));
    EXPECT_EQ(drop.state, 1);
    EXPECT_FLOAT_EQ(drop.pos.y, 0.1f);
    EXPECT_NEAR(alpha * std::exp2(-20000.0f * 0.0000004f), drop.alpha, 1e-6f);
    const float a1 = 8192 * 6.1037019e-5f * ec::PI;
    EXPECT_NEAR(drop.velocity.x, 2.0f * std::sin(a1) * std::cos(a1), 1e-5f);
    EXPECT_NEAR(drop.velocity.y, -0.2f * std::sin(a1) * std::sin(a1), 1e-5f);
    EXPECT_NEAR(drop.velocity.z, 2.0f * std::cos(a1), 1e-5f);
    EXPECT_EQ(drop.get_texture(), 22u + 8192u % 4u);   // TEXTURE_7
    const float before = drop.alpha;
    drop.idle(200000);
    EXPECT_NEAR(drop.alpha, before / 2.0f, 1e-6f);
    drop.alpha = 0.019f;
    EXPECT_FALSE(drop.idle(10));
    // A drop still above the height stays a drop, however faint.
    ec::FountainParticle high(f, f->mover.get(), ec::Vec3(0.0f, 0.5f, 0.0f), ec::Vec3(), 0.5f, 1.0f, 0.1f, false,
                              2.0f, 100.0f, 0.5f);
    high.alpha = 0.001f;
    EXPECT_TRUE(high.idle(20000));
    EXPECT_EQ(high.state, 0);
}

} // namespace
