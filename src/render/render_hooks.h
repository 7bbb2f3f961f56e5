// render/render_hooks.h: what the renderer still asks of the subsystems above it: the height map and
// the picking. What it tells is a signal (render/lights.h, render/noise.h,
// render/gl_init.h); what a frame needs of the world is handed down (render/frame_view.h). The client's
// top fills this table at start-up (app/hooks.cpp); until then every entry answers as for a client
// without a map, and does nothing.
#pragma once
#include <GL/gl.h>
#include <cstdint>

struct render_hook_table {
    // The loaded map.
    float (*tile_height)(float x, float y); // of a height-map cell
    int (*tile_walkable)(int x, int y);     // nonzero inside the map and walkable

    // What the frame finds under the mouse: nothing, or a kind of object (the picking code's kinds).
    void (*mark_under_mouse)(int object_id, int kind);
};
extern render_hook_table render_hooks;
