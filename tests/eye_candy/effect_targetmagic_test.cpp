// Target magic: the spell's first particles and columns by kind, a 3 s flight of every kind to moving
// targets with its impacts and its end, the gravity centres, the remote heal's bursts, the teleport's column
// fades, the flight's speed near an age of one second, arrival, and the impacts' particles by kind.
#include "eye_candy/effect_targetmagic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using M = ec::TargetMagicEffect;

bool finite(const ec::Vec3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::vector<ec::TargetMagicParticle *> flying(Harness &h, const ec::Effect *e)
{
    std::vector<ec::TargetMagicParticle *> found;
    for (auto *p : h.particles_of<ec::TargetMagicParticle>(e))
        if (p->state == 0)
            found.push_back(p);
    return found;
}

// The first of the effect's particles in flight; null when none flies.
ec::TargetMagicParticle *first_flying(Harness &h, const ec::Effect *e)
{
    const std::vector<ec::TargetMagicParticle *> found = flying(h, e);
    return found.empty() ? nullptr : found.front();
}

std::vector<ec::TargetMagicEffect2 *> impacts(Harness &h)
{
    std::vector<ec::TargetMagicEffect2 *> found;
    for (auto &e : h.engine.effects)
        if (auto *sub = dynamic_cast<ec::TargetMagicEffect2 *>(e.get()))
            found.push_back(sub);
    return found;
}

// A spell from the caster at the origin to targets standing 4 to 6 units east.
struct spell_setup {
    Harness h;
    std::vector<ec::Vec3> places;
    std::vector<ec::Vec3 *> targets;
    M *spell = nullptr;

    spell_setup(M::TargetMagicType type, size_t count, uint16_t LOD = 10)
    {
        h.engine.framerate = 1e9f;   // no particle is thinned
        h.engine.center = ec::Vec3(2, 0, 0);
        places.reserve(count);
        for (size_t i = 0; i < count; ++i)
            places.emplace_back(4.0f + float(i), 0.0f, 1.0f - float(i));
        for (ec::Vec3 &p : places)
            targets.push_back(&p);
        spell = h.add<M>(ec::Vec3(0, 0, 0), targets, type, nullptr, LOD);
    }
    ec::Vec3 &caster() { return h.slot_of(spell).position; }
};

struct first_row {
    M::TargetMagicType type;
    size_t targets;
    uint16_t LOD;
    size_t particles;
    size_t in_flight;
    size_t columns;
};

// POISON and HARM make particles while the spell holds at most 15; the teleport 12, then 100 L sparks and
// 2 L columns; the drains 8 sparks at the caster and 8 flying from the victim; the summoned kinds 4 a target;
// the remote heal its first burst.
TEST(EyeCandyTargetMagic, EveryKindStartsWithItsFirstParticles)
{
    const first_row rows[] = {
        {M::REMOTE_HEAL, 1, 10, 1, 1, 0},      {M::POISON, 1, 10, 16, 16, 0},
        {M::TELEPORT_TO_RANGE, 1, 10, 1012, 12, 20}, {M::TELEPORT_TO_RANGE, 1, 1, 112, 12, 2},
        {M::TELEPORT_TO_RANGE, 1, 0, 12, 12, 0}, {M::HARM, 2, 10, 16, 16, 0},
        {M::LIFE_DRAIN, 1, 10, 16, 8, 0},      {M::HEAL_SUMMONED, 3, 10, 12, 12, 0},
        {M::SMITE_SUMMONED, 2, 7, 8, 8, 0},    {M::DRAIN_MANA, 1, 10, 16, 8, 0},
    };
    for (const first_row &r : rows) {
        spell_setup s(r.type, r.targets, r.LOD);
        SCOPED_TRACE(testing::Message() << "kind " << int(r.type) << ", level " << r.LOD);
        EXPECT_EQ(s.spell->get_type(), ec::EFFECT_TARGETMAGIC);
        EXPECT_EQ(s.spell->get_expire_time(), s.spell->born + 6000000);
        EXPECT_EQ(s.spell->LOD, r.LOD);
        EXPECT_EQ(s.h.count(s.spell), r.particles);
        EXPECT_EQ(flying(s.h, s.spell).size(), r.in_flight);
        EXPECT_EQ(s.spell->light_columns.size(), r.columns);
        EXPECT_EQ(s.spell->stage, r.type == M::REMOTE_HEAL ? 1 : 0);
        const size_t centres = r.type == M::HEAL_SUMMONED || r.type == M::SMITE_SUMMONED ? r.targets : 1;
        EXPECT_EQ(s.spell->gravity_centres.size(), centres);
        for (auto *p : s.h.particles_of<ec::TargetMagicParticle>(s.spell)) {
            EXPECT_EQ(p->LOD, r.LOD);
            EXPECT_EQ(p->type, r.type);
            ASSERT_LT(p->target_index, s.spell->targets.size());
            EXPECT_EQ(p->target, s.spell->targets[p->target_index]);
            // Only the summoned kinds fly to other targets than the first.
            if (r.type != M::HEAL_SUMMONED && r.type != M::SMITE_SUMMONED) {
                EXPECT_EQ(p->target_index, 0);
            }
        }
    }
}

// The drains swap the roles: the spell stands on the victim, its first target is the caster, and its
// flying particles start around the victim.
TEST(EyeCandyTargetMagic, TheDrainsFlyFromTheVictim)
{
    for (M::TargetMagicType type : {M::LIFE_DRAIN, M::DRAIN_MANA}) {
        spell_setup s(type, 1);
        EXPECT_EQ(s.spell->pos, &s.places[0]);
        EXPECT_EQ(s.spell->targets[0], &s.caster());
        EXPECT_EQ(s.spell->destination, s.caster());
        EXPECT_EQ(s.spell->gravity_centres[0], s.places[0]);
        for (auto *p : flying(s.h, s.spell))
            EXPECT_LT((p->pos - s.places[0]).magnitude(), 1.0f);
        for (auto *p : s.h.particles_of<ec::TargetMagicParticle>(s.spell))
            if (p->state == 2) {
                EXPECT_LT((p->pos - s.caster()).magnitude(), 1.0f);   // the sparks at the caster
            }
        s.caster() = ec::Vec3(-1, 0, 0.5f);
        s.h.step();
        EXPECT_EQ(s.spell->destination, s.caster());
    }
}

struct flight_row {
    M::TargetMagicType type;
    size_t targets;
    size_t flights;   // particles that fly, over the spell's life
};

// Each kind for 3 s with every target (and the caster) walking: no position is ever not a number; each
// flying particle arrives by its age of 1.2 s and each arrival starts one impact; the remote heal releases its
// bursts after 0.2, 0.4 and 0.6 s; the spell counts its live impacts; impacts stand on the caster for the
// drains; and the spell ends after its last impact.
TEST(EyeCandyTargetMagic, EveryKindFliesToMovingTargetsAndEndsAfterItsImpacts)
{
    const flight_row rows[] = {{M::REMOTE_HEAL, 1, 4},   {M::POISON, 1, 16},        {M::TELEPORT_TO_RANGE, 1, 12},
                               {M::HARM, 1, 16},         {M::LIFE_DRAIN, 1, 8},     {M::HEAL_SUMMONED, 3, 12},
                               {M::SMITE_SUMMONED, 3, 12}, {M::DRAIN_MANA, 1, 8}};
    for (const flight_row &r : rows) {
        spell_setup s(r.type, r.targets);
        SCOPED_TRACE(testing::Message() << "kind " << int(r.type));
        M *spell = s.spell;
        const bool drain = r.type == M::LIFE_DRAIN || r.type == M::DRAIN_MANA;
        size_t flights = flying(s.h, spell).size(), started = 0;
        const uint64_t born = spell->born;
        bool ended = false;
        for (int step = 1; step <= 400 && !ended; ++step) {
            for (ec::Vec3 &t : s.places)
                t += ec::Vec3(0.02f, 0.0f, 0.01f);   // 1 unit a second east, half a unit north
            s.caster() += ec::Vec3(0.0f, 0.0f, -0.005f);
            const size_t before = flying(s.h, spell).size();
            s.h.step();
            const uint64_t now = s.h.clock.now();
            const uint64_t age = now - born;
            for (const auto &p : s.h.engine.particles)
                ASSERT_TRUE(finite(p->pos)) << "step " << step;
            ended = s.h.dead(spell);
            const auto subs = impacts(s.h);
            if (ended) {
                EXPECT_TRUE(subs.empty()) << "the spell outlives its impacts";
                break;
            }
            size_t born_now = 0, new_flights = 0;
            for (auto *sub : subs) {
                EXPECT_EQ(sub->parent, spell);
                if (sub->born == now) {
                    ++born_now;
                    const ec::Vec3 *expected = drain ? &s.caster() : s.targets[sub->target_index];
                    EXPECT_EQ(sub->pos, expected);
                }
            }
            EXPECT_EQ(spell->child_count, int(subs.size())) << "step " << step;
            const auto now_flying = flying(s.h, spell);
            for (auto *p : now_flying) {
                if (p->born == now)
                    ++new_flights;
                EXPECT_LE(now - p->born, 1200000u + 20000u) << "a particle past its latest arrival";
            }
            flights += new_flights;
            started += born_now;
            EXPECT_EQ(born_now, before + new_flights - now_flying.size()) << "one impact per arrival, step " << step;
            if (r.type == M::REMOTE_HEAL) {
                const int expected = 1 + (age > 200000) + (age > 400000) + (age > 600000);
                EXPECT_EQ(spell->stage, expected) << "age " << age;
            }
            if (step == 150) {   // 3 s: every flight is over
                EXPECT_TRUE(flying(s.h, spell).empty());
                EXPECT_EQ(started, r.flights);
            }
        }
        EXPECT_TRUE(ended) << "the spell ends by 8 s";
        EXPECT_EQ(flights, r.flights);
        EXPECT_EQ(started, r.flights);
        EXPECT_TRUE(impacts(s.h).empty());
    }
}

// Until 0.5 s the centres stand over the caster and rise 2/3 a second; from then on centre k is
// f * target k + (1 - f) * caster + 0.5 up, f = |age - 0.3 s| / 0.7 s: at 0.5 s and 1 us, 2/7 of the way.
TEST(EyeCandyTargetMagic, TheGravityCentresRiseThenJumpTowardsTheTargets)
{
    spell_setup s(M::HEAL_SUMMONED, 2);
    M *spell = s.spell;
    s.caster() = ec::Vec3(1, 0, 0);
    s.h.clock.set(spell->born + 300000);
    spell->idle(300000);
    for (const ec::Vec3 &c : spell->gravity_centres) {
        EXPECT_EQ(c.x, 1.0f);
        EXPECT_EQ(c.z, 0.0f);
        EXPECT_NEAR(c.y, 0.2f, 1e-6f);
    }
    s.h.clock.set(spell->born + 500001);
    spell->idle(20000);
    const float f = 200001.0f / 700000.0f;
    for (size_t k = 0; k < 2; ++k) {
        const ec::Vec3 expected = s.places[k] * f + s.caster() * (1.0f - f) + ec::Vec3(0, 0.5f, 0);
        EXPECT_NEAR(spell->gravity_centres[k].x, expected.x, 1e-5f);
        EXPECT_NEAR(spell->gravity_centres[k].y, expected.y, 1e-5f);
        EXPECT_NEAR(spell->gravity_centres[k].z, expected.z, 1e-5f);
    }
    s.h.clock.set(spell->born + 1300000);   // f = 10/7: beyond the target
    spell->idle(20000);
    EXPECT_NEAR(spell->gravity_centres[1].x, s.places[1].x * 10.0f / 7.0f - 3.0f / 7.0f, 1e-4f);

    // The harm and smite centres take the height (age * 1e-5)^2 + 0.5 instead.
    spell_setup harm(M::HARM, 1);
    harm.h.clock.set(harm.spell->born + 500000);
    harm.spell->idle(20000);
    EXPECT_FLOAT_EQ(harm.spell->gravity_centres[0].y, 25.5f);
    harm.h.clock.set(harm.spell->born + 1000000);
    harm.spell->idle(20000);
    EXPECT_FLOAT_EQ(harm.spell->gravity_centres[0].y, 100.5f);
}

// A first idle at 0.65 s releases bursts 2, 3 and 4 at once, from the caster's position, each k times faster
// up: k * (d - n) + (0, 10 k, 0), divided by the particle's size.
TEST(EyeCandyTargetMagic, ALateIdleReleasesEveryBurstDue)
{
    spell_setup s(M::REMOTE_HEAL, 1);
    s.h.clock.set(s.spell->born + 650000);
    EXPECT_TRUE(s.spell->idle(650000));
    EXPECT_EQ(s.spell->stage, 4);
    std::vector<float> lift;
    for (auto *p : s.h.particles_of<ec::TargetMagicParticle>(s.spell))
        if (p->born == s.h.clock.now())
            lift.push_back(p->velocity.y * p->size);
    ASSERT_EQ(lift.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const float k = float(i + 2);
        EXPECT_GT(lift[i], 9.0f * k);   // 10 k plus at most k from the random direction
        EXPECT_LT(lift[i], 11.0f * k);
    }
    s.spell->idle(20000);
    EXPECT_EQ(s.h.count(s.spell), 4u);
}

// The caster's 2 L columns fade from 1.2 s, halving every 0.4 s; the target's from 2.2 s, only while the spell
// holds exactly 4 L columns. A spell whose level was lowered fades only the first 2 L of the current level.
TEST(EyeCandyTargetMagic, TheTeleportsColumnsFadeInTurn)
{
    spell_setup s(M::TELEPORT_TO_RANGE, 1, 4);
    M *spell = s.spell;
    ASSERT_EQ(spell->light_columns.size(), 8u);
    EXPECT_NEAR(spell->light_columns[7]->alpha, 0.1f / 4.0f, 1e-6f);   // f = 1: 0.1 / (4 * 0.5 + 2)
    EXPECT_NEAR(spell->light_columns[0]->alpha, (0.875f * 0.05f + 0.1f) / 4.0f, 1e-6f);
    // Columns over the target, as the first impact adds them.
    for (int i = 0; i < 8; ++i)
        spell->light_columns.push_back(std::make_unique<ec::CaplessCylinder>(
            &s.h.engine, ec::Vec3(), ec::Vec3(0, 10, 0), ec::Vec3(1, 1, 1), 0.5f, 0.1f, 6));
    const auto alphas = [&] {
        std::vector<float> a;
        for (auto &c : spell->light_columns)
            a.push_back(c->alpha);
        return a;
    };
    const std::vector<float> start = alphas();
    s.h.clock.set(spell->born + 1200000);
    spell->idle(400000);
    EXPECT_EQ(alphas(), start);
    s.h.clock.set(spell->born + 1200001);
    spell->idle(400000);
    std::vector<float> now = alphas();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(now[i], i < 8 ? start[i] * 0.5f : start[i]) << i;
    s.h.clock.set(spell->born + 2200001);
    spell->idle(400000);
    now = alphas();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(now[i], i < 8 ? start[i] * 0.25f : start[i] * 0.5f) << i;
    spell->LOD = 3;
    spell->idle(400000);
    now = alphas();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(now[i], i < 6 ? start[i] * 0.125f : (i < 8 ? start[i] * 0.25f : start[i] * 0.5f)) << i;
    // Drawn in order, with the engine's light columns on.
    s.h.draw();
    EXPECT_EQ(s.h.backend.shape_draws.size(), 16u);
    s.h.engine.draw_shapes = false;
    s.h.draw();
    EXPECT_TRUE(s.h.backend.shape_draws.empty());
}

// The time left to reach the aim, 0.7 s - (age - 0.3 s), is 0 at an age of 1.0 s: the speed is taken over at
// least 0.02 s, so it stays finite (1.85 D / 0.02) and the particle flies on. At 1.1 s the time left is -0.1 s
// and the speed 1.85 D / 0.1, as before.
TEST(EyeCandyTargetMagic, TheFlightSpeedStaysFiniteAtOneSecond)
{
    const struct {
        uint64_t age;
        double seconds_left;
    } cases[] = {{1000000, 0.02}, {999995, 0.02}, {1100000, 0.1}, {800000, 0.2}};
    for (const auto &c : cases) {
        spell_setup s(M::POISON, 1);
        s.places[0] = ec::Vec3(6, 0, 0);
        ec::TargetMagicParticle *p = first_flying(s.h, s.spell);
        ASSERT_NE(p, nullptr);
        p->pos = ec::Vec3(0, 0.5f, 0);   // on the caster's side: not arrived
        p->velocity = ec::Vec3();
        s.h.clock.set(p->born + c.age);
        EXPECT_TRUE(p->idle(20000)) << c.age;
        ASSERT_TRUE(finite(p->velocity)) << c.age;
        const double D = 6.0;
        const double f = 1.0 - std::exp2(-3.0 * 0.02);
        EXPECT_NEAR(p->velocity.magnitude(), 1.85 * D / c.seconds_left * f, 1e-2) << c.age;
        EXPECT_NEAR(p->velocity.y, 0.0f, 1e-4f);
    }
}

// Short of its aim at 1.2 s a particle still arrives: it is pulled to 0.5 from the aim and its impact starts
// there. One already within 0.5 of the aim is not moved.
TEST(EyeCandyTargetMagic, ALateParticleIsPulledToItsAim)
{
    for (float start : {0.0f, 5.8f}) {
        spell_setup s(M::POISON, 1);
        s.places[0] = ec::Vec3(6, 0, 0);
        ec::TargetMagicParticle *p = first_flying(s.h, s.spell);
        ASSERT_NE(p, nullptr);
        p->pos = ec::Vec3(start, 0.5f, 0);
        p->velocity = ec::Vec3();
        s.h.clock.set(p->born + 1200001);
        EXPECT_FALSE(p->idle(20000));
        const ec::Vec3 aim(6, 0.5f, 0);
        if (start == 0.0f) {
            EXPECT_NEAR((p->pos - aim).magnitude(), 0.5f, 1e-4f);
        } else {
            EXPECT_EQ(p->pos, ec::Vec3(start, 0.5f, 0));
        }
        EXPECT_EQ(s.spell->child_count, 1);
        const auto subs = impacts(s.h);
        ASSERT_EQ(subs.size(), 1u);
        EXPECT_EQ(subs[0]->pos, &s.places[0]);
        EXPECT_EQ(subs[0]->centre, s.places[0]);
        EXPECT_EQ(s.h.count(subs[0]), 30u);
        p->state = 3;   // the test's own idle already ended it; keep the engine from flying it again
        p->alpha = 0.0f;
    }
}

// A flying harm particle sits at the height of the first centre in its first half second, but never below
// the caster.
// A flying particle's first velocity is the one it is given divided by 6 for harm and smite, and by its own
// size for every other kind, so a larger one starts slower.
TEST(EyeCandyTargetMagic, TheFirstVelocityIsDividedBySixForHarmAndSmiteElseByTheSize)
{
    const struct {
        M::TargetMagicType type;
        bool by_six;
    } rows[] = {{M::HARM, true}, {M::SMITE_SUMMONED, true}, {M::REMOTE_HEAL, false}, {M::POISON, false},
                {M::HEAL_SUMMONED, false}};
    const ec::Vec3 given(6.0f, -12.0f, 3.0f);
    for (const auto &r : rows) {
        spell_setup s(r.type, 1);
        ec::TargetMagicParticle p(s.spell, s.spell->mover.get(), ec::Vec3(), given, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                  ec::TEXTURE_1, 10, r.type, nullptr, nullptr, s.targets[0], 0, 0);
        const float divisor = r.by_six ? 6.0f : p.size;
        ASSERT_LT(p.size, 3.5f);
        EXPECT_NEAR(p.velocity.x, given.x / divisor, 1e-5f) << int(r.type);
        EXPECT_NEAR(p.velocity.y, given.y / divisor, 1e-5f) << int(r.type);
        EXPECT_NEAR(p.velocity.z, given.z / divisor, 1e-5f) << int(r.type);
    }
}

TEST(EyeCandyTargetMagic, AHoveringHarmParticleFollowsItsCentre)
{
    spell_setup s(M::HARM, 1);
    ec::TargetMagicParticle *p = first_flying(s.h, s.spell);
    ASSERT_NE(p, nullptr);
    s.spell->gravity_centres[0].y = 3.0f;
    s.h.clock.set(p->born + 100000);
    p->idle(20000);
    EXPECT_EQ(p->pos.y, 3.0f);
    s.spell->gravity_centres[0].y = -2.0f;
    s.caster().y = -0.5f;
    p->idle(20000);
    EXPECT_EQ(p->pos.y, -0.5f);
}

struct impact_setup : spell_setup {
    using spell_setup::spell_setup;
    ec::TargetMagicEffect2 *impact(size_t target_index = 0)
    {
        ec::ParticleSpawner *child_spawner = spell->type == M::REMOTE_HEAL || spell->type == M::HEAL_SUMMONED ||
                                                     spell->type == M::DRAIN_MANA
                                                 ? spell->spawner2.get()
                                                 : spell->spawner.get();
        if (spell->type == M::POISON)
            child_spawner = nullptr;
        ec::ParticleMover *child_mover = spell->type == M::POISON ? spell->mover2.get() : spell->mover.get();
        ++spell->child_count;
        auto sub = std::make_unique<ec::TargetMagicEffect2>(&h.engine, spell, spell->targets[target_index],
                                                            spell->type, child_spawner, child_mover,
                                                            uint16_t(target_index));
        auto *kept = sub.get();
        h.engine.push_back_effect(std::move(sub));
        return kept;
    }
};

// 3 L particles at the engine's level; none at level 0, and the impact ends at its first idle, counted off.
TEST(EyeCandyTargetMagic, AnImpactMakesThreeParticlesPerEngineLevel)
{
    for (uint16_t L : {uint16_t(10), uint16_t(2), uint16_t(0)}) {
        impact_setup s(M::REMOTE_HEAL, 1);
        s.h.engine.LOD = L;
        auto *sub = s.impact();
        EXPECT_EQ(sub->get_type(), ec::EFFECT_TARGETMAGIC);
        EXPECT_EQ(sub->get_max_end_time(), 6000000u);
        EXPECT_EQ(sub->engine_LOD, L);
        EXPECT_EQ(s.h.count(sub), 3u * L);
        for (auto *p : s.h.particles_of<ec::TargetMagicParticle>(sub)) {
            EXPECT_EQ(p->state, 1);
            EXPECT_EQ(p->target, &sub->centre);
            EXPECT_EQ(p->texture, ec::TEXTURE_1);
        }
        EXPECT_EQ(s.spell->child_count, 1);
        if (L == 0) {
            EXPECT_FALSE(sub->idle(20000));
            EXPECT_EQ(s.spell->child_count, 0);
        }
    }
}

// Only the first impact of a teleport adds 2 L columns over its target, standing on its centre.
TEST(EyeCandyTargetMagic, OnlyTheFirstTeleportImpactAddsColumns)
{
    impact_setup s(M::TELEPORT_TO_RANGE, 1, 5);
    s.h.engine.LOD = 3;
    ASSERT_EQ(s.spell->light_columns.size(), 10u);
    s.impact();
    ASSERT_EQ(s.spell->light_columns.size(), 16u);
    const auto *column = dynamic_cast<const ec::CaplessCylinder *>(s.spell->light_columns[15].get());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->orig_start, s.places[0]);
    EXPECT_NEAR(column->orig_end.y, 10.0f, 1e-5f);
    EXPECT_NEAR(column->alpha, 0.1f / 3.5f, 1e-6f);
    // 10 + 6 < 4 * 3 is false: a second impact adds nothing.
    s.impact();
    EXPECT_EQ(s.spell->light_columns.size(), 16u);
}

