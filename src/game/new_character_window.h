// game/new_character_window.h: the character-creation screen. A full-window root window over the creation
// map with the preview actor, the recent chat and two hints; the "Advice" window with its blinking help
// line; the side panel with the design page and the name and password page. The design itself and the
// fields' rules are character/new_character.
#pragma once
#include <cstdint>

struct window_info;

struct newchar_screen_state {
    // All -1 while absent; the root's id is layout.newchar_root_win (ui/screen_layout.h).
    int newchar_advice_win = -1, newchar_hud_win = -1, color_race_win = -1, namepass_win = -1, tooltip_win = -1;
    float controls_custom_scale = 1.0f;
    int old_use_windowed_chat = 0;
    // The tooltip: the text, where, and which book (1 the P2P box) it belongs to.
    const char *tooltip = nullptr;
    int tooltip_x = 0, tooltip_y = 0;
    int newchar_mouseover = 0;
    uint32_t newchar_mouseover_time = 0;
    // The advice's help line and its blink.
    const char *advice_shown_last = nullptr;
    int advice_blink = 0;
    uint32_t advice_blink_time = 0;
    int frame_count = 0;
    int in_reconnect = 0;
    uint32_t last_turn_time = 0;
};
extern newchar_screen_state newchar_screen;

// Opens the screen: the first time (and after a creation's log-in) with a random design, else as it was.
int create_newchar_root_window();
// The side panel at the present size, with the controls' scale back at 1.0.
void resize_newchar_hud_window();
// Destroys every window of the screen (the log-in after a creation).
void destroy_new_character_interface();
// CREATE_CHAR_OK: logs in with the new name and password.
void login_from_new_char();

// The panel's width rule for a root window of this size and scale, at most half its width.
int newchar_hud_width(const window_info &root);
// The advice line's blink: whether the line is drawn at this blink count.
inline bool advice_line_drawn(int blink) { return blink == 0 || blink % 4 != 0; }
// Where a tooltip of `text_width` starts so that it ends before the panel's right side.
int newchar_tooltip_x(int mouse_x, int text_width, int widest_char, int hud_x);
