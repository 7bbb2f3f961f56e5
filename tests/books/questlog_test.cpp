// The quest log's entries and file: how a file line or a server text becomes an entry (the NPC prefix,
// the quest markers, the old quest prefix), the file written back unchanged, the old file converted,
// server entries filed under the pending quest and appended, the filters of the shown entries, entries
// added by hand, duplicates and the search text.
#include "quest_fixtures.h"

#include "books/npc_list_window.h"
#include "books/quest_list_window.h"
#include "core/player_files.h"
#include "core/qdfilewrapper.h"
#include "support/log_lines.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace quest_test;

// Fixture of the tests below. It adds nothing to Quests, which resets the global quest state
// before and after each test, so tests may write the globals directly. The name groups the log's
// tests apart from those of the list.
class QuestLog : public Quests {};

// The same two bytes that npc_said puts before the name and after the spacer. Tests that build a
// text by hand need them to get an entry equal to what npc_said gives.
const char name_colour = char(138), grey = char(133);

TEST_F(QuestLog, FileLinesBecomeEntries)
{
    // One line of the log file and the entry expected from it. "----" is the name an entry gets
    // when its line has no recognised NPC, and Quest::UNSET_ID is the id when it has no valid
    // quest marker.
    struct row {
        std::string line;
        std::string npc;
        unsigned quest;
        std::string text;   // the entry's whole text
    };
    const std::string said = npc_said("Bob", "Find my hat");
    const std::string fifteen = "ABCDEFGHIJKLMNO";
    // npc_said("----", "") is 8 bytes: colour, four dashes, colon, space, colour. substr(0, 7)
    // drops the last colour, because an unrecognised line is put after the bare prefix with its
    // own bytes untouched. Markers without a plain number, "<<>>" and "<<1x2>>", stay in the text,
    // while "<<12>>" and the old "<31>" are taken out of it.
    const row rows[] = {
        {said + "<<12>>", "Bob", 12, said},
        {said, "Bob", Quest::UNSET_ID, said},
        // Without a colour after the spacer the name is not recognised.
        {name_colour + std::string("Bob: Find my hat"), "----", Quest::UNSET_ID,
         npc_said("----", "").substr(0, 7) + name_colour + "Bob: Find my hat"},
        {npc_said(fifteen, "Too long a name"), "----", Quest::UNSET_ID,
         npc_said("----", "").substr(0, 7) + npc_said(fifteen, "Too long a name")},
        {said + "<<>>", "Bob", Quest::UNSET_ID, said + "<<>>"},
        {said + "<<1x2>>", "Bob", Quest::UNSET_ID, said + "<<1x2>>"},
        {"<31>" + said, "Bob", 31, said},
        {"Plain words", "----", Quest::UNSET_ID, npc_said("----", "").substr(0, 7) + "Plain words"},
    };
    std::string file;
    for (const row &r : rows)
        file += r.line + "\n\n";   // empty lines are skipped
    load_files("", file);
    // The file has two line feeds after each row, so an equal count also proves that the blank
    // lines made no entries. The loop below relies on it to pair entry i with row i.
    ASSERT_EQ(quest_entries.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Quest_Entry &entry = quest_entries[i];
        EXPECT_EQ(entry.npc, rows[i].npc) << i;
        EXPECT_EQ(entry.quest_id, rows[i].quest) << i;
        EXPECT_EQ(entry.text(), rows[i].text) << i;
        EXPECT_EQ(entry.displayed_npc_name, rows[i].npc + ":") << i;
    }
    EXPECT_EQ(questlist.quests.count(12), 1u) << "a quest of the log joins the list";
    // Only the "<31>" row has the old form. In memory its marker is already gone from the text and
    // the id is in quest_id; the file keeps the old form until a save.
    EXPECT_TRUE(questlog_container.need_to_save) << "the old prefix is rewritten at the next save";
    EXPECT_EQ(active_entries.size(), std::size(rows));
}

