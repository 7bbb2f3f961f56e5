// The world's rules: the moves of a walk, the game clock, and actors that step on the clock.
#include "local_server/world.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace local_server;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(Moves, CodesFollowTheCompassClockwiseFromNorth)
{
    // Each row gives a unit offset, its move code and its step time. The codes run from 20 for
    // north to 27 for north-west; a straight step lasts 250 ms and a diagonal one 300 ms.
    struct row {
        int dx, dy;
        uint8_t code;
        int ms;
    } rows[] = {
        {0, 1, 20, 250}, {1, 1, 21, 300}, {1, 0, 22, 250}, {1, -1, 23, 300},
        {0, -1, 24, 250}, {-1, -1, 25, 300}, {-1, 0, 26, 250}, {-1, 1, 27, 300},
    };
    for (const row &r : rows) {
        EXPECT_EQ(move_code(r.dx, r.dy), r.code);
        EXPECT_EQ(after_move({10, 10}, r.code), (cell{10 + r.dx, 10 + r.dy}));
        EXPECT_EQ(step_milliseconds(r.code), r.ms);
    }
    // No offset has no direction, so it gets 0, which lies outside the codes 20 to 27. Likewise
    // 19, just below the range, leaves the cell where it was.
    EXPECT_EQ(move_code(0, 0), 0);
    EXPECT_EQ(after_move({3, 3}, 19), (cell{3, 3}));
}

TEST(Moves, AStraightWalkGoesDiagonallyFirst)
{
    // The offset is (3, 1): one diagonal step (21) uses up the whole y part and reaches (1, 1),
    // then two steps east (22) cover the rest.
    EXPECT_EQ(straight_walk({0, 0}, {3, 1}), (std::vector<uint8_t>{21, 22, 22}));
    EXPECT_EQ(straight_walk({5, 5}, {5, 2}), (std::vector<uint8_t>{24, 24, 24}));
    EXPECT_EQ(straight_walk({5, 5}, {3, 7}), (std::vector<uint8_t>{27, 27}));
    EXPECT_TRUE(straight_walk({4, 4}, {4, 4}).empty());
}

TEST(GameClock, CountsMinutesDaysAndMonths)
{
    steady::time_point start{};
    // A game day has 360 minutes, so a clock that starts at minute 358 reaches midnight after 120
    // s: 358 + 2 = 360, which wraps to 0.
    game_clock clock(start, 358);
    EXPECT_EQ(clock.minute_of_day(start), 358);
    EXPECT_EQ(clock.second(start + seconds(61)), 1);
    EXPECT_EQ(clock.minute_of_day(start + seconds(61)), 359);
    EXPECT_EQ(clock.minute_of_day(start + seconds(120)), 0);   // a new day
    int day, month, year;
    clock.date(start, day, month, year);
    // Day, month and year start at 1, not 0, and are packed into one number so that a single
    // comparison covers all three.
    EXPECT_EQ(day * 10000 + month * 100 + year, 1 * 10000 + 1 * 100 + 1);
    clock.date(start + seconds(120), day, month, year);
    EXPECT_EQ(day, 2);
    // 30 days make a month and 12 months a year: 360 game days later it is the first of the year after.
    clock.date(start + seconds(120) + seconds(359LL * 360 * 60), day, month, year);
    EXPECT_EQ(day * 10000 + month * 100 + year, 1 * 10000 + 1 * 100 + 2);
    // The result lies strictly later than the time given: asked exactly on the minute at 60 s, the
    // clock answers 120 s, so a caller that waits for it cannot get the same minute twice.
    EXPECT_EQ(clock.next_minute(start + seconds(30)), start + seconds(60));
    EXPECT_EQ(clock.next_minute(start + seconds(60)), start + seconds(120));
}

TEST(GameClock, AFastClockCountsItsOwnSeconds)
{
    steady::time_point start{};
    // At 20 ms a game second, a game minute takes 1200 ms. After 39 ms only one whole second has
    // passed, as fractions are cut off.
    game_clock clock(start, 60, 20);   // a game second every 20 ms
    EXPECT_EQ(clock.second(start + milliseconds(39)), 1);
    EXPECT_EQ(clock.minute_of_day(start + milliseconds(1200)), 61);
    EXPECT_EQ(clock.next_minute(start + milliseconds(10)), start + milliseconds(1200));
}

TEST(Showers, RainThunderTwiceAndStopInEachPeriod)
{
    struct row {
        long long minute;
        int every;
        sky_event event;
    };
    // With a period of 10, the shower starts at minute 10, thunders at 11 and 12 and stops at 14;
    // minute 0 starts none. A period of 0 turns showers off. A period of 4 behaves here like 5,
    // starting at 5 and stopping at 9.
    const row rows[] = {
        {0, 10, sky_event::none},         {9, 10, sky_event::none},        {10, 10, sky_event::rain_starts},
        {11, 10, sky_event::thunder},     {12, 10, sky_event::thunder},    {13, 10, sky_event::none},
        {14, 10, sky_event::rain_stops},  {20, 10, sky_event::rain_starts}, {24, 10, sky_event::rain_stops},
        {10, 0, sky_event::none},         {4, 4, sky_event::none},         {5, 4, sky_event::rain_starts},
        {9, 4, sky_event::rain_stops},
    };
    for (const row &r : rows)
        EXPECT_EQ(sky_event_at_minute(r.minute, r.every), r.event) << r.minute << " every " << r.every;
}

