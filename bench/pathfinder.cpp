// The path planner beside a textbook A* written here for the purpose: eight neighbours with the same step
// costs (10 along a row or a column, 14 across), the same height-step rule, the same estimate (10 per cell
// of Manhattan distance), the same goal test and the same cap of 200,000 removals, over a height array of
// its own that it keeps from search to search; it tells a cell of the current search from an older one by
// a search stamp and keeps its open list in a binary heap of (f, cell) pairs, taking a cell it meets
// again with a lower cost as a new entry and skipping the stale one when it comes out. It has no random
// part in its costs and no cost bound (no target here is unwalkable, so the planner's bound is off too).
//
// The rows:
// - 16 short walks (15 to 40 cells) on a map of 256 x 256 tiles (1,536 x 1,536 cells) with ponds and
//   walls, the walks a player clicks on the map or the minimap; the target is at most 2x the textbook A*.
// - The worst cases: a serpentine of walls that makes the one path run through nearly every cell, and a
//   target that cannot be reached, so the search takes every cell it can (or stops at its cap). On a grid
//   of 258 x 258 cells (43 x 43 tiles, the nearest to 256 cells a side) and on a map of 256 x 256 tiles.
// Each side-by-side row runs both in every iteration, so that both meet the same machine, and reports
// their times and the ratio ours_over_textbook.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "core/loop_state.h"
#include "world/map_io.h"
#include "world/pathfinder.h"

namespace {

int quiet_add(uint32_t, uint32_t (*)(uint32_t, void *), void *) { return 1; }
void quiet_remove(int) {}
void quiet_post() {}

struct walk {
    int sx, sy, tx, ty;
};

// ---- the grids ----

pf_tile &cell(int n, int x, int y)
{
    return pf_tile_map[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)];
}

void flat_grid(int tiles, uint8_t z)
{
    tile_map_size_x = tile_map_size_y = tiles;
    const int n = tiles * 6;
    pf_tile_map.assign(static_cast<size_t>(n) * static_cast<size_t>(n), pf_tile{});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            pf_tile &t = cell(n, x, y);
            t.x = static_cast<uint32_t>(x);
            t.y = static_cast<uint32_t>(y);
            t.z = z;
        }
}

enum class layout { serpentine, unreachable };

// Walls every 8 columns, open at the top and the bottom in turn; for the unreachable case the target
// is also raised out of reach. From (0, 0) to the far corner.
walk worst_case(int tiles, layout kind)
{
    flat_grid(tiles, 10);
    const int n = tiles * 6;
    for (int y = 0; y < n; ++y)
        for (int x = 4; x < n; x += 8) {
            const bool open_at_top = (x / 8) % 2 == 0;
            if (open_at_top ? y < n - 2 : y > 1)
                cell(n, x, y).z = 0;
        }
    if (kind == layout::unreachable)
        pf_tile_map.back().z = 13;
    return {0, 0, n - 1, n - 1};
}

// The C standard's sample generator, so that the map and the walks are the same on every machine.
struct sample_random {
    uint32_t state;
    int below(int n)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7fff) % n;
    }
};

