/*
 * Answers questions about an item's description, weight value, equip type and number of matches
 * from a table read out of text files. The C functions at the end all reach one shared List, which
 * reads its files on the first question and then keeps the items in memory. The main file creates
 * the items; two further files, read after it, look those items up and add an equip type or a
 * knowledge id. Lookups go through Item::compare, where either the unique id or the image id may
 * be left open. The last item found, the last count and the last composed description are cached
 * in the List until it is replaced.
 */
#include "items/item_info.h"

#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "items/items.h"
#include "options/translate.h"
#include "items/bag_window.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quenvar_dovri::Item_Info {

const char List::empty_str[] = "";

namespace {
// The default source gives an empty tag, so knowledge_tag can be called without a null check.
const char *no_knowledge_tag(int) { return ""; }
const char *(*knowledge_tag)(int) = no_knowledge_tag;
} // namespace

void set_knowledge_tag_source(const char *(*tag_of)(int knowledge_id))
{
    // Null puts the default back instead of being stored, because get_description calls the
    // pointer unchecked.
    knowledge_tag = tag_of ? tag_of : no_knowledge_tag;
}

namespace {

// A base-10 number from the start of the field; false when the field holds none or it is out of range.
bool read_number(const std::string &field, long &value)
{
    // The number may be followed by other text: "12abc" gives 12, while "" and "abc" fail because
    // end stays at start. errno is cleared first since strtol sets it on overflow but never resets
    // it. The INT range check matters where long is wider than int, as callers cast the result to
    // int.
    const char *start = field.c_str();
    char *end = nullptr;
    errno = 0;
    value = std::strtol(start, &end, 10);
    return end != start && errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

// Returns false only when the end of the file comes before any character. An empty line is
// therefore true with an empty string, and a last line without a newline is still delivered. There
// is no limit on the length of a line.
bool read_line(std::FILE *file, std::string &line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n')
            return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void print_red(const char *text)
{
    print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

}   // namespace

// "a|b|" gives "a" and "b", and "a||" gives "a" and an empty field, because the loop stops once
// start reaches the end just after a bar. An empty line gives one empty field, which the callers'
// field counts then reject.
std::vector<std::string> split_line(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = line.find('|', start);
        if (bar == std::string::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, bar - start));
        start = bar + 1;
        if (start == line.size())
            break;
    }
    return fields;
}

std::string Item::trim_text(const std::string &text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// A line whose numbers are not numbers is dropped like one with the wrong number of fields.
Item::Item(const std::vector<std::string> &fields)
{
    // Each early return leaves valid at false, which is how load knows to drop the line.
    if (fields.size() != 4)
        return;
    long numbers[3];
    for (int i = 0; i < 3; ++i)
        if (!read_number(fields[static_cast<size_t>(i)], numbers[i]))
            return;
    // Only the low 16 bits are kept, so -1 in the file becomes 0xFFFF and 65537 becomes 1.
    id = static_cast<uint16_t>(numbers[0] & 0xFFFF);
    image_id = static_cast<int>(numbers[1]);
    emu = static_cast<int>(numbers[2]);
    description = trim_text(fields[3]);
    valid = !description.empty();
}

// The image id must match unless it is asked for as -1, and the unique id must match unless it is
// asked for as 0xFFFF. For an item with id 7 and image 30, the queries (7, 30), (0xFFFF, 30) and
// (7, -1) match, but (8, 30) and (7, 31) do not.
bool Item::compare(uint16_t query_id, int query_image_id) const
{
    if (query_image_id == image_id && (query_id == 0xFFFF || query_id == id))
        return true;
    return query_id == id && query_image_id == -1;
}

void Item::set_equip_type(const std::string &name)
{
    static const char *const names[] = {"HEAD", "BODY", "LEGS", "FEET", "NECK", "RIGHT_HAND", "LEFT_HAND",
                                        "BOTH_HANDS", "CLOAK"};
    // Case and surrounding blanks do not matter: " left_hand " becomes "LEFT_HAND", found at index
    // 6 and stored as 7. A name not in the table leaves equip_type as it was, 0 for a new item.
    // The order of the table thus fixes the numbers callers see.
    std::string upper = trim_text(name);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 9; ++i)
        if (upper == names[i])
            equip_type = i + 1;
}

List::List(std::vector<std::string> folders) : folders(std::move(folders)) {}

std::unique_ptr<std::FILE, int (*)(std::FILE *)> List::open_file(const char *name) const
{
    std::vector<std::string> places = folders;
    if (places.empty())
        places = {get_path_updates(), datadir};
    // The first folder where the file opens wins, and the choice is made anew for each file, so
    // one file may come from the first folder and another from the second. With no file found the
    // pointer is null and its deleter is not run.
    for (const std::string &folder : places) {
        const std::string path = folder + name;
        if (std::FILE *file = std::fopen(path.c_str(), "r"))
            return {file, std::fclose};
    }
    return {nullptr, std::fclose};
}

void List::load()
{
    // Set before anything is read, because equip_type_processor calls get_item, which would
    // otherwise start the load again. It also means a missing file is not looked for again at each
    // question.
    loaded = true;
    auto file = open_file(item_info_filename);
    if (!file)
        return;
    std::string line;
    while (read_line(file.get(), line)) {
        auto item = std::make_unique<Item>(split_line(line));
        if (item->valid)
            items.push_back(std::move(item));
    }
    // The extra files come after the items, since their lines only add to items already in the
    // list.
    load_extra("item_extra_info.txt", 1, equip_type_processor);
    load_extra("item_knowledge_info.txt", 1, knowledge_processor);
}

void List::load_extra(const char *name, int version, processor process)
{
    auto file = open_file(name);
    if (!file)
        return;
    std::string line;
    if (!read_line(file.get(), line))
        return;
    // A first line without a number counts as version 0, so it is refused and logged like a wrong
    // version. Later lines starting with "#" are skipped; empty ones reach the processor and fail
    // its field count.
    long read = 0;
    if (!read_number(line, read))
        read = 0;
    if (read != version) {
        log_error(__FILE__, __LINE__, "invalid version number [%d] for [%s]\n", static_cast<int>(read), name);
        return;
    }
    while (read_line(file.get(), line))
        if (line.empty() || line[0] != '#')
            process(*this, split_line(line));
}

void List::equip_type_processor(List &list, const std::vector<std::string> &fields)
{
    if (fields.size() != 4)
        return;
    long id = 0;
    long image_id = 0;
    if (!read_number(fields[0], id) || !read_number(fields[1], image_id))
        return;
    // The cast is sound because the items are created non-const and belong to this list; get_item
    // only returns them as const.
    Item *found = const_cast<Item *>(list.get_item(static_cast<uint16_t>(id & 0xFFFF), static_cast<int>(image_id)));
    if (found != nullptr)
        found->set_equip_type(fields[2]);
    else
        log_error(__FILE__, __LINE__, "Unmatched item id=%d imageid=%d type=[%s] description=[%s]\n", static_cast<int>(id),
                  static_cast<int>(image_id), fields[2].c_str(), fields[3].c_str());
}

void List::knowledge_processor(List &list, const std::vector<std::string> &fields)
{
    if (fields.size() != 3)
        return;
    long knowledge_id = 0;
    long item_id = 0;
    if (!read_number(fields[0], knowledge_id) || !read_number(fields[1], item_id) || item_id < 0)
        return;
    // Just the first item with this unique id gets the knowledge id, whatever its image id.
    for (auto &item : list.items)
        if (item->compare(static_cast<uint16_t>(item_id & 0xFFFF), -1)) {
            item->knowledge_id = static_cast<int>(knowledge_id);
            return;
        }
}

const Item *List::get_item(uint16_t id, int image_id)
{
    if (!loaded)
        load();
    // The raw pointer stays good while the vector grows, because each Item is allocated on its own
    // and only its owner moves.
    if (last_item != nullptr && last_item->compare(id, image_id))
        return last_item;
    for (const auto &item : items)
        if (item->compare(id, image_id)) {
            last_item = item.get();
            return last_item;
        }
    return nullptr;
}

int List::get_count(uint16_t id, int image_id)
{
    if (!loaded)
        load();
    // The answer to the last pair asked is kept. A count of 0 is cached too, since -1 is the mark
    // for no answer yet.
    if (count_result != -1 && id == count_id && image_id == count_image_id)
        return count_result;
    const auto n = std::count_if(items.begin(), items.end(), [&](const auto &item) { return item->compare(id, image_id); });
    count_id = id;
    count_image_id = image_id;
    count_result = static_cast<int>(n);
    return count_result;
}

int List::get_emu(uint16_t id, int image_id)
{
    const Item *item = get_item(id, image_id);
    return item != nullptr ? item->emu : -1;
}

int List::get_equip_type(uint16_t id, int image_id)
{
    const Item *item = get_item(id, image_id);
    return item != nullptr ? item->equip_type : 0;
}

const char *List::get_description(uint16_t id, int image_id, bool basic)
{
    const Item *item = get_item(id, image_id);
    if (item == nullptr)
        return empty_str;
    // The unsigned comparison also catches negative ids, which turn into huge numbers: 0 to 1023
    // ask for a tag, while -1 and 1024 do not.
    if (basic || static_cast<unsigned>(item->knowledge_id) >= static_cast<unsigned>(no_knowledge))
        return item->description.c_str();
    // The text lives in composed, so the next tagged description overwrites what an earlier
    // returned pointer shows. The tag source must not return null, as its result is appended to a
    // std::string.
    composed = item->description + knowledge_tag(item->knowledge_id);
    return composed.c_str();
}

void List::filter_by_description(uint8_t *filter, const ground_item *storage_items, const char *text, int count)
{
    if (!loaded)
        load();
    // With no items loaded the filter is left untouched, so nothing gets hidden for want of the
    // database. An empty search text passes and later matches every known item.
    if (items.empty() || count <= 0 || filter == nullptr || storage_items == nullptr || text == nullptr)
        return;
    const std::string wanted = lower(text);
    for (int i = 0; i < count; ++i) {
        filter[i] = 1;
        const Item *item = get_item(storage_items[i].id, storage_items[i].image_id);
        if (item != nullptr && lower(item->description).find(wanted) != std::string::npos)
            filter[i] = 0;
    }
}

void List::help_if_needed()
{
    // Shown once per List, so a list replaced by forget_item_info can show its messages again.
    if (help_shown)
        return;
    if (!loaded)
        load();
    if (items.empty()) {
        const std::string line = std::string(item_info_load_failed_str) + ": " + item_info_filename;
        print_red(line.c_str());
    }
    if (!item_uid_enabled)
        print_red(item_uid_help_str);
    help_shown = true;
}

}   // namespace quenvar_dovri::Item_Info