TEST(World, APlayerWalksOneCellPerStepTime)
{
    steady::time_point t0{};
    world w(t0, "./maps/test.qdm");
    int16_t id = w.add_player("tester");
    ASSERT_NE(w.find(id), nullptr);
    EXPECT_EQ(w.find(id)->x, world::player_start.x);
    ASSERT_TRUE(w.walk_to(id, world::player_start.x + 1, world::player_start.y + 2, t0));

    std::vector<std::pair<int16_t, uint8_t>> moves;
    // Takes the tester's codes out of the shared list and empties it, so each check sees just the
    // moves since the last one. The filter is needed because the world's other actors report their
    // moves in the same list.
    auto own = [&] {
        std::vector<uint8_t> codes;
        for (auto [actor, code] : moves)
            if (actor == id)
                codes.push_back(code);
        moves.clear();
        return codes;
    };
    w.advance(t0, moves);
    EXPECT_EQ(own(), (std::vector<uint8_t>{21}));   // sets off at once, diagonally (north-east)
    w.advance(t0 + milliseconds(299), moves);
    EXPECT_TRUE(own().empty());                     // a diagonal step lasts 300 ms
    w.advance(t0 + milliseconds(300), moves);
    EXPECT_EQ(own(), (std::vector<uint8_t>{20}));
    // The second step, north, needs 250 ms more, so the walk is over well before 5000 ms and a
    // late call adds no further move.
    w.advance(t0 + milliseconds(5000), moves);
    EXPECT_TRUE(own().empty());
    EXPECT_EQ(w.find(id)->x, world::player_start.x + 1);
    EXPECT_EQ(w.find(id)->y, world::player_start.y + 2);
    EXPECT_EQ(w.find(id)->facing, 0);
}

TEST(World, RefusesWalksOffTheMapAndForgetsPlayersWhoLeave)
{
    world w(steady::time_point{}, "m");
    int16_t id = w.add_player("a");
    // Cells run from 0 to map_cells - 1, so map_cells itself is the first one refused, and the
    // corner cell below is still accepted.
    EXPECT_FALSE(w.walk_to(id, world::map_cells, 0, steady::time_point{}));
    EXPECT_FALSE(w.walk_to(id, 0, -1, steady::time_point{}));
    EXPECT_TRUE(w.walk_to(id, world::map_cells - 1, world::map_cells - 1, steady::time_point{}));
    EXPECT_FALSE(w.walk_to(999, 1, 1, steady::time_point{}));
    int16_t second = w.add_player("b");
    EXPECT_NE(second, id);
    w.remove_player(id);
    EXPECT_EQ(w.find(id), nullptr);
    EXPECT_NE(w.find(second), nullptr);
}

TEST(World, CharactersWalkTheirLoopsBackToTheStartAndTheStorekeeperStandsStill)
{
    steady::time_point t0{};
    world w(t0, "m");
    std::vector<actor_info> before = w.actors();
    ASSERT_GE(before.size(), 3u);
    std::vector<std::pair<int16_t, uint8_t>> moves;
    std::map<int16_t, int> steps;
    // An actor counts as back only after it was seen away from its start; otherwise one that had
    // not yet set off would pass at the first slice.
    std::map<int16_t, bool> left, back;
    // Stepping in small time slices, as the server's loop does, for long enough for every loop.
    for (int ms = 0; ms <= 60000; ms += 50) {
        // Slices of 50 ms are shorter than the quickest step of 250 ms, so the loop looks at each
        // actor several times per step and cannot miss the moment it stands on its starting cell.
        w.advance(t0 + milliseconds(ms), moves);
        for (auto [actor, code] : moves) {
            EXPECT_GE(code, 20);
            EXPECT_LE(code, 27);
            ++steps[actor];
        }
        moves.clear();
        for (const actor_info &a : before) {
            const actor_info *now = w.find(a.id);
            ASSERT_LT(now->x, world::map_cells);
            ASSERT_LT(now->y, world::map_cells);
            bool home = now->x == a.x && now->y == a.y;
            if (!home)
                left[a.id] = true;
            else if (left[a.id])
                back[a.id] = true;
        }
    }
    for (const actor_info &a : before) {
        EXPECT_EQ(a.kind, 2) << a.name;
        if (a.name == "Storekeeper") {
            EXPECT_EQ(steps[a.id], 0) << "one who stands still sends no moves";
            EXPECT_FALSE(left[a.id]);
            continue;
        }
        EXPECT_GT(steps[a.id], 10) << a.name;
        EXPECT_TRUE(back[a.id]) << a.name << " never came back to where it started";
    }
}

} // namespace
