// commands/invasion.h: the invasion tool window.
#pragma once

void load_invasion_window();
void save_invasion_window();
void destroy_invasion_window();
void update_play_invasion_window();   // a half-second task

void enable_invasion_window();   // TODO(commands): allows the invasion window (any RAW_TEXT of channel 4)
