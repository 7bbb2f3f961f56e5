/*
 * Gathers the visible water tiles into one vertex buffer and draws them, with a mirrored scene for
 * the reflective ones. Plain tiles are written first and reflective ones behind them, so two
 * counters split the buffer into the runs the passes draw. The mirror image goes to an offscreen
 * texture or, without one, straight into the window, and must be there before the lake tiles are
 * drawn over it. Shader or noise failures met while drawing only raise a flag; the quality is
 * lowered later, between frames, in find_reflection.
 */
#include "sky/water.h"
#include "world/map.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "options/qdconfig.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/fsaa.h"
#include "render/frame_view.h"
#include "render/framebuffer.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/hardwarebuffer.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/noise.h"
#include "render/shader.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "sky/lightning.h"
#include "sky/skybox.h"
#include "sky/weather.h"
#include "world/objects.h"
#include "world/tiles.h"

// Texture offsets of the moving water. Being atomic, each is read whole, but u and v are two
// separate loads and not one consistent pair.
std::atomic<float> water_movement_u{0.0f};
std::atomic<float> water_movement_v{0.0f};
// The tiles on the CPU side: the source of the upload, and the vertex array itself when no buffer
// object is used.
std::vector<float> water_tile_buffer;
// Counted in tiles. It is the number of plain tiles and so also the place where the reflective
// ones start.
int water_buffer_reflectiv_index = 0;
// Plain and reflective tiles together; 0 makes the drawing passes return early.
int water_buffer_usage = 0;
int reflection_texture_width = 0;
int reflection_texture_height = 0;
int flip_water_reflection_texture = 0;
float reflect_texgen_mat[16] = {};

// Option variables; registration sets them to their defaults again.
int water_shader_quality = 1;
int show_reflection = 1;
float far_reflection_plane = 100.0f;

namespace {

// Four corners of x and y. In bytes this is 32 per tile, the figure used to size the GL buffer.
constexpr int floats_per_tile = 8;

struct water_state {
    // Capacity in tiles, not the number in use; write_tiles stops at it.
    int current_size = 0;
    std::unique_ptr<quenvar_dovri::HardwareBuffer> buffer_object;
    GLuint water_tile_array_object = 0;
    GLuint fbo = 0, fbo_texture = 0, fbo_depth = 0;
    // Once set it stays set; freeing the buffers does not clear it.
    int do_disable_water_ripples = 0;
    // Keeps a mapping that fails every frame from filling the log.
    bool map_failure_logged = false;
    bool upload_failed = false;   // the water is skipped for the frame of a failed upload
    // Raised while drawing and acted on in find_reflection, so that the quality does not change in
    // the middle of a draw.
    bool quality_check_pending = false;
    bool flip_checked = false;   // the framebuffer test below has run in this GL context
};
water_state water = {};

bool have_buffers()
{
    return have_extension(arb_vertex_buffer_object) && QDglBindBufferARB != nullptr;
}

// Prefers the core entry point over the ARB one. With neither, the active unit stays as it was.
void active_texture(GLenum unit)
{
    if (QDglActiveTexture != nullptr)
        QDglActiveTexture(unit);
    else if (QDglActiveTextureARB != nullptr)
        QDglActiveTextureARB(unit);
}

// The option alone is not enough: the framebuffer must also have been created, or there is no
// texture to read the reflection from.
bool framebuffer_path()
{
    return use_frame_buffer && water_shader_quality > 0 && show_reflection && water.fbo != 0;
}

// Appends the tiles of one kind behind those already written; `written` is shared between the two
// calls. Tiles beyond the capacity are left out, which keeps the writes inside the buffer.
void write_tiles(bbox_intersect_list &list, int kind, int &written, const frame_view &view)
{
    for (uint32_t i = list.start[kind]; i < list.stop[kind]; ++i) {
        if (written >= water.current_size)
            return;
        const uint32_t id = list.items[i].id;
        // The id packs the tile's x in the low 12 bits and its y above them: 0x5003 is x 3, y 5.
        water_tile_corners(&water_tile_buffer[static_cast<size_t>(written) * floats_per_tile], int(id & 0xFFF),
                           int(id >> 12), view.map_tiles_x, view.map_tiles_y, view.water_tiles_extension);
        ++written;
    }
}

void set_vertex_source()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    if (water.buffer_object && use_vertex_buffers) {
        water.buffer_object->bind(quenvar_dovri::hbt_vertex);
        // With a buffer bound the pointer is an offset, so null means its start. Without one, the
        // same call takes a real address.
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
    } else
        glVertexPointer(2, GL_FLOAT, 0, water_tile_buffer.data());
}

void unset_vertex_source()
{
    // Tests the same condition as the binding did. A buffer left bound would make later client
    // pointers be read as offsets into it.
    if (water.buffer_object && use_vertex_buffers)
        quenvar_dovri::HardwareBuffer::unbind(quenvar_dovri::hbt_vertex);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void draw_reflective_quads()
{
    // Tiles become vertices by a factor of 4: with 10 plain tiles and 14 in all, 16 vertices are
    // drawn from vertex 40 on.
    const int count = water_buffer_usage - water_buffer_reflectiv_index;
    if (count > 0)
        glDrawArrays(GL_QUADS, water_buffer_reflectiv_index * 4, count * 4);
}

texture_handle default_water_texture()
{
    return tile_list[dungeon ? 231 : 0];
}

// One run of the buffer's tiles (the tree's range of `kind`), multisampled when the window is.
void draw_tiles(int kind, int first_quad)
{
    if (fsaa > 1)
        glEnable(GL_MULTISAMPLE);
    draw_quad_tiles(get_intersect_start(main_bbox_tree, kind), get_intersect_stop(main_bbox_tree, kind),
                    static_cast<uint32_t>(first_quad), default_water_texture());
    if (fsaa > 1)
        glDisable(GL_MULTISAMPLE);
}

// Makes GL compute the texture coordinates from the vertex position, since the buffer holds none.
// The planes apply to the texture unit that is active at the call.
void texgen_planes(const float s[4], const float t[4])
{
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, s);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, t);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// Also switches off R and Q, which only the reflection uses, so one function serves both kinds of
// setup.
void texgen_off()
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
}

