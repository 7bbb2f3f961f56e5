// The storage's tables and the server's storage messages; the window is storage_window.cpp.
#include "items/storage.h"

#include "actors/actors_list.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "items/item_info.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

// Keeps the storage tables in step with the server. A category list fills storage_categories and
// opens the window; move_to_category then sends a request, and selected_category changes only when
// get_storage_items receives the reply. Item messages either replace the whole table or change one
// entry, and both then go through update_items_in_category, which sorts and filters, before the
// window is told. Two jobs span several messages and keep their progress in st: a pick waiting for
// its category to arrive, and a printed listing whose lines come from successive text answers.
storage_category storage_categories[STORAGE_CATEGORIES_SIZE] = {};
int no_storage_categories = 0;
int selected_category = -1;
ground_item storage_items[STORAGE_ITEMS_SIZE] = {};
int no_storage = 0;
uint8_t storage_items_filter[STORAGE_ITEMS_SIZE] = {};
int active_storage_item = -1;
int cur_item_over = -1;
char storage_text[STORAGE_TEXT_SIZE] = "";
char filter_item_text[STORAGE_FILTER_TEXT_SIZE] = "";
int filter_item_text_size = 0;
int view_only_storage = 0;
int storage_use_allowed = 0;
uint32_t drop_fail_time = 0;
int storage_accepts_items = 0;

// Defined by the window (storage_window.cpp).
void storage_categories_changed();
// Pass 1 when the whole item table was replaced, which also resets the scroll positions, or 0 when
// a single entry changed and the view should stay where it is.
void storage_items_arrived(int whole_category);
void storage_set_title(const char *category_name);

namespace {

// A copy of what a listing line needs, taken when the look request is sent, because the entries
// may be re-sorted or replaced before the answer arrives.
struct print_record {
    int quantity;
    uint32_t id;
    int image_id;
};

struct storage_state {
    // The pick to finish once its category arrives. wanted_category holds the server's id, not an
    // index into storage_categories; -1 means nothing is waiting.
    int wanted_category = -1, wanted_image_id = -1, wanted_item_id = -1;
    // The listing in progress. printing_category is an index into storage_categories, -1 when no
    // listing runs; next_item_to_print is the print_info record that the next text answer belongs
    // to.
    int printing_category = -1, number_to_print = 0, next_item_to_print = 0;
    std::array<print_record, STORAGE_ITEMS_SIZE> print_info{};
};
storage_state st = {};

// The bytes per item on the wire: image 2, quantity 4, position 2, and 2 more for the item id when
// item_uid_enabled is set.
int record_size() { return item_uid_enabled ? 10 : 8; }

uint16_t u16_at(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32_at(const unsigned char *p)
{
    // Each byte is widened to uint32_t before shifting, since p[3] << 24 on a plain int could run
    // into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Decodes one little-endian record; the bytes 2C 01 at the start give image 300. The caller must
// have checked that record_size() bytes are there. Without item ids on the wire the entry gets
// unset_item_uid, which select_item accepts for any wanted id.
ground_item item_at(const unsigned char *p)
{
    ground_item item{};
    item.image_id = u16_at(p);
    item.quantity = static_cast<int32_t>(u32_at(p + 2));
    item.pos = u16_at(p + 6);
    item.id = item_uid_enabled ? u16_at(p + 8) : unset_item_uid;
    return item;
}

void send_bytes(std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> message(bytes);
    my_tcp_send(message.data(), static_cast<int>(message.size()));
}

// Skips the state code in the first byte. cat must be a valid index; nothing is checked here.
const char *category_name(int cat) { return storage_categories[cat].name + 1; }

int category_with_id(int id)
{
    for (int i = 0; i < no_storage_categories; ++i)
        if (storage_categories[i].id == id)
            return i;
    return -1;
}

// The whole entries compared as bytes: the state code first, then the name.
bool category_less(const storage_category &a, const storage_category &b)
{
    return std::memcmp(a.name, b.name, sizeof a.name) < 0;
}

// Uniquely known items by description, then the others; empty entries last.
struct item_key {
    int group;   // 0 known, 1 unknown, 2 empty
    std::string description;
};
// An entry counts as known only when exactly one item matches its id and image, because otherwise
// the description could belong to a different item.
item_key key_of(const ground_item &item)
{
    if (item.quantity <= 0)
        return {2, {}};
    if (get_item_count(item.id, item.image_id) != 1)
        return {1, {}};
    return {0, get_basic_item_description(item.id, item.image_id)};
}

// Builds the keys once per entry, so the comparisons don't repeat the description lookup. The
// whole table is sorted, not just the first no_storage entries, which brings the filled entries
// together at the front.
void sort_items()
{
    std::array<std::pair<item_key, ground_item>, STORAGE_ITEMS_SIZE> keyed;
    for (int i = 0; i < STORAGE_ITEMS_SIZE; ++i)
        keyed[size_t(i)] = {key_of(storage_items[i]), storage_items[i]};
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first.group != b.first.group)
            return a.first.group < b.first.group;
        // Outside group 0 entries compare equal, so the stable sort leaves them in the order they
        // had.
        return a.first.group == 0 && a.first.description < b.first.description;
    });
    for (int i = 0; i < STORAGE_ITEMS_SIZE; ++i)
        storage_items[i] = keyed[size_t(i)].second;
}

