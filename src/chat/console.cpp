#include "chat/console.h"

#include <algorithm>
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

void update_console_input_zoom() {}
void update_console_input_size_and_position() {}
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
void history_grep(const char *, int) {}

// Option variables; registration sets them to their defaults again.
int console_scrollbar_enabled = 1;
int console_input_at_top = 0;
int time_warn_h = -1;
int time_warn_s = -1;
int time_warn_d = -1;
int dark_channeltext = 0;
int write_ini_on_exit = 1;

