// game/opening.h: the opening window and the language selection window.
#pragma once

extern int opening_root_win;    // -1 until created
extern int have_saved_langsel;

int create_opening_root_window(int width, int height);
void display_langsel_win();
// Shows the login window and destroys the opening window (opening_root_win becomes -1).
void switch_to_login();
