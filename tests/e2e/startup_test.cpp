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

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using qd_e2e::client_process;
using qd_e2e::find_thread_log;
using qd_e2e::wait_for_exit;

// Starts the client with `args` in a home folder of its own. `display` empty removes DISPLAY.
client_process start_client(const qd_test::TempDir &home, const std::vector<std::string> &args,
                            const std::string &display, const std::string &documents)
{
    // The client starts in its data folder, which must hold what start-up reads.
    std::string data = home.path() + "/data";
    if (!fs::exists(data))
        qd_e2e::write_sample_data(data);
    return qd_e2e::start_client_on(data, home, args, display, documents);
}

std::string find_main_log(const std::string &folder) { return find_thread_log(folder, "main"); }

TEST(ClientRun, StartsLogsRunsItsLoopAndLeavesCleanlyOnSigterm)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    std::string documents = home.path() + "/Documents";
    client_process run = start_client(home, {"-ll=d", "--no_such_option_here=5"}, std::getenv("DISPLAY"), documents);
    ASSERT_GT(run.pid, 0);

    // The network thread opens its log once the main loop has started it.
    ASSERT_NE(qd_e2e::wait_for_thread_log(run, "server_message", std::chrono::milliseconds(10)), "")
        << "the loop never started; stderr: " << qd_test::read_file(run.stderr_file);
    ASSERT_NE(find_main_log(documents), "") << "no main log in the per-user folder";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // let it run a few passes

    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status)) << "the client did not leave its loop";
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
    client_process run = start_client(home, {}, "", home.path() + "/Documents");
    ASSERT_GT(run.pid, 0);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(qd_test::read_file(run.stderr_file).find("display"), std::string::npos)
        << "stderr: " << qd_test::read_file(run.stderr_file);
}

// A password typed after a mistyped switch or glued to one reaches no log: start-up reads the command line
// (the profile, the options) before it looks for a display, so a run without one shows it.
TEST(ClientRun, APasswordAfterAMistypedOrGluedSwitchIsNeverLogged)
{
    const std::vector<std::vector<std::string>> lines = {
        {"-u", "tester", "--pasword=hunter2secret"},
        {"-u", "tester", "-phunter2secret"},
        {"-phunter2secret", "-u", "tester"},
        {"-u", "tester", "--pasword", "hunter2secret"},
    };
    for (const auto &args : lines) {
        SCOPED_TRACE(args[2]);
        qd_test::TempDir home;
        std::string documents = home.path() + "/Documents";
        client_process run = start_client(home, args, "", documents);
        ASSERT_GT(run.pid, 0);
        int status = 0;
        ASSERT_TRUE(wait_for_exit(run.pid, status));
        const std::string log = qd_test::read_file(find_main_log(documents));
        ASSERT_NE(log.find("Can't find var"), std::string::npos) << "the mistyped switch is reported:\n" << log;
        EXPECT_EQ(log.find("hunter2secret"), std::string::npos) << log;
        EXPECT_EQ(qd_test::read_file(run.stderr_file).find("hunter2secret"), std::string::npos);
        EXPECT_EQ(qd_test::read_file(run.stdout_file).find("hunter2secret"), std::string::npos);
    }
}

TEST(ClientRun, UnusablePerUserFolderGivesAMessageNotACrash)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    // A regular file where the documents folder should be: no folder can be made below it, even as root.
    std::string blocker = home.write("not_a_folder", "x");
    client_process run = start_client(home, {}, std::getenv("DISPLAY"), blocker + "/Documents");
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
        ASSERT_TRUE(wait_for_exit(run.pid, status));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_FALSE(qd_test::read_file(run.stderr_file).empty()) << "no message on stderr";
}

} // namespace