TEST_F(QuestLog, ASavedLogReadsBackUnchanged)
{
    // Long enough to be cut into several display lines at the default width.
    std::string text;
    // Words 0 to 9 take 6 bytes each and words 10 to 39 take 7, so the loop gives 270 bytes. With
    // "end" that is 273, enough for more than two display lines, whose breaks must not reach the
    // file.
    for (int i = 0; i < 40; ++i)
        text += "word" + std::to_string(i) + " ";
    const std::string file = npc_said("Ann", text + "end") + "<<9>>\n" + npc_said("Ann", "no quest") + "\n" +
                             npc_said("Cy", "line\r feed") + "\n";
    load_files("", file);
    ASSERT_EQ(quest_entries.size(), 3u);
    EXPECT_GT(quest_entries[0].lines.size(), 2u);
    EXPECT_EQ(quest_entries[2].text(), npc_said("Cy", "line feed")) << "a carriage return is dropped";
    // Repeating the round trip shows changes that build up, such as a marker written twice or a
    // space added where a display line was cut. The entries are emptied before each load, so what
    // the next round saves comes from the file.
    for (int round = 0; round < 3; ++round) {
        questlog_container.need_to_save = true;
        questlog_container.save();
        quest_entries.clear();
        questlog_container.load(files_.file("quest_me.log"), files_.file("quest.log"));
    }
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.log")),
              npc_said("Ann", text + "end") + "<<9>>\n" + npc_said("Ann", "no quest") + "\n" +
                  npc_said("Cy", "line feed") + "\n");
}

TEST_F(QuestLog, DeletedEntriesAreLeftOutOfAFullSave)
{
    load_files("", npc_said("A", "one") + "\n" + npc_said("B", "two") + "\n");
    // Setting the flag alone leaves the displayed name as it was, so update_displayed_npc_name has
    // to follow. The entry stays in quest_entries, where indexes held elsewhere still fit; it is
    // the save that leaves it out.
    quest_entries[0].deleted = true;
    quest_entries[0].update_displayed_npc_name();
    EXPECT_EQ(quest_entries[0].displayed_npc_name, "(Deleted)");
    EXPECT_EQ(quest_entries[0].get_lines(), std::vector<std::string>{std::string(1, char(140)) + "(Deleted)"});
    questlog_container.need_to_save = true;
    questlog_container.save();
    EXPECT_FALSE(questlog_container.need_to_save);
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.log")), npc_said("B", "two") + "\n");
}

TEST_F(QuestLog, TheOldLogIsConvertedWhenTheNewOneIsMissing)
{
    // The empty second argument means that quest_me.log is not created, so the load falls back to
    // quest.log. The conversion is written during the load itself: the id moves from the "<31>"
    // prefix to the "<<31>>" suffix, and the old file keeps its bytes.
    load_files("", "", "<31>" + npc_said("Old", "kept text") + "\n");
    ASSERT_EQ(quest_entries.size(), 1u);
    EXPECT_EQ(quest_entries[0].quest_id, 31);
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.log")), npc_said("Old", "kept text") + "<<31>>\n");
    EXPECT_EQ(qd_test::read_file(files_.file("quest.log")), "<31>" + npc_said("Old", "kept text") + "\n");
}

// Quest files past the text cap are not read; the player is told once for each, and a change of the run
// does not write over them: the list's new quest and the log's deleted entry stay in memory. The old log is
// not made from again for a log that is there.
TEST_F(QuestLog, FilesPastTheCapAreKeptAsTheyAreAndTold)
{
    const std::string line = npc_said("Keeper", "Bring me oil before the sun goes down.") + "\n";
    std::string big;
    // The loop runs while the size is still equal to the cap, so the result is at least one byte
    // past it.
    while (big.size() <= size_t(QD_MAX_TEXT_FILE_SIZE))
        big += line;
    std::string big_list;
    // The remainder keeps the ids between 1 and 60000, which fits 16 bits and stays clear of
    // 65535, the id the list does not accept as a quest. Past 60000 lines the ids repeat, which
    // does no harm here, as the file is refused whole.
    for (unsigned n = 1; big_list.size() <= size_t(QD_MAX_TEXT_FILE_SIZE); ++n)
        big_list += std::to_string(n % 60000 + 1) + " 0 The lantern, part " + std::to_string(n) + "\n";
    qd_test::LogLines log;
    // The third argument puts a small, readable quest.log beside the oversized log. An empty
    // quest_entries then proves that the refused log was not replaced by the old one.
    load_files(big_list, big, line);
    EXPECT_TRUE(quest_entries.empty());
    EXPECT_EQ(questlist.quests.size(), 1u) << "the pseudo-quest alone";
    EXPECT_EQ(log.count("holds more than " + std::to_string(QD_MAX_TEXT_FILE_SIZE) + " bytes; refused."), 2u);
    ASSERT_EQ(printed_.lines().size(), 2u);
    EXPECT_EQ(printed_.lines()[0].text, "Your quest file " + files_.file("quest_me.list") +
                                            " could not be read. It is kept as it is: the quest windows do not "
                                            "save over it.");
    EXPECT_EQ(printed_.lines()[1].text.find("Your quest file " + files_.file("quest_me.log")), 0u);
    questlist.add(77);
    questlist.save();
    questlog_container.add_line(line, "Keeper");
    quest_entries.back().deleted = true;
    // The flag is raised by hand so that the save has a reason to write; the unchanged file below
    // then shows that the refusal at load still holds.
    questlog_container.need_to_save = true;
    questlog_container.save();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, each larger than the
    // cap.
    EXPECT_TRUE(qd_test::read_file(files_.file("quest_me.list")) == big_list);
    EXPECT_TRUE(qd_test::read_file(files_.file("quest_me.log")) == big);
}

