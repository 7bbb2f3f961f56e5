/*
 * Keeps a character's quest log in memory and in a text file with one entry per line. A server
 * text comes in through add_entry, which appends its line to the file at once; edits to older
 * entries just set need_to_save and wait until save rewrites the file whole. What the window shows
 * is active_entries, the indexes that pass the current filter, so a change of filter or entries
 * has to be followed by rebuild_active_entries. Both active_entries and selected_entries index
 * quest_entries, so code that inserts or erases entries must shift the selection and rebuild the
 * shown list.
 */
#include "books/questlog.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "books/dialogues.h"
#include "books/questlog_window.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/character_options.h"
#include "options/translate.h"
#include "ui/font.h"

Questlog_Container questlog_container;
std::vector<Quest_Entry> quest_entries;
int active_filter = QLFLT_NONE;
std::vector<size_t> active_entries;
std::set<size_t> selected_entries;
NPC_Filter npc_filter;
quenvar_dovri::event_signal<> questlog_entry_filed;

// The length matters: Quest_Entry::set looks for a colour code two characters after its start, and
// update_displayed_npc_name keeps just the first character.
const std::string Quest_Entry::npc_spacer = ": ";
int Quest_Entry::content_width = 640;
float Quest_Entry::content_zoom = 1.0f;

namespace {

// An entry is one NPC text, which one server message brings: no entry the client files is longer.
constexpr size_t quest_entry_cap = 65535;

std::string npc_prefix(const std::string &name)
{
    return std::string(1, static_cast<char>(Quest_Entry::NPC_NAME_COLOUR)) + name + Quest_Entry::npc_spacer;
}

// Line feeds become single spaces, carriage returns go.
std::string without_line_ends(const std::string &text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            // A feed at the start or after a space adds nothing, so "a", two feeds and "b" become
            // "a b". A feed left in the text would split the entry in the file.
            if (!s.empty() && s.back() != ' ')
                s += ' ';
            continue;
        }
        s += c;
    }
    return s;
}

// Tests from up to but not including to. An empty range passes, so the caller makes sure there is
// at least one character.
bool all_digits(const std::string &text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

void report_write_error(const std::string &file_name)
{
    const std::string line = std::string(file_write_error_str) + " " + file_name;
    print_to_player(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line.c_str()),
                    static_cast<int>(line.size()));
    log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, file_write_error_str, file_name.c_str());
}

bool passes_filter(size_t index)
{
    const Quest_Entry &entry = quest_entries[index];
    switch (active_filter) {
    case QLFLT_NONE: return true;
    case QLFLT_QUEST:
        return questlist.selected_quest_id == Quest::UNSET_ID || questlist.selected_quest_id == entry.quest_id;
    case QLFLT_NPC: return npc_filter.selection[entry.npc] == 1;   // a new name is added switched off
    case QLFLT_SEL: return selected_entries.count(index) != 0;
    default: return false;
    }
}

// The file's text of the entries before `end` that are not deleted.
std::string log_text(size_t end)
{
    std::ostringstream out;
    for (size_t i = 0; i < end && i < quest_entries.size(); ++i)
        if (!quest_entries[i].deleted)
            quest_entries[i].save(out);
    return out.str();
}

// The log reached its cap before the newest entry: the file, with the edits that wait written into it
// first, becomes the older copy, and its entries leave memory as the next start would not read them
// either. The newest entry, not in the file yet, stays.
void start_new_log_file(Questlog_Container &container, appended_log &log)
{
    // Index of the newest entry, which add_entry has just added, and so also the count of those
    // before it: with 500 entries it is 499, and the newest ends up at index 0.
    const size_t older = quest_entries.size() - 1;
    // A file that was refused at the start holds none of the entries in memory: it is kept whole.
    if (container.need_to_save && !container.read_refused &&
        replace_file_contents(container.file_name, log_text(older)) != 0) {
        // Nothing leaves memory and need_to_save stays set, so the waiting edits can still be
        // written by a later save.
        report_write_error(container.file_name);
        return;
    }
    if (!log.start_new_file())
        return;
    container.need_to_save = false;
    container.read_refused = false;   // the new file holds only what memory holds
    quest_entries.erase(quest_entries.begin(), quest_entries.begin() + static_cast<std::ptrdiff_t>(older));
    std::set<size_t> kept;
    // With older at 499 a selected 499 becomes 0, and a selected 12 is dropped together with its
    // entry.
    for (size_t index : selected_entries)
        if (index >= older)
            kept.insert(index - older);
    selected_entries = std::move(kept);
}

std::string per_character_file(const char *suffix)
{
    return std::string(get_path_config()) + "quest_" + get_lowercase_username() + suffix;
}

} // namespace

