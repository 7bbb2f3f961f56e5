// chat/console.h: the "#" commands (the command table and its dispatch, the command help, the command
// history and tab completion) and saving the local data. The console view is chat/console_view.h, the
// calculator chat/calc.h, the numeric aliases chat/text_aliases.h.
#pragma once
#include "chat/console_view.h"   // the console view, which the console's "find" command scrolls
#include "chat/pm_log.h"       // the away state, which the console's away command and key switch
#include "chat/text_aliases.h" // the numeric aliases, which the dispatch offers a "#" and a digit

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct text_message;

extern time_t last_save_time;        // wall-clock seconds of start-up, the last periodic save or the server's save

// A console command's handler: the text after the command word (it starts with the blank that separated
// the word from its arguments, or is the end of the line) and its length. 1 when the line is handled, 0
// when the typed line is still to go to the server.
using console_handler = int (*)(char *text, int len);

constexpr int COMMAND_NAME_SIZE = 64;   // 63 characters and the terminator

// One row of the command table; a row without a handler is a command only the server knows.
struct console_command {
    char name[COMMAND_NAME_SIZE];
    console_handler handler;
};

// Binds a command's handler: the subsystem that owns the behaviour calls this at its init. The binding
// holds from then on, also for the table init_commands builds later. In the table now, a row whose name
// equals `name` ignoring case only gets the handler (a missing one too); otherwise the row is appended
// with the name cut to 63 characters.
void add_command(const char *name, console_handler handler);
// Builds the table: the server's commands from the command-list file, then the client's own commands
// (their handlers here or bound by their owners; a command no owner bound goes to the server as typed),
// sorted by name byte-wise. Empties the table first.
void init_commands(const char *filename);
void command_cleanup();               // frees the table, the bindings, the tab-completion names and the command help
int get_command_count();
const console_command *get_command(int index);   // null out of range
const console_command *find_command(const char *name);   // the row of that name exactly (case-sensitive)

// A submitted line (its bytes and length as typed, first byte included): 1 when a local command handled
// it, else 0 (it was sent to the server, or there was nothing to send). The first byte may be rewritten
// to "#".
int test_for_console_command(char *text, int len);

// The client's own commands whose work is here; the rest are in chat/console_commands.h and their own
// subsystems.
int command_cls(char *text, int len);
int command_mem(char *text, int len);
int command_ver(char *text, int len);
int command_log_conn_data(char *text, int len);
int command_msg(char *text, int len);
int command_open_url(char *text, int len);
// The console commands that send a message: PING with the tick count, GET_DATE and GET_TIME. 1 each
// (chat/console_requests.cpp, with the other server requests).
int command_ping(char *text, int len);
int command_date(char *text, int len);
int command_time(char *text, int len);

// The command help ("commands_help.txt" of the language), loaded on first use.
int load_commands_help();             // 1 when the file was opened
void free_commands_help();
int command_commands(char *text, int len);          // "#": the command list or one command's help
int command_commands_search(char *text, int len);   // "?": searches the help

// Non-zero while the server allows the invasion tool (commands/invasion sets it): until then its four
// commands are left out of the command list and the tab completion.
extern int invasion_window_enabled;

// The history of submitted lines and the tab completion of the input line.
void add_line_to_history(const char *line, int len);
const char *history_get_line_up();    // null when the history is empty
const char *history_get_line_down();  // null when no walk is under way
void history_reset();
void history_destroy();
void add_name_to_tablist(const char *name);   // a name for tab completion, kept once ignoring case
void clear_tablist();
void do_tab_complete(text_message *line);
// The completion itself: changes the line at the cursor and moves the cursor; 1 when the line changed.
int complete_at_cursor(std::string &line, int &cursor);
// The chat channel names in their order, for completing after two at signs.
extern std::vector<std::string> (*tab_channel_names)();
void reset_tab_completer();

// save_local_data, which saves every per-character file, is in options/character_options.h.

// Every 90 minutes while connected and the own actor is not fighting: saves the local data and asks
// the server to save.
void auto_save_local_and_server(int fighting);

// Option variables registered by options/qdconfig.
extern int time_warn_h;
extern int time_warn_s;
extern int time_warn_d;
extern int dark_channeltext;
extern int write_ini_on_exit;

void new_minute_console();   // the hourly chat-log stamp and the game-time warnings
