#include "eye_candy/eye_candy_wrapper.h"

// TODO(eye_candy): the effect engine, its textures, lights and drawing. Until then no effect exists.

int max_idle_cycles_per_second = 40;
int light_columns_threshold = 5;

void ec_init() {}
void ec_destroy_all_effects() {}
void ec_add_light(GLenum) {}
void ec_draw() {}
void check_harvesting_effect() {}
void ec_create_effect_from_map_code(const char *, float, float, float, int) {}
void ec_delete_all_effects() {}
void ec_add_object_obstruction(object3d *, q3d_object *, float) {}
void ec_remove_obstruction_by_object3d(object3d *) {}
void ec_remove_obstruction_by_q3d_object(q3d_object *) {}

// Option variables; registration sets them to their defaults again.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int enable_blood = 0;
int use_harvesting_eye_candy = 0;
int use_lamp_halo = 0;
int use_fancy_smoke = 0;
