// A player's 44 inventory slots on the local server (36 in the pack, 8 worn), filled with the sample
// account's items at log-in, and the answers to the client's item messages: move, use, look, drop and
// the items picked up from a bag.
#pragma once
#include "frame.h"

#include <array>
#include <cstdint>
#include <string>

namespace local_server {

constexpr uint8_t item_flag_reagent = 0x02;
constexpr uint8_t item_flag_stackable = 0x04;
constexpr uint8_t item_flag_usable = 0x08;
constexpr int inventory_slots = 44;
constexpr uint16_t clay_image = 36, sand_image = 37, brick_image = 38;   // the sample's one recipe

struct pack_item {
    uint16_t image_id = 0;
    uint32_t quantity = 0;   // 0: an empty slot
    uint8_t flags = 0;
    std::string name;
    uint16_t cooldown_full = 0, cooldown_left = 0;   // seconds
};

// The colour of icon n's cell in the sample data's item sheets, which a read-back of a window matches.
struct icon_colour_rgb {
    int r, g, b;
};
inline icon_colour_rgb icon_colour(int n) { return {60 + (n * 53) % 180, 60 + (n * 97) % 180, 60 + (n * 29) % 180}; }

class inventory {
public:
    inventory();   // the sample account's: a dozen items over the pack and the equipment

    const pack_item &at(int pos) const { return slots_[size_t(pos)]; }
    // HERE_YOUR_INVENTORY (8-byte records: the world has no unique item ids) and the cooldowns.
    void send_all(bytes &out) const;
    bytes records() const;   // HERE_YOUR_INVENTORY's data
    // Each answers with the changed slots; false when nothing could be done (a bad slot, an occupied target).
    bool move(uint8_t from, uint8_t to, bytes &out);
    bool use(uint8_t pos, bytes &out);
    void look(uint8_t pos, bytes &out) const;
    // Takes up to quantity from a slot; what was taken is written to `taken`.
    bool take(uint8_t pos, uint32_t quantity, pack_item &taken, bytes &out);
    // Onto the stack of the same image when stackable, else into the first free pack slot.
    bool add(const pack_item &item, bytes &out);
    // MIX_ITEMS: the (position, quantity) pairs and the count (255: as often as the pack allows). The sample
    // knows one recipe, two clay and one sand make a brick. Answers with the changed slots and the result's
    // text; `made` is how many were made, 0 for a mix that is no recipe or a malformed message.
    void mix(const bytes &data, bytes &out, uint32_t &made);

private:
    void send_slot(uint8_t pos, bytes &out) const;
    std::array<pack_item, inventory_slots> slots_;
};

} // namespace local_server