// A line far past what one server message can bring is cut to that length: the entry keeps its start.
TEST_F(QuestLog, ALongLineIsCutToTheLongestEntry)
{
    qd_test::LogLines log;
    // "Keeper: " is 8 bytes, so the line holds 100008, the number in the log message. It has no
    // colour bytes, so "Keeper" is not taken as the NPC.
    const std::string text = "Keeper: " + std::string(100000, 'a');
    load_files("", text + "\nshort\n");
    ASSERT_EQ(quest_entries.size(), 2u);
    const std::string prefix = std::string(1, name_colour) + "----: ";   // no NPC of its own
    // The limit counts bytes of the file's line, not of the entry: the 7 bytes of the prefix come
    // on top, for 65542 in all. The rest of the long line is skipped and makes no entry, as the
    // next one is "short".
    EXPECT_TRUE(quest_entries[0].text() == prefix + text.substr(0, 65535));
    EXPECT_EQ(quest_entries[1].text(), prefix + "short");
    EXPECT_EQ(log.count("holds 100008 bytes, more than 65535: cut there."), 1u);
}

TEST_F(QuestLog, NoFileLeavesAnEmptyLog)
{
    load_files("", "");
    EXPECT_TRUE(quest_entries.empty());
    EXPECT_TRUE(active_entries.empty());
    EXPECT_FALSE(std::ifstream(files_.file("quest_me.log")).good()) << "nothing is written";
}

TEST_F(QuestLog, AServerTextIsFiledUnderThePendingQuestAndAppended)
{
    load_files("", npc_said("Ann", "first") + "\n");
    int flashes = 0;
    // The event hands &flashes back as the void pointer, so the counter tells how often the filing
    // of an entry was announced.
    questlog_entry_filed.subscribe([](void *count) { ++*static_cast<int *>(count); }, &flashes);
    // A server text does not bring its NPC's name; the entry takes it from the global npc_name,
    // which therefore has to be set before add_questlog.
    safe_strncpy(npc_name, "Merchant", sizeof npc_name);
    set_next_quest_entry_id(8);
    std::string text = std::string(1, grey) + "Bring me\ntwo\n\nfish";
    add_questlog(text.data(), int(text.size()));
    questlog_entry_filed.unsubscribe([](void *count) { ++*static_cast<int *>(count); }, &flashes);
    ASSERT_EQ(quest_entries.size(), 2u);
    EXPECT_EQ(quest_entries[1].npc, "Merchant");
    EXPECT_EQ(quest_entries[1].quest_id, 8);
    EXPECT_EQ(quest_entries[1].text(), npc_said("Merchant", "Bring me two fish")) << "line feeds become one space";
    EXPECT_EQ(waiting_for_questlog_entry(), 0) << "the pending quest is used up";
    EXPECT_EQ(flashes, 1);
    // The entry is already in the file without a call to save, marker included, and need_to_save
    // stays false because file and memory agree.
    EXPECT_EQ(qd_test::read_file(files_.file("quest_me.log")),
              npc_said("Ann", "first") + "\n" + npc_said("Merchant", "Bring me two fish") + "<<8>>\n");
    EXPECT_FALSE(questlog_container.need_to_save);
}

