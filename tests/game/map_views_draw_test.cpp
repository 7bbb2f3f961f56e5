// The full-screen map and the minimap drawn under the test display and read back where their layout rules
// put things: the map view's large and small pictures, the legend, a mark, the path's destination and our
// own position; the continent view with its map outline and our position on the continent; another map
// viewed without our position; the minimap's round cut-out of the picture, our dot in its middle, an NPC,
// a mine, the destination's and a server marker's crosses, and the corner outside the circle left alone;
// the minimap without a picture. The minimap's clicks, wheel and keys are checked without drawing. Frames
// are saved as test_output/map_views_<case>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/dds/dds_writer.h"
#include "../render/gl_test_window.h"
#include "../ui/font_fixtures.h"
#include "actors/actors.h"
#include "app/qdconfig_handlers.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "game/hud.h"
#include "options/qdconfig.h"
#include "render/camera.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "world/map_io.h"
#include "game/mapwin.h"
#include "world/marks.h"
#include "world/minimap.h"
#include "world/mines.h"
#include "world/pathfinder.h"

namespace {

struct map_views_draw_rgb {
    int r, g, b;
};

// The test picture of the map: four quadrants, top left, top right, bottom left, bottom right.
const map_views_draw_rgb top_left = {120, 60, 60}, top_right = {60, 120, 60}, bottom_left = {60, 60, 120}, bottom_right = {150, 150, 150};
const map_views_draw_rgb continent = {200, 100, 200}, legend = {0, 200, 200};
const map_views_draw_rgb own_blue = {0, 0, 255}, destination_red = {255, 0, 0}, mark_green = {0, 255, 0}, black = {0, 0, 0};
const map_views_draw_rgb clear_grey = {102, 102, 102};

std::string quadrants()
{
    dds_writer::Image image;
    image.width = image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const map_views_draw_rgb &c = y < 32 ? (x < 32 ? top_left : top_right) : (x < 32 ? bottom_left : bottom_right);
            uint8_t *p = &image.rgba[(y * 64 + x) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
    return dds_writer::write_dds(dds_writer::Format::RGBA8, image);
}

std::string solid(const map_views_draw_rgb &c)
{
    dds_writer::Image image;
    image.width = image.height = 16;
    image.rgba.resize(16 * 16 * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = uint8_t(c.r), image.rgba[i + 1] = uint8_t(c.g), image.rgba[i + 2] = uint8_t(c.b),
        image.rgba[i + 3] = 255;
    return dds_writer::write_dds(dds_writer::Format::RGBA8, image);
}

constexpr int own_id = 7;

class MapViewsFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))   // 640 x 480
            GTEST_SKIP() << "no display";
        opened_ = true;
        init_opengl_extensions();
        qd_test::temp_base_folder();
        font_test::register_options();
        ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
        data_.write("maps/viewed.dds", quadrants());
        data_.write("maps/other.dds", solid({10, 10, 10}));
        data_.write("maps/testland.dds", solid(continent));
        data_.write("maps/legend.dds", solid(legend));
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        ASSERT_TRUE(font_test::start_fonts(false));
        static const bool colours = [] {
            init_named_colours();
            return true;
        }();
        (void)colours;
        legend_text = load_texture_cached("maps/legend.dds", TEXTURE_KIND_UI);
        icons_text = load_texture_cached("textures/gamebuttons.dds", TEXTURE_KIND_UI);
        windows_list.display_level = 1;
        // No HUD strips, so that the layout's arithmetic is the window's alone.
        saved_margins_[0] = layout.HUD_MARGIN_X, saved_margins_[1] = layout.HUD_MARGIN_Y, saved_margins_[2] = layout.hud_x,
        saved_margins_[3] = layout.hud_y;
        layout.HUD_MARGIN_X = layout.HUD_MARGIN_Y = layout.hud_x = layout.hud_y = 0;

