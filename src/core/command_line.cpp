/*
 * Turns a raw command line into an argument list and reads the log level and the server word from
 * it. split_command_line copies the text, ends each word in place and publishes the result through
 * gargc and gargv, which the two check functions then read. Splitting must therefore come first,
 * and any pointer taken from the list dies with the next split or free.
 */
#include "core/command_line.h"

#include "core/qdloggingwrapper.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

int gargc = -1;
char **gargv = nullptr;
int restart_required = 0;

namespace {

// The words point into one private copy of the command line.
std::vector<char> words_buffer;
std::vector<char *> words;
const char *const empty_text = "";

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

struct log_level_switch {
    const char *long_form;
    const char *short_form;
    int level;
};

const log_level_switch log_level_switches[] = {
    {"--log_level=error", "-ll=e", 0},
    {"--log_level=warning", "-ll=w", 1},
    {"--log_level=info", "-ll=i", 2},
    {"--log_level=debug", "-ll=d", 3},
    {"--log_level=debug_verbose", "-ll=dv", 4},
    {"--debug", nullptr, 4},
};

} // namespace

void free_command_line()
{
    words.clear();
    words.shrink_to_fit();
    words_buffer.clear();
    words_buffer.shrink_to_fit();
    gargv = nullptr;
    gargc = -1;
}

void split_command_line(const char *command_line)
{
    // The old list goes first, so the text passed in must not point into it.
    free_command_line();
    if (command_line == nullptr)
        return;
    try {
        while (is_separator(*command_line))
            ++command_line;
        words_buffer.assign(command_line, command_line + std::strlen(command_line) + 1);
        bool in_word = false;
        // For "a", a tab and "b" the tab becomes a terminator, giving two words and a gargc of 2.
        // The buffer must not grow from here on, since the words point into it.
        for (char &c : words_buffer) {
            if (c == '\0')
                break;
            if (is_separator(c)) {
                c = '\0';
                in_word = false;
            } else if (!in_word) {
                words.push_back(&c);
                in_word = true;
            }
        }
        words.push_back(nullptr);
    } catch (const std::bad_alloc &) {
        free_command_line();
        return;
    }
    // The closing null is not counted, so an empty text gives a gargc of 0 with a valid gargv.
    gargc = static_cast<int>(words.size()) - 1;
    gargv = words.data();
}

int log_level_of_switch(const char *word)
{
    if (word == nullptr)
        return -1;
    for (const log_level_switch &s : log_level_switches)
        if (std::strcmp(word, s.long_form) == 0 || (s.short_form && std::strcmp(word, s.short_form) == 0))
            return s.level;
    return -1;
}

void check_log_level_on_command_line()
{
    // Starts after the program name; when several switches are given, the last one wins.
    for (int i = 1; i < gargc; ++i)
        if (const int level = log_level_of_switch(gargv[i]); level >= 0)
            set_log_level(level);
}

const char *check_server_id_on_command_line()
{
    // Also covers a gargc of -1, where gargv is null.
    if (gargc < 2)
        return empty_text;
    const char *last = gargv[gargc - 1];
    size_t len = std::strlen(last);
    if (len > 0 && last[len - 1] == '"')
        return empty_text;
    return last;
}
