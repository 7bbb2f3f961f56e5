// The sun-shadowed frame under the test display: a floor and a box drawn with shadow mapping (in a
// framebuffer and copied from the window) and with stencil shadows; the box's shadow must be darker.
#include "render/shadows.h"

#include <gtest/gtest.h>
#include <GL/glu.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gl_test_window.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/frame_view.h"
#include "render/frustum.h"
#include "render/lights.h"
#include "render/screenshot.h"
#include "render/textures.h"

namespace {

// The sun set in SetUp comes down at 45 degrees towards -x, so the top at z 2 casts its edge 2
// units that way: the box's shadow covers x 6 to 10 and y 8 to 10 of the floor. The probe points
// of ShadowedFloorIsDarker depend on these numbers.
constexpr float box_lo[3] = {8, 8, 0}, box_hi[3] = {10, 10, 2};

void draw_floor()
{
    glDisable(GL_LIGHTING);
    // Unlit grey of 0.8 is about 204 in a colour byte, which leaves room above the 150 that the
    // test asks of floor in the sun.
    glColor3f(0.8f, 0.8f, 0.8f);
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 0);
    glVertex3f(20, 0, 0);
    glVertex3f(20, 20, 0);
    glVertex3f(0, 20, 0);
    glEnd();
}

// Sets no colour or lighting state, so the same geometry serves as the visible box and as a bare
// caster.
void draw_box()
{
    const float x0 = box_lo[0], y0 = box_lo[1], z0 = box_lo[2], x1 = box_hi[0], y1 = box_hi[1], z1 = box_hi[2];
    // The corners of each face run counter-clockwise seen from outside the box, GL's default front
    // face. Keep that winding when editing: face culling and stencil volumes depend on which way a
    // face looks.
    const float faces[6][4][3] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
    };
    glBegin(GL_QUADS);
    for (const auto &face : faces)
        for (const auto &v : face)
            glVertex3fv(v);
    glEnd();
}

// Counts box casters in the current frame: draw_frame zeroes it and draw_caster raises it, so a
// frame whose shadow pass never reached the box leaves 0.
int casters_drawn = 0;

void draw_caster(unsigned int object_id, unsigned int)
{
    if (object_id == 1) {
        ++casters_drawn;
        draw_box();
    }
}

void draw_solid()
{
    glDisable(GL_LIGHTING);
    glColor3f(0.5f, 0.3f, 0.3f);
    draw_box();
}

// Fillers for the slots this scene has no use for, so that each pass in scene_passes has something
// to call.
void nothing() {}
void no_actors(int, int) {}

// The stencil path draws the box (kind 16: solid, not ground, self-lit) through its kind group.
void draw_solid_kinds(int first_kind, int last_kind)
{
    // Draws when 16 lies inside the inclusive range: a call for kinds 10 to 13 draws nothing, one
    // for 14 to 17 draws the box.
    if (first_kind <= 16 && 16 <= last_kind)
        draw_solid();
}

// What each pass of a frame drew, in order.
std::vector<std::string> passes_drawn;

void record(const std::string &pass) { passes_drawn.push_back(pass); }
void record_water() { record("water"); }
void record_terrain() { record("terrain"); }
void record_2d() { record("2d"); }
void record_solid() { record("solid"); }
void record_ground() { record("ground"); }
void record_alpha() { record("alpha"); }
void record_blended() { record("blended"); }
// The numbers keep calls of the same pass apart: "actors 0 2" is banners 0 in pass 2, "actors 1 0"
// is banners 1 in pass 0.
void record_actors(int banners, int pass) { record("actors " + std::to_string(banners) + " " + std::to_string(pass)); }
// Each item's object id is its kind, so a caster names the kind it was drawn for.
void record_caster(unsigned int object_id, unsigned int) { record("caster " + std::to_string(object_id)); }
void record_kinds(int first_kind, int last_kind)
{
    record("kinds " + std::to_string(first_kind) + "-" + std::to_string(last_kind));
}

// Finds the pixel of a world point with the matrices and viewport still current, and returns the
// mean of its colour bytes, 0 to 255. Call it after draw_frame and before anything changes the
// matrices or swaps the buffers.
float brightness_at(float x, float y, float z)
{
    GLdouble model[16], projection[16], wx, wy, wz;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
    // An EXPECT, since gtest's fatal assertions can't be used in a function that returns a value:
    // a point off screen is reported and the read still goes ahead.
    EXPECT_TRUE(wx >= 0 && wy >= 0 && wx < viewport[2] && wy < viewport[3]) << x << "," << y << " is off screen";
    unsigned char rgb[3] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0f;
}