const std::vector<std::string> &Quest_Entry::deleted_line()
{
    static std::vector<std::string> line(1);
    // Set on each call, so a change of questlog_deleted_str is picked up. The vector is shared by
    // the deleted entries.
    line[0] = std::string(1, static_cast<char>(140)) + questlog_deleted_str;
    return line;
}

void Quest_Entry::set(const std::string &text)
{
    if (text.empty())
        return;
    std::string s = text;
    if (s[0] == '<') {
        const size_t close = s.find('>', 1);
        if (s.size() > 1 && close != std::string::npos) {
            // For "<12>Hello" close is 3: the two characters from 1 on give quest 12, and erasing
            // four leaves "Hello".
            quest_id = static_cast<uint16_t>(std::strtol(s.substr(1, close - 1).c_str(), nullptr, 10));
            s.erase(0, close + 1);
        }
        questlog_container.need_to_save = true;   // rewritten in the current form at the next save
    }
    if (!s.empty() && static_cast<unsigned char>(s[0]) == NPC_NAME_COLOUR) {
        // The prefix counts as an NPC name only when the spacer starts at 15 or before, so the
        // name has at most 14 characters, and a colour code follows it. This keeps an ordinary ":
        // " in the text from being taken for one. For "Mira" after the colour byte p is 5, and
        // characters 1 to 4 are the name.
        const size_t p = s.find(npc_spacer, 1);
        if (p != std::string::npos && p <= 15 && p + 2 < s.size() && is_color(static_cast<unsigned char>(s[p + 2])))
            npc = s.substr(1, p - 1);
    }
    if (!npc.empty()) {
        set_lines(s);
    } else {
        // Text without a recognised name gets a placeholder prefix, so that it starts in the same
        // form as the others.
        npc = "----";
        set_lines(npc_prefix(npc) + s);
    }
}

void Quest_Entry::set(const std::string &text, const std::string &npc_name)
{
    npc = npc_name;
    set_lines(npc_prefix(npc_name) + text);
}

void Quest_Entry::set_lines(const std::string &text)
{
    std::string s = without_line_ends(text);
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ">>") == 0) {
        // Looks for the quest suffix that save writes. In "Hi<<12>>" the size is 8 and p is 2, so
        // the digits are at 4 and 5 and the text becomes "Hi". "<<>>" and anything but digits
        // between the marks stay part of the text.
        const size_t p = s.size() > 2 ? s.rfind("<<", s.size() - 3) : std::string::npos;
        if (p != std::string::npos && p + 4 < s.size() && all_digits(s, p + 2, s.size() - 2)) {
            quest_id = static_cast<uint16_t>(std::strtoul(s.substr(p + 2, s.size() - p - 4).c_str(), nullptr, 10));
            questlist.add(quest_id);
            s.erase(p);
        }
    }
    // Taken after the suffix is cut, so the same text under two quests has the same sum. It wraps
    // at 65536 and serves delete_duplicates as a quick key; different texts can share it.
    text_sum = 0;
    for (unsigned char c : s)
        text_sum = static_cast<uint16_t>(text_sum + c);
    lines.assign(1, s);
    rewrap_lines();
    update_displayed_npc_name();
    npc_filter.set(npc);
}

void Quest_Entry::rewrap_lines()
{
    // The old lines are joined and wrapped anew, so this can be repeated after content_width or
    // content_zoom changes. set_lines removed the carriage returns from the text, so those found
    // below are soft breaks; they are left out of the lines, and joining the lines gives back the
    // text unchanged.
    const std::string joined = text();
    lines.clear();
    if (joined.empty())
        return;
    std::vector<unsigned char> buffer(joined.begin(), joined.end());
    // Room for a break after each character and the closing zero: 100 characters get 202 bytes.
    buffer.resize(2 * joined.size() + 2, 0);
    reset_soft_breaks(buffer.data(), static_cast<int>(joined.size()), static_cast<int>(buffer.size()), UI_FONT,
                      content_zoom, content_width, nullptr, nullptr);
    const std::string wrapped(reinterpret_cast<const char *>(buffer.data()));
    size_t start = 0;
    while (start < wrapped.size()) {
        const size_t end = wrapped.find('\r', start);
        if (end == std::string::npos) {
            lines.push_back(wrapped.substr(start));
            break;
        }
        lines.push_back(wrapped.substr(start, end - start));
        start = end + 1;
    }
}

void Quest_Entry::update_displayed_npc_name()
{
    displayed_npc_name = deleted ? std::string(questlog_deleted_str) : npc + npc_spacer.substr(0, 1);
}

std::string Quest_Entry::text() const
{
    std::string joined;
    for (const std::string &line : lines)
        joined += line;
    return joined;
}

