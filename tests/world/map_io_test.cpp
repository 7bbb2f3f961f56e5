// Loading map files generated with the project's writer (2 x 2 and 8 x 8 tiles, with and without a
// stored cluster grid), a header written byte by byte, the progress sequence, ids, lights, particles,
// the 2D-object lift and one corrupt file for each check the loader makes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/log_capture.h"
#include "world/map_io.h"
#include "world/pathfinder.h"
#include "world_env.h"

namespace {

using namespace world_test;

class MapLoad : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        write_objects();
    }
};

// Two islands of ground (tile 2) parted by a column of holes (255) whose heights are 0: the computed
// clusters tell them apart.
sw::map_description two_islands(int w, int h)
{
    sw::map_description m = sw::flat_map(w, h, sw::grass_tile, sw::ground_height);
    const int gap = w / 2;
    for (int ty = 0; ty < h; ++ty) {
        m.tiles[static_cast<size_t>(ty) * w + gap] = 255;
        for (int cy = ty * 6; cy < ty * 6 + 6; ++cy)
            for (int cx = gap * 6; cx < gap * 6 + 6; ++cx)
                m.heights[static_cast<size_t>(cy) * w * 6 + cx] = 0;
    }
    m.objects3d = {{"./3dobjects/cube.q3d", {1.0f, 1.0f, 0}, {0, 0, 0}},
                   {"", {0, 0, 0}, {0, 0, 0}, 0, 20},
                   {"./3dobjects/cube.q3d", {3.0f * w - 1.0f, 2.0f, 0}, {0, 0, 90}}};
    m.objects2d = {{"./2dobjects/decal.2d0", {1.5f, 1.5f, 0}, {0, 0, 0}},
                   {"./2dobjects/decal.2d0", {3.0f * w - 1.5f, 1.5f, 0}, {0, 0, 0}}};
    m.lights = {{{1, 1, 2}, {1, 1, 1}}};
    return m;
}

} // namespace

TEST_F(MapLoad, GeneratedMapsLoadWithTheirRecords)
{
    const struct {
        int size;
        bool stored_clusters;
    } cases[] = {{2, false}, {2, true}, {8, false}, {8, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.stored_clusters ? " with clusters" : " without clusters"));
        sw::map_description m = two_islands(c.size, c.size);
        m.dungeon = 1;
        m.ambient[1] = 0.5f;
        m.heights[1] = 60;   // cell (1, 0)
        if (c.stored_clusters) {
            m.clusters.assign(m.heights.size(), 7);
            m.clusters[0] = 3;
        }
        ASSERT_EQ(load("maps/test.qdm", m), 1);
        EXPECT_STREQ(map_file_name, "./maps/test.qdm");
        EXPECT_EQ(tile_map_size_x, c.size);
        EXPECT_EQ(tile_map_size_y, c.size);
        EXPECT_EQ(tile_map, m.tiles);
        EXPECT_EQ(height_map, m.heights);
        EXPECT_EQ(dungeon, 1);
        EXPECT_EQ(ambient_g, 0.5f);
        EXPECT_EQ(main_bbox_tree_items, nullptr) << "the build list is gone once the tree is built";

        // Ids are the record indices; the placeholder used up id 1.
        ASSERT_NE(objects_list[0], nullptr);
        EXPECT_EQ(objects_list[1], nullptr);
        ASSERT_NE(objects_list[2], nullptr);
        EXPECT_EQ(objects_list[2]->id, 2);
        EXPECT_EQ(objects_list[2]->x_pos, 3.0f * c.size - 1.0f);
        EXPECT_EQ(next_obj_3d, 3);
        ASSERT_NE(obj_2d_list[0], nullptr);
        ASSERT_NE(obj_2d_list[1], nullptr);
        EXPECT_EQ(obj_2d_list[2], nullptr);
        EXPECT_EQ(num_lights, 1);

        // The height at a cell: byte 60 gives 60 · 0.2 - 2.2 = 9.8; byte 11 gives 0.
        EXPECT_NEAR(get_tile_height(1, 0), 9.8f, 1e-5);
        EXPECT_NEAR(get_tile_height(0, 0), 0.0f, 1e-5);

        if (c.stored_clusters) {
            EXPECT_EQ(get_cluster(0, 0), 3);
            EXPECT_EQ(get_cluster(5, 5), 7);
            EXPECT_EQ(objects_list[0]->cluster, 7) << "cell (2, 2)";
        } else {
            // Labelled in row-major order of their first cell: the west island 1, the east one 2 (on the
            // 2 x 2 map the east objects stand over the hole, and their footprints are its floor); the
            // hole's own cells, with heights 0, belong to none.
            EXPECT_EQ(get_cluster(0, 0), 1);
            EXPECT_EQ(get_cluster(c.size / 2 * 6, 0), 0);
            EXPECT_EQ(objects_list[0]->cluster, 1);
            EXPECT_EQ(objects_list[2]->cluster, 2);
            EXPECT_EQ(obj_2d_list[1]->cluster, 2);
        }

        // One terrain item per tile that is not a hole, id row · 4096 + column.
        int terrain = 0;
        for (const bbox_item &item : main_bbox_tree->items)
            if (item.type == BBOX_ITEM_TERRAIN) {
                ++terrain;
                EXPECT_NE(item.id & 0xfff, static_cast<uint32_t>(c.size / 2)) << "no item for a hole";
                EXPECT_LT(item.id >> 12, static_cast<uint32_t>(c.size));
            }
        EXPECT_EQ(terrain, c.size * c.size - c.size);
        destroy_map();
    }
}

