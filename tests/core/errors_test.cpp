/*
 * The tests drive the fatal error window, the connection log and the masking of password commands
 * through their real output: captured stderr, files on disk and changed bytes. The connection log
 * test runs as one sequence, first failing to open its trace, then starting a fresh one and adding
 * frames. Player messages reach it through a print sink that fills a global list. Environment
 * variables and the working folder are process-wide, so guard objects put them back when a scope
 * ends.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/logging.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "support/files_env.h"
#include "support/test_support.h"

#include <SDL_thread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Restores an environment variable at the end of a scope.
class EnvGuard {
public:
    // The guard keeps the name pointer as it is, so the string must outlive the guard; the callers
    // pass literals.
    explicit EnvGuard(const char *name) : name_(name)
    {
        // The value is copied before the variable is removed, because the pointer from getenv may
        // not stay valid after the environment changes. A variable that was not set leaves saved_
        // empty, which differs from one set to an empty text.
        if (const char *value = std::getenv(name))
            saved_ = value;
        unsetenv(name);
    }
    ~EnvGuard()
    {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
    }

private:
    const char *name_;
    std::optional<std::string> saved_;
};

// The limit counts the formatted message alone: "Failed: " takes 8 of the 511 characters, which
// leaves 503 of the 600 letters. The title, the location and the line end come on top of it.
TEST(FatalErrorWindow, MessageIsCutAt511AfterTheLocation)
{
    // Without a display the box cannot open, so the call returns at once; the text still reaches stderr.
    EnvGuard display("DISPLAY");
    EnvGuard wayland("WAYLAND_DISPLAY");
    std::string long_text(600, 'y');
    testing::internal::CaptureStderr();
    fatal_error_window("start.cpp", 77, "Failed: %s", long_text.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected = "Quenvar Dovri - Fatal Error: [start.cpp:77] Failed: " + std::string(511 - 8, 'y') + "\n";
    EXPECT_EQ(err, expected);
}

// The main log's file name holds the thread id in hex, so this must be called on the thread whose
// log is wanted.
std::string hex_thread_id()
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%lx", static_cast<unsigned long>(SDL_ThreadID()));
    return buffer;
}

std::vector<std::string> player_lines;

// A negative length marks a text that ends at its zero byte; otherwise exactly len bytes are
// taken. The text is copied, so the list does not depend on the caller's buffer.
int keep_player_line(uint8_t, uint8_t, const unsigned char *text, int len)
{
    player_lines.emplace_back(reinterpret_cast<const char *>(text),
                              len < 0 ? std::strlen(reinterpret_cast<const char *>(text)) : size_t(len));
    return 1;
}

// The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t count_of(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// The connection log stays open for the whole process once opened, so its life is one test.
TEST(ConnectionLog, UnopenableTraceIsToldOnceThenAFreshTraceCollectsFrames)
{
    std::string base = qd_test::temp_base_folder();
    if (base.empty())
        GTEST_SKIP() << "the per-user folder lies outside the temporary folder";
    const std::string trace = std::string(get_path_config()) + "connection_log.txt";

    // The working folder is the data folder: it must never receive the trace.
    qd_test::TempDir work;
    // Declared after work, this guard is destroyed before it, so the process has left the
    // temporary folder by the time that folder's own destructor runs.
    struct CwdGuard {
        fs::path saved = fs::current_path();
        ~CwdGuard() { fs::current_path(saved); }
    } cwd_guard;
    fs::current_path(work.path());
    // A folder in the place of the trace file makes opening it for writing fail, even for a user
    // whom file permissions would not stop.
    fs::create_directories(trace);

    qd_test::TempDir logs;
    quenvar_dovri::init_logging(logs.file("log"));
    set_print_sink(keep_player_line);
    player_lines.clear();
    const unsigned char frame[] = {0x03, 0x04, 0x00, 'h', 'i', 0x00};
    // Three calls fail here, yet the main log and the player must each get one message, so the
    // error is reported per failure to open and not per frame.
    log_conn(frame, sizeof(frame));
    EXPECT_EQ(log_conn(frame, sizeof(frame)), 0);
    EXPECT_EQ(log_conn(frame, sizeof(frame)), 0);
    set_print_sink(nullptr);
    quenvar_dovri::exit_logging();
    std::string main_log = qd_test::read_file(logs.file("log/main_" + hex_thread_id() + ".log"));
    EXPECT_EQ(count_of(main_log, "Error: Unable to open log file \"connection_log.txt\""), 1u) << main_log;
    ASSERT_EQ(player_lines.size(), 1u);
    EXPECT_NE(player_lines[0].find("connection_log.txt"), std::string::npos) << player_lines[0];
    EXPECT_TRUE(fs::is_empty(work.path())) << "the trace was written into the data folder";

    fs::remove(trace);
    // The old file gets its mode from the umask, commonly wider than 0600, and opening an existing
    // file does not narrow it. The mode check below therefore covers a file that was already
    // there, and the header check shows that its old text is gone.
    std::FILE *old = std::fopen(trace.c_str(), "w");
    ASSERT_NE(old, nullptr);
    std::fputs("left from an earlier run", old);
    std::fclose(old);

    // Start-up's clear begins a fresh trace.
    clear_conn_log();
    std::string header = qd_test::read_file(trace);
    // "\n\nLog started at YYYY-MM-DD HH:MM:SS localtime (ZONE)\n\n"
    const std::string lead = "\n\nLog started at ";
    // The lead is 17 characters and the time stamp 19, so the header must be longer than 36. The
    // check stops the test before substr could be given a start past the end.
    ASSERT_GT(header.size(), lead.size() + 19);
    EXPECT_EQ(header.substr(0, lead.size()), lead);
    std::string stamp = header.substr(lead.size(), 19);
    // Each position is compared as digit or not a digit: index 4 must not be a digit, but which
    // separator stands there is not checked.
    for (size_t i = 0; i < stamp.size(); ++i)
        EXPECT_EQ(std::isdigit(static_cast<unsigned char>(stamp[i])) != 0, std::string("dddd-dd-dd dd:dd:dd")[i] == 'd')
            << stamp;
    struct stat st {};
    ASSERT_EQ(stat(trace.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the trace holds what the server sent: owner only";
    std::string rest = header.substr(lead.size() + 19);
    EXPECT_EQ(rest.substr(0, 12), " localtime (") << rest;
    // The opening " localtime (" has 12 characters and the closing ")\n\n" has 3, so more than 15
    // means that the zone name is not empty.
    EXPECT_GT(rest.size(), 15u);
    EXPECT_EQ(rest.substr(rest.size() - 3), ")\n\n") << rest;

    // Zero bytes inside the frame and a byte above 127 show that the trace takes raw bytes by
    // length, not text.
    const unsigned char second[] = {0x01, 0x02, 0x00, 0xFF, 0x00};
    EXPECT_EQ(log_conn(frame, sizeof(frame)), 1);
    EXPECT_EQ(log_conn(second, sizeof(second)), 1);
    clear_conn_log();   // already open: only flushes
    std::string expected = header + std::string(reinterpret_cast<const char *>(frame), sizeof(frame)) +
                           std::string(reinterpret_cast<const char *>(second), sizeof(second));
    EXPECT_EQ(qd_test::read_file(trace), expected);
    EXPECT_FALSE(fs::exists(work.file("connection_log.txt")));
}

} // namespace

namespace {

// Each character of an argument becomes one star, so the length and the spacing stay: "oldpw
// newpw1" turns into five and six stars. The command matches in either case and in the middle of a
// text, and masking ends at a line end or a zero byte. Inputs with zero bytes pass their length,
// 27 or 40, since a plain literal would be cut at the first zero.
TEST(ConnectionTrace, PasswordChangesAreMasked)
{
    struct {
        std::string in, out;
    } cases[] = {
        {std::string("\0#change_pass oldpw newpw1\0", 27), std::string("\0#change_pass ***** ******\0", 27)},
        {"x#CHANGE_PASS  a b\nnext line", "x#CHANGE_PASS  * *\nnext line"},
        {"#change_pass", "#change_pass"},
        {"Great, you changed your password!", "Great, you changed your password!"},
        {std::string("one #change_pass pw\0two #change_pass pw2", 40),
         std::string("one #change_pass **\0two #change_pass ***", 40)},
    };
    for (auto &c : cases) {
        std::string bytes = c.in;
        mask_password_change(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size());
        EXPECT_EQ(bytes, c.out) << c.in;
    }
}

} // namespace
