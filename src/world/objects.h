// world/objects.h: placed 3D objects (map objects, objects the server places, bags, mines), the cache of
// their models and their four drawing passes. Every material of every object is one item of the scene
// tree: id = object id · 4096 + material number.
#pragma once
#include <cstdint>

#include "core/signal.h"
#include "world/q3d_io.h"

struct cache;

constexpr int MAX_OBJ_3D = 15000;

// Bits of object3d::flags.
enum object3d_flag : int32_t {
    OBJ_3D_ENTRABLE = 0x01,
    OBJ_3D_HARVESTABLE = 0x02,
    OBJ_3D_BAG = 0x04,
    OBJ_3D_BRANCH = 0x08,
};

struct object3d {
    char file_name[80];   // the cleaned path of its model (the bad-object path when that failed)
    int id;               // its slot in objects_list
    float x_pos, y_pos, z_pos;
    float x_rot, y_rot, z_rot;   // degrees
    float matrix[16];            // translate · rotate z · rotate x · rotate y, column-major
    int8_t self_lit;
    int8_t blended;
    uint8_t display;   // 1 shown, 0 hidden by the server
    uint8_t state;
    float r, g, b;     // the colour of a self-lit object
    q3d_object *q3d_data;
    uint32_t last_acessed_time;
    int32_t flags;            // object3d_flag bits
    float clouds_planes[2][4];   // the eye-linear s and t planes of the cloud shadows
    uint16_t cluster;
};

extern object3d *objects_list[MAX_OBJ_3D];   // null for a free slot
// A 3D object just placed; the particle places give lanterns and lamp posts their fireflies.
extern quenvar_dovri::event_signal<object3d *> object_3d_added;
extern int next_obj_3d;                      // one past the highest id given out since the list emptied
extern cache *cache_q3d;                     // "Q3d cache", made at start-up
extern q3d_object *cur_q3d;                  // the model whose arrays are bound for drawing

// The tree kind (2-17) of one material of a model.
int q3d_item_kind(int blended, int ground, int alpha, int self_lit);

int add_q3d(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot, int self_lit,
            int blended, float r, float g, float b, int dynamic);
int add_q3d_at_id(int id, const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
                  int self_lit, int blended, float r, float g, float b, int dynamic);
void inc_objects_list_placeholders();
void destroy_3d_object(int id);
void destroy_all_3d_objects();
q3d_object *load_q3d_cache(const char *file_name);
uint32_t free_q3d_va(q3d_object *object);   // the cache's compact step: the bytes given back
void destroy_q3d(q3d_object *object);       // the cache's free step

// MAP_SET_OBJECTS and MAP_STATE_OBJECTS for kind 1: `ids` holds byte_count / 4 little-endian int32 ids;
// fewer than four bytes set every object.
void set_3d_object(uint8_t value, const uint8_t *ids, int byte_count);
void state_3d_object(uint8_t value, const uint8_t *ids, int byte_count);

void display_objects();           // kinds 16, 17, 12, 13
void display_ground_objects();    // kinds 10, 11
void display_alpha_objects();     // kinds 14, 15
void display_blended_objects();   // kinds 4, 5, 2, 3, 8, 9, 6, 7, added to the frame
void draw_3d_objects(int kind);
// The kinds first_kind to last_kind one after the other (the stencil-shadow scene's ground and non-ground
// groups); the caller has set up the pass.
void display_3d_objects_of_kinds(int first_kind, int last_kind);
void draw_3d_object_detail(object3d *object, uint32_t material_index, int use_lightning, int use_textures,
                           int use_extra_textures);
void disable_buffer_arrays();
const char *get_3dobject_at_location(float x, float y);   // "" when none
// Material `material` of object `object_id` as a shadow caster, when the object exists and is shown;
// leaves no arrays bound or locked behind it.
void draw_3d_object_shadow_material(unsigned int object_id, unsigned int material);
// What the effects' obstructions take of a placed object and its model (eye_candy/eye_candy_wrapper.h's
// ec_hooks).
struct ec_object_view;
void get_object_effect_view(const object3d *object, const q3d_object *model, ec_object_view *out);

// Option variables registered by options/qdconfig.
extern int use_vertex_buffers;
extern int use_compiled_vertex_array;
extern int use_draw_range_elements;
