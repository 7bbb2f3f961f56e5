// world/objects_2d.h: 2D objects: textured quads of the map from ".2d0" definitions: decals on the
// ground, plants that face the camera and upright fences, drawn in one pass after the terrain.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/textures.h"

struct aabbox;

constexpr int MAX_OBJ_2D = 15000;
constexpr int MAX_OBJ_2D_DEF = 1000;

enum obj_2d_kind : int32_t {
    INVALID_2D = -1,
    GROUND_2D = 0,
    PLANT_2D = 1,
    FENCE_2D = 2,
};

struct obj_2d_def {
    char file_name[128];   // the cleaned path of the ".2d0" file, the cache key
    float u_start, u_end, v_start, v_end;
    float x_size, y_size;
    float alpha_test;      // 0: drawn without a threshold of its own
    int32_t object_type;   // an obj_2d_kind
    texture_handle texture;
};

struct obj_2d {
    float x_pos, y_pos, z_pos;
    float x_rot, y_rot, z_rot;   // degrees, as the caller gave them
    float matrix[16];
    uint8_t display;
    uint8_t state;
    obj_2d_def *obj_pointer;
    uint16_t cluster;
};

extern obj_2d *obj_2d_list[MAX_OBJ_2D];   // null for a free slot
extern int obj_2d_cache_used;

int add_2d_obj(int id, const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot,
               unsigned int dynamic);
int get_2d_bbox(int id, aabbox *box);   // 1 with the world box, 0 without such an instance
void display_2d_objects();
void draw_2d_object(obj_2d *object);
// MAP_SET_OBJECTS and MAP_STATE_OBJECTS for kind 0, as their 3D counterparts.
void set_2d_object(uint8_t value, const uint8_t *ids, int byte_count);
void state_2d_object(uint8_t value, const uint8_t *ids, int byte_count);
void destroy_2d_object(int id);
void destroy_all_2d_objects();
void destroy_all_2d_object_defs();
const char *get_2dobject_at_location(float x, float y);   // "" when none

// The keys of a ".2d0" text into a definition (everything but the name and the texture handle); the
// texture's file name, relative to the definition's folder, goes to `texture_name` ("" when none).
void parse_2d0_definition(const char *text, size_t size, obj_2d_def *def, char *texture_name, size_t texture_size);
