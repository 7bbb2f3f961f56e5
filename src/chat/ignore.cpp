/*
 * Keeps a fixed table of ignored names and decides whether the speaker of a received line is in
 * it. load_ignores empties the table and reads the player's file and then, if enabled, the shipped
 * one; names from files and from the player enter through add_ignored, which refuses duplicates
 * and the reserved name. For a received line, pre_check_if_ignored takes the speaker's name from
 * the line form of its channel, looks it up with find_ignored and remembers the sender of a
 * private message that passes. Removals leave gaps in the table, so readers test the used flag of
 * an entry.
 */
#include "chat/ignore.h"

#include "chat/console.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/misc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

ignore_entry ignore_list[MAX_IGNORES];
int ignored_so_far = 0;
char last_pm_from[32] = "";
const char reserved_ignore_name[] = "Server";

// Option variables; registration sets them to their defaults again.
int use_global_ignores = 1;
int save_ignores = 1;

namespace {

constexpr int MAX_TEXT_NAME = 15;
// It grows in add_ignored and falls back only in clear_ignore_list: with slots 0 to 2 filled and
// slot 1 removed it stays 3.
int ignore_list_end = 0;   // one past the last entry in use: every received line is checked
const char local_file[] = "local_ignores.txt";
const char global_file[] = "global_ignores.txt";

void log_open_failure()
{
    log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, local_file,
              std::strerror(errno));
}

int find_ignored(const char *name)
{
    for (int i = 0; i < ignore_list_end; ++i)
        if (ignore_list[i].used && strcasecmp(ignore_list[i].name, name) == 0)
            return i;
    return -1;
}

int add_ignored(const char *name, int local, int save)
{
    if (name == nullptr || name[0] == 0)
        return -1;
    // Cutting comes before the comparisons, so two long names that agree in their first 16
    // characters count as one.
    char cut[MAX_IGNORE_NAME + 1];
    safe_strncpy(cut, name, sizeof(cut));
    if (strcasecmp(cut, reserved_ignore_name) == 0 || find_ignored(cut) >= 0)
        return -1;
    int slot = 0;
    while (slot < MAX_IGNORES && ignore_list[slot].used)
        ++slot;
    if (slot == MAX_IGNORES)
        return -2;
    // Written only after the duplicate and full checks, so the file gets no name the table
    // refuses. A failed append is logged and the name still takes effect; is_local then lets the
    // next rewrite in remove_from_ignore_list store it.
    if (save && append_line_config(local_file, cut) != 0)
        log_open_failure();
    ignore_entry &entry = ignore_list[slot];
    safe_strncpy(entry.name, cut, sizeof(entry.name));
    entry.used = 1;
    entry.is_local = (local || save) ? 1 : 0;
    ++ignored_so_far;
    ignore_list_end = std::max(ignore_list_end, slot + 1);
    return 1;
}

bool is_name_byte(unsigned char c)
{
    return std::isalnum(c) || c == '_';
}

bool is_stop_byte(unsigned char c, int kind)
{
    switch (kind) {
    case 0: return c == ':' || c == ' ';
    case 1: return c == ' ' || c == ':' || is_colour_code(c);
    case 2: return std::isspace(c) != 0;
    case 3: return c == ':' || c == ' ' || c == ']';
    case 4: return c == ' ' || c == '-' || c == ':';
    default: return true;
    }
}

