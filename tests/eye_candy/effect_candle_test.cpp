// The candle: nothing before its first idle, at least 10 L particles after it however short the tick, the
// colour and life of its particles, and the end after a recall.
#include "eye_candy/effect_candle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using qd_ec_test::ProbeEffect;

TEST(EyeCandyCandle, TheFirstIdleLightsAtLeastTenParticlesPerLevel)
{
    const struct {
        uint16_t lod;
        uint64_t tick;
    } cases[] = {{10, 10}, {10, 20000}, {3, 10}, {1, 400000}};
    for (const auto &c : cases) {
        Harness h;
        h.engine.LOD = c.lod;
        h.engine.framerate = 1e9f;   // no particle is thinned
        auto *candle = h.add<ec::CandleEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, uint16_t(10));
        EXPECT_EQ(h.count(candle), 0u);
        EXPECT_EQ(candle->get_type(), ec::EFFECT_CANDLE);
        h.step(c.tick);
        EXPECT_GE(h.count(candle), 10u * c.lod) << "level " << c.lod << ", tick " << c.tick;
        EXPECT_LE(h.count(candle), 20u * c.lod);
    }
    // Every draw 1: exactly the floor.
    Harness h;
    h.random.always(32767);
    auto *candle = h.add<ec::CandleEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, uint16_t(10));
    h.step(10);
    EXPECT_EQ(h.count(candle), 100u);
}

TEST(EyeCandyCandle, ParticlesRiseAndGlowAtNineTenths)
{
    Harness h;
    h.random.always(32767);
    auto *candle = h.add<ec::CandleEffect>(ec::Vec3(), 0.0f, 1.0f, 4.0f, uint16_t(10));
    h.step(10);
    for (auto *p : h.particles_of<ec::CandleParticle>(candle)) {
        EXPECT_GT(p->velocity.y, 0.0f);   // 5 v d.y + 0.04 sqrt(scale) with d.y from sin a1 sin a2
        EXPECT_NEAR(std::max({p->color[0], p->color[1], p->color[2]}), 0.9f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(candle->sqrt_scale, 2.0f);
    EXPECT_FLOAT_EQ(static_cast<ec::SmokeMover &>(*candle->mover).strength, 2.0f);
}

TEST(EyeCandyCandle, HuesWrapAndSaturationCaps)
{
    Harness h;
    auto *effect = h.add<ProbeEffect>(ec::Vec3());
    const auto particle = [&](int draw, float hue, float saturation) {
        h.random.always(draw);
        return ec::CandleParticle(effect, effect->mover.get(), ec::Vec3(), ec::Vec3(0, 1, 0), hue, saturation, 1.0f,
                                  10);
    };
    // u = 1: hue 0.08 + 0.03 + 0.95 = 1.06, wrapped to 0.06; saturation 1.3 >= 1 / 0.78: full, value 0.9.
    const ec::CandleParticle wrapped = particle(32767, 0.95f, 1.3f);
    EXPECT_NEAR(wrapped.color[0], 0.9f, 1e-5f);
    EXPECT_NEAR(wrapped.color[1], 0.9f * 0.36f, 1e-4f);   // sector 0, f = 0.36
    EXPECT_NEAR(wrapped.color[2], 0.0f, 1e-5f);
    // Size 3 * 6 / 12 = 1.5 and alpha 2 / (1.5 * 12); the velocity is kept.
    EXPECT_NEAR(wrapped.size, 1.5f, 1e-5f);
    EXPECT_NEAR(wrapped.alpha, 2.0f / 18.0f, 1e-6f);
    EXPECT_EQ(wrapped.velocity, ec::Vec3(0, 1, 0));
    EXPECT_EQ(wrapped.state, 0);   // 32767 is not divisible by 3
    // Saturation 1.0 becomes 0.78: p = 0.9 * 0.22.
    const ec::CandleParticle pale = particle(0, 0.0f, 1.0f);
    EXPECT_NEAR(pale.color[2], 0.9f * 0.22f, 1e-4f);
    EXPECT_EQ(pale.state, 1);
    EXPECT_EQ(pale.get_burn(), 0.0f);
}

// Alpha 2/12 at u = 0 falls by 1 - 2^(-10 * 0.02 s * 1e6 / 42e6) each 20 ms: below 0.02 at the 45th step.
TEST(EyeCandyCandle, AParticleLivesUnderASecondAtFullDetail)
{
    Harness h;
    auto *effect = h.add<ProbeEffect>(ec::Vec3());
    h.random.always(0);
    auto p = std::make_unique<ec::CandleParticle>(effect, effect->mover.get(), ec::Vec3(), ec::Vec3(), 0.0f, 1.0f,
                                                  1.0f, 10);
    EXPECT_NEAR(p->alpha, 2.0f / 12.0f, 1e-6f);
    ASSERT_TRUE(h.engine.push_back_particle(std::move(p)));
    h.random.always(32767);   // the thinning passes it by
    int steps = 0;
    while (!effect->particles.empty() && steps < 1000) {
        h.step();
        ++steps;
    }
    const double fade = 1.0 - std::exp2(-10.0 * 20000.0 / 42000000.0);
    EXPECT_EQ(steps, int(std::ceil((2.0 / 12.0 - 0.02) / fade)));
}

TEST(EyeCandyCandle, ARecalledCandleGoesOutAtOnce)
{
    Harness h;
    auto *candle = h.add<ec::CandleEffect>(ec::Vec3(), 0.0f, 1.0f, 1.0f, uint16_t(10));
    h.steps(10);
    ASSERT_GT(h.count(candle), 0u);
    h.random.always(32767);
    candle->recall = true;
    h.step();
    EXPECT_FALSE(h.dead(candle));   // its idle saw particles left
    EXPECT_EQ(h.count(candle), 0u);
    h.step();
    EXPECT_TRUE(h.dead(candle));
}

} // namespace
