/*
 * Holds the table of knowledge entries and the progress of the current research, and answers the
 * console's knowledge search. An entry's place in the table is its id: names are filled in by line
 * order, and server messages then set the known flags by the same index. Loading wipes the whole
 * table, flags included, so it has to come before those messages. Research points live in
 * your_info; stats updates lead to rate_update, either directly or once the reply to a "#research"
 * request has been parsed. The time estimate, item tags and console listing are computed from this
 * shared state on demand.
 */
#include "character/knowledge.h"

#include "character/stats.h"
#include "chat/console.h"
#include "chat/console_args.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "items/item_info.h"
#include "options/translate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE] = {};
knowledge_state knowledge;

namespace {

// One bit per entry: 1024 / 8 = 128 bytes.
constexpr int max_list_bytes = KNOWLEDGE_LIST_SIZE / 8;
// One less than the name field of knowledge_entry, which leaves a byte for the terminator.
constexpr int name_chars = 39;

void say(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

uint32_t completed() { return static_cast<uint32_t>(your_info.research_completed); }
uint32_t total() { return static_cast<uint32_t>(your_info.research_total); }

// Minutes per point: a drop in the points (a new book) or a first reading starts from the attributes'
// guess; otherwise the time between two stats messages (a minute) over the points gained.
void rate_update()
{
    // Worked example: going from 100 to 104 points gives 1 / 4 = 0.25 minutes per point, while a
    // first reading with attributes 20 and 20 gives 2 / 40 = 0.05. An unchanged count keeps the
    // old rate, which also avoids a division by zero.
    const uint32_t c = completed();
    const int64_t last = knowledge.last_research_completed;
    if (last <= 0 || c < static_cast<uint32_t>(last)) {
        knowledge.last_research_completed = c;
        // Attributes of 0 (no stats yet) leave the rate unknown rather than infinite.
        const int mind = your_info.rea.cur + your_info.wil.cur;
        knowledge.research_rate = mind > 0 ? 2.0f / static_cast<float>(mind) : -1.0f;
    } else if (c != static_cast<uint32_t>(last)) {
        knowledge.research_rate = 1.0f / static_cast<float>(c - static_cast<uint32_t>(last));
        knowledge.last_research_completed = c;
    }
}

void read_list_line(int index, const char *line)
{
    // The copy is allocated by the call and freed here, even when it is not used. On failure the
    // entry keeps its empty name but still occupies its id. A short line keeps its line break in
    // the name, which knowledge_line cuts off for the console.
    char *name = nullptr;
    if (my_xmlStrncopy(&name, line, name_chars) >= 0 && name != nullptr)
        safe_strncpy(knowledge_list[index].name, name, sizeof knowledge_list[index].name);
    std::free(name);
}

} // namespace

void load_knowledge_list()
{
    // This resets present and has_book along with the names, so flags set before a load are lost.
    std::fill(std::begin(knowledge_list), std::end(knowledge_list), knowledge_entry{});
    knowledge.knowledge_count = 0;
    FILE *f = open_file_lang("knowledge.lst", "rb");
    if (f == nullptr) {
        log_error(__FILE__, __LINE__, "%s: %s \"knowledge.lst\": %s\n", reg_error_str, cant_open_file,
                  std::strerror(errno));
        return;
    }
    char line[255];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (knowledge.knowledge_count >= KNOWLEDGE_LIST_SIZE) {
            log_warning(__FILE__, __LINE__, "knowledge.lst holds more than %d names; the rest are left out",
                        KNOWLEDGE_LIST_SIZE);
            break;
        }
        // The index advances for every line read, blank or failed ones too, because skipping one
        // would shift the ids of all names after it.
        read_list_line(knowledge.knowledge_count++, line);
    }
    std::fclose(f);
}

void get_knowledge_list(int size, const unsigned char *list)
{
    // The message replaces the whole set, so entries beyond a short list end up unknown. For
    // example, list[2] = 0x08 has bit 3 set and marks id 8 * 2 + 3 = 19.
    for (knowledge_entry &e : knowledge_list)
        e.present = 0;
    const int bytes = std::clamp(size, 0, max_list_bytes);
    for (int i = 0; i < bytes; ++i)
        for (int b = 0; b < 8; ++b)
            knowledge_list[8 * i + b].present = (list[i] >> b) & 1u;
}

