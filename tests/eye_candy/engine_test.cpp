// The engine on the CPU back-end with an injected clock and generator: its two rules of the level of detail,
// the effects' requests, registration at the particle and effect limits, activity by distance, expiry, the thinning of
// inactive effects, the per-effect vertex buffers (and a buffer that cannot be mapped), and the lights.
#include "eye_candy/eye_candy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "eye_candy/obstructions.h"
#include "render/lights.h"
#include "support/eye_candy_harness.h"
#include "support/log_capture.h"

namespace {

using qd_ec_test::Harness;
using qd_ec_test::ProbeEffect;
using qd_ec_test::ProbeParticle;

// With a limit of 10,000 the thresholds are 9,700 down to 7,300 in steps of 300; between two the level
// falls by one, below 7,300 it is 10, at the limit 1.
TEST(EyeCandyEngine, LevelOfDetailFallsWithTheParticleCount)
{
    Harness h;
    const struct {
        size_t count;
        float lod;
    } cases[] = {
        {0, 10.0f},     {7299, 10.0f},  {7300, 10.0f},           {7450, 9.5f},  {8500, 6.0f}, {8650, 5.5f},
        {9700, 2.0f},   {9850, 1.5f},   {9999, 1.0f + 1.0f / 300}, {10000, 1.0f}, {25000, 1.0f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(h.engine.count_LOD(c.count), c.lod, 1e-4f) << c.count << " particles";
    EXPECT_EQ(h.engine.particle_count_thresholds[0], 9700);
    EXPECT_EQ(h.engine.particle_count_thresholds[8], 7300);
    // The thresholds follow the limit the game hands over.
    h.engine.set_thresholds(15000, 15, 45);
    EXPECT_EQ(h.engine.particle_count_thresholds[8], 10950);
    EXPECT_NEAR(h.engine.count_LOD(10949), 10.0f, 1e-4f);
}

// Thresholds 15 to 45 lie 3 1/3 apart; the level rises by one between two of them.
TEST(EyeCandyEngine, LevelOfDetailRisesWithTheFrameRate)
{
    Harness h;
    h.engine.set_thresholds(10000, 15.0f, 45.0f);
    const struct {
        float framerate;
        float lod;
    } cases[] = {
        {0.0f, 1.0f},   {14.0f, 1.0f},      {15.0f, 1.0f},  {18.0f + 1.0f / 3, 2.0f}, {30.0f, 5.5f},
        {44.0f, 9.7f},  {45.0f, 10.0f},     {200.0f, 10.0f}, {NAN, 1.0f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(h.engine.framerate_LOD(c.framerate), c.lod, 1e-3f) << c.framerate << " frames a second";
    // Until the game sets them, 13 to 37.
    Harness fresh;
    EXPECT_FLOAT_EQ(fresh.engine.framerate_thresholds[0], 13.0f);
    EXPECT_FLOAT_EQ(fresh.engine.framerate_thresholds[9], 37.0f);
}

TEST(EyeCandyEngine, IdleTakesTheLowerLevelAndEffectsFollowIt)
{
    Harness h;
    h.engine.set_thresholds(10000, 15.0f, 45.0f);
    h.engine.framerate = 30.0f;   // 5.5 by the frame rate, 10 by the count
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    auto *capped = h.add<ProbeEffect>(ec::Vec3());
    capped->desired_LOD = 3;
    h.step();
    EXPECT_EQ(h.engine.LOD, 6);   // 5.5 rounded half away from zero
    EXPECT_EQ(e->LOD, 6);
    EXPECT_EQ(capped->LOD, 3);
    h.engine.framerate = 100.0f;
    h.step();
    EXPECT_EQ(e->LOD, 10);
    EXPECT_EQ(capped->LOD, 3);
}

TEST(EyeCandyEngine, RequestedLevelsChangeOnlyByOneOrMore)
{
    Harness h;
    const struct {
        uint16_t lod, desired;
        float request;
        uint16_t result;
    } cases[] = {
        {5, 10, 4.4f, 5}, {5, 10, 3.5f, 4}, {10, 8, 12.0f, 8}, {5, 10, 5.9f, 5}, {5, 10, 6.5f, 7}, {5, 10, 1.0f, 1},
    };
    for (const auto &c : cases) {
        auto *e = h.add<ProbeEffect>(ec::Vec3());
        e->LOD = c.lod;
        e->desired_LOD = c.desired;
        e->request_LOD(c.request);
        EXPECT_EQ(e->LOD, c.result) << "LOD " << c.lod << " desired " << c.desired << " asked " << c.request;
    }
}

TEST(EyeCandyEngine, TheLimitRefusesAndDeletesTheParticle)
{
    Harness h(3);
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(e->spawn(ec::Vec3()), nullptr);
    bool gone = false;
    auto refused = std::make_unique<ProbeParticle>(e, e->mover.get(), ec::Vec3());
    refused->gone = &gone;
    refused->light_estimate = 5.0f;
    EXPECT_FALSE(h.engine.push_back_particle(std::move(refused)));
    EXPECT_TRUE(gone);
    EXPECT_EQ(e->particles.size(), 3u);
    EXPECT_EQ(h.engine.particles.size(), 3u);
    EXPECT_FLOAT_EQ(h.engine.light_estimate, 0.0f);
}

// A particle handed over as a class other than its own still runs its own idle (the class loops call a
// class's idle by its name, so it must not land in its base's list).
class EndsAtOnce : public ProbeParticle {
public:
    using ProbeParticle::ProbeParticle;
    bool idle(uint64_t) override { return false; }
};

TEST(EyeCandyParticleStore, AParticleHandedOverAsItsBaseRunsItsOwnRules)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    std::unique_ptr<ProbeParticle> as_base = std::make_unique<EndsAtOnce>(e, e->mover.get(), ec::Vec3());
    bool gone = false;
    as_base->gone = &gone;
    ASSERT_TRUE(h.engine.push_back_particle(std::move(as_base)));
    ProbeParticle *plain = e->spawn(ec::Vec3());
    h.random.always(32767);   // the thinning picks nobody
    h.step();
    EXPECT_TRUE(gone);
    EXPECT_EQ(plain->idles, 1);
    ASSERT_EQ(h.engine.particles.size(), 1u);
    EXPECT_EQ(h.engine.particles[0], plain);
}

// Particles of one class made in place lie side by side, an ended one's slot is the next one's, and the
// engine's particles read as one sequence over every class, by index and by iteration alike.
TEST(EyeCandyParticleStore, OneClassLiesSideBySideAndEveryClassReadsAsOneSequence)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    std::vector<ec::Particle *> made;
    for (int i = 0; i < 3; ++i) {
        auto p = h.engine.make_particle<ProbeParticle>(e, e->mover.get(), ec::Vec3(float(i), 0, 0));
        made.push_back(p.get());
        ASSERT_TRUE(h.engine.push_back_particle(std::move(p)));
    }
    const auto at = [](const ec::Particle *p) { return reinterpret_cast<uintptr_t>(p); };
    EXPECT_GE(at(made[1]) - at(made[0]), sizeof(ProbeParticle));
    EXPECT_EQ(at(made[2]) - at(made[1]), at(made[1]) - at(made[0]));
    ASSERT_TRUE(h.engine.add_particle<EndsAtOnce>(e, e->mover.get(), ec::Vec3()));
    e->spawn(ec::Vec3());   // a heap particle of a class already there

    std::vector<ec::Particle *> by_index, by_iteration;
    for (size_t i = 0; i < h.engine.particles.size(); ++i)
        by_index.push_back(h.engine.particles[i]);
    for (ec::Particle *p : h.engine.particles)
        by_iteration.push_back(p);
    EXPECT_EQ(by_index, by_iteration);
    EXPECT_EQ(std::set<ec::Particle *>(by_index.begin(), by_index.end()),
              std::set<ec::Particle *>(e->particles.begin(), e->particles.end()));
    EXPECT_EQ(by_index.size(), 5u);

    static_cast<ProbeParticle *>(made[1])->end_now = true;
    h.random.always(32767);
    h.step();   // the EndsAtOnce particle ends too
    EXPECT_EQ(h.engine.particles.size(), 3u);
    ASSERT_TRUE(h.engine.add_particle<ProbeParticle>(e, e->mover.get(), ec::Vec3()));
    EXPECT_TRUE(e->particles.contains(made[1])) << "the ended particle's slot is the new one's";
}

// A class's list is walked in the order of its slots. Particles made in the slots of ended ones join it out
// of that order (the last freed slot is taken first); they wait while they are fewer than a sixteenth of the
// list and are then merged in, with no particle lost or counted twice.
TEST(EyeCandyParticleStore, ParticlesInFreedSlotsAreMergedIntoTheOrderOfTheSlots)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    std::vector<ProbeParticle *> made;
    const auto make = [&] {
        auto p = h.engine.make_particle<ProbeParticle>(e, e->mover.get(), ec::Vec3());
        made.push_back(p.get());
        ASSERT_TRUE(h.engine.push_back_particle(std::move(p)));
    };
    for (int i = 0; i < 64; ++i)
        make();
    for (int i = 0; i < 64; i += 4)
        made[size_t(i)]->end_now = true;
    h.random.always(32767);   // the thinning picks nobody
    h.step();
    ASSERT_EQ(h.engine.particles.size(), 48u);

    const auto &list = h.engine.particles.kinds.at(ec::particle_kind_index<ProbeParticle>());
    ASSERT_NE(list, nullptr);
    std::set<ec::Particle *> live;
    for (const ec::Particle *p : e->particles)
        live.insert(const_cast<ec::Particle *>(p));
    const auto listed = [&] {
        std::vector<ec::Particle *> v;
        for (const auto &item : list->items)
            v.push_back(item.get());
        return v;
    };
    const auto in_slot_order = [&] {
        const std::vector<ec::Particle *> v = listed();
        return std::is_sorted(v.begin(), v.end(), std::less<ec::Particle *>());
    };
    const struct {
        int added;
        bool ordered;
    } rounds[] = {{2, false}, {14, true}};   // 2 of 50 wait; 16 of 64 are merged
    for (const auto &round : rounds) {
        for (int i = 0; i < round.added; ++i) {
            make();
            live.insert(made.back());
        }
        h.step();
        const std::vector<ec::Particle *> v = listed();
        EXPECT_EQ(std::set<ec::Particle *>(v.begin(), v.end()), live) << round.added << " added";
        EXPECT_EQ(v.size(), live.size()) << round.added << " added";
        EXPECT_EQ(in_slot_order(), round.ordered) << round.added << " added";
    }
    EXPECT_EQ(h.engine.particles.size(), 64u);
    // Each was stepped once a step: the 48 from the start three times, the first two added twice.
    int by_idles[4] = {0, 0, 0, 0};
    for (const ec::Particle *p : e->particles) {
        const int idles = static_cast<const ProbeParticle *>(p)->idles;
        ASSERT_TRUE(idles >= 0 && idles <= 3) << idles;
        ++by_idles[idles];
    }
    EXPECT_EQ(by_idles[3], 48);
    EXPECT_EQ(by_idles[2], 2);
    EXPECT_EQ(by_idles[1], 14);
}

// Past the cap a new effect is deleted at once, with the particles it made before it was handed over (the
// last ones taken, or anywhere when another effect spawned meanwhile); the effects already there keep
// theirs, and each kind's first refusal is logged once.
TEST(EyeCandyEngine, PastTheEffectCapANewEffectGoesWithItsParticles)
{
    qd_test::LogCapture log;
    Harness h;
    h.engine.max_effects = 2;
    auto *first = h.add<ProbeEffect>(ec::Vec3());
    h.add<ProbeEffect>(ec::Vec3());
    first->spawn(ec::Vec3());
    for (bool interleaved : {false, true, false}) {
        SCOPED_TRACE(interleaved ? "interleaved" : "at the end");
        bool dead = false, gone = false;
        ec::Vec3 pos;
        auto effect = std::make_unique<ProbeEffect>(&h.engine, &dead, &pos, ec::EFFECT_SUMMON);
        effect->spawn(ec::Vec3())->gone = &gone;
        if (interleaved)
            first->spawn(ec::Vec3());
        effect->spawn(ec::Vec3(), {}, 1.0f, 0.5f);
        EXPECT_EQ(h.engine.push_back_effect(std::move(effect)), nullptr);
        EXPECT_TRUE(dead);
        EXPECT_TRUE(gone);
        EXPECT_EQ(h.engine.effects.size(), 2u);
        EXPECT_EQ(h.engine.particles.size(), first->particles.size());
        EXPECT_FLOAT_EQ(h.engine.light_estimate, 0.0f);
    }
    bool dead = false;
    ec::Vec3 pos;
    EXPECT_EQ(h.engine.push_back_effect(std::make_unique<ProbeEffect>(&h.engine, &dead, &pos, ec::EFFECT_LAMP)),
              nullptr);
    EXPECT_EQ(log.count("effects are live, the most there may be"), 2u) << "once for each kind refused";
    h.steps(3);
    EXPECT_EQ(first->particles.size(), 2u);
}

// A particle whose idle makes an effect (a missile's impact, say) while the cap is reached: the refused
// effect and its particles go once the pass over the particle lists is over, not under it.
class MakesAnEffect : public ProbeParticle {
public:
    using ProbeParticle::ProbeParticle;
    bool idle(uint64_t usec) override
    {
        if (make_one) {
            make_one = false;
            auto made = std::make_unique<ProbeEffect>(effect->base, &made_dead, &made_at);
            made->spawn(ec::Vec3());
            refused = effect->base->push_back_effect(std::move(made)) == nullptr;
        }
        return ProbeParticle::idle(usec);
    }
    bool make_one = false, refused = false, made_dead = false;
    ec::Vec3 made_at;
};

TEST(EyeCandyEngine, AnEffectRefusedInsideTheParticleStepGoesAfterIt)
{
    qd_test::LogCapture log;
    Harness h;
    h.engine.max_effects = 1;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    ASSERT_TRUE(h.engine.add_particle<MakesAnEffect>(e, e->mover.get(), ec::Vec3()));
    ASSERT_TRUE(h.engine.add_particle<MakesAnEffect>(e, e->mover.get(), ec::Vec3()));
    ASSERT_EQ(h.engine.particles.size(), 2u);
    auto *ending = static_cast<MakesAnEffect *>(h.engine.particles[0]);
    auto *maker = static_cast<MakesAnEffect *>(h.engine.particles[1]);
    ending->end_now = true;   // leaves an empty slot behind it in the list the step is walking
    maker->make_one = true;
    h.random.always(32767);   // the thinning picks nobody
    h.step();
    EXPECT_TRUE(maker->refused);
    EXPECT_TRUE(maker->made_dead) << "the refused effect is gone after the step";
    EXPECT_EQ(h.engine.effects.size(), 1u);
    ASSERT_EQ(h.engine.particles.size(), 1u);
    EXPECT_EQ(h.engine.particles[0], maker);
    h.step();
    EXPECT_EQ(h.engine.particles.size(), 1u);
}

TEST(EyeCandyEngine, RegistrationAndRemovalKeepTheLightEstimate)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    const auto push = [&](float estimate) {
        auto p = std::make_unique<ProbeParticle>(e, e->mover.get(), ec::Vec3());
        p->light_estimate = estimate;
        ProbeParticle *kept = p.get();
        EXPECT_TRUE(h.engine.push_back_particle(std::move(p)));
        return kept;
    };
    ProbeParticle *a = push(0.25f);
    ProbeParticle *b = push(0.5f);
    EXPECT_FLOAT_EQ(h.engine.light_estimate, 0.75f);
    b->end_now = true;
    h.random.always(32767);   // the thinning picks nobody
    h.step();
    EXPECT_EQ(e->particles.size(), 1u);
    EXPECT_TRUE(e->particles.contains(a));
    EXPECT_FLOAT_EQ(h.engine.light_estimate, 0.25f);
}

TEST(EyeCandyEngine, FarEffectsAreFrozenAndRecalledOnesStillRun)
{
    Harness h;
    h.random.always(32767);   // no particle is picked by the thinning
    auto *near = h.add<ProbeEffect>(ec::Vec3(3, 0, 4));
    auto *far = h.add<ProbeEffect>(ec::Vec3(15, 0, 20));   // 625 > 576
    ProbeParticle *frozen = far->spawn(ec::Vec3(15, 0, 20), ec::Vec3(1, 0, 0));
    h.step();   // still active at the start of this step: idled once, then inactive
    EXPECT_TRUE(near->active);
    EXPECT_FALSE(far->active);
    EXPECT_EQ(far->idles, 1);
    const ec::Vec3 frozen_at = frozen->pos;
    const int frozen_idles = frozen->idles;
    h.steps(3);
    EXPECT_EQ(far->idles, 1);
    EXPECT_EQ(frozen->pos, frozen_at);
    EXPECT_EQ(frozen->idles, frozen_idles);
    // A recalled far effect keeps running until it ends.
    far->recall = true;
    h.step();   // its particle ends...
    EXPECT_TRUE(far->particles.empty());
    h.step();   // ...then the effect
    EXPECT_TRUE(h.dead(far));
    // Coming back within 24 units wakes an effect up.
    auto *back = h.add<ProbeEffect>(ec::Vec3(30, 0, 0));
    h.step();
    EXPECT_FALSE(back->active);
    h.engine.center = ec::Vec3(20, 5, 0);   // only the horizontal distance counts
    h.step();
    EXPECT_TRUE(back->active);
}

TEST(EyeCandyEngine, MissilesAndOutlinesWidenTheReach)
{
    Harness h;
    auto *missile = h.add<ProbeEffect>(ec::Vec3(), ec::EFFECT_MISSILE);
    h.step();
    h.slot_of(missile).position = ec::Vec3(500, 0, 0);
    h.steps(2);
    EXPECT_TRUE(missile->active);

    // An area effect's reach is 576 plus its outline's radius, against the squared distance 650.
    ec::SmoothPolygonBoundingRange wide, narrow;
    wide.elements.push_back({0.0f, 100.0f});
    narrow.elements.push_back({0.0f, 50.0f});
    const ec::Vec3 at(std::sqrt(650.0f), 0, 0);
    auto *a = h.add<ProbeEffect>(at);
    a->bounds = &wide;
    auto *b = h.add<ProbeEffect>(at);
    b->bounds = &narrow;
    h.step();
    EXPECT_TRUE(a->active);
    EXPECT_FALSE(b->active);
    b->bounds = &wide;
    h.step();
    EXPECT_TRUE(b->active);
    a->bounds = b->bounds = nullptr;   // the ranges are the test's; the effects outlive them
}

TEST(EyeCandyEngine, AnExpiredEffectIsRecalledAndThenDeleted)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    ProbeParticle *p = e->spawn(ec::Vec3());
    bool gone = false;
    p->gone = &gone;
    e->expire_time = h.clock.now() + 30000;
    h.random.always(32767);
    h.step();   // 20 ms: not yet
    EXPECT_FALSE(e->recall);
    h.step();   // 40 ms: recalled; its particle ends at this idle, the effect at the next
    EXPECT_TRUE(e->recall);
    EXPECT_TRUE(gone);
    h.step();
    EXPECT_TRUE(h.dead(e));
    EXPECT_TRUE(h.engine.effects.empty());
}

