// The managed windows: the default-position grid with the HUD's room, proportional moves before and after
// a window exists, the rows' sections of the client state read and written back, the fit to the screen,
// names, key bindings and the owners' functions. Expected places are worked out from the grid's rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "options/json_io.h"
#include "options/qdconfig.h"
#include "support/files_env.h"
#include "support/test_support.h"
#include "window_fixtures.h"

namespace {

using namespace window_test;

// The table of managed windows is global and the tests write to it freely, down to the owners'
// functions in its rows. The fixture copies the whole table and the two options before each test
// and puts them back afterwards.
class ManagedWindows : public EventScreen {
protected:
    void SetUp() override
    {
        // The base comes first, so the saved rows are those left by its own set-up.
        EventScreen::SetUp();
        std::copy(std::begin(managed_windows), std::end(managed_windows), saved_rows_);
        saved_on_top_ = windows_on_top;
        saved_autoscale_ = enable_windows_autoscale;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the rows, options and screen size are back before
        // the base tears down. The layout is not among them, so tests that set game_root_win put
        // it back to -1 themselves.
        std::copy(std::begin(saved_rows_), std::end(saved_rows_), managed_windows);
        windows_on_top = saved_on_top_;
        enable_windows_autoscale = saved_autoscale_;
        window_width = 800;
        window_height = 600;
        EventScreen::TearDown();
    }

    // A window of the given size made the way owners make managed windows, kept in row `index`.
    static int managed(int index, int x, int y, int width, int height, uint32_t flags = 0)
    {
        // WINDOW_SHOW is always added, so these windows start visible. Tests that need a hidden
        // one call hide_window afterwards or use create_window directly.
        const int id = create_window("managed", -1, 0, x, y, width, height, WINDOW_SHOW | flags);
        set_id_MW(index, id);
        return id;
    }

