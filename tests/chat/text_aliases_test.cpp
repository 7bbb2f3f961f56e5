// The numeric aliases: binding and the alias.ini escapes, reading the file back and its bad lines, calling
// an alias with $0..$9 and its errors, and the recursion guard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console_env.h"

namespace {

using namespace console_test;

class TextAliases : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(get_path_config());
        std::filesystem::remove(alias_path());
        init_commands(nullptr);
        init_text_aliases();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            std::filesystem::remove(alias_path());
        ConsoleTest::TearDown();
    }

    static std::string alias_path() { return std::string(get_path_config()) + "alias.ini"; }
    static std::string alias_file() { return qd_test::read_file(alias_path()); }
    static void write_alias_file(const std::string &bytes)
    {
        std::ofstream(alias_path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string alias(int index)
    {
        int len = 0;
        const char *text = get_alias(index, &len);
        return text != nullptr ? std::string(text, static_cast<size_t>(len)) : std::string("<unbound>");
    }
};

TEST_F(TextAliases, BindingWritesTheFileWithEscapesAndReadingGivesTheBytesBack)
{
    const std::string text = std::string("a\\b") + '\x01' + "c" + '\xe9' + '\x7f' + "$0";
    ASSERT_EQ(bind_alias(4, text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(newest_line(), "Alias 4 bound as '" + text + "'");
    EXPECT_EQ(newest_colour(), c_orange1);
    ASSERT_EQ(bind_alias(12, "second", 6), 0);
    ASSERT_EQ(bind_alias(4, text.data(), static_cast<int>(text.size())), 0);
    EXPECT_EQ(newest_line(), "Alias 4 rebound as '" + text + "'");

    EXPECT_EQ(alias_file(), "4 a\\\\b\\001c\\351\x7f$0\n"
                            "12 second\n");
    init_text_aliases();
    EXPECT_EQ(alias(4), text);
    EXPECT_EQ(alias(12), "second");
    EXPECT_EQ(alias(5), "<unbound>");
}

TEST_F(TextAliases, ASaveThatFailsPartwayLeavesTheOldFileWhole)
{
    ASSERT_EQ(bind_alias(1, "first", 5), 0);
    const std::string before = alias_file();
    ASSERT_EQ(before, "1 first\n");
    // The disk fills up a little past the old file's size while a long alias is saved.
    EXPECT_TRUE(qd_test::save_with_file_size_limit(before.size() + 10, [] {
        const std::string text(120, 'y');
        bind_alias(2, text.data(), static_cast<int>(text.size()));
    }));
    EXPECT_EQ(alias_file(), before);
    EXPECT_FALSE(std::filesystem::exists(alias_path() + ".tmp"));
}

TEST_F(TextAliases, ATextOverOneHundredAndTwentyEightBytesIsRefused)
{
    const std::string longest(128, 'x'), too_long(129, 'x');
    EXPECT_EQ(bind_alias(1, longest.data(), 128), 0);
    EXPECT_EQ(bind_alias(2, too_long.data(), 129), -1);
    EXPECT_EQ(newest_line(), "Alias 2 too large (129 exceeds max len of 128).");
    EXPECT_EQ(newest_colour(), c_red1);
    EXPECT_EQ(alias(2), "<unbound>");
}

TEST_F(TextAliases, ReadingStopsAtTheFirstBadLineAndKeepsWhatCameBefore)
{
    struct row {
        std::string file;
        std::string alias1, alias2;
    };
    const row rows[] = {
        {"1 one\r\n2   two\n", "one", "two"},          // CR LF removed, the blanks after the index skipped
        {"1 one\n2\n", "one", ""},                     // an index at the line's end binds an empty text
        {"1 one\nx two\n2 two\n", "one", "<unbound>"},  // not a number
        {"1 one\n123 two\n2 two\n", "one", "<unbound>"},
        {"1 one\n2x two\n", "one", "<unbound>"},
        {"1 one\n2 a\\q\n", "one", "<unbound>"},       // an escape of neither a digit nor a backslash
        {"1 one\n2 a\\089\n", "one", "<unbound>"},     // not octal
        {"1 a\\\n2 b\\01\n", "a", "b"},                // a backslash or an escape cut short is dropped
        {"1 one\n1 uno\n", "uno", "<unbound>"},        // a later line replaces the earlier text
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.file);
        write_alias_file(r.file);
        init_text_aliases();
        EXPECT_EQ(alias(1), r.alias1);
        EXPECT_EQ(alias(2), r.alias2);
    }
}

TEST_F(TextAliases, CallingFillsInTheParametersAndRunsTheLineAsTyped)
{
    char command[] = " 5 /$0 meet at the bank";
    alias_command(command, static_cast<int>(std::strlen(command)));
    ASSERT_EQ(alias(5), "/$0 meet at the bank");
    EXPECT_EQ(type("#5 Bob"), 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], "\x02" "Bob meet at the bank");   // a private message

    bind_alias(6, "#calc $1*$0 costs $$", 20);
    EXPECT_EQ(type("#6   2 \"3 \""), 1);
    EXPECT_EQ(newest_line(), " 3 *2 costs $ = Syntax error");

    bind_alias(7, "hello$", 6);   // a "$" at the end adds nothing
    EXPECT_EQ(type("#07"), 1);
    EXPECT_EQ(sent_texts().back(), "hello");
}

TEST_F(TextAliases, ExpansionErrorsAreConsumed)
{
    bind_alias(1, "say $0", 6);
    bind_alias(2, "say $1", 6);
    bind_alias(3, "say $x", 6);
    struct row {
        const char *typed;
        const char *printed;
    };
    const row rows[] = {
        {"#1", "Text alias requires parameters, but none given"},
        {"#2 one", "Text alias requires more parameters than given"},
        {"#3 one", "Invalid sequence found"},
        {"#9", "Invalid alias #9"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.typed);
        chat_test::rec().sent.clear();
        EXPECT_EQ(type(r.typed), 1);
        EXPECT_EQ(newest_line(), r.printed);
        EXPECT_EQ(newest_colour(), c_orange1);
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(TextAliases, ARecursiveAliasPrintsTheErrorOnce)
{
    bind_alias(1, "#1", 2);
    clear_display_text_buffer();
    EXPECT_EQ(type("#1"), 1);
    ASSERT_EQ(printed_lines().size(), 1u);
    EXPECT_EQ(newest_line(), "Error, you have infinitely recursive aliases");
    EXPECT_EQ(newest_colour(), c_red2);

    // Two aliases calling each other, and the guard is reset for the next outer call.
    bind_alias(2, "#3", 2);
    bind_alias(3, "#2", 2);
    clear_display_text_buffer();
    EXPECT_EQ(type("#2"), 1);
    EXPECT_EQ(type("#3"), 1);
    EXPECT_EQ(printed_lines().size(), 2u);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TextAliases, TheConsoleCommands)
{
    char bad[] = "5 text";
    alias_command(bad, 6);
    EXPECT_EQ(newest_line(), "Invalid syntax.");

    char bind[] = " 3 three";
    alias_command(bind, 8);
    EXPECT_EQ(alias(3), "three");
    char third_digit[] = " 345 x";
    alias_command(third_digit, 6);
    EXPECT_EQ(alias(34), "<unbound>");

    char list[] = "";
    aliases_command(list, 0);
    const std::vector<std::string> lines = printed_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "List of current text aliases:");
    EXPECT_EQ(lines.back(), "#3 three");

    char unbind[] = " 3";
    unalias_command(unbind, 2);
    EXPECT_EQ(newest_line(), "Alias 3 unbound");
    unalias_command(unbind, 2);
    EXPECT_EQ(newest_line(), "Alias 3 is not bound");

    // The file is not rewritten by unalias: after a restart the alias is back.
    init_text_aliases();
    EXPECT_EQ(alias(3), "three");
}

} // namespace
