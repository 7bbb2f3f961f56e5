// The rules window end to end: the local game server, asked to force the rules window at an account's
// first log-in, sends DISPLAY_CLIENT_WINDOW kind 2 with a countdown of 3 seconds after the welcome; the
// client, logged in through its login window, shows the full-screen rules (read back from the X server:
// the title in its orange, the rules' text), takes no Return while the countdown runs, and after it
// accepts on Return and shows the game window. The frames are kept as test_output/e2e_rules_*.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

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

// The title's colour (1.0, 0.6, 0.0), over the console picture.
bool rules_window_is_title(rgb c) { return c.r > 220 && c.g > 120 && c.g < 185 && c.b < 50; }

int rules_window_title_pixels(const rgb_picture &p)
{
    int n = 0;
    for (int y = 0; y < p.height / 3; ++y)
        for (int x = 0; x < p.width; ++x)
            n += rules_window_is_title(at(p, x, y)) ? 1 : 0;
    return n;
}

} // namespace

TEST(RulesWindowEndToEnd, TheServerForcesTheRulesWhichAcceptOnlyAfterTheCountdown)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}, {"--rules-at-first-log-in", "3"}), "");
    const std::string &main_log = client.main_log;
    std::string why;
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), logged_in_client::login_title, {"Return"}, why)) << why;

    const std::string title = logged_in_client::game_title;
    rgb_picture shot;
    const bool shown = wait_for_frame(title, shot, 60, [](const rgb_picture &p) { return rules_window_title_pixels(p) > 40; });
    if (shot.width > 0)
        keep(shot, "e2e_rules_shown.png");
    ASSERT_TRUE(shown) << "the rules window never showed\n"
                       << qd_test::read_file(client.server_log) << qd_test::read_file(main_log).substr(0, 20000);
    const auto shown_at = std::chrono::steady_clock::now();
    EXPECT_NE(qd_test::read_file(client.server_log).find("the rules window for 3 s"), std::string::npos);

    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Return"}, why)) << why;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    rgb_picture early;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), title, early, why)) << why;
    ASSERT_LT(std::chrono::steady_clock::now() - shown_at, std::chrono::milliseconds(2500))
        << "too slow a machine to look within the countdown";
    EXPECT_GT(rules_window_title_pixels(early), 40) << "Return before the countdown's end does nothing";
    EXPECT_EQ(qd_test::read_file(main_log).find("The rules were accepted"), std::string::npos);

    std::this_thread::sleep_until(shown_at + std::chrono::milliseconds(3600));
    bool gone = false;
    for (int attempt = 0; attempt < 10 && !gone; ++attempt) {
        ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Return"}, why)) << why;
        for (int i = 0; i < 20 && !gone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gone = qd_test::read_file(main_log).find("The rules were accepted") != std::string::npos;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    capture_window(std::getenv("DISPLAY"), title, shot, why);
    if (shot.width > 0)
        keep(shot, "e2e_rules_accepted.png");
    EXPECT_TRUE(gone) << "Return after the countdown accepts";
    EXPECT_LT(rules_window_title_pixels(shot), 40) << "and the game window follows";

    EXPECT_EQ(client.stop(), "");
}
