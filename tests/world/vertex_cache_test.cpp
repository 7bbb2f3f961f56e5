// The vertex-cache order optimiser on a grid mesh (the miss ratio before and after is printed), on small
// lists whose best order follows from the scoring rule, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "world/vertex_cache.h"

namespace {

// A grid of n x n quads, two triangles each, in row order.
std::vector<uint32_t> grid(uint32_t n)
{
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            const uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            out.insert(out.end(), {a, b, d, a, d, c});
        }
    return out;
}

std::multiset<std::vector<uint32_t>> triangles_of(const std::vector<uint32_t> &list)
{
    std::multiset<std::vector<uint32_t>> out;
    for (size_t i = 0; i < list.size(); i += 3) {
        // The winding is kept: each triangle is compared from its smallest index on, turned, not sorted.
        std::vector<uint32_t> t(list.begin() + i, list.begin() + i + 3);
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.insert(t);
    }
    return out;
}

} // namespace

TEST(VertexCache, GridMeshMissesLessAfterReordering)
{
    std::vector<uint32_t> mesh = grid(48);
    const std::vector<uint32_t> before_list = mesh;
    const float before = calculate_average_cache_miss_ratio(mesh.data(), 0, static_cast<uint32_t>(mesh.size()), 16);
    ASSERT_EQ(optimize_vertex_cache_order(mesh.data(), 0, static_cast<uint32_t>(mesh.size()), 32), 1);
    const float after = calculate_average_cache_miss_ratio(mesh.data(), 0, static_cast<uint32_t>(mesh.size()), 16);
    std::printf("grid 48 x 48, FIFO cache of 16: %.3f misses per triangle before, %.3f after\n", before, after);
    ::testing::Test::RecordProperty("misses_before", std::to_string(before));
    ::testing::Test::RecordProperty("misses_after", std::to_string(after));
    // Row order misses about one vertex per triangle once a row no longer fits the cache.
    EXPECT_GT(before, 0.9f);
    EXPECT_LT(after, before * 0.8f);
    EXPECT_EQ(triangles_of(mesh), triangles_of(before_list)) << "the same triangles, each with its winding";
}

TEST(VertexCache, ASharingTriangleFollowsTheFirst)
{
    // A and B share the edge 1-2; C shares nothing. A goes first (every score is equal, the first wins),
    // then B, whose two cached vertices score highest.
    std::vector<uint32_t> list = {0, 1, 2, 5, 6, 7, 2, 1, 3};
    ASSERT_EQ(optimize_vertex_cache_order(list.data(), 0, 9, 8), 1);
    EXPECT_EQ(list, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 5, 6, 7}));

    std::vector<uint32_t> one = {4, 2, 9};
    ASSERT_EQ(optimize_vertex_cache_order(one.data(), 0, 3, 4), 1);
    EXPECT_EQ(one, (std::vector<uint32_t>{4, 2, 9}));

    // Only the range given is touched.
    std::vector<uint32_t> offset = {9, 9, 9, 0, 1, 2, 5, 6, 7, 2, 1, 3, 8};
    ASSERT_EQ(optimize_vertex_cache_order(offset.data(), 3, 9, 8), 1);
    EXPECT_EQ(offset, (std::vector<uint32_t>{9, 9, 9, 0, 1, 2, 2, 1, 3, 5, 6, 7, 8}));
}

TEST(VertexCache, RefusalsLeaveTheListAlone)
{
    std::vector<uint32_t> list = {0, 1, 2, 2, 1, 3};
    const std::vector<uint32_t> kept = list;
    EXPECT_EQ(optimize_vertex_cache_order(list.data(), 0, 2, 8), 0) << "fewer than 3";
    EXPECT_EQ(optimize_vertex_cache_order(list.data(), 0, 4, 8), 0) << "not whole triangles";
    EXPECT_EQ(optimize_vertex_cache_order(list.data(), 0, 6, 3), 0) << "a cache of 3";
    EXPECT_EQ(list, kept);
}

TEST(VertexCache, MissRatioOfAFirstInFirstOutCache)
{
    // 0 1 2 | 2 1 3 | 4 0 5 with 4 entries: misses 0 1 2, 3, 4, then 0 was pushed out by 4 and misses,
    // then 5: 7 misses over 3 triangles.
    const std::vector<uint32_t> list = {0, 1, 2, 2, 1, 3, 4, 0, 5};
    EXPECT_FLOAT_EQ(calculate_average_cache_miss_ratio(list.data(), 0, 9, 4), 7.0f * 3 / 9);
    EXPECT_FLOAT_EQ(calculate_average_cache_miss_ratio(list.data(), 0, 9, 8), 6.0f * 3 / 9);
    EXPECT_EQ(calculate_average_cache_miss_ratio(list.data(), 0, 9, 0), -1.0f);
    EXPECT_EQ(calculate_average_cache_miss_ratio(list.data(), 0, 9, 9), -1.0f) << "a cache as large as the list";
    EXPECT_FLOAT_EQ(calculate_average_cache_miss_ratio(list.data(), 3, 6, 4), 6.0f * 3 / 6) << "2 1 3 4 0 5 are all new";
}
