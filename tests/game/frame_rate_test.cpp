// The game window's frame-rate samples, the low-frame-rate fallback and the cadence of mouse reading, on an
// injected clock.
#include "game/gamewin.h"

#include "chat/text.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "render/shadows.h"
#include "support/scoped_override.h"

#include <gtest/gtest.h>

namespace {

// The sample picks a step of 5, 6, 10, 15 or 20, changing at 10, 20, 30 and 40 frames; the limit
// then caps it, but not below 5. So 45 with limit 15 gives 15, 30 with limit 12 gives 12, and 45
// with limit 2 still gives 5.
TEST(MouseCadence, TheStepFollowsTheNewestSampleWithinTheLimit)
{
    struct cadence_case {
        int sample, limit, divisor;
    };
    const cadence_case cases[] = {
        {0, 15, 5},  {4, 15, 5},   {5, 15, 5},   {9, 20, 5},   {10, 20, 6},  {19, 20, 6},
        {20, 20, 10}, {29, 20, 10}, {30, 20, 15}, {39, 20, 15}, {40, 20, 20}, {45, 15, 15},
        {200, 30, 20}, {45, 2, 5},  {4, 2, 5},    {30, 12, 12},
    };
    for (const cadence_case &c : cases)
        EXPECT_EQ(mouse_read_divisor(c.sample, c.limit), c.divisor) << c.sample << " with limit " << c.limit;
}

TEST(FrameRate, EachSecondClosesASampleAndTheAverageOfFive)
{
    // A fresh state already carries a sample of 100, which the first close pushes into slot 1. The
    // average divides by five from the start, so it reads 100 * 0.2 = 20.
    frame_rate_state state;
    measure_frame_rate(state, 500);   // the first game frame closes the window begun at 0
    EXPECT_EQ(state.fps[0], 0);
    EXPECT_EQ(state.fps[1], 100);
    EXPECT_FLOAT_EQ(state.fps_average, 20.0f);
    EXPECT_EQ(state.next_fps_time, 1500u);

    state.last_count = 30;
    // The window ends strictly after next_fps_time, so 1500 itself closes nothing. The next end is
    // counted from the moment of measuring, 1501 + 1000, and not from the planned 1500.
    measure_frame_rate(state, 1500);
    EXPECT_EQ(state.fps[0], 0) << "not over yet";
    measure_frame_rate(state, 1501);
    EXPECT_EQ(state.fps[0], 29) << "30 frames in 1001 ms, in whole numbers";
    EXPECT_EQ(state.last_count, 0u);
    EXPECT_EQ(state.next_fps_time, 2501u);
    state.last_count = 60;
    // The 3000 ms since 1501 make one sample, 60 * 1000 / 3000 = 20, rather than three.
    measure_frame_rate(state, 4501);   // a long window after a stall
    EXPECT_EQ(state.fps[0], 20);
    EXPECT_FLOAT_EQ(state.fps_average, (20 + 29 + 0 + 100 + 0) * 0.2f);
}

class LowFrameRate : public testing::Test {
protected:
    qd_test::scoped_override<int> shadows_{shadows_on}, eye_candy_{use_eye_candy}, no_adjust_{no_adjust_shadows};
    int lines_before_ = last_message;
    // Counts the lines added since the previous call and moves the mark, so a call with its result
    // thrown away starts a new count.
    int printed()
    {
        const int n = last_message - lines_before_;
        lines_before_ = last_message;
        return n;
    }
};

TEST_F(LowFrameRate, OnlyWhatTheFallbackTurnedOffComesBack)
{
    struct fallback_case {
        const char *what;
        int shadows, eye_candy;
        bool minimised;
        int slow_frames;
        int shadows_after, eye_candy_after, messages;
    };
    const fallback_case cases[] = {
        {"ten slow frames change nothing", 1, 1, false, 10, 1, 1, 0},
        {"the eleventh drops both, with one message", 1, 1, false, 11, 0, 0, 1},
        {"eye candy alone, shadows already off", 0, 1, false, 11, 0, 0, 1},
        {"a long stretch prints once", 0, 1, false, 40, 0, 0, 1},
        {"minimised drops both at once, silently", 1, 1, true, 1, 0, 0, 0},
        {"nothing to drop", 0, 0, false, 40, 0, 0, 0},
    };
    for (const fallback_case &c : cases) {
        SCOPED_TRACE(c.what);
        shadows_on = c.shadows;
        use_eye_candy = c.eye_candy;
        no_adjust_shadows = 0;
        // The count of slow frames and the memory of what was taken live in the state, so each row
        // needs a new one.
        frame_rate_state state;
        // An average of exactly 3 already counts as slow.
        state.fps_average = 3.0f;
        printed();
        for (int i = 0; i < c.slow_frames; ++i)
            adjust_for_frame_rate(state, c.minimised);
        EXPECT_EQ(shadows_on, c.shadows_after);
        EXPECT_EQ(use_eye_candy, c.eye_candy_after);
        EXPECT_EQ(printed(), c.messages);
        // Recovery: the first frame at 5 or more while not minimised restores what the fallback took.
        state.fps_average = 5.0f;
        // One good frame is enough. In the row with shadows already off, eye candy returns to 1
        // while shadows must stay 0, since the fallback did not take them.
        adjust_for_frame_rate(state, false);
        EXPECT_EQ(shadows_on, c.shadows) << "back as it was";
        EXPECT_EQ(use_eye_candy, c.eye_candy);
        EXPECT_EQ(state.times_FPS_below_3, 0);
    }
}

TEST_F(LowFrameRate, TheOptionKeepsEverythingOnEvenMinimised)
{
    shadows_on = 1;
    use_eye_candy = 1;
    no_adjust_shadows = 1;
    frame_rate_state state;
    state.fps_average = 1.0f;
    // Every other frame is minimised, so both ways of dropping the effects are tried with the
    // option set.
    for (int i = 0; i < 50; ++i)
        adjust_for_frame_rate(state, i % 2 == 0);
    EXPECT_EQ(shadows_on, 1);
    EXPECT_EQ(use_eye_candy, 1);
    EXPECT_EQ(printed(), 0);
}

} // namespace
