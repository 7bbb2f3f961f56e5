// app/main_loop.h: the main loop with its frame cap, actor tick and game-second catch-up, and the
// shutdown at its end. The tick, the exit flag and the game clock it keeps are in core/loop_state.h.
#pragma once
#include "core/loop_state.h"

#include <cstdint>

extern uint32_t last_frame_and_command_update;
extern int in_main_event_loop;      // 1 while events are polled and dispatched

constexpr int MINIMISED_MAX_FPS = 3;
constexpr uint32_t ACTOR_TICK_MS = 60;

int start_rendering();   // runs the loop and the shutdown; returns 0
void check_minimised_or_restore_window();

// The frame cap's schedule: frame k after the origin falls due at origin + ceil(k * 1000 / cap) ticks, so
// the frames keep the configured rate on average (60 a second for 60, not the 58.8 of whole-tick gaps).
// A pass that comes more than a frame late draws once and the schedule starts again from it.
struct frame_schedule {
    uint32_t origin = 0;   // tick the frames are counted from
    uint32_t last = 0;     // tick of the last frame
    uint32_t frames = 0;   // frames since origin
    int cap = 0;           // the cap the schedule runs under
    bool started = false;  // a frame was drawn
};
// Whether a pass at `now` draws under `cap` (0: every pass draws); counts the frame when it does. The
// first frame and the first one after the cap changed are due one interval after the last frame.
bool take_frame(frame_schedule &schedule, uint32_t now, int cap);
// Ticks from `now` until the next frame falls due under `cap`; 0 when one is due or there is no cap.
uint32_t ticks_to_next_frame(const frame_schedule &schedule, uint32_t now, int cap);
// Ticks from `now` until the tick `when`; 0 when it has passed (either half of the wrapping tick range).
uint32_t ticks_until(uint32_t now, uint32_t when);
// How long a pass at `now` that has done its work may wait: until the next frame, the next actor tick
// (with a map) or the next game second, at most MAX_PASS_WAIT_MS; 0 without a cap.
uint32_t pass_wait_ticks(const frame_schedule &schedule, uint32_t now);
// Sleeps until a window-system event arrives or `timeout` ticks pass; the event stays in the queue. Events
// pushed from other threads (SDL_PushEvent) wake it too.
void wait_for_event_or_timeout(uint32_t timeout);
// The longest a pass waits, so that work that other threads hand over without an event (the server's
// messages) waits no longer than this.
constexpr uint32_t MAX_PASS_WAIT_MS = 20;
// Whether the actors advance at `now` after their last tick at `last_tick`.
bool actor_tick_due(uint32_t now, uint32_t last_tick);
// Runs `on_second` for each whole game second due at `now`, never past second 59; advances
// `game_second` and `next_second` as it goes. Returns how many seconds ran.
int catch_up_game_seconds(uint32_t now, int &game_second, uint32_t &next_second, void (*on_second)());
// Sets the frame cap from the window's visibility: minimised or hidden gives 3, shown or maximised
// puts back limit_fps and asks for the actors again (unless the character-creation window is shown).
void apply_window_visibility(bool hidden_or_minimised, bool shown_or_maximised);
// Hands the queued server messages in arrival order to the dispatcher, or, for the network thread's
// notice of a dropped connection, to the connection's report of it, for as long as the last frame took
// to draw, at least SERVER_MESSAGE_BUDGET_MS and at most MAX_SERVER_MESSAGE_BUDGET_MS: a flood then
// leaves the frame, the events and the quit to the rest of the pass, and the next pass goes on with the
// messages left, without waiting.
// The login window and the opening window before it show a still picture: it changes with an event (keys,
// the mouse, the window shown or exposed), a server message (the network thread's report of a lost
// connection among them), the login's text cursor's blink, or what a timer changed. While one of them is the
// screen, a frame whose cap falls due is drawn only when an event or a message came since the last drawn
// frame, or the screen's interval after it: STILL_FRAME_MS at the login window (the blink's pace),
// OPENING_STILL_FRAME_MS at the opening window, which has no cursor and whose lines the connection adds
// after an event, a message or a new line of the display text.
constexpr uint32_t STILL_FRAME_MS = 100;
constexpr uint32_t OPENING_STILL_FRAME_MS = 500;
struct still_frame {
    bool changed = true;   // an event or a message since the last drawn frame
    uint32_t last_drawn = 0;
    int lines = -1;        // the display text's line count the frame last saw
};
// A line added to the display text (the connection's, or one a timer writes) changes the opening's
// picture: a count other than the one last seen marks the frame changed.
void note_display_lines(still_frame &frame, int lines);
// The interval of the still picture on the screen, 0 where the screen is not one (any other root window,
// or a map loaded).
uint32_t still_screen_interval();
// Whether a frame that fell due at `now` is drawn, with `interval` the screen's still interval (0: every
// due frame is drawn). Notes the drawn frame.
bool draw_still_frame(still_frame &frame, uint32_t now, uint32_t interval);

struct queue_t;
void handle_server_messages(queue_t *message_queue);
constexpr uint32_t SERVER_MESSAGE_BUDGET_MS = 10;
constexpr uint32_t MAX_SERVER_MESSAGE_BUDGET_MS = 100;
constexpr unsigned SERVER_MESSAGE_BUDGET_STEP = 4;   // messages between two looks at the clock