        tile_map_size_x = tile_map_size_y = 16;
        safe_strncpy(map_file_name, "./maps/viewed.qdm", sizeof map_file_name);
        cont_overview_maps = {{"Testland", "./maps/testland"}};
        nr_continents = 1;
        continent_maps = {{0, 100, 100, 300, 300, "./maps/viewed.qdm", 0}, {0, 320, 100, 420, 200, "./maps/other.qdm", 0}};
        cur_map = 0;
        old_cont = -1;
        cont_text = inspect_map_text = map_text = TEXTURE_HANDLE_NONE;
        showing_continent = mouse_over_minimap = 0;
        mouse_x = mouse_y = 0;
        pf_tile_map.assign(96 * 96, pf_tile{});
        for (int i = 0; i < 96 * 96; ++i) {
            pf_tile_map[size_t(i)].x = uint32_t(i % 96);
            pf_tile_map[size_t(i)].y = uint32_t(i / 96);
            pf_tile_map[size_t(i)].z = 10;
        }
        pf_timer = {[](uint32_t, uint32_t (*)(uint32_t, void *), void *) { return 1; }, [](int) {}, [] {}};

        yourself = -1;
        destroy_all_actors();
        actor *me = create_actor(own_id, "", 24.0f, 24.0f, 0.0f, 0.0f, 1.0f);
        me->x_tile_pos = me->y_tile_pos = 48;
        me->step_duration = 250;
        add_actor_to_list(me, nullptr);
        yourself = own_id;
        set_self();
        init_minimap_actor_dots();
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        layout.HUD_MARGIN_X = saved_margins_[0], layout.HUD_MARGIN_Y = saved_margins_[1], layout.hud_x = saved_margins_[2],
        layout.hud_y = saved_margins_[3];
        if (minimap_win >= 0)
            destroy_window(minimap_win);
        minimap_win = -1;
        set_id_MW(MW_MINIMAP, -1);
        pf_destroy_path();
        pf_use_sdl_timer();
        pf_tile_map.clear();
        pf_dst_tile = nullptr;
        destroy_all_actors();
        yourself = -1;
        remove_all_mines();
        max_mark = 0;
        continent_maps.clear();
        cont_overview_maps.clear();
        nr_continents = 0;
        cur_map = -1;
        tile_map_size_x = tile_map_size_y = 0;
        map_file_name[0] = '\0';
        cont_text = inspect_map_text = map_text = minimap_texture = compass_tex = TEXTURE_HANDLE_NONE;
        rz = 0.0f;
        rotate_minimap = 1;
        minimap_tiles_distance = 48.0f;
        font_test::stop_fonts();
        free_texture_cache();
        legend_text = icons_text = TEXTURE_HANDLE_NONE;
        qd_gl_test::close_window();
    }

    void start_frame()
    {
        glViewport(0, 0, window_width, window_height);
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, window_width, window_height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);   // as the 3D view leaves it; the 2D mode of the windows has it off
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        last_texture = -1;
    }
    void read_frame(const std::string &name)
    {
        glFinish();
        width_ = window_width;
        height_ = window_height;
        pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        const std::string folder = qd_test::binary_dir() + "/test_output";
        std::filesystem::create_directories(folder);
        save_screenshot((folder + "/map_views_" + name + ".png").c_str());
    }
    map_views_draw_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(map_views_draw_rgb a, map_views_draw_rgb b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    void expect_pixel(int x, int y, map_views_draw_rgb want, const char *what, int tolerance = 8) const
    {
        const map_views_draw_rgb got = at(x, y);
        EXPECT_TRUE(near(got, want, tolerance)) << what << " at " << x << "," << y << ": got " << got.r << " " << got.g
                                                << " " << got.b << ", want " << want.r << " " << want.g << " " << want.b;
    }
    // A line or dot of that colour within two pixels of the point.
    bool colour_near(int x, int y, map_views_draw_rgb want, int tolerance = 40) const
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (near(at(x + dx, y + dy), want, tolerance))
                    return true;
        return false;
    }
    static map_views_draw_rgb shade(map_views_draw_rgb c, float keep)
    {
        return {int(std::lround(c.r * keep)), int(std::lround(c.g * keep)), int(std::lround(c.b * keep))};
    }

    bool opened_ = false;
    int saved_margins_[4] = {};
    qd_test::DataFolder data_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// The map view's point of a cell on the large picture (x 140 to 620, y 0 to 480, 96 cells a side).
void map_point(int x, int y, int &sx, int &sy)
{
    sx = 140 + x * 480 / 96 + 480 / 192;
    sy = 480 - y * 480 / 96 - 480 / 192;
}

} // namespace