TEST_F(MapLoad, ReadsTheHeaderFieldsAtTheirOffsets)
{
    // A 1 x 1 map written by hand, its height map placed before its tile map, with one light.
    std::string file = "qdmf";
    sw::put_i32(file, 1);           // 4: width
    sw::put_i32(file, 1);           // 8: height
    sw::put_i32(file, 124 + 36);    // 12: the tile map after the height map
    sw::put_i32(file, 124);         // 16: the height map right after the header
    sw::put_i32(file, 144);         // 20: 3D record size
    sw::put_i32(file, 0);           // 24: no 3D records
    sw::put_i32(file, 0);           // 28
    sw::put_i32(file, 128);         // 32: 2D record size
    sw::put_i32(file, 0);           // 36
    sw::put_i32(file, 0);           // 40
    sw::put_i32(file, 40);          // 44: light record size
    sw::put_i32(file, 1);           // 48: one light
    sw::put_i32(file, 124 + 36 + 1);   // 52: after the tile map
    sw::put_u8(file, 1);            // 56: a dungeon
    file.append(3, '\0');           // 57: reserved
    sw::put_f32(file, 0.25f);       // 60: ambient red
    sw::put_f32(file, 0.5f);        // 64: ambient green
    sw::put_f32(file, 0.75f);       // 68: ambient blue
    sw::put_i32(file, 0);           // 72: particle record size, ignored without particles
    sw::put_i32(file, 0);           // 76
    sw::put_i32(file, 0);           // 80
    sw::put_i32(file, 0);           // 84: no cluster grid
    file.append(36, '\x5a');        // 88: reserved, never read
    ASSERT_EQ(file.size(), 124u);
    for (int i = 0; i < 36; ++i)
        file.push_back(static_cast<char>(12 + i % 2));
    file.push_back(3);              // the one tile
    for (float f : {1.5f, 2.0f, 3.0f, 0.5f, 0.25f, 1.0f})
        sw::put_f32(file, f);
    file.append(16, '\0');
    write("maps/hand.qdm", file);
    ASSERT_EQ(load_map("./maps/hand.qdm", record_progress), 1);
    ASSERT_EQ(tile_map.size(), 1u);
    EXPECT_EQ(tile_map[0], 3);
    EXPECT_EQ(height_map[1], 13);
    EXPECT_EQ(dungeon, 1);
    EXPECT_EQ(ambient_r, 0.25f);
    EXPECT_EQ(ambient_b, 0.75f);
    ASSERT_NE(lights_list[0], nullptr);
    EXPECT_EQ(lights_list[0]->pos_x, 1.5f);
    EXPECT_EQ(lights_list[0]->g, 0.25f) << "intensity 1";
    int width = 0, height = 0;
    EXPECT_EQ(get_tile_map_sizes("./maps/hand.qdm", &width, &height), 1);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(get_tile_map_sizes("./maps/none.qdm", &width, &height), 0);
}

TEST_F(MapLoad, ProgressIncrementsAddUpToOneHundred)
{
    ASSERT_EQ(load("maps/p.qdm", sw::flat_map(2, 2, 2, 11)), 1);
    const std::vector<std::pair<std::string, float>> expected = {
        {"Loading map", 0},      {"Loading 3D objects", 20}, {"Loading 2D objects", 20}, {"Loading lights", 20},
        {"Loading particles", 20}, {"Building sectors", 0},  {"Done", 20}};
    EXPECT_EQ(progress_seen(), expected);
}