TEST(EyeCandyEngine, AnEffectEndingWithParticlesTakesThemAlong)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    e->mover = std::make_unique<ec::SmokeMover>(e, 1.0f);
    bool gone = false;
    for (int i = 0; i < 4; ++i)
        e->spawn(ec::Vec3(float(i), 0, 0))->gone = &gone;
    auto *other = h.add<ProbeEffect>(ec::Vec3());
    other->spawn(ec::Vec3());
    e->keep_going = false;
    h.step();
    EXPECT_TRUE(h.dead(e));
    EXPECT_TRUE(gone);
    ASSERT_EQ(h.engine.particles.size(), 1u);
    EXPECT_EQ(h.engine.particles[0]->effect, other);
}

// At frame rate 0 every particle is picked; picked particles of inactive effects go unless they are
// protected, those of active effects are only skipped for the step.
TEST(EyeCandyEngine, ThinningRemovesOnlyDeletableParticlesOfInactiveEffects)
{
    Harness h;
    auto *far = h.add<ProbeEffect>(ec::Vec3(100, 0, 0));
    auto *near = h.add<ProbeEffect>(ec::Vec3());
    for (int i = 0; i < 10; ++i)
        far->spawn(ec::Vec3(100, 0, 0));
    far->spawn(ec::Vec3(100, 0, 0))->can_delete = false;
    ProbeParticle *skipped = near->spawn(ec::Vec3());
    h.random.always(32767);
    h.step();   // far turns inactive in this step
    EXPECT_FALSE(far->active);
    EXPECT_EQ(far->particles.size(), 11u);
    h.engine.framerate = 0.0f;
    h.random.always(0);   // the running sum starts at 0, so the first particle is picked too
    const int idles = skipped->idles;
    h.step();
    EXPECT_EQ(far->particles.size(), 1u);
    EXPECT_FALSE(static_cast<ProbeParticle *>(*far->particles.begin())->can_delete);
    EXPECT_EQ(near->particles.size(), 1u);
    EXPECT_EQ(skipped->idles, idles);
}

