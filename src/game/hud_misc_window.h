// game/hud_misc_window.h: the "Misc" window in the lower part of the right HUD strip: from the bottom up
// the compass (its needle turned with the camera), the analogue clock and the digital clock of the game
// time; hovering shows the time and date or our tile, clicking asks the server for the time or our place.
// Its menu, bound to the whole right strip, switches the HUD's parts and a few options.
#pragma once
#include <cstddef>
#include <cstdint>

struct window_info;

struct misc_window_state {
    int misc_win = -1;
    size_t cm_hud_id = static_cast<size_t>(-1);
    int compass_size = 64, analog_clock_size = 64;
    int digital_clock_height = 0;
    float digital_clock_zoom = 1.0f;
    int hud_margin = 3;
    int quickbar_misc_sep = 5;
    int mouse_over_clock = 0, mouse_over_compass = 0;
    int cm_sound_enabled = 0, cm_music_enabled = 0, cm_minimap_shown = 0, cm_rangstats_shown = 0;
    int last_window_width = -1, last_window_height = -1, last_hud_x = -1;
};
extern misc_window_state misc_window;

// Makes the window and its menu on first use, then sizes and places it.
void init_misc_display();
// The window's height and the gap the quickbar keeps above it; 0 without the window.
int get_min_hud_misc_len_y();
// The window's part that a y inside it falls on (y from the window's top), for the mouse and the clicks.
enum misc_part : int { MISC_NONE, MISC_DIGITAL_CLOCK, MISC_ANALOG_CLOCK, MISC_COMPASS };
misc_part misc_part_at(const window_info &win, int my);
// The menu's lines by their effect, for its handler.
int context_hud_handler(window_info *win, int widget_id, int mx, int my, int option);
