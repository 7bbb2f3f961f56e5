// world/minimap.h: the minimap window.
#pragma once

extern float minimap_size_coefficient;
// Kept in the client state.
extern float minimap_tiles_distance;
extern int open_minimap_on_start;

void display_minimap();
// Reloads the minimap's pictures for the current map (the map switch's last step); 1 when done.
int change_minimap();

// Option variables registered by options/qdconfig.
extern int pin_minimap;
extern int rotate_minimap;
