// The help window end to end, on the login window as the player finds it: F5, as the login window's text
// says, opens the help window on its rules tab (read back from the X server: the rules' title in its
// orange); ctrl+e switches it to the encyclopedia tab, whose first page shows the sample picture (a
// yellow sky over a red field, one above the other and as wide) under the page's lines of text. The frames
// are kept as test_output/e2e_help_*.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

bool is_title(rgb c) { return c.r > 220 && c.g > 120 && c.g < 185 && c.b < 50; }
bool is_sky(rgb c) { return near(c, {230, 200, 40}, 30); }
bool is_field(rgb c) { return near(c, {150, 30, 40}, 30); }
bool is_bright(rgb c) { return c.r + c.g + c.b > 450; }

struct box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    int pixels = 0;
};

template <typename F> box bounds(const rgb_picture &p, F want)
{
    box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (want(at(p, x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
                ++b.pixels;
            }
    return b;
}

} // namespace

TEST(HelpWindowEndToEnd, F5OnTheLoginWindowOpensTheRulesAndTheEncyclopediaTabShowsItsPicture)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}), "");
    const std::string &main_log = client.main_log;

    const std::string title = logged_in_client::login_title;
    rgb_picture login;
    ASSERT_TRUE(wait_for_frame(title, login, 20, [](const rgb_picture &) { return true; }));
    EXPECT_LT(count_pixels(login, 0, 0, login.width, login.height, is_title), 10) << "no rules before F5";

    std::string why;
    rgb_picture shot;
    bool rules = false;
    for (int attempt = 0; attempt < 3 && !rules; ++attempt) {
        ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"F5"}, why)) << why;
        rules = wait_for_frame(title, shot, 10, [](const rgb_picture &p) {
            return count_pixels(p, 0, 0, p.width, p.height, is_title) > 40;
        });
    }
    if (shot.width > 0)
        keep(shot, "e2e_help_rules.png");
    ASSERT_TRUE(rules) << "F5 never showed the rules tab\n" << qd_test::read_file(main_log).substr(0, 20000);

    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Control_L+e"}, why)) << why;
    const bool picture = wait_for_frame(title, shot, 20, [](const rgb_picture &p) {
        return bounds(p, is_sky).pixels > 200 && bounds(p, is_field).pixels > 200;
    });
    if (shot.width > 0)
        keep(shot, "e2e_help_encyclopedia.png");
    ASSERT_TRUE(picture) << "the encyclopedia tab's picture never showed";
    EXPECT_LT(count_pixels(shot, 0, 0, shot.width, shot.height, is_title), 10) << "the rules tab is no longer shown";
    const box sky = bounds(shot, is_sky), field = bounds(shot, is_field);
    EXPECT_NEAR(sky.x0, field.x0, 2) << "one picture: the sky over the field";
    EXPECT_NEAR(sky.x1, field.x1, 2);
    EXPECT_NEAR(sky.y1, field.y0, 3);
    EXPECT_NEAR(sky.x1 - sky.x0, field.y1 - sky.y0, 4) << "a square picture";
    // The page's first lines stand above the picture, from its left edge.
    EXPECT_GT(count_pixels(shot, sky.x0, sky.y0 - 60, sky.x0 + 250, sky.y0, is_bright), 30);

    EXPECT_EQ(client.stop(), "");
}
