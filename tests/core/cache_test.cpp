// Named caches: order, lookups, size accounting through the cache system, compaction and idle removal
// driven by an injected clock.
#include "core/cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/translate.h"

namespace {

// Starts at 1 because maintenance ignores a time of 0. The clock and the view check are installed
// as plain functions without a context argument, so their values have to be globals.
uint32_t fake_now = 1;
uint32_t fake_clock() { return fake_now; }
int game_view = 1;
int fake_game_view() { return game_view; }

// A cached object that records what the cache did with it.
struct thing {
    // The tests fill these fields by position, as in {"a", 0, nullptr, &freed}, so their order
    // matters.
    std::string name;
    uint32_t releasable = 0;
    // Optional, like freed: null means the test does not record this event. The vectors belong to
    // the test and must outlive the cache.
    std::vector<uint32_t> *compacted_at = nullptr;
    std::vector<std::string> *freed = nullptr;
};

// Returns the number of bytes given up, which the cache takes off the item's size. Clearing
// releasable makes a second compaction report 0, so the same bytes are not given up twice.
uint32_t compact_thing(void *object)
{
    auto *t = static_cast<thing *>(object);
    if (t->compacted_at != nullptr)
        t->compacted_at->push_back(fake_now);
    const uint32_t released = t->releasable;
    t->releasable = 0;
    return released;
}

// Records the name and releases nothing, because the objects are local variables of the tests.
void free_thing(void *object)
{
    auto *t = static_cast<thing *>(object);
    if (t->freed != nullptr)
        t->freed->push_back(t->name);
}

class CacheTest : public ::testing::Test {
protected:
    // The clock is installed before the system is created, so that the system's first maintenance
    // period counts from the fake time 1.
    void SetUp() override
    {
        fake_now = 1;
        game_view = 1;
        cache_set_clock(fake_clock);
        cache_set_game_view_check(fake_game_view);
        init_translatables();  // the report's words
        cache_system_init(32);
        ASSERT_NE(cache_system, nullptr);
    }
    // Deleting the system also deletes the caches it still holds, so a failed test leaves none
    // behind. Passing null afterwards takes the fake functions out again.
    void TearDown() override
    {
        cache_delete(cache_system);
        cache_set_clock(nullptr);
        cache_set_game_view_check(nullptr);
    }

    static std::vector<std::string> names(const cache *c)
    {
        std::vector<std::string> out;
        for (const cache_item *item : cache_items_in_order(c))
            out.emplace_back(item->name);
        return out;
    }
    // The cache system is itself a cache whose items' objects are the other caches. This finds the
    // item for c and returns the total recorded there, or 0 if the system does not hold c.
    static uint32_t system_size(const cache *c)
    {
        for (const cache_item *item : cache_items_in_order(cache_system))
            if (item->object == c)
                return item->size;
        return 0;
    }
};

TEST_F(CacheTest, ItemsStaySortedByNameAndADuplicateGoesFirst)
{
    cache *c = cache_init("order", 8, nullptr);
    thing b{"b"}, a{"a"}, cc{"c"}, a2{"a"};
    cache_add_item(c, b.name.c_str(), &b, 1);
    cache_add_item(c, a.name.c_str(), &a, 1);
    cache_add_item(c, cc.name.c_str(), &cc, 1);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "b", "c"}));

    cache_add_item(c, a2.name.c_str(), &a2, 1);
    ASSERT_EQ(c->items.size(), 4u);
    // The newcomer sits in front of the older item with the same name.
    EXPECT_EQ(cache_items_in_order(c)[0]->object, &a2);
    EXPECT_EQ(cache_items_in_order(c)[1]->object, &a);

    c->recent_item = nullptr;  // force the binary search
    void *found = cache_find_item(c, "a");
    // Either item is accepted, since a binary search may land on any of several equal names.
    EXPECT_TRUE(found == &a || found == &a2);
    EXPECT_EQ(cache_find_item(c, "c"), &cc);
    EXPECT_EQ(cache_find_item(c, "zz"), nullptr);
    cache_delete(c);
}

