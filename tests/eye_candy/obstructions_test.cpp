// Obstructions (the capped cylinder of actors, the turned box of objects) at their boundaries, with the
// side effect that moves a particle found inside back, and the smooth-polygon outline of area effects.
#include "eye_candy/obstructions.h"

#include <gtest/gtest.h>

#include "support/eye_candy_harness.h"

namespace {

using qd_ec_test::Harness;
using qd_ec_test::ProbeEffect;
using qd_ec_test::ProbeParticle;

class EyeCandyObstructions : public testing::Test {
protected:
    void SetUp() override { h.engine.time_diff = 100000; }   // moving back takes half of 0.1 s of velocity
    ProbeParticle &at(const ec::Vec3 &pos, const ec::Vec3 &velocity = {}) { return *e->spawn(pos, velocity); }

    Harness h;
    ProbeEffect *e = h.add<ProbeEffect>(ec::Vec3());
};

TEST_F(EyeCandyObstructions, ACylinderHoldsItsTopButNotItsRim)
{
    ec::Vec3 center(0, 0, 0);
    ec::CappedSimpleCylinderObstruction post(&center, 1.0f, 1.0f, 0.0f, 2.0f);
    // At the top height, 0.5 from the axis: inside. f = force / (d^2 + 0.0001).
    ProbeParticle &top = at({0.5f, 2.0f, 0.0f}, {1, 0, 0});
    const ec::Vec3 push = post.get_force_gradient(top);
    const float f = 1.0f / (0.25f + 0.0001f);
    EXPECT_NEAR(push.x, 0.5f * f, 1e-3f);
    EXPECT_NEAR(push.y, 2.0f * f, 1e-3f);
    EXPECT_EQ(push.z, 0.0f);
    EXPECT_NEAR(top.pos.x, 0.45f, 1e-6f);   // moved back by 1 * 0.5 * 0.1
    // Exactly at the radius, or just above the top: outside, untouched.
    ProbeParticle &rim = at({0.6f, 1.0f, 0.8f}, {1, 0, 0});
    EXPECT_EQ(post.get_force_gradient(rim), ec::Vec3());
    EXPECT_EQ(rim.pos, ec::Vec3(0.6f, 1.0f, 0.8f));
    ProbeParticle &above = at({0.1f, 2.01f, 0.0f});
    EXPECT_EQ(post.get_force_gradient(above), ec::Vec3());
    // The cylinder follows its centre.
    center = ec::Vec3(10, 0, 0);
    EXPECT_EQ(post.get_force_gradient(top), ec::Vec3());
}

// A box turned by nothing: sin 0, cos 1 for every rotation value.
class EyeCandyBox : public EyeCandyObstructions {
protected:
    ec::BoxObstruction box(const ec::Vec3 &lower, const ec::Vec3 &upper)
    {
        return ec::BoxObstruction(lower, upper, &center, &s[0], &c[0], &s[1], &c[1], &s[2], &c[2], &s[3], &c[3],
                                  &s[4], &c[4], &s[5], &c[5], 1.0f, 1.0f);
    }
    ec::Vec3 center;
    float s[6] = {0, 0, 0, 0, 0, 0};
    float c[6] = {1, 1, 1, 1, 1, 1};
};

TEST_F(EyeCandyBox, TheLiftGrowsWithTheHeightAboveTheFloor)
{
    const ec::BoxObstruction b = box({-1, 0, -1}, {1, 2, 1});
    // F = 3 * force; gx = (x - middle.x) F / extent.x; gy = (y - lower.y) F / (extent.y + 0.7)^2.
    ProbeParticle &floor = at({0.5f, 0.01f, 0.0f});
    const ec::Vec3 low = b.get_force_gradient(floor);
    EXPECT_NEAR(low.x, 0.5f * 3.0f / 2.0f, 1e-5f);
    EXPECT_NEAR(low.y, 0.01f * 3.0f / (2.7f * 2.7f), 1e-5f);
    EXPECT_NEAR(low.z, 0.0f, 1e-6f);
    ProbeParticle &ceiling = at({0.0f, 2.0f, 0.0f});
    EXPECT_NEAR(b.get_force_gradient(ceiling).y, 3.0f * 2.0f / (2.7f * 2.7f), 1e-5f);
    // Outside in any axis (the bounds are inside), and beyond the horizontal circle: nothing.
    ProbeParticle &out = at({0.0f, 2.01f, 0.0f});
    EXPECT_EQ(b.get_force_gradient(out), ec::Vec3());
    ProbeParticle &corner = at({1.0f, 1.0f, 1.0f});
    EXPECT_NE(b.get_force_gradient(corner), ec::Vec3());
}

// A long box turned a quarter turn about the vertical: a particle beside its long side in the world's z
// lies inside it, and the push comes back turned into the world's z.
TEST_F(EyeCandyBox, ATurnedBoxCatchesAndPushesInTheWorldsAxes)
{
    const ec::BoxObstruction b = box({-2, 0, -0.5f}, {2, 1, 0.5f});
    ProbeParticle &beside = at({0.0f, 0.5f, 1.5f});
    EXPECT_EQ(b.get_force_gradient(beside), ec::Vec3());   // not turned: outside
    s[1] = 1.0f;    // sin z
    c[1] = 0.0f;    // cos z
    s[4] = -1.0f;   // sin(-z), back into the world
    c[4] = 0.0f;
    const ec::Vec3 push = b.get_force_gradient(beside);
    EXPECT_NEAR(push.x, 0.0f, 1e-6f);
    EXPECT_NEAR(push.y, 0.5f * 3.0f / (1.7f * 1.7f), 1e-5f);
    EXPECT_NEAR(push.z, 1.5f * 3.0f / 4.0f, 1e-5f);
}

TEST(EyeCandyBoundingRange, TheOutlineIsLinearInAngleAndCloses)
{
    ec::SmoothPolygonBoundingRange two;
    two.elements = {{0.0f, 1.0f}, {ec::PI, 3.0f}};
    ec::SmoothPolygonBoundingRange three;
    three.elements = {{0.0f, 1.0f}, {ec::PI / 2, 2.0f}, {ec::PI, 4.0f}};
    ec::SmoothPolygonBoundingRange one;
    one.elements = {{1.0f, 5.0f}};
    ec::SmoothPolygonBoundingRange none;
    const struct {
        const char *name;
        const ec::SmoothPolygonBoundingRange &range;
        float angle, radius;
    } cases[] = {
        {"two points, a quarter turn", two, ec::PI / 2, 2.0f},
        {"two points, three quarters", two, 3 * ec::PI / 2, 2.0f},
        {"two points, minus a quarter", two, -ec::PI / 2, 2.0f},
        {"on the first point", two, 0.0f, 1.0f},
        {"on the second point", two, ec::PI, 3.0f},
        {"three points, an eighth", three, ec::PI / 4, 1.5f},
        {"three points, across zero", three, 3 * ec::PI / 2, 2.5f},
        {"one point is a circle", one, 4.0f, 5.0f},
        {"one point, before it", one, 0.2f, 5.0f},
        {"no points", none, 1.0f, 0.0f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(c.range.get_radius(c.angle), c.radius, 1e-4f) << c.name;
}

} // namespace
