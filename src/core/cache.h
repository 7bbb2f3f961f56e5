// core/cache.h: named caches of large, reloadable objects (textures, 3D objects) with size accounting,
// compaction of idle objects and removal of idle items. All caches are items of `cache_system`.
// Main thread only; no locks.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef void (*cache_free_func)(void *object);
// Releases what it can of an idle object and returns the number of bytes released.
typedef uint32_t (*cache_compact_func)(void *object);

struct cache_item {
    void *object;           // owned by whoever made it; the cache's free function disposes of it
    uint32_t size;          // recorded size in bytes
    uint32_t access_time;   // ms of the last use
    uint32_t access_count;  // uses since the count was last reset; 1 for a new item
    const char *name;       // not copied: must live as long as the item (usually kept in the object)
};

struct cache_name_order {
    bool operator()(const char *a, const char *b) const { return std::strcmp(a, b) < 0; }
};

struct cache {
    using item_map = std::multimap<const char *, cache_item, cache_name_order>;   // items live in their nodes
    std::string name;                                // the name of its item in cache_system
    // The items by name (strcmp): adding, finding and removing one costs a search of the order, not a move
    // of everything behind it. An item added under a name already held goes before the others.
    item_map items;
    cache_item *recent_item = nullptr;               // found or added last; every lookup tries it first
    uint32_t capacity = 0;                           // fixed at creation
    uint32_t time = 0;                               // ms of creation or last maintenance
    uint32_t time_limit = 0;                         // idle ms before compaction or removal; 0 = never
    cache_free_func free_item = nullptr;
    cache_compact_func compact_item = nullptr;
    // Where each item sits in the order, and the items of each object, so that neither is searched for.
    std::unordered_map<const cache_item *, item_map::iterator> nodes;
    std::unordered_map<const void *, std::pair<cache_item *, uint32_t>> objects;   // first item, item count
};

// The items of a cache in name order (the report's and the maintenance's order).
std::vector<cache_item *> cache_items_in_order(const cache *c);

extern cache *cache_system;  // the cache of caches

// The translatable words of the size report ("Cache size", "items"), registered with the help texts.
constexpr int CACHE_TEXT_SIZE = 20;
extern char cache_size_str[CACHE_TEXT_SIZE];
extern char cache_items_str[CACHE_TEXT_SIZE];

// The clock of every cache operation; the main loop's current time unless a test injects its own.
typedef uint32_t (*cache_clock_func)();
void cache_set_clock(cache_clock_func clock);  // nullptr restores the main loop's clock
// Idle items are removed only while the game's root window is shown, which only the window manager above
// knows: start-up installs its answer, tests install their own. Without one the view counts as hidden.
typedef int (*cache_shown_func)();
void cache_set_game_view_check(cache_shown_func shown);

void cache_system_init(uint32_t capacity);
cache *cache_init(const char *name, uint32_t capacity, cache_free_func free_item);
void cache_set_compact(cache *c, cache_compact_func compact_item);
cache *cache_set_time_limit(cache *c, uint32_t time_limit);
// nullptr when the cache is full or memory runs out; the caller then keeps its object uncached.
cache_item *cache_add_item(cache *c, const char *name, void *object, uint32_t size);
void *cache_find_item(cache *c, const char *name);
// Adds delta to the size of the object's item (and to the cache's total); 0 when no item holds it.
int cache_adj_size(cache *c, int64_t delta, const void *object);
void cache_delete(cache *c);  // nullptr allowed; removes every item through the free function
void cache_system_maint();
// The lines of the console's memory report, one per item; cache_dump_sizes prints them to the console
// and the chat log.
std::vector<std::string> cache_size_report(const cache *c);
void cache_dump_sizes(const cache *c);
