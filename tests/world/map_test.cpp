// The map switch with its fallbacks and the refusal of unsafe names, and the server's messages about
// objects on the map (GET_3D_OBJ_LIST / GET_3D_OBJ entries written byte by byte, REMOVE_3D_OBJ,
// MAP_SET_OBJECTS and MAP_STATE_OBJECTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../ui/font_fixtures.h"
#include "app/hooks.h"
#include "core/print_sink.h"
#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "support/scoped_override.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map_view.h"
#include "world/map.h"
#include "world/pathfinder.h"
#include "world_env.h"

namespace {

using namespace world_test;

// Colour and channel are widened from uint8_t to int, so the expectations compare plain numbers
// and a failure prints them as numbers instead of characters.
struct printed_line {
    int colour, channel;
    std::string text;
};
std::vector<printed_line> printed;
// Print sink that stores each line instead of drawing it. A negative len means the text ends at
// its zero byte; otherwise exactly len bytes are copied, and no terminator is needed.
int print_line(uint8_t colour, uint8_t channel, const unsigned char *text, int len)
{
    const char *t = reinterpret_cast<const char *>(text);
    printed.push_back({colour, channel, len < 0 ? std::string(t) : std::string(t, static_cast<size_t>(len))});
    return 1;
}

// Counts how often the map switch raises its hooks. The address of the one global instance is the
// context pointer of every subscription, so the callbacks below cast it back from void *.
struct hook_calls {
    int left = 0, opened = 0, closed = 0;
    float progress = 0;
} calls;

void count_left(void *counts) { ++static_cast<hook_calls *>(counts)->left; }
void count_opened(void *counts) { ++static_cast<hook_calls *>(counts)->opened; }
void count_closed(void *counts) { ++static_cast<hook_calls *>(counts)->closed; }
// Sums the increments rather than keeping the last one, because a load reports steps that should
// add up to 100. The message text is ignored.
void add_progress(void *counts, const char *, float increment) { static_cast<hook_calls *>(counts)->progress += increment; }

// Runs change_map with its hooks and printed lines recorded, against a folder holding a 4 x 4 map
// and a 2 x 2 fallback. The differing sizes let a test tell from tile_map_size_x which of the two
// was loaded.
class MapSwitch : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        write_objects();
        // The recorders are globals that outlive a fixture, so they are emptied here, before the
        // subscriptions; otherwise counts from one test would reach the next.
        printed.clear();
        calls = {};
        set_print_sink(print_line);
        map_switch_begins.subscribe(count_left, &calls);
        map_loading_starts.subscribe(count_opened, &calls);
        map_loading_progress.subscribe(add_progress, &calls);
        map_loaded.subscribe(count_closed, &calls);
        // -1 marks that no game window exists. TearDown destroys a window only for a handle of 0
        // or more, so tests that create none need no cleanup of their own.
        layout.game_root_win = -1;
        sw::map_description a = sw::flat_map(4, 4, sw::grass_tile, sw::ground_height);
        // Heights are stored by cell, six cells to a tile side, so a row of this map has 4 · 6 =
        // 24 entries and cell (5, 7) is at index 7 · 24 + 5 = 173.
        a.heights[7 * 24 + 5] = 21;   // cell (5, 7): 21 · 0.2 - 2.2 = 2
        write("maps/a.qdm", sw::write_map(a));
        write("maps/nomap.qdm", sw::write_map(sw::flat_map(2, 2, sw::water_tile, 0)));
    }
    void TearDown() override
    {
        // Each call passes the same function and context pair that SetUp subscribed, so the hooks
        // do not keep counting in later tests.
        map_switch_begins.unsubscribe(count_left, &calls);
        map_loading_starts.unsubscribe(count_opened, &calls);
        map_loading_progress.unsubscribe(add_progress, &calls);
        map_loaded.unsubscribe(count_closed, &calls);
        locked_to_console = 0;
        have_a_map = 0;
        // The window goes before the fonts are stopped. The handle is still the test's own here,
        // because the saved layout is a member and members are destroyed only after TearDown has
        // returned.
        if (layout.game_root_win >= 0)
            destroy_window(layout.game_root_win);
        font_test::stop_fonts();
        install_hooks();
        WorldTest::TearDown();
    }

    qd_test::scoped_override<screen_layout> saved_layout_{layout};
};

