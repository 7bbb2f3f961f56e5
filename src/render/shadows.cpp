#include "render/shadows.h"

// TODO(render): the light view, the depth pass, the shadowed scene and stencil shadows. Until then no
// shadow framebuffer is made, so freeing one has nothing to do.

int shadow_map_size = 1024;
GLuint shadow_fbo = 0;
GLuint depth_map_id = 0;

void make_shadow_framebuffer() {}

void free_shadow_framebuffer()
{
    shadow_fbo = 0;
}

// Option variables; registration sets them to their defaults again.
int use_frame_buffer = 0;
int shadows_on = 0;
int use_shadow_mapping = 0;
int shadow_map_size_multi = 3;
int clouds_shadows = 1;
int no_adjust_shadows = 0;
