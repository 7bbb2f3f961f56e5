// app/init.h: the start-up sequence from registered options to the first screen. The interface sheets it
// loads are declared with the texture cache (render/textures.h).
#pragma once
#include <SDL.h>
#include <cstddef>
#include <ctime>

struct cache;

extern SDL_TimerID draw_scene_timer;   // the fast timer (sound, particles, water)
extern SDL_TimerID misc_timer;         // the half-second timer (keep-alive, countdowns)

extern int no_lang_in_config;            // 1 when neither qd.ini nor the command line named a language
extern int have_rules;

// The loading window's stages in the order start-up reaches them, with the share of the bar each adds.
// The text is the translatable text's current value, or a fixed English text.
enum loading_stage : int {
    STAGE_GL_EXTENSIONS, STAGE_RANDOM_SEED, STAGE_IGNORES, STAGE_FILTERS, STAGE_LISTS, STAGE_CURSORS,
    STAGE_GLOW_TABLE, STAGE_INIT_LISTS, STAGE_PARTICLES, STAGE_AUDIO, STAGE_ACTOR_DEFS, STAGE_MAP_TILES,
    STAGE_LIGHTS, STAGE_LOGS, STAGE_CLIENT_STATE, STAGE_WEATHER, STAGE_ICONS, STAGE_TEXTURES,
    STAGE_ITEM_TEXTURES, STAGE_PORTRAITS, STAGE_MISC_TEXTURES, STAGE_NETWORK, STAGE_TIMERS, STAGE_ENCYCLOPEDIA,
    STAGE_TIMERS_STARTED, STAGE_OPENING_WINDOW, LOADING_STAGE_COUNT
};
struct loading_stage_info {
    const char *text;
    float increment;
};
loading_stage_info get_loading_stage(loading_stage stage);

void init_stuff();    // returns only when start-up succeeded; every failure ends the process

// The screen start-up ends on: the language selection while no language was chosen (in the client state)
// or named (in qd.ini or on the command line), else the opening screen and the connection once the rules
// were accepted, else the rules.
enum first_screen : int { FIRST_SCREEN_LANGUAGE, FIRST_SCREEN_OPENING, FIRST_SCREEN_RULES };
first_screen choose_first_screen();
void show_first_screen();
// The sound on or off as the options and the sound configuration say (start-up leaves it to the main loop,
// which calls run_pending_sound_state after its first frame).
void choose_sound_state();
void run_pending_sound_state();
cache *init_q3d_cache();
