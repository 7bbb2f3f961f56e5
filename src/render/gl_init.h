// render/gl_init.h: the program's one SDL window with its GL compatibility context, the video-mode
// table, the drawable size and high-DPI factors, the 3D projection and a few context queries.
#pragma once
#include "core/signal.h"

#include <SDL.h>

struct video_mode_t {
    int width;
    int height;
    int bpp;
    char *name; // "%dx%dx%d", filled in when the options are registered
};

inline constexpr int video_modes_count = 34;
extern video_mode_t video_modes[video_modes_count];

struct gl_context_info_t {
    int profile; // SDL profile mask: 1 core, 2 compatibility, 4 ES
    int major;
    int minor;
    char description[80];
};
extern gl_context_info_t gl_context_info;

extern SDL_Window *qd_gl_window;
extern SDL_GLContext qd_gl_context;
extern SDL_Surface *icon_bmp;

extern int window_width;  // drawable size in pixels
extern int window_height;
extern float window_highdpi_scale_width;
extern float window_highdpi_scale_height;
extern int bpp;
extern int have_stencil;
extern int video_mode_set;
extern int log_next_window_resize;

// Option variables read here.
extern int full_screen;
extern int video_mode;
extern int video_user_width;
extern int video_user_height;
extern int disable_focus_clickthrough;
extern int enable_screensaver;
extern int disable_gamma_adjust;
extern float gamma_var;
extern float perspective;
extern float near_plane;
extern float far_plane;
extern int isometric;

extern double skybox_view[16]; // the sky's projection matrix

// Width and height of video mode m: 0 the user-defined size, 1..34 the table row, anything else row 1.
void get_video_mode_size(int mode, int *width, int *height);

// SDL's video subsystem alone, ahead of init_video: where no session bus is known it forks a D-Bus
// launcher, so a thread that is to run beside the window's start begins after it. init_video starts the
// subsystem itself when this was not called before it.
void start_video_subsystem();
void init_video();
int switch_video(int mode, int full_screen_flag);
void toggle_full_screen();
void set_client_window_size(int width, int height);
void update_window_size_and_scale();
// What the window tells the windows and the scaling above it: `window_resized_proportionally` with the new
// size over the old one in x and y when a windowed client's window was resized at start-up, and
// `highdpi_scale_changed` when the drawable's high-DPI factors changed.
extern quenvar_dovri::event_signal<float, float> window_resized_proportionally;
extern quenvar_dovri::event_signal<> highdpi_scale_changed;
void highdpi_scale(int *x, int *y);
float get_highdpi_scale();
// The projection of the 3D view beside the HUD strips at the right and the bottom.
void resize_root_window(int hud_width, int hud_height);
// The window's depth and stencil as the frame's clear left them: the frame notes its clear, and the first
// 3D view of the frame takes the note, so that it clears them again only when it is not the first or
// something drew into them since.
void note_frame_clear();
bool take_frame_clear();
// Logs every pending GL error under the caller's file and line; returns the last one (0 for none).
unsigned int print_gl_errors(const char *file, int line);
int gl_context_version();
const char *gl_context_version_string();
int max_supported_glsl_version();
void update_SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH();
void gl_window_cleanup();
