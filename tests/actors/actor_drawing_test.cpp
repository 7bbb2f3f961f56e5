// The actors of a pass drawn under the test display and read back where the camera puts them: both
// skinning paths, the own-actor and cluster rules, the translucent group, the near-actor list, riders on
// their mounts, and the banner's names, health bar, damage numbers and speech bubble. Frames are saved as
// test_output/actors_<case>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "chat/text.h"
#include "actors/actor_banner.h"
#include "actors/actor_hooks.h"
#include "app/hooks.h"
#include "core/cache.h"
#include "core/print_sink.h"
#include "ui/named_colours.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "render/load_gl_extensions.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "world_env.h"
#include "support/scoped_override.h"

namespace {

using namespace qd_actors_test;

// Channels run from 0 to 255 but are held as int, so differences and blend sums are plain integer
// arithmetic.
struct rgb {
    int r, g, b;
};
// The colour look() clears the window to. A pixel near it counts as background in the tests, so
// this value and the glClearColor() call there must change together.
const rgb clear_colour = {0, 0, 128};

// The tolerance is inclusive and applies to each channel by itself: with 12, a blue of 140 still
// passes for the clear colour's 128, and 141 does not.
bool close_to(rgb a, rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A drawn frame, with y counted from the bottom as GL reads it.
struct frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Outside the window the answer is the clear colour, so a box that hangs over the edge counts
    // those pixels as background instead of reading past the buffer.
    rgb at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return clear_colour;
        // Rows follow each other without padding, which draw() ensures with a pack alignment of 1.
        // In a frame 640 wide, pixel (3, 2) starts at byte (2 * 640 + 3) * 4 = 5132. The alpha
        // byte is left out.
        const uint8_t *p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels inside the box [x0, x1) x [y0, y1) for which `want` holds.
    template <typename F> int count(int x0, int y0, int x1, int y1, F want) const
    {
        // The upper bounds are excluded, so a box from wx - 6 to wx + 6 holds 12 columns, not 13.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += want(at(x, y)) ? 1 : 0;
        return n;
    }
    // The rows, bottom and top, that hold a pixel for which `want` holds in the column range.
    template <typename F> std::pair<int, int> rows(int x0, int x1, int y0, int y1, F want) const
    {
        // Both stay -1 when no pixel matches, which callers must test before using the rows.
        int low = -1, high = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (want(at(x, y))) {
                    // The first matching row fixes `low` and each later one moves `high`. One
                    // pixel settles a row, so the break leaves the column loop only; empty rows
                    // between the two ends go unnoticed.
                    low = low < 0 ? y : low;
                    high = y;
                    break;
                }
        return {low, high};
    }
};

// Gives each test its own GL window with fonts, textures and actor definitions loaded into it. A
// test adds actors by message, names one of them as its own with be(), calls draw() for a frame in
// memory, and then finds where to look in that frame with look() and project().
class ActorDrawing : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        // A skip or a fatal failure in the base class only ends the base's SetUp(), so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no X display can be had";
        // Set as soon as the window exists, so that TearDown() also cleans up when a later step of
        // this function fails.
        opened_ = true;
        use_folder(sample_folder());
        init_opengl_extensions();
        // Made only when missing, since TearDown() leaves it in place for the next test.
        if (cache_system == nullptr)
            cache_system_init(32);
        init_texture_cache();
        // Texture names from an earlier GL context mean nothing in this one, so none may be taken
        // as still bound.
        last_texture = -1;
        // The fonts again, now that their sheets can become textures.
        ASSERT_TRUE(quenvar_dovri::FontManager::get_instance().initialize());
        main_bbox_tree = build_bbox_tree();
        init_named_colours();
        // Every banner switch starts off, so a test sees only the rows it turns on itself.
        view_names = view_hp = view_health_bar = view_ether = view_ether_bar = view_food = view_food_bar = 0;
        use_alpha_banner = 0;
        view_mode_instance = 0;
        floatingmessages_enabled = 1;
        first_person = 0;
        rz = 0.0f;
        ASSERT_EQ(init_actor_defs(), 1);   // again, with textures and buffers
    }
    void TearDown() override
    {
        // Everything in this block needs the window's GL context or was made after it opened. The
        // actors go before the definitions they were made from, and the window closes last,
        // because buffers, programs and textures can only be released while their context exists.
        if (opened_) {
            destroy_all_actors();
            free_near_actors();
            disable_actor_animation_program();
            unload_vertex_programs();
            free_bbox_tree(main_bbox_tree);
            main_bbox_tree = nullptr;
            free_actor_defs();
            clear_actors_defs();
            free_texture_cache();
            qd_gl_test::close_window();
        }
        // Done with or without a window, as is the base's own TearDown().
        view_names = view_hp = view_health_bar = 0;
        ActorWorld::TearDown();
    }

    // A dummy at cell (x, y), of `kind`.
    void add_dummy(int id, int x, int y, int kind = NPC, const std::string &name = "Guard")
    {
        // The actor comes in through the same message handler as one sent by the server. The
        // assertion at the end leaves only this helper when it fails; the calling test runs on.
        simple_actor_fields f;
        f.id = id;
        f.x = x;
        f.y = y;
        f.kind = kind;
        f.name = name;
        // A fixed heading, so the figures present the same side to the camera in each frame.
        f.z_rot = 0;
        dispatch(1, simple_actor_message(f));
        ASSERT_TRUE(actor_exists(id));
    }
    void be(int id)
    {
        // The id is stored before set_self() runs, and the tests add the actor before they call
        // this.
        yourself = id;
        set_self();
    }

    // The camera 8 units south of (10.25, 12) at 2.5 units up, looking north at the actors' middle.
    void look()
    {
        // Tests also call this after draw() to get back the matrices that project() reads. It
        // clears the window as well, so any pixels still wanted must have been read into a frame
        // by then.
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(window_width) / window_height, 0.5, 80.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A cell is half a unit wide, so an actor in cell 20 starts at 10.0 and its middle is at
        // 10.25. That is the column the camera looks along.
        gluLookAt(10.25, 4.0, 2.5, 10.25, 12.0, 1.0, 0, 0, 1);
        // The camera has just been set, so what the tree found visible before no longer holds. The
        // marking comes before the frustum is worked out from the new matrices.
        set_all_intersect_update_needed(main_bbox_tree);
        CalculateFrustum();
        glClearColor(0.0f, 0.0f, 128.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The state is set afresh for each frame, because drawing actors and banners may leave it
        // changed. With lighting off and a white colour, modulating leaves the texture colours as
        // they are, which the colour checks rely on.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
    }
    // Where a world point lands in the window.
    static void project(float x, float y, float z, int &wx, int &wy)
    {
        // Uses whatever matrices and viewport are current, so look() has to come first. The result
        // counts y from the bottom, as frame::at() does, and is cut to whole pixels; the depth is
        // dropped.
        GLdouble model[16], projection[16], px, py, pz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(x, y, z, model, projection, viewport, &px, &py, &pz);
        wx = int(px);
        wy = int(py);
    }
    // A frame as the main loop makes it: the actors move on, then the pass draws them.
    frame draw(const std::string &name, int banners, int pass = 0)
    {
        animate_actors();
        look();
        display_actors(banners, pass);
        // Waits until the drawing is complete before the pixels are read.
        glFinish();
        frame f;
        f.width = window_width;
        f.height = window_height;
        f.rgba.resize(size_t(f.width) * size_t(f.height) * 4);
        // GL pads rows to four bytes by default; an alignment of 1 states the tight packing that
        // frame::at() computes with.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Read before the screenshot is saved, so the checks work on the drawn pixels and not on
        // anything the saving does.
        glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
        // GL keeps an error until it is asked for, so this also reports one raised earlier in the
        // frame or in the test's own calls before it.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::string folder = qd_test::binary_dir() + "/test_output";
        std::filesystem::create_directories(folder);
        save_screenshot((folder + "/actors_" + name + ".png").c_str());
        return f;
    }
    // How many pixels of an actor's body at cell x are not the clear colour: a box around its torso.
    int body_pixels(const frame &f, float world_x)
    {
        // The box is 12 by 12, so the result lies between 0 and 144, and the tests' "more than
        // 100" means that over two thirds of it is covered.
        int wx = 0, wy = 0;
        look();
        // Adding 0.25 goes from the cell's corner to its middle. The y is fixed at 10.25, the
        // middle of cell row 20, so this only suits actors standing in that row.
        project(world_x + 0.25f, 10.25f, 1.2f, wx, wy);
        return f.count(wx - 6, wy - 6, wx + 6, wy + 6, [](rgb c) { return !close_to(c, clear_colour, 12); });
    }

    // Whether SetUp() got a window, and so whether TearDown() has one to clean up.
    bool opened_ = false;
    // Puts the hook table back when the fixture is destroyed, which is after TearDown(), so hooks
    // a test replaces don't reach the next one.
    qd_test::scoped_override<actor_hook_table> saved_hooks_{actor_hooks};
    qd_gl_test::driver_allocations driver_;
};

} // namespace

