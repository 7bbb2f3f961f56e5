// The water under the test display: the buffer's upload when the driver refuses the mapping, and a lake of
// reflective tiles mirroring a red cube that stands on it, on the screen path and through the reflection
// frame buffer with the water shaders. Frames are kept as test_output/water_<test>_<n>.png in the build
// folder.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/qdpathwrapper.h"
#include "render/bbox_tree.h"
#include "render/frame_view.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/shader.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "sky/weather.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "world/tiles.h"

namespace {

TEST(WaterBuffer, ARefusedMappingSkipsTheWaterAndIsLoggedOnce)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    init_opengl_extensions();
    if (!have_extension(arb_vertex_buffer_object) || QDglBindBufferARB == nullptr) {
        qd_gl_test::close_window();
        GTEST_SKIP() << "no buffer objects";
    }
    init_water_buffers(2);
    ASSERT_NE(water_buffer_name(), 0u);
    water_tile_corners(&water_tile_buffer[0], 1, 1, 4, 4, 200.0f);
    water_tile_corners(&water_tile_buffer[8], 2, 1, 4, 4, 200.0f);
    water_buffer_usage = 2;
    {
        qd_test::LogCapture log;
        // A buffer that is already mapped cannot be mapped again.
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_buffer_name());
        ASSERT_NE(QDglMapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB), nullptr);
        EXPECT_FALSE(upload_water_buffer());
        EXPECT_FALSE(upload_water_buffer());
        EXPECT_EQ(log.count("Unable to map the water buffer"), 1u);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_buffer_name());
        QDglUnmapBufferARB(GL_ARRAY_BUFFER_ARB);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    EXPECT_TRUE(upload_water_buffer());
    float back[16] = {};
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, water_buffer_name());
    QDglGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, sizeof back, back);
    QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    EXPECT_FLOAT_EQ(back[0], 3.0f);
    EXPECT_FLOAT_EQ(back[8], 6.0f);
    free_water_buffers();
    qd_gl_test::close_window();
}

struct water_gl_rgb {
    int r, g, b;
};

// The cube the lake mirrors: 1 x 1 x 2 units, red, on tile (2, 2) of the lake.
void draw_red_cube()
{
    const float x0 = 6.5f, x1 = 7.5f, y0 = 6.5f, y1 = 7.5f, z0 = 0.0f, z1 = 2.0f;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);   // the mirror turns the faces' winding; the test wants the cube whole
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    const float faces[6][4][3] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},
        {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
    };
    for (const auto &face : faces)
        for (const auto &v : face)
            glVertex3fv(v);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

