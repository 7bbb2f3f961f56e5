// The indicators window: the letters' definitions and tooltips, their actions, the settings word and its
// JSON form, the window's place (default, saved, pulled back on screen), "No Indicators", the notice when
// the row does not fit beside the icon bar, and the menu lines.
#include "game/hud_indicators.h"

#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "game/hud.h"
#include "options/json_io.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace quenvar_dovri::Indicators;

// The indicators read their state through plain functions without arguments, so the tests steer
// them through these globals. SetUp sets them to zero, which keeps one test's values out of the
// next.
int state_value = 0, undetermined_value = 0, action_calls = 0;
int state() { return state_value; }
int undetermined() { return undetermined_value; }
void count_action() { ++action_calls; }

class HudIndicators : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // The window must be destroyed while the container still holds its id; emptying the
        // container first would lose the id and leave the window behind.
        destroy_hud_indicators();
        container = {};
        show_hud_indicators = 1;
        // With a screen 800 wide, a margin of 64 puts the right edge of the row at 736.
        layout.HUD_MARGIN_X = 64;
        state_value = undetermined_value = action_calls = 0;
    }
    void TearDown() override
    {
        destroy_hud_indicators();
        container = {};
        show_hud_indicators = 1;
        Screen::TearDown();
    }
    static std::string tooltip(const Basic_Indicator &indicator)
    {
        std::string text;
        indicator.get_tooltip(text);
        return text;
    }
    // Looks the window up on each call and dereferences the result, so it may be used only once
    // the window exists.
    static const window_info &win() { return *window_from_id(container.indicators_win); }
    static std::vector<std::string> letters()
    {
        std::vector<std::string> out;
        for (const auto &indicator : container.indicators)
            out.push_back(indicator->get_string());
        return out;
    }
    qd_test::RecordedClientMessages messages_;
    qd_test::PrintedLines printed_;
};

// A definition is split at the double bars and empty fields are dropped: "X||||On||Off||||Menu"
// reads as X, On, Off, Menu. Fewer than four fields leave the defaults, "*" and "Unset". A fifth
// field is the undetermined text only when there are exactly five.
TEST_F(HudIndicators, DefinitionsGiveTheLetterTheTooltipsAndTheMenuLine)
{
    struct row {
        const char *name, *definition;
        const char *letter, *on, *off, *unknown, *menu;
    };
    const row rows[] = {
        {"four fields", "H||Harvesting||Not Harvesting||Harvesting Status", "H", "Harvesting", "Not Harvesting",
         "Unset", "Harvesting Status"},
        {"a fifth: the undetermined text", "G||On||Off||Glow||No perk", "G", "On", "Off", "No perk", "Glow"},
        {"empty fields are skipped", "X||||On||Off||||Menu", "X", "On", "Off", "Unset", "Menu"},
        {"fewer than four: nothing is taken", "Q||On||Off", "*", "Unset", "Unset", "Unset", ""},
        {"six fields: no undetermined text", "A||1||2||3||4||5", "A", "1", "2", "Unset", "3"},
        {"nothing at all", "", "*", "Unset", "Unset", "Unset", ""},
    };
    for (const row &r : rows) {
        Basic_Indicator indicator(r.definition, state, undetermined);
        EXPECT_EQ(indicator.get_string(), r.letter) << r.name;
        EXPECT_EQ(indicator.get_context_menu_str(), r.menu) << r.name;
        // The three tooltips are asked for in turn. The last is read with the state at 0, so the
        // undetermined text has to win over the off text.
        state_value = 1;
        undetermined_value = 0;
        EXPECT_EQ(tooltip(indicator), r.on) << r.name;
        state_value = 0;
        EXPECT_EQ(tooltip(indicator), r.off) << r.name;
        undetermined_value = 1;
        EXPECT_EQ(tooltip(indicator), r.unknown) << r.name << ": undetermined beats the state";
    }
}

// The value serves both as the state and as the number shown, so a negative count reads as no
// messages and gets no brackets.
TEST_F(HudIndicators, TheMessageCountShowsInTheTooltipOnlyAboveZero)
{
    Value_Indicator messages("M||Recent Messages||No Messages||Message Count", state, count_action);
    for (const auto &[count, text] : std::vector<std::pair<int, std::string>>{
             {0, "No Messages"}, {-2, "No Messages"}, {1, "Recent Messages [1]"}, {42, "Recent Messages [42]"}}) {
        state_value = count;
        EXPECT_EQ(tooltip(messages), text) << count;
    }
}

