// What lies on the local server's ground: a few bags of items near the players' start, two mines, two
// map markers, a teleporter and a fire on the sample map. A player who steps on a mine sets it off. Taking items empties slots and, at the last one, the bag, which then
// goes from the ground.
#pragma once
#include "messages.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace local_server {

class ground {
public:
    ground();   // the sample world's bags, mines and markers

    const std::vector<bag_info> &bags() const { return bags_; }
    const bag_info *find_bag(uint8_t id) const;
    const std::vector<mine_info> &mines() const { return mines_; }
    const std::vector<marker_info> &markers() const { return markers_; }
    const std::vector<cell_info> &teleporters() const { return teleporters_; }
    // The fires that burn: none while the rain has put them out.
    const std::vector<fire_info> &fires() const { return fires_lit_ ? fires_ : no_fires_; }
    const std::vector<fire_info> &all_fires() const { return fires_; }
    void light_fires(bool lit) { fires_lit_ = lit; }
    // The mine at the cell goes off: it is taken from the ground and returned. Empty when none lies there.
    std::optional<mine_info> set_off_mine(uint16_t x, uint16_t y);

    struct taken {
        uint32_t quantity = 0;   // what was taken, 0 for nothing (no such bag or slot)
        uint32_t left = 0;       // what stays in the slot
        bool bag_empty = false;  // the bag is gone from the ground
        std::string name;
    };
    // A bag with one item put down at the cell (a player's drop), with a free bag id; null when all are used.
    const bag_info *drop(uint16_t x, uint16_t y, const ground_item_info &item);
    // Takes up to `quantity` of the item in slot `pos` of bag `id`.
    taken take(uint8_t id, uint8_t pos, uint32_t quantity);
    // The item in slot `pos` of bag `id`, or null.
    const ground_item_info *item(uint8_t id, uint8_t pos) const;

    // An emptied bag drops again, full, this long after it went.
    static constexpr std::chrono::milliseconds refill_time{3000};
    void refill_later(uint8_t id, std::chrono::steady_clock::time_point now);
    // The bags whose refill has fallen due by `now`, back on the ground.
    std::vector<bag_info> drop_due(std::chrono::steady_clock::time_point now);
    std::chrono::steady_clock::time_point next_drop() const;

private:
    std::vector<bag_info> bags_;
    std::vector<bag_info> stock_;   // the bags as the world starts
    std::vector<std::pair<uint8_t, std::chrono::steady_clock::time_point>> refills_;
    std::vector<mine_info> mines_;
    std::vector<marker_info> markers_;
    std::vector<cell_info> teleporters_;
    std::vector<fire_info> fires_;
    const std::vector<fire_info> no_fires_;
    bool fires_lit_ = true;
};

} // namespace local_server
