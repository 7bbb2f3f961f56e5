/*
 * Replaces listed words in chat text, lowers shouted text and narrows storage lists, all in the
 * caller's buffer. filter_text() runs these steps in a fixed order: storage list, capitals, then
 * words looked up through check_if_filtered(). The word table is filled by load_filters(), which
 * clears it and reads the local file before the global one, so a local entry wins over a global
 * one for the same word. A slot with word_len 0 is free; filtered_so_far and filter_list_end must
 * follow every change to the table.
 */
#include "chat/filter.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/misc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"
#include "session/login.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

filter_entry filter_list[MAX_FILTERS];
int filtered_so_far = 0;
char storage_filter[STORAGE_FILTER_SIZE] = "";
// Holds the list as it arrived, before any narrowing, so command_storage() can show it again with
// another filter.
char cached_storage_list[CACHED_STORAGE_LIST_SIZE] = "";
int have_storage_list = 0;

// Option variables; registration sets them to their defaults again.
int use_global_filters = 1;
int summoning_filter = 0;
int mixed_message_filter = 0;
int emote_filter = 1;

namespace {

const char local_file[] = "local_filters.txt";
const char global_file[] = "global_filters.txt";
const char default_replacement[] = "smeg";
const char storage_heading[] = "Items you have in your storage:";
constexpr int STORAGE_HEADING_LEN = sizeof(storage_heading) - 1;   // 31
constexpr int STORAGE_ITEMS_START = 33;   // colour code, heading, newline
constexpr size_t MAX_LINE_USED = 127;
constexpr size_t MAX_ADDED_LINE = 255;

// ASCII letters, as the C locale's isalpha; inline because every word of every server line is tested.
bool is_letter(char c)
{
    // Setting bit 0x20 folds upper case onto lower, and the unsigned subtraction turns anything
    // below 'a' into a large number: 'Q' gives 16 and passes, '@' gives 255 and '[' gives 26,
    // which both fail.
    return static_cast<unsigned char>((static_cast<unsigned char>(c) | 0x20) - 'a') < 26;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

// strncasecmp of the C locale over n bytes of two texts known to hold them.
bool same_ignoring_case(const char *a, const char *b, int n)
{
    for (int i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// One past the last entry in use, so matching does not walk the free tail of the table.
int filter_list_end = 0;

bool considered(const filter_entry &entry)
{
    // Switching use_global_filters off hides the global entries at once, although they stay in the
    // table and still count in filtered_so_far.
    return entry.word_len > 0 && (use_global_filters || entry.is_local);
}

void log_open_failure()
{
    // Reads errno, so it must be called straight after the file operation that failed.
    log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, local_file,
              std::strerror(errno));
}

std::string trimmed_right(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

void split_line(const char *line, std::string &word, std::string &replacement)
{
    const std::string text(line, strnlen(line, MAX_ADDED_LINE));
    // The first '=' splits the line and later ones belong to the replacement. "foo = bar" gives
    // "foo" and "bar"; "foo =" gives an empty replacement, which deletes the word from the text.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        word = trimmed_right(text);
        replacement = default_replacement;
        return;
    }
    word = trimmed_right(text.substr(0, equals));
    size_t from = equals + 1;
    while (from < text.size() && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    replacement = text.substr(from);
}

uint8_t wildcard_kind(const std::string &word)
{
    // Bit 1 stands for a leading star and bit 2 for a trailing one; a lone "*" counts as both and
    // gives 3, which matches() rejects.
    const bool first = !word.empty() && word.front() == '*';
    const bool last = !word.empty() && word.back() == '*';
    if (first && last)
        return 3;
    return first ? 1 : (last ? 2 : 0);
}

void rewrite_local_file()
{
    std::string text;
    // The new file is built from the table alone, so a line that was not taken into the table is
    // not written back.
    for (const filter_entry &entry : filter_list)
        if (entry.word_len > 0 && entry.is_local)
            text += std::string(entry.word) + " = " + entry.replacement + '\n';
    if (replace_file_config(local_file, text) != 0)
        log_open_failure();
}

int letter_run(const char *text, int len)
{
    int n = 0;
    while (n < len && is_letter(text[n]))
        ++n;
    return n;
}

// Whether the entry matches the word at text; run is the number of letters that start the text.
bool matches(const filter_entry &entry, const char *text, int len, int run)
{
    const int word_len = entry.word_len;
    switch (entry.wildcard) {
    case 0:
        // A whole word must end at the text's end or before a non-letter: "ham" matches in "ham,
        // eggs" but not in "hammer". The start is not checked here; the caller has to pass the
        // start of a word.
        return word_len <= len && lower(text[0]) == lower(entry.word[0]) &&
               same_ignoring_case(text, entry.word, word_len) && (word_len == len || !is_letter(text[word_len]));
    case 2:
        return word_len - 1 <= len && same_ignoring_case(text, entry.word, word_len - 1);
    case 1:
        // The part after the star must end the run of letters: for "*ing" and "singing" the run is
        // 7, so the three letters from offset 4 are compared.
        return word_len != 1 && run >= word_len - 1 &&
               same_ignoring_case(text + run - (word_len - 1), entry.word + 1, word_len - 1);
    case 3: {
        const int middle = word_len - 2;
        if (middle <= 0)   // "*" or "**" would match every word
            return false;
        const char first = lower(entry.word[1]);
        // The middle part must start within the first word's letters but may reach beyond them, as
        // far as len.
        for (int i = 0; i < run && i + middle <= len; ++i)
            if (lower(text[i]) == first && same_ignoring_case(text + i, entry.word + 1, middle))
                return true;
        return false;
    }
    default:
        return false;
    }
}

void lower_shouting(char *text, int len)
{
    int i = 0;
    while (i < len && is_colour_code(static_cast<unsigned char>(text[i])))
        ++i;
    // With a bracket at the start, blanks do not end the speaker's part; only a colon does.
    // Without one, "Bob: HELLO THERE" skips "Bob: " and tests the remaining 11 characters, so the
    // name keeps its capitals.
    const bool bracketed = (i < len && text[i] == '[') || (i + 1 < len && text[i + 1] == '[');
    while (i < len && text[i] != ':' && (bracketed || text[i] != ' '))
        ++i;
    while (i < len && (text[i] == ' ' || text[i] == ':' || is_colour_code(static_cast<unsigned char>(text[i]))))
        ++i;
    const int rest = len - i;
    // Four characters or fewer stay as they are, so a short "LOL" is not lowered.
    if (rest > 4 && my_isupper(text + i, rest))
        for (int k = i; k < len; ++k)
            text[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
}

// Replaces the filtered words; stops where a longer replacement would not fit the buffer.
int replace_filtered_words(char *text, int len, int size)
{
    for (int i = 0; i < len;) {
        if (!is_letter(text[i])) {
            ++i;
            continue;
        }
        const int index = check_if_filtered(text + i, len - i);
        const int run = letter_run(text + i, len - i);
        if (index < 0) {
            // Skips the whole run, so that the next lookup does not begin in the middle of a word.
            i += run;
            continue;
        }
        const filter_entry &entry = filter_list[index];
        // A wildcard entry replaces the whole run of letters: "foo*" takes all 8 letters of
        // "football", not just the 3 it names.
        const int span = std::min(entry.wildcard == 0 ? entry.word_len : run, len - i);
        const int replacement_len = entry.replacement_len;
        if (replacement_len != span) {
            const int new_len = len + replacement_len - span;
            if (new_len >= size - 1)
                return len;
            // The extra byte moves the terminator along, so text[len] must be 0 on entry. The
            // regions can overlap, hence memmove.
            std::memmove(text + i + replacement_len, text + i + span, static_cast<size_t>(len - i - span + 1));
            len = new_len;
        }
        std::memcpy(text + i, entry.replacement, static_cast<size_t>(replacement_len));
        // Continues after the replacement, so a replacement that contains a filtered word is not
        // replaced again without end.
        i += replacement_len;
    }
    return len;
}

} // namespace

void clear_filter_list()
{
    for (filter_entry &entry : filter_list)
        entry = filter_entry{};
    filtered_so_far = 0;
    filter_list_end = 0;
}

int load_filters_list(const char *file_name, char local)
{
    if (file_name == nullptr)
        return 0;
    std::vector<std::string> lines;
    if (!read_config_lines(file_name, local != 0, MAX_LINE_USED, lines))
        return 0;
    for (const std::string &line : lines)
        if (add_to_filter_list(line.c_str(), local, 0) == -2)
            break;
    return 1;
}

void load_filters()
{
    clear_filter_list();
    load_filters_list(local_file, 1);
    if (use_global_filters)
        load_filters_list(global_file, 0);
}

int add_to_filter_list(const char *line, char local, char save)
{
    if (line == nullptr)
        return -1;
    int slot = 0;
    // Takes the first free slot, which may be a gap left by a removal. Since lookups go by slot
    // order, a new entry can come before older ones.
    while (slot < MAX_FILTERS && filter_list[slot].word_len > 0)
        ++slot;
    if (slot == MAX_FILTERS)
        return -2;
    std::string word, replacement;
    split_line(line, word, replacement);
    if (word.empty())
        return -1;   // nothing to match ("= x" in a file)
    for (const filter_entry &entry : filter_list)
        if (entry.word_len > 0 && strcasecmp(entry.word, word.c_str()) == 0)
            return -1;
    // A failed write is only logged; the entry still goes into the table and works for this
    // session.
    if (save && append_line_config(local_file, word + " = " + replacement) != 0)
        log_open_failure();
    filter_entry &entry = filter_list[slot];
    safe_strncpy(entry.word, word.c_str(), sizeof(entry.word));
    safe_strncpy(entry.replacement, replacement.c_str(), sizeof(entry.replacement));
    // Lengths and wildcard kind come from the stored copies, because copying may have cut the text
    // to the field's size.
    entry.word_len = static_cast<int>(std::strlen(entry.word));
    entry.replacement_len = static_cast<int>(std::strlen(entry.replacement));
    entry.wildcard = wildcard_kind(entry.word);
    entry.is_local = local ? 1 : 0;
    ++filtered_so_far;
    filter_list_end = std::max(filter_list_end, slot + 1);
    return 1;
}

int remove_from_filter_list(const char *word)
{
    if (word == nullptr)
        return -1;
    for (filter_entry &entry : filter_list) {
        if (entry.word_len <= 0 || strcasecmp(entry.word, word) != 0)
            continue;
        // Read before the slot is wiped on the next line, which would clear the flag.
        // filter_list_end may stay too high, since free slots are skipped when matching.
        const bool local = entry.is_local != 0;
        entry = filter_entry{};
        --filtered_so_far;
        if (!local)
            return 2;   // the shipped list stays as it is; the word is filtered again after a restart
        rewrite_local_file();
        return 1;
    }
    return -1;
}

int check_if_filtered(const char *text, int len)
{
    if (text == nullptr || len <= 0)
        return -1;
    const int run = letter_run(text, len);
    // The lowest matching slot wins when several entries fit the same word.
    for (int i = 0; i < filter_list_end; ++i)
        if (considered(filter_list[i]) && matches(filter_list[i], text, len, run))
            return i;
    return -1;
}

int filter_storage_text(char *list, int len, int size)
{
    const int search_len = static_cast<int>(std::strlen(storage_filter));
    if (list == nullptr || len <= search_len || size <= 0)
        return len;
    std::string kept;
    for (int start = 0; start < len;) {
        const char *newline = static_cast<const char *>(std::memchr(list + start, '\n', static_cast<size_t>(len - start)));
        // The newline belongs to its line; a last line without one runs to len.
        const int end = newline != nullptr ? static_cast<int>(newline - list) + 1 : len;
        if (safe_strcasestr(list + start, static_cast<size_t>(end - start), storage_filter,
                            static_cast<size_t>(search_len)) != nullptr)
            kept.append(list + start, static_cast<size_t>(end - start));
        start = end;
    }
    // The filter serves for one list only, so the next one is shown whole unless a new filter is
    // set.
    storage_filter[0] = 0;
    if (kept.empty()) {
        safe_strncpy(list, "<none>", static_cast<size_t>(size));
        return static_cast<int>(std::strlen(list));
    }
    if (kept.back() == '\n')
        kept.pop_back();
    const size_t copied = std::min(kept.size(), static_cast<size_t>(size) - 1);
    std::memcpy(list, kept.data(), copied);
    list[copied] = 0;
    return static_cast<int>(copied);
}

int filter_text(char *text, int len, int size)
{
    if (text == nullptr || size <= 0 || len <= 0)
        return len > 0 ? len : 0;
    len = std::min(len, size - 1);
    text[len] = 0;
    // The heading is compared from the second byte, after the colour code. A length above 31
    // guarantees that all of its bytes are there.
    if (len > STORAGE_HEADING_LEN && strncasecmp(text + 1, storage_heading, STORAGE_HEADING_LEN) == 0) {
        // Testing the buffer's size also covers the text and its terminator, as len is at most
        // size - 1.
        if (size <= CACHED_STORAGE_LIST_SIZE) {
            std::memcpy(cached_storage_list, text, static_cast<size_t>(len) + 1);
            have_storage_list = 1;
        }
        if (storage_filter[0] != 0 && len > STORAGE_ITEMS_START && size > STORAGE_ITEMS_START)
            len = filter_storage_text(text + STORAGE_ITEMS_START, len - STORAGE_ITEMS_START,
                                      size - STORAGE_ITEMS_START) +
                  STORAGE_ITEMS_START;
    }
    // Lowering comes before the replacing, so replacements keep the case they were entered with.
    if (caps_filter)
        lower_shouting(text, len);
    if (filtered_so_far != 0)
        len = replace_filtered_words(text, len, size);
    return len;
}

void list_filters()
{
    std::string text;
    text.reserve(20000);
    for (const filter_entry &entry : filter_list) {
        if (!considered(entry))
            continue;
        text += entry.word;
        text += " = ";
        text += entry.replacement;
        text += ", ";
    }
    if (text.empty()) {
        put_colored_text_in_buffer(c_grey1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(no_filters_str), -1);
        return;
    }
    // Takes off the last ", "; the text is not empty here, so it ends with those two characters.
    text.resize(text.size() - 2);
    text = std::string(filters_str) + ":\n" + text;
    put_colored_text_in_buffer(c_grey1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()), -1);
}