// Compares in lower case and without colour codes. The space after each line keeps words on either
// side of a wrap apart: "red" and "fox" are searched as "red fox ". An empty needle matches any
// entry that is not deleted.
bool Quest_Entry::contains_string(const char *needle) const
{
    if (deleted)
        return false;
    std::string haystack;
    for (const std::string &line : lines) {
        for (unsigned char c : line)
            if (!is_color(c))
                haystack += static_cast<char>(std::tolower(c));
        haystack += ' ';
    }
    std::string wanted = needle;
    for (char &c : wanted)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return haystack.find(wanted) != std::string::npos;
}

// The text as one line, as it was given: joining the display lines with spaces would add a space at every
// wrap each time the file is rewritten, and the copies would no longer be found as duplicates.
void Quest_Entry::save(std::ostream &out) const
{
    out << text();
    if (quest_id != Quest::UNSET_ID)
        out << "<<" << quest_id << ">>";
    out << '\n';
}

void NPC_Filter::set(const std::string &name)
{
    // Looked up before the assignment, which creates the key. A known name that was switched off
    // is switched on again, without the list being told of a new name.
    const bool added = selection.count(name) == 0;
    selection[name] = 1;
    if (added)
        npc_list_gained_name();
}

void Questlog_Container::load(const std::string &log_file_name, const std::string &old_file_name)
{
    // With entries already in memory a second load saves them instead of reading the file, which
    // would add them twice.
    if (!quest_entries.empty()) {
        save();
        return;
    }
    file_name = log_file_name;
    std::string text;
    bool converting = false;
    std::string read_from = file_name;
    qd_whole_file read = qd_read_whole_file(file_name.c_str(), QD_MAX_TEXT_FILE_SIZE, text);
    // Only a log that is not there is made from the old one; one refused stays as it is.
    if (read == qd_whole_file::missing) {
        read_from = old_file_name;
        read = qd_read_whole_file(old_file_name.c_str(), QD_MAX_TEXT_FILE_SIZE, text);
        converting = read == qd_whole_file::read;
    }
    if (read == qd_whole_file::refused) {
        read_refused = read_from == file_name;   // an old log refused leaves nothing to save over
        tell_quest_file_kept(read_from);
    }
    if (read != qd_whole_file::read)
        return;
    qd_text_lines in(text, quest_entry_cap, read_from);
    for (std::string_view line; in.next(line);)
        if (!line.empty())
            add_line(std::string(line), {});
    // The new file is written at once, because add_entry appends just its own line: the next start
    // would find that file and no longer read the old log.
    if (converting && replace_file_contents(file_name, log_text(quest_entries.size())) != 0)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s", reg_error_str, file_write_error_str, file_name.c_str(),
                  std::strerror(errno));
    log_debug(__FILE__, __LINE__, "Read questlog from file '%s'", file_name.c_str());
    rebuild_active_entries(quest_entries.empty() ? 0 : quest_entries.size() - 1);
}

void Questlog_Container::save()
{
    // After a refused read memory lacks the file's entries, and a rewrite would lose them.
    if (!need_to_save || read_refused)
        return;
    if (replace_file_contents(file_name, log_text(quest_entries.size())) != 0) {
        report_write_error(file_name);
        return;
    }
    need_to_save = false;
    log_debug(__FILE__, __LINE__, "Wrote questlog to file '%s'", file_name.c_str());
}

void Questlog_Container::add_line(const std::string &text, const std::string &npc_name)
{
    quest_entries.emplace_back();
    if (!npc_name.empty())
        quest_entries.back().set(text, npc_name);
    else
        quest_entries.back().set(text);
}

void Questlog_Container::add_entry(const char *text, int length)
{
    add_line(std::string(text, length > 0 ? static_cast<size_t>(length) : 0), npc_name);
    Quest_Entry &entry = quest_entries.back();
    // An id announced by set_next_quest_entry_id wins over one found in the text and is used for
    // one entry.
    if (questlist.next_entry_quest_id != Quest::UNSET_ID) {
        entry.quest_id = questlist.next_entry_quest_id;
        questlist.next_entry_quest_id = Quest::UNSET_ID;
    }
    // While one quest is shown, the selection moves to the new entry's quest so that the entry is
    // visible. An entry without a quest makes it UNSET_ID, which shows the entries of all quests.
    if (active_filter == QLFLT_QUEST && questlist.selected_quest_id != Quest::UNSET_ID)
        questlist.selected_quest_id = entry.quest_id;
    // The line is made before the log may be renewed: start_new_log_file can erase older entries,
    // after which the reference entry is no longer valid.
    std::ostringstream line;
    entry.save(line);
    appended_log log;
    const bool opened = log.open(file_name, log_file_cap);
    if (opened && log.full_for(line.str().size()))
        start_new_log_file(*this, log);
    // Done before the append, so the entry is shown even if writing fails. The index is taken
    // afresh, as the log may have become shorter.
    rebuild_active_entries(quest_entries.size() - 1);
    if (!opened || !log.append(line.str())) {
        report_write_error(file_name);
        return;
    }
    log.close();
    questlog_entry_filed.emit();
}

