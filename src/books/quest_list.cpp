/*
 * Keeps the quests in a map by id and mirrors them to a text file with one line per quest. load
 * fills the map; add, set_completed and set_requested_title change it and set need_to_save,
 * without which save does nothing. Quests without a title queue in title_requests, where only the
 * front request is sent: its answer or its timeout removes it and makes way for the next. The map
 * also holds a pseudo-quest under UNSET_ID, which is counted and walked like the others but not
 * written to the file.
 */
#include "books/quest_list.h"

#include <sstream>

#include "core/asc.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "ui/ui_hooks.h"

Quest_List questlist;
const char *const Quest_List::_empty_title_replacement = "???";

namespace {

// A key's place here is its bit number in get_options and set_options, so the order must match
// theirs.
const char *const option_keys[] = {"no_auto_open", "hide_completed", "list_left_of_entries"};
constexpr uint32_t title_request_timeout_ms = 5000;
// A line holds a number, a digit and a title that the list window draws in one row.
constexpr size_t quest_line_cap = 1024;

std::string strip_spaces(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A title is one line of the list file: a control byte in it would split or end that line.
std::string sanitised_title(std::string title)
{
    for (char &c : title)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return title;
}

// A server's title as a log line shows it: at most 64 bytes, each byte outside printable ASCII a '?'.
std::string loggable_title(const std::string &title)
{
    constexpr size_t most = 64;
    std::string shown = title.substr(0, most);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return title.size() > most ? shown + "..." : shown;
}

// One line: the id (0 when the line has no number, 65535 past the range), the completed digit, the title.
Quest parse_line(const std::string &line)
{
    Quest quest(Quest::UNSET_ID, false, {});
    std::istringstream in(line);
    unsigned long id = 0;
    in >> id;
    // A number too large for the type also sets fail but leaves the largest value in id, so only a
    // zero means no number. A line starting with 70000 gets 65535, which load skips.
    quest.id = in.fail() && id == 0 ? 0 : static_cast<uint16_t>(id > Quest::UNSET_ID ? Quest::UNSET_ID : id);
    if (in.fail())
        return quest;
    in >> quest.completed;
    std::string title;
    std::getline(in, title);
    quest.title = strip_spaces(title);
    return quest;
}

void report_write_error(const std::string &file_name)
{
    const std::string line = std::string(file_write_error_str) + " " + file_name;
    print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line.c_str()),
                    static_cast<int>(line.size()));
    log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, file_write_error_str, file_name.c_str());
}

} // namespace

void tell_quest_file_kept(const std::string &file_name)
{
    char line[400];
    safe_snprintf(line, sizeof line, quest_file_kept_str, file_name.c_str());
    print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
}

// The id goes out low byte first: 300 is sent as 44, 1. requested_at starts the wait that
// check_title_requests measures.
void Quest_Title_Request::request()
{
    if (requested)
        return;
    const unsigned char message[3] = {client_msg::GET_QUEST_TITLE, static_cast<unsigned char>(id & 0xff),
                                      static_cast<unsigned char>(id >> 8)};
    my_tcp_send(message, 3);
    requested_at = ui_ticks();
    requested = true;
}

// Called after a request is queued: a size of 1 means that nothing waits ahead of it.
void Quest_List::send_oldest_if_alone()
{
    if (title_requests.size() == 1 && !title_requests.front().requested)
        title_requests.front().request();
}

void Quest_List::load(const std::string &list_file_name)
{
    if (!quests.empty()) {
        save();
        return;
    }
    // Entered before the file is read, so the row exists even without a file; it also makes quests
    // non-empty, which turns later calls into saves.
    quests[Quest::UNSET_ID] = Quest(Quest::UNSET_ID, false, questlist_showall_str);
    file_name = list_file_name;
    recalc_num_shown();
    std::string text;
    switch (qd_read_whole_file(file_name.c_str(), QD_MAX_TEXT_FILE_SIZE, text)) {
    case qd_whole_file::read:
        break;
    case qd_whole_file::missing:
        return;
    case qd_whole_file::refused:
        read_refused = true;
        tell_quest_file_kept(file_name);
        return;
    }
    qd_text_lines in(text, quest_line_cap, file_name);
    for (std::string_view line; in.next(line);) {
        Quest quest = parse_line(std::string(line));
        if (quest.id == Quest::UNSET_ID)
            continue;
        const uint16_t id = quest.id;
        // For a repeated id emplace keeps the quest of the first line.
        quests.emplace(id, std::move(quest));
        if (quests[id].title.empty()) {
            title_requests.emplace_back(id);
            send_oldest_if_alone();
        }
    }
    need_to_save = false;
    recalc_num_shown();
}

