// world/missiles.h: the projectiles of ranged attacks and their types ("actor_defs/missile_defs.xml"):
// flying missiles drawn as fading trails, arrows left stuck in the ground after a short miss, and range
// mode, in which the server makes archers aim and shoot: the queue of shots kept in each actor, the turn
// toward a target, the bend of the skeleton toward it, the server's aim and fire messages and the
// statistics of our own shots with the ranging window. Main thread only.
#pragma once
#include <cstdint>

struct actor;

constexpr int MAX_MISSILES_DEFS = 16;
constexpr int MAX_MISSILES = 1024;
constexpr int MAX_LOST_MISSILES = 512;

enum missile_effect : int32_t { MISSILE_EFFECT_NONE = 0, MISSILE_EFFECT_MAGIC, MISSILE_EFFECT_FIRE,
                                MISSILE_EFFECT_ICE, MISSILE_EFFECT_EXPLOSIVE };
enum missile_hit_kind : int32_t { MISSED = 0, HIT = 1, CRITICAL = 2 };
enum range_action_state : uint8_t { RANGE_ACTION_QUEUED = 0, RANGE_ACTION_AIMED, RANGE_ACTION_FIRE_ORDERED,
                                    RANGE_ACTION_FIRED };

struct missile_def {
    char mesh[128];      // the arrow's 3D object
    float mesh_length;   // world units
    float trace_length;  // of the drawn trail
    float speed;         // world units per second
    int32_t effect;      // missile_effect
};

struct missile {
    int32_t type;        // index into missiles_defs
    int32_t shot_type;   // missile_hit_kind
    float position[3];   // the head
    float direction[3];  // unit vector from the start to the target
    float speed;
    float trace_length;
    float covered_distance;
    float remaining_distance;   // to the target plus the launch shift; negative once past it
};

struct lost_missile {
    int32_t obj_3d_id;
    uint32_t end_time;   // ms
};

extern missile_def missiles_defs[MAX_MISSILES_DEFS];
extern missile missiles_list[MAX_MISSILES];   // dense: 0 .. missiles_count - 1
extern int missiles_count;
// A ring of arrows stuck in the ground; both ends -1 while empty.
extern lost_missile lost_missiles_list[MAX_LOST_MISSILES];
extern int begin_lost_missiles, end_lost_missiles;

// Clears the types and reads the file; 1 when everything was read without error.
int missiles_init_defs();
// The same over a document in memory (the file's bytes, `url` naming it in the log).
int missiles_read_defs_from_memory(const char *bytes, int size, const char *url);

// The slot of the launched missile, or MAX_MISSILES when none was added.
int missiles_add(int type, const float start[3], const float target[3], float shift, int shot_type);
void missiles_remove(int index);
void missiles_update();   // once per frame: flies the missiles and ages the stuck arrows
void missiles_draw();
void missiles_clear();    // on a map change: forgets every missile and stuck arrow, destroying nothing
// MISSILE_FIRE_FROM_POINT: a missed shot of type 0 from the point to the actor's upper body.
void missiles_fire_xyz_to_b(const float start[3], int target_id);

// ---- range mode ----

// MISSILE_AIM_AT_ACTOR, MISSILE_AIM_AT_POINT, MISSILE_FIRE_AT_ACTOR, MISSILE_FIRE_AT_POINT. Each takes the
// actors list's lock itself.
void missiles_aim_at_b(int shooter_id, int target_id);
void missiles_aim_at_xyz(int shooter_id, const float point[3]);
void missiles_fire_a_to_b(int shooter_id, int target_id);
void missiles_fire_a_to_xyz(int shooter_id, const float point[3]);

// These expect the actors list held.
void missiles_clean_range_actions_queue(actor *a);   // drops the leading aimed or fired shots
// The turn (degrees, a multiple of 45) the actor must make to face the target, and in *yaw and *pitch
// (radians) the bend left for its bones after that turn.
float missiles_compute_actor_rotation(float *yaw, float *pitch, actor *a, const float target[3]);
int missiles_fire_arrow(actor *a, const float target[3], int shot_type);   // missiles_add's answer
// Bends an actor's skeleton toward its aim; nothing while its aim_blend is below 0.
void missiles_rotate_actor_bones(actor *a);

// Our own shots this session; the session reset sets the three counts to 0.
extern int range_total_shots;
extern int range_success_hits;
extern int range_critical_hits;
extern uint32_t range_exp_at_shot;   // the session's ranging experience at our last shot

// The ranging window (managed window MW_RANGE): opened, or shown and brought to the front. While
// print_to_console is 1 its next drawing prints the statistics into the chat; result_x is the x of its
// value column.
void display_range_win();
extern int print_to_console;
extern int result_x;