TEST_F(MapLoad, TerrainBoxesReachPastTheOuterEdges)
{
    // A 1 x 1 map: the first column and first row only; a 2 x 1 map also widens the last column's
    // high x. Water lies at -0.25, ground at 0.
    sw::map_description one = sw::flat_map(1, 1, sw::grass_tile, 11);
    ASSERT_EQ(load("maps/one.qdm", one), 1);
    ASSERT_EQ(main_bbox_tree->items.size(), 1u);
    const aabbox &b = main_bbox_tree->items[0].bbox;
    EXPECT_EQ(b.bbox_min[0], -200.0f);
    EXPECT_EQ(b.bbox_max[0], 3.0f);
    EXPECT_EQ(b.bbox_min[1], -200.0f);
    EXPECT_EQ(b.bbox_max[1], 3.0f);
    EXPECT_EQ(b.bbox_min[2], 0.0f);
    destroy_map();

    sw::map_description two = sw::flat_map(2, 1, sw::water_tile, 0);
    two.tiles[1] = 232;
    ASSERT_EQ(load("maps/two.qdm", two), 1);
    ASSERT_EQ(main_bbox_tree->items.size(), 2u);
    for (const bbox_item &item : main_bbox_tree->items) {
        EXPECT_EQ(item.type, BBOX_ITEM_REFLECTIVE_WATER) << "tiles 0 and 232 reflect";
        EXPECT_EQ(item.bbox.bbox_min[2], -0.25f);
        if (item.id == 1) {
            EXPECT_EQ(item.bbox.bbox_min[0], 3.0f);
            EXPECT_EQ(item.bbox.bbox_max[0], 206.0f);
        }
    }
}

TEST_F(MapLoad, ParticleRecordSizeMattersOnlyWithParticles)
{
    sw::map_description m = sw::flat_map(2, 2, 2, 11);
    std::string file = sw::write_map(m);
    sw::set_i32(file, 72, 100);
    write("maps/none.qdm", file);
    EXPECT_EQ(load_map("./maps/none.qdm", nullptr), 1);
    destroy_map();

    m.particles = {{"ec://fire", {1, 1, 1}}};
    file = sw::write_map(m);
    sw::set_i32(file, 72, 100);
    write("maps/one.qdm", file);
    qd_test::LogCapture log;
    EXPECT_EQ(load_map("./maps/one.qdm", nullptr), 0);
    EXPECT_EQ(exit_now, 1);
    EXPECT_TRUE(log.contains("Invalid object size on map ./maps/one.qdm"));
}

TEST_F(MapLoad, LightsOutsideTheirBoundsAreSkippedAndCounted)
{
    // Lights may lie up to 60 units per tile along x and y.
    sw::map_description m = sw::flat_map(2, 2, 2, 11);
    m.lights = {{{120.0f, 1, 1}, {1, 1, 1}},
                {{std::nextafter(120.0f, 200.0f), 1, 1}, {1, 1, 1}},
                {{1, 1, 1001.0f}, {1, 1, 1}},
                {{1, 1, 1}, {1, -1.5f, 1}},
                {{1, 1, 1}, {NAN, 1, 1}},
                {{2, 2, -1000.0f}, {1000.0f, -1.0f, 0}}};
    qd_test::LogCapture log;
    ASSERT_EQ(load("maps/l.qdm", m), 1);
    const std::string text = log.text();
    EXPECT_EQ(text.find("Bad light (number 0)"), std::string::npos);
    EXPECT_NE(text.find("Bad light (number 1) when loading './maps/l.qdm'"), std::string::npos);
    EXPECT_NE(text.find("Bad light (number 2)"), std::string::npos);
    EXPECT_NE(text.find("Bad light (number 3)"), std::string::npos);
    EXPECT_NE(text.find("Bad light (number 4)"), std::string::npos);
    EXPECT_EQ(text.find("Bad light (number 5)"), std::string::npos);
    EXPECT_EQ(num_lights, 2);
    EXPECT_EQ(lights_list[1]->pos_z, -1000.0f);
}

TEST_F(MapLoad, DecalsAreLiftedByARunningStep)
{
    // The lift runs on from load to load: each decal is raised by k · 2^-15 and the next one by
    // (k + 1) · 2^-15, until 327 · 2^-15 (the first value of 0.009969482 or more) is followed by 2^-15.
    sw::map_description m = sw::flat_map(8, 8, 2, 11);
    for (int i = 0; i < 400; ++i)
        m.objects2d.push_back({"./2dobjects/decal.2d0", {12.0f, 12.0f, 0.0f}, {0, 0, 0}});
    ASSERT_EQ(load("maps/lift.qdm", m), 1);
    const float step = 1.0f / 32768.0f;
    int wraps = 0;
    for (int i = 0; i < 400; ++i) {
        ASSERT_NE(obj_2d_list[i], nullptr) << i;
        const float k = obj_2d_list[i]->z_pos / step;
        ASSERT_EQ(k, std::floor(k)) << i << " is raised by a whole number of steps";
        ASSERT_GE(k, 1.0f);
        ASSERT_LE(k, 327.0f);
        if (i == 0)
            continue;
        const float before = obj_2d_list[i - 1]->z_pos / step;
        if (before == 327.0f) {
            EXPECT_EQ(k, 1.0f) << i;
            ++wraps;
        } else {
            EXPECT_EQ(k, before + 1.0f) << i;
        }
    }
    EXPECT_GE(wraps, 1);
}

