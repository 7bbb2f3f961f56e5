// render/frame_view.h: what one frame needs of the world above the renderer: the loaded map, the sky and
// the weather, the own actor and the game window. The client's top fills it before it draws (app/frame.cpp)
// and hands it down; the renderer keeps its copy for the rest of that frame and never asks upwards for
// these values. Until the first frame it is the view of a client without a map, sky or own actor.
#pragma once
#include "render/camera.h"

#include <cstdint>

struct frame_view {
    // The loaded map.
    int map_tiles_x = 0, map_tiles_y = 0;   // its size in tiles, 0 without a map
    float water_tiles_extension = 0.0f;     // how far the water reaches past the map's edge tiles
    float map_ambient[3] = {};              // red, green and blue of a dungeon's ambient light
    // (Whether the map is a dungeon is render/lights.h's `dungeon`: the minute's sun reads it between frames.)

    // The sky and the weather.
    float sky_ambient[4] = {};
    float sky_diffuse[4] = {};
    bool lightning_falling = false;
    float lightning_position[4] = {};
    float lightning_ambient[4] = {};
    bool fog_on = false;
    float far_reflection_plane = 0.0f;

    // The own actor, copied while the actors list was locked (the list is free again before drawing).
    bool have_self = false;
    camera_actor_view self = {};
    uint16_t self_cluster = 0;   // 0 without an own actor
    bool have_head = false;
    float self_head[3] = {};     // bone slot 0, relative to the actor
    // The own character's mana and food for its banner; mana is unknown until the client's top fills it.
    bool own_mana_known = false;
    int own_mana = 0, own_max_mana = 0;
    int own_food = 0, own_max_food = 0;

    // The game window.
    bool mouse_look = false;     // the game window holds the pointer
};

// Hands the renderer the view of the frame it is about to draw; it keeps a copy.
void set_frame_view(const frame_view &view);
// The view handed last.
const frame_view &current_frame_view();