// A 5 x 5 lake of reflective water (tile 0) seen from the south-west, half-transparent blue water.
class Lake : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"water_fs.glsl", "reflectiv_water_fs.glsl", "new_water.vert", "new_water.frag"})
            data_.write(std::string("shaders/") + name,
                        qd_test::read_file(std::string(QD_SOURCE_DIR "/tools/sample_data/shaders/") + name));
        write_water_texture();
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        opened_ = true;
        safe_snprintf(datadir, sizeof(datadir), "%s/", data_.path().c_str());
        init_gl_extensions();
        init_texture_cache();
        tile_list[0] = load_texture_cached("./3dobjects/tile0", TEXTURE_KIND_WORLD);
        saved_passes_ = scene_passes;
        scene_passes.solid_objects = draw_red_cube;
        skybox_show_sky = 0;
        std::fill(skybox_sky_color, skybox_sky_color + 3, 0.0f);   // black behind the water, whatever sky drew last
        use_fog = 0;
        frame_view view;
        view.map_tiles_x = view.map_tiles_y = 5;
        view.water_tiles_extension = 200.0f;
        view.far_reflection_plane = 100.0f;
        set_frame_view(view);
        main_bbox_tree = build_bbox_tree();
        bbox_items *items = create_bbox_items(32);
        for (uint32_t ty = 0; ty < 5; ++ty)
            for (uint32_t tx = 0; tx < 5; ++tx) {
                const float x = 3.0f * float(tx), y = 3.0f * float(ty);
                add_water_to_list(items, ty << 12 | tx, {{x, y, -0.25f}, {x + 3.0f, y + 3.0f, -0.25f}}, 0, 1);
            }
        init_bbox_tree(main_bbox_tree, items);
        free_bbox_items(items);
        init_reflection_portals(25);
        init_water_buffers(25);
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        scene_passes = saved_passes_;
        use_frame_buffer = 0;
        use_150_water_shader = 0;
        water_shader_quality = 1;
        show_reflection = 1;
        free_reflection_framebuffer();
        free_water_buffers();
        free_bbox_tree(main_bbox_tree);
        main_bbox_tree = nullptr;
        tile_list[0] = TEXTURE_HANDLE_NONE;
        free_shaders();
        free_texture_cache();
        qd_gl_test::close_window();
        qd_gl_test::use_sample_data_folder();
    }

    void write_water_texture()
    {
        SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int i = 0; i < 64; ++i) {
            uint8_t *p = static_cast<uint8_t *>(s->pixels) + i * 4;
            p[0] = 20, p[1] = 60, p[2] = 200, p[3] = 128;
        }
        const std::string path = data_.write("3dobjects/tile0.png", "");
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }

    void camera()
    {
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double aspect = double(window_width) / window_height;
        glFrustum(-aspect * 0.5, aspect * 0.5, -0.5, 0.5, 1.0, 100.0);
        glGetDoublev(GL_PROJECTION_MATRIX, skybox_view);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -14.0f);
        glRotatef(-55.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(-7.0f, -7.0f, 0.0f);
        set_all_intersect_update_needed(main_bbox_tree);
        CalculateFrustum();
    }

    bool stencil_marked = false;   // what the last frame's reflection left in the stencil buffer

    // One frame of the lake as the game window draws it; the colour where the point (x, y, z) lands.
    std::vector<water_gl_rgb> frame(int number, const std::vector<std::array<float, 3>> &points,
                           void (*background)() = draw_water_background)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        camera();
        EXPECT_EQ(find_reflection(), 2);
        background();
        stencil_marked = show_reflection && display_3d_reflection();
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        blend_reflection_fog();
        glLightfv(GL_LIGHT7, GL_AMBIENT, ambient_light);   // the sun, as the frame's global light sets it
        draw_lake_tiles();
        EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
        double model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<uint8_t> pixels;
        qd_gl_test::read_and_keep_frame(pixels, "water", number);
        std::vector<water_gl_rgb> out;
        for (const auto &p : points) {
            double wx = 0, wy = 0, wz = 0;
            gluProject(p[0], p[1], p[2], model, projection, viewport, &wx, &wy, &wz);
            const size_t at = (size_t(wy) * size_t(window_width) + size_t(wx)) * 4;
            out.push_back({pixels[at], pixels[at + 1], pixels[at + 2]});
        }
        return out;
    }

    qd_test::TempDir data_;
    bool opened_ = false;
    shadow_scene_passes saved_passes_ = {};
};