// One GET_3D_OBJ_LIST entry as the server writes it.
void entry(std::string &out, uint16_t x, uint16_t y, uint16_t id, const std::string &name, uint8_t rotation_byte = 0)
{
    sw::put_u16(out, x);                         // 0: x cell
    sw::put_u16(out, y);                         // 2: y cell
    // One byte value fills all three 2-byte rotation fields: 0x41 makes each of them 0x4141. A
    // reader that used any of these fields would therefore produce a non-zero rotation.
    out.append(6, static_cast<char>(rotation_byte));   // 4, 6, 8: the rotations about x, y and z
    sw::put_u16(out, id);                        // 10: the object's id
    out += name;                                 // 12: the file name and its zero
    out.push_back('\0');
}

// The count is given separately from the bytes so that a test can announce more entries than the
// data holds.
int objects_from(int count, const std::string &bytes)
{
    return get_3d_objects_from_server(count, reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<int>(bytes.size()));
}

} // namespace

TEST_F(MapSwitch, LoadsTheMapBehindTheLoadingWindowAndFillsThePathGrid)
{
    EXPECT_EQ(change_map("./maps/a.qdm"), 1);
    EXPECT_EQ(have_a_map, 1);
    EXPECT_EQ(locked_to_console, 0);
    EXPECT_STREQ(map_file_name, "./maps/a.qdm");
    EXPECT_EQ(calls.opened, 1);
    EXPECT_EQ(calls.closed, 1);
    EXPECT_EQ(calls.left, 1) << "the dialogue and the storage window close";
    // Compared with a float tolerance because the value is a sum of separate increments.
    EXPECT_FLOAT_EQ(calls.progress, 100.0f);
    EXPECT_TRUE(printed.empty());
    // The path grid has one entry per height cell, not per tile: 4 tiles · 6 cells gives 24 on
    // each side.
    ASSERT_EQ(pf_tile_map.size(), 24u * 24u);
    const pf_tile &cell = pf_tile_map[7 * 24 + 5];
    EXPECT_EQ(cell.x, 5u);
    EXPECT_EQ(cell.y, 7u);
    // The grid keeps the raw height byte, 21, and not the world height of 2 that is worked out
    // from it.
    EXPECT_EQ(cell.z, 21);
    EXPECT_EQ(pf_tile_map[0].z, sw::ground_height);
}

TEST_F(MapSwitch, AMissingMapFallsBackToTheEmptyMap)
{
    qd_test::LogCapture log;
    change_map("./maps/missing.qdm");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].text, "Unable to switch to map ./maps/missing.qdm!");
    EXPECT_EQ(printed[0].colour, 148 - 127) << "red4";
    EXPECT_EQ(printed[0].channel, 3);
    EXPECT_EQ(printed[1].text, "Using an empty map instead.");
    EXPECT_TRUE(log.contains("Unable to switch to map ./maps/missing.qdm!"));
    EXPECT_STREQ(map_file_name, "./maps/nomap.qdm");
    EXPECT_EQ(tile_map_size_x, 2);
    EXPECT_EQ(have_a_map, 1);
    EXPECT_EQ(locked_to_console, 0);
    // The loading window is opened for each attempt, first the missing map and then the fallback,
    // while the loaded hook fires only for the one that succeeds.
    EXPECT_EQ(calls.opened, 2);
    EXPECT_EQ(calls.closed, 1);
}

TEST_F(MapSwitch, NamesOutsideTheDataFolderAreTreatedAsMissing)
{
    // This file really exists, so the refused spelling that goes through "sub/../sub" would open
    // it if the path were simply resolved. The fallback must come from the check on the name.
    write("maps/sub/x.qdm", sw::write_map(sw::flat_map(3, 3, sw::grass_tile, sw::ground_height)));
    const struct {
        const char *name;
        bool safe;
    } cases[] = {
        {"./maps/sub/x.qdm", true},
        {"maps/sub/x.qdm", true},
        {"./maps/sub/../sub/x.qdm", false},
        {"../maps/x.qdm", false},
        {"./..", false},
        {"/etc/passwd", false},
        {"./maps\\sub\\x.qdm", false},
        {"c:/maps/x.qdm", false},
        {"./maps/sub/x.qdm:stream", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map_name_is_safe(c.name), c.safe);
        printed.clear();
        change_map(c.name);
        // An accepted name is kept exactly as passed, with or without its leading "./".
        EXPECT_STREQ(map_file_name, c.safe ? c.name : "./maps/nomap.qdm");
        // A refused name gives the same two lines as a missing map: the failure and the notice
        // about the empty map.
        EXPECT_EQ(printed.size(), c.safe ? 0u : 2u);
        EXPECT_EQ(exit_now, 0);
    }
}

