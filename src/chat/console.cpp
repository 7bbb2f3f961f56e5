#include "chat/console.h"

#include "chat/text.h"
#include "options/translate.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// TODO(chat): the console window, command table, history and name completion, "#find" and aliases.

time_t last_save_time = 0;

int console_root_win = -1;
int create_console_root_window(int, int) { return console_root_win; }

void toggle_console_scrollbar(int *var)
{
    if (var != nullptr)
        *var = !*var;
}

void init_commands(const char *) {}
void command_cleanup() {}
void history_destroy() {}
void init_text_aliases() {}

// TODO(chat): tab completion reads these names.
namespace {
std::vector<std::string> tab_names;
}

void add_name_to_tablist(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    if (std::find(tab_names.begin(), tab_names.end(), name) == tab_names.end())
        tab_names.emplace_back(name);
}
int command_log_conn_data(char *, int) { return 1; }
void clear_console() {}
int get_total_nr_lines() { return 0; }
// TODO(chat): the console window's text width and its line count.
int get_console_text_width() { return -1; }
void update_console_win(text_message *) {}
// TODO(chat): the console's text field and scroll bar take the height the input field leaves.
int console_input_resized() { return 0; }
void history_grep(const char *, int) {}

// Option variables; registration sets them to their defaults again.
int console_scrollbar_enabled = 1;
int console_input_at_top = 0;
int time_warn_h = -1;
int time_warn_s = -1;
int time_warn_d = -1;
int dark_channeltext = 0;
int write_ini_on_exit = 1;

// TODO(chat): the command table: local commands by their first word and the numeric aliases. Until it
// exists every command line goes to the server as typed.
int test_for_console_command(char *text, int len)
{
    if (text == nullptr || len <= 0)
        return 0;
    int at = 0;
    if (text[0] == '#' || text[0] == char_cmd_str[0]) {
        text[0] = '#';
        at = 1;
    }
    while (at < len && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= len || (text[at] == '@' && at + 1 == len))
        return 0;
    send_input_text_line(text, len);
    return 0;
}

// TODO(chat): the command history and tab completion.
void add_line_to_history(const char *, int) {}
void history_reset() {}
void do_tab_complete(text_message *) {}
void reset_tab_completer() {}