// A location below 0 means that this program variant does not use the uniform, and the call is
// skipped. The setters below follow the same rule, so callers can offer values without knowing the
// variant.
void set_uniform_int(GLhandleARB program, const char *name, int value)
{
    const GLint at = QDglGetUniformLocationARB(program, name);
    if (at >= 0)
        QDglUniform1iARB(at, value);
}

void set_uniform_float(GLhandleARB program, const char *name, float value)
{
    const GLint at = QDglGetUniformLocationARB(program, name);
    if (at >= 0)
        QDglUniform1fARB(at, value);
}

void set_uniform_2f(GLhandleARB program, const char *name, float x, float y)
{
    const GLint at = QDglGetUniformLocationARB(program, name);
    if (at >= 0)
        QDglUniform2fARB(at, x, y);
}

void set_uniform_3f(GLhandleARB program, const char *name, float x, float y, float z)
{
    const GLint at = QDglGetUniformLocationARB(program, name);
    if (at >= 0)
        QDglUniform3fARB(at, x, y, z);
}

void set_uniform_4fv(GLhandleARB program, const char *name, const float v[4])
{
    const GLint at = QDglGetUniformLocationARB(program, name);
    if (at >= 0)
        QDglUniform4fARB(at, v[0], v[1], v[2], v[3]);
}

void set_uniform_matrix(GLhandleARB program, const char *name, const float m[16])
{
    const GLint at = QDglGetUniformLocationARB(program, name);
    // The matrix entry point is tested as well, as it may be absent where the others are present.
    // The matrix is already column-major, hence no transpose.
    if (at >= 0 && QDglUniformMatrix4fvARB != nullptr)
        QDglUniformMatrix4fvARB(at, 1, GL_FALSE, m);
}

// Only the shadow-mapped scene has a shadow texture for the water to read; the stencil shadows have none.
bool water_shadow()
{
    // Outdoors a shadow also needs a light to cast it: the day or a lightning flash.
    return !dungeon && shadows_on && use_shadow_mapping && (is_day || lightning_falling);
}

int unit_number(GLenum unit)
{
    // Samplers take the index of a unit and not its enum, so GL_TEXTURE3 becomes 3.
    return static_cast<int>(unit - GL_TEXTURE0);
}

// The program of one variant with its samplers; 0 (fixed function) when it did not build.
GLhandleARB use_water_program(bool reflection)
{
    const bool shadow = water_shadow();
    // Quality 1 selects noise variant 0 and quality 2 variant 1. The callers come here only with a
    // quality above 0.
    const int noise = water_shader_quality - 1;
    const GLhandleARB program = get_shader(reflection, shadow, use_fog, noise);
    if (program == 0 || QDglUseProgramObjectARB == nullptr) {
        // A variant that failed on its first use lowers the quality before the next frame.
        water.quality_check_pending = true;
        return 0;
    }
    QDglUseProgramObjectARB(program);
    if (water_shader_quality >= 2) {
        active_texture(GL_TEXTURE3);
        glEnable(GL_TEXTURE_3D);
        // Built at this first use; where the driver refuses it the ripples are off from the next frame on.
        const GLuint noise_texture = get_noise_texture();
        // This draw goes on with texture 0 bound; the flag takes effect when the option is next
        // applied.
        if (noise_texture == 0)
            disable_water_ripples();
        water.quality_check_pending = water.quality_check_pending || water.do_disable_water_ripples;
        glBindTexture(GL_TEXTURE_3D, noise_texture);
        // A third per unit makes one tile of 3 units span one whole step of the noise texture. The
        // planes must be set before the switch back to the base unit, as they belong to unit 3.
        const float s[4] = {1.0f / 3.0f, 0.0f, 0.0f, 0.0f}, t[4] = {0.0f, 1.0f / 3.0f, 0.0f, 0.0f};
        texgen_planes(s, t);
        active_texture(base_unit);
        set_uniform_int(program, "noise_texture", 3);
        const GLint at = QDglGetUniformLocationARB(program, "noise_scale");
        if (at >= 0)
            QDglUniform4fARB(at, 0.125f, 0.125f, 0.0625f, 0.0625f);
        set_uniform_float(program, "time", static_cast<float>(cur_time * 4.21496297349222e-05));
    }
    if (shadow)
        set_uniform_int(program, "shadow_texture", unit_number(shadow_unit));
    set_uniform_int(program, "tile_texture", unit_number(base_unit));
    if (reflection) {
        // The size of one texel along each axis: a texture 512 wide gives 1/512.
        set_uniform_2f(program, "texel_size_x", 1.0f / static_cast<float>(reflection_texture_width), 0.0f);
        set_uniform_2f(program, "texel_size_y", 0.0f, 1.0f / static_cast<float>(reflection_texture_height));
        set_uniform_2f(program, "size", static_cast<float>(reflection_texture_width), static_cast<float>(reflection_texture_height));
        // Only variants that filter the reflection have this sampler, so the lookup table is bound
        // just for them.
        if (QDglGetUniformLocationARB(program, "hg_texture") >= 0) {
            active_texture(GL_TEXTURE4);
            glBindTexture(GL_TEXTURE_1D, filter_lut);
            active_texture(base_unit);
            set_uniform_int(program, "hg_texture", 4);
        }
        set_uniform_int(program, "reflection_texture", unit_number(detail_unit));
        set_uniform_float(program, "blend", 0.75f);
    }
    return program;
}

