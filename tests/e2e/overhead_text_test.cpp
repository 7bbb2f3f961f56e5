// The texts over the actors belong to the world, under the windows: logged in to the local server with the
// inventory open at the left, the player switches the speech bubbles on (alt+o) and says a line in the local
// chat. The server sends it back, and the client shows it in a bubble over our own actor at the middle of
// the view, wide enough to reach under the inventory. Read back from the X server: the bubble stands out
// right of the inventory, and where it lies under the inventory the window shows nothing of it, not even
// dimmed through its translucent background.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "npc_pick.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const overhead_text_logged_in_title = "(tester on local) Quenvar Dovri";

// Half white over the grass, as the bubble is drawn.
bool overhead_text_bubble(rgb c) { return c.r > 110 && c.g > 130 && c.b > 110 && std::abs(c.r - c.b) < 30 && c.r < 235; }

// A pixel that turned lighter and greyer than it was: what a white bubble makes of the darkened scene behind
// a window's background.
bool lighter_grey(rgb now, rgb was)
{
    const int lo = std::min({now.r, now.g, now.b}), hi = std::max({now.r, now.g, now.b});
    return hi - lo <= 24 && now.r >= was.r + 20 && now.g >= was.g + 20 && now.b >= was.b + 20;
}

// The orange of an effect's glow over our actor (the local server's attribute gains flash there).
bool effect_light(rgb c) { return c.r > 200 && c.r - c.b > 50; }
// The same glow behind a window's background: a warmer light than the scene was there.
bool dimmed_effect_light(rgb now, rgb was) { return now.r >= was.r + 20 && now.r - now.b > 25; }

} // namespace

TEST(OverheadTextEndToEnd, ASpeechBubbleLiesUnderTheWindowsNotOverThem)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    std::this_thread::sleep_for(3s);
    rgb_picture world, before, shot;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), overhead_text_logged_in_title, world, why)) << why;

    ASSERT_TRUE(type_into_window_at(std::getenv("DISPLAY"), overhead_text_logged_in_title, 600, 500, {"Alt_L+o"}, why)) << why;
    pack_grid grid;
    ASSERT_TRUE(open_inventory(overhead_text_logged_in_title, grid, before, why)) << why;
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), overhead_text_logged_in_title, before, why)) << why;
    const std::vector<opened_window> opened = opened_windows(world, before);
    ASSERT_EQ(opened.size(), 1u) << "the inventory";
    const window_span inventory = opened[0].span;
    const int inventory_top = opened[0].bar_y;
    const int view_w = before.width - 64, view_h = before.height - 48, middle = view_w / 2;
    ASSERT_LT(inventory.right, middle - 40) << "the inventory leaves our actor in view";

    // Three words a line (the bubble wraps at a third of the window), so that the bubble is wide.
    std::vector<std::string> keys;
    for (char c : std::string("a good morning to everyone on the island"))
        keys.push_back(c == ' ' ? "space" : std::string(1, c));
    keys.push_back("Return");
    ASSERT_TRUE(type_into_window_at(std::getenv("DISPLAY"), overhead_text_logged_in_title, 600, 500, keys, why)) << why;
    ASSERT_TRUE(wait_for_text(client.server_log, "SEND_RAW_TEXT a good morning", 20s)) << qd_test::read_file(client.server_log);

    // The bubble's part right of the inventory: over our actor's head, which is a little above the middle of
    // the view, reaching 150 pixels and more right of him (the guard's shorter words walk by higher up), in a
    // frame without an effect's glow there.
    found_box seen;
    const bool shown = wait_for_frame(overhead_text_logged_in_title, shot, 10, [&](const rgb_picture &p) {
        seen = {};
        int glow = 0;
        for (int y = view_h / 2 - 220; y < view_h / 2 - 20; ++y)
            for (int x = inventory.left; x < view_w; ++x) {
                const rgb now = at(p, x, y), was = at(before, x, y);
                glow += x > inventory.right ? (effect_light(now) && !effect_light(was) ? 1 : 0)
                                            : (dimmed_effect_light(now, was) ? 1 : 0);
                if (x > inventory.right + 1 && overhead_text_bubble(now) && !overhead_text_bubble(was))
                    seen.take(x, y);
            }
        return glow < 300 && seen.n > 10000 && seen.x0 <= inventory.right + 12 && seen.x1 > middle + 150;
    });
    keep(before, "e2e_overhead_text_before.png");
    keep(shot, "e2e_overhead_text.png");
    ASSERT_TRUE(shown) << "no bubble reaching the inventory's edge at column " << inventory.right << " ("
                       << seen.n << " pixels from column " << seen.x0 << ")";

    // Its mirror image about our actor, where the inventory stands: the window's background there shows the
    // scene behind it darkened, without the bubble (its icons, lines and texts cover the rest).
    const int hidden_left = std::max(2 * middle - seen.x1, inventory.left), hidden_right = inventory.right - 2;
    const int hidden_top = std::max(seen.y0, inventory_top + 20);
    int greyed = 0, background = 0;
    for (int y = hidden_top; y <= seen.y1; ++y)
        for (int x = hidden_left; x < hidden_right; ++x) {
            const rgb was = at(before, x, y);
            if (std::max({was.r, was.g, was.b}) >= 50)
                continue;
            ++background;
            greyed += lighter_grey(at(shot, x, y), was) ? 1 : 0;
        }
    ASSERT_GT(background, 1000) << "the bubble reaches far enough under the inventory's background";
    EXPECT_LT(greyed, background / 20) << greyed << " of " << background << " pixels of the inventory's background"
                                       << " from column " << hidden_left << " to " << hidden_right << ", rows "
                                       << hidden_top << " to " << seen.y1 << " show the bubble through it";

    EXPECT_EQ(client.stop(), "");
}