TEST_F(CacheTest, LookupsMarkTheItemUsedAndRecent)
{
    cache *c = cache_init("lookups", 4, nullptr);
    ASSERT_NE(c, nullptr);
    thing x{"x"}, y{"y"};
    cache_item *xi = cache_add_item(c, x.name.c_str(), &x, 10);
    cache_add_item(c, y.name.c_str(), &y, 10);
    ASSERT_NE(xi, nullptr);
    // Adding an item already counts as one use, so the lookups below bring the count to 2 and 3.
    EXPECT_EQ(xi->access_count, 1u);

    // A time well away from the creation time 1 shows that the lookup itself stamps the item.
    fake_now = 500;
    EXPECT_EQ(cache_find_item(c, "x"), &x);
    EXPECT_EQ(c->recent_item, xi);
    EXPECT_EQ(xi->access_count, 2u);
    EXPECT_EQ(xi->access_time, 500u);
    // The recent item answers again by itself.
    EXPECT_EQ(cache_find_item(c, "x"), &x);
    EXPECT_EQ(xi->access_count, 3u);
    cache_delete(c);
}

TEST_F(CacheTest, AFullCacheRefusesItemsAndIsStillUsable)
{
    cache *c = cache_init("small", 2, nullptr);
    thing t[3] = {{"a"}, {"b"}, {"c"}};
    EXPECT_NE(cache_add_item(c, "a", &t[0], 1), nullptr);
    EXPECT_NE(cache_add_item(c, "b", &t[1], 1), nullptr);
    // A refusal returns null and leaves the two stored items as they were; a null cache is
    // answered the same way.
    EXPECT_EQ(cache_add_item(c, "c", &t[2], 1), nullptr);
    EXPECT_EQ(cache_add_item(nullptr, "c", &t[2], 1), nullptr);
    EXPECT_EQ(cache_find_item(c, "b"), &t[1]);
    cache_delete(c);
}

TEST_F(CacheTest, TheCacheSystemFollowsEveryCachesTotal)
{
    cache *c = cache_init("sizes", 10, nullptr);
    // An empty cache is booked with 4 bytes for each of its 10 slots plus 32, which is 72. Item
    // sizes come on top: 1572 after both adds and 1172 after the shrink by 400.
    const uint32_t empty = 10 * 4 + 32;
    EXPECT_EQ(system_size(c), empty);

    thing a{"a"}, b{"b"}, stranger{"s"};
    cache_add_item(c, "a", &a, 1000);
    cache_add_item(c, "b", &b, 500);
    EXPECT_EQ(system_size(c), empty + 1500);

    // The item is found by its object's address, not by name. The result is 1 when it was found
    // and 0 for an object the cache does not hold, in which case no total moves.
    EXPECT_EQ(cache_adj_size(c, -400, &a), 1);
    EXPECT_EQ(cache_items_in_order(c)[0]->size, 600u);
    EXPECT_EQ(system_size(c), empty + 1100);

    EXPECT_EQ(cache_adj_size(c, 50, &stranger), 0);
    EXPECT_EQ(system_size(c), empty + 1100);

    // A shrink beyond the recorded size stops at zero rather than wrapping round.
    EXPECT_EQ(cache_adj_size(c, -5000, &b), 1);
    // Item b held 500, and 500 - 5000 would wrap in an unsigned size.
    EXPECT_EQ(cache_items_in_order(c)[1]->size, 0u);
    cache_delete(c);
}

TEST_F(CacheTest, DeletingACacheFreesItsItemsAndLeavesTheReport)
{
    std::vector<std::string> freed;
    thing a{"a", 0, nullptr, &freed}, b{"b", 0, nullptr, &freed};
    cache *keep = cache_init("keep", 4, nullptr);
    cache *gone = cache_init("gone", 4, free_thing);
    cache_add_item(gone, "a", &a, 1);
    cache_add_item(gone, "b", &b, 1);
    // The system's report has one line for each cache it holds.
    ASSERT_EQ(cache_size_report(cache_system).size(), 2u);

    cache_delete(gone);
    EXPECT_EQ(freed, (std::vector<std::string>{"b", "a"}));  // last first
    const auto report = cache_size_report(cache_system);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("keep"), std::string::npos);
    cache_delete(keep);
    cache_delete(nullptr);
}

TEST_F(CacheTest, DeletingTheCacheSystemDeletesEveryHeldCache)
{
    std::vector<std::string> freed;
    thing a{"a", 0, nullptr, &freed}, b{"b", 0, nullptr, &freed};
    // The returned pointers are passed straight on and not kept, so the system is the sole way
    // left to reach these two caches.
    cache_add_item(cache_init("one", 2, free_thing), "a", &a, 1);
    cache_add_item(cache_init("two", 2, free_thing), "b", &b, 1);
    cache_delete(cache_system);
    EXPECT_EQ(cache_system, nullptr);
    EXPECT_EQ(freed.size(), 2u);
    cache_system_init(32);  // for TearDown
}

