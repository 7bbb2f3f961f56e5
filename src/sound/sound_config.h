// sound/sound_config.h: the sound definitions of "sound/sound_config.xml" and "sound_warnings.txt": the
// tables they fill and the reader's pieces. Inside the sound system; other subsystems use sound/sound.h.
#pragma once
#include <cstdint>

#include <libxml/tree.h>

constexpr int MAX_SOUNDS = 200;
constexpr int MAX_SOUND_VARIANTS = 10;
constexpr int MAX_SOUND_FILES = 6000;
constexpr int MAX_SOUND_FILE_NAME = 80;
constexpr int MAX_SOUND_NAME_LENGTH = 40;
constexpr int MAX_SOUND_MAPS = 150;
constexpr int MAX_SOUND_MAP_NAME_LENGTH = 60;
constexpr int MAX_SOUND_MAP_BOUNDARIES = 20;
constexpr int MAX_SOUND_WALK_BOUNDARIES = 40;
constexpr int MAX_MAP_BACKGROUND_DEFAULTS = 4;
constexpr int MAX_BACKGROUND_DEFAULTS = 8;
constexpr int MAX_SOUND_EFFECTS = 60;
constexpr int MAX_SOUND_PARTICLES = 20;
constexpr int MAX_SOUND_PARTICLE_FILE = 32;
constexpr int MAX_SOUND_ITEMS = 5;
constexpr int MAX_ITEM_SOUND_IMAGE_IDS = 30;
constexpr int MAX_SOUND_TILE_TYPES = 20;
constexpr int MAX_SOUND_TILES = 30;
constexpr int MAX_SOUND_TILES_SOUNDS = 5;
constexpr int MAX_TILE_ACTOR_TYPES_TEXT = 1024;
constexpr int MAX_SOUND_WARNINGS = 50;
constexpr int MAX_SOUND_WARNING_TEXT = 256;
constexpr int NUM_SPELL_SOUNDS = 10;
constexpr int NUM_SERVER_SOUNDS = 10;
constexpr int ALL_HALF_HOURS = 0xffff;

// The stages of a variant, in the order they are queued.
enum sound_stage : int { STAGE_INTRO = 0, STAGE_MAIN = 1, STAGE_OUTRO = 2, NUM_STAGES = 3, STAGE_STOPPED = 3, STAGE_STREAM = 4 };

// The gain group of a sound type.
enum sound_category : int {
    SOUNDS_NONE = 0,
    SOUNDS_ENVIRO = 1,
    SOUNDS_MAP = 2,
    SOUNDS_ACTOR = 3,
    SOUNDS_WALKING = 4,
    SOUNDS_CROWD = 5,
    SOUNDS_GAMEWIN = 6,
    SOUNDS_WARNINGS = 7,
    SOUNDS_CLIENT = 8,
};

struct sound_variant {
    int part[NUM_STAGES];   // indices into sound_files, -1 none; the main stage is always set in a usable one
    float gain;
};

struct sound_type {
    char name[MAX_SOUND_NAME_LENGTH];
    sound_variant variants[MAX_SOUND_VARIANTS];
    int variant_count;
    int stereo;
    float distance;
    int positional;
    int loops;   // 0 endless; n > 0 the main stage n times
    int fadeout_time;
    int echo_delay;
    int echo_volume;
    int time_of_day_flags;
    int priority;
    int type;   // sound_category
};

struct sound_file {
    char file_path[MAX_SOUND_FILE_NAME];
    int sample;   // index into the sample cache, -1 while not loaded
};

struct boundary_point {
    int x, y;       // -1 unset
    double angle;   // -1.0 unset
};

struct sound_boundary {
    int background;   // for a walk boundary: the walking sound
    int crowd;
    int time_of_day_flags;
    int is_default;
    boundary_point points[4];
    int skipped_point;
    int min_x, min_y, max_x, max_y;
};

struct map_sound_data {
    int id;   // continent-map index, -1 none
    char file_name[256];
    char name[MAX_SOUND_MAP_NAME_LENGTH];
    sound_boundary boundaries[MAX_SOUND_MAP_BOUNDARIES];
    sound_boundary walk_boundaries[MAX_SOUND_WALK_BOUNDARIES];
    int num_boundaries;
    int num_walk_boundaries;
    int defaults[MAX_MAP_BACKGROUND_DEFAULTS];
    int num_defaults;
};

struct background_default {
    int sound;
    int time_of_day_flags;
    int map_type;
};

struct effect_sound {
    int id;
    int sound;
};

struct particle_sound {
    char file[MAX_SOUND_PARTICLE_FILE];
    int sound;
};

struct item_sound {
    int image_id[MAX_ITEM_SOUND_IMAGE_IDS];
    int num_imageids;
    int sound;
};

struct tile_actor_sound {
    char actor_types[MAX_TILE_ACTOR_TYPES_TEXT];
    int sound;
};

struct tile_sound {
    int tile_type[MAX_SOUND_TILES];
    int num_tile_types;
    tile_actor_sound sounds[MAX_SOUND_TILES_SOUNDS];
    int num_sounds;
    int default_sound;
};

struct sound_warning {
    int sound;   // -1 marks a free entry
    char string[MAX_SOUND_WARNING_TEXT];
};

extern sound_type sound_type_data[MAX_SOUNDS];
extern int num_types;
extern sound_file sound_files[MAX_SOUND_FILES];
extern int num_sound_files;
extern map_sound_data sound_map_data[MAX_SOUND_MAPS];
extern int sound_num_maps;
extern background_default sound_background_defaults[MAX_BACKGROUND_DEFAULTS];
extern int sound_num_background_defaults;
extern effect_sound sound_effect_data[MAX_SOUND_EFFECTS];
extern int sound_num_effects;
extern particle_sound sound_particle_data[MAX_SOUND_PARTICLES];
extern int sound_num_particles;
extern item_sound sound_item_data[MAX_SOUND_ITEMS];
extern int sound_num_items;
extern tile_sound sound_tile_data[MAX_SOUND_TILE_TYPES];
extern int sound_num_tile_types;
extern int sound_spell_data[NUM_SPELL_SOUNDS];
extern int server_sound[NUM_SERVER_SOUNDS];
extern int crowd_default;
extern int walking_default;
extern sound_warning warnings_list[MAX_SOUND_WARNINGS];
extern int num_sound_warnings;

// Reads a configuration held in memory (`url` names it in messages and resolves its included files).
void load_sound_config_from_memory(const char *bytes, int size, const char *url);
void load_sound_warnings_list(const char *file_name);
// Adds one line of the warnings file; 0 when the list is full and reading should stop.
int add_to_sound_warnings_list(const char *line);
// The point value "x,y" of a boundary; the point stays unset when the value cannot be read.
void store_boundary_coords(const char *text, boundary_point *point);
// The numbers of a comma list (an item's image ids, or a tile type's tiles when `tiles`) into `values`;
// answers how many were stored, at most MAX_SOUND_TILES.
int parse_sound_number_list(const char *text, int *values, bool tiles);

void clear_sound_type(int index);
void clear_boundary(sound_boundary *boundary);
// The current half hour's bit of the game day, for the game minute given.
int time_of_day_valid_at(int flags, int game_minute);
