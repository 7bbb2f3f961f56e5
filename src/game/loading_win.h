// game/loading_win.h: the "Loading window": a progress bar with a message line over the login picture
// while the client starts, or over a snapshot of the last frame while a map loads. An update draws and
// shows its frame at once, since its callers hold up the main loop, but at most once every
// LOADING_DRAW_MS: each frame costs a buffer swap (a wait for the display's refresh on a graphics card, a
// copy of the whole frame on a software renderer), and start-up updates the window dozens of times within a
// fraction of a second. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "render/textures.h"

// The bar's corners: two in sky blue, two in violet.
inline constexpr float load_bar_colors[12] = {0.086f, 0.659f, 0.988f, 0.086f, 0.659f, 0.988f,
                                              0.294f, 0.173f, 0.69f,  0.294f, 0.173f, 0.69f};

struct loading_win_state {
    int loading_win_progress_bar = -1;
    int use_snapshot = 0;              // 1: the background is a copy of the screen
    int loading_texture = -1;          // GL name of the snapshot, -1 when none
    texture_handle loading_texture_handle = TEXTURE_HANDLE_NONE;   // the picture file
    float frac_x = 1.0f, frac_y = 1.0f;   // the part of the texture that holds the picture
    int progressbar_height = 0;
    char version_str[250] = {};           // shown above the bar; empty over a snapshot
    unsigned char text_buffer[512] = {};  // the message, wrapped, colour code first
    float total_progress = 0.0f;          // per cent
    int frames_drawn = 0;
    uint32_t last_drawn_ms = 0;           // the tick of the last frame drawn
};
constexpr uint32_t LOADING_DRAW_MS = 100;
// Whether an update at tick `now` draws: the first one, and any other once LOADING_DRAW_MS have passed
// since the last frame drawn. The one that fills the bar is no exception: the window goes right after
// it, and the next frame drawn is the screen that follows.
bool loading_draw_due(const loading_win_state &state, uint32_t now);
extern loading_win_state loading;
extern int loading_win;   // -1 when there is none

// The smallest power-of-two texture from 1024 x 512 up that holds a frame of this size.
struct snapshot_size {
    int width, height;
};
snapshot_size snapshot_texture_size(int width, int height);

// Creates the window (snapshot 1: the last frame becomes its background) and returns its id; a window that
// exists is returned as it is (a snapshot asked for is still taken).
int create_loading_win(int width, int height, int snapshot);
// Adds to the progress (clamped to 100), takes a message of at most 255 characters, and draws the window
// when loading_draw_due says so; 0 when there is no loading window.
int update_loading_win(const char *message, float increment);
void destroy_loading_win();
// The loading window follows the map switch (world/map.h): opened at the window's size as a map starts
// loading, its bar moved by the load's progress, closed once the map is in place.
void init_loading_win();
