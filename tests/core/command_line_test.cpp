/*
 * Checks how a raw command line is split into the globals gargc and gargv, and what is then read
 * from them. split_command_line must run first; the server lookup, the log level check and the
 * switch reader work on its result, and free_command_line ends the use of it. Most tests feed raw
 * text directly, while one goes through the platform layer's rebuilt line. Log level and word list
 * are global, so the tests reset them around their rows.
 */
#include "core/command_line.h"
#include "core/qdloggingwrapper.h"
#include "options/qdconfig.h"
#include "platform/platform.h"
#include "support/argv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// After a null command line gargc is -1, so the loop does not run and the list is empty.
std::vector<std::string> current_words()
{
    std::vector<std::string> out;
    for (int i = 0; i < gargc; ++i)
        out.emplace_back(gargv[i]);
    return out;
}

// The raw command line as the platform layer rebuilds it from an argument vector, then split.
void run_from_arguments(std::vector<std::string> args)
{
    // The built string lasts until the end of this statement and the words are read later, so the
    // split must not leave gargv pointing into the raw text.
    split_command_line(qd_test::built_command_line(std::move(args)).c_str());
}

struct split_case {
    const char *raw;
    std::vector<std::string> words;
};

TEST(CommandLineSplit, WordsAtBlanksTabsAndNewlinesWithoutQuoting)
{
    const split_case cases[] = {
        {"prog", {"prog"}},
        {"  \t\nprog  -a\t\t-b\nlast ", {"prog", "-a", "-b", "last"}},
        {"\"C:/My Games/client.exe\"", {"\"C:/My", "Games/client.exe\""}},
        {"prog \"quoted value\" x", {"prog", "\"quoted", "value\"", "x"}},
        {" \t\n ", {}},
        {"", {}},
    };
    for (const split_case &c : cases) {
        split_command_line(c.raw);
        EXPECT_EQ(current_words(), c.words) << "raw: [" << c.raw << "]";
        ASSERT_NE(gargv, nullptr);
        // The list ends with a null entry, as argv does, even when there are no words.
        EXPECT_EQ(gargv[gargc], nullptr) << "raw: [" << c.raw << "]";
    }
    free_command_line();
}

TEST(CommandLineSplit, NoCommandLineGivesMinusOneAndNoArguments)
{
    split_command_line(nullptr);
    EXPECT_EQ(gargc, -1);
    EXPECT_EQ(gargv, nullptr);
    EXPECT_STREQ(check_server_id_on_command_line(), "");
    int calls = 0;
    // A lambda that captures can't become a plain function pointer, so the counter is reached
    // through a static pointer.
    static int *counter = nullptr;
    counter = &calls;
    read_command_line_into([](const char *, int) { ++*counter; return 1; });
    EXPECT_EQ(calls, 0);
    set_log_level(2);
    check_log_level_on_command_line();
    EXPECT_EQ(get_log_level(), 2);
}

TEST(CommandLineSplit, PlatformQuotesAnArgumentHoldingABlank)
{
    run_from_arguments({"/opt/my games/quenvar_dovri"});
    EXPECT_EQ(current_words(), (std::vector<std::string>{"\"/opt/my", "games/quenvar_dovri\""}));
    EXPECT_STREQ(check_server_id_on_command_line(), "") << "the tail of a quoted path is no server";

    run_from_arguments({"/opt/my games/quenvar_dovri", "-ll=d", "test"});
    // The quoted path counts as two words, which with the switch and the server name makes four.
    EXPECT_EQ(gargc, 4);
    EXPECT_STREQ(check_server_id_on_command_line(), "test");
    free_command_line();
}

struct server_case {
    const char *raw;
    const char *server;
};

TEST(CommandLineServer, LastWordUnlessItEndsWithAQuote)
{
    // The program's own word is not taken as a server, but a switch in last place is, as "--debug"
    // shows.
    const server_case cases[] = {
        {"prog", ""},
        {"prog main", "main"},
        {"prog -ll=d Test2", "Test2"},
        {"\"/a b/prog\"", ""},
        {"prog -x \"odd\"", ""},
        {"prog \"", ""},
        {"prog --debug", "--debug"},
    };
    for (const server_case &c : cases) {
        split_command_line(c.raw);
        EXPECT_STREQ(check_server_id_on_command_line(), c.server) << "raw: [" << c.raw << "]";
    }
    free_command_line();
}