// The renderer's inputs here are globals, so SetUp fills them for a small fixed scene and TearDown
// puts back or clears those that would reach the next test.
class ShadowFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window_with_extensions())
            GTEST_SKIP() << "no display";
        saved_passes_ = scene_passes;
        // The slots go by position; the record functions in EachPassDrawsItsKindGroup name them in
        // the same order. The floor takes the terrain slot. The box is in both the solid slot,
        // which shadow mapping calls, and the last one, which the stencil path calls with a range
        // of kinds.
        scene_passes = {nothing, draw_floor, nothing,   draw_solid, nothing,
                        nothing, nothing,    no_actors, draw_caster, draw_solid_kinds};
        main_bbox_tree = build_bbox_tree();
        bbox_items *items = create_bbox_items(8);
        add_terrain_to_list(items, 0, {{0, 0, 0}, {20, 20, 0}}, 0);
        // The id carries the object number above its low 12 bits; draw_caster counts the box only
        // if it is handed back as object 1.
        add_3dobject_to_list(items, 1u << 12, {{box_lo[0], box_lo[1], box_lo[2]}, {box_hi[0], box_hi[1], box_hi[2]}}, 0, 0,
                             0, 1, 0);
        init_bbox_tree(main_bbox_tree, items);
        free_bbox_items(items);
        clouds_shadows = 0;
        set_frame_view({});   // no fog, no lightning, no dungeon
        is_day = 1;
        const float sun[4] = {1, 0, 1, 0};   // from +x, 45 degrees up: the shadow falls towards -x
        std::copy(sun, sun + 4, sun_position);
        std::fill(ambient_light, ambient_light + 3, 0.0f);
        std::fill(diffuse_light, diffuse_light + 3, 1.0f);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a skip in SetUp. Without a window nothing was saved, and
        // going on would overwrite scene_passes with the empty saved_passes_ and call GL without a
        // context.
        if (qd_gl_window == nullptr)
            return;
        scene_passes = saved_passes_;
        // The framebuffer and the texture have to go while their GL context still exists, so
        // closing the window comes last.
        free_shadow_framebuffer();
        if (depth_map_id != 0)
            glDeleteTextures(1, &depth_map_id);
        depth_map_id = 0;
        free_bbox_tree(main_bbox_tree);
        main_bbox_tree = nullptr;
        use_shadow_mapping = use_frame_buffer = 0;
        is_day = 0;
        reset_camera_at_next_update = 1;
        qd_gl_test::close_window();
    }

    // One frame as the game window draws it: camera, frusta, shadow pass, the shadowed scene.
    void draw_frame()
    {
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double aspect = static_cast<double>(window_width) / window_height;
        // The near plane is 1 away and 0.8 high to each side, a vertical view of about 77 degrees;
        // the aspect factor keeps shapes undistorted in a window that isn't square.
        glFrustum(-aspect * 0.8, aspect * 0.8, -0.8, 0.8, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        rx = -45.0f;
        rz = 0.0f;
        zoom_level = 3.0f;
        camera_actor_view me{};
        // The camera follows an actor standing at the middle of the box, 9, 9, which keeps the box
        // and the floor around it in view.
        me.x_pos = me.y_pos = 9.0f;
        reset_camera_at_next_update = 1;
        move_camera_for(&me);
        // The camera has just been placed again, so what the tree found visible before no longer
        // counts; this comes ahead of the new frustum and the shadow matrix.
        set_all_intersect_update_needed(main_bbox_tree);
        CalculateFrustum();
        calc_shadow_matrix();
        // The dark blue averages about 26, so a "lit" probe that hit background instead of floor
        // would fail the check against 150.
        glClearColor(0, 0, 0.3f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        casters_drawn = 0;
        // The depth map has to be filled from the sun's side before the scene that looks it up is
        // drawn. The stencil path needs no such pass.
        if (use_shadow_mapping)
            render_light_view();
        draw_sun_shadowed_scene(0);
        glFinish();
    }

    static void save(const std::string &name)
    {
        const std::string folder = qd_test::binary_dir() + "/test_output";
        std::filesystem::create_directories(folder);
        save_screenshot((folder + "/" + name + ".png").c_str());
    }

private:
    shadow_scene_passes saved_passes_{};
};

} // namespace

