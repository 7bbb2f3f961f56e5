#include "world/minimap.h"

// TODO(world): the minimap window.

float minimap_size_coefficient = 1.0f;
// TODO(world): the minimap's own defaults for these two.
float minimap_tiles_distance = 0.0f;
int open_minimap_on_start = 0;

void display_minimap() {}
int change_minimap() { return 1; }

// Option variables; registration sets them to their defaults again.
int pin_minimap = 0;
int rotate_minimap = 1;
