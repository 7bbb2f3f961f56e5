// The quest list: its file read and written back, the title requests to the server (one out at a time,
// answered in order, dropped after 5000 ms), finished quests, the pending quest of the next entry and
// the option bits.
#include "quest_fixtures.h"

#include "support/log_capture.h"

#include <fstream>

namespace {

using namespace quest_test;

class QuestList : public Quests {};

TEST_F(QuestList, LinesOfTheListFileLoad)
{
    struct row {
        const char *line;
        unsigned id;
        bool completed;
        const char *title;
    };
    const row rows[] = {
        {"17 1 ", 17, true, ""},
        {"  42 0  The Lost Ring  ", 42, false, "The Lost Ring"},
        {"5 0 Ferry Fares\r", 5, false, "Ferry Fares"},   // a line of a file written with CR LF
        {"9 1      ", 9, true, ""},
    };
    // A line past 1024 bytes is cut there: the window draws a title on one row.
    const std::string long_title(3000, 't');
    const std::string long_line = "23 0 " + long_title;
    std::string file;
    for (const row &r : rows)
        file += std::string(r.line) + "\n";
    load_files(file + "65535 0 Not a quest\n42 1 Second line for 42\n" + long_line + "\n", "");
    EXPECT_EQ(questlist.quests[23].title, long_title.substr(0, 1024 - 5));
    for (const row &r : rows) {
        ASSERT_EQ(questlist.quests.count(uint16_t(r.id)), 1u) << r.line;
        const Quest &quest = questlist.quests[uint16_t(r.id)];
        EXPECT_EQ(quest.completed, r.completed) << r.line;
        EXPECT_EQ(quest.title, r.title) << r.line;
    }
    EXPECT_EQ(questlist.quests.size(), 6u) << "five quests and the pseudo-quest";
    EXPECT_EQ(questlist.quests[Quest::UNSET_ID].title, "Show all quests");
    EXPECT_FALSE(questlist.need_to_save);
    // The quests without a title are asked for, the first at once, the next when it is answered.
    ASSERT_EQ(questlist.title_requests.size(), 2u);
    EXPECT_EQ(questlist.title_requests[0].id, 17);
    EXPECT_EQ(questlist.title_requests[1].id, 9);
    EXPECT_EQ(title_requests_sent(), std::vector<unsigned>{17});
}

TEST_F(QuestList, SavingWritesAscendingIdsAndNeverThePseudoQuest)
{
    load_files("", "");
    questlist.add(12);
    questlist.add(3);
    questlist.set_requested_title("Twelve");   // the oldest request is 12's
    questlist.set_requested_title("Three");
    questlist.set_completed(3, true);
    questlist.save();
    EXPECT_FALSE(questlist.need_to_save);
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.list")), "3 1 Three\n12 0 Twelve\n");

    // Read back by a new run: the same quests, nothing to ask for.
    questlist = Quest_List{};
    messages_.clear();
    questlist.load(files_.file("quest_me.list"));
    EXPECT_EQ(questlist.quests[3].title, "Three");
    EXPECT_TRUE(questlist.quests[3].completed);
    EXPECT_EQ(questlist.quests[12].title, "Twelve");
    EXPECT_TRUE(title_requests_sent().empty());
}

TEST_F(QuestList, ATitleWithLineBreaksStaysOnItsLine)
{
    load_files("", "");
    questlist.add(7);
    const std::string title = "Bring\r\nback\tthe goat";
    set_quest_title(title.data(), int(title.size()));
    EXPECT_EQ(questlist.quests[7].title, "Bring  back the goat");
    questlist.save();
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.list")), "7 0 Bring  back the goat\n");
}

TEST_F(QuestList, ListLoadedOnceSavedOnTheSecondLogIn)
{
    load_files("4 0 Four\n", "");
    questlist.add(8);
    questlist.load(files_.file("other.list"));
    EXPECT_EQ(questlist.file_name, files_.file("quest_me.list")) << "a later log-in keeps the first file";
    EXPECT_FALSE(questlist.need_to_save);
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.list")), "4 0 Four\n8 0 \n");
}

TEST_F(QuestList, AnUnwritableListKeepsItsChangesForTheNextSave)
{
    questlist.load(files_.file("no such folder/quest_me.list"));
    questlist.add(2);
    printed_.clear();
    questlist.save();
    EXPECT_TRUE(questlist.need_to_save);
    const auto lines = printed_.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, c_red2);
    EXPECT_EQ(lines[0].text, "Can't write to file " + files_.file("no such folder/quest_me.list"));
}

