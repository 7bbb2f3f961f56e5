/*
 * Keeps a table of numbered text shortcuts and runs them: process_text_alias reads the number,
 * expand puts the words typed after it in place of the $ marks, and the result goes to parse_input
 * as if typed. Such a line may call another alias, so a nesting flag and a table of the aliases
 * already used are shared between the nested calls to stop endless loops. init_text_aliases
 * empties the table and fills it from alias.ini, one escaped line per alias, and bind_alias writes
 * the whole table back after each change it makes. The command functions parse the player's line
 * and print the outcome to the chat.
 */
#include "chat/text_aliases.h"

#include "chat/chat.h"
#include "chat/console.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/misc.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// An alias bound to an empty text differs from an unbound one: it is saved, listed and reported as
// rebound, although process_text_alias calls both invalid.
std::array<std::optional<std::string>, MAX_ALIASES> numeric_aliases;
int we_are_nested = 0;
// The aliases used since the outermost call began; only meaningful while we_are_nested is set.
std::array<bool, MAX_ALIASES> previously_expanded{};

constexpr const char *alias_file = "alias.ini";

void print(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The casts matter: the ctype functions are undefined for negative values, which colour codes and
// other bytes above 127 become where char is signed.
bool is_white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The expanded line goes on as if typed: a chat line, a private message or a command.
void parse_expanded_line(char *line, int len)
{
    if (len > 0)
        parse_input(line, len);
}

std::string alias_file_path() { return std::string(get_path_config()) + alias_file; }

// One line per bound alias: the number, a blank and the text. A backslash is doubled, and control
// bytes and those above 127 become three octal digits, so alias 7 holding only byte 133 is written
// as "7 \205". Escaping the line feed as \012 keeps each alias on one line. read_alias_line undoes
// these escapes.
std::string alias_file_text()
{
    std::string text;
    for (int i = 0; i < MAX_ALIASES; ++i) {
        if (!numeric_aliases[static_cast<size_t>(i)])
            continue;
        text += std::to_string(i) + " ";
        for (const char c : *numeric_aliases[static_cast<size_t>(i)]) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte == '\\') {
                text += "\\\\";
            } else if (byte < 32 || byte > 127) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
                text += escaped;
            } else {
                text += c;
            }
        }
        text += '\n';
    }
    return text;
}

// Written whole beside the old file and renamed over it, so a failed save leaves the old aliases.
void save_aliases()
{
    const std::string path = alias_file_path();
    const std::string text = alias_file_text();
    if (replace_file_contents(path.c_str(), text.data(), text.size()) != 0)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, alias_file,
                  std::strerror(errno));
}

// One line of alias.ini into the table; false (and logged) for a bad line.
bool read_alias_line(const std::string &line)
{
    size_t at = 0;
    while (at < line.size() && is_digit(line[at]))
        ++at;
    if (at == 0) {
        log_error(__FILE__, __LINE__, "Invalid number '%s'\n", line.c_str());
        return false;
    }
    const unsigned long index = std::strtoul(line.substr(0, at).c_str(), nullptr, 10);
    // Three digits are refused even when the value is small, as in "007". A number too big for
    // strtoul comes back as its largest value, so it fails the range test as well.
    if (at > 2 || index >= MAX_ALIASES) {
        if (index >= MAX_ALIASES)
            log_error(__FILE__, __LINE__, "Index %lu out of bounds\n", index);
        return false;
    }
    // Digits that run straight into other text, as in "12abc", are no index.
    if (at < line.size() && !is_white(line[at]))
        return false;
    while (at < line.size() && is_white(line[at]))
        ++at;
    std::string text;
    while (at < line.size()) {
        const char c = line[at++];
        if (c != '\\') {
            text += c;
            continue;
        }
        if (at >= line.size())
            break;   // a backslash at the line's end is dropped
        if (line[at] == '\\') {
            text += '\\';
            ++at;
            continue;
        }
        if (!is_digit(line[at])) {
            log_error(__FILE__, __LINE__, "%s: %s '%c'\n", reg_error_str, "Invalid alias escape sequence char", line[at]);
            return false;
        }
        if (line.size() - at < 3)
            break;   // an escape cut short by the line's end is dropped
        const std::string digits = line.substr(at, 3);
        // A first digit above 3 would not fit a byte: \377 is 255, \400 would be 256.
        if (!is_octal(digits[0]) || !is_octal(digits[1]) || !is_octal(digits[2]) || digits[0] > '3') {
            log_error(__FILE__, __LINE__, "%s: %s \\%s\n", reg_error_str, "Invalid alias escape sequence", digits.c_str());
            return false;
        }
        // "205" is 2 * 64 + 5 = 133, one byte again.
        text += static_cast<char>(std::strtoul(digits.c_str(), nullptr, 8));
        at += 3;
    }
    // A text from the file that is too long is cut, whereas bind_alias refuses one.
    if (text.size() > MAX_ALIAS_LEN)
        text.resize(MAX_ALIAS_LEN);
    // Reached only when the whole line was good, so a bad line leaves the alias as it was; a later
    // line with the same number replaces the earlier one.
    numeric_aliases[index] = std::move(text);
    return true;
}