void get_new_knowledge(int idx)
{
    if (idx >= 0 && idx < KNOWLEDGE_LIST_SIZE)
        knowledge_list[idx].present = 1;
}

void set_knowledge_string(const unsigned char *text, int len)
{
    // The text is taken by length and terminated here; anything beyond 399 bytes is cut. The flag
    // makes the tab wrap the new text at its next draw.
    const int n = std::clamp(len, 0, KNOWLEDGE_TEXT_SIZE - 1);
    std::memcpy(knowledge.raw_knowledge_string, text, static_cast<size_t>(n));
    knowledge.raw_knowledge_string[n] = '\0';
    knowledge.rewrap_knowledge_now = 1;
}

void update_research_rate() { rate_update(); }

void request_true_knowledge_info()
{
    // With nothing being researched there is no reply to wait for, so the rate is updated at once.
    // Otherwise that waits until get_true_knowledge_info has stored the fresh points.
    if (!is_researching()) {
        rate_update();
        return;
    }
    static const char request[] = "#research";
    send_input_text_line(request, static_cast<int>(sizeof request - 1));
    knowledge.waiting_for_true_knowledge_info = 1;
}

quenvar_dovri::event_signal<int> knowledge_book_asked;
quenvar_dovri::event_signal<> knowledge_book_raise_asked;

void init_knowledge()
{
    bind_server_text(ST_RESEARCH, get_true_knowledge_info);
    add_command(cmd_knowledge_short, knowledge_command);
    add_command(cmd_knowledge, knowledge_command);
    quenvar_dovri::Item_Info::set_knowledge_tag_source(get_knowledge_state_tag);
}

int get_true_knowledge_info(const char *text)
{
    if (!knowledge.waiting_for_true_knowledge_info)
        return 0;
    // Cleared before parsing, so one request consumes one reply even if that reply cannot be read;
    // later research texts are then shown as usual.
    knowledge.waiting_for_true_knowledge_info = 0;
    static const char marker[] = "Research points left:";
    const char *at = text != nullptr ? std::strstr(text, marker) : nullptr;
    unsigned left = 0, all = 0;
    // Points left above the total would make the completed points wrap: such a reply changes nothing.
    if (at != nullptr && std::sscanf(at + sizeof marker - 1, " %u/%u.", &left, &all) == 2 && left <= all) {
        your_info.research_completed = static_cast<int32_t>(all - left);
        your_info.research_total = static_cast<int32_t>(all);
    }
    rate_update();
    return 1;
}

int get_researching() { return your_info.researching; }
int is_researching() { return get_researching() < KNOWLEDGE_LIST_SIZE ? 1 : 0; }

float get_research_fraction()
{
    if (total() == 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(completed()) / static_cast<float>(total()));
}

void get_research_eta_str(char *buffer, size_t size)
{
    // A total of 0 means no figures yet, not a finished book.
    if (total() != 0 && total() == completed()) {
        safe_strncpy(buffer, completed_research, size);
        return;
    }
    // With 400 points left at 0.25 minutes each this gives 100 minutes. A negative, unknown rate
    // ends up at the "less than a minute" text below.
    const double minutes = static_cast<double>(total() - completed()) * static_cast<double>(knowledge.research_rate);
    if (knowledge.research_rate >= 0.0f && minutes >= 1.0) {
        // The cap comes before the cast because converting a double beyond the int range is
        // undefined. Singular or plural follows the rounded figure, so 1.4 minutes reads as 1 with
        // minute_str.
        const int shown = static_cast<int>(std::min(std::round(minutes), static_cast<double>(INT_MAX)));
        safe_snprintf(buffer, size, "ETA: %i %s", shown, shown == 1 ? minute_str : minutes_str);
        return;
    }
    safe_strncpy(buffer, lessthanaminute_str, size);
}

const char *get_knowledge_state_tag(int id)
{
    if (id < 0 || id >= KNOWLEDGE_LIST_SIZE)
        return "";
    // Known is tested first, so an entry that is both known and being researched is tagged as
    // read.
    if (knowledge_list[id].present)
        return knowledge_read_book_tag;
    if (is_researching() && get_researching() == id)
        return knowledge_reading_book_tag;
    return knowledge_unread_book_tag;
}

