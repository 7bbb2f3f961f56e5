/*
 * Checks the labelling of connected floor cells against a separate flood fill, first on small
 * drawn maps, then on pseudo-random ones. Both sides must agree on the exact id of each cell, not
 * just on the grouping. The remaining tests cover the refusal when ids run out and the cluster
 * grid behind get_cluster, which set_clusters and compute_clusters replace. That grid outlives a
 * single call, so the last test clears it before relying on its contents.
 */
#include "render/cluster.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <climits>
#include <cstdint>
#include <vector>

#include "world/map.h"

namespace {

// Cells are stored row by row: (x, y) is at y * w + x.
struct grid {
    int w, h;
    std::vector<uint8_t> floor;
};

// Rows of '#' (floor) and '.' (nothing).
grid parse(const std::vector<std::string> &rows)
{
    // The width comes from the first row, so there must be at least one row and all must be
    // equally long, or later cells would shift.
    grid g{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const auto &r : rows)
        for (char c : r)
            g.floor.push_back(c == '#' ? 1 : 0);
    return g;
}

// Eight-way flood fill: the reference regions.
std::vector<int> regions(const grid &g, int &count)
{
    // 0 stands for both no floor and not yet visited; the floor test tells them apart.
    std::vector<int> region(g.floor.size(), 0);
    count = 0;
    for (int start = 0; start < g.w * g.h; ++start) {
        if (!g.floor[start] || region[start])
            continue;
        ++count;
        std::vector<int> stack{start};
        // Cells are marked when pushed, not when popped, so none enters the stack twice.
        region[start] = count;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % g.w, y = at / g.w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Without this check a step off the right edge would land in the next row:
                    // with w = 4, (4, 0) gives index 4, which is cell (0, 1).
                    if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h)
                        continue;
                    const int n = ny * g.w + nx;
                    if (g.floor[n] && !region[n]) {
                        region[n] = count;
                        stack.push_back(n);
                    }
                }
        }
    }
    return region;
}

// One id per connected region, ids 1..n in the order the regions are first met, 0 off the floor.
void expect_one_id_per_region(const grid &g, const char *name)
{
    // The filler 99 exposes cells off the floor that the call fails to set to 0.
    std::vector<uint16_t> ids(g.floor.size(), 99);
    int expected_count = 0;
    const std::vector<int> reference = regions(g, expected_count);
    EXPECT_EQ(label_clusters(g.floor.data(), g.w, g.h, ids.data()), expected_count) << name;
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], reference[i]) << name << " cell " << i;
}

} // namespace

TEST(MapClusters, ConnectedRegionsGetOneIdEach)
{
    const struct {
        const char *name;
        std::vector<std::string> rows;
    } cases[] = {
        {"no floor", {"....", "...."}},
        {"corner contact", {"#...", ".#..", "..#.", "...#"}},
        {"anti-diagonal contact", {"...#", "..#.", ".#..", "#..."}},
        {"row 0 gap kept apart", {"##.##", ".....", "#...#"}},
        {"U shape", {"#...#", "#...#", "#####"}},
        // Labels chained over several steps: every arm joins only further down.
        {"comb joined at the bottom", {"#.#.#.#.#", "#.#.#.#.#", "#.#.#.#.#", "#########"}},
        {"staircase of U shapes", {"#.#.#.#", "#.#.#.#", "#.###.#", "#.....#", "#######"}},
        {"W joined right to left", {"#...#...#", "#...#...#", ".#.#.#.#.", "..#...#..", "...###..."}},
        {"checkerboard", {"#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#."}},
        {"separate rooms", {"##..##", "##..##", "......", "##..##"}},
        {"spiral", {"#######", "......#", "#####.#", "#...#.#", "#.###.#", "#.....#", "#######"}},
    };
    for (const auto &c : cases)
        expect_one_id_per_region(parse(c.rows), c.name);
}

