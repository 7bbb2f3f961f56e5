// Harvesting and an astrology reading in a real run: the client logs in to the local server; a click on
// the sample map's flower bed starts a harvest whose bunch of flowers the counters count (the counters
// file written at exit holds them) while the indicators' "H" is bright; a walk ends it and the letter is
// dull again. Typing "#astro" brings the Att/Def stone's reading, which opens the Astrology window with
// its attack bar green to the right of the middle and its defense bar orange to the left. A look at our own
// actor brings our achievements from the server, whose window shows the medals of those and no others.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const harvest_astrology_logged_in_title = "(tester on local) Quenvar Dovri";

using colour_test = bool (*)(rgb);
bool flower_purple(rgb c) { return c.r > 90 && c.b > 90 && c.g * 2 < c.r && c.g * 2 < c.b; }
bool letter_bright(rgb c) { return c.r > 200 && c.g > 150 && c.g < 225 && c.b > 90 && c.b < 170; }
bool bar_green(rgb c) { return c.g > 150 && c.r < 110 && c.g > c.b + 20; }
bool bar_orange(rgb c) { return c.r > 160 && c.b < 110 && c.r > c.g + 40; }

int count(const rgb_picture &p, int x0, int y0, int x1, int y1, colour_test is)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
            n += is(at(p, x, y)) ? 1 : 0;
    return n;
}

// A point's colour within a few steps of a medal's (the sample's sheet gives medal n its own hue, which the
// sheet's 5:6:5 colours round).
bool near(int a, int b) { return a > b - 12 && a < b + 12; }
int count_medal(const rgb_picture &p, int x0, int y0, int x1, int y1, int n)
{
    const int r = 60 + n * 53 % 190, g = 60 + n * 97 % 190, b = 60 + n * 29 % 190;
    int found = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            const rgb c = at(p, x, y);
            found += near(c.r, r) && near(c.g, g) && near(c.b, b) ? 1 : 0;
        }
    return found;
}

bool centre_in(const rgb_picture &p, int x0, int y0, int x1, int y1, colour_test is, int &x, int &y)
{
    long sx = 0, sy = 0, n = 0;
    for (int py = std::max(0, y0); py < std::min(p.height, y1); ++py)
        for (int px = std::max(0, x0); px < std::min(p.width, x1); ++px)
            if (is(at(p, px, py))) {
                sx += px;
                sy += py;
                ++n;
            }
    if (n < 30)
        return false;
    x = static_cast<int>(sx / n);
    y = static_cast<int>(sy / n);
    return true;
}

// A bar's row (the fullest one of its colour) and the middle of its pixels in that row. The fullest row and
// not the centre of every pixel: a floating stat change ("att: +12") and the guard's heal share the bars'
// colours in the same part of the view.
bool bar_in(const rgb_picture &p, int x0, int y0, int x1, int y1, colour_test is, int &x, int &y)
{
    constexpr long min_row = 60;   // a quarter of the bar's length, over what a row of a glow or a text holds
    long best = 0, best_sx = 0;
    for (int py = std::max(0, y0); py < std::min(p.height, y1); ++py) {
        long sx = 0, n = 0;
        for (int px = std::max(0, x0); px < std::min(p.width, x1); ++px)
            if (is(at(p, px, py))) {
                sx += px;
                ++n;
            }
        if (n > best) {
            best = n;
            best_sx = sx;
            y = py;
        }
    }
    if (best < min_row)
        return false;
    x = static_cast<int>(best_sx / best);
    return true;
}

} // namespace

