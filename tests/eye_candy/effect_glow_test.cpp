// The glows: the spell glow's halo and its two cores at the engine's limit, the ranging figure, kinds past the
// table, how the centre follows (rising on its own for the overall glow, only sideways for harvesting and the
// sparkles) and carries the particles, the summoning rings and the sparkles' four seconds, the magic rule,
// the recall and the expiry.
#include "eye_candy/effect_glow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Glow = ec::GlowEffect;

const ec::Vec3 effect_glow_actor(1.0f, 2.0f, 3.0f);

size_t cores(Harness &h, const ec::Effect *e)
{
    size_t n = 0;
    for (auto *p : h.particles_of<ec::GlowParticle>(e))
        n += p->alpha == 1.0f && p->texture == ec::TEXTURE_0;
    return n;
}

// 64 L halo particles of alpha 0.05, then core A whatever the halo became, core B only after A.
TEST(EyeCandyGlow, TheSpellGlowsCoresFollowTheHalo)
{
    const struct {
        int limit;
        size_t particles;
        size_t cores;
    } cases[] = {{100, 100, 0}, {640, 640, 0}, {641, 641, 1}, {642, 642, 2}, {10000, 642, 2}};
    for (Glow::GlowType type : {Glow::REMOTE_HEAL, Glow::HARM, Glow::POISON}) {
        for (const auto &c : cases) {
            Harness h(c.limit);
            auto *glow = h.add<Glow>(effect_glow_actor, type, uint16_t(10));
            EXPECT_EQ(h.count(glow), c.particles) << "type " << type << " limit " << c.limit;
            EXPECT_EQ(cores(h, glow), c.cores) << "type " << type << " limit " << c.limit;
        }
    }
    // The halo spreads over the ellipsoid (2, 1, 0.1) and drifts outwards at a twelfth of its offset.
    Harness h;
    auto *heal = h.add<Glow>(effect_glow_actor, Glow::REMOTE_HEAL, uint16_t(10));
    for (auto *p : h.particles_of<ec::GlowParticle>(heal)) {
        const ec::Vec3 c = p->pos - effect_glow_actor;
        if (p->alpha == 0.05f) {
            EXPECT_LE(c.x * c.x / 4 + c.y * c.y + c.z * c.z / 0.01f, 1.0f + 1e-3f);
            EXPECT_NEAR((p->velocity - c * (1.0f / 12)).magnitude(), 0.0f, 1e-5f);
            EXPECT_EQ(p->color[1], 0.7f);
        }
    }
}

// The figure's strokes hold 26, 22, 5, 5 and 34 particles at the centre's height, whatever the level, and a
// refused particle does not end its stroke: every one is still made and offered.
TEST(EyeCandyGlow, TheRangingGlowDrawsItsFigure)
{
    for (uint16_t lod : {uint16_t(1), uint16_t(10)}) {
        Harness h;
        h.engine.LOD = lod;
        auto *glow = h.add<Glow>(effect_glow_actor, Glow::LEVEL_UP_RAN, uint16_t(10));
        auto figure = h.particles_of<ec::GlowParticle>(glow);
        ASSERT_EQ(figure.size(), 92u);
        bool first_found = false, arc_end_found = false;
        for (auto *p : figure) {
            EXPECT_EQ(p->pos.y, effect_glow_actor.y);
            EXPECT_EQ(p->color[0], 1.0f);
            EXPECT_EQ(p->color[1], 0.0f);
            first_found |= (p->pos - ec::Vec3(effect_glow_actor.x + 0.55f, effect_glow_actor.y, effect_glow_actor.z - 0.45f)).magnitude() < 1e-5f;
            const double theta = (10.0 + 3.28125 * 33) * 0.017444444444444446;
            arc_end_found |= (p->pos - ec::Vec3(effect_glow_actor.x - 0.35f + float(std::cos(theta)), effect_glow_actor.y,
                                                effect_glow_actor.z - 0.75f + float(std::sin(theta))))
                                 .magnitude() < 1e-5f;
        }
        EXPECT_TRUE(first_found);
        EXPECT_TRUE(arc_end_found);
    }
    Harness h(50);
    const size_t before = qd_ec_test::ScriptedRandom::draws();
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::LEVEL_UP_RAN, uint16_t(10));
    EXPECT_EQ(h.count(glow), 50u);
    EXPECT_EQ(qd_ec_test::ScriptedRandom::draws() - before, 92u) << "one size draw for every particle of the figure";
}

