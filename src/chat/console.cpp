/*
 * Keeps the table of typed commands and passes an entered line to the handler of the command it
 * begins with, or on to send_input_text_line. init_commands builds the table in layers: names from
 * a file, then the client's own list, then what other subsystems bound through add_command. Those
 * bindings live in a second list, so they survive a rebuild and may be made before or after it. A
 * handler gets the text behind the command's name and returns nonzero when it has dealt with the
 * line; zero lets the line go out as if no command had matched.
 */
#include "chat/console.h"

#include "chat/calc.h"
#include "chat/chat.h"
#include "chat/console_commands.h"
#include "chat/text.h"
#include "chat/text_aliases.h"
#include "chat/url.h"
#include "core/asc.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "net/connection.h"
#include "session/custom_update.h"
#include "session/game_clock.h"
#include "options/qdconfig.h"
#include "sound/sound.h"
#include "options/translate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

time_t last_save_time = 0;


namespace {

// Rows are handed out by pointer (get_command, find_command). Such a pointer holds only until the
// table grows, is sorted or is cleared, so it must not be kept across add_command or
// init_commands.
std::vector<console_command> commands;
// The handlers the owners bound (add_command), kept while init_commands builds the table again.
std::vector<console_command> bindings;

// Takes an unsigned char because isspace is undefined for negative values, which a plain char
// above 127 can have.
bool is_white(unsigned char c) { return std::isspace(c) != 0; }

void print(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

console_command *find_row(std::vector<console_command> &rows, const char *name)
{
    for (console_command &row : rows)
        if (strcasecmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

// A row whose name equals `name` ignoring case only gets the handler; otherwise the row is appended.
void add_row(const char *name, console_handler handler)
{
    // The handler is replaced even by a null one, so a caller that does not want to unbind a
    // command must pass the handler already known.
    if (console_command *row = find_row(commands, name)) {
        row->handler = handler;
        return;
    }
    // Capacity starts at 10 and doubles, to 20, 40 and so on. Growing moves the rows, which ends
    // the life of pointers to them.
    if (commands.size() == commands.capacity())
        commands.reserve(commands.empty() ? 10 : commands.size() * 2);
    console_command row{};
    safe_strncpy(row.name, name, sizeof row.name);
    row.handler = handler;
    commands.push_back(row);
}

console_handler bound_handler(const char *name)
{
    const console_command *row = find_row(bindings, name);
    return row != nullptr ? row->handler : nullptr;
}

// Reads the server's command names: one a line, "#" starts a comment, line ends removed.
void read_command_list(const char *filename)
{
    FILE *file = open_file_data(filename, "r");
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, filename,
                  std::strerror(errno));
        return;
    }
    char line[255];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Cutting at the "#" takes the line end with it, so the checks below then find nothing to
        // strip. A line that starts with "#" becomes empty and adds no row.
        if (char *comment = std::strchr(line, '#'))
            *comment = '\0';
        size_t len = std::strlen(line);
        // The two-character ending has to be tried first; testing for "\n" alone would leave a
        // "\r" at the end of the name, and the command would never match.
        if (len >= 2 && line[len - 2] == '\r' && line[len - 1] == '\n')
            len -= 2;
        else if (len >= 1 && line[len - 1] == '\n')
            --len;
        line[len] = '\0';
        // Names from the file have no handler, so such a line is sent on. If the client's own list
        // has the same name, its handler is filled in afterwards.
        if (len > 0)
            add_row(line, nullptr);
    }
    std::fclose(file);
}

void add_local_commands()
{
    // The quantity word is lowered for the table only; matching ignores case anyway.
    static char quantity_name[sizeof quantity_str];
    safe_strncpy(quantity_name, quantity_str, sizeof quantity_name);
    for (char *c = quantity_name; *c != '\0'; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));

