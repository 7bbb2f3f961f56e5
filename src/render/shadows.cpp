/*
 * Draws the outdoor scene with shadows from the sun or a falling lightning bolt, by a depth map or
 * by flattened casters in the stencil buffer, as use_shadow_mapping selects. calc_shadow_matrix
 * turns the light's position into the matrices of the selected method. With the depth map,
 * render_light_view must then draw the casters from the light before draw_sun_shadowed_scene looks
 * the map up; the stencil method marks its shadows within the scene itself. Both reach the casters
 * through display_shadows and the rest of the scene through the callbacks in scene_passes. The
 * texture unit variables and last_texture are shared with the other drawing code, so they are put
 * back or reset after use.
 */
#include "render/shadows.h"

#include <algorithm>
#include <cmath>

#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/framebuffer.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/frame_view.h"
#include "render/textures.h"

int shadow_map_size = 1024;
GLuint shadow_fbo = 0;
// Filled by make_shadow_framebuffer or, without a framebuffer, by the first render_light_view; 0
// makes the latter create it.
GLuint depth_map_id = 0;
GLenum depth_texture_target = GL_TEXTURE_2D;

float light_view_hscale = 0.0f, light_view_top = 0.0f, light_view_bottom = 0.0f, light_view_near = 0.0f,
      light_view_far = 0.0f;
// This matrix and the next two stay identity until calc_shadow_matrix has met a usable light in
// shadow mapping mode.
float light_proj_mat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float light_view_mat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float shadow_texgen_mat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Plane coefficients a, b, c, d of ax + by + cz + d = 0, here the level z = 0.
float ground_plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
float proj_on_ground[16] = {};

// These three are reassigned while the shadow mapped scene is drawn, so helpers and callbacks have
// to read them at each use and not assume a fixed unit.
GLenum base_unit = GL_TEXTURE0;
GLenum detail_unit = GL_TEXTURE1;
GLenum shadow_unit = GL_TEXTURE2;

namespace {

void draw_nothing() {}
void draw_no_actors(int, int) {}
void draw_no_material(unsigned int, unsigned int) {}
void draw_no_kinds(int, int) {}

// The 3D kinds of the ground objects and of the others, neither blended (bbox_item_type).
constexpr int first_ground_kind = 10, last_ground_kind = 13;
// Kept apart from the ground kinds because the stencil method draws these after the darkening, and
// because with a depth map only these cast object shadows.
constexpr int first_non_ground_kind = 14, last_non_ground_kind = 17;

constexpr int actors_lit_pass = 0;
constexpr int actors_caster_pass = 2;
constexpr int actors_shadow_mapped_pass = 3;
constexpr int under_mouse_nothing = 4;
constexpr int under_mouse_3d_object = 5;
constexpr float stencil_reach = 20.0f;   // the darkened square around the focus
constexpr double degrees_per_radian = 57.295776;

} // namespace

shadow_scene_passes scene_passes = {
    draw_nothing, draw_nothing, draw_nothing, draw_nothing, draw_nothing,
    draw_nothing, draw_nothing, draw_no_actors, draw_no_material, draw_no_kinds,
};
quenvar_dovri::event_signal<int, int> scene_pick_point;

namespace {

// ---- matrices in the GL's column-major layout, so no GL state is needed to build them -------------

struct mat4 {
    // Element (row, column) is at m[4 * column + row], so a translation sits in 12, 13 and 14.
    float m[16];
};

mat4 identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

mat4 operator*(const mat4 &a, const mat4 &b)
{
    mat4 out{};
    multiply_matrices(out.m, a.m, b.m);
    return out;
}

mat4 translation(float x, float y, float z)
{
    mat4 t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

mat4 scaling(float x, float y, float z)
{
    mat4 s = identity();
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
}

// As glRotatef about a unit axis.
mat4 rotation(double degrees, float x, float y, float z)
{
    // The axis must have length 1, as nothing normalises it. A turn of 90 degrees about z gives
    // m[1] = 1 and m[4] = -1, which takes +x to +y.
    const double r = degrees / degrees_per_radian;
    const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r)), t = 1.0f - c;
    mat4 out = identity();
    out.m[0] = x * x * t + c;
    out.m[1] = y * x * t + z * s;
    out.m[2] = x * z * t - y * s;
    out.m[4] = x * y * t - z * s;
    out.m[5] = y * y * t + c;
    out.m[6] = y * z * t + x * s;
    out.m[8] = x * z * t + y * s;
    out.m[9] = y * z * t - x * s;
    out.m[10] = z * z * t + c;
    return out;
}