TEST_F(MapViewsFrame, TheMapViewShowsThePicturesMarksDestinationAndOurPosition)
{
    ASSERT_EQ(switch_to_game_map(), 1);
    // 640 x 480 without HUD margins: s = min(640 · 4 / 5, 480) = 480; the small picture (640 - 600) / 2 = 20
    // to 140 and 0 to 120, the large one 140 to 620 and 0 to 480.
    EXPECT_EQ(small_map_screen_x_left, 20);
    EXPECT_EQ(small_map_screen_x_right, 140);
    EXPECT_EQ(small_map_screen_y_bottom, 120);
    EXPECT_EQ(main_map_screen_x_left, 140);
    EXPECT_EQ(main_map_screen_x_right, 620);
    EXPECT_EQ(main_map_screen_y_bottom, 480);

    max_mark = 1;
    marks[0] = map_mark{};
    marks[0].x = 24;
    marks[0].y = 72;
    marks[0].g = 255;
    marks[0].server_id = -1;
    marks[0].text[0] = '\0';
    pf_tile destination{};
    destination.x = 72;
    destination.y = 24;
    pf_dst_tile = &destination;
    pf_follow_path = 1;

    qd_gl_test::driver_allocations driver;
    start_frame();
    draw_game_map(1, 0);
    read_frame("map");
    pf_follow_path = 0;
    pf_dst_tile = nullptr;

    expect_pixel(200, 60, top_left, "the picture's top left");
    expect_pixel(560, 60, top_right, "the picture's top right");
    expect_pixel(200, 420, bottom_left, "the picture's bottom left");
    expect_pixel(560, 420, bottom_right, "the picture's bottom right");
    expect_pixel(80, 60, shade(continent, 0.7f), "the continent, small and greyed", 5);
    expect_pixel(80, 180, legend, "the legend below the small picture");
    expect_pixel(630, 240, black, "right of the large picture");
    int x = 0, y = 0;
    map_point(48, 48, x, y);
    EXPECT_TRUE(colour_near(x, y, own_blue)) << "our position at " << x << "," << y;
    map_point(24, 72, x, y);
    EXPECT_TRUE(colour_near(x, y, mark_green)) << "the mark at " << x << "," << y;
    map_point(72, 24, x, y);
    EXPECT_TRUE(colour_near(x, y, destination_red)) << "the destination at " << x << "," << y;
    map_point(24, 24, x, y);
    EXPECT_FALSE(colour_near(x, y, own_blue) || colour_near(x, y, destination_red)) << "nothing where nothing is";
}

TEST_F(MapViewsFrame, TheContinentViewOutlinesItsMapsAndShowsOurPositionOnIt)
{
    ASSERT_EQ(switch_to_game_map(), 1);
    qd_gl_test::driver_allocations driver;
    start_frame();
    draw_game_map(0, 0);
    read_frame("continent");
    expect_pixel(200, 60, continent, "the continent fills the large area");
    expect_pixel(50, 20, shade(top_left, 0.7f), "the map, small and greyed", 5);
    // The first row's outline: x = 140 + 100 · 480 / 512 = 233 to 140 + 300 · 480 / 512 = 421, y = 480 - 93 =
    // 387 to 480 - 281 = 199.
    const map_views_draw_rgb outline = {68, 68, 68};
    EXPECT_TRUE(colour_near(233, 300, outline, 6)) << "the left edge";
    EXPECT_TRUE(colour_near(421, 300, outline, 6)) << "the right edge";
    EXPECT_TRUE(colour_near(300, 199, outline, 6)) << "the top edge";
    EXPECT_TRUE(colour_near(440, 340, outline, 6)) << "the other map's outline, x 440 to 533";
    // Our cell (48, 48) on the continent: (8 · 12.5 + 100) · 480 / 512 = 187.5 from the left and the bottom.
    EXPECT_TRUE(colour_near(140 + 187, 480 - 187, own_blue)) << "our position on the continent";
}

