// The full-screen rules window on the sample rules, driven by the half-second timer's ticks: the accept
// button stays away and Return does nothing until the countdown has run out and the list has been drawn
// to its end; then Return accepts and shows the window that follows. The server's DISPLAY_CLIENT_WINDOW
// kind 2 fixtures choose that window by their third byte (and a short one is ignored), kind 1 marks a
// rule in the help window's tab.
#include "../books/page_frame.h"

#include <SDL.h>

#include "app/timers.h"
#include "books/rules.h"
#include "chat/console_view.h"
#include "game/gamewin.h"
#include "game/opening.h"
#include "game/rules_root.h"
#include "game/tabs.h"
#include "session/login.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "game/mapwin.h"

namespace {

// Builds on the page frame and leaves each test with freshly read sample rules and no rules
// window. The tests call the timer, the key handler and the drawing themselves, so no real time
// passes.
class RulesRoot : public page_test::PageFrame {
protected:
    RulesRoot() : PageFrame("rules_root") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        // Without an opened frame there is nothing to set up, and TearDown makes the same check
        // before it touches any window.
        if (!opened_)
            return;
        // Must come before read_rules(), because it throws away the loaded rules.
        reset();
        ASSERT_EQ(read_rules(), 1);
        countdown = 0;
        // Starts as accepted, so a 0 seen later shows that opening the rules window cleared it.
        has_accepted = 1;
    }
    void TearDown() override
    {
        if (opened_)
            reset();
        PageFrame::TearDown();
        login_root_win = -1;   // destroyed with the other windows
        opening_root_win = -1;
    }
    // The window goes first, while the rules it draws still exist. cleanup_rules() then runs
    // before the state is overwritten, so that it still finds what was loaded.
    static void reset()
    {
        destroy_window(rules_root_win);
        rules_root_win = -1;
        cleanup_rules();
        rules = rules_state{};
        rules_root = rules_root_state{};
        countdown = 0;
    }
    static bool accept_hidden()
    {
        // A button that does not exist counts as hidden too, so a false result means it is there
        // and enabled.
        const wl *button = widget_find(rules_root_win, static_cast<uint32_t>(rules_root.rules_root_accept_id));
        return button == nullptr || (button->flags & WIDGET_DISABLED) != 0;
    }
    static void press_return() { keypress_in_window(rules_root_win, 0, 0, SDLK_RETURN, '\r', 0); }
    // Calls the timer's function directly, once for each half second that should pass.
    static void tick() { check_misc(500, nullptr); }
};

} // namespace

TEST_F(RulesRoot, AcceptWaitsForTheCountdownAndTheEndOfTheListThenShowsTheNextWindow)
{
    qd_gl_test::driver_allocations driver;
    // Stands in for the window that follows. It is created hidden, so its being shown at the end
    // is due to the accepting.
    const int next = create_window("next", -1, 0, 0, 0, 200, 100, 0);
    ASSERT_GE(create_rules_root_window(800, 600, next, 2), 0);
    EXPECT_EQ(countdown.load(), 4) << "two seconds of half-second ticks";
    EXPECT_EQ(has_accepted, 0);
    show_window(rules_root_win);
    // The flag for having read everything is set by drawing, so a frame is needed before it can be
    // checked.
    draw_frame();
    EXPECT_EQ(rules.read_all_rules, 1) << "the sample rules fit the box";
    EXPECT_TRUE(accept_hidden());
    press_return();
    EXPECT_EQ(has_accepted, 0) << "Return before the countdown ends does nothing";
    EXPECT_GE(rules_root_win, 0);
    // Three of the four ticks bring the countdown from 4 to 1. The list is already read by then,
    // so only the countdown keeps the button away.
    for (int half_second = 0; half_second < 3; ++half_second) {
        tick();
        draw_frame();
        EXPECT_TRUE(accept_hidden()) << "after " << half_second + 1 << " ticks";
    }
    press_return();
    EXPECT_EQ(has_accepted, 0);
    tick();
    EXPECT_EQ(countdown.load(), 0);
    // A further tick at 0 must not take the counter below it.
    tick();
    EXPECT_EQ(countdown.load(), 0) << "the timer stops at 0";
    draw_frame();
    EXPECT_FALSE(accept_hidden()) << "the countdown is over and the list was read";
    press_return();
    EXPECT_EQ(has_accepted, 1);
    EXPECT_EQ(rules_root_win, -1);
    EXPECT_EQ(get_show_window(next), 1);
}

