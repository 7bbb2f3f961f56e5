// sound/sound.h: the sound system as the rest of the client calls it: sound definitions and their lookups,
// sounds played by type at a tile and known by cookie, the actors' walking, battle and death sounds, the
// ambient streams and music, and the switches behind the sound options. What it needs of the world above
// it (the own actor, the actors carrying sounds, the map, the people near) is handed down by the callers.
#pragma once
#include <cstdint>
#include <span>

// ---- lifecycle ----

void initial_sound_init();   // the tables and their lock; ends the process when the lock cannot be made
void load_sound_config_data(const char *file);
void init_sound();           // OpenAL and the sound thread, when sound or music is wanted
void turn_sound_on();
void turn_sound_off();
void turn_music_on();
void turn_music_off();
void destroy_sound();
void clear_sound_data();
void final_sound_exit();
// The change handlers of "enable_sound", "enable_music" and "disable_sound": each flips its option.
void toggle_sounds(int *var);
void toggle_music(int *var);
void disable_sound(int *var);
// Once per pass of the main loop: hands down the game clock's minute of the day (0..359), prints the
// sound thread's lines and runs the switch its give-up asks for.
void sound_main_thread_pass(int game_minute);
// Set by the top once the game window exists; the switches do nothing before.
extern int sound_game_window_ready;

extern int have_sound_config;   // 1 once a configuration file was read

// Option variables registered by the option table.
extern int sound_on;
extern int music_on;
extern int no_sound;
extern char sound_device[32];
extern float sound_gain;
extern float music_gain;
extern float crowd_gain;
extern float enviro_gain;
extern float actor_gain;
extern float walking_gain;
extern float gamewin_gain;
extern float client_gain;
extern float warnings_gain;

// ---- lookups: a sound type index, -1 for none ----

int get_index_for_sound_type_name(const char *name);   // ignoring case
int get_sound_index_for_sfx(int effect_id);
int get_sound_index_for_particle_file_name(const char *file_name);   // "./particles/<name>.part"
int get_index_for_inv_use_item_sound(int image_id);
int get_index_for_inv_usewith_item_sound(int image_a, int image_b);
int get_tile_sound(int tile_type, const char *actor_type_name);
int time_of_day_valid(int flags);   // nonzero when the flags allow the game clock's half hour
// Plays the first sound warning whose text occurs in the line (ignoring case).
void check_sound_alerts(const unsigned char *text, int len);

// ---- sounds known by cookie (0: nothing was created); positions are walkable-grid tiles ----

unsigned int add_sound_object(int type, int x, int y, int me);   // me: at the own actor, gain 1
unsigned int add_sound_object_gain(int type, int x, int y, int me, float gain);
unsigned int add_walking_sound(int type, int x, int y, int me, float gain);
unsigned int add_particle_sound(int type, int x, int y);
unsigned int add_map_sound(int type, int x, int y);   // none when the type already plays within 5 tiles
unsigned int add_spell_sound(int spell_effect);
unsigned int add_server_sound(int type, int x, int y, int gain);   // the server's sound numbers 0..9
void stop_sound(unsigned int cookie);
void stop_sound_at_location(int x, int y);
void stop_all_sounds();   // on a map change and a lost connection: endless sounds end, music fades
void sound_source_set_gain(unsigned int cookie, float gain);
int check_sound_loops(unsigned int cookie);   // 1 while that sound is listed and loops endlessly

// What the sound system reads of one actor; its owner fills it while the actors list is locked.
struct sound_actor {
    double x_pos = 0.0, y_pos = 0.0;   // world position; the tile is twice it, truncated
    int is_self = 0;
    int moving = 0;                    // moving, and its walking-sound refresh not held back
    int anim_sound = -1;               // the current animation's sound and its scale
    float anim_sound_scale = 0.0f;
    const char *type_name = "";        // the actor type's name, matched against the tile sounds
    int tile_type = -1;                // the terrain tile type under the actor
    int die_sound = -1;
    int battlecry_sound = -1;
    float battlecry_scale = 1.0f;
    unsigned int *anim_sound_cookie = nullptr;   // the actor's animation sound, written by handle_walking_sound
};
void handle_walking_sound(const sound_actor &a, int sound);   // sound -1: chosen by place and ground
void add_battlecry_sound(const sound_actor &a);
void add_death_sound(const sound_actor &a);

// ---- the world handed down ----

// The own actor as the 13 ms update is told of it, read by the top under the actors list's lock.
struct sound_listener {
    int have_actor = 0;
    int x = 0, y = 0;      // walkable-grid tile
    float z_rot = 0.0f;    // degrees
    int connected = 0;     // the connection is up
};
// The 13 ms update, on the timer thread, with the actors that carry an animation sound. Answers 1 when the
// active spells' sounds are to be started again now.
int update_sound(int interval_ms, const sound_listener &listener, std::span<const sound_actor> actors);
// After loading a map: its file name, its continent-map index (-1 none) and its dungeon flag.
void setup_map_sounds(const char *map_file_name, int continent_map, int dungeon);
void get_map_playlist();   // the current map's music
void play_music(int list);   // PLAY_MUSIC: the server's playlist
void display_song_name();    // "current_song"
// The player-like actors near the camera and their mean squared distance, as each frame counts them.
void set_sound_near_actors(int count, float distance_sq);
// A volume option's new value (0 to 1, else 0), set while no sound reads it.
void set_sound_volume(float *var, float value);
// The rain's share at the camera (0 dry) and the rain sound's cookie, as the weather sets them.
void set_sound_rain(float ratio, unsigned int rain_cookie);