TEST_F(MapLoad, CorruptMapsAreRefusedAsInvalid)
{
    sw::map_description m = sw::flat_map(2, 2, 2, 11);
    m.objects3d = {{"./3dobjects/cube.q3d", {1, 1, 0}, {0, 0, 0}}};
    m.objects2d = {{"./2dobjects/decal.2d0", {1, 1, 0}, {0, 0, 0}}};
    m.lights = {{{1, 1, 1}, {1, 1, 1}}};
    m.particles = {{"ec://fire", {1, 1, 1}}};
    const std::string good = sw::write_map(m);
    const sw::map_offsets at = sw::offsets_of(m);
    auto with_i32 = [&](size_t offset, int32_t value) {
        std::string f = good;
        sw::set_i32(f, offset, value);
        return f;
    };
    auto unterminated = [&](int32_t record) {
        std::string f = good;
        f.replace(static_cast<size_t>(record), 80, std::string(80, 'a'));
        return f;
    };
    const int32_t size = static_cast<int32_t>(good.size());
    const struct {
        const char *what;
        std::string file;
        const char *logged;
    } cases[] = {
        {"header cut short", good.substr(0, 100), "is an invalid map!"},
        {"wrong magic", "qdmg" + good.substr(4), "is an invalid map!"},
        {"3D record size", with_i32(20, 143), "Invalid object size on map"},
        {"2D record size", with_i32(32, 127), "Invalid object size on map"},
        {"light record size", with_i32(44, 39), "Invalid object size on map"},
        {"width 0", with_i32(4, 0), "size is outside"},
        {"negative height", with_i32(8, -2), "size is outside"},
        {"width 4097", with_i32(4, 4097), "size is outside"},
        {"negative 3D count", with_i32(24, -1), "count is negative"},
        {"negative light count", with_i32(48, -1), "count is negative"},
        {"tile map past the end", with_i32(12, size - 2), "tile or height map"},
        {"height map before the file", with_i32(16, -4), "tile or height map"},
        {"height map wider than the file", with_i32(4, 64), "tile or height map"},
        {"3D records past the end", with_i32(28, size - 100), "record section"},
        {"3D count past the end", with_i32(24, 0x7fffffff), "record section"},
        {"2D records past the end", with_i32(36, 5), "record section"},
        {"lights past the end", with_i32(52, size), "record section"},
        {"particles past the end", with_i32(76, 2), "record section"},
        {"unterminated 3D name", unterminated(at.objects3d), "not ended within its 80 bytes"},
        {"unterminated 2D name", unterminated(at.objects2d), "not ended within its 80 bytes"},
        {"unterminated particle name", unterminated(at.particles), "not ended within its 80 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exit_now = 0;
        write("maps/bad.qdm", c.file);
        qd_test::LogCapture log;
        EXPECT_EQ(load_map("./maps/bad.qdm", record_progress), 0);
        EXPECT_EQ(exit_now, 1);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_EQ(tile_map_size_x, 0);
        EXPECT_TRUE(tile_map.empty());
        EXPECT_EQ(objects_list[0], nullptr);
        EXPECT_EQ(obj_2d_list[0], nullptr);
        EXPECT_EQ(num_lights, 0);
        EXPECT_EQ(main_bbox_tree_items, nullptr);
        EXPECT_TRUE(progress_seen().empty()) << "nothing reported before the checks pass";
    }
    // A name that fills its 80 bytes is refused; a placeholder's name is never read.
    std::string placeholder = good;
    placeholder.replace(at.objects3d, 80, std::string(80, 'a'));
    placeholder[at.objects3d + 105] = 20;
    write("maps/placeholder.qdm", placeholder);
    exit_now = 0;
    EXPECT_EQ(load_map("./maps/placeholder.qdm", nullptr), 1);
    EXPECT_EQ(exit_now, 0);
    EXPECT_EQ(next_obj_3d, 1);
}

TEST_F(MapLoad, MissingFileFailsQuietly)
{
    qd_test::LogCapture log;
    EXPECT_EQ(load_map("./maps/missing.qdm", record_progress), 0);
    EXPECT_EQ(exit_now, 0);
    EXPECT_TRUE(progress_seen().empty());
    EXPECT_EQ(log.text().find("invalid map"), std::string::npos);
}
