// The tabbed information windows: the help window's four tabs in order, the saved word of the three
// selections, the keys' open / switch / close road through view_tab, the size taken from the largest panel
// and which font changes resize which window, and the selections kept in the client state.
#include "game/tabs.h"

#include "game/hud.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "ui/widgets.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Clears the selections and collection ids in the shared tabbed state before and after each test,
// so that no test starts with tabs chosen by another. The helpers look windows and widgets up by
// id at each call.
class TabbedWindows : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        tabbed = {};
    }
    void TearDown() override
    {
        Screen::TearDown();
        tabbed = {};
    }

    // A missing window fails the test but still returns a usable reference, window 0, so the
    // caller can go on without a null check.
    static window_info &managed(int row)
    {
        window_info *w = window_from_id(get_id_MW(row));
        EXPECT_NE(w, nullptr) << "managed window " << row;
        return w != nullptr ? *w : win(0);
    }
    // Returns null when the collection is not found, so callers assert before using it. The data
    // belongs to the widget and is not to be freed here.
    static tab_collection_data *collection(int row, int collection_id)
    {
        wl *w = widget_find(get_id_MW(row), static_cast<uint32_t>(collection_id));
        return w != nullptr ? static_cast<tab_collection_data *>(w->widget_info) : nullptr;
    }
    static std::vector<std::string> labels(const tab_collection_data &d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.nr_tabs; ++i)
            out.emplace_back(d.tabs[static_cast<size_t>(i)].label);
        return out;
    }
    // Gives the id of the window that holds the tab's content. The index is not checked and must
    // be below nr_tabs.
    static int tab_window(const tab_collection_data &d, int i) { return d.tabs[static_cast<size_t>(i)].content_id; }
};

TEST_F(TabbedWindows, HelpWindowHoldsItsFourTabsInOrderAndHasNoParent)
{
    display_tab_help();
    window_info &help = managed(MW_HELP);
    EXPECT_STREQ(help.window_name, "Help");
    EXPECT_EQ(help.pos_id, -1);
    EXPECT_TRUE(help.flags & WINDOW_CLOSE_BOX);
    EXPECT_TRUE(get_show_window(help.window_id));
    EXPECT_EQ(tabbed.tab_help_collection_id, 17);
    tab_collection_data *d = collection(MW_HELP, tabbed.tab_help_collection_id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labels(*d), (std::vector<std::string>{"Help", "Skills", "Encyclopedia", "Rules"}));
    for (int i = 0; i < d->nr_tabs; ++i) {
        // Each tab's content is a window of its own, tied to the help window through pos_id.
        const window_info *tab = window_from_id(tab_window(*d, i));
        ASSERT_NE(tab, nullptr) << "tab " << i;
        EXPECT_EQ(tab->pos_id, help.window_id) << "tab " << i;
    }
    // A second opening shows the same window again.
    hide_window(help.window_id);
    display_tab_help();
    EXPECT_EQ(get_id_MW(MW_HELP), help.window_id);
    EXPECT_TRUE(get_show_window(help.window_id));
}

TEST_F(TabbedWindows, StatisticsWindowHoldsItsFourTabs)
{
    display_tab_stats();
    EXPECT_STREQ(managed(MW_STATS).window_name, "Statistics");
    tab_collection_data *d = collection(MW_STATS, tabbed.tab_stats_collection_id);
    ASSERT_NE(d, nullptr);
    // The order matters as well as the names, because saved selections and view_tab() refer to
    // tabs by index: 2 is Counters and 3 is Session.
    EXPECT_EQ(labels(*d), (std::vector<std::string>{"Statistics", "Knowledge", "Counters", "Session"}));
}

