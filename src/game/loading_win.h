// game/loading_win.h: the loading window with its progress bar.
#pragma once

extern int loading_win;   // -1 when there is none

int create_loading_win(int width, int height, int snapshot);
void update_loading_win(const char *text, float increment);
void destroy_loading_win();
