// game/mapwin.h: the full-screen map ("Map", a root window): the current map's picture with the marks,
// our position and the path's destination, the continent's picture beside it (the two swap places on a
// click), a legend and help texts, with the HUD around it. What it shows is the world's (world/map_view.h).
#pragma once
#include "world/map_view.h"

int create_map_root_window(int width, int height);
void draw_game_map(int map, int mouse_mini);
void draw_coordinates(int size_x, int size_y);

// Option variable registered by options/qdconfig.
extern int show_continent_map_boundaries;
