/*
 * Checks the culling geometry with numbers worked out by hand: frustum planes, the box test, the
 * matrix inverse, the oblique near plane and the reflection portals. The helper matrices are
 * column-major while the inverse comes back row-major, so the two are indexed differently
 * throughout. The box test reads whichever frustum set_current_frustum selected, and the portal
 * test works from the map size given to set_frame_view. Both are shared state, so those tests put
 * a known value back before they end.
 */
#include "render/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "scene_test_util.h"
#include "render/frame_view.h"

using namespace scene_test;

namespace {

// (row-major destination) x (column-major source), both as 4 x 4 matrices.
void expect_inverse(const float dest[16], const float src[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Entry (r, c) of the product is row r of dest times column c of src. Column c of a
            // column-major matrix is the four consecutive floats from c * 4, which is why both
            // factors use the same index form.
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += static_cast<double>(dest[r * 4 + k]) * src[c * 4 + k];
            EXPECT_NEAR(s, r == c ? 1.0 : 0.0, 1e-4) << r << "," << c;
        }
}

// The value is zero on the plane and negative on the side it cuts away. It is a true distance only
// if the normal has length 1, so callers should use just the sign.
float plane_at(const frustum_plane &p, float x, float y, float z)
{
    return p.plane[0] * x + p.plane[1] * y + p.plane[2] * z + p.plane[3];
}

} // namespace

TEST(Frustum, PlanesOfTheIdentityView)
{
    const mat id = identity();
    frustum f{};
    extract_frustum_planes(f, id.m, id.m);
    // With identity matrices the view is the cube from -1 to 1. The first row reads 1 - x >= 0, so
    // x <= 1 is the right side; left, bottom, top, far and near follow in that order.
    const float expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(f.planes[p].plane[k], expected[p][k]) << p << "," << k;
    // The masks follow the signs of the normal (-1, 0, 0): the negative component gives 0, and the
    // zero components count as not negative and give all ones.
    EXPECT_EQ(f.planes[FRUSTUM_RIGHT].mask[0], 0u);
    EXPECT_EQ(f.planes[FRUSTUM_RIGHT].mask[1], 0xffffffffu);
    EXPECT_EQ(f.planes[FRUSTUM_RIGHT].mask[2], 0xffffffffu);
    // A degenerate projection gives planes that let everything pass instead of dividing by zero.
    mat zero{};
    extract_frustum_planes(f, zero.m, id.m);
    for (int p = 0; p < 6; ++p)
        EXPECT_FLOAT_EQ(f.planes[p].plane[3], 1.0f);
}

TEST(Frustum, SingleBoxTests)
{
    const mat id = identity();
    extract_frustum_planes(main_frustum, id.m, id.m);
    set_current_frustum(FRUSTUM_MAIN);
    // Boxes are given as the minimum corner, then the maximum corner. A box starting at x = 1
    // gives 1 - 1 = 0 on the right plane and still counts as visible; one starting at 1.01 gives
    // -0.01 and is rejected.
    const struct {
        const char *name;
        float box[6];
        int expected;
    } cases[] = {
        {"inside", {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}, 1},
        {"cut by the right plane", {0.5f, 0, 0, 2, 0.5f, 0.5f}, 1},
        {"touching the right plane from inside", {1, 0, 0, 1, 0.5f, 0.5f}, 1},
        {"beyond the right plane", {1.01f, 0, 0, 2, 0.5f, 0.5f}, 0},
        {"below the bottom", {0, -3, 0, 0.5f, -1.5f, 0.5f}, 0},
        {"behind the near plane", {0, 0, -5, 0.5f, 0.5f, -2}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aabb_in_frustum(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]), c.expected) << c.name;
    // With 5 selected, a box far outside the main frustum's cube is reported as visible. The main
    // frustum is selected again afterwards because the selection outlives the test.
    set_current_frustum(5);
    EXPECT_EQ(aabb_in_frustum(50, 50, 50, 51, 51, 51), 1);
    set_current_frustum(FRUSTUM_MAIN);
}