// With limit L the level is 10, frame rate 100: keep = 2^(-5 / 10000), so about 1 particle in 2,000 is
// picked per step; over many steps an inactive effect's particles thin out at that rate.
TEST(EyeCandyEngine, ThinningRateFollowsTheLevelAndFrameRate)
{
    Harness h(100000);
    auto *far = h.add<ProbeEffect>(ec::Vec3(100, 0, 0));
    for (int i = 0; i < 20000; ++i)
        far->spawn(ec::Vec3(100, 0, 0));
    h.step();
    const size_t before = far->particles.size();
    h.steps(10);
    const double picked = double(before - far->particles.size()) / 10.0;
    const double expected = double(before) * (1.0 - std::exp2(-5.0 / (10.0 * 10.0 * 100.0)));
    EXPECT_NEAR(picked, expected, expected * 0.15);
}

TEST(EyeCandyEngine, BufferCapacityRoundsUpToSixteenQuadsAndNeverShrinks)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    e->motion_blur_points = 3;
    for (int i = 0; i < 5; ++i)
        e->spawn(ec::Vec3());
    h.step();
    EXPECT_EQ(e->particle_buffer_capacity, 32);   // 4 images of 5 particles: 20, rounded up
    EXPECT_EQ(e->particle_buffer_count, 20);
    EXPECT_EQ(e->particle_buffer->get_size(), 32u * 160u);
    for (ec::Particle *p : e->particles)
        static_cast<ProbeParticle *>(p)->end_now = true;
    e->motion_blur_points = 0;
    e->spawn(ec::Vec3());   // made after the change: no trail
    h.step();
    EXPECT_EQ(e->particle_buffer_capacity, 16);
    EXPECT_EQ(e->particle_buffer->get_size(), 32u * 160u);
}

