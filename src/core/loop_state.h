// core/loop_state.h: what the main loop and event dispatch (app/) publish to every subsystem: the pass's
// tick, the exit flag, the game clock, the pointer and its buttons, the own actor's tile, the click-flag
// bits handed to click handlers and the codes of the user events that other threads post to the main
// thread.
#pragma once
#include <atomic>
#include <cstdint>

extern uint32_t cur_time;           // SDL tick taken once per main-loop pass, after event dispatch
extern uint32_t last_time;          // cur_time of the last drawn frame
extern uint32_t next_second_time;   // tick at which the next game second falls due
extern int exit_now;                // 1 ends the main loop after the current pass
extern int max_fps;                 // frame cap, 0 none; 3 while hidden or minimised
extern int limit_fps;               // the option behind max_fps
extern float fps_average;           // frames a second over the last five seconds, kept by the frame

// The server's game clock; the main loop advances the second, server messages set both.
extern int real_game_minute;   // 0..359
extern int real_game_second;   // 0..59

extern int mouse_x, mouse_y;   // drawable pixels, y from the top

// The own actor's place, for the code below the actors and beside them on the map (the toolkit's and the
// chat's texts, bags, marks, the pathfinder, the minimap). The actors write it whenever our actor comes,
// goes or changes its place: when it becomes our actor or leaves the list, after the frame's animation
// step and the pass's actor tick, and after a buff changes its pace; known is 0 without an own actor.
// Main thread only.
struct own_tile_state {
    int known = 0;
    int x = 0, y = 0;             // the tile (x_tile_pos, y_tile_pos)
    double x_pos = 0.0, y_pos = 0.0;   // world units, the cell's corner while it stands
};
extern own_tile_state own_tile;
// The own actor's step time in ms, -1 without an own actor; the path walker's timer reads it on its own
// thread.
extern std::atomic<int> own_step_duration;
// Consecutive events with the button held: 1 for the press itself, 0 while released.
extern int left_click, right_click, middle_click;

// Bits of click_flags beyond the key modifiers.
constexpr uint32_t CLICK_MODIFIER_MASK = 0x3C3;   // shift, control and alt, left and right
constexpr uint32_t CLICK_WHEEL_DOWN = 0x00800000;
constexpr uint32_t CLICK_WHEEL_UP = 0x01000000;
constexpr uint32_t CLICK_LEFT = 0x04000000;
constexpr uint32_t CLICK_MIDDLE = 0x08000000;
constexpr uint32_t CLICK_RIGHT = 0x10000000;

// User event codes (SDL_USEREVENT, in the event's code field).
enum user_event_code : int {
    EVENT_MOVEMENT_TIMER = 0,
    EVENT_UPDATE_PARTICLES = 1,
    EVENT_UPDATES_DOWNLOADED = 2,
    EVENT_DOWNLOAD_COMPLETE = 3,
    EVENT_CUSTOM_UPDATE_COMPLETE = 4,
    EVENT_RESTART_SPELL_SOUNDS = 5,   // the sound update after a restart of the sound system
};
