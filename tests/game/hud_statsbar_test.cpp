// The stats bar: its layout rule on wide and narrow screens, the gauges' places on the window, the
// watched skills changed by clicks with and without shift, the lock, the cleaning of saved values, and the
// statistics tab's skill rows that feed it.
#include "game/hud_statsbar_window.h"

#include "character/stats.h"
#include "game/hud.h"
#include "options/translate.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(StatsBarLayout, GaugeLengthAndExperienceGaugesFollowTheScreenWidth)
{
    // T 36, E 40, four fixed gauges, the HUD's right strip 64, at most 100 long.
    struct row {
        const char *name;
        // How many experience gauges are asked for. It only shares out the length; fits tells how
        // many the room holds and can be larger, as in the first row.
        int width, wanted, len, fits;
    };
    const row rows[] = {
        // room 960: (960 - 1 - 144 - 40) / 5 = 155, capped at 100; (960 - 4 x 136) / 140 = 2
        {"wide: the largest length, room for two", 1024, 1, 100, 2},
        // room 960, three wanted: (815 - 120) / 7 = 99; (960 - 4 x 135) / 139 = 3
        {"wide, three wanted", 1024, 3, 99, 3},
        // room 576: (431 - 40) / 5 = 78; (576 - 4 x 114) / 118 = 1
        {"narrow: shorter gauges, one fits", 640, 1, 78, 1},
        // room 336: (191 - 40) / 5 = 30, raised to 50; (336 - 4 x 86) / 90 = 0
        {"very narrow: 50 and none fit", 400, 1, 50, 0},
        // room 236: raised to 50; (236 - 344) / 90 = -1, unclamped
        {"narrower still", 300, 1, 50, -1},
    };
    for (const row &r : rows) {
        // The room is the width less 64. The length is (room - 1 - 4 x 36 - wanted x 40) / (4 +
        // wanted), kept within 50 and 100, and the gauges that fit are (room - 4 x (36 + length))
        // / (40 + length). Integer division rounds towards zero, so at width 400 a shortfall of 8
        // pixels gives 0, and only a shortfall of a whole gauge gives -1.
        const statsbar_fit fit = statsbar_layout(r.width, 64, 36, 40, 4, r.wanted, 100);
        EXPECT_EQ(fit.bar_len, r.len) << r.name;
        EXPECT_EQ(fit.exp_gauges, r.fits) << r.name;
    }
}

// Every test starts without a stats bar window and with overall, skill 13, as the one watched
// skill. Tests that click must call init_stats_display first.
class StatsBar : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // A static's initialiser runs on the first pass only, so the fixture's tests share one
        // call; the comma expression just gives it a value to hold.
        static const bool texts = (init_translatables(), true);
        (void)texts;
        init_statsinfo_array();
        // The selected flags sit in a global table that other tests also change, so they are
        // cleared before and after each test.
        for (skill_stat_info &s : statsinfo)
            s.selected = 0;
        statsbar = {};
        layout.HUD_MARGIN_X = 64;
        layout.HUD_MARGIN_Y = 49;
        lock_skills_selection = 0;
        show_action_bar = 0;
    }
    void TearDown() override
    {
        Screen::TearDown();
        statsbar = {};
        for (skill_stat_info &s : statsinfo)
            s.selected = 0;
        lock_skills_selection = 0;
    }
    static std::array<int, 5> watched()
    {
        // All five slots are copied, with 0 for an empty one, so comparing the array also checks
        // that the unused slots are empty.
        std::array<int, 5> out{};
        get_statsbar_watched_stats(out.data());
        return out;
    }
    // Gives the selected skills counted from 1, as the watched slots count them, in rising order
    // whatever order they were picked in.
    static std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < NUM_WATCH_STAT; ++i)
            if (statsinfo[i].selected)
                out.push_back(i + 1);
        return out;
    }
};