TEST(EyeCandyEngine, AnEmptyEffectLeavesItsBufferAlone)
{
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    h.step();
    h.draw();
    EXPECT_EQ(e->particle_buffer_capacity, 0);
    EXPECT_EQ(e->particle_buffer->get_size(), 0u);
    EXPECT_EQ(h.backend.maps, 0);
    EXPECT_TRUE(h.backend.quad_draws.empty());
    EXPECT_EQ(h.backend.start_draws, 1);
    EXPECT_EQ(h.backend.end_draws, 1);
}

// A buffer the driver will not map: the effect is not drawn that frame, one line is logged however
// often it happens, and drawing resumes once mapping works again.
TEST(EyeCandyEngine, AnUnmappableBufferDrawsNothingAndLogsOnce)
{
    qd_test::LogCapture log;
    Harness h;
    auto *e = h.add<ProbeEffect>(ec::Vec3());
    for (int i = 0; i < 3; ++i)
        e->spawn(ec::Vec3());
    h.random.always(32767);
    h.backend.fail_maps = true;
    for (int frame = 0; frame < 3; ++frame) {
        h.step();
        h.draw();
        EXPECT_EQ(e->particle_buffer_count, 0);
        EXPECT_TRUE(h.backend.quad_draws.empty());
    }
    h.backend.fail_maps = false;
    h.step();
    h.draw();
    EXPECT_EQ(h.backend.quads_drawn(), 3);
    EXPECT_EQ(log.count("could not write an effect's particle buffer"), 1u);
}