// Maps the box to -1..1 on each axis as glOrtho does, with near and far measured along -z. Left
// -10 and right 10 give m[0] = 0.1. Opposite planes must differ, or the divisions fail.
mat4 ortho(float left, float right, float bottom, float top, float near_value, float far_value)
{
    mat4 o = identity();
    o.m[0] = 2.0f / (right - left);
    o.m[5] = 2.0f / (top - bottom);
    o.m[10] = -2.0f / (far_value - near_value);
    o.m[12] = -(right + left) / (right - left);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[14] = -(far_value + near_value) / (far_value - near_value);
    return o;
}

void store(float out[16], const mat4 &m)
{
    std::copy(m.m, m.m + 16, out);
}

// ---- GL helpers -------------------------------------------------------------------------------------

void active_texture(GLenum unit)
{
    // The core entry point is preferred and the ARB one is the fallback. With neither, the call
    // does nothing and the current unit stays selected.
    if (QDglActiveTexture != nullptr)
        QDglActiveTexture(unit);
    else if (QDglActiveTextureARB != nullptr)
        QDglActiveTextureARB(unit);
}

void bind_framebuffer(GLuint framebuffer)
{
    if (QDglBindFramebufferEXT != nullptr)
        QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
}

// Lightning takes over only at night while a bolt is falling; otherwise the sun's position is
// used. The pointer refers to shared data, so callers read it at once and do not keep it.
const float *light_source()
{
    const frame_view &view = current_frame_view();
    return (is_day || !view.lightning_falling) ? sun_position : view.lightning_position;
}

