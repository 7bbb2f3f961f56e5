#include "eye_candy/eye_candy_wrapper.h"

#include "actors/actors.h"
#include "world/map.h"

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
ec_reference_record *ec_create_bag_drop(float, float, float, int) { return nullptr; }
ec_reference_record *ec_create_bag_pickup(float, float, float, int) { return nullptr; }
void ec_add_object_obstruction(object3d *, q3d_object *, float) {}
void ec_remove_obstruction_by_object3d(object3d *) {}
void ec_remove_obstruction_by_q3d_object(q3d_object *) {}

ec_reference_record *harvesting_effect_reference = nullptr;

// TODO(eye_candy): obstructions, weapon glows and blood; until the engine exists they make nothing.
void ec_add_actor_obstruction(actor *, float) {}
void ec_actor_delete(actor *) {}
void ec_remove_weapon(actor *) {}

float ec_get_z(actor *a)
{
    return a != nullptr ? get_tile_height(float(a->x_tile_pos), float(a->y_tile_pos)) : 0.0f;
}

ec_reference_record *ec_create_impact_blood(float, float, float, float, float, float, int, float) { return nullptr; }
ec_reference_record *ec_create_staff_of_protection(actor *, int) { return nullptr; }
ec_reference_record *ec_create_staff_of_the_mage(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_of_fire(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_of_ice(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_of_magic(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_emerald_claymore(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_cutlass(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_sunbreaker(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_orc_slayer(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_eagle_wing(actor *, int) { return nullptr; }
ec_reference_record *ec_create_sword_jagged_saber(actor *, int) { return nullptr; }

// Option variables; registration sets them to their defaults again.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int enable_blood = 0;
int use_harvesting_eye_candy = 0;
int use_lamp_halo = 0;
int use_fancy_smoke = 0;
