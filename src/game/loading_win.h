// game/loading_win.h: the loading window with its progress bar.
#pragma once

extern int loading_win;   // -1 when there is none

int create_loading_win(int width, int height, int snapshot);
void update_loading_win(const char *text, float increment);
void destroy_loading_win();
// The loading window follows the map switch (world/map.h): opened at the window's size as a map starts
// loading, its bar moved by the load's progress, closed once the map is in place.
void init_loading_win();
