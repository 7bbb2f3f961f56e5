// The generated sample data's world: the map the local server names after log-in ("./maps/sample.qdm")
// loads through the map switch with every object's own model, and the cells the server's characters walk
// are inside the map and walkable. Also writes the seeds of the world's fuzz targets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/fuzz_seeds.h"
#include "world/map.h"
#include "world/pathfinder.h"
#include "world/vertex_cache.h"
#include "world_env.h"

namespace {

using namespace world_test;
namespace fs = std::filesystem;

// The generator's data folder, made once per test binary; "" when the generator failed.
const std::string &sample_folder()
{
    static qd_test::TempDir home;
    static const std::string folder = [] {
        const std::string data = home.path() + "/data";
        const std::string command =
            "'" + qd_test::binary_dir() + "/tools/sample_data/sample_data' '" + data + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 ? data + "/" : std::string();
    }();
    return folder;
}

class SampleWorld : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_FALSE(sample_folder().empty()) << "the sample data generator failed";
        std::snprintf(datadir, sizeof(datadir), "%s", sample_folder().c_str());
    }
};

struct cell {
    int x, y;
};

// Every cell of a walk from a to b the way the server steps: diagonally first, then straight.
template <typename Visit> void walk(cell a, cell b, Visit visit)
{
    cell at = a;
    visit(at);
    while (at.x != b.x || at.y != b.y) {
        at.x += (b.x > at.x) - (b.x < at.x);
        at.y += (b.y > at.y) - (b.y < at.y);
        visit(at);
    }
}

} // namespace

TEST_F(SampleWorld, TheServersMapLoadsWithEverythingInIt)
{
    ASSERT_EQ(change_map("./maps/sample.qdm"), 1);
    EXPECT_STREQ(map_file_name, "./maps/sample.qdm");
    EXPECT_EQ(locked_to_console, 0);
    // The local server's world assumes 16 x 16 tiles (96 x 96 cells).
    EXPECT_EQ(tile_map_size_x, 16);
    EXPECT_EQ(tile_map_size_y, 16);
    EXPECT_EQ(pf_tile_map.size(), 96u * 96u);
    const sw::map_description island = sw::island_map();
    for (size_t i = 0; i < island.objects3d.size(); ++i) {
        if (island.objects3d[i].blended == 20) {
            EXPECT_EQ(objects_list[i], nullptr) << "a placeholder at " << i;
            continue;
        }
        ASSERT_NE(objects_list[i], nullptr) << i;
        EXPECT_EQ(objects_list[i]->file_name, island.objects3d[i].name) << "its own model, not the bad object";
    }
    for (size_t i = 0; i < island.objects2d.size(); ++i)
        EXPECT_NE(obj_2d_list[i], nullptr) << i;
    EXPECT_EQ(num_lights, 2);
    EXPECT_EQ(get_cluster(48, 48), 1) << "the island";
    EXPECT_EQ(get_cluster(1, 1), 0) << "the sea";
    EXPECT_EQ(get_tile_walkable(1, 1), 0);

    // The characters' loops and the players' start cell (24, 24).
    const cell loops[][4] = {{{20, 20}, {28, 20}, {28, 28}, {20, 28}},
                             {{30, 22}, {36, 22}, {36, 22}, {30, 22}},
                             {{24, 32}, {28, 36}, {24, 40}, {20, 36}}};
    int cells = 0;
    for (const auto &loop : loops)
        for (int i = 0; i < 4; ++i)
            walk(loop[i], loop[(i + 1) % 4], [&cells](cell c) {
                ++cells;
                EXPECT_EQ(get_tile_walkable(c.x, c.y), 1) << c.x << "," << c.y;
            });
    EXPECT_GT(cells, 40);
    EXPECT_EQ(get_tile_walkable(24, 24), 1);
    EXPECT_NEAR(get_tile_height(24, 24), 0.0f, 1e-5);
}

// The generator prepares its 3D objects as data is prepared for the client: each material's triangles in
// the order the vertex-cache optimiser gives them (the client's reader keeps the file's order). The tree's
// crown, two quads seen from both sides, is the part whose order the optimiser changes.
TEST_F(SampleWorld, TheObjectsTrianglesComeInTheVertexCachesOrder)
{
    auto tree = [] { return sample_world::tree("trunk.dds", "leaves.dds", 1, 1 | 4, 16); };
    sample_world::q3d_description prepared = tree();
    for (const sample_world::q3d_material_desc &m : prepared.materials)
        ASSERT_EQ(optimize_vertex_cache_order(prepared.indices.data(), m.first, m.count, 32), 1);
    ASSERT_NE(prepared.indices, tree().indices) << "the optimiser changes the crown's order";
    const std::string file = qd_test::read_file(sample_folder() + "3dobjects/tree.q3d");
    EXPECT_EQ(file, sample_world::write_q3d(prepared));
    EXPECT_NE(file, sample_world::write_q3d(tree()));
}

TEST_F(SampleWorld, WriteTheFuzzSeeds)
{
    using qd_test::copy_fuzz_seed;
    using qd_test::write_fuzz_seed;
    const std::string sample = sample_folder();
    for (const char *map : {"sample.qdm", "nomap.qdm"})
        copy_fuzz_seed("map_file", sample + "maps/" + map);
    sw::map_description small = sw::flat_map(2, 2, sw::grass_tile, sw::ground_height);
    small.objects3d = {{"./3dobjects/cube.q3d", {1, 1, 0}, {0, 0, 30}}, {"", {0, 0, 0}, {0, 0, 0}, 0, 20}};
    small.objects2d = {{"./2dobjects/plants/bush.2d0", {2, 2, 0}, {0, 0, 0}}};
    small.lights = {{{1, 1, 1}, {1, 1, 1}}};
    small.particles = {{"ec://fire", {1, 1, 0}}, {"./particles/x.part", {2, 2, 0}}};
    write_fuzz_seed("map_file", "small.qdm", sw::write_map(small));
    small.clusters.assign(small.heights.size(), 2);
    write_fuzz_seed("map_file", "small_clusters.qdm", sw::write_map(small));
    int count = 0;
    for (const auto &entry : fs::directory_iterator(sample + "3dobjects"))
        if (entry.path().extension() == ".q3d") {
            copy_fuzz_seed("q3d_file", entry.path().string());
            ++count;
        }
    EXPECT_GE(count, 4);
    copy_fuzz_seed("obj_2d_definition", sample + "2dobjects/ground/path.2d0");
    copy_fuzz_seed("obj_2d_definition", sample + "2dobjects/plants/bush.2d0");
    // Server messages: a type byte (74 GET_3D_OBJ_LIST, 76 REMOVE_3D_OBJ, 220 MAP_SET_OBJECTS, 221
    // MAP_STATE_OBJECTS) and the payload.
    std::string list = "\x4a\x02";
    for (uint16_t v : {10, 12, 0, 0, 0, 5})
        sw::put_u16(list, v);
    list += std::string("./3dobjects/cube.q3d") + '\0';
    for (uint16_t v : {200, 12, 0, 0, 0, 6})
        sw::put_u16(list, v);
    list += std::string("./3dobjects/tree.q3d") + '\0';
    write_fuzz_seed("world_server_messages", "list", list);
    write_fuzz_seed("world_server_messages", "remove", std::string("\x4c\x05\x00", 3));
    write_fuzz_seed("world_server_messages", "set", std::string("\xdc\x01\x00\x05\x00\x00\x00", 7));
    write_fuzz_seed("world_server_messages", "state", std::string("\xdd\x00\x03\x00\x00\x00\x00", 7));
}
