// render/framebuffer.cpp: render-to-texture targets built with the framebuffer-object extension.
#include "render/framebuffer.h"

#include <GL/glext.h>

#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "render/load_gl_extensions.h"

namespace {

// Pairs a colour internal format with the text check_fbo_formats logs for it.
struct named_format {
    GLenum format;
    const char *name;
};

// The GL_NONE row means no colour attachment at all, so depth-only targets are probed as well.
// Each row that gets past its colour check is combined with 4 depth and 5 stencil choices, 20
// probes in all.
const named_format color_formats[] = {
    {GL_NONE, "NONE"},
    {GL_RGBA4, "RGBA4"},
    {GL_RGB8, "RGB8"},
    {GL_RGB5, "RGB5"},
    {GL_RGBA8, "RGBA8"},
    {GL_RGB5_A1, "RGB5_A1"},
    {GL_LUMINANCE8, "LUMINANCE8"},
    {GL_LUMINANCE8_ALPHA8, "LUMINANCE8_ALPHA8"},
    {GL_LUMINANCE16, "LUMINANCE16"},
    {GL_LUMINANCE16_ALPHA16, "LUMINANCE16_ALPHA16"},
    {GL_RGB32F_ARB, "RGB32F"},
    {GL_RGBA32F_ARB, "RGBA32F"},
    {GL_LUMINANCE32F_ARB, "LUMINANCE32F"},
    {GL_LUMINANCE_ALPHA32F_ARB, "LUMINANCE_ALPHA32F"},
    {GL_RGB16F_ARB, "RGB16F"},
    {GL_RGBA16F_ARB, "RGBA16F"},
    {GL_LUMINANCE16F_ARB, "LUMINANCE16F"},
    {GL_LUMINANCE_ALPHA16F_ARB, "LUMINANCE_ALPHA16F"},
};

// GL only ever sees format; bits is there for the log line, where 0 tells that the attachment was
// left out.
struct sized_format {
    GLenum format;
    int bits;
};

const sized_format depth_formats[] = {
    {GL_NONE, 0}, {GL_DEPTH_COMPONENT16, 16}, {GL_DEPTH_COMPONENT24, 24}, {GL_DEPTH_COMPONENT32, 32}};
const sized_format stencil_formats[] = {{GL_NONE, 0},
                                        {GL_STENCIL_INDEX1_EXT, 1},
                                        {GL_STENCIL_INDEX4_EXT, 4},
                                        {GL_STENCIL_INDEX8_EXT, 8},
                                        {GL_STENCIL_INDEX16_EXT, 16}};

// Width and height in pixels of every probe attachment. Colour, depth and stencil must share it,
// because the extension calls a framebuffer with unequal attachment sizes incomplete.
constexpr int probe_size = 16;

// The name is zeroed after deletion, so freeing twice is harmless. The test for 0 also keeps the
// entry point, which is null without a GL context, from being called for a target that was never
// made.
void delete_framebuffer(GLuint *name)
{
    if (name && *name) {
        QDglDeleteFramebuffersEXT(1, name);
        *name = 0;
    }
}

// A null pointer means the caller asked for no such buffer; it is skipped just like the name 0.
void delete_renderbuffer(GLuint *name)
{
    if (name && *name) {
        QDglDeleteRenderbuffersEXT(1, name);
        *name = 0;
    }
}

void delete_texture(GLuint *name)
{
    if (name && *name) {
        glDeleteTextures(1, name);
        *name = 0;
    }
}

// Creates a renderbuffer, gives it storage and hangs it on the framebuffer that is bound at the
// moment, so the caller must bind its framebuffer first. The new name goes to the caller, who has
// to delete it, and the renderbuffer stays bound on return.
void attach_renderbuffer(GLuint *name, GLenum storage, GLenum attachment, int width, int height)
{
    QDglGenRenderbuffersEXT(1, name);
    QDglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, *name);
    QDglRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, storage, width, height);
    QDglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, *name);
}

// Options can ask for a framebuffer before (or without) a GL context; the entry points are null then.
bool framebuffer_entry_points_loaded()
{
    return QDglGenFramebuffersEXT && QDglBindFramebufferEXT;
}

} // namespace

