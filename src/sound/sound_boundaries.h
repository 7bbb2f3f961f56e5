// sound/sound_boundaries.h: the areas of a map's sound entry, their inside test, and which entry is the
// current map's.
#pragma once
#include "sound/sound_config.h"

// The map the sound system was last told of; written by setup_map_sounds under the sound list's lock.
struct sound_map_state {
    int loaded;                 // a map is loaded
    int dungeon;                // its dungeon flag, compared with the background defaults' map type
    char file_name[256];        // with its folders, as the map change named it
};
extern sound_map_state sound_map;
extern int snd_cur_map;   // index into sound_map_data, -1 none

// Accepts a boundary as read (1) and prepares its bounding box and angles, or rejects it (0, logged).
int validate_boundary(sound_boundary *boundary, const char *map_name);
double calculate_bounds_angle(int x, int y, int i, const sound_boundary *boundary);
int test_bounds_angles(int x, int y, int i, const sound_boundary *boundary);
int sound_bounds_check(int x, int y, const sound_boundary *boundary);
int get_boundary_walk_sound(int x, int y);