TEST_F(RulesRoot, TheButtonStaysAwayUntilALongListIsScrolledToItsEnd)
{
    qd_gl_test::driver_allocations driver;
    // Forty rules in a window 300 high cannot all be drawn at once. The file replaces the sample
    // rules, which SetUp has already read, so they are read again.
    std::string body = "<?xml version=\"1.0\"?><rules>";
    for (int i = 0; i < 40; ++i)
        body += "<rule><short>Rule " + std::to_string(i) + " of many, a long line.</short></rule>";
    data_.write("languages/en/rules.xml", body + "</rules>");
    ASSERT_EQ(read_rules(), 1);
    // Zero seconds and no following window leave the end of the list as the only condition.
    create_rules_root_window(800, 300, -1, 0);
    show_window(rules_root_win);
    draw_frame();
    EXPECT_EQ(rules.read_all_rules, 0);
    EXPECT_TRUE(accept_hidden()) << "no countdown, but the end was not drawn";
    // The limit of 200 pages makes a list that never reaches its end fail the check below instead
    // of looping forever.
    for (int i = 0; i < 200 && !rules.read_all_rules; ++i) {
        keypress_in_window(rules_root_win, 0, 0, SDLK_PAGEDOWN, 0, 0);
        draw_frame();
    }
    EXPECT_EQ(rules.read_all_rules, 1);
    // The last page sets the flag while it is drawn; one more frame lets the button follow.
    draw_frame();
    EXPECT_FALSE(accept_hidden());
}

TEST_F(RulesRoot, TheThirdByteOfAForcedRulesRequestChoosesTheFollowUpWindow)
{
    qd_gl_test::driver_allocations driver;
    window_width = 800;
    window_height = 600;
    struct request {
        const char *name;
        std::vector<unsigned char> data;   // after the kind byte
        int *follow_up;                    // where the chosen window's id is kept, null: none is made
        int seconds;
    };
    // The first two bytes are the seconds, low byte first: 0x2c, 0x01 is 44 + 256 = 300, which
    // makes 600 ticks. The third byte picks the window, and a value outside the table falls back
    // to the game.
    const request requests[] = {
        {"30 seconds, then the game", {30, 0, 0}, &layout.game_root_win, 30},
        {"a byte past the table, the game", {0x2c, 0x01, 9}, &layout.game_root_win, 300},
        {"the login window", {5, 0, 1}, &login_root_win, 5},
        {"the opening window", {5, 0, 4}, &opening_root_win, 5},
        {"the console", {5, 0, 3}, &layout.console_root_win, 5},
        {"the map", {5, 0, 6}, &layout.map_root_win, 5},
    };
    for (const request &r : requests) {
        // Closes the rules window of the previous row and clears its state, so next_win_id and the
        // countdown can only come from this request.
        reset();
        ASSERT_EQ(read_rules(), 1);
        highlight_rule(2, r.data.data(), static_cast<int>(r.data.size()));
        ASSERT_GE(rules_root_win, 0) << r.name;
        EXPECT_EQ(get_show_window(rules_root_win), 1) << r.name;
        EXPECT_EQ(countdown.load(), 2 * r.seconds) << r.name;
        ASSERT_GE(*r.follow_up, 0) << r.name;
        EXPECT_EQ(rules_root.next_win_id, *r.follow_up) << r.name;
        EXPECT_EQ(get_show_window(*r.follow_up), 0) << r.name << ": hidden until the rules are accepted";
        EXPECT_EQ(has_accepted, 0) << r.name;
    }
    // A request needs all three bytes. For the empty vector data() may be null, so the length has
    // to be checked before a byte is read.
    for (const std::vector<unsigned char> &short_data : {std::vector<unsigned char>{5, 0}, std::vector<unsigned char>{}}) {
        reset();
        ASSERT_EQ(read_rules(), 1);
        highlight_rule(2, short_data.data(), static_cast<int>(short_data.size()));
        EXPECT_EQ(rules_root_win, -1) << short_data.size() << " bytes: too short, ignored";
        EXPECT_EQ(countdown.load(), 0);
    }
}

