// The full-screen map's lists and rules without drawing: "continfo.lst" and "mapinfo.lst" with their
// comments, odd lines and fallbacks, the layout of the map view, the answer when there is no picture, and
// the map window's clicks (the small picture's edge, a map's outline on the continent, a continent click
// without a current map, walking and marking on the map) and keys (the mark filter, Escape, Enter).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../ui/font_fixtures.h"
#include "actors/actors.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "options/keys.h"
#include "render/gl_init.h"
#include "support/log_capture.h"
#include "support/scoped_override.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "game/mapwin.h"
#include "world/marks.h"
#include "world/pathfinder.h"
#include "../world/world_env.h"

namespace {

using namespace world_test;

std::vector<std::string> printed;
int print_line(uint8_t colour, uint8_t, const unsigned char *text, int len)
{
    const char *t = reinterpret_cast<const char *>(text);
    printed.push_back(std::to_string(colour) + ":" + (len < 0 ? std::string(t) : std::string(t, size_t(len))));
    return 1;
}

class MapWindow : public WorldTest {
protected:
    void SetUp() override
    {
        qd_test::temp_base_folder();
        WorldTest::SetUp();
        font_test::register_options();
        for (unsigned int n = 1; n < 7; ++n)
            write(font_test::sheet_files[n], font_test::block_sheet(quenvar_dovri::Font(quenvar_dovri::FontOption(n))));
        write(font_test::sheet_files[0], "placeholder");
        ASSERT_TRUE(font_test::start_fonts(false));
        printed.clear();
        set_print_sink(print_line);
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
        window_width = 1024;
        window_height = 768;
        cur_map = -1;
        old_cont = -1;
        showing_continent = 0;
        inspect_map_text = TEXTURE_HANDLE_NONE;
        mark_filter_active = 0;
        adding_mark = 0;
    }
    void TearDown() override
    {
        if (layout.map_root_win >= 0)
            destroy_window(layout.map_root_win);
        layout.map_root_win = -1;
        set_id_MW(21, -1);
        set_print_sink(put_colored_text_in_buffer);   // the chat's, as the client installs it
        cleanup_mapinfo();
        cur_map = -1;
        showing_continent = 0;
        inspect_map_text = TEXTURE_HANDLE_NONE;
        mark_filter_active = 0;
        mark_filter_text[0] = '\0';
        adding_mark = 0;
        mouse_x = mouse_y = 0;
        map_file_name[0] = '\0';
        font_test::stop_fonts();
        WorldTest::TearDown();
    }
    window_info *win()
    {
        if (layout.map_root_win < 0)
            create_map_root_window(window_width, window_height);
        return window_from_id(layout.map_root_win);
    }
    void lists(const std::string &continents, const std::string &maps)
    {
        write("continfo.lst", continents);
        write("mapinfo.lst", maps);
        read_mapinfo();
    }

    // Disconnected, as a test is, the keys every root window shares would take any plain key to
    // reconnect; a client locked to the console does not.
    qd_test::scoped_override<int> locked_{locked_to_console, 1};

    qd_test::scoped_override<screen_layout> saved_layout_{layout};
};

} // namespace

TEST_F(MapWindow, TheContinentAndMapLists)
{
    qd_test::LogCapture log;
    lists("# the continents\n"
          "North ./maps/north   # a comment after the words\n"
          "Three words here\n"
          "South ./maps/south\n"
          "lonely\n",
          "# continent x0 y0 x1 y1 map weather\n"
          "north 10 20 30 40 ./maps/a.qdm snow\n"
          "SOUTH 1 2 3 4 ./maps/b.qdm\n"
          "West 1 2 3 4 ./maps/c.qdm rain\n"
          "North 1 2 3 ./maps/d.qdm\n"
          "South 5 6 7 8 ./maps/e.qdm lava # hot\n");
    ASSERT_EQ(nr_continents, 2);
    EXPECT_EQ(cont_overview_maps[0].name, "North");
    EXPECT_EQ(cont_overview_maps[0].file, "./maps/north");
    EXPECT_EQ(cont_overview_maps[1].name, "South");
    ASSERT_EQ(continent_maps.size(), 3u) << "the unknown continent and the short line are left out";
    EXPECT_EQ(continent_maps[0].cont, 0);
    EXPECT_EQ(continent_maps[0].x_start, 10);
    EXPECT_EQ(continent_maps[0].y_end, 40);
    EXPECT_EQ(continent_maps[0].name, "./maps/a.qdm");
    EXPECT_EQ(continent_maps[0].weather, 2) << "snow";
    EXPECT_EQ(continent_maps[1].cont, 1) << "continent names match without regard to case";
    EXPECT_EQ(continent_maps[1].weather, 0);
    EXPECT_EQ(continent_maps[2].weather, 6) << "lava";
    EXPECT_EQ(get_cur_map("./maps/b.qdm"), 1);
    EXPECT_EQ(get_cur_map("./maps/c.qdm"), -1);
    EXPECT_NE(log.text().find("Using file defined continent overview maps: count 2"), std::string::npos);
}