void refuse_pick()
{
    do_alert1_sound();
    item_lists_reset_pickup_fail_time();
}

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

}   // namespace

int storage_entry_pos(int entry)
{
    return entry >= 0 && entry < STORAGE_ITEMS_SIZE ? storage_items[entry].pos : -1;
}

// Reads a signed count byte, then for each category an id byte and a zero-terminated name. A count
// byte of 128 or more turns negative and stores nothing.
void get_storage_categories(const char *in_data, int len)
{
    if (in_data == nullptr || len < 1)
        return;
    const int count = static_cast<int8_t>(in_data[0]);
    int stored = 0;
    int at = 1;
    // The count is the server's word; the records actually present are what is stored.
    while (stored < count && stored < STORAGE_CATEGORIES_SIZE && at < len) {
        storage_category &cat = storage_categories[stored];
        cat.id = static_cast<uint8_t>(in_data[at++]);
        // The search for the terminator stops at the end of the message, so a last name without
        // one is still read within bounds; an id with nothing after it gets an empty name.
        const size_t name_len = at < len ? strnlen(in_data + at, size_t(len - at)) : 0;
        cat.name[0] = static_cast<char>(STORAGE_CAT_NORMAL);
        safe_strncpy2(cat.name + 1, in_data + at, sizeof cat.name - 1, std::min<size_t>(name_len, 23));
        // Advances by the full length on the wire, not by the 23 characters kept. A name of 30
        // characters moves on by 31, so the next id is read from the right byte.
        at += static_cast<int>(name_len) + 1;
        ++stored;
    }
    if (stored < count)
        log_warning(__FILE__, __LINE__, "Storage list of %d categories held %d", count, stored);
    // Every state code is STORAGE_CAT_NORMAL at this point, so the byte comparison is decided by
    // the names.
    if (sort_storage_categories)
        std::sort(storage_categories, storage_categories + stored, category_less);
    no_storage_categories = stored;
    for (int i = stored; i < STORAGE_CATEGORIES_SIZE; ++i) {
        storage_categories[i].name[0] = 0;
        storage_categories[i].name[1] = 0;
        storage_categories[i].id = -1;
    }
    selected_category = -1;
    active_storage_item = -1;
    // Comes after the table and its count are final: opening the window looks for the quest
    // category, measures the names and sizes the scroll bar from them.
    display_storage_menu();
    if (!view_only_storage)
        display_items_menu();
}

// Marks and titles the category at once but leaves selected_category alone until the items arrive.
// Asking for the category already shown is allowed and fetches its items afresh. An index out of
// range is ignored.
void move_to_category(int cat)
{
    if (cat < 0 || cat >= no_storage_categories)
        return;
    for (int i = 0; i < no_storage_categories; ++i)
        if (storage_categories[i].name[0] == static_cast<char>(STORAGE_CAT_SELECTED))
            storage_categories[i].name[0] = static_cast<char>(STORAGE_CAT_NORMAL);
    storage_categories[cat].name[0] = static_cast<char>(STORAGE_CAT_SELECTED);
    storage_set_title(category_name(cat));
    send_bytes({client_msg::GET_STORAGE_CATEGORY, static_cast<uint8_t>(storage_categories[cat].id)});
}

