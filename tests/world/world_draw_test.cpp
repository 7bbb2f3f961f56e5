// An 8 x 8 map with objects, a ground decal, a blended object and lights, drawn from a camera above it
// under the test display and read back where the projection puts each thing: terrain tiles, the top of
// a cube, the decal, the added light of the blended cube, a hidden object's ground and the clear colour
// beside the map. Drawn with client arrays and with buffer objects, and again after the cache dropped a
// model's arrays (read again) and after its file went bad (the record kept, not drawn). Frames are saved
// as test_output/world_<case>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../tools/dds/dds_writer.h"
#include "../render/gl_test_window.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "render/screenshot.h"
#include "render/shadows.h"
#include "world/objects.h"
#include "world/tiles.h"
#include "world_env.h"

namespace {

using namespace world_test;

struct rgb {
    int r, g, b;
};
const rgb grass = {70, 150, 60}, sand = {210, 190, 120}, red = {200, 60, 40}, brown = {150, 110, 70};
const rgb clear = {0, 0, 76};
const rgb grass_plus_red = {255, 210, 100};

std::string solid(const rgb &c)
{
    dds_writer::Image image;
    image.width = image.height = 16;
    image.rgba.resize(16 * 16 * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = static_cast<uint8_t>(c.r);
        image.rgba[i + 1] = static_cast<uint8_t>(c.g);
        image.rgba[i + 2] = static_cast<uint8_t>(c.b);
        image.rgba[i + 3] = 255;
    }
    return dds_writer::write_dds(dds_writer::Format::RGB8, image);
}

bool world_gl_test_has_buffers()
{
    return have_extension(arb_vertex_buffer_object) && QDglGenBuffersARB != nullptr;
}

class WorldFrame : public WorldTest {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        opened_ = true;
        init_opengl_extensions();
        WorldTest::SetUp();
        write_objects();
        write("3dobjects/tile1.dds", solid(sand));
        write("3dobjects/tile2.dds", solid(grass));
        write("3dobjects/cube.dds", solid(red));
        write("2dobjects/decal.dds", solid(brown));
        clouds_shadows = 0;
        use_shadow_mapping = 0;
        is_day = 1;
        dungeon = 0;
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        WorldTest::TearDown();
        free_terrain_buffers();
        use_vertex_buffers = 0;
        clouds_shadows = 1;
        is_day = 0;
        qd_gl_test::close_window();
    }

    void load_scene()
    {
        sw::map_description m = sw::flat_map(8, 8, sw::grass_tile, sw::ground_height);
        m.tiles[1 * 8 + 1] = sw::sand_tile;
        m.objects3d = {{"./3dobjects/cube.q3d", {7.5f, 7.5f, 0}, {0, 0, 0}},
                       {"./3dobjects/cube.q3d", {16.5f, 7.5f, 0}, {0, 0, 0}},
                       {"./3dobjects/cube.q3d", {7.5f, 16.5f, 0}, {0, 0, 0}, 0, 1}};
        m.objects2d = {{"./2dobjects/decal.2d0", {16.5f, 16.5f, 0}, {0, 0, 0}}};
        m.lights = {{{6, 6, 3}, {1, 1, 1}}, {{18, 18, 3}, {1, 0.5f, 0.2f}}};
        m.clusters.assign(m.heights.size(), 1);
        ASSERT_EQ(load("maps/frame.qdm", m), 1);
        ASSERT_EQ(num_lights, 2);
        // The server hides the second cube.
        std::string ids;
        sw::put_i32(ids, 1);
        set_3d_object(0, reinterpret_cast<const uint8_t *>(ids.data()), 4);
    }