TEST_F(MapWindow, WithoutListsTwoBuiltInContinentsAndNoMaps)
{
    qd_test::LogCapture log;
    read_mapinfo();
    ASSERT_EQ(nr_continents, 2);
    EXPECT_EQ(cont_overview_maps[0].file, "./maps/" + [] {
        std::string lower = cont_overview_maps[0].name;
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }());
    EXPECT_TRUE(continent_maps.empty());
    const std::string text = log.text();
    EXPECT_NE(text.find("Using hardwired continent overview maps: 2"), std::string::npos);
    EXPECT_NE(text.find("Error: Can't open file \"mapinfo.lst\": "), std::string::npos);

    printed.clear();
    EXPECT_EQ(switch_to_game_map(), 0) << "no maps listed";
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "9:There is no map for this place.") << "in yellow2";
}

TEST_F(MapWindow, TheLayoutLeavesRoomForTheHud)
{
    lists("Land ./maps/land\n", "Land 0 0 512 512 ./maps/here.qdm\n");
    safe_strncpy(map_file_name, "./maps/here.qdm", sizeof map_file_name);
    printed.clear();
    EXPECT_EQ(switch_to_game_map(), 0) << "the map has no picture";
    EXPECT_EQ(printed.size(), 1u);
    write("maps/here.dds", "a picture");
    ASSERT_EQ(switch_to_game_map(), 1);
    // 1024 x 768 less margins of 64 and 49: W = 960, H = 719, s = 719 because W · 4 / 5 = 768 is larger.
    EXPECT_EQ(small_map_screen_x_left, 31);
    EXPECT_EQ(small_map_screen_x_right, 210);
    EXPECT_EQ(small_map_screen_y_top, 0);
    EXPECT_EQ(small_map_screen_y_bottom, 179);
    EXPECT_EQ(main_map_screen_x_left, 210);
    EXPECT_EQ(main_map_screen_x_right, 929);
    EXPECT_EQ(main_map_screen_y_top, 0);
    EXPECT_EQ(main_map_screen_y_bottom, 719);

    // A tall window: the width limits the side, s = W · 4 / 5, and the pictures sit in the middle of the
    // height left over.
    struct row {
        int width, height;   // the window; the margins are 64 and 49
        int small_left, small_right, small_top, small_bottom, main_left, main_right, main_top, main_bottom;
    };
    const row rows[] = {
        // W 736, H 951: s = 588; the small picture 0 to 147 wide (735 / 2 left over halves to 0), 181 down.
        {800, 1000, 0, 147, 181, 328, 147, 735, 181, 769},
        // W 536, H 851: s = 428 (428.8 truncated); (536 - 535) / 2 = 0, (851 - 428) / 2 = 211.
        {600, 900, 0, 107, 211, 318, 107, 535, 211, 639},
        // W 960, H 951: s = 768; (960 - 960) / 2 = 0, (951 - 768) / 2 = 91.
        {1024, 1000, 0, 192, 91, 283, 192, 960, 91, 859},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height));
        window_width = r.width;
        window_height = r.height;
        ASSERT_EQ(switch_to_game_map(), 1);
        EXPECT_EQ(small_map_screen_x_left, r.small_left);
        EXPECT_EQ(small_map_screen_x_right, r.small_right);
        EXPECT_EQ(small_map_screen_y_top, r.small_top);
        EXPECT_EQ(small_map_screen_y_bottom, r.small_bottom);
        EXPECT_EQ(main_map_screen_x_left, r.main_left);
        EXPECT_EQ(main_map_screen_x_right, r.main_right);
        EXPECT_EQ(main_map_screen_y_top, r.main_top);
        EXPECT_EQ(main_map_screen_y_bottom, r.main_bottom);
    }
}