// A carried entry that has run empty is dropped first. Sorting must precede filtering, because
// storage_items_filter is parallel to storage_items by index and would mark the wrong entries if
// the order changed afterwards.
void update_items_in_category()
{
    if (storage_item_dragged >= 0 &&
        (storage_item_dragged >= STORAGE_ITEMS_SIZE || storage_items[storage_item_dragged].quantity <= 0))
        storage_item_dragged = -1;
    if (no_storage > 0 && sort_storage_items)
        sort_items();
    if (!disable_storage_filter && filter_item_text_size > 0)
        filter_items_by_description(storage_items_filter, storage_items, filter_item_text, STORAGE_ITEMS_SIZE);
    else
        std::memset(storage_items_filter, 0, sizeof storage_items_filter);
}

void get_storage_items(const unsigned char *in_data, int len)
{
    if (in_data == nullptr || len < 2) {
        log_warning(__FILE__, __LINE__, "Got incomplete storage items update from the server");
        return;
    }
    const int size = record_size();
    // A first byte of 255 announces one changed entry; the second byte is not used then. With any
    // other value the second byte is the category id and records fill the rest of the message.
    if (in_data[0] == 255) {
        if (len < 2 + size) {
            log_warning(__FILE__, __LINE__, "Got incomplete storage items update from the server");
            return;
        }
        const ground_item item = item_at(in_data + 2);
        active_storage_item = item.pos;
        ground_item *target = nullptr;
        // Entries are matched by server position, as sorting changes their indices. Emptied
        // entries are passed over, since they may still hold an old position.
        for (ground_item &entry : storage_items)
            if (entry.pos == item.pos && entry.quantity > 0) {
                target = &entry;
                break;
            }
        if (target != nullptr) {
            target->image_id = item.image_id;
            target->quantity = item.quantity;
            target->id = item.id;
        } else {
            for (ground_item &entry : storage_items)
                if (entry.quantity == 0) {
                    target = &entry;
                    break;
                }
            if (target == nullptr) {
                log_warning(__FILE__, __LINE__, "Storage update for position %d dropped: all %d entries are in use",
                            item.pos, STORAGE_ITEMS_SIZE);
                return;
            }
            *target = item;
            ++no_storage;
        }
        update_items_in_category();
        storage_items_arrived(0);
        return;
    }
    // The number of items comes from the message length, not from a count byte. With 8-byte
    // records a message of 26 bytes holds (26 - 2) / 8 = 3; a trailing partial record is ignored.
    const int sent = (len - 2) / size;
    if (sent > STORAGE_ITEMS_SIZE)
        log_warning(__FILE__, __LINE__, "Storage category of %d items: only the first %d are kept", sent,
                    STORAGE_ITEMS_SIZE);
    no_storage = std::min(sent, STORAGE_ITEMS_SIZE);
    const int cat = category_with_id(in_data[1]);
    if (cat >= 0) {
        for (int i = 0; i < no_storage_categories; ++i)
            if (storage_categories[i].name[0] == static_cast<char>(STORAGE_CAT_SELECTED))
                storage_categories[i].name[0] = static_cast<char>(STORAGE_CAT_NORMAL);
        storage_categories[cat].name[0] = static_cast<char>(STORAGE_CAT_SELECTED);
        storage_set_title(category_name(cat));
        selected_category = cat;
    }
    // Entries past the received ones are cleared too, so that searches over the whole table don't
    // find items of the previous category.
    for (int i = 0; i < STORAGE_ITEMS_SIZE; ++i)
        storage_items[i] = i < no_storage ? item_at(in_data + 2 + i * size) : ground_item{0, 0, 0, unset_item_uid};
    update_items_in_category();
    storage_items_arrived(1);
    if (selected_category < 0)
        return;
    const int cat_id = storage_categories[selected_category].id;
    for (int i = 0; i < no_storage; ++i)
        update_category_maps(storage_items[i].image_id, storage_items[i].id, cat_id);
    // Finishes a pick begun in pickup_storage_item. It runs after sorting, because select_item
    // stores the entry's index for the drag.
    if (st.wanted_category == cat_id) {
        select_item(st.wanted_image_id, st.wanted_item_id);
        st.wanted_category = -1;
    }
}

