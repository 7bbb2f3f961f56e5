// The rules every effect kind of the catalogue shares, one row per kind: the particles its constructor makes at
// the lowest and the highest level, its type, its expiry, what a recall does to its particles, and the
// engine's particle limit, which no kind passes and no kind breaks on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_fireflies.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/effect_missile.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

constexpr size_t any_count = size_t(-1);   // the count is the kind's own file's business
constexpr uint64_t effect_catalogue_never = ec::never_expires;

// What the callers keep and the effects follow: a breath's target, a tool's second point, an area's outline.
ec::Vec3 breath_target(1.0f, 1.0f, 0.0f);
ec::Vec3 tool_end(0.4f, 1.0f, 0.0f);
ec::SmoothPolygonBoundingRange &circle()
{
    static ec::SmoothPolygonBoundingRange range = [] {
        ec::SmoothPolygonBoundingRange r;
        r.elements.push_back({0.0f, 3.0f});
        return r;
    }();
    return range;
}

struct kind_case {
    std::string name;
    std::function<ec::Effect *(Harness &)> make;
    ec::EffectKind kind;
    size_t at_lod_1, at_lod_10;   // particles the constructor makes at the engine's level 1 and 10
    uint64_t lifetime;            // from birth to expiry
    bool recall_ends_particles;   // false: they play out by their own rules
};

std::vector<kind_case> kinds()
{
    const ec::Vec3 at(0.0f, 1.0f, 0.0f);
    using namespace ec;
    return {
        {"campfire", [at](Harness &h) { return h.add<CampfireEffect>(at, &null_obstructions, 0.0f, 1.0f, 1.0f, uint16_t(10)); },
         EFFECT_CAMPFIRE, 20, 20, effect_catalogue_never, true},
        {"fountain", [at](Harness &h) { return h.add<FountainEffect>(at, 0.5f, 1.0f, false, 0.0f, 1.0f, uint16_t(10)); },
         EFFECT_FOUNTAIN, 0, 0, effect_catalogue_never, true},
        {"bag drop", [at](Harness &h) { return h.add<BagEffect>(at, false, uint16_t(10)); }, EFFECT_BAG, 30, 300,
         2000000, true},
        {"bag pickup", [at](Harness &h) { return h.add<BagEffect>(at, true, uint16_t(10)); }, EFFECT_BAG, 60, 600,
         2000000, true},
        {"fire breath",
         [at](Harness &h) { return h.add<BreathEffect>(at, &breath_target, &null_obstructions, BreathEffect::FIRE, uint16_t(10), 1.0f); },
         EFFECT_BREATH, 64, 640, 5000000, true},
        {"cloud", [at](Harness &h) { return h.add<CloudEffect>(at, 0.5f, 1.0f, 1.0f, &circle(), uint16_t(10)); },
         EFFECT_CLOUD, 108, 597, effect_catalogue_never, true},
        {"fireflies",
         [at](Harness &h) { return h.add<FireflyEffect>(at, &null_obstructions, 0.2f, 1.0f, 0.1f, 1.0f, &circle()); },
         EFFECT_FIREFLY, any_count, any_count, effect_catalogue_never, true},
        {"heal glow", [at](Harness &h) { return h.add<GlowEffect>(at, GlowEffect::REMOTE_HEAL, uint16_t(10)); },
         EFFECT_GLOW, 64 + 2, 640 + 2, 7500000, true},
        {"ranging glow", [at](Harness &h) { return h.add<GlowEffect>(at, GlowEffect::LEVEL_UP_RAN, uint16_t(10)); },
         EFFECT_GLOW, 92, 92, 7500000, true},   // the figure's five strokes: 26 + 22 + 5 + 5 + 34
        {"radon pouch",
         [at](Harness &h) { return h.add<HarvestingEffect>(at, HarvestingEffect::RADON_POUCH, uint16_t(10)); },
         EFFECT_HARVESTING, 100, 1000, 5000000, true},
        {"tool break",
         [at](Harness &h) { return h.add<HarvestingEffect>(at, &tool_end, HarvestingEffect::TOOL_BREAK, uint16_t(10)); },
         EFFECT_HARVESTING, 32, 320, 5000000, true},
        {"shield impact",
         [at](Harness &h) { return h.add<ImpactEffect>(at, Vec3(0, 0, 1), ImpactEffect::SHIELD, uint16_t(10), 1.0f); },
         EFFECT_IMPACT, 50, 500, 5000000, false},
        {"blood",
         [at](Harness &h) { return h.add<ImpactEffect>(at, Vec3(0, 0, 1), ImpactEffect::BLOOD, uint16_t(10), 1.0f); },
         EFFECT_IMPACT, 20, 200, 5000000, false},
        {"mine kind 1", [at](Harness &h) { return h.add<MineEffect>(at, MineEffect::MINE_KIND_1, uint16_t(10)); },
         EFFECT_MINE, 125 + 40, 1250 + 400, 5000000, false},
        {"mine kind 6", [at](Harness &h) { return h.add<MineEffect>(at, MineEffect::MINE_KIND_6, uint16_t(10)); },
         EFFECT_MINE, 50, 500, 5000000, true},
        {"missile", [at](Harness &h) { return h.add<MissileEffect>(at, MissileEffect::RED_TRAIL, uint16_t(10), 2); },
         EFFECT_MISSILE, 1, 1, effect_catalogue_never, true},
        {"shield aura",
         [at](Harness &h) { return h.add<OngoingEffect>(at, 0.5f, 1.0f, OngoingEffect::SHIELD, uint16_t(10), 1.0f, 64u); },
         EFFECT_ONGOING, 0, 0, effect_catalogue_never, false},
        {"self heal", [at](Harness &h) { return h.add<SelfMagicEffect>(at, SelfMagicEffect::HEAL, uint16_t(10)); },
         EFFECT_SELFMAGIC, 96, 960, 4000000, true},
    };
}

