/*
 * Keeps a player's items in a fixed array and reports changes to the client as framed messages. A
 * slot's quantity alone decides whether it is occupied; its other fields mean nothing at zero. The
 * methods that change a slot check the request first, alter the array and then call send_slot, so
 * the client hears of the slot as it now stands. mix works through take and add, and so sends
 * their slot messages too.
 */
#include "inventory.h"

#include "messages.h"
#include "protocol.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace local_server {

inventory::inventory()
{
    const uint8_t usable_stack = item_flag_usable | item_flag_stackable;
    slots_[0] = {20, 1, item_flag_usable, "Library Book"};
    slots_[1] = {9, 5, usable_stack, "Healing Potion", 30, 10};
    slots_[2] = {2, 12, usable_stack, "Bread"};
    slots_[3] = {6, 1, 0, "Wooden Staff"};
    slots_[4] = {8, 3, item_flag_stackable, "Rope"};
    slots_[5] = {1, 250, item_flag_stackable, "Gold Coins"};
    slots_[7] = {10, 2, usable_stack, "Mana Potion"};
    slots_[12] = {7, 1, 0, "Great Axe"};
    // With the sand below, enough for three bricks at two clay and one sand each.
    slots_[20] = {clay_image, 6, item_flag_reagent | item_flag_stackable, "Clay"};
    slots_[21] = {sand_image, 3, item_flag_reagent | item_flag_stackable, "Sand"};
    slots_[30] = {11, 1, 0, "Silver Ring"};
    slots_[36] = {5, 1, 0, "Iron Helmet"};
    slots_[39] = {3, 1, 0, "Iron Sword"};
    slots_[42] = {30, 1, 0, "Leather Boots"};
}

namespace {
// Eight bytes: image 2, quantity 4, position 1, flags 1. The full list and the single-slot update
// share this layout.
void put_record(bytes &data, const pack_item &item, uint8_t pos)
{
    put_u16(data, item.image_id);
    put_u32(data, item.quantity);
    put_u8(data, pos);
    put_u8(data, item.flags);
}
} // namespace

bytes inventory::records() const
{
    // The first byte counts the records and goes up as each is added; 44 slots at most keep it
    // within a byte.
    bytes data = {0};
    for (int pos = 0; pos < inventory_slots; ++pos) {
        const pack_item &item = slots_[size_t(pos)];
        if (item.quantity == 0)
            continue;
        put_record(data, item, uint8_t(pos));
        ++data[0];
    }
    return data;
}

void inventory::send_all(bytes &out) const
{
    const bytes data = records();
    bytes cooldowns;
    for (int pos = 0; pos < inventory_slots; ++pos) {
        const pack_item &item = slots_[size_t(pos)];
        if (item.quantity == 0)
            continue;
        if (item.cooldown_full > 0) {
            // Five bytes an item. Items without a cooldown are left out, and if none has one the
            // message is not sent.
            put_u8(cooldowns, unsigned(pos));
            put_u16(cooldowns, item.cooldown_full);
            put_u16(cooldowns, item.cooldown_left);
        }
    }
    append_frame(out, server_msg::HERE_YOUR_INVENTORY, data.data(), data.size());
    if (!cooldowns.empty())
        append_frame(out, server_msg::GET_ITEMS_COOLDOWN, cooldowns.data(), cooldowns.size());
}

void inventory::send_slot(uint8_t pos, bytes &out) const
{
    // pos must be below inventory_slots; the callers check it before they get here.
    const pack_item &item = slots_[pos];
    if (item.quantity == 0) {
        append_frame(out, server_msg::REMOVE_INVENTORY_ITEM, &pos, 1);
        return;
    }
    bytes data;
    put_record(data, item, pos);
    append_frame(out, server_msg::GET_NEW_INVENTORY_ITEM, data.data(), data.size());
}

bool inventory::move(uint8_t from, uint8_t to, bytes &out)
{
    if (from >= inventory_slots || to >= inventory_slots || from == to || slots_[from].quantity == 0 ||
        slots_[to].quantity != 0)
        return false;
    slots_[to] = slots_[from];
    slots_[from] = pack_item{};
    send_slot(from, out);
    send_slot(to, out);
    return true;
}

bool inventory::use(uint8_t pos, bytes &out)
{
    if (pos >= inventory_slots || slots_[pos].quantity == 0 || !(slots_[pos].flags & item_flag_usable))
        return false;
    pack_item &item = slots_[pos];
    raw_text(out, channel::SERVER, std::string(1, colour::green1) + "You used a " + item.name + ".");
    // Only stackable items are used up: the Healing Potions go from 5 to 4, while the Library Book
    // stays in its slot.
    if (item.flags & item_flag_stackable) {
        --item.quantity;
        send_slot(pos, out);
    }
    return true;
}

