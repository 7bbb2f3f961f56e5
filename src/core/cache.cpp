// core/cache.cpp: named caches with size accounting, compaction and idle removal.
#include "core/cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"

// Keeps named collections of objects with a recorded size and time of last use for each entry, and
// frees or shrinks entries that go idle. A cache holds its items in a name-ordered map, with two
// hash maps beside it that lead from an item or an object back to its place, so adding and
// removing must keep all three in step. A registered cache is itself an item of cache_system, and
// size changes inside it are passed on to that item. cache_system_init has to run before the other
// caches are made, because cache_init registers a cache only while cache_system exists. Repeated
// calls of cache_system_maint then do the periodic work.
cache *cache_system = nullptr;
char cache_size_str[CACHE_TEXT_SIZE];
char cache_items_str[CACHE_TEXT_SIZE];

namespace {

constexpr uint32_t CACHE_SYSTEM_TIME_LIMIT = 60000;  // the maintenance period, ms
constexpr uint32_t CACHE_RECORD_BYTES = 32;
constexpr uint32_t CACHE_SLOT_BYTES = 4;
constexpr uint8_t CACHE_REPORT_COLOUR = 2;

// Set while a cache is being freed through its item in cache_system, whose free function is
// cache_delete again: that inner call must free the record without going back to cache_system.
bool cache_delete_loop_block = false;

uint32_t main_loop_clock() { return cur_time; }

cache_clock_func clock_now = main_loop_clock;
cache_shown_func game_view_shown = nullptr;

uint32_t now() { return clock_now(); }

// Sums in 64 bits and clamps, so a size stops at 0 or UINT32_MAX instead of wrapping: 100 with a
// delta of -150 gives 0.
uint32_t add_saturating(uint32_t size, int64_t delta)
{
    const int64_t sum = static_cast<int64_t>(size) + delta;
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, UINT32_MAX));
}

void mark_used(cache_item *item)
{
    item->access_time = now();
    ++item->access_count;
}

// The first item of the object in name order; with one item per object (the usual case) no search.
cache_item *find_by_object(cache *c, const void *object)
{
    if (c->recent_item != nullptr && c->recent_item->object == object)
        return c->recent_item;
    auto held = c->objects.find(object);
    if (held == c->objects.end())
        return nullptr;
    if (held->second.second == 1)
        return held->second.first;
    for (auto &[name, item] : c->items)
        if (item.object == object)
            return &item;
    return nullptr;
}

void index_object(cache *c, cache_item *item)
{
    // try_emplace leaves an existing entry alone, so a second item of the same object only raises
    // the count; a new entry starts at 0 and becomes 1 here.
    auto [held, added] = c->objects.try_emplace(item->object, item, 0u);
    ++held->second.second;
    (void)added;
}

void unindex_object(cache *c, const void *object, const cache_item *item)
{
    auto held = c->objects.find(object);
    if (held == c->objects.end())
        return;
    if (--held->second.second == 0) {
        c->objects.erase(held);
        return;
    }
    // The entry remembers one item of the object. If a different one is leaving, the remembered
    // pointer stays valid.
    if (held->second.first != item)
        return;
    // The remembered item is going away while others still hold the object, so another must take
    // its place or the entry would dangle.
    for (auto &[name, other] : c->items)
        if (&other != item && other.object == object) {
            held->second.first = &other;
            return;
        }
}

// Keeps the cache's total in cache_system in step with a change of one of its items.
void adjust_system_total(cache *c, int64_t delta)
{
    // cache_system has no item of its own, and before it exists there is no total to keep. An
    // unregistered cache is passed over as well, because the lookup finds nothing.
    if (c == cache_system || cache_system == nullptr)
        return;
    if (cache_item *own = find_by_object(cache_system, c)) {
        mark_used(own);
        own->size = add_saturating(own->size, delta);
    }
}

void remove_item(cache *c, cache_item *item)
{
    // The lookup uses the address alone and does not read the item, so a pointer whose item has
    // already been erased can be passed in.
    auto node = c->nodes.find(item);
    if (node == c->nodes.end())
        return;   // already gone, through a free function that came back here
    // Copied out now because erasing the node destroys the item, and the free function still needs
    // the object afterwards.
    void *object = item->object;
    adjust_system_total(c, -static_cast<int64_t>(item->size));
    unindex_object(c, object, item);
    if (c->recent_item == item)
        c->recent_item = nullptr;
    // The free function may change the cache (other items, or this one): the item leaves the cache before
    // it runs.
    c->items.erase(node->second);
    c->nodes.erase(node);
    c->recent_item = nullptr;
    if (object != nullptr && c->free_item != nullptr)
        c->free_item(object);
}

void remove_all_items(cache *c)
{
    // Looks up the last item afresh on each turn, since a free function may itself have removed
    // others and no iterator could be kept across the call.
    while (!c->items.empty())
        remove_item(c, &std::prev(c->items.end())->second);
}