    managed_window saved_rows_[MAX_MANAGED_WINDOWS]{};
    int saved_on_top_ = 0, saved_autoscale_ = 0;
};

TEST_F(ManagedWindows, DefaultPositionsOnTheGridWithTheHudsRoom)
{
    struct grid_case {
        const char *name;
        // The codes 1 to 9 run in threes from the top left. The outer columns and rows centre the
        // window on 1/5 and 4/5 of the room, and the middle ones use (room - size) / 2. Code 1
        // with a 100 x 50 window gives 1000 / 5 - 50 = 150 and 800 / 5 - 25 = 135.
        int def_pos, screen_w, screen_h, width, height;
        bool hud_screen;     // a screen the HUD belongs to is shown
        // The sizes of the HUD's strips. They are taken off the room only when hud_screen is set:
        // the first case has both strips but no screen, and its place is worked out from the full
        // 1000 x 800.
        int hud_x, hud_y;
        bool titled;
        int x, y;
    };
    const grid_case cases[] = {
        // 4 x 1000 / 5 - 100 / 2, 4 x 800 / 5 - 50 / 2
        {"bottom right", 9, 1000, 800, 100, 50, false, 64, 49, false, 750, 615},
        // 4 x (1000 - 64) / 5 = 748 (truncated), less 50
        {"bottom right beside the HUD", 9, 1000, 800, 100, 50, true, 64, 0, false, 698, 615},
        {"top left", 1, 1000, 800, 100, 50, false, 0, 0, false, 150, 135},
        {"centre", 5, 1000, 800, 100, 50, false, 0, 0, false, 450, 375},
        // (1000 - 100 - 64) / 2, (800 - 50 - 49) / 2 = 701 / 2
        {"centre beside both strips", 5, 1000, 800, 100, 50, true, 64, 49, false, 418, 350},
        // 800 / 5 - 250 = -90, raised to the title bar's height
        {"top centre, too tall", 2, 1000, 800, 300, 500, false, 0, 0, true, 350, 16},
        // 1000 - 64 <= 940: the HUD's width is not kept; (1000 - 940) / 2
        {"too wide for the HUD", 5, 1000, 800, 940, 100, true, 64, 0, false, 30, 350},
        {"middle right", 6, 1000, 800, 100, 50, false, 0, 0, false, 750, 375},
        {"bottom left", 7, 1000, 800, 100, 50, false, 0, 0, false, 150, 615},
        {"a code above 9 is centred", 12, 1000, 800, 100, 50, false, 0, 0, false, 450, 375},
        // 4 x 1000 / 5 - 300 / 2 = 650 > 1000 - 400: clamped to the screen's right edge
        {"clamped at the right", 3, 1000, 800, 400, 100, false, 0, 0, false, 600, 110},
    };
    for (const grid_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without windows, so that one left from an earlier case cannot influence
        // the place.
        destroy_test_windows();
        window_width = c.screen_w;
        window_height = c.screen_h;
        layout.hud_x = c.hud_x;
        layout.hud_y = c.hud_y;
        layout.game_root_win = -1;
        if (c.hud_screen)
            layout.game_root_win = create_window("game", -1, 0, 0, 0, c.screen_w, c.screen_h, WINDOW_SHOW | WINDOW_ROOT);
        managed_windows[MW_TRADE].def_pos = c.def_pos;
        // The window starts at 5, 30, a place whose x and y no case expects, so a call that moved
        // nothing would fail in both coordinates.
        const int id = managed(MW_TRADE, 5, 30, c.width, c.height, c.titled ? WINDOW_TITLE_BAR : 0);
        move_to_default_pos(MW_TRADE);
        EXPECT_EQ(win(id).cur_x, c.x);
        EXPECT_EQ(win(id).cur_y, c.y);
    }
    // The last id is cleared so that the layout does not go on naming a window of this test.
    layout.game_root_win = -1;
}

// An 800 x 600 game screen with the HUD's strips, 64 pixels at the right and 48 at the bottom: the windows
// keep to the 736 x 552 pixels left, their title bars (16) and their border lines (on len_x and len_y)
// included.
class ManagedWindowsBeside : public ManagedWindows {
protected:
    void SetUp() override
    {
        // The base set-up has to run first; the strips and the game window are then added to the
        // screen it made.
        ManagedWindows::SetUp();
        layout.hud_x = 64;
        layout.hud_y = 48;
        layout.game_root_win = create_window("game", -1, 0, 0, 0, 800, 600, WINDOW_SHOW | WINDOW_ROOT);
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so the layout no longer names the game window by
        // then.
        layout.game_root_win = -1;
        ManagedWindows::TearDown();
    }
    static constexpr uint32_t titled = WINDOW_TITLE_BAR;
};

TEST_F(ManagedWindowsBeside, AWindowOpensInsideTheGameViewBesideTheInventory)
{
    struct beside_case {
        const char *name;
        int row, width, height;
        bool inventory;   // shown at inventory_x, y 124, 305 x 300
        int inventory_x;
        // A border line lies on column len_x and row len_y, so a window takes one pixel more than
        // its size. The storage, 365 wide, ends at 736 - 366 + 365 = 735, the last column left of
        // the strip, and the bag, 334 high, starts at 552 - 335 = 217 and ends on row 551.
        int x, y;
    };
    const beside_case cases[] = {
        // The grid's centre, (736 - 317) / 2 = 209, covers it: right of its border (305) and the gap of 8.
        {"the trade right of the inventory", MW_TRADE, 317, 280, true, 0, 306 + 8, 124},
        // No room at the right (714 + 318 > 736): left of it, 400 - 8 - 318.
        {"at its left when the right has no room", MW_TRADE, 317, 280, true, 400, 74, 124},
        // Middle right: 4 x 736 / 5 - 182 = 406 would reach 772; the right strip starts at 736.
        {"the storage short of the right strip", MW_STORAGE, 365, 285, false, 0, 736 - 366, (552 - 285) / 2},
        // Bottom centre: 4 x 552 / 5 - 167 = 274 would reach 609; the bottom strip starts at 552.
        {"the bag above the bottom strip", MW_BAGS, 200, 334, false, 0, (736 - 200) / 2, 552 - 335},
        {"the bag beside the inventory", MW_BAGS, 200, 334, true, 0, 314, 124},
    };
    for (const beside_case &c : cases) {
        SCOPED_TRACE(c.name);
        // This also destroys the game window made in SetUp, so it is created anew on the next
        // line. Without it the HUD's strips would not count.
        destroy_test_windows();
        layout.game_root_win = create_window("game", -1, 0, 0, 0, 800, 600, WINDOW_SHOW | WINDOW_ROOT);
        // Forgets the inventory of the case before, so that the cases without one really have
        // nothing to keep clear of.
        set_id_MW(MW_INVENT, -1);
        if (c.inventory)
            managed(MW_INVENT, c.inventory_x, 124, 305, 300, titled);
        // Opened after the inventory, which must already be in its row when the place is chosen.
        const int id = managed(c.row, 5, 30, c.width, c.height, titled);
        move_to_default_pos(c.row);
        EXPECT_EQ(win(id).cur_x, c.x);
        EXPECT_EQ(win(id).cur_y, c.y);
        // Releases the row, since the next case destroys this window while it may use another row.
        set_id_MW(c.row, -1);
    }
}

TEST_F(ManagedWindowsBeside, TheInventoryShownLaterMovesTheBagBesideIt)
{
    const int bag = managed(MW_BAGS, 5, 30, 200, 334, titled);
    move_to_default_pos(MW_BAGS);
    // (736 - 200) / 2 = 268, the bottom centre place with no inventory yet. The inventory will
    // cover columns 0 to 305, so the two are bound to overlap once it is shown.
    ASSERT_EQ(win(bag).cur_x, 268);
    const int inventory = create_window("inventory", -1, 0, 0, 124, 305, 300, titled);   // hidden
    set_id_MW(MW_INVENT, inventory);
    show_window(inventory);
    // Showing the window is followed by this call, which tells the table about it. Windows still
    // at their default place are then placed again, here to 306 + 8 = 314.
    managed_window_opened(MW_INVENT);
    EXPECT_EQ(win(bag).cur_x, 314) << "right of the inventory";
    EXPECT_EQ(win(bag).cur_y, 124);
    // A bag the player put somewhere stays there.
    managed_windows[MW_BAGS].use_def_pos = 0;
    // The new place again lies under the inventory, which covers 0 to 305 across and 124 to 424
    // down. If the bag were still being placed automatically, it would move and the last check
    // would fail.
    move_window(bag, -1, 0, 100, 200);
    hide_window(inventory);
    show_window(inventory);
    managed_window_opened(MW_INVENT);
    EXPECT_EQ(win(bag).cur_x, 100);
}

TEST_F(ManagedWindowsBeside, AWindowKeepsTheListItCarriesBelowItInsideTheView)
{
    // The quest log at the centre, (552 - 345) / 2 = 103, with its list below it: the list's border on row
    // 578 would cover the bottom strip's rows 552 to 578, so the pair goes up by those 27.
    const int log = managed(MW_QUEST, 5, 30, 590, 345, titled);
    move_to_default_pos(MW_QUEST);
    ASSERT_EQ(win(log).cur_y, 103);
    // The log is the list's parent, which is what makes the list move along with it.
    const int list = create_window("list", log, 0, 0, 0, 200, 100, WINDOW_SHOW | titled);
    move_window(list, log, 0, 262, 103 + 345 + 30);
    ASSERT_EQ(win(list).cur_y + 100, 578);
    // The log alone fits where it is; only the list hanging below it breaks the limit. Placing
    // therefore has to take both into account and move the log by the difference, 578 - 551 = 27.
    follow_default_pos(MW_QUEST);
    EXPECT_EQ(win(list).cur_y + 100, 551) << "the list's bottom border on the last row of the view";
    EXPECT_EQ(win(log).cur_y, 103 - 27);
    EXPECT_EQ(win(list).cur_x, 262) << "the list moved with the log";
}

TEST_F(ManagedWindows, TheHudCountsOnlyWhileAScreenOfItIsShown)
{
    window_width = 1000;
    window_height = 800;
    layout.hud_x = 64;
    // Made without WINDOW_SHOW. Being named in the layout is not enough for the HUD's room to be
    // kept.
    const int game = create_window("game", -1, 0, 0, 0, 1000, 800, WINDOW_ROOT);   // hidden
    layout.game_root_win = game;
    const int id = managed(MW_TRADE, 5, 30, 100, 50);
    move_to_default_pos(MW_TRADE);
    EXPECT_EQ(win(id).cur_x, 450) << "a hidden game window keeps no room";
    // The game window stays hidden here: one shown screen with the HUD is sufficient, and the
    // console is found through its own row.
    const int console = create_window("console", -1, 0, 0, 0, 1000, 800, WINDOW_SHOW | WINDOW_ROOT);
    set_id_MW(MW_CONSOLE, console);
    move_to_default_pos(MW_TRADE);
    EXPECT_EQ(win(id).cur_x, 418) << "the console window shown: (1000 - 100 - 64) / 2";
    layout.game_root_win = -1;
}

TEST_F(ManagedWindows, FollowingTheDefaultPositionThroughResizesRescalesAndDrags)
{
    window_width = 1000;
    window_height = 800;
    const int id = managed(MW_TRADE, 5, 30, 100, 50, WINDOW_TITLE_BAR | WINDOW_DRAGGABLE);
    // The row still follows its default position, so the new window is centred instead of staying
    // at 5, 30.
    check_proportional_move(MW_TRADE);
    EXPECT_EQ(win(id).cur_x, 450);
    EXPECT_EQ(win(id).cur_y, 375);
    resize_window(id, 200, 100);
    EXPECT_EQ(win(id).cur_x, 400) << "(1000 - 200) / 2 after the resize";
    EXPECT_EQ(win(id).cur_y, 350);
    // A move made by code does not end the following of the default position, as the rescale on
    // the next line shows. Only the player's drag below does.
    move_window(id, -1, 0, 10, 40);
    update_windows_scale(1.0f);
    EXPECT_EQ(win(id).cur_x, 400) << "a rescale puts it back";
    // A drag by the title bar lets it go where the player put it.
    press(450, 345);
    motion(455, 347, 5, 2);
    motion(465, 350, 10, 3);
    release(465, 350);
    EXPECT_EQ(use_def_pos_MW(MW_TRADE), 0);
    // 400 plus the two motions of 5 and 10.
    EXPECT_EQ(win(id).cur_x, 415) << "moved by both motions";
    // At its default place the smaller window would be centred at 450, so staying at 415 proves
    // that the row has let go.
    resize_window(id, 100, 50);
    EXPECT_EQ(win(id).cur_x, 415) << "no longer at the default position";
}

TEST_F(ManagedWindows, ProportionalMovesBeforeAndAfterTheWindowExists)
{
    window_width = 2000;
    window_height = 800;
    // Without this the window would go to its default place and the ratios would have no effect.
    managed_windows[MW_TRADE].use_def_pos = 0;
    set_pos_MW(MW_TRADE, 100, 100);
    // The screen went from 1000 to 2000 wide before the window was made: the centre 200 becomes 400.
    move_windows_proportionally(2.0f, 1.0f);
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_x, 2.0f);
    move_windows_proportionally(1.5f, 1.0f);
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_x, 3.0f) << "pending ratios accumulate";
    // Set back to 2 so that the next step is the plain doubling: the centre 100 + 200 / 2 = 200
    // becomes 400, and the left edge 400 - 100 = 300.
    managed_windows[MW_TRADE].pos_ratio_x = 2.0f;
    const int id = managed(MW_TRADE, 100, 100, 200, 100);
    check_proportional_move(MW_TRADE);
    EXPECT_EQ(win(id).cur_x, 300);
    EXPECT_EQ(win(id).cur_y, 100);
    // The ratios are used up by the move. If they stayed, a second check would move the window
    // again.
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_x, 1.0f);
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_y, 1.0f);

    // An open window moves at once: 0.5 x (300 + 100) + 0.5 - 100 and 1.5 x (100 + 50) + 0.5 - 50.
    move_windows_proportionally(0.5f, 1.5f);
    // The centre is scaled, not the corner, and the added 0.5 rounds the result before it is cut
    // to a whole number: 200 + 0.5 - 100 gives 100, and 225 + 0.5 - 50 gives 175.
    EXPECT_EQ(win(id).cur_x, 100);
    EXPECT_EQ(win(id).cur_y, 175);
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_x, 1.0f);

    // A row that takes no part keeps its ratios; one that follows its default position goes there.
    move_windows_proportionally(2.0f, 2.0f);
    EXPECT_EQ(managed_windows[MW_MAP].pos_ratio_x, 1.0f);
    const int help = managed(MW_HELP, 5, 30, 100, 50);
    // Help still follows its default position, so the factors neither scale its place nor gather
    // in its row; it is centred anew.
    move_windows_proportionally(2.0f, 2.0f);
    EXPECT_EQ(win(help).cur_x, (2000 - 100) / 2);
    EXPECT_EQ(managed_windows[MW_HELP].pos_ratio_x, 1.0f);
}

