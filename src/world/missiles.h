// world/missiles.h: the projectiles of ranged attacks and their types ("actor_defs/missile_defs.xml"):
// flying missiles drawn as fading trails and arrows left stuck in the ground after a short miss. The
// archers who shoot them are range mode's (actors/missiles_range.h). Main thread only.
#pragma once
#include <cstdint>

constexpr int MAX_MISSILES_DEFS = 16;
constexpr int MAX_MISSILES = 1024;
constexpr int MAX_LOST_MISSILES = 512;

enum missile_effect : int32_t { MISSILE_EFFECT_NONE = 0, MISSILE_EFFECT_MAGIC, MISSILE_EFFECT_FIRE,
                                MISSILE_EFFECT_ICE, MISSILE_EFFECT_EXPLOSIVE };
enum missile_hit_kind : int32_t { MISSED = 0, HIT = 1, CRITICAL = 2 };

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
// What a trail follows of a row (eye_candy/eye_candy_wrapper.h's ec_hooks); false for a row outside the table.
struct ec_missile_view;
bool get_missile_effect_view(int row, ec_missile_view *out);
