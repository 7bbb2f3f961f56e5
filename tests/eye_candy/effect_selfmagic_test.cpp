// Self magic: the groups by kind at the engine's limit, bones to gold's stream and bursts, the teleport's
// particles and light columns with their fade, the alert, the centre that carries the particles sideways,
// the fading states, and what the effect draws.
#include "eye_candy/effect_selfmagic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eye_candy/cpu_backend.h"
#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using SelfMagic = ec::SelfMagicEffect;

const ec::Vec3 effect_selfmagic_actor(1.0f, 2.0f, 3.0f);

size_t moved_by(Harness &h, const ec::Effect *e, const ec::ParticleMover *m)
{
    size_t n = 0;
    for (auto *p : h.particles_of<ec::SelfMagicParticle>(e))
        n += p->mover == m;
    return n;
}

// The shields' first groups fill to 48, 36 or 32 L, the second groups to 96 L in all.
TEST(EyeCandySelfMagic, TheShieldsFillTheirTwoGroups)
{
    const struct {
        SelfMagic::SelfMagicType type;
        size_t first;
    } cases[] = {{SelfMagic::SHIELD_VARIANT_1, 480}, {SelfMagic::SHIELD_VARIANT_2, 360},
                 {SelfMagic::SHIELD_VARIANT_3, 320}, {SelfMagic::RESTORATION, 480}};
    for (const auto &c : cases) {
        Harness h;
        auto *magic = h.add<SelfMagic>(effect_selfmagic_actor, c.type, uint16_t(10));
        EXPECT_EQ(moved_by(h, magic, magic->mover.get()), c.first) << "type " << c.type;
        EXPECT_EQ(moved_by(h, magic, magic->mover2.get()), 960 - c.first) << "type " << c.type;
    }
    // A refusal in the first group still lets the second try (four draws a particle: spawner, two angles,
    // size); a refusal there ends the construction.
    Harness h(10);
    const size_t before = qd_ec_test::ScriptedRandom::draws();
    auto *magic = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::SHIELD_VARIANT_1, uint16_t(10));
    EXPECT_EQ(h.count(magic), 10u);
    EXPECT_EQ(qd_ec_test::ScriptedRandom::draws() - before, (11u + 1u) * 4u);
    // A heal stops at its first refusal and lives with what it has.
    Harness small(100);
    auto *heal = small.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::HEAL, uint16_t(10));
    EXPECT_EQ(small.count(heal), 100u);
}

// One particle from the constructor, then one per 100000 / LOD us of the first 0.75 s; each bursts into five
// sparks at the latest after 0.5 s.
TEST(EyeCandySelfMagic, BonesToGoldStreamsAndBursts)
{
    const struct {
        uint16_t lod;
        int64_t interval;
        size_t per_tick;
    } cases[] = {{10, 10000, 2}, {1, 100000, 0}, {0, 100000, 0}};   // a level of 0 is taken as 1, not divided by
    for (const auto &c : cases) {
        Harness h;
        auto *gold = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::BONES_TO_GOLD, c.lod);
        EXPECT_EQ(gold->spawn_interval, c.interval);
        EXPECT_EQ(h.count(gold), 1u);
        if (c.per_tick == 0)
            continue;
        for (int i = 0; i < 37; ++i) {
            h.clock.advance(20000);
            gold->idle(20000);
        }
        EXPECT_EQ(h.count(gold), 1u + 37 * c.per_tick);
        h.clock.advance(20000);   // 760 ms
        gold->idle(20000);
        EXPECT_EQ(h.count(gold), 1u + 37 * c.per_tick);
    }
    Harness h;
    h.random.always(32767);   // no early burst
    auto *gold = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::BONES_TO_GOLD, uint16_t(10));
    auto *p = h.particles_of<ec::SelfMagicParticle>(gold)[0];
    h.clock.advance(500000);
    EXPECT_TRUE(p->idle(10));
    h.clock.advance(1);
    EXPECT_FALSE(p->idle(10));
    auto sparks = h.particles_of<ec::SelfMagicParticle>(gold);
    ASSERT_EQ(sparks.size(), 6u);   // the old one is removed by the engine
    int new_sparks = 0;
    for (auto *s : sparks)
        if (s != p) {
            ++new_sparks;
            EXPECT_EQ(s->state, 1);
            EXPECT_EQ(s->color[2], 0.5f);
            EXPECT_EQ(s->pos, p->pos);
        }
    EXPECT_EQ(new_sparks, 5);
}

