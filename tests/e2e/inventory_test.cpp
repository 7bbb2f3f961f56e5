// The inventory end to end: the local game server sends the sample account's items after log-in; the
// client, logged in through its login window, shows the first pack slots in the quickbar at the right edge,
// opens the Inventory window on its key, and shows each item in the cell of its slot (each icon of the
// sample sheets is a cell of its own colour, read back from the X server). A click that picks an item up
// and a click on an empty cell move it: the server's log shows the MOVE_INVENTORY_ITEM and the icon stands
// in its new cell; an item carried onto the world is dropped and the server puts a bag down for it.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/inventory.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

} // namespace

TEST(InventoryEndToEnd, TheServersItemsShowInTheirCellsAndMoveAndDropAsTheServerAnswers)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;

    const std::string title = "(tester on local) Quenvar Dovri";
    const local_server::inventory items;
    rgb_picture shot;
    {
        SCOPED_TRACE("the quickbar shows the first pack slots, top down, at the right edge");
        const auto bar_ready = [&](const rgb_picture &p) {
            return p.width >= 800 && find_icon(p, items.at(5).image_id, p.width - 40, 0, p.width, p.height).pixels > 100;
        };
        ASSERT_TRUE(wait_for_frame(title, shot, 60, bar_ready)) << "no quickbar with the pack's items";
        keep(shot, "e2e_quickbar.png");
        int last_y = -30;
        for (int slot = 0; slot < 6; ++slot) {
            const icon_box b = find_icon(shot, items.at(slot).image_id, shot.width - 40, 0, shot.width, shot.height);
            EXPECT_GT(b.pixels, 100) << "slot " << slot;
            EXPECT_GT(b.y_mid(), last_y + 20) << "slot " << slot << " below the one before";
            last_y = b.y_mid();
        }
    }

    pack_grid grid;
    {
        SCOPED_TRACE("the inventory opened by its key shows every pack item in its cell");
        ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Control_L+i"}, why)) << why;
        ASSERT_TRUE(wait_for_frame(title, shot, 30, [&](const rgb_picture &p) { return find_pack(p, grid); }))
            << "the inventory never showed";
        keep(shot, "e2e_inventory.png");
        EXPECT_GE(grid.cell, 32);
        for (int slot : {0, 2, 3, 4, 5, 7, 12, 30})
            EXPECT_TRUE(slot_shows(shot, grid, slot, items.at(slot).image_id)) << "slot " << slot;
        EXPECT_FALSE(slot_shows(shot, grid, 10, items.at(4).image_id));
    }

    {
        SCOPED_TRACE("a pick-up and a click on an empty cell move the rope; the server's answer moves its icon");
        ASSERT_TRUE(click_pack_slot(title, grid, 4, why)) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(click_pack_slot(title, grid, 10, why)) << why;
        EXPECT_TRUE(wait_for_text(server_log, "MOVE_INVENTORY_ITEM 4 to 10", std::chrono::seconds(10))) << qd_test::read_file(server_log);
        const bool moved = wait_for_frame(title, shot, 10, [&](const rgb_picture &p) {
            return slot_shows(p, grid, 10, items.at(4).image_id) && !slot_shows(p, grid, 4, items.at(4).image_id);
        });
        keep(shot, "e2e_inventory_moved.png");
        EXPECT_TRUE(moved);
    }

    {
        SCOPED_TRACE("the staff carried onto the world is dropped into a bag");
        ASSERT_TRUE(click_pack_slot(title, grid, 3, why)) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, shot.width / 2 + 150, shot.height / 2 - 40, why)) << why;
        EXPECT_TRUE(wait_for_text(server_log, "DROP_ITEM 3 x1 Wooden Staff", std::chrono::seconds(10))) << qd_test::read_file(server_log);
        EXPECT_TRUE(wait_for_frame(title, shot, 10, [&](const rgb_picture &p) {
            return !slot_shows(p, grid, 3, items.at(3).image_id);
        })) << "the staff's cell is empty";
    }

    EXPECT_EQ(client.stop(), "");
}