TEST_F(ShadowFrame, ShadowedFloorIsDarker)
{
    const struct {
        const char *name;
        int shadow_mapping;
        int frame_buffer;
    } cases[] = {
        {"shadow_map_framebuffer", 1, 1},
        {"shadow_map_copied", 1, 0},
        {"stencil_shadows", 0, 0},
    };
    for (const auto &c : cases) {
        if (c.frame_buffer && !have_extension(ext_framebuffer_object))
            continue;
        if (!c.shadow_mapping && !have_stencil)
            continue;
        use_shadow_mapping = c.shadow_mapping;
        use_frame_buffer = c.frame_buffer;
        // The copied map is first drawn in the window, whose size limits it, so it is smaller than
        // the one with a framebuffer of its own.
        shadow_map_size = c.frame_buffer ? 1024 : 256;
        // Drops the map of the case before, which may have another size; with the id back at 0, no
        // case can pass on a shadow map left by an earlier one.
        free_shadow_framebuffer();
        if (depth_map_id != 0)
            glDeleteTextures(1, &depth_map_id);
        depth_map_id = 0;
        {
            // The driver keeps a few blocks per new fixed-function state for the life of the process.
            qd_gl_test::driver_allocations driver;
            if (c.frame_buffer)
                make_shadow_framebuffer();
            draw_frame();
        }
        // Saved ahead of the brightness checks, so a failing case still leaves its picture.
        save(c.name);
        EXPECT_GT(casters_drawn, 0) << c.name << ": the box is in the shadow list";
        // Shadowed floor between the shadow's edge at x 6 and the box's side at x 8. The next two
        // points lie 2 units beyond the box on the sun's side and 2 units off its y side, clear of
        // the shadow.
        const float shadowed = brightness_at(7.0f, 9.0f, 0.0f);
        const float lit_beside = brightness_at(12.0f, 9.0f, 0.0f);
        const float lit_front = brightness_at(9.0f, 6.0f, 0.0f);
        EXPECT_GT(lit_beside, 150.0f) << c.name;
        EXPECT_GT(lit_front, 150.0f) << c.name;
        // Relative to the lit floor, since the paths may darken by different amounts: with 204
        // beside the box, the shadow must stay below about 122.
        EXPECT_LT(shadowed, 0.6f * lit_beside) << c.name;
        EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u) << c.name;
    }
}

// Which kinds each pass draws, with the frame's other passes around them: in the stencil path the ground
// kinds 10 to 13 are drawn before the shadows fall on them and 14 to 17 after; the casters are every
// unblended kind; with shadow mapping the casters leave out the ground kinds.
TEST_F(ShadowFrame, EachPassDrawsItsKindGroup)
{
    // Replaces the tree from SetUp, whose one box can't show the grouping; TearDown frees the new
    // one.
    free_bbox_tree(main_bbox_tree);
    main_bbox_tree = build_bbox_tree();
    bbox_items *items = create_bbox_items(32);
    // Four flags give 16 combinations, each added once with the same bounds, so that no kind drops
    // out because of where it stands.
    for (int blended = 0; blended < 2; ++blended)
        for (int ground = 0; ground < 2; ++ground)
            for (int alpha = 0; alpha < 2; ++alpha)
                for (int lit = 0; lit < 2; ++lit) {
                    const int kind = bbox_3d_object_kind(blended, ground, alpha, lit);
                    add_3dobject_to_list(items, uint32_t(kind) << BBOX_SUB_ID_SHIFT,
                                         {{box_lo[0], box_lo[1], box_lo[2]}, {box_hi[0], box_hi[1], box_hi[2]}},
                                         blended, ground, alpha, lit, 0);
                }
    init_bbox_tree(main_bbox_tree, items);
    free_bbox_items(items);
    scene_passes = {record_water, record_terrain, record_2d,     record_solid, record_ground,
                    record_alpha, record_blended, record_actors, record_caster, record_kinds};

    const std::vector<std::string> casters_all = {"caster 14", "caster 15", "caster 16", "caster 17",
                                                  "caster 10", "caster 11", "caster 12", "caster 13"};
    // Compared whole and in order, so an extra pass fails as well as a missing one. "water" is
    // recorded too but is in neither list: a frame that drew it would fail.
    std::vector<std::string> stencil = {"terrain", "2d", "kinds 10-13"};
    stencil.insert(stencil.end(), casters_all.begin(), casters_all.end());
    stencil.insert(stencil.end(), {"actors 0 2", "kinds 14-17", "actors 1 0", "blended"});
    // The driver keeps a few blocks per new fixed-function state for the life of the process.
    qd_gl_test::driver_allocations driver;
    passes_drawn.clear();
    use_shadow_mapping = 0;
    draw_frame();
    EXPECT_EQ(passes_drawn, stencil);

    // The casters come first because render_light_view runs before the scene, whose own passes
    // start at "terrain".
    std::vector<std::string> mapped = {"caster 14", "caster 15", "caster 16", "caster 17", "actors 0 2",
                                       "terrain",   "2d",        "solid",     "ground",    "actors 1 3",
                                       "alpha",     "blended"};
    passes_drawn.clear();
    use_shadow_mapping = 1;
    draw_frame();
    EXPECT_EQ(passes_drawn, mapped);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}
