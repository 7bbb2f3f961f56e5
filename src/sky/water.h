// sky/water.h: water tiles, their reflection and the water shaders.
#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdint>
#include <vector>

// The scroll offsets of the water texture: the fast timer advances them on its own thread.
extern std::atomic<float> water_movement_u;
extern std::atomic<float> water_movement_v;

constexpr float water_depth_offset = -0.25f;

// Eight floats per tile: the corners (x0, y0), (x1, y0), (x1, y1), (x0, y1); plain tiles first.
extern std::vector<float> water_tile_buffer;
extern int water_buffer_reflectiv_index;   // plain tiles in the buffer, the first reflective one
extern int water_buffer_usage;             // all tiles in the buffer
extern int reflection_texture_width;
extern int reflection_texture_height;
extern int flip_water_reflection_texture;
extern float reflect_texgen_mat[16];

// The corners of tile (tx, ty) of a map of width x height tiles, the border tiles stretched outwards by
// `extension` units.
void water_tile_corners(float out[8], int tx, int ty, int width, int height, float extension);
// A reflection target's side for a window side: limited to the largest render buffer, and rounded up to a
// power of two unless the GL takes any size.
int reflection_side(int side, int largest, bool any_size);

void init_water_buffers(int water_tile_count);   // sizes the water vertex buffer for a map
// At shutdown, while the GL context exists; a new context tests the framebuffer's orientation again.
void free_water_buffers();
void build_water_buffer();
// Copies the buffer's tiles to its GL object; false (logged once) when the driver refuses the mapping, and
// the water is left out until an upload succeeds.
bool upload_water_buffer();
GLuint water_buffer_name();   // the GL object, 0 without one
int find_reflection();   // 2: reflective water visible, 1: plain water only, 0: none
void make_reflection_framebuffer(int width, int height);
void change_reflection_framebuffer_size(int width, int height);
void free_reflection_framebuffer();
// Decides flip_water_reflection_texture; the first reflection drawn through the frame buffer calls it.
void check_flip_fbo_texture();
void draw_water_background();
// The reflection frame buffer as the target of a background drawn in its place (the creation screen's
// sky): with the frame-buffer path in use, computes the reflection's texture matrix, binds the buffer at
// its size and clears it, and answers true with that size; false (nothing bound) otherwise.
bool begin_reflection_background(int saved_viewport[4], int &width, int &height);
void end_reflection_background(const int saved_viewport[4]);
// True when it left the reflective water marked in the stencil buffer.
bool display_3d_reflection();
void blend_reflection_fog();
void draw_dungeon_sky_background();
void draw_lake_tiles();
// With the GLSL 1.50 set chosen: the water buffer's vertex array object, made once, attribute 0 the
// corners. Called when the buffer is made and when the set is switched on.
void init_water_vertex_vao();
// The GLSL 1.50 set's light and fog uniforms: the sun (GL light 7), then the enabled local lights and the
// eye-candy lights as positional lights, counted in "nr_positional_lights"; the GL's fog density and colour.
void set_lights_150(GLhandleARB program);
void set_fog_150(GLhandleARB program);
void log_water_shader_version();
void disable_water_ripples();
// The water draws without ripples once the noise texture failed (render/noise.h); once per process.
void init_water_ripples();
// Sizes the water's buffers by the map's water tiles (world/map.h's water_tiles_counted).
void init_map_water();
int get_max_supported_water_shader_quality();

// Option variables registered by options/qdconfig.
extern int water_shader_quality;
extern int show_reflection;
extern float far_reflection_plane;