// At level 1: 96 particles and four columns with t = 1/4 .. 1: heights 10 / t, radii 0.377628 t, sides
// (0.2 + t) 25, alphas (0.1 + 0.05 (1 - t)) / 3. They keep their alpha for 0.5 s, then halve every 0.2 s;
// the effect ends once they are below 0.01 and the particles are gone.
TEST(EyeCandySelfMagic, TheTeleportRaisesLightColumnsThatFade)
{
    Harness h;
    h.engine.LOD = 1;
    auto *teleport = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::TELEPORT_TO_THE_PORTALS_ROOM, uint16_t(10));
    EXPECT_EQ(h.count(teleport), 96u);
    for (auto *p : h.particles_of<ec::SelfMagicParticle>(teleport)) {
        EXPECT_GE(p->pos.y, effect_selfmagic_actor.y);
        EXPECT_LE(p->pos.y, effect_selfmagic_actor.y + 8.0f);
    }
    ASSERT_NE(teleport->capless_cylinders, nullptr);
    const ec::CaplessCylinders &columns = *teleport->capless_cylinders;
    const int sides[4] = {11, 17, 23, 30};
    int vertices = 0;
    for (int s : sides)
        vertices += 2 * ((s - 1) / 2 + 1);
    ASSERT_EQ(columns.vertex_count, vertices);
    const auto *data = reinterpret_cast<const ec::ShapeGroupVertex *>(
        static_cast<const ec::CpuDrawBuffer &>(*columns.vertex_buffer).data());
    int first = 0;
    for (int i = 0; i < 4; ++i) {
        const float t = float(i + 1) / 4.0f;
        const int n = (sides[i] - 1) / 2 + 1;
        const ec::ShapeGroupVertex &top = data[first];
        EXPECT_NEAR(top.y, effect_selfmagic_actor.y + 10.0f / t, 1e-4f) << "column " << i;
        EXPECT_NEAR(std::hypot(top.x - effect_selfmagic_actor.x, top.z - effect_selfmagic_actor.z), 0.377628f * t, 1e-5f) << "column " << i;
        EXPECT_EQ(top.a, uint8_t((0.1f + 0.05f * (1.0f - t)) / 3.0f * 255.0f + 0.5f)) << "column " << i;
        EXPECT_NEAR(data[first + n].y, effect_selfmagic_actor.y, 1e-5f);
        first += 2 * n;
    }
    h.draw();
    ASSERT_EQ(h.backend.shape_draws.size(), 1u);
    EXPECT_TRUE(h.backend.shape_draws[0].group);
    EXPECT_EQ(h.backend.shape_draws[0].alpha, 1.0f);

    h.engine.framerate = 1e9f;
    h.steps(25);   // 0.5 s
    EXPECT_EQ(teleport->capless_cylinders_alpha, 1.0f);
    h.steps(10);   // 0.2 s more
    EXPECT_NEAR(teleport->capless_cylinders_alpha, 0.5f, 0.04f);
    h.steps(65);   // 2 s: the columns have halved 7.5 times, below 0.01; the particles live on
    EXPECT_LT(teleport->capless_cylinders_alpha, 0.01f);
    EXPECT_GT(h.count(teleport), 0u);
    EXPECT_FALSE(h.dead(teleport));
    h.steps(101);   // past the 4 s expiry: the particles end, and with them the effect
    EXPECT_TRUE(h.dead(teleport));
}

