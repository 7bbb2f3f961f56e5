// The command table built from a command list and the client's own commands, and the dispatch of typed
// "#" lines: local handlers, numeric aliases, and lines sent to the server unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_env.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "session/game_clock.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace console_test;

std::vector<std::string> table_names()
{
    std::vector<std::string> names;
    for (int i = 0; i < get_command_count(); ++i)
        names.emplace_back(get_command(i)->name);
    return names;
}

int count_of(const std::vector<std::string> &names, const std::string &name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class CommandTable : public ConsoleTest {};

TEST_F(CommandTable, ReadsTheListDropsCommentsAndLineEndsAndSortsByteWise)
{
    write_data("commands.lst", "# server commands\n"
                               "who\r\n"
                               "beam_me # where you started\n"
                               "\n"
                               "\r\n"
                               "Zeta\n"
                               "calc\n"
                               "gm\n");
    init_commands("commands.lst");
    const std::vector<std::string> names = table_names();

    // The 74 local registrations hold 73 names ("exit" twice), and the file adds four of its own:
    // "beam_me " keeps the blank before its comment, and "calc" is a local command.
    EXPECT_EQ(get_command_count(), 73 + 4);
    EXPECT_EQ(count_of(names, "who"), 1);
    EXPECT_EQ(count_of(names, "beam_me "), 1);
    EXPECT_EQ(count_of(names, "gm"), 1);
    EXPECT_EQ(count_of(names, "Zeta"), 1);
    EXPECT_EQ(count_of(names, "calc"), 1);
    EXPECT_EQ(count_of(names, "exit"), 1);
    EXPECT_EQ(count_of(names, "log conn data"), 1);
    EXPECT_EQ(count_of(names, "quantity"), 1);   // the translated "Quantity", lower-cased
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const std::string &a, const std::string &b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }));
    // Byte-wise: "#" and "?" before the capitals, the capitals before the small letters.
    EXPECT_EQ(names.front(), "#");
    EXPECT_LT(std::find(names.begin(), names.end(), "Zeta"), std::find(names.begin(), names.end(), "accept_buddy"));

    EXPECT_EQ(find_command("who")->handler, nullptr);
    EXPECT_EQ(find_command("calc")->handler, &command_calc);   // local wins over the file
    EXPECT_EQ(find_command("exit")->handler, &command_quit);
}

TEST_F(CommandTable, WithoutAListOnlyTheLocalCommandsAndAnErrorInTheLog)
{
    init_commands("missing.lst");
    EXPECT_EQ(get_command_count(), 73);
    EXPECT_NE(find_command("calc"), nullptr);
}

TEST_F(CommandTable, AddCommandReplacesTheHandlerOfANameIgnoringCaseAndCutsLongNames)
{
    add_command("Alpha", command_cls);
    add_command("ALPHA", nullptr);
    ASSERT_EQ(get_command_count(), 1);
    EXPECT_STREQ(get_command(0)->name, "Alpha");
    EXPECT_EQ(get_command(0)->handler, nullptr);

    const std::string long_name(100, 'x');
    add_command(long_name.c_str(), command_cls);
    ASSERT_EQ(get_command_count(), 2);
    EXPECT_EQ(std::string(get_command(1)->name), std::string(63, 'x'));
    EXPECT_EQ(get_command(2), nullptr);
    EXPECT_EQ(get_command(-1), nullptr);
}

// An owner binds its command at its init, before or after the table is built; the binding holds over a
// rebuild, takes the list's row of that name (ignoring case) or a row of its own, and ends with the cleanup.
TEST_F(CommandTable, OwnersBindingsHoldOverARebuildUntilTheCleanup)
{
    const console_handler mine = [](char *, int) { return 1; };
    const console_handler later = [](char *, int) { return 0; };
    init_commands(nullptr);
    EXPECT_EQ(find_command("markpos")->handler, nullptr) << "listed, but no owner bound it";
    add_command("MARKPOS", mine);
    EXPECT_EQ(find_command("markpos")->handler, mine);
    add_command("owners_own", later);
    EXPECT_EQ(get_command_count(), 74);

    write_data("commands.lst", "Markpos\n");
    init_commands("commands.lst");
    EXPECT_EQ(find_command("markpos"), nullptr) << "the server's spelling names the row";
    EXPECT_EQ(find_command("Markpos")->handler, mine);
    ASSERT_NE(find_command("owners_own"), nullptr);
    EXPECT_EQ(find_command("owners_own")->handler, later);
    EXPECT_EQ(get_command_count(), 74);

    command_cleanup();
    init_commands(nullptr);
    EXPECT_EQ(find_command("markpos")->handler, nullptr);
    EXPECT_EQ(find_command("owners_own"), nullptr);
}

class Dispatch : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        if (IsSkipped())
            return;
        write_data("commands.lst", "who\ncalc\n");
        init_commands("commands.lst");
    }
};

