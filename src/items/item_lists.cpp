// The saved item lists and their file "item_lists_<user>.txt" (or the shared "item_lists.txt"), and the
// storage categories learnt for items, kept in "item_categories.txt".
#include "items/item_lists.h"

#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "items/items.h"
#include "options/character_options.h"
#include "options/translate.h"
#include "ui/ui_hooks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <type_traits>

namespace quenvar_dovri::ItemLists {

namespace {

// Far beyond any list file a player makes; a larger file is not read into memory.
constexpr long max_file_size = 64L << 20;

void print_error(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

std::string config_path(const std::string &name) { return std::string(get_path_config()) + name; }

// The whole file, or false when it cannot be opened or read.
bool read_config_file(const std::string &name, std::string &contents)
{
    // The deleter closes the file on every return, including the one for an oversized file.
    std::unique_ptr<FILE, int (*)(FILE *)> file(open_file_config(name.c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    contents.clear();
    char buffer[8192];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        contents.append(buffer, n);
        // Checked after each block of at most 8192 bytes, so the text in memory exceeds the limit
        // by no more than one block. On this return contents holds a part of the file and must not
        // be used.
        if (long(contents.size()) > max_file_size) {
            log_error(__FILE__, __LINE__, "%s is larger than %ld bytes: not read", name.c_str(), max_file_size);
            return false;
        }
    }
    // fread returns 0 both at the end and on an error; ferror tells a whole file from a broken
    // read.
    return std::ferror(file.get()) == 0;
}

// With keep_old the file as read stays beside the new one as "<name>.bak".
bool write_config_file(const std::string &name, const std::string &text, bool keep_old)
{
    std::string path;
    if (!config_path_for_writing(name.c_str(), path))
        return false;
    // The old file must be kept before the replacement below. A failure to keep it is ignored, so
    // it does not stop the save.
    if (keep_old)
        (void)keep_aside_as_bak(path, "the item lists file");
    return replace_file_contents(path, text) == 0;
}

// The next line as it comes (empty at the end of the file), without a CR before its LF.
void next_line(std::istream &in, std::string &line)
{
    // On a stream already at its end getline leaves the string alone, so it is cleared here to
    // keep old text from passing as a new line.
    if (!std::getline(in, line))
        line.clear();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

// The next line that is not empty, without a CR before its LF.
bool getline_nocr(std::istream &in, std::string &line)
{
    // The CR goes before the test for emptiness, so a blank line from a CRLF file is skipped as
    // well. A line of spaces is not empty and is returned.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            return true;
    }
    return false;
}

std::vector<std::string> tokens_of(const std::string &line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

// The numbers of a line from its token `first` on, up to the first token that is not a number of type T.
template <typename T> std::vector<T> parse_numbers(const std::vector<std::string> &tokens, size_t first = 0)
{
    std::vector<T> numbers;
    for (size_t i = first; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        T value{};
        const char *end = token.data() + token.size();
        const auto [ptr, ec] = std::from_chars(token.data(), end, value);
        // A token must be a number to its last character and fit T. "5 7 x 9" gives 5 and 7, and
        // for uint16_t both "70000" and "-1" end the list. Callers notice the break by comparing
        // counts.
        if (ec != std::errc() || ptr != end)
            break;
        numbers.push_back(value);
    }
    return numbers;
}

template <typename T> std::vector<T> parse_numbers(const std::string &line) { return parse_numbers<T>(tokens_of(line)); }

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

uint32_t now() { return ui_ticks(); }

}   // namespace

// ---------------------------------------------------------------------------------------------------------
// List

void List::append(int image_id, int quantity, uint16_t id)
{
    // The three vectors run in parallel: the same index in each describes one entry, so every
    // change must be made to all three.
    image_ids.push_back(image_id);
    quantities.push_back(quantity);
    item_ids.push_back(id);
}

// Reads one list as four non-empty lines: name, image ids, quantities and unique ids. False has
// two meanings: at the end of the stream format_error stays unset, while a cut-off or uneven list
// sets it. List_Container::load relies on that difference.
bool List::read(std::istream &in)
{
    std::string name_line, ids_line, quantities_line, uids_line;
    if (!getline_nocr(in, name_line))
        return false;
    if (!getline_nocr(in, ids_line) || !getline_nocr(in, quantities_line) || !getline_nocr(in, uids_line)) {
        log_error(__FILE__, __LINE__, "%s [%s]", item_list_format_error, name_line.c_str());
        format_error = true;
        return false;
    }
    image_ids = parse_numbers<int32_t>(ids_line);
    quantities = parse_numbers<int32_t>(quantities_line);
    item_ids = parse_numbers<uint16_t>(uids_line);
    // Because parsing stops at a bad token, damage shows up as unequal lengths: three image ids
    // against unique ids "3 70000 5" is 3 against 1. The vectors are then cleared together, and
    // the name is only set once all is well.
    if (image_ids.empty() || image_ids.size() != quantities.size() || image_ids.size() != item_ids.size()) {
        log_error(__FILE__, __LINE__, "%s name=[%s] #id=%zu #cnts=%zu #uid=%zu", item_list_format_error,
                  name_line.c_str(), image_ids.size(), quantities.size(), item_ids.size());
        image_ids.clear();
        quantities.clear();
        item_ids.clear();
        format_error = true;
        return false;
    }
    name = name_line;
    return true;
}

// Writes the four lines in the order read expects. The blank after the last number does no harm,
// as the numbers are split at white space.
void List::write(std::ostream &out) const
{
    out << name << '\n';
    for (int32_t id : image_ids)
        out << id << ' ';
    out << '\n';
    for (int32_t quantity : quantities)
        out << quantity << ' ';
    out << '\n';
    for (uint16_t id : item_ids)
        out << id << ' ';
    out << '\n';
}

// Fills the list from the inventory slots below ITEM_WEAR_START and returns false when they hold
// nothing. Entries are added to what is there, so it is meant to be called on a new List, as
// List_Container::add does.
bool List::set(const std::string &new_name)
{
    name = new_name;
    for (int slot = 0; slot < ITEM_WEAR_START; ++slot) {
        const inventory_item &item = item_list[slot];
        if (item.quantity <= 0)
            continue;
        // Items without a unique id are not looked up among the entries, since the shared unset
        // value would make different items look the same; each such slot gets its own entry.
        if (item.id != unset_item_uid) {
            const auto known = std::find(item_ids.begin(), item_ids.end(), item.id);
            if (known != item_ids.end()) {
                ++quantities[size_t(known - item_ids.begin())];
                continue;
            }
        }
        append(item.image_id, item.quantity, item.id);
    }
    return !image_ids.empty();
}

// Adds to an existing entry if one fits, otherwise inserts a new one at pos. Without a unique id
// the first entry with the same image takes the quantity. With one, an entry with that id is
// preferred, then one with the same image and no id, which keeps its unset id. An entry of 5 given
// 3 more holds 8, and pos plays no part then.
void List::add(size_t pos, int image_id, uint16_t id, int quantity)
{
    do_drop_item_sound();
    auto add_to_first = [&](auto matches) {
        for (size_t i = 0; i < image_ids.size(); ++i)
            if (matches(i)) {
                // No cap is meant, but a sum past the 32-bit range would wrap into a negative quantity.
                quantities[i] = int32_t(std::clamp<int64_t>(int64_t(quantities[i]) + quantity, INT32_MIN, INT32_MAX));
                return true;
            }
        return false;
    };
    if (id == unset_item_uid) {
        if (add_to_first([&](size_t i) { return image_ids[i] == image_id; }))
            return;
    } else if (add_to_first([&](size_t i) { return item_ids[i] == id; }) ||
               add_to_first([&](size_t i) { return item_ids[i] == unset_item_uid && image_ids[i] == image_id; })) {
        return;
    }
    // A position past the end means the end: pos 9 in a list of 3 entries inserts at 3.
    const size_t at = std::min(pos, image_ids.size());
    image_ids.insert(image_ids.begin() + long(at), image_id);
    quantities.insert(quantities.begin() + long(at), quantity);
    item_ids.insert(item_ids.begin() + long(at), id);
}

// An entry number out of range is ignored. Otherwise all three vectors lose the same index, and
// later entries move down by one.
void List::del(size_t entry)
{
    if (entry >= image_ids.size())
        return;
    image_ids.erase(image_ids.begin() + long(entry));
    quantities.erase(quantities.begin() + long(entry));
    item_ids.erase(item_ids.begin() + long(entry));
}

// ---------------------------------------------------------------------------------------------------------
// List_Container

bool List_Container::sort_compare(const List &a, const List &b)
{
    // Names are compared without regard to case. Comparing as unsigned char puts bytes from 0x80
    // up after the ASCII letters, whether plain char is signed or not. Names that differ only in
    // case count as equal, and std::sort promises no order between them.
    const std::string la = lower(a.get_name()), lb = lower(b.get_name());
    return std::lexicographical_compare(la.begin(), la.end(), lb.begin(), lb.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void List_Container::sort() { std::sort(lists.begin(), lists.end(), sort_compare); }

// Reads the character's own file if it exists, else the shared one, and remembers the choice in
// file_name so that save writes back to the same place. What was in memory is dropped first.
void List_Container::load()
{
    loaded = true;
    load_error = false;
    lists.clear();
    const std::string own = std::string("item_lists_") + get_lowercase_username() + ".txt";
    per_character_file = qd_file_exists_config(own.c_str()) != 0;
    file_name = per_character_file ? own : "item_lists.txt";

    std::string contents;
    // A file that cannot be read leaves the container empty but loaded, without setting
    // load_error, so lists can still be added and saved.
    if (!read_config_file(file_name, contents))
        return;
    std::istringstream in(contents);
    std::string revision_line;
    // Stays -1 when the line is missing or holds no number. from_chars does not skip leading
    // blanks itself, hence the loop before it.
    int revision = -1;
    if (getline_nocr(in, revision_line)) {
        const char *end = revision_line.data() + revision_line.size();
        const char *start = revision_line.data();
        while (start < end && std::isspace(static_cast<unsigned char>(*start)))
            ++start;
        std::from_chars(start, end, revision);
    }
    // With another revision no list is read, and load_error makes the next save keep the unread
    // file as a backup.
    if (revision != FILE_REVISION) {
        log_error(__FILE__, __LINE__, "%s [%s]", item_list_version_error_str, config_path(file_name).c_str());
        print_error(c_red2, item_list_version_error_str);
        load_error = true;
        return;
    }
    // A bad list is left out and reading goes on behind the lines it used up. Each is logged, but
    // the player is told once per load. The loop ends when a read reaches the end of the stream.
    bool told = false;
    while (in) {
        List list;
        if (list.read(in)) {
            lists.push_back(std::move(list));
        } else if (list.get_format_error()) {
            load_error = true;
            if (!told)
                print_error(c_red2, item_list_format_error);
            told = true;
        }
    }
    // Sorting comes first because initial_active is an index into the sorted lists. An index
    // beyond the lists read is ignored.
    sort();
    if (initial_active < lists.size())
        active = initial_active;
}

void List_Container::save()
{
    // file_name is chosen in load, so there is no saving before that.
    if (!loaded || lists.empty())
        return;
    std::ostringstream out;
    out << FILE_REVISION << "\n\n";
    for (const List &list : lists) {
        list.write(out);
        out << '\n';
    }
    // After a load with errors the file on disk holds more than the lists in memory, so the old
    // one is kept. Clearing load_error after success stops the next save from putting the new file
    // in the backup's place. A failed save keeps load_error and modification_time, so a pending
    // timed save is tried again.
    if (!write_config_file(file_name, out.str(), load_error)) {
        log_error(__FILE__, __LINE__, "%s [%s]", item_list_save_error_str, config_path(file_name).c_str());
        print_error(c_red2, item_list_save_error_str);
        return;
    }
    load_error = false;
    modification_time = 0;
}

// Makes a list of the current inventory and selects it; false when there was nothing to put in.
// The selection comes after the sort, which changes the indexes.
bool List_Container::add(const std::string &name)
{
    List list;
    if (!list.set(name))
        return false;
    lists.push_back(std::move(list));
    sort();
    save();
    select_by_name(name);
    return true;
}

void List_Container::del(size_t list)
{
    if (list >= lists.size())
        return;
    lists.erase(lists.begin() + long(list));
    save();
    // active is an index and does not follow its list; it is only brought back into range. With 3
    // lists and active 2, deleting one leaves 2 lists and active 1.
    if (active != 0 && active >= lists.size())
        active = lists.empty() ? 0 : unsigned(lists.size() - 1);
}

void List_Container::rename_active(const std::string &name)
{
    if (!valid_active())
        return;
    // The new name can move the list to another place in the order, so active is found again by
    // name after the sort.
    lists[active].set_name(name);
    sort();
    select_by_name(name);
    save();
}

void List_Container::select_by_name(const std::string &name)
{
    // The match is exact, including case, and the first of several equal names is taken. If none
    // matches, active stays as it was.
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].get_name() == name) {
            active = unsigned(i);
            return;
        }
}

void List_Container::find_next_matching(const std::string &text)
{
    const size_t n = lists.size();
    if (n < 2)
        return;
    const std::string wanted = lower(text);
    // The search starts after the active list and wraps around, without testing the active one
    // itself: with 4 lists and active 2 it tries 3, 0 and 1. Repeated calls thus step through the
    // matches, and active stays put when there is none.
    for (size_t step = 1; step < n; ++step) {
        const size_t i = (size_t(active) + step) % n;
        if (lower(lists[i].get_name()).find(wanted) != std::string::npos) {
            active = unsigned(i);
            return;
        }
    }
}

void List_Container::check_and_timed_save(bool force)
{
    // A modification_time of 0 means no change is waiting, and then even force writes nothing.
    if (modification_time == 0)
        return;
    // The unsigned difference stays right when the tick counter wraps: a change at 0xFFFFFF00
    // checked at 0x100 is 0x200, or 512, ticks old.
    if (!force && uint32_t(now() - modification_time) <= SAVE_DELAY_MS)
        return;
    save();
}

std::string List_Container::get_active_name() const { return valid_active() ? lists[active].get_name() : std::string(); }

// ---------------------------------------------------------------------------------------------------------
// Category_Maps

void Category_Maps::update(int image_id, uint16_t id, int category)
{
    // The file must be read before anything is added, because load clears both maps.
    if (!loaded)
        load();
    // emplace does not replace an existing key, so the first category learnt for an item stays and
    // a later, different one is ignored. modified is set only when a key is new, which spares save
    // needless writes.
    if (id != unset_item_uid && item_categories.emplace(id, category).second)
        modified = true;
    if (image_categories.emplace(image_id, category).second)
        modified = true;
}

int Category_Maps::get_cat(int image_id, uint16_t id) const
{
    // The unique id is the more exact key, so it is tried before the image id, which several items
    // may share. The result is -1 when neither is known. Nothing is loaded here, so before a load
    // or an update the maps have no answer from the file.
    if (id != unset_item_uid) {
        const auto known = item_categories.find(id);
        if (known != item_categories.end())
            return known->second;
    }
    const auto known = image_categories.find(image_id);
    return known != image_categories.end() ? known->second : -1;
}

namespace {

// The expected count, then numbers of type T, each setting its key's category; the count of numbers read.
template <typename T> int read_ids(const std::string &line, int category, std::map<T, int32_t> &into, int &expected)
{
    // For "3 10 11 12" expected becomes 3 and three ids are stored, so the result is 3 as well.
    // For "3 10 x 12" reading stops at the x and the result is 1, which load sees as an error. An
    // unset unique id is not stored but still counts as read.
    const std::vector<std::string> tokens = tokens_of(line);
    const std::vector<int32_t> count = parse_numbers<int32_t>(tokens);
    expected = count.empty() ? -1 : count[0];
    if (count.empty())
        return 0;
    const std::vector<T> ids = parse_numbers<T>(tokens, 1);
    for (T id : ids)
        if (!std::is_same_v<T, uint16_t> || id != T(unset_item_uid))
            into[id] = category;
    return int(ids.size());
}

}   // namespace

void Category_Maps::load()
{
    loaded = true;
    image_categories.clear();
    item_categories.clear();
    modified = false;
    std::string contents;
    if (!read_config_file(filename, contents))
        return;
    std::istringstream in(contents);
    std::string cat_line;
    while (getline_nocr(in, cat_line)) {
        std::string image_line, uid_line;
        // These two lines are taken as they come, even if empty, so that a record's lines keep
        // their places. An empty one gives an expected count of -1 against 0 read and is reported.
        next_line(in, image_line);
        next_line(in, uid_line);
        const std::vector<int32_t> cat_numbers = parse_numbers<int32_t>(cat_line);
        const int category = cat_numbers.empty() ? -1 : cat_numbers[0];
        int expected_images = -1, expected_uids = -1;
        const int images = read_ids(image_line, category, image_categories, expected_images);
        const int uids = read_ids(uid_line, category, item_categories, expected_uids);
        // Reading stops at the first bad record; the records before it stay in the maps.
        if (category < 0 || images != expected_images || uids != expected_uids) {
            print_error(c_red2, item_list_cat_format_error_str);
            log_error(__FILE__, __LINE__, "%s cat=%d expected/actual image=%d/%d item %d/%d",
                      item_list_cat_format_error_str, category, expected_images, images, expected_uids, uids);
            break;
        }
    }
    modified = false;
}

void Category_Maps::save()
{
    if (!modified)
        return;
    // The maps go from id to category but the file is grouped by category, so they are turned
    // around here. Being a std::map, it also writes the categories in rising order.
    std::map<int32_t, IDS> by_category;
    for (const auto &[image_id, category] : image_categories)
        by_category[category].image_ids.push_back(image_id);
    for (const auto &[id, category] : item_categories)
        by_category[category].item_ids.push_back(id);
    std::ostringstream out;
    // Each record is the category, a counted line of image ids and a counted line of unique ids.
    // Category 2 with images 5 and 9 and no unique ids becomes "2", "2 5 9" and "0". The count is
    // written even when it is 0, since load requires it.
    for (const auto &[category, ids] : by_category) {
        out << category << '\n' << ids.image_ids.size() << ' ';
        for (int32_t id : ids.image_ids)
            out << id << ' ';
        out << '\n' << ids.item_ids.size() << ' ';
        for (uint16_t id : ids.item_ids)
            out << id << ' ';
        out << "\n\n";
    }
    // On failure modified stays set, so the next save tries again.
    if (!write_config_file(filename, out.str(), false)) {
        log_error(__FILE__, __LINE__, "%s [%s]", item_list_save_error_str, config_path(filename).c_str());
        print_error(c_red2, item_list_save_error_str);
        return;
    }
    modified = false;
}

namespace Vars {
List_Container &lists()
{
    // Created at the first call, so it does not depend on the order in which other files' globals
    // are set up.
    static List_Container the_lists;
    return the_lists;
}
Category_Maps &cat_maps()
{
    static Category_Maps the_maps;
    return the_maps;
}
}   // namespace Vars

}   // namespace quenvar_dovri::ItemLists

using namespace quenvar_dovri;

unsigned item_lists_get_active()
{
    const ItemLists::List_Container &lists = ItemLists::Vars::lists();
    // Before a load active means nothing yet, so the value from item_lists_set_active is handed
    // back; it survives a session in which the lists were not loaded.
    return lists.loaded ? lists.active : lists.initial_active;
}

// Only stores the index; load applies it after sorting. Once the lists are loaded, a call here
// does not change the selection until the next load.
void item_lists_set_active(unsigned active) { ItemLists::Vars::lists().initial_active = active; }

// Only what changed is written: a file that could not be read whole is not written over for nothing.
void save_item_lists()
{
    ItemLists::Vars::lists().check_and_timed_save(true);
    ItemLists::Vars::cat_maps().save();
}

void update_category_maps(int image_id, uint16_t id, int category_id)
{
    ItemLists::Vars::cat_maps().update(image_id, id, category_id);
}
