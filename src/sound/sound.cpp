#include "sound/sound.h"

// TODO(sound): OpenAL, the sound thread, definitions, streams and positional sounds. Until then the
// client is silent and knows no sound type.

int have_sound_config = 0;
int sound_on = 0;
float sound_gain = 1.0f;
float music_gain = 1.0f;

void initial_sound_init() {}
void load_sound_config_data(const char *) {}
void turn_sound_on() {}
void turn_sound_off() {}
void update_sound(int) {}
void destroy_sound() {}
void clear_sound_data() {}
void final_sound_exit() {}

void toggle_sounds(int *var)
{
    if (var != nullptr)
        *var = !*var;
}

void toggle_music(int *var)
{
    if (var != nullptr)
        *var = !*var;
}

void disable_sound(int *var)
{
    if (var != nullptr)
        *var = !*var;
}

int get_index_for_sound_type_name(const char *) { return -1; }
unsigned int add_sound_object(int, int, int, int) { return 0; }
int get_sound_index_for_particle_file_name(const char *) { return -1; }
void stop_all_sounds() {}
void get_map_playlist() {}
void setup_map_sounds(const char *) {}
unsigned int add_sound_object_gain(int, int, int, int, float) { return 0; }
void stop_sound(unsigned int) {}
int check_sound_loops(unsigned int) { return 0; }
void handle_walking_sound(actor *, int) {}
void add_battlecry_sound(actor *) {}
void add_death_sound(actor *) {}
// TODO(sound): the warnings of "sound_warnings.txt" matched against the line.
void check_sound_alerts(const unsigned char *, int) {}

// Option variables; registration sets them to their defaults again.
int no_sound = 0;
char sound_device[30] = "";
float crowd_gain = 1.0f;
float enviro_gain = 1.0f;
float actor_gain = 1.0f;
float walking_gain = 1.0f;
float gamewin_gain = 1.0f;
float client_gain = 1.0f;
float warnings_gain = 1.0f;
int music_on = 0;

void add_server_sound(int, int, int, int) {}
void play_music(int) {}
void turn_music_on() {}
