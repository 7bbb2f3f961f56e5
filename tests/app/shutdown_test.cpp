// The shutdown's removal of the two SDL timers: once remove_timers returns, no callback runs any more, not
// even one that was already running, because what the callbacks reach is freed right after.
#include "app/init.h"
#include "app/shutdown.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>

namespace {

std::atomic<int> shutdown_calls{0};
std::atomic<int> running{0};

// Slow on purpose, so that the removal very likely meets a callback in flight.
uint32_t slow_callback(uint32_t, void *)
{
    running.fetch_add(1);
    shutdown_calls.fetch_add(1);
    SDL_Delay(15);
    running.fetch_sub(1);
    return 1;
}

TEST(Shutdown, RemovedTimersNeverRunAgainNorRunOnAfterRemoval)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        shutdown_calls = 0;
        draw_scene_timer = SDL_AddTimer(1, slow_callback, nullptr);
        misc_timer = SDL_AddTimer(2, slow_callback, nullptr);
        ASSERT_NE(draw_scene_timer, 0);
        ASSERT_NE(misc_timer, 0);
        while (shutdown_calls.load() < 3)
            SDL_Delay(1);
        remove_timers();
        EXPECT_EQ(running.load(), 0) << "a callback was still running after the removal";
        EXPECT_EQ(draw_scene_timer, 0);
        EXPECT_EQ(misc_timer, 0);
        int after = shutdown_calls.load();
        SDL_Delay(40);
        EXPECT_EQ(shutdown_calls.load(), after) << "a removed timer ran again";
    }
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST(Shutdown, RemovingTimersThatWereNeverAddedDoesNothing)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    draw_scene_timer = 0;
    misc_timer = 0;
    remove_timers();
    EXPECT_EQ(draw_scene_timer, 0);
    EXPECT_EQ(misc_timer, 0);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

} // namespace
