// app/events.h: dispatch of SDL events to the windows. The pointer, its buttons, the click-flag bits and
// the user-event codes it shares with every subsystem are in core/loop_state.h.
#pragma once
#include "core/loop_state.h"

#include <SDL.h>
#include <cstdint>

extern int qd_input_focus;
extern uint32_t last_gain, last_loss;
extern uint32_t last_SDL_KEYDOWN_timestamp;
extern int last_SDL_KEYDOWN_return_value;
extern int clear_mod_keys_on_focus;          // option

int HandleEvent(SDL_Event *event);   // 1 for a quit request

// The click flags for a modifier state, the press counters, a held GUI key and a wheel amount.
uint32_t make_click_flags(uint16_t modifiers, int left, int middle, int right, bool gui_held, int wheel_y);
// The 8-bit character of a text-input event's UTF-8 text, or -1 when it is dropped.
int text_input_character(const char *utf8);
// Whether a text event at `text_time` is delivered after a key press at `key_time` whose window
// answer was `key_result`.
bool text_input_wanted(uint32_t text_time, uint32_t key_time, int key_result);

// What dispatch hands its results to: the window manager by default. Tests install their own to watch
// the calls; null puts back the window manager.
struct event_sinks {
    int (*click)(int mx, int my, uint32_t flags);
    int (*drag_in)(int mx, int my, uint32_t flags, int dx, int dy);
    int (*drag)(int mx, int my, int dx, int dy);
    void (*end_drag)();
    int (*keypress)(int x, int y, uint32_t key_code, uint32_t character, uint16_t modifiers);
};
void set_event_sinks(const event_sinks *sinks);
void reset_event_state();   // the state at program start
