#include "app/main_loop.h"
#include "app/timers.h"
#include "books/rules.h"
#include "net/update.h"
#include "sky/water.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

struct frame_case {
    int cap;
    uint32_t last;
    uint32_t now;
    bool draws;
};

TEST(MainLoopFrameCap, DrawsOnlyWhenTheRateStaysWithinTheCap)
{
    const frame_case cases[] = {
        {0, 100, 100, true},     // no cap: every pass draws, even within one millisecond
        {0, 100, 101, true},
        {50, 0, 19, false},      // 1000 / 19 = 52
        {50, 0, 20, true},       // 1000 / 20 = 50
        {50, 100, 100, false},   // same millisecond never draws twice
        {50, 100, 1100, true},
        {3, 0, 250, false},      // the minimised rate
        {3, 0, 251, true},       // 1000 / 251 = 3
        {1, 0, 500, false},
        {1, 0, 501, true},       // integer division: 1000 / 501 = 1
        {1000, 5, 6, true},
        {50, 0xFFFFFFF0u, 4, true},   // the tick counter wrapped: 20 ms passed
    };
    for (const frame_case &c : cases)
        EXPECT_EQ(frame_due(c.now, c.last, c.cap), c.draws)
            << "cap " << c.cap << ", last " << c.last << ", now " << c.now;
}

TEST(MainLoopActorTick, AdvancesOnlyAfterMoreThan60Ms)
{
    EXPECT_FALSE(actor_tick_due(60, 0));
    EXPECT_TRUE(actor_tick_due(61, 0));
    EXPECT_FALSE(actor_tick_due(1060, 1000));
    EXPECT_TRUE(actor_tick_due(1061, 1000));
}

int seconds_run = 0;
void count_second() { ++seconds_run; }

struct second_case {
    uint32_t now;
    int second;
    uint32_t next;
    int runs;
    int second_after;
    uint32_t next_after;
};

TEST(MainLoopGameSeconds, CatchesUpWholeSecondsButNeverPast59)
{
    const second_case cases[] = {
        {10000, 10, 6500, 4, 14, 10500},   // 3500 ms overdue
        {10000, 10, 10000, 0, 10, 10000},  // due exactly now: not yet
        {10000, 10, 10001, 0, 10, 10001},
        {10000, 10, 9999, 1, 11, 10999},
        {10000, 57, 6500, 2, 59, 8500},    // stops at 59; the next minute comes from the server
        {10000, 59, 6500, 0, 59, 6500},
        {100000, 0, 0, 59, 59, 59000},   // far behind: still only up to 59
    };
    for (const second_case &c : cases) {
        seconds_run = 0;
        int second = c.second;
        uint32_t next = c.next;
        int ran = catch_up_game_seconds(c.now, second, next, count_second);
        EXPECT_EQ(ran, c.runs) << "now " << c.now << ", second " << c.second << ", next " << c.next;
        EXPECT_EQ(seconds_run, c.runs);
        EXPECT_EQ(second, c.second_after);
        EXPECT_EQ(next, c.next_after);
    }
}

TEST(MainLoopVisibility, MinimisedCapsAtThreeAndRestoringPutsTheOptionBack)
{
    limit_fps = 40;
    max_fps = 40;
    apply_window_visibility(true, false);
    EXPECT_EQ(max_fps, MINIMISED_MAX_FPS);
    apply_window_visibility(false, true);
    EXPECT_EQ(max_fps, 40);
    apply_window_visibility(false, false);   // neither state: unchanged
    EXPECT_EQ(max_fps, 40);
    limit_fps = 0;
    apply_window_visibility(false, true);
    EXPECT_EQ(max_fps, 0);
}

// The fast timer's runs, each at a tick, with the interval it returns.
struct fast_run {
    uint32_t now;
    uint32_t next_interval;
};

TEST(FastTimer, KeepsA20MsCadenceAndCatchesUpWhenLate)
{
    reset_timer_state();
    have_a_map = 0;
    const fast_run runs[] = {
        {1000, 20},   // first run: the schedule starts here
        {1020, 20},
        {1045, 15},   // 5 ms late: the next run comes sooner
        {1090, 10},   // far behind: never less than 10 ms
        {1095, 10},
        {1100, 20},   // caught up with the ideal schedule (1100)
    };
    for (const fast_run &r : runs)
        EXPECT_EQ(fast_timer_step(20, r.now), r.next_interval) << "at " << r.now;
}

class FastTimerEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        reset_timer_state();
        water_movement_u = water_movement_v = 0.0f;
    }
    void TearDown() override
    {
        have_a_map = 0;
        in_main_event_loop = 0;
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static int particle_events()
    {
        int found = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_USEREVENT && e.user.code == 1)
                ++found;
        return found;
    }
    // Runs the timer `count` times and answers on which runs (1-based) a particle event was posted.
    static std::vector<int> posting_runs(int count)
    {
        std::vector<int> runs;
        for (int i = 1; i <= count; ++i) {
            fast_timer_step(20, 1000 + 20 * static_cast<uint32_t>(i));
            if (particle_events() > 0)
                runs.push_back(i);
        }
        return runs;
    }
};

TEST_F(FastTimerEvents, ParticlesAndWaterAtMostEveryThirdRunWithAMap)
{
    have_a_map = 0;
    EXPECT_TRUE(posting_runs(10).empty());
    EXPECT_EQ(water_movement_u, 0.0f);

    reset_timer_state();
    have_a_map = 1;
    EXPECT_EQ(posting_runs(10), (std::vector<int>{4, 7, 10}));
    EXPECT_FLOAT_EQ(water_movement_u, 3 * 0.0004f);
    EXPECT_FLOAT_EQ(water_movement_v, 3 * 0.0002f);
}

TEST_F(FastTimerEvents, BusyEventPhaseSlowsTheParticlePaceWhichRecoversAfter)
{
    have_a_map = 1;
    in_main_event_loop = 1;
    std::vector<int> busy = posting_runs(12);
    EXPECT_TRUE(busy.empty()) << "the threshold grows as fast as the counter";
    EXPECT_EQ(normal_animation_loop_count, 2 + 12);

    in_main_event_loop = 0;
    posting_runs(30);
    EXPECT_EQ(normal_animation_loop_count, 2) << "never below 2";
}

// Both timers run on SDL's timer thread as start-up adds them, while the main thread does what its loop
// does with the state they share: it opens the rules window (setting the countdown), loads and drops the
// map, dispatches events and reads the water's offsets. Under ThreadSanitizer any of that unguarded is
// reported; here the countdown must still reach 0 and the water move.
TEST(TimerThread, SharesOnlyAtomicStateWithTheMainThread)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    reset_timer_state();
    water_movement_u = 0.0f;
    have_a_map = 1;
    create_rules_root_window(800, 600, -1, 2);
    const SDL_TimerID fast = SDL_AddTimer(FAST_TIMER_FIRST_MS, my_timer, nullptr);
    const SDL_TimerID slow = SDL_AddTimer(MISC_TIMER_MS, check_misc, nullptr);
    ASSERT_NE(fast, 0);
    ASSERT_NE(slow, 0);
    float seen = 0.0f;
    const uint32_t start = SDL_GetTicks();
    while (countdown.load() > 0 && SDL_GetTicks() - start < 5000) {
        __atomic_store_n(&in_main_event_loop, 1, __ATOMIC_RELAXED);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        __atomic_store_n(&in_main_event_loop, 0, __ATOMIC_RELAXED);
        seen = water_movement_u.load() + water_movement_v.load();
        have_a_map = have_a_map ? 0 : 1;
        update_countdown = 3;
        SDL_Delay(1);
    }
    SDL_RemoveTimer(fast);
    SDL_RemoveTimer(slow);
    SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    have_a_map = 0;
    EXPECT_EQ(countdown.load(), 0) << "the half-second timer counts the rules window's countdown down";
    EXPECT_GT(seen, 0.0f) << "the fast timer moved the water while a map was loaded";
}

TEST(SlowTimer, CountsBothCountdownsDownToZeroAndReturns500)
{
    countdown = 2;
    update_countdown = 1;
    EXPECT_EQ(check_misc(500, nullptr), 500u);
    EXPECT_EQ(countdown, 1);
    EXPECT_EQ(update_countdown, 0);
    EXPECT_EQ(check_misc(500, nullptr), 500u);
    EXPECT_EQ(check_misc(500, nullptr), 500u);
    EXPECT_EQ(countdown, 0);
    EXPECT_EQ(update_countdown, 0);
    countdown = -3;
    check_misc(500, nullptr);
    EXPECT_EQ(countdown, -3);
}

} // namespace
