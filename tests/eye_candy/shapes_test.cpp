// Light columns: the ring mesh by the number of sides, its zig-zag triangles, an upright column's rings,
// the group mesh with its colour bytes, the light-column switch, and buffers that cannot be mapped.
#include "eye_candy/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/eye_candy_harness.h"
#include "support/log_capture.h"

namespace {

using qd_ec_test::Harness;

const float *floats_of(const ec::DrawBuffer &buffer)
{
    return reinterpret_cast<const float *>(static_cast<const ec::CpuDrawBuffer &>(buffer).data());
}

const uint16_t *indices_of(const ec::DrawBuffer &buffer)
{
    return reinterpret_cast<const uint16_t *>(static_cast<const ec::CpuDrawBuffer &>(buffer).data());
}

// N = (sides - 1) / 2 + 1, rounding toward zero; 2N vertices and 2N triangles.
TEST(EyeCandyShapes, SidesSetTheSegments)
{
    Harness h;
    const struct {
        int sides;
        int vertices;
    } cases[] = {{16, 16}, {7, 8}, {1, 2}, {2, 2}, {0, 2}, {-1, 0}, {-5, 0}};
    for (const auto &c : cases) {
        ec::CaplessCylinder column(&h.engine, {0, 0, 0}, {0, 2, 0}, {1, 1, 1}, 1.0f, 0.5f, c.sides);
        EXPECT_EQ(column.vertex_count, c.vertices) << c.sides << " sides";
        EXPECT_EQ(column.facet_count, c.vertices) << c.sides << " sides";
    }
}

TEST(EyeCandyShapes, AnUprightColumnHasHorizontalRingsAroundItsMiddle)
{
    Harness h;
    ec::CaplessCylinder column(&h.engine, {1, 0, 1}, {1, 2, 1}, {1, 0.5f, 0}, 0.8f, 0.5f, 16);
    EXPECT_EQ(column.pos, ec::Vec3(1, 1, 1));
    EXPECT_EQ(column.start, ec::Vec3(0, -1, 0));
    EXPECT_EQ(column.end, ec::Vec3(0, 1, 0));
    const float *v = floats_of(*column.vertex_buffer);
    const int n = 8;
    for (int i = 0; i < 2 * n; ++i) {
        const float *p = v + 3 * i;
        const float *normal = v + 3 * (2 * n + i);   // the normals follow all positions
        EXPECT_NEAR(std::hypot(p[0], p[2]), 0.5f, 1e-5f) << i;
        EXPECT_FLOAT_EQ(p[1], i < n ? 1.0f : -1.0f) << i;   // the end ring first
        EXPECT_NEAR(normal[1], 0.0f, 1e-6f);
        EXPECT_NEAR(std::hypot(normal[0], normal[2]), 1.0f, 1e-5f);
    }
    // The start ring is turned half a step against the end ring.
    const float end_angle = std::atan2(v[0], v[2]);
    const float start_angle = std::atan2(v[3 * n], v[3 * n + 2]);
    EXPECT_NEAR(std::remainder(end_angle - start_angle, 2.0f * ec::PI), std::fabs(ec::PI / n), 1e-4f);
}

TEST(EyeCandyShapes, TrianglesZigZagBetweenTheRingsAndWrap)
{
    Harness h;
    ec::CaplessCylinder column(&h.engine, {0, 0, 0}, {0, 2, 0}, {1, 1, 1}, 1.0f, 0.5f, 16);
    const uint16_t *ix = indices_of(*column.index_buffer);
    const int n = 8;
    const uint16_t first[6] = {0, 8, 9, 9, 1, 0};
    EXPECT_EQ(std::memcmp(ix, first, sizeof first), 0);
    const uint16_t last[6] = {7, 15, 8, 8, 0, 7};
    EXPECT_EQ(std::memcmp(ix + 6 * (n - 1), last, sizeof last), 0);
    // One side: one vertex per ring, two degenerate triangles.
    ec::CaplessCylinder thin(&h.engine, {0, 0, 0}, {0, 2, 0}, {1, 1, 1}, 1.0f, 0.5f, 1);
    const uint16_t *t = indices_of(*thin.index_buffer);
    const uint16_t degenerate[6] = {0, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(t, degenerate, sizeof degenerate), 0);
}

TEST(EyeCandyShapes, AGroupIsOneMeshWithColourBytes)
{
    Harness h;
    std::vector<ec::CaplessCylinders::CaplessCylinderItem> items = {
        {{0, 0, 0}, {0, 1, 0}, 1.0f, 0.5f, 1.5f, 0.25f, 0.3f, 0},   // sides 0: N = 1
        {{2, 0, 0}, {2, 1, 0}, 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, 0},
        {{4, 0, 0}, {4, 1, 0}, 0.0f, 0.0f, 1.0f, 1.0f, 0.3f, 7},     // 4 segments
    };
    ec::CaplessCylinders group(&h.engine, items);
    EXPECT_EQ(group.vertex_count, 2 + 2 + 8);
    EXPECT_EQ(group.facet_count, 2 + 2 + 8);
    const auto *v = reinterpret_cast<const ec::ShapeGroupVertex *>(
        static_cast<const ec::CpuDrawBuffer &>(*group.vertex_buffer).data());
    // component * 255 + 0.5, truncated, its low 8 bits: 1 -> 255, 0.5 -> 128, 1.5 -> 383 -> 127, 0.25 -> 64.
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[0].g, 128);
    EXPECT_EQ(v[0].b, 127);
    EXPECT_EQ(v[0].a, 64);
    EXPECT_EQ(v[2].g, 255);
    EXPECT_NEAR(v[2].x, 2.0f + 0.0f, 0.31f);   // absolute coordinates
    // The second item's indices follow the first item's two vertices.
    const uint16_t *ix = indices_of(*group.index_buffer);
    EXPECT_EQ(ix[6], 2);
    EXPECT_EQ(ix[12], 4);
    // A group without any segment builds no buffers.
    ec::CaplessCylinders empty(&h.engine, {{{0, 0, 0}, {0, 1, 0}, 1, 1, 1, 1, 0.3f, -1}});
    EXPECT_EQ(empty.facet_count, 0);
    EXPECT_EQ(empty.vertex_buffer, nullptr);
}

