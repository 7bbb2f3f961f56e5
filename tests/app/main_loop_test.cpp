#include "app/main_loop.h"
#include "app/multiplayer.h"
#include "app/timers.h"
#include "books/rules.h"
#include "game/opening.h"
#include "game/rules_root.h"
#include "../ui/font_fixtures.h"
#include "ui/qdwindows.h"
#include "core/queue.h"
#include "net/connection.h"
#include "session/login.h"
#include "session/update.h"
#include "sky/water.h"
#include "world/map.h"
#include "render/gl_test_window.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <SDL.h>

#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs a pass at every tick from `from` for `ticks` ticks under `cap` and answers the ticks that drew.
std::vector<uint32_t> frames_drawn(frame_schedule &schedule, uint32_t from, uint32_t ticks, int cap)
{
    std::vector<uint32_t> drawn;
    for (uint32_t t = from; t != from + ticks; ++t)
        if (take_frame(schedule, t, cap))
            drawn.push_back(t);
    return drawn;
}

TEST(MainLoopFrameCap, FramesKeepTheConfiguredRate)
{
    // Frame k falls due ceil(k * 1000 / cap) ticks after the first.
    const struct {
        int cap;
        std::vector<uint32_t> first_frames;   // ticks after the first frame
        size_t per_ten_seconds;
    } cases[] = {
        {60, {0, 17, 34, 50, 67, 84, 100}, 600},
        {50, {0, 20, 40, 60}, 500},
        {3, {0, 334, 667, 1000}, 30},
        {1, {0, 1000, 2000}, 10},
        {1000, {0, 1, 2, 3}, 10000},
        {5000, {0, 1, 2, 3}, 10000},   // never two frames in one tick
    };
    for (const auto &c : cases) {
        frame_schedule schedule;
        const std::vector<uint32_t> drawn = frames_drawn(schedule, 5000, 10000, c.cap);
        ASSERT_GE(drawn.size(), c.first_frames.size()) << "cap " << c.cap;
        for (size_t i = 0; i < c.first_frames.size(); ++i)
            EXPECT_EQ(drawn[i] - 5000, c.first_frames[i]) << "cap " << c.cap << ", frame " << i;
        EXPECT_EQ(drawn.size(), c.per_ten_seconds) << "cap " << c.cap;
    }
}

TEST(MainLoopFrameCap, WithoutACapEveryPassDrawsAndWithOneAPassWithinTheIntervalDoesNot)
{
    frame_schedule schedule;
    EXPECT_TRUE(take_frame(schedule, 100, 0));
    EXPECT_TRUE(take_frame(schedule, 100, 0));   // even within one tick
    frame_schedule capped;
    EXPECT_TRUE(take_frame(capped, 100, 50));    // the first frame is not held back
    EXPECT_FALSE(take_frame(capped, 100, 50));   // the same tick never draws twice
    EXPECT_FALSE(take_frame(capped, 119, 50));   // 19 ms after the last frame
    EXPECT_EQ(ticks_to_next_frame(capped, 119, 50), 1u);
    EXPECT_TRUE(take_frame(capped, 120, 50));    // 20 ms after it
    EXPECT_EQ(ticks_to_next_frame(capped, 120, 50), 20u);
    EXPECT_EQ(ticks_to_next_frame(capped, 120, 0), 0u);
}

TEST(MainLoopFrameCap, ALatePassDrawsOnceAndTheScheduleStartsAgainFromIt)
{
    frame_schedule schedule;
    ASSERT_TRUE(take_frame(schedule, 1000, 50));
    EXPECT_TRUE(take_frame(schedule, 1100, 50));   // four frames late: one frame, no burst
    EXPECT_FALSE(take_frame(schedule, 1101, 50));
    EXPECT_FALSE(take_frame(schedule, 1119, 50));
    EXPECT_TRUE(take_frame(schedule, 1120, 50));
    // A frame a few ticks late keeps the schedule: the next one is still due at its own time.
    EXPECT_TRUE(take_frame(schedule, 1145, 50));
    EXPECT_TRUE(take_frame(schedule, 1160, 50));
}

