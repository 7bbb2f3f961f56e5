// The history of submitted lines and the four kinds of Tab completion, each cycling through its matches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_env.h"
#include "support/scoped_override.h"

namespace {

using namespace console_test;

// Checks two aids to typing: walking through lines submitted earlier, and completing the text
// before the cursor with Tab. The history keeps its place between calls, and the last step down
// gives back the unfinished text of the global input line, so that text must be set before the
// walk starts. Completion keeps its place too: repeated calls move to the next match and wrap
// around, until reset_tab_completer starts afresh. The tests feed the line from one Tab into the
// next, as repeated key presses would.
class History : public ConsoleTest {
protected:
    // The unfinished input line the walk saves and gives back.
    void set_input(const std::string &text)
    {
        // The extra byte copies the ending zero, which len does not count.
        std::memcpy(input_text_line.data, text.c_str(), text.size() + 1);
        input_text_line.len = static_cast<uint16_t>(text.size());
    }
    // Building a std::string from a null pointer is undefined, so null becomes a word that no test
    // submits.
    static std::string str(const char *line) { return line != nullptr ? line : "<none>"; }
};

TEST_F(History, TheWalkUpAndDownAndBackToTheUnfinishedLine)
{
    EXPECT_EQ(str(history_get_line_up()), "<none>");   // empty history
    add_line_to_history("A", 1);
    add_line_to_history("B", 1);
    set_input("C");
    EXPECT_EQ(str(history_get_line_up()), "B");
    EXPECT_EQ(str(history_get_line_up()), "A");
    EXPECT_EQ(str(history_get_line_up()), "A");   // the oldest stays
    EXPECT_EQ(str(history_get_line_down()), "B");
    EXPECT_EQ(str(history_get_line_down()), "C");
    // Handing back the unfinished line ended the walk, so a further step down gives null.
    EXPECT_EQ(str(history_get_line_down()), "<none>");
}

TEST_F(History, DuplicatesAreKeptAndAddingOrResettingEndsTheWalk)
{
    add_line_to_history("#who", 4);
    add_line_to_history("#who", 4);
    add_line_to_history("hi there", 2);   // only the given bytes
    set_input("");
    EXPECT_EQ(str(history_get_line_up()), "hi");
    EXPECT_EQ(str(history_get_line_up()), "#who");
    EXPECT_EQ(str(history_get_line_up()), "#who");
    // The reset ends the walk but keeps the lines: the next step up starts at the newest, "hi",
    // again.
    history_reset();
    EXPECT_EQ(str(history_get_line_down()), "<none>");
    EXPECT_EQ(str(history_get_line_up()), "hi");
    add_line_to_history("new", 3);
    EXPECT_EQ(str(history_get_line_down()), "<none>");
    EXPECT_EQ(str(history_get_line_up()), "new");
}

class Completion : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        if (IsSkipped())
            return;
        write_data("commands.lst", "tip\nTiara\n");
        init_commands("commands.lst");
        reset_tab_completer();
        // The order matters, since matches are offered in the order of adding. "BOB" is refused
        // because "Bob" is there already, which leaves three names for "bo".
        for (const char *name : {"Bob", "bobby", "BOB", "Alice", "Bobcat"})
            add_name_to_tablist(name);
    }

    // Presses Tab with the cursor at `cursor` (the end when -1) and returns the line.
    std::string tab(std::string &line, int cursor = -1)
    {
        // By default the cursor goes to the end of the line as it is now, so a second Tab follows
        // the text that the first one put in.
        cursor_ = cursor < 0 ? static_cast<int>(line.size()) : cursor;
        complete_at_cursor(line, cursor_);
        return line;
    }

    // Where the last Tab left the cursor, counted from the start of the line: "#ti" completed to
    // "#Tiara" gives 6.
    int cursor_ = 0;
};

