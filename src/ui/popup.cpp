#include "ui/popup.h"

// TODO(ui): the popup list and popup windows.

void popup_init() {}

// Option variables; registration sets them to their defaults again.
int use_server_pop_win = 1;
