// eye_candy/eye_candy_wrapper.h: the game's interface to the eye-candy engine. The game refers to an effect
// by its reference record, which stays valid while the effect lives: the usual use is to recall it and
// forget it. Positions are game coordinates (x, y, height); levels of detail run from 1 to 10 (the game
// passes 6 with poor_man, else 10). The creators make nothing and return null when the spot is too far
// from the camera focus for their kind; the actor-bound ones run with the actors list locked by the caller.
// The engine stands below the map and the actors: what it follows of them it asks through ec_hooks.
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include <vector>

struct actor;
struct object3d;
struct q3d_object;
struct locked_list_token;
struct ec_reference_record;
namespace ec {
class SmoothPolygonBoundingRange;
}
using ec_bounds = ec::SmoothPolygonBoundingRange;   // a bounds list: the outline of an area effect

// ---- what the effects follow of the actors, the missiles and the placed objects ----
// The places on an actor's body that the effects start from and follow: the slots of a skeleton's row of
// bones (actors/skeletons.h), which the bone source answers.
enum actor_bone_slot {
    HEAD_BONE = 0,
    MOUTH_BONE,
    UPPER_BODY_BONE,
    LOWER_BODY_BONE,
    CAPE1_BONE,
    CAPE2_BONE,
    CAPE3_BONE,
    WEAPON_LEFT_BONE,
    WEAPON_RIGHT_BONE,
    STAFF_RIGHT_BONE,
    ARROW_BONE,
    HAND_LEFT_BONE,
    HAND_RIGHT_BONE,
    MAIN_BONE,
    MAX_BONE_SLOTS
};

// An actor as the effects see it, read while the actors list is locked.
struct ec_actor_view {
    int actor_id = -1;
    float x_pos = 0.0f, y_pos = 0.0f;                  // world units
    int x_tile_pos = 0, y_tile_pos = 0;                // height-map cells
    float x_rot = 0.0f, y_rot = 0.0f, z_rot = 0.0f;    // degrees
    // The actor's own slots that hold records (ec_hold_reference): they go with the actor.
    ec_reference_record *const *effect_slots = nullptr;
    int effect_slot_count = 0;
};

// A row of the missiles table (world/missiles.h) as its trail follows it.
struct ec_missile_view {
    float position[3] = {};
    float direction[3] = {};
    float remaining_distance = 0.0f;   // negative once the missile is past its end
    int trail = -1;   // by the definition's effect: -1 none, 0 magic, 1 fire, 2 ice, 3 explosive
};

// A placed 3D object and its model; an object does not move once placed.
struct ec_object_view {
    const char *file_name = nullptr;
    float position[3] = {};           // x, y, z
    float rotation[3] = {};           // x, y, z, degrees
    float min[3] = {}, max[3] = {};   // the model's bounds
};

// Where an actor's bones are.
struct ec_bone_source {
    // The cal3d bone id of a bone slot, -1 when the skeleton lacks it.
    int (*bone_id)(actor *a, int slot);
    // The world point (game axes) of a bone of the current pose, the shift turned with the bone; false for
    // a bone the skeleton does not have.
    bool (*bone_world_point)(actor *a, int bone, const float shift[3], float world[3]);
    // The points of every bone of the current pose relative to the actor, three floats a bone.
    void (*skeleton_points)(actor *a, std::vector<float> &points);
};

// Filled at start-up by the client's top with the owners' functions (app/hooks.cpp). An empty slot knows
// nothing: no actor is found or seen, no bone, no missile flies and no object stands in the way.
struct ec_hook_table {
    ec_bone_source bones;
    // The actors list, held while the records follow their actors and while the obstructions are listed.
    locked_list_token *(*lock_actors)();
    void (*release_actors)(locked_list_token *token);
    actor *(*get_actor)(locked_list_token *token, int actor_id);   // null when it is not there
    actor *(*get_self)(locked_list_token *token);                  // our own actor, null for none
    void (*view_actor)(const actor *a, ec_actor_view *out);
    bool (*view_missile)(int row, ec_missile_view *out);   // false for a row outside the table
    void (*view_object)(const object3d *object, const q3d_object *model, ec_object_view *out);
};
extern ec_hook_table ec_hooks;

extern ec_reference_record *harvesting_effect_reference;   // our own harvesting aura, or null