TEST(EyeCandyGlow, AKindPastTheTableMakesNothingAndEnds)
{
    Harness h;
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::GlowType(23), uint16_t(10));
    EXPECT_EQ(h.count(glow), 0u);
    EXPECT_FALSE(glow->idle(20000));
    h.step();
    EXPECT_TRUE(h.dead(glow));
}

// The overall glow's centre rises 0.4 a second on its own; harvesting and sparkle glows follow the actor only
// sideways; the others follow it whole. Every particle is carried by the centre's step.
TEST(EyeCandyGlow, TheCentreFollowsByKindAndCarriesTheParticles)
{
    const struct {
        Glow::GlowType type;
        float centre_dy;   // after the actor moved by (1, 1, 0) and 0.1 s went by
    } cases[] = {{Glow::LEVEL_UP_OA, 0.04f}, {Glow::LEVEL_UP_HAR, 0.0f}, {Glow::LEVEL_UP_TAI_LEFT, 0.0f},
                 {Glow::LEVEL_UP_DEF, 1.0f}, {Glow::HARM, 1.0f}};
    for (const auto &c : cases) {
        Harness h;
        h.engine.framerate = 1e9f;
        auto *glow = h.add<Glow>(effect_glow_actor, c.type, uint16_t(10));
        h.slot_of(glow).position = effect_glow_actor + ec::Vec3(1.0f, 1.0f, 0.0f);
        glow->idle(100000);
        EXPECT_NEAR(glow->effect_center.x, effect_glow_actor.x + 1.0f, 1e-5f) << "type " << c.type;
        EXPECT_NEAR(glow->effect_center.y, effect_glow_actor.y + c.centre_dy, 1e-5f) << "type " << c.type;
        EXPECT_NEAR(glow->shift.x, 1.0f, 1e-5f);
        EXPECT_NEAR(glow->shift.y, c.centre_dy, 1e-5f);
    }
    // A harm glow's halo does not move by itself: its particles move by the centre's step alone.
    Harness h;
    h.engine.framerate = 1e9f;
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::HARM, uint16_t(10));
    auto *p = h.particles_of<ec::GlowParticle>(glow)[0];
    const ec::Vec3 before = p->pos + p->velocity * 0.02f;
    h.slot_of(glow).position = effect_glow_actor + ec::Vec3(0.5f, 0.0f, -0.25f);
    h.step();
    EXPECT_NEAR((p->pos - (before + ec::Vec3(0.5f, 0.0f, -0.25f))).magnitude(), 0.0f, 1e-5f);
    h.step();
    EXPECT_EQ(glow->shift, ec::Vec3());
}

// One ring of four per 12.5 ms of age, on a radius (1 + t) / 4; a step longer than the age makes none.
TEST(EyeCandyGlow, TheSummoningGlowGrowsItsSpiral)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::LEVEL_UP_SUM, uint16_t(10));
    EXPECT_EQ(h.count(glow), 1u);
    glow->idle(1000000);
    EXPECT_EQ(h.count(glow), 1u) << "the age is 0";
    h.step(25000);   // t = 0 and 0.0125 below 0.025
    ASSERT_EQ(h.count(glow), 9u);
    for (auto *p : h.particles_of<ec::GlowParticle>(glow)) {
        const float r = std::hypot(p->pos.x - effect_glow_actor.x, p->pos.z - effect_glow_actor.z);
        EXPECT_TRUE(r < 1e-5f || std::fabs(r - 1.025f * 0.25f) < 1e-4f) << r;
    }
    h.clock.advance(4000000);
    const size_t before = h.count(glow);
    glow->idle(20000);
    EXPECT_EQ(h.count(glow), before) << "after four seconds no more rings";
}