// The 3D view's labels over the marks near us: a text of 20 characters or more shows its first 20 and
// "...", a shorter one shows whole, and the mark keeps its text.
TEST_F(MapViewsFrame, ThreeDMarkLabelsCutTwentyCharactersWithAnEllipsis)
{
    const auto width_of = [](const std::string &text) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text.c_str()), text.size(), NAME_FONT, 1.2f);
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    struct row {
        std::string text, shown;
    };
    const row rows[] = {{twenty.substr(0, 19), twenty.substr(0, 19)},
                        {twenty, twenty + "..."},
                        {twenty + "UVW", twenty + "..."}};
    std::vector<std::vector<uint8_t>> frames;
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        max_mark = 1;
        marks[0] = map_mark{};
        marks[0].x = marks[0].y = 50;   // 1.25 units from us in each axis, within the 20-unit reach
        marks[0].server_id = -1;
        safe_strncpy(marks[0].text, r.text.c_str(), sizeof marks[0].text);
        mark_filter_active = 0;
        start_frame();
        // A view straight down on the mark's point, 20 units across.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(25.25 - 10, 25.25 + 10, 25.25 - 7.5, 25.25 + 7.5, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        display_map_markers();
        read_frame("3d_mark_label_" + std::to_string(r.text.size()));
        EXPECT_STREQ(marks[0].text, r.text.c_str()) << "the mark keeps its text";
        // The lit columns of the label: it starts half its text's width left of the point (the middle of the
        // window) and ends within the last glyph's cell.
        int left = width_, right = -1;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y).r > 180 && at(x, y).g > 180 && at(x, y).b > 180)
                    left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left) << "no label drawn";
        const int shown = width_of(r.shown);
        EXPECT_NEAR(left, width_ / 2 - shown / 2, 2) << "drawn as \"" << r.shown << "\"";
        EXPECT_LE(right - left + 1, shown);
        EXPECT_GE(right - left + 1, shown - 8);
        frames.push_back(pixels_);
    }
    EXPECT_TRUE(frames[1] == frames[2]) << "both labels are the first 20 characters and \"...\"";
    EXPECT_FALSE(frames[0] == frames[1]);
}

TEST_F(MapViewsFrame, AnotherMapViewedShowsNeitherOurPositionNorTheDestination)
{
    ASSERT_EQ(switch_to_game_map(), 1);
    char found[256];
    ASSERT_TRUE(check_image_name("./maps/other", sizeof found, found));
    inspect_map_text = load_texture_cached(found, TEXTURE_KIND_IMAGE);
    temp_tile_map_size_x = temp_tile_map_size_y = 16;
    max_temp_mark = 0;
    qd_gl_test::driver_allocations driver;
    start_frame();
    draw_game_map(1, 0);
    read_frame("other_map");
    int x = 0, y = 0;
    map_point(48, 48, x, y);
    expect_pixel(x, y, {10, 10, 10}, "the other map's picture, and no cross on it");
}

namespace {

class Minimap : public MapViewsFrame {
protected:
    void open(bool picture)
    {
        if (!picture)
            map_file_name[0] = '\0';
        rotate_minimap = 0;
        minimap_size_coefficient = 0.7f;
        display_minimap();
        ASSERT_NE(window_from_id(minimap_win), nullptr);
        move_window(minimap_win, -1, 0, 100, 100);
        win_ = window_from_id(minimap_win);
    }
    void draw(const std::string &name)
    {
        qd_gl_test::driver_allocations driver;
        start_frame();
        glDisable(GL_CULL_FACE);
        display_windows(1);
        read_frame(name);
    }
    // The screen point of a cell: the circle's centre plus the cell's offset from ours, unzoomed (z = 1).
    void point_of(int x, int y, int &sx, int &sy) const
    {
        const float k = float_minimap_size / 96.0f;
        const float cx = 100 + float_minimap_size / 2, cy = 100 + win_->title_height + float_minimap_size / 2;
        sx = int(std::lround(cx + (x - 48) * k));
        sy = int(std::lround(cy - (y - 48) * k));
    }
    window_info *win_ = nullptr;
};

} // namespace

