/*
 * Holds the rules for one side of a trade and builds the trade's frames. An offer only records
 * pack positions and quantities; the items stay in the pack until hand_over takes them out.
 * Pairing the sides, resetting acceptances and choosing who receives each frame are left to the
 * caller.
 */
#include "trade.h"

#include "messages.h"
#include "protocol.h"

#include <algorithm>

namespace local_server {

int trade_side::put(const inventory &pack, uint8_t pos, uint32_t quantity, uint32_t &added)
{
    if (pos >= 36 || quantity == 0 || pack.at(pos).quantity == 0)
        return -1;
    int slot = -1;
    uint32_t offered = 0;
    // The search for a slot already offering this position must finish before a free one is
    // chosen; otherwise one pack stack could be offered twice through two slots.
    for (int i = 0; i < trade_slots; ++i)
        if (slots[size_t(i)].quantity > 0 && slots[size_t(i)].pos == pos) {
            slot = i;
            offered = slots[size_t(i)].quantity;
        }
    for (int i = 0; i < trade_slots && slot < 0; ++i)
        if (slots[size_t(i)].quantity == 0)
            slot = i;
    if (slot < 0 || offered >= pack.at(pos).quantity)
        return -1;
    // With 10 in the pack and 7 already offered, a request for 5 adds 3. The test above has ruled
    // out a full offer, so the subtraction cannot wrap and at least 1 is added.
    added = std::min(quantity, pack.at(pos).quantity - offered);
    offered_item &item = slots[size_t(slot)];
    item.pos = pos;
    item.image_id = pack.at(pos).image_id;
    item.quantity += added;
    return slot;
}

bool trade_side::take_back(uint8_t slot, uint32_t quantity, uint32_t &removed)
{
    if (slot >= trade_slots || slots[slot].quantity == 0 || quantity == 0)
        return false;
    removed = std::min(quantity, slots[slot].quantity);
    // Reaching 0 frees the slot; its old position and image remain but are ignored until put
    // overwrites them.
    slots[slot].quantity -= removed;
    return true;
}

// Goes from 0 to 1 freely, but from 1 to 2 only when the partner stands at 1 or more. If A accepts
// twice at once the second is refused; after B's first, A may go to 2 and then B too.
bool trade_side::accept(int partner_accepted)
{
    if (accepted >= 2 || (accepted == 1 && partner_accepted == 0))
        return false;
    ++accepted;
    return true;
}

void trade_side::hand_over(inventory &from, inventory &to) const
{
    bytes unused;   // both packs are sent whole once the trade is done
    for (const offered_item &item : slots) {
        pack_item taken;
        // Items are taken by pack position at this moment, so an offer the pack refuses to give up
        // is skipped and nothing is added for it.
        if (item.quantity > 0 && from.take(item.pos, item.quantity, taken, unused))
            to.add(taken, unused);
    }
}

void trade_objects(bytes &out, const inventory &pack)
{
    const bytes data = pack.records();
    append_frame(out, server_msg::GET_YOUR_TRADEOBJECTS, data.data(), data.size());
}

void trade_partner_name(bytes &out, const std::string &name)
{
    bytes data = {0};   // no storage in the local server's trades
    data.insert(data.end(), name.begin(), name.end());
    append_frame(out, server_msg::GET_TRADE_PARTNER_NAME, data.data(), data.size());
}

// The quantity is passed apart from the item, so the frame can report an amount other than the
// slot's total, such as the part put just now.
void trade_object(bytes &out, const offered_item &item, uint8_t slot, uint8_t side, uint32_t quantity)
{
    bytes data;
    put_u16(data, item.image_id);
    put_u32(data, quantity);
    put_u8(data, 1);   // from the inventory
    put_u8(data, slot);
    put_u8(data, side);
    append_frame(out, server_msg::GET_TRADE_OBJECT, data.data(), data.size());
}

void trade_object_removed(bytes &out, uint8_t slot, uint8_t side, uint32_t quantity)
{
    bytes data;
    put_u32(data, quantity);
    put_u8(data, slot);
    put_u8(data, side);
    append_frame(out, server_msg::REMOVE_TRADE_OBJECT, data.data(), data.size());
}

void trade_accept(bytes &out, uint8_t side) { append_frame(out, server_msg::GET_TRADE_ACCEPT, &side, 1); }
void trade_reject(bytes &out, uint8_t side) { append_frame(out, server_msg::GET_TRADE_REJECT, &side, 1); }
void trade_exit(bytes &out) { append_frame(out, server_msg::TRADE_EXIT, nullptr, 0); }

} // namespace local_server
