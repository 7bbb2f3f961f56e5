// The HUD's misc window: its height from the parts shown and its place in the bottom right corner, the
// clicks on the compass and the clocks with the messages they send, and the menu lines that send or
// change what is shown.
#include "game/hud_misc_window.h"

#include "chat/text.h"
#include "core/loop_state.h"
#include "character/stats.h"
#include "game/hud.h"
#include "net/protocol.h"
#include "support/recorded_messages.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture leaves the misc window uncreated: a test sets the view flags first and then calls
// init_misc_display, because the height is worked out there from the flags as they stand.
class MiscWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // The window state is a global, so ids, row counts and scroll positions of an earlier test
        // would otherwise carry over. The test without a window also relies on this reset.
        misc_window = {};
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
        layout.hud_x = 64;
        // With these flags the parts stack from the bottom edge upwards as compass (64), analogue
        // clock (64) and digital clock. The click tests count their pixels from that.
        view_analog_clock = view_digital_clock = 1;
        view_knowledge_bar = view_hud_timer = 0;
        copy_next_LOCATE_ME = 0;
    }
    void TearDown() override
    {
        destroy_timer();
        Screen::TearDown();
        misc_window = {};
        // All four flags are left on, which is not what SetUp chose, so code that runs later in
        // the same program must not expect this fixture's values.
        view_analog_clock = view_digital_clock = view_knowledge_bar = view_hud_timer = 1;
        show_stats_in_hud = 0;
        have_stats = 0;
        copy_next_LOCATE_ME = 0;
    }
    // The lookup is dereferenced at once, so call this only after init_misc_display has made the
    // window. It returns the live window, whose fields change with a new layout; a test that needs
    // an old height has to copy it first.
    static const window_info &misc() { return *window_from_id(misc_window.misc_win); }
    // The types of the client messages sent since the last call.
    static std::vector<int> sent_types()
    {
        std::vector<int> types;
        // The first byte of a frame is its message type, and the rest is dropped here. A test that
        // needs the payload reads the recorded frames itself.
        for (const auto &frame : recorded_client_messages_but_keep_alives())
            types.push_back(frame[0]);
        // Without this the next row of a looping test would find the earlier rows' messages in its
        // own list.
        clear_recorded_client_messages();
        return types;
    }
    // GoogleTest builds a new fixture object for each test, so this recorder lives exactly as long
    // as one test.
    qd_test::RecordedClientMessages messages_;
};

TEST_F(MiscWindow, HeightFollowsThePartsShownAndTheWindowSitsInTheCorner)
{
    struct row {
        const char *name;
        int analog, digital, knowledge, timer;
    };
    const row rows[] = {
        {"every part", 1, 1, 1, 1},
        {"both clocks", 1, 1, 0, 0},
        {"no analogue clock", 0, 1, 0, 0},
        {"no digital clock", 1, 0, 0, 0},
        {"the research bar", 0, 0, 1, 0},
        {"the timer", 0, 0, 0, 1},
        {"every optional part off: the compass alone", 0, 0, 0, 0},
    };
    // The rows share one window: from the second row on, init_misc_display has to lay an existing
    // window out again, so growing and shrinking are both covered.
    for (const row &r : rows) {
        view_analog_clock = r.analog;
        view_digital_clock = r.digital;
        view_knowledge_bar = r.knowledge;
        view_hud_timer = r.timer;
        init_misc_display();
        // An assertion and not an expectation, since misc() on the next line dereferences the same
        // lookup.
        ASSERT_NE(window_from_id(misc_window.misc_win), nullptr);
        const window_info &w = misc();
        EXPECT_STREQ(w.window_name, "Misc");
        // These three heights are checked in every row, even where the part is switched off: the
        // measures must be filled in whether or not the part counts towards the window.
        EXPECT_GT(misc_window.digital_clock_height, 0) << r.name;
        EXPECT_EQ(misc_window.knowledge_bar_height, w.default_font_len_y + 6) << r.name;
        EXPECT_GT(get_height_of_timer(), 0) << r.name;
        // The compass has no flag and counts every time. With both clocks the sum is 64 + 64 + the
        // digital clock's height; with everything off it is 64, which puts the window's top at 600
        // - 64 = 536.
        const int expected = 64 + (r.analog ? 64 : 0) + (r.digital ? misc_window.digital_clock_height : 0) +
                             (r.knowledge ? misc_window.knowledge_bar_height : 0) +
                             (r.timer ? get_height_of_timer() : 0);
        EXPECT_EQ(w.len_y, expected) << r.name;
        EXPECT_EQ(w.len_x, 64) << r.name;
        EXPECT_EQ(w.cur_x, 800 - 64) << r.name;
        EXPECT_EQ(w.cur_y, 600 - expected) << r.name;
        EXPECT_EQ(get_min_hud_misc_len_y(), expected + 5) << r.name << ": the quickbar keeps 5 pixels away";
    }
}