TEST_F(QuestLog, AnAppendToALinkIsRefusedAndTheEntryStaysInMemory)
{
    qd_test::TempDir outside;
    const std::string target = outside.write("system_file", "root:x:0:0\n");
    std::filesystem::create_symlink(target, files_.file("quest_me.log"));
    // The name is set directly instead of through load, so the target's line is not read as an
    // entry and the single entry at the end is the server's.
    questlog_container.file_name = files_.file("quest_me.log");
    qd_test::LogLines log;
    safe_strncpy(npc_name, "Merchant", sizeof npc_name);
    std::string text = std::string(1, grey) + "Bring me a fish";
    add_questlog(text.data(), int(text.size()));
    EXPECT_EQ(qd_test::read_file(target), "root:x:0:0\n") << "nothing is appended through the link";
    EXPECT_TRUE(std::filesystem::is_symlink(files_.file("quest_me.log")));
    EXPECT_EQ(log.count("] Error: "), 1u) << log.text();
    EXPECT_EQ(quest_entries.size(), 1u);
}

// A log that would pass its cap with the next entry: the file becomes the one older copy, with the edits
// that waited written into it first, and the new file starts with the entry; the entries of the older
// copy leave memory, as the next start would not read them either.
TEST_F(QuestLog, PastItsCapTheLogStartsANewFileAndKeepsOneOlderCopy)
{
    for (const bool edits_wait : {false, true}) {
        SCOPED_TRACE(edits_wait ? "with edits waiting" : "without edits");
        load_files("", npc_said("Ann", "first") + "\n" + npc_said("Bob", "second") + "\n");
        if (edits_wait)
            questlog_container.insert_by_hand(1, std::string(1, grey) + "typed", "Me");
        // The file as the entries left it, filled up to 5 bytes below the cap with older lines.
        const std::string file = files_.file("quest_me.log");
        std::string filled = qd_test::read_file(file);
        // Filled up to the cap less 5 bytes, the last of them a line feed. The entry to come needs
        // 28: 12 for the name with its colours and spacer, 15 for the text, 1 for the line feed.
        // The x line goes to the disk alone, so memory does not know it.
        filled += std::string(size_t(log_file_cap) - 5 - filled.size() - 1, 'x') + "\n";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << filled;
        selected_entries = {0, 1};
        safe_strncpy(npc_name, "Merchant", sizeof npc_name);
        std::string text = std::string(1, grey) + "Bring me a fish";
        add_questlog(text.data(), int(text.size()));

        EXPECT_EQ(qd_test::read_file(file), npc_said("Merchant", "Bring me a fish") + "\n");
        const std::string older = qd_test::read_file(file + ".old");
        // With edits waiting, the file is first written again from memory, so the typed entry is
        // in the older copy and the x line is not. Without edits the file is kept byte for byte.
        if (edits_wait)
            EXPECT_EQ(older, npc_said("Ann", "first") + "\n" + npc_said("Me", "typed") + "\n" + npc_said("Bob", "second") +
                                 "\n");
        else
            EXPECT_EQ(older, filled);
        EXPECT_EQ(entry_texts(), std::vector<std::string>{npc_said("Merchant", "Bring me a fish")});
        EXPECT_EQ(active_entries, std::vector<size_t>{0});
        EXPECT_TRUE(selected_entries.empty()) << "the selected entries went with the older copy";
        EXPECT_FALSE(questlog_container.need_to_save);
        // The second round needs a fresh container and no older copy left by the first, or its
        // checks could pass on old data.
        reset_quest_state();
        std::filesystem::remove(file + ".old");
    }
}

TEST_F(QuestLog, ANewEntryMovesTheQuestFilterToItsQuest)
{
    load_files("", npc_said("A", "five") + "<<5>>\n");
    active_filter = QLFLT_QUEST;
    questlist.selected_quest_id = 5;
    set_next_quest_entry_id(8);
    std::string text = "eight";
    add_questlog(text.data(), int(text.size()));
    EXPECT_EQ(questlist.selected_quest_id, 8);
    EXPECT_EQ(active_entries, std::vector<size_t>{1});
    // The first call used up the pending quest 8, so this entry has no quest. Keeping the filter
    // on 8 would hide the new entry, so the selection goes to UNSET_ID and all three entries show.
    add_questlog(text.data(), int(text.size()));
    EXPECT_EQ(questlist.selected_quest_id, Quest::UNSET_ID) << "an entry without a quest shows all";
    EXPECT_EQ(active_entries.size(), 3u);
}

