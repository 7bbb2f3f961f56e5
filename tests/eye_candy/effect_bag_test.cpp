// The bag puff: the particles on their sphere with their size by level, the gravity point that sinks or rises,
// the steady alpha of the first 0.22 s and the fade after it, and the end at the two-second expiry.
#include "eye_candy/effect_bag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

struct puff_case {
    bool pickup;
    uint16_t lod;
    size_t count;
    float size;     // 40 / (L + 10) in whole numbers
    float radius;   // of the sphere the particles start on
    float lift;     // of the gravity point over the position
};

TEST(EyeCandyBag, ParticlesStartOnTheirSphereFlyingOutwards)
{
    const puff_case cases[] = {
        {false, 3, 90, 3.0f, 0.14f, 0.2f}, {false, 4, 120, 2.0f, 0.14f, 0.2f},
        {true, 1, 60, 3.0f, 0.16f, 0.0f},  {true, 10, 600, 2.0f, 0.16f, 0.0f},
    };
    for (const puff_case &c : cases) {
        Harness h;
        h.engine.LOD = c.lod;
        const ec::Vec3 at(2.0f, 1.0f, -3.0f);
        auto *bag = h.add<ec::BagEffect>(at, c.pickup, uint16_t(10));
        EXPECT_EQ(bag->center, at + ec::Vec3(0.0f, c.lift, 0.0f));
        ASSERT_EQ(h.count<ec::BagParticle>(bag), c.count) << "level " << c.lod;
        for (auto *p : h.particles_of<ec::BagParticle>(bag)) {
            const ec::Vec3 offset = p->pos - bag->center;
            EXPECT_NEAR(offset.magnitude(), c.radius, 1e-5f);
            EXPECT_NEAR((p->velocity - offset * 1.3f).magnitude(), 0.0f, 1e-5f);
            EXPECT_EQ(p->size, c.size) << "level " << c.lod;
            EXPECT_EQ(p->alpha, 0.75f);
            EXPECT_GE(p->color[0], 0.7f);
            EXPECT_LE(p->color[2], 0.6f);   // yellowish: red from 0.7, blue at most 0.6
            EXPECT_EQ(p->get_burn(), 0.0f);
        }
    }
}

// The gravity point takes the position's x and z and moves half a unit a second: down for a drop, up for a
// pickup.
TEST(EyeCandyBag, TheGravityPointSinksForADropAndRisesForAPickup)
{
    for (bool pickup : {false, true}) {
        Harness h;
        h.engine.framerate = 1e9f;
        auto *bag = h.add<ec::BagEffect>(ec::Vec3(0.0f, 1.0f, 0.0f), pickup, uint16_t(10));
        h.slot_of(bag).position = ec::Vec3(1.0f, 7.0f, 2.0f);
        h.steps(10, 20000);
        EXPECT_FLOAT_EQ(bag->center.x, 1.0f);
        EXPECT_FLOAT_EQ(bag->center.z, 2.0f);
        EXPECT_NEAR(bag->center.y, pickup ? 1.0f + 0.1f : 1.2f - 0.1f, 1e-5f);
    }
}

// Until 0.22 s of age a particle keeps 0.75, whatever the tick; then it halves every third of a second and ends
// below 0.01.
TEST(EyeCandyBag, ParticlesHoldTheirAlphaThenFade)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *bag = h.add<ec::BagEffect>(ec::Vec3(), false, uint16_t(10));
    h.step(219999);
    for (auto *p : h.particles_of<ec::BagParticle>(bag))
        ASSERT_EQ(p->alpha, 0.75f);
    h.step(100000);
    for (auto *p : h.particles_of<ec::BagParticle>(bag))
        ASSERT_NEAR(p->alpha, 0.75f * std::exp2(-0.3f), 1e-6f);
    // 0.75 2^(-3 t) < 0.01 after t = log2(75) / 3 = 2.08 s: the 2 s expiry comes first and ends them all.
    h.step(1680001);   // the clock at the expiry itself
    EXPECT_FALSE(bag->recall);
    EXPECT_EQ(h.count(bag), 300u);
    h.step(10);
    EXPECT_EQ(h.count(bag), 0u);
    h.step(10);
    EXPECT_TRUE(h.dead(bag));
}

} // namespace
