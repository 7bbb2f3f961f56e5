// The HUD's misc window: its height from the parts shown and its place in the bottom right corner, the
// clicks on the compass and the clocks with the messages they send, and the menu lines that send or
// change what is shown.
#include "game/hud_misc_window.h"

#include "chat/text.h"
#include "core/loop_state.h"
#include "game/hud.h"
#include "net/protocol.h"
#include "support/recorded_messages.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MiscWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        misc_window = {};
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
        layout.hud_x = 64;
        view_analog_clock = view_digital_clock = 1;
        copy_next_LOCATE_ME = 0;
    }
    void TearDown() override
    {
        Screen::TearDown();
        misc_window = {};
        view_analog_clock = view_digital_clock = 1;
        copy_next_LOCATE_ME = 0;
    }
    static const window_info &misc() { return *window_from_id(misc_window.misc_win); }
    // The types of the client messages sent since the last call.
    static std::vector<int> sent_types()
    {
        std::vector<int> types;
        for (const auto &frame : recorded_client_messages_but_keep_alives())
            types.push_back(frame[0]);
        clear_recorded_client_messages();
        return types;
    }
    qd_test::RecordedClientMessages messages_;
};

TEST_F(MiscWindow, HeightFollowsTheClocksShownAndTheWindowSitsInTheCorner)
{
    struct row {
        const char *name;
        int analog, digital;
    };
    const row rows[] = {
        {"both clocks", 1, 1},
        {"no analogue clock", 0, 1},
        {"no digital clock", 1, 0},
        {"every optional part off: the compass alone", 0, 0},
    };
    for (const row &r : rows) {
        view_analog_clock = r.analog;
        view_digital_clock = r.digital;
        init_misc_display();
        ASSERT_NE(window_from_id(misc_window.misc_win), nullptr);
        const window_info &w = misc();
        EXPECT_STREQ(w.window_name, "Misc");
        EXPECT_GT(misc_window.digital_clock_height, 0) << r.name;
        const int expected = 64 + (r.analog ? 64 : 0) + (r.digital ? misc_window.digital_clock_height : 0);
        EXPECT_EQ(w.len_y, expected) << r.name;
        EXPECT_EQ(w.len_x, 64) << r.name;
        EXPECT_EQ(w.cur_x, 800 - 64) << r.name;
        EXPECT_EQ(w.cur_y, 600 - expected) << r.name;
        EXPECT_EQ(get_min_hud_misc_len_y(), expected + 5) << r.name << ": the quickbar keeps 5 pixels away";
    }
}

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
        int copy_mode;
    };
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
        copy_next_LOCATE_ME = 0;
        window_test::recorded.sounds.clear();
        click_in_window(misc_window.misc_win, w.cur_x + 32, w.cur_y + w.len_y - r.from_bottom, r.flags);
        EXPECT_EQ(sent_types(), r.sent) << r.name;
        EXPECT_EQ(copy_next_LOCATE_ME, r.copy_mode) << r.name;
        EXPECT_EQ(window_test::recorded.sounds, r.sent.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Button Click"})
            << r.name;
    }
}

TEST_F(MiscWindow, WithoutTheAnalogueClockTheDigitalClockSitsOnTheCompass)
{
    view_analog_clock = 0;
    init_misc_display();
    const window_info &w = misc();
    EXPECT_EQ(misc_part_at(w, w.len_y - 64 - 2), MISC_DIGITAL_CLOCK);
    EXPECT_EQ(misc_part_at(w, w.len_y - 2), MISC_COMPASS);
    EXPECT_EQ(misc_part_at(w, 0), MISC_NONE) << "the top edge belongs to no part";
}

TEST_F(MiscWindow, MenuCopiesTheLocationOrLaysTheWindowOutAgain)
{
    init_misc_display();
    EXPECT_EQ(context_hud_handler(nullptr, 0, 0, 0, 17), 1);
    EXPECT_EQ(copy_next_LOCATE_ME, 1) << "copied, where a shift-click says it in the chat";
    EXPECT_EQ(sent_types(), std::vector<int>{client_msg::LOCATE_ME});

    const int tall = misc().len_y;
    view_analog_clock = 0;   // what the check line "Show Analogue Clock" changed
    EXPECT_EQ(context_hud_handler(nullptr, 0, 0, 0, 5), 1);
    EXPECT_EQ(misc().len_y, tall - 64);
    EXPECT_EQ(misc().cur_y, 600 - (tall - 64)) << "still on the bottom edge";
    EXPECT_TRUE(sent_types().empty());
}

} // namespace