TEST_F(Minimap, TheCircleHoldsThePictureTheDotsAndTheCrosses)
{
    actor *npc = create_actor(20, "", 30.0f, 24.0f, 0.0f, 0.0f, 1.0f);
    npc->x_tile_pos = 60;
    npc->y_tile_pos = 48;
    npc->kind = NPC;
    add_actor_to_list(npc, nullptr);
    mine_list[3] = mine{48, 60, 1, 0};   // a mine's slot in use; its model is not drawn here
    max_mark = 1;
    marks[0] = map_mark{};
    marks[0].x = 36;
    marks[0].y = 48;
    marks[0].server_side = 1;
    marks[0].server_id = 1;
    pf_tile destination{};
    destination.x = 48;
    destination.y = 36;
    pf_dst_tile = &destination;
    pf_follow_path = 1;
    open(true);
    EXPECT_EQ(minimap_size, 179) << "256 · 0.7 = 179.2, truncated";
    EXPECT_EQ(win_->len_x, 179);
    EXPECT_EQ(win_->len_y, 179 + win_->title_height);
    draw("minimap");
    pf_follow_path = 0;
    pf_dst_tile = nullptr;

    int x = 0, y = 0;
    point_of(48, 48, x, y);
    EXPECT_TRUE(colour_near(x, y, {0, 255, 0})) << "our dot in the middle";
    point_of(60, 48, x, y);
    EXPECT_TRUE(colour_near(x, y, {0, 0, 255})) << "the NPC's dot";
    point_of(48, 60, x, y);
    EXPECT_TRUE(colour_near(x, y, {38, 166, 115})) << "the mine's dot";
    point_of(36, 48, x, y);
    EXPECT_TRUE(colour_near(x, y, {84, 153, 255})) << "the server marker's cross";
    point_of(48, 36, x, y);
    EXPECT_TRUE(colour_near(x, y, {255, 0, 255})) << "the destination's cross";
    point_of(30, 66, x, y);
    expect_pixel(x, y, top_left, "the picture's top left inside the circle");
    point_of(66, 30, x, y);
    expect_pixel(x, y, bottom_right, "the picture's bottom right inside the circle");
    expect_pixel(100 + 20, 100 + win_->title_height + 20, clear_grey, "the corner outside the circle");
}

TEST_F(Minimap, WithoutAPictureOnlyTheDiscAndTheCompass)
{
    open(false);
    EXPECT_EQ(minimap_texture, TEXTURE_HANDLE_NONE);
    EXPECT_NE(compass_tex, TEXTURE_HANDLE_NONE);
    draw("minimap_no_picture");
    int x = 0, y = 0;
    point_of(30, 66, x, y);
    expect_pixel(x, y, black, "the disc between the compass's arms");
    point_of(48, 48, x, y);
    EXPECT_FALSE(colour_near(x, y, {0, 255, 0}, 10)) << "no dots without a picture";
    expect_pixel(100 + 20, 100 + win_->title_height + 20, clear_grey, "the corner outside the circle");
}

// The option "minimap_scale": the coefficient is the value times the high-DPI factor unless that is off;
// a change makes the window again at its place when it was shown, and forgets a hidden one; the same value
// leaves the window alone.
TEST_F(Minimap, TheScaleOptionMakesTheWindowAgainAtItsSize)
{
    const int saved_no_highdpi = disable_auto_highdpi_scale;
    const float saved_width = window_highdpi_scale_width, saved_height = window_highdpi_scale_height;
    const int saved_default_place = managed_windows[MW_MINIMAP].use_def_pos;
    disable_auto_highdpi_scale = 1;
    open(true);
    managed_windows[MW_MINIMAP].use_def_pos = 0;   // moved by the player: it keeps its place
    float option = 0.7f;
    const float bigger = 1.2f;
    change_minimap_scale(&option, &bigger);
    EXPECT_FLOAT_EQ(option, 1.2f);
    EXPECT_FLOAT_EQ(minimap_size_coefficient, 1.2f);
    window_info *win = window_from_id(minimap_win);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->displayed) << "made again, shown as it was";
    EXPECT_EQ(get_id_MW(MW_MINIMAP), minimap_win);
    EXPECT_EQ(win->len_x, int(256.0f * 1.2f));
    EXPECT_EQ(win->pos_x, 100);
    EXPECT_EQ(win->pos_y, 100);

    // Hidden: the same value leaves it, another one forgets it.
    hide_window(minimap_win);
    change_minimap_scale(&option, &bigger);
    ASSERT_NE(window_from_id(minimap_win), nullptr) << "the same coefficient";
    const float smaller = 0.9f;
    change_minimap_scale(&option, &smaller);
    EXPECT_EQ(minimap_win, -1);
    EXPECT_EQ(get_id_MW(MW_MINIMAP), -1);
    EXPECT_FLOAT_EQ(minimap_size_coefficient, 0.9f);

    // With the high-DPI scaling on, a display of twice the pixels doubles it.
    disable_auto_highdpi_scale = 0;
    window_highdpi_scale_width = 2.0f;
    window_highdpi_scale_height = 1.0f;
    const float small = 0.6f;
    change_minimap_scale(&option, &small);
    EXPECT_FLOAT_EQ(option, 0.6f);
    EXPECT_FLOAT_EQ(minimap_size_coefficient, 1.2f);
    disable_auto_highdpi_scale = saved_no_highdpi;
    managed_windows[MW_MINIMAP].use_def_pos = saved_default_place;
    window_highdpi_scale_width = saved_width;
    window_highdpi_scale_height = saved_height;
}