TEST(MainLoopFrameCap, ANewCapCountsFromTheLastFrameAndTheTickCounterMayWrap)
{
    frame_schedule schedule;
    ASSERT_TRUE(take_frame(schedule, 0xFFFFFFF0u, 50));
    EXPECT_FALSE(take_frame(schedule, 2, 50));
    EXPECT_TRUE(take_frame(schedule, 4, 50));   // 20 ms later across the wrap
    // Minimised: the cap drops to 3, whose interval counts from the last frame.
    EXPECT_FALSE(take_frame(schedule, 300, MINIMISED_MAX_FPS));
    EXPECT_EQ(ticks_to_next_frame(schedule, 300, MINIMISED_MAX_FPS), 38u);
    EXPECT_TRUE(take_frame(schedule, 338, MINIMISED_MAX_FPS));
    EXPECT_FALSE(take_frame(schedule, 671, MINIMISED_MAX_FPS));
    EXPECT_TRUE(take_frame(schedule, 672, MINIMISED_MAX_FPS));
}

TEST(MainLoopFrameCap, TicksUntilTreatsThePastAsNow)
{
    EXPECT_EQ(ticks_until(100, 150), 50u);
    EXPECT_EQ(ticks_until(150, 100), 0u);
    EXPECT_EQ(ticks_until(0xFFFFFFF0u, 5), 21u);
    EXPECT_EQ(ticks_until(5, 0xFFFFFFF0u), 0u);
}

TEST(MainLoopWait, APassWaitsForTheEarliestOfFrameActorTickAndGameSecond)
{
    frame_schedule schedule;
    ASSERT_TRUE(take_frame(schedule, 1000, 50));
    max_fps = 50;
    have_a_map = 0;
    real_game_second = 59;   // the loop advances no second past 59
    EXPECT_EQ(pass_wait_ticks(schedule, 1005), 15u);   // the next frame at 1020
    have_a_map = 1;
    last_frame_and_command_update = 950;   // the actors advance once more than 60 ms passed: at 1011
    EXPECT_EQ(pass_wait_ticks(schedule, 1005), 6u);
    real_game_second = 10;
    next_second_time = 1007;   // the second runs once its tick has passed: at 1008
    EXPECT_EQ(pass_wait_ticks(schedule, 1005), 3u);
    next_second_time = 900;    // overdue: no wait at all
    EXPECT_EQ(pass_wait_ticks(schedule, 1005), 0u);
    have_a_map = 0;
    real_game_second = 59;
    max_fps = MINIMISED_MAX_FPS;   // a long interval still wakes every MAX_PASS_WAIT_MS
    EXPECT_EQ(pass_wait_ticks(schedule, 1005), MAX_PASS_WAIT_MS);
    max_fps = 0;   // no cap: every pass draws, none waits
    EXPECT_EQ(pass_wait_ticks(schedule, 1005), 0u);
    real_game_second = 0;
    next_second_time = 0;
    last_frame_and_command_update = 0;
}

