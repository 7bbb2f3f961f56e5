// The glinfo command under the test display's GL context: five labelled lines in their colours, the
// renderer, vendor and version as the driver reports them.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <string>

#include "../render/gl_test_window.h"
#include "chat/console_commands.h"
#include "chat/text.h"

namespace {

std::string line(int slot)
{
    const text_message &m = display_text_buffer[slot];
    return std::string(reinterpret_cast<const char *>(m.data), m.len);
}

TEST(GlInfo, FiveLabelledLines)
{
    if (!qd_gl_test::open_window(4))
        GTEST_SKIP() << "no display";
    init_text_buffers();
    EXPECT_EQ(command_glinfo(nullptr, 0), 1);
    ASSERT_EQ(last_message, 4);
    const std::string renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const std::string vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
    const std::string version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    EXPECT_EQ(line(0), "\x86Video card: " + renderer);
    EXPECT_EQ(line(1), "\x8fVendor ID: " + vendor);
    EXPECT_EQ(line(2), "\x88OpenGL Version: " + version);
    EXPECT_EQ(line(3).substr(0, 25), "\x88OpenGL Context version: ");
    EXPECT_EQ(line(4).substr(0, 23), "\x85Supported extensions: ");
    EXPECT_GT(line(4).size(), 40u);
    cleanup_text_buffers();
    qd_gl_test::close_window();
}

} // namespace
