// The misc window and the indicators in a real run: the client logs in to the local server; a click on the
// analogue clock is answered by the server's "Game Time" line and one on the compass by our place; the
// research bar shows the 30 % the stats tell and its click sends "#research"; the timer's line turns from
// stopped (red) to running (green) on a click; left of the right strip the indicators' letters light up
// under the pointer with their tooltip beside them, and a click on the summons' letter sets their mode. With
// the skills shown in the HUD, their rows stand above the timer and a click on one watches that skill.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const hud_misc_logged_in_title = "(tester on local) Quenvar Dovri";

using colour_test = bool (*)(rgb);
bool stopped_red(rgb c) { return c.r > 200 && c.g > 90 && c.g < 170 && c.b > 90 && c.b < 170; }
bool running_green(rgb c) { return c.g > 200 && c.r > 90 && c.r < 170 && c.b > 90 && c.b < 170; }
bool gauge_blue(rgb c) { return c.b > 180 && c.r > 60 && c.r < 140 && c.g > 60 && c.g < 140; }
bool hud_misc_white(rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }

int hud_misc_count(const rgb_picture &p, int x0, int y0, int x1, int y1, colour_test is)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
            n += is(at(p, x, y)) ? 1 : 0;
    return n;
}

// The rows of the strip's corner column (x from x0 to x1) holding pixels of the colour: first and last.
struct rows_found {
    int first = -1, last = -1;
};
rows_found rows_of(const rgb_picture &p, int x0, int x1, int y0, int y1, colour_test is)
{
    rows_found r;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        if (hud_misc_count(p, x0, y, x1, y + 1, is) > 0) {
            if (r.first < 0)
                r.first = y;
            r.last = y;
        }
    return r;
}

bool interface_colour(rgb c) { return std::abs(c.r - 196) <= 12 && std::abs(c.g - 145) <= 12 && std::abs(c.b - 99) <= 12; }

// The rows from y0 to y1 crossed by a line of the interface colour over most of the column x0 to x1: the
// top and bottom edges of the gauges' frames.
std::vector<int> frame_lines(const rgb_picture &p, int x0, int x1, int y0, int y1)
{
    std::vector<int> found;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        if (hud_misc_count(p, x0, y, x1, y + 1, interface_colour) > (x1 - x0) * 2 / 3)
            found.push_back(y);
    return found;
}

bool click(int x, int y)
{
    std::string why;
    return click_in_window(std::getenv("DISPLAY"), hud_misc_logged_in_title, x, y, why);
}

} // namespace

// A client logged in to the local server on the sample data, its options file ending in `options`.
class HudMisc : public ::testing::Test {
protected:
    void log_in(const std::string &options = "")
    {
        const std::string data = home.path() + "/data";
        ASSERT_EQ(write_sample_data(data), "");
        std::ofstream(data + "/qd.ini", std::ios::app) << options;
        ASSERT_TRUE(start_server(data, home, server)) << qd_test::read_file(home.file("server_err.txt"));
        use_port_for_local_profile(data, server.port);
        write_client_state(home.path() + "/Documents");
        run = start_client_on(data, home, {"-u", "tester", "-p", "sample", "local"}, std::getenv("DISPLAY"));
        ASSERT_GT(run.pid, 0);
        ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
        const std::string main_log = wait_until_connected(run);
        ASSERT_NE(main_log, "");
        std::string why;
        ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), "Quenvar Dovri", {"Return"}, why)) << why;
        server_log = home.file("server_err.txt");
        ASSERT_TRUE(wait_for_text(server_log, "tester logged in", 60s));
        ASSERT_TRUE(wait_for_text(main_log, "LOG_IN_OK", 60s));
    }
    void TearDown() override
    {
        if (run.pid > 0 && kill(run.pid, 0) == 0) {
            kill(run.pid, SIGTERM);
            int status = 0;
            wait_for_exit(run.pid, status);
        }
    }
    // Ends the client as a player would and checks it went cleanly.
    void end_run()
    {
        kill(run.pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(wait_for_exit(run.pid, status));
        run.pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
    }

    qd_test::TempDir home;
    server_process server;
    client_process run;
    std::string server_log;
};

