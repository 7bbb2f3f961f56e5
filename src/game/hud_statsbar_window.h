// game/hud_statsbar_window.h: the "Stats Bar" along the bottom of the screen above the icon bar: the
// gauges of ethereal points, food, material points, carry load and optionally action points, the watched
// skills' experience gauges pushed to the right, their menus, and our last damage and heal.
#pragma once
#include <cstddef>
#include <cstdint>

struct window_info;

constexpr int MAX_WATCH_STATS = 5;

struct last_health_change {
    int amount;
    uint32_t time;   // SDL tick of the change, 0 none
};

struct statsbar_digits {
    uint32_t last_exp = 0;
    int digits = 0;
    int last_selected = 0;
};

// The bar's state and its layout, which the UI-scale handler computes and the drawing and menus read.
struct statsbar_state {
    int stats_bar_win = -1;
    int watch_this_stats[MAX_WATCH_STATS] = {13, 0, 0, 0, 0};   // 1-based statsinfo indices, 0 empty
    int actual_num_disp_stats = 1;
    int stats_bar_len = 0;             // L, every gauge's length
    int player_statsbar_bar_height = 0;
    int scaled_line = 0;
    int stats_bar_text_len = 0;        // T, room for a fixed gauge's number
    int exp_bar_text_len = 0;          // E, room for an experience gauge's number
    int mana_bar_start_x = 0, food_bar_start_x = 0, health_bar_start_x = 0, load_bar_start_x = 0,
        action_bar_start_x = 0, exp_bar_start_x = 0;
    int statbar_cursor_x = -1;
    last_health_change last_damage = {0, 0};
    last_health_change last_heal = {0, 0};
    size_t cm_id = static_cast<size_t>(-1);
    size_t cm_id_ap = static_cast<size_t>(-1);
    statsbar_digits digit_cache[13];
    bool digit_cache_filled = false;
    uint32_t last_width_check = 0;
};
extern statsbar_state statsbar;
inline int &stats_bar_win = statsbar.stats_bar_win;

// Makes the window on first use, then lays it out.
void init_stats_display();
// A click on skill `stat` (1-13) in the stats tab or the misc window, with its click flags.
void handle_stats_selection(int stat, uint32_t flags);
void set_last_damage(int amount);
void set_last_heal(int amount);
last_health_change get_last_damage();
last_health_change get_last_heal();
void init_hud_statsbar_window();   // our damage and heals, and the stats tab's clicks, reach the bar
void get_statsbar_watched_stats(int *values);         // five values
void set_statsbar_watched_stats(const int *values);   // cleaned: out of range 0, slot 0 never empty

// The layout rule: gauge length L and the number of experience gauges m that fit, for a drawable width,
// the HUD's right margin, T, E, k fixed gauges, n wanted experience gauges and the largest length.
struct statsbar_fit {
    int bar_len;
    int exp_gauges;   // not clamped to 0-5
};
statsbar_fit statsbar_layout(int screen_width, int margin_x, int text_len, int exp_text_len, int fixed, int wanted,
                             int max_len);
