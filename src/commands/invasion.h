// commands/invasion.h: the invasion tool window.
#pragma once

// Binds the console's invasion commands: "invasion_win"/"iwin" open the window, "stop_invasion_seq"/"istop"
// stop its sequence; 1 when done, 0 sends the line to the server.
void init_invasion();
int command_invasion_window(char *text, int len);
int command_stop_invasion_sequence(char *text, int len);
void load_invasion_window();
void save_invasion_window();
void destroy_invasion_window();
void update_play_invasion_window();   // a half-second task

void enable_invasion_window();   // TODO(commands): allows the invasion window (any RAW_TEXT of channel 4)
