// game/rules_root.h: the full-screen "Rules" window that a player must accept before playing: the rules'
// display list in a framed box, a countdown, and the "I Accept" button that appears once the countdown
// has run out and the list has been read to its end; accepting shows the window that follows. The
// server's DISPLAY_CLIENT_WINDOW kinds 1 and 2 open the rules tab or force this window. Main thread only.
#pragma once
#include <cstdint>

// The full-screen window's state beside the rules' own (books/rules.h).
struct rules_root_state {
    int rules_root_accept_id = -1;
    int next_win_id = -1;       // shown after acceptance
    int last_display = -1;      // -1 until set up in this run; 1 while the list must be rebuilt for it; 0 once built
    int text_box_width = 0, text_box_height = 0;
    int box_border_x = 0, ui_seperator_y = 0;
};
extern rules_root_state rules_root;

// Makes (or reuses) the window for the screen size; the countdown becomes 2 x seconds half-seconds.
int create_rules_root_window(int width, int height, int next_window, int seconds);
// DISPLAY_CLIENT_WINDOW kinds 1 and 2, with the bytes after the kind.
void highlight_rule(int kind, const unsigned char *data, int length);
// Accepting, as the button and Return do once the countdown and the reading are done.
void accept_rules();
// The window that shows the follow-up byte of a kind 2 request (made when missing).
int rules_follow_up_window(uint8_t which);
// The login window's new-character button: the creation screen, after the rules (15 seconds) when the rules
// window was not set up yet in this run; once accepted they do not come again.
void open_new_character_screen(int width, int height);
