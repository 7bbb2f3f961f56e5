// The Inventory window's own menu lines: the size and placement lines lay the window out again (the
// small-window line also fixes the size), and the storage line sends the view-only storage command.
#include "items/items_window.h"

#include "items/items.h"
#include "ui/window_fixtures.h"
#include "support/recorded_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens the Inventory window on a 1024x768 screen with no manual size and both left-hand
// placements off, so each test starts from one known layout. The settings are globals that outlive
// a test, which is why TearDown clears them too.
class InventoryMenus : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        window_width = 1024;
        window_height = 768;
        manual_size_items_window = 0;
        use_small_items_window = 0;
        items_buttons_on_left = items_equip_grid_on_left = 0;
        display_items_menu();
        win_ = window_from_id(get_id_MW(MW_INVENT));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use win_
        // without checking it for null.
        ASSERT_NE(win_, nullptr);
    }
    void TearDown() override
    {
        manual_size_items_window = use_small_items_window = 0;
        items_buttons_on_left = items_equip_grid_on_left = 0;
        Screen::TearDown();
    }
    window_info *win_ = nullptr;
    qd_test::RecordedClientMessages recorded_;
};

TEST_F(InventoryMenus, SizeAndPlacementLinesLayTheWindowOutAgain)
{
    ASSERT_EQ(items_layout.items_grid.cell_width, 50) << "a large screen starts with the large window";
    const int large_width = win_->len_x;

    // The menu has already flipped the bound variable when the handler runs.
    use_small_items_window = 1;
    EXPECT_EQ(context_items_handler(win_, 0, 0, 0, items_menu_small_window), 1);
    EXPECT_EQ(manual_size_items_window, 1) << "a chosen size is kept from then on";
    EXPECT_EQ(items_layout.items_grid.cell_width, 33);
    EXPECT_LT(win_->len_x, large_width);

    // use_small_items_window is still 1 here. With the manual size off the handler ignores it and
    // goes by the 1024x768 screen, hence 50 and not 33.
    manual_size_items_window = 0;
    EXPECT_EQ(context_items_handler(win_, 0, 0, 0, items_menu_manual_size), 1);
    EXPECT_EQ(items_layout.items_grid.cell_width, 50) << "without a manual size the screen chooses again";

    items_buttons_on_left = 1;
    EXPECT_EQ(context_items_handler(win_, 0, 0, 0, items_menu_buttons_on_left), 1);
    EXPECT_EQ(items_layout.buttons_grid.x, 0);
    items_equip_grid_on_left = 1;
    EXPECT_EQ(context_items_handler(win_, 0, 0, 0, items_menu_equipment_on_left), 1);
    // With both options on, the order from left to right is buttons, equipment, pack.
    EXPECT_LT(items_layout.equip_grid.x, items_layout.items_grid.x);
    EXPECT_GT(items_layout.equip_grid.x, items_layout.buttons_grid.x);
}

TEST_F(InventoryMenus, TheStorageLineAsksForTheStorageToLookAt)
{
    clear_recorded_client_messages();
    EXPECT_EQ(context_items_handler(win_, 0, 0, 0, items_menu_open_storage), 1);
    const auto sent = recorded_client_messages_but_keep_alives();
    // Fatal, because the lines below index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0) << "a typed line";
    // A frame starts with one type byte and two length bytes, so the text begins at offset 3.
    EXPECT_EQ(std::string(sent[0].begin() + 3, sent[0].end()), "#sto");
}

} // namespace