TEST_F(ActorDrawing, NothingIsDrawnWithoutOurOwnActor)
{
    // be() is not called here, so there is no own actor to measure nearness from: the list stays
    // empty and both places show only background, though banners are asked for.
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20);
    const frame f = draw("nobody", 1);
    EXPECT_TRUE(near_actors.empty());
    EXPECT_EQ(body_pixels(f, 10.0f), 0);
    EXPECT_EQ(body_pixels(f, 12.0f), 0);
}

TEST_F(ActorDrawing, BothSkinningPathsDrawEveryActorWhereItStands)
{
    // Cells 20 and 24 are x = 10 and x = 12 in the world, which leaves x = 11 as a gap that must
    // stay empty. A figure drawn at the wrong place or size would show there.
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20);
    be(5);
    const frame software = draw("software", 0);
    EXPECT_EQ(near_actors.size(), 2u);
    EXPECT_GT(body_pixels(software, 10.0f), 100);
    EXPECT_GT(body_pixels(software, 12.0f), 100);
    EXPECT_EQ(body_pixels(software, 11.0f), 0) << "between the two";

    // The software half has been checked by now; only the second half is skipped on such a driver.
    if (!have_extension(arb_vertex_program) || !have_extension(arb_vertex_buffer_object))
        GTEST_SKIP() << "the driver has no ARB vertex programs";
    // The actors go first, because the definitions they were made from are loaded again below for
    // the other path.
    destroy_all_actors();
    use_animation_program = 1;
    // As the option does it: the programs are compiled by the first actor drawn.
    ASSERT_EQ(prepare_vertex_programs(), 1);
    // Preparing reports success without compiling anything, so the ids must still be zero here and
    // nonzero after the first draw.
    for (uint32_t id : vertex_program_ids)
        EXPECT_EQ(id, 0u) << "compiled only when an actor is drawn";
    // Loaded again with the switch on, so that the definitions are set up for the vertex programs.
    ASSERT_EQ(init_actor_defs(), 1);
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20);
    be(5);
    const frame gpu = draw("gpu", 0);
    // The pixel checks alone would also pass for a frame skinned in software. The switch still
    // being on and the compiled ids show that the programs were in use.
    EXPECT_EQ(use_animation_program, 1);
    for (uint32_t id : vertex_program_ids)
        EXPECT_NE(id, 0u);
    EXPECT_GT(body_pixels(gpu, 10.0f), 100);
    EXPECT_GT(body_pixels(gpu, 12.0f), 100);
    EXPECT_EQ(body_pixels(gpu, 11.0f), 0);
    // The two paths put the same figure in the same place.
    int same = 0, total = 0;
    // Every second pixel in both directions is enough for a comparison of outlines.
    for (int y = 0; y < gpu.height; y += 2)
        for (int x = 0; x < gpu.width; x += 2) {
            const bool a = !close_to(software.at(x, y), clear_colour, 12), b = !close_to(gpu.at(x, y), clear_colour, 12);
            // `total` counts points covered in either frame and `same` those covered in both. With
            // 1000 covered points more than 800 must agree, which leaves room for small
            // differences along the edges. Two empty frames fail, since 0 is not greater than 0.
            total += a || b;
            same += a && b;
        }
    EXPECT_GT(same, total * 8 / 10);
}

