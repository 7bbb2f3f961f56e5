// The window and its GL context: video modes, the context ladder, high-DPI scaling and the projection.
#include "render/gl_init.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gl_test_window.h"
#include "texture_fixtures.h"
#include "render/camera.h"
#include "render/fsaa.h"
#include "support/test_support.h"

namespace {

TEST(VideoModes, SizeOfEveryKindOfMode)
{
    video_user_width = 1234;
    video_user_height = 567;
    struct Case {
        int mode, width, height;
    } cases[] = {
        {0, 1234, 567},   {1, 640, 480},    {2, 640, 480},    {5, 1024, 768},  {6, 1024, 768},
        {21, 800, 480},   {28, 1920, 1080}, {33, 3840, 2160}, {34, 3840, 2160}, {35, 640, 480},
        {99, 640, 480},   {-1, 640, 480},
    };
    for (const Case &c : cases) {
        int w = 0, h = 0;
        get_video_mode_size(c.mode, &w, &h);
        EXPECT_EQ(w, c.width) << "mode " << c.mode;
        EXPECT_EQ(h, c.height) << "mode " << c.mode;
    }
}

TEST(VideoModes, OddRowsAre16BitAndEvenRows32Bit)
{
    for (int row = 1; row <= video_modes_count; row++) {
        EXPECT_EQ(video_modes[row - 1].bpp, row % 2 ? 16 : 32) << "row " << row;
        if (row % 2 == 0) {
            EXPECT_EQ(video_modes[row - 1].width, video_modes[row - 2].width);
            EXPECT_EQ(video_modes[row - 1].height, video_modes[row - 2].height);
        }
    }
}

TEST(HighDpi, ScalesRoundingHalfAwayFromZero)
{
    struct Case {
        float factor;
        int x, y, want_x, want_y;
    } cases[] = {
        {2.0f, 10, -3, 20, -6},
        {1.5f, 3, -3, 5, -5},
        {1.0f, 7, -7, 7, -7},
        {1.25f, 2, -2, 3, -3}, // 2.5 rounds away from zero both ways
    };
    for (const Case &c : cases) {
        window_highdpi_scale_width = c.factor;
        window_highdpi_scale_height = c.factor;
        int x = c.x, y = c.y;
        highdpi_scale(&x, &y);
        EXPECT_EQ(x, c.want_x) << "factor " << c.factor;
        EXPECT_EQ(y, c.want_y) << "factor " << c.factor;
    }
    window_highdpi_scale_width = 1.0f;
    window_highdpi_scale_height = 2.0f;
    EXPECT_FLOAT_EQ(get_highdpi_scale(), 2.0f);
    window_highdpi_scale_height = 1.0f;
}

TEST(ContextQueries, GlslVersionByProfileAndVersion)
{
    struct Case {
        int profile, major, minor, glsl;
    } cases[] = {
        {2, 2, 0, 110}, {2, 2, 1, 120}, {1, 3, 0, 130}, {2, 3, 1, 140}, {2, 3, 2, 150}, {1, 3, 3, 330},
        {2, 4, 6, 0},   {2, 1, 5, 0},   {4, 2, 0, 10100}, {4, 3, 0, 10300}, {4, 3, 1, 10310},
        {4, 3, 2, 0},   {0, 3, 3, 0},   {8, 3, 3, 0},
    };
    const gl_context_info_t saved = gl_context_info;
    for (const Case &c : cases) {
        gl_context_info.profile = c.profile;
        gl_context_info.major = c.major;
        gl_context_info.minor = c.minor;
        EXPECT_EQ(max_supported_glsl_version(), c.glsl) << c.profile << " " << c.major << "." << c.minor;
        EXPECT_EQ(gl_context_version(), c.major * 100 + c.minor);
    }
    gl_context_info = saved;
}

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override { qd_gl_test::close_window(); }
};

TEST_F(WindowTest, Mode0OpensTheUserDefinedSizeWithTheHighestCompatibilityContext)
{
    if (!qd_gl_test::open_window(0, 800, 600))
        GTEST_SKIP() << "no display";
    EXPECT_EQ(video_mode, 0) << "the user-defined mode is never moved to another depth";
    EXPECT_EQ(window_width, 800);
    EXPECT_EQ(window_height, 600);
    EXPECT_EQ(video_mode_set, 1);
    EXPECT_EQ(have_stencil, 1);
    // The software driver grants a 3.3 compatibility context, the top of the ladder.
    EXPECT_EQ(gl_context_info.profile, 2);
    EXPECT_EQ(gl_context_version(), 303);
    EXPECT_STREQ(gl_context_version_string(), "OpenGL Compatibility 3.3");
    EXPECT_EQ(max_supported_glsl_version(), 330);
    EXPECT_STREQ(SDL_GetWindowTitle(qd_gl_window), "Quenvar Dovri");
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
    std::printf("context: %s, renderer: %s\n", gl_context_version_string(),
                reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
}

TEST_F(WindowTest, TheNewWindowsStartUpEventsAreDropped)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    // Shown and exposed came before init_video returned, and it dropped them with the rest.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        EXPECT_NE(event.window.event, SDL_WINDOWEVENT_SHOWN);
        EXPECT_NE(event.window.event, SDL_WINDOWEVENT_EXPOSED);
    }
}

