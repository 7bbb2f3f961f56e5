// The HUD timer: counting down and up once a second (two half-second ticks), the one beep at 0:00, the
// wrap past 9:59, the wheel and the buttons, the typed start time, the change of mode with and without
// "Keep State", and the menu's lines.
#include "game/hud_timer.h"

#include "chat/notepad_popup.h"
#include "core/loop_state.h"
#include "render/gl_init.h"
#include "ui/screen_layout.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quenvar_dovri::my_timer;
// Modifier bits the tests OR into the CLICK_ flags of one mouse_click_timer() call, so a table row
// can pair a button or a wheel step with a held key.
constexpr uint32_t ctrl = 0x40, shift = 0x01, alt = 0x100;

// my_timer and hud_timer_keep_state are globals that outlive a test, so both ends of the fixture
// put them back to their defaults. Without that, a test that ends in stopwatch mode would change
// the starting point of the next one.
class HudTimer : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        my_timer = {};
        hud_timer_keep_state = 0;
    }
    void TearDown() override
    {
        // destroy() comes before the timer is overwritten, and both come before
        // Screen::TearDown(), so the timer is put away while the screen fixture is still up.
        my_timer.destroy();
        my_timer = {};
        hud_timer_keep_state = 0;
        Screen::TearDown();
    }
    // Runs the half-second task for `seconds` whole seconds.
    static void run_seconds(int seconds)
    {
        // One call is half a second, so run_seconds(4) makes eight calls.
        for (int i = 0; i < 2 * seconds; ++i)
            update_hud_timer();
    }
    // Hands over the sounds heard since the last call and empties the record. A bare sounds();
    // therefore discards earlier sounds, so that the next check sees only what follows it.
    static std::vector<std::string> sounds()
    {
        std::vector<std::string> heard = window_test::recorded.sounds;
        window_test::recorded.sounds.clear();
        return heard;
    }
};

TEST_F(HudTimer, ACountdownBeepsOnceAtZeroAndStaysThereRunning)
{
    my_timer.set_start(5);
    mouse_click_timer(CLICK_LEFT);
    EXPECT_TRUE(my_timer.running);
    // Drops the click's own sound, which would otherwise fail the silence check four seconds
    // later.
    sounds();
    run_seconds(4);
    EXPECT_EQ(my_timer.current_value, 1);
    EXPECT_TRUE(sounds().empty());
    run_seconds(1);
    EXPECT_EQ(my_timer.current_value, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{"alert1"});
    // Twenty more ticks at zero: the value must not go negative, and the beep must not repeat.
    run_seconds(10);
    EXPECT_EQ(my_timer.current_value, 0);
    EXPECT_TRUE(my_timer.running) << "shown as running at 0:00";
    EXPECT_TRUE(sounds().empty()) << "one beep only";
}

TEST_F(HudTimer, TheStopwatchCountsUpAndWrapsPastNineFiftyNine)
{
    // A default timer is a countdown, so one toggle gives the stopwatch, which starts at 0.
    my_timer.toggle_mode();
    ASSERT_FALSE(my_timer.mode_is_countdown);
    EXPECT_EQ(my_timer.current_value, 0);
    my_timer.running = true;
    run_seconds(3);
    EXPECT_EQ(my_timer.current_value, 3);
    // Jumps close to the end instead of running ten minutes of ticks. 9:59 is 9 * 60 + 59 = 599,
    // the last value before the wrap.
    my_timer.current_value = 598;
    run_seconds(1);
    EXPECT_EQ(my_timer.current_value, 599);
    run_seconds(1);
    EXPECT_EQ(my_timer.current_value, 0) << "9:59 wraps to 0:00";
    EXPECT_TRUE(sounds().empty());
}

TEST_F(HudTimer, AStoppedTimerDoesNotCount)
{
    // A default timer is stopped at 90, so ten ticks must leave it there.
    run_seconds(5);
    EXPECT_EQ(my_timer.current_value, 90);
}