void free_record(cache *c)
{
    remove_all_items(c);
    std::unique_ptr<cache> owned(c);
}

void cache_delete_object(void *object) { cache_delete(static_cast<cache *>(object)); }

template <typename Visit> void for_each_held_cache(Visit visit)
{
    // A visit may remove items of the visited cache, never of cache_system, whose order therefore holds.
    for (cache_item *item : cache_items_in_order(cache_system)) {
        if (auto *held = static_cast<cache *>(item->object))
            visit(held);
    }
}

void remove_idle_items(cache *c, uint32_t time)
{
    // From last to first; the candidates are chosen before any free function runs.
    std::vector<cache_item *> idle;
    for (auto it = c->items.rbegin(); it != c->items.rend(); ++it) {
        cache_item *item = &it->second;
        // A count of 0 means that a compaction pass has run since the last use. The unsigned
        // difference stays right when the millisecond clock wraps: a last use at 4294967040 and a
        // time of 256 give 512.
        if (item->object != nullptr && item->access_count == 0 && time - item->access_time > c->time_limit)
            idle.push_back(item);
    }
    for (cache_item *item : idle)
        remove_item(c, item);
    c->time = time;
}

void compact_idle_items(cache *c, uint32_t time)
{
    // Walks the live map, so the compact function must not remove the item being visited.
    for (auto &[name, held] : c->items) {
        cache_item *item = &held;
        if (item->object == nullptr)
            continue;
        // A used item only has its count cleared, which starts its test for the next pass. With
        // passes every 60000 ms and a limit of 120000, an item added at 0 is cleared at 60000, is
        // still within the limit at 120000 and counts as idle at 180000.
        if (item->access_count != 0 || time - item->access_time <= c->time_limit) {
            item->access_count = 0;
            continue;
        }
        const int64_t released = c->compact_item(item->object);
        adjust_system_total(c, -released);
        item->size = add_saturating(item->size, -released);
        // Restarts the idle period, so an object just compacted is neither compacted again nor
        // removed until it has been idle for another full limit.
        mark_used(item);
    }
    c->time = time;
}

} // namespace

void cache_set_clock(cache_clock_func clock) { clock_now = clock != nullptr ? clock : main_loop_clock; }

void cache_set_game_view_check(cache_shown_func shown) { game_view_shown = shown; }

void cache_system_init(uint32_t capacity)
{
    if (cache_system != nullptr)
        return;
    // cache_system is still null during this call, which keeps the new cache from being added to
    // itself. Its free function deletes whole caches.
    cache *system = cache_init("cache_system", capacity, cache_delete_object);
    if (system == nullptr)
        return;
    cache_system = system;
    cache_set_time_limit(system, CACHE_SYSTEM_TIME_LIMIT);
}