TEST(Frustum, InverseIsWrittenTransposedAndGuarded)
{
    // The fixed seed gives the same 20 matrices on each run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> v(-2.0f, 2.0f);
    for (int round = 0; round < 20; ++round) {
        float m[16], inv[16];
        for (float &x : m)
            x = v(rng);
        // Index i * 5 walks the diagonal 0, 5, 10, 15, moving those entries from the range -2..2
        // to 2..6.
        for (int i = 0; i < 4; ++i)
            m[i * 5] += 4.0f;   // keep it well conditioned
        bool ok = false;
        EXPECT_EQ(VMInvert(inv, m, &ok), inv);
        EXPECT_TRUE(ok);
        expect_inverse(inv, m);
    }
    // This view moves the point (3, 4, 5) to the origin before rotating, so its inverse must take
    // the origin back to (3, 4, 5).
    const mat view = mul(rotate(-50, 1, 0, 0), translate(-3, -4, -5));
    float inv[16];
    VMInvert(inv, view.m);
    // The eye is the inverse's translation column, read row by row.
    EXPECT_NEAR(inv[3] / inv[15], 3.0f, 1e-5);
    EXPECT_NEAR(inv[7] / inv[15], 4.0f, 1e-5);
    EXPECT_NEAR(inv[11] / inv[15], 5.0f, 1e-5);
    // The second group of four is twice the first, so the determinant is zero.
    float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5};
    float nan_matrix[16] = {NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (float *bad : {singular, nan_matrix}) {
        // The flag starts as true so that only a write by VMInvert can make it false. A refused
        // matrix must also leave the identity in inv, not the result of the previous call.
        bool ok = true;
        VMInvert(inv, bad, &ok);
        EXPECT_FALSE(ok);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(inv[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
}

TEST(Frustum, ObliqueNearPlaneLiesOnTheWater)
{
    const mat projection = scene_test::perspective(-0.4f, 0.4f, -0.3f, 0.3f, 0.1f, 100.0f);
    const mat view = mul(rotate(-60, 1, 0, 0), translate(-10, -10, -6));
    // The plane equation z - 0.5 = 0 puts the water at height 0.5, the z given to each point
    // below.
    const float water[4] = {0, 0, 1, -0.5f};
    float out[16];
    ASSERT_TRUE(make_oblique_projection(out, projection.m, view.m, water));
    // Points of the water in view all land on one clip depth face, the same for all of them.
    mat oblique{};
    std::memcpy(oblique.m, out, sizeof out);
    const mat combined = mul(oblique, view);
    float first = 0;
    const float points[][2] = {{10, 14}, {9, 16}, {11.5f, 15}};
    for (size_t i = 0; i < std::size(points); ++i) {
        const float p[4] = {points[i][0], points[i][1], 0.5f, 1};
        float clip[4] = {};
        // Row r of a column-major matrix is found at k * 4 + r.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                clip[r] += combined.m[k * 4 + r] * p[k];
        // The absolute value accepts either depth face, -1 or 1; the comparison with the first
        // point then demands the same face for the rest.
        const float depth = clip[2] / clip[3];
        EXPECT_NEAR(std::fabs(depth), 1.0f, 1e-3) << i;
        if (i == 0)
            first = depth;
        EXPECT_NEAR(depth, first, 1e-3) << i;
    }
    // Singular input and an edge-on plane leave the projection alone.
    const mat zero{};
    // Before this call out holds the oblique matrix, so the comparison shows that a refused call
    // still writes the plain projection.
    EXPECT_FALSE(make_oblique_projection(out, projection.m, zero.m, water));
    EXPECT_EQ(std::memcmp(out, projection.m, sizeof out), 0);
    const mat id = identity();
    const float edge_on[4] = {1, 0, 0, 0};
    EXPECT_FALSE(make_oblique_projection(out, id.m, id.m, edge_on));
    EXPECT_EQ(std::memcmp(out, id.m, sizeof out), 0);
}

TEST(Frustum, ReflectionPortalsFollowTheTileAndTheMapRim)
{
    frame_view view;
    view.map_tiles_x = view.map_tiles_y = 10;
    view.water_tiles_extension = 2.0f;
    set_frame_view(view);
    // The eye is 6 below the middle of the tile, so the portal widens upwards from it. At z =
    // 0.001 the edge x = 3 has moved only to 3.00025, so those cases test the tile's own borders.
    const float eye[3] = {1.5f, 4.5f, -6.0f};
    reflection_portal portal{};
    ASSERT_TRUE(make_reflection_portal(portal, 0, 1, eye, 0.0f));   // tile x 0..3 (rim: from -2), y 3..6
    auto inside = [&](float x, float y, float z) {
        for (const auto &p : portal.planes)
            if (plane_at(p, x, y, z) < 0)
                return false;
        return true;
    };
    const struct {
        float x, y, z;
        bool inside;
    } cases[] = {
        {1.5f, 4.5f, 3.0f, true},     // straight above the tile
        {-1.9f, 4.5f, 0.001f, true},  // over the extension beyond the map edge
        {-2.1f, 4.5f, 0.001f, false},
        {3.1f, 4.5f, 0.001f, false},  // past the inner edge x = 3
        {1.5f, 6.1f, 0.001f, false},
        {1.5f, 2.9f, 0.001f, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(inside(c.x, c.y, c.z), c.inside) << c.x << "," << c.y << "," << c.z;
    // The portal array is bounded by what the map made room for.
    init_reflection_portals(3);
    EXPECT_EQ(reflection_portals_capacity, 3u);
    reflection_portals[2] = portal;
    init_reflection_portals(5);
    // Growing the array from 3 to 5 must keep the entries already stored.
    EXPECT_EQ(reflection_portals[2].planes[0].plane[3], portal.planes[0].plane[3]);
    init_reflection_portals(0);
    EXPECT_EQ(reflection_portals, nullptr);
    // A negative count is treated as zero instead of wrapping to a huge unsigned capacity.
    init_reflection_portals(-4);
    EXPECT_EQ(reflection_portals_capacity, 0u);
    set_frame_view({});
}
