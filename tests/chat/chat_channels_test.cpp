// The channel model: GET_ACTIVE_CHANNELS sequences driving the tab bar's buttons and the chat window's
// tabs, the rule by which a view hides lines, the routing of new lines per chat mode, the tab a typed line
// switches to, and the colour byte of numbered-channel lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/qdconfig_handlers.h"
#include "chat_view_fixtures.h"
#include "game/gamewin.h"
#include "support/fuzz_seeds.h"
#include "support/test_support.h"
#include "ui/screen_layout.h"

namespace {

using namespace chat_test;

// The built-in names: 1 Newbie, 3 Market, 4 QD Gen Chat, 5 Roleplay, 6 Contests.
class Channels : public ChatViewTest {};

TEST_F(Channels, ActiveChannelSequencesDriveTheTabBar)
{
    display_tab_bar();
    ASSERT_EQ(buttons(), (std::vector<std::string>{"253:Options", "252:History", "255:All"}));
    EXPECT_EQ(current_tab, 2);
    EXPECT_EQ(current_filter, CHAT_ALL);

    receive_channels(0, {3});   // join Market
    EXPECT_EQ(buttons(), (std::vector<std::string>{"253:Options", "252:History", "255:All", "5:Market"}));
    receive_channels(1, {3, 42});   // join an unnamed channel, talk in it
    EXPECT_EQ(buttons(),
              (std::vector<std::string>{"253:Options", "252:History", "255:All", "5:Market", "6:Channel 42"}));
    EXPECT_EQ(current_channel, 1);

    // The swap: slot 0's button is renamed to kind 6, and then the first button of kind 6, the same
    // button, back to kind 5, as the slots are handled strictly in order.
    receive_channels(1, {42, 3});
    EXPECT_EQ(buttons(),
              (std::vector<std::string>{"253:Options", "252:History", "255:All", "5:Market", "6:Channel 42"}));
    EXPECT_EQ(active_channels[0], 42u);
    EXPECT_EQ(active_channels[1], 3u);

    receive_channels(0, {42});   // left 3: slot 1's button goes
    EXPECT_EQ(buttons(), (std::vector<std::string>{"253:Options", "252:History", "255:All", "5:Market"}));

    receive_channels(0, {});   // left everything
    EXPECT_EQ(buttons(), (std::vector<std::string>{"253:Options", "252:History", "255:All"}));
    for (uint32_t number : active_channels)
        EXPECT_EQ(number, 0u);
}

TEST_F(Channels, AForgedSlotIsRefusedAndTheOldOneKept)
{
    receive_channels(2, {3, 4, 5});
    ASSERT_EQ(current_channel, 2);
    qd_test::LogCapture log;
    for (uint8_t forged : {3, 9, 255}) {
        receive_channels(forged, {3, 4, 5});
        EXPECT_EQ(current_channel, 2) << int(forged);
    }
    EXPECT_EQ(log.count("CAUTION: Possibly forged"), 3u);
    // The numbers themselves are taken: they index nothing.
    EXPECT_EQ(active_channels[0], 3u);
}

TEST_F(Channels, MoreThanTenNumbersKeepTheFirstTen)
{
    std::vector<uint32_t> many;
    for (uint32_t i = 1; i <= 14; ++i)
        many.push_back(i * 100);
    receive_channels(0, many);
    for (int i = 0; i < MAX_ACTIVE_CHANNELS; ++i)
        EXPECT_EQ(active_channels[i], static_cast<uint32_t>((i + 1) * 100));
}

TEST_F(Channels, ActiveChannelsDriveTheChatWindowsTabs)
{
    use_windowed_chat = CHAT_WINDOW;
    display_chat();
    ASSERT_EQ(open_slots(), (std::vector<std::string>{"255/0"}));
    receive_channels(0, {3, 4});
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0", "5/0", "6/0"}));
    rec().sent.clear();
    receive_channels(0, {4});   // 4 moves to slot 0, 3 is left
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0", "5/0"}));
    // The server's list frees the tab: no leave request (for 3, or for 4 now in its slot).
    EXPECT_TRUE(sent().empty());
    // The player closing the tab by its box asks to leave the channel.
    wl *collection = widget_find(get_id_MW(23), 20);
    ASSERT_NE(collection, nullptr);
    const auto *tc = static_cast<const tab_collection_data *>(collection->widget_info);
    ASSERT_EQ(tc->nr_tabs, 2);
    const int box = tc->tabs[0].tag_width + tc->tag_height / 2;   // the second tag's close box
    widget_handle_click(collection, box, tc->tag_height / 2, CLICK_LEFT);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], std::string("\0#lc 4", 6));
    // Its slot stays open until the server's list drops the channel.
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0", "5/0"}));
    receive_channels(0, {});
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0"}));
    EXPECT_EQ(sent().size(), 1u);
}

