// The breath: the burst by level, the stream of the first 1.1 s paid from its account, the burst's and the
// stream's rows of colour and alpha, the phases of a particle with its fire and wind smoke and lightning's
// fork, and the shrink of a fading particle.
#include "eye_candy/effect_breath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Breath = ec::BreathEffect;

ec::Vec3 target(0.0f, 1.0f, 2.0f);

Breath *breath(Harness &h, Breath::BreathType type, float scale = 1.0f)
{
    return h.add<Breath>(ec::Vec3(0.0f, 1.0f, 0.0f), &target, &ec::null_obstructions, type, uint16_t(10), scale);
}

// At level 10 a particle of the stream costs (14 - 10) * 3000 / 10 us; after 1.1 s nothing more is blown.
TEST(EyeCandyBreath, TheStreamIsPaidFromAnAccountForOnePointOneSeconds)
{
    Harness h;
    auto *b = breath(h, Breath::FIRE);
    EXPECT_EQ(h.count(b), 640u);
    EXPECT_FLOAT_EQ(b->spawn_interval, 300.0f);
    EXPECT_FLOAT_EQ(b->size_scale, 1.0f);
    b->idle(12000);
    EXPECT_EQ(h.count(b), 650u);
    b->idle(1);
    EXPECT_EQ(h.count(b), 651u) << "the account was back above zero";
    h.clock.advance(1100001);
    b->idle(1000000);
    EXPECT_EQ(h.count(b), 651u);
    EXPECT_TRUE(b->idle(10));

    // A lower level: 3000 / 4 = 750 us a step, (14 - 4) of them a particle, and a smaller size unit.
    Harness low;
    low.engine.LOD = 4;
    auto *slow = breath(low, Breath::ICE, 2.0f);
    EXPECT_EQ(low.count(slow), 256u);
    EXPECT_FLOAT_EQ(slow->spawn_interval, 750.0f);
    EXPECT_NEAR(slow->size_scale, 2.0f * std::sqrt(0.4f), 1e-5f);
    slow->idle(15000);
    EXPECT_EQ(low.count(slow), 258u);
    slow->request_LOD(8.0f);
    EXPECT_FLOAT_EQ(slow->spawn_interval, 375.0f);
}

TEST(EyeCandyBreath, ARefusedParticleEndsTheBurstAndTheTick)
{
    Harness h(100);
    auto *b = breath(h, Breath::MAGIC);
    EXPECT_EQ(h.count(b), 100u);
    EXPECT_TRUE(b->idle(100000));
    EXPECT_FLOAT_EQ(b->pending_time, 100000.0f - 1200.0f) << "the refused particle's cost is spent";
}

struct row_case {
    Breath::BreathType type;
    bool burst;
    float red0, red1, green0, green1, blue0, blue1;   // the ranges of the row
    unsigned first_cell, cells;                       // the texture's cells
    float alpha_size;                                 // alpha times size: 2 * the alpha factor
};

// Poison's burst is green on TEXTURE_7, its stream pale yellow on TEXTURE_1; wind's stream starts a sixth as
// bright as its burst.
TEST(EyeCandyBreath, TheBurstAndTheStreamTakeTheirRows)
{
    const row_case cases[] = {
        {Breath::POISON, true, 0.0f, 0.3f, 0.8f, 1.0f, 0.0f, 0.3f, 22, 4, 0.2f},
        {Breath::POISON, false, 0.9f, 1.0f, 0.8f, 1.0f, 0.6f, 0.8f, 3, 3, 0.2f},
        {Breath::WIND, true, 0.8f, 1.0f, 0.8f, 1.0f, 0.8f, 1.0f, 3, 3, 1.2f},
        {Breath::WIND, false, 0.8f, 1.0f, 0.8f, 1.0f, 0.8f, 1.0f, 3, 3, 0.2f},
        {Breath::FIRE, true, 0.8f, 1.0f, 0.4f, 0.8f, 0.0f, 0.4f, 3, 3, 1.2f},
        {Breath::ICE, true, 0.0f, 0.4f, 0.4f, 0.8f, 0.8f, 1.0f, 0, 3, 1.2f},
        {Breath::LIGHTNING, false, 0.9f, 1.0f, 0.85f, 1.0f, 0.8f, 1.0f, 3, 3, 1.2f},
    };
    for (const row_case &c : cases) {
        Harness h;
        auto *b = breath(h, c.type);
        std::vector<ec::BreathParticle *> made = h.particles_of<ec::BreathParticle>(b);
        if (!c.burst) {
            b->idle(120000);
            std::vector<ec::BreathParticle *> all = h.particles_of<ec::BreathParticle>(b);
            std::erase_if(all, [&](auto *p) { return std::find(made.begin(), made.end(), p) != made.end(); });
            made = all;
        }
        ASSERT_FALSE(made.empty());
        for (auto *p : made) {
            EXPECT_GE(p->color[0], c.red0);
            EXPECT_LE(p->color[0], c.red1);
            EXPECT_GE(p->color[1], c.green0);
            EXPECT_LE(p->color[1], c.green1);
            EXPECT_GE(p->color[2], c.blue0);
            EXPECT_LE(p->color[2], c.blue1);
            const unsigned cell = p->get_texture();
            EXPECT_GE(cell, c.first_cell);
            EXPECT_LT(cell, c.first_cell + c.cells);
            EXPECT_NEAR(p->alpha * p->size, c.alpha_size, 1e-4f) << "type " << c.type << " burst " << c.burst;
        }
    }
}