// The client state's rows: a saved place overrides the default one (only both coordinates negative are
// ignored), the ratios come back, a row at its default place has no keys, and the screen size is written
// without ratios of its own.
TEST_F(ManagedWindows, ClientStateRowsRoundTrip)
{
    const std::string base = qd_test::temp_base_folder();
    // The test stops here unless the per-user folder is a temporary one, so that a real player's
    // state stays out of it.
    if (base.empty())
        GTEST_SKIP() << "the per-user folder is not a temporary one";
    qd_test::TempDir dir;
    const std::string in = dir.file("in.json"), out = dir.file("out.json");
    {
        FILE *file = std::fopen(in.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The old screen was half as wide as the present one and just as high. The rows cover a
        // saved ratio (bags), two negative coordinates (invent), a row outside the proportional
        // moves (map) and one negative coordinate without a ratio (trade). The ratio in
        // MW_windows_state is there to be ignored.
        std::fputs("{\"MW_windows_state\":{\"last_height\":600,\"last_width\":400,\"pos_ratio_x\":3.0},"
                   "\"bags_window\":{\"pos_ratio_x\":0.5,\"pos_ratio_y\":2.0,\"pos_x\":40,\"pos_y\":50},"
                   "\"invent_window\":{\"allow_equip_swap\":1,\"pos_x\":-5,\"pos_y\":-5},"
                   "\"map_window\":{\"pos_x\":7,\"pos_y\":8},"
                   "\"trade_window\":{\"pos_x\":-1,\"pos_y\":30}}",
                   file);
        std::fclose(file);
    }
    ASSERT_GE(json_load_cstate(in.c_str()), 0);
    window_width = 800;
    window_height = 600;
    // The rows are read before the windows' common state, because reading that state multiplies
    // the change of screen size into the ratios just loaded. The other way round, the rows' saved
    // ratios would replace the result.
    for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
        get_json_window_state_MW(i);
    get_json_windows_state();

    // A single negative coordinate is a valid place, for instance a window pushed partly off the
    // left edge, and it also ends the following of the default position.
    EXPECT_EQ(get_pos_x_MW(MW_TRADE), -1);
    EXPECT_EQ(get_pos_y_MW(MW_TRADE), 30);
    EXPECT_EQ(use_def_pos_MW(MW_TRADE), 0);
    EXPECT_EQ(get_pos_x_MW(MW_INVENT), 10) << "both negative: the defaults stay";
    EXPECT_EQ(use_def_pos_MW(MW_INVENT), 1);
    EXPECT_EQ(get_pos_x_MW(MW_BAGS), 40);
    // The screen grew from 400 to 800 wide: the rows without a window wait with twice their ratio.
    EXPECT_EQ(managed_windows[MW_BAGS].pos_ratio_x, 1.0f);
    // The bags had 0.5 saved for x, and twice that is 1.0. The height is still 600, so y keeps the
    // saved 2.0.
    EXPECT_EQ(managed_windows[MW_BAGS].pos_ratio_y, 2.0f);
    // No ratio was saved for the trade window, so it starts at 1 and takes the doubling alone.
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_x, 2.0f);
    EXPECT_EQ(managed_windows[MW_MAP].pos_ratio_x, 1.0f) << "the map takes no part";
    EXPECT_EQ(managed_windows[MW_INVENT].pos_ratio_x, 1.0f) << "at its default place: it goes there instead";

    // The map now has a window at 70, 80 while its row was loaded with 7, 8. The file must receive
    // the window's present place.
    const int map = managed(MW_MAP, 70, 80, 100, 50);
    for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
        set_json_window_state_MW(i);
    set_json_windows_state();
    ASSERT_EQ(json_save_cstate(out.c_str()), 0);
    const std::string saved = qd_test::read_file(out);
    // The parts are matched as exact text, so they also fix the order of the keys and the form of
    // the numbers. The trade window's ratio is still pending and is saved as 2.0, ready for a
    // later start.
    for (const char *part : {"\"MW_windows_state\":{\"last_height\":600,\"last_width\":800}",
                             "\"bags_window\":{\"pos_ratio_x\":1.0,\"pos_ratio_y\":2.0,\"pos_x\":40,\"pos_y\":50}",
                             "\"map_window\":{\"pos_ratio_x\":1.0,\"pos_ratio_y\":1.0,\"pos_x\":70,\"pos_y\":80}",
                             "\"trade_window\":{\"pos_ratio_x\":2.0,\"pos_ratio_y\":1.0,\"pos_x\":-1,\"pos_y\":30}"})
        EXPECT_NE(saved.find(part), std::string::npos) << part << " in " << saved;
    for (const char *row : {"\"invent_window\":{\"pos", "\"opts_window\":{\"pos"})
        EXPECT_EQ(saved.find(row), std::string::npos) << "no keys for a row at its default place: " << saved;
    destroy_window(map);

    // A saved screen of no size says nothing about the present one.
    {
        FILE *file = std::fopen(in.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Dividing by these sizes would give an infinite or a negative ratio.
        std::fputs("{\"MW_windows_state\":{\"last_height\":0,\"last_width\":-3}}", file);
        std::fclose(file);
    }
    ASSERT_GE(json_load_cstate(in.c_str()), 0);
    // Set to 1 first, because the trade row still held the 2.0 from above and an unchanged ratio
    // could not be told from a new one.
    managed_windows[MW_TRADE].pos_ratio_x = managed_windows[MW_TRADE].pos_ratio_y = 1.0f;
    get_json_windows_state();
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_x, 1.0f);
    EXPECT_EQ(managed_windows[MW_TRADE].pos_ratio_y, 1.0f);
    ASSERT_GE(json_load_cstate(dir.file("missing.json").c_str()), -1);
}