TEST_F(QuestLog, FiltersChooseTheActiveEntries)
{
    load_files("", npc_said("Ann", "a") + "<<1>>\n" + npc_said("Bob", "b") + "<<2>>\n" + npc_said("Ann", "c") +
                       "\n" + npc_said("Cy", "d") + "<<1>>\n");
    struct row {
        int filter;
        uint16_t quest;
        std::vector<size_t> active;
    };
    selected_entries = {1, 3};
    // Zero hides an NPC's entries. Ann wrote entries 0 and 2, so the NPC filter leaves 1 and 3,
    // the same two as the selection filter.
    npc_filter.selection["Ann"] = 0;
    // The entries have quests 1, 2, none and 1. Quest 1 gives 0 and 3, while UNSET_ID under the
    // quest filter means no restriction. A filter value that is not known, here 7, shows nothing.
    const row rows[] = {
        {QLFLT_NONE, Quest::UNSET_ID, {0, 1, 2, 3}},
        {QLFLT_QUEST, 1, {0, 3}},
        {QLFLT_QUEST, Quest::UNSET_ID, {0, 1, 2, 3}},
        {QLFLT_NPC, Quest::UNSET_ID, {1, 3}},
        {QLFLT_SEL, Quest::UNSET_ID, {1, 3}},
        {7, Quest::UNSET_ID, {}},
    };
    for (const row &r : rows) {
        active_filter = r.filter;
        questlist.selected_quest_id = r.quest;
        questlog_container.rebuild_active_entries(0);
        EXPECT_EQ(active_entries, r.active) << r.filter << " " << r.quest;
    }
    questlog_container.show_all_entries();
    EXPECT_EQ(active_filter, QLFLT_NONE);
    EXPECT_EQ(npc_filter.selection["Ann"], 1);
    EXPECT_EQ(active_entries.size(), 4u);
}

TEST_F(QuestLog, TheViewGoesToTheAskedEntryOrTheNextShown)
{
    load_files("", npc_said("A", "a") + "\n" + npc_said("B", "b") + "\n" + npc_said("A", "c") + "\n");
    npc_filter.selection["B"] = 0;
    active_filter = QLFLT_NPC;
    // The argument is an index into quest_entries, but first_entry is a position in
    // active_entries. With B hidden the active entries are 0 and 2, so asking for 1 leads to entry
    // 2, at position 1.
    questlog_container.rebuild_active_entries(1);   // B's entry is not shown: the next shown one is
    EXPECT_EQ(questlog_window.first_entry, 1u);
    questlog_container.rebuild_active_entries(99);
    EXPECT_EQ(questlog_window.first_entry, 0u) << "an index past the entries shows the first";
    selected_entries.clear();
    active_filter = QLFLT_SEL;
    questlog_container.rebuild_active_entries(2);
    EXPECT_TRUE(active_entries.empty());
    // first_entry is 0 here although nothing is shown, so a zero does not mean that active_entries
    // has an element to read.
    EXPECT_EQ(questlog_window.first_entry, 0u);
}

TEST_F(QuestLog, AnEntryAddedByHandKeepsTheSelectionOnItsEntries)
{
    load_files("", npc_said("A", "zero") + "\n" + npc_said("A", "one") + "\n" + npc_said("A", "two") + "\n");
    selected_entries = {0, 1, 2};
    questlist.selected_quest_id = 4;
    questlog_container.insert_by_hand(1, std::string(1, grey) + "typed", "Me");
    EXPECT_EQ(entry_texts(), (std::vector<std::string>{npc_said("A", "zero"), npc_said("Me", "typed"),
                                                       npc_said("A", "one"), npc_said("A", "two")}));
    // Selections are indexes, so an insertion at 1 moves 1 and 2 up to 2 and 3 while 0 stays. The
    // new entry at 1 is not selected.
    EXPECT_EQ(selected_entries, (std::set<size_t>{0, 2, 3})) << "the selected texts stay selected";
    EXPECT_TRUE(questlog_container.need_to_save);
    EXPECT_EQ(questlist.selected_quest_id, Quest::UNSET_ID);
    // An index past the end appends. "last" has no colour of its own, hence the 5 bytes of the
    // prefix below: colour, "Me", colon and space, without the grey.
    questlog_container.insert_by_hand(99, "last", "Me");
    EXPECT_EQ(quest_entries.back().text(), npc_said("Me", "").substr(0, 5) + "last");
}