// Phase 0 blows at full strength until the kind's age limit (poison 0.1 s, the others 0.4 s) or a draw below
// one half; a fire particle fading below 0.05 leaves one smoke particle of alpha 0.06.
TEST(EyeCandyBreath, ParticlesBlowThenFadeAndFireLeavesSmoke)
{
    Harness h;
    auto *b = breath(h, Breath::FIRE);
    h.random.always(32767);   // every draw 1: no random leave, no fade
    ec::BreathParticle fire(b, b->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 0.6f, 1, 0, 0, ec::TEXTURE_1, 10,
                            Breath::FIRE);
    ec::BreathParticle poison(b, b->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 0.6f, 0, 1, 0, ec::TEXTURE_7, 10,
                              Breath::POISON);
    h.clock.advance(100001);
    EXPECT_TRUE(fire.idle(10));
    EXPECT_TRUE(poison.idle(10));
    EXPECT_EQ(fire.state, 0);
    EXPECT_EQ(poison.state, 1);
    h.clock.advance(300000);
    fire.idle(10);
    EXPECT_EQ(fire.state, 1);

    const size_t before = h.count(b);
    fire.alpha = 0.049f;
    const float size = fire.size;
    EXPECT_TRUE(fire.idle(10));
    EXPECT_EQ(fire.state, 2);
    ASSERT_EQ(h.count<ec::BreathSmokeParticle>(b), 1u);
    EXPECT_EQ(h.count(b), before + 1);
    auto *smoke = h.particles_of<ec::BreathSmokeParticle>(b)[0];
    EXPECT_EQ(smoke->alpha, 0.06f);
    EXPECT_NEAR(smoke->size, 1.5f * 10.0f * 1.25f * size / 10.0f, 1e-4f);   // (u + 0.5) 10 factor / L at u = 1
    EXPECT_EQ(smoke->get_burn(), 0.0f);
    EXPECT_TRUE(fire.idle(10));
    EXPECT_EQ(h.count<ec::BreathSmokeParticle>(b), 1u) << "smoke only at the moment of the change";
    fire.alpha = 0.019f;
    EXPECT_FALSE(fire.idle(10));
}

// A fading particle shrinks by 0.5 + 0.125 2^(dt / 1.5 s), about 0.625 a short tick, to at most 3 (2 for
// lightning).
TEST(EyeCandyBreath, FadingParticlesShrinkToTheirLimit)
{
    Harness h;
    auto *b = breath(h, Breath::LIGHTNING);
    h.random.always(16384);   // no fork (16384 & 63 = 0)
    for (Breath::BreathType type : {Breath::ICE, Breath::LIGHTNING}) {
        ec::BreathParticle p(b, b->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 100.0f, 1, 1, 1, ec::TEXTURE_1, 1, type);
        p.state = 1;
        p.size = 2.0f;
        ASSERT_TRUE(p.idle(20000));
        EXPECT_NEAR(p.size, 2.0f * (0.5f + 0.125f * std::exp2(20000.0f / 1500000.0f)), 1e-5f);
        p.size = 100.0f;
        p.idle(20000);
        EXPECT_FLOAT_EQ(p.size, type == Breath::LIGHTNING ? 2.0f : 3.0f);
    }
}

// Wind smoke made at alpha 1.0 is set to 0.4 and starts fading at its first idle. Lightning forks when the six
// low bits of a draw are set: twelve sparks from 3.6 down to 1.4 along one direction, already fading.
TEST(EyeCandyBreath, WindSmokeAndTheLightningFork)
{
    Harness h;
    auto *b = breath(h, Breath::WIND);
    ec::BreathSmokeParticle smoke(b, b->mover.get(), ec::Vec3(), ec::Vec3(), 1.0f, 1.0f, ec::TEXTURE_1, 10,
                                  Breath::WIND);
    EXPECT_TRUE(smoke.idle(20000));
    EXPECT_EQ(smoke.alpha, 0.4f);
    EXPECT_EQ(smoke.state, 1);
    smoke.idle(20000);
    EXPECT_NEAR(smoke.alpha, 0.4f - 0.25f * (1.0f - std::exp2(-0.02f)), 1e-6f);

    Harness l;
    auto *lightning = breath(l, Breath::LIGHTNING);
    l.random.always(32767);
    auto *p = l.particles_of<ec::BreathParticle>(lightning)[0];
    p->state = 1;
    p->alpha = 0.039f;
    const size_t before = l.count(lightning);
    p->idle(10);
    ASSERT_EQ(l.count(lightning), before + 12);
    std::vector<float> speeds;
    for (auto *q : l.particles_of<ec::BreathParticle>(lightning))
        if (q->texture == ec::TEXTURE_3) {
            EXPECT_EQ(q->state, 2);
            speeds.push_back(q->velocity.magnitude());
        }
    ASSERT_EQ(speeds.size(), 12u);
    std::sort(speeds.begin(), speeds.end());
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(speeds[size_t(i)], 1.4f + 0.2f * float(i), 1e-4f);
}

} // namespace