text_message line(uint8_t kind, uint32_t number = 0)
{
    text_message m{};
    m.chan_idx = kind;
    m.channel = number;
    return m;
}

TEST_F(Channels, SkipMessageTable)
{
    active_channels[1] = 20;   // slot of kind 6 now holds channel 20
    struct row {
        const char *name;
        text_message msg;
        uint8_t filter;
        int local_separate, guild_separate;
        int skipped;
    };
    const row rows[] = {
        {"the All view shows every line", line(CHAT_CHANNEL2, 12), CHAT_ALL, 1, 1, 0},
        {"a line of its own kind", line(CHAT_GUILD), CHAT_GUILD, 0, 1, 0},
        {"a channel line stored while another channel held the slot", line(CHAT_CHANNEL2, 12), CHAT_CHANNEL2, 0, 1, 1},
        {"a channel line of the slot's channel", line(CHAT_CHANNEL2, 20), CHAT_CHANNEL2, 0, 1, 0},
        {"local in a channel view while local is shared", line(CHAT_LOCAL), CHAT_CHANNEL1, 0, 1, 0},
        {"local in a channel view while local is separate", line(CHAT_LOCAL), CHAT_CHANNEL1, 1, 1, 1},
        {"guild in the local view while guild is separate", line(CHAT_GUILD), CHAT_LOCAL, 0, 1, 1},
        {"guild in the local view while guild is shared", line(CHAT_GUILD), CHAT_LOCAL, 0, 0, 0},
        {"private messages are never hidden", line(CHAT_PERSONAL), CHAT_CHANNEL1, 1, 1, 0},
        {"moderator private messages are never hidden", line(CHAT_SPECIAL_PM), CHAT_GUILD, 1, 1, 0},
        {"another channel slot is hidden", line(CHAT_CHANNEL1, 5), CHAT_CHANNEL2, 0, 0, 1},
        {"an unknown kind is hidden", line(42), CHAT_LOCAL, 0, 0, 1},
    };
    for (const row &r : rows) {
        local_chat_separate = r.local_separate;
        guild_chat_separate = r.guild_separate;
        EXPECT_EQ(skip_message(&r.msg, r.filter), r.skipped) << r.name;
    }
}

void print(uint8_t kind, const std::string &text)
{
    put_colored_text_in_buffer(c_grey1, kind, ubytes(text), -1);
}

TEST_F(Channels, ConsoleModeCountsLinesUpToTheMaximum)
{
    use_windowed_chat = CHAT_CONSOLE;
    for (int i = 0; i < 15; ++i)
        print(CHAT_LOCAL, "burst line");
    EXPECT_EQ(get_lines_to_show(), 10);
    dec_lines_to_show();
    EXPECT_EQ(get_lines_to_show(), 9);
}

TEST_F(Channels, TabBarModeRoutesSharedAndSeparateLines)
{
    guild_chat_separate = 1;
    display_tab_bar();
    print(CHAT_LOCAL, "hello");   // shared: shown over the game window
    EXPECT_EQ(get_lines_to_show(), 1);
    print(CHAT_GUILD, "guild news");   // separate: the All tab is current, so shown too, and a button added
    EXPECT_EQ(get_lines_to_show(), 2);
    ASSERT_EQ(buttons().back(), "2:GMs");
    const int guild = tabs_in_use - 1;

    // With the guild tab current, a line of a kind made separate adds a yellow button and is not shown.
    local_chat_separate = 1;
    switch_to_tab(guild);
    clear_lines_to_show();
    print(CHAT_LOCAL, "local while local is separate");
    ASSERT_EQ(buttons().back(), "0:Local");
    const wl *local = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[tabs_in_use - 1].button));
    ASSERT_NE(local, nullptr);
    EXPECT_FLOAT_EQ(local->r, 1.0f);
    EXPECT_FLOAT_EQ(local->g, 1.0f);
    EXPECT_FLOAT_EQ(local->b, 0.0f);
    EXPECT_EQ(get_lines_to_show(), 0);
    print(CHAT_GUILD, "more guild news");   // the current button's kind: shown
    EXPECT_EQ(get_lines_to_show(), 1);
    // Switching clears every unread mark.
    switch_to_tab(2);
    EXPECT_FLOAT_EQ(local->b, gui_color.b);
}

