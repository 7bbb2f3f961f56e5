// The client and the local game server as scripts/run starts them: the client connects on the encrypted
// "local" profile and shows the login window; the sample account, typed into the window through XTest,
// logs in, and the game clock ticks.
// The server runs a fast clock (a game minute in 1.2 s) so that minutes pass within the test.
#include "e2e_helpers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qd_e2e;

// Pixels of the picture within 4 of the colour in every channel.
size_t pixels_of(const rgb_picture &picture, int r, int g, int b)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        if (std::abs(picture.rgb[i] - r) <= 4 && std::abs(picture.rgb[i + 1] - g) <= 4 && std::abs(picture.rgb[i + 2] - b) <= 4)
            ++n;
    return n;
}

int channel_at(const rgb_picture &picture, int x, int y, int channel)
{
    return picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3 + channel];
}

// The login screen as the sample pictures draw it: the background's blue rising from 40 at the top to
// 103 at the bottom (give or take a step of the 5-bit blue the driver may keep), the selected bar, the
// other bar and the three buttons in their colours.
void expect_login_screen(const rgb_picture &picture)
{
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    EXPECT_NEAR(channel_at(picture, 5, 2, 2), 40, 5);
    EXPECT_NEAR(channel_at(picture, 5, 597, 2), 103, 5);
    EXPECT_NEAR(channel_at(picture, 5, 597, 1), 31, 5);
    struct part {
        const char *name;
        int r, g, b;
    };
    for (const part &p : {part{"selected user-name bar", 132, 130, 255}, part{"password bar", 66, 65, 132},
                          part{"log-in button", 0, 130, 0}, part{"new-character button", 0, 65, 165},
                          part{"settings button", 198, 97, 0}})
        EXPECT_GT(pixels_of(picture, p.r, p.g, p.b), 1000u) << p.name;
    EXPECT_EQ(pixels_of(picture, 0, 255, 0), 0u) << "the log-in button is highlighted only with the pointer on it";
}

TEST(GameConnection, LogsInToTheLocalServerAndTheClockTicks)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    server_process server;
    ASSERT_TRUE(start_server(data, home, server)) << qd_test::read_file(home.file("server_err.txt"));
    use_port_for_local_profile(data, server.port);

    client_process run = start_client_on(data, home, {"local"}, std::getenv("DISPLAY"));
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    const std::string main_log = find_thread_log(run.documents, "main");
    ASSERT_NE(main_log, "");
    // Connected, the opening window shows the connection's lines until the player clicks; then the client
    // waits on the login window.
    for (int i = 0; i < 600 && qd_test::read_file(main_log).find("Connected to 127.0.0.1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string why;
    rgb_picture opening;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), "Quenvar Dovri", opening, why)) << why;
    keep(opening, "e2e_opening_window.png");
    EXPECT_EQ(pixels_of(opening, 0, 130, 0), 0u) << "no log-in button on the opening window";
    size_t light = 0;
    for (size_t i = 0; i + 2 < opening.rgb.size(); i += 3)
        light += opening.rgb[i] > 180 && opening.rgb[i + 1] > 180 && opening.rgb[i + 2] > 180 ? 1 : 0;
    EXPECT_GT(light, 200u) << "the connection's lines in light grey";
    ASSERT_EQ(leave_opening_window(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(qd_test::read_file(main_log).find("LOG_IN_OK"), std::string::npos) << "no log-in before the player's keys";
    rgb_picture picture;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), "Quenvar Dovri", picture, why)) << why;
    expect_login_screen(picture);
    // Return on empty fields sends nothing; the account is typed, the fields switched with Tab.
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), "Quenvar Dovri",
                                 {"Return", "t", "e", "s", "t", "e", "r", "Tab", "s", "a", "m", "p", "l", "e", "Return"},
                                 why))
        << why;
    const std::vector<std::string> wanted = {"Connected to 127.0.0.1:" + std::to_string(server.port),
                                             "Set up an encrypted connection to server 127.0.0.1",
                                             "LOG_IN_OK: logged in as tester on local"};
    // The minutes the client heard after logging in: the server's clock runs from its own start.
    auto minutes_after_log_in = [&] {
        std::vector<int> minutes;
        const std::string text = qd_test::read_file(main_log);
        const size_t logged_in = text.find("LOG_IN_OK");
        if (logged_in == std::string::npos)
            return minutes;
        static const std::regex game_time("Game time ([0-9]+):([0-9]{2})");
        const std::string after = text.substr(logged_in);
        for (auto it = std::sregex_iterator(after.begin(), after.end(), game_time); it != std::sregex_iterator(); ++it)
            minutes.push_back(std::stoi((*it)[1]) * 60 + std::stoi((*it)[2]));
        return minutes;
    };
    std::vector<int> minutes;
    for (int i = 0; i < 1200 && minutes.size() < 3; ++i) {   // a loaded machine starts a sanitizer build slowly
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        minutes = minutes_after_log_in();
    }
    EXPECT_EQ(first_out_of_order(qd_test::read_file(main_log), wanted), "")
        << qd_test::read_file(main_log) << "\nserver:\n" << qd_test::read_file(home.file("server_err.txt"));
    ASSERT_GE(minutes.size(), 3u) << "the clock did not tick";
    for (size_t i = 1; i < minutes.size(); ++i)
        EXPECT_EQ(minutes[i], (minutes[i - 1] + 1) % 360) << "minute " << i;
    EXPECT_EQ(qd_test::read_file(main_log).find("CAUTION"), std::string::npos);
    EXPECT_EQ(qd_test::read_file(main_log).find("tester sample"), std::string::npos) << "the log-in is never logged";

    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
    EXPECT_NE(qd_test::read_file(home.file("server_err.txt")).find("tester"), std::string::npos)
        << "the server saw the log-in";
}

} // namespace