TEST_F(MapWindow, ClicksOnTheSmallPictureAndTheContinent)
{
    lists("Land ./maps/land\n", "Land 0 0 256 256 ./maps/here.qdm\nLand 256 256 512 512 ./maps/other.qdm\n");
    write("maps/here.dds", "a picture");
    write("maps/other.dds", "a picture");
    write("maps/other.qdm", sw::write_map(sw::flat_map(3, 5, sw::grass_tile, sw::ground_height)));
    safe_strncpy(map_file_name, "./maps/here.qdm", sizeof map_file_name);
    ASSERT_EQ(switch_to_game_map(), 1);
    window_info *w = win();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(w->click_handler(w, 31, 90, CLICK_LEFT), 1);
    EXPECT_EQ(showing_continent, 0) << "the small picture's edge is not on it";
    EXPECT_EQ(w->mouseover_handler(w, 31, 90), 0);
    EXPECT_EQ(w->mouseover_handler(w, 32, 90), 1);
    EXPECT_EQ(mouse_over_minimap, 1);
    w->click_handler(w, 32, 90, CLICK_LEFT);
    ASSERT_EQ(showing_continent, 1);

    // No current map: a click on the continent reads no row.
    cur_map = -1;
    const int ox = 210 + 384 * 719 / 512, oy = 719 - 384 * 719 / 512;   // inside the second outline
    w->click_handler(w, ox, oy, CLICK_LEFT);
    EXPECT_EQ(showing_continent, 1);
    EXPECT_EQ(inspect_map_text, TEXTURE_HANDLE_NONE);

    cur_map = 0;
    w->click_handler(w, ox, oy, CLICK_LEFT);
    EXPECT_EQ(showing_continent, 0);
    EXPECT_NE(inspect_map_text, TEXTURE_HANDLE_NONE) << "the other map is viewed";
    EXPECT_EQ(temp_tile_map_size_x, 3);
    EXPECT_EQ(temp_tile_map_size_y, 5);

    // A right click marks only the current map.
    mouse_x = 400;
    mouse_y = 300;
    w->click_handler(w, mouse_x, mouse_y, CLICK_RIGHT);
    EXPECT_EQ(adding_mark, 0);
    w->click_handler(w, 32, 90, CLICK_LEFT);   // back to the map view of our map
    w->click_handler(w, 32, 90, CLICK_LEFT);
    EXPECT_EQ(inspect_map_text, TEXTURE_HANDLE_NONE);
    tile_map_size_x = tile_map_size_y = 16;
    w->click_handler(w, mouse_x, mouse_y, CLICK_RIGHT);
    EXPECT_EQ(adding_mark, 1);
    tile_map_size_x = tile_map_size_y = 0;
}

TEST_F(MapWindow, KeysOfTheMarkFilterAndThePendingMark)
{
    const qd_test::scoped_override<key_def> filter_key{K_MARKFILTER, key_def{SDLK_f, KMOD_LCTRL, "#K_MARKFILTER"}};
    if (input_text_line.data == nullptr)
        init_text_buffers();
    clear_input_line();
    window_info *w = win();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->keypress_handler(w, 0, 0, SDLK_f, 'f', KMOD_LCTRL), 1);
    EXPECT_EQ(mark_filter_active, 1);
    w->keypress_handler(w, 0, 0, SDLK_a, 'a', 0);
    w->keypress_handler(w, 0, 0, SDLK_b, 'b', 0);
    EXPECT_STREQ(mark_filter_text, "ab");
    EXPECT_EQ(w->keypress_handler(w, 0, 0, SDLK_ESCAPE, 27, 0), 1);
    EXPECT_EQ(mark_filter_active, 0);
    EXPECT_STREQ(mark_filter_text, "");

    // A pending mark takes the typed line, cut at its first newline, at Enter.
    qd_test::temp_base_folder();
    tile_map_size_x = tile_map_size_y = 16;
    safe_strncpy(map_file_name, "./maps/keys.qdm", sizeof map_file_name);
    max_mark = 0;
    adding_mark = 1;
    mark_x = 5;
    mark_y = 6;
    // The chat's own input line, as the player typed it.
    const std::string typed = "a well\nand more";
    std::memcpy(input_text_line.data, typed.c_str(), typed.size() + 1);
    input_text_line.len = static_cast<uint16_t>(typed.size());
    EXPECT_EQ(w->keypress_handler(w, 0, 0, SDLK_RETURN, 13, 0), 1);
    EXPECT_EQ(adding_mark, 0);
    ASSERT_EQ(max_mark, 1);
    EXPECT_STREQ(marks[0].text, "a well");
    EXPECT_EQ(marks[0].x, 5);
    EXPECT_EQ(input_text_line.len, 0) << "the line is used up";
    EXPECT_STREQ(reinterpret_cast<const char *>(input_text_line.data), "");
    adding_mark = 1;
    EXPECT_EQ(w->keypress_handler(w, 0, 0, SDLK_ESCAPE, 27, 0), 1);
    EXPECT_EQ(adding_mark, 0) << "Escape cancels the pending mark";
    EXPECT_EQ(max_mark, 1);
    std::filesystem::remove_all(std::string(get_path_config()) + "maps");
    max_mark = 0;
    tile_map_size_x = tile_map_size_y = 0;
}
