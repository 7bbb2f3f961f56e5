// The mine detonations: the explosions' fire and smoke by size and level, the kinds that fill to a count of
// the effect's particles, the orbiting ring, the column, the smoke's late appearance, the sizes that follow
// the level or do not, and the centre's drift.
#include "eye_candy/effect_mine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Mine = ec::MineEffect;

struct explosion_case {
    Mine::MineType type;
    uint16_t lod;
    size_t fire, smoke;
};

// ceil(100 L m) fire and ceil(32 L m) smoke with m = 0.75, 1.25, 2.
TEST(EyeCandyMine, ExplosionsMakeFireAndSmokeBySizeAndLevel)
{
    const explosion_case cases[] = {{Mine::MINE_KIND_1, 10, 1250, 400}, {Mine::MINE_KIND_0, 1, 75, 24},
                                    {Mine::MINE_KIND_2, 3, 600, 192},   {Mine::MINE_KIND_0, 10, 750, 240},
                                    {Mine::MINE_KIND_1, 1, 125, 40}};
    for (const explosion_case &c : cases) {
        Harness h;
        h.engine.LOD = c.lod;
        auto *mine = h.add<Mine>(ec::Vec3(0.0f, 1.0f, 0.0f), c.type, uint16_t(10));
        EXPECT_EQ(h.count<ec::MineParticleFire>(mine), c.fire) << "kind " << c.type << " level " << c.lod;
        EXPECT_EQ(h.count<ec::MineParticleSmoke>(mine), c.smoke) << "kind " << c.type << " level " << c.lod;
        // Neither grows smaller with the level.
        for (auto *p : h.particles_of<ec::MineParticleFire>(mine))
            ASSERT_EQ(p->size, 0.5f);
        const float q = c.type == Mine::MINE_KIND_0 ? 2.25f : c.type == Mine::MINE_KIND_1 ? 3.75f : 6.0f;
        for (auto *p : h.particles_of<ec::MineParticleSmoke>(mine)) {
            ASSERT_GE(p->size, 3.0f);
            ASSERT_LE(p->size, 3.0f + q);
            ASSERT_EQ(p->alpha, 0.0f);
        }
    }
    // A refused fire particle ends the fire; the smoke is still tried.
    Harness h(100);
    auto *mine = h.add<Mine>(ec::Vec3(), Mine::MINE_KIND_2, uint16_t(10));
    EXPECT_EQ(h.count<ec::MineParticleFire>(mine), 100u);
}

// Kinds 6 to 9 fill to a count of what the effect holds: a refusal ends the loop at once, after four draws a
// particle (disc, direction, size).
TEST(EyeCandyMine, TheFillingKindsStopAtTheFirstRefusal)
{
    const struct {
        Mine::MineType type;
        size_t per_level;
    } cases[] = {{Mine::MINE_KIND_6, 50}, {Mine::MINE_KIND_7, 100}, {Mine::MINE_KIND_8, 200}, {Mine::MINE_KIND_9, 150}};
    for (const auto &c : cases) {
        Harness full;
        EXPECT_EQ(full.count(full.add<Mine>(ec::Vec3(), c.type, uint16_t(10))), 10 * c.per_level) << c.type;
        Harness h(10);
        auto *mine = h.add<Mine>(ec::Vec3(), c.type, uint16_t(10));
        EXPECT_EQ(h.count(mine), 10u);
    }
    Harness h(10);
    const size_t before = qd_ec_test::ScriptedRandom::draws();
    h.add<Mine>(ec::Vec3(), Mine::MINE_KIND_6, uint16_t(10));
    EXPECT_EQ(qd_ec_test::ScriptedRandom::draws() - before, 11u * 4u);
}