struct level_case {
    const char *raw;
    int level;
};

TEST(CommandLineLogLevel, ExactWordsLaterOnesWin)
{
    const level_case cases[] = {
        {"prog", 2},
        {"prog -ll=e", 0},
        {"prog --log_level=error", 0},
        {"prog -ll=w", 1},
        {"prog --log_level=warning", 1},
        {"prog -ll=i", 2},
        {"prog --log_level=info", 2},
        {"prog -ll=d", 3},
        {"prog --log_level=debug", 3},
        {"prog -ll=dv", 4},
        {"prog --log_level=debug_verbose", 4},
        {"prog --debug", 4},
        {"prog --debug -ll=w", 1},
        {"prog -ll=w --debug", 4},
        {"prog -ll=x", 2},
        {"prog -ll=", 2},
        {"prog -ll=debug", 2},
        {"prog --log_level=debugx", 2},
        {"prog -LL=e", 2},
        {"-ll=e", 2},   // the program's own word is never a switch
    };
    for (const level_case &c : cases) {
        // Unknown spellings leave the level alone, so each row must start from 2 for its expected
        // value to mean anything.
        set_log_level(2);
        split_command_line(c.raw);
        check_log_level_on_command_line();
        EXPECT_EQ(get_log_level(), c.level) << "raw: [" << c.raw << "]";
    }
    set_log_level(2);
    free_command_line();
}

using offered = std::vector<std::pair<std::string, int>>;
offered seen;

int record_switch(const char *text, int source)
{
    // The text is copied into a string, so the record stays valid after switches_of frees the
    // command line.
    seen.emplace_back(text, source);
    return 1;
}

offered switches_of(const std::string &raw)
{
    seen.clear();
    split_command_line(raw.c_str());
    read_command_line_into(record_switch);
    free_command_line();
    return seen;
}

struct switch_case {
    const char *raw;
    offered expected;
};

TEST(CommandLineOptions, SwitchesOfferedToTheParser)
{
    const int s = COMMAND_LINE_SHORT_VAR;
    const int l = COMMAND_LINE_LONG_VAR;
    // Leading dashes are removed. A short switch takes the next word along, joined by a blank,
    // unless that word starts with a dash or the switch contains '=': "-v 3" gives "v 3", but
    // "-a=1 x" gives "a=1".
    const switch_case cases[] = {
        {"prog", {}},
        {"prog server", {}},
        {"prog -sw value last", {{"sw value", s}}},
        {"prog -a -b", {{"a", s}, {"b", s}}},
        {"prog -a=1 x", {{"a=1", s}}},
        {"prog -a", {{"a", s}}},
        {"prog --limit_fps=30 --debug", {{"limit_fps=30", l}, {"debug", l}}},
        {"prog -ll=w main", {{"ll=w", s}}},
        {"prog -x -- -", {{"x", s}, {"", l}, {"", s}}},
        {"prog plain -v 3", {{"v 3", s}}},
    };
    for (const switch_case &c : cases)
        EXPECT_EQ(switches_of(c.raw), c.expected) << "raw: [" << c.raw << "]";
}

TEST(CommandLineOptions, LongSwitchTextIsCutTo198Characters)
{
    std::string long_word = "-" + std::string(300, 'x');
    offered alone = switches_of("prog " + long_word);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].first, std::string(198, 'x'));

    offered joined = switches_of("prog -s " + std::string(300, 'v'));
    ASSERT_EQ(joined.size(), 1u);
    // The limit applies to the joined text: "s" and the blank use two characters, leaving 196 for
    // the value.
    EXPECT_EQ(joined[0].first, "s " + std::string(196, 'v'));

    // The dash is not counted, so 198 characters after it pass uncut.
    std::string fits = "-" + std::string(198, 'y');
    offered exact = switches_of("prog " + fits);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].first, std::string(198, 'y'));
}

} // namespace