TEST_F(ActorDrawing, AnActorInAnotherClusterIsNotDrawn)
{
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20);
    be(5);
    // Both clusters are nonzero and different, the one case in which the other actor is hidden.
    // The list then holds our own actor alone.
    with_actor(5, [](actor *a) { a->cluster = 1; });
    with_actor(6, [](actor *a) { a->cluster = 2; });
    frame f = draw("cluster", 0);
    EXPECT_EQ(near_actors.size(), 1u);
    EXPECT_EQ(body_pixels(f, 12.0f), 0);
    // The same actor in the same place, now in cluster 0, must appear again, so it was the cluster
    // that hid it.
    with_actor(6, [](actor *a) { a->cluster = 0; });
    f = draw("cluster_0", 0);
    EXPECT_GT(body_pixels(f, 12.0f), 100) << "cluster 0 is seen from everywhere";
}

TEST_F(ActorDrawing, TranslucentActorsOnlyInTheGameView)
{
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20);
    be(5);
    // Taken before the buff is set: it supplies the unblended skin colour for the comparison at
    // the end.
    const frame solid = draw("solid", 0);
    with_actor(6, [](actor *a) { a->buffs |= 0x1; });
    // In passes 1 and 2 the translucent actor is left out while the solid one beside it is still
    // drawn, so an empty box can't come from a pass that draws nothing.
    for (int pass : {1, 2}) {
        const frame f = draw("translucent_" + std::to_string(pass), 0, pass);
        EXPECT_EQ(body_pixels(f, 12.0f), 0) << "pass " << pass;
        EXPECT_GT(body_pixels(f, 10.0f), 100) << "pass " << pass;
    }
    const frame f = draw("translucent", 0);
    ASSERT_GT(body_pixels(f, 12.0f), 100);
    // A quarter of the skin over three quarters of the clear colour.
    int wx = 0, wy = 0;
    // Only the matrices are wanted here. Clearing the window does no harm, as both frames are
    // copies in memory.
    look();
    project(12.25f, 10.25f, 1.2f, wx, wy);
    const rgb skin = solid.at(wx, wy), blended = f.at(wx, wy);
    // A skin blue of 200 gives 200 / 4 + 3 * 128 / 4 = 146. The clear colour has no red, so the
    // red below is just a quarter of the skin's.
    EXPECT_NEAR(blended.b, skin.b / 4 + 3 * clear_colour.b / 4, 6);
    EXPECT_NEAR(blended.r, skin.r / 4, 6);
}

