// commands/invasion.h: the invasion tool as the rest of the client reaches it: enabled by the server (a text
// on the moderator channel), opened and stopped by console commands, driven once per frame, its window's
// settings read from and written to the client state.
#pragma once

// Binds the console's invasion commands: "invasion_win"/"iwin" open the window, "stop_invasion_seq"/"istop"
// stop its sequence; 1 when done, 0 (the tool not enabled yet) sends the line to the server.
void init_invasion();
int command_invasion_window(char *text, int len);
int stop_invasion_sequence(char *text, int len);
void display_invasion_win();
void load_invasion_window();
void save_invasion_window();
void destroy_invasion_window();
void update_play_invasion_window();   // once per drawn frame

void enable_invasion_window();   // any RAW_TEXT of the moderator channel
