#include "ui/ui_hooks.h"

#include "sound/sound.h"

#include <SDL.h>

namespace {

void nothing() {}
void no_scale_step(int, float *) {}
window_scale_key_kind no_scale_key(uint32_t, uint16_t) { return WINDOW_SCALE_KEY_NONE; }
int no_binding(const char *, uint32_t, uint16_t) { return 0; }
void not_told(const unsigned char *, int) {}
edit_key_binding no_edit_key(edit_key_kind) { return {0, 0}; }
void no_input_field(const unsigned char *) {}
void no_date(void (*)(const char *)) {}
int no_own_actor(int *, int *) { return 0; }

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
    .hide_all_windows = nothing,
    .step_win_scale_factor = no_scale_step,
    .reset_win_scale_factor = no_scale_step,
    .window_scale_key = no_scale_key,
    .key_binding_matches = no_binding,
    .popup_reply_sent = not_told,
    .config_window_autoscale = nothing,
    .write_to_chat_log = [](uint8_t, const unsigned char *, int) {},
    .edit_key = no_edit_key,
    .paste_in_input_field = no_input_field,
    .get_date = no_date,
    .self_tile_position = no_own_actor,
};

int is_edit_key(edit_key_kind kind, uint32_t key_code, uint16_t key_mod)
{
    constexpr uint16_t binding_modifiers = 0x4FC3;
    if (ui_hooks.edit_key == nullptr)
        return 0;
    const edit_key_binding binding = ui_hooks.edit_key(kind);
    // A typed character comes without a key code; it never matches an unbound key.
    return binding.key_code != 0 && binding.key_code == key_code && binding.key_mod == (key_mod & binding_modifiers)
               ? 1
               : 0;
}

void set_ui_sound_sink(void (*sink)(const char *sound_type_name))
{
    sound_sink = sink != nullptr ? sink : play_with_sound_subsystem;
}

void play_ui_sound(const char *sound_type_name) { sound_sink(sound_type_name); }

void set_ui_tick_source(uint32_t (*ticks)()) { tick_source = ticks != nullptr ? ticks : sdl_ticks; }

uint32_t ui_ticks() { return tick_source(); }