TEST_F(Lake, ReflectsTheCubeStandingOnIt)
{
    struct Case {
        const char *path;
        int frame_buffer, quality, reflection, newer_set;
        bool mirrored;
        bool marks_stencil;   // with a stencil buffer: the scene's clear must then keep the stencil
    } cases[] = {
        {"screen, stencil or depth mask", 0, 0, 1, 0, true, true},
        {"frame buffer, shader without ripples", 1, 1, 1, 0, true, false},
        {"frame buffer, shader with ripples", 1, 2, 1, 0, true, false},
        {"reflections off", 0, 0, 0, 0, false, false},
        {"newer set, frame buffer, without ripples", 1, 1, 1, 1, true, false},
        {"newer set, frame buffer, with ripples", 1, 2, 1, 1, true, false},
        {"newer set, no reflection", 1, 0, 1, 1, false, true},
    };
    // A sun of white ambient light; the frame hands it to GL light 7, where the newer set reads it.
    const float saved_ambient[4] = {ambient_light[0], ambient_light[1], ambient_light[2], ambient_light[3]};
    std::fill(ambient_light, ambient_light + 3, 1.0f);
    // The middle of the cube's mirror image (its height 0 to 2 mirrored at -0.25), and open water.
    const std::vector<std::array<float, 3>> points = {{7.0f, 7.0f, -1.5f}, {3.0f, 11.0f, -0.25f}};
    int number = 0;
    EXPECT_EQ(noise_tex, 0u) << "the ripples' texture waits for the first water drawn with ripples";
    for (const Case &c : cases) {
        use_frame_buffer = c.frame_buffer;
        water_shader_quality = c.quality;
        show_reflection = c.reflection;
        use_150_water_shader = c.newer_set;
        free_reflection_framebuffer();
        if (c.frame_buffer)
            make_reflection_framebuffer(window_width, window_height);
        const std::vector<water_gl_rgb> seen = frame(number++, points);
        const water_gl_rgb mirror = seen[0], water = seen[1];
        if (c.quality == 2) {
            EXPECT_NE(noise_tex, 0u) << c.path << ": the ripples' texture is built at their first draw";
        }
        if (c.mirrored) {
            EXPECT_GT(mirror.r, 80) << c.path;
            EXPECT_GT(mirror.r, mirror.g + 50) << c.path;
        } else {
            EXPECT_LT(mirror.r, 40) << c.path;
        }
        EXPECT_EQ(stencil_marked, c.marks_stencil && have_stencil) << c.path;
        EXPECT_LT(water.r, 40) << c.path << ": open water shows no cube";
        EXPECT_GT(water.b, water.r + 40) << c.path << ": the water is blue";
    }
    std::copy(saved_ambient, saved_ambient + 4, ambient_light);
}

// The orientation test of the frame buffer's texture is a draw of its own: it runs when a reflection first
// goes through the frame buffer, once, and never for the other paths.
TEST_F(Lake, TheFrameBuffersOrientationIsTestedAtItsFirstReflectionOnly)
{
    water_shader_quality = 1;
    show_reflection = 1;
    const std::vector<std::array<float, 3>> points = {{3.0f, 11.0f, -0.25f}};
    const char *tested = "Frame buffer texture";
    {
        qd_test::LogCapture log;
        use_frame_buffer = 0;
        frame(40, points);
        EXPECT_EQ(log.count(tested), 0u) << "the stencil path needs no orientation";
    }
    qd_test::LogCapture log;
    use_frame_buffer = 1;
    free_reflection_framebuffer();
    make_reflection_framebuffer(window_width, window_height);
    frame(41, points);
    frame(42, points);
    EXPECT_EQ(log.count(tested), 1u);
}

// The character-creation screen draws the sky's corner colours behind reflective water: through the
// reflection frame buffer the water then mirrors them, where the game window's background leaves it the
// (here black) colour behind water.
TEST_F(Lake, TheCreationScreensSkyBackgroundIsWhatTheWaterMirrors)
{
    use_frame_buffer = 1;
    water_shader_quality = 1;
    show_reflection = 1;
    free_reflection_framebuffer();
    make_reflection_framebuffer(window_width, window_height);
    const int level = std::min<int>(light_level, LIGHT_LEVELS - 1);
    for (float(*corner)[4] : {sky_lights_c1, sky_lights_c2, sky_lights_c3, sky_lights_c4}) {
        corner[level][0] = 1.0f;
        corner[level][1] = corner[level][2] = 0.0f;
    }
    std::fill(skybox_sky_color, skybox_sky_color + 3, 0.0f);
    const std::vector<std::array<float, 3>> open_water = {{3.0f, 11.0f, -0.25f}};
    const water_gl_rgb behind_water = frame(20, open_water)[0];
    const water_gl_rgb behind_sky = frame(21, open_water, draw_sky_background)[0];
    EXPECT_LT(behind_water.r, 40);
    EXPECT_GT(behind_sky.r, behind_water.r + 40) << "the water mirrors the red sky";
}