// Builds a linear-filtered RGB8 texture target, with depth and stencil renderbuffers only where
// their pointers are given. On a refused call the names are left untouched. Names already held are
// overwritten without being deleted, so an existing target goes through
// change_color_framebuffer_size. Completeness is not tested here; print_fbo_errors does that for a
// bound framebuffer.
void make_color_framebuffer(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
                            GLuint *stencil_buffer, GLuint *texture)
{
    if (width <= 0 || height <= 0 || !framebuffer || !texture || !framebuffer_entry_points_loaded())
        return;
    glGenTextures(1, texture);
    QDglGenFramebuffersEXT(1, framebuffer);
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, *framebuffer);

    glBindTexture(GL_TEXTURE_2D, *texture);
    // The default minifying filter wants mipmaps, and this texture has only level 0; without a
    // plain filter it would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates storage without uploading, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    QDglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, *texture, 0);

    if (depth_buffer)
        attach_renderbuffer(depth_buffer, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT_EXT, width, height);
    if (stencil_buffer)
        attach_renderbuffer(stencil_buffer, GL_STENCIL_INDEX8_EXT, GL_STENCIL_ATTACHMENT_EXT, width, height);

    // Both bindings end at 0, the window's framebuffer and no texture, whatever was bound before
    // the call.
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Storage is not resized in place: the target is destroyed and built anew, so its contents are
// lost and the GL names may change. If the new size is refused, for example width 0, the names
// stay 0 after the free.
void change_color_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
                                   GLuint *stencil_buffer, GLuint *texture)
{
    free_color_framebuffer(framebuffer, depth_buffer, stencil_buffer, texture);
    make_color_framebuffer(width, height, framebuffer, depth_buffer, stencil_buffer, texture);
}

// Accepts null pointers and names that are 0, so it also fits a target made without depth or
// stencil.
void free_color_framebuffer(GLuint *framebuffer, GLuint *depth_buffer, GLuint *stencil_buffer,
                            GLuint *texture)
{
    delete_framebuffer(framebuffer);
    delete_renderbuffer(depth_buffer);
    delete_renderbuffer(stencil_buffer);
    delete_texture(texture);
}

// Builds a target whose only attachment is a depth texture, set up for shadow comparison. It
// refuses the same input as make_color_framebuffer and likewise leaves the names alone then.
void make_depth_framebuffer(int width, int height, GLuint *framebuffer, GLuint *texture)
{
    if (width <= 0 || height <= 0 || !framebuffer || !texture || !framebuffer_entry_points_loaded())
        return;
    QDglGenFramebuffersEXT(1, framebuffer);
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    // The unsized format lets the driver choose the number of depth bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of r <= stored depth instead of the depth
    // itself. With 0.6 stored, r = 0.5 gives 1 and r = 0.7 gives 0. A shader or texture stage that
    // wants the raw depth would have to switch this off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);

    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, *framebuffer);
    QDglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, *texture, 0);
    // There is no colour attachment, and the extension reports a framebuffer as incomplete when
    // its draw or read buffer names a missing one. Both settings belong to the bound framebuffer,
    // so they must come before the unbind.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);

    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Works like the colour variant: free first, then make, with the old contents lost.
void change_depth_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *texture)
{
    free_depth_framebuffer(framebuffer, texture);
    make_depth_framebuffer(width, height, framebuffer, texture);
}

void free_depth_framebuffer(GLuint *framebuffer, GLuint *texture)
{
    delete_framebuffer(framebuffer);
    delete_texture(texture);
}

