// render/render_hooks.h: what the renderer still asks of the subsystems above it: the height map, the
// water, the picking, the eye candy, the game window and the window manager. What a frame needs
// of the world is handed down instead (render/frame_view.h). The client's top fills this table at start-up
// (app/hooks.cpp); until then every entry answers as for a client without a map, water or windows, and
// does nothing.
#pragma once
#include <GL/gl.h>
#include <cstdint>

struct enhanced_actor;

struct render_hook_table {
    // The loaded map.
    float (*tile_height)(float x, float y); // of a height-map cell
    int (*tile_walkable)(int x, int y);     // nonzero inside the map and walkable

    // The water and the picking.
    void (*disable_water_ripples)();
    // What the frame finds under the mouse: nothing, or a kind of object (the picking code's kinds).
    void (*mark_under_mouse)(int object_id, int kind);

    // The 25 picture names of a worn-parts record, in the skin compositor's order (pants first, the saved
    // hands last), each in a field of 128 characters; false leaves the names unset.
    bool (*actor_part_names)(const enhanced_actor *parts, const char *names[25]);

    // The eye candy's own lights.
    void (*add_effect_light)(GLenum light);

    // The game window, the HUD and the window manager.
    int (*scene_window_shown)();           // the game or the new-character root window is shown
    void (*move_windows_proportionally)(float x_factor, float y_factor);
    void (*highdpi_scale_changed)();       // the drawable's high-DPI factors changed
};
extern render_hook_table render_hooks;