void make_window_depth_texture()
{
    GLint depth_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    // Follows the depth of the window's buffer, from which render_light_view copies; any depth
    // other than 24 or 32 bits gets the 16 bit format.
    const GLenum format = depth_bits == 24 ? GL_DEPTH_COMPONENT24 : depth_bits == 32 ? GL_DEPTH_COMPONENT32
                                                                                     : GL_DEPTH_COMPONENT16;
    glGenTextures(1, &depth_map_id);
    glBindTexture(depth_texture_target, depth_map_id);
    glTexImage2D(depth_texture_target, 0, format, shadow_map_size, shadow_map_size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // A lookup now returns the result of a comparison, not a depth: 1 where the fragment is no
    // farther from the light than the stored caster, 0 where it is behind it.
    glTexParameteri(depth_texture_target, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
    glTexParameteri(depth_texture_target, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
    glTexParameteri(depth_texture_target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(depth_texture_target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(depth_texture_target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(depth_texture_target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves the given unit active. Texture coordinate generation belongs to a unit, so disable_texgen
// has to come after the switch.
void switch_unit_off(GLenum unit, GLenum target)
{
    active_texture(unit);
    glDisable(target);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    disable_texgen();
}

void draw_scene_quad_at_focus()
{
    // The camera variables hold the negated focus position: camera_x = -100 puts the square
    // between x = 80 and x = 120.
    const float fx = -camera_x, fy = -camera_y;
    glBegin(GL_QUADS);
    glVertex3f(fx - stencil_reach, fy - stencil_reach, 0.0f);
    glVertex3f(fx + stencil_reach, fy - stencil_reach, 0.0f);
    glVertex3f(fx + stencil_reach, fy + stencil_reach, 0.0f);
    glVertex3f(fx - stencil_reach, fy + stencil_reach, 0.0f);
    glEnd();
}

void draw_shadow_mapped_scene(int water_visible)
{
    reset_material();
    // The shadow lookup moves to unit 0 so that its GL_PREVIOUS is the lit vertex colour.
    // Shadowing thus changes the light first, and the base and cloud textures are multiplied in by
    // the later units.
    shadow_unit = GL_TEXTURE0;
    base_unit = GL_TEXTURE1;
    detail_unit = GL_TEXTURE2;
    if (current_frame_view().fog_on)
        glDisable(GL_FOG);
    active_texture(shadow_unit);
    glEnable(depth_texture_target);
    setup_shadow_mapping();
    setup_cloud_texturing();
    active_texture(base_unit);
    client_active_texture(base_unit);
    glEnable(GL_TEXTURE_2D);
    // Textures were bound directly, so the remembered binding is dropped; otherwise the next bind
    // of that texture could be skipped.
    last_texture = -1;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (current_frame_view().fog_on)
        glEnable(GL_FOG);
    glNormal3f(0.0f, 0.0f, 1.0f);
    if (water_visible)
        scene_passes.water();
    scene_passes.terrain();
    scene_passes.objects_2d();
    scene_pick_point.emit(0, under_mouse_nothing);
    scene_passes.solid_objects();
    scene_passes.ground_objects();
    scene_passes.actors(1, actors_shadow_mapped_pass);
    scene_passes.alpha_objects();
    scene_passes.blended_objects();
    if (current_frame_view().fog_on)
        glDisable(GL_FOG);
    // Each call changes the active unit, so unit 0 is selected explicitly once the usual unit
    // order is back.
    switch_unit_off(shadow_unit, depth_texture_target);
    switch_unit_off(detail_unit, GL_TEXTURE_2D);
    switch_unit_off(base_unit, GL_TEXTURE_2D);
    base_unit = GL_TEXTURE0;
    detail_unit = GL_TEXTURE1;
    shadow_unit = GL_TEXTURE2;
    active_texture(GL_TEXTURE0);
    client_active_texture(GL_TEXTURE0);
    last_texture = -1;
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_2D);
}

// The order carries the effect: ground first, then the darkening, then the upright objects and
// actors, which therefore stay undarkened. The stencil buffer is not cleared here, so it has to
// hold no 1 from earlier drawing.
void draw_stencil_shadowed_scene(int water_visible)
{
    glNormal3f(0.0f, 0.0f, 1.0f);
    if (water_visible)
        scene_passes.water();
    setup_cloud_texturing();
    scene_passes.terrain();
    scene_passes.objects_2d();
    scene_pick_point.emit(0, under_mouse_nothing);
    display_3d_ground_objects();

    // The casters, flattened onto the ground along the light, mark the stencil.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    // Each caster fragment writes 1, however many overlap. The square below thus darkens a pixel
    // once, and crossing shadows do not add up.
    glStencilFunc(GL_ALWAYS, 1, 0xffffffffu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glPushMatrix();
    // Multiplied in after the camera's matrix, so it flattens the casters in world coordinates
    // before the camera sees them.
    glMultMatrixf(proj_on_ground);
    display_shadows();
    glPopMatrix();

    // A translucent dark square where the stencil is set.
    glStencilFunc(GL_EQUAL, 1, 0xffffffffu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    if (current_frame_view().fog_on)
        glEnable(GL_FOG);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The opacity follows the light that the shadow takes away: diffuse components of 0.9 each
    // give 2.7 * 0.2333 = 0.63, while no diffuse light gives an invisible square.
    glColor4f(0.0f, 0.0f, 0.0f,
              static_cast<float>((diffuse_light[0] + diffuse_light[1] + diffuse_light[2]) * 0.23333332935969034));
    draw_scene_quad_at_focus();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    display_3d_non_ground_objects();
    scene_passes.actors(1, actors_lit_pass);
    scene_passes.blended_objects();
}

} // namespace

// Builds d * identity minus the product of light and plane, which moves a point along its ray from
// the light onto the plane. With plane z = 0 and light (0, 3, 4, 1), d is 4 and the point (0, 0,
// 2) becomes (0, -6, 0, 2), that is (0, -3, 0). The light needs four components: a fourth of 0
// makes it a direction. A light lying in the plane gives d = 0 and no usable projection.
void make_planar_projection(float out[16], const float plane[4], const float light[4])
{
    const float d = plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            out[4 * col + row] = (row == col ? d : 0.0f) - light[row] * plane[col];
}

// Releases the old map first, so it can be called again after shadow_map_size changes.
// render_light_view sets its viewport from that variable, so the size and the texture must agree.
void make_shadow_framebuffer()
{
    free_shadow_framebuffer();
    make_depth_framebuffer(shadow_map_size, shadow_map_size, &shadow_fbo, &depth_map_id);
}

void free_shadow_framebuffer()
{
    if (shadow_fbo != 0 || depth_map_id != 0)
        free_depth_framebuffer(&shadow_fbo, &depth_map_id);
    // Zeroed here in any case, so a second call finds nothing to free and render_light_view can
    // tell that the texture is gone.
    shadow_fbo = 0;
    depth_map_id = 0;
}

// Sizes the light's view box for the given tilt; only squares of sine and cosine enter, so the
// sign of the angle is irrelevant. For a 1600 by 900 window hscale is about 30.05. A light
// overhead (angle 0) gives top 30, bottom -30.05, near -30 and far 3.75; a light on the horizon
// gives top 30.05, bottom -3.75, near -100 and far 30.05.
void calc_light_frustum(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    const float w = static_cast<float>(window_width);
    const float h = static_cast<float>(window_height > 0 ? window_height : 1);
    light_view_hscale = std::sqrt((w / h) * (w / h) + 900.0f);
    light_view_top = std::sqrt((light_view_hscale * s) * (light_view_hscale * s) + (30.0f * c) * (30.0f * c));
    light_view_far = std::sqrt((3.75f * c) * (3.75f * c) + (light_view_hscale * s) * (light_view_hscale * s));
    light_view_bottom = -std::sqrt((light_view_hscale * c) * (light_view_hscale * c) + (3.75f * s) * (3.75f * s));
    light_view_near = -std::sqrt((100.0f * s) * (100.0f * s) + (30.0f * c) * (30.0f * c));
}

// Has to run again when the light moves, the window's proportions change or the shadow method is
// switched, since only the selected method's matrices are refreshed.
void calc_shadow_matrix()
{
    const float *light = light_source();
    if (use_shadow_mapping) {
        const double length = std::sqrt(static_cast<double>(light[0]) * light[0] +
                                        static_cast<double>(light[1]) * light[1] +
                                        static_cast<double>(light[2]) * light[2]);
        // A light at the origin or with a non-finite component has no direction, so the matrices
        // of the last good light are kept.
        if (length > 0.0 && std::isfinite(length)) {
            const double n = 1.0 / length;
            // Rounding can push the quotient slightly past 1, where acos would return NaN, hence
            // the clamp. The tilt is 0 for a light overhead and -90 degrees on the horizon.
            const double a = -std::acos(std::clamp(light[2] * n, -1.0, 1.0));
            const double b = std::atan2(light[1] * n, light[0] * n);
            calc_light_frustum(static_cast<float>(a));
            const mat4 projection = ortho(-light_view_hscale, light_view_hscale, light_view_bottom, light_view_top,
                                          light_view_near, light_view_far);
            // The right-hand rotation applies first and turns the light's compass direction to -y;
            // the tilt then raises it to +z, so the view looks from the light down -z. For light
            // (0, 1, 0), b is 90 degrees: turning by -180 gives -y, and tilting by -90 gives +z.
            const mat4 view = rotation(a * degrees_per_radian, 1.0f, 0.0f, 0.0f) *
                              rotation(-90.0 - b * degrees_per_radian, 0.0f, 0.0f, 1.0f);
            mat4 texgen = identity();
            if (depth_texture_target != GL_TEXTURE_2D)
                texgen = scaling(static_cast<float>(shadow_map_size), static_cast<float>(shadow_map_size), 0.0f);
            // Read from right to left: into the light's view, through its projection, then from
            // -1..1 to 0..1 by halving and adding 0.5, so the middle of the map lands at 0.5.
            texgen = texgen * translation(0.5f, 0.5f, 0.5f) * scaling(0.5f, 0.5f, 0.5f) * projection * view;
            store(light_proj_mat, projection);
            store(light_view_mat, view);
            store(shadow_texgen_mat, texgen);
        }
    } else {
        make_planar_projection(proj_on_ground, ground_plane, light);
    }
    // The cached list of objects in the shadow frustum belongs to the old light and has to be
    // rebuilt.
    if (main_bbox_tree != nullptr)
        main_bbox_tree->intersect[FRUSTUM_SHADOW].intersect_update_needed = 1;
}

void render_light_view()
{
    if (!use_shadow_mapping)
        return;
    if (use_frame_buffer) {
        bind_framebuffer(shadow_fbo);
        if (QDglFramebufferTexture2DEXT != nullptr)
            QDglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depth_map_id, 0);
        // Cleared before the scissor box is set below, so the border texels receive the clear
        // value too.
        glClear(GL_DEPTH_BUFFER_BIT);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else if (depth_map_id == 0) {
        make_window_depth_texture();
    }
    // Saves the viewport, scissor, masks and enables changed below; the matching pop must come
    // after the depth copy and clear, which still rely on the scissor and viewport state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, shadow_map_size, shadow_map_size);
    // A one-texel border stays clear, so lookups beyond the map's edge read "lit".
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, shadow_map_size - 2, shadow_map_size - 2);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    if (current_frame_view().fog_on)
        glDisable(GL_FOG);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(light_proj_mat);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(light_view_mat);
    // Only the whole part of the camera's translation goes in here; setup_shadow_mapping adds the
    // rest. For camera_x = -100.75 this is -100 and the other -0.75. Both must split the value the
    // same way or the shadows shift.
    glTranslatef(std::trunc(camera_x), std::trunc(camera_y), std::trunc(camera_z));
    if (main_bbox_tree != nullptr) {
        // display_shadows reads its items through the tree's current intersect type, so it is
        // switched to the shadow frustum and put back for the passes that follow.
        const uint32_t remembered = main_bbox_tree->cur_intersect_type;
        main_bbox_tree->cur_intersect_type = FRUSTUM_SHADOW;
        calculate_shadow_frustum();
        display_shadows();
        main_bbox_tree->cur_intersect_type = remembered;
    }
    if (!use_frame_buffer) {
        glBindTexture(depth_texture_target, depth_map_id);
        glCopyTexSubImage2D(depth_texture_target, 0, 0, 0, 0, 0, shadow_map_size, shadow_map_size);
        // Without a framebuffer the casters were drawn into the window's own depth buffer, where
        // they would hide parts of the visible scene.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
    last_texture = -1;
    if (use_frame_buffer) {
        bind_framebuffer(0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
    }
}

// Draws the casters with whatever matrices and masks the caller has set: render_light_view fills
// the depth map with them, draw_stencil_shadowed_scene the stencil.
void display_shadows()
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.05f, 2.0f);
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
    for (int kind = first_non_ground_kind; kind <= last_non_ground_kind; ++kind)
        draw_3d_object_shadows(kind);
    if (!use_shadow_mapping)
        for (int kind = first_ground_kind; kind <= last_ground_kind; ++kind)
            draw_3d_object_shadows(kind);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    // Culling is off at this point, so this choice of face matters only if the actors pass enables
    // it; the usual GL_BACK is set again afterwards.
    glCullFace(GL_FRONT);
    scene_passes.actors(0, actors_caster_pass);
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void draw_3d_object_shadows(int kind)
{
    if (main_bbox_tree == nullptr || kind < 0 || kind >= BBOX_ITEM_COUNT)
        return;
    // These two kinds are drawn with an alpha test, so texels with alpha of 0.05 or less cast no
    // shadow and holes in the texture stay open.
    const bool alpha = kind == 14 || kind == 15;
    if (alpha) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.05f);
    }
    const uint32_t start = get_intersect_start(main_bbox_tree, kind);
    const uint32_t stop = get_intersect_stop(main_bbox_tree, kind);
    for (uint32_t i = start; i < stop; ++i) {
        // One id packs two numbers: the bits above BBOX_SUB_ID_SHIFT and the masked low bits are
        // passed on separately.
        const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
        scene_passes.caster_material(id >> BBOX_SUB_ID_SHIFT, id & BBOX_SUB_ID_MASK);
    }
    if (alpha)
        glDisable(GL_ALPHA_TEST);
    // caster_material leaves no arrays bound or locked behind each material it draws.
}

// Acts on the active unit. The GL transforms each eye plane by the inverse of the modelview matrix
// current at this call, which is why setup_shadow_mapping loads its own matrix beforehand.
void setup_2d_texgen()
{
    static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        // Picks row i of the column-major matrix, so each generated coordinate is one row's
        // product with the position.
        const GLfloat plane[4] = {shadow_texgen_mat[i], shadow_texgen_mat[4 + i], shadow_texgen_mat[8 + i],
                                  shadow_texgen_mat[12 + i]};
        glEnable(gens[i]);
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coords[i], GL_EYE_PLANE, plane);
    }
}

void disable_texgen()
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
}

// Expects the shadow unit to be active and shadow_texgen_mat to belong to the depth map just
// drawn.
void setup_shadow_mapping()
{
    const frame_view &view = current_frame_view();
    GLfloat shadow_colour[4];
    for (int i = 0; i < 3; ++i) {
        // The colour of full shadow. At night a falling bolt can only raise it: ambient 0.3 gives
        // 0.5, and a lightning ambient of 0.6 lifts that to 0.8.
        shadow_colour[i] = ambient_light[i] + 0.2f;
        if (!is_day && view.lightning_falling)
            shadow_colour[i] = std::max(shadow_colour[i], view.lightning_ambient[i] + 0.2f);
    }
    shadow_colour[3] = 1.0f;
    // The eye planes are given in the camera's space without the integer part of its translation, which
    // the depth pass put into the light's view: coordinates stay precise far from the map's origin.
    glPushMatrix();
    glLoadIdentity();
    if (!first_person)
        glTranslatef(0.0f, 0.0f, -zoom_level * camera_distance);
    glRotatef(rx, 1.0f, 0.0f, 0.0f);
    if (first_person && view.have_head)
        glTranslatef(view.self_head[0], view.self_head[1], 0.0f);
    glRotatef(rz, 0.0f, 0.0f, 1.0f);
    glTranslatef(camera_x - std::trunc(camera_x), camera_y - std::trunc(camera_y), camera_z - std::trunc(camera_z));
    glBindTexture(depth_texture_target, depth_map_id);
    setup_2d_texgen();
    // The result is previous * t + shadow colour * (1 - t), with t from the depth comparison: 1
    // keeps the lit colour, 0 gives the shadow colour, and filtered values between them soften the
    // edge.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, shadow_colour);
    glPopMatrix();
}

// Sets up how the cloud texture multiplies the colour but neither binds nor enables it; the
// drawing code does that. It returns with base_unit active, whichever unit was active before.
void setup_cloud_texturing()
{
    active_texture(detail_unit);
    if (dungeon || !clouds_shadows) {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    }
    active_texture(base_unit);
}

namespace {

// Draws the kinds from first to last inclusive. The test for clouds must match the one in
// setup_cloud_texturing, which prepares the unit's combine mode.
void with_cloud_detail(int first_kind, int last_kind)
{
    const bool clouds = !dungeon && clouds_shadows;
    if (clouds) {
        active_texture(detail_unit);
        glEnable(GL_TEXTURE_2D);
        bind_texture_unbuffered(ground_detail_text);
        active_texture(base_unit);
    }
    scene_passes.object_kinds(first_kind, last_kind);
    if (clouds) {
        active_texture(detail_unit);
        glDisable(GL_TEXTURE_2D);
        active_texture(base_unit);
    }
    // Switches off the vertex array and culling that the two callers enabled, together with arrays
    // the pass may have left on.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_CULL_FACE);
}

} // namespace

void display_3d_ground_objects()
{
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    with_cloud_detail(first_ground_kind, last_ground_kind);
}

void display_3d_non_ground_objects()
{
    scene_pick_point.emit(0, under_mouse_3d_object);
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Makes the material follow the current colour, so white has to be set before drawing or an
    // earlier colour would tint the objects.
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 1.0f, 1.0f);
    with_cloud_detail(first_non_ground_kind, last_non_ground_kind);
    glDisable(GL_COLOR_MATERIAL);
}

// calc_shadow_matrix must have run for the current light, and with shadow mapping
// render_light_view as well.
void draw_sun_shadowed_scene(int water_visible)
{
    if (use_shadow_mapping)
        draw_shadow_mapped_scene(water_visible);
    else
        draw_stencil_shadowed_scene(water_visible);
}

// Option variables; registration sets them to their defaults again.
int use_frame_buffer = 0;
int shadows_on = 0;
// Zero selects the stencil method. After a change calc_shadow_matrix has to run before the next
// frame, as the other method's matrices may be stale.
int use_shadow_mapping = 0;
int shadow_map_size_multi = 3;
// Has no effect in a dungeon, where the cloud texture is left out regardless.
int clouds_shadows = 1;
int no_adjust_shadows = 0;
