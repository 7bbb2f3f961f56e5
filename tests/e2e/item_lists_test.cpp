// The item lists end to end: a list file and the categories learnt earlier lie in the configuration
// folder; logged in through the login window, the player opens the storage ("#storage"), which opens the
// inventory as well, and with the inventory's item lists button the "Item lists" window, which stands
// beside the inventory with the list's icons in its grid (each icon of the sample sheets is a cell of its
// own colour, read back from the X server). Picking an entry asks storage for the entry's category and carries the item; a click on
// an empty pack cell withdraws it with the list's quantity, which the local server logs.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/inventory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

int count_near(const rgb_picture &p, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
            const rgb c = at(p, x, y);
            n += std::abs(c.r - r) <= 30 && std::abs(c.g - g) <= 30 && std::abs(c.b - b) <= 30 ? 1 : 0;
        }
    return n;
}

constexpr int iron_ore = 31, silver_ore = 32, gold_ore = 33;   // the local server's storage, category 1 "Ores"

} // namespace

TEST(ItemListsEndToEnd, PickingASavedListWithdrawsItsItemsFromStorage)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) {
        write_client_state(documents);
        // The list "Smelting": five iron ore and two gold ore; both learnt as lying in category 1.
        const std::string config = documents + "/Quenvar Dovri/local/";
        std::ofstream(config + "item_lists.txt") << "2\n\nSmelting\n31 33 \n5 2 \n65535 65535 \n\n";
        std::ofstream(config + "item_categories.txt") << "1\n2 31 33 \n0 \n\n";
    };
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;
    const char *display = std::getenv("DISPLAY");

    const std::string title = "(tester on local) Quenvar Dovri";
    const local_server::inventory pack;
    rgb_picture shot;
    ASSERT_TRUE(wait_for_frame(title, shot, 60, [&](const rgb_picture &p) {
        return p.width >= 800 && find_icon(p, pack.at(5).image_id, p.width - 40, 0, p.width, p.height).pixels > 100;
    })) << "the world never showed";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));

    ASSERT_TRUE(type_into_window(display, title, {"Shift_L+3", "s", "t", "o", "r", "a", "g", "e", "Return"}, why)) << why;
    ASSERT_TRUE(wait_for_text(server_log, "STORAGE_LIST\n", std::chrono::seconds(20))) << qd_test::read_file(server_log);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    pack_grid grid;
    ASSERT_TRUE(wait_for_frame(title, shot, 30, [&](const rgb_picture &p) { return find_pack(p, grid); }))
        << "the storage did not open the inventory beside it";
    keep(shot, "e2e_item_lists_storage.png");

    // The item lists button: the fifth of the button column right of the pack and the two equipment
    // columns (gaps of 5 pixels, equipment cells of 33 at the scale of 1).
    const int buttons_left = grid.left + 6 * grid.cell + 5 + 2 * 33 + 5;
    const int lists_button_y = grid.top + grid.cell + 4 * 33 + 33 / 2;
    const int right_of_inventory = buttons_left + 20;
    icon_box ore, gold;
    const auto list_shown = [&](const rgb_picture &p) {
        ore = find_icon(p, iron_ore, right_of_inventory, 0, p.width - 40, p.height - 49);
        gold = find_icon(p, gold_ore, right_of_inventory, 0, p.width - 40, p.height - 49);
        return ore.pixels > 200 && gold.pixels > 200;
    };
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        ASSERT_TRUE(click_in_window(display, title, buttons_left + 8, lists_button_y, why)) << why;
        shown = wait_for_frame(title, shot, 15, list_shown);
    }
    keep(shot, "e2e_item_lists.png");
    ASSERT_TRUE(shown) << "the list's icons never showed beside the inventory";
    EXPECT_GT(ore.x0, right_of_inventory) << "right of the inventory";
    EXPECT_LE(std::abs(ore.y0 - grid.top), 4) << "level with the inventory's top edge";
    EXPECT_NEAR(gold.x0 - ore.x0, 33, 2) << "the next cell of the grid";
    EXPECT_NEAR(gold.y0, ore.y0, 2);
    // The plus sign right of the grid, above the scroll bar: its bars in the interface colour, centred
    // (6 x 33 - 10 + 3 + 20, 33 x 3 / 2) from the window's corner (the first icon is drawn 1 pixel in).
    const int plus_x = ore.x0 - 1 + 211, plus_y = ore.y0 + 49;
    EXPECT_GE(count_near(shot, plus_x - 6, plus_y - 6, plus_x + 7, plus_y + 7, 196, 145, 99), 20) << "the plus sign";
    EXPECT_EQ(count_near(shot, plus_x - 6, plus_y - 16, plus_x + 7, plus_y - 8, 196, 145, 99), 0) << "above it";

    // Each entry in turn: a pick, then a click on an empty pack cell withdraws the list's quantity.
    const struct {
        icon_box entry;
        int slot;
        const char *logged;
    } picks[] = {{ore, 20, "WITHDRAW_ITEM 0 x5"}, {gold, 21, "WITHDRAW_ITEM 2 x2"}};
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.logged);
        ASSERT_TRUE(click_in_window(display, title, pick.entry.cx(), pick.entry.cy(), why)) << why;
        // The first pick opens the category in storage: its silver ore, on no list, shows when it is there.
        EXPECT_TRUE(wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
            return find_icon(p, silver_ore, 0, 0, p.width - 40, p.height - 49).pixels > 200;
        })) << "storage never showed the entry's category";
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_TRUE(click_pack_slot(title, grid, pick.slot, why)) << why;
        EXPECT_TRUE(wait_for_text(server_log, pick.logged, std::chrono::seconds(15))) << qd_test::read_file(server_log);
        // The picked entry's cell is framed in green: the pick was served.
        const icon_box &e = pick.entry;
        EXPECT_TRUE(wait_for_frame(title, shot, 10, [&](const rgb_picture &p) {
            return count_near(p, e.x0 - 4, e.y0, e.x0, e.y1, 0, 255, 77) > 20;
        })) << "no green frame left of the picked entry";
    }
    EXPECT_EQ(count_near(shot, ore.x0 - 4, ore.y0, ore.x0 - 1, ore.y1, 0, 255, 77), 0) << "the entry picked before";
    EXPECT_TRUE(wait_for_text(server_log, "GET_STORAGE_CATEGORY 1", std::chrono::seconds(1)));
    EXPECT_TRUE(wait_for_frame(title, shot, 15, [&](const rgb_picture &p) {
        return is_icon(at(p, grid.x(6), grid.y(6)), iron_ore) && is_icon(at(p, grid.x(8), grid.y(8)), gold_ore);
    })) << "the withdrawn ores in the first empty pack cells, where the server put them";
    keep(shot, "e2e_item_lists_withdrawn.png");

    EXPECT_EQ(client.stop(), "");
}