TEST_F(Dispatch, LinesAndWhatTheyDo)
{
    struct row {
        std::string typed;
        int result;
        std::string sent;     // the SEND_RAW_TEXT text, "" for none
        std::string printed;  // the newest line printed, "" for none
    };
    const row rows[] = {
        {"#calc 1+2", 1, "", " 1+2 = 3"},
        {"#CALC 2*3", 1, "", " 2*3 = 6"},           // the word ignoring case
        {"#  calc 4", 1, "", " 4 = 4"},             // blanks after the command character
        {"#calc", 1, "", " = Syntax error"},        // the word at the end of the line
        {"#calcs 1", 0, "#calcs 1", ""},            // no blank after the name: no match
        {"#who is on", 0, "#who is on", ""},        // a command only the server knows
        {"#unknown thing", 0, "#unknown thing", ""},
        {"#", 0, "", ""},                           // nothing after the command character
        {"#   ", 0, "", ""},
        {"#@", 0, "", ""},                          // a lone at sign
        {"#@bob hi", 0, "#@bob hi", ""},
        {"#7 hello", 1, "", "Invalid alias #7"},    // an unbound alias is still an alias call
        {"#123", 0, "#123", ""},                    // three digits: no alias call
        {"#12x", 0, "#12x", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.typed);
        chat_test::rec().sent.clear();
        clear_display_text_buffer();
        EXPECT_EQ(type(r.typed), r.result);
        const std::vector<std::string> texts = sent_texts();
        if (r.sent.empty()) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], r.sent);
        }
        EXPECT_EQ(newest_line(), r.printed);
    }
}

TEST_F(Dispatch, TheTranslatedCommandCharacterIsSentAsTheHash)
{
    const char saved = char_cmd_str[0];
    char_cmd_str[0] = '!';
    EXPECT_EQ(type("!who"), 0);
    EXPECT_EQ(type("!calc 5"), 1);
    char_cmd_str[0] = saved;
    ASSERT_EQ(sent_texts().size(), 1u);
    EXPECT_EQ(sent_texts()[0], "#who");
    EXPECT_EQ(newest_line(), " 5 = 5");
}

TEST_F(Dispatch, AHandlerThatDeclinesHasTheLineSentAsTyped)
{
    add_command("passon", [](char *text, int len) {
        print_to_player(c_grey1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), len);
        return 0;
    });
    EXPECT_EQ(type("#PassOn  two words"), 0);
    EXPECT_EQ(newest_line(), "  two words");   // the handler got the text after the name
    ASSERT_EQ(sent_texts().size(), 1u);
    EXPECT_EQ(sent_texts()[0], "#PassOn  two words");
}

TEST_F(Dispatch, CommandNamesWithBlanksMatchWhole)
{
    log_conn_data = 0;
    EXPECT_EQ(type("#log conn data"), 1);
    EXPECT_EQ(log_conn_data, 1);
    EXPECT_EQ(newest_line(), logconn_str);
    EXPECT_EQ(type("#LOG CONN DATA"), 1);
    EXPECT_EQ(log_conn_data, 0);
    EXPECT_EQ(type("#log conn"), 0);   // not a command of ours
    log_conn_data = 0;
}

TEST_F(Dispatch, TheLocalCommandsOfTheChat)
{
    exit_now = 0;
    EXPECT_EQ(type("#exit"), 1);
    EXPECT_EQ(exit_now, 1);
    exit_now = 0;
    EXPECT_EQ(type("#quit"), 1);
    EXPECT_EQ(exit_now, 1);
    exit_now = 0;

    put_text_in_buffer(CHAT_SERVER, chat_test::ubytes("old line"), -1);
    EXPECT_EQ(type("#cls"), 1);
    EXPECT_TRUE(printed_lines().empty());
}

TEST_F(Dispatch, Version)
{
    EXPECT_EQ(type("#ver"), 1);
    char version[250];
    get_version_string(version, sizeof version);
    EXPECT_EQ(newest_line(), version);
    EXPECT_EQ(newest_colour(), c_green1);
}

} // namespace

namespace {

// Inputs of the console-line fuzz target: an odd first byte for the calculator, an even one for the
// dispatch of a typed line.
TEST(ConsoleLineFuzzSeeds, WriteSeedCorpus)
{
    const auto calc = [](const std::string &expression) { return "\x01" + expression; };
    const auto line = [](const std::string &typed) { return std::string(1, '\0') + typed; };
    const std::string seeds[] = {
        calc("2+3*4"), calc("(1.5k-M)/L2%7"), calc("X250+Q1000-Eatt*Ndef/Zoa"), calc("0x1p3 2"),
        calc("((((((((1))))))))"), line("#calc 1+2"), line("#alias 3 #calc $0*$1 $$"), line("#3 4 \"5 6\""),
        line("#alias 1 #1"), line("#1"), line("## calc"), line("##"), line("#? time"), line("#find needle"),
        line("#log conn data"), line("#who is on"), line("#@"), line("#  msg all"), line("#aliases"),
        line("#unalias 3"),
    };
    int n = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("console_line", "seed" + std::to_string(n++), seed);
}

} // namespace