TEST_F(HudIndicators, ActionsRunTheirCommandOrRefuse)
{
    Basic_Indicator plain("P||On||Off||Poison", state, nullptr);
    Value_Indicator counted("M||On||Off||Count", state, count_action);
    Value_Indicator no_action("M||On||Off||Count", state, nullptr);
    Parse_Action_Indicator typed("S||On||Off||Day", state, nullptr, "#day");
    Parse_Action_Indicator empty("S||On||Off||Day", state, nullptr, "");
    struct row {
        const char *name;
        // A reference, because the indicators are of different classes and do_action must run the
        // one that belongs to the object.
        const Basic_Indicator &indicator;
        const char *sound;
        int calls;
        const char *sent;
    };
    const row rows[] = {
        {"a state alone has no action", plain, "alert1", 0, nullptr},
        {"the message count is cleared", counted, "Button Click", 1, nullptr},
        {"a value without action", no_action, "alert1", 0, nullptr},
        {"a typed command goes to the server as typed", typed, "Button Click", 0, "#day"},
        {"an empty command", empty, "alert1", 0, nullptr},
    };
    for (const row &r : rows) {
        // Sounds, messages and calls pile up, so all three are cleared before each action. An
        // indicator with nothing to run must still play the refusing sound.
        window_test::recorded.sounds.clear();
        clear_recorded_client_messages();
        action_calls = 0;
        r.indicator.do_action();
        EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{r.sound}) << r.name;
        EXPECT_EQ(action_calls, r.calls) << r.name;
        // Keep-alive messages are left out, since they have nothing to do with the action and
        // would upset the count.
        const auto sent = recorded_client_messages_but_keep_alives();
        if (r.sent == nullptr) {
            EXPECT_TRUE(sent.empty()) << r.name;
        } else {
            ASSERT_EQ(sent.size(), 1u) << r.name;
            // The first three bytes are the type and the 16-bit length; the command text starts
            // after them.
            EXPECT_EQ(std::string(sent[0].begin() + 3, sent[0].end()), r.sent) << r.name;
        }
    }
}

TEST_F(HudIndicators, TheWindowSitsLeftOfTheRightStripWithTheSevenLettersInOrder)
{
    init_hud_indicators();
    ASSERT_NE(window_from_id(container.indicators_win), nullptr);
    EXPECT_STREQ(win().window_name, "Indicators");
    EXPECT_EQ(letters(), (std::vector<std::string>{"S", "H", "P", "M", "R", "G", "A"}));
    EXPECT_EQ(win().cur_x + win().len_x, 800 - 64);
    EXPECT_EQ(win().cur_y + win().len_y, 600);
    EXPECT_EQ(get_hud_indicators_default_width(), win().len_x);
    EXPECT_EQ(layout.hud_indicators_default_width, win().len_x) << "the user menus keep clear of it";
    // The row has a margin of 2 at both ends and a space of 5 on both sides of each letter, so its
    // width is 4 plus the letter widths plus 7 * 10.
    const int a = 2, b = 5;
    int expected = 2 * a;
    for (const auto &indicator : container.indicators)
        expected += indicator->get_width() + 2 * b;
    EXPECT_EQ(win().len_x, expected);

    // The mouse over a letter: from the margin each letter spans its width and a space on both sides.
    const int first_end = a + container.indicators[0]->get_width() + 2 * b;
    EXPECT_EQ(container.get_over(a + 1), container.indicators[0].get());
    EXPECT_EQ(container.get_over(first_end + 1), container.indicators[1].get());
    // The margin includes its last pixel: x = 2 is over nothing, and x = 3 is the first that hits
    // a letter.
    EXPECT_EQ(container.get_over(a), nullptr) << "the margin is no letter";
    EXPECT_EQ(container.get_over(expected + 10), nullptr);
}