TEST(EyeCandyEngine, OnlyActiveEffectsAreDrawn)
{
    Harness h;
    h.random.always(32767);
    auto *near = h.add<ProbeEffect>(ec::Vec3());
    auto *far = h.add<ProbeEffect>(ec::Vec3(50, 0, 0));
    near->spawn(ec::Vec3());
    far->spawn(ec::Vec3(50, 0, 0));
    far->spawn(ec::Vec3(50, 0, 0));
    h.step();
    h.draw();
    ASSERT_EQ(h.backend.quad_draws.size(), 1u);
    EXPECT_EQ(h.backend.quad_draws[0].quads, 1);
    EXPECT_EQ(h.backend.unbinds, 2);   // after the buffers were filled, and after drawing
}

class EyeCandyLights : public testing::Test {
protected:
    void SetUp() override
    {
        h.random.always(0);   // the first particle is every random pick; the thinning picks everyone...
        h.engine.framerate = 1e9f;   // ...but keeps nearly all at this rate: w starts at 0, falls below 0 once
        for (unsigned light : lights)
            h.engine.add_light(light);
        e = h.add<ProbeEffect>(ec::Vec3(1, 2, 3));
        for (int i = 0; i < 10; ++i)
            e->spawn(ec::Vec3(1, 2, 3), {}, 1.0f, 0.001f);
        h.step();
    }

