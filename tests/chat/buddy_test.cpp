// The buddy list as the server's buddy events keep it: log-on, log-off and online notices, names that
// begin other names, the full table, names in text, the request queue and the sorting of the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chat/buddy.h"
#include "chat/buddy_window.h"
#include "chat_fixtures.h"

namespace {

using namespace chat_test;

// A function-local static lets count_notice, which gets no fixture pointer, reach the counter. It
// outlives each test, so SetUp sets it back to 0.
int &notices()
{
    static int n = 0;
    return n;
}

// Feeds raw BUDDY_EVENT data to the handler and looks at three results: the table through find(),
// the chat lines through printed() and the notice signal through notices().
class Buddies : public ChatTest {
protected:
    static void count_notice(void *) { ++notices(); }
    void SetUp() override
    {
        ChatTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // too. TearDown makes the same test and undoes only what was really set up.
        if (IsSkipped())
            return;
        notices() = 0;
        buddy_notice_printed.subscribe(count_notice);
        buddy_log_notice = 1;
        init_buddy();
        // Taken last, so lines printed during the setup are not counted as the test's own.
        lines_before_ = last_message;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            destroy_buddy_queue();
            buddy_notice_printed.unsubscribe(count_notice);
        }
        ChatTest::TearDown();
    }

    // The BUDDY_EVENT data as the server sends it.
    static void event(int kind, int type, const std::string &name)
    {
        // The type byte is present only for kind 1, an addition or change; a removal has the name
        // right after the kind. The name has no closing zero, its end follows from the size.
        std::string data(1, static_cast<char>(kind));
        if (kind == 1)
            data.push_back(static_cast<char>(type));
        data += name;
        handle_buddy_event(ubytes(data), static_cast<int>(data.size()));
    }
    static const buddy_entry *find(const std::string &name)
    {
        // The type decides whether an entry is in use, not its name. The match is exact, letter
        // case included, so tests can check how a name is stored.
        for (const buddy_entry &e : buddy_list)
            if (e.type != BUDDY_EMPTY && name == e.name)
                return &e;
        return nullptr;
    }
    // The lines printed since the test began.
    std::vector<std::string> printed() const
    {
        std::vector<std::string> lines;
        for (int i = lines_before_ + 1; i <= last_message; ++i)
            lines.push_back(slot_text(i));
        return lines;
    }

    int lines_before_ = -1;
};


TEST_F(Buddies, OfflineBuddyLogsOnAndOff)
{
    // A buddy who is first heard of as offline enters the table without a line or a notice.
    event(1, BUDDY_OFFLINE, "Bob");
    ASSERT_NE(find("Bob"), nullptr);
    EXPECT_EQ(find("Bob")->type, BUDDY_OFFLINE);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(notices(), 0);

    event(1, 0, "Bob");
    EXPECT_EQ(find("Bob")->type, 0);
    event(1, 2, "bob");   // a colour change, in other letter case
    EXPECT_EQ(find("Bob")->type, 2);
    EXPECT_STREQ(find("Bob")->name, "Bob") << "the stored name stays";
    event(1, 2, "Bob");   // the same type again
    event(1, BUDDY_OFFLINE, "BOB");
    EXPECT_EQ(printed(), (std::vector<std::string>{green1 + "Bob has logged on.", green1 + "BOB has logged off."}))
        << "only the changes from and to offline are told, with the event's name";
    // Five events, but only the two that cross between offline and online raise the signal.
    EXPECT_EQ(notices(), 2);
    EXPECT_EQ(count_buddies(), 1);
}

TEST_F(Buddies, NewOnlineBuddyIsAnnouncedUnlessNoticesAreOff)
{
    event(1, 3, "Carol");
    EXPECT_EQ(printed(), std::vector<std::string>{green1 + "Carol is online."});

    buddy_log_notice = 0;
    event(1, 1, "Dave");
    event(1, BUDDY_OFFLINE, "Carol");
    // Still just Carol's first line: neither Dave's arrival nor Carol's log-off was printed.
    EXPECT_EQ(printed().size(), 1u);
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(find("Carol")->type, BUDDY_OFFLINE) << "the table changes the same way";
    EXPECT_EQ(find("Dave")->type, 1);
}

TEST_F(Buddies, NoticeIsCutTo34Bytes)
{
    const std::string name(31, 'n');
    event(1, 0, name);
    // 31 letters and the 11 of " is online." make 42, so the cut leaves the name and " is". The
    // colour byte in front is not part of the 34.
    EXPECT_EQ(printed(), std::vector<std::string>{green1 + (name + " is online.").substr(0, 34)});
}

// Both the change and the removal must compare whole names; a prefix match would let an event for
// Ann hit Anne.
TEST_F(Buddies, NamesThatBeginOtherNamesAreKeptApart)
{
    event(1, 0, "Ann");
    event(1, 0, "Anne");
    event(1, 1, "Ann");
    EXPECT_EQ(find("Ann")->type, 1);
    EXPECT_EQ(find("Anne")->type, 0);
    event(0, 0, "Ann");
    EXPECT_EQ(find("Ann"), nullptr);
    EXPECT_NE(find("Anne"), nullptr);
    event(0, 0, "Zed");   // not in the table
    EXPECT_EQ(count_buddies(), 1);
}

