// sky/water.h: water tiles, their reflection and the water shaders.
#pragma once
#include <atomic>

// The scroll offsets of the water texture: the fast timer advances them on its own thread.
extern std::atomic<float> water_movement_u;
extern std::atomic<float> water_movement_v;

void make_reflection_framebuffer(int width, int height);
void change_reflection_framebuffer_size(int width, int height);
void free_reflection_framebuffer();
void check_flip_fbo_texture();
void init_water_vertex_vao();
void log_water_shader_version();
void disable_water_ripples();
int get_max_supported_water_shader_quality();
void draw_lake_tiles();
void display_3d_reflection();
void init_water_buffers(int water_tile_count);   // sizes the water vertex buffer for a map

// Option variables registered by options/qdconfig.
extern int water_shader_quality;
extern int show_reflection;
extern float far_reflection_plane;
