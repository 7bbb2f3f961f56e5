// eye_candy/eye_candy_wrapper.h: the game's interface to the eye-candy engine.
#pragma once
#include <GL/gl.h>

extern int max_idle_cycles_per_second;
extern int light_columns_threshold;

void ec_init();
void ec_destroy_all_effects();
void ec_add_light(GLenum light);
void ec_draw();
void check_harvesting_effect();   // a half-second task

// One effect as the game refers to it.
struct ec_reference_record;
extern ec_reference_record *harvesting_effect_reference;   // our own harvesting aura, or null

// The actors' effects: an obstruction that follows an actor, the lasting weapon glows, blood, and the
// clean-up when an actor goes. Levels of detail run from 0 to 10.
struct actor;
void ec_add_actor_obstruction(actor *a, float force);
void ec_actor_delete(actor *a);
void ec_remove_weapon(actor *a);
float ec_get_z(actor *a);   // the ground height under the actor, 0 for none
ec_reference_record *ec_create_impact_blood(float x, float y, float z, float direction_x, float direction_y,
                                            float direction_z, int lod, float strength);
ec_reference_record *ec_create_staff_of_protection(actor *a, int lod);
ec_reference_record *ec_create_staff_of_the_mage(actor *a, int lod);
ec_reference_record *ec_create_sword_of_fire(actor *a, int lod);
ec_reference_record *ec_create_sword_of_ice(actor *a, int lod);
ec_reference_record *ec_create_sword_of_magic(actor *a, int lod);
ec_reference_record *ec_create_sword_emerald_claymore(actor *a, int lod);
ec_reference_record *ec_create_sword_cutlass(actor *a, int lod);
ec_reference_record *ec_create_sword_sunbreaker(actor *a, int lod);
ec_reference_record *ec_create_sword_orc_slayer(actor *a, int lod);
ec_reference_record *ec_create_sword_eagle_wing(actor *a, int lod);
ec_reference_record *ec_create_sword_jagged_saber(actor *a, int lod);

struct object3d;
struct q3d_object;
// The ambient effect of a map's "ec://" particle record (the code after the prefix).
void ec_create_effect_from_map_code(const char *code, float x, float y, float z, int level_of_detail);
void ec_delete_all_effects();   // on a map switch
// The puff of a bag being dropped or picked up.
ec_reference_record *ec_create_bag_drop(float x, float y, float z, int level_of_detail);
ec_reference_record *ec_create_bag_pickup(float x, float y, float z, int level_of_detail);
// Placed 3D objects as obstructions for the particles.
void ec_add_object_obstruction(object3d *object, q3d_object *model, float force);
void ec_remove_obstruction_by_object3d(object3d *object);
void ec_remove_obstruction_by_q3d_object(q3d_object *model);

// Option variables registered by options/qdconfig.
extern int use_eye_candy;
extern float max_ec_framerate;
extern float min_ec_framerate;
extern int enable_blood;
extern int use_harvesting_eye_candy;
extern int use_lamp_halo;
extern int use_fancy_smoke;