void Questlog_Container::insert_by_hand(size_t position, const std::string &text, const std::string &npc_name)
{
    if (position > quest_entries.size())
        position = quest_entries.size();
    Quest_Entry entry;
    entry.set(text, npc_name);
    quest_entries.insert(quest_entries.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
    // The selection names entries by index: those at and after the new one moved up by one.
    std::set<size_t> shifted;
    for (size_t index : selected_entries)
        shifted.insert(index >= position ? index + 1 : index);
    selected_entries = std::move(shifted);
    need_to_save = true;
    // With no quest selected, the quest filter cannot hide the new entry.
    questlist.selected_quest_id = Quest::UNSET_ID;
    rebuild_active_entries(position);
}

void Questlog_Container::rebuild_active_entries(size_t goto_index)
{
    active_entries.clear();
    size_t n = 0;
    for (size_t i = 0; i < quest_entries.size(); ++i) {
        // n is the number of shown entries before goto_index, so a filtered-out target leads to
        // the next one shown. With 1 and 4 shown, going to 3 gives n = 1, which is entry 4. An
        // index past the end leaves n at 0.
        if (i == goto_index)
            n = active_entries.size();
        if (passes_filter(i))
            active_entries.push_back(i);
    }
    questlog_window.entries_changed(n);
}

void Questlog_Container::show_all_entries()
{
    active_filter = QLFLT_NONE;
    for (auto &[name, on] : npc_filter.selection)
        on = 1;
    questlist.selected_quest_id = Quest::UNSET_ID;
    rebuild_active_entries(questlog_window.first_entry_index());
}

// Keeps the first copy of each text and marks the later ones as deleted. They stay in
// quest_entries, so the stored indexes still hold, and are left out when the file is next
// rewritten.
void Questlog_Container::delete_duplicates()
{
    print_to_player(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(questlog_deldupe_start_str), -1);
    std::multimap<uint16_t, std::string> kept;
    int unique = 0, deleted = 0;
    for (Quest_Entry &entry : quest_entries) {
        if (entry.deleted)
            continue;
        const std::string text = entry.text();
        bool seen = false;
        // The sum narrows the search to a few kept texts; the full comparison decides.
        for (auto [at, end] = kept.equal_range(entry.text_sum); at != end && !seen; ++at)
            seen = at->second == text;
        if (seen) {
            entry.deleted = true;
            entry.update_displayed_npc_name();
            ++deleted;
            need_to_save = true;
        } else {
            kept.emplace(entry.text_sum, text);
            ++unique;
        }
    }
    char message[80];
    std::snprintf(message, sizeof message, questlog_deldupe_end_str, unique, deleted);
    print_to_player(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(message), -1);
}

int is_color(unsigned char c) { return c >= 127 && c <= 154 ? 1 : 0; }

unsigned get_options_questlog() { return questlist.get_options(); }
void set_options_questlog(unsigned options) { questlist.set_options(options); }
void read_options_questlog(const char *section) { questlist.read_options(section); }
void write_options_questlog(const char *section) { questlist.write_options(section); }

void load_questlog()
{
    // The quest list is loaded first, because reading the log adds the quest ids it finds to that
    // list.
    questlist.load(per_character_file(".list"));
    questlog_container.load(per_character_file(".log"), std::string(get_path_config()) + "quest.log");
}

void unload_questlog()
{
    questlog_container.save();
    questlist.save();
}

int waiting_for_questlog_entry() { return questlist.next_entry_quest_id != Quest::UNSET_ID ? 1 : 0; }
void clear_waiting_for_questlog_entry() { questlist.next_entry_quest_id = Quest::UNSET_ID; }
void add_questlog(char *text, int len) { questlog_container.add_entry(text, len); }

void set_next_quest_entry_id(uint16_t id)
{
    questlist.next_entry_quest_id = id;
    questlist.add(id);
}

void set_quest_title(const char *data, int len)
{
    char title[255];
    // The data need not end in a zero. At most 254 characters are kept, so a length of 300 is cut,
    // and a length of 0 or less gives an empty title.
    const size_t count = len <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(len), sizeof title - 1);
    std::memcpy(title, data, count);
    title[count] = '\0';
    questlist.set_requested_title(title);
}

void set_quest_finished(uint16_t id) { questlist.set_completed(id, true); }