void inventory::look(uint8_t pos, bytes &out) const
{
    if (pos >= inventory_slots || slots_[pos].quantity == 0)
        return;
    const std::string text = std::string(1, colour::green1) + slots_[pos].name + ".";
    append_frame(out, server_msg::INVENTORY_ITEM_TEXT, text);
}

bool inventory::take(uint8_t pos, uint32_t quantity, pack_item &taken, bytes &out)
{
    if (pos >= inventory_slots || slots_[pos].quantity == 0 || quantity == 0)
        return false;
    pack_item &item = slots_[pos];
    // Takes image, flags and name along, so the item is still whole for the caller after its slot
    // is cleared.
    taken = item;
    taken.quantity = std::min(quantity, item.quantity);
    item.quantity -= taken.quantity;
    if (item.quantity == 0)
        item = pack_item{};
    send_slot(pos, out);
    return true;
}

bool inventory::add(const pack_item &item, bytes &out)
{
    int target = -1;
    // Only the 36 pack slots are searched, not the worn ones. A matching stack wins over an
    // earlier empty slot: at the start, more Clay goes to slot 20 although slot 6 is free.
    for (int pos = 0; pos < 36 && target < 0; ++pos)
        if (slots_[size_t(pos)].quantity > 0 && slots_[size_t(pos)].image_id == item.image_id &&
            (slots_[size_t(pos)].flags & item_flag_stackable))
            target = pos;
    for (int pos = 0; pos < 36 && target < 0; ++pos)
        if (slots_[size_t(pos)].quantity == 0)
            target = pos;
    // With no stack and no free slot, nothing changes and nothing is sent.
    if (target < 0)
        return false;
    pack_item &slot = slots_[size_t(target)];
    if (slot.quantity == 0)
        slot = item;
    else
        slot.quantity += item.quantity;
    send_slot(uint8_t(target), out);
    return true;
}

namespace {
struct ingredient {
    uint8_t pos;
    uint32_t quantity;
};

void item_text(bytes &out, char colour_code, const std::string &text)
{
    append_frame(out, server_msg::INVENTORY_ITEM_TEXT, std::string(1, colour_code) + text);
}
} // namespace

void inventory::mix(const bytes &d, bytes &out, uint32_t &made)
{
    made = 0;
    // One count byte, three bytes an ingredient and a closing count, so two ingredients make 8
    // bytes. Other sizes get no answer.
    if (d.empty() || d.size() != 2 + size_t(d[0]) * 3)
        return;
    std::vector<ingredient> used;
    uint32_t clay = 0, sand = 0;
    for (size_t i = 0; i < d[0]; ++i) {
        const uint8_t pos = d[1 + 3 * i];
        const uint32_t quantity = get_u16(&d[2 + 3 * i]);
        // The whole list is checked before anything is taken, so a refused mix leaves the pack
        // untouched. The position test comes first because it guards the slot lookups after it.
        if (pos >= 36 || quantity == 0 || slots_[pos].quantity < quantity || !(slots_[pos].flags & item_flag_reagent))
            return item_text(out, colour::red1, "You don't have those ingredients.");
        const uint16_t image = slots_[pos].image_id;
        if (image != clay_image && image != sand_image)
            return item_text(out, colour::red1, "Nothing can be made of that.");
        (image == clay_image ? clay : sand) += quantity;
        used.push_back({pos, quantity});
    }
    if (clay != 2 || sand != 1)
        return item_text(out, colour::red1, "Nothing can be made of that.");
    // 255 lifts the limit, and the loop then lowers it to what the slots hold: 6 clay at 2 a brick
    // and 3 sand at 1 both allow 3.
    uint32_t times = d.back() == 255 ? UINT32_MAX : d.back();
    for (const ingredient &in : used)
        times = std::min(times, slots_[in.pos].quantity / in.quantity);
    // Each slot was found to hold enough for one round, so zero here means the message asked for
    // zero.
    if (times == 0)
        return;
    for (const ingredient &in : used) {
        pack_item taken;
        take(in.pos, in.quantity * times, taken, out);
    }
    add({brick_image, times, item_flag_stackable, "Brick"}, out);
    item_text(out, colour::green1, "You successfully created " + std::to_string(times) + " Brick");
    made = times;
}

} // namespace local_server
