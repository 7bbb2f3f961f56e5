// The texture cache's bookkeeping as the number of textures grows: naming n textures, the cache work of
// their first loads (each load finds its item by the entry and adds its size), and the idle passes that
// compact them or remove idle items. The baseline does the same with a std::map and a std::unordered_map.
// Each runs at 1024 to 8192 textures; Google Benchmark fits the growth (BigO) of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cache.h"
#include "core/loop_state.h"
#include "render/textures.h"

namespace {

uint32_t bench_now = 1;
uint32_t bench_clock() { return bench_now; }
int view_shown() { return 1; }

std::vector<std::string> texture_names(int64_t n)
{
    std::vector<std::string> names;
    std::mt19937 rng(5);
    for (int64_t i = 0; i < n; ++i)
        names.push_back("3dobjects/tex_" + std::to_string(rng()) + "_" + std::to_string(i) + ".dds");
    return names;
}

// The order in which the textures are first drawn: not the order they were named in.
std::vector<uint32_t> load_order(int64_t n)
{
    std::vector<uint32_t> order(static_cast<size_t>(n));
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(9));
    return order;
}

void BM_TextureNamesAndFirstLoads(benchmark::State &state)
{
    const std::vector<std::string> names = texture_names(state.range(0));
    const std::vector<uint32_t> order = load_order(state.range(0));
    cache_set_clock(bench_clock);
    cache_system_init(32);
    for (auto _ : state) {
        state.PauseTiming();
        init_texture_cache();   // starts and, below, stops the skin workers: not what is measured
        state.ResumeTiming();
        cache *c = cache_init("loads", static_cast<uint32_t>(names.size()), nullptr);
        std::vector<texture_handle> handles;
        for (const std::string &name : names)
            handles.push_back(load_texture_cached(name.c_str(), TEXTURE_KIND_WORLD));
        std::vector<int> objects(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            cache_add_item(c, names[i].c_str(), &objects[i], 0);
        // What each first bind asks of the cache once the image is uploaded.
        for (uint32_t i : order)
            cache_adj_size(c, 4096, &objects[i]);
        benchmark::DoNotOptimize(handles.data());
        cache_delete(c);
        state.PauseTiming();
        free_texture_cache();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextureNamesAndFirstLoads)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MapsNamesAndFirstLoads(benchmark::State &state)
{
    const std::vector<std::string> names = texture_names(state.range(0));
    const std::vector<uint32_t> order = load_order(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::string, uint32_t> handles;
        std::map<std::string, uint32_t> by_name;
        std::unordered_map<const void *, uint32_t> sizes;
        std::vector<int> objects(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            handles.emplace(names[i], static_cast<uint32_t>(i));
            by_name.emplace(names[i], 0u);
            sizes.emplace(&objects[i], 0u);
        }
        for (uint32_t i : order)
            sizes[&objects[i]] += 4096;
        benchmark::DoNotOptimize(handles.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MapsNamesAndFirstLoads)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMillisecond)->Complexity();

int freed = 0;
void free_object(void *) { ++freed; }
uint32_t compact_object(void *) { return 4096; }

// One maintenance pass over n items of which every other is idle: compaction, or removal where the cache
// frees its items.
void idle_pass(benchmark::State &state, bool removal)
{
    const std::vector<std::string> names = texture_names(state.range(0));
    cache_set_clock(bench_clock);
    cache_set_game_view_check(view_shown);
    cache_system_init(32);
    std::vector<int> objects(names.size());
    for (auto _ : state) {
        state.PauseTiming();
        bench_now = cache_system->time + 1;
        cache *c = cache_init("idle", static_cast<uint32_t>(names.size()), removal ? free_object : nullptr);
        cache_set_time_limit(c, 1000);
        cache_set_compact(c, compact_object);
        std::vector<cache_item *> items;
        for (size_t i = 0; i < names.size(); ++i)
            items.push_back(cache_add_item(c, names[i].c_str(), &objects[i], 4096));
        // The first pass resets every count; by the measured one every other item was used again.
        bench_now += 60000;
        cache_system_maint();
        bench_now += 60000;
        for (size_t i = 0; i < items.size(); i += 2)
            items[i]->access_count = 1;
        state.ResumeTiming();
        cache_system_maint();
        state.PauseTiming();
        cache_delete(c);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_IdleCompaction(benchmark::State &state) { idle_pass(state, false); }
void BM_IdleRemoval(benchmark::State &state) { idle_pass(state, true); }
BENCHMARK(BM_IdleCompaction)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_IdleRemoval)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMicrosecond)->Complexity();

// The baseline of an idle pass: every item of a std::map visited, and every other one erased.
void BM_MapIdleRemoval(benchmark::State &state)
{
    const std::vector<std::string> names = texture_names(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::map<std::string, uint32_t> items;
        for (const std::string &name : names)
            items.emplace(name, 4096u);
        state.ResumeTiming();
        bool idle = false;
        for (auto it = items.begin(); it != items.end(); idle = !idle)
            it = idle ? items.erase(it) : std::next(it);
        benchmark::DoNotOptimize(items.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MapIdleRemoval)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