TEST(MapClusters, RandomFloorsMatchAFloodFill)
{
    uint32_t state = 12345;
    for (int round = 0; round < 30; ++round) {
        grid g{37, 23, {}};
        for (int i = 0; i < g.w * g.h; ++i) {
            // Unsigned wraparound is well defined, so the fixed seed yields the same 30 grids on
            // every run.
            state = state * 1103515245u + 12345u;
            // Uses the upper bits, since the low bits of such a generator repeat quickly; about 45
            // percent of the cells become floor.
            g.floor.push_back(((state >> 16) % 100) < 45 ? 1 : 0);
        }
        expect_one_id_per_region(g, "random");
    }
}

TEST(MapClusters, MoreRegionsThanIdsAreRefused)
{
    // Isolated cells on every other row and column: 256 x 257 = 65,792 regions.
    grid g{512, 514, std::vector<uint8_t>(512 * 514, 0)};
    // Steps of 2 leave a gap even diagonally, so no two cells join, and the count exceeds the
    // 65,535 nonzero values of a uint16_t.
    for (int y = 0; y < g.h; y += 2)
        for (int x = 0; x < g.w; x += 2)
            g.floor[y * g.w + x] = 1;
    // Starting from 7 shows that a refused call still zeroes the whole output.
    std::vector<uint16_t> ids(g.floor.size(), 7);
    EXPECT_EQ(label_clusters(g.floor.data(), g.w, g.h, ids.data()), -1);
    for (uint16_t id : ids)
        ASSERT_EQ(id, 0);
}

TEST(MapClusters, GridLookupsAndStoredGrids)
{
    destroy_clusters_array();
    EXPECT_EQ(get_cluster(0, 0), 0);
    int tiles_x = 1, tiles_y = 2;   // 6 x 12 cells
    std::vector<uint16_t> stored(72);
    // Storing index + 1 makes each value name its cell and keeps 0 free for "no cluster".
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<uint16_t>(i + 1);
    set_clusters(stored.data(), tiles_x, tiles_y, stored.size());
    EXPECT_EQ(get_cluster(0, 0), 1);
    EXPECT_EQ(get_cluster(5, 11), 72);
    EXPECT_EQ(get_cluster(2, 3), 3 * 6 + 2 + 1);
    // Without a range check, (6, 0) would read index 6, the start of the next row, and (0, 12)
    // would read past the end.
    const int outside[][2] = {{-1, 0}, {0, -1}, {6, 0}, {0, 12}};
    for (const auto &o : outside)
        EXPECT_EQ(get_cluster(o[0], o[1]), 0) << o[0] << "," << o[1];
    // A stored grid too short for the map is refused.
    set_clusters(stored.data(), tiles_x, tiles_y, 71);
    // This cell held 1 before, so the refused call also drops the earlier grid.
    EXPECT_EQ(get_cluster(0, 0), 0);
    std::vector<uint8_t> floor(72, 1);
    // The hole in the corner leaves the other 71 cells connected, hence one cluster.
    floor[0] = 0;
    EXPECT_EQ(compute_clusters(floor.data(), tiles_x, tiles_y, floor.size()), 1);
    EXPECT_EQ(get_cluster(0, 0), 0);
    EXPECT_EQ(get_cluster(1, 0), 1);
    destroy_clusters_array();
    EXPECT_EQ(get_cluster(1, 0), 0);
    EXPECT_EQ(get_actor_cluster(), 0);
    // Map sizes whose cell counts overflow an int are refused, whatever buffer comes with them.
    tiles_x = INT_MAX / 2;
    tiles_y = 1;
    // SIZE_MAX rules out a refusal for a short buffer; 1,073,741,823 tiles of 6 cells are already
    // too many for an int in one row.
    set_clusters(stored.data(), tiles_x, tiles_y, SIZE_MAX);
    EXPECT_EQ(get_cluster(0, 0), 0);
    EXPECT_EQ(compute_clusters(floor.data(), tiles_x, tiles_y, SIZE_MAX), -1);
}