TEST_F(QuestList, TitleRequestsGoOutOneAtATimeAndRepliesMatchByOrder)
{
    load_files("", "");
    window_test::recorded.ticks = 1000;
    questlist.add(30);
    questlist.add(31);
    questlist.add(30);   // already listed: no second request
    EXPECT_EQ(title_requests_sent(), std::vector<unsigned>{30});
    ASSERT_EQ(sent()[0], (bytes{63, 3, 0, 30, 0})) << "the type, the length of data + 1, the id";
    questlist.check_title_requests();
    EXPECT_EQ(title_requests_sent().size(), 1u) << "the first is still out";

    window_test::recorded.ticks = 1200;
    set_quest_title("Thirty", 6);
    EXPECT_EQ(questlist.quests[30].title, "Thirty");
    EXPECT_EQ(title_requests_sent(), (std::vector<unsigned>{30, 31})) << "the next goes out with the reply";
    EXPECT_EQ(questlist.title_requests.front().requested_at, 1200u);

    // Not answered: dropped once more than 5000 ms have passed, not sent again.
    window_test::recorded.ticks = 6200;
    questlist.check_title_requests();
    EXPECT_EQ(questlist.title_requests.size(), 1u) << "5000 ms is not more than 5000";
    window_test::recorded.ticks = 6201;
    questlist.check_title_requests();
    EXPECT_TRUE(questlist.title_requests.empty());
    EXPECT_EQ(questlist.quests[31].title, "");
    EXPECT_EQ(title_requests_sent().size(), 2u);
}

TEST_F(QuestList, RepliesThatMatchNoRequest)
{
    load_files("", "");
    {
        // Titles nobody asked for: the first is logged, cut to 64 bytes and with its control and 8-bit
        // bytes made printable; the rest, and the standard error stream, get nothing.
        qd_test::LogCapture log;
        testing::internal::CaptureStderr();
        const std::string hostile = "Nobody\x1b" "[2J\x85" "asked" + std::string(300, 'x');
        set_quest_title(hostile.data(), int(hostile.size()));
        for (int i = 0; i < 100; ++i)
            set_quest_title("again", 5);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string text = log.text();
        EXPECT_NE(text.find("Received title [Nobody?[2J?asked" + std::string(48, 'x') + "...] but not requested"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("again"), std::string::npos) << text;
        EXPECT_TRUE(questlist.title_requests.empty());
    }

    // A request whose quest left the list stays at the front until it times out.
    window_test::recorded.ticks = 100;
    questlist.add(5);
    questlist.quests.erase(5);
    set_quest_title("Five", 4);
    ASSERT_EQ(questlist.title_requests.size(), 1u);
    window_test::recorded.ticks = 5101;
    questlist.check_title_requests();
    EXPECT_TRUE(questlist.title_requests.empty());
}

TEST_F(QuestList, ServerMessagesAboutQuests)
{
    load_files("", "");
    set_next_quest_entry_id(Quest::UNSET_ID);
    EXPECT_EQ(waiting_for_questlog_entry(), 0);
    EXPECT_EQ(questlist.quests.size(), 1u);

    set_next_quest_entry_id(21);
    EXPECT_EQ(waiting_for_questlog_entry(), 1);
    EXPECT_EQ(questlist.quests.count(21), 1u);
    clear_waiting_for_questlog_entry();
    EXPECT_EQ(waiting_for_questlog_entry(), 0);

    set_quest_finished(40);   // not listed: added, asked for and completed
    EXPECT_TRUE(questlist.quests[40].completed);
    EXPECT_EQ(questlist.title_requests.back().id, 40);
    EXPECT_TRUE(questlist.need_to_save);
}

TEST_F(QuestList, OptionBitsAndTheShownCount)
{
    questlist.set_options(6);
    EXPECT_EQ(questlist.get_options(), 6u);
    EXPECT_FALSE(questlist.no_auto_open);
    EXPECT_TRUE(questlist.hide_completed);
    EXPECT_TRUE(questlist.list_left_of_entries);
    load_files("1 1 Done\n2 0 Open\n", "");
    EXPECT_EQ(questlist.num_shown, 2u) << "the open quest and the pseudo-quest";
}

} // namespace