// The alert sits on an upright ellipsoid 0.5 above the position, flies out at 16 times its offset and fades
// by 0.2 a second from 0.12.
TEST(EyeCandySelfMagic, TheAlertFlashesOutwardsAndFadesLinearly)
{
    Harness h;
    auto *alert = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::ALERT, uint16_t(10));
    EXPECT_EQ(alert->effect_center, effect_selfmagic_actor + ec::Vec3(0.0f, 0.5f, 0.0f));
    ASSERT_EQ(h.count(alert), 320u);
    for (auto *p : h.particles_of<ec::SelfMagicParticle>(alert)) {
        const ec::Vec3 c = p->pos - alert->effect_center;
        EXPECT_NEAR(c.x * c.x / 0.04f + c.y * c.y / 0.25f + c.z * c.z / 0.04f, 1.0f, 1e-3f);
        EXPECT_NEAR((p->velocity * p->size - c * 16.0f).magnitude(), 0.0f, 1e-4f);
        EXPECT_EQ(p->alpha, 0.12f);
    }
    auto *p = h.particles_of<ec::SelfMagicParticle>(alert)[0];
    EXPECT_TRUE(p->idle(500000));
    EXPECT_NEAR(p->alpha, 0.02f, 1e-6f);
    EXPECT_FALSE(p->idle(60000));
}

// The particles move with the position's sideways step, not with its height; the centre rises 2/3 a second.
TEST(EyeCandySelfMagic, TheCentreCarriesTheParticlesSideways)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *alert = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::ALERT, uint16_t(10));
    auto *p = h.particles_of<ec::SelfMagicParticle>(alert)[0];
    const ec::Vec3 before = p->pos;
    h.slot_of(alert).position = effect_selfmagic_actor + ec::Vec3(1.0f, 4.0f, 2.0f);
    h.step(30000);
    EXPECT_NEAR((p->pos - (before + p->velocity * 0.03f + ec::Vec3(1.0f, 0.0f, 2.0f))).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(alert->effect_center.y, effect_selfmagic_actor.y + 0.5f + 0.02f, 1e-5f);
    EXPECT_EQ(alert->shift, ec::Vec3(1.0f, 0.0f, 2.0f));
}

// A heal particle keeps its alpha until 0.5 s (or a draw below one half), then fades, growing below size 10;
// it ends below 0.04. Kinds without columns draw nothing of their own.
TEST(EyeCandySelfMagic, ParticlesSwitchToFadingThenFade)
{
    Harness h;
    auto *heal = h.add<SelfMagic>(effect_selfmagic_actor, SelfMagic::HEAL, uint16_t(10));
    h.random.always(32767);
    ec::SelfMagicParticle p(heal, heal->mover.get(), effect_selfmagic_actor, ec::Vec3(), 0.7f, 0.5f, 0.4f, 0.7f, 0.2f, ec::TEXTURE_1, 10,
                            SelfMagic::HEAL);
    EXPECT_NEAR(p.size, 1.5 * 13.0 * 0.7 / 13.0, 1e-5);
    h.clock.advance(500000);
    EXPECT_TRUE(p.idle(20000));
    EXPECT_EQ(p.state, 0);
    h.clock.advance(1);
    EXPECT_TRUE(p.idle(20000));
    EXPECT_EQ(p.state, 1);
    EXPECT_EQ(p.alpha, 0.5f) << "the tick of the change does not fade";
    h.random.always(16384);
    const float m = std::pow(16384 * 3.0518509e-5f, 15.0f * 0.02f);
    const float size = p.size;
    p.idle(20000);
    EXPECT_NEAR(p.alpha, 0.5f * m, 1e-5f);
    EXPECT_NEAR(p.size, size / m, 1e-5f);
    p.alpha = 0.039f;
    EXPECT_FALSE(p.idle(20000));

    h.draw();
    EXPECT_TRUE(h.backend.shape_draws.empty());
    EXPECT_EQ(heal->obstructions, &ec::null_obstructions);
}

} // namespace