TEST(EyeCandyCatalogue, ConstructorsMakeTheirParticlesByTheEnginesLevel)
{
    for (const kind_case &c : kinds()) {
        for (uint16_t lod : {uint16_t(1), uint16_t(10)}) {
            Harness h;
            h.engine.LOD = lod;
            ec::Effect *e = c.make(h);
            EXPECT_EQ(e->get_type(), c.kind) << c.name;
            // Fireflies take no level: their swarm follows the area's density.
            EXPECT_EQ(e->LOD, c.kind == ec::EFFECT_FIREFLY ? 10 : lod) << c.name;
            const size_t expected = lod == 1 ? c.at_lod_1 : c.at_lod_10;
            if (expected != any_count) {
                EXPECT_EQ(h.count(e), expected) << c.name << " at level " << lod;
            }
            EXPECT_EQ(h.engine.particles.size(), h.count(e)) << c.name;
        }
    }
}

// The engine recalls an effect once the clock has passed its expiry; a kind without one is never recalled.
TEST(EyeCandyCatalogue, TimedKindsAreRecalledOnceTheirTimeHasPassed)
{
    for (const kind_case &c : kinds()) {
        Harness h;
        h.engine.framerate = 1e9f;
        ec::Effect *e = c.make(h);
        if (c.lifetime == effect_catalogue_never) {
            EXPECT_EQ(e->get_expire_time(), ec::never_expires) << c.name;
            h.steps(10);
            if (!h.dead(e)) {
                EXPECT_FALSE(e->recall) << c.name;
            }
            continue;
        }
        EXPECT_EQ(e->get_expire_time(), e->born + c.lifetime) << c.name;
        h.step(c.lifetime);   // the clock stands at the expiry itself
        if (!h.dead(e)) {
            EXPECT_FALSE(e->recall) << c.name;
        }
        h.step(10);
        if (!h.dead(e)) {
            EXPECT_TRUE(e->recall) << c.name;
        }
    }
}

// Recalled, a kind makes nothing more; its particles end at their next idle (or play out where its rule says
// so), and the effect is deleted at the first idle that finds it empty.
TEST(EyeCandyCatalogue, ARecalledEffectEndsWithItsParticles)
{
    for (const kind_case &c : kinds()) {
        Harness h;
        h.engine.framerate = 1e9f;   // the thinning leaves every particle to its idle
        ec::Effect *e = c.make(h);
        for (int i = 0; i < 20 && h.count(e) == 0; ++i)
            h.step();
        if (h.count(e) == 0) {
            ASSERT_EQ(c.kind, ec::EFFECT_ONGOING) << c.name << " made nothing to recall";
            h.steps(20);
        }
        ASSERT_GT(h.count(e), 0u) << c.name;
        ASSERT_FALSE(h.dead(e)) << c.name;
        e->recall = true;
        h.random.always(32767);   // the thinning starts its walk at 1 and picks no particle
        h.step();
        if (c.recall_ends_particles) {
            EXPECT_EQ(h.count(e), 0u) << c.name;
            EXPECT_FALSE(h.dead(e)) << c.name << ": it still held particles at its idle";
            h.step();
            EXPECT_TRUE(h.dead(e)) << c.name;
            continue;
        }
        ASSERT_GT(h.count(e), 0u) << c.name << " plays out";
        h.random.seed(7);
        size_t last = h.count(e);
        for (int i = 0; i < 1000 && !h.dead(e); ++i) {
            h.step();
            if (h.dead(e))
                break;
            EXPECT_LE(h.count(e), last) << c.name << " made particles after its recall";
            last = h.count(e);
        }
        EXPECT_TRUE(h.dead(e)) << c.name;
    }
}

// At the engine's limit a kind stops where the engine refuses it and goes on running with what it has.
TEST(EyeCandyCatalogue, NoKindPassesTheEnginesLimit)
{
    constexpr int limit = 7;
    for (const kind_case &c : kinds()) {
        Harness h(limit);
        ec::Effect *e = c.make(h);
        if (c.at_lod_10 != any_count) {
            EXPECT_EQ(h.count(e), std::min<size_t>(c.at_lod_10, limit)) << c.name;
        }
        for (int i = 0; i < 50 && !h.dead(e); ++i) {
            h.step();
            ASSERT_LE(h.engine.particles.size(), size_t(limit)) << c.name;
        }
    }
}

} // namespace
