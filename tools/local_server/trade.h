// One player's side of a trade on the local server: the pack positions offered in 16 slots and how often
// the side accepted. The server pairs two sides, tells both clients of every change, and moves the
// offered items between the packs once both sides accepted twice.
#pragma once
#include "frame.h"
#include "inventory.h"

#include <array>
#include <cstdint>
#include <string>

namespace local_server {

constexpr int trade_slots = 16;

struct offered_item {
    uint8_t pos = 0;   // the pack position it comes from
    uint16_t image_id = 0;
    uint32_t quantity = 0;   // 0: an empty slot
};

class trade_side {
public:
    bool trading() const { return partner >= 0; }
    // PUT_ITEM_ON_TRADE from the pack: at most what the pack holds beyond what is already offered, into
    // the slot offering that position or else the first free one. The slot, -1 when refused.
    int put(const inventory &pack, uint8_t pos, uint32_t quantity, uint32_t &added);
    // REMOVE_ITEM_FROM_TRADE: at most what the slot holds; false for an empty or bad slot.
    bool take_back(uint8_t slot, uint32_t quantity, uint32_t &removed);
    // ACCEPT_TRADE: the second acceptance only after the partner accepted once. False when refused.
    bool accept(int partner_accepted);
    // Moves this side's offer from `from` into `to`.
    void hand_over(inventory &from, inventory &to) const;

    int partner = -1;   // the partner's connection id, -1 while not trading
    int accepted = 0;   // 0, 1 or 2
    std::array<offered_item, trade_slots> slots{};
};

// The trade's server messages; side 0 is the receiver's own side.
void trade_objects(bytes &out, const inventory &pack);   // GET_YOUR_TRADEOBJECTS
void trade_partner_name(bytes &out, const std::string &name);
void trade_object(bytes &out, const offered_item &item, uint8_t slot, uint8_t side, uint32_t quantity);
void trade_object_removed(bytes &out, uint8_t slot, uint8_t side, uint32_t quantity);
void trade_accept(bytes &out, uint8_t side);
void trade_reject(bytes &out, uint8_t side);
void trade_exit(bytes &out);

} // namespace local_server