TEST_F(TabbedWindows, SavedWordSelectsEachWindowsTab)
{
    // Each window has one hex digit, from the lowest up: statistics 3, help 1, information 1.
    set_tab_selected(0x113);
    EXPECT_EQ(tabbed.tab_stat_selected, 3) << "session";
    EXPECT_EQ(tabbed.tab_help_selected, 1) << "skills";
    EXPECT_EQ(tabbed.tab_info_selected, 1) << "URL list";
    EXPECT_EQ(get_tab_selected(), 0x113u) << "no window exists: the stored tabs";

    // The stored selections take effect when the windows are made, so both open on the tabs set
    // above.
    display_tab_stats();
    display_tab_help();
    EXPECT_EQ(tab_collection_get_tab(get_id_MW(MW_STATS), tabbed.tab_stats_collection_id), 3);
    EXPECT_EQ(tab_collection_get_tab(get_id_MW(MW_HELP), tabbed.tab_help_collection_id), 1);

    // An existing window answers with the tab it shows; the info window, not made, with the stored one.
    tab_collection_select_tab(get_id_MW(MW_STATS), tabbed.tab_stats_collection_id, 0);
    tab_collection_select_tab(get_id_MW(MW_HELP), tabbed.tab_help_collection_id, 2);
    // Statistics now shows 0 and help shows 2, while the information digit is still the stored 1.
    EXPECT_EQ(get_tab_selected(), 0x120u);
}

TEST_F(TabbedWindows, ViewTabOpensSwitchesAndCloses)
{
    // Differs from the tab asked for first, so finding tab 2 shows that the request won over the
    // saved selection.
    tabbed.tab_stat_selected = 1;
    // Asks the collection afresh at each call, since the window does not exist yet at this point.
    const auto shown_tab = [] {
        return tab_collection_get_tab(get_id_MW(MW_STATS), tabbed.tab_stats_collection_id);
    };

    // The counters key with the window not made yet: made at the saved tab, then switched to counters.
    view_tab(MW_STATS, tabbed.tab_stats_collection_id, 2);
    ASSERT_GE(get_id_MW(MW_STATS), 0);
    EXPECT_TRUE(get_show_window(get_id_MW(MW_STATS)));
    EXPECT_EQ(shown_tab(), 2);

    // Another tab of the shown window: switched, and the window stays open.
    view_tab(MW_STATS, tabbed.tab_stats_collection_id, 3);
    EXPECT_TRUE(get_show_window(get_id_MW(MW_STATS)));
    EXPECT_EQ(shown_tab(), 3);

    // The tab shown: the window closes.
    view_tab(MW_STATS, tabbed.tab_stats_collection_id, 3);
    // Closing only hides the window: its id stays valid, and the next request shows it again.
    EXPECT_FALSE(get_show_window(get_id_MW(MW_STATS)));

    // Closed but made: shown again at the asked tab.
    view_tab(MW_STATS, tabbed.tab_stats_collection_id, 0);
    EXPECT_TRUE(get_show_window(get_id_MW(MW_STATS)));
    EXPECT_EQ(shown_tab(), 0);
}

TEST_F(TabbedWindows, WindowFitsItsLargestPanelAtTheNextDraw)
{
    display_tab_help();
    window_info &help = managed(MW_HELP);
    tab_collection_data *d = collection(MW_HELP, tabbed.tab_help_collection_id);
    ASSERT_NE(d, nullptr);
    // The widest and the tallest panel, past the encyclopedia's own minimum.
    const window_info *pages = window_from_id(tab_window(*d, 2));
    ASSERT_NE(pages, nullptr);
    // The greatest width and the greatest height are given to different panels, Skills and Rules,
    // so the window has to take each maximum separately. Starting from the encyclopedia's own
    // minimum keeps that panel from being the largest.
    const int wide = pages->min_len_x + 20, tall = pages->min_len_y + 20;
    set_window_min_size(tab_window(*d, 1), wide, 200);
    set_window_min_size(tab_window(*d, 3), 250, tall);

    ASSERT_NE(help.ui_scale_handler, nullptr);
    ASSERT_NE(help.display_handler, nullptr);
    help.display_handler(&help);   // whatever was due at creation
    EXPECT_EQ(help.display_handler(&help), 0) << "nothing changed since";
    // The scale handler only notes that a resize is due; the next draw carries it out and reports
    // it with 1.
    EXPECT_EQ(help.ui_scale_handler(&help), 1);
    EXPECT_EQ(help.display_handler(&help), 1);

    // The tags' height depends on the window's font and scale, so it is computed here and not
    // written as a number.
    const int tag = tab_collection_calc_tab_height(help.font_category, help.current_scale_small);
    // The 10 is a border of 5 on each side, which is also why the panels start 5 from the window's
    // edge. A widest panel of 400 gives a window 410 wide.
    EXPECT_EQ(help.len_x, wide + 10) << "the widest panel and the border";
    EXPECT_EQ(help.len_y, tall + tag + 10) << "the tallest panel under the tags";
    // All the panels get the common size and place, not just the one on show, so switching tabs
    // needs no resize.
    for (int i = 0; i < d->nr_tabs; ++i) {
        const window_info *tab = window_from_id(tab_window(*d, i));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->len_x, wide) << "tab " << i;
        EXPECT_EQ(tab->len_y, tall) << "tab " << i;
        EXPECT_EQ(tab->cur_x, help.cur_x + 5) << "tab " << i;
        EXPECT_EQ(tab->cur_y, help.cur_y + tag + 5) << "tab " << i;
    }
}

