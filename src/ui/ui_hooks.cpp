/*
 * Holds the function pointers through which the toolkit reaches the game date, sounds and clock.
 * The sound and tick setters turn null into the default, so calls through them need no null check.
 */
#include "ui/ui_hooks.h"

#include "sound/sound.h"

#include <SDL.h>

namespace {

// Never runs the callback, so an early request simply brings no date.
void no_date(void (*)(const char *)) {}

// Played for the player: not positional, at tile 0, 0.
void play_with_sound_subsystem(const char *sound_type_name)
{
    add_sound_object(get_index_for_sound_type_name(sound_type_name), 0, 0, 1);
}

void (*sound_sink)(const char *) = play_with_sound_subsystem;

uint32_t sdl_ticks() { return SDL_GetTicks(); }
uint32_t (*tick_source)() = sdl_ticks;

} // namespace

ui_hook_table ui_hooks = {
    .get_date = no_date,
};

void set_ui_sound_sink(void (*sink)(const char *sound_type_name))
{
    sound_sink = sink != nullptr ? sink : play_with_sound_subsystem;
}

void play_ui_sound(const char *sound_type_name) { sound_sink(sound_type_name); }

void set_ui_tick_source(uint32_t (*ticks)()) { tick_source = ticks != nullptr ? ticks : sdl_ticks; }

uint32_t ui_ticks() { return tick_source(); }