// ---- the engine's life and the frame ----
void ec_init();                  // after the GL extensions: textures, the idle clock, the viewer's obstruction
void ec_add_light(GLenum light);
// The effects take each light the renderer offers them (effect_light_ready, render/lights.h); once per
// process.
void init_ec_lights();
void ec_idle();                  // every frame, before ec_draw
// The frame's fog and the weather's density (fireflies glow only on clear nights) come from the caller.
void ec_draw(bool fog_on, float weather_density);
void ec_destroy_all_effects();   // at shutdown, before the map is freed
// 0 while the engine holds as many live effects as it takes: a caller with many effects to make skips
// them cheaply, where each would be built only to be refused. The first such answer is logged.
int ec_room_for_effects();
// A half-second task: keeps our harvesting aura while we harvest.
void check_harvesting_effect(bool now_harvesting);

// ---- records ----
ec_reference_record *ec_create_generic();
void ec_add_target(ec_reference_record *ref, float x, float y, float z);
void ec_set_position(ec_reference_record *ref, float x, float y, float z);
void ec_recall_effect(ec_reference_record *ref);   // a null record is ignored; its holder lets go
// `*holder` keeps `ref` for as long as its effect lasts: the slot is emptied when the record is freed (the effect
// ended by itself, or every effect went with the map), so it never points at a freed record.
void ec_hold_reference(ec_reference_record *ref, ec_reference_record **holder);
void ec_delete_all_effects();                      // on a map switch
void ec_delete_effect_loc_type(float x, float y, int type);
void ec_delete_effect_type(int type);
float ec_get_z(actor *a);        // the ground height under the actor, 0 for none
float ec_get_z2(int x, int y);   // the ground height at a grid point

// ---- obstructions, bounds lists and the actors' and missiles' bookkeeping ----
void ec_add_object_obstruction(object3d *object, q3d_object *model, float force);
void ec_remove_obstruction_by_object3d(object3d *object);
void ec_remove_obstruction_by_q3d_object(q3d_object *model);
void ec_add_actor_obstruction(actor *a, float force);
void ec_actor_delete(actor *a);
void ec_remove_weapon(actor *a);
// A trail bound to its row of missiles_list (world/missiles.h); the bindings follow the list's moves.
void ec_remove_missile(int row);
void ec_rename_missile(int old_row, int new_row);
ec_bounds *ec_create_bounds_list();
void ec_add_smooth_polygon_bound(ec_bounds *bounds, float angle, float radius);   // radians, world units
void ec_free_bounds_list(ec_bounds *bounds);                                     // null is ignored

// ---- a map's "ec://" particle entry (the code after the prefix, read up to 72 characters) ----
ec_reference_record *ec_create_effect_from_map_code(const char *code, float x, float y, float z,
                                                    unsigned short LOD);

// ---- effects at a place ----
ec_reference_record *ec_create_bag_pickup(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_bag_drop(float x, float y, float z, unsigned short LOD);
#define QD_EC_BREATH(kind)                                                                                       \
    ec_reference_record *ec_create_breath_##kind(float x, float y, float z, float tx, float ty, float tz,         \
                                                 unsigned short LOD, float scale);
QD_EC_BREATH(fire) QD_EC_BREATH(ice) QD_EC_BREATH(poison) QD_EC_BREATH(magic) QD_EC_BREATH(lightning)
QD_EC_BREATH(wind)
#undef QD_EC_BREATH
ec_reference_record *ec_create_campfire(float x, float y, float z, float hue, float saturation, unsigned short LOD,
                                        float scale);
ec_reference_record *ec_create_cloud(float x, float y, float z, float hue, float saturation, float density,
                                     ec_bounds *bounds, unsigned short LOD);
ec_reference_record *ec_create_fireflies(float x, float y, float z, float hue, float saturation, float density,
                                         float scale, ec_bounds *bounds);
ec_reference_record *ec_create_fountain(float x, float y, float z, float hue, float saturation, float height,
                                        int base, float scale, unsigned short LOD);