TEST_F(ActorDrawing, TheNearListGrowsByDoubling)
{
    add_dummy(5, 20, 20);
    be(5);
    // Nine more actors in a row with our own make ten, exactly what the first allocation holds.
    for (int k = 0; k < 9; ++k)
        add_dummy(10 + k, 16 + k, 24);
    draw("ten", 0);
    EXPECT_EQ(near_actors.size(), 10u);
    // near_actors_size() tells the room, not the number in use: it stays at 10 while ten are
    // listed and goes to 20 with the eleventh.
    EXPECT_EQ(near_actors_size(), 10u);
    add_dummy(30, 26, 26);
    draw("eleven", 0);
    EXPECT_EQ(near_actors.size(), 11u);
    EXPECT_EQ(near_actors_size(), 20u);
    // The order must hold after the list has been moved to a larger block, too.
    EXPECT_TRUE(std::is_sorted(near_actors.begin(), near_actors.end(), comp_actors));
    EXPECT_EQ(no_near_enhanced_actors, 0);
    // With nobody counted there is no mean to take, and the distance must be 0 rather than the
    // result of dividing by zero.
    EXPECT_FLOAT_EQ(distanceSq_to_near_enhanced_actors, 0.0f) << "no player-like actor near";
    free_near_actors();
    EXPECT_EQ(near_actors_size(), 0u);
}

TEST_F(ActorDrawing, PlayersNearUsAreCountedForTheCrowd)
{
    add_dummy(5, 20, 20);
    be(5);
    for (int k = 0; k < 2; ++k) {
        enhanced_actor_fields f;
        f.id = 100 + k;
        // Six cells east are 3 units and twelve cells north are 6, so the squared distances are 9
        // and 36.
        f.x = k == 0 ? 26 : 20;   // 3 units east, and 6 units north
        f.y = k == 0 ? 20 : 32;
        dispatch(51, enhanced_actor_message(f));
    }
    draw("crowd", 0);
    EXPECT_EQ(no_near_enhanced_actors, 2);
    // The mean of the squares, 22.5, and not the square of the mean distance, which would be 4.5 *
    // 4.5 = 20.25.
    EXPECT_FLOAT_EQ(distanceSq_to_near_enhanced_actors, (9.0f + 36.0f) / 2.0f);
    EXPECT_EQ(near_actors.size(), 3u) << "listed though their skins are not composited yet";
}

TEST_F(ActorDrawing, ARiderSitsOnItsMountsBone)
{
    add_dummy(5, 20, 20);
    be(5);
    enhanced_actor_fields f;
    f.id = 100;
    f.x = 24;
    f.y = 20;
    // The one message creates two actors: the rider under its own id and the mount under that id
    // plus ATTACHMENT_ID_OFFSET.
    f.attachment = horse_type;
    dispatch(51, enhanced_actor_message(f));
    ASSERT_TRUE(actor_exists(100 + ATTACHMENT_ID_OFFSET));
    // The offset is worked out while drawing, so a frame is needed before it can be read.
    draw("rider", 0);
    // The horse's shift (0, -0.1, 0.3) minus the rider's hips (0, 0, 0.95), plus the horse's front body
    // (0, 0.4, 1.15), both at scale 1.
    with_actor(100, [](actor *rider) {
        // Added up, y is -0.1 - 0 + 0.4 = 0.3 and z is 0.3 - 0.95 + 1.15 = 0.5; x is 0 in all
        // three parts.
        EXPECT_NEAR(rider->attachment_offset[0], 0.0f, 1e-3f);
        EXPECT_NEAR(rider->attachment_offset[1], 0.3f, 1e-3f);
        EXPECT_NEAR(rider->attachment_offset[2], 0.5f, 1e-3f);
    });
    with_actor(100 + ATTACHMENT_ID_OFFSET, [](actor *horse) {
        EXPECT_FLOAT_EQ(horse->attachment_offset[2], 0.0f) << "the mount stands at its own place";
    });
}

TEST_F(ActorDrawing, NamesTakeTheColourOfTheirKind)
{
    add_dummy(5, 20, 20, NPC, "Guard");
    add_dummy(6, 24, 20, HUMAN, "Player");
    add_dummy(7, 16, 20, PKABLE_HUMAN, "Beast");
    be(5);
    view_names = 1;
    const frame f = draw("names", 1);
    struct row {
        float x;
        rgb colour;
    };
    // The name rows: a pk-able actor that is not player-like is named in yellow.
    const row rows[] = {{10.0f, {77, 204, 255}}, {12.0f, {255, 255, 255}}, {8.0f, {255, 255, 0}}};
    // The three differ by well over 40 in at least one channel, so a pixel close to one of them
    // can't pass for another.
    const rgb others[] = {{77, 204, 255}, {255, 255, 255}, {255, 255, 0}};
    for (const row &r : rows) {
        int wx = 0, wy = 0;
        look();
        project(r.x + 0.25f, 10.25f, 2.2f, wx, wy);
        SCOPED_TRACE(r.x);
        // A wide tolerance finds the actor's own colour and a narrower one below rejects the
        // others, so blended pixels at the edge of a letter don't count as a foreign colour so
        // easily.
        EXPECT_GT(f.count(wx - 40, wy - 10, wx + 40, wy + 60, [&](rgb c) { return close_to(c, r.colour, 40); }), 10);
        for (const rgb &other : others)
            if (!close_to(other, r.colour, 40)) {
                EXPECT_EQ(f.count(wx - 40, wy - 10, wx + 40, wy + 60, [&](rgb c) { return close_to(c, other, 20); }), 0);
            }
    }
}

