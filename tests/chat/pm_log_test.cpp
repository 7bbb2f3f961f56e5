// The away state: going away by idle time (the chat line and the SIT_DOWN message), answering private
// messages once per sender, the PM log by whole sender names, and the summary on return.
#include <gtest/gtest.h>

#include <string>

#include "chat_fixtures.h"
#include "session/login.h"

namespace {

using namespace chat_test;

// Sent messages are compared as raw bytes, the type byte first and its data after it.
const std::string sit_down = std::string("\x07\x01", 2);   // SIT_DOWN, 1: sit

// Every test starts standing, just active, with an idle limit of five minutes and the answer
// "brb". Tests reach the away state either through the idle check or by calling go_afk directly,
// and Mentions below builds on the same start.
class Away : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // lines below would still run.
        if (IsSkipped())
            return;
        afk_time = 5 * 60000;
        last_action_time = cur_time;
        // 125 is 2 * 60 + 5, which the log entries show as "<2:05>".
        real_game_minute = 125;   // 2:05
        safe_strncpy(afk_message, "brb", sizeof(afk_message));
    }
    // As a member it exists before SetUp and until after TearDown, so it covers the whole test. A
    // test that wants a seated character assigns you_sit itself.
    qd_test::scoped_override<int> sitting_{you_sit, 0};   // the actors' record of our actor, standing

    static void idle_for(uint32_t ms)
    {
        // The clock stays put and the last action moves back instead. With 0 the last action is
        // now, which the check takes as the player's return.
        last_action_time = cur_time - ms;
        check_afk_state();
    }
    static void pm_from(const std::string &name, const std::string &text)
    {
        std::string line = grey1 + "[PM from " + name + ": " + text + "]";
        // The filter is told of 8192 bytes of room, so the string must really have them. From here
        // on size() is 8192, and the text's length has to come from strlen, which stops at the
        // first padding byte.
        line.resize(8192, '\0');
        filter_or_ignore_text(line.data(), static_cast<int>(std::strlen(line.c_str())), 8192, CHAT_PERSONAL);
    }
    // The lines printed since slot `from`.
    static std::vector<std::string> printed_since(int from)
    {
        std::vector<std::string> lines;
        // The newest slot is included. If nothing was printed, `from` is last_message + 1 and the
        // list stays empty.
        for (int i = from; i <= last_message; ++i)
            lines.push_back(slot_text(i));
        return lines;
    }
};

TEST_F(Away, IdleTimeSitsDownAnswersEachSenderOnceAndSummarises)
{
    // The limit itself does not count: 300,000 ms leaves the player present, 300,001 ms sends him
    // away.
    idle_for(5 * 60000);   // exactly the idle time: not yet
    EXPECT_EQ(afk, 0);
    idle_for(5 * 60000 + 1);
    EXPECT_EQ(afk, 1);
    EXPECT_EQ(newest_text(), green1 + "Going AFK");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], sit_down);

    pm_from("Bob", "hi");
    // The second message is logged but not answered, so the two messages sent are SIT_DOWN and one
    // reply.
    pm_from("Bob", "are you there?");
    ASSERT_EQ(sent().size(), 2u);
    // The literal is split because B is a hex digit: written together, "\x02B" would be read as
    // one byte, 0x2B.
    EXPECT_EQ(sent()[1], "\x02" "Bob brb");   // SEND_PM "name message"
    ASSERT_EQ(pm_log.senders.size(), 1u);
    EXPECT_EQ(pm_log.senders[0].msg_count, 2);
    EXPECT_EQ(pm_log.total_msgs, 2);
    // An entry is the game time and the sender's name, followed by the whole line with its colour
    // code.
    EXPECT_EQ(pm_log.senders[0].messages[0], "<2:05> Bob: " + grey1 + "[PM from Bob: hi]");

    // Taken before the return, so that the comparison covers just the lines the return prints.
    const int from = last_message + 1;
    idle_for(0);   // a key press
    EXPECT_EQ(afk, 0);
    const std::vector<std::string> expected = {
        green1 + "Not AFK any more",
        green2 + "You have 2 new messages from the following people: ",
        green2 + "#:" + std::string(10, ' ') + "Names:" + std::string(9, ' ') + "Messages:",
        green2 + " 1:              Bob          2",
        green2 + "To print the messages from the different people type #msg <number> or #msg all to view them all",
    };
    EXPECT_EQ(printed_since(from), expected);

    // The summary numbers senders from 1 and print_message counts from 0, so "#msg 2" arrives as
    // 1. That is one past the only sender, and nothing is printed.
    const int before = last_message;
    print_message(1);   // "#msg 2" with one sender
    EXPECT_EQ(last_message, before);
    // The log outlives the away state: after the return both messages can still be printed, oldest
    // first.
    print_message(0);
    EXPECT_EQ(printed_since(before + 1), (std::vector<std::string>{blue1 + "<2:05> Bob: " + grey1 + "[PM from Bob: hi]",
                                                                  blue1 + "<2:05> Bob: " + grey1 +
                                                                      "[PM from Bob: are you there?]"}));
}