TEST_F(ManagedWindows, TheFallbackStateForgetsEveryDefaultPosition)
{
    // After this the rows count as placed by the player, even those that were never moved.
    set_cfg_fallback_state();
    for (int i = 0; i < MAX_MANAGED_WINDOWS; ++i)
        EXPECT_EQ(use_def_pos_MW(i), 0) << i;
    EXPECT_EQ(is_hideable_MW(MW_INVENT), 1) << "the hideable marks stay";
}

TEST_F(ManagedWindows, AutoscaleFitsShrinksAndGrowsBackToOne)
{
    window_width = 800;
    window_height = 600;
    // A reference to the row's own field, not a copy: the option is looked up by the address of
    // its variable, and the fit takes the same address.
    float &scale = managed_windows[MW_TRADE].scale;
    const int option = find_option_by_var(&scale);
    ASSERT_GE(option, 0);
    const int id = managed(MW_TRADE, 10, 30, 400, 300, WINDOW_USE_UI_SCALE);
    set_window_custom_scale(id, MW_TRADE);
    struct fit_case {
        const char *name;
        float scale;
        int width, height;
        // What calc_windows_autoscale returns: 1 when it changed the scale, else 0.
        int changed;
        float after;
    };
    // fx = 800 x 0.95 x s / width, fy = 600 x 0.95 x s / (height + 16), the fit is the smaller.
    const fit_case cases[] = {
        {"shrunk, fits again (1.44): back to 1", 0.8f, 400, 300, 1, 1.0f},
        {"at 1 and fits: never enlarged", 1.0f, 400, 300, 0, 1.0f},
        {"too wide: 760 / 1600", 1.0f, 1600, 300, 1, 0.475f},
        {"far too wide: below 0.25", 1.0f, 4000, 300, 0, 1.0f},
    };
    for (const fit_case &c : cases) {
        SCOPED_TRACE(c.name);
        scale = c.scale;
        update_windows_custom_scale(&scale);
        // The size is written straight into the window after the scale update, so the fit sees
        // exactly the size of the case. For the first one that is 760 * 0.8 / 400 = 1.52 across
        // and 570 * 0.8 / 316 = 1.44 down; the smaller is above 1, so the scale returns to 1.
        win(id).len_x = c.width;
        win(id).len_y = c.height;
        // Marked as saved beforehand, so that the check below can see the mark go. A changed scale
        // leaves the option unsaved; an unchanged one must not touch it.
        our_vars.list[size_t(option)]->saved = 1;
        // The last case needs 760 / 4000 = 0.19. That is below the limit, so the scale is left as
        // it was and not raised to 0.25.
        EXPECT_EQ(calc_windows_autoscale(&win(id), &scale), c.changed);
        EXPECT_FLOAT_EQ(scale, c.after);
        EXPECT_EQ(our_vars.list[size_t(option)]->saved, c.changed ? 0 : 1);
        if (c.changed) {
            EXPECT_FLOAT_EQ(win(id).current_scale, c.after) << "the window took its new scale";
        }
    }
    // Without a window, or with a width of 0 to divide by, there is nothing to fit and the scale
    // stays.
    EXPECT_EQ(calc_windows_autoscale(nullptr, &scale), 0);
    win(id).len_x = 0;
    EXPECT_EQ(calc_windows_autoscale(&win(id), &scale), 0);
    scale = 1.0f;
}