TEST(HarvestAstrologyAchievements, AHarvestIsCountedAStoneIsReadAndALookShowsOurAchievements)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;

    // The flower bed in the view (less the HUD's strips), once the view has settled: the same place in two
    // frames one after the other.
    rgb_picture world;
    int fx = -100, fy = -100;
    const auto flower_bed_still = [&](const rgb_picture &p) {
        int x = 0, y = 0;
        if (!centre_in(p, 0, 0, p.width - 64, p.height - 48, flower_purple, x, y))
            return false;
        const bool still = std::abs(x - fx) <= 2 && std::abs(y - fy) <= 2;
        fx = x;
        fy = y;
        return still;
    };
    ASSERT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, world, 30, flower_bed_still)) << "the flower bed is in view";
    const int w = world.width, h = world.height, indicators_right = w - 64;
    const int bright_before = count(world, indicators_right - 200, h - 24, indicators_right, h, letter_bright);

    // The object under the pointer is picked while a frame is drawn: the pointer rests there first, and the
    // click comes once a frame with the pointer there shows the bed where it was. A slow client (a sanitizer
    // build under load) may draw no frame between the press and the release: the bed is clicked again then.
    bool harvested = false;
    for (int attempt = 0; attempt < 4 && !harvested; ++attempt) {
        ASSERT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, world, 30, flower_bed_still)) << "the flower bed is in view";
        ASSERT_TRUE(move_pointer_in_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title, fx, fy, why)) << why;
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, world, 10, flower_bed_still)) << "the flower bed stays in place";
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title, fx, fy, why)) << why;
        harvested = wait_for_text(server_log, "HARVEST 8, Red Flowers", 15s);
    }
    ASSERT_TRUE(harvested) << qd_test::read_file(server_log);
    rgb_picture harvesting;
    EXPECT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, harvesting, 10, [&](const rgb_picture &p) {
        return count(p, indicators_right - 200, h - 24, indicators_right, h, letter_bright) > bright_before + 8;
    })) << "the harvesting letter is bright";
    keep(harvesting, "e2e_harvesting.png");

    // A walk to the open ground below ends the harvest. A walker (the guard) may stand on the spot just then,
    // and the click touches him instead: the next try clicks another spot of that ground.
    const int ground[][2] = {{w / 2 + 60, h * 3 / 4}, {w / 2 - 60, h * 3 / 4}, {w / 2 - 100, h * 4 / 5},
                             {w / 2 + 160, h * 4 / 5}};
    bool stopped = false;
    for (const auto &spot : ground) {
        ASSERT_TRUE(move_pointer_in_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title, spot[0], spot[1], why)) << why;
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title, spot[0], spot[1], why)) << why;
        if ((stopped = wait_for_text(server_log, "harvest of tester stopped", 10s)))
            break;
    }
    ASSERT_TRUE(stopped) << qd_test::read_file(server_log);
    rgb_picture walked;
    EXPECT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, walked, 10, [&](const rgb_picture &p) {
        return count(p, indicators_right - 200, h - 24, indicators_right, h, letter_bright) <= bright_before + 2;
    })) << "the letter is dull again";

    // The Astrology window (330 pixels wide at scale 1) opens at the top, about the view's middle; its bars
    // are read back there only, where no grass shows through, and the attack bar lies right of the
    // defense bar.
    const int ax0 = (w - 64) / 2 - 190, ay0 = 0, ax1 = (w - 64) / 2 + 190, ay1 = 200;
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title,
                                 {"Shift_L+3", "a", "s", "t", "r", "o", "Return"}, why))
        << why;
    ASSERT_TRUE(wait_for_text(server_log, "COMMAND #astro", 20s));
    rgb_picture astrology;
    int gx = 0, gy = 0, ox = 0, oy = 0;
    // Each bar fills a quarter of the window's width, well over what a row of a glow or a text holds.
    EXPECT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, astrology, 10, [&](const rgb_picture &p) {
        return bar_in(p, ax0, ay0, ax1, ay1, bar_green, gx, gy) && bar_in(p, ax0, ay0, ax1, ay1, bar_orange, ox, oy);
    })) << "both bars of the reading";
    keep(astrology, "e2e_astrology.png");
    EXPECT_GT(gx, ox) << "attack up: right of the middle; defense down: left of it";
    EXPECT_LT(gy, oy) << "the attack bar above the defense bar";

    // Our own actor stands at the centre of the view (less the HUD's strips); with the pointer resting on
    // it a click looks at it, and the server's achievements of ours open their window at the pointer:
    // the sample's first five and the one the name's length picks (tester: 11), none of the others.
    const int view_x = (w - 64) / 2, view_y = (h - 48) / 2;
    ASSERT_TRUE(move_pointer_in_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title, view_x, view_y, why)) << why;
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), harvest_astrology_logged_in_title, view_x, view_y, why)) << why;
    ASSERT_TRUE(wait_for_text(server_log, "LOOK_AT_ACTOR 100", 20s)) << qd_test::read_file(server_log);
    // The icons' rows: 5 of 32 pixels each past a border of 2, two rows for six achievements.
    const auto in_window = [&](const rgb_picture &p, int medal) {
        return count_medal(p, view_x, view_y, view_x + 170, view_y + 70, medal);
    };
    rgb_picture looked;
    EXPECT_TRUE(wait_for_frame(harvest_astrology_logged_in_title, looked, 10, [&](const rgb_picture &p) {
        return in_window(p, 1) > 300 && in_window(p, 4) > 300 && in_window(p, 11) > 300;
    })) << "the medals of achievements 1, 4 and 11";
    keep(looked, "e2e_achievements.png");
    for (int medal : {5, 6, 10})
        EXPECT_LT(in_window(looked, medal), 30) << "achievement " << medal << " is not ours";

    EXPECT_EQ(client.stop(), "");
    std::string counters = find_file(client.run.documents, "counters_tester.json");
    if (counters.empty())
        counters = find_file(client.run.documents, "counters_tester.dat");
    ASSERT_NE(counters, "") << "the counters are written at exit";
    EXPECT_NE(qd_test::read_file(counters).find("Red Flowers"), std::string::npos) << "the harvest was counted";
}
