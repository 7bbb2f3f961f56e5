// What the world's fuzz targets share: a private data folder written by the sample data generator (so the
// models and definitions a map names exist), and the caches and scene tree as start-up makes them.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cache.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/textures.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/objects_2d.h"

#ifndef QD_SAMPLE_DATA_GENERATOR
#error "QD_SAMPLE_DATA_GENERATOR names the sample data generator"
#endif

namespace qd_fuzz {

inline uint32_t compact_model(void *object) { return free_q3d_va(static_cast<q3d_object *>(object)); }

inline void world_start(const char *name)
{
    const std::string data = private_home(name) + "/data/";
    const std::string command = std::string("'") + QD_SAMPLE_DATA_GENERATOR + "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    init_translatables();
    cache_system_init(32);
    init_texture_cache();
    cache_q3d = cache_init("Q3d cache", 1500, nullptr);
    cache_set_compact(cache_q3d, compact_model);
    main_bbox_tree = build_bbox_tree();
    // Everything made here goes again at the end of the run, so the leak check sees only the inputs'.
    std::atexit([] {
        destroy_map();
        destroy_all_2d_object_defs();
        cache_q3d->free_item = [](void *object) { destroy_q3d(static_cast<q3d_object *>(object)); };
        cache_delete(cache_q3d);
        cache_q3d = nullptr;
        free_bbox_tree(main_bbox_tree);
        main_bbox_tree = nullptr;
        free_texture_cache();
        cache_delete(cache_system);
        cache_system = nullptr;
    });
}

} // namespace qd_fuzz