TEST_F(ManagedWindows, DueFitsRunForShownWindowsAndTheOptionsWindowHasItsOwn)
{
    window_width = 800;
    window_height = 600;
    const int trade = managed(MW_TRADE, 10, 30, 1600, 300, WINDOW_USE_UI_SCALE);
    set_window_custom_scale(trade, MW_TRADE);
    const int opts = managed(MW_OPTS, 10, 30, 100, 100);
    // Static because a lambda without captures can reach it that way. It is set to 0 separately,
    // since a static is initialised only once even if the test runs again in the same process.
    static int own_fits;
    own_fits = 0;
    // A row with its own fit function has that called in place of the general calculation.
    managed_windows[MW_OPTS].fit_to_screen = [] { ++own_fits; };
    const int storage = managed(MW_STORAGE, 10, 30, 1600, 300, WINDOW_USE_UI_SCALE);
    set_window_custom_scale(storage, MW_STORAGE);
    hide_window(storage);

    enable_windows_autoscale = 0;
    set_windows_autoscale_needed();
    // The field holds 0 for a row that never scales, 1 for one that takes part and 2 while a fit
    // is due.
    EXPECT_EQ(managed_windows[MW_TRADE].autoscale, 1) << "nothing while the option is off";
    enable_windows_autoscale = 1;
    set_windows_autoscale_needed();
    EXPECT_EQ(managed_windows[MW_TRADE].autoscale, 2);
    EXPECT_EQ(managed_windows[MW_QUICKBAR].autoscale, 0) << "a row that never scales";
    // Carries out the fits that are due and sets their rows back to 1. The trade window gets 760 /
    // 1600 = 0.475.
    check_for_windows_autoscale();
    EXPECT_FLOAT_EQ(managed_windows[MW_TRADE].scale, 0.475f);
    EXPECT_EQ(managed_windows[MW_TRADE].autoscale, 1);
    EXPECT_EQ(own_fits, 1);
    EXPECT_EQ(managed_windows[MW_OPTS].autoscale, 1);
    EXPECT_FLOAT_EQ(managed_windows[MW_STORAGE].scale, 1.0f) << "hidden: the fit waits";
    // The mark stays at 2, so a later check can still fit the storage once it is shown.
    EXPECT_EQ(managed_windows[MW_STORAGE].autoscale, 2);
    (void)opts;
}

