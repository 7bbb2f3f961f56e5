// The scene tree against testing every item: a view that sees about 5 % of 100,000 items, and the build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/bbox_tree.h"
#include "render/frustum.h"

namespace {

constexpr uint32_t item_count = 100000;
constexpr float world = 1500.0f;

struct mat {
    float m[16];
};


// Looking straight down from `height` over (x, y) with a square opening of `half` at the near plane 1.
frustum top_down(float x, float y, float height, float half)
{
    mat p{};
    p.m[0] = 1.0f / half;
    p.m[5] = 1.0f / half;
    p.m[10] = -(400.0f + 1.0f) / (400.0f - 1.0f);
    p.m[11] = -1;
    p.m[14] = -2 * 400.0f / (400.0f - 1.0f);
    mat v{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -height, 1}};
    frustum f{};
    extract_frustum_planes(f, p.m, v.m);
    return f;
}

bbox_items *make_scene()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0.0f, world), size(0.2f, 3.0f), h(0.0f, 5.0f);
    std::uniform_int_distribution<int> kind(0, 3), texture(0, 200);
    bbox_items *list = create_bbox_items(1024);
    for (uint32_t i = 0; i < item_count; ++i) {
        aabbox b{};
        b.bbox_min[0] = at(rng);
        b.bbox_min[1] = at(rng);
        b.bbox_min[2] = h(rng);
        for (int a = 0; a < 3; ++a)
            b.bbox_max[a] = b.bbox_min[a] + size(rng);
        const uint32_t key = static_cast<uint32_t>(texture(rng));
        switch (kind(rng)) {
        case 0: add_terrain_to_list(list, i, b, key); break;
        case 1: add_2dobject_to_list(list, i, b, 0, key); break;
        default: add_3dobject_to_list(list, i << 12, b, 0, 0, 0, 1, key); break;
        }
    }
    return list;
}

bool outside(const aabbox &box, const frustum &f)
{
    for (int i = 0; i < 6; ++i) {
        const frustum_plane &p = f.planes[i];
        float d = p.plane[3];
        for (int a = 0; a < 3; ++a)
            d += p.plane[a] * (p.mask[a] ? box.bbox_max[a] : box.bbox_min[a]);
        if (d < 0)
            return true;
    }
    return false;
}

struct scene {
    bbox_items *items = make_scene();
    frustum view{};
    double visible_share = 0;
    scene()
    {
        // Widen the view until it sees about 5 % of the items.
        for (float half = 0.05f; half < 2.0f; half += 0.01f) {
            view = top_down(world / 2, world / 2, 300.0f, half);
            uint32_t seen = 0;
            for (const bbox_item &i : items->items)
                seen += outside(i.bbox, view) ? 0 : 1;
            visible_share = static_cast<double>(seen) / item_count;
            if (visible_share >= 0.05)
                break;
        }
    }
};

scene &the_scene()
{
    static scene s;
    return s;
}

void BM_FrustumQueryTree(benchmark::State &state)
{
    scene &s = the_scene();
    bbox_tree *tree = build_bbox_tree();
    init_bbox_tree(tree, s.items);
    for (auto _ : state) {
        set_all_intersect_update_needed(tree);
        set_frustum(tree, s.view, 63);
        check_bbox_tree(tree);
        benchmark::DoNotOptimize(tree->intersect[0].items.size());
    }
    state.counters["visible_share"] = s.visible_share;
    state.counters["listed"] = tree->intersect[0].items.size();
    free_bbox_tree(tree);
}
BENCHMARK(BM_FrustumQueryTree)->Unit(benchmark::kMicrosecond);

// Every item tested against the six planes and the visible ones copied; `sorted` also puts them in the
// lists' order, as the tree's query does.
void brute_force_query(benchmark::State &state, bool sorted)
{
    scene &s = the_scene();
    std::vector<bbox_item> out;
    out.reserve(item_count);
    for (auto _ : state) {
        out.clear();
        for (const bbox_item &i : s.items->items)
            if (!outside(i.bbox, s.view))
                out.push_back(i);
        if (sorted)
            std::sort(out.begin(), out.end(), comp_items);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["listed"] = out.size();
}

void BM_FrustumQueryBruteForce(benchmark::State &state)
{
    brute_force_query(state, true);
}
BENCHMARK(BM_FrustumQueryBruteForce)->Unit(benchmark::kMicrosecond);

// The plane tests alone, without putting the result in order: the brute force's lower bound.
void BM_FrustumTestEveryItemUnsorted(benchmark::State &state)
{
    brute_force_query(state, false);
}
BENCHMARK(BM_FrustumTestEveryItemUnsorted)->Unit(benchmark::kMicrosecond);

void BM_TreeBuild(benchmark::State &state)
{
    scene &s = the_scene();
    for (auto _ : state) {
        bbox_tree *tree = build_bbox_tree();
        init_bbox_tree(tree, s.items);
        benchmark::DoNotOptimize(tree->nodes.size());
        state.counters["nodes"] = tree->nodes.size();
        free_bbox_tree(tree);
    }
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);

} // namespace