TEST_F(TabbedWindows, OnlyTheFontsAWindowShowsResizeIt)
{
    display_tab_stats();
    display_tab_help();
    // The last field is the expected answer of both handlers: 1 when the font change calls for a
    // resize, and 0 when it leaves the window alone.
    struct row {
        const char *name;
        int managed_row;
        font_cat cat;
        int resizes;
    };
    // The help window holds the encyclopedia and the rules, so their fonts matter to it; the
    // statistics window has neither and follows only the UI font.
    const row rows[] = {
        {"stats, UI font", MW_STATS, UI_FONT, 1},
        {"stats, chat font", MW_STATS, CHAT_FONT, 0},
        {"stats, encyclopedia font", MW_STATS, ENCYCLOPEDIA_FONT, 0},
        {"help, UI font", MW_HELP, UI_FONT, 1},
        {"help, rules font", MW_HELP, RULES_FONT, 1},
        {"help, encyclopedia font", MW_HELP, ENCYCLOPEDIA_FONT, 1},
        {"help, chat font", MW_HELP, CHAT_FONT, 0},
    };
    for (const row &r : rows) {
        window_info &w = managed(r.managed_row);
        // Carries out any resize left from creation or from the row before, which would otherwise
        // be taken for this row's.
        w.display_handler(&w);   // nothing due
        ASSERT_NE(w.font_change_handler, nullptr) << r.name;
        EXPECT_EQ(w.font_change_handler(&w, r.cat), r.resizes) << r.name;
        EXPECT_EQ(w.display_handler(&w), r.resizes) << r.name << ": resized at the next draw";
    }
}

TEST_F(TabbedWindows, SelectionsRoundTripThroughTheClientState)
{
    const std::string path = testing::TempDir() + "tabs_client_state.json";
    // Stores statistics 3, help 1 and information 2. The help window is then moved to tab 3, so
    // the saved value shows whether the window or the stored selection was asked.
    set_tab_selected(0x213);
    display_tab_help();
    tab_collection_select_tab(get_id_MW(MW_HELP), tabbed.tab_help_collection_id, 3);
    // Puts the selections into the client state in memory; only the save that follows writes them
    // to the file, so the order matters.
    write_tab_selected();
    ASSERT_EQ(json_save_cstate(path.c_str()), 0);
    std::ifstream in(path);
    const nlohmann::json saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved["stats_window"]["selected_tab"], 3);
    EXPECT_EQ(saved["help_window"]["selected_tab"], 3) << "the tab the window shows";
    EXPECT_EQ(saved["info_window"]["selected_tab"], 2);

    // Read back: a missing key reads 0.
    std::ofstream(path) << R"({"stats_window": {"selected_tab": 1}, "help_window": {"selected_tab": 2}})";
    ASSERT_GE(json_load_cstate(path.c_str()), 0);
    // Loading fills the client state, and this call copies it into tabbed. The information
    // selection was 2 before, so the 0 below comes from reading the missing key.
    read_tab_selected();
    EXPECT_EQ(tabbed.tab_stat_selected, 1);
    EXPECT_EQ(tabbed.tab_help_selected, 2);
    EXPECT_EQ(tabbed.tab_info_selected, 0);
    // The client state in memory outlasts the test, so it is loaded from an empty object and the
    // three keys are deleted before the file is removed.
    std::ofstream(path) << "{}";
    json_load_cstate(path.c_str());
    for (const char *section : {"stats_window", "help_window", "info_window"})
        json_cstate_delete_var(section, "selected_tab");
    std::remove(path.c_str());
}

} // namespace
