// The harvesting bursts: the phases of each kind with the engine's limit, the constructors that make nothing,
// the centre that follows sideways and rises (and the bees' flight), and how the rubble, the gold and the rare
// stone live and end.
#include "eye_candy/effect_harvesting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Harvest = ec::HarvestingEffect;

const ec::Vec3 spot(1.0f, 0.5f, -2.0f);

size_t with_state(Harness &h, const ec::Effect *e, uint16_t state)
{
    size_t n = 0;
    for (auto *p : h.particles_of<ec::HarvestingParticle>(e))
        n += p->state == state;
    return n;
}

struct phase_case {
    Harvest::HarvestingType type;
    int limit;
    size_t particles;
    size_t state_1;   // the second phase of the radon pouch, the sparks of the gold and the stone
    float raised;     // the centre over the position
};

TEST(EyeCandyHarvesting, EachKindMakesItsPhasesUpToTheEnginesLimit)
{
    const phase_case cases[] = {
        {Harvest::RADON_POUCH, 10000, 1000, 500, 0.5f}, {Harvest::RADON_POUCH, 30, 30, 0, 0.5f},
        {Harvest::CAVERN_WALL, 10000, 1000, 0, 15.0f},  {Harvest::MOTHER_NATURE, 10000, 1000, 0, 0.2f},
        {Harvest::QUEEN_OF_NATURE, 10000, 1000, 0, 0.2f}, {Harvest::BEES, 10000, 40, 0, 0.0f},
        {Harvest::BAG_OF_GOLD, 10000, 601, 600, 0.0f},  {Harvest::BAG_OF_GOLD, 600, 600, 600, 0.0f},
        {Harvest::RARE_STONE, 10000, 602, 600, 0.0f},   {Harvest::RARE_STONE, 601, 601, 600, 0.0f},
    };
    for (const phase_case &c : cases) {
        Harness h(c.limit);
        auto *e = h.add<Harvest>(spot, c.type, uint16_t(10));
        EXPECT_EQ(h.count(e), c.particles) << "type " << c.type << " limit " << c.limit;
        EXPECT_EQ(with_state(h, e, 1), c.state_1) << "type " << c.type << " limit " << c.limit;
        EXPECT_NEAR(e->effect_center.y, spot.y + c.raised, 1e-5f) << "type " << c.type;
    }
    // The cavern wall's rubble stands in a column eight times as tall as wide and falls at about 9 a second.
    Harness h;
    auto *wall = h.add<Harvest>(spot, Harvest::CAVERN_WALL, uint16_t(10));
    for (auto *p : h.particles_of<ec::HarvestingParticle>(wall)) {
        EXPECT_LE(std::fabs(p->pos.y - (spot.y + 15.0f)), 8.0f + 1e-4f);
        EXPECT_NEAR(p->velocity.y, -9.0f, 0.6f + 1e-4f);
    }
}

TEST(EyeCandyHarvesting, TheToolBreakNeedsTwoPositionsAndOnlyItDoes)
{
    ec::Vec3 end = spot + ec::Vec3(0.0f, 1.0f, 0.0f);
    Harness h;
    auto *one = h.add<Harvest>(spot, Harvest::TOOL_BREAK, uint16_t(10));
    EXPECT_EQ(h.count(one), 0u);
    auto *other = h.add<Harvest>(spot, &end, Harvest::BAG_OF_GOLD, uint16_t(10));
    EXPECT_EQ(h.count(other), 0u);
    EXPECT_FALSE(one->idle(20000));
    EXPECT_FALSE(other->idle(20000));
    // Between two points: 32 L grey splinters from the midpoint, flying flat at speed 1 before the particle's
    // own division by its size.
    auto *tool = h.add<Harvest>(spot, &end, Harvest::TOOL_BREAK, uint16_t(10));
    EXPECT_EQ(tool->effect_center, spot + ec::Vec3(0.0f, 0.5f, 0.0f));
    ASSERT_EQ(h.count(tool), 320u);
    for (auto *p : h.particles_of<ec::HarvestingParticle>(tool)) {
        EXPECT_EQ(p->velocity.y, 0.0f);
        EXPECT_LE(std::hypot(p->velocity.x, p->velocity.z), 1.0f + 1e-5f);
        EXPECT_EQ(p->color[0], 0.5f);
        EXPECT_EQ(p->get_burn(), 0.0f);
    }
}

