// render/shadows.h: sun shadows, by shadow mapping into a depth texture or by stencil projection.
#pragma once
#include <GL/gl.h>

extern int shadow_map_size; // width and height of the depth map in texels
extern GLuint shadow_fbo;
extern GLuint depth_map_id;

void make_shadow_framebuffer();
void free_shadow_framebuffer();

// Option variables registered by options/qdconfig.
extern int use_frame_buffer;
extern int shadows_on;
extern int use_shadow_mapping;
extern int shadow_map_size_multi;
extern int clouds_shadows;
extern int no_adjust_shadows;