TEST_F(ActorDrawing, HealthBarFilledToItsFraction)
{
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20, HUMAN, "Player");   // 30 of 40: three quarters
    be(5);
    view_health_bar = 1;
    // All three switches on, so the bar takes its colour from the fraction of health and not a
    // fixed green.
    dynamic_banner_colour = {1, 1, 1};
    const frame f = draw("health_bar", 1);
    int wx = 0, wy = 0;
    look();
    project(12.25f, 10.25f, 2.2f, wx, wy);
    // At three quarters the dynamic colour is (0.5, 1, 0) at the top of the fill, half of it at the bottom.
    auto fill = [](rgb c) { return c.g > 100 && c.b < 40 && c.r < c.g; };
    // Half of full green is about 127, so the limit of 100 in `fill` still takes in the darker
    // bottom rows.
    const auto [low, high] = f.rows(wx - 60, wx + 60, wy - 10, wy + 60, fill);
    ASSERT_GE(low, 0) << "a bar was drawn";
    int left = 10000, right = -1;
    // Measured along the middle row, away from the frame at the top and bottom. The starting
    // values make the first match set both ends.
    for (int x = wx - 60; x < wx + 60; ++x)
        if (fill(f.at(x, (low + high) / 2))) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The bar is as wide as its numbers would be in the name font, although they are not shown
    // here.
    const int width = get_buf_width_zoom(reinterpret_cast<const unsigned char *>("30/40"), 5, NAME_FONT, 1.0f);
    EXPECT_NEAR(right - left + 1, 0.75 * width, 2.0) << "three quarters of the bar";
    // It is the whole bar that is centred, not the fill. For a bar 40 wide the fill covers the
    // first 30 pixels from wx - 20, so its middle is at wx - 5.
    EXPECT_NEAR((left + right) / 2.0, wx - width / 2.0 + 0.75 * width / 2.0, 3.0) << "a bar alone is centred";
    const rgb top = f.at((left + right) / 2, high), bottom = f.at((left + right) / 2, low);
    EXPECT_GT(top.g, bottom.g + 60) << "brighter at the top";
    EXPECT_EQ(f.count(wx - 80, wy - 20, wx + 80, wy + 80, [](rgb c) { return c.r > 200 && c.g < 60; }), 0)
        << "a non-player character has no health row; nothing is red";
}

// Banners that meet no other have their bars drawn together after them, which must look as each bar drawn
// in its own banner: the fills, the flash of a fresh loss of health, the frames, beside the numbers and under
// the darkened background.
TEST_F(ActorDrawing, BarsDrawnTogetherLookAsDrawnInEachBanner)
{
    add_dummy(5, 20, 20, HUMAN, "Myself");
    add_dummy(6, 16, 20, HUMAN, "Left");
    add_dummy(7, 24, 23, HUMAN, "Right");
    be(5);
    view_names = view_health_bar = view_hp = 1;
    use_alpha_banner = 1;
    dynamic_banner_colour = {1, 1, 1};
    // One actor has a recent loss, so the comparison also covers the flash, which is drawn with
    // the bars.
    with_actor(6, [](actor *a) {
        a->damage = 6;
        a->last_health_loss = cur_time - 300;   // its flash at 70 %
    });
    // banner_reach() is measured with the camera's matrices in place, so they are set before any
    // frame is drawn.
    look();
    std::vector<banner_reach_box> boxes;
    for (int id : {5, 6, 7})
        with_actor(id, [&](actor *a) {
            // Moves to the middle of the actor's cell, and the pop undoes it, so that each banner
            // is measured from its own actor and not from the one before.
            glPushMatrix();
            glTranslatef(float(a->x_pos) + 0.25f, float(a->y_pos) + 0.25f, 0.0f);
            boxes.push_back(banner_reach(a, nullptr, a->max_z + 0.3f));
            glPopMatrix();
        });
    // A precondition of the test. If two banners met, the bars would not be gathered in either
    // frame, and the frames would agree without showing anything.
    ASSERT_TRUE(banners_apart(boxes)) << "the three banners stand apart";

    // The clock is not moved between the two frames, so the animation and the flash are at the
    // same point in both.
    const frame together = draw("bars_together", 1);
    gather_banner_bars = 0;
    const frame each = draw("bars_each", 1);
    // The switch is global and is turned on again before the first fatal check, so a failure can't
    // leave it off for later tests.
    gather_banner_bars = 1;
    ASSERT_EQ(together.rgba.size(), each.rgba.size());
    size_t differing = 0;
    // Compares three of the four bytes of each pixel; alpha is not part of what is seen.
    for (size_t i = 0; i < each.rgba.size(); i += 4)
        differing += std::memcmp(&each.rgba[i], &together.rgba[i], 3) != 0;
    EXPECT_EQ(differing, 0u);
    auto bar_green = [](rgb c) { return c.g > 100 && c.b < 40 && c.r < c.g; };
    // Two frames without bars would be equal too, so the fill must be present.
    EXPECT_GT(each.count(0, 0, each.width, each.height, bar_green), 60) << "the bars were drawn";
}

