// chat/console.h: the console root window, its input line and history, the "#" commands, text aliases
// and saving the local data.
#pragma once
#include "chat/pm_log.h"   // the away state, which the console's away command and key switch

#include <cstdint>
#include <ctime>

struct text_message;

extern time_t last_save_time;        // wall-clock seconds of start-up, the last periodic save or the server's save

extern int console_root_win;   // -1 until created
int create_console_root_window(int width, int height);
void toggle_console_scrollbar(int *var);
void init_commands(const char *filename);
void command_cleanup();
void history_destroy();
void init_text_aliases();
void add_name_to_tablist(const char *name);   // a name for tab completion, kept once
int command_log_conn_data(char *text, int len);
int command_save_res(char *text, int len);
int command_reset_res(char *text, int len);
// save_local_data, which saves every per-character file, is in options/character_options.h.
void auto_save_local_and_server();

void clear_console();                 // after the display buffer was cleared
int get_total_nr_lines();             // the console's wrapped lines
int get_console_text_width();         // the width of the console's text area, -1 before the window exists
void update_console_win(text_message *msg);   // counts a stored line, or uncounts a dropped one
// The input field's height changed: the console's text area takes the rest. 1 when the console has one.
int console_input_resized();
void history_grep(const char *text, int len);  // scrolls the console to the last line holding the text

// Option variables registered by options/qdconfig.
extern int console_scrollbar_enabled;
extern int console_input_at_top;
extern int time_warn_h;
extern int time_warn_s;
extern int time_warn_d;
extern int dark_channeltext;
extern int write_ini_on_exit;

// The console commands that send a message: PING with the tick count, GET_DATE and GET_TIME. 1 each.
// The other local handlers are in chat/console_commands.h.
int command_ping(char *text, int len);
int command_date(char *text, int len);
int command_time(char *text, int len);
void new_minute_console();   // the hourly chat-log stamp and the game-time warnings

// A submitted "#" line (its bytes and length as typed): 1 when a local command handled it, else 0 (it was
// sent to the server, or there was nothing to send). The first byte may be rewritten to "#".
int test_for_console_command(char *text, int len);

// The command history and tab completion of the input line.
void add_line_to_history(const char *line, int len);
void history_reset();
void do_tab_complete(text_message *line);
void reset_tab_completer();