TEST_F(ManagedWindows, NamesAndSectionNames)
{
    EXPECT_EQ(get_by_name_MW("trade"), 0);
    // 24 is the last row. 25, one past it, is the answer for an unknown name, and the accessors
    // below take it without touching the table.
    EXPECT_EQ(get_by_name_MW("chancols"), 24);
    EXPECT_EQ(get_by_name_MW("Trade"), 25) << "names are compared exactly";
    EXPECT_EQ(get_by_name_MW("trad"), 25);
    EXPECT_EQ(get_by_name_MW(nullptr), 25);
    char buffer[40];
    EXPECT_STREQ(get_dict_name_WM(8, buffer, sizeof(buffer)), "info_window");
    EXPECT_STREQ(get_dict_name_WM(30, buffer, sizeof(buffer)), "unknown_window");
    EXPECT_STREQ(get_dict_name_WM(-1, buffer, sizeof(buffer)), "unknown_window");
    char small[6];
    // Six bytes hold five letters and the terminator, so "invent_window" is cut after "inven".
    EXPECT_STREQ(get_dict_name_WM(1, small, sizeof(small)), "inven") << "bounded by the buffer";
    // An index outside the table gives a neutral answer: no window, no scale, position 0.
    EXPECT_EQ(get_id_MW(25), -1);
    EXPECT_EQ(get_scale_WM(25), nullptr);
    EXPECT_EQ(get_pos_x_MW(-1), 0);
}