// A bar drawn after the banners comes after the banners that followed its own: it may meet none of them.
TEST(BannerBars, GoTogetherOnlyWhileNoBarMeetsALaterBanner)
{
    // A banner over (x0, y0)-(x1, y1) with its bars along its bottom quarter.
    auto box = [](float x0, float y0, float x1, float y1) {
        banner_reach_box b;
        b.all = {x0, y0, x1, y1};
        // The box (0, 0)-(100, 40) gets bars at (1, 1)-(99, 10), one unit inside the banner at the
        // sides and the bottom.
        b.bars = {x0 + 1, y0 + 1, x1 - 1, y0 + (y1 - y0) / 4};
        b.shown = b.has_bars = true;
        return b;
    };
    auto without_bars = [&](float x0, float y0, float x1, float y1) {
        banner_reach_box b = box(x0, y0, x1, y1);
        b.has_bars = false;
        return b;
    };
    banner_reach_box unbounded;
    // A banner whose extent can't be told in advance must stop the gathering wherever it stands in
    // the list.
    unbounded.unbounded = true;
    const banner_reach_box hidden;   // drawn nowhere, at the others' place
    const struct {
        const char *what;
        std::vector<banner_reach_box> boxes;
        bool apart;
    } cases[] = {
        {"none", {}, true},
        {"one", {box(0, 0, 100, 40)}, true},
        {"side by side", {box(0, 0, 100, 40), box(120, 0, 220, 40), box(240, 20, 340, 60)}, true},
        {"edges touching", {box(0, 0, 100, 40), box(100, 0, 200, 40), box(0, 40, 100, 80)}, true},
        {"a bar under the next banner", {box(0, 0, 100, 40), box(50, 0, 150, 40)}, false},
        {"a bar under the last banner", {box(0, 0, 100, 40), box(200, 0, 300, 40), box(90, 5, 120, 30)}, false},
        {"a bar under an earlier banner only", {box(50, 0, 150, 40), box(0, 10, 100, 50)}, true},
        {"a later banner over the earlier one's name, not its bar", {box(0, 0, 100, 40), box(0, 35, 100, 75)}, true},
        {"a banner without bars under the next", {without_bars(0, 0, 100, 40), box(50, 0, 150, 40)}, true},
        {"a banner not shown", {box(0, 0, 100, 40), hidden, box(120, 0, 220, 40)}, true},
        {"a banner not foreseen, after", {box(0, 0, 100, 40), unbounded}, false},
        {"a banner not foreseen, first", {unbounded, box(0, 0, 100, 40)}, false},
    };
    // Order matters in these cases. In "an earlier banner only" the second banner's bars (1,
    // 11)-(99, 20) lie over the first banner, which is already drawn, so that is allowed. The
    // first one's bars end at y = 10, just where the second banner begins, and touching is not
    // meeting.
    for (const auto &c : cases)
        EXPECT_EQ(banners_apart(c.boxes), c.apart) << c.what;
    // With the switch off the answer is false even for banners that stand clear of each other, and
    // that sends the drawing down the banner-by-banner way.
    gather_banner_bars = 0;
    EXPECT_FALSE(banners_apart({box(0, 0, 100, 40), box(120, 0, 220, 40)})) << "switched off";
    gather_banner_bars = 1;
}

TEST_F(ActorDrawing, ABigDamageBouncesInBiggerNumbers)
{
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20, HUMAN, "Player");
    add_dummy(7, 16, 20, HUMAN, "Other");
    be(5);
    for (const auto &[id, damage] : {std::pair{6, 500}, std::pair{7, 1}})
        with_actor(id, [&](actor *a) {
            // Actor 6 at x = 12 takes the large hit and actor 7 at x = 8 the small one. Both have
            // the same age, so only the size can differ.
            a->damage = damage;
            a->damage_ms = 2000;
            a->last_health_loss = cur_time - 500;   // at the bottom of its fall
        });
    const frame f = draw("damage", 1);
    auto red = [](rgb c) { return c.r > 150 && c.g < 90; };   // added onto the blue
    int heights[2] = {};
    int k = 0;
    // The large number is measured first, so heights[0] / heights[1] is large over small. The
    // assertion on `low` makes each height at least 1, so the division is sound.
    for (float x : {12.0f, 8.0f}) {
        int wx = 0, wy = 0;
        look();
        project(x + 0.25f, 10.25f, 2.0f, wx, wy);
        const auto [low, high] = f.rows(wx - 60, wx + 60, wy - 40, wy + 160, red);
        ASSERT_GE(low, 0) << x;
        heights[k++] = high - low + 1;
    }
    // The size grows with (1 + 0.0005 damage)^4: 500 points are 1.25^4 = 2.44 times the size of 1.
    EXPECT_NEAR(double(heights[0]) / heights[1], 2.44, 0.35);
}