    Harness h;
    ProbeEffect *e = nullptr;
    const unsigned lights[3] = {0x4004, 0x4005, 0x4006};
};

TEST_F(EyeCandyLights, HandedLightsStartDisabled)
{
    for (unsigned light : lights) {
        EXPECT_TRUE(h.backend.lights[light].set_up);
        EXPECT_FALSE(h.backend.lights[light].enabled);
    }
    EXPECT_EQ(h.engine.light_ids.size(), 3u);
    h.engine.add_light(lights[0]);   // set up again, still one slot
    EXPECT_EQ(h.engine.light_ids.size(), 3u);
}

// k = light estimate (10 * 0.001) * light scale (1000) * level (1 * 1 / 1500) * brightness; a light fades
// in by time_diff * 1e-5 per draw, so 0.2 after one draw of a 20 ms step.
TEST_F(EyeCandyLights, AtNightBrightParticlesDriveEveryLight)
{
    h.engine.lights_on = true;
    h.draw();
    const float k = 0.01f * 1000.0f * (1.0f / 1500.0f) * 0.2f;
    for (unsigned light : lights) {
        const auto &state = h.backend.lights[light];
        EXPECT_TRUE(state.enabled);
        EXPECT_NEAR(state.diffuse[0], k, 1e-6f);
        EXPECT_NEAR(state.diffuse[2], k, 1e-6f);
        EXPECT_EQ(state.diffuse[3], 0.0f);
        EXPECT_EQ(state.position[0], 1.0f);
        EXPECT_EQ(state.position[1], 2.0f);
        EXPECT_EQ(state.position[3], 1.0f);
    }
    // The renderer learns of them at the game's position (x, -z, y).
    ASSERT_EQ(nr_enabled_ec_lights, 3);
    EXPECT_EQ(ec_lights[0].pos_x, 1.0f);
    EXPECT_EQ(ec_lights[0].pos_y, -3.0f);
    EXPECT_EQ(ec_lights[0].pos_z, 2.0f);
    // Brightness keeps rising to 1 over 0.1 s of draws.
    for (int i = 0; i < 6; ++i)
        h.draw();
    EXPECT_NEAR(h.backend.lights[lights[0]].diffuse[0], k * 5.0f, 1e-6f);
}