// The newer set's lights: the sun from GL light 7 (its direction against the light's position), then the
// enabled local lights and the eye-candy lights, numbered on from one to the other and counted; and the GL's
// fog.
TEST_F(Lake, TheNewerSetIsGivenTheSunTheLocalAndEyeCandyLightsAndTheFog)
{
    use_150_water_shader = 1;
    const GLhandleARB program = get_shader(0, 0, 1, 0);   // plain, with fog
    if (program == 0)
        GTEST_SKIP() << "the GL builds no GLSL 1.50 program";
    QDglUseProgramObjectARB(program);
    const float sun_ambient[4] = {0.2f, 0.3f, 0.4f, 1.0f}, sun_diffuse[4] = {0.5f, 0.6f, 0.7f, 1.0f};
    glLightfv(GL_LIGHT7, GL_AMBIENT, sun_ambient);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, sun_diffuse);
    const float position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    set_global_light_position(position);
    int slots[3];
    for (int i = 0; i < 3; ++i) {
        slots[i] = add_light(float(i), 10.0f, 2.0f, 0.1f * float(i + 1), 0.0f, 0.0f, 1.0f, 1);
        ASSERT_GE(slots[i], 0);
        enabled_local_lights[i] = slots[i];
    }
    nr_enabled_local_lights = 3;
    ec_lights[0] = {20.0f, 21.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.25f};
    ec_lights[1] = {30.0f, 31.0f, 1.5f, 0.0f, 0.0f, 1.0f, 0.5f};
    nr_enabled_ec_lights = 2;
    set_lights_150(program);
    const float fog_colour[4] = {0.3f, 0.2f, 0.1f, 1.0f};
    glFogfv(GL_FOG_COLOR, fog_colour);
    glFogf(GL_FOG_DENSITY, 0.04f);
    set_fog_150(program);

    const auto floats = [program](const char *name, int n) {
        std::vector<float> v(16, -99.0f);
        const GLint at = QDglGetUniformLocationARB(program, name);
        EXPECT_GE(at, 0) << name;
        if (at >= 0)
            QDglGetUniformfvARB(program, at, v.data());
        v.resize(size_t(n));
        return v;
    };
    GLint count = -1;
    QDglGetUniformivARB(program, QDglGetUniformLocationARB(program, "nr_positional_lights"), &count);
    EXPECT_EQ(count, 5) << "three local lights and two of the eye candy";
    EXPECT_EQ(floats("directional_light.direction", 3), (std::vector<float>{-1.0f, -2.0f, -3.0f}));
    EXPECT_EQ(floats("directional_light.ambient", 3), (std::vector<float>{0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(floats("directional_light.diffuse", 3), (std::vector<float>{0.5f, 0.6f, 0.7f}));
    EXPECT_EQ(floats("positional_lights[2].position", 3), (std::vector<float>{2.0f, 10.0f, 2.0f}));
    EXPECT_NEAR(floats("positional_lights[2].diffuse", 1)[0], 0.3f, 1e-6f);
    EXPECT_EQ(floats("positional_lights[2].linear_attenuation", 1)[0], local_light_linear_attenuation);
    EXPECT_EQ(floats("positional_lights[3].position", 3), (std::vector<float>{20.0f, 21.0f, 1.0f}))
        << "the first eye-candy light follows the local ones";
    EXPECT_EQ(floats("positional_lights[4].diffuse", 3), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(floats("positional_lights[4].linear_attenuation", 1)[0], 0.5f);
    EXPECT_EQ(floats("positional_lights[4].constant_attenuation", 1)[0], 1.0f);
    EXPECT_EQ(floats("positional_lights[4].ambient", 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(floats("fog_density", 1)[0], 0.04f, 1e-6f);
    EXPECT_EQ(floats("fog_color", 4), (std::vector<float>{0.3f, 0.2f, 0.1f, 1.0f}));

    QDglUseProgramObjectARB(0);
    nr_enabled_local_lights = nr_enabled_ec_lights = 0;
    for (int slot : slots)
        destroy_light(slot);
}

} // namespace
