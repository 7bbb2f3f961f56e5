// render/load_gl_extensions.h: the GL entry points after GL 1.1 and the capability set of the context:
// version flags, the extension bits and the number of texture units.
#pragma once
#include <cstdint>

#include "render/gl_entry_points.h"

// Every entry point is a global pointer named QD followed by the GL name; it may be null and is called
// only when the matching version flag or extension bit is set.
#define QD_DECLARE_GL_ENTRY_POINT(name, type) extern type QD##name;
QD_VERSION_1_2_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_VERSION_1_3_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_VERSION_1_4_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_VERSION_1_5_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_VERSION_2_0_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_VERSION_2_1_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_VERSION_3_0_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_MULTITEXTURE_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_TEXTURE_COMPRESSION_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_POINT_PARAMETERS_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_OCCLUSION_QUERY_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_VERTEX_PROGRAM_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_VERTEX_SHADER_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_ARB_SHADER_OBJECTS_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_EXT_COMPILED_VERTEX_ARRAY_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_EXT_DRAW_RANGE_ELEMENTS_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_EXT_FRAMEBUFFER_OBJECT_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_EXT_FOG_COORD_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
QD_EXT_GPU_PROGRAM_PARAMETERS_ENTRY_POINTS(QD_DECLARE_GL_ENTRY_POINT)
#undef QD_DECLARE_GL_ENTRY_POINT

// Bit numbers of the extension set.
enum gl_extension_bits {
    arb_multitexture = 0,
    arb_texture_compression = 1,
    arb_point_parameters = 2,
    arb_point_sprite = 3,
    arb_vertex_buffer_object = 4,
    arb_shadow = 5,
    arb_texture_env_combine = 6,
    arb_texture_env_crossbar = 7,
    arb_texture_env_dot3 = 8,
    arb_occlusion_query = 9,
    arb_depth_texture = 10,
    arb_fragment_program = 11,
    arb_vertex_program = 12,
    arb_fragment_shader = 13,
    arb_vertex_shader = 14,
    arb_shader_objects = 15,
    arb_shading_language_100 = 16,
    arb_texture_non_power_of_two = 17,
    ext_compiled_vertex_array = 18,
    ext_draw_range_elements = 19,
    ext_framebuffer_object = 20,
    ext_texture_compression_s3tc = 21,
    ext_texture_filter_anisotropic = 22,
    sgis_generate_mipmap = 23,
    arb_texture_mirrored_repeat = 24,
    arb_texture_rectangle = 25,
    ext_fog_coord = 26,
    ati_texture_compression_3dc = 27,
    ext_texture_compression_latc = 28,
    ext_texture_compression_rgtc = 29,
    arb_texture_cube_map = 30,
    arb_texture_float = 31,
    ext_abgr = 32,
    ext_gpu_program_parameters = 33,
};
inline constexpr int gl_extension_count = 34;

extern uint8_t is_GL_VERSION_1_2;
extern uint8_t is_GL_VERSION_1_3;
extern uint8_t is_GL_VERSION_1_4;
extern uint8_t is_GL_VERSION_1_5;
extern uint8_t is_GL_VERSION_2_0;
extern uint8_t is_GL_VERSION_2_1;
extern uint8_t is_GL_VERSION_3_0;

extern const uint16_t gl_versions[8];   // major * 256 + minor, 1.1 .. 3.0
extern const char *gl_versions_str[8];
extern int gl_version;                  // index into gl_versions of the highest version reached
extern uint64_t extensions;
extern int texture_units;
extern int vertex_program_problem;
extern int multitexture_problem;
extern int software_rasteriser;   // the GL renderer rasterises on the CPU (is_software_renderer)
extern float anisotropic_filter;
extern int gl_extensions_loaded;

void init_gl_extensions();
void init_opengl_extensions();
bool qd_init_GL_VERSION_1_3();
bool qd_init_GL_VERSION_2_0();
// A new text of the context's extensions separated by single blanks, or nullptr; free() it.
char *get_extensions_string();

inline int have_extension(int bit)
{
    return bit >= 0 && bit < 64 && ((extensions >> bit) & 1) != 0;
}
bool supports_gl_version(uint8_t major, uint8_t minor);
inline int get_texture_units() { return texture_units; }
// Whether textures stay S3TC-compressed in the driver. A software rasteriser decodes the blocks at every
// texel it samples, which made the eye candy's overdraw and the ground several times dearer: there the
// loaders decode the images and the driver keeps them as plain pixels.
inline bool keep_textures_compressed()
{
    return have_extension(ext_texture_compression_s3tc) && !software_rasteriser;
}

// The steps of init_opengl_extensions, open to tests that play a driver: the entry points are looked up
// through `lookup` (nullptr restores SDL_GL_GetProcAddress).
using gl_proc_lookup = void *(*)(const char *name);
void set_gl_proc_lookup(gl_proc_lookup lookup);
// Sets vertex_program_problem, multitexture_problem and software_rasteriser from the driver's strings and
// tells the player of the first two.
void check_vendor_workarounds(const char *vendor, const char *renderer);
// Looks up the core groups in order and fills the version flags and gl_version. A group above the
// context's own version (major * 100 + minor) stays off whatever entry points the lookup finds: on
// Linux every name is found, whatever the context offers.
void load_core_versions(int context_version);
// The version the current context reports in its GL_VERSION text (major * 100 + minor); 101 when there
// is no context or the text names no version.
int gl_string_version();
// Fills extensions and texture_units from an extension text.
void load_extensions(const char *extension_text);

// Software rasterisers filter each anisotropic sample on the CPU: a level above this makes every textured
// triangle several times dearer, so the frame rate of a machine without a graphics card drops to a few
// frames a second. Hardware keeps the driver's maximum.
inline constexpr float SOFTWARE_RENDERER_MAX_ANISOTROPY = 1.0f;
// The unit the client-side texture coordinate arrays go to, through whichever entry point the driver has.
void client_active_texture(GLenum unit);
// Whether a GL_RENDERER text names a renderer that rasterises on the CPU (Mesa's llvmpipe, softpipe and
// swrast, and the like).
bool is_software_renderer(const char *renderer);
// The anisotropy the textures get: the driver's maximum, capped on a software renderer.
float anisotropy_for_renderer(float driver_maximum, const char *renderer);

// Name of an extension bit ("GL_ARB_multitexture"), nullptr outside 0..33.
const char *get_gl_extension_name(int bit);
