// The quest windows without drawing: the quest log window's size, the command menu's lines acting on the
// entry under the pointer (found among the entries the last frame drew), the copied text, an entry added
// by hand, and the NPC list window's grid under a click.
#include "quest_fixtures.h"

#include "books/npc_list_window.h"
#include "books/quest_list_window.h"
#include "ui/qdwindows.h"

namespace {

using namespace quest_test;

// These numbers go straight to menu_choice(), so no menu has to be opened. They must agree with
// the choices that function acts on, or a test would run another command.
enum : int { JUST_THIS_NPC = 4, JUST_THIS_QUEST = 5, SELECT_ENTRY = 12, UNSELECT_ALL = 15, SHOW_SELECTED = 16,
             DELETE_ENTRY = 18, UNDELETE_ENTRY = 19 };

class QuestlogWindow : public Quests {
protected:
    // The base fixture is set up first, then three entries are loaded: 0 and 2 are Ann's, 1 is
    // Bob's. Entry 0 carries quest 1 and entry 1 quest 2, so the NPC and quest filters give
    // different results. No frame is drawn here, so the entries' places on screen are filled in by
    // hand.
    void SetUp() override
    {
        Quests::SetUp();
        load_files("", npc_said("Ann", "apples") + "<<1>>\n" + npc_said("Bob", "bread") + "<<2>>\n" +
                           npc_said("Ann", "cherries") + "\n");
        // The entries as the last frame drew them: 30 pixels each, 5 apart.
        shown_entries = {{0, 5, 35}, {1, 40, 70}, {2, 75, 105}};
    }
    // Gives a y coordinate 10 pixels below the entry's top: position 1 gives 40 + 10 = 50, within
    // 40 to 70. The position must be 0 to 2, as it is not checked.
    static int inside(unsigned position) { return shown_entries[position].top + 10; }
};

TEST_F(QuestlogWindow, IsSixteenRowsHighAndTheTextWidthWide)
{
    display_questlog();
    const window_info *win = window_from_id(questlog_window.window_id());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->flags & 0xffff, 0x6e37u) << "with a close box, not resizable";
    EXPECT_EQ(questlog_window.row_height, win->small_font_len_y + 6);
    EXPECT_EQ(win->len_y, 16 * questlog_window.row_height);
    EXPECT_EQ(win->len_x, 560 + 2 * 5 + win->box_size);
    EXPECT_EQ(Quest_Entry::content_width, 560);
    EXPECT_TRUE(quest_list_window_shown()) << "the quest list opens with it";
    // Both windows are hidden before the second opening, so the last check can tell whether the
    // quest list was opened again or just left open.
    questlist.no_auto_open = 1;
    hide_window(quest_list_window_id());
    hide_window(questlog_window.window_id());
    display_questlog();
    EXPECT_FALSE(quest_list_window_shown());
}

TEST_F(QuestlogWindow, MenuLinesActOnTheEntryUnderThePointer)
{
    questlog_window.menu_choice(inside(1), JUST_THIS_NPC);
    EXPECT_EQ(active_filter, QLFLT_NPC);
    EXPECT_EQ(active_entries, std::vector<size_t>{1});
    EXPECT_TRUE(npc_list_window_shown());

    questlog_container.show_all_entries();
    // Entry 0 ends at 35 and entry 1 starts at 40, so 37 hits neither and the filter stays off.
    questlog_window.menu_choice(37, JUST_THIS_QUEST);   // the gap between two entries: no entry
    EXPECT_EQ(active_filter, QLFLT_NONE);
    questlog_window.menu_choice(inside(0), JUST_THIS_QUEST);
    EXPECT_EQ(active_filter, QLFLT_QUEST);
    EXPECT_EQ(questlist.selected_quest_id, 1);
    EXPECT_EQ(active_entries, std::vector<size_t>{0});

    // The quest filter is taken off first, so that the selection alone decides what is shown
    // below.
    questlog_container.show_all_entries();
    questlog_window.menu_choice(inside(0), SELECT_ENTRY);
    questlog_window.menu_choice(inside(2), SELECT_ENTRY);
    // The pointer is on entry 1, which is not selected: this command goes by the selection, not by
    // the pointer.
    questlog_window.menu_choice(inside(1), SHOW_SELECTED);
    EXPECT_EQ(active_entries, (std::vector<size_t>{0, 2}));
    questlog_window.menu_choice(inside(0), UNSELECT_ALL);
    EXPECT_EQ(active_filter, QLFLT_NONE) << "showing only the selected ones ends first";
    EXPECT_TRUE(selected_entries.empty());
    EXPECT_EQ(active_entries.size(), 3u);

    // Cleared first, so that only the deletion can account for the flag being set.
    questlog_container.need_to_save = false;
    questlog_window.menu_choice(inside(1), DELETE_ENTRY);
    EXPECT_TRUE(quest_entries[1].deleted);
    EXPECT_TRUE(questlog_container.need_to_save);
    questlog_window.menu_choice(inside(1), UNDELETE_ENTRY);
    EXPECT_FALSE(quest_entries[1].deleted);
    EXPECT_EQ(quest_entries[1].displayed_npc_name, "Bob:");
}

