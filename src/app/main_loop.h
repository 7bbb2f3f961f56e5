// app/main_loop.h: the main loop with its frame cap, actor tick and game-second catch-up, and the
// shutdown at its end. The tick, the exit flag and the game clock it keeps are in core/loop_state.h.
#pragma once
#include "core/loop_state.h"

#include <cstdint>

extern uint32_t last_time;    // tick of the last drawn frame
extern uint32_t last_frame_and_command_update;
extern int in_main_event_loop;      // 1 while events are polled and dispatched

constexpr int MINIMISED_MAX_FPS = 3;
constexpr uint32_t ACTOR_TICK_MS = 60;

int start_rendering();   // runs the loop and the shutdown; returns 0
void check_minimised_or_restore_window();

// Whether a pass at `now` draws a frame under the cap `cap` (0 none) after a frame at `last`.
bool frame_due(uint32_t now, uint32_t last, int cap);
// Whether the actors advance at `now` after their last tick at `last_tick`.
bool actor_tick_due(uint32_t now, uint32_t last_tick);
// Runs `on_second` for each whole game second due at `now`, never past second 59; advances
// `game_second` and `next_second` as it goes. Returns how many seconds ran.
int catch_up_game_seconds(uint32_t now, int &game_second, uint32_t &next_second, void (*on_second)());
// Sets the frame cap from the window's visibility: minimised or hidden gives 3, shown or maximised
// puts back limit_fps and asks for the actors again (unless the character-creation window is shown).
void apply_window_visibility(bool hidden_or_minimised, bool shown_or_maximised);
// Pops every queued server message in arrival order and hands it to the dispatcher, or, for the network
// thread's notice of a dropped connection, to the connection's report of it; frees each record.
struct queue_t;
void handle_server_messages(queue_t *message_queue);