cache *cache_init(const char *name, uint32_t capacity, cache_free_func free_item)
{
    std::unique_ptr<cache> c;
    try {
        c = std::make_unique<cache>();
        c->name = name != nullptr ? name : "";
        // Room for every item up to capacity is set aside in both hash maps, so they need no
        // rehash as the cache fills.
        c->nodes.reserve(capacity);
        c->objects.reserve(capacity);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    c->capacity = capacity;
    c->time = now();
    c->free_item = free_item;
    // The item borrows its name from the cache record, which outlives it. A capacity of 100 is
    // charged as 100 * 4 + 32 = 432 bytes. The result is not needed: when cache_system is full,
    // the new cache works but is not counted in any total.
    if (cache_system != nullptr)
        cache_add_item(cache_system, c->name.c_str(), c.get(), capacity * CACHE_SLOT_BYTES + CACHE_RECORD_BYTES);
    return c.release();
}

void cache_set_compact(cache *c, cache_compact_func compact_item)
{
    if (c != nullptr)
        c->compact_item = compact_item;
}

cache *cache_set_time_limit(cache *c, uint32_t time_limit)
{
    if (c != nullptr)
        c->time_limit = time_limit;
    return c;
}

cache_item *cache_add_item(cache *c, const char *name, void *object, uint32_t size)
{
    if (c == nullptr || name == nullptr || c->items.size() >= c->capacity)
        return nullptr;
    cache_item *added = nullptr;
    try {
        // Just before the first item of an equal name, so that the newest of equal names comes first.
        auto at = c->items.emplace_hint(c->items.lower_bound(name), name, cache_item{object, size, now(), 1, name});
        added = &at->second;
        // The map entry already exists here, so running out of memory in either index must take it
        // out again; the caller then sees nullptr and an unchanged cache.
        try {
            c->nodes.emplace(added, at);
            index_object(c, added);
        } catch (const std::bad_alloc &) {
            c->nodes.erase(added);
            c->items.erase(at);
            return nullptr;
        }
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    c->recent_item = added;
    adjust_system_total(c, size);
    return added;
}

void *cache_find_item(cache *c, const char *name)
{
    if (c == nullptr || name == nullptr)
        return nullptr;
    cache_item *hit = nullptr;
    // Repeated lookups of one name skip the map search. A hit by either route counts as a use and
    // postpones idle handling.
    if (c->recent_item != nullptr && std::strcmp(c->recent_item->name, name) == 0) {
        hit = c->recent_item;
    } else {
        auto found = c->items.find(name);
        if (found != c->items.end())
            hit = &found->second;
    }
    if (hit == nullptr)
        return nullptr;
    mark_used(hit);
    c->recent_item = hit;
    return hit->object;
}

int cache_adj_size(cache *c, int64_t delta, const void *object)
{
    if (c == nullptr || object == nullptr)
        return 0;
    cache_item *item = find_by_object(c, object);
    if (item == nullptr)
        return 0;
    adjust_system_total(c, delta);
    mark_used(item);
    item->size = add_saturating(item->size, delta);
    return 1;
}

void cache_delete(cache *c)
{
    if (c == nullptr)
        return;
    // Deleting cache_system deletes every cache still in it first, so pointers to those caches are
    // invalid afterwards.
    if (c == cache_system) {
        // Each held cache is freed by the item's free function without coming back here.
        cache_delete_loop_block = true;
        remove_all_items(c);
        cache_delete_loop_block = false;
        cache_system = nullptr;
        free_record(c);
        return;
    }
    if (!cache_delete_loop_block && cache_system != nullptr) {
        if (cache_item *own = find_by_object(cache_system, c)) {
            cache_delete_loop_block = true;
            // Removing the item runs cache_delete again for the same cache, and with the flag set
            // that inner call frees the record. c is gone once this returns, so it must not be
            // touched.
            remove_item(cache_system, own);
            cache_delete_loop_block = false;
            return;
        }
    }
    // Reached by the inner call and by caches that have no item in cache_system.
    free_record(c);
}

void cache_system_maint()
{
    const uint32_t time = now();
    // Does nothing while the clock reads 0 or until a full period has passed since the last run,
    // so it can be called as often as convenient.
    if (time == 0 || cache_system == nullptr || cache_system->time_limit == 0 ||
        time - cache_system->time < cache_system->time_limit)
        return;
    const bool shown = game_view_shown != nullptr && game_view_shown() != 0;
    if (shown) {
        for_each_held_cache([time](cache *held) {
            if (held->time_limit != 0 && held->free_item != nullptr)
                remove_idle_items(held, time);
        });
        cache_system->time = time;
    }
    // Compaction follows removal, so no effort goes into shrinking objects that were about to be
    // freed. It also runs while the view is hidden.
    for_each_held_cache([time](cache *held) {
        if (held->time_limit != 0 && held->compact_item != nullptr)
            compact_idle_items(held, time);
    });
    cache_system->time = time;
}

std::vector<cache_item *> cache_items_in_order(const cache *c)
{
    std::vector<cache_item *> out;
    if (c == nullptr)
        return out;
    out.reserve(c->items.size());
    // The pointers stay valid while other items come and go, because map nodes do not move;
    // removing an item invalidates its own pointer.
    for (const auto &[name, item] : c->items)
        out.push_back(const_cast<cache_item *>(&item));
    return out;
}

std::vector<std::string> cache_size_report(const cache *c)
{
    std::vector<std::string> lines;
    if (c == nullptr)
        return lines;
    size_t i = 0;
    for (const auto &[key, held] : c->items) {
        const cache_item *item = &held;
        uint32_t shown = item->size;
        char unit = ' ';
        // Large sizes are shortened by shifting, which rounds down: 150000 prints as 146K and
        // 150000000 as 143M, while 100000 is still printed in bytes.
        if (shown > 100000000) {
            shown >>= 20;
            unit = 'M';
        } else if (shown > 100000) {
            shown >>= 10;
            unit = 'K';
        }
        char line[256];
        if (c == cache_system) {
            // The cast holds only for cache_system, whose items are caches; the objects of other
            // caches are of unknown type.
            const auto *held = static_cast<const cache *>(item->object);
            const int count = held != nullptr ? static_cast<int>(held->items.size()) : 0;
            safe_snprintf(line, sizeof line, "%s %6d%c - %d: %s (%d %s)", cache_size_str, static_cast<int>(shown),
                          unit, static_cast<int>(i), item->name, count, cache_items_str);
        } else {
            safe_snprintf(line, sizeof line, "%s %6d%c - %d: %s", cache_size_str, static_cast<int>(shown), unit,
                          static_cast<int>(i), item->name);
        }
        lines.emplace_back(line);
        ++i;
    }
    return lines;
}

void cache_dump_sizes(const cache *c)
{
    for (const std::string &line : cache_size_report(c)) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(line.c_str());
        const int length = static_cast<int>(line.size());
        print_to_player(CACHE_REPORT_COLOUR, CHAT_SERVER, bytes, length);
        print_to_chat_log(CHAT_SERVER, bytes, length);
    }
}
