// A player's storage on the local server: a few categories with the sample's items, opened by a touch of
// the storekeeper who stands near the start, by the merchant's answer "Open storage" or, to look only, by
// the "#sto" command, whose list adds the "Quest" category; deposits and withdrawals move items between it
// and the inventory.
#pragma once
#include "frame.h"
#include "inventory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace local_server {

constexpr int16_t storage_keeper_id = 2;   // the merchant
constexpr int16_t storekeeper_id = 5;      // stands still beside the start

struct stored_item {
    uint16_t image_id = 0;
    uint32_t quantity = 0;
    uint16_t pos = 0;   // the storage position, unique over all categories
    uint8_t category = 0;
    std::string name;
};

class storage_room {
public:
    storage_room();

    const std::vector<stored_item> &items() const { return items_; }
    // STORAGE_LIST: the categories, with "Quest" when the storage is only looked at.
    void send_list(bool view_only, bytes &out) const;
    // STORAGE_ITEMS of a whole category; false for a category that does not exist.
    bool send_category(uint8_t id, bytes &out) const;
    // Each answers with the inventory's changed slots and a single-item STORAGE_ITEMS; false when
    // nothing could be moved.
    bool deposit(inventory &pack, uint8_t pos, uint32_t quantity, bytes &out);
    bool withdraw(inventory &pack, uint16_t storage_pos, uint32_t quantity, bytes &out);
    bool look(uint16_t storage_pos, bytes &out) const;

private:
    void send_one(const stored_item &item, bytes &out) const;
    stored_item *find(uint16_t pos);
    std::vector<stored_item> items_;
    uint16_t next_pos_ = 0;
};

} // namespace local_server