    // A row without a handler here is bound by the subsystem that owns the behaviour (add_command).
    const struct {
        const char *name;
        console_handler handler;
    } local[] = {
        {"emotes", nullptr},
        {"marker_color", nullptr},
        {"calc", command_calc},
        {"cls", command_cls},
        {cmd_markpos, nullptr},
        {cmd_mark, nullptr},
        {cmd_unmark, nullptr},
        {cmd_stats, command_stats},
        {"ping", command_ping},
        {"update", command_update},
        {"update_status", command_update_status},
        {cmd_time, command_time},
        {cmd_date, command_date},
        {"quit", command_quit},
        {"exit", command_quit},
        {cmd_exit, command_quit},
        {"mem", command_mem},
        {"cache", command_mem},
        {"ver", command_ver},
        {"vers", command_ver},
        {cmd_ignores, command_list_ignores},
        {cmd_ignore, command_ignore},
        {cmd_filters, command_list_filters},
        {cmd_filter, command_filter},
        {cmd_unignore, command_unignore},
        {cmd_unfilter, command_unfilter},
        {cmd_glinfo, command_glinfo},
        {cmd_knowledge_short, nullptr},
        {cmd_knowledge, nullptr},
        {"log conn data", command_log_conn_data},
        {cmd_msg, command_msg},
        {cmd_afk, command_afk},
        {"jc", command_jlc},
        {"lc", command_jlc},
        {"channel_colors", command_channel_colors},
        {help_cmd_str, nullptr},
        {"sto", command_storage},
        {"storage", command_storage},
        {"accept_buddy", command_accept_buddy},
        {"current_song", [](char *, int) {
             display_song_name();
             return 1;
         }},
        {"find", history_grep_command},
        {"save", command_save},
        {"url", [](char *text, int len) { return url_command(text, len); }},
        {cmd_session_counters, nullptr},
        {"exp", nullptr},
        {"alias", alias_command},
        {"unalias", unalias_command},
        {"aliases", aliases_command},
        {"ckdata", nullptr},
        {cmd_reload_icons, nullptr},
        {cmd_open_url, command_open_url},
        {cmd_show_spell, nullptr},
        {cmd_cast_spell, nullptr},
        {cmd_keypress, command_keypress},
        {cmd_user_menu_wait_time_ms, nullptr},
        {cmd_relogin, command_relogin},
        {cmd_disconnect, command_disconnect},
        {cmd_disco, command_disconnect},
        {"q", nullptr},
        {quantity_name, nullptr},
        {"change_pass", command_change_pass},
        {"reset_res", command_reset_res},
        {"set_res", command_set_res},
        {"save_res", command_save_res},
        {"show_res", command_show_res},
        {"#", command_commands},
        {"?", command_commands_search},
        {"set_default_fonts", command_set_default_fonts},
        {cmd_summon_attack, command_summon_attack},
        {cmd_summon_attack_short, command_summon_attack},
        {"invasion_win", nullptr},
        {"iwin", nullptr},
        {"stop_invasion_seq", nullptr},
        {"istop", nullptr},
    };
    // Adding or removing a row above requires changing this number too, or the build stops.
    static_assert(sizeof local / sizeof local[0] == 74, "the client's own commands");
    // A null entry takes the handler from bindings, so rebuilding the table does not unbind a
    // command such as "emotes". Where a translated name equals one of the fixed words, add_row
    // updates the one row and no duplicate arises.
    for (const auto &row : local)
        add_row(row.name, row.handler != nullptr ? row.handler : bound_handler(row.name));
    // A command of an owner that is not in the list above still gets its row.
    for (const console_command &row : bindings)
        if (find_row(commands, row.name) == nullptr)
            add_row(row.name, row.handler);
}

// The row the rest of a line names: its name begins the rest (ignoring case) and is followed by white
// space or the end.
const console_command *match_command(const char *rest, int rest_len)
{
    // The first fitting row wins. The check behind the name keeps short names from catching longer
    // words: for "calculate", row "calc" fits four letters, but the next one is "u" and the row is
    // passed over, while "calc 2" matches. Comparing name_len with rest_len first keeps
    // rest[name_len] inside the text.
    for (const console_command &row : commands) {
        const int name_len = static_cast<int>(std::strlen(row.name));
        if (name_len > rest_len || strncasecmp(rest, row.name, static_cast<size_t>(name_len)) != 0)
            continue;
        if (name_len == rest_len || is_white(static_cast<unsigned char>(rest[name_len])))
            return &row;
    }
    return nullptr;
}

} // namespace

// Stores the handler twice: in bindings for later rebuilds and in the live table for use at once.
// Binding a name again replaces its handler. A new name is appended behind the sorted rows and
// takes its sorted place at the next init_commands.
void add_command(const char *name, console_handler handler)
{
    if (name == nullptr)
        return;
    if (console_command *row = find_row(bindings, name)) {
        row->handler = handler;
    } else {
        console_command binding{};
        safe_strncpy(binding.name, name, sizeof binding.name);
        binding.handler = handler;
        bindings.push_back(binding);
    }
    add_row(name, handler);
}

