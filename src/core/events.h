// core/events.h: dispatch of SDL events to the windows, the click flags, and the user events other
// threads post.
#pragma once
#include <SDL.h>
#include <cstdint>

// User event codes (SDL_USEREVENT, in the event's code field).
enum user_event_code : int {
    EVENT_MOVEMENT_TIMER = 0,
    EVENT_UPDATE_PARTICLES = 1,
    EVENT_UPDATES_DOWNLOADED = 2,
    EVENT_DOWNLOAD_COMPLETE = 3,
    EVENT_CUSTOM_UPDATE_COMPLETE = 4,
};

// Bits of click_flags beyond the key modifiers.
constexpr uint32_t CLICK_MODIFIER_MASK = 0x3C3;   // shift, control and alt, left and right
constexpr uint32_t CLICK_WHEEL_DOWN = 0x00800000;
constexpr uint32_t CLICK_WHEEL_UP = 0x01000000;
constexpr uint32_t CLICK_LEFT = 0x04000000;
constexpr uint32_t CLICK_MIDDLE = 0x08000000;
constexpr uint32_t CLICK_RIGHT = 0x10000000;

extern int mouse_x, mouse_y;                 // drawable pixels
extern int left_click, right_click, middle_click;
extern int qd_input_focus;
extern uint32_t last_gain, last_loss;
extern uint32_t last_SDL_KEYDOWN_timestamp;
extern int last_SDL_KEYDOWN_return_value;
extern int clear_mod_keys_on_focus;          // option
extern int sdl_cursors;                      // option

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
    void (*drag_in)(int mx, int my, uint32_t flags, int dx, int dy);
    int (*drag)(int mx, int my, int dx, int dy);
    void (*end_drag)();
    int (*keypress)(int x, int y, uint32_t key_code, uint32_t character, uint16_t modifiers);
};
void set_event_sinks(const event_sinks *sinks);
void reset_event_state();   // the state at program start
