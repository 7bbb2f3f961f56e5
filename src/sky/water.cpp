#include "sky/water.h"

// TODO(sky): water drawing, the reflection framebuffer and the shader variants. Until then no water
// shader is known, so the quality limit is 0.

std::atomic<float> water_movement_u{0.0f};
std::atomic<float> water_movement_v{0.0f};

namespace {
int water_ripples_disabled = 0;
}

void make_reflection_framebuffer(int, int) {}
void change_reflection_framebuffer_size(int, int) {}
void free_reflection_framebuffer() {}
void check_flip_fbo_texture() {}
void init_water_vertex_vao() {}
void log_water_shader_version() {}
void disable_water_ripples() { water_ripples_disabled = 1; }
int get_max_supported_water_shader_quality() { return 0; }
void draw_lake_tiles() {}
void display_3d_reflection() {}
void init_water_buffers(int) {}

// Option variables; registration sets them to their defaults again.
int water_shader_quality = 1;
int show_reflection = 1;
float far_reflection_plane = 100.0f;
