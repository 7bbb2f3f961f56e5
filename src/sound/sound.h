// sound/sound.h: OpenAL sounds, music and the sound definitions.
#pragma once

extern int have_sound_config;
extern int sound_on;
extern float sound_gain;
extern float music_gain;

void initial_sound_init();   // ends the process on failure
void load_sound_config_data(const char *file);
void turn_sound_on();
void turn_sound_off();
void update_sound(int interval_ms);   // from the fast timer's thread
void destroy_sound();
void clear_sound_data();
void final_sound_exit();
void toggle_sounds(int *var);
void toggle_music(int *var);
void disable_sound(int *var);
int get_index_for_sound_type_name(const char *name);   // -1 when none
unsigned int add_sound_object(int type, int x, int y, int me);
int get_sound_index_for_particle_file_name(const char *file_name);   // -1 when none
void stop_all_sounds();
void get_map_playlist();                          // the current map's music
void setup_map_sounds(const char *map_file_name);  // selects the map's sound definitions
// Plays the first sound warning whose text occurs in the line (case-insensitive).
void check_sound_alerts(const unsigned char *text, int len);

// Sounds of the actors. Cookies name one playing sound; 0 is none.
struct actor;
unsigned int add_sound_object_gain(int type, int x, int y, int me, float gain);   // x, y in half-cells
void stop_sound(unsigned int cookie);
int check_sound_loops(unsigned int cookie);   // 1 while that sound is listed and loops endlessly
void handle_walking_sound(actor *a, int default_sound);
void add_battlecry_sound(actor *a);
void add_death_sound(actor *a);

// Option variables registered by options/qdconfig.
extern int no_sound;
extern char sound_device[30];
extern float crowd_gain;
extern float enviro_gain;
extern float actor_gain;
extern float walking_gain;
extern float gamewin_gain;
extern float client_gain;
extern float warnings_gain;
extern int music_on;

// TODO(sound): the server's sounds and music; until then nothing plays.
void add_server_sound(int type, int x, int y, int gain);
void play_music(int list);
void turn_music_on();