void end_water_program()
{
    if (QDglUseProgramObjectARB != nullptr)
        QDglUseProgramObjectARB(0);
    // Undoes the noise setup of unit 3. The test gives the same answer as at the start, because
    // the quality is not changed during a draw.
    if (water_shader_quality >= 2) {
        active_texture(GL_TEXTURE3);
        texgen_off();
        glBindTexture(GL_TEXTURE_3D, 0);
        glDisable(GL_TEXTURE_3D);
        active_texture(base_unit);
    }
}

// GL multiplies an eye plane by the inverse of the model-view matrix that is current at this call.
// That cancels the model-view at drawing and leaves the planes acting on raw vertex positions, so
// this must run under the same matrix the tiles are drawn with.
void reflection_texgen()
{
    active_texture(detail_unit);
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        // The matrix is column-major, so a row is every fourth element: for i = 0 these are 0, 4,
        // 8 and 12.
        const float plane[4] = {reflect_texgen_mat[i], reflect_texgen_mat[4 + i], reflect_texgen_mat[8 + i],
                                reflect_texgen_mat[12 + i]};
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coords[i], GL_EYE_PLANE, plane);
        glEnable(enables[i]);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, water.fbo_texture);
    active_texture(base_unit);
}

// translate(0.5) . scale(0.5) . projection . modelview . translate(0, 0, water height), column-major.
void compute_reflect_texgen()
{
    // The texture matrix stack serves only as a calculator here; it is pushed and popped so the
    // unit's own matrix survives. The function leaves the model-view mode selected.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // Brings clip coordinates from -1..1 to texture coordinates 0..1: -1 * 0.5 + 0.5 = 0.
    glTranslatef(0.5f, 0.5f, 0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    glMultMatrixf(m);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glMultMatrixf(m);
    glTranslatef(0.0f, 0.0f, water_depth_offset);
    glGetFloatv(GL_TEXTURE_MATRIX, reflect_texgen_mat);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void bind_reflection_target(GLint saved_viewport[4])
{
    // The saved viewport goes to the caller, who must hand it back to unbind_reflection_target, or
    // the window would keep the texture's size.
    glGetIntegerv(GL_VIEWPORT, saved_viewport);
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, water.fbo);
    glViewport(0, 0, reflection_texture_width, reflection_texture_height);
}

void unbind_reflection_target(const GLint saved_viewport[4])
{
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(saved_viewport[0], saved_viewport[1], saved_viewport[2], saved_viewport[3]);
}

// Paints the bound target in one colour with one unit per pixel. It touches only matrices and the
// current colour; the callers have switched off texture, light and depth test.
void fill_target(const float colour[3], int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3fv(colour);
    glRecti(0, 0, width, height);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The vertices hold only x and y, so the water's height has to come from the matrix.
void draw_reflective_at_water_height()
{
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, water_depth_offset);
    set_vertex_source();
    draw_reflective_quads();
    unset_vertex_source();
    glPopMatrix();
}

// In a column-major matrix these elements are the second row, so this mirrors y in clip space. A
// second call restores the matrix, and the calls must therefore come in pairs.
void negate_sky_second_row()
{
    for (int i : {1, 5, 9, 13})
        skybox_view[i] = -skybox_view[i];
}

// Lets later drawing reach only the pixels of reflective water. The depth is cleared to 0, where
// nothing passes GL_LESS, and then set to 1 under the water tiles.
void depth_mask_over_reflective_water()
{
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_ALWAYS);
    // The range from 1 to 1 gives each fragment the depth 1, whatever its distance. With GL_ALWAYS
    // it overwrites the zeros just cleared.
    glDepthRange(1.0, 1.0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    draw_reflective_at_water_height();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// Marks the water's pixels with 1 and then restricts drawing to them. The stencil test is left on
// for the mirrored scene, and the caller switches it off.
void stencil_over_reflective_water()
{
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Depth writes are off, otherwise the water's own depth would replace the far value set before
    // and hide mirrored objects behind it.
    glDepthMask(GL_FALSE);
    draw_reflective_at_water_height();
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// Draws sky and objects upside down about the water's surface into whatever target is bound. The
// intersect type, cull face and matrices it changes are put back before it returns.
void draw_mirrored_scene(bool clip_sky)
{
    glPushMatrix();
    // Together the three steps map a height z to 2w - z, with w the water's height: for w = -0.25
    // a point at 1 lands at -1.5.
    glTranslatef(0.0f, 0.0f, water_depth_offset);
    // Mirroring turns the winding of each polygon round, so the faces to drop are now the front
    // ones.
    glCullFace(GL_FRONT);
    glScalef(1.0f, 1.0f, -1.0f);
    glTranslatef(0.0f, 0.0f, -water_depth_offset);
    glNormal3f(0.0f, 0.0f, 1.0f);
    // Given again under the mirrored matrix; display_3d_reflection sets it once more after the
    // matrix is popped.
    set_global_light_position(sun_position);
    if (skybox_show_sky) {
        // Keeps what has z of at least 0 in the mirrored coordinates, as the plane is transformed
        // by the matrix current at glClipPlane. It stands in for the mask when there is neither a
        // texture nor a stencil.
        const double plane[4] = {0.0, 0.0, 0.25, 0.0};
        if (clip_sky) {
            glClipPlane(GL_CLIP_PLANE0, plane);
            glEnable(GL_CLIP_PLANE0);
        }
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -skybox_get_z_position());
        skybox_display();
        glPopMatrix();
        if (clip_sky)
            glDisable(GL_CLIP_PLANE0);
    }
    // A distance of 0 leaves the reflection with the sky alone.
    if (far_reflection_plane > 0.0f) {
        weather_init_lightning_light();
        const uint32_t saved = main_bbox_tree->cur_intersect_type;
        // The scene passes walk the list of the current intersect type, so it is switched before
        // the reflection frustum is computed and put back once they are done.
        main_bbox_tree->cur_intersect_type = FRUSTUM_REFLECTION;
        calculate_reflection_frustum(water_depth_offset);
        enable_reflection_clip_planes();
        scene_passes.solid_objects();
        scene_passes.ground_objects();
        scene_passes.actors(0, 0);
        scene_passes.alpha_objects();
        main_bbox_tree->cur_intersect_type = saved;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // Lightning uses the sky's projection. This is why skybox_view has to be flipped too when
        // the target is upside down, not just the GL projection.
        glLoadMatrixd(skybox_view);
        glMatrixMode(GL_MODELVIEW);
        weather_render_lightning();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        disable_reflection_clip_planes();
    }
    glPopMatrix();
    glCullFace(GL_BACK);
}

} // namespace

// Writes the corners of a 3 by 3 unit tile in order round its edge. Tiles on the map's border are
// stretched outwards by the extension: on a map 10 wide with extension 50, tile x 9 runs from 27
// to 80. On a map one tile wide, both sides are stretched.
void water_tile_corners(float out[8], int tx, int ty, int width, int height, float extension)
{
    float x0 = 3.0f * static_cast<float>(tx), x1 = x0 + 3.0f;
    float y0 = 3.0f * static_cast<float>(ty), y1 = y0 + 3.0f;
    if (tx == 0)
        x0 -= extension;
    if (tx == width - 1)
        x1 += extension;
    if (ty == 0)
        y0 -= extension;
    if (ty == height - 1)
        y1 += extension;
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::copy(corners, corners + 8, out);
}

int reflection_side(int side, int largest, bool any_size)
{
    // A limit of 0 or less means the limit is unknown and is ignored; the side is at least 1.
    int s = std::max(1, std::min(side, largest > 0 ? largest : side));
    // Without free texture sizes the side is rounded up to a power of two: 600 becomes 1024, and
    // 512 stays.
    if (!any_size) {
        int p = 1;
        while (p < s)
            p <<= 1;
        s = p;
    }
    return s;
}

// Copies the buffer to its GL object; a mapping the driver refuses leaves the water out of this frame.
bool upload_water_buffer()
{
    using namespace quenvar_dovri;
    water.upload_failed = false;
    // With no buffer object the tiles are drawn from CPU memory, so there is nothing to copy and
    // this counts as success.
    if (!water.buffer_object || water_buffer_usage <= 0)
        return true;
    water.buffer_object->bind(hbt_vertex);
    void *target = HardwareBuffer::map(hbt_vertex, hbat_write_only);
    if (target == nullptr) {
        if (!water.map_failure_logged)
            log_error(__FILE__, __LINE__, "Unable to map the water buffer; the water is not drawn this frame");
        water.map_failure_logged = true;
        water.upload_failed = true;
    } else {
        std::memcpy(target, water_tile_buffer.data(), static_cast<size_t>(water_buffer_usage) * floats_per_tile * sizeof(float));
        // A false result from unmapping means the buffer's contents were lost, so the tiles must
        // not be drawn from it.
        if (!HardwareBuffer::unmap(hbt_vertex))
            water.upload_failed = true;
    }
    HardwareBuffer::unbind(hbt_vertex);
    return !water.upload_failed;
}

GLuint water_buffer_name()
{
    return water.buffer_object ? water.buffer_object->get_id() : 0;
}

// Makes room for a map's water tiles. A buffer that is large enough is kept, so capacity only
// grows until the buffers are freed; a GL buffer is still added if it has become available since.
void init_water_buffers(int count)
{
    const bool buffers = have_buffers();
    if (water.current_size >= count && (!buffers || water.buffer_object))
        return;
    // A negative count is treated as 0. The old contents are replaced by zeros.
    water_tile_buffer.assign(static_cast<size_t>(std::max(count, 0)) * floats_per_tile, 0.0f);
    if (buffers) {
        if (!water.buffer_object)
            water.buffer_object = std::make_unique<quenvar_dovri::HardwareBuffer>();
        water.buffer_object->bind(quenvar_dovri::hbt_vertex);
        water.buffer_object->set_size(quenvar_dovri::hbt_vertex, static_cast<uint64_t>(std::max(count, 0)) * 32,
                                      quenvar_dovri::hbut_dynamic_draw);
        quenvar_dovri::HardwareBuffer::unbind(quenvar_dovri::hbt_vertex);
        // The vertex array records this buffer, so it can be set up only once the buffer exists.
        init_water_vertex_vao();
    }
    water.current_size = std::max(count, 0);
}

// Leaves everything ready for init_water_buffers to start anew, including the orientation test,
// whose result belongs to the GL context.
void free_water_buffers()
{
    if (water.water_tile_array_object != 0 && QDglDeleteVertexArrays != nullptr)
        QDglDeleteVertexArrays(1, &water.water_tile_array_object);
    water.water_tile_array_object = 0;
    water.buffer_object.reset();
    // Swapping with an empty vector gives the memory back; clear() would keep it.
    std::vector<float>().swap(water_tile_buffer);
    water.current_size = water_buffer_usage = water_buffer_reflectiv_index = 0;
    water.flip_checked = false;
}

// Called by several passes of a frame, but rewrites the tiles only when the visible list of the
// current intersect type has changed.
void build_water_buffer()
{
    if (main_bbox_tree == nullptr)
        return;
    bbox_intersect_list &list = current_intersect_list(main_bbox_tree);
    if (!(list.changed[BBOX_ITEM_WATER] & 1) && !(list.changed[BBOX_ITEM_REFLECTIVE_WATER] & 1)) {
        if (water.upload_failed)
            upload_water_buffer();   // the next frame tries again
        return;
    }
    // Both marks are cleared together, because a change in either kind moves tiles in the shared
    // buffer and rewrites both runs. Only bit 0 is touched.
    list.changed[BBOX_ITEM_WATER] &= ~1u;
    list.changed[BBOX_ITEM_REFLECTIVE_WATER] &= ~1u;
    const frame_view &view = current_frame_view();
    int written = 0;
    write_tiles(list, BBOX_ITEM_WATER, written, view);
    // Must be taken between the two writes: it is the border between plain and reflective tiles.
    water_buffer_reflectiv_index = written;
    write_tiles(list, BBOX_ITEM_REFLECTIVE_WATER, written, view);
    water_buffer_usage = written;
    upload_water_buffer();
}

// Returns 2 when reflective water is visible, 1 for plain water only and 0 for none. It also
// applies a quality change requested during earlier drawing.
int find_reflection()
{
    if (water.quality_check_pending) {
        // Cleared before the option is applied, so that a request raised meanwhile is not lost.
        water.quality_check_pending = false;
        reapply_option("water_shader_quality");
    }
    if (main_bbox_tree == nullptr)
        return 0;
    if (get_intersect_start(main_bbox_tree, BBOX_ITEM_REFLECTIVE_WATER) < get_intersect_stop(main_bbox_tree, BBOX_ITEM_REFLECTIVE_WATER))
        return 2;
    if (get_intersect_start(main_bbox_tree, BBOX_ITEM_WATER) < get_intersect_stop(main_bbox_tree, BBOX_ITEM_WATER))
        return 1;
    return 0;
}

void make_reflection_framebuffer(int width, int height)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
    const bool any = have_extension(arb_texture_non_power_of_two) || supports_gl_version(2, 0);
    reflection_texture_width = reflection_side(width, largest, any);
    reflection_texture_height = reflection_side(height, largest, any);
    // The old objects are freed while their names are still known; creating new ones writes over
    // the names.
    free_reflection_framebuffer();
    make_color_framebuffer(reflection_texture_width, reflection_texture_height, &water.fbo, &water.fbo_depth, nullptr,
                           &water.fbo_texture);
}

