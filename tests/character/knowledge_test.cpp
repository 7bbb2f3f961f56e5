// The knowledge list and its messages, the item tags, research progress with its rate and estimate, the
// "#research" round trip and the notice of a book the client has no name for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/knowledge.h"
#include "character/stats.h"
#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"
#include "support/data_folder.h"
#include "support/log_capture.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"

namespace {

// The knowledge table, the research state and our own statistics are globals, so each test starts
// with them blank and leaves the last two blank behind it.
class Knowledge : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A derived fixture is a suite of its own and runs this function again; the static makes
        // the translations load once per process all the same.
        static const bool translated = (init_translatables(), true);
        (void)translated;
    }
    void SetUp() override
    {
        knowledge = {};
        for (knowledge_entry &e : knowledge_list)
            e = {};
        your_info = {};
        // 65535 stands for no book being researched. The zero left by the line above would mean
        // entry 0 of the table.
        your_info.researching = 65535;
    }
    void TearDown() override
    {
        knowledge = {};
        your_info = {};
    }
    // Sets the book and its progress in points, as done out of all; the id is cut to 16 bits.
    static void research(int id, int done, int all)
    {
        your_info.researching = static_cast<uint16_t>(id);
        your_info.research_completed = done;
        your_info.research_total = all;
    }
    static std::string eta()
    {
        char text[64];
        get_research_eta_str(text, sizeof text);
        return text;
    }
};

TEST_F(Knowledge, TheListMessageSetsEachBitsKnowledgeAndClearsTheRest)
{
    // Lies beyond the 16 entries that two bytes describe, so its flag goes only if the message
    // also clears what it doesn't mention.
    knowledge_list[100].present = 1;
    // The lowest bit comes first: 0x05 sets entries 0 and 2, and bit 7 of the second byte sets
    // entry 8 + 7 = 15.
    const unsigned char data[] = {0x05, 0x80};
    get_knowledge_list(2, data);
    std::vector<int> known;
    for (int i = 0; i < KNOWLEDGE_LIST_SIZE; ++i)
        if (knowledge_list[i].present)
            known.push_back(i);
    EXPECT_EQ(known, (std::vector<int>{0, 2, 15}));
}

TEST_F(Knowledge, AListMessageLongerThanTheTableCountsOnlyItsFirst128Bytes)
{
    // The table's 1024 entries need 128 bytes, while 200 bytes carry 1600 bits; the bits past
    // entry 1023 have to be ignored.
    std::vector<unsigned char> data(200, 0xFF);
    get_knowledge_list(static_cast<int>(data.size()), data.data());
    EXPECT_TRUE(knowledge_list[KNOWLEDGE_LIST_SIZE - 1].present);
    int known = 0;
    for (const knowledge_entry &e : knowledge_list)
        known += e.present;
    EXPECT_EQ(known, KNOWLEDGE_LIST_SIZE);
}

TEST_F(Knowledge, ANewKnowledgeOutsideTheTableChangesNothing)
{
    // Ids run from 0 to 1023, so the first two calls lie just outside at either end and the third
    // sets the last entry.
    get_new_knowledge(1024);
    get_new_knowledge(-1);
    get_new_knowledge(1023);
    int known = 0;
    for (const knowledge_entry &e : knowledge_list)
        known += e.present;
    EXPECT_EQ(known, 1);
    EXPECT_TRUE(knowledge_list[1023].present);
}

