// The inventory end to end: the local game server sends the sample account's items after log-in; the
// client, logged in through its login window, shows the first pack slots in the quickbar at the right edge,
// opens the Inventory window on its key, and shows each item in the cell of its slot (each icon of the
// sample sheets is a cell of its own colour, read back from the X server). A click that picks an item up
// and a click on an empty cell move it: the server's log shows the MOVE_INVENTORY_ITEM and the icon stands
// in its new cell; an item carried onto the world is dropped and the server puts a bag down for it.
#include "client_env.h"
#include "e2e_helpers.h"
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

bool is_icon(rgb c, int image_id)
{
    const local_server::icon_colour_rgb want = local_server::icon_colour(image_id);
    return std::abs(c.r - want.r) <= 10 && std::abs(c.g - want.g) <= 10 && std::abs(c.b - want.b) <= 10;
}

struct box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int pixels = 0;
    long long y_sum = 0;
    int y_mid() const { return pixels > 0 ? int(y_sum / pixels) : -1; }
};

// Where the icon's colour lies within [x0, x1) x [y0, y1) of the picture.
box find_icon(const rgb_picture &p, int image_id, int x0, int y0, int x1, int y1)
{
    box b;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
            if (is_icon(at(p, x, y), image_id)) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                ++b.pixels;
                b.y_sum += y;
            }
    return b;
}

// The pack grid found from the cell of slot 1: its top-left and cell size.
struct pack_grid {
    int left = 0, top = 0, cell = 0;
    int x(int slot, float f) const { return left + (slot % 6) * cell + int(f * float(cell)); }
    int y(int slot, float f) const { return top + (slot / 6) * cell + int(f * float(cell)); }
};

// Slots 1 and 2 hold the healing potions and the bread: the distance between their icons is the cell. A frame
// where something else on screen shares an icon's colour (the particles around the player) spreads that icon's
// box beyond one cell and is passed over.
bool find_pack(const rgb_picture &p, pack_grid &grid)
{
    const local_server::inventory items;
    const box one = find_icon(p, items.at(1).image_id, 0, 0, p.width - 60, p.height);
    const box two = find_icon(p, items.at(2).image_id, 0, 0, p.width - 60, p.height);
    const auto one_cell = [](const box &b) { return b.x1 - b.x0 < 40 && b.y1 - b.y0 < 40; };
    if (one.pixels < 200 || two.pixels < 200 || two.x0 <= one.x0 || !one_cell(one) || !one_cell(two))
        return false;
    grid.cell = two.x0 - one.x0;
    grid.left = one.x0 - 1 - grid.cell;
    grid.top = one.y0 - 1;
    return true;
}

bool slot_shows(const rgb_picture &p, const pack_grid &g, int slot, int image_id)
{
    return is_icon(at(p, g.x(slot, 0.8f), g.y(slot, 0.7f)), image_id);
}

} // namespace

TEST(InventoryEndToEnd, TheServersItemsShowInTheirCellsAndMoveAndDropAsTheServerAnswers)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    server_process server;
    ASSERT_TRUE(start_server(data, home, server, {})) << qd_test::read_file(home.file("server_err.txt"));
    use_port_for_local_profile(data, server.port);
    write_client_state(home.path() + "/Documents");

    client_process run = start_client_on(data, home, {"-u", "tester", "-p", "sample", "--use_json_user_files_v1=1", "local"},
                                         std::getenv("DISPLAY"));
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    const std::string main_log = find_thread_log(run.documents, "main");
    ASSERT_NE(main_log, "");
    ASSERT_TRUE(wait_for_text(main_log, "Connected to 127.0.0.1", std::chrono::seconds(30)));
    ASSERT_EQ(leave_opening_window(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string why;
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), "Quenvar Dovri", {"Return"}, why)) << why;
    const std::string server_log = home.file("server_err.txt");
    ASSERT_TRUE(wait_for_text(server_log, "logged in as actor", std::chrono::seconds(30))) << qd_test::read_file(server_log);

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
            const box b = find_icon(shot, items.at(slot).image_id, shot.width - 40, 0, shot.width, shot.height);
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
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, grid.x(4, 0.5f), grid.y(4, 0.7f), why)) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, grid.x(10, 0.5f), grid.y(10, 0.7f), why)) << why;
        EXPECT_TRUE(wait_for_text(server_log, "MOVE_INVENTORY_ITEM 4 to 10", std::chrono::seconds(10))) << qd_test::read_file(server_log);
        const bool moved = wait_for_frame(title, shot, 10, [&](const rgb_picture &p) {
            return slot_shows(p, grid, 10, items.at(4).image_id) && !slot_shows(p, grid, 4, items.at(4).image_id);
        });
        keep(shot, "e2e_inventory_moved.png");
        EXPECT_TRUE(moved);
    }

    {
        SCOPED_TRACE("the staff carried onto the world is dropped into a bag");
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, grid.x(3, 0.5f), grid.y(3, 0.7f), why)) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, shot.width / 2 + 150, shot.height / 2 - 40, why)) << why;
        EXPECT_TRUE(wait_for_text(server_log, "DROP_ITEM 3 x1 Wooden Staff", std::chrono::seconds(10))) << qd_test::read_file(server_log);
        EXPECT_TRUE(wait_for_frame(title, shot, 10, [&](const rgb_picture &p) {
            return !slot_shows(p, grid, 3, items.at(3).image_id);
        })) << "the staff's cell is empty";
    }

    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
}
