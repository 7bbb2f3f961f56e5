// ui/ui_hooks.h: what the window toolkit asks of the subsystems above it: the HUD's hide-all-windows
// toggle, the per-window scale steps of the option layer, the options window's own fit, the chat's input
// line and the game date (where the root windows and the HUD are it reads from
// ui/screen_layout.h, the own actor's tile from core/loop_state.h). The toolkit includes none of them; the
// client's top fills this table at start-up (app/hooks.cpp). Until then every entry does nothing.
#pragma once
#include <cstdint>

struct ui_hook_table {
    void (*hide_all_windows)();                              // the title-bar menu's first line
    void (*step_win_scale_factor)(int up, float *scale);     // one step of a window's own scale
    void (*reset_win_scale_factor)(int use_default, float *scale);
    // The options window's own fit to the screen, which the managed windows' autoscale runs for its row.
    void (*config_window_autoscale)();
    void (*paste_in_input_field)(const unsigned char *text);     // the chat's input line, at its cursor
    void (*get_date)(void (*callback)(const char *date));        // the game date, now or when it arrives
};
extern ui_hook_table ui_hooks;

// The toolkit's sounds for the player ("Window Close", "Button Click", "alert1") go through here to the
// sound subsystem. Tests install their own sink to hear them; null puts back the sound subsystem.
void set_ui_sound_sink(void (*sink)(const char *sound_type_name));
void play_ui_sound(const char *sound_type_name);

// The tick count the toolkit's own timing (the double-click guard) reads: SDL's. Tests install their own
// clock; null puts back SDL's.
void set_ui_tick_source(uint32_t (*ticks)());
uint32_t ui_ticks();
