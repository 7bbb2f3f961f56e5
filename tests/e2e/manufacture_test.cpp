// The manufacture end to end: logged in through the login window, the player opens the Manufacture window
// with its key; the pack's two ingredients (the sample's clay and sand) show in its cells. Clicks put two
// clay and one sand into the pipeline, the ">" button sends MIX_ITEMS, the local server makes a brick, and
// the brick shows in the Inventory window. Each icon of the sample sheets is a cell of its own colour, read
// back from the X server.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/inventory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

// The first pixel in the interface colour on row y from x on: the outline of the next button.
int next_outline(const rgb_picture &p, int x, int y, int limit)
{
    for (; x < std::min(limit, p.width); ++x)
        if (near(at(p, x, y), 196, 145, 99, 30))
            return x;
    return -1;
}

} // namespace

TEST(ManufactureEndToEnd, IngredientsGoIntoThePipelineAndAMixBringsTheProductIntoThePack)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;

    const std::string title = "(tester on local) Quenvar Dovri";
    const local_server::inventory pack;
    rgb_picture shot;
    ASSERT_TRUE(wait_for_frame(title, shot, 60, [&](const rgb_picture &p) {
        return p.width >= 800 && find_icon(p, pack.at(5).image_id).pixels > 100;
    })) << "the world never showed";

    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Control_L+m"}, why)) << why;
    icon_box clay, sand;
    const bool opened = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        clay = find_icon(p, local_server::clay_image);
        // The sand's pale colour is common in the world: it is looked for in the cell right of the clay.
        sand = find_icon(p, local_server::sand_image, clay.x1 + 1, clay.y0 - 2, clay.x1 + 60, clay.y1 + 2);
        return clay.one_cell() && sand.one_cell();
    });
    keep(shot, "e2e_manufacture.png");
    ASSERT_TRUE(opened) << "the ingredients never showed in the window's cells";
    // The ingredient cells run left to right in pack order: the clay's cell, then the sand's.
    const int cell = sand.x0 - clay.x0;
    const int left = clay.x0 - 1, top = clay.y0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (int x : {left + cell / 2, left + cell / 2, left + cell + cell / 2}) {
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, x, top + cell / 2, why)) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The pipeline lies below the three rows of cells: the clay in its first slot.
    icon_box piped;
    const bool filled = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        piped = find_icon(p, local_server::clay_image, left, top + 3 * cell, left + 12 * cell, top + 8 * cell);
        return piped.one_cell();
    });
    keep(shot, "e2e_manufacture_pipeline.png");
    ASSERT_TRUE(filled) << "the pipeline never showed the clay";
    const int pipe_left = piped.x0 - 1;
    const int row_y = piped.y0 + cell / 2;
    // Right of the pipeline, past the two controls (twenty pixels at the window's scale), lie ">" and ">>".
    const int controls = 2 * int(std::lround(10.0 * cell / 33.0));
    const int mix_one = next_outline(shot, pipe_left + 6 * cell + controls + 2, row_y, shot.width);
    ASSERT_GT(mix_one, 0) << "no button right of the pipeline";
    bool mixed = false;
    for (int attempt = 0; attempt < 3 && !mixed; ++attempt) {
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, mix_one + 8, row_y, why)) << why;
        mixed = wait_for_text(server_log, "MIX_ITEMS of 8 bytes made 1", std::chrono::seconds(10));
    }
    ASSERT_TRUE(mixed) << qd_test::read_file(server_log);

    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Control_L+i"}, why)) << why;
    const bool brick = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        return find_icon(p, local_server::brick_image).one_cell();
    });
    keep(shot, "e2e_manufacture_product.png");
    EXPECT_TRUE(brick) << "the brick never showed in the inventory";

    EXPECT_EQ(client.stop(), "");
}
