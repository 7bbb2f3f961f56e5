// The invasion commands: their two text forms and limits, the list files (read, checked, written back) and
// the values lists behind the map and monster fields.
#include "invasion_fixtures.h"

#include "commands/invasion_commands.h"

namespace {

using namespace invasion_test;
using invasion_window::Command;
using invasion_window::Command_List;
using invasion_window::Input_Value_Filter;

using InvasionCommand = Tool;

// The cases stand on both sides of each limit: x and y up to 767, map 1 to 165, count 1 to 50, cap
// 1 to 179, and a name of 1 to 20 characters without blanks. The map and name limits are the
// starting ones, which values lists can raise. A refused command has an empty text.
TEST_F(InvasionCommand, FieldsAreCheckedAgainstTheLimits)
{
    const struct {
        unsigned x, y, map;
        const char *name;
        unsigned count;
        int cap;   // -1: the form without a cap
        bool valid;
        std::string text;
    } cases[] = {
        {767, 0, 1, "goblin", 50, -1, true, "#invasion 767 0 1 goblin 50"},
        {123, 45, 2, "goblin", 10, 25, true, "#invasion_cap 123 45 2 goblin 10 25"},
        {768, 0, 1, "goblin", 1, -1, false, ""},
        {0, 768, 1, "goblin", 1, -1, false, ""},
        {0, 0, 0, "goblin", 1, -1, false, ""},
        {0, 0, 165, "goblin", 1, -1, true, "#invasion 0 0 165 goblin 1"},
        {0, 0, 166, "goblin", 1, -1, false, ""},
        {0, 0, 1, "goblin", 0, -1, false, ""},
        {0, 0, 1, "goblin", 51, -1, false, ""},
        {0, 0, 1, "goblin", 1, 179, true, "#invasion_cap 0 0 1 goblin 1 179"},
        {0, 0, 1, "goblin", 1, 180, false, ""},
        {0, 0, 1, "goblin", 1, 0, false, ""},
        {0, 0, 1, "abcdefghijklmnopqrst", 1, -1, true, "#invasion 0 0 1 abcdefghijklmnopqrst 1"},
        {0, 0, 1, "abcdefghijklmnopqrstu", 1, -1, false, ""},
        {0, 0, 1, "two words", 1, -1, false, ""},
        {0, 0, 1, "", 1, -1, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.x) + " " + std::to_string(c.map) + " " +
                     std::to_string(c.count) + " " + std::to_string(c.cap));
        // A negative cap picks the constructor without one, so a cap of 0 still reaches the other
        // constructor and is refused there, not taken as "no cap".
        const Command command = c.cap < 0 ? Command(c.x, c.y, c.map, c.name, c.count)
                                          : Command(c.x, c.y, c.map, c.name, c.count, unsigned(c.cap));
        EXPECT_EQ(command.valid, c.valid);
        EXPECT_EQ(command.text, c.text);
    }
    EXPECT_TRUE(printed().empty()) << "the field constructors report nothing";
}

