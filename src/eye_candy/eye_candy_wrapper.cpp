#include "eye_candy/eye_candy_wrapper.h"

#include "actors/actors.h"
#include "eye_candy/eye_candy.h"
#include "world/map.h"

namespace {

// The one engine; it outlives the window and deletes what is left at program exit.
ec::EyeCandy eye_candy;

} // namespace

int max_idle_cycles_per_second = 40;
int light_columns_threshold = 5;

// TODO(eye_candy): the start of the idle clock and the viewer's obstruction.
void ec_init()
{
    eye_candy.load_textures();
}

// TODO(eye_candy): recalling and idling the effects away until no record is left, then the viewer's obstruction.
void ec_destroy_all_effects() {}

void ec_add_light(GLenum light)
{
    eye_candy.add_light(light);
}

// TODO(eye_candy): the per-frame driver (records and bones followed, camera, thresholds, night lights, the
// capped idle) and the draw under the game's rotation; until then the engine holds no effect and draws nothing.
void ec_draw() {}
// TODO(eye_candy): the harvesting aura, the effects of the maps' "ec://" codes, the bag puffs and the objects'
// obstructions; until the game interface makes them no effect is created.
void check_harvesting_effect() {}
void ec_create_effect_from_map_code(const char *, float, float, float, int) {}
void ec_delete_all_effects() {}
ec_reference_record *ec_create_bag_drop(float, float, float, int) { return nullptr; }
ec_reference_record *ec_create_bag_pickup(float, float, float, int) { return nullptr; }
void ec_add_object_obstruction(object3d *, q3d_object *, float) {}
void ec_remove_obstruction_by_object3d(object3d *) {}
void ec_remove_obstruction_by_q3d_object(q3d_object *) {}

ec_reference_record *harvesting_effect_reference = nullptr;

// TODO(eye_candy): obstructions, weapon glows and blood; until the game interface makes them they make nothing.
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

// TODO(eye_candy): the missile trails; until the game interface makes them a missile flies without one.
ec_reference_record *ec_create_missile_effect(int, int, int) { return nullptr; }
void ec_remove_missile(int) {}
void ec_rename_missile(int, int) {}

// Option variables; registration sets them to their defaults again.
int use_eye_candy = 1;
float max_ec_framerate = 45.0f;
float min_ec_framerate = 15.0f;
int enable_blood = 0;
int use_harvesting_eye_candy = 0;
int use_lamp_halo = 0;
int use_fancy_smoke = 0;