int skip_colour_codes(const char *text, int len)
{
    int i = 0;
    while (i < len && is_colour_code(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

bool starts_with_ignoring_case(const char *text, int len, int pos, const char *prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return n > 0 && pos + n <= len && strncasecmp(text + pos, prefix, static_cast<size_t>(n)) == 0;
}

// The speaker's name by the channel's line form; empty when the form has none.
void speaker_by_channel(const char *text, int len, uint8_t channel, char *name)
{
    name[0] = 0;
    const int start = skip_colour_codes(text, len);
    switch (channel) {
    case CHAT_LOCAL: {
        const int n = get_name_from_text(text, len, 1, start, name);
        // The marker fails name_is_valid because of its parentheses and star. n is then 3, and for
        // "(*) Bob summoned" the scan skips the blank and reads "Bob" up to the next white space.
        if (!name_is_valid(name) && static_cast<unsigned char>(text[0]) == 133 && std::strcmp(name, "(*)") == 0) {
            // A summon notice: "(*) Name summoned ..."
            int pos = start + n;
            while (pos < len && text[pos] == ' ')
                ++pos;
            get_name_from_text(text, len, 2, pos, name);
        }
        break;
    }
    case CHAT_PERSONAL:
        // One more byte is skipped after the prefix. On a line shorter than that, the position
        // lies past len and the name stays empty.
        get_name_from_text(text, len, 0, start + static_cast<int>(std::strlen(pm_from_str)) + 1, name);
        break;
    case CHAT_GUILD:
        if (starts_with_ignoring_case(text, len, start, gm_from_str))
            get_name_from_text(text, len, 0, start + static_cast<int>(std::strlen(gm_from_str)) + 1, name);
        else if (starts_with_ignoring_case(text, len, start, ig_from_str))
            get_name_from_text(text, len, 4, start + static_cast<int>(std::strlen(ig_from_str)), name);
        break;
    case CHAT_MOD:
        if (starts_with_ignoring_case(text, len, start, mc_from_str))
            get_name_from_text(text, len, 0, start + static_cast<int>(std::strlen(mc_from_str)) + 1, name);
        break;
    case CHAT_CHANNEL1:
    case CHAT_CHANNEL2:
    case CHAT_CHANNEL3:
        // Both "[Bob]: hi" and "Bob: hi" give "Bob", as kind 3 stops at "]" and at ":".
        get_name_from_text(text, len, 3, start < len && text[start] == '[' ? start + 1 : start, name);
        break;
    default:
        break;
    }
}

} // namespace

int get_name_from_text(const char *text, int len, int kind, int pos, char *dest)
{
    dest[0] = 0;
    if (text == nullptr || pos < 0)
        return 0;
    int n = 0;
    // len bounds the reading, so the text needs no terminator. A longer name is cut after 15
    // bytes, which leaves room for the terminator in dest.
    for (int i = pos; i < len && n < MAX_TEXT_NAME; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0 || is_stop_byte(c, kind))
            break;
        dest[n++] = static_cast<char>(c);
    }
    dest[n] = 0;
    return n;
}

// An empty name passes, which is why pre_check_if_ignored tests name[0] as well.
int name_is_valid(const char *name)
{
    if (name == nullptr)
        return 0;
    for (const char *c = name; *c != 0; ++c)
        if (!is_name_byte(static_cast<unsigned char>(*c)))
            return 0;
    return 1;
}

void clear_ignore_list()
{
    for (ignore_entry &entry : ignore_list)
        entry = ignore_entry{};
    ignored_so_far = 0;
    ignore_list_end = 0;
}

void load_ignores_list(const char *path, int local)
{
    // A last name without a line end counts as well: a hand-edited file often lacks one.
    std::vector<std::string> names;
    if (!read_config_lines(path, local != 0, MAX_IGNORE_NAME, names))
        return;
    for (const std::string &name : names)
        if (add_ignored(name.c_str(), local, 0) == -2)
            break;
}

void load_ignores()
{
    clear_ignore_list();
    // The player's file comes first so that a name on both lists is kept as the player's own and
    // the shipped copy is refused as a duplicate. In the other order it would lack is_local and
    // vanish from local_ignores.txt at the next rewrite.
    load_ignores_list(local_file, 1);
    if (use_global_ignores)
        load_ignores_list(global_file, 0);
}

int add_to_ignore_list(const char *name, int save)
{
    return add_ignored(name, 0, save);
}

int remove_from_ignore_list(const char *name)
{
    if (name == nullptr)
        return -1;
    const int index = find_ignored(name);
    if (index < 0)
        return -1;
    // A shipped name leaves only the table, so the next load_ignores brings it back while
    // use_global_ignores is set.
    ignore_list[index] = ignore_entry{};
    --ignored_so_far;
    // Only the player's own names go back: the shipped list is never copied into the player's file.
    std::string text;
    for (const ignore_entry &entry : ignore_list)
        if (entry.used && entry.is_local)
            text += std::string(entry.name) + '\n';
    if (replace_file_config(local_file, text) != 0)
        log_open_failure();
    return 1;
}

int check_if_ignored(const char *name)
{
    return name != nullptr && find_ignored(name) >= 0 ? 1 : 0;
}

int pre_check_if_ignored(const char *text, int len, uint8_t channel)
{
    if (text == nullptr || len <= 0 || channel == CHAT_SPECIAL_PM)
        return 0;
    char name[MAX_TEXT_NAME + 1];
    speaker_by_channel(text, len, channel, name);
    // When the channel's form gives no usable name, the first word after the colour codes is tried
    // instead. That word may be no player at all, so only a name found by the channel's form goes
    // to the tab list.
    if (name[0] == 0 || !name_is_valid(name))
        get_name_from_text(text, len, 1, skip_colour_codes(text, len), name);
    else
        add_name_to_tablist(name);
    if (find_ignored(name) >= 0)
        return 1;
    if (channel == CHAT_PERSONAL)
        safe_strncpy(last_pm_from, name, sizeof(last_pm_from));
    return 0;
}

void list_ignores()
{
    std::string text;
    for (const ignore_entry &entry : ignore_list) {
        if (!entry.used)
            continue;
        text += entry.name;
        text += ", ";
    }
    if (text.empty()) {
        put_colored_text_in_buffer(c_grey1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(no_ignores_str), -1);
        return;
    }
    text.resize(text.size() - 2);
    text = std::string(ignores_str) + ":\n" + text;
    put_colored_text_in_buffer(c_grey1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()), -1);
}