TEST_F(QuestlogWindow, ACopiedEntryLeavesTheColoursOut)
{
    EXPECT_EQ(questlog_window.copied_entry(1), "Bob: bread\n");
    Quest_Entry::content_width = 60;   // a few words a line
    // Changing the shared width does not break the lines again by itself, so each entry is wrapped
    // anew.
    for (Quest_Entry &entry : quest_entries)
        entry.rewrap_lines();
    // With a single line the separators between lines would go untested.
    ASSERT_GT(quest_entries[2].lines.size(), 1u);
    std::string joined;
    for (const std::string &line : quest_entries[2].lines)
        for (char c : line)
            if (!is_color(static_cast<unsigned char>(c)))
                joined += c;
    // The expected size is the visible characters plus one separator for each line: 20 characters
    // on 3 lines would give 23.
    EXPECT_EQ(questlog_window.copied_entry(2).size(), joined.size() + quest_entries[2].lines.size())
        << "a space after every line, the last one a line feed";
    EXPECT_EQ(questlog_window.copied_entry(2).back(), '\n');
}

TEST_F(QuestlogWindow, AnEntryAddedByHandGoesBeforeTheOneUnderThePointer)
{
    display_questlog();
    questlog_window.start_adding_entry(inside(1));
    EXPECT_EQ(questlog_window.pending_popup, 10);
    EXPECT_EQ(questlog_window.insert_position, 1);
    // A search wants a popup too, but the one for the name is still pending and must keep its
    // place.
    questlog_window.start_search();
    EXPECT_EQ(questlog_window.pending_popup, 10) << "one popup at a time";
    ASSERT_NE(questlog_window.popup.popup_input, nullptr);
    // The popup's callback is called by hand, as if a name had been typed. The text is asked for
    // only after that.
    questlog_window.popup.popup_input("Me", questlog_window.popup.data);
    EXPECT_TRUE(questlog_window.ask_for_text);
    questlog_window.add_typed_entry("noted");
    EXPECT_EQ(questlog_window.pending_popup, -1);
    // The stored text has a colour byte before the name and another before the words.
    EXPECT_EQ(quest_entries[1].text(), std::string(1, char(138)) + "Me: " + char(133) + "noted");
    EXPECT_EQ(quest_entries.size(), 4u);
    EXPECT_TRUE(questlog_container.need_to_save);
}

TEST_F(QuestlogWindow, AClickInTheNpcListSwitchesTheNameUnderIt)
{
    display_questlog();
    open_npc_list_window();
    window_info *win = window_from_id(npc_list_window_id());
    ASSERT_NE(win, nullptr);
    // A row is at least 12 + 6 = 18 pixels high, more with a taller small font.
    const int border = 5, row_height = std::max(12, win->small_font_len_y) + 6;
    // The names in order: Ann, Bob; one column of ten rows.
    questlist.selected_quest_id = 1;
    // A quest filter is put in place by hand, so that the click has to replace it and drop the
    // chosen quest.
    active_filter = QLFLT_QUEST;
    window_test::recorded.sounds.clear();
    // Four pixels into the second row is index 1, Bob. With rows of 18 pixels the click is at y
    // 22.
    EXPECT_EQ(click_in_window(win->window_id, win->cur_x + border + 4, win->cur_y + row_height + 4, CLICK_LEFT), 1);
    EXPECT_EQ(npc_filter.selection["Bob"], 0);
    EXPECT_EQ(active_filter, QLFLT_NPC);
    EXPECT_EQ(questlist.selected_quest_id, Quest::UNSET_ID);
    EXPECT_EQ(active_entries, (std::vector<size_t>{0, 2})) << "Ann's entries";
    EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"Button Click"});
    EXPECT_EQ(npc_list_index_at(border - 1, 4), -1) << "the left margin";
    // Two names fill rows 0 and 1, so a point in row 2 has no name.
    EXPECT_EQ(npc_list_index_at(border + 4, 2 * row_height + 4), -1) << "past the names";
}

// Once its window is destroyed, the NPC list makes a new one when it opens again rather than taking the
// window that got the freed slot for its own.
TEST_F(QuestlogWindow, TheNpcListOpensAWindowOfItsOwnAfterItsOldOneWasDestroyed)
{
    display_questlog();
    open_npc_list_window();
    const int old_id = npc_list_window_id();
    ASSERT_NE(window_from_id(old_id), nullptr);
    destroy_window(old_id);
    const int other = plain(0, 0, 10, 10);
    // If the new window got another id, the checks below would prove nothing about a reused slot.
    ASSERT_EQ(other, old_id) << "the freed slot is taken again";
    open_npc_list_window();
    EXPECT_NE(npc_list_window_id(), other);
    EXPECT_TRUE(npc_list_window_shown());
    // The other window must keep its name, which shows that the list did not take it over.
    EXPECT_STREQ(window_from_id(other)->window_name, "plain");
}

} // namespace
