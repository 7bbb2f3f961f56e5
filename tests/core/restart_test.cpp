/*
 * Starts real processes through spawn_detached and restart_detached_copy and checks what they
 * report, then checks how a command line is joined into one string. A detached program cannot be
 * waited for like a child here, so the tests poll files: the shell scripts write a report and then
 * touch a ".done" file, while the restarted copy writes its test listing to a redirected standard
 * output. The command line set with set_command_line is what the restart uses, so it has to be set
 * first.
 */
#include "platform/platform.h"

#include "support/argv.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The started program runs on its own; wait for the file it writes last.
std::string wait_for_file(const std::string &path)
{
    // Gives up after 1000 turns of 10 ms, about ten seconds, and returns an empty string. Waiting
    // for the ".done" file keeps a half-written report from being read.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(path + ".done");
        if (in.good())
            return qd_test::read_file(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

long spawn(std::vector<std::string> args)
{
    std::vector<char *> argv = qd_test::argv_of(args);
    return spawn_detached(argv[0], argv.data());
}

TEST(DetachedStart, NewProcessRunsInASessionOfItsOwnWithTheArgumentsVerbatim)
{
    qd_test::TempDir dir;
    std::string out = dir.file("report");
    // The started program reports its pid, session, parent and arguments; the arguments hold shell
    // syntax that must arrive untouched because no shell lies between us and the program.
    std::string script = "{ echo $$; cut -d' ' -f6 /proc/$$/stat; printf '%s\\n' \"$@\"; } > '" + out +
                         "'; touch '" + out + ".done'";
    // The word after the script becomes $0, so "$@" begins with "two words". The report then has
    // five lines: pid, session and three arguments.
    long pid = spawn({"/bin/sh", "-c", script, "sh", "two words", "$(rm -rf /)", ";|&"});
    ASSERT_GT(pid, 0);
    std::istringstream report(wait_for_file(out));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(report, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << "the started program did not report";
    // The shell's own pid must equal the returned one, so the result names the started program
    // itself and not a process in between.
    EXPECT_EQ(std::stol(lines[0]), pid);
    EXPECT_NE(std::stol(lines[1]), static_cast<long>(getsid(0))) << "still in our session";
    EXPECT_EQ(lines[2], "two words");
    EXPECT_EQ(lines[3], "$(rm -rf /)");
    EXPECT_EQ(lines[4], ";|&");
}

TEST(DetachedStart, DescriptorsOfThisProcessAreNotInherited)
{
    qd_test::TempDir dir;
    std::string out = dir.file("fds");
    // It stays open until the report has been read; closing it before the start would leave
    // nothing to inherit.
    int extra = dup(1);   // an open descriptor above the standard three
    ASSERT_GE(extra, 3);
    // $$ is the shell's pid, so ls lists the descriptors of the started shell and not its own.
    std::string script = "ls /proc/$$/fd > '" + out + "'; touch '" + out + ".done'";
    long pid = spawn({"/bin/sh", "-c", script});
    ASSERT_GT(pid, 0);
    std::istringstream listing(wait_for_file(out));
    close(extra);
    std::vector<int> fds;
    std::string entry;
    while (listing >> entry)
        fds.push_back(std::stoi(entry));
    ASSERT_FALSE(fds.empty());
    for (int fd : fds)
        EXPECT_NE(fd, extra);
}

TEST(DetachedStart, FailuresAreReportedOrSilentNeverACrash)
{
    EXPECT_EQ(spawn_detached(nullptr, nullptr), -1);
    char name[] = "/nonexistent/program";
    char *argv[] = {name, nullptr};
    // The exec fails inside the new process, which only ends; this process carries on.
    EXPECT_GT(spawn_detached(name, argv), 0);
}

TEST(DetachedStart, RestartStartsThisProgramAgainWithTheSameArguments)
{
    qd_test::TempDir dir;
    std::string out = dir.file("listing");
    // The first word names no real program, yet the listing must come from this test binary, so
    // the restart cannot rely on that word. Listing makes the copy print names and end; running
    // the tests instead would start further copies.
    std::vector<std::string> args = {"whatever-the-name", "--gtest_list_tests", "--gtest_filter=DetachedStart.*"};
    std::vector<char *> argv = qd_test::argv_of(args);
    set_command_line(static_cast<int>(args.size()), argv.data());
    EXPECT_STREQ(get_command_line(), "whatever-the-name --gtest_list_tests --gtest_filter=DetachedStart.*");

    // The copy inherits standard output: send ours to a file while it starts.
    fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDOUT_FILENO);
    close(file);
    long pid = restart_detached_copy();
    // Standard output is put back before the next assertion, so that a failure message does not
    // land in the listing file.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    ASSERT_GT(pid, 0);

    std::string listing;
    // The suite's heading is printed before its tests, so once this test's name shows up the
    // heading is there too. After about ten seconds the checks run on whatever has arrived.
    for (int i = 0; i < 1000 && listing.find("RestartStartsThisProgramAgain") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        listing = qd_test::read_file(out);
    }
    EXPECT_NE(listing.find("DetachedStart."), std::string::npos) << listing;
    EXPECT_EQ(listing.find("RawCommandLine"), std::string::npos) << "the filter argument did not arrive";
}

struct joined_case {
    std::vector<std::string> args;
    std::string line;
};

TEST(RawCommandLine, WordsJoinedAndQuotedWhereTheyHoldBlanks)
{
    const joined_case cases[] = {
        {{"/usr/bin/quenvar_dovri"}, "/usr/bin/quenvar_dovri"},
        {{"/opt/my games/qd", "-ll=d", "main"}, "\"/opt/my games/qd\" -ll=d main"},
        {{"qd", "tab\there"}, "qd \"tab\there\""},
        {{"qd", ""}, "qd \"\""},
        {{}, ""},
    };
    for (const joined_case &c : cases) {
        std::string line = qd_test::built_command_line(c.args);
        // The built string ends in one character that the expected line does not have. Even for no
        // words it must hold that one, or the size would wrap below zero.
        line.resize(line.size() - 1);
        EXPECT_EQ(line, c.line);
        std::vector<std::string> args = c.args;
        std::vector<char *> argv = qd_test::argv_of(args);
        // Five bytes hold four characters and the terminator: "/usr/bin/quenvar_dovri" is cut to
        // "/usr". The empty line stays empty.
        char small[5];
        build_command_line(static_cast<int>(args.size()), argv.data(), small, sizeof(small), nullptr);
        EXPECT_EQ(std::string(small), c.line.substr(0, 4)) << "cut and terminated";
    }
}

} // namespace
