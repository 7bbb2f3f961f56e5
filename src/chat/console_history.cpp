// The history of submitted lines, which the history keys walk, and the Tab completion of the word at the
// input line's cursor: command names after "#", player names, private-message recipients after "/" and
// channel names after two at signs.
#include "chat/console.h"

#include "chat/chat.h"
#include "chat/text.h"
#include "options/translate.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

// A replaceable source of channel names. The default walks the chat's own tab cursor from the
// first channel until no name is left, so a call moves that cursor.
std::vector<std::string> (*tab_channel_names)() = [] {
    std::vector<std::string> names;
    set_first_tab_channel();
    for (const char *name = get_tab_channel_name(); name != nullptr; name = get_tab_channel_name()) {
        names.emplace_back(name);
        set_next_tab_channel();
    }
    return names;
};

namespace {

// Newest line last; `walk` counts back from the newest (0 the newest, -1 no walk under way).
std::vector<std::string> command_buffer;
int walk = -1;
// What the input line held when the walk began, given back when the walk steps down past the
// newest line.
std::string first_input;

std::vector<std::string> name_list;
// The prefix as the user typed it, not the match offered last; repeated Tabs keep testing against
// it.
std::string last_complete;
int have_last_complete = 0;
// Place of the match offered last among the candidates that fit the prefix, counted from 0; -1
// makes the first fit the next offer.
int last_str_count = -1;
int last_type = 2;
int last_edit_start = 0;   // where the last completion removed the word and pasted the match

constexpr size_t max_name = 31;
constexpr size_t max_prefix = 47;

enum completion_kind { KIND_COMMAND = 1, KIND_NAME = 2, KIND_PM = 3, KIND_CHANNEL = 4 };

bool is_white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool begins_with_ignoring_case(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

bool is_invasion_command(const char *name)
{
    return std::strcmp(name, "invasion_win") == 0 || std::strcmp(name, "iwin") == 0 ||
           std::strcmp(name, "stop_invasion_seq") == 0 || std::strcmp(name, "istop") == 0;
}

std::vector<std::string> candidates(int kind)
{
    // The list is built anew for each Tab, so a remembered place holds only while the order of the
    // fitting entries stays the same.
    std::vector<std::string> found;
    if (kind == KIND_COMMAND) {
        const bool invasion = invasion_window_enabled != 0;
        for (int i = 0; i < get_command_count(); ++i) {
            const console_command *row = get_command(i);
            if (invasion || !is_invasion_command(row->name))
                found.emplace_back(row->name);
        }
    } else if (kind == KIND_CHANNEL) {
        found = tab_channel_names();
    } else {
        found = name_list;
    }
    return found;
}

// Where the word of a name completion starts: after the last blank before the cursor.
int name_word_start(const std::string &line, int cursor)
{
    for (int i = std::min(cursor, static_cast<int>(line.size())) - 1; i >= 0; --i)
        if (line[static_cast<size_t>(i)] == ' ')
            return i + 1;
    return 0;
}

int fixed_word_start(int kind) { return kind == KIND_CHANNEL ? 2 : 1; }

int new_kind(const std::string &line, int cursor)
{
    // The byte just before the cursor is left out: in "/bob " with the cursor at 5 the first 4
    // bytes hold no blank and the kind is still KIND_PM, while "/bob h" with the cursor at 6 is
    // KIND_NAME.
    const int scan = std::min(cursor - 1, static_cast<int>(line.size()));
    if (scan > 0 && std::memchr(line.data(), ' ', static_cast<size_t>(scan)) != nullptr)
        return KIND_NAME;
    const char first = line[0];
    if (first == '/' || first == char_slash_str[0])
        return KIND_PM;
    if (first == '@' || first == char_at_str[0])
        return KIND_CHANNEL;
    if (first == '#' || first == char_cmd_str[0])
        return KIND_COMMAND;
    return KIND_NAME;
}

void take_prefix(const std::string &line, int start, int limit)
{
    last_str_count = -1;
    last_complete.clear();
    for (int i = start; i < static_cast<int>(line.size()) && i - start < limit && last_complete.size() < max_prefix;
         ++i) {
        if (is_white(line[static_cast<size_t>(i)]))
            break;
        last_complete += line[static_cast<size_t>(i)];
    }
    have_last_complete = 1;
}

// The next match beyond the one offered last, wrapping once; empty when there is none.
std::string next_match(int kind)
{
    const std::vector<std::string> list = candidates(kind);
    // With the prefix "b" and the names Ann, Bob and Bill, three Tabs give Bob (place 0), Bill
    // (place 1) and then Bob again: the first pass finds nothing beyond place 1 and sets the place
    // back to -1, and the second pass starts over.
    for (int pass = 0; pass < 2; ++pass) {
        int number = 0;
        for (const std::string &candidate : list) {
            if (!begins_with_ignoring_case(candidate, last_complete))
                continue;
            if (number > last_str_count) {
                last_str_count = number;
                return candidate;
            }
            ++number;
        }
        if (number > 0)
            last_str_count = -1;
    }
    return std::string();
}

} // namespace

void add_line_to_history(const char *line, int len)
{
    if (line == nullptr || len < 0)
        return;
    command_buffer.emplace_back(line, strnlen(line, static_cast<size_t>(len)));
    // Adding a line shifts every count back from the newest, so a walk under way ends here.
    walk = -1;
}

const char *history_get_line_up()
{
    if (command_buffer.empty())
        return nullptr;
    // The first step up keeps at most 255 bytes of the unsent input, then shows the newest line;
    // later steps stop at the oldest.
    if (walk < 0) {
        const char *text = reinterpret_cast<const char *>(input_text_line.data);
        first_input.assign(text != nullptr ? text : "", text != nullptr ? std::min<size_t>(input_text_line.len, 255) : 0);
        walk = 0;
    } else if (walk + 1 < static_cast<int>(command_buffer.size())) {
        ++walk;
    }
    // The pointer belongs to the history: use it before the next line is added or the history is
    // destroyed.
    return command_buffer[command_buffer.size() - 1 - static_cast<size_t>(walk)].c_str();
}

const char *history_get_line_down()
{
    if (walk < 0)
        return nullptr;
    // After lines A and B, two steps up give B and A; the steps down then give B and the kept
    // input, which ends the walk.
    if (walk == 0) {
        walk = -1;
        return first_input.c_str();
    }
    --walk;
    return command_buffer[command_buffer.size() - 1 - static_cast<size_t>(walk)].c_str();
}

void history_reset() { walk = -1; }

void history_destroy()
{
    command_buffer.clear();
    command_buffer.shrink_to_fit();
    walk = -1;
    first_input.clear();
}

void add_name_to_tablist(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    // Names are compared after the cut, so two that share their first 31 bytes count as one.
    const std::string entry(name, strnlen(name, max_name));
    for (const std::string &known : name_list)
        if (strcasecmp(known.c_str(), entry.c_str()) == 0)
            return;
    if (name_list.size() == name_list.capacity())
        name_list.reserve(name_list.empty() ? 20 : name_list.size() * 2);
    name_list.push_back(entry);
}

void clear_tablist()
{
    name_list.clear();
    name_list.shrink_to_fit();
    // The remembered place refers to the list just emptied, so it goes too.
    reset_tab_completer();
}

void reset_tab_completer()
{
    have_last_complete = 0;
    last_complete.clear();
    last_str_count = -1;
}

int complete_at_cursor(std::string &line, int &cursor)
{
    if (line.empty()) {
        reset_tab_completer();
        return 0;
    }
    cursor = std::clamp(cursor, 0, static_cast<int>(line.size()));
    int kind = 0;
    int start = 0;
    bool new_prefix = true;
    // With Bob in the name list, "/bo" with the cursor at 3 keeps the prefix "bo" and becomes
    // "/Bob" with the cursor at 4. On the next Tab "Bob" still begins with "bo", so the prefix
    // stays and the next match replaces the whole name. A word that no longer begins with it is
    // taken as a new prefix, but the kind holds until reset_tab_completer runs.
    if (have_last_complete) {
        kind = last_type;
        start = kind == KIND_NAME ? name_word_start(line, cursor) : fixed_word_start(kind);
        const std::string word = start < static_cast<int>(line.size()) ? line.substr(static_cast<size_t>(start)) : "";
        new_prefix = !(word.empty() || begins_with_ignoring_case(word, last_complete));
    } else {
        kind = new_kind(line, cursor);
        start = kind == KIND_NAME ? name_word_start(line, cursor) : fixed_word_start(kind);
    }
    if (new_prefix)
        take_prefix(line, start, kind == KIND_NAME ? cursor - start : cursor);
    last_type = kind;
    const std::string match = next_match(kind);
    if (match.empty())
        return 0;
    // A lone "@" has its word start at 2 but a size of 1, and std::string throws for a position
    // past the end.
    start = std::min(start, static_cast<int>(line.size()));
    last_edit_start = start;
    if (cursor > start)
        line.erase(static_cast<size_t>(start), static_cast<size_t>(cursor - start));
    line.insert(static_cast<size_t>(start), match);
    cursor = start + static_cast<int>(match.size());
    return 1;
}

// The input line is edited in place at the field's cursor: the word before the cursor goes and the match
// is pasted there, so the field rewraps and moves its cursor as for any paste. A line that is not the
// input line is completed at its end.
void do_tab_complete(text_message *line)
{
    if (line == nullptr || line->data == nullptr || line->len == 0) {
        reset_tab_completer();
        return;
    }
    const bool input_line = line == &input_text_line && have_console_input();
    std::string text(reinterpret_cast<const char *>(line->data), line->len);
    const int old_cursor = input_line ? std::clamp(get_console_input_cursor(), 0, static_cast<int>(text.size()))
                                      : static_cast<int>(text.size());
    int cursor = old_cursor;
    if (!complete_at_cursor(text, cursor))
        return;
    const int start = last_edit_start;
    const std::string match = text.substr(static_cast<size_t>(start), static_cast<size_t>(cursor - start));
    if (input_line) {
        // For "/bo" with start 1 and the cursor at 3, removed is 2: the tail closes the gap, the
        // line becomes "/" and the match goes in at 1. The cursor must be set before the paste,
        // which inserts there.
        const int removed = std::max(0, old_cursor - start);
        std::memmove(line->data + start, line->data + start + removed, static_cast<size_t>(line->len - start - removed));
        line->len = static_cast<uint16_t>(line->len - removed);
        line->data[line->len] = '\0';
        set_console_input_cursor(start);
        paste_in_input_field(reinterpret_cast<const unsigned char *>(match.c_str()));
        return;
    }
    // One byte is kept for the terminator, so a line too long for its buffer loses its end.
    if (text.size() + 1 > line->size)
        text.resize(line->size > 0 ? line->size - 1u : 0u);
    std::memcpy(line->data, text.data(), text.size());
    line->data[text.size()] = '\0';
    line->len = static_cast<uint16_t>(text.size());
}