TEST_F(Knowledge, TheDescriptionKeepsAt399CharactersAndAsksForARewrap)
{
    // Of the 500 characters the first 399 are kept, followed by the terminator that lets the
    // result be read back as a C string.
    const std::string text(500, 'x');
    set_knowledge_string(reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    EXPECT_EQ(std::string(knowledge.raw_knowledge_string), text.substr(0, 399));
    EXPECT_EQ(knowledge.rewrap_knowledge_now, 1);
}

TEST_F(Knowledge, TheItemTagFollowsTheKnownFlagAndTheResearch)
{
    research(12, 0, 10);
    EXPECT_STREQ(get_knowledge_state_tag(12), " (reading)");
    EXPECT_STREQ(get_knowledge_state_tag(13), " (unread)");
    // Book 12 is still the one being researched, but once known it is tagged as read: the flag
    // wins over the research.
    get_new_knowledge(12);
    EXPECT_STREQ(get_knowledge_state_tag(12), " (read)");
    // The first id past the table gets an empty tag instead of "unread".
    EXPECT_STREQ(get_knowledge_state_tag(1024), "");
    research(65535, 0, 0);
    knowledge_list[12].present = 0;
    EXPECT_STREQ(get_knowledge_state_tag(12), " (unread)");
}

// The rate is in minutes per point, not points per minute: 70 points left at 0.5 make 35 minutes.
// At 0.011 they make 0.77, which falls under one minute. A negative rate means it isn't known yet,
// and a total of 0 must not pass for a finished book although nothing is left.
TEST_F(Knowledge, TheEstimateNamesTheMinutesLeftOrSaysLessOrCompleted)
{
    struct row {
        int done, all;
        float rate;
        const char *shown;
    } rows[] = {
        {30, 100, 0.5f, "ETA: 35 minutes"},
        {99, 100, 1.0f, "ETA: 1 minute"},
        {30, 100, 0.011f, "Less than a minute"},
        {30, 100, -1.0f, "Less than a minute"},   // no rate yet
        {100, 100, 0.5f, "COMPLETED"},
        {0, 0, 0.5f, "Less than a minute"},   // nothing to research
    };
    for (const row &r : rows) {
        research(5, r.done, r.all);
        knowledge.research_rate = r.rate;
        EXPECT_EQ(eta(), r.shown) << r.done << "/" << r.all << " at " << r.rate;
    }
}

TEST_F(Knowledge, TheFractionIsAtMostOneAndZeroWithoutATotal)
{
    research(5, 30, 100);
    EXPECT_FLOAT_EQ(get_research_fraction(), 0.3f);
    // More points than the total are cut to a full bar.
    research(5, 150, 100);
    EXPECT_FLOAT_EQ(get_research_fraction(), 1.0f);
    // Without a total there is nothing to divide by, so the fraction is 0.
    research(5, 30, 0);
    EXPECT_FLOAT_EQ(get_research_fraction(), 0.0f);
}

TEST_F(Knowledge, TheRateFollowsThePointsBetweenTwoStatsMessages)
{
    // The first guess is 2 / (reasoning + will), here 2 / (6 + 2) = 0.25 minutes per point.
    your_info.rea.cur = 6;
    your_info.wil.cur = 2;
    research(5, 30, 100);
    update_research_rate();   // the first reading guesses from reasoning and will
    EXPECT_FLOAT_EQ(knowledge.research_rate, 0.25f);
    research(5, 34, 100);
    // Raising reasoning moves the guess to 2 / 22, about 0.09, so the 0.25 expected next has to
    // come from the points gained: 34 - 30 = 4 in a minute is 1 / 4.
    your_info.rea.cur = 20;
    update_research_rate();
    EXPECT_FLOAT_EQ(knowledge.research_rate, 0.25f);   // 4 points in a minute
    update_research_rate();                             // nothing gained: unchanged
    EXPECT_FLOAT_EQ(knowledge.research_rate, 0.25f);
    // The change of id matters here: the 10 points of book 6 aren't measured against the 34 of
    // book 5. They become the starting point for the next reading.
    research(6, 10, 100);   // a new book: back to the guess
    update_research_rate();
    EXPECT_FLOAT_EQ(knowledge.research_rate, 2.0f / 22.0f);
    EXPECT_EQ(knowledge.last_research_completed, 10);
}

TEST_F(Knowledge, WithoutAttributesTheRateStaysUnknown)
{
    // Reasoning and will are both 0 after SetUp, which leaves the guess without a divisor; the
    // rate stays negative and the estimate falls back to its shortest text.
    research(5, 30, 100);
    update_research_rate();
    EXPECT_LT(knowledge.research_rate, 0.0f);
    EXPECT_EQ(eta(), "Less than a minute");
}

TEST_F(Knowledge, TheResearchReplyIsSwallowedOnlyWhileOurRequestIsOut)
{
    qd_test::RecordedClientMessages sent;
    const char reply[] = "You are researching Magic. Research points left: 70/100.";
    research(5, 0, 0);
    EXPECT_EQ(get_true_knowledge_info(reply), 0);   // typed by the player: shown, nothing changes
    EXPECT_EQ(your_info.research_total, 0);

    // Sends "#research" as a chat message and notes that a reply is due; only then is a matching
    // line taken for ours and kept from the player.
    request_true_knowledge_info();
    ASSERT_EQ(sent.get().size(), 1u);
    const std::vector<unsigned char> &frame = sent.get()[0];
    ASSERT_GE(frame.size(), 3u);
    // The text begins after the message byte and the two length bytes, which is why the size is
    // asserted first.
    EXPECT_NE(std::string(frame.begin() + 3, frame.end()).find("#research"), std::string::npos);
    EXPECT_EQ(get_true_knowledge_info(reply), 1);
    // The reply gives the points left, so 70 of 100 left means 30 completed.
    EXPECT_EQ(your_info.research_completed, 30);
    EXPECT_EQ(your_info.research_total, 100);
    EXPECT_EQ(get_true_knowledge_info(reply), 0);   // one reply per request
}

TEST_F(Knowledge, AResearchReplyWithoutNumbersOrWithMoreLeftThanInAllIsSwallowedAndChangesNothing)
{
    qd_test::RecordedClientMessages sent;
    // With 120 of 100 left the completed points would be -20, so the numbers are refused and 3 of
    // 10 stays. Both replies are still swallowed, since they answer our request, and each needs a
    // request of its own because one reply uses it up.
    for (const char *reply : {"You are researching Magic.", "You are researching Magic. Research points left: 120/100."}) {
        research(5, 3, 10);
        request_true_knowledge_info();
        EXPECT_EQ(get_true_knowledge_info(reply), 1) << reply;
        EXPECT_EQ(your_info.research_completed, 3) << reply;
        EXPECT_EQ(your_info.research_total, 10) << reply;
    }
}

TEST_F(Knowledge, NothingResearchedSendsNoRequest)
{
    qd_test::RecordedClientMessages sent;
    request_true_knowledge_info();
    EXPECT_TRUE(sent.get().empty());
    // With no reply marked as due, the answer to a "#research" typed by the player is still shown.
    EXPECT_EQ(knowledge.waiting_for_true_knowledge_info, 0);
}

TEST_F(Knowledge, ABookWithoutANameIsToldOnceUntilTheResearchChanges)
{
    qd_test::PrintedLines printed;
    // The names are all blank in this test, so it is the count that decides: book 300 lies past
    // the 250 named entries and book 12 doesn't.
    knowledge.knowledge_count = 250;
    research(300, 0, 10);
    check_book_known();
    check_book_known();
    research(12, 0, 10);   // a named one: nothing said
    check_book_known();
    // Checking book 12 in between made the client forget that 300 had been told, so the notice
    // comes a second time.
    research(300, 0, 10);
    check_book_known();
    std::vector<std::string> lines;
    for (const qd_test::printed_line &l : printed.lines()) {
        lines.push_back(l.text);
        EXPECT_EQ(l.colour, c_red2);
        EXPECT_EQ(l.channel, CHAT_SERVER);
    }
    const std::string notice = "Researching book not yet known to the client.  Don't worry, reading it will count!";
    EXPECT_EQ(lines, (std::vector<std::string>{notice, notice}));
}

class KnowledgeFile : public Knowledge {
protected:
    qd_test::DataFolder data;
    void write_list(const std::string &text) { data.write("languages/en/knowledge.lst", text); }
};

TEST_F(KnowledgeFile, EachLineNamesItsEntryCutTo39CharactersInLatin1)
{
    // A short line keeps its line end in the name. The line of 60 is cut to 39 and loses it, and
    // its remainder doesn't become an entry, so the count is 3. The two UTF-8 bytes of the third
    // line turn into the single Latin-1 byte 0xE4.
    write_list("Magic\n" + std::string(60, 'a') + "\nK\xc3\xa4se\n");
    load_knowledge_list();
    EXPECT_EQ(knowledge.knowledge_count, 3);
    EXPECT_STREQ(knowledge_list[0].name, "Magic\n");
    EXPECT_EQ(std::string(knowledge_list[1].name), std::string(39, 'a'));
    EXPECT_STREQ(knowledge_list[2].name, "K\xe4se\n");
}

TEST_F(KnowledgeFile, LinesPastTheTableAreLeftOutWithAWarning)
{
    std::string text;
    // Five lines more than the table holds; k1023 is the last to get an entry, and the count stops
    // at the table's size.
    for (int i = 0; i < KNOWLEDGE_LIST_SIZE + 5; ++i)
        text += "k" + std::to_string(i) + "\n";
    write_list(text);
    qd_test::LogCapture log;
    load_knowledge_list();
    EXPECT_EQ(knowledge.knowledge_count, KNOWLEDGE_LIST_SIZE);
    EXPECT_STREQ(knowledge_list[KNOWLEDGE_LIST_SIZE - 1].name, "k1023\n");
    EXPECT_TRUE(log.contains("knowledge.lst"));
}

TEST_F(KnowledgeFile, AMissingFileIsLoggedAndLeavesTheTableEmpty)
{
    // Left over from an earlier list: loading has to clear the names even when there is no file to
    // replace them.
    std::snprintf(knowledge_list[0].name, sizeof knowledge_list[0].name, "old");
    qd_test::LogCapture log;
    load_knowledge_list();
    EXPECT_EQ(knowledge.knowledge_count, 0);
    EXPECT_STREQ(knowledge_list[0].name, "");
    EXPECT_TRUE(log.contains("\"knowledge.lst\""));
}

// "#knowledge" and its -read, -unread and -total: the entries whose names hold the text in any case, each
// cut at its first line end, in the colours of read, being researched and unread, then the count of those
// read among the matching.
TEST_F(Knowledge, TheKnowledgeCommandListsTheMatchingEntries)
{
    const struct {
        const char *name;
        unsigned char present;
    } entries[] = {{"Book of Fire", 1}, {"Book of Ice", 0}, {"Stone lore\nsecond line", 0}, {"", 1}, {"Fire walking", 1}};
    for (int i = 0; i < 5; ++i) {
        safe_strncpy(knowledge_list[i].name, entries[i].name, sizeof knowledge_list[i].name);
        knowledge_list[i].present = entries[i].present;
    }
    knowledge.knowledge_count = 5;
    // As the command table hands it over: the text after the command word; and the entry researched.
    auto run = [](int researched, std::string text) {
        research(researched, 0, 0);
        qd_test::PrintedLines printed;
        text.push_back('\0');
        EXPECT_EQ(knowledge_command(text.data(), static_cast<int>(text.size() - 1)), 1);
        std::vector<std::string> lines;
        for (const qd_test::printed_line &line : printed.lines())
            lines.push_back(std::to_string(line.colour) + " " + line.text);
        return lines;
    };
    using lines = std::vector<std::string>;
    const std::string heading = std::to_string(c_green2) + " List of matching knowledge:";
    // The totals alone, without the entries. The fourth entry is flagged as read but has no name,
    // so it is left out and the count is 2 of 4.
    EXPECT_EQ(run(65535, " -total"), (lines{heading, std::to_string(c_grey1) + " You have read 2 of 4 matching books"}));
    // Options may be shortened, here to one letter. "Fire walking" is both read and being
    // researched, which gives it c_green2 in place of the c_grey1 of other read books, and no
    // "(reading)" after it.
    EXPECT_EQ(run(4, " -r fire"),
              (lines{heading, std::to_string(c_grey1) + " Book of Fire", std::to_string(c_green2) + " Fire walking",
                     std::to_string(c_grey1) + " You have read 2 of 2 matching books"}));
    // Only the unread entries are listed, yet the count still covers every match, read ones
    // included.
    EXPECT_EQ(run(1, " -unr"),
              (lines{heading, std::to_string(c_green1) + " Book of Ice (reading)", std::to_string(c_grey2) + " Stone lore",
                     std::to_string(c_grey1) + " You have read 2 of 4 matching books"}));
    EXPECT_EQ(run(1, " BOOK"),
              (lines{heading, std::to_string(c_grey1) + " Book of Fire", std::to_string(c_green1) + " Book of Ice (reading)",
                     std::to_string(c_grey1) + " You have read 1 of 2 matching books"}));
    const lines all = run(65535, "");
    // The heading, the four named entries, the count and the hint about the options, which appears
    // only when the command is given no text.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.back(), std::to_string(c_grey1) + " Use -(t)otal -(r)ead or -(u)nread to select output");
}

} // namespace
