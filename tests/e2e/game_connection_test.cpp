// The client and the local game server as scripts/run starts them: the client connects on the encrypted
// "local" profile, logs in with the sample account given on its command line, and the game clock ticks.
// The server runs a fast clock (a game minute in 1.2 s) so that minutes pass within the test.
#include "client_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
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

    client_process run = start_client_on(data, home, {"-u", "tester", "-p", "sample", "local"}, std::getenv("DISPLAY"));
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    const std::string main_log = find_thread_log(run.documents, "main");
    ASSERT_NE(main_log, "");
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
