// game/opening.h: the "Opening" root window of the start-up road: the newest lines of the display text
// over the console picture while the connection is made; a key or a click connects, or once connected
// hands over to the login window. Main thread only.
#pragma once
#include <cstdint>

struct window_info;

struct opening_state {
    int opening_out_id = 40;               // the text field; replaced by the id the toolkit gives
    int opening_win_text_width = -1;       // the size passed at creation
    int opening_win_text_height = -1;
    int nr_opening_lines = 0;              // chat-font lines that fit the height at zoom 1
};
extern opening_state opening;
extern int opening_root_win;    // -1 while there is none
extern int have_saved_langsel;  // a language was chosen once (client state)

// Makes the window for this size; changes nothing while it exists.
int create_opening_root_window(int width, int height);
// Shows the login window and destroys the opening window (opening_root_win becomes -1).
void switch_to_login();
// The window's key and click roads, as the window manager calls them; 1 when taken.
int keypress_opening_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                             uint16_t key_mod);
int click_opening_handler(window_info *win, int mx, int my, uint32_t flags);