// The three errors come from three stages in turn: the command word, the fields, the limits. The
// word must match as a whole, so "#invasions" fails at the first. Runs of blanks and tabs separate
// fields, and surplus fields at the end are ignored. A capped line without its cap is an error and
// is not read as the form without one.
TEST_F(InvasionCommand, ALineIsReadWithItsOwnReport)
{
    const struct {
        std::string line;
        bool valid;
        std::string report;   // the error printed, "" for none
    } cases[] = {
        {"#invasion 1 2 3 orc 4", true, ""},
        {"#invasion   1\t2 3 orc 4 extra", true, ""},
        {"#invasion_cap 1 2 3 orc 4 5", true, ""},
        {"#invasion_cap 1 2 3 orc 4", false, "Parsing line failed: #invasion_cap 1 2 3 orc 4"},
        {"#invasion 1 two 3 orc 4", false, "Parsing line failed: #invasion 1 two 3 orc 4"},
        {"#invasions 1 2 3 orc 4", false, "Not an #invasion(_cap) command: #invasions 1 2 3 orc 4"},
        {"#invasion 800 2 3 orc 4", false, "Command validation failed: #invasion 800 2 3 orc 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        qd_test::PrintedLines::clear();
        std::string line = c.line;
        const Command command(line);
        EXPECT_EQ(command.valid, c.valid);
        const auto lines = qd_test::PrintedLines::lines();
        if (c.report.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            // Exactly one line, so a failure in one stage is not reported again by the next.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, c.report);
            EXPECT_EQ(lines[0].colour, c_red1);
            EXPECT_EQ(lines[0].channel, CHAT_SERVER);
        }
    }
}

TEST_F(InvasionCommand, AListDropsNotesAndBadLinesWhenItIsSavedAgain)
{
    const std::string path = lists_ + "raid.txt";
    // The first line is the name, and its carriage return is dropped. The note and the upper-case
    // "#INVASION" are passed over silently as plain text; only the line with x 999 is taken for a
    // command and counted as invalid.
    write_file(path, "Raid\r\n"
                     "a note\n"
                     "#invasion 10 20 1 goblin 5\n"
                     "#INVASION 1 1 1 orc 1\n"
                     "#invasion 999 20 1 goblin 5\n"
                     "\n"
                     "#invasion_cap 11 21 2 troll 6 30\n");
    Command_List list(path.c_str());
    ASSERT_TRUE(list.loaded);
    EXPECT_EQ(list.name, "Raid");
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(printed(), (std::vector<std::string>{"Command validation failed: #invasion 999 20 1 goblin 5",
                                                   "Invalid lines in [" + path + "]: 1"}));
    auto added = std::make_unique<Command>(1, 2, 3, "orc", 4);
    // The list takes ownership by emptying the caller's pointer, and writes the file at once. The
    // file is written from the commands held in memory, so notes, blank lines and invalid lines
    // are gone from it afterwards.
    ASSERT_TRUE(list.add_command(added));
    EXPECT_EQ(added, nullptr) << "the list took it";
    EXPECT_EQ(read_file(path), "Raid\n#invasion 10 20 1 goblin 5\n#invasion_cap 11 21 2 troll 6 30\n"
                               "#invasion 1 2 3 orc 4\n");

    // Map 0 is below the limit. A refused command stays with the caller, who may correct it or
    // report it.
    auto bad = std::make_unique<Command>(1, 2, 0, "orc", 4);
    EXPECT_FALSE(list.add_command(bad));
    EXPECT_NE(bad, nullptr) << "the caller keeps a refused command";
    auto replacement = std::make_unique<Command>(5, 5, 5, "imp", 5);
    // With three commands the valid indexes are 0 to 2, so 3 is refused and the replacement is
    // still there for the next call.
    EXPECT_FALSE(list.replace_command(3, replacement));
    EXPECT_TRUE(list.replace_command(0, replacement));
    EXPECT_TRUE(list.delete_command(1));
    // The deletion just before left two commands, so index 2, valid a moment ago, is now past the
    // end.
    EXPECT_FALSE(list.delete_command(2));
    EXPECT_EQ(read_file(path), "Raid\n#invasion 5 5 5 imp 5\n#invasion 1 2 3 orc 4\n");

    const Command_List again(path.c_str());
    ASSERT_EQ(again.commands.size(), 2u);
    EXPECT_EQ(again.commands[0]->text, "#invasion 5 5 5 imp 5");
}

TEST_F(InvasionCommand, AListNeedsAReadableFileAndAName)
{
    const struct {
        const char *file;
        const char *content;   // null: no file
        std::string report;
    } cases[] = {
        {"empty.txt", "", "Invalid list name: "},
        {"hash.txt", "#name\n#invasion 1 1 1 a 1\n", "Invalid list name: #name"},
        {"absent.txt", nullptr, "Failed to open file [%]: No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        qd_test::PrintedLines::clear();
        const std::string path = lists_ + c.file;
        if (c.content != nullptr)
            write_file(path, c.content);
        const Command_List list(path.c_str());
        EXPECT_FALSE(list.loaded);
        std::string report = c.report;
        if (const size_t at = report.find('%'); at != std::string::npos)
            report.replace(at, 1, path);
        EXPECT_EQ(printed(), std::vector<std::string>{report});
    }
}

// The first "||" divides the text from the value, so a later one belongs to the value, and blanks
// on either side are kept. Comments and empty lines do not count as errors; a missing separator,
// an empty text and an empty value do, which makes three.
TEST_F(InvasionCommand, ValuesListsKeepBlanksAndCountErrorLines)
{
    const std::string path = lists_ + "monsters.list";
    write_file(path, "# comment\n"
                     "\n"
                     "Goblin || goblin\n"
                     "Big troll||troll||king\n"
                     "no separator\n"
                     "||empty text\n"
                     "empty value||\n");
    Input_Value_Filter filter;
    filter.init(path);
    EXPECT_TRUE(filter.loaded);
    EXPECT_EQ(filter.records, (std::vector<std::pair<std::string, std::string>>{{"Goblin ", " goblin"},
                                                                                {"Big troll", "troll||king"}}));
    // The length of "troll||king", the longest value among the good records.
    EXPECT_EQ(filter.max_value_len, 11);
    EXPECT_EQ(printed(), std::vector<std::string>{"File [" + path + "] has errors: 3 , good records: 2"});

    qd_test::PrintedLines::clear();
    Input_Value_Filter missing;
    missing.init(lists_ + "maps.list");
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(printed(), std::vector<std::string>{"Missing values filter [" + lists_ + "maps.list]"});
}

TEST_F(InvasionCommand, TheValuesListsRaiseTheLimitsForGood)
{
    write_file(lists_ + "monsters.list", "Long one||abcdefghijklmnopqrstuvwx\nShort||imp\n");
    // A map number is read past leading blanks and up to the first character that is no digit, so
    // "  250abc" gives 250, while "x" gives none. The largest, not the last, sets the limit.
    write_file(lists_ + "maps.list", "Isle||3\nFar isle||200\nOdd||  250abc\nNone||x\n");
    reload();
    EXPECT_EQ(Command::max_name_len, 24u);
    EXPECT_EQ(Command::max_map_id, 250u);
    EXPECT_TRUE(Command(0, 0, 250, "abcdefghijklmnopqrstuvwx", 1).valid);
    EXPECT_FALSE(Command(0, 0, 251, "goblin", 1).valid);
    // The 24 characters of the longest name and the closing zero.
    EXPECT_EQ(invasion_window::container.name_input.buffer_size, 25u) << "the name field follows the limit";

    // The second pair of lists needs far less than the first. The limits are static and only ever
    // go up on a reload, so the fixture has to restore them for the other tests.
    write_file(lists_ + "monsters.list", "Short||imp\n");
    write_file(lists_ + "maps.list", "Isle||3\n");
    reload();
    EXPECT_EQ(Command::max_name_len, 24u) << "never lowered";
    EXPECT_EQ(Command::max_map_id, 250u);
}

} // namespace
