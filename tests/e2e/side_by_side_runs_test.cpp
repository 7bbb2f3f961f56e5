// Two scripts/run at once, as a player tries a second client beside the first: each run starts its own
// local server, its own X server (QD_HEADLESS=1) and a client that joins that run's server alone. Both log
// in through their windows (the opening window, then the login window), a line typed into each reaches
// only its own server, and ending the second run leaves the first connected. The runs' folders go with
// them and the shared sample data keeps its servers.lst.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string source_dir = QD_SOURCE_DIR;

// One scripts/run in a process group of its own, its output in a file.
class script_run {
public:
    script_run(const qd_test::TempDir &home, const std::string &name) : output_(home.file(name + ".txt"))
    {
        pid_ = fork();
        if (pid_ != 0)
            return;
        setpgid(0, 0);
        const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").c_str(), 1);
        setenv("QD_HEADLESS", "1", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QD_LOCAL_PORT");
        const std::string script = source_dir + "/scripts/run";
        // The updaters off: the data updater's restart of a first run would replace the client this run
        // follows (the updaters' own runs are tests/e2e/updaters_test.cpp).
        execl("/bin/bash", "bash", script.c_str(), "--autoupdate=0", "--customupdate=0", "-u", "tester", "-p",
              "sample", static_cast<char *>(nullptr));
        _exit(127);
    }
    ~script_run()
    {
        if (pid_ <= 0)
            return;
        kill(-pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    script_run(const script_run &) = delete;
    script_run &operator=(const script_run &) = delete;

    // Waits until the run has said where its server listens, which display its client is on and how to
    // stop the client; "" then, else why not.
    std::string wait_started()
    {
        static const std::regex port_line("listens on 127\\.0\\.0\\.1:([0-9]+)"),
            display_line("Xvfb on (:[0-9]+)"), client_line("kill ([0-9]+)");
        for (auto until = std::chrono::steady_clock::now() + 300s; std::chrono::steady_clock::now() < until;) {
            const std::string said = qd_test::read_file(output_);
            std::smatch port, display, client;
            if (std::regex_search(said, port, port_line) && std::regex_search(said, display, display_line) &&
                std::regex_search(said, client, client_line)) {
                port_ = std::stoi(port[1]);
                display_ = display[1];
                client_ = std::stoi(client[1]);
                return "";
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return "the run ended: " + said;
            }
            std::this_thread::sleep_for(100ms);
        }
        return "the run never started its client: " + qd_test::read_file(output_);
    }

    // Ends the client as its line says, and the run with it; false when the run is still there a minute on.
    bool stop()
    {
        kill(client_, SIGTERM);
        int status = 0;
        const bool ended = wait_for_exit(pid_, status);
        pid_ = -1;
        return ended;
    }

    std::string server_log() const
    {
        return source_dir + "/build/default/local_server_" + std::to_string(port_) + ".log";
    }
    std::string folder() const { return source_dir + "/build/default/run_" + std::to_string(port_); }
    const std::string &display() const { return display_; }
    int port() const { return port_; }
    std::string said() const { return qd_test::read_file(output_); }

private:
    std::string output_;
    pid_t pid_ = -1;
    pid_t client_ = -1;
    int port_ = 0;
    std::string display_;
};

// The opening window hands over at a click, the login window logs in at Return; "" when the run's server
// saw the log-in.
std::string log_in(const script_run &run)
{
    std::string why;
    if (!wait_for_text(run.server_log(), "client 1.9.7.0", 60s))
        return "the client never reached its server: " + qd_test::read_file(run.server_log());
    std::this_thread::sleep_for(500ms);
    if (!click_in_window(run.display(), "Quenvar Dovri", 400, 4, why))
        return "the opening window: " + why;
    std::this_thread::sleep_for(700ms);
    if (!type_into_window(run.display(), "Quenvar Dovri", {"Return"}, why))
        return "the login window: " + why;
    if (!wait_for_text(run.server_log(), "tester logged in as actor", 60s))
        return "no log-in: " + qd_test::read_file(run.server_log());
    return "";
}

bool say(const script_run &run, const std::string &word)
{
    std::vector<std::string> keys;
    for (char c : word)
        keys.emplace_back(1, c);
    keys.emplace_back("Return");
    std::string why;
    return type_into_window(run.display(), logged_in_client::game_title, keys, why);
}

bool world_on(const script_run &run, rgb_picture &shot)
{
    std::string why;
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;) {
        if (capture_window(run.display(), logged_in_client::game_title, shot, why) && logged_in_client::world_drawn(shot))
            return true;
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

} // namespace

TEST(SideBySideRuns, EachRunsClientJoinsItsOwnServer)
{
    if (!fs::exists(source_dir + "/build/default") ||
        !fs::equivalent(fs::path(qd_test::binary_dir()), fs::path(source_dir + "/build/default")))
        GTEST_SKIP() << "scripts/run builds and runs the default preset, not this one";
    qd_test::TempDir home;
    const std::string shared_list = source_dir + "/build/default/sample_data/servers.lst";

    script_run first(home, "first");
    ASSERT_EQ(first.wait_started(), "");
    const std::string list_before = qd_test::read_file(shared_list);
    script_run second(home, "second");
    ASSERT_EQ(second.wait_started(), "");
    ASSERT_NE(first.port(), second.port());
    ASSERT_NE(first.display(), second.display());

    ASSERT_EQ(log_in(first), "") << first.said();
    ASSERT_EQ(log_in(second), "") << second.said();
    rgb_picture first_world, second_world;
    EXPECT_TRUE(world_on(first, first_world)) << "the first run's world";
    EXPECT_TRUE(world_on(second, second_world)) << "the second run's world";
    keep(first_world, "e2e_side_by_side_first.png");
    keep(second_world, "e2e_side_by_side_second.png");

    ASSERT_TRUE(say(first, "one"));
    ASSERT_TRUE(say(second, "two"));
    EXPECT_TRUE(wait_for_text(first.server_log(), "SEND_RAW_TEXT one", 30s));
    EXPECT_TRUE(wait_for_text(second.server_log(), "SEND_RAW_TEXT two", 30s));
    for (const script_run *run : {&first, &second}) {
        const std::string log = qd_test::read_file(run->server_log());
        EXPECT_EQ(log.find("connection 2 opened"), std::string::npos) << "one client per server:\n" << log;
    }
    EXPECT_EQ(qd_test::read_file(first.server_log()).find("SEND_RAW_TEXT two"), std::string::npos);
    EXPECT_EQ(qd_test::read_file(second.server_log()).find("SEND_RAW_TEXT one"), std::string::npos);

    // The second run ends; the first keeps its connection.
    const std::string second_folder = second.folder();
    ASSERT_TRUE(second.stop());
    EXPECT_FALSE(fs::exists(second_folder)) << "the run's folder goes with it";
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(say(first, "still"));
    EXPECT_TRUE(wait_for_text(first.server_log(), "SEND_RAW_TEXT still", 30s)) << qd_test::read_file(first.server_log());

    const std::string first_folder = first.folder();
    ASSERT_TRUE(first.stop());
    EXPECT_FALSE(fs::exists(first_folder));
    EXPECT_EQ(qd_test::read_file(shared_list), list_before) << "the shared sample data stays as it was written";
    std::error_code ec;
    fs::remove(first.server_log(), ec);
    fs::remove(second.server_log(), ec);
}
