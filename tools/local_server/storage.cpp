/*
 * Keeps one storage's items in a vector and turns list, category and look requests into frames.
 * Deposits and withdrawals go through the inventory's own take and add, and the storage changes
 * only after those succeed. Items are addressed by a storage position that never depends on their
 * index, and an emptied item stays in the vector with quantity 0.
 */
#include "storage.h"

#include "messages.h"
#include "protocol.h"

#include <algorithm>

namespace local_server {

namespace {
constexpr uint8_t ores = 1, potions = 2, quest = 3;
}

storage_room::storage_room()
{
    items_ = {{31, 40, 0, ores, "Iron Ore"},       {32, 12, 1, ores, "Silver Ore"},
              {33, 7, 2, ores, "Gold Ore"},        {9, 20, 3, potions, "Healing Potion"},
              {10, 4, 4, potions, "Mana Potion"},  {34, 1, 5, quest, "Old Letter"}};
    // The sample items use positions 0 to 5, so the first new one gets 6. Keep this above every
    // position in the table.
    next_pos_ = 6;
}

void storage_room::send_list(bool view_only, bytes &out) const
{
    const std::vector<std::pair<uint8_t, std::string>> cats = {{ores, "Ores"}, {potions, "Potions"}, {quest, "Quest"}};
    // The first byte counts the categories and grows as they are added: 2 normally, 3 when only
    // looking. Each name ends with a zero byte.
    bytes data = {0};
    for (const auto &[id, name] : cats) {
        if (id == quest && !view_only)
            continue;
        put_u8(data, id);
        data.insert(data.end(), name.begin(), name.end());
        put_u8(data, 0);
        ++data[0];
    }
    append_frame(out, server_msg::STORAGE_LIST, data.data(), data.size());
}

bool storage_room::send_category(uint8_t id, bytes &out) const
{
    // The range test relies on the category ids being consecutive from ores to quest.
    if (id < ores || id > quest)
        return false;
    bytes data = {0, id};
    for (const stored_item &item : items_) {
        if (item.category != id || item.quantity == 0)
            continue;
        put_u16(data, item.image_id);
        put_u32(data, item.quantity);
        put_u16(data, item.pos);
    }
    append_frame(out, server_msg::STORAGE_ITEMS, data.data(), data.size());
    return true;
}

// Starts with 255 where a whole category starts with 0. It is also sent for an item just emptied,
// whose quantity of 0 tells the client of the change.
void storage_room::send_one(const stored_item &item, bytes &out) const
{
    bytes data = {255, 0};
    put_u16(data, item.image_id);
    put_u32(data, item.quantity);
    put_u16(data, item.pos);
    append_frame(out, server_msg::STORAGE_ITEMS, data.data(), data.size());
}

// The pointer is good only until items_ grows, since a deposit of a new kind may move the vector's
// elements.
stored_item *storage_room::find(uint16_t pos)
{
    for (stored_item &item : items_)
        if (item.pos == pos)
            return &item;
    return nullptr;
}

bool storage_room::deposit(inventory &pack, uint8_t pos, uint32_t quantity, bytes &out)
{
    pack_item taken;
    if (pos >= inventory_slots || !pack.take(pos, quantity, taken, out))
        return false;
    // Equal images share one position: 5 more of image 9 turn the 20 at position 3 into 25.
    // Emptied entries are passed over, so that kind returns under a new position.
    auto same = std::find_if(items_.begin(), items_.end(),
                             [&](const stored_item &s) { return s.image_id == taken.image_id && s.quantity > 0; });
    if (same == items_.end()) {
        items_.push_back({taken.image_id, 0, next_pos_++, potions, taken.name});
        // push_back may invalidate the iterator, so it is taken again. The new entry starts at 0
        // because the line below adds the quantity for both cases.
        same = items_.end() - 1;
    }
    same->quantity += taken.quantity;
    send_one(*same, out);
    return true;
}

bool storage_room::withdraw(inventory &pack, uint16_t storage_pos, uint32_t quantity, bytes &out)
{
    stored_item *item = find(storage_pos);
    if (item == nullptr || item->quantity == 0 || quantity == 0)
        return false;
    // Asking for more than is stored gives what there is: 50 wanted of 12 Silver Ore moves 12.
    const uint32_t n = std::min(quantity, item->quantity);
    pack_item given;
    given.image_id = item->image_id;
    given.quantity = n;
    given.flags = item_flag_stackable;
    given.name = item->name;
    // The pack must accept the item before the storage is reduced; a refusal leaves the stored
    // quantity as it was.
    if (!pack.add(given, out))
        return false;
    item->quantity -= n;
    send_one(*item, out);
    return true;
}

bool storage_room::look(uint16_t storage_pos, bytes &out) const
{
    for (const stored_item &item : items_)
        if (item.pos == storage_pos) {
            const std::string text = std::string(1, colour::grey1) + item.name;
            append_frame(out, server_msg::STORAGE_TEXT, text);
            return true;
        }
    return false;
}

} // namespace local_server
