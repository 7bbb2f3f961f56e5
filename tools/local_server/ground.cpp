/*
 * Keeps the changing contents of the ground in vectors: bags shrink as items are taken, mines
 * vanish when set off, and emptied bags come back from a stock copy. take reports an emptied bag
 * but schedules nothing; its id has to go to refill_later, after which drop_due puts the bag back
 * once next_drop's time is reached. find_bag, item and drop return pointers into these vectors, so
 * a later change to the bags can leave them dangling.
 */
#include "ground.h"

#include <algorithm>

namespace local_server {

ground::ground()
{
    bags_ = {
        {0, 26, 24, {{1, 20, 0, "Gold Coins"}, {12, 3, 2, "Iron Ore"}}},
        {1, 30, 31, {{30, 1, 0, "Leather Boots"}}},
    };
    // Copied before a bag can change, so that drop_due restores the full contents.
    stock_ = bags_;
    mines_ = {{0, 1, 20, 30}, {1, 2, 34, 28}};
    markers_ = {{1, 24, 36, "Wanderer's path"}, {2, 40, 16, "Lantern"}};
    // North of the guard's round, apart from every walk and from the flower bed and the hut.
    teleporters_ = {{18, 17}};
    fires_ = {{14, 15, 2}};
}

std::optional<mine_info> ground::set_off_mine(uint16_t x, uint16_t y)
{
    const auto at = std::find_if(mines_.begin(), mines_.end(), [&](const mine_info &m) { return m.x == x && m.y == y; });
    if (at == mines_.end())
        return std::nullopt;
    // Copied out first, because the erase invalidates the iterator.
    const mine_info mine = *at;
    mines_.erase(at);
    return mine;
}

const bag_info *ground::find_bag(uint8_t id) const
{
    auto found = std::find_if(bags_.begin(), bags_.end(), [id](const bag_info &b) { return b.id == id; });
    return found == bags_.end() ? nullptr : &*found;
}

const ground_item_info *ground::item(uint8_t id, uint8_t pos) const
{
    const bag_info *bag = find_bag(id);
    if (bag == nullptr)
        return nullptr;
    auto found = std::find_if(bag->items.begin(), bag->items.end(), [pos](const ground_item_info &i) { return i.pos == pos; });
    return found == bag->items.end() ? nullptr : &*found;
}

const bag_info *ground::drop(uint16_t x, uint16_t y, const ground_item_info &item)
{
    for (unsigned id = 0; id < 200; ++id) {
        // A stock id stays reserved while its bag is off the ground; otherwise a player's drop
        // could take id 0 and block that bag's refill.
        const bool used = find_bag(uint8_t(id)) != nullptr ||
                          std::any_of(stock_.begin(), stock_.end(), [id](const bag_info &b) { return b.id == id; });
        if (used)
            continue;
        ground_item_info first = item;
        // The new bag's only item goes to slot 0, whatever slot it had before.
        first.pos = 0;
        bags_.push_back({uint8_t(id), x, y, {first}});
        return &bags_.back();
    }
    return nullptr;
}

ground::taken ground::take(uint8_t id, uint8_t pos, uint32_t quantity)
{
    taken result;
    auto bag = std::find_if(bags_.begin(), bags_.end(), [id](const bag_info &b) { return b.id == id; });
    if (bag == bags_.end())
        return result;
    auto slot = std::find_if(bag->items.begin(), bag->items.end(), [pos](const ground_item_info &i) { return i.pos == pos; });
    if (slot == bag->items.end() || quantity == 0)
        return result;
    // Asking for 50 where 20 lie takes 20 and leaves 0, which removes the slot, and the bag with
    // it if that was the last.
    result.quantity = std::min(quantity, slot->quantity);
    result.name = slot->name;
    slot->quantity -= result.quantity;
    result.left = slot->quantity;
    if (slot->quantity == 0)
        bag->items.erase(slot);
    if (bag->items.empty()) {
        bags_.erase(bag);
        result.bag_empty = true;
    }
    return result;
}

void ground::refill_later(uint8_t id, std::chrono::steady_clock::time_point now)
{
    refills_.emplace_back(id, now + refill_time);
}

std::vector<bag_info> ground::drop_due(std::chrono::steady_clock::time_point now)
{
    std::vector<bag_info> dropped;
    for (auto it = refills_.begin(); it != refills_.end();) {
        const uint8_t id = it->first;
        auto full = std::find_if(stock_.begin(), stock_.end(), [id](const bag_info &b) { return b.id == id; });
        if (it->second > now) {
            ++it;
            continue;
        }
        // When a bag with this id already lies there, or the id is not in the stock, the refill is
        // used up without putting anything down.
        if (full != stock_.end() && find_bag(id) == nullptr) {
            bags_.push_back(*full);
            dropped.push_back(*full);
        }
        it = refills_.erase(it);
    }
    return dropped;
}

std::chrono::steady_clock::time_point ground::next_drop() const
{
    // Stays at max() when no refill is waiting.
    auto next = std::chrono::steady_clock::time_point::max();
    for (const auto &refill : refills_)
        next = std::min(next, refill.second);
    return next;
}

} // namespace local_server