// The file must be read before the client's own commands are added, because its rows carry null
// handlers and would otherwise wipe out theirs. A null filename skips the file. Sorting comes last
// and sets the order get_command counts in; the searches here go row by row and do not depend on
// it.
void init_commands(const char *filename)
{
    commands.clear();
    if (filename != nullptr)
        read_command_list(filename);
    add_local_commands();
    std::sort(commands.begin(), commands.end(),
              [](const console_command &a, const console_command &b) { return std::strcmp(a.name, b.name) < 0; });
    history_reset();
}

void command_cleanup()
{
    commands.clear();
    commands.shrink_to_fit();
    // With the bindings gone as well, a later init_commands knows only the handlers in its own
    // list until the owners call add_command again.
    bindings.clear();
    clear_tablist();
    free_commands_help();
}

int get_command_count() { return static_cast<int>(commands.size()); }

const console_command *get_command(int index)
{
    if (index < 0 || index >= static_cast<int>(commands.size()))
        return nullptr;
    return &commands[static_cast<size_t>(index)];
}

// Compares exactly, case included, unlike find_row and match_command. A null name finds nothing.
const console_command *find_command(const char *name)
{
    for (const console_command &row : commands)
        if (name != nullptr && std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

// Returns 1 when an alias or handler has dealt with the line, 0 when it was sent or was empty. For
// "#calc 2+3" with length 9, rest is "calc 2+3" with length 8, and command_calc receives " 2+3"
// with length 4, the blank included.
int test_for_console_command(char *text, int len)
{
    if (text == nullptr || len <= 0)
        return 0;
    int at = 0;
    if (text[0] == '#' || text[0] == char_cmd_str[0]) {
        // The alternative marker is overwritten in the caller's own text, so a line that is sent
        // on below always carries "#".
        text[0] = '#';
        at = 1;
    }
    while (at < len && is_white(static_cast<unsigned char>(text[at])))
        ++at;
    // A marker with nothing but white space behind it, like a lone "@" below, is dropped without
    // being sent.
    if (at >= len)
        return 0;
    char *rest = text + at;
    const int rest_len = len - at;
    if (rest[0] == '@' && rest_len == 1)
        return 0;
    // A leading digit is tried as a text alias first. A negative result means there was none, and
    // the line goes on to the commands.
    if (std::isdigit(static_cast<unsigned char>(rest[0])) && process_text_alias(rest, rest_len) >= 0)
        return 1;
    if (const console_command *row = match_command(rest, rest_len); row != nullptr && row->handler != nullptr) {
        const int name_len = static_cast<int>(std::strlen(row->name));
        if (row->handler(rest + name_len, rest_len - name_len) != 0)
            return 1;
    }
    // Reached when no row matches, the row has no handler or the handler returned 0. The text goes
    // out from its start, marker included, not from rest.
    send_input_text_line(text, len);
    return 0;
}

// The commands whose work is the chat's own.

int command_cls(char *, int)
{
    clear_display_text_buffer();
    return 1;
}

int command_mem(char *, int)
{
    cache_dump_sizes(cache_system);
    return 1;
}

int command_ver(char *, int)
{
    char version[250];
    get_version_string(version, sizeof version);
    print(c_green1, version);
    return 1;
}

int command_log_conn_data(char *, int)
{
    log_conn_data = !log_conn_data;
    // Only switching the logging on is announced; switching it off prints nothing.
    if (log_conn_data)
        print(c_grey1, logconn_str);
    return 1;
}

int command_msg(char *text, int len)
{
    while (len > 0 && is_white(static_cast<unsigned char>(*text))) {
        ++text;
        --len;
    }
    // Three letters are compared, so anything that begins with "all" prints every message.
    if (len >= 3 && strncasecmp(text, "all", 3) == 0)
        print_all_messages();
    else
        print_message(std::atoi(std::string(text, static_cast<size_t>(std::max(len, 0))).c_str()) - 1);
    return 1;
}

int command_open_url(char *text, int len)
{
    while (len > 0 && *text == ' ') {
        ++text;
        --len;
    }
    // Without an address nothing is opened, yet the command still returns 1, so the line is not
    // sent as chat.
    if (len > 0)
        open_web_link(std::string(text, static_cast<size_t>(len)).c_str());
    return 1;
}

int invasion_window_enabled = 0;

// Option variables; registration sets them to their defaults again.
int time_warn_h = -1;
int time_warn_s = -1;
int time_warn_d = -1;
int dark_channeltext = 0;
int write_ini_on_exit = 1;