void for_each_knowledge(void (*visit)(const char *name, int known, int researched, void *arg), void *arg)
{
    for (int i = 0; i < knowledge.knowledge_count; ++i)
        visit(knowledge_list[i].name, knowledge_list[i].present, is_researching() && get_researching() == i, arg);
}

namespace {

constexpr size_t KNOWLEDGE_LINE_MAX = 89;

// The request and running counts of one console search, handed to visit_knowledge through its void
// pointer. Mode total prints no entries, just the counts.
struct knowledge_search {
    enum mode_kind { all, read, unread, total } mode = all;
    std::string text;
    int matching = 0;
    int known = 0;
};

std::string knowledge_line(const char *name)
{
    std::string line(name);
    line = line.substr(0, line.find('\n'));
    return line.substr(0, KNOWLEDGE_LINE_MAX);
}

void visit_knowledge(const char *name, int known, int researched, void *arg)
{
    auto &search = *static_cast<knowledge_search *>(arg);
    if (name == nullptr || name[0] == '\0')
        return;
    if (!search.text.empty() && safe_strcasestr(name, std::strlen(name), search.text.c_str(), search.text.size()) == nullptr)
        return;
    // Counted before the mode decides on printing, so the closing counts are the same for each
    // option with the same search text.
    ++search.matching;
    const std::string line = knowledge_line(name);
    if (known) {
        ++search.known;
        if (search.mode == knowledge_search::all || search.mode == knowledge_search::read)
            print_command_reply(researched ? c_green2 : c_grey1, line);
    } else if (search.mode == knowledge_search::all || search.mode == knowledge_search::unread) {
        if (researched)
            print_command_reply(c_green1, line + knowledge_reading_book_tag);
        else
            print_command_reply(c_grey2, line);
    }
}

} // namespace

int knowledge_command(char *text, int len)
{
    const char *params[3] = {knowledge_param_read, knowledge_param_unread, knowledge_param_total};
    size_t compared[3] = {std::strlen(params[0]), std::strlen(params[1]), std::strlen(params[2])};
    // The option words come from the translation. Two characters are enough to tell them apart
    // only if each starts with '-' and the second characters all differ; otherwise the full words
    // are compared.
    const bool short_form = compared[0] >= 2 && compared[1] >= 2 && compared[2] >= 2 && params[0][0] == '-' &&
                            params[1][0] == '-' && params[2][0] == '-' && params[0][1] != params[1][1] &&
                            params[0][1] != params[2][1] && params[1][1] != params[2][1];
    if (short_form)
        compared[0] = compared[1] = compared[2] = 2;

    knowledge_search search;
    const std::string arg = after_first_word(command_text(text, len));
    const knowledge_search::mode_kind modes[3] = {knowledge_search::read, knowledge_search::unread,
                                                  knowledge_search::total};
    // Without a recognised option the whole argument is the search text. With the short form, "-r
    // sword" selects read and leaves "sword" to search for.
    search.text = arg;
    for (int i = 0; i < 3 && !arg.empty(); ++i) {
        if (arg.compare(0, compared[i], params[i], compared[i]) == 0 && arg.size() >= compared[i]) {
            search.mode = modes[i];
            size_t p = arg.find(' ');
            search.text = p == std::string::npos ? std::string() : skip_blanks(arg.substr(p));
            break;
        }
    }
    print_command_reply(c_green2, knowledge_cmd_str);
    for_each_knowledge(visit_knowledge, &search);
    char line[100];
    safe_snprintf(line, sizeof line, book_count_str, search.known, search.matching);
    print_command_reply(c_grey1, line);
    if (arg.empty())
        print_command_reply(c_grey1, know_help_str);
    return 1;
}

void check_book_known()
{
    const int id = get_researching();
    if (id == knowledge.last_checked_book)
        return;
    // Remembering the id, including one that means no research, keeps repeated calls silent until
    // the id changes.
    knowledge.last_checked_book = id;
    if (id >= knowledge.knowledge_count && id < KNOWLEDGE_LIST_SIZE)
        say(c_red2, unknown_book_long_str);
}