// A size from qd.ini that no window can have opens the default mode and names the options that held it.
TEST_F(WindowTest, ImpossibleUserDefinedSizeOpensTheDefaultModeAndNamesTheOptions)
{
    tex_test::LogCapture log;
    if (!qd_gl_test::open_window(0, 2147483647, 600))
        GTEST_SKIP() << "no display";
    EXPECT_EQ(window_width, 800);
    EXPECT_EQ(window_height, 600);
    EXPECT_EQ(video_mode, 4);
    EXPECT_NE(log.text().find("The window size 2147483647x600 of the options video_width and video_height cannot be "
                              "opened; using 800x600."),
              std::string::npos)
        << log.text();
}

// A driver that grants no more than GL 2.1: the ladder's four 3.x entries are refused and the 2.1 entry
// gives the context, with the GLSL version that belongs to it. The driver reads MESA_GL_VERSION_OVERRIDE once
// a process, at its first context, so the window opens in a process of its own.
TEST_F(WindowTest, ContextLadderFallsBackToTheHighestVersionTheDriverGrants)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
            const bool opened = qd_gl_test::open_window(2);
            const GLubyte *version = opened ? glGetString(GL_VERSION) : nullptr;
            std::fprintf(stderr, "driver %.3s; profile %d, version %d, \"%s\", GLSL %d\n",
                         version != nullptr ? reinterpret_cast<const char *>(version) : "none",
                         gl_context_info.profile, gl_context_version(), gl_context_version_string(),
                         max_supported_glsl_version());
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "driver 2\\.1; profile 2, version 201, \"OpenGL Compatibility 2\\.1\", GLSL 120");
}

TEST_F(WindowTest, ModeOutsideTheTableOpens640x480)
{
    if (!qd_gl_test::open_window(99))
        GTEST_SKIP() << "no display";
    EXPECT_EQ(window_width, 640);
    EXPECT_EQ(window_height, 480);
    EXPECT_EQ(bpp, 32) << "the test display is 24-bit";
    // Odd rows are 16-bit: on a 32-bit desktop 99 is moved to 100 like any odd mode.
    EXPECT_EQ(video_mode, 100);
}

TEST_F(WindowTest, ModeMovesToTheRowOfTheDesktopDepth)
{
    if (!qd_gl_test::open_window(5))
        GTEST_SKIP() << "no display";
    EXPECT_EQ(video_mode, 6) << "1024x768x16 on a 32-bit desktop becomes 1024x768x32";
    EXPECT_EQ(window_width, 1024);
    EXPECT_EQ(window_height, 768);
}

TEST_F(WindowTest, RefusedSampleCountOpensWithoutMultisampling)
{
    fsaa = 31;
    if (!qd_gl_test::open_window(2)) {
        fsaa = 0;
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(fsaa, 0);
    EXPECT_EQ(window_width, 640);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

TEST_F(WindowTest, SwitchingTheModeResizesTheWindow)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    EXPECT_EQ(switch_video(4, 0), 1);
    EXPECT_EQ(video_mode, 4);
    EXPECT_EQ(log_next_window_resize, 1);
    // The size change arrives through the window system's events.
    for (int i = 0; i < 200 && window_width != 800; i++) {
        SDL_PumpEvents();
        SDL_Delay(5);
        update_window_size_and_scale();
    }
    EXPECT_EQ(window_width, 800);
    EXPECT_EQ(window_height, 600);
    EXPECT_EQ(log_next_window_resize, 0) << "the next size update reports and clears the flag";
}

TEST_F(WindowTest, ProjectionWithZeroHeightUsesHeightOne)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    window_height = 0;
    resize_root_window(0, 0);
    EXPECT_EQ(window_height, 1);
    // The sky projection is a frustum from the near plane to 1000.
    const double n = near_plane, f = 1000.0;
    EXPECT_NEAR(skybox_view[10], -(f + n) / (f - n), 1e-6);
    EXPECT_NEAR(skybox_view[14], -2.0 * f * n / (f - n), 1e-6);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
    update_window_size_and_scale();
}

TEST_F(WindowTest, PrintGlErrorsDrainsAndReturnsTheLastError)
{
    if (!qd_gl_test::open_window(2))
        GTEST_SKIP() << "no display";
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u) << "nothing pending";
    glEnable(0xFFFF); // not a capability
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), static_cast<unsigned>(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without any display SDL cannot start: the process ends with code 1 and says why, it does not crash.
TEST(WindowDeathTest, NoDisplayEndsWithTheFatalMessageAndCode1)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qd_gl_test::ensure_translatables();
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            init_video();
        },
        ::testing::ExitedWithCode(1), "Couldn't initialize SDL");
}

} // namespace