TEST_F(CacheTest, ACacheMadeWhileTheSystemIsFullIsFreedDirectly)
{
    cache_delete(cache_system);
    // A single slot, which the cache "counted" takes, so the next cache finds no place in the
    // system.
    cache_system_init(1);
    cache *counted = cache_init("counted", 2, nullptr);
    std::vector<std::string> freed;
    thing a{"a", 0, nullptr, &freed};
    cache *uncounted = cache_init("uncounted", 2, free_thing);
    // Creation succeeds even though the system cannot hold the cache; it merely goes uncounted.
    ASSERT_NE(uncounted, nullptr);
    EXPECT_EQ(cache_system->items.size(), 1u);
    cache_add_item(uncounted, "a", &a, 7);
    EXPECT_EQ(cache_find_item(uncounted, "a"), &a);
    // No item in the system refers to this cache, so the delete has to free it and its contents by
    // itself.
    cache_delete(uncounted);
    EXPECT_EQ(freed, std::vector<std::string>{"a"});
    cache_delete(counted);
}

TEST_F(CacheTest, AnIdleItemIsCompactedOnceAPeriodHasPassedAfterItsCountWasReset)
{
    std::vector<uint32_t> compacted;
    cache *c = cache_init("compact", 4, nullptr);
    // The item is last used at 1000. The pass at 300001 finds it idle for 299001, still within the
    // limit, and the one at 360001 for 359001, which is beyond it.
    cache_set_time_limit(c, 300000);
    cache_set_compact(c, compact_thing);
    // Compaction gives up 4000 of the 5000 bytes recorded for the item, leaving 1000, and the
    // cache's total in the system must fall by the same amount.
    thing t{"t", 4000, &compacted};
    fake_now = 1000;
    cache_add_item(c, "t", &t, 5000);
    const uint32_t before = system_size(c);

    // Maintenance every 60 s from the cache system's creation at time 1.
    for (fake_now = 1 + 60000; fake_now <= 1 + 60000 * 11; fake_now += 60000)
        cache_system_maint();
    // Passes at 300001 and earlier see the item used within the limit; 360001 is the first after it.
    ASSERT_EQ(compacted, std::vector<uint32_t>{360001});
    EXPECT_EQ(cache_items_in_order(c)[0]->size, 1000u);
    EXPECT_EQ(system_size(c), before - 4000);
    cache_delete(c);
}

TEST_F(CacheTest, MaintenanceWaitsForItsPeriodAndIgnoresTimeZero)
{
    std::vector<uint32_t> compacted;
    cache *c = cache_init("early", 4, nullptr);
    cache_set_time_limit(c, 10);
    cache_set_compact(c, compact_thing);
    thing t{"t", 1, &compacted};
    cache_add_item(c, "t", &t, 5);
    fake_now = 59000;  // within the 60 s period
    cache_system_maint();
    // The use count tells whether a pass has run, because a pass resets it to 0. A count still at
    // 1 means that maintenance returned early.
    EXPECT_EQ(cache_items_in_order(c)[0]->access_count, 1u);
    fake_now = 0;
    cache_system_maint();
    EXPECT_EQ(cache_items_in_order(c)[0]->access_count, 1u);
    // Exactly 60000 after the creation time 1, so a full period is enough. This pass resets the
    // count but does not compact, although the item has been idle far longer than the limit of 10.
    fake_now = 60001;
    cache_system_maint();
    EXPECT_EQ(cache_items_in_order(c)[0]->access_count, 0u);
    EXPECT_TRUE(compacted.empty());
    cache_delete(c);
}

