// ui/ui_hooks.h: what the window toolkit asks of the subsystems above it: the game date that a text
// field's menu inserts. (Where the root windows and the HUD are it reads from ui/screen_layout.h, the own
// actor's tile from core/loop_state.h; the hide-all line and a paste for the input line are signals,
// ui/qdwindows.h and ui/paste.h.) The client's top fills this table at start-up (app/hooks.cpp). Until
// then it does nothing.
#pragma once
#include <cstdint>

struct ui_hook_table {
    void (*get_date)(void (*callback)(const char *date));        // the game date, now or when it arrives
};
extern ui_hook_table ui_hooks;

// The toolkit's sounds for the player ("Window Close", "Button Click", "alert1") go through here to the
// sound subsystem. Tests install their own sink to hear them; null puts back the sound subsystem.
void set_ui_sound_sink(void (*sink)(const char *sound_type_name));
void play_ui_sound(const char *sound_type_name);

// The tick count the toolkit's own timing (the double-click guard) and the timings of the panels above it
// read: SDL's. Tests install their own clock; null puts back SDL's.
void set_ui_tick_source(uint32_t (*ticks)());
uint32_t ui_ticks();