TEST_F(ManagedWindows, KeyBindingsOnTopAndTheOwnersFunctions)
{
    K_ITEMS.key_mod = KMOD_LALT;
    // The modifiers have to match apart from the lock key: without alt the same key is refused on
    // the next line.
    EXPECT_EQ(match_keydef_MW(MW_INVENT, SDLK_i, KMOD_LALT | KMOD_NUM), 1) << "num lock is masked off";
    EXPECT_EQ(match_keydef_MW(MW_INVENT, SDLK_i, KMOD_NONE), 0);
    EXPECT_EQ(match_keydef_MW(MW_INVENT, SDLK_j, KMOD_LALT), 0);
    EXPECT_EQ(match_keydef_MW(MW_TRADE, SDLK_i, KMOD_LALT), 0) << "a row without a binding";
    EXPECT_EQ(match_keydef_MW(30, SDLK_i, KMOD_LALT), 0);

    windows_on_top = 0;
    EXPECT_EQ(not_on_top_now(MW_TRADE), 1);
    EXPECT_EQ(not_on_top_now(MW_HELP), 0) << "help does not follow the option";
    windows_on_top = 1;
    EXPECT_EQ(not_on_top_now(MW_TRADE), 0);

    static int displays = 0, toggles = 0, showable = 0;
    // Set again because the initialisers above run once per process, and a repeated run would
    // otherwise go on from the old counts.
    displays = toggles = 0;
    managed_windows[MW_CHAT].display = [] { ++displays; };
    managed_windows[MW_CHAT].toggle = [] { ++toggles; };
    managed_windows[MW_CHAT].showable = [] { return showable; };
    call_display_MW(MW_CHAT);
    toggle_window_MW(MW_CHAT);
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(toggles, 1);
    showable = 1;
    // The row's own function decides here; no window was made for the chat in this test.
    EXPECT_EQ(get_window_showable_MW(MW_CHAT), 1);
    call_display_MW(MW_TRADE);   // no opener: nothing

    const int trade = managed(MW_TRADE, 10, 30, 100, 50);
    // The trade row has no such function, so the answer is whether its window is shown.
    EXPECT_EQ(get_window_showable_MW(MW_TRADE), 1);
    // Without an owner's function the toggle acts on the window itself, and as it was shown, it
    // gets hidden.
    toggle_window_MW(MW_TRADE);
    EXPECT_EQ(get_show_window(trade), 0);
    EXPECT_EQ(get_window_showable_MW(MW_TRADE), 0);
    EXPECT_EQ(get_window_showable_MW(25), 0);

    set_was_open_MW(MW_TRADE);
    EXPECT_EQ(was_open_MW(MW_TRADE), 1);
    clear_was_open_MW(MW_TRADE);
    EXPECT_EQ(was_open_MW(MW_TRADE), 0);
    set_hideable_MW(MW_TRADE);
    EXPECT_EQ(is_hideable_MW(MW_TRADE), 1);
    clear_hideable_MW(MW_TRADE);
    EXPECT_EQ(is_hideable_MW(MW_TRADE), 0);
}

} // namespace
