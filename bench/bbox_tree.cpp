// The scene tree against testing every item: a view that sees about 5 % of 100,000 items, the build, and
// removing dynamic items while the lists are current. Queries count the allocations they make.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "render/bbox_tree.h"
#include "render/frustum.h"

// Every allocation of the program is counted, so that a benchmark can tell how many its loop makes. The
// replacements stay out of line: inlined, the compiler sees free() meet a pointer that new gave and warns.
std::atomic<uint64_t> allocations{0};

[[gnu::noinline]] void *operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void *p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void *p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void *operator new[](size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete[](void *p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void *p, size_t) noexcept { std::free(p); }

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

// The view's query with a few hundred dynamic items in the tree, as particles and lights are.
void add_dynamic_items(bbox_tree *tree, uint32_t count)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(0.0f, world), size(0.5f, 4.0f);
    for (uint32_t i = 0; i < count; ++i) {
        aabbox b{};
        for (int a = 0; a < 2; ++a)
            b.bbox_min[a] = at(rng);
        b.bbox_min[2] = 0;
        for (int a = 0; a < 3; ++a)
            b.bbox_max[a] = b.bbox_min[a] + size(rng);
        add_particle_to_abt(tree, 200000 + i, b, GL_SRC_ALPHA, GL_ONE);
    }
}

void BM_FrustumQueryTree(benchmark::State &state)
{
    scene &s = the_scene();
    bbox_tree *tree = build_bbox_tree();
    init_bbox_tree(tree, s.items);
    add_dynamic_items(tree, static_cast<uint32_t>(state.range(0)));
    set_frustum(tree, s.view, 63);
    check_bbox_tree(tree);   // warm: the lists have grown to their size
    const uint64_t before = allocations.load();
    for (auto _ : state) {
        set_all_intersect_update_needed(tree);
        set_frustum(tree, s.view, 63);
        check_bbox_tree(tree);
        benchmark::DoNotOptimize(tree->intersect[0].items.size());
    }
    state.counters["allocations_per_query"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["visible_share"] = s.visible_share;
    state.counters["listed"] = tree->intersect[0].items.size();
    free_bbox_tree(tree);
}
BENCHMARK(BM_FrustumQueryTree)->Arg(0)->Arg(500)->ArgName("dynamic")->Unit(benchmark::kMicrosecond);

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

// The baseline the tree must beat: every box tested against the six planes in a structure-of-arrays layout,
// eight boxes at a time, and the visible ones copied out (in the boxes' own order, not sorted).
struct soa_boxes {
    std::vector<float> lo[3], hi[3];
    explicit soa_boxes(const std::vector<bbox_item> &items)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a].resize(items.size() + 1024, 0.0f);
            hi[a].resize(items.size() + 1024, 0.0f);
        }
        for (size_t i = 0; i < items.size(); ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a][i] = items[i].bbox.bbox_min[a];
                hi[a][i] = items[i].bbox.bbox_max[a];
            }
    }
};

constexpr size_t soa_block = 1024;

// One plane over one block of boxes: a fixed trip count, so that the compiler vectorises it.
void plane_block(const frustum_plane &pl, const float *x, const float *y, const float *z, int32_t *outside)
{
    const float a = pl.plane[0], b = pl.plane[1], c = pl.plane[2], d = pl.plane[3];
    for (size_t i = 0; i < soa_block; ++i)
        outside[i] |= a * x[i] + b * y[i] + c * z[i] + d < 0.0f ? -1 : 0;
}

struct soa_scan {
    const std::vector<bbox_item> &items;
    const soa_boxes &boxes;
    const frustum &view;
    std::vector<int32_t> outside;
    std::vector<bbox_item> out;
    size_t padded;
    soa_scan(const std::vector<bbox_item> &all, const soa_boxes &b, const frustum &f)
        : items(all), boxes(b), view(f), padded((all.size() + soa_block - 1) / soa_block * soa_block)
    {
        outside.resize(padded);
        out.reserve(all.size());
    }
    void run()
    {
        std::fill(outside.begin(), outside.end(), 0);
        for (size_t i = 0; i < padded; i += soa_block)
            for (int p = 0; p < 6; ++p) {
                const frustum_plane &pl = view.planes[p];
                const float *c[3];
                for (int a = 0; a < 3; ++a)
                    c[a] = (pl.mask[a] ? boxes.hi[a] : boxes.lo[a]).data() + i;
                plane_block(pl, c[0], c[1], c[2], outside.data() + i);
            }
        out.clear();
        for (size_t i = 0; i < items.size(); ++i)
            if (!outside[i])
                out.push_back(items[i]);
        benchmark::DoNotOptimize(out.data());
    }
};