TEST_F(RulesRoot, AForcedRequestMarksTheRulesAfterItsThirdByteAndAKindOneMarksTheTab)
{
    qd_gl_test::driver_allocations driver;
    window_width = 800;
    window_height = 600;
    const unsigned char forced[] = {1, 0, 1, 2};   // one second, the login window, rule 2
    highlight_rule(2, forced, sizeof forced);
    ASSERT_GE(rules_root_win, 0);
    // Gives the numbers of the highlighted rules, counting from 1. Only entries of kind RULE_RULE
    // are counted, so other entries do not shift the numbers; the comma expression counts a rule
    // before it looks at its mark.
    const auto marked = [] {
        std::vector<int> rules_marked;
        int number = 0;
        for (const interface_rule &entry : rules.display_rules)
            if (entry.kind == RULE_RULE && (++number, entry.highlight))
                rules_marked.push_back(number);
        return rules_marked;
    };
    EXPECT_EQ(marked(), (std::vector<int>{2}));
    // Accepts directly, without waiting for the one-second countdown, so the next request does not
    // meet an open rules window.
    accept_rules();

    // In kind 1 the bytes are rule numbers from the start, with no seconds or window before them.
    // The new mark replaces the earlier one on rule 2.
    const unsigned char numbers[] = {3};
    highlight_rule(1, numbers, sizeof numbers);
    const int help = get_id_MW(MW_HELP);
    ASSERT_GE(help, 0) << "the help window is made";
    EXPECT_EQ(get_show_window(help), 1);
    EXPECT_EQ(tab_collection_get_tab(help, static_cast<uint32_t>(tabbed.tab_help_collection_id)), 3) << "on the rules tab";
    EXPECT_EQ(marked(), (std::vector<int>{3}));
    EXPECT_EQ(rules_root.last_display, 1);
    const window_info *tab = window_from_id(rules.rules_win);
    ASSERT_NE(tab, nullptr);
    // The list is wrapped to the tab's width less 70 scaled pixels, with text at 0.8 of the tab's
    // scale: a tab 500 wide at scale 1 wraps at 430. The marks have to be in the list built for
    // these very values.
    EXPECT_TRUE(display_rules_built_for(static_cast<int>(static_cast<float>(tab->len_x) - 70.0f * tab->current_scale),
                                        0.8f * tab->current_scale))
        << "marked in the list as the tab wraps it";
    // Moves to another tab first, so that the request has to switch back. Unlike the keys'
    // view_tab(), a repeated request must not close the window.
    tab_collection_select_tab(help, static_cast<uint32_t>(tabbed.tab_help_collection_id), 2);
    highlight_rule(1, numbers, sizeof numbers);
    EXPECT_EQ(get_show_window(help), 1) << "shown on another tab: switched, not closed";
    EXPECT_EQ(tab_collection_get_tab(help, static_cast<uint32_t>(tabbed.tab_help_collection_id)), 3);
    highlight_rule(1, numbers, sizeof numbers);
    EXPECT_EQ(get_show_window(help), 1) << "already on the rules tab: left open";
}
