#include "net/passmngr.h"

// TODO(net): the "Select Login" window.
void passmngr_open_window() {}
void passmngr_destroy_window() {}
void passmngr_resize() {}