TEST_F(HudMisc, ClocksCompassResearchTimerAndIndicatorsInARealRun)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    ASSERT_NO_FATAL_FAILURE(log_in());

    // The research bar above the clocks: 30 of 100 researched, its blue fill under the "30%".
    rgb_picture shot;
    int w = 0, h = 0;
    rows_found bar;
    ASSERT_TRUE(wait_for_frame(hud_misc_logged_in_title, shot, 30, [&](const rgb_picture &p) {
        w = p.width;
        h = p.height;
        bar = rows_of(p, p.width - 64, p.width, p.height - 260, p.height - 128, gauge_blue);
        return bar.first >= 0 && hud_misc_count(p, p.width - 64, bar.first, p.width, bar.last + 1, gauge_blue) > 30;
    })) << "the research bar's fill";
    keep(shot, "e2e_hud_misc.png");
    int fill = 0;   // the widest row: the text covers some of the others
    for (int y = bar.first; y <= bar.last; ++y)
        fill = std::max(fill, hud_misc_count(shot, w - 64, y, w, y + 1, gauge_blue));
    EXPECT_NEAR(fill, 0.3 * (64 - 3 - 1), 4.0) << "30 % of the gauge's inner width";

    // The timer's line above the bar: stopped (red) until a click starts it (green).
    const rows_found timer = rows_of(shot, w - 64, w, h - 300, bar.first, stopped_red);
    ASSERT_GE(timer.first, 0) << "the stopped timer's text";
    EXPECT_EQ(hud_misc_count(shot, w - 64, h - 300, w, bar.first, running_green), 0);
    ASSERT_TRUE(click(w - 32, (timer.first + timer.last) / 2));
    EXPECT_TRUE(wait_for_frame(hud_misc_logged_in_title, shot, 10, [&](const rgb_picture &p) {
        return hud_misc_count(p, w - 64, timer.first - 2, w, timer.last + 3, running_green) > 10 &&
               hud_misc_count(p, w - 64, timer.first - 2, w, timer.last + 3, stopped_red) == 0;
    })) << "the running timer";
    keep(shot, "e2e_hud_misc_timer.png");

    // Clicks on the bar, the analogue clock and the compass ask the server, which answers each.
    ASSERT_TRUE(click(w - 32, (bar.first + bar.last) / 2));
    EXPECT_TRUE(wait_for_text(server_log, "COMMAND #research", 20s));
    ASSERT_TRUE(click(w - 32, h - 96));
    const std::string chat_log = find_file(run.documents, "chat_log.txt");
    ASSERT_NE(chat_log, "");
    EXPECT_TRUE(wait_for_text(chat_log, "Game Time: ", 20s)) << qd_test::read_file(chat_log);
    ASSERT_TRUE(click(w - 32, h - 32));
    EXPECT_TRUE(wait_for_text(chat_log, "You are in sample [", 20s)) << qd_test::read_file(chat_log);

    // The indicators end at the right strip; the letter under the pointer turns white, its tooltip shows.
    const int row_top = h - 24, right = w - 64;
    const int white_before = hud_misc_count(shot, right - 200, row_top, right, h, hud_misc_white);
    std::string moved;
    ASSERT_TRUE(move_pointer_in_window(std::getenv("DISPLAY"), hud_misc_logged_in_title, right - 9, h - 8, moved)) << moved;
    EXPECT_TRUE(wait_for_frame(hud_misc_logged_in_title, shot, 10, [&](const rgb_picture &p) {
        return hud_misc_count(p, right - 200, row_top, right, h, hud_misc_white) > white_before + 20;
    })) << "the hovered letter and its tooltip";
    keep(shot, "e2e_hud_indicators.png");
    ASSERT_TRUE(click(right - 9, h - 8));
    EXPECT_TRUE(wait_for_text(chat_log, "Setting summoning attack mode to:", 20s)) << qd_test::read_file(chat_log);

    end_run();
}