TEST_F(Away, ASeatedCharacterStaysSeatedAndADisconnectedOneNeverGoesAway)
{
    // SIT_DOWN goes out only for a standing character, so the player goes away here without a
    // message.
    you_sit = 1;
    idle_for(5 * 60000 + 1);
    EXPECT_EQ(afk, 1);
    EXPECT_TRUE(sent().empty());
    // Without coming back first, afk would still be 1 and the checks for 0 below could not pass.
    go_ifk();

    set_stand_in_connected(0);
    idle_for(60 * 60000);
    EXPECT_EQ(afk, 0);
    // Connected again, so that the zero limit alone explains the next result. An afk_time of 0
    // turns the idle check off; it does not mean going away at once.
    set_stand_in_connected(1);
    afk_time = 0;
    idle_for(60 * 60000);
    EXPECT_EQ(afk, 0);
}

TEST_F(Away, SendersAreKeptByWholeNames)
{
    go_afk();
    pm_from("Alice", "one");
    // "Al" is the beginning of "Alice" and must still get its own entry, while "ALICE" differs
    // only in case and joins the first one, which keeps the spelling it was created with.
    pm_from("Al", "two");
    pm_from("ALICE", "three");
    ASSERT_EQ(pm_log.senders.size(), 2u);
    EXPECT_EQ(pm_log.senders[0].name, "Alice");
    EXPECT_EQ(pm_log.senders[0].msg_count, 2);
    EXPECT_EQ(pm_log.senders[1].name, "Al");
    EXPECT_EQ(pm_log.senders[1].msg_count, 1);
    ASSERT_EQ(sent().size(), 3u);   // SIT_DOWN and one answer each
    EXPECT_EQ(sent()[2], "\x02" "Al brb");
}

TEST_F(Away, WithoutAnAwayMessageNothingIsSentButAllIsLogged)
{
    afk_message[0] = 0;
    // Seated, so that no SIT_DOWN goes out and the empty list below speaks for the answers alone.
    you_sit = 1;
    go_afk();
    pm_from("Bob", "hi");
    // This call only answers and does not log, which is why the total below is 1, from Bob's
    // message.
    send_afk_message("Carl: hello", 11, CHAT_LOCAL);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(pm_log.total_msgs, 1);
}

TEST_F(Away, LocalMentionsAreLoggedUnderTheSpeakerAndAnsweredOnce)
{
    you_sit = 1;
    go_afk();
    // The direct call takes the line without a colour code, and the length is that of the bare
    // text, 16 here.
    add_message_to_pm_log("Bob: hello alice", 16, CHAT_LOCAL);
    add_message_to_pm_log("Bob: still there alice?", 23, CHAT_LOCAL);
    add_message_to_pm_log("nospace", 7, CHAT_LOCAL);   // no "Name: " before the text: not logged
    ASSERT_EQ(pm_log.senders.size(), 1u);
    EXPECT_EQ(pm_log.senders[0].name, "Bob");
    EXPECT_EQ(pm_log.senders[0].messages[0], "<2:05> Bob: hello alice");
    EXPECT_EQ(sent(), std::vector<std::string>{"\x02" "Bob brb"});

    // A local speaker's name ends at the colon, a server line's at the first space. The rows share
    // the log filled above, so Bob counts as answered before the loop begins.
    const struct {
        const char *text;
        uint8_t channel;
        const char *sent;
    } answers[] = {
        {"Carl: hello", CHAT_LOCAL, "\x02" "Carl brb"},
        {"Dora hello", CHAT_SERVER, "\x02" "Dora brb"},
        {"Eddy", CHAT_SERVER, "\x02" "Edd brb"},   // no end of the name: its last byte goes
        {"Bob: again", CHAT_LOCAL, nullptr},       // already answered
    };
    for (const auto &a : answers) {
        rec().sent.clear();
        send_afk_message(a.text, static_cast<int>(std::strlen(a.text)), a.channel);
        EXPECT_EQ(sent(), a.sent ? std::vector<std::string>{a.sent} : std::vector<std::string>{}) << a.text;
    }
}

