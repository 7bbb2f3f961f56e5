// Colour and depth render targets: creation, size changes and freeing.
#include "render/framebuffer.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <utility>

#include "gl_test_window.h"

namespace {

// Gives each test a window with a GL context and small queries that read back what the driver
// really holds. The queries bind the object they ask about and leave binding 0 behind, so a test
// that needs its own framebuffer bound must bind it after calling them.
class FramebufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        // The QDgl entry points used below depend on this call, which needs the context that the
        // window has just made current.
        init_opengl_extensions();
        ASSERT_TRUE(have_extension(ext_framebuffer_object));
    }
    // The framework calls this after a skipped SetUp as well, so close_window also runs when no
    // window could be opened.
    void TearDown() override { qd_gl_test::close_window(); }

    static GLenum status_of(GLuint framebuffer)
    {
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        const GLenum status = QDglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return status;
    }
    static std::pair<GLint, GLint> renderbuffer_size(GLuint renderbuffer)
    {
        GLint width = 0, height = 0;
        QDglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
        QDglGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &width);
        QDglGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_HEIGHT_EXT, &height);
        QDglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        return {width, height};
    }
    static GLuint depth_attachment_of(GLuint framebuffer)
    {
        GLint name = 0;
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        QDglGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return static_cast<GLuint>(name);
    }
    static GLint texture_width(GLuint texture)
    {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glBindTexture(GL_TEXTURE_2D, 0);
        return width;
    }
};

// Follows one set of names through creation, a change of size, partial freeing and a size of 0.
// The functions write the names back through the pointers, so 0 in a variable means the object is
// gone.
TEST_F(FramebufferTest, ColourTargetIsCreatedResizedAndFreed)
{
    GLuint fb = 0, depth = 0, stencil = 0, texture = 0;
    make_color_framebuffer(256, 128, &fb, &depth, &stencil, &texture);
    ASSERT_NE(fb, 0u);
    EXPECT_NE(depth, 0u);
    EXPECT_NE(stencil, 0u);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(texture_width(texture), 256);
    EXPECT_TRUE(QDglIsRenderbufferEXT(depth));

    const GLuint old_depth = depth;
    // The null stencil pointer leaves that variable as it was, which is why the stencil buffer is
    // freed on its own further down.
    change_color_framebuffer_size(64, 32, &fb, &depth, nullptr, &texture);
    EXPECT_EQ(texture_width(texture), 64);
    // The driver may give the new buffer the old one's freed name: what counts is that the name the
    // framebuffer holds is a depth buffer of the new size, and that a different old name is gone.
    EXPECT_EQ(renderbuffer_size(depth), std::make_pair(64, 32));
    EXPECT_EQ(depth_attachment_of(fb), depth);
    // If the driver reused the name, the old name now belongs to the live buffer, and the check
    // for its deletion would fail without cause.
    if (old_depth != depth) {
        EXPECT_FALSE(QDglIsRenderbufferEXT(old_depth)) << "the old depth buffer is deleted";
    }
    EXPECT_EQ(status_of(fb), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    free_color_framebuffer(nullptr, nullptr, &stencil, nullptr);
    EXPECT_EQ(stencil, 0u);

    // A size of 0 deletes everything and makes nothing.
    change_color_framebuffer_size(0, 600, &fb, &depth, &stencil, &texture);
    EXPECT_EQ(fb, 0u);
    EXPECT_EQ(depth, 0u);
    EXPECT_EQ(stencil, 0u);
    EXPECT_EQ(texture, 0u);
    free_color_framebuffer(&fb, &depth, &stencil, &texture); // freeing again is harmless
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

TEST_F(FramebufferTest, TinyColourTargetWithoutRenderbuffers)
{
    GLuint fb = 0, texture = 0;
    // Null pointers for depth and stencil ask for a target with a texture only, which must still
    // be complete.
    make_color_framebuffer(1, 2, &fb, nullptr, nullptr, &texture);
    ASSERT_NE(fb, 0u);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(status_of(fb), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
    // Starts at -1 because GL_NONE is 0: a query that wrote nothing would otherwise pass as an
    // absent attachment.
    GLint type = -1;
    QDglGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &type);
    EXPECT_EQ(type, GL_NONE);
    // The format is tried while fb is still bound; binding 0 is restored only afterwards.
    EXPECT_TRUE(try_format(GL_DEPTH_COMPONENT24, GL_NONE));
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    free_color_framebuffer(&fb, nullptr, nullptr, &texture);
    EXPECT_EQ(fb, 0u);
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

TEST_F(FramebufferTest, DepthTargetComparesForShadows)
{
    GLuint fb = 0, texture = 0;
    // Both names are still 0, so the call that changes the size also has to create the target.
    change_depth_framebuffer_size(512, 512, &fb, &texture);
    ASSERT_NE(fb, 0u);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(status_of(fb), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint mode = 0, func = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, &mode);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, &func);
    glBindTexture(GL_TEXTURE_2D, 0);
    // With this mode a texture lookup returns the result of comparing the r coordinate with the
    // stored depth, and GL_LEQUAL passes when r is not greater.
    EXPECT_EQ(mode, GL_COMPARE_R_TO_TEXTURE_ARB);
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_EQ(texture_width(texture), 512);

    change_depth_framebuffer_size(256, 256, &fb, &texture);
    EXPECT_EQ(texture_width(texture), 256);
    // A negative size acts like 0: both objects are deleted and none are made. The free call that
    // follows then gets names that are already 0.
    change_depth_framebuffer_size(-1, 256, &fb, &texture);
    EXPECT_EQ(fb, 0u);
    EXPECT_EQ(texture, 0u);
    free_depth_framebuffer(&fb, &texture);
    EXPECT_EQ(print_gl_errors(__FILE__, __LINE__), 0u);
}

// The probe must leave the draw buffer, the read buffer and the framebuffer binding as it found
// them, or later drawing would go to the wrong place.
TEST_F(FramebufferTest, FormatProbeRestoresTheBuffers)
{
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &draw);
    glGetIntegerv(GL_READ_BUFFER, &read);
    check_fbo_formats();
    GLint draw_after = 0, read_after = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &draw_after);
    glGetIntegerv(GL_READ_BUFFER, &read_after);
    EXPECT_EQ(draw_after, draw);
    EXPECT_EQ(read_after, read);
    // Starts at -1 so that a failed query is not mistaken for binding 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0);
    print_gl_errors(__FILE__, __LINE__); // unsupported probe formats may leave errors behind
}

} // namespace
