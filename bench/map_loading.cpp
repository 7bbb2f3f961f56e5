// Loading maps: the sample island (16 x 16 tiles) and a generated 256 x 256 map (mixed ground and water,
// 600 3D objects, 600 2D objects, 100 lights and the clusters computed from its floor), each beside
// reading the same file's bytes with qd_open alone. The models stay in the 3D-object cache from one load
// to the next, as they do across map switches. The target is under 200 ms for the 256 x 256 map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tools/sample_data/world_files.h"
#include "core/cache.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/objects_2d.h"

#include "support/bench_world.h"

namespace fs = std::filesystem;

namespace {

namespace sw = sample_world;

uint32_t compact_model(void *object) { return free_q3d_va(static_cast<q3d_object *>(object)); }

// A 256 x 256 map with the sample data's models: islands of grass and sand in water, hills in the
// height map, objects and decals spread over the land.
sw::map_description large_map()
{
    const int n = 256;
    sw::map_description m = sw::flat_map(n, n, sw::grass_tile, sw::ground_height);
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int ty = 0; ty < n; ++ty)
        for (int tx = 0; tx < n; ++tx) {
            const bool sea = (tx / 32 + ty / 32) % 3 == 0;
            m.tiles[static_cast<size_t>(ty) * n + tx] = sea ? sw::water_tile : ((tx + ty) % 7 == 0 ? sw::sand_tile : sw::grass_tile);
            for (int cy = ty * 6; cy < ty * 6 + 6; ++cy)
                for (int cx = tx * 6; cx < tx * 6 + 6; ++cx)
                    m.heights[static_cast<size_t>(cy) * n * 6 + cx] = sea ? 0 : static_cast<uint8_t>(11 + (cx * cy) % 9);
        }
    const char *models[] = {"./3dobjects/cube.q3d", "./3dobjects/cube_half.q3d", "./3dobjects/tree.q3d", "./3dobjects/tree_10.q3d"};
    for (int i = 0; i < 600; ++i) {
        const float x = static_cast<float>(next() % (3 * n)), y = static_cast<float>(next() % (3 * n));
        m.objects3d.push_back({models[i % 4], {x, y, 0}, {0, 0, static_cast<float>(next() % 360)}});
        m.objects2d.push_back({i % 2 ? "./2dobjects/ground/path.2d0" : "./2dobjects/plants/bush.2d0",
                               {y, x, 0},
                               {0, 0, static_cast<float>(next() % 360)}});
    }
    for (int i = 0; i < 100; ++i)
        m.lights.push_back({{static_cast<float>(next() % (3 * n)), static_cast<float>(next() % (3 * n)), 3}, {1, 0.8f, 0.6f}});
    return m;
}

struct world_folder {
    world_folder()
    {
        const bench_world::sample_home made = bench_world::sample_home_or_abort();
        home = made.home;
        const std::string &data = made.data;
        std::ofstream(data + "maps/large.qdm", std::ios::binary) << sw::write_map(large_map());
        init_translatables();
        cache_system_init(32);
        init_texture_cache();
        cache_q3d = cache_init("Q3d cache", 1500, nullptr);
        cache_set_compact(cache_q3d, compact_model);
        main_bbox_tree = build_bbox_tree();
    }
    ~world_folder() { fs::remove_all(home); }
    std::string home;
};

world_folder &folder()
{
    static world_folder f;
    return f;
}

void load_and_free(benchmark::State &state, const char *name)
{
    folder();
    for (auto _ : state) {
        if (!load_map(name, nullptr)) {
            state.SkipWithError("the map did not load");
            break;
        }
        benchmark::DoNotOptimize(tile_map.data());
        state.PauseTiming();
        destroy_map();
        state.ResumeTiming();
    }
}

void open_only(benchmark::State &state, const char *name)
{
    folder();
    for (auto _ : state) {
        qd_file *file = qd_open(name);
        if (file == nullptr) {
            state.SkipWithError("the map file is missing");
            break;
        }
        benchmark::DoNotOptimize(qd_get_pointer(file));
        qd_close(file);
    }
}

void BM_LoadSampleMap(benchmark::State &state) { load_and_free(state, "./maps/sample.qdm"); }
void BM_OpenSampleMapBytes(benchmark::State &state) { open_only(state, "./maps/sample.qdm"); }
void BM_LoadLargeMap(benchmark::State &state) { load_and_free(state, "./maps/large.qdm"); }
void BM_OpenLargeMapBytes(benchmark::State &state) { open_only(state, "./maps/large.qdm"); }

} // namespace

BENCHMARK(BM_LoadSampleMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSampleMapBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeMapBytes)->Unit(benchmark::kMillisecond);
