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
// A variant is compiled and linked at its first get_shader, which marks it tried: 0 in `shader` is then a
// variant that failed to build.
extern GLhandleARB shader[water_shader_variant_count];
extern bool shader_tried[water_shader_variant_count];
extern bool water_shaders_usable;   // set by init_shaders: the GL runs the programs
extern GLuint noise_tex;           // 0 until get_noise_texture first builds it
extern GLuint filter_lut;
extern int use_150_water_shader; // option variable

bool is_shader_supported();
void init_shaders();
// The ripples' 3D noise texture, built at its first use (only the highest water quality samples it); 0 when
// the GL runs no water programs or could not take the texture.
GLuint get_noise_texture();
// The variant's program in the current set, built on first use; 0 when it could not be built.
GLhandleARB get_shader(int reflection, int shadow, int fog, int noise);
// True when the variant is known not to build: no shader support, or it failed when first asked for. A
// variant not yet asked for counts as present.
bool water_shader_missing(int reflection, int shadow, int fog, int noise);
void free_shaders();
// The 128 texels of the cubic B-spline filter lookup texture: offset, offset, weight per texel.
void build_filter_lut_texels(float texels[]);