// Writes lines in the form parse_line reads. A quest still without a title is written with an
// empty one, so loading it asks the server again. After a failed write need_to_save stays set and
// a later call retries.
void Quest_List::save()
{
    if (!need_to_save || read_refused)
        return;
    std::string text;
    for (const auto &[id, quest] : quests)
        if (id != Quest::UNSET_ID)
            text += std::to_string(id) + ' ' + (quest.completed ? '1' : '0') + ' ' + quest.title + '\n';
    if (replace_file_contents(file_name, text) != 0) {
        report_write_error(file_name);
        return;
    }
    need_to_save = false;
}

void Quest_List::add(uint16_t id)
{
    if (id == Quest::UNSET_ID || quests.count(id) != 0)
        return;
    quests[id] = Quest(id, false, {});
    need_to_save = true;
    title_requests.emplace_back(id);
    recalc_num_shown();
    send_oldest_if_alone();
}

void Quest_List::set_completed(uint16_t id, bool flag)
{
    if (id == Quest::UNSET_ID)
        return;
    // Brings in an unknown id together with its title request; a known one stays as it is.
    add(id);
    quests[id].completed = flag;
    recalc_num_shown();
    need_to_save = true;
}

// The title comes without an id, so it is taken as the answer to the front request.
void Quest_List::set_requested_title(const std::string &title)
{
    if (title_requests.empty()) {
        // The server may send such titles without end: the first one is logged, cut and made printable.
        if (!unrequested_title_logged)
            log_warning(__FILE__, __LINE__, "Received title [%s] but not requested; further ones are not logged",
                        loggable_title(title).c_str());
        unrequested_title_logged = true;
        return;
    }
    const auto quest = quests.find(title_requests.front().id);
    if (quest == quests.end())
        return;
    quest->second.title = sanitised_title(title);
    title_requests.pop_front();
    need_to_save = true;
    if (!title_requests.empty() && !title_requests.front().requested)
        title_requests.front().request();
}

void Quest_List::check_title_requests()
{
    if (title_requests.empty())
        return;
    Quest_Title_Request &oldest = title_requests.front();
    // The unsigned difference stays right when the tick count wraps: sent at 4294967000 and
    // checked at 200 makes 496 ms. Dropping a request leaves the title empty; the next one is sent
    // by a later call.
    if (!oldest.requested)
        oldest.request();
    else if (static_cast<uint32_t>(ui_ticks() - oldest.requested_at) > title_request_timeout_ms)
        title_requests.pop_front();
}

// The pseudo-quest is never hidden unless marked completed, which set_completed refuses to do.
void Quest_List::recalc_num_shown()
{
    num_shown = 0;
    for (const auto &[id, quest] : quests)
        if (!hide_completed || !quest.completed)
            ++num_shown;
}

// no_auto_open and list_left_of_entries together give 1 + 4 = 5.
unsigned Quest_List::get_options() const
{
    return (no_auto_open ? 1u : 0u) | (hide_completed ? 2u : 0u) | (list_left_of_entries ? 4u : 0u);
}

void Quest_List::set_options(unsigned options)
{
    no_auto_open = (options & 1u) != 0;
    hide_completed = (options & 2u) != 0;
    list_left_of_entries = (options & 4u) != 0;
}

void Quest_List::read_options(const char *section)
{
    unsigned options = 0;
    for (unsigned bit = 0; bit < 3; ++bit)
        if (json_cstate_get_bool(section, option_keys[bit], 0))
            options |= 1u << bit;
    set_options(options);
}

void Quest_List::write_options(const char *section) const
{
    const unsigned options = get_options();
    for (unsigned bit = 0; bit < 3; ++bit)
        json_cstate_set_bool(section, option_keys[bit], (options >> bit) & 1u);
}

// The replacement is static because the function returns a reference, which must outlive the call.
const std::string &Quest_List::title_shown(const Quest &quest)
{
    static const std::string replacement = _empty_title_replacement;
    return quest.title.empty() ? replacement : quest.title;
}

// Each call returns one quest and keeps its place in walk_at; nullptr ends the walk, and the call
// after that starts again at the lowest id. A caller that stops early needs end_walk, or the next
// walk continues midway. Adding quests during a walk is fine, since map insertion leaves iterators
// valid.
const Quest *Quest_List::get_next_quest()
{
    if (walking) {
        ++walk_at;
        while (hide_completed && walk_at != quests.end() && walk_at->second.completed)
            ++walk_at;
        if (walk_at == quests.end()) {
            walking = false;
            return nullptr;
        }
        return &walk_at->second;
    }
    if (quests.empty())
        return nullptr;
    walking = true;
    walk_at = quests.begin();
    return &walk_at->second;
}
