// game/update_window.h: the updater's restart notice ("Update", a root window): the update is complete,
// the client restarts when the countdown ends, at Return or at the restart button.
#pragma once

extern int update_root_win;   // -1 until the restart notice is made

int create_update_root_window(int width, int height, int countdown);
void init_update_window();   // shows the notice when the updater asks for a restart
