// The client's frame of the world under the test display, with the actors made by their server messages
// as the dispatcher hands them over: the sample island seen from the camera over our own actor, a guard
// with its name, health bar and speech bubble, and an arrow flying between them, drawn by both skinning
// paths and read back from what the frame presented. The frame is kept as test_output/frame_world.png
// (and frame_world_gpu.png) in the build folder; the README shows it.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../actors/world_env.h"
#include "../render/gl_test_window.h"
#include "actors/actor_banner.h"
#include "app/frame.h"
#include "app/multiplayer.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "world/marks.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/tiles.h"
#include "x_capture.h"

#include <SDL_image.h>

namespace {

using namespace qd_actors_test;

struct rgb {
    int r, g, b;
};

struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb_bytes;
    rgb at(int x, int y) const   // y from the bottom
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {0, 0, 0};
        const uint8_t *p = &rgb_bytes[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    template <typename F> int count(int x0, int y0, int x1, int y1, F want) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += want(at(x, y)) ? 1 : 0;
        return n;
    }
};

void keep(const qd_e2e::rgb_picture &shot, const std::string &name)
{
    const std::string folder = qd_test::binary_dir() + "/test_output";
    std::filesystem::create_directories(folder);
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t *>(shot.rgb.data()), shot.width,
                                                              shot.height, 24, shot.width * 3, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr)
        return;
    IMG_SavePNG(surface, (folder + "/" + name).c_str());
    SDL_FreeSurface(surface);
}

