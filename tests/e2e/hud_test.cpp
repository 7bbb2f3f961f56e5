// The HUD in a real run: the client logs in to the local server, which sends our stats (material points
// 40 of 50, ethereal points 15 of 30, food 30 of 45); the window read back from the X server shows the
// right and bottom strips and the logo, the compass and the clock in the strip's bottom corner, the stats
// bar's gauges filled in proportion to those values with their numbers left of them, and the statistics
// window that its key (ctrl+a) opens at the statistics tab.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const char *const hud_logged_in_title = "(tester on local) Quenvar Dovri";

using colour_test = bool (*)(rgb);
bool reddish(rgb c) { return c.r > 140 && c.g < 90 && c.b < 90; }
bool bluish(rgb c) { return c.b > 140 && c.r < 90 && c.g < 90; }
bool yellowish(rgb c) { return c.r > 140 && c.g > 140 && c.b < 90; }
bool light_grey(rgb c) { return c.r > 150 && c.g > 150 && c.b > 150; }
bool strip_brown(rgb c) { return c.r > c.b + 25 && c.g > c.b + 10 && c.r < 160; }
bool gold(rgb c) { return c.r > 180 && c.g > 140 && c.b < 120; }
bool text_yellow(rgb c) { return c.r > 200 && c.g > 200 && c.b < 80; }
bool text_orange(rgb c) { return c.r > 200 && c.g > 90 && c.g < 170 && c.b < 90; }
bool compass_teal(rgb c) { return c.g > 110 && c.b > 110 && c.r < 90; }
bool needle_red(rgb c) { return c.r > 170 && c.g < 80 && c.b < 80; }
bool clock_cream(rgb c) { return c.r > 200 && c.g > 190 && c.b > 150 && c.b < 215; }

// The first run of pixels of the colour along row y: its start and length, length 0 for none.
struct pixel_run {
    int start = 0, length = 0;
};
pixel_run first_run(const rgb_picture &p, int y, colour_test is)
{
    pixel_run r;
    for (int x = 0; x < p.width; ++x) {
        if (is(at(p, x, y))) {
            if (r.length == 0)
                r.start = x;
            ++r.length;
        } else if (r.length > 0) {
            break;
        }
    }
    return r;
}

bool hud_capture(rgb_picture &p, std::string &why) { return capture_window(std::getenv("DISPLAY"), hud_logged_in_title, p, why); }

} // namespace

TEST(Hud, StripsStatsBarAndStatisticsTabInARealRun)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    std::this_thread::sleep_for(3s);

    rgb_picture world;
    ASSERT_TRUE(hud_capture(world, why)) << why;
    keep(world, "e2e_hud_world.png");
    const int w = world.width, h = world.height;
    // The strips: 64 pixels at the right, 48 at the bottom; the logo in the top right corner.
    EXPECT_GT(count_pixels(world, w - 60, h / 3, w - 4, 2 * h / 3, strip_brown), 40 * 40) << "the right strip";
    // The icon bar covers the strip's left end.
    const int bar_end = sample_icon_bar_len + 10;
    EXPECT_GT(count_pixels(world, bar_end, h - 12, w - 80, h - 2, strip_brown), (w - 80 - bar_end) * 8)
        << "the bottom strip under the bar";
    EXPECT_GT(count_pixels(world, w - 44, 20, w - 20, 44, gold), 400) << "the logo";
    // The misc window in the strip's bottom corner: the compass with its needle, the analogue clock above.
    EXPECT_GT(count_pixels(world, w - 64, h - 64, w, h, compass_teal), 1200) << "the compass face";
    EXPECT_GT(count_pixels(world, w - 64, h - 64, w, h, needle_red), 30) << "the compass needle";
    EXPECT_GT(count_pixels(world, w - 64, h - 128, w, h - 64, clock_cream), 1200) << "the clock face";

    // The stats bar sits 48 pixels above the bottom, 16 high (the icon bar's 32 below it); its gauges are 8
    // high in its middle, so their middle row is 8 below its top.
    const int bar_row = h - 48 + 8;
    const pixel_run mana = first_run(world, bar_row, bluish), food = first_run(world, bar_row, yellowish),
              health = first_run(world, bar_row, reddish);
    ASSERT_GT(mana.length, 10) << "the ethereal points' gauge";
    ASSERT_GT(food.length, 10) << "the food gauge";
    ASSERT_GT(health.length, 10) << "the material points' gauge";
    EXPECT_LT(mana.start, food.start);
    EXPECT_LT(food.start, health.start);
    // All gauges have one length L: the fills stand as 15/30 : 30/45 : 40/50.
    const double unit = mana.length / 0.5;
    EXPECT_NEAR(food.length, unit * 30.0 / 45.0, 3.0) << "food";
    EXPECT_NEAR(health.length, unit * 40.0 / 50.0, 3.0) << "material points";
    // Each number is written just left of its gauge.
    for (const pixel_run &g : {mana, food, health})
        EXPECT_GT(count_pixels(world, g.start - 30, bar_row - 6, g.start - 2, bar_row + 6, light_grey), 6)
            << "digits left of the gauge at x " << g.start;

    // The statistics key opens the statistics window at its statistics tab: yellow cross attributes, the
    // skills in orange.
    const int yellow_before = count_pixels(world, 0, 0, w - 64, h - 48, text_yellow);
    const int orange_before = count_pixels(world, 0, 0, w - 64, h - 48, text_orange);
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), hud_logged_in_title, {"Control_L+a"}, why)) << why;
    rgb_picture stats;
    int yellow_after = 0, orange_after = 0;
    for (const auto until = steady::now() + 10s; steady::now() < until;) {
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(hud_capture(stats, why)) << why;
        yellow_after = count_pixels(stats, 0, 0, w - 64, h - 48, text_yellow);
        orange_after = count_pixels(stats, 0, 0, w - 64, h - 48, text_orange);
        if (yellow_after > yellow_before + 100 && orange_after > orange_before + 100)
            break;
    }
    keep(stats, "e2e_hud_statistics.png");
    EXPECT_GT(yellow_after, yellow_before + 100) << "the cross attributes' rows";
    EXPECT_GT(orange_after, orange_before + 100) << "the skills' rows";

    EXPECT_EQ(client.stop(), "");
}
