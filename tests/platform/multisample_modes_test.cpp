// The multisample listing asked of the X server against the one the GLX client library gives.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// An X server of the test's own that resets itself whenever its last client leaves, as a server does that
// only one program uses (the shared test display is started with -noreset). DISPLAY points at it while
// the object lives.
class LoneServer {
public:
    LoneServer() : server_({}, qd_test::PrivateDisplay::resets::when_alone)
    {
        const char *display = std::getenv("DISPLAY");
        had_display_ = display != nullptr;
        saved_ = display ? display : "";
        if (running())
            setenv("DISPLAY", server_.name().c_str(), 1);
    }
    ~LoneServer()
    {
        if (had_display_)
            setenv("DISPLAY", saved_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    LoneServer(const LoneServer &) = delete;
    LoneServer &operator=(const LoneServer &) = delete;
    bool running() const { return !server_.name().empty(); }
    // A property on the root window: the server forgets it when it resets.
    void mark() const
    {
        const std::string cmd =
            "xprop -display " + server_.name() + " -root -f QD_PROBE_MARK 8s -set QD_PROBE_MARK kept";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    bool marked() const
    {
        const std::string cmd = "xprop -display " + server_.name() + " -root QD_PROBE_MARK 2>/dev/null";
        FILE *out = popen(cmd.c_str(), "r");
        if (!out)
            return false;
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, out))
            text += buffer;
        pclose(out);
        return text.find("\"kept\"") != std::string::npos;
    }

private:
    qd_test::PrivateDisplay server_;
    std::string saved_;
    bool had_display_ = false;
};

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
    release_display_probe();
    EXPECT_EQ(from_server, through_glx);
    EXPECT_EQ(from_server & 1u, 1u);
}

// Between the listing and the window system's own connection the display must not lose its last client,
// or a server that only this client uses resets, and the window system's connection waits for that.
TEST(MultisampleModes, TheDisplayKeepsAClientUntilTheProbeIsReleased)
{
    LoneServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server of the test's own can be started";
    EXPECT_EQ(get_multisample_modes() & 1u, 1u);
    server.mark();   // a client that comes and goes: the probe's connection is still there
    EXPECT_TRUE(server.marked());
    release_display_probe();
    release_display_probe();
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