namespace {
quenvar_dovri::Item_Info::List &the_list()
{
    static quenvar_dovri::Item_Info::List list;
    return list;
}
}   // namespace

int item_info_available()
{
    auto &list = the_list();
    if (!list.is_loaded())
        list.load();
    return list.size() > 0 ? 1 : 0;
}
int get_item_count(uint16_t id, int image_id) { return the_list().get_count(id, image_id); }
const char *get_item_description(uint16_t id, int image_id) { return the_list().get_description(id, image_id, false); }
const char *get_basic_item_description(uint16_t id, int image_id)
{
    return the_list().get_description(id, image_id, true);
}
int get_item_equip_type(uint16_t id, int image_id) { return the_list().get_equip_type(id, image_id); }
int get_item_emu(uint16_t id, int image_id) { return the_list().get_emu(id, image_id); }
void filter_items_by_description(uint8_t *filter, const ground_item *storage_items, const char *text, int count)
{
    the_list().filter_by_description(filter, storage_items, text, count);
}
void item_info_help_if_needed() { the_list().help_if_needed(); }
// The assignment replaces the items together with the cached pointer, count and flags, so nothing
// refers to a freed item. Description pointers handed out before this call are no longer valid.
void forget_item_info() { the_list() = quenvar_dovri::Item_Info::List(); }