// The loop's pacing with a real window: each pass handles events, draws when the schedule says so and
// then waits as the main loop does. Nothing happens, so nearly every pass should be a frame.
TEST(MainLoopWait, AnIdleLoopWakesForItsFramesNotAThousandTimesASecond)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_gl_test::driver_allocations driver;   // the GL driver keeps blocks of its own
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window *window = SDL_CreateWindow("idle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 160, 120,
                                          SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SDL_GL_SetSwapInterval(0);   // the cap alone paces the frames, as on a display without vertical sync
    max_fps = 60;
    have_a_map = 0;
    real_game_second = 59;
    frame_schedule schedule;
    int passes = 0, frames = 0;
    const uint32_t start = SDL_GetTicks();
    while (SDL_GetTicks() - start < 1000) {
        ++passes;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (take_frame(schedule, SDL_GetTicks(), max_fps)) {
            ++frames;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        }
        wait_for_event_or_timeout(pass_wait_ticks(schedule, SDL_GetTicks()));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    max_fps = 0;
    real_game_second = 0;
    // A busy machine may draw fewer frames, but never more than the cap allows.
    EXPECT_LE(frames, 61);
    EXPECT_GE(frames, 20);
    EXPECT_LE(passes, 3 * frames) << frames << " frames";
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

// At a still screen a due frame is drawn after a change or once the screen's still interval has passed; on
// any other screen every due frame is drawn. The tick counter may wrap between two frames.
TEST(MainLoopStillFrame, TheStillPictureIsDrawnAfterAChangeOrAtTheIdlePace)
{
    const struct {
        const char *what;
        bool changed;
        uint32_t last_drawn, now, interval;
        bool drawn;
    } cases[] = {
        {"nothing changed, within the interval", false, 1000, 1000 + STILL_FRAME_MS - 1, STILL_FRAME_MS, false},
        {"nothing changed, the interval passed", false, 1000, 1000 + STILL_FRAME_MS, STILL_FRAME_MS, true},
        {"an event or a message", true, 1000, 1001, STILL_FRAME_MS, true},
        {"the opening's longer interval, within", false, 1000, 1000 + OPENING_STILL_FRAME_MS - 1,
         OPENING_STILL_FRAME_MS, false},
        {"the opening's longer interval, passed", false, 1000, 1000 + OPENING_STILL_FRAME_MS,
         OPENING_STILL_FRAME_MS, true},
        {"another screen draws every frame", false, 1000, 1001, 0, true},
        {"across the wrap of the tick counter, within", false, 0xFFFFFFF0u, 0xFFFFFFF0u + STILL_FRAME_MS - 1,
         STILL_FRAME_MS, false},
        {"across the wrap of the tick counter, passed", false, 0xFFFFFFF0u, 0xFFFFFFF0u + STILL_FRAME_MS,
         STILL_FRAME_MS, true},
    };
    for (const auto &c : cases) {
        still_frame frame{c.changed, c.last_drawn, 0};
        EXPECT_EQ(draw_still_frame(frame, c.now, c.interval), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_FALSE(frame.changed) << c.what;
            EXPECT_EQ(frame.last_drawn, c.now) << c.what;
        } else {
            EXPECT_EQ(frame.last_drawn, c.last_drawn) << c.what;
        }
    }
    // A new line of the display text is a change; the same count is not.
    still_frame seen{false, 1000, 3};
    note_display_lines(seen, 3);
    EXPECT_FALSE(seen.changed);
    note_display_lines(seen, 4);
    EXPECT_TRUE(seen.changed);
    EXPECT_TRUE(draw_still_frame(seen, 1001, OPENING_STILL_FRAME_MS)) << "drawn at once";
    note_display_lines(seen, 4);
    EXPECT_FALSE(draw_still_frame(seen, 1002, OPENING_STILL_FRAME_MS));
    // A picture left alone is drawn once per interval, not at the cap.
    still_frame frame{};
    int drawn = 0;
    for (uint32_t t = 0; t < 10 * STILL_FRAME_MS; t += 16)
        drawn += draw_still_frame(frame, t, STILL_FRAME_MS) ? 1 : 0;
    EXPECT_LE(drawn, 11);
    EXPECT_GE(drawn, 9);
}

// The still pictures are the login window and the opening window shown before it, as long as no map is
// loaded; any other root window, or one of them under a map, draws every frame.
TEST(MainLoopStillFrame, TheLoginAndTheOpeningWindowsAreStillScreensWithoutAMap)
{
    font_test::FontFolder fonts;   // windows are made with a font
    ASSERT_TRUE(font_test::start_fonts(false));
    const int login = create_window("Login", -1, 0, 0, 0, 64, 48, WINDOW_ROOT);
    const int opening_win = create_window("Opening", -1, 0, 0, 0, 64, 48, WINDOW_ROOT);
    const int other = create_window("Other", -1, 0, 0, 0, 64, 48, WINDOW_ROOT);
    ASSERT_GE(login, 0);
    ASSERT_GE(opening_win, 0);
    ASSERT_GE(other, 0);
    const int saved_login = login_root_win, saved_opening = opening_root_win;
    login_root_win = login;
    opening_root_win = opening_win;
    const struct {
        const char *what;
        int shown;
        int map;
        uint32_t interval;
    } cases[] = {
        {"the login window", login, 0, STILL_FRAME_MS},
        {"the opening window", opening_win, 0, OPENING_STILL_FRAME_MS},
        {"another root window", other, 0, 0},
        {"the login window over a map", login, 1, 0},
        {"the opening window over a map", opening_win, 1, 0},
    };
    for (const auto &c : cases) {
        for (int id : {login, opening_win, other})
            hide_window(id);
        show_window(c.shown);
        have_a_map = c.map;
        EXPECT_EQ(still_screen_interval(), c.interval) << c.what;
    }
    have_a_map = 0;
    hide_window(opening_win);
    opening_root_win = -1;
    EXPECT_EQ(still_screen_interval(), 0u) << "no opening window, the login hidden";
    for (int id : {login, opening_win, other})
        destroy_window(id);
    login_root_win = saved_login;
    opening_root_win = saved_opening;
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
    font_test::FontFolder fonts;   // the rules window measures its texts in the fonts
    ASSERT_TRUE(font_test::start_fonts(false));
    rules.rules = {rule_entry{"A rule.", "", true, false, RULE_RULE}};
    create_rules_root_window(800, 600, -1, 2);
    ASSERT_EQ(countdown.load(), 4) << "two seconds in half-seconds";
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
    rules.rules.clear();
    destroy_window(rules_root_win);
    rules_root_win = -1;
    font_test::stop_fonts();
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

// A flood waiting in the queue is dispatched for one budget a pass, in arrival order, and the rest is
// left for the next passes: the frame, the events and the quit get their turn under any input rate.
TEST(MainLoopMessages, AFloodIsDispatchedWithinTheBudgetOfAPassInArrivalOrder)
{
    queue_t *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    constexpr uint32_t flood = 300;
    std::vector<uint8_t> stream;
    for (uint32_t i = 0; i < flood; ++i)   // SYNC_CLOCK, its stamp the message's number
        stream.insert(stream.end(), {4, 5, 0, uint8_t(i & 0xff), uint8_t(i >> 8), 0, 0});
    ASSERT_EQ(cut_server_frames(stream.data(), stream.size(), q), long(stream.size()));
    static uint32_t dispatched;
    dispatched = 0;
    set_dispatch_observer([](uint8_t) {
        ++dispatched;
        SDL_Delay(1);   // every message costs at least a millisecond
    });
    handle_server_messages(q);
    EXPECT_GT(dispatched, 0u);
    EXPECT_LE(dispatched, SERVER_MESSAGE_BUDGET_MS + SERVER_MESSAGE_BUDGET_STEP) << "one budget's worth";
    EXPECT_EQ(server_time_stamp, dispatched - 1);
    EXPECT_TRUE(server_messages_waiting(q));
    int passes = 1;
    while (server_messages_waiting(q) && passes < 1000) {
        const uint32_t before = dispatched;
        handle_server_messages(q);
        EXPECT_GT(dispatched, before);
        EXPECT_EQ(server_time_stamp, dispatched - 1) << "pass " << passes;
        ++passes;
    }
    set_dispatch_observer(nullptr);
    EXPECT_EQ(dispatched, flood);
    EXPECT_GT(passes, 2);
    destroy_server_message_queue(q);
}

uint32_t fake_ticks_now = 0;
uint32_t fake_ticks() { return fake_ticks_now; }

// The half-second timer ends a connection whose server never answers REQUEST_ENCRYPTION 5 s after the
// request, also when nothing waits to be flushed (which would otherwise check it only with the heart
// beat, 25 s later).
TEST(SlowTimer, EndsAConnectionWithoutAnAnswerToTheEncryptionRequestAfterFiveSeconds)
{
    // A server that takes the connection and says nothing: the system accepts it on its listen queue.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr *>(&address), &size), 0);
    fake_ticks_now = 1000;
    quenvar_dovri::Connection::get_instance().set_clocks(nullptr, fake_ticks);
    connection_set_server("127.0.0.1", ntohs(address.sin_port), 1);
    connect_to_server();
    ASSERT_EQ(is_disconnected(), 0);
    fake_ticks_now = 6000;
    check_misc(500, nullptr);
    EXPECT_EQ(is_disconnected(), 0) << "5000 ms are not more than the limit";
    fake_ticks_now = 6001;
    check_misc(500, nullptr);
    EXPECT_EQ(is_disconnected(), 1);
    cleanup_tcp();
    quenvar_dovri::Connection::get_instance().set_clocks(nullptr, nullptr);
    close(server);
}

} // namespace
