// game/hud_misc_window.h: the "Misc" window in the lower part of the right HUD strip: from the bottom up
// the compass (its needle turned with the camera), the analogue and the digital clock of the game time, the
// research bar and the HUD timer; from the top down the skills with their levels. Hovering shows the time
// and date, our tile, the research estimate or a skill's experience to go; clicking asks the server for the
// time or our place, starts "#research" or picks the skill for the stats bar. Its menu, bound to the whole
// right strip, switches the HUD's parts and a few options.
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
    int knowledge_bar_height = 0;
    // One skill row: its height, the text's ink height and y offset, the name-and-level width and zoom.
    int side_stats_bar_height = 0, side_stats_bar_text_height = 0, side_stats_bar_text_offset = 0,
        side_stats_bar_text_width = 0;
    float side_stats_bar_text_zoom = 1.0f;
    int num_disp_stat = 13;    // skill rows shown, never below 0
    int first_disp_stat = 0;   // the list's scroll position
    int stat_mouse_is_over = -1;
    int mouse_over_knowledge_bar = 0;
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
enum misc_part : int {
    MISC_NONE, MISC_STATS, MISC_TIMER, MISC_KNOWLEDGE_BAR, MISC_DIGITAL_CLOCK, MISC_ANALOG_CLOCK, MISC_COMPASS,
};
misc_part misc_part_at(const window_info &win, int my);
// The skill rows that fit between the top limit (the quickbar's or quick-spell window's bottom) and the
// list's bottom on screen, each `row` high: the count (0 when none fits) and the first row shown.
struct stat_rows {
    int count, first;
};
stat_rows fit_stat_rows(int top_limit, int list_bottom, int row, int first);
// The menu's lines by their effect, for its handler.
int context_hud_handler(window_info *win, int widget_id, int mx, int my, int option);