TEST_F(Buddies, LongAndMalformedEvents)
{
    event(1, 0, std::string(40, 'x'));
    ASSERT_NE(find(std::string(31, 'x')), nullptr) << "a name is cut to 31 characters";
    // The removal cuts the name to 31 characters as well, otherwise the long name would never
    // match its stored form.
    event(0, 0, std::string(40, 'x'));
    EXPECT_EQ(count_buddies(), 0);

    // Kind and type but no name: nothing may be added.
    const unsigned char short_event[] = {1, 0};
    handle_buddy_event(short_event, 2);
    const unsigned char other_kind[] = {7, 0, 'A', 'l'};
    handle_buddy_event(other_kind, 4);
    EXPECT_EQ(count_buddies(), 0);
}

TEST_F(Buddies, HundredAndFirstBuddyIsIgnored)
{
    for (int i = 0; i < MAX_BUDDY; ++i)
        event(1, BUDDY_OFFLINE, "b" + std::to_string(i));
    EXPECT_EQ(count_buddies(), MAX_BUDDY);
    event(1, 0, "Late");
    EXPECT_EQ(find("Late"), nullptr);
    EXPECT_EQ(count_buddies(), MAX_BUDDY);
    // Late came as online, which is normally announced, so the empty list shows that a buddy who
    // finds no room is not announced either.
    EXPECT_TRUE(printed().empty());

    event(0, 0, "b50");
    event(1, 0, "Late");
    EXPECT_NE(find("Late"), nullptr) << "a freed entry is reused";

    clear_buddy();
    EXPECT_EQ(count_buddies(), 0);
}

TEST_F(Buddies, NamesInText)
{
    event(1, 0, "Bob");
    // In the first case the literal is split because B is a hex digit and would be read as part of
    // the \x85 escape. That leading colour byte is skipped, and the name must then end at a space
    // or the end of the text: a colon, further letters or a leading space all fail.
    struct {
        std::string text;
        int expected;
    } cases[] = {
        {"\x85" "Bob says hello", 1}, {"bob", 1}, {"Bob: hi", 0}, {"Bobby", 0}, {"", 0}, {" Bob", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_in_buddylist(c.text.c_str()), c.expected) << c.text;
    EXPECT_EQ(is_in_buddylist(nullptr), 0);
}

TEST_F(Buddies, RequestQueue)
{
    EXPECT_EQ(buddy_requests_pending(), 0);
    add_buddy_confirmation("Eve");
    add_buddy_confirmation("Frank");
    add_buddy_confirmation("Gina");
    // The answer is yes or no, not a count: three requests are waiting and it is still 1.
    EXPECT_EQ(buddy_requests_pending(), 1);
    // Takes the request out of the middle of the queue, ignoring letter case, so the second try
    // finds nothing and the others keep their order.
    EXPECT_EQ(accept_buddy_console_command("FRANK"), 1);
    EXPECT_EQ(accept_buddy_console_command("Frank"), 0);
    for (const char *expected : {"Eve", "Gina"}) {
        char *name = take_buddy_request();
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, expected);
        // The caller owns the returned name and releases it with free().
        std::free(name);
    }
    EXPECT_EQ(buddy_requests_pending(), 0);
}

TEST_F(Buddies, SortedByTypeThenNameIgnoringCase)
{
    event(1, BUDDY_OFFLINE, "alf");
    event(1, 4, "Yan");
    event(1, 0, "bea");
    event(1, 0, "Abe");
    event(1, 1, "Rex");
    sort_buddy_list();
    std::vector<std::string> order;
    for (const buddy_entry &e : buddy_list)
        order.emplace_back(e.name);
    // Offline sorts after the online types and empty entries come last, so the sixth name is the
    // first unused entry.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6),
              (std::vector<std::string>{"Abe", "bea", "Rex", "Yan", "alf", ""}));
    EXPECT_EQ(buddy_list[MAX_BUDDY - 1].type, BUDDY_EMPTY);
}

TEST_F(Buddies, CommandsAreSentAsRawText)
{
    EXPECT_GT(send_buddy_command("#add_buddy", "Zoe"), 0);
    const std::string long_name(300, 'q');
    send_buddy_command("#del_buddy", long_name.c_str());
    ASSERT_EQ(sent().size(), 2u);
    // The length is given because the text starts with a zero byte, where a plain literal would
    // end: one byte and the 14 of the command.
    EXPECT_EQ(sent()[0], std::string("\0#add_buddy Zoe", 15));
    // The limit covers command and name together: "#del_buddy " takes 11 bytes, which leaves 242
    // of the 300 letters.
    EXPECT_EQ(sent()[1].size(), 1u + 253u) << "the text is cut to 253 bytes";
    EXPECT_EQ(sent()[1].substr(0, 12), std::string("\0#del_buddy ", 12));
}

} // namespace
