#include "game/opening.h"

// TODO(game): the opening screen and the language selection window.

int opening_root_win = -1;
int have_saved_langsel = 0;

int create_opening_root_window(int, int) { return opening_root_win; }
void display_langsel_win() {}