class ClientFrame : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no X display can be had";
        opened_ = true;
        use_folder(sample_folder());
        init_opengl_extensions();
        init_lights();   // as start-up: lighting on, the sun's light
        if (cache_system == nullptr)
            cache_system_init(32);
        init_texture_cache();
        ground_detail_text = load_texture_cached("textures/ground_detail.dds", TEXTURE_KIND_UI);   // as start-up
        cache_q3d = cache_init("Q3d cache", 1500, nullptr);
        main_bbox_tree = build_bbox_tree();
        ASSERT_TRUE(quenvar_dovri::FontManager::get_instance().initialize());
        init_named_colours();
        ASSERT_EQ(missiles_init_defs(), 1);
        view_names = view_health_bar = 1;
        first_person = 0;
        zoom_level = new_zoom_level = 4.0f;
        rx = -50.0f;
        rz = 20.0f;
        // The game window draws the world of a frame, as in the client once logged in.
        ASSERT_GE(create_game_root_window(window_width, window_height), 0);
        show_window(layout.game_root_win);
    }
    void TearDown() override
    {
        if (opened_) {
            destroy_window(layout.game_root_win);
            layout.game_root_win = -1;
            destroy_all_actors();
            missiles_clear();
            destroy_map();
            destroy_all_2d_object_defs();
            free_terrain_buffers();   // buffer names of this context, which the next test's may reuse
            ec_destroy_all_effects(); // the map's effects and their buffers, likewise (as at shutdown)
            disable_actor_animation_program();
            unload_vertex_programs();
            free_near_actors();
            free_actor_defs();
            clear_actors_defs();
            free_bbox_tree(main_bbox_tree);
            main_bbox_tree = nullptr;
            free_bbox_items(main_bbox_tree_items);
            main_bbox_tree_items = nullptr;
            cache_q3d->free_item = [](void *model) { destroy_q3d(static_cast<q3d_object *>(model)); };
            cache_delete(cache_q3d);
            cache_q3d = nullptr;
            free_texture_cache();
            qd_gl_test::close_window();
        }
        view_names = view_health_bar = 0;
        ActorWorld::TearDown();
    }

    // The server's messages of a log-in near the island's middle: we, a guard beside us who speaks, and an
    // arrow from us to the guard.
    void populate()
    {
        change_map("./maps/sample.qdm");
        ASSERT_EQ(have_a_map, 1);
        // Noon, as the server's clock would say: the sample sky lights the island by day.
        real_game_minute = 120;
        real_game_second = 0;
        new_minute();
        skybox_update_colors();   // what the sky's subscription to the sun's step does in the client
        ASSERT_EQ(locked_to_console, 0) << "the island loaded";
        simple_actor_fields me;
        me.id = 100;
        me.x = me.y = 48;
        me.kind = HUMAN;
        me.name = "tester";
        dispatch(1, simple_actor_message(me));
        dispatch(3, bytes{100, 0});
        simple_actor_fields guard;
        guard.id = 1;
        guard.x = 52;
        guard.y = 50;
        guard.kind = NPC;
        guard.name = "Guard";
        dispatch(1, simple_actor_message(guard));
        const std::string said = "Halt!";
        bytes overtext{1, 0};
        overtext.insert(overtext.end(), said.begin(), said.end());
        dispatch(58, overtext);
        start_clock();
        missiles_update();
        const float from[3] = {22.25f, 23.25f, 1.2f}, to[3] = {26.25f, 25.25f, 1.2f};
        ASSERT_EQ(missiles_add(0, from, to, 0.0f, HIT), 0);
        cur_time += 100;   // two units of its flight
        missiles_update();
    }

    picture frame(const std::string &name)
    {
        cur_time += 20;
        animate_actors();
        draw_scene();
        glFinish();
        // What the frame presented, from the X server.
        qd_e2e::rgb_picture shot;
        std::string why;
        picture p;
        const char *display = std::getenv("DISPLAY");
        EXPECT_TRUE(display != nullptr && qd_e2e::capture_window(display, "Quenvar Dovri", shot, why)) << why;
        p.width = shot.width;
        p.height = shot.height;
        p.rgb_bytes.resize(size_t(p.width) * size_t(p.height) * 3);
        for (int y = 0; y < p.height; ++y)   // bottom row first, as GL counts
            std::copy_n(&shot.rgb[size_t(p.height - 1 - y) * size_t(p.width) * 3], size_t(p.width) * 3,
                        &p.rgb_bytes[size_t(y) * size_t(p.width) * 3]);
        keep(shot, "frame_" + name + ".png");
        return p;
    }

    void expect_world(const picture &p)
    {
        // The grass of the island fills most of the view.
        const int grass = p.count(0, 0, p.width, p.height, [](rgb c) { return c.g > c.r + 15 && c.g > c.b + 15; });
        EXPECT_GT(grass, p.width * p.height / 4) << "the island's grass";
        // The guard's name in the blue of non-player characters, and the half-white speech bubble.
        EXPECT_GT(p.count(0, 0, p.width, p.height, [](rgb c) { return c.b > 200 && c.g > 150 && c.r < 120; }), 20)
            << "the guard's name";
        EXPECT_GT(p.count(0, 0, p.width, p.height,
                          [](rgb c) { return c.r > 110 && c.g > 130 && c.b > 110 && std::abs(c.r - c.b) < 30 && c.r < 245; }),
                  300)
            << "the speech bubble";
        EXPECT_GT(p.count(0, 0, p.width, p.height, [](rgb c) { return c.r > 180 && c.g > 180 && c.b > 180; }), 10)
            << "the arrow's trail";
        // The two figures: without banners and missiles, the frame with both shrunk to nothing differs
        // from the frame with them where they stood.
        view_names = view_health_bar = 0;
        with_actor(1, [](actor *a) { a->current_displayed_text_lifespan = 0; });
        missiles_clear();
        const picture bodies = frame("world_bodies");
        for (int id : {1, 100})
            with_actor(id, [](actor *a) { a->scale = 0.0f; });
        const picture without = frame("world_without_actors");
        for (int id : {1, 100})
            with_actor(id, [](actor *a) { a->scale = 1.0f; });
        int differ = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const rgb a = bodies.at(x, y), b = without.at(x, y);
                differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
            }
        EXPECT_GT(differ, 600) << "the actors' bodies";
    }

    // Where the camera of the frame just drawn puts a point of the world, in the picture's pixels (y up).
    static void project(float x, float y, float z, int &px, int &py)
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        resize_root_window(layout.hud_x, layout.hud_y);
        move_camera();
        GLdouble model[16], projection[16], wx = 0, wy = 0, wz = 0;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        px = int(wx);
        py = int(wy);
    }

    bool opened_ = false;
    qd_gl_test::driver_allocations driver_;
};

} // namespace

TEST_F(ClientFrame, ActorsBannersAndAMissileOverTheIsland)
{
    ASSERT_EQ(init_actor_defs(), 1);
    populate();
    const picture software = frame("world");
    expect_world(software);
    EXPECT_EQ(near_actors.size(), 2u);
}

TEST_F(ClientFrame, TheSameOnTheGraphicsCard)
{
    if (!have_extension(arb_vertex_program) || !have_extension(arb_vertex_buffer_object))
        GTEST_SKIP() << "the driver has no ARB vertex programs";
    use_animation_program = 1;
    ASSERT_EQ(load_vertex_programs(), 1);
    ASSERT_EQ(init_actor_defs(), 1);
    populate();
    expect_world(frame("world_gpu"));
}

