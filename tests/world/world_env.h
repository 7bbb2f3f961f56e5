// The world tests' ground: a temporary data folder holding the files a test writes (with the project's
// own writers of maps, 3D objects and 2D objects), the texture cache, the 3D-object cache and the scene
// tree made as start-up makes them, and everything of the map freed again after each test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../tools/sample_data/world_files.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "render/lights.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/objects_2d.h"

namespace world_test {

namespace sw = sample_world;

inline uint32_t compact_model(void *object) { return free_q3d_va(static_cast<q3d_object *>(object)); }
inline void free_model(void *object) { destroy_q3d(static_cast<q3d_object *>(object)); }

// What a load reported, in order.
inline std::vector<std::pair<std::string, float>> &progress_seen()
{
    static std::vector<std::pair<std::string, float>> seen;
    return seen;
}
inline void record_progress(const char *text, float increment) { progress_seen().emplace_back(text, increment); }

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts the loader logs and prints hold their English defaults once registered.
        static const bool texts = [] {
            init_translatables();
            return true;
        }();
        (void)texts;
        if (cache_system == nullptr)
            cache_system_init(32);
        init_texture_cache();
        cache_q3d = cache_init("Q3d cache", 1500, nullptr);
        cache_set_compact(cache_q3d, compact_model);
        cache_set_time_limit(cache_q3d, 300000);
        main_bbox_tree = build_bbox_tree();
        progress_seen().clear();
        exit_now = 0;
        current_cluster = 0;
    }
    void TearDown() override
    {
        destroy_map();
        destroy_all_2d_object_defs();
        cache_q3d->free_item = free_model;
        cache_delete(cache_q3d);
        cache_q3d = nullptr;
        free_bbox_tree(main_bbox_tree);
        main_bbox_tree = nullptr;
        free_bbox_items(main_bbox_tree_items);
        main_bbox_tree_items = nullptr;
        free_texture_cache();
        exit_now = 0;
        current_cluster = 0;
    }

    void write(const std::string &name, const std::string &bytes) { data_.write(name, bytes); }

    // The models and definitions the generated maps name.
    void write_objects()
    {
        write("3dobjects/cube.q3d", sw::write_q3d(sw::cube(1.0f, "cube.dds", 1, 1, 16)));
        write("3dobjects/flat.q3d", sw::write_q3d(sw::cube(1.0f, "flat.dds", 1, 0, 16)));
        write("3dobjects/badobject.q3d", sw::write_q3d(sw::cube(0.5f, "badobject.dds", 1, 1, 16)));
        write("2dobjects/decal.2d0", sw::write_2d0("decal.dds", 16, 2.0f, 2.0f, "ground", 0.0f));
    }

    int load(const std::string &name, const sw::map_description &m)
    {
        write(name, sw::write_map(m));
        return load_map(("./" + name).c_str(), record_progress);
    }

    qd_test::DataFolder data_;
};

} // namespace world_test
