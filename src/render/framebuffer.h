// render/framebuffer.h: the render-to-texture targets (a colour target with optional depth and stencil
// renderbuffers, and a depth target for shadow comparison). The caller owns the GL names; 0 is none.
#pragma once
#include <GL/gl.h>

void make_color_framebuffer(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
                            GLuint *stencil_buffer, GLuint *texture);
void change_color_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
                                   GLuint *stencil_buffer, GLuint *texture);
void free_color_framebuffer(GLuint *framebuffer, GLuint *depth_buffer, GLuint *stencil_buffer,
                            GLuint *texture);
void make_depth_framebuffer(int width, int height, GLuint *framebuffer, GLuint *texture);
void change_depth_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *texture);
void free_depth_framebuffer(GLuint *framebuffer, GLuint *texture);
void check_fbo_formats();
bool try_format(GLenum depth_format, GLenum stencil_format);
void print_fbo_errors(const char *file, int line);