TEST_F(HudTimer, TheWheelSetsTheCountdownsStartWithinItsRange)
{
    struct row {
        const char *name;
        int start;
        uint32_t flags;
        int expected;
    };
    // The last two rows cross the limits: 3 - 5 would be -2 and is held at 0, and 597 + 30 would
    // be 627 and is held at 599.
    const row rows[] = {
        {"wheel down adds five", 90, CLICK_WHEEL_DOWN, 95},
        {"wheel up takes five", 90, CLICK_WHEEL_UP, 85},
        {"with ctrl one", 90, CLICK_WHEEL_UP | ctrl, 89},
        {"with alt thirty", 90, CLICK_WHEEL_DOWN | alt, 120},
        {"never below 0:00", 3, CLICK_WHEEL_UP, 0},
        {"never above 9:59", 597, CLICK_WHEEL_DOWN | alt, 599},
    };
    for (const row &r : rows) {
        my_timer.set_start(r.start);
        // A running timer at 7 differs from each expected result, so the checks pass only if the
        // wheel itself stops the timer and rewrites the current value.
        my_timer.running = true;
        my_timer.current_value = 7;
        EXPECT_EQ(mouse_click_timer(r.flags), 1) << r.name;
        EXPECT_EQ(my_timer.start_value, r.expected) << r.name;
        EXPECT_EQ(my_timer.current_value, r.expected) << r.name;
        EXPECT_FALSE(my_timer.running) << r.name << ": the wheel stops the timer";
    }
    EXPECT_TRUE(sounds().empty()) << "the wheel makes no sound";

    my_timer.toggle_mode();
    my_timer.running = true;
    my_timer.current_value = 42;
    mouse_click_timer(CLICK_WHEEL_DOWN);
    EXPECT_TRUE(my_timer.running) << "the wheel changes nothing in stopwatch mode";
    EXPECT_EQ(my_timer.current_value, 42);
}

TEST_F(HudTimer, ButtonsStartStopResetAndChangeTheMode)
{
    struct row {
        const char *name;
        uint32_t flags;
        bool running, countdown;
        int value;
        const char *sound;
    };
    // Each row starts from a running countdown of 90 s at 0:40.
    const row rows[] = {
        {"left stops", CLICK_LEFT, false, true, 40, "Button Click"},
        {"middle resets to the start", CLICK_MIDDLE, true, true, 90, "Button Click"},
        {"right only clicks", CLICK_RIGHT, true, true, 40, "Button Click"},
        {"shift changes the mode", CLICK_LEFT | shift, false, false, 0, "Window Close"},
    };
    for (const row &r : rows) {
        my_timer = {};
        my_timer.running = true;
        my_timer.current_value = 40;
        // Empties the record so that the comparison below sees the sound of this row's click
        // alone.
        sounds();
        EXPECT_EQ(mouse_click_timer(r.flags), 1) << r.name;
        EXPECT_EQ(my_timer.running, r.running) << r.name;
        EXPECT_EQ(my_timer.mode_is_countdown, r.countdown) << r.name;
        EXPECT_EQ(my_timer.current_value, r.value) << r.name;
        EXPECT_EQ(sounds(), std::vector<std::string>{r.sound}) << r.name;
    }
}

TEST_F(HudTimer, KeepStateCarriesARunningStopwatchIntoTheCountdown)
{
    hud_timer_keep_state = 1;
    my_timer.toggle_mode();
    my_timer.running = true;
    my_timer.current_value = 70;
    // Going back to the countdown with the option on turns the elapsed 70 seconds into the new
    // start value and leaves the timer running.
    my_timer.toggle_mode();
    EXPECT_TRUE(my_timer.mode_is_countdown);
    EXPECT_TRUE(my_timer.running);
    EXPECT_EQ(my_timer.start_value, 70);
    run_seconds(1);
    EXPECT_EQ(my_timer.current_value, 69) << "counts down from 1:10";

    my_timer.toggle_mode();
    EXPECT_TRUE(my_timer.running) << "to the stopwatch nothing else changes";
    EXPECT_EQ(my_timer.current_value, 69);

    hud_timer_keep_state = 0;
    // The stopwatch stands at 69 here, but start_value still holds the 70 carried over earlier, so
    // the fresh countdown shows 70 and is stopped.
    my_timer.toggle_mode();
    EXPECT_FALSE(my_timer.running);
    EXPECT_EQ(my_timer.current_value, 70) << "without it a new countdown starts from its start";
}