// Stores the text for the description box, cut to 201 bytes plus terminator. While a listing runs,
// the text is instead taken as the answer for the next record in print_info and goes to the chat.
void get_storage_text(const unsigned char *in_data, int len)
{
    if (in_data == nullptr || len < 0)
        return;
    const size_t n = std::min<size_t>(size_t(len), STORAGE_TEXT_SIZE - 1);
    std::memcpy(storage_text, in_data, n);
    storage_text[n] = '\0';
    // An empty text does not use up a record, so the listing keeps waiting for the same item.
    if (st.printing_category < 0 || storage_text[0] == '\0' || st.next_item_to_print >= st.number_to_print)
        return;
    char line[300];
    if (st.next_item_to_print == 0) {
        safe_snprintf(line, sizeof line, "%s: [Quantity Description (Id/Image ID)]", category_name(st.printing_category));
        print_line(c_green2, line);
    }
    const print_record &r = st.print_info[size_t(st.next_item_to_print)];
    safe_snprintf(line, sizeof line, "%d %s (%d/%d)", r.quantity, storage_text + 1, static_cast<int>(r.id), r.image_id);
    print_line(c_grey1, line);
    if (++st.next_item_to_print >= st.number_to_print)
        st.printing_category = -1;
    // Clears the box again, so the answers to a listing don't show up in the window.
    storage_text[0] = '\0';
}

// Sends one look request per filled entry and returns; get_storage_text prints the lines. The
// answers are paired with the records purely by order. Starting again while a listing runs resets
// it to the first record.
void print_items()
{
    if (self_is_fighting()) {
        print_line(c_red1, "You can't do this during combat!");
        return;
    }
    if (selected_category < 0)
        return;
    st.printing_category = selected_category;
    st.number_to_print = 0;
    st.next_item_to_print = 0;
    for (int i = 0; i < no_storage && i < STORAGE_ITEMS_SIZE; ++i) {
        const ground_item &item = storage_items[i];
        if (item.quantity <= 0)
            continue;
        st.print_info[size_t(st.number_to_print++)] = {item.quantity, item.id, item.image_id};
        send_bytes({client_msg::LOOK_AT_STORAGE_ITEM, static_cast<uint8_t>(item.pos), static_cast<uint8_t>(item.pos >> 8)});
    }
    if (st.number_to_print == 0)
        st.printing_category = -1;
}

void select_item(int image_id, int item_id)
{
    if (no_storage <= 0) {
        refuse_pick();
        return;
    }
    int found = -1;
    for (int i = 0; i < STORAGE_ITEMS_SIZE && found < 0; ++i) {
        const ground_item &item = storage_items[i];
        if (item.quantity <= 0 || item.image_id != image_id)
            continue;
        // An entry without an id matches on its image alone; otherwise the ids must agree unless
        // the caller passed -1.
        if (item_id == -1 || item.id == unset_item_uid || item.id == item_id)
            found = i;
    }
    if (found < 0) {
        refuse_pick();
        return;
    }
    // The server position is kept here, while the drag below keeps the table index.
    active_storage_item = storage_items[found].pos;
    if (view_only_storage) {
        do_click_sound();
        return;
    }
    storage_item_dragged = found;
    do_drag_item_sound();
}

// Needs a created window and a category id present in the current list, otherwise the pick is
// refused. When another category is shown, the pick is parked in st and get_storage_items
// completes it; a later pick for yet another category replaces the parked one.
void pickup_storage_item(int image_id, int item_id, int category_id)
{
    const int cat = storage_win_id() >= 0 ? category_with_id(category_id) : -1;
    if (cat < 0) {
        refuse_pick();
        return;
    }
    if (cat != selected_category) {
        st.wanted_category = category_id;
        st.wanted_image_id = image_id;
        st.wanted_item_id = item_id;
        move_to_category(cat);
        return;
    }
    select_item(image_id, item_id);
}
