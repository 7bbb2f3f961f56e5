// The spell windows: the groups' rows of seven, the mini window's walk over the groups, the help text,
// the sigils window's cast row, choosing and double-clicking spells, the switcher, and where the
// server's spell texts go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/window_fixtures.h"
#include "character/quickspells.h"
#include "character/spell_windows.h"
#include "character/spells.h"
#include "character/stats.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/xml_input.h"
#include "ui/qdwindows.h"

namespace {

using bytes = std::vector<unsigned char>;

// Groups of 8, 7 and 1 spells; spell k is cast with the sigils k and k + 1, but spell 15 with 30 and 31.
std::string fixture()
{
    // Ids are handed out in file order, so a spell's id equals its index here. No spell gets mana,
    // levels or reagents, which leaves its sigils as the one thing that can stop a cast.
    std::string xml = "<Magic version=\"1\"><Spell_list>\n";
    for (int k = 0; k < 16; ++k) {
        const int group = k < 8 ? 0 : k < 15 ? 1 : 2;
        // Spell 15 takes 30 and 31 because SetUp grants sigils 0 to 15. Plain numbering would give
        // it 15 and 16 and lose the case of a spell with no known sigil.
        const int first = k == 15 ? 30 : k;
        xml += "<spell><name>Spell " + std::to_string(k) + "</name><desc>Does " + std::to_string(k) +
               "</desc><id>" + std::to_string(k) + "</id><icon>" + std::to_string(32 + k) + "</icon><group>" +
               std::to_string(group) + "</group><sigil>" + std::to_string(first) + "</sigil><sigil>" +
               std::to_string(first + 1) + "</sigil></spell>\n";
    }
    xml += "</Spell_list><Sigil_list>\n";
    // All 32 sigils are defined, so 30 and 31 exist in the list although the player does not have
    // them.
    for (int s = 0; s < 32; ++s)
        xml += "<sigil id=\"" + std::to_string(s) + "\" name=\"Sigil " + std::to_string(s) + "\">of " +
               std::to_string(s) + "</sigil>\n";
    return xml + "</Sigil_list><Groups><group id=\"0\">Eight</group><group id=\"1\">Seven</group>"
                 "<group id=\"2\">One</group></Groups></Magic>";
}

// The toolkit's screen with its bitmap fonts, so that the windows can be made; nothing is drawn.
class SpellWindows : public window_test::Screen {
protected:
    // The definitions are written before they are read, and a failed read stops the test through
    // the ASSERT instead of letting it run on empty lists.
    void SetUp() override
    {
        Screen::SetUp();
        qd_test::xml_input_registered();
        folder_.write("spells.xml", fixture());
        ASSERT_TRUE(read_spells_file("./spells.xml"));
        // 255 marks an empty place in the cast row; 0 would not do, since it is a real sigil id.
        for (uint8_t &place : spells.on_cast)
            place = 255;
        spells.we_have_spell = -1;
        spells.raw_spell_text[0] = '\0';
        spells.have_error_message = 0;
        // The quick slots are global and own their records, so they are emptied here and again in
        // TearDown to keep one test's spells out of the next.
        for (auto &slot : mqb_data)
            slot.reset();
        // This has to follow the read, because reading the file marks the listed sigils as owned.
        // The two words then replace those flags: bits 0 to 15 are set, so sigils 16 to 31 are
        // taken away again.
        get_sigils_we_have(0xFFFFu, 0);   // sigils 0 to 15
    }
    // The window ids in spell_windows belong to the screen just torn down; resetting them keeps
    // the next test from using an id of a window that is gone.
    void TearDown() override
    {
        Screen::TearDown();
        spell_windows = {};
        start_mini_spells = 0;
        for (auto &slot : mqb_data)
            slot.reset();
    }
    // The handlers and we_have_spell work with list indices while the tests speak of ids; -1 means
    // that no spell has the id.
    static int index_of(int id)
    {
        for (int i = 0; i < spells.num_spells; ++i)
            if (spells.spells_list[i].id == id)
                return i;
        return -1;
    }
    // A copy of the whole row lets a test compare all six places at once, including the empty
    // ones.
    static std::vector<int> cast_row() { return {spells.on_cast, spells.on_cast + MAX_SPELL_SIGILS}; }
    qd_test::RecordedClientMessages sent;
};

TEST_F(SpellWindows, GroupsTakeARowForEverySevenSpells)
{
    // The rows are the count divided by seven and rounded up: 14 spells still fill two rows, and
    // the fifteenth opens a third.
    struct { int count, rows; } cases[] = {{1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {22, 4}, {29, 5}, {32, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(spell_group_rows(c.count), c.rows) << c.count << " spells";

    // Border 10, cells 33, line 12: the first pair's right group at b + 8 g, the lone third group at b + 4 g
    // below the taller (two-row) group of the pair.
    const int text_y = layout_spell_groups(10, 33, 12);
    // The layout call stores the positions in groups_list itself, so they can be read only after
    // it. Its result is the y below the last group. The first y, 22, is the border of 10 plus one
    // line of 12.
    const spell_group *g = spells.groups_list;
    EXPECT_EQ(g[0].x, 10);
    EXPECT_EQ(g[0].y, 22);
    EXPECT_EQ(g[1].x, 274);
    EXPECT_EQ(g[1].y, 22);
    EXPECT_EQ(g[2].x, 142);
    // The taller group ends at 22 + 66 = 88; another border and line bring the third group to 110.
    EXPECT_EQ(g[2].y, 22 + 2 * 33 + 10 + 12);
    // The third group has one row, so it ends at 143, and 10 + 12 + 10 more gives 175.
    EXPECT_EQ(text_y, 110 + 33 + 10 + 12 + 10);
}

TEST_F(SpellWindows, TheMiniGridStartsEachGroupOnANewRow)
{
    // The three groups take 2 + 1 + 1 rows, because a group does not share its last row with the
    // next one.
    EXPECT_EQ(mini_spell_rows(), 4);
    // Row 1 holds just the eighth spell of the first group, so its column 1 is empty and spell 8
    // begins row 2. Row 4 and column 7 lie outside the grid and give -1 too.
    struct { int col, row, spell_id; } cases[] = {
        {0, 0, 0}, {6, 0, 6}, {0, 1, 7}, {1, 1, -1}, {0, 2, 8}, {6, 2, 14}, {0, 3, 15}, {1, 3, -1}, {0, 4, -1},
        {7, 0, -1},
    };
    for (const auto &c : cases) {
        const int i = mini_spell_at(c.col, c.row);
        EXPECT_EQ(i < 0 ? -1 : spells.spells_list[i].id, c.spell_id) << c.col << "," << c.row;
    }
}

TEST_F(SpellWindows, TheHelpTextNamesTheFirstReason)
{
    // Several bits can be set, but one reason is shown. The pairs fix the order: sigils before
    // mana, levels before mana, and mana before reagents.
    struct { int uncastable; const char *reason; } cases[] = {
        {0, ""},
        {SPELL_MISSING_SIGIL | SPELL_NO_MANA, "(missing sigils)"},
        {SPELL_NO_MANA | SPELL_LEVEL_TOO_LOW, "(not enough levels)"},
        {SPELL_NO_MANA | SPELL_NO_REAGENT, "(not enough mana)"},
        {SPELL_NO_REAGENT, "(not enough reagents)"},
    };
    const int i = index_of(3);
    for (const auto &c : cases) {
        EXPECT_STREQ(uncastable_reason(c.uncastable), c.reason);
        // The flags are written directly, so the text can be tested without arranging mana, levels
        // or items.
        spells.spells_list[i].uncastable = c.uncastable;
        set_spell_help_text(i);
        // Bytes of 127 and up switch the colour inside the text. A castable spell gets neither the
        // reason nor its colour byte, so its name is followed at once by the line break.
        std::string expected = std::string(1, char(127 + 8)) + "Spell 3";
        if (c.uncastable)
            expected += std::string(1, char(127 + 7)) + "  " + c.reason;
        expected += "\n" + std::string(1, char(127 + 6)) + "Does 3";
        EXPECT_EQ(std::string(spell_windows.spell_help), expected);
    }
    spells.we_have_spell = i;
    set_spell_help_text(i);
    EXPECT_EQ(spell_windows.spell_help[0], char(127 + 17));   // the chosen spell's name in green
    // A negative index clears the text, which is how the help disappears when no spell is pointed
    // at.
    set_spell_help_text(-1);
    EXPECT_EQ(spell_windows.spell_help[0], '\0');
}

TEST_F(SpellWindows, TheSigilsWindowFillsAndEmptiesTheCastRow)
{
    spells.init_ok = 0;   // the sigils window alone
    display_sigils_menu();
    window_info *win = window_from_id(spell_windows.sigils_win);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(get_show_window(win->window_id));
    const int g = spell_windows.sigil_grid_size;
    // The grid is twelve cells wide, so sigil 20 lies in column 8 of row 1. The extra 3 pixels put
    // the click inside the cell instead of on its edge.
    auto click_sigil = [&](int i) { return click_sigils_handler(win, (i % 12) * g + 3, (i / 12) * g + 3, CLICK_LEFT); };
    for (int i : {3, 3, 1, 20, 2, 4, 5, 6, 7})   // 3 again and the unknown 20 are not added; 7 finds no place
        EXPECT_EQ(click_sigil(i), 1);
    EXPECT_EQ(cast_row(), (std::vector<int>{3, 1, 2, 4, 5, 6}));
    // The cast row lies one cell and one border above the window's lower edge. The right click
    // below hits its third place and empties it without moving the later sigils up.
    const int row_y = win->len_y - g - spell_windows.sigil_border - 1;
    click_sigils_handler(win, spell_windows.sigil_border + 2 * g + 3, row_y + 3, CLICK_RIGHT);
    EXPECT_EQ(cast_row(), (std::vector<int>{3, 1, 255, 4, 5, 6}));
    // A new sigil goes to the first empty place, here the gap at index 2 and not the end of the
    // row.
    click_sigil(7);
    EXPECT_EQ(cast_row(), (std::vector<int>{3, 1, 7, 4, 5, 6}));
    // Without the definitions there is no switcher: its boxes do nothing.
    EXPECT_EQ(click_sigils_handler(win, win->len_x - 2, win->box_size + 3, CLICK_LEFT), 0);
    cast_handler();
    // The second and third bytes are the message length without themselves, low byte first:
    // opcode, count and six sigils make 8.
    EXPECT_EQ(get_recorded_client_messages(), (std::vector<bytes>{{39, 8, 0, 6, 3, 1, 7, 4, 5, 6}}));
    spell_clear_handler();
    EXPECT_EQ(cast_row(), (std::vector<int>(6, 255)));
    EXPECT_EQ(spells.we_have_spell, -1);
}

TEST_F(SpellWindows, ADoubleClickWithin400MsCasts)
{
    display_sigils_menu();
    const int five = index_of(5);
    // The gap must be below 400 ms: 1399 - 1000 = 399 casts, while 400 does not. The second click
    // must also fall on the same cell.
    struct { const char *name; uint32_t second_at; int cell; std::vector<bytes> sent; } cases[] = {
        {"399 ms apart", 1399, 4, {{39, 4, 0, 2, 5, 6}}},
        {"400 ms apart", 1400, 4, {}},
        {"another cell", 1100, 5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_recorded_client_messages();
        // Without this the last click of the case before could count as the first half of a double
        // click.
        spell_windows.last_clicked_cell = -1;
        click_spell(five, 4, 1000);
        EXPECT_EQ(spells.we_have_spell, five);
        EXPECT_EQ(cast_row(), (std::vector<int>{5, 6, 255, 255, 255, 255}));
        click_spell(five, c.cell, c.second_at);
        EXPECT_EQ(get_recorded_client_messages(), c.sent);
    }
    // A spell whose sigils are not all known is chosen with an empty row: its double click is refused.
    clear_recorded_client_messages();
    // The two clicks are 100 ms apart on one cell, so a cast is tried; it fails because the row is
    // empty, not because of the timing.
    const int fifteen = index_of(15);
    click_spell(fifteen, 9, 5000);
    EXPECT_EQ(spells.we_have_spell, fifteen);
    EXPECT_EQ(cast_row(), (std::vector<int>(6, 255)));
    click_spell(fifteen, 9, 5100);
    EXPECT_TRUE(get_recorded_client_messages().empty());
    EXPECT_NE(std::string(spells.raw_spell_text).find("This spell requires at least 2 sigils"), std::string::npos);
}

TEST_F(SpellWindows, TheSpellsWindowsCellsChooseTheirSpells)
{
    display_sigils_menu();
    window_info *win = window_from_id(spell_windows.spell_win);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(get_id_MW(MW_SPELL), win->window_id);
    const int g = spell_windows.spell_grid_size;
    const spell_group *groups = spells.groups_list;
    // In the second group, column 6 of the first row is its seventh spell, 8 + 6 = 14.
    struct { int x, y, spell_id; } cases[] = {
        {groups[0].x + 3, groups[0].y + g + 3, 7},                 // the eighth spell on the second row
        {groups[1].x + 6 * g + 3, groups[1].y + 3, 14},
        {groups[2].x + 3, groups[2].y + 3, 15},
    };
    for (const auto &c : cases) {
        click_spells_handler(win, c.x, c.y, CLICK_LEFT);
        // The next line uses the choice as an index, so a click that chose nothing has to stop the
        // test here.
        ASSERT_GE(spells.we_have_spell, 0);
        EXPECT_EQ(spells.spells_list[spells.we_have_spell].id, c.spell_id);
    }
    // The second row of the eight's group past its last spell is empty.
    spells.we_have_spell = -1;
    click_spells_handler(win, groups[0].x + g + 3, groups[0].y + g + 3, CLICK_LEFT);
    EXPECT_EQ(spells.we_have_spell, -1);
}

TEST_F(SpellWindows, TheSwitcherSwapsTheWindows)
{
    display_sigils_menu();
    window_info *spells_win = window_from_id(spell_windows.spell_win);
    ASSERT_NE(spells_win, nullptr);
    // The switcher boxes are stacked along the right edge, hence x = width - 2 and a y counted in
    // box heights.
    const int box = spells_win->box_size, w = spells_win->len_x;
    EXPECT_EQ(click_spells_handler(spells_win, w - 2, 2 * box + 3, CLICK_LEFT), 1);   // to the mini window
    EXPECT_EQ(get_id_MW(MW_SPELL), spell_windows.spell_mini_win);
    EXPECT_EQ(start_mini_spells, 1);
    EXPECT_TRUE(get_show_window(spell_windows.spell_mini_win));
    EXPECT_FALSE(get_show_window(spell_windows.spell_win));
    window_info *mini = window_from_id(spell_windows.spell_mini_win);
    click_spells_mini_handler(mini, mini->len_x - 2, box + 3, CLICK_LEFT);   // to the sigils window
    EXPECT_EQ(get_id_MW(MW_SPELL), spell_windows.sigils_win);
    EXPECT_EQ(spells.spell_window_is_sigils, 1);
    window_info *sigils = window_from_id(spell_windows.sigils_win);
    click_sigils_handler(sigils, sigils->len_x - 2, box + 3, CLICK_LEFT);   // back to the one before
    EXPECT_EQ(get_id_MW(MW_SPELL), spell_windows.spell_mini_win);
    // The flag is still 1 after the visit to the sigils window, so the mini window stays the
    // remembered one.
    EXPECT_EQ(start_mini_spells, 1);
}

TEST_F(SpellWindows, SpellTextsGoToTheChatOnlyWhileTheSpellsWindowIsHidden)
{
    qd_test::PrintedLines printed;
    const unsigned char text[] = "You need a ring";
    // The length leaves out the terminating zero, so 15 bytes are passed.
    spell_text_from_server(text, sizeof text - 1);
    ASSERT_EQ(printed.lines().size(), 1u);
    display_sigils_menu();
    ASSERT_TRUE(spell_text_window_shown());
    spell_text_from_server(text, sizeof text - 1);
    // The count is still the one line from before the window was opened; the second text went to
    // raw_spell_text instead.
    EXPECT_EQ(printed.lines().size(), 1u);
    EXPECT_STREQ(spells.raw_spell_text, "You need a ring");
    EXPECT_EQ(spells.have_error_message, 1);
}

} // namespace
