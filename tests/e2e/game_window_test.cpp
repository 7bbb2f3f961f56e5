// The game window in a real run: the client logs in to the local server as a player would, and X events
// (XTest) drive it: a typed line goes to the server and comes back, a left click on the ground walks our
// actor there, the console and map keys switch the root window shown, and the frame-rate readout shows.
// What the server took is read from its log, what the client showed from the X server.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const char *const game_window_logged_in_title = "(tester on local) Quenvar Dovri";

// Bright, nearly grey pixels: drawn text in white.
int white_pixels(const rgb_picture &p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            const uint8_t *px = &p.rgb[static_cast<size_t>((y * p.width + x) * 3)];
            if (px[0] > 200 && px[1] > 200 && px[2] > 200)
                ++n;
        }
    return n;
}

bool capture(rgb_picture &p, std::string &why)
{
    return capture_window(std::getenv("DISPLAY"), game_window_logged_in_title, p, why);
}

// Captures until the picture differs from `reference` by more (or, with `more` false, by less) than
// `share`, for at most ten seconds: a busy machine may take a while to switch views.
bool capture_until(const rgb_picture &reference, double share, bool more, rgb_picture &p, std::string &why)
{
    const auto until = steady::now() + 10s;
    do {
        std::this_thread::sleep_for(200ms);
        if (!capture(p, why))
            return false;
        const double changed = changed_share(reference, p);
        if (more ? changed > share : changed < share)
            return true;
    } while (steady::now() < until);
    why = "the window did not change as expected";
    return false;
}

bool game_window_keys(const std::vector<std::string> &names, std::string &why)
{
    return type_into_window(std::getenv("DISPLAY"), game_window_logged_in_title, names, why);
}

} // namespace

TEST(GameWindow, TypingClickingAndTheViewKeysInARealRun)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.environment = {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic"}};
    ASSERT_EQ(client.start({"--show_fps=1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;
    std::this_thread::sleep_for(3s);   // the map, the actors and a few frames

    rgb_picture world;
    ASSERT_TRUE(capture(world, why)) << why;
    EXPECT_GT(white_pixels(world, world.width - 120, 0, world.width, 24), 10)
        << "the frame-rate readout at the top right";

    // A typed line goes to the server, which says it to everyone, us included.
    ASSERT_TRUE(game_window_keys({"h", "e", "l", "l", "o", "Return"}, why)) << why;
    EXPECT_TRUE(wait_for_text(server_log, "SEND_RAW_TEXT hello", 30s)) << qd_test::read_file(server_log);

    // A left click on the ground in front of the camera walks there.
    const std::string before_click = qd_test::read_file(server_log);
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), game_window_logged_in_title, world.width / 2 + 60,
                                world.height * 3 / 4, why))
        << why;
    ASSERT_TRUE(wait_for_text(server_log, "MOVE_TO", 30s)) << qd_test::read_file(server_log);
    const std::string after_click = qd_test::read_file(server_log).substr(before_click.size());
    std::smatch move;
    ASSERT_TRUE(std::regex_search(after_click, move, std::regex("MOVE_TO ([0-9]+),([0-9]+)\n"))) << after_click;
    EXPECT_LT(std::stoi(move[1]), 96);
    EXPECT_LT(std::stoi(move[2]), 96);
    std::this_thread::sleep_for(3s);   // the walk
    rgb_picture walked;
    ASSERT_TRUE(capture(walked, why)) << why;
    EXPECT_GT(changed_share(world, walked), 0.02) << "the view follows our actor";

    // Grab mode draws the cursor from the cursor sheet and its markers round the pointer, which the keys
    // leave at the window's centre; the text of the mode comes into the chat.
    ASSERT_TRUE(game_window_keys({"Alt_L+g"}, why)) << why;
    rgb_picture grabbed;
    const auto around_pointer = [](const rgb_picture &p) {
        rgb_picture box;
        box.width = box.height = 64;
        for (int y = p.height / 2 - 32; y < p.height / 2 + 32; ++y)
            for (int x = p.width / 2 - 32; x < p.width / 2 + 32; ++x)
                for (int c = 0; c < 3; ++c)
                    box.rgb.push_back(p.rgb[static_cast<size_t>((y * p.width + x) * 3 + c)]);
        return box;
    };
    bool markers = false;
    for (int i = 0; i < 30 && !markers; ++i) {
        std::this_thread::sleep_for(200ms);
        rgb_picture now;
        ASSERT_TRUE(capture(now, why)) << why;
        markers = changed_share(around_pointer(walked), around_pointer(now)) > 0.05;
        grabbed = now;
    }
    EXPECT_TRUE(markers) << "the drawn cursor and its markers round the pointer";
    ASSERT_TRUE(game_window_keys({"Alt_L+g"}, why)) << why;
    keep(grabbed, "e2e_game_window_grab.png");

    // Our own actor stands at the centre of the view, the window less the HUD's strips (64 at the right, 48
    // at the bottom): with the pointer resting on it (a first click brings the pointer there) the cursor
    // becomes the eye, and a click looks at it.
    const int view_x = (walked.width - 64) / 2, view_y = (walked.height - 48) / 2;
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), game_window_logged_in_title, view_x, view_y, why)) << why;
    std::this_thread::sleep_for(1500ms);
    const size_t before_look = qd_test::read_file(server_log).size();
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), game_window_logged_in_title, view_x, view_y, why))
        << why;
    EXPECT_TRUE(wait_for_text(server_log, "LOOK_AT_ACTOR 100", 20s))
        << qd_test::read_file(server_log).substr(before_look);

    // The console key shows the console in place of the world, and brings the world back.
    ASSERT_TRUE(game_window_keys({"F1"}, why)) << why;
    rgb_picture console;
    EXPECT_TRUE(capture_until(walked, 0.3, true, console, why)) << "the console replaced the world: " << why;
    ASSERT_TRUE(game_window_keys({"F1"}, why)) << why;
    rgb_picture back;
    EXPECT_TRUE(capture_until(console, 0.3, true, back, why)) << "the world again: " << why;
    EXPECT_LT(changed_share(walked, back), 0.3);

    // The map key shows the map view.
    ASSERT_TRUE(game_window_keys({"Tab"}, why)) << why;
    rgb_picture map;
    EXPECT_TRUE(capture_until(back, 0.3, true, map, why)) << "the map replaced the world: " << why;

    keep(world, "e2e_game_window_world.png");
    keep(console, "e2e_game_window_console.png");
    keep(map, "e2e_game_window_map.png");
    EXPECT_EQ(client.stop(), "");
}