TEST_F(EyeCandyLights, ByDayEveryLightIsOff)
{
    h.engine.lights_on = true;
    h.draw();
    h.engine.lights_on = false;
    h.draw();
    for (unsigned light : lights)
        EXPECT_FALSE(h.backend.lights[light].enabled);
    EXPECT_EQ(nr_enabled_ec_lights, 0);
}

TEST_F(EyeCandyLights, DarkParticlesLeaveTheLightsAsTheyWere)
{
    h.engine.lights_on = true;
    h.draw();
    const float diffuse = h.backend.lights[lights[1]].diffuse[0];
    for (ec::Particle *p : e->particles)
        p->alpha = 0.0f;
    h.draw();
    for (unsigned light : lights)
        EXPECT_TRUE(h.backend.lights[light].enabled);
    EXPECT_EQ(h.backend.lights[lights[1]].diffuse[0], diffuse);
}

TEST_F(EyeCandyLights, ARemovedSourceLeavesItsSlotAtOnce)
{
    h.engine.lights_on = true;
    h.draw();
    ASSERT_EQ(h.engine.light_particles.size(), 3u);
    ec::Particle *source = h.engine.light_particles[0].first;
    static_cast<ProbeParticle *>(source)->end_now = true;
    h.step();
    for (const auto &slot : h.engine.light_particles)
        EXPECT_NE(slot.first, source);
    h.draw();
    EXPECT_EQ(h.engine.light_particles.size(), 3u);
}

