// The multisample modes the driver offers.
#include "render/fsaa.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <vector>

#include "gl_test_window.h"
#include "support/test_support.h"

namespace {

TEST(FsaaModes, NamesAndMaskBits)
{
    // There is one mode for each bit of the 32-bit mask, and the bit's index is the sample count.
    EXPECT_EQ(get_fsaa_mode_count(), 32);
    EXPECT_STREQ(get_fsaa_mode_str(0), "x0");
    EXPECT_STREQ(get_fsaa_mode_str(31), "x31");
    EXPECT_EQ(get_fsaa_mode_str(32), nullptr);
    EXPECT_EQ(get_fsaa_mode_str(-1), nullptr);

    const uint32_t saved = fsaa_modes;
    // 0x115 is 256 + 16 + 4 + 1, which sets bits 8, 4, 2 and 0.
    fsaa_modes = 0x115; // 0, 2, 4 and 8 samples
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(get_fsaa_mode(i), (i == 0 || i == 2 || i == 4 || i == 8) ? 1 : 0) << i;
    // Index 32 lies past the mask and must answer 0, since shifting a 32-bit value by 32 is
    // undefined.
    EXPECT_EQ(get_fsaa_mode(32), 0);
    char text[1024];
    format_fsaa_modes(fsaa_modes, text, sizeof(text));
    EXPECT_STREQ(text, "x0, x2, x4, x8");
    format_fsaa_modes(1, text, sizeof(text));
    EXPECT_STREQ(text, "x0");
    fsaa_modes = saved;
}

// Every sample count the listing offers opens a window with that many samples: the listing names what the
// real window can get. The software driver of the test display offers multisampling.
TEST(FsaaModes, EveryListedSampleCountOpensAMultisampledWindow)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no display";
    {
        // The guard's scope ends right after the query, so leak tracking is off only while the
        // driver is being asked.
        qd_gl_test::driver_allocations driver;
        init_fsaa_modes();
    }
    EXPECT_EQ(get_fsaa_mode(0), 1);
    std::vector<int> listed;
    for (int samples = 2; samples < get_fsaa_mode_count(); samples++)
        if (get_fsaa_mode(samples))
            listed.push_back(samples);
    ASSERT_FALSE(listed.empty()) << "the test display's driver offers multisampling";
    for (int samples : listed) {
        SCOPED_TRACE(samples);
        // fsaa is both request and result: init_video reads it and sets it to 0 when the count is
        // refused, which the comparison after opening would reveal.
        fsaa = samples;
        ASSERT_TRUE(qd_gl_test::open_window(2));
        EXPECT_EQ(fsaa, samples) << "the window refused a listed count";
        GLint buffers = 0, got = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
        glGetIntegerv(GL_SAMPLES, &got);
        EXPECT_EQ(buffers, 1);
        EXPECT_EQ(got, samples);
        qd_gl_test::close_window();
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    }
    // Later tests open windows too and must not inherit a sample count.
    fsaa = 0;
}

TEST(FsaaModes, WithoutADisplayOnlyNoMultisampling)
{
    const char *display = getenv("DISPLAY");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":65000", 1); // no server listens there
    EXPECT_EQ(get_fsaa_modes(), 1u);
    // A variable that was not set has to be removed again, since an empty DISPLAY is not the same
    // as none.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