ec_reference_record *ec_create_harvesting_radon_pouch(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_harvesting_cavern_wall(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_harvesting_mother_nature(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_harvesting_queen_of_nature(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_harvesting_bees(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_harvesting_bag_of_gold(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_harvesting_rare_stone(float x, float y, float z, unsigned short LOD);
#define QD_EC_IMPACT(kind)                                                                                       \
    ec_reference_record *ec_create_impact_##kind(float x, float y, float z, float dx, float dy, float dz,         \
                                                 unsigned short LOD, float strength);
QD_EC_IMPACT(magic_protection) QD_EC_IMPACT(shield) QD_EC_IMPACT(magic_immunity) QD_EC_IMPACT(poison)
QD_EC_IMPACT(blood)
#undef QD_EC_IMPACT
ec_reference_record *ec_create_lamp(float x, float y, float z, float hue, float saturation, float scale,
                                    unsigned short LOD);
ec_reference_record *ec_create_candle(float x, float y, float z, float hue, float saturation, float scale,
                                      unsigned short LOD);
#define QD_EC_ONGOING(kind)                                                                                      \
    ec_reference_record *ec_create_ongoing_##kind(float x, float y, float z, float hue, float saturation,         \
                                                  unsigned short LOD, float strength);
QD_EC_ONGOING(magic_protection) QD_EC_ONGOING(shield) QD_EC_ONGOING(magic_immunity) QD_EC_ONGOING(poison)
#undef QD_EC_ONGOING
ec_reference_record *ec_create_selfmagic_teleport_to_the_portals_room(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_selfmagic_magic_immunity(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_selfmagic_magic_protection(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_selfmagic_shield(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_selfmagic_bones_to_gold(float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_smoke(float x, float y, float z, float hue, float saturation, float scale,
                                     unsigned short LOD);
ec_reference_record *ec_create_targetmagic_teleport_to_range(float x, float y, float z, float tx, float ty, float tz,
                                                             unsigned short LOD);
ec_reference_record *ec_create_targetmagic_life_drain(float x, float y, float z, float tx, float ty, float tz,
                                                      unsigned short LOD);
ec_reference_record *ec_create_teleporter(float x, float y, float z, float hue, float saturation, float scale,
                                          unsigned short LOD);
ec_reference_record *ec_create_wind_leaves(float x, float y, float z, float hue, float saturation, float scale,
                                           float density, ec_bounds *bounds, float px, float py, float pz);
ec_reference_record *ec_create_wind_petals(float x, float y, float z, float hue, float saturation, float scale,
                                           float density, ec_bounds *bounds, float px, float py, float pz);
ec_reference_record *ec_create_mine_detonate(float x, float y, float z, int mine_kind, unsigned short LOD);

// The summons, at a place (`ec_create_summon_rabbit` ...) and at an actor (`ec_create_summon_rabbit2` ...).
#define QD_EC_SUMMONS(X)                                                                                         \
    X(rabbit) X(rat) X(beaver) X(skunk) X(racoon) X(deer) X(green_snake) X(red_snake) X(brown_snake) X(fox)       \
    X(boar) X(wolf) X(spider) X(skeleton) X(small_gargoyle) X(medium_gargoyle) X(large_gargoyle) X(puma)          \
    X(female_goblin) X(polar_bear) X(bear) X(armed_male_goblin) X(armed_skeleton) X(female_orc) X(male_orc)       \
    X(armed_female_orc) X(armed_male_orc) X(tiger) X(cyclops) X(fluffy) X(giant_snake) X(phantom_warrior)         \
    X(mountain_chimeran) X(yeti) X(arctic_chimeran) X(giant)
#define QD_EC_SUMMON_DECL(kind)                                                                                  \
    ec_reference_record *ec_create_summon_##kind(float x, float y, float z, unsigned short LOD);                  \
    ec_reference_record *ec_create_summon_##kind##2(actor *a, unsigned short LOD);
QD_EC_SUMMONS(QD_EC_SUMMON_DECL)
#undef QD_EC_SUMMON_DECL

// ---- effects on actors ----
#define QD_EC_BREATH2(kind)                                                                                      \
    ec_reference_record *ec_create_breath_##kind##2(actor *caster, actor *target, unsigned short LOD, float scale);
QD_EC_BREATH2(fire) QD_EC_BREATH2(ice) QD_EC_BREATH2(poison) QD_EC_BREATH2(magic) QD_EC_BREATH2(lightning)
QD_EC_BREATH2(wind)
#undef QD_EC_BREATH2
#define QD_EC_ACTOR_ONLY(X)                                                                                      \
    X(harvesting_radon_pouch2) X(harvesting_cavern_wall2) X(harvesting_mother_nature2)                           \
    X(harvesting_queen_of_nature2) X(harvesting_bees2) X(harvesting_bag_of_gold2) X(harvesting_rare_stone2)       \
    X(harvesting_tool_break) X(glow_remote_heal) X(glow_harm) X(glow_poison) X(glow_level_up_default)             \
    X(glow_level_up_oa) X(glow_level_up_att) X(glow_level_up_def) X(glow_level_up_har) X(glow_level_up_alc_left)  \
    X(glow_level_up_alc_right) X(glow_level_up_mag) X(glow_level_up_pot_left) X(glow_level_up_pot_right)          \
    X(glow_level_up_sum) X(glow_level_up_man_left) X(glow_level_up_man_right) X(glow_level_up_cra_left)           \
    X(glow_level_up_cra_right) X(glow_level_up_eng_left) X(glow_level_up_eng_right) X(glow_level_up_tai_left)     \
    X(glow_level_up_tai_right) X(glow_level_up_ran) X(selfmagic_heal2) X(selfmagic_magic_protection2)             \
    X(selfmagic_restoration2) X(selfmagic_bones_to_gold2) X(selfmagic_teleport_to_the_portals_room2)              \
    X(selfmagic_magic_immunity2) X(alert2) X(sword_cutlass) X(sword_emerald_claymore) X(sword_sunbreaker)          \
    X(sword_orc_slayer) X(sword_eagle_wing) X(sword_jagged_saber) X(sword_of_fire) X(sword_of_ice)                \
    X(sword_of_magic) X(staff_of_the_mage) X(staff_of_protection)
#define QD_EC_ACTOR_DECL(name) ec_reference_record *ec_create_##name(actor *a, unsigned short LOD);
QD_EC_ACTOR_ONLY(QD_EC_ACTOR_DECL)
#undef QD_EC_ACTOR_DECL
ec_reference_record *ec_create_selfmagic_shield_generic(actor *a, unsigned short LOD, int code);
#define QD_EC_ONGOING2(kind)                                                                                     \
    ec_reference_record *ec_create_ongoing_##kind##2(actor *a, float hue, float saturation, unsigned short LOD,   \
                                                     float strength);
QD_EC_ONGOING2(magic_protection) QD_EC_ONGOING2(shield) QD_EC_ONGOING2(magic_immunity) QD_EC_ONGOING2(poison)
QD_EC_ONGOING2(harvesting)
#undef QD_EC_ONGOING2
#define QD_EC_TARGETMAGIC2(kind)                                                                                 \
    ec_reference_record *ec_create_targetmagic_##kind##2(actor *caster, actor *target, unsigned short LOD);
QD_EC_TARGETMAGIC2(remote_heal) QD_EC_TARGETMAGIC2(poison) QD_EC_TARGETMAGIC2(teleport_to_range)
QD_EC_TARGETMAGIC2(harm) QD_EC_TARGETMAGIC2(life_drain) QD_EC_TARGETMAGIC2(drain_mana)
#undef QD_EC_TARGETMAGIC2
// A spell on summoned creatures: `ref` comes from ec_create_generic with its targets added by ec_add_target;
// out of range the record is released and must not be used again.
void ec_launch_targetmagic_heal_summoned(ec_reference_record *ref, float x, float y, float z, unsigned short LOD);
void ec_launch_targetmagic_smite_summoned(ec_reference_record *ref, float x, float y, float z, unsigned short LOD);
ec_reference_record *ec_create_mine_detonate2(actor *a, int mine_kind, unsigned short LOD);
// A trail on a new row of missiles_list; hit kind 0 missed, 1 hit, 2 critical.
ec_reference_record *ec_create_missile_effect(int row, unsigned short LOD, int hit_kind);

// Option variables registered by options/qdconfig.
extern int use_eye_candy;
extern float max_ec_framerate;
extern float min_ec_framerate;
extern int enable_blood;
extern int use_harvesting_eye_candy;
extern int use_lamp_halo;
extern int use_fancy_smoke;
extern int max_idle_cycles_per_second;
extern int light_columns_threshold;