TEST(EyeCandyAtlas, CellsFollowTheGridOfTheImage)
{
    // Grid lines at u = (0.5 + 127.875 k) / 1024 and v = (0.5 + 127.75 k) / 512.
    const auto u = [](float k) { return (0.5f + 127.875f * k) / 1024.0f; };
    const auto v = [](float k) { return (0.5f + 127.75f * k) / 512.0f; };
    const struct {
        int cell;
        float u0, u1, v0, v1;
    } cases[] = {
        {0, u(0), u(1), v(0), v(1)},         {3, u(0), u(1), v(3), v(4)},       {4, u(1), u(2), v(0), v(1)},
        {15, u(3), u(4), v(3), v(4)},        {16, u(4), u(5), v(0), v(1)},      {19, u(7), u(8), v(0), v(1)},
        {22, u(4), u(5), v(3), v(4)},        {23, u(5), u(6), v(1), v(2)},      {26, u(5), u(5.5f), v(2), v(2.5f)},
        {29, u(5), u(5.5f), v(3.5f), v(4)},  {30, u(5.5f), u(6), v(2), v(2.5f)}, {31, 0, 1, 0, 1},
    };
    for (const auto &c : cases) {
        const ec::AtlasCell &t = ec::texture_coordinates[c.cell];
        // (left, top), (right, top), (right, bottom), (left, bottom)
        EXPECT_FLOAT_EQ(t.u[0], c.u0) << c.cell;
        EXPECT_FLOAT_EQ(t.u[1], c.u1) << c.cell;
        EXPECT_FLOAT_EQ(t.u[2], c.u1) << c.cell;
        EXPECT_FLOAT_EQ(t.u[3], c.u0) << c.cell;
        EXPECT_FLOAT_EQ(t.v[0], c.v0) << c.cell;
        EXPECT_FLOAT_EQ(t.v[1], c.v0) << c.cell;
        EXPECT_FLOAT_EQ(t.v[2], c.v1) << c.cell;
        EXPECT_FLOAT_EQ(t.v[3], c.v1) << c.cell;
    }
}

TEST(EyeCandyAtlas, TextureKindsPickAmongTheirCells)
{
    Harness h;
    const struct {
        ec::TextureEnum kind;
        int draw;
        unsigned cell;
    } cases[] = {
        {ec::TEXTURE_0, 2, 2},   {ec::TEXTURE_1, 0, 3},  {ec::TEXTURE_1, 5, 5},  {ec::TEXTURE_2, 3, 9},
        {ec::TEXTURE_3, 4, 11},  {ec::TEXTURE_4, 7, 13}, {ec::TEXTURE_5, 4, 18}, {ec::TEXTURE_6, 1, 20},
        {ec::TEXTURE_7, 7, 25},  {ec::TEXTURE_8, 1, 26}, {ec::TEXTURE_12, 3, 30},
        {ec::TextureEnum(40), 0, 31},
    };
    for (const auto &c : cases) {
        h.random.always(c.draw);
        EXPECT_EQ(h.engine.get_texture(c.kind), c.cell) << "kind " << int(c.kind) << " draw " << c.draw;
    }
}

TEST(EyeCandyEngine, DestructionDeletesEverythingAndSwitchesTheLightsOff)
{
    qd_ec_test::ScriptedClock clock;
    ec::CpuBackend backend;
    bool dead = false, gone = false;
    ec::Vec3 pos;
    std::optional<ec::EyeCandy> engine(std::in_place, 100, backend);
    engine->add_light(0x4004);
    auto effect = std::make_unique<ProbeEffect>(&*engine, &dead, &pos);
    ProbeEffect *e = effect.get();
    engine->push_back_effect(std::move(effect));
    e->mover = std::make_unique<ec::SmokeMover>(e, 1.0f);   // its particle detaches from it on the way out
    e->spawn(ec::Vec3())->gone = &gone;
    backend.lights[0x4004].enabled = true;
    engine.reset();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(dead);
    EXPECT_FALSE(backend.lights[0x4004].enabled);
}

} // namespace