// The index of one or two digits at the start of `text`, followed by white space or the end; -1 when the
// text is not that. `after` receives the position after the digits.
int read_index(const char *text, int len, int *after)
{
    // Counting up to three digits is what tells "12 x" (index 12, after 2) from "123", which is
    // refused. after is left untouched on failure.
    int at = 0;
    while (at < len && at < 3 && is_digit(text[at]))
        ++at;
    if (at == 0 || at == 3 || (at < len && !is_white(text[at])))
        return -1;
    *after = at;
    return std::atoi(std::string(text, static_cast<size_t>(at)).c_str());
}

// Fills in $0..$9 from the words of `parameters`; false (after printing why) when the text cannot be filled.
bool expand(const std::string &alias, const std::string &parameters, std::string &out)
{
    // makeargv takes a writable buffer, so it gets a copy and the caller's parameters stay as they
    // are.
    std::string words = parameters;
    char **argv = nullptr;
    const int argc = makeargv(words.data(), &argv);
    // Errors end the loop through this flag instead of returning, so freemakeargv runs on every
    // path. out may then hold half a line, which the caller must not use.
    bool ok = true;
    for (size_t i = 0; i < alias.size() && ok; ++i) {
        if (alias[i] != '$') {
            out += alias[i];
            continue;
        }
        // A single $ at the very end is dropped.
        if (i + 1 >= alias.size())
            break;
        const char next = alias[++i];
        if (next == '$') {
            out += '$';
        } else if (is_digit(next)) {
            // Only one digit is read, so "$12" is parameter 1 followed by a "2". $0 is the first
            // word: "give $1 to $0" with "Ann gold" becomes "give gold to Ann", and $1 therefore
            // needs at least two words.
            const int n = next - '0';
            if (argc == 0) {
                print(c_orange1, "Text alias requires parameters, but none given");
                ok = false;
            } else if (argc < n + 1) {
                print(c_orange1, "Text alias requires more parameters than given");
                ok = false;
            } else {
                out += argv[n];
            }
        } else {
            print(c_orange1, "Invalid sequence found");
            ok = false;
        }
    }
    freemakeargv(argv);
    return ok;
}

} // namespace

void init_text_aliases()
{
    // Emptied first, so that loading again does not mix old aliases with those of the file.
    shutdown_text_aliases();
    const std::string path = alias_file_path();
    FILE *file = std::fopen(path.c_str(), "r");
    // No file just means no aliases yet; it is noted at debug level and the table stays empty.
    if (file == nullptr) {
        log_debug(__FILE__, __LINE__, "No text aliases: %s\n", path.c_str());
        return;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The first bad line, a blank one included, ends the load; the aliases read before it
        // stay.
        if (!read_alias_line(line)) {
            log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, "Invalid line read in file ", alias_file);
            break;
        }
    }
    std::fclose(file);
}

// Empties only the table in memory; the file is not touched.
void shutdown_text_aliases()
{
    for (auto &alias : numeric_aliases)
        alias.reset();
}

// Returns -1 when the text does not start with an index, and 0 once it does, even if the alias is
// unbound or its expansion failed and only a message was printed.
int process_text_alias(char *text, int len)
{
    int at = 0;
    const int index = read_index(text, len, &at);
    if (index < 0)
        return -1;
    while (at < len && is_white(text[at]))
        ++at;
    const std::string parameters(text + at, static_cast<size_t>(len - at));

    // If alias 1 runs a line that calls alias 2, and that one calls alias 1, the third call finds
    // 1 already marked and stops the chain. The test must come before the marking below, or each
    // nested call would find its own mark.
    if (we_are_nested && previously_expanded[static_cast<size_t>(index)]) {
        print(c_red2, "Error, you have infinitely recursive aliases");
        we_are_nested = 0;
        return 0;
    }
    // Only the outermost call starts with a clean table; clearing it in a nested one would forget
    // the chain so far.
    if (!we_are_nested)
        previously_expanded.fill(false);
    previously_expanded[static_cast<size_t>(index)] = true;
    we_are_nested = 1;

    const std::optional<std::string> &alias = numeric_aliases[static_cast<size_t>(index)];
    std::string expanded;
    if (!alias || alias->empty()) {
        char message[40];
        safe_snprintf(message, sizeof message, "Invalid alias #%d", index);
        print(c_orange1, message);
    } else if (expand(*alias, parameters, expanded)) {
        // The line is a string of its own, so a command in it may rebind or remove this very alias
        // while it runs.
        parse_expanded_line(expanded.data(), static_cast<int>(expanded.size()));
    }
    we_are_nested = 0;
    return 0;
}