TEST_F(MapSwitch, WithoutTheFallbackTheClientHoldsAnEmptySeaAndTheConsole)
{
    // A game window to see hidden behind the console.
    font_test::register_options();
    for (unsigned int n = 1; n < 7; ++n)
        write(font_test::sheet_files[n], font_test::block_sheet(quenvar_dovri::Font(quenvar_dovri::FontOption(n))));
    write(font_test::sheet_files[0], "placeholder");
    ASSERT_TRUE(font_test::start_fonts(false));
    layout.game_root_win = create_window("Game", -1, -1, 0, 0, 100, 100, WINDOW_ROOT | WINDOW_SHOW);
    ASSERT_TRUE(get_show_window(layout.game_root_win));
    // With the fallback removed as well, both load attempts fail and change_map has to build a map
    // in memory.
    std::remove((data_.path() + "/maps/nomap.qdm").c_str());
    qd_test::LogCapture log;
    change_map("./maps/missing.qdm");
    EXPECT_EQ(locked_to_console, 1);
    EXPECT_FALSE(get_show_window(layout.game_root_win)) << "the game window is hidden behind the console";
    EXPECT_TRUE(log.contains("Unable to switch to map ./maps/nomap.qdm!"));
    // The built-in sea counts as a map, so this flag alone does not tell that a file was loaded;
    // locked_to_console does.
    EXPECT_EQ(have_a_map, 1);
    EXPECT_STREQ(map_file_name, "./maps/nomap.qdm");
    EXPECT_EQ(tile_map_size_x, 256);
    EXPECT_EQ(tile_map_size_y, 256);
    ASSERT_EQ(tile_map.size(), 65536u);
    // 256 · 256 = 65536 tiles, every one of them tile 0. The height map and the path grid each
    // need 36 cells per tile, so both must be sized along with the tiles.
    EXPECT_EQ(std::count(tile_map.begin(), tile_map.end(), 0), 65536);
    EXPECT_EQ(height_map.size(), 256u * 256u * 36u);
    EXPECT_EQ(pf_tile_map.size(), 256u * 256u * 36u);
    EXPECT_TRUE(main_bbox_tree->items.empty()) << "no terrain items";
    // A map that loads afterwards leaves the console.
    write("maps/nomap.qdm", sw::write_map(sw::flat_map(2, 2, sw::water_tile, 0)));
    change_map("./maps/a.qdm");
    EXPECT_EQ(locked_to_console, 0);
}

TEST_F(MapSwitch, ServerObjectsAreCheckedEntryByEntry)
{
    ASSERT_EQ(change_map("./maps/a.qdm"), 1);
    // The second entry lies outside the 24 x 24 cells; the first and third are added.
    std::string list;
    entry(list, 5, 7, 100, "./3dobjects/cube.q3d", 0x41);
    // Valid cells run from 0 to 23, so x = 24 is the first value outside, and the entry at (23,
    // 23) tests the last one inside.
    entry(list, 24, 0, 101, "./3dobjects/cube.q3d");
    entry(list, 23, 23, 102, "./3dobjects/cube.q3d");
    qd_test::LogCapture log;
    // One refused entry makes the whole call return 0, although the entries before and after it
    // are still added. The result therefore does not mean that nothing changed.
    EXPECT_EQ(objects_from(3, list), 0);
    EXPECT_TRUE(log.contains("A 3D object was located OUTSIDE the map!"));
    ASSERT_NE(objects_list[100], nullptr);
    EXPECT_EQ(objects_list[101], nullptr);
    ASSERT_NE(objects_list[102], nullptr);
    const object3d &first = *objects_list[100];
    EXPECT_EQ(first.x_pos, 2.75f) << "0.5 · 5 + 0.25";
    EXPECT_EQ(first.y_pos, 3.75f);
    EXPECT_NEAR(first.z_pos, 2.0f, 1e-5) << "the ground height of cell (5, 7)";
    EXPECT_EQ(first.x_rot, 0.0f) << "the 2-byte rotation fields are not read";
    EXPECT_EQ(first.z_rot, 0.0f);
    EXPECT_EQ(first.self_lit, 0);
    EXPECT_EQ(first.blended, 0);
    EXPECT_EQ(objects_list[102]->x_pos, 11.75f) << "the last column of cells";
    // One past the highest id in use, 102 + 1, and not the number of objects, which is two.
    EXPECT_EQ(next_obj_3d, 103);

    std::string one;
    entry(one, 1, 1, 7, "./3dobjects/cube.q3d");
    EXPECT_EQ(objects_from(1, one), 1);
    EXPECT_EQ(objects_from(1, one), 0) << "the id is taken";
}