// Rolling ground (heights 20 to 26, never more than 2 between neighbours), round ponds and straight
// walls of buildings; then 16 walks between walkable cells 15 to 40 cells apart.
std::vector<walk> island(int tiles)
{
    flat_grid(tiles, 0);
    const int n = tiles * 6;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            cell(n, x, y).z = static_cast<uint8_t>(23 + (x / 7 % 7 - 3) / 2 + (y / 9 % 5 - 2) / 2);
    sample_random r{12345};
    for (int i = 0; i < n * n / 600; ++i) {
        const int cx = r.below(n), cy = r.below(n), radius = 2 + r.below(6);
        for (int y = std::max(0, cy - radius); y <= std::min(n - 1, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x <= std::min(n - 1, cx + radius); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    cell(n, x, y).z = 0;
    }
    for (int i = 0; i < n * n / 1200; ++i) {
        const int x0 = r.below(n), y0 = r.below(n), length = 6 + r.below(14);
        const bool across = r.below(2) == 0;
        for (int k = 0; k < length; ++k) {
            const int x = across ? x0 + k : x0, y = across ? y0 : y0 + k;
            if (x < n && y < n)
                cell(n, x, y).z = 0;
        }
    }
    std::vector<walk> walks;
    while (walks.size() < 16) {
        const int sx = r.below(n), sy = r.below(n);
        const int tx = sx + (r.below(2) ? 1 : -1) * (15 + r.below(26));
        const int ty = sy + (r.below(2) ? 1 : -1) * r.below(41);
        if (tx < 0 || ty < 0 || tx >= n || ty >= n || cell(n, sx, sy).z == 0 || cell(n, tx, ty).z == 0)
            continue;
        walks.push_back({sx, sy, tx, ty});
    }
    return walks;
}

// ---- the textbook A* ----

class textbook_a_star {
public:
    // Copies the heights of the current grid; everything else it keeps is sized once here.
    textbook_a_star() : n_(tile_map_size_x * 6)
    {
        const size_t cells = pf_tile_map.size();
        z_.resize(cells);
        for (size_t i = 0; i < cells; ++i)
            z_[i] = pf_tile_map[i].z;
        g_.assign(cells, 0);
        parent_.assign(cells, -1);
        seen_.assign(cells, 0);
        closed_.assign(cells, 0);
    }

    // The number of cells on the path found, or 0 when there is none.
    int find(const walk &w)
    {
        ++stamp_;
        heap_.clear();
        const int start = index(w.sx, w.sy), goal_x = w.tx, goal_y = w.ty;
        if (z_[static_cast<size_t>(start)] == 0)
            return 0;
        open(start, -1, 0, goal_x, goal_y);
        for (int removals = 0; !heap_.empty();) {
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            const int c = heap_.back().second;
            heap_.pop_back();
            if (closed_[static_cast<size_t>(c)] == stamp_)
                continue;   // a stale entry of a cell reached again more cheaply
            if (++removals > PF_MAX_REMOVALS)
                return 0;
            closed_[static_cast<size_t>(c)] = stamp_;
            const int cx = c % n_, cy = c / n_;
            if (cx == goal_x && cy == goal_y)
                return path_length(c);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = cx + dx, y = cy + dy;
                    if ((dx == 0 && dy == 0) || x < 0 || y < 0 || x >= n_ || y >= n_)
                        continue;
                    const int m = index(x, y);
                    const size_t mi = static_cast<size_t>(m);
                    if (closed_[mi] == stamp_ || z_[mi] == 0 ||
                        std::abs(int{z_[mi]} - int{z_[static_cast<size_t>(c)]}) > 2)
                        continue;
                    const uint32_t g = g_[static_cast<size_t>(c)] + (dx == 0 || dy == 0 ? 10 : 14);
                    if (seen_[mi] == stamp_ && g >= g_[mi])
                        continue;
                    open(m, c, g, goal_x, goal_y);
                }
        }
        return 0;
    }

private:
    int index(int x, int y) const { return y * n_ + x; }
    void open(int i, int from, uint32_t g, int goal_x, int goal_y)
    {
        const size_t at = static_cast<size_t>(i);
        seen_[at] = stamp_;
        g_[at] = g;
        parent_[at] = from;
        const uint32_t h = 10u * static_cast<uint32_t>(std::abs(i % n_ - goal_x) + std::abs(i / n_ - goal_y));
        heap_.emplace_back(g + h, i);
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    }
    int path_length(int c) const
    {
        int cells = 0;
        for (; c >= 0; c = parent_[static_cast<size_t>(c)])
            ++cells;
        return cells;
    }

    int n_;
    std::vector<uint8_t> z_;
    std::vector<uint32_t> g_;
    std::vector<int> parent_;
    std::vector<uint32_t> seen_, closed_;
    uint32_t stamp_ = 0;
    std::vector<std::pair<uint32_t, int>> heap_;   // a binary min-heap on f
};

// ---- the two sides ----

struct scene {
    std::vector<walk> walks;
    scene(std::vector<walk> w) : walks(std::move(w))
    {
        pf_timer = {quiet_add, quiet_remove, quiet_post};
        own_step_duration = 250;
    }
    ~scene()
    {
        pf_destroy_path();
        pf_use_sdl_timer();
        std::vector<pf_tile>().swap(pf_tile_map);
        pf_src_tile = pf_dst_tile = pf_cur_tile = nullptr;
        tile_map_size_x = tile_map_size_y = 0;
        own_tile = {};
        own_step_duration = -1;
    }
    int ours()
    {
        int found = 0;
        for (const walk &w : walks) {
            own_tile = {.known = 1, .x = w.sx, .y = w.sy};
            found += pf_find_path(w.tx, w.ty);
        }
        return found;
    }
    int textbook(textbook_a_star &search)
    {
        int found = 0;
        for (const walk &w : walks)
            found += search.find(w) > 0;
        return found;
    }
};

std::vector<walk> short_walks() { return island(256); }
std::vector<walk> worst(int tiles, layout kind) { return {worst_case(tiles, kind)}; }

void BM_Ours(benchmark::State &state, std::vector<walk> (*make)())
{
    scene s(make());
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ours());
}

void BM_Textbook(benchmark::State &state, std::vector<walk> (*make)())
{
    scene s(make());
    textbook_a_star search;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.textbook(search));
}

void BM_SideBySide(benchmark::State &state, std::vector<walk> (*make)())
{
    scene s(make());
    textbook_a_star search;
    double ours_s = 0, textbook_s = 0;
    int ours_found = 0, textbook_found = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ours_found = s.ours();
        const auto t1 = std::chrono::steady_clock::now();
        textbook_found = s.textbook(search);
        const auto t2 = std::chrono::steady_clock::now();
        ours_s += std::chrono::duration<double>(t1 - t0).count();
        textbook_s += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours_s / n * 1e3;
    state.counters["textbook_ms"] = textbook_s / n * 1e3;
    state.counters["ours_over_textbook"] = ours_s / textbook_s;
    state.counters["found"] = ours_found;
    state.counters["textbook_found"] = textbook_found;
}

std::vector<walk> serpentine_258_cells() { return worst(43, layout::serpentine); }
std::vector<walk> unreachable_258_cells() { return worst(43, layout::unreachable); }
std::vector<walk> serpentine_256_tiles() { return worst(256, layout::serpentine); }
std::vector<walk> unreachable_256_tiles() { return worst(256, layout::unreachable); }

} // namespace

BENCHMARK_CAPTURE(BM_SideBySide, short_walks_256_tiles, short_walks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, short_walks_256_tiles, short_walks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Textbook, short_walks_256_tiles, short_walks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, serpentine_258_cells, serpentine_258_cells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, unreachable_258_cells, unreachable_258_cells)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, serpentine_256_tiles, serpentine_256_tiles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, unreachable_256_tiles, unreachable_256_tiles)->Unit(benchmark::kMillisecond);
