// render/render_hooks.h: what the renderer asks of the subsystems above it: the loaded map, the sky and
// the weather, the own actor, the connection, the eye candy, the game window and the window manager. The
// renderer includes none of them; the client's top fills this table at start-up (app/hooks.cpp), as a
// game engine hands its renderer the functions it may call. Until then every entry answers as for a
// client without a map, sky, weather, own actor or connection, and does nothing.
#pragma once
#include <GL/gl.h>
#include <cstdint>

struct camera_actor_view;
struct enhanced_actor;

struct render_hook_table {
    // The loaded map.
    int (*map_tiles_x)();                   // its size in tiles, 0 without a map
    int (*map_tiles_y)();
    float (*water_tiles_extension)();       // how far the water reaches past the map's edge tiles
    int (*is_dungeon)();
    const float *(*map_ambient)();          // red, green and blue of a dungeon's ambient light
    float (*tile_height)(float x, float y); // of a height-map cell
    int (*tile_walkable)(int x, int y);     // nonzero inside the map and walkable

    // The sky, the weather and the water.
    int (*time_frozen)();                   // the sky's clock is held (the game clock is not followed)
    int (*sky_update_delay)();              // game seconds between sky colour updates, 0 for none
    void (*update_sky_positions)();
    void (*update_sky_colours)();
    const float *(*sky_ambient_colour)();   // four values each
    const float *(*sky_diffuse_colour)();
    float (*weather_intensity)();
    int (*lightning_falling)();
    const float *(*lightning_position)();        // four values
    const float *(*lightning_ambient_colour)();  // four values
    int (*fog_on)();
    float (*far_reflection_plane)();
    void (*disable_water_ripples)();
    // What the frame finds under the mouse: nothing, or a kind of object (the picking code's kinds).
    void (*mark_under_mouse)(int object_id, int kind);

    // The own actor, copied while the actors list is locked, which is released again before the call
    // returns. False, or cluster 0, when there is none.
    bool (*own_actor_camera_view)(camera_actor_view *view);
    uint16_t (*own_actor_cluster)();
    bool (*own_actor_head_position)(float position[3]);   // bone slot 0, relative to the actor
    // The 25 picture names of a worn-parts record, in the skin compositor's order (pants first, the saved
    // hands last), each in a field of 128 characters; false leaves the names unset.
    bool (*actor_part_names)(const enhanced_actor *parts, const char *names[25]);

    // The connection to the game server.
    int (*send_to_server)(const unsigned char *data, int length);   // bytes queued, or less on failure
    int (*flush_to_server)();

    // The eye candy's own lights.
    void (*add_effect_light)(GLenum light);

    // The game window, the HUD and the window manager.
    int (*game_window_has_mouse)();        // mouse-look: the game window holds the pointer
    int (*scene_window_shown)();           // the game or the new-character root window is shown
    void (*move_windows_proportionally)(float x_factor, float y_factor);
    void (*highdpi_scale_changed)();       // the drawable's high-DPI factors changed
};
extern render_hook_table render_hooks;