TEST_F(StatsBar, WindowSitsAboveTheIconBarWithItsGaugesInOrder)
{
    // The size must be set before init_stats_display, which works out the window's place and the
    // gauges from it.
    window_width = 1024;
    window_height = 768;
    init_stats_display();
    const window_info *w = window_from_id(statsbar.stats_bar_win);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->window_name, "Stats Bar");
    // One pixel at the window's scale, rounded to the nearest: scale 1 gives 1, scale 1.5 gives 2.
    const int line = static_cast<int>(w->current_scale + 0.5f);
    EXPECT_EQ(w->cur_y, 768 - 49 + line);
    EXPECT_EQ(w->len_x, 1024 - 64);
    // Top and height both shift by line, so the bottom edge stays at 768 - 32 = 736 at any scale.
    EXPECT_EQ(w->len_y, 49 - 32 - line) << "the icon bar's height below it";
    // T is the room for a gauge's number, in front of the gauge. Each of the four fixed gauges
    // therefore starts T + L after the one before: mana, food, health, load.
    const int T = static_cast<int>(4.5f * w->default_font_max_len_x), L = statsbar.stats_bar_len;
    EXPECT_EQ(statsbar.stats_bar_text_len, T);
    EXPECT_EQ(statsbar.mana_bar_start_x, T);
    EXPECT_EQ(statsbar.food_bar_start_x, 2 * T + L);
    EXPECT_EQ(statsbar.health_bar_start_x, 3 * T + 2 * L);
    EXPECT_EQ(statsbar.load_bar_start_x, 4 * T + 3 * L);
    EXPECT_EQ(statsbar.actual_num_disp_stats, 1) << "overall, watched from the start";
    const int E = statsbar.exp_bar_text_len;
    // E cancels out, leaving 960 - 2 - L. With a length of 100 the gauge runs from 858 to 958, two
    // pixels short of the window's right edge.
    EXPECT_EQ(statsbar.exp_bar_start_x, 1024 - 64 + E - 2 - (E + L)) << "pushed to the right edge";
    // The skill table's flags must agree with the watched slots as soon as the window is made,
    // before any click.
    EXPECT_EQ(selected(), std::vector<int>{13});
}

TEST_F(StatsBar, NarrowScreenGivesShortGaugesAndNoExperienceGauge)
{
    window_width = 300;
    window_height = 600;
    init_stats_display();
    EXPECT_EQ(statsbar.stats_bar_len, 50);
    // The window reports 0 here and not a negative number, although the bare layout rule can go
    // below zero at this width.
    EXPECT_EQ(statsbar.actual_num_disp_stats, 0);
    EXPECT_EQ(watched()[0], 13) << "overall stays watched, only not drawn";
}

TEST_F(StatsBar, ClicksChangeTheWatchedSkills)
{
    init_stats_display();
    constexpr uint32_t shift = 0x1;
    struct step {
        const char *name;
        int stat;
        uint32_t flags;
        std::array<int, 5> after;
    };
    // Each step starts from the slots the step before left, so the order matters. A removal closes
    // the gap: taking 1 out of {1, 5, 9} gives {5, 9}. Slot 0 never ends up empty, because overall
    // takes its place when nothing is left.
    const step steps[] = {
        {"a click replaces slot 0", 1, 0, {1, 0, 0, 0, 0}},
        {"shift adds into the first empty slot", 5, shift, {1, 5, 0, 0, 0}},
        {"shift adds another", 9, shift, {1, 5, 9, 0, 0}},
        {"shift on a watched skill removes it", 1, shift, {5, 9, 0, 0, 0}},
        {"a click on a watched skill removes it", 5, 0, {9, 0, 0, 0, 0}},
        {"removing the last leaves overall", 9, 0, {13, 0, 0, 0, 0}},
    };
    for (const step &s : steps) {
        window_test::recorded.sounds.clear();
        handle_stats_selection(s.stat, s.flags);
        EXPECT_EQ(watched(), s.after) << s.name;
        std::vector<int> expected;
        for (int v : s.after)
            if (v != 0)
                expected.push_back(v);
        // The slots keep the order of picking while selected() lists by skill number, so the two
        // compare only once sorted.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected(), expected) << s.name;
        EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"Button Click"}) << s.name;
    }
}