void BM_FrustumScanSoA(benchmark::State &state)
{
    scene &s = the_scene();
    static const soa_boxes boxes(s.items->items);
    soa_scan scan(s.items->items, boxes, s.view);
    for (auto _ : state)
        scan.run();
    state.counters["listed"] = scan.out.size();
}
BENCHMARK(BM_FrustumScanSoA)->Unit(benchmark::kMicrosecond);

// Taking dynamic items out of a tree that holds n of them while all three lists are current, and putting
// them back (which the timing leaves out). Baseline: the same items in one array, found by a scan and
// erased, as the root's array once held every dynamic item.
std::vector<aabbox> dynamic_boxes(uint32_t count)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> at(0.0f, world), size(0.5f, 4.0f);
    std::vector<aabbox> boxes(count);
    for (aabbox &b : boxes) {
        for (int a = 0; a < 2; ++a)
            b.bbox_min[a] = at(rng);
        b.bbox_min[2] = 0;
        for (int a = 0; a < 3; ++a)
            b.bbox_max[a] = b.bbox_min[a] + size(rng);
    }
    return boxes;
}

constexpr uint32_t removals_per_round = 256;

void BM_DynamicRemoval(benchmark::State &state)
{
    scene &s = the_scene();
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    const std::vector<aabbox> boxes = dynamic_boxes(count);
    bbox_tree *tree = build_bbox_tree();
    init_bbox_tree(tree, s.items);
    for (uint32_t i = 0; i < count; ++i)
        add_particle_to_abt(tree, i, boxes[i], GL_SRC_ALPHA, GL_ONE);
    for (uint32_t which = 0; which < 3; ++which) {
        tree->cur_intersect_type = which;
        set_all_intersect_update_needed(tree);
        set_frustum(tree, s.view, 63);
        check_bbox_tree(tree);
    }
    tree->cur_intersect_type = 0;
    std::mt19937 rng(17);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint32_t> ids(removals_per_round);
        for (uint32_t &id : ids)
            id = rng() % count;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        state.ResumeTiming();
        for (uint32_t id : ids)
            delete_particle_from_abt(tree, id);
        benchmark::DoNotOptimize(get_intersect_stop(tree, BBOX_ITEM_PARTICLE_SYSTEM));
        state.PauseTiming();
        for (uint32_t id : ids)
            add_particle_to_abt(tree, id, boxes[id], GL_SRC_ALPHA, GL_ONE);
        for (auto &list : tree->intersect)
            list.intersect_update_needed = 0;
        state.ResumeTiming();
    }
    state.counters["per_removal"] = benchmark::Counter(removals_per_round, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
    state.SetComplexityN(count);
    free_bbox_tree(tree);
}
BENCHMARK(BM_DynamicRemoval)->RangeMultiplier(4)->Range(256, 65536)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_ArrayScanRemoval(benchmark::State &state)
{
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    const std::vector<aabbox> boxes = dynamic_boxes(count);
    std::vector<bbox_item> items(count);
    for (uint32_t i = 0; i < count; ++i) {
        items[i].bbox = boxes[i];
        items[i].id = i;
    }
    std::mt19937 rng(17);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint32_t> ids(removals_per_round);
        for (uint32_t &id : ids)
            id = rng() % count;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<bbox_item> work = items;
        state.ResumeTiming();
        for (uint32_t id : ids) {
            auto at = std::find_if(work.begin(), work.end(), [id](const bbox_item &e) { return e.id == id; });
            if (at != work.end())
                work.erase(at);
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["per_removal"] = benchmark::Counter(removals_per_round, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ArrayScanRemoval)->RangeMultiplier(4)->Range(256, 65536)->Unit(benchmark::kMicrosecond)->Complexity();

// The two side by side, one after the other in every iteration, so that both meet the same machine: the
// ratio is the scan's time over the query's.
void BM_QueryAgainstScan(benchmark::State &state)
{
    scene &s = the_scene();
    static const soa_boxes boxes(s.items->items);
    soa_scan scan(s.items->items, boxes, s.view);
    bbox_tree *tree = build_bbox_tree();
    init_bbox_tree(tree, s.items);
    set_frustum(tree, s.view, 63);
    check_bbox_tree(tree);
    double tree_seconds = 0, scan_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        set_all_intersect_update_needed(tree);
        set_frustum(tree, s.view, 63);
        check_bbox_tree(tree);
        benchmark::DoNotOptimize(tree->intersect[0].items.size());
        const auto t1 = std::chrono::steady_clock::now();
        scan.run();
        const auto t2 = std::chrono::steady_clock::now();
        tree_seconds += std::chrono::duration<double>(t1 - t0).count();
        scan_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["query_us"] = tree_seconds / n * 1e6;
    state.counters["scan_us"] = scan_seconds / n * 1e6;
    state.counters["scan_over_query"] = scan_seconds / tree_seconds;
    free_bbox_tree(tree);
}
BENCHMARK(BM_QueryAgainstScan)->Unit(benchmark::kMicrosecond);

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