TEST_F(HudTimer, ATypedTimeSetsOnlyTheCountdown)
{
    // The text is a plain number of seconds: "125" gives 125, which is 2:05.
    set_timer_time("125", nullptr);
    EXPECT_EQ(my_timer.start_value, 125);
    EXPECT_EQ(my_timer.current_value, 125);
    set_timer_time("", nullptr);
    EXPECT_EQ(my_timer.start_value, 125) << "empty text is ignored";
    set_timer_time("9999", nullptr);
    EXPECT_EQ(my_timer.start_value, 599);
    set_timer_time("-5", nullptr);
    EXPECT_EQ(my_timer.start_value, 0);

    my_timer.toggle_mode();
    my_timer.current_value = 33;
    // The start value stays at the 0 left by "-5", which shows that stopwatch mode ignores the
    // text altogether.
    set_timer_time("60", nullptr);
    EXPECT_EQ(my_timer.current_value, 33) << "in stopwatch mode nothing changes";
    EXPECT_EQ(my_timer.start_value, 0);
}

TEST_F(HudTimer, TheMenuLinesActOnTheTimerAndSeparatorsDoNothing)
{
    my_timer.current_value = 12;
    EXPECT_EQ(cm_timer_handler(nullptr, 0, 0, 0, 3), 1);
    EXPECT_TRUE(my_timer.running) << "Start/Stop";
    EXPECT_EQ(cm_timer_handler(nullptr, 0, 0, 0, 5), 1);
    EXPECT_EQ(my_timer.current_value, 90) << "Reset Time";
    // Changing the mode comes last, because the reset above is expected to return to the
    // countdown's 90.
    EXPECT_EQ(cm_timer_handler(nullptr, 0, 0, 0, 0), 1);
    EXPECT_FALSE(my_timer.mode_is_countdown) << "Change Mode";
    for (int separator : {2, 6, 8})
        EXPECT_EQ(cm_timer_handler(nullptr, 0, 0, 0, separator), 0) << separator;
}

TEST_F(HudTimer, SetTimeOpensOnePopupThatTheTimerClosesWhenHidden)
{
    EXPECT_EQ(cm_timer_handler(nullptr, 0, 0, 0, 4), 1);
    ASSERT_TRUE(my_timer.popup);
    // Keeps the window's id rather than the popup, because the popup may be replaced or gone by
    // the time the id is looked up again.
    const int first = my_timer.popup->popup_win;
    EXPECT_TRUE(get_show_window(first));
    ASSERT_NE(window_from_id(first), nullptr);
    const window_info &popup = *window_from_id(first);
    EXPECT_EQ(popup.cur_x, window_width - layout.hud_x - popup.len_x - 10) << "above the HUD's corner";
    EXPECT_EQ(popup.cur_y, window_height - layout.hud_y - popup.len_y - 10);
    cm_timer_handler(nullptr, 0, 0, 0, 4);
    ASSERT_TRUE(my_timer.popup);
    // Either outcome is accepted: the second request reuses the first window, or it opens another
    // after the first has been destroyed.
    EXPECT_TRUE(my_timer.popup->popup_win == first || window_from_id(first) == nullptr) << "one popup at a time";
    destroy_timer();
    EXPECT_FALSE(my_timer.popup);
    EXPECT_EQ(window_from_id(first), nullptr);
}

} // namespace