TEST(DamageBounce, FallsThenBouncesInShrinkingArcs)
{
    // Each arc from the rule, on both sides of its ends at 500, 950, 1355 and 1720 ms.
    const auto arc = [](double t, double from, double speed) { return speed * (t - from) - 0.0002 * (t - from) * (t - from); };
    struct row {
        uint32_t t;
        double offset;
    };
    // An arc returns to zero after speed / 0.0002 ms: 0.09 takes 450 ms from 500 to 950, 0.081
    // takes 405 to 1355, and 0.073 takes 365 to 1720. The times 2 or 3 ms on either side of an end
    // show that the right arc is chosen there.
    const row rows[] = {
        {498, 50 - 0.0002 * 498 * 498},  {502, arc(502, 500, 0.09)},    {725, arc(725, 500, 0.09)},
        {948, arc(948, 500, 0.09)},      {952, arc(952, 950, 0.081)},   {1150, arc(1150, 950, 0.081)},
        {1353, arc(1353, 950, 0.081)},   {1357, arc(1357, 1355, 0.073)}, {1537, arc(1537, 1355, 0.073)},
        {1718, arc(1718, 1355, 0.073)},  {1722, arc(1722, 1720, 0.064)}, {1880, arc(1880, 1720, 0.064)},
    };
    for (const row &r : rows)
        EXPECT_NEAR(damage_bounce_offset(r.t), r.offset, 2e-3) << r.t << " ms";
    // The number starts 50 up and drops by 0.0002 * t * t: 12.5 after 250 ms and the full 50 after
    // 500 ms.
    EXPECT_FLOAT_EQ(damage_bounce_offset(0), 50.0f);
    EXPECT_NEAR(damage_bounce_offset(250), 50.0f - 12.5f, 1e-3f);
    for (uint32_t end : {500u, 950u, 1355u, 1720u})
        EXPECT_NEAR(damage_bounce_offset(end), 0.0f, 0.1f) << end;
    // The top of the first arc, halfway through its 450 ms: 20.25 - 10.125 = 10.125.
    EXPECT_NEAR(damage_bounce_offset(725), 0.09f * 225 - 0.0002f * 225 * 225, 1e-3f);
    // The times compared lie near the tops of the four arcs, where the rule gives about 10.1, 8.2,
    // 6.7 and 5.1.
    EXPECT_GT(damage_bounce_offset(725), damage_bounce_offset(1150)) << "each arc lower than the one before";
    EXPECT_GT(damage_bounce_offset(1150), damage_bounce_offset(1537));
    EXPECT_GT(damage_bounce_offset(1537), damage_bounce_offset(1880));
}

TEST_F(ActorDrawing, TheSpeechBubbleLastsItsTextsLifespan)
{
    add_dummy(5, 20, 20);
    add_dummy(6, 24, 20, HUMAN, "Player");
    be(5);
    start_clock();
    // These ten characters are given 2500 ms, the figure that the rest of the test counts down
    // from.
    add_displayed_text_to_actor_id(6, "0123456789");
    EXPECT_EQ(with_actor(6, [](actor *a) { return a->current_displayed_text_lifespan; }), 2500);
    draw("bubble_first", 1);   // no time has passed yet
    // The clock is moved by hand, so each following frame takes exactly 100 ms off the lifespan.
    cur_time += 100;
    const frame f = draw("bubble", 1);
    int wx = 0, wy = 0;
    look();
    project(12.25f, 10.25f, 2.0f, wx, wy);
    // Half white over the clear colour, above the actor.
    EXPECT_GT(f.count(wx - 60, wy, wx + 60, wy + 200,
                      [](rgb c) { return close_to(c, {128, 128, 191}, 10); }),
              200);
    EXPECT_EQ(with_actor(6, [](actor *a) { return a->current_displayed_text_lifespan; }), 2400);
    // 2400 less 23 * 100 leaves 100, so the text is still held with one frame to go.
    for (int k = 0; k < 23; ++k) {
        cur_time += 100;
        draw("bubble_aging", 1);
    }
    EXPECT_EQ(with_actor(6, [](actor *a) { return a->current_displayed_text_lifespan; }), 100);
    cur_time += 100;
    draw("bubble_gone", 1);
    // The step that brings the lifespan to 0 must also clear the text and its line count.
    with_actor(6, [](actor *a) {
        EXPECT_EQ(a->current_displayed_text_lifespan, 0);
        EXPECT_EQ(a->current_displayed_text[0], '\0');
        EXPECT_EQ(a->current_displayed_text_lines, 0);
    });
}

TEST_F(ActorDrawing, InFirstPersonNothingOfOurOwnIsDrawn)
{
    add_dummy(5, 20, 20, HUMAN, "Myself");
    be(5);
    view_names = 1;
    // A name and a fresh damage number are both due for this actor, so the empty frame shows that
    // they are held back along with the body.
    with_actor(5, [](actor *a) {
        a->damage = 30;
        a->damage_ms = 2000;
        a->last_health_loss = cur_time;
    });
    first_person = 1;
    const frame f = draw("first_person", 1);
    // Reset before the check, so that the global doesn't stay set whatever the result.
    first_person = 0;
    // This is the only actor in the world, so the whole window must show nothing but the clear
    // colour.
    EXPECT_EQ(f.count(0, 0, f.width, f.height, [](rgb c) { return !close_to(c, clear_colour, 12); }), 0);
}

