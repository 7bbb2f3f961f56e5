// render/shader.h: the water shader programs and the textures they sample.
#pragma once
#include <GL/gl.h>

inline constexpr int water_shader_variant_count = 32;

struct shader_data {
    const char *vertex_file;   // nullptr: no vertex shader
    const char *fragment_file; // nullptr: no fragment shader
    const char *defines;       // version line and the variant's define lines
};
extern const shader_data shader_data_list[water_shader_variant_count];
extern GLhandleARB shader[water_shader_variant_count];
extern GLuint noise_tex;
extern GLuint filter_lut;
extern int use_150_water_shader; // option variable

bool is_shader_supported();
void init_shaders();
GLhandleARB get_shader(int reflection, int shadow, int fog, int noise);
void free_shaders();
// The 128 texels of the cubic B-spline filter lookup texture: offset, offset, weight per texel.
void build_filter_lut_texels(float texels[]);
