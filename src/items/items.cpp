/*
 * Keeps the player's inventory slots and the selection shared by the item windows, applies the
 * server's item messages to them and sends the client's item requests. Using an item counts the
 * use in used_counter and marks a pending sound; the server's next change of that slot turns both
 * into a confirmation and a sound. The handlers compare the old record with the new one, so the
 * confirmation has to run before the slot is overwritten. Marks that no change answers run out:
 * counts after one second, sounds after two. Once records are stored, record_changed rebuilds the
 * manufacture list and tells the subscribers.
 */
#include "items/items.h"

#include "chat/calc.h"
#include "chat/console.h"
#include "chat/console_args.h"
#include "chat/text.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "items/item_info.h"
#include "items/manufacture.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "ui/ui_hooks.h"
#include "world/map.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstdio>
#include <cstring>

inventory_item item_list[ITEM_NUM_ITEMS] = {};
uint32_t item_list_extra[ITEM_NUM_ITEMS] = {};
// With swap_from and swap_to at -1 no valid slot number can match them, so the message handlers
// see no pending swap.
swap_state swap_complete = {-1, -1, -1, 0, 0};

int item_action_mode = ITEM_ACTION_PICK;
int action_mode = ACTION_MODE_WALK;
int item_dragged = -1;
int use_item = -1;
int storage_item_dragged = -1;
int item_quantity = 1;

int use_small_items_window = 0, manual_size_items_window = 0, allow_equip_swap = 0, items_mix_but_all = 0;
int items_stoall_nolastrow = 0, items_dropall_nolastrow = 0, items_stoall_nofirstrow = 0, items_dropall_nofirstrow = 0;
int items_auto_get_all = 0, items_disable_text_block = 0, items_buttons_on_left = 0, items_equip_grid_on_left = 0;
int items_mod_click_any_cursor = 1, items_list_on_left = 0, items_list_disable_find_list = 0;
int autoclose_storage_dialogue = 0, auto_select_storage_option = 0, sort_storage_categories = 0, sort_storage_items = 0;
int disable_storage_filter = 0, disable_manuwin_keypress = 0;

namespace {
// One default for each of the six editable boxes; the seventh box has none, which is why
// reset_quantity refuses index 6.
constexpr int quantity_defaults[ITEM_EDIT_QUANT] = {1, 5, 10, 20, 50, 100};

quantities_def initial_quantities()
{
    quantities_def q = {};
    for (int i = 0; i < ITEM_EDIT_QUANT; ++i) {
        q.quantity[i].val = quantity_defaults[i];
        q.quantity[i].len = std::snprintf(q.quantity[i].str, sizeof q.quantity[i].str, "%d", quantity_defaults[i]);
    }
    // The seventh box starts as a plain 1, with its text and length agreeing with the value, until
    // command_quantity or an item list fills it.
    q.quantity[ITEM_EDIT_QUANT] = {1, "1", 1};
    return q;
}
}   // namespace

quantities_def quantities = initial_quantities();

void reset_quantity(int box)
{
    if (box < 0 || box >= ITEM_EDIT_QUANT) {
        log_error(__FILE__, __LINE__, "Trying to reset invalid element of quantities, pos = %d", box);
        return;
    }
    auto &q = quantities.quantity[box];
    q.val = quantity_defaults[box];
    q.len = std::snprintf(q.str, sizeof q.str, "%d", q.val);
}

int independant_inventory_action_modes = 0;
int open_close_clicked_bag = 1;
int show_item_desc_text = 1;
int item_window_on_drop = 1;

char inventory_item_string[300] = "";
int inventory_item_string_id = 0;
int item_uid_enabled = 0;

quenvar_dovri::event_signal<> item_window_picks_use_with;
carried_load inventory_load;
quenvar_dovri::event_signal<> inventory_changed;
quenvar_dovri::event_signal<const char *, int> item_use_confirmed;
quenvar_dovri::event_signal<int> inventory_stack_grew;

// Stores a message as one colour byte followed by the text; a null or empty text clears the string
// instead.
void set_shown_string(char colour, const char *text)
{
    if (text == nullptr || text[0] == '\0') {
        inventory_item_string[0] = '\0';
    } else {
        // The colour travels as 127 + colour, so colour 1 becomes byte 128. The cast is needed
        // because such values do not fit a signed char.
        inventory_item_string[0] = static_cast<char>(127 + colour);
        safe_strncpy2(inventory_item_string + 1, text, sizeof inventory_item_string - 1, 298);
    }
    inventory_item_string[299] = '\0';
    // The id grows even when the text is cleared or repeated, since readers notice a change by the
    // id and not by comparing text.
    inventory_item_string_id++;
}