    // The camera 40 units above the map's middle, looking straight down with y up the screen.
    void draw_frame(const std::string &name)
    {
        qd_gl_test::driver_allocations driver;
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double aspect = static_cast<double>(window_width) / window_height;
        glFrustum(-aspect * 0.5, aspect * 0.5, -0.5, 0.5, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(12, 12, 40, 12, 12, 0, 0, 1, 0);
        current_cluster = 1;   // the viewer stands on the map's one cluster
        set_all_intersect_update_needed(main_bbox_tree);
        CalculateFrustum();
        glClearColor(0.0f, 0.0f, 0.3f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        last_texture = -1;
        draw_tile_map();
        display_2d_objects();
        display_objects();
        display_ground_objects();
        display_alpha_objects();
        display_blended_objects();
        glFinish();
        const std::string folder = qd_test::binary_dir() + "/test_output";
        std::filesystem::create_directories(folder);
        save_screenshot((folder + "/world_" + name + ".png").c_str());
    }

    static void expect_colour(float x, float y, float z, const rgb &want, const char *what)
    {
        GLdouble model[16], projection[16], wx, wy, wz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
        ASSERT_TRUE(wx >= 0 && wy >= 0 && wx < viewport[2] && wy < viewport[3]) << what << " is off screen";
        unsigned char got[3] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, got);
        EXPECT_NEAR(got[0], want.r, 3) << what;
        EXPECT_NEAR(got[1], want.g, 3) << what;
        EXPECT_NEAR(got[2], want.b, 3) << what;
    }

    // Every cube shares one model: when it cannot be read, no cube is drawn.
    void expect_scene(bool cubes_drawn)
    {
        expect_colour(12.5f, 3.5f, 0, grass, "a grass tile");
        expect_colour(4.5f, 4.5f, 0, sand, "the sand tile (1, 1)");
        expect_colour(7.5f, 7.5f, 1.0f, cubes_drawn ? red : grass, "the top of the cube at (7.5, 7.5)");
        expect_colour(16.5f, 7.5f, 0, grass, "where the hidden cube stands");
        expect_colour(16.5f, 16.5f, 0, brown, "the decal");
        expect_colour(15.8f, 15.8f, 0, brown, "the decal near its corner");
        expect_colour(14.9f, 16.5f, 0, grass, "just past the decal's edge");
        expect_colour(7.5f, 16.5f, 1.0f, cubes_drawn ? grass_plus_red : grass, "the blended cube added to the grass");
        expect_colour(-3.0f, 12.0f, 0, clear, "beside the map");
    }

    bool opened_ = false;
};

} // namespace

TEST_F(WorldFrame, MapObjectsAndDecalWhereTheProjectionPutsThem)
{
    for (int buffers : {0, 1}) {
        SCOPED_TRACE(buffers ? "buffer objects" : "client arrays");
        use_vertex_buffers = buffers && world_gl_test_has_buffers();
        destroy_map();
        cache_q3d->free_item = free_model;
        cache_delete(cache_q3d);
        cache_q3d = cache_init("Q3d cache", 1500, nullptr);
        load_scene();
        if (use_vertex_buffers) {
            EXPECT_NE(objects_list[0]->q3d_data->vertex_vbo, 0u);
        }
        draw_frame(buffers ? "buffers" : "arrays");
        expect_scene(true);
    }
}

TEST_F(WorldFrame, DroppedArraysAreReadAgainAndABadReloadIsNotDrawn)
{
    load_scene();
    q3d_object *model = objects_list[0]->q3d_data;
    const texture_handle texture = model->materials[0].texture;
    free_q3d_va(model);
    ASSERT_FALSE(model->arrays_loaded);
    draw_frame("reloaded");
    expect_scene(true);
    EXPECT_TRUE(model->arrays_loaded);
    EXPECT_EQ(model->materials[0].texture, texture) << "the materials and their textures stay";

    // The file goes bad while the cache holds the record: the record stays, its objects are not drawn.
    write("3dobjects/cube.q3d", "q3dx broken");
    free_q3d_va(model);
    draw_frame("bad_reload");
    expect_scene(false);
    EXPECT_TRUE(model->reload_failed);
    EXPECT_EQ(objects_list[0]->q3d_data, model);
    EXPECT_EQ(model->materials.size(), 1u);
    EXPECT_EQ(static_cast<q3d_object *>(cache_find_item(cache_q3d, "./3dobjects/cube.q3d")), model);
}

TEST_F(WorldFrame, TerrainOfAnotherListIsNotLeftInTheBuffer)
{
    load_scene();
    draw_frame("main_first");
    expect_colour(20.5f, 20.5f, 0, grass, "a far tile of the main view");

    // Another pass (as the sun-shadow rendering does) draws the tiles of its own list, which sees only the
    // corner tile (0, 0).
    GLfloat projection[16], modelview[16];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-0.05, 0.05, -0.05, 0.05, 1.0, 100.0);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(1.5, 1.5, 20, 1.5, 1.5, 0, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    frustum corner{};
    extract_frustum_planes(corner, projection, modelview);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    main_bbox_tree->cur_intersect_type = FRUSTUM_REFLECTION;
    main_bbox_tree->intersect[FRUSTUM_REFLECTION].intersect_update_needed = 1;
    set_frustum(main_bbox_tree, corner, 0x3f);
    check_bbox_tree(main_bbox_tree);
    ASSERT_EQ(get_intersect_stop(main_bbox_tree, BBOX_ITEM_TERRAIN) - get_intersect_start(main_bbox_tree, BBOX_ITEM_TERRAIN), 1u);
    draw_tile_map();

    // The main view again, its list unchanged since it was last drawn: all its tiles are there.
    main_bbox_tree->cur_intersect_type = FRUSTUM_MAIN;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_tile_map();
    glFinish();
    expect_colour(20.5f, 20.5f, 0, grass, "the far tile after the other pass");
    expect_colour(4.5f, 4.5f, 0, sand, "the sand tile after the other pass");
}