TEST_F(QuestLog, DuplicatesAreDeletedOnceAndCounted)
{
    load_files("", npc_said("A", "same") + "\n" + npc_said("B", "same") + "\n" + npc_said("A", "same") + "\n" +
                       npc_said("A", "same") + "\n");
    // An entry deleted beforehand counts neither as unique nor as a duplicate: of the four, two
    // are unique and one is newly deleted.
    quest_entries[3].deleted = true;
    questlog_container.delete_duplicates();
    EXPECT_FALSE(quest_entries[0].deleted);
    EXPECT_FALSE(quest_entries[1].deleted) << "another NPC's text is not the same";
    EXPECT_TRUE(quest_entries[2].deleted);
    const auto lines = printed_.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Deleting duplicate quest log entries...");
    EXPECT_EQ(lines[1].text, "...unique entries: 2, deleted duplicates: 1.");
    EXPECT_EQ(lines[1].colour, c_green1);
}

TEST_F(QuestLog, SearchTextIgnoresCaseColoursAndDeletedEntries)
{
    Quest_Entry entry;
    entry.set("Find the Old Mill", "Ann");
    struct row {
        const char *needle;
        bool found;
    };
    // The needle is matched against name and text together, as in "ANN: FIND", with colour bytes
    // left out, so one that holds a colour finds nothing. The literal is split after \x85 because
    // the f of "find" would otherwise be read as another hex digit.
    const row rows[] = {{"old mill", true}, {"ANN: FIND", true}, {"", true}, {"\x85" "find", false}, {"mills", false}};
    for (const row &r : rows)
        EXPECT_EQ(entry.contains_string(r.needle), r.found) << r.needle;
    entry.deleted = true;
    EXPECT_FALSE(entry.contains_string(""));
}

TEST_F(QuestLog, TheSearchWrapsAroundAndAlertsWhenNothingMatches)
{
    load_files("", npc_said("A", "apple") + "\n" + npc_said("A", "pear") + "\n" + npc_said("A", "plum") + "\n");
    // Starting at entry 1 puts "apple" behind the view, so finding it takes a wrap past the end.
    // The failed search later leaves the view where it was and plays the alert.
    questlog_window.goto_entry(1);
    questlog_window.search("apple");
    EXPECT_EQ(questlog_window.first_entry, 0u);
    questlog_window.search("plum");
    EXPECT_EQ(questlog_window.first_entry, 2u);
    window_test::recorded.sounds.clear();
    questlog_window.search("cherry");
    EXPECT_EQ(questlog_window.first_entry, 2u);
    EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"alert1"});
}

TEST_F(QuestLog, QuestListRows)
{
    load_files("1 1 One\n2 1 Two\n3 0 Three\n4 1 Four\n", "");
    // The arguments are the number of rows that fit and the first row. Ids ascend, which puts the
    // pseudo-quest last, as UNSET_ID is the largest.
    EXPECT_EQ(quest_rows_shown(10, 0), (std::vector<uint16_t>{1, 2, 3, 4, Quest::UNSET_ID}));
    EXPECT_EQ(quest_rows_shown(2, 3), (std::vector<uint16_t>{4, Quest::UNSET_ID}));
    questlist.hide_completed = 1;
    // The field is set directly, so the count has to be worked out again. It gives 2, quest 3 and
    // the pseudo-quest, one less than the rows drawn from the top, where completed quest 1 also
    // appears.
    questlist.recalc_num_shown();
    EXPECT_EQ(questlist.num_shown, 2u);
    EXPECT_EQ(quest_rows_shown(10, 0), (std::vector<uint16_t>{1, 3, Quest::UNSET_ID}))
        << "the first quest is drawn even when completed";
    EXPECT_EQ(quest_rows_shown(10, 1), (std::vector<uint16_t>{3, Quest::UNSET_ID}));
    EXPECT_TRUE(quest_rows_shown(10, 5).empty());
}

TEST_F(QuestLog, NpcGridColumnsAndRows)
{
    struct row {
        size_t names;
        float width;
        unsigned columns, rows;
    };
    // One column fits per 100 of width, and there is at least one, even at width 50. Rows are the
    // names divided by the columns, rounded up, but not under 10: 25 names in 3 columns need 9 and
    // get 10, while 31 need 11.
    const row rows[] = {
        {5, 100, 1, 10}, {25, 300, 3, 10}, {25, 100, 1, 25}, {0, 100, 1, 10}, {25, 50, 1, 25}, {31, 300, 3, 11},
    };
    for (const row &r : rows) {
        const npc_grid grid = npc_grid_for(r.names, r.width, 100.0f);
        EXPECT_EQ(grid.columns, r.columns) << r.names << " names in " << r.width;
        EXPECT_EQ(grid.rows, r.rows) << r.names << " names in " << r.width;
    }
}

} // namespace