TEST_F(Minimap, ClicksWheelAndKeys)
{
    open(true);
    const int h = win_->title_height;
    const float r = float_minimap_size / 2;
    // The centre of the circle walks to our own cell's neighbourhood: x = 48 - 48 + 96 · t / 179.2 with
    // t = 89, y likewise with v = the window's height - the click's y.
    left_click = 1;
    const int cx = 89, cy = h + 89;
    EXPECT_EQ(win_->click_handler(win_, cx, cy, CLICK_LEFT), 1);
    ASSERT_EQ(pf_follow_path, 1);
    EXPECT_EQ(int(pf_dst_tile->x), int(96.0f * 89 / float_minimap_size));
    EXPECT_EQ(int(pf_dst_tile->y), int(96.0f * float(win_->len_y - cy) / float_minimap_size));

    // Turned with the camera by 90 degrees: a click right of the centre is a cell behind it.
    rotate_minimap = 1;
    rz = 90.0f;
    const int rx = int(r) + 40, ry = h + int(r);
    EXPECT_EQ(win_->click_handler(win_, rx, ry, CLICK_LEFT), 1);
    const float a = -90.0f * 3.14159265f / 180.0f, t = float(rx) - r, v = float(win_->len_y - ry) - r;
    const float t2 = r + t * std::cos(a) - v * std::sin(a), v2 = r + t * std::sin(a) + v * std::cos(a);
    EXPECT_EQ(int(pf_dst_tile->x), int(96.0f * t2 / float_minimap_size));
    EXPECT_EQ(int(pf_dst_tile->y), int(96.0f * v2 / float_minimap_size));
    rotate_minimap = 0;
    rz = 0.0f;

    EXPECT_EQ(win_->click_handler(win_, 2, h + 2, CLICK_LEFT), 0) << "outside the circle";

    left_click = 0;
    struct row {
        float from;
        uint32_t flags;
        float to;
    };
    const row rows[] = {{52, CLICK_WHEEL_UP, 48}, {140, CLICK_WHEEL_DOWN, 144}, {48, CLICK_WHEEL_DOWN, 56},
                        {48, CLICK_WHEEL_UP, 48},  {96, CLICK_WHEEL_UP, 88}};
    for (const row &z : rows) {
        minimap_tiles_distance = z.from;
        EXPECT_EQ(win_->click_handler(win_, cx, cy, z.flags), 1);
        EXPECT_EQ(minimap_tiles_distance, z.to) << z.from;
    }
    EXPECT_EQ(win_->click_handler(win_, 2, h + 2, CLICK_WHEEL_UP), 0) << "the wheel outside the circle";
    minimap_tiles_distance = 100;
    EXPECT_EQ(win_->keypress_handler(win_, cx, cy, SDLK_PAGEUP, 0, 0), 1);
    EXPECT_EQ(win_->keypress_handler(win_, cx, cy, SDLK_KP_MINUS, 0, 0), 1);
    EXPECT_EQ(minimap_tiles_distance, 100);
    EXPECT_EQ(win_->keypress_handler(win_, cx, cy, SDLK_a, 0, 0), 0);
    EXPECT_EQ(win_->keypress_handler(win_, 2, h + 2, SDLK_PAGEUP, 0, 0), 0) << "keys outside the circle";

    // The close box right of the tab hides the window.
    left_click = 1;
    EXPECT_EQ(win_->click_handler(win_, win_->len_x / 2 + title_len + h / 2, h / 2, CLICK_LEFT), 1);
    EXPECT_FALSE(get_show_window(minimap_win));

    // At the factor 0.5 the radius is 64 exactly: the rim point (64, h) is inside, its neighbour not.
    destroy_window(minimap_win);
    minimap_win = -1;
    set_id_MW(MW_MINIMAP, -1);
    minimap_size_coefficient = 0.5f;
    display_minimap();
    win_ = window_from_id(minimap_win);
    ASSERT_NE(win_, nullptr);
    EXPECT_EQ(win_->click_handler(win_, 64, h, CLICK_LEFT), 1);
    EXPECT_EQ(win_->click_handler(win_, 63, h, CLICK_LEFT), 0);
    left_click = 0;
    minimap_size_coefficient = 0.7f;
}
