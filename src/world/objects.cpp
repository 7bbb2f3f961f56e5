#include "world/objects.h"

// TODO(world): object files, instances and their drawing passes. Until then no object exists.

object3d *objects_list[MAX_OBJ_3D] = {};
cache *cache_q3d = nullptr;

void destroy_all_2d_objects() {}
void destroy_all_2d_object_defs() {}
void destroy_all_3d_objects() {}
int add_q3d(const char *, float, float, float, float, float, float, int, int, float, float, float, int) { return -1; }
void destroy_3d_object(int) {}
void free_q3d_va(e3d_object *) {}
void destroy_q3d(e3d_object *) {}
void display_objects() {}
void display_ground_objects() {}
void display_alpha_objects() {}
void display_blended_objects() {}
void display_2d_objects() {}

// Option variables; registration sets them to their defaults again.
int use_vertex_buffers = 0;
int use_compiled_vertex_array = 1;
int use_draw_range_elements = 1;

void draw_3d_object_shadow_material(unsigned int, unsigned int) {}