// Tests one depth and stencil pair on the framebuffer bound by the caller, whose colour attachment
// stays as it is. It succeeds only if the framebuffer is complete and neither stencil step raised
// an error.
bool try_format(GLenum depth_format, GLenum stencil_format)
{
    GLuint depth = 0, stencil = 0;
    if (depth_format != GL_NONE)
        attach_renderbuffer(&depth, depth_format, GL_DEPTH_ATTACHMENT_EXT, probe_size, probe_size);
    GLenum storage_error = GL_NO_ERROR, attach_error = GL_NO_ERROR;
    if (stencil_format != GL_NONE) {
        QDglGenRenderbuffersEXT(1, &stencil);
        QDglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, stencil);
        // glGetError hands out one recorded error per call, so older ones are drained until none
        // is left. Otherwise they would be blamed on the stencil storage. An error from the depth
        // step is dropped here too and can then show only through the completeness status.
        while (glGetError() != GL_NO_ERROR) {
        }
        QDglRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, stencil_format, probe_size, probe_size);
        storage_error = glGetError();
        QDglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                       stencil);
        attach_error = glGetError();
    }
    // The status has to be taken while the attachments are still in place.
    const GLenum status = QDglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    // Detaching both points leaves the framebuffer as it was found, so the next pair does not
    // inherit a buffer from this one. Attaching 0 is also valid where nothing was attached.
    QDglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    QDglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    delete_renderbuffer(&depth);
    delete_renderbuffer(&stencil);
    return status == GL_FRAMEBUFFER_COMPLETE_EXT && storage_error == GL_NO_ERROR &&
           attach_error == GL_NO_ERROR;
}

// Logs every working combination of the tables above, using a fresh framebuffer for each colour
// format. It calls the extension entry points without testing them, so it needs a current GL
// context with the extension loaded. The framebuffer and 2D texture bindings end at 0.
void check_fbo_formats()
{
    GLint draw_buffer = GL_BACK, read_buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    log_info(__FILE__, __LINE__, "Checking supported framebuffer formats....");
    for (const named_format &colour : color_formats) {
        GLuint framebuffer = 0, texture = 0;
        QDglGenFramebuffersEXT(1, &framebuffer);
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        // Without a colour image the draw and read buffers must be off, or no depth-only
        // combination could be complete.
        if (colour.format == GL_NONE) {
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        } else {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            // Limits the texture to the single level that is allocated, so it counts as complete
            // without mipmaps.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, colour.format, probe_size, probe_size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            QDglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
            // A colour format that fails alone is dropped with its 20 probes. The cleanup is
            // repeated here because continue skips the one at the end of the loop body.
            if (QDglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
                QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
                delete_framebuffer(&framebuffer);
                delete_texture(&texture);
                continue;
            }
        }
        // The pair without depth and stencil tests the colour format alone; in the GL_NONE row it
        // has no attachment at all and is reported as incomplete.
        for (const sized_format &depth : depth_formats)
            for (const sized_format &stencil : stencil_formats)
                if (try_format(depth.format, stencil.format))
                    log_info(__FILE__, __LINE__, fbo_supported_format, colour.name, depth.bits, stencil.bits);
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        delete_framebuffer(&framebuffer);
        delete_texture(&texture);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Framebuffer 0 is bound again by now, so this gives the window the buffers saved at the
    // start.
    glDrawBuffer(static_cast<GLenum>(draw_buffer));
    glReadBuffer(static_cast<GLenum>(read_buffer));
}

// Reports on the framebuffer bound at the time of the call, so it belongs before the unbind. The
// file and line are the caller's, which makes the log entry point to the place that built the
// target. A complete framebuffer logs nothing.
void print_fbo_errors(const char *file, int line)
{
    const GLenum status = QDglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        // The translated text is passed as an argument to "%s", so a percent sign in it is not
        // read as a format.
        log_error(file, line, "%s", fbo_attachment_error);
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        log_error(file, line, "%s", fbo_missing_attachment_error);
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        // No translatable text exists for this status.
        log_error(file, line, "Framebuffer: dimensions error");
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        log_error(file, line, "%s", fbo_formats_error);
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        log_error(file, line, "%s", fbo_draw_buffer_error);
        return;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        log_error(file, line, "%s", fbo_read_buffer_error);
        return;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        log_error(file, line, "%s", fbo_unsupported_fromat_error);
        return;
    default:
        // Here the text itself is the format and takes the status as a number.
        log_error(file, line, fbo_unknown_error, static_cast<int>(status));
        return;
    }
}
