#include "ui/named_colours.h"

// TODO(ui): reading the named colours file and the built-in defaults table.

gui_rgb gui_color = {0.77f, 0.57f, 0.39f};
gui_rgb gui_invert_color = {0.0f, 0.0f, 0.0f};

void init_named_colours() {}