TEST_F(CacheTest, IdleItemsAreRemovedOnlyWhileTheGameViewIsShown)
{
    struct scene {
        int shown;
        bool removed;
    };
    for (const scene s : {scene{1, true}, scene{0, false}}) {
        SCOPED_TRACE(s.shown);
        game_view = s.shown;
        std::vector<std::string> freed;
        std::vector<uint32_t> compacted;
        // Both scenes share one cache system, so the clock has to carry on from its last
        // maintenance time. Going back to 1 would put the new scene before that pass.
        fake_now = cache_system->time + 1;
        cache *c = cache_init("idle", 4, free_thing);
        ASSERT_NE(c, nullptr);
        cache_set_time_limit(c, 100000);
        cache_set_compact(c, compact_thing);
        thing t{"t", 10, &compacted, &freed};
        cache_add_item(c, "t", &t, 50);
        // Kept apart because the loop moves fake_now. The passes find the item idle for 60000,
        // 120000 and 180000, so the second is the first beyond the limit of 100000.
        const uint32_t start = fake_now;
        for (int pass = 1; pass <= 3; ++pass) {
            fake_now = start + 60000 * static_cast<uint32_t>(pass);
            cache_system_maint();
        }
        EXPECT_EQ(freed.size(), s.removed ? 1u : 0u);
        EXPECT_EQ(c->items.size(), s.removed ? 0u : 1u);
        // The two outcomes exclude each other: with the view shown the item is removed without
        // being compacted, otherwise it stays and is compacted once over the three passes.
        EXPECT_EQ(compacted.size(), s.removed ? 0u : 1u);
        cache_delete(c);
    }
}

// An item is freed only at a pass that finds it both unused since the pass before (its count reset) and idle
// for more than the time limit: a use keeps it, however old its access time, and so does a last use exactly
// the limit ago.
TEST_F(CacheTest, AnItemStillInUseIsNotFreed)
{
    struct step {
        uint32_t at;
        bool use;            // a lookup instead of a maintenance pass
        size_t freed_after;  // items freed so far
    };
    struct scene {
        const char *what;
        uint32_t time_limit;
        std::vector<step> steps;
    };
    // In the second scene the use at 80001 raises the count again. The pass at 120001 resets it,
    // the one at 180001 finds the item idle for exactly 100000 and keeps it, and the one at 240001
    // finds 160000 and frees it.
    const scene scenes[] = {
        {"a short limit: the first pass finds the item used since it came",
         10,
         {{60001, false, 0}, {120001, false, 1}}},
        {"a long limit: a use between passes, then a pass exactly the limit after it",
         100000,
         {{60001, false, 0}, {80001, true, 0}, {120001, false, 0}, {180001, false, 0}, {240001, false, 1}}},
    };
    for (const scene &s : scenes) {
        SCOPED_TRACE(s.what);
        // The steps hold absolute times counted from a system created at 1, so each scene gets a
        // new system, and the clock is set back before it is made.
        cache_delete(cache_system);
        fake_now = 1;
        cache_system_init(32);
        std::vector<std::string> freed;
        cache *c = cache_init("in use", 4, free_thing);
        cache_set_time_limit(c, s.time_limit);
        cache_set_compact(c, compact_thing);
        thing t{"t", 0, nullptr, &freed};
        cache_add_item(c, "t", &t, 50);
        for (const step &st : s.steps) {
            SCOPED_TRACE(st.at);
            fake_now = st.at;
            if (st.use)
                EXPECT_EQ(cache_find_item(c, "t"), &t);
            else
                cache_system_maint();
            EXPECT_EQ(freed.size(), st.freed_after);
        }
        cache_delete(c);
    }
}

TEST_F(CacheTest, TheReportShowsLargeSizesInUnits)
{
    struct row {
        uint32_t size;
        const char *shown;
    };
    // Up to 100000 the size is shown in bytes, above that in whole units of 1024 or 1048576,
    // rounded down: 100001 / 1024 is 97.66 and shows as 97K. The number is right-aligned in seven
    // columns, followed by the unit or a blank.
    const row rows[] = {
        {150000000, "    143M"},
        {150000, "    146K"},
        {100000, " 100000 "},
        {100001, "     97K"},
        {7, "      7 "},
    };
    cache *c = cache_init("report", 8, nullptr);
    std::vector<thing> things(std::size(rows));
    // The keys are complete before the first c_str() is handed out, since growth of the vector
    // would move the strings and invalidate earlier pointers.
    std::vector<std::string> keys;
    for (size_t i = 0; i < std::size(rows); ++i)
        keys.push_back(std::string(1, static_cast<char>('a' + i)));
    for (size_t i = 0; i < std::size(rows); ++i)
        cache_add_item(c, keys[i].c_str(), &things[i], rows[i].size);
    const auto lines = cache_size_report(c);
    ASSERT_EQ(lines.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(lines[i], std::string("Cache size") + rows[i].shown + " - " + std::to_string(i) + ": " + keys[i]);

    const auto system_lines = cache_size_report(cache_system);
    ASSERT_EQ(system_lines.size(), 1u);
    EXPECT_NE(system_lines[0].find(" - 0: report (5 items)"), std::string::npos) << system_lines[0];
    cache_delete(c);
}

} // namespace