TEST_F(HudIndicators, WithEveryLetterOffTheRowSaysNoIndicators)
{
    // A set bit switches a letter off, and 0x7F sets the seven low bits, one for each letter. The
    // settings are given before the window is made, so that it is built from them.
    set_settings_hud_indicators(0x7F, 0);
    init_hud_indicators();
    for (const auto &indicator : container.indicators)
        EXPECT_TRUE(indicator->not_active());
    ASSERT_NE(window_from_id(container.indicators_win), nullptr);
    window_info &w = *window_from_id(container.indicators_win);
    // The width of the text is known only after drawing, so the handler has to run before the
    // sizes are compared.
    w.display_handler(&w);
    EXPECT_GT(container.no_indicators_width, 0);
    EXPECT_EQ(w.len_x, 2 * 2 + container.no_indicators_width);
    EXPECT_EQ(w.cur_x, 800 - 64 - w.len_x) << "moved with its new width";
    // Switched-off letters take no room, so a point that would lie on the first letter finds none.
    EXPECT_EQ(container.get_over(5), nullptr);
}

TEST_F(HudIndicators, ARowThatDoesNotFitIsHiddenWithANoticeAndShownAgainWithAnother)
{
    init_hud_indicators();
    ASSERT_NE(window_from_id(container.indicators_win), nullptr);
    window_info &w = *window_from_id(container.indicators_win);
    // The first drawing settles the full width, on which the narrow screen below is based.
    w.display_handler(&w);
    const int full = w.len_x;
    qd_test::PrintedLines::clear();
    window_width = 64 + full - 1;   // one pixel short beside the right strip
    // Drawn twice, because the notice belongs to the change from fitting to not fitting and must
    // not come back with each frame.
    w.display_handler(&w);
    w.display_handler(&w);
    // The row is hidden by giving it no width. The default width reported to others also falls to
    // 0, so no room is kept for it.
    EXPECT_EQ(w.len_x, 0);
    EXPECT_TRUE(container.no_space);
    ASSERT_EQ(qd_test::PrintedLines::lines().size(), 1u) << "said once";
    EXPECT_EQ(qd_test::PrintedLines::lines()[0].text, "No space to show indicators");
    EXPECT_EQ(qd_test::PrintedLines::lines()[0].channel, CHAT_SERVER);
    EXPECT_EQ(get_hud_indicators_default_width(), 0);

    window_width = 800;
    w.display_handler(&w);
    EXPECT_EQ(w.len_x, full);
    EXPECT_FALSE(container.no_space);
    ASSERT_EQ(qd_test::PrintedLines::lines().size(), 2u);
    EXPECT_EQ(qd_test::PrintedLines::lines()[1].text, "Now have space now to show indicators");

    // A window the player moved is never hidden this way.
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 7), 1);   // "Movable Window"
    EXPECT_FALSE(container.default_location);
    window_width = 64 + full - 1;
    w.display_handler(&w);
    EXPECT_EQ(w.len_x, full);
    EXPECT_FALSE(container.no_space);
}

TEST_F(HudIndicators, TheSettingsWordKeepsTheLettersThePlaceAndTheLooks)
{
    // Harvesting and messages off, relocated, a background and no border, at (100, 2000).
    const unsigned options = 0x2u | 0x8u | (1u << 24) | (1u << 25);
    // The position packs x into the low 16 bits and y into the high 16 bits.
    set_settings_hud_indicators(options, 100u | 2000u << 16);
    init_hud_indicators();
    EXPECT_TRUE(container.indicators[1]->not_active());
    EXPECT_TRUE(container.indicators[3]->not_active());
    EXPECT_FALSE(container.indicators[0]->not_active());
    EXPECT_FALSE(container.default_location);
    EXPECT_EQ(win().cur_x, 100);
    EXPECT_EQ(win().cur_y, 600 - win().len_y) << "a saved place below the screen is pulled back onto it";
    EXPECT_TRUE(win().flags & WINDOW_USE_BACKGROUND);
    EXPECT_FALSE(win().flags & WINDOW_USE_BORDER);
    EXPECT_EQ(get_hud_indicators_default_width(), 0) << "not at the default place";

    unsigned got = 0, position = 0;
    get_settings_hud_indicators(&got, &position);
    EXPECT_EQ(got, options);
    // What is saved is where the window now stands, so y is the corrected value and not the 2000
    // that was given.
    EXPECT_EQ(position, 100u | static_cast<unsigned>(win().cur_y) << 16);

    // Through the JSON section and back, with the live window's values.
    const char *section = "hud_indicators_window";
    const std::string path = testing::TempDir() + "indicators_client_state.json";
    // The load needs a file to read, so an empty JSON object is written first.
    std::ofstream(path) << "{}";
    ASSERT_GE(json_load_cstate(path.c_str()), 0);
    write_settings_hud_indicators(section);
    ASSERT_EQ(json_save_cstate(path.c_str()), 0);
    ASSERT_GE(json_load_cstate(path.c_str()), 0);
    // In the JSON form the letter bits stand alone and the rest become separate entries: the whole
    // word is split into 0xA and flags such as "relocated".
    EXPECT_EQ(json_cstate_get_unsigned_int(section, "disabled_flags", 0), 0xAu);
    EXPECT_TRUE(json_cstate_get_bool(section, "relocated", 0));
    const unsigned live_position = position;
    // With the window gone and the settings cleared to 0, the values compared below can come only
    // from the JSON section.
    destroy_hud_indicators();
    set_settings_hud_indicators(0, 0);
    read_settings_hud_indicators(section);
    get_settings_hud_indicators(&got, &position);
    EXPECT_EQ(got, options);
    EXPECT_EQ(position, live_position);
    std::ofstream(path) << "{}";
    json_load_cstate(path.c_str());
    // The loaded JSON state outlives this test, so its entries are removed one by one along with
    // the file.
    for (const char *key : {"disabled_flags", "relocated", "background_on", "border_on", "pos_x", "pos_y"})
        json_cstate_delete_var(section, key);
    std::remove(path.c_str());
}

