#include "ui/popup.h"

// TODO(ui): the popup list and popup windows.

void popup_init() {}
void display_server_popup_win(const char *) {}

// Option variables; registration sets them to their defaults again.
int use_server_pop_win = 1;