// Kind 3: the i-th light starts at height 0.05 i - 0.3 (the last at 49.65 at level 10) and sinks by a fifth
// of its distance to 0.4 each tick, circling on its orbit within a (1 + e) / 30 of the centre.
TEST(EyeCandyMine, TheRingsLightsSinkOntoTheirOrbits)
{
    Harness h;
    h.engine.framerate = 1e9f;
    const ec::Vec3 at(2.0f, 3.0f, -1.0f);
    auto *mine = h.add<Mine>(at, Mine::MINE_KIND_3, uint16_t(10));
    auto lights = h.particles_of<ec::MineParticle>(mine);
    ASSERT_EQ(lights.size(), 1000u);
    float highest = 0.0f;
    for (auto *p : lights)
        highest = std::max(highest, p->pos.y);
    EXPECT_NEAR(highest, 49.65f, 1e-3f);
    h.steps(40);
    for (auto *p : h.particles_of<ec::MineParticle>(mine)) {
        ASSERT_NEAR(p->pos.y, 0.4f, 0.01f);
        ASSERT_LE(std::hypot(p->pos.x - at.x, p->pos.z - at.z), 10.0f * 1.45f / 30.0f + 1e-4f);
        ASSERT_EQ(p->get_burn(), 1.0f);
    }
}

// The column stands between heights 0 and 1.8 wherever the centre is; its particles shrink as 1 / L.
TEST(EyeCandyMine, TheColumnStandsOnTheGroundAndSizesFollowTheLevel)
{
    for (uint16_t lod : {uint16_t(2), uint16_t(8)}) {
        Harness h;
        h.engine.LOD = lod;
        h.random.always(32767);
        auto *mine = h.add<Mine>(ec::Vec3(0.0f, 5.0f, 0.0f), Mine::MINE_KIND_8, uint16_t(10));
        for (auto *p : h.particles_of<ec::MineParticle>(mine)) {
            ASSERT_NEAR(p->pos.y, 1.8f, 1e-5f);
            ASSERT_NEAR(p->size, 1.5f * 12.0f / lod, 1e-5f);   // (u + 0.5) 10 * 1.2 / L
            ASSERT_NEAR(p->get_light_level(), p->alpha * p->size * 0.001f, 1e-9f);
        }
    }
}

// Smoke is invisible at first, fades in slowly and takes a random alpha below 0.375 at 250 ms; fire fades
// linearly from 1 at 1.5 s to 0 at 2.5 s.
TEST(EyeCandyMine, SmokeAppearsLateAndFireFadesLinearly)
{
    Harness h;
    auto *mine = h.add<Mine>(ec::Vec3(), Mine::MINE_KIND_0, uint16_t(10));
    auto *smoke = h.particles_of<ec::MineParticleSmoke>(mine)[0];
    auto *fire = h.particles_of<ec::MineParticleFire>(mine)[0];
    h.clock.advance(200000);
    EXPECT_TRUE(smoke->idle(200000));
    EXPECT_NEAR(smoke->alpha, 0.025f, 1e-6f);
    h.clock.advance(50001);
    h.random.always(32767);
    smoke->idle(50001);
    EXPECT_EQ(smoke->state, 1);
    EXPECT_NEAR(smoke->alpha, 0.375f, 1e-6f);
    h.clock.advance(1750000);   // 2 s
    EXPECT_TRUE(fire->idle(10));
    EXPECT_NEAR(fire->alpha, 0.5f, 1e-4f);
    h.clock.advance(495000);
    EXPECT_FALSE(fire->idle(10));
}

// The centre follows the position's x and z and rises a third of a unit a second, which the implosion's
// gravity follows.
TEST(EyeCandyMine, TheCentreDriftsUpwards)
{
    Harness h;
    auto *mine = h.add<Mine>(ec::Vec3(0.0f, 0.0f, 0.0f), Mine::MINE_KIND_7, uint16_t(10));
    EXPECT_FLOAT_EQ(mine->effect_center.y, 1.0f);
    h.slot_of(mine).position = ec::Vec3(1.0f, 9.0f, 2.0f);
    mine->idle(300000);
    EXPECT_EQ(mine->effect_center.x, 1.0f);
    EXPECT_EQ(mine->effect_center.z, 2.0f);
    EXPECT_NEAR(mine->effect_center.y, 1.1f, 1e-5f);
    // A kind past the table makes nothing.
    auto *none = h.add<Mine>(ec::Vec3(), Mine::MineType(10), uint16_t(10));
    EXPECT_EQ(h.count(none), 0u);
    EXPECT_FALSE(none->idle(10));
}

} // namespace