TEST_F(Channels, ChatWindowModeCountsLinesPerTab)
{
    use_windowed_chat = CHAT_WINDOW;
    guild_chat_separate = 1;
    display_chat();
    print(CHAT_LOCAL, "shared");
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/1"}));
    // The first guild line opens a GMs tab with its count; All counts it too.
    print(CHAT_GUILD, "guild");
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/2", "2/1"}));
    EXPECT_EQ(label_yellow(1), 0);   // All is visible: no yellow label
    print(CHAT_LOCAL, "shared again");
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/3", "2/2"}));
    // With the guild tab visible, a line of a third kind opens its tab with a yellow label.
    switch_to_chat_tab(channels[1].tab_id, 0);
    EXPECT_EQ(active_tab, 1);
    server_chat_separate = 1;
    print(CHAT_SERVER, "server");
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/4", "2/2", "3/1"}));
    EXPECT_EQ(label_yellow(2), 1);
    // A recount from the buffer counts every shared line in every tab now open.
    update_chat_win_buffers();
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/4", "2/3", "3/3"}));
}

TEST_F(Channels, ATypedLineSwitchesToItsTab)
{
    guild_chat_separate = 1;
    display_tab_bar();
    receive_channels(0, {3});
    switch_to_tab(3);   // Market current
    // "@" goes to the current channel's tab: already current.
    change_to_channel_tab("@selling");
    EXPECT_EQ(current_tab, 3);
    // A guild message switches to the guild tab, creating it; the command word with more letters does not.
    change_to_channel_tab("#gmx hi");
    EXPECT_EQ(current_tab, 3);
    change_to_channel_tab("#GM hi");
    ASSERT_EQ(buttons().back(), "2:GMs");
    EXPECT_EQ(current_tab, tabs_in_use - 1);
    // From All nothing switches.
    switch_to_tab(2);
    change_to_channel_tab("@selling");
    EXPECT_EQ(current_tab, 2);
    // Mode 0 never switches.
    switch_to_tab(3);
    use_windowed_chat = CHAT_CONSOLE;
    change_to_channel_tab("#gm hi");
    EXPECT_EQ(current_tab, 3);
}

TEST_F(Channels, SwitchingToAChannelTabTellsTheServer)
{
    display_tab_bar();
    receive_channels(0, {3, 4});
    rec().sent.clear();
    switch_to_tab(4);   // kind 6
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], std::string("\x3d\x06", 2));
    EXPECT_EQ(current_channel, 1);
}

TEST_F(Channels, NumberedChannelLinesAreRecoloured)
{
    receive_channels(0, {3, 4});
    display_text_buffer[0] = {};
    print(CHAT_CHANNEL1, "\x85[3] market line");
    print(CHAT_CHANNEL2, "\x85[4] chat line");
    // The stored channel numbers come from the slots when the lines arrive.
    EXPECT_EQ(display_text_buffer[0].channel, 3u);
    recolour_messages(display_text_buffer);
    EXPECT_EQ(display_text_buffer[0].data[0], 133);   // the current channel: grey1
    EXPECT_EQ(display_text_buffer[1].data[0], 140);   // the other: grey2
    channel_colors[0] = {4, 2};                        // channel 4 in yellow1
    recolour_messages(display_text_buffer);
    EXPECT_EQ(display_text_buffer[1].data[0], 129);
    // A table entry with an index outside the colours is passed over.
    channel_colors[0] = {4, 99};
    recolour_messages(display_text_buffer);
    EXPECT_EQ(display_text_buffer[1].data[0], 140);
    // A free entry left by a deleted colour does not hide the colours after it.
    channel_colors[0] = {0, -1};
    channel_colors[1] = {3, 3};
    recolour_messages(display_text_buffer);
    EXPECT_EQ(display_text_buffer[0].data[0], 130);   // green1
}

