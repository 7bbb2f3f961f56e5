// core/cache.cpp: named caches with size accounting, compaction and idle removal.
#include "core/cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"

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

cache_item *find_by_object(cache *c, const void *object)
{
    if (c->recent_item != nullptr && c->recent_item->object == object)
        return c->recent_item;
    for (auto &item : c->items) {
        if (item->object == object)
            return item.get();
    }
    return nullptr;
}

// Keeps the cache's total in cache_system in step with a change of one of its items.
void adjust_system_total(cache *c, int64_t delta)
{
    if (c == cache_system || cache_system == nullptr)
        return;
    if (cache_item *own = find_by_object(cache_system, c)) {
        mark_used(own);
        own->size = add_saturating(own->size, delta);
    }
}

void remove_item(cache *c, cache_item *item)
{
    adjust_system_total(c, -static_cast<int64_t>(item->size));
    if (item->object != nullptr && c->free_item != nullptr)
        c->free_item(item->object);
    c->recent_item = nullptr;
    item->object = nullptr;
    item->name = nullptr;
    item->size = 0;
    // The free function may have changed the array, so the item is looked up again, from the end.
    for (auto it = c->items.end(); it != c->items.begin();) {
        --it;
        if (it->get() == item) {
            c->items.erase(it);
            return;
        }
    }
}

void remove_all_items(cache *c)
{
    while (!c->items.empty())
        remove_item(c, c->items.back().get());
}

void free_record(cache *c)
{
    remove_all_items(c);
    std::unique_ptr<cache> owned(c);
}

void cache_delete_object(void *object) { cache_delete(static_cast<cache *>(object)); }

template <typename Visit> void for_each_held_cache(Visit visit)
{
    // Indexing, not iterators: a visit may remove items of the visited cache, never of cache_system.
    for (size_t i = 0; i < cache_system->items.size(); ++i) {
        if (auto *held = static_cast<cache *>(cache_system->items[i]->object))
            visit(held);
    }
}

void remove_idle_items(cache *c, uint32_t time)
{
    for (size_t i = c->items.size(); i-- > 0;) {
        cache_item *item = c->items[i].get();
        if (item->object != nullptr && item->access_count == 0 && time - item->access_time > c->time_limit)
            remove_item(c, item);
    }
    c->time = time;
}

void compact_idle_items(cache *c, uint32_t time)
{
    for (auto &owned : c->items) {
        cache_item *item = owned.get();
        if (item->object == nullptr)
            continue;
        if (item->access_count != 0 || time - item->access_time <= c->time_limit) {
            item->access_count = 0;
            continue;
        }
        const int64_t released = c->compact_item(item->object);
        adjust_system_total(c, -released);
        item->size = add_saturating(item->size, -released);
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
        c->items.reserve(capacity);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    c->capacity = capacity;
    c->time = now();
    c->free_item = free_item;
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
    std::unique_ptr<cache_item> item;
    try {
        item = std::make_unique<cache_item>(cache_item{object, size, now(), 1, name});
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    const auto at = std::lower_bound(c->items.begin(), c->items.end(), name,
                                     [](const std::unique_ptr<cache_item> &held, const char *key) {
                                         return std::strcmp(held->name, key) < 0;
                                     });
    cache_item *added = item.get();
    c->items.insert(at, std::move(item));  // capacity was reserved at creation, so this cannot throw
    c->recent_item = added;
    adjust_system_total(c, size);
    return added;
}

void *cache_find_item(cache *c, const char *name)
{
    if (c == nullptr || name == nullptr)
        return nullptr;
    cache_item *hit = nullptr;
    if (c->recent_item != nullptr && std::strcmp(c->recent_item->name, name) == 0) {
        hit = c->recent_item;
    } else {
        size_t low = 0, high = c->items.size();
        while (low < high && hit == nullptr) {
            const size_t mid = low + (high - low) / 2;
            const int order = std::strcmp(name, c->items[mid]->name);
            if (order == 0)
                hit = c->items[mid].get();
            else if (order < 0)
                high = mid;
            else
                low = mid + 1;
        }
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
            remove_item(cache_system, own);
            cache_delete_loop_block = false;
            return;
        }
    }
    free_record(c);
}

void cache_system_maint()
{
    const uint32_t time = now();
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
    for_each_held_cache([time](cache *held) {
        if (held->time_limit != 0 && held->compact_item != nullptr)
            compact_idle_items(held, time);
    });
    cache_system->time = time;
}

std::vector<std::string> cache_size_report(const cache *c)
{
    std::vector<std::string> lines;
    if (c == nullptr)
        return lines;
    for (size_t i = 0; i < c->items.size(); ++i) {
        const cache_item *item = c->items[i].get();
        uint32_t shown = item->size;
        char unit = ' ';
        if (shown > 100000000) {
            shown >>= 20;
            unit = 'M';
        } else if (shown > 100000) {
            shown >>= 10;
            unit = 'K';
        }
        char line[256];
        if (c == cache_system) {
            const auto *held = static_cast<const cache *>(item->object);
            const int count = held != nullptr ? static_cast<int>(held->items.size()) : 0;
            safe_snprintf(line, sizeof line, "%s %6d%c - %d: %s (%d %s)", cache_size_str, static_cast<int>(shown),
                          unit, static_cast<int>(i), item->name, count, cache_items_str);
        } else {
            safe_snprintf(line, sizeof line, "%s %6d%c - %d: %s", cache_size_str, static_cast<int>(shown), unit,
                          static_cast<int>(i), item->name);
        }
        lines.emplace_back(line);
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
