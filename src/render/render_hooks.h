// render/render_hooks.h: what the renderer still asks of the subsystems above it: the picking. (The
// height map is its own, render/height_map.h.) What it tells is a signal (render/lights.h, render/noise.h,
// render/gl_init.h); what a frame needs of the world is handed down (render/frame_view.h). The client's
// top fills this table at start-up (app/hooks.cpp); until then it does nothing.
#pragma once
#include <GL/gl.h>
#include <cstdint>

struct render_hook_table {
    // What the frame finds under the mouse: nothing, or a kind of object (the picking code's kinds).
    void (*mark_under_mouse)(int object_id, int kind);
};
extern render_hook_table render_hooks;
