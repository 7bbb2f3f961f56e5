// world/objects.h: 2D and 3D objects of the map, their definitions and the 3D-object cache's callbacks.
#pragma once

struct cache;
struct object3d;   // one 3D object instance
struct e3d_object; // one cached 3D-object model

constexpr int MAX_OBJ_3D = 15000;
extern object3d *objects_list[MAX_OBJ_3D];
extern cache *cache_q3d;   // the 3D-object cache "Q3d cache", made at start-up

void destroy_all_2d_objects();
void destroy_all_2d_object_defs();
void destroy_all_3d_objects();
// TODO(world): places a 3D object of that model file (its id, or -1 when none was made) and destroys one.
int add_q3d(const char *file_name, float x, float y, float z, float x_rot, float y_rot, float z_rot, int self_lit,
            int blended, float r, float g, float b, int dynamic);
void destroy_3d_object(int id);
void free_q3d_va(e3d_object *object);   // keeps the record, frees vertex arrays and GL buffers
void destroy_q3d(e3d_object *object);
void display_objects();
void display_ground_objects();
void display_alpha_objects();
void display_blended_objects();
void display_2d_objects();
// TODO(world): draws material `material` of 3D object `object_id` with the object's matrix as a shadow
// caster, when the object exists and is shown, stamping its model's cache item as used.
void draw_3d_object_shadow_material(unsigned int object_id, unsigned int material);

// Option variables registered by options/qdconfig.
extern int use_vertex_buffers;
extern int use_compiled_vertex_array;
extern int use_draw_range_elements;