// With the skills shown in the HUD, the misc window grows a row per skill above its timer, between the
// quickbar and the research bar: each row a gauge framed in the interface colour with the skill's name and
// level in white. A click on a row watches that skill: its text takes the interface colour, and the pointer
// over it shows the experience still to go.
TEST_F(HudMisc, TheSkillListShowsItsRowsAndAClickWatchesASkill)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    ASSERT_NO_FATAL_FAILURE(log_in("#show_stats_in_hud = 1\n#show_statbars_in_hud = 1\n"));

    // The frames' edges in pairs, a row's top and bottom; the rows follow each other at one height.
    rgb_picture shot;
    std::vector<int> lines;
    const auto framed_rows = [&](const rgb_picture &p) {
        const rows_found bar = rows_of(p, p.width - 64, p.width, p.height - 260, p.height - 128, gauge_blue);
        if (bar.first < 0)
            return false;
        lines = frame_lines(p, p.width - 64, p.width, p.height - 440, bar.first - 2);
        if (lines.size() < 6 || lines.size() % 2 != 0)
            return false;
        for (size_t i = 2; i < lines.size(); i += 2)
            if (lines[i + 1] - lines[i] != lines[1] - lines[0] || lines[i] - lines[i - 2] != lines[2] - lines[0])
                return false;
        return true;
    };
    const bool listed = wait_for_frame(hud_misc_logged_in_title, shot, 30, framed_rows);
    keep(shot, "e2e_hud_skills.png");
    ASSERT_TRUE(listed) << lines.size() << " frame lines, the first at " << (lines.empty() ? -1 : lines[0]);
    const int w = shot.width, x0 = w - 64, rows = int(lines.size() / 2);
    EXPECT_LE(rows, 13) << "a row per skill at most";
    const auto inside = [&](const rgb_picture &p, int row, colour_test is) {
        return hud_misc_count(p, x0, lines[2 * row] + 1, w, lines[2 * row + 1], is);
    };
    for (int row = 0; row < rows; ++row)
        EXPECT_GT(inside(shot, row, hud_misc_white), 20) << "the name and level of row " << row;
    // The first skill, attack, is 1200 of its 1470 on the way to the next level: its gauge is mostly filled.
    const auto gauge_green = [](rgb c) { return c.g - c.r >= 20 && c.g - c.b >= 30; };
    EXPECT_GT(hud_misc_count(shot, x0, lines[0] + 1, w, lines[0] + 2, gauge_green), 20) << "the attack gauge's fill";

    // A click on the attack row watches it: its text takes the interface colour, the others stay white.
    ASSERT_TRUE(click(w - 32, (lines[0] + lines[1]) / 2));
    const bool watched = wait_for_frame(hud_misc_logged_in_title, shot, 20, [&](const rgb_picture &p) {
        return framed_rows(p) && inside(p, 0, hud_misc_white) == 0 && inside(p, 0, interface_colour) > 20;
    });
    // The pointer left over the row tells, left of the strip, the 270 points still to go.
    EXPECT_GT(hud_misc_count(shot, x0 - 60, lines[0], x0, lines[1], hud_misc_white), 20) << "the experience to go";
    keep(shot, "e2e_hud_skills_watched.png");
    EXPECT_TRUE(watched) << "white " << inside(shot, 0, hud_misc_white) << ", interface colour " << inside(shot, 0, interface_colour);
    for (int row = 1; watched && row < int(lines.size() / 2); ++row)
        EXPECT_GT(inside(shot, row, hud_misc_white), 20) << "row " << row << " unwatched";
    end_run();
}