TEST_F(MapSwitch, ShortOrUnendedServerEntriesStopTheList)
{
    ASSERT_EQ(change_map("./maps/a.qdm"), 1);
    std::string list;
    entry(list, 1, 1, 1, "./3dobjects/cube.q3d");
    const struct {
        const char *what;
        std::string tail;
        int count;
        const char *logged;
    } cases[] = {
        {"fewer than 14 bytes left", std::string(13, '\0'), 2, "Incomplete 3D objects list!"},
        {"no entry at all for the count", "", 2, "Incomplete 3D objects list!"},
        {"a name without its zero", [] { std::string e; entry(e, 2, 2, 2, "abc"); e.pop_back(); return e; }(), 2,
         "3D object has invalid or too long file name!"},
        {"a name of 128 characters", [] { std::string e; entry(e, 2, 2, 2, std::string(128, 'a')); return e; }(), 2,
         "3D object has invalid or too long file name!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Frees id 1, which the case before filled. If it stayed, the good first entry would be
        // refused as a duplicate, and a return of 0 would no longer point to the bad tail.
        destroy_3d_object(1);
        qd_test::LogCapture log;
        EXPECT_EQ(objects_from(c.count, list + c.tail), 0);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_NE(objects_list[1], nullptr) << "entries before a bad one stay";
        EXPECT_EQ(objects_list[2], nullptr);
    }
    // 127 characters fit; the missing model is replaced by the bad-object model.
    std::string longest;
    // "./3dobjects/" has 12 characters, and 12 + 115 = 127.
    entry(longest, 2, 2, 2, "./3dobjects/" + std::string(115, 'b'));
    EXPECT_EQ(objects_from(1, longest), 1);
    ASSERT_NE(objects_list[2], nullptr);
    EXPECT_STREQ(objects_list[2]->file_name, "./3dobjects/badobject.q3d");
    // A null pointer is refused even when the stated length would be enough for an entry.
    EXPECT_EQ(get_3d_objects_from_server(1, nullptr, 40), 0);
}

TEST_F(MapSwitch, RemovingServerObjects)
{
    ASSERT_EQ(change_map("./maps/a.qdm"), 1);
    std::string one;
    entry(one, 1, 1, 9, "./3dobjects/cube.q3d");
    ASSERT_EQ(objects_from(1, one), 1);
    {
        qd_test::LogCapture log;
        remove_3d_object_from_server(15000);
        EXPECT_TRUE(log.contains("Trying to remove object with invalid id 15000"));
    }
    {
        qd_test::LogCapture log;
        // Id 8 is within the range but its slot is empty, so it gets a different message from
        // 15000, which is out of range.
        remove_3d_object_from_server(8);
        EXPECT_TRUE(log.contains("Trying to remove non-existant object"));
    }
    EXPECT_NE(objects_list[9], nullptr);
    remove_3d_object_from_server(9);
    EXPECT_EQ(objects_list[9], nullptr);
    // Object 9 was the only one, so next_obj_3d drops from 10 past all the empty slots to 0, not
    // just by one to 9.
    EXPECT_EQ(next_obj_3d, 0);
}

TEST_F(MapSwitch, ServerShowsHidesAndSetsStates)
{
    sw::map_description m = sw::flat_map(4, 4, sw::grass_tile, sw::ground_height);
    for (int i = 0; i < 6; ++i) {
        // The six records get the ids 0 to 5 in both lists, which leaves next_obj_3d at 6.
        m.objects3d.push_back({"./3dobjects/cube.q3d", {1.0f + i, 1, 0}, {0, 0, 0}});
        m.objects2d.push_back({"./2dobjects/decal.2d0", {1.0f + i, 1, 0}, {0, 0, 0}});
    }
    write("maps/objects.qdm", sw::write_map(m));
    ASSERT_EQ(change_map("./maps/objects.qdm"), 1);
    auto ids = [](std::initializer_list<int32_t> list) {
        std::string out;
        for (int32_t id : list)
            sw::put_i32(out, id);
        return out;
    };
    // Only 3 and 5 name objects. 6 is the first id past the end, while 20000 and -1 lie outside
    // the list altogether; they must be skipped without stopping the ids around them.
    const std::string some = ids({3, 5, 6, 20000, -1});
    set_3d_object(0, reinterpret_cast<const uint8_t *>(some.data()), static_cast<int>(some.size()));
    EXPECT_EQ(objects_list[3]->display, 0);
    EXPECT_EQ(objects_list[5]->display, 0);
    EXPECT_EQ(objects_list[4]->display, 1);
    state_2d_object(9, reinterpret_cast<const uint8_t *>(some.data()), static_cast<int>(some.size()));
    EXPECT_EQ(obj_2d_list[3]->state, 9);
    EXPECT_EQ(obj_2d_list[4]->state, 0);
    // Fewer than four id bytes: every object.
    set_3d_object(0, nullptr, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(objects_list[i]->display, 0) << i;
    state_3d_object(4, nullptr, 0);
    EXPECT_EQ(objects_list[2]->state, 4);
    set_2d_object(0, nullptr, 3);
    EXPECT_EQ(obj_2d_list[5]->display, 0);
    // Ids at or past next_obj_3d are left alone, even when they name a slot.
    const std::string last = ids({5});
    // The end is lowered by hand while slot 5 still holds its object. That object was hidden
    // above, so if the id were obeyed, the show request would turn display back to 1.
    next_obj_3d = 5;
    set_3d_object(1, reinterpret_cast<const uint8_t *>(last.data()), 4);
    EXPECT_EQ(objects_list[5]->display, 0);
}

// "#ckdata" shows or checks a data file's MD5 digest, the current map's by default; a missing or empty
// file or a digest without a file gets the command's help.
TEST(MapDataDigest, ShowsOrChecksTheDigestOfAFileOrOfTheCurrentMap)
{
    using lines = std::vector<std::string>;
    qd_test::DataFolder data;
    qd_test::PrintedLines printed;
    const auto run = [&](const std::string &arg) {
        // The command takes a writable buffer, so each run works on its own copy of the argument.
        std::string text = arg;
        qd_test::PrintedLines::clear();
        command_ckdata(text.data(), static_cast<int>(text.size()));
        lines out;
        for (const qd_test::printed_line &l : qd_test::PrintedLines::lines())
            out.push_back(l.text);
        return out;
    };
    // Overrides cur_map for the whole test, so the later plain assignment of 0 is also undone when
    // this object goes out of scope.
    const qd_test::scoped_override no_map{cur_map, -1};
    EXPECT_EQ(run(""), lines{"Invalid current map"});

    // "abc" and "message digest" are standard MD5 test inputs, so the digests expected below are
    // published values and not taken from the code under test.
    data.write("maps/start.qdm", "abc");
    data.write("other.txt", "message digest");
    data.write("empty.txt", "");
    // A table with a single entry: cur_map = 0 selects it, and its file name is the path that the
    // command prints.
    const qd_test::scoped_override maps{continent_maps, std::vector<continent_map>{{0, 0, 0, 1, 1, "maps/start.qdm", 0}}};
    cur_map = 0;
    const std::string abc = "900150983cd24fb0d6963f7d28e17f72", other = "f96b697d7cb7938d525a2f31aaf161d0";
    EXPECT_EQ(run(""), lines{"#ckdata " + abc + " maps/start.qdm"});
    EXPECT_EQ(run(" other.txt"), lines{"#ckdata " + other + " other.txt"});
    const struct {
        std::string arg;
        const char *answer;
    } checks[] = {
        {" " + abc + " maps/start.qdm", "ckdata: File matches expected checksum"},
        {" 900150983CD24FB0D6963F7D28E17F72 maps/start.qdm", "ckdata: File matches expected checksum"},
        {" " + other + " maps/start.qdm", "ckdata: File does not match expected checksum"},
    };
    for (const auto &c : checks)
        EXPECT_EQ(run(c.arg), lines{c.answer}) << c.arg;
    const lines help = {"ckdata: invalid file or command syntax.", "Show current map (qdm): #ckdata",
                        "Show specified file:    #ckdata file_name",
                        "Check specified file:   #ckdata expected_checksum file_name"};
    // The three ways to get the help: a digest followed by nothing but a space, a file that does
    // not exist and a file of zero length. The empty file is refused instead of being given the
    // digest of no data.
    for (const std::string &bad : {" " + abc + " ", std::string(" missing.txt"), std::string(" empty.txt")})
        EXPECT_EQ(run(bad), help) << bad;
}