TEST_F(HudIndicators, MenuLinesMoveDressAndResetTheWindow)
{
    init_hud_indicators();
    ASSERT_NE(window_from_id(container.indicators_win), nullptr);
    window_info &w = *window_from_id(container.indicators_win);
    w.display_handler(&w);   // the first frame sizes the row
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 7), 1);
    EXPECT_EQ(container.win_movable, 1);
    EXPECT_TRUE(w.flags & WINDOW_TITLE_BAR);
    EXPECT_TRUE(w.flags & WINDOW_DRAGGABLE);
    // Moves the window away from its default corner, so that the reset further down has something
    // to undo.
    move_window(container.indicators_win, -1, 0, 10, 20);

    container.background_on = 5;   // what a check line may leave
    // The menu has already changed the variable when its handler runs. The handler brings it back
    // to 0 or 1 and passes it on to the window's flags.
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 8), 1);
    EXPECT_EQ(container.background_on, 1);
    EXPECT_TRUE(w.flags & WINDOW_USE_BACKGROUND);
    container.border_on = 1;
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 9), 1);
    EXPECT_TRUE(w.flags & WINDOW_USE_BORDER);

    // Reset undoes everything set above at once: the movable state, the background, the border and
    // the place. Checking the flags as well as the variables shows that the window itself was
    // changed.
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 11), 1);   // "Reset Position"
    EXPECT_TRUE(container.default_location);
    EXPECT_EQ(container.win_movable, 0);
    EXPECT_EQ(container.background_on + container.border_on, 0);
    EXPECT_FALSE(w.flags & (WINDOW_TITLE_BAR | WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER));
    EXPECT_EQ(w.cur_x + w.len_x, 800 - 64);
    EXPECT_EQ(w.cur_y + w.len_y, 600);

    // Indicator lines start at 13, so 13 + 6 = 19 is the seventh and last letter and 20 belongs to
    // none. The return of 0 tells that a line was not handled.
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 13 + 6), 1) << "an indicator's check line";
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 13 + 7), 0) << "past the last indicator";
    EXPECT_EQ(cm_indicators_handler(&w, 0, 0, 0, 10), 0) << "a separator";
}

TEST_F(HudIndicators, TheOptionShowsAndHidesTheWindow)
{
    show_hud_indicators = 0;
    init_hud_indicators();
    EXPECT_EQ(window_from_id(container.indicators_win), nullptr) << "switched off: not made";
    // The first toggle has to make the window as well as show it, since init left it out while the
    // option was 0.
    toggle_hud_indicators_window(&show_hud_indicators);
    EXPECT_EQ(show_hud_indicators, 1);
    EXPECT_TRUE(get_show_window(container.indicators_win));
    toggle_hud_indicators_window(&show_hud_indicators);
    EXPECT_EQ(show_hud_indicators, 0);
    EXPECT_FALSE(get_show_window(container.indicators_win));
    // A hidden row must give its room back, so the width kept for it drops to 0.
    EXPECT_EQ(layout.hud_indicators_default_width, 0);
    // The option is still 0 at this point, so a general call to show the window must have no
    // effect.
    show_hud_indicators_window();
    EXPECT_FALSE(get_show_window(container.indicators_win)) << "the HUD's show leaves it to the option";
}

} // namespace
