// eye_candy/eye_candy_wrapper_state.h: the inside of the game interface, shared by its source files and
// read by its tests: the reference records, the obstruction records, the interface's one state record, the
// engine instance and the questions it asks of the actors and missiles above it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/obstructions.h"
#include "eye_candy/types.h"

struct actor;
struct object3d;
struct q3d_object;

// One effect as the game knows it. The effect holds pointers to position, target_position, the entries of
// target_positions, bounds and dead, so a record never moves once made.
struct ec_reference_record {
    ec_reference_record() = default;
    ec_reference_record(const ec_reference_record &) = delete;
    ec_reference_record &operator=(const ec_reference_record &) = delete;
    ~ec_reference_record()
    {
        if (holder != nullptr)
            *holder = nullptr;
    }
    ec::Effect *effect = nullptr;   // not to be used once dead is set
    ec_reference_record **holder = nullptr;   // a slot outside that keeps this record (ec_hold_reference)
    ec::Vec3 position;              // engine axes
    ec::Vec3 target_position;
    int caster_id = -1;             // the actor whose bone position follows, -1 none
    int target_id = -1;             // the actor whose bone target_position follows, -1 none
    std::vector<int> target_ids;    // -1 for an actor that left
    std::vector<ec::Vec3> target_positions;
    ec::SmoothPolygonBoundingRange bounds;
    bool dead = false;              // set by the effect's destructor
    int caster_bone = -1;           // cal3d bone id, -1 for the kind's default
    int target_bone = -1;
    int missile_row = 0;            // row of missiles_list a trail follows, -1 once unbound
};

// A placed 3D object that keeps particles out. The box follows centre and the twelve rotation values.
struct ec_object_obstruction {
    object3d *object = nullptr;
    q3d_object *q3d = nullptr;
    float position[3] = {};   // the object's place and turn, game axes and degrees
    float angles[3] = {};
    ec::Vec3 centre;
    float rotation[12] = {};
    bool fire = false;   // a fire place: campfires are handed the fire list
    std::unique_ptr<ec::BoxObstruction> obstruction;
};

struct ec_actor_obstruction {
    int actor_id = -1;
    ec::Vec3 centre;
    std::unique_ptr<ec::CappedSimpleCylinderObstruction> obstruction;
};

// The bones as ec_hooks answers them; tests put a fake skeleton in their place (nullptr: the hooks' again).
void ec_set_bone_source(const ec_bone_source *source);
const ec_bone_source &ec_bones();
// The other hooks, each asked only when it is filled.
locked_list_token *ec_lock_actors();
void ec_release_actors(locked_list_token *token);
actor *ec_get_actor(locked_list_token *token, int actor_id);
bool ec_view_actor(const actor *a, ec_actor_view &out);   // false for a null actor or none to ask
bool ec_view_missile(int row, ec_missile_view &out);

struct ec_interface_state {
    std::vector<std::unique_ptr<ec_reference_record>> references;   // in creation order
    bool force_idle = false;          // the next ec_idle runs even with eye candy off
    bool idle_semaphore = false;      // ec_idle is running
    uint64_t ec_cur_time = 0;         // the previous pass, 0 before the first
    float average_framerate = 20000.0f;
    int idle_cycles_this_second = 0;
    ec::Obstructions general_obstructions_list;
    ec::Obstructions fire_obstructions_list;
    std::vector<std::unique_ptr<ec_object_obstruction>> object_obstructions;
    std::vector<std::unique_ptr<ec_actor_obstruction>> actor_obstructions;
    ec_actor_obstruction self_actor;  // the viewer
    // Last, so it goes first: its effects write their records' dead flags as they are deleted.
    std::unique_ptr<ec::EyeCandy> engine;
};
extern ec_interface_state ec_interface;

// The engine, built on the GL back-end at its first use.
ec::EyeCandy &ec_engine();
// Deletes every effect and record and starts again with an engine on `backend` (the tests' CPU back-end);
// nullptr leaves the engine to be built on GL at its next use.
void ec_reset_interface(ec::Backend *backend);

// Shared by the interface's source files.
ec_reference_record *ec_push_effect(ec_reference_record *ref, std::unique_ptr<ec::Effect> effect);
void ec_release_reference(ec_reference_record *ref);   // takes it out of the list and frees it
// The effect E on the record's dead flag and position, taken by the engine; while the engine holds all the
// effects it may, nothing is built (a flood of them would build each only to throw it away) and the
// record goes.
template <typename E, typename... A> ec_reference_record *ec_build_effect(ec_reference_record *r, A &&...args)
{
    if (ec_room_for_effects() == 0) {
        ec_release_reference(r);
        return nullptr;
    }
    return ec_push_effect(r, std::make_unique<E>(&ec_engine(), &r->dead, &r->position, std::forward<A>(args)...));
}
void ec_free_reference(size_t index);   // destroys and erases references[index]
void ec_rebuild_obstructions();   // once a second, from ec_idle
// The record walk of ec_draw: frees dead records and lets fireflies glow only on clear nights outdoors.
void ec_update_fireflies();
// The camera focus in game axes.
void ec_camera_focus(float focus[3]);
// Squared distance of a game point from the camera focus, in single precision.
float ec_focus_distance_squared(float x, float y, float z);
// Bone placement: the world point of bone `bone` of the actor with `shift`, stored in engine axes; false
// (out unchanged) when the bone is not there.
bool ec_place_at_bone(ec::Vec3 &out, actor *a, int bone, const ec::Vec3 &shift = {});
void get_sword_positions(actor *a, ec::Vec3 &base, ec::Vec3 &tip);
void set_vec3_actor_bone(ec::Vec3 &out, actor *a, int bone, const ec::Vec3 &shift);
// The fire-place rule on an object's file name.
bool ec_is_fire_place(const char *file_name);

// A map's effect code, decoded.
struct ec_map_code {
    uint8_t kind = 0;
    int point_count = 0;                             // at most 19
    std::vector<ec::SmoothPolygonElement> points;    // the outline, radians and world units
    float hue = 0.0f, saturation = 0.0f;
    float main = 0.0f;                               // scale, density or strength by kind
    float second = 0.0f;                             // the scale of fireflies and wind
    float fountain_height = 0.0f;
    bool base = false;                               // a fountain's base
};
ec_map_code ec_decode_map_code(const char *code);

// Shared by the creators.
void ec_copy_bounds(ec_reference_record &r, const ec::SmoothPolygonBoundingRange *bounds);   // null: none
// The detonation type of a mine kind (0 to 5 and 7 to 10); false for kind 6 and values outside.
bool ec_mine_type(int kind, int &type);
// The creatures in the order of their summoning types.
#define QD_EC_SUMMON_INDEX(kind) ec_summon_##kind,
enum ec_summon_index { QD_EC_SUMMONS(QD_EC_SUMMON_INDEX) ec_summon_count };
#undef QD_EC_SUMMON_INDEX
