// The multisample modes the driver offers.
#include "render/fsaa.h"

#include <gtest/gtest.h>

#include "gl_test_window.h"
#include "support/test_support.h"

namespace {

TEST(FsaaModes, NamesAndMaskBits)
{
    EXPECT_EQ(get_fsaa_mode_count(), 32);
    EXPECT_STREQ(get_fsaa_mode_str(0), "x0");
    EXPECT_STREQ(get_fsaa_mode_str(31), "x31");
    EXPECT_EQ(get_fsaa_mode_str(32), nullptr);
    EXPECT_EQ(get_fsaa_mode_str(-1), nullptr);

    const uint32_t saved = fsaa_modes;
    fsaa_modes = 0x115; // 0, 2, 4 and 8 samples
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(get_fsaa_mode(i), (i == 0 || i == 2 || i == 4 || i == 8) ? 1 : 0) << i;
    EXPECT_EQ(get_fsaa_mode(32), 0);
    char text[1024];
    format_fsaa_modes(fsaa_modes, text, sizeof(text));
    EXPECT_STREQ(text, "x0, x2, x4, x8");
    format_fsaa_modes(1, text, sizeof(text));
    EXPECT_STREQ(text, "x0");
    fsaa_modes = saved;
}

TEST(FsaaModes, DriverListingAlwaysOffersNoMultisampling)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no display";
    {
        qd_gl_test::driver_allocations driver;
        init_fsaa_modes();
    }
    EXPECT_EQ(get_fsaa_mode(0), 1);
    char text[1024];
    format_fsaa_modes(fsaa_modes, text, sizeof(text));
    std::printf("offered: %s (mask 0x%x)\n", text, fsaa_modes);
}

TEST(FsaaModes, WithoutADisplayOnlyNoMultisampling)
{
    const char *display = getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":65000", 1); // no server listens there
    EXPECT_EQ(get_fsaa_modes(), 1u);
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
