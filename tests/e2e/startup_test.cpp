// The client binary run as a user would run it, under a private display and a private home folder.
#include "client_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct client_run {
    pid_t pid = -1;
    std::string stderr_file;
};

// Starts the client with `args` in a home folder of its own. `display` empty removes DISPLAY.
client_run start_client(const qd_test::TempDir &home, const std::vector<std::string> &args,
                        const std::string &display, const std::string &documents)
{
    client_run run;
    run.stderr_file = home.file("stderr.txt");
    std::string program = qd_test::binary_dir() + "/quenvar_dovri";
    // The client starts in its data folder, which must hold what start-up reads.
    std::string data = home.path() + "/data";
    if (!fs::exists(data))
        qd_e2e::write_sample_data(data);
    run.pid = fork();
    if (run.pid == 0) {
        int err = open(run.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int out = open("/dev/null", O_WRONLY);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        if (out >= 0)
            dup2(out, STDOUT_FILENO);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The system's GL and D-Bus libraries keep one-time allocations to exit, which a sanitizer
        // build would report as leaks and turn into the exit code; our own code's leaks are the unit
        // tests' business.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        if (display.empty()) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else
            setenv("DISPLAY", display.c_str(), 1);
        if (chdir(data.c_str()) != 0)
            _exit(126);
        std::vector<char *> argv;
        argv.push_back(program.data());
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return run;
}

// Waits for the process to end; false when it is still running after a generous while.
bool wait_exit(pid_t pid, int &status)
{
    for (int i = 0; i < 6000; ++i) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

std::string find_log(const std::string &folder, const std::string &thread)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(thread + "_", 0) == 0 && it->path().extension() == ".log")
            return it->path().string();
    }
    return "";
}

std::string find_main_log(const std::string &folder) { return find_log(folder, "main"); }

// Waits until a thread's log file appears; "" when it never does or the client ended first.
std::string wait_for_log(const std::string &folder, const std::string &thread, pid_t pid)
{
    for (int i = 0; i < 3000; ++i) {
        std::string log = find_log(folder, thread);
        if (!log.empty())
            return log;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return "";   // ended before its loop ran
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

TEST(ClientRun, StartsLogsRunsItsLoopAndLeavesCleanlyOnSigterm)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    std::string documents = home.path() + "/Documents";
    client_run run = start_client(home, {"-ll=d", "--no_such_option_here=5"}, std::getenv("DISPLAY"), documents);
    ASSERT_GT(run.pid, 0);

    // The network thread opens its log once the main loop has started it.
    ASSERT_NE(wait_for_log(documents, "server_message", run.pid), "")
        << "the loop never started; stderr: " << qd_test::read_file(run.stderr_file);
    ASSERT_NE(find_main_log(documents), "") << "no main log in the per-user folder";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // let it run a few passes

    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_exit(run.pid, status)) << "the client did not leave its loop";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << qd_test::read_file(run.stderr_file);

    std::string final_log = qd_test::read_file(find_main_log(documents));
    EXPECT_NE(final_log.find("Client closing"), std::string::npos) << final_log;
    EXPECT_NE(final_log.find("no_such_option_here"), std::string::npos)
        << "an unknown option is reported, not fatal:\n" << final_log;
}

TEST(ClientRun, MissingDisplayGivesAMessageAndAnExitCodeNotACrash)
{
    qd_test::TempDir home;
    client_run run = start_client(home, {}, "", home.path() + "/Documents");
    ASSERT_GT(run.pid, 0);
    int status = 0;
    ASSERT_TRUE(wait_exit(run.pid, status));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(qd_test::read_file(run.stderr_file).find("display"), std::string::npos)
        << "stderr: " << qd_test::read_file(run.stderr_file);
}

TEST(ClientRun, UnusablePerUserFolderGivesAMessageNotACrash)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    // A regular file where the documents folder should be: no folder can be made below it, even as root.
    std::string blocker = home.write("not_a_folder", "x");
    client_run run = start_client(home, {}, std::getenv("DISPLAY"), blocker + "/Documents");
    ASSERT_GT(run.pid, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {   // it may run on without logs; then stop it
        ended = waitpid(run.pid, &status, WNOHANG) == run.pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(run.pid, SIGTERM);
        ASSERT_TRUE(wait_exit(run.pid, status));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_FALSE(qd_test::read_file(run.stderr_file).empty()) << "no message on stderr";
}

} // namespace
