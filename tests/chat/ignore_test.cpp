// The ignore list: its files and their round trip, the reserved name, and finding the speaker of a
// received line on each channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chat_fixtures.h"
#include "support/data_folder.h"

namespace {

using namespace chat_test;
namespace fs = std::filesystem;


// Fills the ignore list from files or with single names, then asks whether a received line is to
// be dropped. The channel decides where in the line the speaker's name is looked for, and the name
// found there is compared with the list, ignoring case. The list is global and ignored_so_far
// counts it. Adding can write local_ignores.txt and removing a local name does, so the fixture
// deletes that file after each test that ran.
class Ignores : public ChatTest {
protected:
    void TearDown() override
    {
        if (!IsSkipped())
            fs::remove(config("local_ignores.txt"));
        ChatTest::TearDown();
    }
    static std::string config(const std::string &name) { return std::string(get_path_config()) + name; }
    static int ignored(const std::string &line, uint8_t channel)
    {
        return pre_check_if_ignored(line.c_str(), static_cast<int>(line.size()), channel);
    }
};

TEST_F(Ignores, FilesRoundTripWithoutCopyingTheShippedList)
{
    qd_fixtures::write_bytes(config("local_ignores.txt"), "Bob\r\n\nCarl\nDave");   // no line end after Dave
    qd_test::DataFolder data;
    data.write("global_ignores.txt", "Spammer\nBot");
    const std::string saved_cwd = fs::current_path().string();
    // The shipped list is looked for in the working folder, which is changed for the load alone
    // and put back before the first check.
    fs::current_path(data.path());
    load_ignores();
    fs::current_path(saved_cwd);

    for (const char *name : {"Bob", "Carl", "Dave", "Spammer", "Bot", "bob"})
        EXPECT_EQ(check_if_ignored(name), 1) << name;
    EXPECT_EQ(check_if_ignored("Eve"), 0);
    // Three local names and two shipped ones: the empty line does not count, and "bob" above was
    // found as "Bob".
    EXPECT_EQ(ignored_so_far, 5);

    EXPECT_EQ(add_to_ignore_list("Eve", 1), 1);
    // Adding appends, so the mixed line ends stay and only the one missing after Dave is filled
    // in.
    EXPECT_EQ(qd_test::read_file(config("local_ignores.txt")), "Bob\r\n\nCarl\nDave\nEve\n");
    // Removing writes the file anew from memory: the carriage return and the empty line go, and
    // the shipped names are left out.
    EXPECT_EQ(remove_from_ignore_list("carl"), 1);
    EXPECT_EQ(qd_test::read_file(config("local_ignores.txt")), "Bob\nDave\nEve\n");
    EXPECT_EQ(remove_from_ignore_list("Carl"), -1);
    // Five loaded, plus Eve, less Carl.
    EXPECT_EQ(ignored_so_far, 5);

    use_global_ignores = 0;
    // Loading starts from an empty list, otherwise Spammer would still be there from the first
    // load.
    load_ignores();
    EXPECT_EQ(check_if_ignored("Spammer"), 0);
    EXPECT_EQ(check_if_ignored("Eve"), 1);
}

TEST_F(Ignores, AddingRefusesDuplicatesTheReservedNameAndAFullList)
{
    EXPECT_EQ(add_to_ignore_list("bob", 0), 1);
    EXPECT_EQ(add_to_ignore_list("BOB", 0), -1);
    EXPECT_EQ(add_to_ignore_list(reserved_ignore_name, 0), -1);
    EXPECT_EQ(add_to_ignore_list("AVeryLongNameOfTwentyChars", 0), 1);
    // The first 15 characters alone do not match, so names are compared whole and not by their
    // beginning.
    EXPECT_EQ(check_if_ignored("AVeryLongNameOf"), 0);
    EXPECT_EQ(check_if_ignored("AVeryLongNameOfT"), 1);   // cut to 16 characters
    // Starts at the current count because two slots are taken already, and stops at the first name
    // refused.
    for (int i = ignored_so_far; i < MAX_IGNORES; ++i)
        ASSERT_EQ(add_to_ignore_list(("n" + std::to_string(i)).c_str(), 0), 1);
    EXPECT_EQ(add_to_ignore_list("Extra", 0), -2);
}

TEST_F(Ignores, TheSpeakerIsFoundByTheChannelsLineForm)
{
    // Bob is the only name on the list, so a 0 below comes from another name or from a kind of
    // line that is not checked.
    add_to_ignore_list("Bob", 0);
    const struct {
        const char *name;
        std::string line;
        uint8_t channel;
        int result;
    } rows[] = {
        {"a private message", grey1 + "[PM from Bob: hi]", CHAT_PERSONAL, 1},
        {"a private message of another", grey1 + "[PM from Ann: hi]", CHAT_PERSONAL, 0},
        {"local chat", grey1 + "Bob: hello", CHAT_LOCAL, 1},
        {"a summon notice", grey1 + "(*) Bob summoned a rabbit", CHAT_LOCAL, 1},
        {"a name with another character: its first word", grey1 + "B?b: hi", CHAT_LOCAL, 0},
        {"a channel line as received", grey1 + "[Bob]: hi", CHAT_CHANNEL2, 1},
        {"guild chat", grey1 + "#GM from Bob: hi", CHAT_GUILD, 1},
        {"moderator chat", grey1 + "#Mod Chat from Bob: hi", CHAT_MOD, 1},
        {"a server line by its first word", grey1 + "Bob wants to trade with you", CHAT_SERVER, 1},
        {"moderator private messages are never ignored", grey1 + "[Mod PM from Bob: hi]", CHAT_SPECIAL_PM, 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ignored(r.line, r.channel), r.result) << r.name;
}

TEST_F(Ignores, APassedPrivateMessageRemembersItsSender)
{
    EXPECT_EQ(ignored(grey1 + "[PM from Ann: hi]", CHAT_PERSONAL), 0);
    EXPECT_STREQ(last_pm_from, "Ann");
    add_to_ignore_list("Bob", 0);
    EXPECT_EQ(ignored(grey1 + "[PM from Bob: hi]", CHAT_PERSONAL), 1);
    // The dropped message left the remembered sender alone, so an ignored player does not take
    // Ann's place.
    EXPECT_STREQ(last_pm_from, "Ann");
}

TEST_F(Ignores, NamesStopAtTheKindsStopBytes)
{
    const struct {
        std::string text;
        // The kind chooses the bytes that end a name and pos is where it begins: "[Bob]: hi" is
        // read from 1, past the bracket, and kind 3 stops at the closing one.
        int kind, pos;
        const char *name;
    } rows[] = {
        {"Bob: hi", 0, 0, "Bob"},       {"Bob hi", 0, 0, "Bob"},
        {"Bob\x85hi", 1, 0, "Bob"},     {"Bob\thi", 2, 0, "Bob"},
        {"[Bob]: hi", 3, 1, "Bob"},     {"Bob-Guild: hi", 4, 0, "Bob"},
        {"Averyveryverylongname", 0, 0, "Averyveryveryl" "o"},
    };
    for (const auto &r : rows) {
        // Room for 15 characters and the ending zero, so the name of 21 characters comes back cut
        // to 15, and the returned length is that of the cut name.
        char name[16];
        const int n = get_name_from_text(r.text.c_str(), static_cast<int>(r.text.size()), r.kind, r.pos, name);
        EXPECT_STREQ(name, r.name) << r.text;
        EXPECT_EQ(n, static_cast<int>(std::strlen(r.name))) << r.text;
    }
    EXPECT_EQ(name_is_valid("Bob_2"), 1);
    EXPECT_EQ(name_is_valid("B?b"), 0);
}

TEST_F(Ignores, ListingNamesEveryIgnoredPlayer)
{
    list_ignores();
    EXPECT_EQ(newest_text(), grey1 + "You are ignoring no one!");
    add_to_ignore_list("Bob", 0);
    add_to_ignore_list("Ann", 0);
    list_ignores();
    // Names follow in the order of adding, not sorted.
    EXPECT_EQ(newest_text(), grey1 + "You are currently ignoring:\nBob, Ann");
}

} // namespace