// A marker the server sets beside us stands as a blue column with its text above it, where the camera puts
// the marker's cell; with the option "3d_map_markers" off neither is drawn.
TEST_F(ClientFrame, AServerMarkerStandsAsAColumnWithItsText)
{
    ASSERT_EQ(init_actor_defs(), 1);
    populate();
    missiles_clear();
    with_actor(1, [](actor *a) { a->current_displayed_text_lifespan = 0; });
    const int cell_x = 44, cell_y = 50;
    bytes marker{7, 0, uint8_t(cell_x), 0, uint8_t(cell_y), 0};   // id, cell
    put_text(marker, map_file_name);
    put_text(marker, "Camp");
    bytes message{90, uint8_t((marker.size() + 1) & 0xFF), uint8_t((marker.size() + 1) >> 8)};   // SEND_MAP_MARKER
    message.insert(message.end(), marker.begin(), marker.end());
    process_message_from_server(message.data(), int(message.size()));
    ASSERT_GT(max_mark, 0);
    const float wx = cell_x * 0.5f + 0.25f, wy = cell_y * 0.5f + 0.25f;
    const float ground = get_tile_height(float(cell_x), float(cell_y));

    marks_3d = 1;
    const picture with = frame("world_marker");
    int column_x = 0, column_y = 0, label_x = 0, label_y = 0;
    project(wx, wy, ground + 0.4f, column_x, column_y);
    project(wx, wy, ground + 2.3f, label_x, label_y);
    marks_3d = 0;
    const picture without = frame("world_no_marker");
    marks_3d = 1;

    auto blue = [](rgb c) { return c.b > 180 && c.b > c.r + 60 && c.b > c.g + 40; };
    EXPECT_GT(with.count(column_x - 3, column_y - 3, column_x + 4, column_y + 4, blue), 3)
        << "the column at " << column_x << "," << column_y;
    EXPECT_EQ(without.count(column_x - 3, column_y - 3, column_x + 4, column_y + 4, blue), 0);
    auto white = [](rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(with.count(label_x - 30, label_y - 4, label_x + 30, label_y + 20, white), 10)
        << "the text at " << label_x << "," << label_y;
    EXPECT_EQ(without.count(label_x - 30, label_y - 4, label_x + 30, label_y + 20, white), 0);
    // Away from the marker the two frames agree.
    EXPECT_EQ(with.count(0, 0, 40, 40, blue), without.count(0, 0, 40, 40, blue));
}

// Standing at the island's lake, the lake mirrors the cube on its north shore; with reflections off the same
// spot shows the water alone.
TEST_F(ClientFrame, TheLakeMirrorsTheCubeOnItsShore)
{
    ASSERT_EQ(init_actor_defs(), 1);
    change_map("./maps/sample.qdm");
    ASSERT_EQ(have_a_map, 1);
    real_game_minute = 120;
    real_game_second = 0;
    new_minute();
    skybox_update_colors();
    simple_actor_fields me;
    me.id = 100;
    me.x = 70;   // world (35, 19), at the lake's west shore (the lake: x 36 to 42, y 18 to 24)
    me.y = 38;
    me.kind = HUMAN;
    me.name = "tester";
    dispatch(1, simple_actor_message(me));
    dispatch(3, bytes{100, 0});
    start_clock();
    view_names = view_health_bar = 0;
    rz = 0.0f;
    // The cube's mirror image: its south face (y 24.25) from height 0 to 1.5, mirrored at the water (-0.25).
    const picture mirrored = frame("lake");
    int mx = 0, my = 0, wx = 0, wy = 0;
    project(39.0f, 24.3f, -1.4f, mx, my);
    project(37.0f, 19.0f, -0.25f, wx, wy);   // open water near the south shore
    show_reflection = 0;
    const picture plain = frame("lake_no_reflection");
    show_reflection = 1;
    const rgb mirror = mirrored.at(mx, my), water = mirrored.at(wx, wy), unmirrored = plain.at(mx, my);
    // From above the lake shows the cube's unlit underside: darker than the water around it.
    auto sum = [](rgb c) { return c.r + c.g + c.b; };
    auto text = [](rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
    EXPECT_LT(sum(mirror) + 60, sum(water)) << "the cube in the lake at " << mx << "," << my << ": " << text(mirror)
                                            << ", the water " << text(water);
    EXPECT_LT(sum(mirror) + 60, sum(unmirrored)) << "not there without reflections: " << text(unmirrored);
    EXPECT_GT(unmirrored.b, unmirrored.r + 40) << "the water alone is blue";
}
