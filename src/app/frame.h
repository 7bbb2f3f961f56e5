// app/frame.h: one frame of the client: the clear, every window through the window manager, what is
// dragged, the cursors and the swap, then the half-second tasks of the subsystems. The camera's own
// steps stay with the rendering core (render/camera.h).
#pragma once
#include <cstdint>

void draw_scene();
// The half-second tasks alone, for a pass that draws no frame (the login window's still picture).
void run_half_second_tasks();

// The views that move the missiles on and let recalled effects end themselves: the console and the map
// window always, the game window only while it draws the scene (a map and our own actor). With none of
// them the frame does it, else effects recalled meanwhile (an actor that left, a buff that ended) would
// keep their records and particles for as long as the game window shows nothing.
struct views_shown {
    bool game_shown = false;
    bool game_draws = false;
    bool console_shown = false;
    bool map_shown = false;
};
bool a_view_moves_the_missiles(const views_shown &views);

struct frame_view;
// Mouse-look turns the standing own actor after the view: once the view looks more than 35 degrees aside
// from its facing, one TURN_LEFT or TURN_RIGHT per frame; nothing without mouse-look.
void turn_after_mouse_look(const frame_view &view);

// When the half-second tasks run: the first frame only notes the time; after it, a frame more than 500 ms
// after the last run runs them and notes its own time.
class half_second_clock {
public:
    bool due(uint32_t now);

private:
    bool started_ = false;
    uint32_t last_run_ = 0;
};