// Uses the same limits as creation, but resizes the existing objects.
void change_reflection_framebuffer_size(int width, int height)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
    const bool any = have_extension(arb_texture_non_power_of_two) || supports_gl_version(2, 0);
    reflection_texture_width = reflection_side(width, largest, any);
    reflection_texture_height = reflection_side(height, largest, any);
    change_color_framebuffer_size(reflection_texture_width, reflection_texture_height, &water.fbo, &water.fbo_depth,
                                  nullptr, &water.fbo_texture);
}

void free_reflection_framebuffer()
{
    free_color_framebuffer(&water.fbo, &water.fbo_depth, nullptr, &water.fbo_texture);
}

// Finds out whether a framebuffer texture comes out upside down, by drawing one white point into
// the lower pixel of a 1 by 2 target and reading both back.
void check_flip_fbo_texture()
{
    // Set before the early returns, so a driver that cannot do the test is not asked again each
    // frame.
    water.flip_checked = true;
    GLuint fbo = 0, texture = 0;
    make_color_framebuffer(1, 2, &fbo, nullptr, nullptr, &texture);
    if (fbo == 0)
        return;
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    if (QDglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        free_color_framebuffer(&fbo, nullptr, nullptr, &texture);
        return;
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 2.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, 1, 2);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPointSize(1.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    // The centre of the lower pixel, as the projection maps one unit to one pixel.
    glVertex2f(0.5f, 0.5f);
    glEnd();
    glFinish();
    uint8_t pixels[8] = {};
    glReadPixels(0, 0, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Rows are read from the bottom, so byte 4 is the red of the upper pixel. It is lit only when
    // the point landed in the wrong row.
    flip_water_reflection_texture = pixels[4] != 0 ? 1 : 0;
    log_info(__FILE__, __LINE__, "%s",
             flip_water_reflection_texture ? "Frame buffer texture appears upside down, flipping water reflection"
                                           : "Frame buffer texture looks right, not flipping water reflection");
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    free_color_framebuffer(&fbo, nullptr, nullptr, &texture);
}

// Lays the colour behind the reflection: in the texture when there is one, otherwise as flat tiles
// in the window.
void draw_water_background()
{
    const float dungeon_colour[3] = {0.0f, 0.21f, 0.34f};
    const float *colour = dungeon ? dungeon_colour : skybox_sky_color;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    if (framebuffer_path()) {
        // The matrices of the main view are current here; the lake tiles later project the texture
        // with this result.
        compute_reflect_texgen();
        GLint viewport[4];
        bind_reflection_target(viewport);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Outdoors with a visible sky, the mirrored sky paints the background, so the cleared
        // target is enough.
        if (!skybox_show_sky || dungeon)
            fill_target(colour, reflection_texture_width, reflection_texture_height);
        unbind_reflection_target(viewport);
    } else {
        build_water_buffer();
        if (water_buffer_usage > 0 && !water.upload_failed) {
            glColor3fv(colour);
            draw_reflective_at_water_height();
        }
    }
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
}

// On true the reflection target is bound and cleared, and the caller must finish with
// end_reflection_background and the same viewport. On false nothing has been touched.
bool begin_reflection_background(int saved_viewport[4], int &width, int &height)
{
    if (!framebuffer_path())
        return false;
    compute_reflect_texgen();
    bind_reflection_target(saved_viewport);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    width = reflection_texture_width;
    height = reflection_texture_height;
    return true;
}

void end_reflection_background(const int saved_viewport[4]) { unbind_reflection_target(saved_viewport); }

// Returns true only when the stencil path was used. The early exits restore the intersect type
// before they leave.
bool display_3d_reflection()
{
    if (main_bbox_tree == nullptr)
        return false;
    CalculateFrustum();
    const uint32_t saved = main_bbox_tree->cur_intersect_type;
    // The buffer has to hold the tiles the main view sees, whatever type the caller had set.
    main_bbox_tree->cur_intersect_type = FRUSTUM_MAIN;
    build_water_buffer();
    if (water_buffer_usage <= 0 || water.upload_failed) {
        main_bbox_tree->cur_intersect_type = saved;
        return false;
    }
    depth_mask_over_reflective_water();
    main_bbox_tree->cur_intersect_type = saved;
    GLint viewport[4] = {};
    const bool fb = use_frame_buffer && water_shader_quality > 0 && water.fbo != 0;
    // Only this path reads the flag, so the test draw (a new state the software drivers compile, which
    // start-up would wait for) runs at its first use.
    if (fb && !water.flip_checked)
        check_flip_fbo_texture();
    const bool flip = fb && flip_water_reflection_texture;
    if (fb) {
        bind_reflection_target(viewport);
        if (flip) {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            // Turns the image over in the projection and in the sky's own matrix. Both are undone
            // after the scene, in reverse order.
            glScalef(1.0f, -1.0f, 1.0f);
            glMatrixMode(GL_MODELVIEW);
            negate_sky_second_row();
        }
    } else if (have_stencil)
        stencil_over_reflective_water();
    // The sky is clipped only when neither the texture nor the stencil confines it.
    draw_mirrored_scene(!fb && !have_stencil);
    if (fb) {
        if (flip) {
            negate_sky_second_row();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
        unbind_reflection_target(viewport);
    } else if (have_stencil)
        glDisable(GL_STENCIL_TEST);
    set_global_light_position(sun_position);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return !fb && have_stencil;
}

// Fogs a reflection drawn straight into the window. It works in two passes because the mirrored
// image has to fade by the fog at the water's distance.
void blend_reflection_fog()
{
    if (use_150_water_shader || framebuffer_path())
        return;
    build_water_buffer();
    if (water_buffer_usage <= 0 || water.upload_failed)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_FOG_BIT);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3f(0.0f, 0.0f, 0.0f);
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    glFogfv(GL_FOG_COLOR, white);
    // Black tiles under white fog come out as the fog share a, so this pass scales the image by 1
    // - a. The next one adds a times the fog colour. With a = 0.3, image 0.5 and fog 0.8 the
    // result is 0.35 + 0.24 = 0.59.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    draw_reflective_at_water_height();
    glFogfv(GL_FOG_COLOR, skybox_fog_color);
    glBlendFunc(GL_ONE, GL_ONE);
    draw_reflective_at_water_height();
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_dungeon_sky_background()
{
    const float d = weather_get_density();
    // Density mixes between no tint and the weather colour: with density 0.5 and a green of 0.6
    // the factor is 0.8, giving 0.168. At density 0 the colour is the same as the dungeon's water
    // background.
    const float colour[3] = {0.0f, (weather_color[1] * d + (1.0f - d)) * 0.21f, (weather_color[2] * d + (1.0f - d)) * 0.34f};
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    fill_target(colour, window_width, window_height);
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
}

namespace {

// What both passes of the GLSL 1.50 set share, read once at the start of the draw.
struct water_frame_150 {
    float projection[16], model_view[16];
    GLint viewport[4];
    int quality;
    bool shadow, reflection;
};

void set_noise_150(GLhandleARB program)
{
    active_texture(GL_TEXTURE3);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, noise_tex);
    active_texture(base_unit);
    set_uniform_int(program, "noise_texture", 3);
    const float scale[4] = {0.125f, 0.125f, 0.0625f, 0.0625f};
    set_uniform_4fv(program, "noise_scale", scale);
    set_uniform_float(program, "time", static_cast<float>(cur_time * 4.21496297349222e-05));
}

// The program of one pass with every uniform the set takes; 0 when the variant did not build.
GLhandleARB use_water_program_150(const water_frame_150 &f, bool reflective)
{
    // Plain tiles use the variant without reflection even when the frame has one.
    const bool reflection = reflective && f.reflection;
    const GLhandleARB program = get_shader(reflection, f.shadow, use_fog, f.quality - 1);
    if (program == 0 || QDglUseProgramObjectARB == nullptr) {
        water.quality_check_pending = true;
        return 0;
    }
    QDglUseProgramObjectARB(program);
    set_uniform_matrix(program, "projection", f.projection);
    set_uniform_matrix(program, "model_view", f.model_view);
    set_uniform_float(program, "water_depth_offset", water_depth_offset);
    set_uniform_int(program, "tile_texture", unit_number(base_unit));
    // Here the movement goes in as a uniform; the older path puts it into the texture planes.
    set_uniform_2f(program, "water_movement", water_movement_u.load(), water_movement_v.load());
    set_lights_150(program);
    if (f.quality >= 2)
        set_noise_150(program);
    if (f.shadow) {
        set_uniform_int(program, "shadow_texture", unit_number(shadow_unit));
        set_uniform_matrix(program, "shadow_texgen_mat", shadow_texgen_mat);
        set_uniform_3f(program, "camera_pos", camera_x, camera_y, camera_z);
    }
    if (use_fog)
        set_fog_150(program);
    if (reflection) {
        const float viewport[4] = {static_cast<float>(f.viewport[0]), static_cast<float>(f.viewport[1]),
                                   static_cast<float>(f.viewport[2]), static_cast<float>(f.viewport[3])};
        set_uniform_4fv(program, "viewport", viewport);
        set_uniform_int(program, "reflection_texture", unit_number(detail_unit));
        set_uniform_float(program, "blend", 0.75f);
        set_uniform_2f(program, "texel_size_x", 1.0f / static_cast<float>(reflection_texture_width), 0.0f);
        set_uniform_2f(program, "texel_size_y", 0.0f, 1.0f / static_cast<float>(reflection_texture_height));
        set_uniform_2f(program, "size", static_cast<float>(reflection_texture_width),
                       static_cast<float>(reflection_texture_height));
        if (QDglGetUniformLocationARB(program, "hg_texture") >= 0) {
            active_texture(GL_TEXTURE4);
            glBindTexture(GL_TEXTURE_1D, filter_lut);
            active_texture(base_unit);
            set_uniform_int(program, "hg_texture", 4);
        }
    }
    return program;
}

// The water through the GLSL 1.50 set; false, with nothing drawn, when the set cannot draw this frame
// (no vertex array object, or the plain variant did not build): the fixed-function water stands in.
bool draw_lake_tiles_150()
{
    // Tries again at drawing time, since the vertex array may not have been possible when the
    // buffer was made.
    if (water.water_tile_array_object == 0)
        init_water_vertex_vao();
    if (water.water_tile_array_object == 0)
        return false;
    water_frame_150 f = {};
    glGetFloatv(GL_PROJECTION_MATRIX, f.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, f.model_view);
    glGetIntegerv(GL_VIEWPORT, f.viewport);
    f.quality = water_shader_quality;
    f.shadow = water_shadow();
    f.reflection = show_reflection && use_frame_buffer && f.quality > 0 && water.fbo != 0;
    // Tested before any drawing state is changed, so that the caller can fall back to fixed
    // function cleanly.
    GLhandleARB program = use_water_program_150(f, false);
    if (program == 0)
        return false;
    glEnable(GL_CULL_FACE);
    QDglBindVertexArray(water.water_tile_array_object);
    draw_tiles(BBOX_ITEM_WATER, 0);
    active_texture(detail_unit);
    glBindTexture(GL_TEXTURE_2D, water.fbo_texture);
    active_texture(base_unit);
    program = use_water_program_150(f, true);
    // If only the reflective variant fails, the plain tiles already drawn stay and the reflective
    // ones are left out of this frame.
    if (program != 0)
        draw_tiles(BBOX_ITEM_REFLECTIVE_WATER, water_buffer_reflectiv_index);
    active_texture(detail_unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    active_texture(base_unit);
    glEnable(GL_TEXTURE_2D);
    // Textures were bound directly through GL, so the remembered one no longer holds.
    last_texture = -1;
    if (QDglUseProgramObjectARB != nullptr)
        QDglUseProgramObjectARB(0);
    if (f.quality >= 2) {
        active_texture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_3D, 0);
        glDisable(GL_TEXTURE_3D);
        active_texture(base_unit);
    }
    glDisable(GL_CULL_FACE);
    QDglBindVertexArray(0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

} // namespace

// Draws plain tiles, then reflective ones, from the same buffer. The newer shader set is tried
// first; if it cannot draw, the rest of this function runs without shaders.
void draw_lake_tiles()
{
    build_water_buffer();
    if (water_buffer_usage <= 0 || water.upload_failed || main_bbox_tree == nullptr)
        return;
    if (use_150_water_shader && draw_lake_tiles_150())
        return;
    glEnable(GL_CULL_FACE);
    const bool shaders = !use_150_water_shader && framebuffer_path();
    GLhandleARB program = shaders ? use_water_program(false) : 0;
    // 0.06 of the texture per unit: a vertex at x = 10 gets s = 0.6 plus the movement.
    const float s[4] = {0.06f, 0.0f, 0.0f, water_movement_u.load()}, t[4] = {0.0f, 0.06f, 0.0f, water_movement_v.load()};
    texgen_planes(s, t);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, water_depth_offset);
    set_vertex_source();
    draw_tiles(BBOX_ITEM_WATER, 0);
    if (!shaders) {
        // Without shaders the mirrored scene is already in the window, and the water is blended
        // over it. With them the program reads it from the texture and does the mixing itself.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        if (program != 0)
            end_water_program();
        // Comes after the translation to the water's height, the matrix its planes have to be set
        // under.
        reflection_texgen();
        program = use_water_program(true);
    }
    draw_tiles(BBOX_ITEM_REFLECTIVE_WATER, water_buffer_reflectiv_index);
    if (!shaders)
        glDisable(GL_BLEND);
    else {
        active_texture(detail_unit);
        texgen_off();
        glBindTexture(GL_TEXTURE_2D, 0);
        active_texture(base_unit);
        glEnable(GL_TEXTURE_2D);
        last_texture = -1;
        if (program != 0)
            end_water_program();
    }
    glDisable(GL_CULL_FACE);
    unset_vertex_source();
    glPopMatrix();
    texgen_off();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Returns quietly when something is missing and leaves the array name at 0, which
// draw_lake_tiles_150 takes as unable to draw.
void init_water_vertex_vao()
{
    if (!use_150_water_shader || !water.buffer_object || QDglGenVertexArrays == nullptr ||
        QDglBindVertexArray == nullptr || QDglVertexAttribPointerARB == nullptr)
        return;
    if (water.water_tile_array_object == 0)
        QDglGenVertexArrays(1, &water.water_tile_array_object);
    QDglBindVertexArray(water.water_tile_array_object);
    // The attribute pointer records the buffer bound at that moment, so the binding has to come
    // before it. One vertex is two packed floats, 8 bytes.
    water.buffer_object->bind(quenvar_dovri::hbt_vertex);
    QDglEnableVertexAttribArrayARB(0);
    QDglVertexAttribPointerARB(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    QDglBindVertexArray(0);
    quenvar_dovri::HardwareBuffer::unbind(quenvar_dovri::hbt_vertex);
}

void set_lights_150(GLhandleARB program)
{
    float ambient[4] = {}, diffuse[4] = {};
    glGetLightfv(GL_LIGHT7, GL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse);
    // The position is negated to give the direction in which the light travels. Ambient and
    // diffuse are read back from GL light 7, so they match the fixed-function scene.
    set_uniform_3f(program, "directional_light.direction", -global_light_position[0], -global_light_position[1],
                   -global_light_position[2]);
    set_uniform_3f(program, "directional_light.ambient", ambient[0], ambient[1], ambient[2]);
    set_uniform_3f(program, "directional_light.diffuse", diffuse[0], diffuse[1], diffuse[2]);
    int n = 0;
    // Sends one light as the next array element and counts it. Skipped lights leave no holes:
    // slots 3, -1 and 5 become positional_lights[0] and [1], with a count of 2.
    const auto positional = [program, &n](const float position[3], const float colour[3], float attenuation) {
        char name[128];
        const auto field = [&](const char *what) {
            // The one name buffer is reused for each field, so a name has to be consumed before
            // the next is formatted.
            safe_snprintf(name, sizeof name, "positional_lights[%d].%s", n, what);
            return name;
        };
        set_uniform_3f(program, field("position"), position[0], position[1], position[2]);
        set_uniform_3f(program, field("ambient"), 0.0f, 0.0f, 0.0f);
        set_uniform_3f(program, field("diffuse"), colour[0], colour[1], colour[2]);
        set_uniform_float(program, field("constant_attenuation"), 1.0f);
        set_uniform_float(program, field("linear_attenuation"), attenuation);
        set_uniform_float(program, field("quadratic_attenuation"), 0.0f);
        ++n;
    };
    for (int i = 0; i < nr_enabled_local_lights && i < MAX_ENABLED_LOCAL_LIGHTS; ++i) {
        const int slot = enabled_local_lights[i];
        // Slots that are out of range or empty are passed over before the pointer is followed.
        if (slot < 0 || slot >= MAX_LIGHTS || lights_list[slot] == nullptr)
            continue;
        const local_light &l = *lights_list[slot];
        const float position[3] = {l.pos_x, l.pos_y, l.pos_z}, colour[3] = {l.r, l.g, l.b};
        positional(position, colour, local_light_linear_attenuation);
    }
    for (int i = 0; i < nr_enabled_ec_lights && i < MAX_EC_LIGHTS; ++i) {
        const ec_light &l = ec_lights[i];
        const float position[3] = {l.pos_x, l.pos_y, l.pos_z}, colour[3] = {l.r, l.g, l.b};
        positional(position, colour, l.attenuation);
    }
    set_uniform_int(program, "nr_positional_lights", n);
}

void set_fog_150(GLhandleARB program)
{
    // Density and colour are taken from the GL fog state, so the shader shows the fog last set
    // there.
    float density = 0.0f, colour[4] = {};
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_COLOR, colour);
    set_uniform_float(program, "fog_density", density);
    set_uniform_4fv(program, "fog_color", colour);
}

void log_water_shader_version()
{
    log_info(__FILE__, __LINE__, "%s", use_150_water_shader ? "Using the new water shader" : "Using the old water shader");
}

// Only notes the wish; get_max_supported_water_shader_quality reports the lower limit from then
// on.
void disable_water_ripples()
{
    water.do_disable_water_ripples = 1;
}

// Checks the eight combinations of reflection, shadow and fog. One missing plain variant is enough
// for 0, as each may be needed in some frame; one missing noise variant, or disabled ripples,
// limits it to 1.
int get_max_supported_water_shader_quality()
{
    bool plain = true, noise = true;
    for (int reflection = 0; reflection < 2; ++reflection)
        for (int shadow = 0; shadow < 2; ++shadow)
            for (int fog = 0; fog < 2; ++fog) {
                plain = plain && !water_shader_missing(reflection, shadow, fog, 0);
                noise = noise && !water_shader_missing(reflection, shadow, fog, 1);
            }
    if (!plain)
        return 0;
    return noise && !water.do_disable_water_ripples ? 2 : 1;
}

void init_map_water()
{
    // Sizes the buffer from the count of water tiles when it is announced, so that write_tiles has
    // the room before the first draw.
    water_tiles_counted.subscribe([](void *, int count) { init_water_buffers(count); });
}

void init_water_ripples()
{
    water_noise_failed.subscribe([](void *) { disable_water_ripples(); });
}
