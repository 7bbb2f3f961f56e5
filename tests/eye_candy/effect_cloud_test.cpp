// The cloud: its target count, size unit and alpha, the top-up that overshoots by one, the end of particles
// far from the view, and the height band's pushes.
#include "eye_candy/effect_cloud.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;

ec::SmoothPolygonBoundingRange circle(float radius)
{
    ec::SmoothPolygonBoundingRange r;
    r.elements.push_back({0.0f, radius});
    return r;
}

// count = 54.2867 (L + 1), size unit 110 / sqrt(L + 1), alpha 0.1725 / (1 / density + 0.15).
TEST(EyeCandyCloud, TheCloudIsSizedByItsLevelAndDensity)
{
    ec::SmoothPolygonBoundingRange area = circle(4.0f);
    const struct {
        uint16_t lod;
        float density;
        int count;
        float size_scale;
        float alpha;
    } cases[] = {{10, 1.0f, 597, 33.166f, 0.15f}, {1, 1.0f, 108, 77.782f, 0.15f}, {10, 1e9f, 597, 33.166f, 1.15f}};
    for (const auto &c : cases) {
        Harness h;
        h.engine.LOD = c.lod;
        const ec::Vec3 at(1.0f, 2.0f, 3.0f);
        auto *cloud = h.add<ec::CloudEffect>(at, 0.5f, 1.0f, c.density, &area, uint16_t(10));
        EXPECT_EQ(cloud->count, c.count);
        EXPECT_NEAR(cloud->size_scale, c.size_scale, 1e-3f);
        EXPECT_NEAR(cloud->alpha_scale, c.alpha, 1e-5f);
        EXPECT_EQ(cloud->bounds, &area);
        ASSERT_EQ(h.count(cloud), size_t(c.count));
        for (auto *p : h.particles_of<ec::CloudParticle>(cloud)) {
            EXPECT_LE(std::hypot(p->pos.x - at.x, p->pos.z - at.z), 4.0f + 1e-4f);
            EXPECT_GE(p->pos.y, at.y);
            EXPECT_LE(p->pos.y, at.y + 5.0f);
            EXPECT_GE(p->size, c.size_scale - 1e-3f);
            EXPECT_LE(p->size, 2.0f * c.size_scale + 1e-3f);
            EXPECT_FLOAT_EQ(p->min_height, 2.0f);
            EXPECT_FLOAT_EQ(p->max_height, 22.0f);
            EXPECT_FALSE(p->deletable());
            EXPECT_EQ(p->get_burn(), 0.0f);
        }
    }
}

// Hue 0.5 turns to 0.17 and the saturation to a twentieth: a faint tint of sector 1.
TEST(EyeCandyCloud, ParticlesTakeAFaintShiftedHue)
{
    ec::SmoothPolygonBoundingRange area = circle(1.0f);
    Harness h(1);
    auto *cloud = h.add<ec::CloudEffect>(ec::Vec3(), 0.5f, 1.0f, 1.0f, &area, uint16_t(10));
    ec::CloudParticle p(cloud, cloud->mover.get(), ec::Vec3(), ec::Vec3(), 0.5f, 4.0f, 0.0f, 20.0f, 1.0f, 0.3f);
    float r, g, b;
    ec::hsv_to_rgb(0.17000002f, 0.2f, 1.0f, r, g, b);
    EXPECT_NEAR(p.color[0], r, 1e-5f);
    EXPECT_NEAR(p.color[1], g, 1e-5f);
    EXPECT_NEAR(p.color[2], b, 1e-5f);
    EXPECT_EQ(p.alpha, 0.3f);
}

// Particles beyond 24 units of the view's centre end; an empty cloud is refilled with count + 1 at once.
TEST(EyeCandyCloud, FarParticlesEndAndTheCloudIsToppedUpByOneMore)
{
    ec::SmoothPolygonBoundingRange area = circle(3.0f);
    Harness h;
    h.engine.framerate = 1e9f;
    auto *cloud = h.add<ec::CloudEffect>(ec::Vec3(), 0.5f, 1.0f, 1.0f, &area, uint16_t(10));
    h.step();
    EXPECT_EQ(h.count(cloud), 597u) << "a full cloud gets nothing";
    auto particles = h.particles_of<ec::CloudParticle>(cloud);
    for (size_t i = 0; i < 100; ++i)
        particles[i]->pos = ec::Vec3(24.5f, 0.0f, 0.0f);
    h.step();
    EXPECT_EQ(h.count(cloud), 497u);
    h.step();
    EXPECT_EQ(h.count(cloud), 598u) << "597 - 497 + 1 more";
    for (auto *p : h.particles_of<ec::CloudParticle>(cloud))
        p->pos = ec::Vec3(0.0f, 0.0f, -30.0f);
    h.step();
    EXPECT_EQ(h.count(cloud), 0u);
    h.step();
    EXPECT_EQ(h.count(cloud), 598u);

    // The only particle the engine holds is kept wherever it drifts.
    Harness alone(1);
    auto *single = alone.add<ec::CloudEffect>(ec::Vec3(), 0.5f, 1.0f, 1.0f, &area, uint16_t(10));
    ASSERT_EQ(alone.count(single), 1u);
    alone.particles_of<ec::CloudParticle>(single)[0]->pos = ec::Vec3(50.0f, 0.0f, 0.0f);
    alone.step();
    EXPECT_EQ(alone.count(single), 1u);
}

// A particle whose lower edge (2.5 % of its size below it) is under the band is pushed up 2 per second
// squared, one whose upper edge is over it down 0.4; the drift (draws 0: along z) leaves the height alone.
TEST(EyeCandyCloud, TheHeightBandPushesParticlesBack)
{
    ec::SmoothPolygonBoundingRange area = circle(1.0f);
    Harness h;
    auto *cloud = h.add<ec::CloudEffect>(ec::Vec3(), 0.5f, 1.0f, 1.0f, &area, uint16_t(10));
    h.random.always(0);
    const struct {
        float y;
        float vy;
    } cases[] = {{-0.2f, 0.04f}, {0.04f, 0.04f}, {0.06f, 0.0f}, {10.0f, 0.0f}, {19.94f, 0.0f}, {19.96f, -0.008f}};
    for (const auto &c : cases) {
        ec::CloudParticle p(cloud, cloud->mover.get(), ec::Vec3(0.0f, c.y, 0.0f), ec::Vec3(), 0.5f, 1.0f, 0.0f,
                            20.0f, 2.0f, 0.15f);
        ASSERT_TRUE(p.idle(20000));
        EXPECT_NEAR(p.velocity.y, c.vy, 1e-6f) << "at height " << c.y;
        EXPECT_NEAR(p.velocity.z, 0.00002f * std::sqrt(20000.0f), 1e-6f);
    }
    // The drift never makes a particle faster than 0.15.
    ec::CloudParticle fast(cloud, cloud->mover.get(), ec::Vec3(0.0f, 5.0f, 0.0f), ec::Vec3(0.0f, 0.0f, 1.0f), 0.5f,
                           1.0f, 0.0f, 20.0f, 2.0f, 0.15f);
    fast.idle(20000);
    EXPECT_NEAR(fast.velocity.magnitude(), 0.15f, 1e-5f);
}

} // namespace
