// Where spawners put new particles: on or in spheres, ellipsoids and discs, inside outlines (and the exact
// refusal marker of the checking outline spawner), and the chaos game of the IFS spawner.
#include "eye_candy/spawners.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eye_candy/obstructions.h"
#include "support/eye_candy_harness.h"

namespace {

constexpr int samples = 500;

TEST(EyeCandySpawners, SpheresAndEllipsoidsKeepTheirRadii)
{
    qd_ec_test::ScriptedRandom random(7);
    ec::HollowSphereSpawner hollow(2.0f);
    ec::FilledSphereSpawner filled(2.0f);
    const ec::Vec3 radii(1.0f, 2.0f, 4.0f);
    ec::HollowEllipsoidSpawner hollow_ellipsoid(radii);
    ec::FilledEllipsoidSpawner filled_ellipsoid(radii);
    const auto ellipse = [&](const ec::Vec3 &p) {
        return std::sqrt(p.x * p.x / (radii.x * radii.x) + p.y * p.y / (radii.y * radii.y) +
                         p.z * p.z / (radii.z * radii.z));
    };
    float smallest = 2.0f;
    for (int i = 0; i < samples; ++i) {
        EXPECT_NEAR(hollow.get_new_coords().magnitude(), 2.0f, 1e-5f);
        const float d = filled.get_new_coords().magnitude();
        EXPECT_LE(d, 2.0f + 1e-5f);
        smallest = std::min(smallest, d);
        EXPECT_NEAR(ellipse(hollow_ellipsoid.get_new_coords()), 1.0f, 1e-5f);
        EXPECT_LE(ellipse(filled_ellipsoid.get_new_coords()), 1.0f + 1e-5f);
    }
    EXPECT_LT(smallest, 0.5f);   // filled, not hollow
    // The smallest distance a filled sphere gives: radius * 0.0001.
    random.always(0);
    EXPECT_NEAR(filled.get_new_coords().magnitude(), 2.0f * 0.0001f, 1e-7f);
}

TEST(EyeCandySpawners, DiscsStayFlat)
{
    qd_ec_test::ScriptedRandom random(3);
    ec::FilledDiscSpawner filled(1.5f);
    ec::HollowDiscSpawner hollow(1.5f);
    for (int i = 0; i < samples; ++i) {
        const ec::Vec3 f = filled.get_new_coords();
        EXPECT_EQ(f.y, 0.0f);
        EXPECT_LE(f.magnitude(), 1.5f + 1e-5f);
        const ec::Vec3 h = hollow.get_new_coords();
        EXPECT_EQ(h.y, 0.0f);
        EXPECT_NEAR(h.magnitude(), 1.5f, 1e-5f);
    }
    // Angle rand() * 2 pi / 32767 and distance radius * (1 - u^2): a quarter turn at u = 0 is (r, 0, 0).
    random.play({8192, 0});
    const ec::Vec3 f = filled.get_new_coords();
    EXPECT_NEAR(f.x, 1.5f, 1e-3f);
    EXPECT_NEAR(f.z, 0.0f, 1e-3f);
}

TEST(EyeCandySpawners, OutlineSpawnersFillTheOutline)
{
    qd_ec_test::ScriptedRandom random(11);
    ec::SmoothPolygonBoundingRange range;
    range.elements = {{0.0f, 1.0f}, {ec::PI, 3.0f}};
    ec::NoncheckingFilledBoundingSpawner spawner(&range);
    for (int i = 0; i < samples; ++i) {
        const ec::Vec3 p = spawner.get_new_coords();
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LE(std::hypot(p.x, p.z), range.get_radius(std::atan2(p.x, p.z)) + 1e-4f);
    }
}

// Offsets are taken from the view centre, up to 24 * spread away; one that falls outside the outline
// around the effect's centre (all three axes measured) is refused with (-32768, 0, 0).
TEST(EyeCandySpawners, TheCheckingOutlineSpawnerRefusesWithItsMarker)
{
    qd_ec_test::ScriptedRandom random;
    ec::SmoothPolygonBoundingRange circle;
    circle.elements = {{0.0f, 5.0f}};
    ec::Vec3 effect_center(0, 0, 0);
    ec::Vec3 view_center(10, 0, 0);
    ec::FilledBoundingSpawner spawner(&circle, &effect_center, &view_center, 1.0f);
    random.always(0);   // angle 0, distance 0: the view centre itself, 10 from the effect
    EXPECT_EQ(spawner.get_new_coords(), ec::rejected_coords);
    EXPECT_EQ(ec::rejected_coords, ec::Vec3(-32768.0f, 0.0f, 0.0f));
    view_center = ec::Vec3(0, 3, 0);
    EXPECT_EQ(spawner.get_new_coords(), ec::Vec3());
    view_center = ec::Vec3(0, 6, 0);   // the height difference alone puts it outside
    EXPECT_EQ(spawner.get_new_coords(), ec::rejected_coords);
    // A quarter turn (sin 1, cos 0) at 24 * 4096 / 32767 = 3.0 units: inside the circle of 5 from (0, 0, 0).
    view_center = ec::Vec3(0, 0, 0);
    random.play({8192, 4096});
    const ec::Vec3 p = spawner.get_new_coords();
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

TEST(EyeCandySpawners, AnIfsSpawnerFollowsItsMaps)
{
    qd_ec_test::ScriptedRandom random(5);
    // A single map onto its own centre: that centre every time.
    ec::IFSParticleSpawner onto;
    onto.ifs_elements.push_back(std::make_unique<ec::IFSLinearElement>(ec::Vec3(1, 2, 3), 1.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(onto.get_new_coords(), ec::Vec3(1, 2, 3));
    // The identity: the origin forever.
    ec::IFSParticleSpawner still;
    still.ifs_elements.push_back(std::make_unique<ec::IFSLinearElement>(ec::Vec3(1, 2, 3), 0.0f, 1.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(still.get_new_coords(), ec::Vec3());
    // Halfway to (2, 0, 0) each time: 1, 1.5, 1.75.
    ec::IFSParticleSpawner halfway;
    halfway.ifs_elements.push_back(std::make_unique<ec::IFSLinearElement>(ec::Vec3(2, 0, 0), 0.5f, 0.5f));
    EXPECT_EQ(halfway.get_new_coords().x, 1.0f);
    EXPECT_EQ(halfway.get_new_coords().x, 1.5f);
    EXPECT_EQ(halfway.get_new_coords().x, 1.75f);
    // Without maps the point stays.
    ec::IFSParticleSpawner empty;
    EXPECT_EQ(empty.get_new_coords(), ec::Vec3());
}

TEST(EyeCandySpawners, GeneratedMapsAreWeightedAndScaled)
{
    qd_ec_test::ScriptedRandom random(9);
    ec::IFSParticleSpawner spawner(6, ec::Vec3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(spawner.ifs_elements.size(), 6u);
    for (const auto &element : spawner.ifs_elements) {
        EXPECT_NEAR(element->scale + element->inv_scale, 1.0f, 1e-6f);
        const auto &linear = static_cast<const ec::IFSLinearElement &>(*element);
        EXPECT_LE(std::fabs(linear.center.x), 1.0f);
        EXPECT_LE(std::fabs(linear.center.y), 2.0f);
        EXPECT_LE(std::fabs(linear.center.z), 3.0f);
    }
    // The chaos game stays inside the hull of the centres.
    for (int i = 0; i < samples; ++i) {
        const ec::Vec3 p = spawner.get_new_coords();
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(p.z), 3.0f + 1e-5f);
    }
}

TEST(EyeCandySpawners, TheOtherMapsFollowTheirFormulas)
{
    const ec::Vec3 p(3.0f, 2.0f, 4.0f);   // horizontal length 5
    ec::IFSRingElement ring(ec::Vec3(1, 0, 2), ec::Vec3(5, 0, 1), 0.5f, 0.5f);
    const ec::Vec3 r = ring.get_new_coords(p);
    EXPECT_FLOAT_EQ(r.x, 1.5f + (3.0f + 1.0f) / (5.0f + 5.0f) * 0.5f);
    EXPECT_FLOAT_EQ(r.y, 1.0f);
    EXPECT_FLOAT_EQ(r.z, 2.0f + (4.0f + 2.0f) / (5.0f + 1.0f) * 0.5f);
    ec::IFSSinusoidalElement wave(ec::Vec3(0, 1, 0), ec::Vec3(1, 1, 2), ec::Vec3(2, 2, 2), 0.25f, 0.75f);
    const ec::Vec3 w = wave.get_new_coords(p);
    EXPECT_FLOAT_EQ(w.x, 3.0f * 0.75f + 0.25f * 2.0f * std::sin(3.0f));
    EXPECT_FLOAT_EQ(w.y, 2.0f * 0.75f + 0.25f * 2.0f * std::sin(3.0f));
    EXPECT_FLOAT_EQ(w.z, 4.0f * 0.75f + 0.25f * 2.0f * std::sin(8.0f));
    ec::IFS2DSwirlElement swirl(0.5f, 0.5f);
    const ec::Vec3 s = swirl.get_new_coords(p);
    EXPECT_FLOAT_EQ(s.x, std::cos(std::atan(4.0f) + 5.0f) * 5.0f * 0.5f + 1.5f);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
    EXPECT_FLOAT_EQ(s.z, std::cos(std::atan(3.0f) + 5.0f) * 5.0f * 0.5f + 2.0f);
}

} // namespace
