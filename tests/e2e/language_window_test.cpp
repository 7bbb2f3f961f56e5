// The language-selection window end to end: a client whose state names no chosen language starts on the
// language list of the sample data (read back from the X server: the chosen line in its colour in the
// middle of the screen); a click on the save button, found by its colour, keeps the running language, so
// the client goes on to the opening window and connects to the local server, and the choice is kept in
// the client state at exit. The frames are kept as test_output/e2e_language_*.png.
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

// The chosen line's colour (0.2, 1.0, 1.2) and the buttons' (0.77, 0.57, 0.39).
bool is_chosen(rgb c) { return c.r > 30 && c.r < 80 && c.g > 230 && c.b > 230; }
bool is_button(rgb c) { return std::abs(c.r - 196) < 16 && std::abs(c.g - 145) < 16 && std::abs(c.b - 99) < 16; }

int chosen_pixels(const rgb_picture &p)
{
    int n = 0;
    for (int y = p.height / 4; y < 3 * p.height / 4; ++y)
        for (int x = p.width / 4; x < 3 * p.width / 4; ++x)
            n += is_chosen(at(p, x, y)) ? 1 : 0;
    return n;
}

// The middle of the lowest run of button-coloured pixels: inside the save button, under the list's
// separator line; x -1 when there is none.
std::pair<int, int> save_button(const rgb_picture &p)
{
    int bottom = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (is_button(at(p, x, y)))
                bottom = y;
    if (bottom < 0)
        return {-1, -1};
    int left = p.width, right = -1;
    for (int y = std::max(0, bottom - 6); y <= bottom; ++y)
        for (int x = 0; x < p.width; ++x)
            if (is_button(at(p, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {(left + right) / 2, bottom - 6};
}

} // namespace

TEST(LanguageWindowEndToEnd, TheFirstStartChoosesTheLanguageThenConnects)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    server_process server;
    ASSERT_TRUE(start_server(data, home, server)) << qd_test::read_file(home.file("server_err.txt"));
    use_port_for_local_profile(data, server.port);
    const std::string folder = home.path() + "/Documents/Quenvar Dovri/local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/client_state.json") << R"({"login": {"rules_accepted": true, "have_language": false}})";

    client_process run = start_client_on(data, home, {"--use_json_user_files_v1=1", "local"}, std::getenv("DISPLAY"));
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    const std::string main_log = find_thread_log(run.documents, "main");
    ASSERT_NE(main_log, "");
    rgb_picture shot;
    const bool shown = wait_for_frame("Quenvar Dovri", shot, 60, [](const rgb_picture &p) { return chosen_pixels(p) > 40; });
    if (shot.width > 0)
        keep(shot, "e2e_language_list.png");
    ASSERT_TRUE(shown) << "the language list never showed\n" << qd_test::read_file(main_log).substr(0, 20000);
    EXPECT_EQ(qd_test::read_file(main_log).find("Connected to"), std::string::npos) << "no connection before the choice";

    const auto [x, y] = save_button(shot);
    ASSERT_GE(x, 0) << "no save button";
    std::string why;
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), "Quenvar Dovri", x, y, why)) << why;
    EXPECT_TRUE(wait_for_text(main_log, "Connected to 127.0.0.1", std::chrono::seconds(30)))
        << "the running language goes on to the connection\n"
        << qd_test::read_file(main_log).substr(0, 20000);
    rgb_picture after;
    const bool gone = wait_for_frame("Quenvar Dovri", after, 30, [](const rgb_picture &p) { return chosen_pixels(p) < 5; });
    if (after.width > 0)
        keep(after, "e2e_language_saved.png");
    EXPECT_TRUE(gone) << "the list is gone once saved";

    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
    EXPECT_NE(qd_test::read_file(folder + "/client_state.json").find(R"("have_language":true)"), std::string::npos)
        << qd_test::read_file(folder + "/client_state.json");
}
