// The path planner's worst cases beside a plain breadth-first search of the same grid (eight neighbours,
// the same height-step rule, a queue and a visited array): a serpentine of walls that makes the one path
// run through nearly every cell, and a target that cannot be reached, so the search takes every cell it
// can (or stops at its cap of 200,000 removals). On a grid of 258 x 258 cells (43 x 43 tiles, the nearest
// to 256 cells a side) and on a map of 256 x 256 tiles. The target is under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <vector>

#include "actors/actors.h"
#include "world/map_io.h"
#include "world/pathfinder.h"

namespace {

int quiet_add(uint32_t, uint32_t (*)(uint32_t, void *), void *) { return 1; }
void quiet_remove(int) {}
void quiet_post() {}

enum class layout { serpentine, unreachable };

// Walls every 8 columns, open at the top and the bottom in turn; for the unreachable case the target
// is also raised out of reach.
void build(int tiles, layout kind, int &tx, int &ty)
{
    tile_map_size_x = tile_map_size_y = tiles;
    const int n = tiles * 6;
    pf_tile_map.assign(static_cast<size_t>(n) * static_cast<size_t>(n), pf_tile{});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            pf_tile &t = pf_tile_map[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)];
            t.x = static_cast<uint32_t>(x);
            t.y = static_cast<uint32_t>(y);
            t.z = 10;
            if (x % 8 == 4) {
                const bool open_at_top = (x / 8) % 2 == 0;
                if (open_at_top ? y < n - 2 : y > 1)
                    t.z = 0;
            }
        }
    tx = n - 1;
    ty = n - 1;
    if (kind == layout::unreachable)
        pf_tile_map.back().z = 13;
}

struct scene {
    actor me;
    int tx = 0, ty = 0;
    scene(int tiles, layout kind)
    {
        pf_timer = {quiet_add, quiet_remove, quiet_post};
        build(tiles, kind, tx, ty);
        me.x_tile_pos = 0;
        me.y_tile_pos = 0;
        me.step_duration = 250;
    }
    ~scene()
    {
        pf_destroy_path();
        pf_use_sdl_timer();
        std::vector<pf_tile>().swap(pf_tile_map);
        pf_src_tile = pf_dst_tile = pf_cur_tile = nullptr;
        tile_map_size_x = tile_map_size_y = 0;
    }
};

// The baseline: the cells a breadth-first search reaches before it meets the target, or all it can.
int bfs(int n, int sx, int sy, int tx, int ty)
{
    std::vector<uint8_t> seen(pf_tile_map.size(), 0);
    std::vector<uint32_t> queue;
    queue.reserve(pf_tile_map.size());
    const auto at = [n](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x); };
    queue.push_back(static_cast<uint32_t>(at(sx, sy)));
    seen[at(sx, sy)] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const pf_tile &c = pf_tile_map[queue[head]];
        if (static_cast<int>(c.x) == tx && static_cast<int>(c.y) == ty)
            return static_cast<int>(head);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = static_cast<int>(c.x) + dx, y = static_cast<int>(c.y) + dy;
                if ((dx == 0 && dy == 0) || x < 0 || y < 0 || x >= n || y >= n)
                    continue;
                const size_t i = at(x, y);
                const pf_tile &m = pf_tile_map[i];
                if (seen[i] || m.z == 0 || std::abs(int{m.z} - int{c.z}) > 2)
                    continue;
                seen[i] = 1;
                queue.push_back(static_cast<uint32_t>(i));
            }
    }
    return -1;
}

void BM_AStar(benchmark::State &state, int tiles, layout kind)
{
    scene s(tiles, kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(pf_find_path(&s.me, s.tx, s.ty));
}

void BM_BreadthFirst(benchmark::State &state, int tiles, layout kind)
{
    scene s(tiles, kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(bfs(tiles * 6, 0, 0, s.tx, s.ty));
}

} // namespace

BENCHMARK_CAPTURE(BM_AStar, serpentine_258_cells, 43, layout::serpentine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BreadthFirst, serpentine_258_cells, 43, layout::serpentine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AStar, unreachable_258_cells, 43, layout::unreachable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BreadthFirst, unreachable_258_cells, 43, layout::unreachable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AStar, serpentine_256_tiles, 256, layout::serpentine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BreadthFirst, serpentine_256_tiles, 256, layout::serpentine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AStar, unreachable_256_tiles, 256, layout::unreachable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BreadthFirst, unreachable_256_tiles, 256, layout::unreachable)->Unit(benchmark::kMillisecond);