// Every kind but the bees: the centre takes the position's x and z and rises a third of a unit a second.
// The bees' centre starts one drift behind and reaches the position after a second, then flies on.
TEST(EyeCandyHarvesting, TheCentreFollowsSidewaysAndRisesAndTheBeesFlyOn)
{
    Harness h;
    auto *gold = h.add<Harvest>(spot, Harvest::BAG_OF_GOLD, uint16_t(10));
    h.slot_of(gold).position = spot + ec::Vec3(2.0f, 5.0f, 1.0f);
    gold->idle(300000);
    EXPECT_NEAR(gold->effect_center.x, spot.x + 2.0f, 1e-5f);
    EXPECT_NEAR(gold->effect_center.z, spot.z + 1.0f, 1e-5f);
    EXPECT_NEAR(gold->effect_center.y, spot.y + 0.1f, 1e-5f);

    Harness b;
    b.random.seed(6);
    auto *bees = b.add<Harvest>(spot, Harvest::BEES, uint16_t(10));
    const ec::Vec3 drift = bees->drift;
    EXPECT_EQ(drift.y, 0.0f);
    EXPECT_LE(drift.magnitude(), 1.0f + 1e-5f);
    for (auto *p : b.particles_of<ec::HarvestingParticle>(bees))
        EXPECT_LE((p->pos - (spot - drift)).magnitude(), 0.75f + 1e-4f);
    b.clock.advance(500000);
    bees->idle(20000);
    EXPECT_NEAR((bees->effect_center - (spot - drift * 0.5f)).magnitude(), 0.0f, 1e-4f);
    b.clock.advance(1500000);
    bees->idle(20000);
    EXPECT_NEAR(bees->effect_center.x, spot.x + drift.x, 1e-4f);
    EXPECT_NEAR(bees->effect_center.z, spot.z + drift.z, 1e-4f);
    EXPECT_GE(bees->effect_center.y - spot.y, 0.0f);
    EXPECT_LE(bees->effect_center.y - spot.y, 1.25f + 1e-5f);
}

// Rubble never fades and ends below height -2; gold keeps its alpha for 0.22 s, then halves six times a second
// and ends below 0.02; the stone's core grows with its age for 0.7 s, then shrinks while it fades.
TEST(EyeCandyHarvesting, RubbleGoldAndTheStoneLiveByTheirRules)
{
    Harness h;
    auto *wall = h.add<Harvest>(spot, Harvest::CAVERN_WALL, uint16_t(1));
    auto *rubble = h.particles_of<ec::HarvestingParticle>(wall)[0];
    const float alpha = rubble->alpha;
    rubble->pos.y = -1.99f;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(rubble->idle(100000));
    EXPECT_EQ(rubble->alpha, alpha);
    rubble->pos.y = -2.01f;
    EXPECT_FALSE(rubble->idle(10));

    auto *gold = h.add<Harvest>(spot, Harvest::BAG_OF_GOLD, uint16_t(1));
    auto *spark = h.particles_of<ec::HarvestingParticle>(gold)[0];
    h.clock.advance(220000);
    EXPECT_TRUE(spark->idle(220000));
    EXPECT_EQ(spark->alpha, 0.75f);
    h.clock.advance(1);
    spark->idle(100000);
    EXPECT_NEAR(spark->alpha, 0.75f * std::exp2(-0.6f), 1e-6f);
    spark->alpha = 0.0199f;
    EXPECT_FALSE(spark->idle(10));

    auto *stone = h.add<Harvest>(spot, Harvest::RARE_STONE, uint16_t(10));
    ec::HarvestingParticle *core = nullptr;
    for (auto *p : h.particles_of<ec::HarvestingParticle>(stone))
        if (p->state == 0)
            core = p;
    ASSERT_NE(core, nullptr);
    h.clock.advance(450000);
    ASSERT_TRUE(core->idle(20000));
    EXPECT_NEAR(core->size, 10.0f, 1e-4f);
    EXPECT_NEAR(core->color[0], 0.7f + 0.3f * std::sin(450000.0 / 530000.0), 1e-5f);
    h.clock.advance(350000);
    const float size = core->size;
    core->idle(200000);
    EXPECT_NEAR(core->size, size * std::exp2(-0.1f), 1e-4f);
    EXPECT_NEAR(core->alpha, std::exp2(-0.1f), 1e-5f);
}

// Recalled, the effect still answers true while it holds particles; they all end at their next idle. The
// engine recalls it five seconds after its birth.
TEST(EyeCandyHarvesting, TheRecallAndTheExpiryEndTheBurst)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *stone = h.add<Harvest>(spot, Harvest::RARE_STONE, uint16_t(10));
    for (int i = 0; i < 50; ++i)
        h.step(100000);   // 5 s: the clock at the expiry; the cores live on
    EXPECT_FALSE(stone->recall);
    ASSERT_GT(h.count(stone), 0u);
    EXPECT_TRUE(stone->idle(10));
    h.step(10);
    EXPECT_TRUE(stone->recall);
    EXPECT_EQ(h.count(stone), 0u);
    h.step(10);
    EXPECT_TRUE(h.dead(stone));
}

} // namespace
