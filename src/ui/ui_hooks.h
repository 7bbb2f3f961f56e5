// ui/ui_hooks.h: what the window toolkit asks of the subsystems above it: the connection's keep-alive, the
// HUD's hide-all-windows toggle, the per-window scale steps of the option layer and the key bindings that
// drive them. The toolkit includes none of them; the client's top fills this table at start-up
// (app/hooks.cpp). Until then every entry does nothing, and no key is a scale key.
#pragma once
#include <cstdint>

// Which of the window-scale key bindings a key press matches.
enum window_scale_key_kind : int {
    WINDOW_SCALE_KEY_NONE = -1,
    WINDOW_SCALE_KEY_UP = 0,        // K_WINSCALEUP
    WINDOW_SCALE_KEY_DOWN = 1,      // K_WINSCALEDOWN
    WINDOW_SCALE_KEY_DEFAULT = 2,   // K_WINSCALEDEF
    WINDOW_SCALE_KEY_INITIAL = 3,   // K_WINSCALEINIT
};

struct ui_hook_table {
    void (*send_ping_request)();                             // queues PING_RESPONSE on the connection
    void (*hide_all_windows)();                              // the title-bar menu's first line
    void (*step_win_scale_factor)(int up, float *scale);     // one step of a window's own scale
    void (*reset_win_scale_factor)(int use_default, float *scale);
    // The binding a key and its modifiers (already masked with 0x4FC3) match, tested up, down, default,
    // initial in that order.
    window_scale_key_kind (*window_scale_key)(uint32_t key_code, uint16_t modifiers);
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