int bind_alias(int index, const char *text, int len)
{
    if (index < 0 || index >= MAX_ALIASES || text == nullptr || len < 0)
        return -1;
    char message[256];
    // Refused before the table is touched, so an older alias under this number survives.
    if (len > MAX_ALIAS_LEN) {
        safe_snprintf(message, sizeof message, "Alias %d too large (%d exceeds max len of %d).", index, len,
                      MAX_ALIAS_LEN);
        print(c_red1, message);
        return -1;
    }
    // Must be asked before the assignment, after which the alias is bound in any case.
    const bool rebound = numeric_aliases[static_cast<size_t>(index)].has_value();
    numeric_aliases[static_cast<size_t>(index)] = std::string(text, static_cast<size_t>(len));
    // The file is built from the table, so the new text has to be in place by now.
    save_aliases();
    safe_snprintf(message, sizeof message, "Alias %d %s as '%s'", index, rebound ? "rebound" : "bound",
                  numeric_aliases[static_cast<size_t>(index)]->c_str());
    print(c_orange1, message);
    return 0;
}

void unbind_alias(int index)
{
    if (index < 0 || index >= MAX_ALIASES)
        return;
    // Read before the reset, so the message can tell a removed alias from one that was not there.
    const bool bound = numeric_aliases[static_cast<size_t>(index)].has_value();
    numeric_aliases[static_cast<size_t>(index)].reset();
    char message[40];
    safe_snprintf(message, sizeof message, "Alias %d %s", index, bound ? "unbound" : "is not bound");
    print(c_orange1, message);
}

// The pointer leads into the table itself: it holds until that alias is bound again or removed,
// and the caller must not free it. For an unbound or out-of-range index the result is null and
// *len is not written.
const char *get_alias(int index, int *len)
{
    if (index < 0 || index >= MAX_ALIASES || !numeric_aliases[static_cast<size_t>(index)])
        return nullptr;
    if (len != nullptr)
        *len = static_cast<int>(numeric_aliases[static_cast<size_t>(index)]->size());
    return numeric_aliases[static_cast<size_t>(index)]->data();
}

// Takes what follows the command word, which has to start with a blank. For " 5 hello" the number
// is at 1, the text at 3, and alias 5 becomes "hello". Returns 1 on every path, errors included.
int alias_command(char *text, int len)
{
    if (len <= 0 || text[0] != ' ') {
        print(c_orange1, "Invalid syntax.");
        return 1;
    }
    int at = 0;
    while (at < len && text[at] == ' ')
        ++at;
    if (at >= len || !is_digit(text[at])) {
        log_error(__FILE__, __LINE__, "Invalid number '%s'\n", std::string(text + at, size_t(len - at)).c_str());
        return 1;
    }
    int after = 0;
    const int index = read_index(text + at, len - at, &after);
    if (index < 0)
        return 1;
    at += after;
    // Only one character is skipped, so further blanks belong to the alias; with nothing after the
    // number an empty text is bound.
    if (at < len)
        ++at;   // the white space after the number
    bind_alias(index, text + at, len - at);
    return 1;
}

int unalias_command(char *text, int len)
{
    int at = 0;
    while (at < len && text[at] == ' ')
        ++at;
    int after = 0;
    // Unlike alias_command this needs no leading blank; a missing or malformed number ends the
    // command without a message.
    const int index = read_index(text + at, len - at, &after);
    if (index < 0)
        return 1;
    const bool bound = numeric_aliases[static_cast<size_t>(index)].has_value();
    numeric_aliases[static_cast<size_t>(index)].reset();
    char message[40];
    safe_snprintf(message, sizeof message, "Alias %d %s", index, bound ? "unbound" : "is not bound");
    print(c_orange1, message);
    return 1;
}

int aliases_command(char *, int)
{
    print(c_green1, "List of current text aliases:");
    for (int i = 0; i < MAX_ALIASES; ++i) {
        if (!numeric_aliases[static_cast<size_t>(i)])
            continue;
        std::string line = "#" + std::to_string(i) + " " + *numeric_aliases[static_cast<size_t>(i)];
        // The limit includes the "#5 " in front, and only the listing is shortened, not the stored
        // alias.
        if (line.size() > 133)
            line.resize(133);
        print(c_orange1, line.c_str());
    }
    return 1;
}
