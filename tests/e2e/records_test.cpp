// The statistics window's knowledge, counters and session tabs in a real run: the client logs in to the
// local server, which sends the knowledge list, says in the stats that knowledge 15 is researched 30 of
// 100 points (which the client's own "#research" confirms) and, when the archer has worn the guard down,
// tells the watching players that they killed it. Read back from the X server: the knowledge tab's
// research bar filled to 30 %, the kill of the server's text in the counters tab's Kills (drawn red), and
// the session tab's rows.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const char *const records_logged_in_title = "(tester on local) Quenvar Dovri";

using colour_test = bool (*)(rgb);
// The research bar's fill runs from (0.4, 0.4, 1.0) at its top to (0.1, 0.1, 0.8) at its bottom.
bool bar_blue(rgb c) { return c.b > 150 && c.r < 110 && c.g < 110 && c.r + 40 < c.b; }
// A kill the server told of: (0.8, 0.2, 0.2).
bool kill_red(rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool records_white(rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The longest run of the colour on any row of the area, in pixels that were not of it before.
int longest_new_run(const rgb_picture &before, const rgb_picture &after, int x0, int y0, int x1, int y1, colour_test is)
{
    int best = 0;
    for (int y = std::max(0, y0); y < std::min(after.height, y1); ++y) {
        int run = 0;
        for (int x = std::max(0, x0); x < std::min(after.width, x1); ++x) {
            run = is(at(after, x, y)) && !is(at(before, x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

int count_new(const rgb_picture &before, const rgb_picture &after, int x0, int y0, int x1, int y1, colour_test is)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(after.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(after.width, x1); ++x)
            n += is(at(after, x, y)) && !is(at(before, x, y)) ? 1 : 0;
    return n;
}

bool records_capture(rgb_picture &p, std::string &why) { return capture_window(std::getenv("DISPLAY"), records_logged_in_title, p, why); }

bool press(const std::string &keys, std::string &why)
{
    return type_into_window(std::getenv("DISPLAY"), records_logged_in_title, {keys}, why);
}

} // namespace

TEST(Records, KnowledgeCountersAndSessionTabsShowWhatTheServerSent)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) {
        write_client_state(documents);
        // The counters tab has no key of its own at first.
        std::ofstream(documents + "/Quenvar Dovri/local/key.ini") << "#K_COUNTERS = LCTRL F7\n";
    };
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    ASSERT_TRUE(wait_for_text(client.server_log, "COMMAND #research", 60s)) << "the client asks";
    std::this_thread::sleep_for(2s);

    rgb_picture world;
    ASSERT_TRUE(records_capture(world, why)) << why;
    const int w = world.width, h = world.height;
    const int right = w - 64, bottom = h - 48;   // the 3D view, where the windows are

    // The knowledge tab: the research bar, 125 pixels less one at the first scale, filled to 30 of 100.
    ASSERT_TRUE(press("Control_L+k", why)) << why;
    rgb_picture knowledge;
    int fill = 0;
    for (const auto until = steady::now() + 15s; steady::now() < until && (fill < 30 || fill > 45);) {
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(records_capture(knowledge, why)) << why;
        // Below the window's title bar, which is blue as well.
        fill = longest_new_run(world, knowledge, 0, h / 2, right, bottom, bar_blue);
    }
    keep(knowledge, "e2e_records_knowledge.png");
    EXPECT_NEAR(fill, 0.3 * 124, 5.0) << "the research bar";

    // The counters tab: the server's kill text puts the guard in Kills, in red.
    ASSERT_TRUE(wait_for_text(client.server_log, "guard worn down", 90s));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(press("Control_L+F7", why)) << why;
    rgb_picture counters;
    int red = 0;
    for (const auto until = steady::now() + 15s; steady::now() < until && red < 20;) {
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(records_capture(counters, why)) << why;
        red = count_new(knowledge, counters, 0, 0, right, bottom, kill_red);
    }
    keep(counters, "e2e_records_counters.png");
    EXPECT_GE(red, 20) << "the kill told by the server";

    // The session tab: thirteen skill rows and the time, the experience per minute and the distance.
    ASSERT_TRUE(press("Control_L+z", why)) << why;
    rgb_picture session;
    int text = 0;
    for (const auto until = steady::now() + 15s; steady::now() < until && text < 300;) {
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(records_capture(session, why)) << why;
        text = count_new(counters, session, 0, 0, right, bottom, records_white);
    }
    keep(session, "e2e_records_session.png");
    EXPECT_GE(text, 300) << "the session tab's rows";

    EXPECT_EQ(client.stop(), "");
}