// Without a window even the 5 pixel gap is dropped, so the result is 0 and not 5.
TEST_F(MiscWindow, NoWindowLeavesTheQuickbarAllTheRoom) { EXPECT_EQ(get_min_hud_misc_len_y(), 0); }

TEST_F(MiscWindow, ClicksOnTheCompassAndTheClocksAskTheServer)
{
    init_misc_display();
    const window_info &w = misc();
    const int clock_text = misc_window.digital_clock_height;
    struct row {
        const char *name;
        int from_bottom;   // pixels above the window's bottom edge
        uint32_t flags;
        std::vector<int> sent;
        // The value expected in copy_next_LOCATE_ME afterwards: 2 for a shift-click, 0 for a plain
        // one. The menu test further down gets 1.
        int copy_mode;
    };
    // The compass covers the lowest 64 pixels, the analogue clock the next 64 and the digital
    // clock starts above 128. The last row hits 64 exactly, which belongs to neither neighbour.
    const row rows[] = {
        {"compass", 32, CLICK_LEFT, {client_msg::LOCATE_ME}, 0},
        {"compass with shift: said in the chat", 32, CLICK_LEFT | 0x1, {client_msg::LOCATE_ME}, 2},
        {"compass, middle button", 32, CLICK_MIDDLE, {client_msg::LOCATE_ME}, 0},
        {"analogue clock", 64 + 32, CLICK_LEFT, {client_msg::GET_TIME}, 0},
        {"digital clock", 128 + clock_text / 2, CLICK_LEFT, {client_msg::GET_TIME}, 0},
        {"with ctrl held nothing is asked", 32, CLICK_LEFT | 0x40, {}, 0},
        {"the wheel asks nothing", 96, CLICK_WHEEL_UP, {}, 0},
        {"the border between compass and clock", 64, CLICK_LEFT, {}, 0},
    };
    for (const row &r : rows) {
        // Reset for each row, or the 2 left by the shift row could show up in the middle button's
        // row, which expects 0.
        copy_next_LOCATE_ME = 0;
        window_test::recorded.sounds.clear();
        // The window ends at 600, so a row with from_bottom 32 clicks at y = 568; x is the middle
        // of the 64 pixel strip.
        click_in_window(misc_window.misc_win, w.cur_x + 32, w.cur_y + w.len_y - r.from_bottom, r.flags);
        EXPECT_EQ(sent_types(), r.sent) << r.name;
        EXPECT_EQ(copy_next_LOCATE_ME, r.copy_mode) << r.name;
        // The sound goes with the message: a click that sends nothing must stay silent too.
        EXPECT_EQ(window_test::recorded.sounds, r.sent.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Button Click"})
            << r.name;
    }
}

TEST_F(MiscWindow, TheResearchBarAndTheTimerTakeTheirClicks)
{
    view_knowledge_bar = view_hud_timer = 1;
    // The timer is shared state; it has to start out stopped, as the first click below is expected
    // to set it running.
    quenvar_dovri::my_timer = {};
    init_misc_display();
    const window_info &w = misc();
    const int above_clocks = 64 + 64 + misc_window.digital_clock_height;
    const int bar_middle = above_clocks + misc_window.knowledge_bar_height / 2;
    // misc_part_at counts y from the window's top, while bar_middle is counted from the bottom,
    // hence the subtraction.
    EXPECT_EQ(misc_part_at(w, w.len_y - bar_middle), MISC_KNOWLEDGE_BAR);
    click_in_window(misc_window.misc_win, w.cur_x + 32, w.cur_y + w.len_y - bar_middle, CLICK_LEFT);
    const auto lines = recorded_client_messages_but_keep_alives();
    ASSERT_EQ(lines.size(), 1u);
    // The text starts at the fourth byte of the frame; the first one is the message type.
    EXPECT_EQ(std::string(lines[0].begin() + 3, lines[0].end()), "#research")
        << "sent as a typed line";
    // Cleared so that the check at the end sees only what the timer's clicks sent, which must be
    // nothing.
    clear_recorded_client_messages();

    // The timer's line sits on the research bar; until it was drawn once it has no place to be hit.
    quenvar_dovri::my_timer.last_base_y = w.len_y - above_clocks - misc_window.knowledge_bar_height;
    // last_base_y is the lower edge of the timer's line, so its middle lies half a timer height
    // above, at a smaller y.
    const int timer_middle = quenvar_dovri::my_timer.last_base_y - get_height_of_timer() / 2;
    EXPECT_EQ(misc_part_at(w, timer_middle), MISC_TIMER);
    click_in_window(misc_window.misc_win, w.cur_x + 32, w.cur_y + timer_middle, CLICK_LEFT);
    EXPECT_TRUE(quenvar_dovri::my_timer.running) << "the left button starts the timer";
    // On the compass ctrl suppresses the click; here it must get through and stop the running
    // timer.
    click_in_window(misc_window.misc_win, w.cur_x + 32, w.cur_y + timer_middle, CLICK_LEFT | 0x40);
    EXPECT_FALSE(quenvar_dovri::my_timer.running) << "the timer takes its clicks with ctrl too";
    EXPECT_TRUE(sent_types().empty());
}

// The count is the whole rows between top_limit and the bottom, kept within 0 and 13, and first is
// then lowered to at most 13 - count. With a limit of 300 that is (400 - 300) / 10 = 10 rows, so
// first 5 becomes 3 while first 2 stays.
TEST_F(MiscWindow, SkillRowsFitBetweenTheQuickbarAndTheListsBottom)
{
    struct row {
        const char *name;
        int top_limit, first;
        stat_rows expected;
    };
    // The list's bottom at 400 with rows of 10: all 13 rows need the room from 270 down.
    const row rows[] = {
        {"room for all", 200, 4, {13, 0}},
        {"exactly room for all", 270, 0, {13, 0}},
        {"one pixel short: one row less", 271, 0, {12, 0}},
        {"three rows less, scrolled to the end", 300, 5, {10, 3}},
        {"scroll position kept while it fits", 300, 2, {10, 2}},
        {"one row left", 385, 0, {1, 0}},
        {"the quickbar reaches the list's bottom: no row", 400, 0, {0, 0}},
        {"the quickbar below the list's bottom: still no row, never fewer", 460, 3, {0, 3}},
    };
    for (const row &r : rows) {
        const stat_rows got = fit_stat_rows(r.top_limit, 400, 10, r.first);
        EXPECT_EQ(got.count, r.expected.count) << r.name;
        EXPECT_EQ(got.first, r.expected.first) << r.name;
    }
}

TEST_F(MiscWindow, TheSkillListGrowsTheWindowOnlyOnceStatsArrived)
{
    init_statsinfo_array();
    init_misc_display();
    const int without = misc().len_y;
    show_stats_in_hud = 1;
    // The option is changed beforehand and the handler only lays the window out again. As
    // have_stats is still 0, the height must not move.
    context_hud_handler(nullptr, 0, 0, 0, 0);   // "Show Stats" turned on before any stats message
    EXPECT_EQ(misc().len_y, without);
    have_stats = 1;
    init_misc_display();
    ASSERT_GT(misc_window.side_stats_bar_height, misc_window.side_stats_bar_text_height);
    const int row = misc_window.side_stats_bar_height;
    EXPECT_EQ(misc().len_y, without + 13 * row);
    EXPECT_EQ(misc().cur_y, 600 - misc().len_y);
    // The window itself takes 13 rows, but the quickbar is told of five only, so it may cover the
    // other eight; the drawing then cuts the list down.
    EXPECT_EQ(get_min_hud_misc_len_y(), without + 5 * row + 5) << "the quickbar may come down to five rows";

    misc_window.num_disp_stat = 0;   // what the drawing sets when the quickbar reaches the list
    // A new layout keeps the row count it finds and does not go back to 13.
    init_misc_display();
    EXPECT_EQ(misc().len_y, without) << "no rows: the list takes no room, and never less";
    EXPECT_EQ(misc_part_at(misc(), 1), MISC_DIGITAL_CLOCK) << "the top pixels belong to the clock, not the list";
}

TEST_F(MiscWindow, AShortListScrollsWithTheWheelAndCtrlClicksAndPicksTheSkillUnderTheMouse)
{
    init_statsinfo_array();
    for (skill_stat_info &stat : statsinfo)
        stat.selected = 0;
    show_stats_in_hud = have_stats = 1;
    // Ten of the 13 skills are shown, so the scroll position can run from 0 to 3. Set before the
    // layout, since the height depends on it.
    misc_window.num_disp_stat = 10;
    init_misc_display();
    const window_info &w = misc();
    const int row = misc_window.side_stats_bar_height;
    ASSERT_EQ(misc_part_at(w, 5), MISC_STATS);
    const int x = w.cur_x + 32, y = w.cur_y + row / 2;
    struct step {
        uint32_t flags;
        int first;
    };
    // The steps build on each other. With ctrl held, right scrolls down like the wheel and left
    // scrolls up; 0x40 and 0x80 both count as ctrl.
    const step steps[] = {
        {CLICK_WHEEL_DOWN, 1}, {CLICK_RIGHT | 0x40, 2}, {CLICK_WHEEL_DOWN, 3},
        {CLICK_WHEEL_DOWN, 3},   // the last skill is shown: no further
        {CLICK_WHEEL_UP, 2}, {CLICK_LEFT | 0x80, 1}, {CLICK_WHEEL_UP, 0},
        {CLICK_WHEEL_UP, 0},     // at the top
    };
    for (const step &st : steps) {
        click_in_window(misc_window.misc_win, x, y, st.flags);
        EXPECT_EQ(misc_window.first_disp_stat, st.first) << std::hex << st.flags;
    }

    // Picking a skill needs the stats bar's window; without one the selection is refused.
    init_stats_display();
    misc_window.first_disp_stat = 2;
    // Scrolled by 2, the second row shows index 3 of statsinfo. The watched slot holds numbers
    // counted from 1, so it reads 4.
    click_in_window(misc_window.misc_win, x, w.cur_y + row + row / 2, CLICK_LEFT);
    EXPECT_EQ(statsbar.watch_this_stats[0], 4) << "the second row shown is the fourth skill";
    EXPECT_TRUE(statsinfo[3].selected);
    EXPECT_TRUE(sent_types().empty());
    for (skill_stat_info &stat : statsinfo)
        stat.selected = 0;
    // TearDown resets neither the stats bar nor the selected flags, so this test has to undo both
    // itself.
    destroy_window(statsbar.stats_bar_win);
    statsbar = {};
}

TEST_F(MiscWindow, WithoutTheAnalogueClockTheDigitalClockSitsOnTheCompass)
{
    view_analog_clock = 0;
    init_misc_display();
    const window_info &w = misc();
    EXPECT_EQ(misc_part_at(w, w.len_y - 64 - 2), MISC_DIGITAL_CLOCK);
    EXPECT_EQ(misc_part_at(w, w.len_y - 2), MISC_COMPASS);
    // The edge pixel is excluded here, while y = 1 already belongs to the topmost part.
    EXPECT_EQ(misc_part_at(w, 0), MISC_NONE) << "the top edge belongs to no part";
}

TEST_F(MiscWindow, MenuCopiesTheLocationOrLaysTheWindowOutAgain)
{
    init_misc_display();
    EXPECT_EQ(context_hud_handler(nullptr, 0, 0, 0, 17), 1);
    EXPECT_EQ(copy_next_LOCATE_ME, 1) << "copied, where a shift-click says it in the chat";
    EXPECT_EQ(sent_types(), std::vector<int>{client_msg::LOCATE_ME});

    // Copied as a number, because the window changes in place when the handler lays it out again.
    const int tall = misc().len_y;
    view_analog_clock = 0;   // what the check line "Show Analogue Clock" changed
    EXPECT_EQ(context_hud_handler(nullptr, 0, 0, 0, 5), 1);
    EXPECT_EQ(misc().len_y, tall - 64);
    EXPECT_EQ(misc().cur_y, 600 - (tall - 64)) << "still on the bottom edge";
    EXPECT_TRUE(sent_types().empty());
}

} // namespace