// Poison impacts mix light green sparks (texture 1, state 1, burning) with dark ones (texture 7, state 2,
// additive) about 40 to 60.
TEST(EyeCandyTargetMagic, PoisonImpactsMixLightAndDarkSparks)
{
    impact_setup s(M::POISON, 1);
    size_t light = 0, dark = 0;
    for (int i = 0; i < 20; ++i)
        for (auto *p : s.h.particles_of<ec::TargetMagicParticle>(s.impact())) {
            if (p->texture == ec::TEXTURE_1) {
                ++light;
                EXPECT_EQ(p->state, 1);
                EXPECT_EQ(p->get_burn(), 1.0f);
            } else {
                ++dark;
                EXPECT_EQ(p->texture, ec::TEXTURE_7);
                EXPECT_EQ(p->state, 2);
                EXPECT_EQ(p->get_burn(), 0.0f);
            }
        }
    EXPECT_EQ(light + dark, 600u);
    EXPECT_NEAR(double(light) / 600.0, 0.4, 0.06);
}

// An impact of target 2 of three starts on target 2 and follows it: the target walks 1 along x, the next idle
// shifts the centre and every local particle by 1 along x, besides its own motion.
TEST(EyeCandyTargetMagic, AnImpactFollowsItsOwnTarget)
{
    impact_setup s(M::SMITE_SUMMONED, 3);
    auto *sub = s.impact(2);
    EXPECT_EQ(sub->centre, s.places[2]);
    EXPECT_EQ(sub->motion_blur_points, 3);
    EXPECT_FLOAT_EQ(sub->motion_blur_fade_rate, 0.0001f);
    s.places[2].x += 1.0f;
    EXPECT_TRUE(sub->idle(20000));
    EXPECT_EQ(sub->shift, ec::Vec3(1, 0, 0));
    EXPECT_EQ(sub->centre.x, s.places[2].x);
    EXPECT_NEAR(sub->centre.y, s.places[2].y + 20000 * 6.666667e-7f, 1e-6f);
    for (auto *p : s.h.particles_of<ec::TargetMagicParticle>(sub)) {
        const float x = p->pos.x;
        if (p->idle(20000)) {
            EXPECT_FLOAT_EQ(p->pos.x, x + 1.0f);
        }
    }

    // Harm: about half start more than 0.5 below the centre and end at their first idle.
    impact_setup harm(M::HARM, 1);
    auto *harm_sub = harm.impact();
    size_t low = 0, ended = 0;
    for (auto *p : harm.h.particles_of<ec::TargetMagicParticle>(harm_sub)) {
        const bool below = p->pos.y < harm_sub->centre.y - 0.5f;
        low += below;
        const bool lives = p->idle(20000);
        EXPECT_EQ(lives, !below);
        ended += !lives;
    }
    EXPECT_EQ(low, ended);
    EXPECT_GT(low, 5u);
    EXPECT_LT(low, 25u);
}

} // namespace