TEST_F(Channels, ClosingTheCurrentChannelButtonLeavesTheChannelAndMakesAllCurrent)
{
    display_tab_bar();
    receive_channels(0, {3});
    switch_to_tab(3);
    rec().sent.clear();
    wl *w = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[3].button));
    ASSERT_NE(w, nullptr);
    const int m = static_cast<int>(2 * w->size + 0.5f), d = static_cast<int>(5 * w->size + 0.5f);
    const int x = w->len_x - m - d, y = m + d;   // the cross's centre
    EXPECT_EQ(tab_bar_button_click(w, x, y, 0), 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], std::string("\0#lc 3", 6));
    EXPECT_EQ(buttons().size(), 3u);
    EXPECT_EQ(current_tab, 2);
    EXPECT_EQ(current_filter, CHAT_ALL);
}

TEST_F(Channels, TwelveButtonsFillTheBar)
{
    display_tab_bar();
    local_chat_separate = guild_chat_separate = server_chat_separate = mod_chat_separate = 1;
    receive_channels(0, {3, 4, 5});
    for (uint8_t kind : {CHAT_LOCAL, CHAT_GUILD, CHAT_SERVER, CHAT_MOD, CHAT_PERSONAL, CHAT_NONE})
        add_tab_button(kind);
    EXPECT_EQ(tabs_in_use, 12);
    // The two tools, All, 3 channels, 4 separate kinds, private messages and "None": all 12 are used (every
    // kind with a label has a button); kind 8 has no label either.
    EXPECT_EQ(add_tab_button(CHAT_SPECIAL_PM), -1);
    EXPECT_EQ(tabs_in_use, 12);
}

TEST_F(Channels, RemovingAButtonMovesTheLaterOnesLeft)
{
    display_tab_bar();
    receive_channels(0, {3, 4, 5});
    const int x4 = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[4].button))->pos_x;
    const int w3 = widget_get_width(tab_bar_win, static_cast<uint32_t>(tabs[3].button));
    const int x5 = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[5].button))->pos_x;
    const int id5 = tabs[5].button;
    remove_tab_button(CHAT_CHANNEL1);
    EXPECT_EQ(widget_find(tab_bar_win, static_cast<uint32_t>(tabs[3].button))->pos_x, x4 - w3 - 1);
    EXPECT_EQ(widget_find(tab_bar_win, static_cast<uint32_t>(id5))->pos_x, x5 - w3 - 1);
    EXPECT_EQ(tabs_in_use, 5);
}

} // namespace

namespace {

// Inputs of the chat-channels fuzz target: records of an operation (0 GET_ACTIVE_CHANNELS, 1 parse_input,
// 2 a stored line, 3 the mode and separate options), a length and the bytes.
TEST(ChatChannelsFuzzSeeds, WriteSeedCorpus)
{
    auto record = [](uint8_t op, const std::string &bytes) {
        return std::string(1, static_cast<char>(op)) + std::string(1, static_cast<char>(bytes.size())) + bytes;
    };
    const std::string join = std::string(1, '\0') + chat_test::channel_numbers({3, 4});
    const std::string seeds[] = {
        record(0, join) + record(0, std::string(1, '\x01') + chat_test::channel_numbers({4, 3})) + record(0, std::string(1, '\0')),
        record(0, std::string(1, '\x07') + chat_test::channel_numbers({1, 2, 3})),
        record(3, "\x01") + record(0, join) + record(2, "\x05\x85[3] hello") + record(2, "\x02\x85#GM from Bob: hi"),
        record(3, "\x0a") + record(2, "\x02\x85guild") + record(1, "#gm hello") + record(1, "@market"),
        record(1, "%windowed_chat 2") + record(1, "/Bob     hi   there") + record(1, std::string(170, 'a')),
        record(3, "\x3e") + record(0, join) + record(2, "\x06\x85[4] chat") + record(1, "#lc 4"),
    };
    int i = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("chat_channels", "seed_" + std::to_string(i++), seed);
}

} // namespace

