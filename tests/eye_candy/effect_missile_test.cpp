// The missile trail: particles laid along the stretch flown since the last tick, denser for better hits, the
// yellow trail's sparks, the size and brightness by level and hit, the level's limits, a missile that stands
// still, and hit values the trail does not know.
#include "eye_candy/effect_missile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using Missile = ec::MissileEffect;

const ec::Vec3 start(0.0f, 1.0f, 0.0f);
const ec::Vec3 flight(1.42f, 0.0f, 0.0f);

// Particles laid by one tick after the missile flew 1.42 units.
size_t laid(Missile::MissileType type, int hitting, int draw = -1)
{
    Harness h;
    auto *m = h.add<Missile>(start, type, uint16_t(10), hitting);
    const size_t before = h.count(m);
    if (draw >= 0)
        h.random.always(draw);
    h.slot_of(m).position = start + flight;
    m->idle(20000);
    return h.count(m) - before;
}

// ceil(1.42 (h + 1) / 0.15) steps: 10 on a miss, 19 on a hit, 29 on a critical hit; the yellow trail adds a
// spark at a step whose draw is below a quarter of the range.
TEST(EyeCandyMissile, TheTrailIsLaidAlongTheStretchFlown)
{
    EXPECT_EQ(laid(Missile::RED_TRAIL, 0), 10u);
    EXPECT_EQ(laid(Missile::BLUE_TRAIL, 1), 19u);
    EXPECT_EQ(laid(Missile::GREY_TRAIL, 2), 29u);
    EXPECT_EQ(laid(Missile::YELLOW_TRAIL, 0, 0), 20u);
    EXPECT_EQ(laid(Missile::YELLOW_TRAIL, 2, 32767), 29u);
    // Hit values past the three kinds are taken as the nearest kind, so the spacing stays positive.
    EXPECT_EQ(laid(Missile::RED_TRAIL, -5), 10u);
    EXPECT_EQ(laid(Missile::RED_TRAIL, 200), 29u);
    // A kind the trails do not know (the missile definitions are data) trails like the grey one.
    EXPECT_EQ(laid(Missile::MissileType(9), 0), 10u);
    Harness h;
    auto *unknown = h.add<Missile>(start, Missile::MissileType(-3), uint16_t(10), 0);
    EXPECT_EQ(unknown->type, Missile::GREY_TRAIL);
    EXPECT_EQ(unknown->texture, ec::TEXTURE_2);
}

// A recalled trail lays nothing more, even while its missile flies on.
TEST(EyeCandyMissile, ARecalledTrailLaysNothing)
{
    Harness h;
    auto *m = h.add<Missile>(start, Missile::RED_TRAIL, uint16_t(10), 2);
    m->recall = true;
    h.slot_of(m).position = start + flight;
    EXPECT_TRUE(m->idle(20000));
    EXPECT_EQ(h.count(m), 1u);
    h.step();
    EXPECT_EQ(h.count(m), 0u);
    h.step();
    EXPECT_TRUE(h.dead(m));
}

// The first particle sits at the new position, the last less than one step short of the old; each is off the
// line by at most (0.5 h + 1) 0.025.
TEST(EyeCandyMissile, TheTrailRunsFromTheMissileBackToWhereItWas)
{
    Harness h;
    auto *m = h.add<Missile>(start, Missile::RED_TRAIL, uint16_t(10), 1);
    auto *first = h.particles_of<ec::MissileParticle>(m)[0];
    h.slot_of(m).position = start + flight;
    m->idle(20000);
    const float r1 = 1.5f * 0.025f;
    float nearest = 10.0f, farthest = -10.0f;
    for (auto *p : h.particles_of<ec::MissileParticle>(m)) {
        if (p == first)
            continue;
        const float along = 1.42f - (p->pos.x - start.x);   // back from the new position
        nearest = std::min(nearest, along);
        farthest = std::max(farthest, along);
        EXPECT_LE(std::hypot(p->pos.y - start.y, p->pos.z - start.z), r1 + 1e-5f);
    }
    EXPECT_NEAR(nearest, 0.0f, r1 + 1e-5f);
    EXPECT_NEAR(farthest, 18 * 0.075f, r1 + 1e-5f);
    EXPECT_EQ(m->old_pos, start + flight);
    // Standing still lays nothing and keeps the old position.
    const size_t count = h.count(m);
    m->idle(20000);
    EXPECT_EQ(h.count(m), count);
    // Nor does a position that is not a number or infinite.
    h.slot_of(m).position = ec::Vec3(INFINITY, 0.0f, 0.0f);
    EXPECT_TRUE(m->idle(20000));
    EXPECT_EQ(h.count(m), count);
}

struct look_case {
    Missile::MissileType type;
    int hitting;
    uint16_t lod;
    float size;
    float alpha;
};