TEST_F(Completion, CommandNamesInTableOrderCyclingAndWrapping)
{
    // "Tiara" sorts before the small letters; "time" and "tip" follow in byte order.
    std::string line = "#ti";
    EXPECT_EQ(tab(line), "#Tiara");
    EXPECT_EQ(cursor_, 6);
    // The line now reads "#Tiara", which as a prefix would match only itself. The step to "#time"
    // shows that the completer still goes by the "ti" typed first.
    EXPECT_EQ(tab(line), "#time");
    EXPECT_EQ(tab(line), "#tip");
    EXPECT_EQ(tab(line), "#Tiara");   // wraps to the first

    reset_tab_completer();
    line = "#TIP";
    EXPECT_EQ(tab(line), "#tip");   // ignoring case
}

TEST_F(Completion, TheTextAfterTheCursorStays)
{
    std::string line = "#cal 1+2";
    // Position 4 is just behind "#cal", so "cal" is the prefix and " 1+2" is carried over. The one
    // added letter moves the cursor to 5.
    EXPECT_EQ(tab(line, 4), "#calc 1+2");
    EXPECT_EQ(cursor_, 5);
}

TEST_F(Completion, PrivateMessageRecipientsKeepTheSlash)
{
    std::string line = "/bo";
    EXPECT_EQ(tab(line), "/Bob");   // "bobby" and "BOB" differ from "Bob" only in case: "BOB" was not stored
    EXPECT_EQ(tab(line), "/bobby");
    EXPECT_EQ(tab(line), "/Bobcat");
    EXPECT_EQ(tab(line), "/Bob");
}

TEST_F(Completion, NamesInTheLineCompleteTheWordAtTheCursor)
{
    std::string line = "hello al";
    EXPECT_EQ(tab(line), "hello Alice");
    line = "say bob and";
    reset_tab_completer();
    EXPECT_EQ(tab(line, 7), "say Bob and");
    EXPECT_EQ(cursor_, 7);
}

TEST_F(Completion, ChannelNamesAfterTwoAtSigns)
{
    // The source of the channel names is a global, so it is put back at the end. The EXPECT checks
    // in between do not leave the test when they fail, so that line is still reached.
    const auto saved = tab_channel_names;
    tab_channel_names = [] { return std::vector<std::string>{"Newbie", "Market", "Nordic"}; };
    std::string line = "@@n";
    EXPECT_EQ(tab(line), "@@Newbie");
    EXPECT_EQ(tab(line), "@@Nordic");
    EXPECT_EQ(tab(line), "@@Newbie");
    tab_channel_names = saved;
}

TEST_F(Completion, AnEmptyPrefixMatchesEveryCandidate)
{
    std::string line = "#";
    EXPECT_EQ(tab(line, 0), "#" + std::string(get_command(0)->name));
    EXPECT_EQ(tab(line), "#" + std::string(get_command(1)->name));   // the cursor after the first
}

TEST_F(Completion, TheInvasionCommandsOnlyWhileTheToolIsOn)
{
    std::string line = "#iw";
    EXPECT_EQ(tab(line), "#iw");
    const qd_test::scoped_override invasion_on{invasion_window_enabled, 1};
    // Starts a new completion, so that the matches are looked up with the flag on.
    reset_tab_completer();
    EXPECT_EQ(tab(line), "#iwin");
}

TEST_F(Completion, NoMatchLeavesTheLineAndASecondTabChangesNothing)
{
    std::string line = "/zed";
    EXPECT_EQ(tab(line), "/zed");
    EXPECT_EQ(tab(line), "/zed");
    line = "";
    EXPECT_EQ(tab(line), "");
}

TEST_F(Completion, TheInputLineIsCompletedInPlace)
{
    std::memcpy(input_text_line.data, "#cal", 5);
    input_text_line.len = 4;
    do_tab_complete(&input_text_line);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(input_text_line.data), input_text_line.len), "#calc");
    // The added "c" took the place of the old ending zero, so a new one has to follow the longer
    // text.
    EXPECT_EQ(input_text_line.data[input_text_line.len], '\0');
}

TEST_F(Completion, NamesAreCutToThirtyOneCharacters)
{
    clear_tablist();
    add_name_to_tablist(std::string(40, 'z').c_str());
    std::string line = "z";
    EXPECT_EQ(tab(line), std::string(31, 'z'));
}

} // namespace
