// The command help: the "#" command (the command list, or one command's arguments and description) and
// the "?" search, from the language's "commands_help.txt".
#include "chat/console.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct command_help_entry {
    std::string name, arguments, description;
};

// Rows stay in file order, which decides the order of search results and which row wins when a
// name occurs twice.
std::vector<command_help_entry> commands_help;
// Set by the first load that opens the file. While it is 0 a lookup tries the file again, and
// free_commands_help puts it back to 0 so that a later lookup reloads.
int commands_help_loaded = 0;

constexpr const char *separator = " ## ";
constexpr size_t separator_len = 4;

void print(uint8_t colour, const std::string &text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.data()),
                               static_cast<int>(text.size()));
}

// A line of name, " ## ", arguments, " ## ", description; false when it is not one.
bool parse_help_line(const std::string &line, command_help_entry &entry)
{
    // Both searches take the first separator they meet, so a later " ## " stays in the
    // description. In "save ## now ## keeps it" first is 4 and second is 11, which gives "save",
    // "now" and "keeps it".
    const size_t first = line.find(separator);
    if (first == std::string::npos || line.size() - first <= separator_len)
        return false;
    const size_t second = line.find(separator, first + separator_len);
    // An empty name or an empty description is refused, but empty arguments pass, as when second
    // equals first + 4.
    if (second == std::string::npos || line.size() - second <= separator_len || first == 0)
        return false;
    entry.name = line.substr(0, first);
    entry.arguments = line.substr(first + separator_len, second - first - separator_len);
    entry.description = line.substr(second + separator_len);
    return true;
}

// The comparison is exact. The tab completion has its own copy of this test, so a change to the
// four names belongs in both.
bool is_invasion_command(const char *name)
{
    return std::strcmp(name, "invasion_win") == 0 || std::strcmp(name, "iwin") == 0 ||
           std::strcmp(name, "stop_invasion_seq") == 0 || std::strcmp(name, "istop") == 0;
}

std::string skip_to_argument(const char *text, int len)
{
    // Only leading blanks go; trailing ones stay part of the argument, and text of nothing but
    // blanks gives an empty string.
    int at = 0;
    while (at < len && text[at] == ' ')
        ++at;
    return at < len ? std::string(text + at, static_cast<size_t>(len - at)) : std::string();
}

bool contains_ignoring_case(const std::string &haystack, const std::string &needle)
{
    return safe_strcasestr(haystack.c_str(), haystack.size(), needle.c_str(), needle.size()) != nullptr;
}

// snprintf-style cut of a line to the buffer the player's line is built in.
std::string cut(std::string text, size_t size)
{
    // The size counts the terminator, so 128 leaves 127 characters, and a size of 0 must not be
    // passed.
    if (text.size() >= size)
        text.resize(size - 1);
    return text;
}

void print_command_list()
{
    print(c_green1, commands_help_description_help_str);
    print(c_green1, commands_help_search_help_str);
    const int count = get_command_count();
    const bool invasion = invasion_window_enabled != 0;
    std::string list;
    for (int i = 0; i < count; ++i) {
        const console_command *row = get_command(i);
        if (!invasion && is_invasion_command(row->name))
            continue;
        // The divider goes before each name but the first one listed, so left-out rows leave no
        // doubled divider.
        if (!list.empty())
            list += "  .  ";
        list += row->name;
    }
    if (!list.empty())
        print(c_grey1, list);
}

} // namespace

int load_commands_help()
{
    FILE *file = open_file_lang("commands_help.txt", "r");
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s [%s]\n", cant_open_file, "commands_help.txt");
        return 0;
    }
    char buffer[2048];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line(buffer);
        // The length still includes the newline here; lines this short, blank ones among them, are
        // passed over without a log entry.
        if (line.size() <= 12)
            continue;
        if (line.back() == '\n')
            line.pop_back();
        command_help_entry entry;
        if (parse_help_line(line, entry))
            commands_help.push_back(std::move(entry));
        else
            log_error(__FILE__, __LINE__, "Invalid command help line [%s]\n", line.c_str());
    }
    std::fclose(file);
    return 1;
}

void free_commands_help()
{
    commands_help.clear();
    commands_help.shrink_to_fit();
    commands_help_loaded = 0;
}

int command_commands(char *text, int len)
{
    const std::string argument = skip_to_argument(text, len);
    if (argument.empty()) {
        print_command_list();
        return 1;
    }
    // The load waits until help for one command is asked; the plain list above comes from the
    // command table and needs no file.
    if (!commands_help_loaded)
        commands_help_loaded = load_commands_help();
    if (commands_help.empty()) {
        print(c_red1, commands_help_not_loaded_str);
        return 1;
    }
    for (const command_help_entry &entry : commands_help) {
        // The name must match in full and in case, unlike the search, which takes any part of a
        // field and ignores case.
        if (entry.name == argument) {
            print(c_green1, cut(std::string(commands_help_prefix_str) + ": #" + entry.name + " " + entry.arguments, 128));
            print(c_grey1, entry.description);
            return 1;
        }
    }
    print(c_red1, std::string(commands_help_not_recognsed_str) + " [" + argument + "]");
    return 1;
}

int command_commands_search(char *text, int len)
{
    const std::string argument = skip_to_argument(text, len);
    if (argument.empty())
        return 1;
    if (!commands_help_loaded)
        commands_help_loaded = load_commands_help();
    print(c_green1, cut(std::string(commands_search_prefix_str) + " <" + argument + "> :-", 256));
    // When the help could not be loaded this loop has no rows, and the heading stands alone.
    for (const command_help_entry &entry : commands_help) {
        if (contains_ignoring_case(entry.description, argument) || contains_ignoring_case(entry.name, argument) ||
            contains_ignoring_case(entry.arguments, argument))
            print(c_grey1, cut(entry.name + " " + entry.arguments + " - " + entry.description, 256));
    }
    return 1;
}
