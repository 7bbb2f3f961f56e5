// The command help: "##" lists the command table, "## name" shows one command's help from the language's
// commands_help.txt, "#?" searches it; bad help lines are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console_env.h"
#include "support/scoped_override.h"

namespace {

using namespace console_test;

// Types help commands through the console and compares what gets printed. The fixture builds the
// command table from a one-name list and writes a help file in which three of the six lines are
// good, so a test starts from a known table and known help entries. A result of 1 from a typed
// line means that the client handled it. Two tests replace part of that setup: one removes and
// rewrites the help file between commands, the other points the data folder at generated sample
// data.
class CommandHelp : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // A skip in the base set-up returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        write_data("commands.lst", "who\n");
        init_commands("commands.lst");
        write_data("languages/en/commands_help.txt",
                   "time ##  ## Asks the server for the game time.\n"
                   "calc ## <expression> ## Evaluates an expression.\n"
                   "short\n"                                    // 12 bytes or fewer: skipped silently
                   "only one ## separator here\n"               // invalid
                   " ## no name ## at all, so invalid\n"
                   "who ## [guild] ## Lists the players online, Quietly.\n");
    }
};

TEST_F(CommandHelp, OneCommandsHelpAndTheNotFoundCases)
{
    EXPECT_EQ(type("## calc"), 1);
    std::vector<std::string> lines = printed_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Command: #calc <expression>");
    EXPECT_EQ(lines[1], "Evaluates an expression.");
    EXPECT_EQ(newest_colour(), c_grey1);

    clear_display_text_buffer();
    EXPECT_EQ(type("## time"), 1);   // empty arguments
    lines = printed_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Command: #time ");
    EXPECT_EQ(lines[1], "Asks the server for the game time.");

    EXPECT_EQ(type("## TIME"), 1);   // the name is matched exactly
    EXPECT_EQ(newest_line(), "Unrecognised command [TIME]");
    EXPECT_EQ(newest_colour(), c_red1);
    // The help line of this name has one separator and was dropped, so the name is unknown. All
    // the text after "## " is taken as the name, blank included.
    EXPECT_EQ(type("## only one"), 1);
    EXPECT_EQ(newest_line(), "Unrecognised command [only one]");
    EXPECT_TRUE(sent_texts().empty());
}

TEST_F(CommandHelp, WithoutAHelpFileNothingIsLoadedAndItIsTriedAgain)
{
    write_data("languages/en/commands_help.txt", "");
    // The help file is read when a command first needs it, not at init, so removing it here is
    // early enough.
    std::filesystem::remove(data_.file("languages/en/commands_help.txt"));
    EXPECT_EQ(type("## calc"), 1);
    EXPECT_EQ(newest_line(), "Commands help file not loaded");
    EXPECT_EQ(type("#? calc"), 1);
    EXPECT_EQ(newest_line(), "Commands matching <calc> :-");

    // A failed load is not remembered: the next command reads the new file without another init.
    write_data("languages/en/commands_help.txt", "calc ## <e> ## Evaluates.\n");
    EXPECT_EQ(type("## calc"), 1);
    EXPECT_EQ(newest_line(), "Evaluates.");
}

TEST_F(CommandHelp, TheListOfEveryCommandLeavesOutTheInvasionToolWhileItIsOff)
{
    EXPECT_EQ(type("##"), 1);
    std::vector<std::string> lines = printed_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "For help on a particular command, use ## <command>.");
    EXPECT_EQ(lines[1], "To search command name and description, use #? <search text>.");
    const std::string &list = lines[2];
    EXPECT_EQ(list.rfind("#  .  ?  .  accept_buddy  .  afk  .  alias  .  ", 0), 0u);
    const std::string tail = "  .  ver  .  vers  .  who";
    EXPECT_EQ(list.substr(list.size() - tail.size()), tail);
    EXPECT_EQ(list.find("iwin"), std::string::npos);
    EXPECT_EQ(list.find("istop"), std::string::npos);
    EXPECT_NE(list.find("  .  log conn data  .  "), std::string::npos);

    // No init_commands runs between the two listings, so the flag is read when the list is printed
    // and not when the table is built.
    const qd_test::scoped_override invasion_on{invasion_window_enabled, 1};
    clear_display_text_buffer();
    EXPECT_EQ(type("##"), 1);
    lines = printed_lines();
    ASSERT_EQ(lines.size(), 3u);
    // The three names are neighbours in byte order (n, s, w as the second letter), so one search
    // checks them together.
    EXPECT_NE(lines[2].find("  .  invasion_win  .  istop  .  iwin  .  "), std::string::npos);
    EXPECT_NE(lines[2].find("  .  stop_invasion_seq  .  "), std::string::npos);
}

TEST_F(CommandHelp, SearchLooksAtDescriptionsNamesAndArgumentsIgnoringCase)
{
    EXPECT_EQ(type("#? QUIETLY"), 1);   // only in a description
    std::vector<std::string> lines = printed_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Commands matching <QUIETLY> :-");
    EXPECT_EQ(lines[1], "who [guild] - Lists the players online, Quietly.");

    clear_display_text_buffer();
    EXPECT_EQ(type("#? e"), 1);   // every entry, in file order
    lines = printed_lines();
    // The heading and the three good entries. Two of the bad lines also hold an "e" and would
    // raise the count if they were kept.
    ASSERT_EQ(lines.size(), 4u);
    // The blank after the name is printed even for empty arguments, hence two blanks before the
    // dash.
    EXPECT_EQ(lines[1], "time  - Asks the server for the game time.");
    EXPECT_EQ(lines[2], "calc <expression> - Evaluates an expression.");

    clear_display_text_buffer();
    EXPECT_EQ(type("#?"), 1);   // no argument: nothing
    EXPECT_TRUE(printed_lines().empty());
}

TEST_F(CommandHelp, TheSampleHelpCoversEveryLocalCommand)
{
    qd_test::TempDir sample;
    const std::string generator = qd_test::binary_dir() + "/tools/sample_data/sample_data";
    ASSERT_EQ(std::system(("'" + generator + "' '" + sample.path() + "' >/dev/null 2>&1").c_str()), 0);
    // The added newline lets the first help line match the same pattern as the others, where the
    // newline keeps a name from matching the end of a longer one.
    const std::string help = "\n" + qd_test::read_file(sample.file("languages/en/commands_help.txt"));
    ASSERT_GT(help.size(), 1u);
    std::snprintf(datadir, sizeof datadir, "%s/", sample.path().c_str());
    init_commands("commands.lst");
    // "who" is not a local command, so finding it shows that the sample's own list was read.
    EXPECT_NE(find_command("who"), nullptr);
    for (int i = 0; i < get_command_count(); ++i) {
        const console_command *row = get_command(i);
        // Rows without a handler are left to the server, and the sample need not describe them.
        if (row->handler != nullptr) {
            EXPECT_NE(help.find("\n" + std::string(row->name) + " ## "), std::string::npos) << row->name;
        }
    }
}

} // namespace