// A sparkle glow adds 4 L sparkles at every idle of its first four seconds.
TEST(EyeCandyGlow, SparklesKeepComingForFourSeconds)
{
    Harness h;
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::LEVEL_UP_ENG_RIGHT, uint16_t(10));
    EXPECT_EQ(h.count(glow), 40u);
    EXPECT_FLOAT_EQ(glow->base_color[0], 0.75f);
    EXPECT_FLOAT_EQ(glow->base_color[2], 1.0f);
    glow->idle(20000);
    EXPECT_EQ(h.count(glow), 80u);
    for (auto *p : h.particles_of<ec::GlowParticle>(glow)) {
        EXPECT_GE(p->color[0], 0.75f * 0.75f - 1e-6f);
        EXPECT_LE(p->color[2], 1.0f);
        EXPECT_EQ(p->alpha, 0.8f);
    }
    h.clock.advance(4000000);
    glow->idle(20000);
    EXPECT_EQ(h.count(glow), 80u);
}

// Magic particles start upwards and never faster than 7.5, and are drawn back towards the actor.
TEST(EyeCandyGlow, MagicParticlesStartUpwardsWithinTheirSpeed)
{
    Harness h;
    h.engine.framerate = 1e9f;
    h.random.seed(4);
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::LEVEL_UP_MAG, uint16_t(10));
    EXPECT_EQ(h.count(glow), 800u);
    for (auto *p : h.particles_of<ec::GlowParticle>(glow)) {
        EXPECT_GE(p->velocity.y, 0.0f);
        EXPECT_LE(p->velocity.magnitude(), 7.5f + 1e-4f);
    }
    for (int i = 0; i < 10; ++i) {
        h.step();
        for (auto *p : h.particles_of<ec::GlowParticle>(glow))
            ASSERT_LE(p->velocity.magnitude(), 7.5f + 1e-4f);
    }
}

// A recalled glow stands still and spawns nothing; it answers true while it holds particles, which all end at
// their next idle. Unrecalled, the spell glow's cores (alpha 1, halved every two seconds) outlive the 7.5 s
// expiry, which ends them.
TEST(EyeCandyGlow, TheRecallAndTheExpiryEndTheGlow)
{
    Harness h;
    auto *glow = h.add<Glow>(effect_glow_actor, Glow::LEVEL_UP_ALC_LEFT, uint16_t(10));
    glow->recall = true;
    h.slot_of(glow).position = effect_glow_actor + ec::Vec3(3.0f, 0.0f, 0.0f);
    EXPECT_TRUE(glow->idle(20000));
    EXPECT_EQ(glow->effect_center, effect_glow_actor);
    EXPECT_EQ(h.count(glow), 40u);
    auto *p = h.particles_of<ec::GlowParticle>(glow)[0];
    EXPECT_FALSE(p->idle(20000));

    Harness e;
    e.engine.framerate = 1e9f;
    auto *heal = e.add<Glow>(effect_glow_actor, Glow::REMOTE_HEAL, uint16_t(10));
    for (int i = 0; i < 75; ++i)
        e.step(100000);   // 7.5 s: the clock at the expiry
    EXPECT_FALSE(heal->recall);
    EXPECT_EQ(cores(e, heal), 0u) << "the cores' colour and size follow the rule of their kind";
    EXPECT_EQ(e.count(heal), 2u) << "the halo has faded; the cores have not";
    e.step(10);
    EXPECT_TRUE(heal->recall);
    EXPECT_EQ(e.count(heal), 0u);
    e.step(10);
    EXPECT_TRUE(e.dead(heal));
}

} // namespace