TEST_F(Away, TheSummaryCountsTheWebAddressesSeenWhileAway)
{
    // This address comes before going away and is left out of the summary: three are found in all,
    // two are reported.
    find_all_url("see http://a.example", 20);
    you_sit = 1;
    go_afk();
    find_all_url("http://b.example and www.c.example", 34);
    const int from = last_message + 1;
    go_ifk();
    // With no private messages logged, the summary leaves out the table of senders.
    EXPECT_EQ(printed_since(from), (std::vector<std::string>{green1 + "Not AFK any more", green2 + "URL seen while AFK: 2"}));
}

} // namespace

namespace {

using namespace chat_test;

// Adds the player's own name to the away state, since a mention is found by comparing the line
// with it.
class Mentions : public Away {
protected:
    void SetUp() override
    {
        Away::SetUp();
        if (IsSkipped())
            return;
        set_username("Alice");
    }
    void TearDown() override
    {
        // The name is global and would otherwise carry over into later tests.
        set_username("");
        Away::TearDown();
    }
    static int mentions(const char *text, int flag = 0)
    {
        return is_talking_about_me(text, static_cast<int>(std::strlen(text)), flag);
    }
};

TEST_F(Mentions, TheWholeNameAfterTheSpeakerIsAMention)
{
    // A letter directly before or after the name spoils the match, a digit after it or a colour
    // byte before it does not. Lines starting with "[" or "#" are passed over with flag 0, flag 1
    // lets the bracketed speaker through, and the player's own line is no mention.
    const struct {
        const char *text;
        int flag, result;
    } rows[] = {
        {"Bob: hello alice", 0, 1},    {"Bob: hello ALICE!", 0, 1},   {"Bob: helloalice", 0, 0},
        {"Bob: hello alicea", 0, 0},   {"Bob: alice2 here", 0, 1},    {"[Bob]: alice", 0, 0},
        {"#Bob: alice", 0, 0},         {"[Bob]: alice", 1, 1},        {"Alice: hello", 0, 0},
        {"Bob: hi \x85" "alice", 0, 1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(mentions(r.text, r.flag), r.result) << r.text;
    // 5 + 190 + 6 make 201 bytes, so the line is passed over although it ends in the name.
    const std::string long_line = "Bob: " + std::string(190, 'x') + " alice";
    EXPECT_EQ(mentions(long_line.c_str()), 0) << "longer than 198 bytes";
}

TEST_F(Mentions, WhileAwayAMentionIsLoggedOrAnswered)
{
    you_sit = 1;
    go_afk();
    // With afk_local set the mention goes to the log and is answered; without it, below, it is
    // only answered.
    afk_local = 1;
    std::string line = grey1 + "Bob: hello alice";
    line.resize(8192, '\0');
    // 17 is the colour byte and the 16 bytes of text.
    filter_or_ignore_text(line.data(), 17, 8192, CHAT_LOCAL);
    ASSERT_EQ(pm_log.senders.size(), 1u);
    EXPECT_EQ(pm_log.senders[0].messages[0], "<2:05> Bob: hello alice");
    EXPECT_EQ(sent(), std::vector<std::string>{"\x02" "Bob brb"});

    afk_local = 0;
    rec().sent.clear();
    std::string other = grey1 + "Carl: alice?";
    other.resize(8192, '\0');
    filter_or_ignore_text(other.data(), 13, 8192, CHAT_LOCAL);
    EXPECT_EQ(pm_log.senders.size(), 1u) << "answered, not logged";
    EXPECT_EQ(sent(), std::vector<std::string>{"\x02" "Carl brb"});
}

} // namespace
