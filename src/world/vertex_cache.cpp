/*
 * Reorders a triangle list greedily: each step emits the waiting triangle with the highest score,
 * moves its vertices to the front of a simulated least-recently-used cache and rescores the
 * vertices in and just behind that cache. Scores, waiting lists and emitted flags live in one
 * `optimiser` and have to be brought up to date before the next choice. A separate simulation of a
 * first-in first-out cache measures how often a list misses.
 */
#include "world/vertex_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every vertex carries this base, so a triangle wholly outside the cache scores 36 and only the
// cache bonuses decide between triangles.
constexpr double vertex_base_score = 12.0;
constexpr double last_triangle_score = 0.75;
constexpr double position_power = 1.5;
// One triangle brings in at most three new vertices, so at most three old ones are pushed out per
// step.
constexpr uint32_t slots_beyond_cache = 3;

// The score of each position of an LRU cache of n entries and of the three slots just beyond it.
std::vector<double> position_scores(uint32_t n)
{
    std::vector<double> scores(n + slots_beyond_cache, 0.0);
    // With n = 16, positions 0 to 2 get 0.75, position 3 gets 1.0 and position 15 gets (1/13)^1.5,
    // about 0.02.
    for (uint32_t i = 0; i < n; ++i)
        scores[i] = i < 3 ? last_triangle_score
                          : std::pow(static_cast<double>(n - i) / static_cast<double>(n - 3), position_power);
    return scores;
}

struct optimiser {
    const uint32_t *triangles;   // 3 indices each
    uint32_t triangle_count;
    std::vector<double> vertex_score;
    std::vector<std::vector<uint32_t>> vertex_triangles;   // the triangles not yet emitted, by vertex
    std::vector<char> emitted;
    uint32_t first_open = 0;   // no triangle before it is still waiting

    double score(uint32_t t) const
    {
        const uint32_t *v = triangles + 3 * static_cast<size_t>(t);
        return vertex_score[v[0]] + vertex_score[v[1]] + vertex_score[v[2]];
    }

    // A vertex outside the cache scores the base alone, so the best triangle either touches the cache
    // or is the first one still waiting; equal scores go to the earlier triangle.
    uint32_t best(const std::vector<int64_t> &cache)
    {
        // At least one triangle must still be waiting, or the score below would read past the
        // list; the main loop calls this exactly once per triangle.
        while (first_open < triangle_count && emitted[first_open])
            ++first_open;
        uint32_t chosen = first_open;
        double chosen_score = score(first_open);
        for (int64_t v : cache) {
            if (v < 0)
                continue;
            for (uint32_t t : vertex_triangles[static_cast<size_t>(v)]) {
                const double s = score(t);
                if (s > chosen_score || (s == chosen_score && t < chosen)) {
                    chosen = t;
                    chosen_score = s;
                }
            }
        }
        return chosen;
    }

    void remove_from_vertices(uint32_t t)
    {
        // A triangle that repeats a vertex, such as 5 5 7, stands twice in that vertex's list, and
        // each pass erases one entry.
        for (int k = 0; k < 3; ++k) {
            auto &list = vertex_triangles[triangles[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]];
            auto it = std::find(list.begin(), list.end(), t);
            if (it != list.end())
                list.erase(it);
        }
    }
};

} // namespace

int optimize_vertex_cache_order(uint32_t *indices, uint32_t start, uint32_t count, uint32_t cache_size)
{
    if (indices == nullptr || count < 3 || count % 3 != 0 || cache_size <= 3)
        return 0;
    const uint32_t *list = indices + start;
    const uint32_t vertex_count = *std::max_element(list, list + count) + 1;
    const std::vector<double> position = position_scores(cache_size);
    optimiser o{list, count / 3, std::vector<double>(vertex_count, vertex_base_score),
                std::vector<std::vector<uint32_t>>(vertex_count), std::vector<char>(count / 3, 0)};
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k)
            o.vertex_triangles[list[3 * t + static_cast<uint32_t>(k)]].push_back(t);

    // The new order is collected apart because `list` and `o.triangles` still point into the
    // caller's array, which scoring reads until the last triangle is out.
    std::vector<uint32_t> out;
    out.reserve(count);
    std::vector<int64_t> cache(cache_size, -1), next;
    for (uint32_t emitted = 0; emitted < o.triangle_count; ++emitted) {
        const uint32_t t = o.best(cache);
        const uint32_t *v = list + 3 * static_cast<size_t>(t);
        out.insert(out.end(), v, v + 3);
        o.emitted[t] = 1;
        o.remove_from_vertices(t);
        next.assign(v, v + 3);
        for (int64_t c : cache)
            if (c >= 0 && c != v[0] && c != v[1] && c != v[2])
                next.push_back(c);
        // The entries pushed out land in the slots beyond the cache, whose score is 0.
        for (size_t p = 0; p < next.size() && p < position.size(); ++p) {
            const size_t vertex = static_cast<size_t>(next[p]);
            // A vertex without waiting triangles may keep a stale score, since no later score()
            // call reads it.
            if (!o.vertex_triangles[vertex].empty())
                o.vertex_score[vertex] = vertex_base_score + position[p];
        }
        next.resize(std::min<size_t>(next.size(), cache_size));
        next.resize(cache_size, -1);
        cache.swap(next);
    }
    std::copy(out.begin(), out.end(), indices + start);
    return 1;
}

float calculate_average_cache_miss_ratio(const uint32_t *indices, uint32_t start, uint32_t count, uint32_t cache_size)
{
    if (indices == nullptr || cache_size == 0 || cache_size >= count)
        return -1.0f;
    // The -1 fillers are 64-bit values, so they match no 32-bit index.
    std::vector<int64_t> ring(cache_size, -1);
    uint32_t next = 0, misses = 0;
    for (uint32_t i = start; i < start + count; ++i) {
        const int64_t index = indices[i];
        // A hit does not move the entry, which makes this first-in first-out. The list 0 1 2 2 1 3
        // with 4 entries misses four times: 4 * 3 / 6 = 2.0.
        if (std::find(ring.begin(), ring.end(), index) != ring.end())
            continue;
        ring[next] = index;
        next = (next + 1) % cache_size;
        ++misses;
    }
    return static_cast<float>(misses) * 3.0f / static_cast<float>(count);
}