TEST_F(StatsBar, LockOrNoWindowRefusesTheClick)
{
    // Called before init_stats_display on purpose: the missing window and the lock are two
    // separate refusals, and both keep the slots and play the alert.
    handle_stats_selection(2, 0);
    EXPECT_EQ(watched()[0], 13) << "no window yet";
    EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"alert1"});
    init_stats_display();
    lock_skills_selection = 1;
    // Drops the first refusal's alert, so the last check counts only the sound made under the
    // lock.
    window_test::recorded.sounds.clear();
    handle_stats_selection(2, 0);
    EXPECT_EQ(watched()[0], 13) << "locked";
    EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"alert1"});
}

TEST_F(StatsBar, SavedValuesAreCleaned)
{
    const int saved[5] = {0, 14, -1, 13, 5};
    set_statsbar_watched_stats(saved);
    // Values outside 1 to 13 become 0, and a slot 0 left empty becomes 13. The gaps in slots 1 and
    // 2 stay open, and the second 13 is kept although slot 0 now holds it as well.
    EXPECT_EQ(watched(), (std::array<int, 5>{13, 0, 0, 13, 5}));
    const int first_bad[5] = {20, 2, 0, 0, 0};
    set_statsbar_watched_stats(first_bad);
    EXPECT_EQ(watched(), (std::array<int, 5>{13, 2, 0, 0, 0}));
}

TEST_F(StatsBar, StatisticsTabSkillRowsPassTheirSkill)
{
    const int tab = plain(0, 0, 600, 400);
    fill_stats_win(tab);
    window_info &w = win(tab);
    ASSERT_NE(w.click_handler, nullptr);
    // Fixed numbers for the grid, set after fill_stats_win, so that the rows below can give their
    // clicks in plain pixels.
    stats_tab.check_grid_x_left = 100;
    stats_tab.check_grid_y_top = 50;
    stats_tab.stats_y_step = 10;
    // The listener captures nothing, so the list it writes to must be static; it then outlives the
    // test and is emptied before use.
    static std::vector<std::pair<int, uint32_t>> heard;
    heard.clear();
    const auto listener = [](void *, int stat, uint32_t flags) { heard.emplace_back(stat, flags); };
    stats_skill_clicked.subscribe(listener);
    struct row {
        const char *name;
        int x, y;
        uint32_t flags;
        int taken, stat;
    };
    // The row is (y - 50) / 10 + 1, so y = 175 gives 12 + 1 = 13. The top and left edges are
    // outside, and so is y = 180, where a fourteenth row would begin. The wheel's click lies
    // inside the grid and is refused for its flag alone.
    const row rows[] = {
        {"first row", 150, 51, CLICK_LEFT, 1, 1},
        {"thirteenth row: overall", 150, 50 + 12 * 10 + 5, CLICK_RIGHT, 1, 13},
        {"on the top edge", 150, 50, CLICK_LEFT, 0, 0},
        {"on the left edge", 100, 60, CLICK_LEFT, 0, 0},
        {"below the last row", 150, 50 + 13 * 10, CLICK_LEFT, 0, 0},
        {"the wheel", 150, 60, 0x00800000, 0, 0},
    };
    for (const row &r : rows) {
        heard.clear();
        EXPECT_EQ(w.click_handler(&w, r.x, r.y, r.flags), r.taken) << r.name;
        if (r.taken)
            EXPECT_EQ(heard, (std::vector<std::pair<int, uint32_t>>{{r.stat, r.flags}})) << r.name;
        else
            EXPECT_TRUE(heard.empty()) << r.name;
    }
    // The signal outlives this test, so a listener left on it would go on hearing later clicks.
    stats_skill_clicked.unsubscribe(listener);
}

} // namespace
