// The HUD's experience table from its rule and the console's "exp" listing, and which HUD windows are
// shown and hidden together and which leave with the 3D view.
#include "game/hud.h"

#include "character/stats.h"
#include "chat/calc.h"
#include "options/translate.h"
#include "game/hud_misc_window.h"
#include "game/icon_window.h"
#include "render/gl_init.h"
#include "support/printed_lines.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExperienceTable, SpotValuesFollowTheGrowthRule)
{
    // Fills the global table the checks read. Each level from 11 on is built from the one before,
    // so a single rounding slip would carry on up to the row for 179.
    build_levels_table();
    struct row {
        int level;
        uint32_t exp;
    };
    // Levels 0-10 given; from 11 on the previous value grows by 30, 20, 14, 7 and 5 % (rounded down).
    const row rows[] = {{0, 0},          {1, 140},          {10, 2881},        {11, 3745},
                        {12, 4868},      {20, 39699},       {21, 47638},       {30, 245794},
                        {40, 911203},    {41, 974987},      {90, 26841147},    {91, 28183204},
                        {179, 2063709481u}};
    for (const row &r : rows)
        EXPECT_EQ(calc_xp.exp_level[r.level], r.exp) << "level " << r.level;
}

TEST(ExperienceTable, ExpListsEverySkillInStatsOrder)
{
    static const bool texts = (init_translatables(), true);
    (void)texts;
    init_statsinfo_array();
    your_info = {};
    your_info.attack_skill.base = 12;
    // The pair is the experience now and the experience for the next level; the listing prints
    // their difference, 5200 - 5000 = 200 to go.
    your_info.attack_exp = {5000, 5200};
    your_info.overall_exp = {10, 140};
    qd_test::PrintedLines printed;
    char line[] = "exp";
    EXPECT_EQ(show_exp(line, 3), 1);
    const auto lines = printed.lines();
    // Asserted, because lines[12] is read below.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].text, "Attack: level 12, 5000/5200 exp (200 to go)");
    EXPECT_EQ(lines[12].text, "Overall: level 0, 10/140 exp (130 to go)");
    EXPECT_EQ(lines[0].colour, 3);
    EXPECT_EQ(lines[0].channel, 3);
    // The player's values are global, so they are cleared again for the tests that follow.
    your_info = {};
}

// The quickbar and quick-spell windows as plain windows at a place on an 800 x 600 screen with the HUD's
// 64 x 49 strips.
class MoveableHudWindows : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
        // The other HUD windows do not exist here (an earlier test's ids would name these windows).
        icon_bar.icons_win = statsbar.stats_bar_win = misc_window.misc_win = -1;
    }
    // Makes a 30 x 30 window and registers it under the managed id, through which the HUD
    // functions find it. The caller has to destroy the window and set the id back to -1.
    static int place(int managed, int x, int y)
    {
        const int id = create_window(managed == MW_QUICKBAR ? "Quickbar" : "Quickspell", -1, 0, x, y, 30, 30,
                                     WINDOW_SHOW);
        set_id_MW(managed, id);
        return id;
    }
};

TEST_F(MoveableHudWindows, OnlyThoseOverThe3DViewLeaveWithIt)
{
    struct row {
        const char *where;
        int x, y;
        bool stays;
    };
    // Only the window's top left corner decides: it stays if x is at least 800 - 64 = 736 or y at
    // least 600 - 49 = 551. The window at 735, 550 reaches well into both strips and still leaves.
    const row rows[] = {
        {"in the middle of the view", 300, 200, false},
        {"at the view's top left", 0, 0, false},
        {"on the right strip", 736, 100, true},
        {"on the bottom strip", 100, 551, true},
        {"the last place inside the view", 735, 550, false},
        {"in the corner of both strips", 750, 560, true},
    };
    for (const row &r : rows)
        for (int managed : {MW_QUICKBAR, MW_QUICKSPELLS}) {
            const int id = place(managed, r.x, r.y);
            hide_moved_hud_windows();
            EXPECT_EQ(get_show_window(id) != 0, r.stays) << r.where << (managed == MW_QUICKBAR ? ", quickbar" : ", spells");
            destroy_window(id);
            // The id is taken back as well, so the next pass does not act on a window that is
            // gone.
            set_id_MW(managed, -1);
        }

    // Placed over the view, where a visible window would be hidden; the call must not turn a
    // hidden one visible.
    const int hidden = place(MW_QUICKBAR, 300, 200);
    hide_window(hidden);
    hide_moved_hud_windows();
    EXPECT_FALSE(get_show_window(hidden)) << "a hidden window is left as it is";
}

TEST_F(MoveableHudWindows, HideAndShowTheHudTakeThemAlong)
{
    const int bar = place(MW_QUICKBAR, 736, 0);
    const int spells = place(MW_QUICKSPELLS, 736, 300);
    // Both windows stand on the right strip, where hide_moved_hud_windows would leave them. Hiding
    // the whole HUD takes no account of the place.
    hide_hud_windows();
    EXPECT_FALSE(get_show_window(bar));
    EXPECT_FALSE(get_show_window(spells));
    show_hud_windows();
    EXPECT_TRUE(get_show_window(bar));
    EXPECT_TRUE(get_show_window(spells));

    // Made only now, so that the second round can tell the two show functions apart: all three
    // windows are hidden, and only the two moveable ones may come back.
    const int stats = create_window("Stats bar", -1, 0, 100, 560, 30, 30, WINDOW_SHOW);
    statsbar.stats_bar_win = stats;
    hide_hud_windows();
    show_moveable_hud_windows();
    EXPECT_TRUE(get_show_window(bar));
    EXPECT_TRUE(get_show_window(spells));
    EXPECT_FALSE(get_show_window(stats)) << "the stats bar is not one the player moves";
    destroy_window(stats);
    // Set back before cleanup_hud runs, so that it does not meet the id of a window already
    // destroyed.
    statsbar.stats_bar_win = -1;

    cleanup_hud();
    EXPECT_EQ(window_from_id(bar), nullptr) << "the quickbar goes with the HUD";
    // The managed id must go back to -1 along with the window, or later calls would look up a dead
    // id.
    EXPECT_EQ(get_id_MW(MW_QUICKBAR), -1);
}

} // namespace
