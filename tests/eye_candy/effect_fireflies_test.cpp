// The fireflies: the swarm's size from the density, the top-up that always adds one, the heights they start
// at and keep to, the speed rule and the colour.
#include "eye_candy/effect_fireflies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

ec::SmoothPolygonBoundingRange &area()
{
    static ec::SmoothPolygonBoundingRange range = [] {
        ec::SmoothPolygonBoundingRange r;
        r.elements.push_back({0.0f, 2.0f});
        return r;
    }();
    return range;
}

ec::FireflyEffect *swarm(Harness &h, float density, float hue = 0.2f)
{
    return h.add<ec::FireflyEffect>(ec::Vec3(0.0f, 1.0f, 0.0f), &ec::null_obstructions, hue, 1.0f, density, 2.0f,
                                    &area());
}

// (1 + u) 1809.56 density / 4: at density 0.1 from 45 (u = 0) to 90 (u = 1), whatever the level.
TEST(EyeCandyFireflies, TheSwarmIsSizedByTheDensity)
{
    const struct {
        int draw;
        int count;
    } fixed[] = {{0, 45}, {32767, 90}};
    for (const auto &c : fixed) {
        Harness h;
        h.random.always(c.draw);
        auto *f = swarm(h, 0.1f);
        EXPECT_EQ(f->count, c.count);
        EXPECT_EQ(h.count(f), size_t(c.count));
        EXPECT_FLOAT_EQ(f->size, 0.7f);
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Harness h;
        h.engine.LOD = 1;
        h.random.seed(seed);
        auto *f = swarm(h, 0.1f);
        EXPECT_GE(f->count, 45);
        EXPECT_LE(f->count, 90);
        EXPECT_EQ(f->LOD, 10);
        EXPECT_EQ(h.count(f), size_t(f->count));
    }
    // Densities from a map are taken as they come: none at all, or more than any engine holds.
    Harness none;
    for (float density : {-3.0f, NAN}) {
        const auto *empty = swarm(none, density);
        ASSERT_NE(empty, nullptr) << density;
        EXPECT_EQ(empty->count, 0) << density;
    }
    Harness full(20);
    auto *dense = swarm(full, 1e30f);
    EXPECT_EQ(full.count(dense), 20u);
    full.step();
    EXPECT_EQ(full.count(dense), 20u);
}

// A swarm at its target gets one more at the next idle; at target + 1 it gets none.
TEST(EyeCandyFireflies, TheSwarmIsKeptAtItsTargetAndOneMore)
{
    Harness h;
    h.engine.framerate = 1e9f;
    auto *f = swarm(h, 0.1f);
    h.random.always(32767);   // no firefly goes out
    const size_t target = size_t(f->count);
    h.step();
    EXPECT_EQ(h.count(f), target + 1);
    h.step();
    EXPECT_EQ(h.count(f), target + 1);
    // Fireflies that went out are replaced, one beyond the target.
    h.random.always(0);   // every firefly goes out at its idle
    h.step();
    EXPECT_EQ(h.count(f), 0u);
    h.random.seed(3);
    h.step();
    EXPECT_EQ(h.count(f), target + 1);
}

// The constructor's fireflies start within 0.125 of the height with bands up to 0.25 from it; later ones start
// within 0.25 with bands up to 0.75.
TEST(EyeCandyFireflies, FirefliesStartAndStayNearTheirHeight)
{
    Harness h;
    h.engine.framerate = 1e9f;
    h.random.seed(5);
    auto *f = swarm(h, 1.0f);
    for (auto *p : h.particles_of<ec::FireflyParticle>(f)) {
        EXPECT_LE(std::fabs(p->pos.y - 1.0f), 0.125f + 1e-5f);
        EXPECT_GE(p->min_height, 0.75f - 1e-5f);
        EXPECT_LE(p->max_height, 1.25f + 1e-5f);
        EXPECT_FALSE(p->deletable());
    }
    const auto first = h.particles_of<ec::FireflyParticle>(f);
    h.step(10);
    for (auto *p : h.particles_of<ec::FireflyParticle>(f)) {
        if (std::find(first.begin(), first.end(), p) != first.end())
            continue;
        EXPECT_LE(std::fabs(p->pos.y - 1.0f), 0.25f + 1e-4f);
        EXPECT_GE(p->min_height, 0.25f - 1e-5f);
        EXPECT_LE(p->max_height, 1.75f + 1e-5f);
    }
    // A firefly out of its band is put back at its edge.
    h.random.always(16384);
    ec::FireflyParticle low(f, f->mover.get(), ec::Vec3(0.0f, 0.5f, 0.0f), ec::Vec3(0.3f, 0.0f, 0.0f), 0.2f, 1.0f,
                            0.7f, 0.9f, 1.1f);
    ASSERT_TRUE(low.idle(20000));
    EXPECT_EQ(low.pos.y, 0.9f);
    EXPECT_GT(low.velocity.y, 0.0f);
}

// Below 0.05 a firefly is pushed about until it moves, then sent on at 0.35; above 0.35 it is slowed to it.
TEST(EyeCandyFireflies, FirefliesKeepTheirSpeedBetweenItsLimits)
{
    Harness h;
    auto *f = swarm(h, 0.1f);
    h.random.seed(9);
    for (const ec::Vec3 &v : {ec::Vec3(), ec::Vec3(0.01f, 0.0f, 0.0f), ec::Vec3(2.0f, 0.0f, 0.0f)}) {
        ec::FireflyParticle p(f, f->mover.get(), ec::Vec3(0.0f, 1.0f, 0.0f), v, 0.2f, 1.0f, 0.7f, 0.0f, 2.0f);
        ASSERT_TRUE(p.idle(100));
        EXPECT_NEAR(p.velocity.magnitude(), 0.35f, 1e-5f) << "from speed " << v.magnitude();
    }
    // A firefly goes out when a draw falls below 0.0005.
    h.random.always(16);
    ec::FireflyParticle out(f, f->mover.get(), ec::Vec3(), ec::Vec3(), 0.2f, 1.0f, 0.7f, 0.0f, 2.0f);
    EXPECT_FALSE(out.idle(100));
}

// Hue 0.9 turns to 0.07; saturation 0.3 times the argument, full from 3.33 on.
TEST(EyeCandyFireflies, FirefliesTakeTheShiftedHue)
{
    Harness h;
    auto *f = swarm(h, 0.1f);
    const struct {
        float saturation;
        float s;
    } cases[] = {{1.0f, 0.3f}, {4.0f, 1.0f}};
    for (const auto &c : cases) {
        ec::FireflyParticle p(f, f->mover.get(), ec::Vec3(), ec::Vec3(), 0.9f, c.saturation, 0.7f, 0.0f, 2.0f);
        float r, g, b;
        ec::hsv_to_rgb(0.9f - 0.83f, c.s, 1.0f, r, g, b);
        EXPECT_NEAR(p.color[0], r, 1e-6f);
        EXPECT_NEAR(p.color[1], g, 1e-6f);
        EXPECT_NEAR(p.color[2], b, 1e-6f);
        EXPECT_EQ(p.alpha, 1.0f);
        EXPECT_EQ(p.flare_max, 8.0f);
    }
}

} // namespace