namespace {

using namespace chat_test;

class ChannelKeys : public ChatViewTest {};

TEST_F(ChannelKeys, NextAndPreviousWrapOverTheChannelTabs)
{
    display_tab_bar();
    receive_channels(0, {3, 4});   // buttons: Options, History, All, 5, 6
    next_channel_tab();
    EXPECT_EQ(current_tab, 3);
    next_channel_tab();
    EXPECT_EQ(current_tab, 4);
    next_channel_tab();   // from the last to All
    EXPECT_EQ(current_tab, 2);
    prev_channel_tab();   // from All to the last
    EXPECT_EQ(current_tab, 4);

    // The mode's change: the chat window opens and takes the channel buttons over as tabs.
    use_windowed_chat = CHAT_WINDOW;
    display_chat();
    convert_tabs(CHAT_WINDOW);
    ASSERT_EQ(open_slots(), (std::vector<std::string>{"255/0", "5/0", "6/0"}));
    ASSERT_EQ(active_tab, 0);
    prev_channel_tab();   // from All to the last
    EXPECT_EQ(active_tab, 2);
    EXPECT_EQ(current_channel, 1);
    next_channel_tab();   // from the last to All
    EXPECT_EQ(active_tab, 0);
    next_channel_tab();
    EXPECT_EQ(active_tab, 1);
    EXPECT_EQ(current_channel, 0);
}

} // namespace

namespace {

// The option "windowed_chat" through its handler: the game window here is a plain root window.
class ChatDisplayStyle : public ChatViewTest {
protected:
    void SetUp() override
    {
        ChatViewTest::SetUp();
        if (IsSkipped())
            return;
        layout.game_root_win = create_window("Game", -1, 0, 0, 0, window_width, window_height, WINDOW_ROOT);
        ASSERT_GE(layout.game_root_win, 0);
        show_window(layout.game_root_win);
    }
    void TearDown() override
    {
        layout.game_root_win = -1;
        ChatViewTest::TearDown();
    }
    // Mode 1 with the tab bar holding the buttons of channels 3 and 4 (kinds 5 and 6).
    static void tab_bar_with_two_channels()
    {
        use_windowed_chat = CHAT_TAB_BAR;
        display_tab_bar();
        receive_channels(0, {3, 4});
        ASSERT_EQ(buttons(), (std::vector<std::string>{"253:Options", "252:History", "255:All", "5:Market", "6:QD Gen Chat"}));
    }
    static bool shown(int id) { return window_from_id(id) != nullptr && window_from_id(id)->displayed; }
    static int chat_window() { return get_id_MW(MW_CHAT); }
};

} // namespace

TEST_F(ChatDisplayStyle, EachModeShowsItsViewAndTheTabsFollowOnlyFromATabbedMode)
{
    tab_bar_with_two_channels();
    set_chat_shown(0);
    change_windowed_chat(&use_windowed_chat, CHAT_WINDOW);
    EXPECT_EQ(use_windowed_chat, CHAT_WINDOW);
    EXPECT_TRUE(shown(chat_window()));
    EXPECT_FALSE(shown(tab_bar_win));
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0", "5/0", "6/0"})) << "the buttons became tabs";
    EXPECT_EQ(is_chat_shown(), 1);

    change_windowed_chat(&use_windowed_chat, CHAT_CONSOLE);
    EXPECT_EQ(use_windowed_chat, CHAT_CONSOLE);
    EXPECT_FALSE(shown(chat_window()));
    EXPECT_FALSE(shown(tab_bar_win));

    change_windowed_chat(&use_windowed_chat, CHAT_TAB_BAR);
    EXPECT_EQ(use_windowed_chat, CHAT_TAB_BAR);
    EXPECT_TRUE(shown(tab_bar_win));
    EXPECT_FALSE(shown(chat_window()));
}

TEST_F(ChatDisplayStyle, FromTheConsoleOnlyTheTabsAreNotConverted)
{
    tab_bar_with_two_channels();
    use_windowed_chat = CHAT_CONSOLE;   // the buttons stay from the earlier mode
    change_windowed_chat(&use_windowed_chat, CHAT_WINDOW);
    EXPECT_TRUE(shown(chat_window()));
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0"}));

    // The same mode again converts nothing either.
    change_windowed_chat(&use_windowed_chat, CHAT_WINDOW);
    EXPECT_EQ(open_slots(), (std::vector<std::string>{"255/0"}));
}

TEST_F(ChatDisplayStyle, WithoutAGameWindowNothingIsMade)
{
    destroy_window(layout.game_root_win);
    layout.game_root_win = -1;
    use_windowed_chat = CHAT_CONSOLE;
    change_windowed_chat(&use_windowed_chat, CHAT_WINDOW);
    EXPECT_EQ(use_windowed_chat, CHAT_WINDOW);
    EXPECT_EQ(window_from_id(chat_window()), nullptr);
    change_windowed_chat(&use_windowed_chat, CHAT_TAB_BAR);
    EXPECT_EQ(window_from_id(tab_bar_win), nullptr);
}
