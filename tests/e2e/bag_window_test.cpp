// The Bag window end to end: logged in to the local server with a camera that shows the bag lying two cells
// east of the start, the player opens the inventory on its key and clicks the bag. The client opens the Bag
// window with the bag's iron ore (each icon of the sample sheets is a cell of its own colour, read back from
// the X server) beside the inventory: neither covers the other, and both keep clear of the HUD's bars.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const logged_in_title = "(tester on local) Quenvar Dovri";
constexpr int iron_ore_image = 12;   // in the local server's first bag, not in the sample pack

// Where the camera of the client state below (the isometric view's half height 4, turned by 265 degrees
// and tilted by -60 about our actor at cell 24, 24) puts the ground at world point (wx, wy): the view is
// the window less the HUD's strips, 64 pixels at the right and 48 at the bottom.
void project(double wx, double wy, int width, int height, int &x, int &y)
{
    const double pi = 3.14159265358979323846;
    const double dx = wx - (24 * 0.5 + 0.25), dy = wy - (24 * 0.5 + 0.25), dz = -1.0;
    const double z = 265.0 * pi / 180.0, t = -60.0 * pi / 180.0;
    const double ex = std::cos(z) * dx - std::sin(z) * dy, ey1 = std::sin(z) * dx + std::cos(z) * dy;
    const double ey = std::cos(t) * ey1 - std::sin(t) * dz;
    const double view_w = width - 64, view_h = height - 48;
    x = int((ex / (view_w / view_h * 4.0) + 1.0) / 2.0 * view_w);
    y = int(view_h - (ey / 4.0 + 1.0) / 2.0 * view_h);
}

} // namespace

TEST(BagWindowEndToEnd, ABagOpensBesideTheInventoryClearOfTheHud)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) {
        write_client_state(documents, living_world_camera);
    };
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    std::this_thread::sleep_for(3s);
    rgb_picture world, before, shot;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), logged_in_title, world, why)) << why;

    pack_grid grid;
    ASSERT_TRUE(open_inventory(logged_in_title, grid, before, why)) << why;

    // The bag's cube: a quarter cell into its cell (26, 24), a little above the ground.
    int bag_x = 0, bag_y = 0;
    project(26 * 0.5 + 0.25, 24 * 0.5 + 0.25, world.width, world.height, bag_x, bag_y);
    // A loaded machine may lose a click while a walker crosses the bag: it is given again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), logged_in_title, bag_x, bag_y - 10, why)) << why;
        opened = wait_for_frame(logged_in_title, shot, 10, [&](const rgb_picture &p) {
            return new_icon(before, p, iron_ore_image).pixels > 300;
        });
    }
    keep(shot, "e2e_bag_window.png");
    ASSERT_TRUE(opened) << "no Bag window with the iron ore after a click at " << bag_x << "," << bag_y - 10 << "\n"
                        << qd_test::read_file(client.server_log);

    const std::vector<opened_window> windows = opened_windows(world, shot);
    ASSERT_EQ(windows.size(), 2u) << "the inventory and the Bag window";
    EXPECT_EQ(clear_of_the_hud_and_each_other(windows, shot), "");
    const opened_window &bag = windows[0].span.left < windows[1].span.left ? windows[1] : windows[0];
    EXPECT_GT(bag.bottom, bag.bar_y) << "the Bag window's bottom border";
    const icon_box ore = new_icon(before, shot, iron_ore_image);
    EXPECT_TRUE(ore.x0 > bag.span.left && ore.x1 < bag.span.right) << "the iron ore in the Bag window";

    EXPECT_EQ(client.stop(), "");
}