void set_items_action_mode(int mode)
{
    // The game window has more modes than the inventory. Modes 0 to 3 correspond (walk gives pick,
    // then look, use and use-with), while trade, attack and spell target, 4 to 6, leave the
    // inventory's mode as it was.
    if (independant_inventory_action_modes || mode > ITEM_ACTION_USE_WITH || mode < 0)
        return;
    item_action_mode = mode;
}

namespace {

// Uses sent but not yet confirmed, by slot: queue counts them and queue_time holds the tick of the
// latest, 0 meaning none. The two flags are never cleared, so each explanation is printed once per
// run.
struct used_item_counter_state {
    int queue[ITEM_NUM_ITEMS];
    uint32_t queue_time[ITEM_NUM_ITEMS];
    bool sent_unique_message;
    bool sent_get_failed_message;
};
used_item_counter_state used_counter = {};

// The 13 ms timer only adds its time here; the main thread ages the pending sounds with it, so the
// sound fields of the slots are only ever touched by the main thread.
std::atomic<int> sound_ms_waiting{0};

bool bad_position_logged = false;

// Guards each index taken from a server message. Only the first bad position is logged, so a
// stream of bad records cannot flood the log; later ones are skipped silently.
bool slot_ok(int pos)
{
    if (pos >= 0 && pos < ITEM_NUM_ITEMS)
        return true;
    if (!bad_position_logged) {
        log_error(__FILE__, __LINE__, "Inventory record for position %d skipped: there are %d slots", pos, ITEM_NUM_ITEMS);
        bad_position_logged = true;
    }
    return false;
}

// Little-endian: bytes 44, 1 give 44 + 256 = 300.
uint16_t u16_at(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift; a top byte of 128 or more shifted by 24 as a
// plain int would overflow into the sign bit.
uint32_t u32_at(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// An end of 0 makes draw_cooldown_clock return at once, as no tick is below it.
void reset_cooldown(inventory_item &item)
{
    item.cooldown_end = 0;
    item.cooldown_length = 1;
}

// Record layout: image in bytes 0-1, quantity in 2-5, position in 6, flags in 7, and the unique id
// in 8-9 when ids are on. Sound and cooldown fields are left alone, so callers decide whether they
// survive the new record.
void store_record(inventory_item &item, const unsigned char *record, int pos)
{
    const uint8_t flags = record[7];
    item.image_id = u16_at(record);
    item.quantity = static_cast<int32_t>(u32_at(record + 2));
    item.pos = pos;
    item.id = item_uid_enabled ? u16_at(record + 8) : unset_item_uid;
    item.resource = (flags & ITEM_FLAG_RESOURCE) ? 1 : 0;
    item.reagent = (flags & ITEM_FLAG_REAGENT) ? 1 : 0;
    item.usable = (flags & ITEM_FLAG_USABLE) ? 1 : 0;
    item.stackable = (flags & ITEM_FLAG_STACKABLE) ? 1 : 0;
}

// Call this only after the slots hold their new contents, because listeners read item_list when
// they are told.
void record_changed()
{
    build_manufacture_list();
    inventory_changed.emit();
}

void print_red(const char *text)
{
    print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// A negative index means that no sound is configured for the request, and nothing is played.
void play_sound_index(int index)
{
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

// Runs on the main thread. Slots with a pending sound grow older by the time gathered since the
// last call, and a sound that reaches 2000 ms is dropped, so a late, unrelated change of the slot
// does not play it.
void age_item_sounds()
{
    // Reading and zeroing in one atomic step loses no time that the timer thread adds in between.
    const int ms = sound_ms_waiting.exchange(0);
    if (ms == 0)
        return;
    for (inventory_item &item : item_list) {
        if (item.sound_action == ITEM_SOUND_NONE)
            continue;
        item.sound_age += ms;
        if (item.sound_age > 1999) {
            item.sound_action = ITEM_SOUND_NONE;
            item.sound_age = 0;
        }
    }
}

// One use-with plays one sound: the first of the two slots to change plays it, the second finds no partner.
void play_pending_sound(int pos)
{
    // Ageing comes first so that a sound already past its limit is not played by this change.
    age_item_sounds();
    inventory_item &item = item_list[pos];
    if (item.sound_action == ITEM_SOUND_USE) {
        play_sound_index(get_index_for_inv_use_item_sound(item.image_id));
    } else if (item.sound_action == ITEM_SOUND_USE_WITH) {
        for (int other = 0; other < ITEM_NUM_ITEMS; ++other)
            if (other != pos && item_list[other].sound_action == ITEM_SOUND_USE_WITH) {
                // The images come from the slot records, which keep their image even after a slot
                // is emptied; a consumed item therefore still finds its sound.
                play_sound_index(get_index_for_inv_usewith_item_sound(item.image_id, item_list[other].image_id));
                break;
            }
    }
    item.sound_action = ITEM_SOUND_NONE;
    item.sound_age = 0;
}

// Settles one pending use of a slot whose quantity fell. It must run while the slot still holds
// the old record: the id, the image and the old quantity are read from it. With 10 before and a
// new quantity of 9, listeners are told that 1 went.
void confirm_use(int pos, int new_quantity)
{
    inventory_item &item = item_list[pos];
    // The use is named only when id and image fit exactly one known item. Several matches print a
    // hint about unique ids, and no match prints the id and image that failed.
    const int matches = get_item_count(item.id, item.image_id);
    if (--used_counter.queue[pos] <= 0) {
        used_counter.queue[pos] = 0;
        used_counter.queue_time[pos] = 0;
    }
    if (matches == 1) {
        item_use_confirmed.emit(get_basic_item_description(item.id, item.image_id), item.quantity - new_quantity);
    } else if (matches > 1) {
        if (!used_counter.sent_unique_message) {
            print_red(item_use_not_unique_str);
            print_red(item_uid_help_str);
            used_counter.sent_unique_message = true;
        }
    } else if (!used_counter.sent_get_failed_message) {
        char line[256];
        safe_snprintf(line, sizeof line, "%s id=%d image_id=%d", item_use_get_failed_str, item.id, item.image_id);
        print_red(line);
        used_counter.sent_get_failed_message = true;
    }
}

void cancel_swap()
{
    swap_complete.swap_from = -1;
    swap_complete.swap_to = -1;
}

}   // namespace

// Replaces the whole inventory. Slots absent from the message end up empty, and if a position
// occurs twice the later record wins.
void get_your_items(const unsigned char *data)
{
    const int count = data[0];
    const int size = item_uid_enabled ? 10 : 8;
    for (int i = 0; i < ITEM_NUM_ITEMS; ++i) {
        // Only the quantity is cleared. The old image stays so that the loop below can tell
        // whether a slot still holds the same item and may keep its running cooldown.
        item_list[i].quantity = 0;
        item_list_extra[i] = 0;
    }
    for (int i = 0; i < count; ++i) {
        const unsigned char *record = data + 1 + i * size;
        const int pos = record[6];
        if (!slot_ok(pos))
            continue;
        inventory_item &item = item_list[pos];
        if (item.image_id != u16_at(record))
            reset_cooldown(item);
        store_record(item, record, pos);
        item.sound_action = ITEM_SOUND_NONE;
        item.sound_age = 0;
    }
    record_changed();
}

// Applies one changed slot. The order matters: confirmation, growth and cooldown checks all need
// the old record, while the sound, the listeners and the swap need the new one.
void get_new_inventory_item(const unsigned char *data)
{
    const int pos = data[6];
    if (!slot_ok(pos))
        return;
    inventory_item &item = item_list[pos];
    const int quantity = static_cast<int32_t>(u32_at(data + 2));
    const int image_id = u16_at(data);
    // Only a falling quantity counts as a use; a pending use stays queued if the stack grows or
    // stays equal.
    if (used_counter.queue[pos] != 0 && item.quantity > std::max(quantity, 0))
        confirm_use(pos, quantity);
    // A stack going from 5 to 8 emits 3, and an empty slot filled with 8 emits 8.
    if (quantity >= item.quantity)
        inventory_stack_grew.emit(item.quantity > 0 ? quantity - item.quantity : quantity);
    if (item.quantity == 0 || item.image_id != image_id)
        reset_cooldown(item);
    store_record(item, data, pos);
    play_pending_sound(pos);
    record_changed();
    // The new item has left or changed the slot it was equipped from, so the worn item waiting in
    // swap_to can move there. If that slot is empty or move_item sends nothing, the swap is
    // abandoned.
    if (pos == swap_complete.swap_from) {
        if (item_list[swap_complete.swap_to].quantity == 0 || !move_item(swap_complete.swap_to, pos, -1))
            cancel_swap();
    }
}

// Only the quantity is zeroed; the image and id remain as stale fields. The confirmation therefore
// precedes the zeroing, and the sound can still use the image after it.
void remove_item_from_inventory(int pos)
{
    if (!slot_ok(pos))
        return;
    inventory_item &item = item_list[pos];
    if (used_counter.queue[pos] != 0 && item.quantity > 0)
        confirm_use(pos, 0);
    item.quantity = 0;
    // The worn item that was waiting to move back is gone, so nothing is left to finish the swap.
    if (pos == swap_complete.swap_to)
        cancel_swap();
    play_pending_sound(pos);
    record_changed();
}

// The message is the full list of cooldowns, so all slots are reset first and an empty list ends
// every cooldown. Records take 5 bytes: position, full length and remaining time, the times as
// 16-bit seconds. Length 60 with 30 remaining stores 60000 and an end 30000 ticks ahead, which the
// clock shows half covered.
void get_items_cooldown(const unsigned char *data, int len)
{
    for (inventory_item &item : item_list)
        reset_cooldown(item);
    if (len <= 4)
        return;
    for (int i = 0; i + 5 <= len; i += 5) {
        const int pos = data[i];
        if (!slot_ok(pos))
            continue;
        item_list[pos].cooldown_length = static_cast<uint32_t>(u16_at(data + i + 1)) * 1000u;
        item_list[pos].cooldown_end = cur_time + static_cast<uint32_t>(u16_at(data + i + 3)) * 1000u;
    }
}

void update_item_sound(int interval_ms) { sound_ms_waiting.fetch_add(interval_ms); }

void used_item_counter_action_use(int slot)
{
    if (slot < 0 || slot >= ITEM_NUM_ITEMS)
        return;
    used_counter.queue[slot]++;
    used_counter.queue_time[slot] = ui_ticks();
}

// The message carries the position stored from the server's record, while the use count and
// pending sound are kept under the local slot index.
void use_item_in_slot(int slot)
{
    if (slot < 0 || slot >= ITEM_NUM_ITEMS || !item_list[slot].usable)
        return;
    send_use_inventory_item(item_list[slot].pos);
    used_item_counter_action_use(slot);
    item_list[slot].sound_action = ITEM_SOUND_USE;
}

// The first click only stores the pick and sends nothing. The second sends the pair; the use is
// counted for the picked item alone, but both slots get the sound mark because either may change
// first.
void use_with_item_in_slot(int slot, bool keep_pick)
{
    if (slot < 0 || slot >= ITEM_NUM_ITEMS)
        return;
    if (use_item < 0 || use_item >= ITEM_NUM_ITEMS) {
        use_item = slot;
        return;
    }
    send_item_on_item(item_list[use_item].pos, item_list[slot].pos);
    used_item_counter_action_use(use_item);
    item_list[use_item].sound_action = ITEM_SOUND_USE_WITH;
    item_list[slot].sound_action = ITEM_SOUND_USE_WITH;
    if (!keep_pick)
        use_item = -1;
}

// Drops all pending uses of a slot once more than 1000 ms have passed since its latest use, so a
// later drop or move is not reported as a use. The unsigned subtraction stays right when the tick
// clock wraps.
void used_item_counter_timer()
{
    age_item_sounds();
    const uint32_t now = ui_ticks();
    for (int i = 0; i < ITEM_NUM_ITEMS; ++i)
        if (used_counter.queue_time[i] != 0 && now - used_counter.queue_time[i] > 1000u) {
            used_counter.queue[i] = 0;
            used_counter.queue_time[i] = 0;
        }
}

namespace {
// Takes at most 8 bytes, the size of the local buffer; the longest message here, a withdrawal, has
// 7.
void send_bytes(std::initializer_list<uint8_t> bytes)
{
    uint8_t message[8];
    int n = 0;
    for (uint8_t b : bytes)
        message[n++] = b;
    my_tcp_send(message, n);
}
// The quantity goes out little-endian in four bytes: 300 becomes 44, 1, 0, 0.
void send_with_quantity(uint8_t type, int pos, uint32_t quantity)
{
    send_bytes({type, static_cast<uint8_t>(pos), static_cast<uint8_t>(quantity), static_cast<uint8_t>(quantity >> 8),
                static_cast<uint8_t>(quantity >> 16), static_cast<uint8_t>(quantity >> 24)});
}
void play_type(const char *name) { play_sound_index(get_index_for_sound_type_name(name)); }
}   // namespace

void send_look_at_inventory_item(int pos)
{
    send_bytes({client_msg::LOOK_AT_INVENTORY_ITEM, static_cast<uint8_t>(pos)});
}
void send_use_inventory_item(int pos) { send_bytes({client_msg::USE_INVENTORY_ITEM, static_cast<uint8_t>(pos)}); }
void send_item_on_item(int first_pos, int second_pos)
{
    send_bytes({client_msg::ITEM_ON_ITEM, static_cast<uint8_t>(first_pos), static_cast<uint8_t>(second_pos)});
}
void send_move_inventory_item(int from_pos, int to_slot)
{
    send_bytes({client_msg::MOVE_INVENTORY_ITEM, static_cast<uint8_t>(from_pos), static_cast<uint8_t>(to_slot)});
}
void send_drop_item(int pos, uint32_t quantity) { send_with_quantity(client_msg::DROP_ITEM, pos, quantity); }
void send_deposit_item(int pos, uint32_t quantity) { send_with_quantity(client_msg::DEPOSIT_ITEM, pos, quantity); }
// Unlike inventory positions, the storage position takes two bytes.
void send_withdraw_item(int storage_pos, uint32_t quantity)
{
    send_bytes({client_msg::WITHDRAW_ITEM, static_cast<uint8_t>(storage_pos), static_cast<uint8_t>(storage_pos >> 8),
                static_cast<uint8_t>(quantity), static_cast<uint8_t>(quantity >> 8), static_cast<uint8_t>(quantity >> 16),
                static_cast<uint8_t>(quantity >> 24)});
}

void do_alert1_sound() { play_type("alert1"); }
void do_drag_item_sound() { play_type("Drag Item"); }
void do_drop_item_sound() { play_type("Drop Item"); }
void do_get_item_sound() { play_type("Get Item"); }
void do_click_sound() { play_type("Button Click"); }

namespace {
void item_uids_told_by_server(void *, int on) { item_uid_enabled = on ? 1 : 0; }
} // namespace

int command_quantity(char *text, int len)
{
    const std::string expression = after_first_word(command_text(text, len));
    int error = 0;
    const double value = calc_exp(expression.c_str(), &error);
    // Writing the lower test as a negation also rejects NaN, which fails every comparison. The
    // upper bound keeps the cast to int below within range.
    if (error != 0 || !(value >= 1.0) || value > 2147483647.0) {
        print_command_reply(c_red1, um_invalid_command_str);
        return 1;
    }
    const int whole = static_cast<int>(value);
    item_quantity = whole;
    auto &box = quantities.quantity[ITEM_EDIT_QUANT];
    box.val = whole;
    safe_snprintf(box.str, sizeof box.str, "%d", whole);
    box.len = static_cast<int>(std::strlen(box.str));
    quantities.selected = ITEM_EDIT_QUANT;
    char line[80];
    // A fraction is cut, not rounded, and the reply then shows both numbers: 7/2 is reported as
    // 3.50 -> 3.
    if (value == static_cast<double>(whole))
        safe_snprintf(line, sizeof line, "%s: %s = %d", quantity_str, expression.c_str(), whole);
    else
        safe_snprintf(line, sizeof line, "%s: %s = %.2lf -> %d", quantity_str, expression.c_str(), value, whole);
    print_command_reply(c_green1, line);
    return 1;
}

void init_item_quantity()
{
    add_command("q", command_quantity);
    add_command(quantity_str, command_quantity);
}

void init_item_uids()
{
    // Unsubscribing first keeps a single subscription when this runs more than once.
    item_uids_told.unsubscribe(item_uids_told_by_server);
    item_uids_told.subscribe(item_uids_told_by_server);
}

void init_storage_window()
{
    map_switch_begins.subscribe([](void *) { close_storagewin(); });
}