TEST_F(ActorDrawing, TheMouseOverOurBanner)
{
    add_dummy(5, 20, 20, HUMAN, "Myself");
    be(5);
    view_names = 1;
    int wx = 0, wy = 0;
    look();
    project(10.25f, 10.25f, 0.0f, wx, wy);
    // The mouse counts y from the top of the window and project() from the bottom, hence the
    // subtraction.
    mouse_x = wx;
    mouse_y = window_height - wy;   // at the feet: below the banner
    draw("mouse_below", 1);
    EXPECT_EQ(cm_mouse_over_banner, 0);
    const frame f = draw("mouse_find", 1);
    // The name's white letters show where the banner was really drawn, searching from the feet
    // upwards.
    const auto [low, high] = f.rows(wx - 40, wx + 40, wy, f.height, [](rgb c) { return close_to(c, {255, 255, 255}, 40); });
    ASSERT_GE(low, 0);
    // Halfway between the lowest and highest white rows, which is inside the name whatever the
    // font's height.
    mouse_y = window_height - (low + high) / 2;
    draw("mouse_over", 1);
    EXPECT_EQ(cm_mouse_over_banner, 1);
}

TEST_F(ActorDrawing, HealthColoursFollowTheFraction)
{
    add_dummy(6, 24, 20, HUMAN, "Player");
    struct row {
        float fraction;
        int dynamic;
        float r, g;
    };
    // The dynamic rows fit red = 2 * (1 - f) and green = 1.6 * f, each held to 0..1: at 0.6 that
    // is 0.8 and 0.96. Fractions above 1 and below 0 give the end colours. With the switch off, a
    // quarter of health is still plain green.
    const row rows[] = {{0.25f, 1, 1.0f, 0.4f}, {0.5f, 1, 1.0f, 0.8f},   {0.6f, 1, 0.8f, 0.96f},
                        {0.8f, 1, 0.4f, 1.0f},  {1.2f, 1, 0.0f, 1.0f},   {0.25f, 0, 0.0f, 1.0f},
                        {-0.5f, 1, 1.0f, 0.0f}};
    with_actor(6, [&](actor *a) {
        for (const row &r : rows) {
            SCOPED_TRACE(r.fraction);
            dynamic_banner_colour.creatures = r.dynamic;
            set_health_color(a, r.fraction, 1.0f, 0.5f);
            // The function sets the current GL colour, so the result is read back from there. The
            // last two arguments are the multiplier for the colour and the alpha.
            float c[4];
            glGetFloatv(GL_CURRENT_COLOR, c);
            EXPECT_NEAR(c[0], r.r, 1e-3f);
            EXPECT_NEAR(c[1], r.g, 1e-3f);
            EXPECT_FLOAT_EQ(c[2], 0.0f);
            EXPECT_FLOAT_EQ(c[3], 0.5f);
            set_health_color(a, r.fraction, 0.5f, 1.0f);
            glGetFloatv(GL_CURRENT_COLOR, c);
            EXPECT_NEAR(c[1], r.g * 0.5f, 1e-3f) << "scaled by the multiplier";
        }
    });
    // The loop changed a global switch; all three are on again for what follows.
    dynamic_banner_colour = {1, 1, 1};
    // Mana from full to empty: the sample's banner.mana colours (0.4, 0.4, 1) and (0.7, 0.7, 1).
    float c[4];
    // Half mana is halfway between the two reds, (0.4 + 0.7) / 2 = 0.55, and the blue is 1 at both
    // ends.
    set_mana_color(0.5f, 1.0f);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[0], 0.55f, 1e-3f);
    EXPECT_NEAR(c[2], 1.0f, 1e-3f);
    set_food_color(0.0f, 0.5f);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[0], 0.5f, 1e-3f) << "food at zero: (1, 0.5, 0), red and green halved";
    EXPECT_NEAR(c[1], 0.25f, 1e-3f);
}

namespace {
// The print sink is a plain function that can't capture, so the lines it collects must be
// reachable without a local variable of the test.
std::vector<std::string> &printed()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace

TEST(BannerOff, TheNoticeComesOnceEachTimeEveryBannerSwitchGoesOff)
{
    qd_gl_test::ensure_translatables();
    printed().clear();
    set_print_sink([](uint8_t colour, uint8_t channel, const unsigned char *text, int) {
        EXPECT_EQ(colour, 3);
        EXPECT_EQ(channel, 0);
        printed().push_back(reinterpret_cast<const char *>(text));
        return 1;
    });
    view_names = view_hp = view_health_bar = view_ether = view_ether_bar = view_food = view_food_bar = 0;
    // Earlier tests of this program may have left a banner switch on: the notice for that goes first.
    check_for_banner_now_off();
    // A notice owed to an earlier test may just have been printed. It is dropped, so the counts
    // below start from zero.
    printed().clear();
    check_for_banner_now_off();
    EXPECT_TRUE(printed().empty()) << "off since the last notice: nothing";
    view_hp = 1;
    // The switch must be seen on by a check before turning it off can count as a change. The first
    // check after that prints and the next is silent, hence a single line.
    check_for_banner_now_off();
    view_hp = 0;
    check_for_banner_now_off();
    check_for_banner_now_off();
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0], "Player banner off. To restore enable an option, e.g. names [lalt-n].");
    // A different switch starts the cycle again, so the notice is tied to all the switches
    // together and not to one of them.
    view_food_bar = 1;
    check_for_banner_now_off();
    view_food_bar = 0;
    check_for_banner_now_off();
    EXPECT_EQ(printed().size(), 2u);
    set_print_sink(put_colored_text_in_buffer);   // the chat's, as the client installs it
    install_hooks();   // the client's sink again
}
