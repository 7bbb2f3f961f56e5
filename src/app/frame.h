// app/frame.h: one frame of the client: the clear, every window through the window manager, what is
// dragged, the cursors and the swap, then the half-second tasks of the subsystems. The camera's own
// steps stay with the rendering core (render/camera.h).
#pragma once
#include <cstdint>

void draw_scene();
// The half-second tasks alone, for a pass that draws no frame (the login window's still picture).
void run_half_second_tasks();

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
