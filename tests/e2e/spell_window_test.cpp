// The spells window end to end: after logging in to the local server the player opens the spell window
// with its key (the spells window is the one in use at first), picks the shield in the first group's grid,
// and clicks the chosen spell's icon below the groups to cast it; the local server sees the cast. Every
// step is read back from the X server; the picture is kept as test_output/e2e_spell_window.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

// The sample sigils sheet paints the spell icons purple; a spell that cannot be cast now is darkened.
bool spell_icon_pixel(const uint8_t *c)
{
    const bool purple = std::abs(c[0] - 180) < 30 && std::abs(c[1] - 50) < 30 && std::abs(c[2] - 170) < 30;
    const bool darkened = std::abs(c[0] - 72) < 14 && c[1] < 24 && std::abs(c[2] - 34) < 14;
    return purple || darkened;
}

struct icon_box {
    int pixels = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
};

// The band of rows holding spell icons that starts at the first row, from `from` down, with at least
// `wide` icon pixels between the columns x_from and x_to: its left edge and its top and bottom rows (a row
// with few icon pixels ends it).
icon_box icon_band(const rgb_picture &p, int from, int wide, int x_from = 0, int x_to = INT_MAX)
{
    icon_box box;
    for (int y = std::max(from, 0); y < p.height; ++y) {
        int n = 0, left = INT_MAX;
        for (int x = std::max(x_from, 0); x < std::min(x_to, p.width); ++x)
            if (spell_icon_pixel(&p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3])) {
                ++n;
                left = std::min(left, x);
            }
        if (box.y0 == INT_MAX && n < wide)
            continue;
        if (box.y0 != INT_MAX && n < 10)
            break;
        box.y0 = std::min(box.y0, y);
        box.y1 = y;
        box.x0 = std::min(box.x0, left);
        box.pixels += n;
    }
    return box;
}

} // namespace

TEST(SpellWindowEndToEnd, TheSpellsWindowOpensChoosesAndCastsTheShield)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const std::string title = logged_in_client::game_title;
    const std::string &server_log = client.server_log;
    std::string why;
    rgb_picture shot;

    // The groups' first row holds ten of the eleven spells, the second the eighth of the first group.
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Control_L+s"}, why)) << why;
    const bool opened = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        return icon_band(p, 0, 8 * 25).pixels > 8 * 500;
    });
    keep(shot, "e2e_spell_window.png");
    ASSERT_TRUE(opened) << "no spells window with its spells";
    const icon_box groups = icon_band(shot, 0, 8 * 25);
    // The shield is the first group's first cell: the grid's top-left corner.
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, groups.x0 + 15, groups.y0 + 15, why)) << why;

    // Chosen, its icon stands below the groups (two rows of 33-pixel cells), at the first group's left edge.
    icon_box chosen;
    const bool shown = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        chosen = icon_band(p, groups.y0 + 3 * 33, 20, groups.x0 - 10, groups.x0 + 40);
        return chosen.pixels > 300 && std::abs(chosen.x0 - groups.x0) < 4;
    });
    keep(shot, "e2e_spell_window.png");
    ASSERT_TRUE(shown) << "the chosen spell's icon is not drawn below the groups, at their left edge: groups from ("
                       << groups.x0 << ", " << groups.y0 << ") to row " << groups.y1 << ", found " << chosen.pixels
                       << " pixels from (" << chosen.x0 << ", " << chosen.y0 << ")";
    EXPECT_FALSE(qd_test::read_file(server_log).find("CAST_SPELL of") != std::string::npos)
        << "one click on a spell chooses it and casts nothing";

    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, chosen.x0 + 15, chosen.y0 + 15, why)) << why;
    const bool cast = wait_for_text(server_log, "CAST_SPELL of 3 bytes", std::chrono::seconds(20));
    EXPECT_EQ(client.stop(), "");
    EXPECT_TRUE(cast) << "the shield's icon cast nothing\n" << qd_test::read_file(server_log);
}
