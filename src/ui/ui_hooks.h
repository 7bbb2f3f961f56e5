// ui/ui_hooks.h: what the window toolkit asks of the subsystems above it: the HUD's hide-all-windows
// toggle, the per-window scale steps of the option layer, the options window's own fit, the key bindings,
// the edit keys of the text fields, the popups' answers, the chat's input line and log, the game date and
// the own actor's tile (where the root windows and the HUD are it reads from ui/screen_layout.h). The
// toolkit includes none of them; the client's top fills this table at start-up (app/hooks.cpp). Until then
// every entry does nothing, no key matches a binding or is a scale or edit key and there is no own actor.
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

// The edit keys of the text fields and entries (K_COPY, K_COPY_ALT, K_CUT, K_PASTE, K_PASTE_ALT).
enum edit_key_kind : int {
    EDIT_KEY_COPY = 0,
    EDIT_KEY_COPY_ALT = 1,
    EDIT_KEY_CUT = 2,
    EDIT_KEY_PASTE = 3,
    EDIT_KEY_PASTE_ALT = 4,
};
// A key code (0: unbound) and the modifiers it needs.
struct edit_key_binding {
    uint32_t key_code;
    uint16_t key_mod;
};

struct ui_hook_table {
    void (*hide_all_windows)();                              // the title-bar menu's first line
    void (*step_win_scale_factor)(int up, float *scale);     // one step of a window's own scale
    void (*reset_win_scale_factor)(int use_default, float *scale);
    // The binding a key and its modifiers (already masked with 0x4FC3) match, tested up, down, default,
    // initial in that order.
    window_scale_key_kind (*window_scale_key)(uint32_t key_code, uint16_t modifiers);
    // Whether a key and its modifiers (already masked with 0x4FC3) are the named binding's ("K_ITEMS").
    int (*key_binding_matches)(const char *binding, uint32_t key_code, uint16_t modifiers);
    // Told of every popup answer right after it was sent.
    void (*popup_reply_sent)(const unsigned char *message, int length);
    // The options window's own fit to the screen, which the managed windows' autoscale runs for its row.
    void (*config_window_autoscale)();
    // Writes a text to the chat log in the given channel, as the chat's write_to_log does.
    void (*write_to_chat_log)(uint8_t channel, const unsigned char *text, int length);
    edit_key_binding (*edit_key)(edit_key_kind kind);
    void (*paste_in_input_field)(const unsigned char *text);     // the chat's input line, at its cursor
    void (*get_date)(void (*callback)(const char *date));        // the game date, now or when it arrives
    int (*self_tile_position)(int *x, int *y);                   // 1 with the own actor's tile, else 0
};
extern ui_hook_table ui_hooks;

// 1 when the key and its modifiers (masked here with 0x4FC3) are the edit key's binding.
int is_edit_key(edit_key_kind kind, uint32_t key_code, uint16_t key_mod);

// The toolkit's sounds for the player ("Window Close", "Button Click", "alert1") go through here to the
// sound subsystem. Tests install their own sink to hear them; null puts back the sound subsystem.
void set_ui_sound_sink(void (*sink)(const char *sound_type_name));
void play_ui_sound(const char *sound_type_name);

// The tick count the toolkit's own timing (the double-click guard) reads: SDL's. Tests install their own
// clock; null puts back SDL's.
void set_ui_tick_source(uint32_t (*ticks)());
uint32_t ui_ticks();
