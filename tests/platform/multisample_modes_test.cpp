// The multisample listing asked of the X server against the one the GLX client library gives.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(MultisampleModes, TheServersListingIsTheOneTheGlxLibraryGives)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();   // the GL driver keeps blocks of its own for the life of the process
#endif
    const uint32_t through_glx = get_multisample_modes_glx();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    const uint32_t from_server = get_multisample_modes();
    EXPECT_EQ(from_server, through_glx);
    EXPECT_EQ(from_server & 1u, 1u);
}

TEST(MultisampleModes, WithoutADisplayOnlyNoMultisampling)
{
    const char *display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":65000", 1);   // no server listens there
    EXPECT_EQ(get_multisample_modes(), 1u);
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