// size = 40 / (L + 17) 1.25; alpha = a (L + 3) / 13, a = 0.5, 0.75, 1 by hit (kind 3: 0.417, 0.583, 0.75).
TEST(EyeCandyMissile, SizeAndBrightnessFollowTheLevelAndTheHit)
{
    const look_case cases[] = {
        {Missile::RED_TRAIL, 2, 10, 40.0f / 27 * 1.25f, 1.0f},
        {Missile::RED_TRAIL, 0, 10, 40.0f / 27 * 1.25f, 0.5f},
        {Missile::YELLOW_TRAIL, 1, 10, 40.0f / 27 * 1.25f, 0.75f},
        {Missile::RED_TRAIL, 2, 1, 40.0f / 18 * 1.25f, 4.0f / 13},
        {Missile::GREY_TRAIL, 2, 10, 40.0f / 27 * 1.25f, 0.75f},
        {Missile::GREY_TRAIL, 0, 10, 40.0f / 27 * 1.25f, 0.75f - 1.0f / 3},
    };
    for (const look_case &c : cases) {
        Harness h;
        h.engine.LOD = c.lod;
        auto *m = h.add<Missile>(start, c.type, uint16_t(10), c.hitting);
        EXPECT_EQ(m->LOD, c.lod);
        EXPECT_NEAR(m->size, c.size, 1e-5f) << "type " << c.type << " hit " << c.hitting << " level " << c.lod;
        EXPECT_NEAR(m->alpha, c.alpha, 1e-5f) << "type " << c.type << " hit " << c.hitting << " level " << c.lod;
        ASSERT_EQ(h.count(m), 1u);
        auto *p = h.particles_of<ec::MissileParticle>(m)[0];
        EXPECT_GE(p->size, 1.0f);
        EXPECT_GE(p->alpha, 0.25f);
        EXPECT_EQ(p->flare_max, 1.6f);
    }
    // Kind 1 is red on TEXTURE_1, kind 2 blue on TEXTURE_0.
    Harness h;
    auto *red = h.add<Missile>(start, Missile::RED_TRAIL, uint16_t(10), 0);
    EXPECT_EQ(red->red, 1.0f);
    EXPECT_EQ(red->green, 0.125f);
    EXPECT_EQ(red->texture, ec::TEXTURE_1);
    auto *blue = h.add<Missile>(start, Missile::BLUE_TRAIL, uint16_t(10), 0);
    EXPECT_EQ(blue->blue, 1.0f);
    EXPECT_EQ(blue->texture, ec::TEXTURE_0);
}

TEST(EyeCandyMissile, TheLevelStaysWithinTheDesiredOne)
{
    Harness h;
    auto *m = h.add<Missile>(start, Missile::RED_TRAIL, uint16_t(5), 2);
    EXPECT_EQ(m->LOD, 5) << "the engine's 10 is more than was asked for";
    const float size = m->size, alpha = m->alpha;
    m->request_LOD(5.9f);
    EXPECT_EQ(m->LOD, 5);
    EXPECT_EQ(m->size, size);
    EXPECT_EQ(m->alpha, alpha);
    m->request_LOD(2.0f);
    EXPECT_EQ(m->LOD, 2);
    EXPECT_NEAR(m->alpha, 5.0f / 13, 1e-5f);
    m->request_LOD(9.0f);
    EXPECT_EQ(m->LOD, 5);
}

// A trail particle fades by u^(dt / 2 s), slows sideways by 1 / (2e-6 dt + 1) and sinks; below 0.03 it ends.
// The trail of a missile that has landed fades out and the effect ends with its last particle.
TEST(EyeCandyMissile, TheTrailSinksAndFadesOut)
{
    Harness h;
    auto *m = h.add<Missile>(start, Missile::RED_TRAIL, uint16_t(10), 2);
    h.random.always(16384);
    {
        ec::MissileParticle p(m, m->mover.get(), ec::Vec3(), ec::Vec3(2.0f, 0.0f, 0.0f), 1.0f, 1.0f, 1, 1, 1,
                              ec::TEXTURE_1, 10, Missile::RED_TRAIL);
        const ec::Vec3 v = p.velocity;
        ASSERT_TRUE(p.idle(100000));
        const float g = 1.0f / 1.2f;
        EXPECT_NEAR(p.velocity.x, v.x * g, 1e-5f);
        EXPECT_NEAR(p.velocity.y, -1e10f * 1.6e-11f, 1e-5f);
        EXPECT_NEAR(p.alpha, std::pow(16384 * 3.0518509e-5f, 0.05f), 1e-5f);
        p.alpha = 0.029f;
        EXPECT_FALSE(p.idle(10));
    }   // the particle uses the effect's mover, which goes with the effect below

    h.random.seed(4);
    h.engine.framerate = 1e9f;
    for (int i = 1; i <= 10; ++i) {
        h.slot_of(m).position = start + flight * float(i);
        h.step();
    }
    ASSERT_GT(h.count(m), 100u);
    for (int i = 0; i < 500 && !h.dead(m); ++i)
        h.step();
    EXPECT_TRUE(h.dead(m));
}

} // namespace
