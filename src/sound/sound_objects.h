// sound/sound_objects.h: the sound objects known by cookie, and what the sound system keeps of the world
// above it (the listener, the people near, the map), which the top and the world's owners hand down.
#pragma once
#include "sound/sound.h"

constexpr int MAX_SOUND_OBJECTS = 128;
constexpr int SOUND_START_WAIT_MS = 1000;   // a finite sound that has not started by then is dropped

struct sound_object {
    int type;      // -1: the entry is free
    int variant;   // -1 none chosen yet
    int x, y;      // walkable-grid tile; -1 after removal
    int ready;     // a variant is chosen and its samples are loaded
    int playing;
    float base_gain;
    float applied_gain;   // -1.0: none given to OpenAL yet
    unsigned int cookie;  // 0: the entry is free
    int elapsed;          // milliseconds since the object was added
    int started_at;       // `elapsed` when it last started playing
};

extern sound_object sounds_list[MAX_SOUND_OBJECTS];
extern unsigned int next_cookie;

// What the sound system knows of the world, guarded by the sound list's lock.
struct sound_world_view {
    int have_self;   // the own actor exists
    int x, y;        // its tile, the listener's position
    int near_actors;
    float near_distance_sq;
};
extern sound_world_view sound_world;

int find_sound_from_cookie(unsigned int cookie);
unsigned int get_next_cookie();
void clear_sound_object(int index);
void clear_sound_objects();
// After sound went down: every object waits to start again, or is freed with `free_all`.
void reset_sound_objects(bool free_all);
void update_actor_sound_position(const sound_actor &a, int listener_x, int listener_y);
