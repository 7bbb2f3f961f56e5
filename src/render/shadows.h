// render/shadows.h: sun shadows, by shadow mapping into a depth texture or by stencil projection.
#pragma once
#include "core/signal.h"

#include <GL/gl.h>

extern int shadow_map_size; // width and height of the depth map in texels
extern GLuint shadow_fbo;
extern GLuint depth_map_id;
extern GLenum depth_texture_target;

extern float light_view_hscale, light_view_top, light_view_bottom, light_view_near, light_view_far;
extern float light_proj_mat[16];
extern float light_view_mat[16];
extern float shadow_texgen_mat[16];
extern float ground_plane[4];
extern float proj_on_ground[16];

// Texture units; swapped while the shadow-mapped scene is drawn.
extern GLenum base_unit;
extern GLenum detail_unit;
extern GLenum shadow_unit;

void make_shadow_framebuffer();
void free_shadow_framebuffer();
void calc_light_frustum(float angle);
void calc_shadow_matrix();
void render_light_view();
void display_shadows();
void draw_3d_object_shadows(int kind);
void setup_2d_texgen();
void disable_texgen();
void setup_shadow_mapping();
void setup_cloud_texturing();
void display_3d_ground_objects();
void display_3d_non_ground_objects();
void draw_sun_shadowed_scene(int water_visible);

// The passes the shadowed scene draws, each through the subsystem that owns the things drawn, which sits
// above the renderer: start-up installs those owners' functions (app/hooks.cpp), tests their own geometry.
// Until then every pass draws nothing.
struct shadow_scene_passes {
    void (*water)();
    void (*terrain)();
    void (*objects_2d)();
    void (*solid_objects)();     // 3D kinds 16, 17, 12, 13
    void (*ground_objects)();    // 3D kinds 10, 11
    void (*alpha_objects)();     // 3D kinds 14, 15
    void (*blended_objects)();
    void (*actors)(int banners, int pass);
    void (*caster_material)(unsigned int object_id, unsigned int material);
    // The lit 3D objects of the kinds first_kind to last_kind (bbox_item_type) in the tree's current list:
    // the stencil path draws the ground kinds 10 to 13 before the shadows and 14 to 17 after them.
    void (*object_kinds)(int first_kind, int last_kind);
};
extern shadow_scene_passes scene_passes;
// The scene reached a point of its picking: a pickable thing was just drawn (an actor, a 3D object: its
// id and kind), the ground and the 2D objects are drawn (kind 4, nothing), or the 3D objects begin (kind
// 5, what was found stays); the picking (sky/select.h) takes what lies under the mouse so far. Arguments:
// an object id (0 for the points of the scene) and the kind.
extern quenvar_dovri::event_signal<int, int> scene_pick_point;

// The matrix that flattens geometry onto `plane` along the light (column-major, out[4 * col + row]).
void make_planar_projection(float out[16], const float plane[4], const float light[4]);

// Option variables registered by options/qdconfig.
extern int use_frame_buffer;
extern int shadows_on;
extern int use_shadow_mapping;
extern int shadow_map_size_multi;
extern int clouds_shadows;
extern int no_adjust_shadows;