TEST(EyeCandyShapes, TheSwitchKeepsThemAllUndrawn)
{
    Harness h;
    ec::CaplessCylinder column(&h.engine, {0, 0, 0}, {0, 2, 0}, {1, 0, 0}, 0.5f, 0.5f, 16);
    ec::CaplessCylinders group(&h.engine, {{{0, 0, 0}, {0, 1, 0}, 1, 1, 1, 1, 0.3f, 8}});
    h.engine.draw_shapes = false;
    h.backend.combiner = ec::CpuBackend::Combiner::particle;
    column.draw();
    group.draw(0.5f);
    EXPECT_TRUE(h.backend.shape_draws.empty());
    EXPECT_EQ(h.backend.combiner, ec::CpuBackend::Combiner::particle);
    h.engine.draw_shapes = true;
    column.draw();
    group.draw(0.5f);
    ASSERT_EQ(h.backend.shape_draws.size(), 2u);
    EXPECT_FALSE(h.backend.shape_draws[0].group);
    EXPECT_EQ(h.backend.shape_draws[0].colour[0], 1.0f);
    EXPECT_EQ(h.backend.shape_draws[0].colour[3], 0.5f);
    EXPECT_EQ(h.backend.shape_draws[0].facet_count, 16);
    EXPECT_TRUE(h.backend.shape_draws[1].group);
    EXPECT_EQ(h.backend.shape_draws[1].alpha, 0.5f);
    // The particles' state comes back after a shape.
    EXPECT_EQ(h.backend.combiner, ec::CpuBackend::Combiner::particle);
}

TEST(EyeCandyShapes, UnmappableBuffersLeaveAnEmptyShapeAndOneLogLine)
{
    qd_test::LogCapture log;
    Harness h;
    h.backend.fail_maps = true;
    ec::CaplessCylinder column(&h.engine, {0, 0, 0}, {0, 2, 0}, {1, 0, 0}, 0.5f, 0.5f, 16);
    ec::CaplessCylinders group(&h.engine, {{{0, 0, 0}, {0, 1, 0}, 1, 1, 1, 1, 0.3f, 8}});
    EXPECT_EQ(column.facet_count, 0);
    EXPECT_EQ(group.facet_count, 0);
    column.draw();
    group.draw(1.0f);
    EXPECT_TRUE(h.backend.shape_draws.empty());
    EXPECT_EQ(log.count("could not write"), 1u);
}

} // namespace
