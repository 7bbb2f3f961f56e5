// The storage end to end: logged in through the login window with the names over the heads shown, the
// player clicks the storekeeper who stands beside the start; the local server answers with its categories
// and the client opens the Storage window with the category names. A click on the first name asks the server for that
// category and the category's items appear in the window's grid (each icon of the sample sheets is a cell
// of its own colour, read back from the X server). The storage and the inventory keep clear of each other
// and of the HUD.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "npc_pick.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/inventory.h"
#include "local_server/storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;

} // namespace

TEST(StorageEndToEnd, TheServersCategoriesOpenTheWindowAndACategorysItemsShowInItsGrid)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) { write_client_state(documents, names_shown); };
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;

    const std::string title = "(tester on local) Quenvar Dovri";
    const local_server::inventory pack;
    rgb_picture before;
    // The quickbar's first icon shows once the world is drawn with the inventory in it.
    ASSERT_TRUE(wait_for_frame(title, before, 60, [&](const rgb_picture &p) {
        return p.width >= 800 && icon_pixels(p, pack.at(5).image_id) > 100;
    })) << "the world never showed";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), title, before, why)) << why;

    // The storekeeper stands a step from our actor, who is at the middle of the view (the window less the
    // HUD's strips, 64 at the right and 48 at the bottom). His name is 137 pixels wide; the merchant's and
    // the wanderer's, which would open a dialogue or touch a walker, about 100.
    const npc_wanted storekeeper{local_server::storekeeper_id, 137, (before.width - 64) / 2, (before.height - 48) / 2};
    ASSERT_TRUE(click_npc(title, server_log, storekeeper, "e2e_storage_world.png", why))
        << why << "\n" << qd_test::read_file(server_log);
    ASSERT_TRUE(wait_for_text(server_log, "STORAGE_LIST from the storekeeper", std::chrono::seconds(20)))
        << qd_test::read_file(server_log);
    // The inventory opens at the left with the storage, which the layout centres at four fifths of the view
    // (the window less the HUD's strip at the right) and then moves left until it is short of that strip:
    // its bar is the one nearest there.
    const int storage_middle_x = 4 * (before.width - 64) / 5;
    const int title_bar_height = 16;
    rgb_picture shot;
    int name_x = 0, name_y = 0;
    // The names are looked for inside the Storage window, under its title bar: the fights beside the start
    // glow and show their damage in the names' colour.
    title_bar bar;
    const auto names_shown = [&](const rgb_picture &p) {
        return new_title_bar(before, p, storage_middle_x, bar) &&
               first_new_name(before, p, name_x, name_y, bar.x0, bar.y + title_bar_height, bar.x1);
    };
    ASSERT_TRUE(wait_for_frame(title, shot, 20, names_shown)) << "no category names appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(wait_for_frame(title, shot, 20, names_shown)) << "the category names went away";
    keep(shot, "e2e_storage.png");
    // The storage and the inventory that opened with it keep clear of each other and of the HUD (the
    // storage's close box off the quickbar at the right).
    const std::vector<opened_window> windows = opened_windows(before, shot);
    EXPECT_EQ(windows.size(), 2u) << "the storage and the inventory";
    EXPECT_EQ(clear_of_the_hud_and_each_other(windows, shot), "");

    const local_server::storage_room room;
    for (const local_server::stored_item &item : room.items()) {
        if (item.category == 1) {
            EXPECT_LT(icon_pixels(shot, item.image_id), 300) << "no items before a category is chosen";
        }
    }
    // A loaded machine may lose a click in the window's first frames: it is given again until the server
    // hears it.
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, name_x + 6, name_y + 4, why)) << why;
        asked = wait_for_text(server_log, "GET_STORAGE_CATEGORY 1", std::chrono::seconds(15));
    }
    EXPECT_TRUE(asked) << "the first name taken at " << name_x << "," << name_y << " under the title bar at row "
                       << bar.y << " from column " << bar.x0 << " to " << bar.x1 << "\n"
                       << qd_test::read_file(server_log);
    const bool shown = wait_for_frame(title, shot, 30, [&](const rgb_picture &p) {
        for (const local_server::stored_item &item : room.items())
            if (item.category == 1 && icon_pixels(p, item.image_id) < 500)
                return false;
        return true;
    });
    keep(shot, "e2e_storage_items.png");
    EXPECT_TRUE(shown) << "the ores' icons in the grid";

    EXPECT_EQ(client.stop(), "");
}
