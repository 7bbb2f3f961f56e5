/*
 * Runs the logger end to end and compares the files it writes. A test starts logging in a
 * temporary folder, sends messages from the main thread or from SDL threads, ends logging and
 * reads the log back with its time stamps masked, so that whole lines can be compared. Ending
 * comes before reading, because pending notes such as repeat counts are written at that point. The
 * tests cover filtering, folding of repeats, debug marks that roll back, flood limits, files per
 * thread, and lines held on one thread and given out on another. The fixtures put back the level,
 * clock and size limit they change.
 */
#include <gtest/gtest.h>

#include "core/held_output.h"
#include "core/logging.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/version.h"
#include "support/files_env.h"
#include "support/test_support.h"

#include <SDL_thread.h>
#include <SDL_timer.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace qd = quenvar_dovri;
using quenvar_dovri::LogLevelType;
using quenvar_dovri::llt_error;
using quenvar_dovri::llt_warning;
using quenvar_dovri::llt_info;
using quenvar_dovri::llt_debug;
using quenvar_dovri::llt_debug_verbose;
using quenvar_dovri::log_message;

// A log's file name ends in this id, in lower-case hex without a prefix, so 255 gives "ff". It
// describes the calling thread, so a worker has to store its own while it runs.
std::string logging_thread_id()
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%lx", static_cast<unsigned long>(SDL_ThreadID()));
    return buffer;
}

bool file_exists(const std::string &path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// Length of the time stamp "YYYY-MM-DD HH:MM:SS" (19) or "YYYY-MM-DD HH:MM:SS.mmm" (23) at `at`, else 0.
size_t stamp_length(const std::string &text, size_t at)
{
    // 'd' stands for any digit; the other characters must match exactly.
    const std::string form = "dddd-dd-dd dd:dd:dd";
    auto matches = [&](const std::string &f, size_t from) {
        // Checked before any character is read, so a line that ends in the middle of a stamp gives
        // false instead of an access past the end.
        if (text.size() < from + f.size())
            return false;
        for (size_t i = 0; i < f.size(); ++i) {
            char c = text[from + i];
            if (f[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != f[i])
                return false;
        }
        return true;
    };
    if (!matches(form, at))
        return 0;
    // The fraction is optional and adds its 4 characters to the 19 already matched, which gives
    // 23.
    return matches(".ddd", at + form.size()) ? form.size() + 4 : form.size();
}

// The lines of a log with each time stamp replaced by "T", so that they can be compared whole.
std::vector<std::string> normalised_lines(const std::string &path)
{
    std::vector<std::string> lines;
    std::istringstream in(qd_test::read_file(path));
    for (std::string line; std::getline(in, line);) {
        // The rfind from position 0 only asks whether the line begins with '['; the stamp then has
        // to start right after it.
        size_t len = line.rfind('[', 0) == 0 ? stamp_length(line, 1) : 0;
        // With a 19-character stamp, substr(20) starts at what follows it, so "[<stamp>, f.cpp:7]
        // Info: x" becomes "[T, f.cpp:7] Info: x". A line without a valid stamp is kept as it is
        // and so fails a comparison that expects "[T".
        lines.push_back(len ? "[T" + line.substr(1 + len) : line);
    }
    return lines;
}

bool starts_with(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }
bool ends_with(const std::string &s, const std::string &suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives each test a folder of its own and the info level to begin with. TearDown ends logging even
// when a failed assertion has left the test early, and does so before `dir_` is destroyed.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override { qd::set_log_level(llt_info); }
    void TearDown() override
    {
        qd::exit_logging();
        qd::set_log_level(llt_info);
    }

    // init_logging runs under the level that was in force before; `level` applies only to what is
    // logged afterwards.
    void start(LogLevelType level)
    {
        qd::init_logging(dir_.file("log"));
        qd::set_log_level(level);
    }
    // For example, "main" and "1f" give log/main_1f.log in the test's folder.
    std::string log_path(const std::string &name, const std::string &hex_id) const
    {
        return dir_.file("log/" + name + "_" + hex_id + ".log");
    }
    // The main log after logging has ended, without its two opening lines.
    std::vector<std::string> finish()
    {
        // Writes out any pending repeat or left-out note, so the returned lines include it. This
        // must run on the thread that called start(), because the file is looked up by the calling
        // thread's id.
        qd::exit_logging();
        std::vector<std::string> lines = normalised_lines(log_path("main", logging_thread_id()));
        EXPECT_GE(lines.size(), 2u);
        // EXPECT_GE does not stop the function, and begin() + 2 would be out of range on a shorter
        // log.
        if (lines.size() < 2)
            return {};
        return {lines.begin() + 2, lines.end()};
    }

    qd_test::TempDir dir_;
};

using Lines = std::vector<std::string>;

TEST_F(LoggingTest, OpeningLinesNameTheLogAndTheVersion)
{
    start(llt_info);
    qd::exit_logging();
    std::string text = qd_test::read_file(log_path("main", logging_thread_id()));
    // Position 1 skips the opening '['. At the info level the stamp has no milliseconds, hence 19
    // and not 23.
    EXPECT_EQ(stamp_length(text, 1), 19u) << text;
    Lines lines = normalised_lines(log_path("main", logging_thread_id()));
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string &line : lines) {
        EXPECT_TRUE(starts_with(line, "[T, ")) << line;
        EXPECT_NE(line.find("logging.cpp:"), std::string::npos) << line;
    }
    EXPECT_NE(lines[0].find("] Log started at: "), std::string::npos) << lines[0];
    EXPECT_TRUE(ends_with(lines[1], std::string("] version: ") + qd_version())) << lines[1];
    struct stat st {};
    ASSERT_EQ(stat(log_path("main", logging_thread_id()).c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a log may hold what the player typed: owner only";
}

TEST_F(LoggingTest, LineFormatAndLevelFilter)
{
    struct Case {
        LogLevelType current;
        LogLevelType level;
        const char *expected;   // nullptr: filtered out
    };
    // A message passes when it is at least as severe as the current level. Debug and verbose debug
    // messages share the label "Debug", so only the filter tells them apart here.
    const Case cases[] = {
        {llt_info, llt_error, "[T, f.cpp:7] Error: text"},
        {llt_info, llt_warning, "[T, f.cpp:7] Warning: text"},
        {llt_info, llt_info, "[T, f.cpp:7] Info: text"},
        {llt_info, llt_debug, nullptr},
        {llt_debug, llt_debug, "[T, f.cpp:7] Debug: text"},
        {llt_debug, llt_debug_verbose, nullptr},
        {llt_debug_verbose, llt_debug_verbose, "[T, f.cpp:7] Debug: text"},
        {llt_error, llt_warning, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", message " << c.level);
        // Every row writes to the same main file, so start() has to begin with an empty one;
        // otherwise the lines of earlier rows would show up in this comparison.
        start(c.current);
        log_message(c.level, "text", "f.cpp", 7);
        Lines lines = finish();
        EXPECT_EQ(lines, c.expected ? Lines{c.expected} : Lines{});
    }
}

TEST_F(LoggingTest, NewlinesAndMillisecondsInTheLine)
{
    // A newline at the end of the text must not produce a blank line, and an empty text still gets
    // a line of its own.
    start(llt_info);
    log_message(llt_info, "ends with newline\n", "f.cpp", 1);
    log_message(llt_info, "", "f.cpp", 2);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Info: ends with newline", "[T, f.cpp:2] Info: "}));

    start(llt_debug_verbose);
    log_message(llt_info, "x", "f.cpp", 3);
    qd::exit_logging();
    std::istringstream in(qd_test::read_file(log_path("main", logging_thread_id())));
    std::string line;
    // Reads past the two opening lines, leaving the message in `line`.
    for (int i = 0; i < 3; ++i)
        std::getline(in, line);
    // The verbose level adds milliseconds to the stamp: 19 + 4 characters.
    EXPECT_EQ(stamp_length(line, 1), 23u) << line;
    EXPECT_TRUE(ends_with(line, ", f.cpp:3] Info: x")) << line;
}

TEST_F(LoggingTest, RepeatedLinesAreFolded)
{
    struct Case {
        int times;
        Lines expected;
    };
    // A run of n equal messages gives the line once and then a note of n - 1 repeats, written when
    // a different message arrives. So 3 messages give "2 times", 2 give the singular "1 time", and
    // a single one gives no note.
    const Case cases[] = {
        {1, {"[T, f.cpp:5] Info: same", "[T, f.cpp:6] Info: other"}},
        {2, {"[T, f.cpp:5] Info: same", "[T] Last message repeated 1 time", "[T, f.cpp:6] Info: other"}},
        {3, {"[T, f.cpp:5] Info: same", "[T] Last message repeated 2 times", "[T, f.cpp:6] Info: other"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.times);
        start(llt_info);
        for (int i = 0; i < c.times; ++i)
            log_message(llt_info, "same", "f.cpp", 5);
        log_message(llt_info, "other", "f.cpp", 6);
        EXPECT_EQ(finish(), c.expected);
    }
}

// No different message follows the run, so ending the log is what has to write the note: 4
// messages, 3 of them repeats.
TEST_F(LoggingTest, TheRepeatsOfTheLastLineAreCountedWhenLoggingEnds)
{
    start(llt_info);
    for (int i = 0; i < 4; ++i)
        log_message(llt_info, "same", "f.cpp", 5);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:5] Info: same", "[T] Last message repeated 3 times"}));
}

// Each message differs from the one before it in exactly one respect: the line, then the file,
// then the level. If the logger left one of these out of its comparison, one pair would be folded.
TEST_F(LoggingTest, RepeatNeedsTheSameSourceLocationAndLevel)
{
    start(llt_info);
    log_message(llt_info, "same", "f.cpp", 5);
    log_message(llt_info, "same", "f.cpp", 6);
    log_message(llt_info, "same", "g.cpp", 6);
    log_message(llt_warning, "same", "g.cpp", 6);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:5] Info: same", "[T, f.cpp:6] Info: same", "[T, g.cpp:6] Info: same",
                               "[T, g.cpp:6] Warning: same"}));
}

// At this level the note also names a place inside the logger. That line number changes whenever
// the logger is edited, so the note is checked in parts rather than compared whole.
TEST_F(LoggingTest, VerboseRepeatNoticeCarriesTheLoggersLocation)
{
    start(llt_debug_verbose);
    log_message(llt_info, "same", "f.cpp", 5);
    log_message(llt_info, "same", "f.cpp", 5);
    log_message(llt_info, "next", "f.cpp", 6);
    Lines lines = finish();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(starts_with(lines[1], "[T, ")) << lines[1];
    EXPECT_NE(lines[1].find("logging.cpp:"), std::string::npos) << lines[1];
    EXPECT_TRUE(ends_with(lines[1], "] Last message repeated 1 time")) << lines[1];
}

TEST_F(LoggingTest, WrapperCutsMessagesAt511Characters)
{
    start(llt_info);
    std::string long_text(600, 'x');
    log_info("f.cpp", 9, "%s", long_text.c_str());
    // A null format must still give a line, with an empty text. The debug call after it falls
    // below the info level and leaves nothing.
    log_error("f.cpp", 10, nullptr);
    log_debug("f.cpp", 11, "filtered %d", 1);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:9] Info: " + std::string(511, 'x'), "[T, f.cpp:10] Error: "}));
}

// Leaving a mark that saw only debug lines removes them together with the line that announced the
// mark. The second "detail" leaves a repeat pending at that moment; it has to be forgotten too, or
// a repeat note would follow "before".
TEST_F(LoggingTest, QuietDebugMarkIsRolledBackAtDebugLevel)
{
    start(llt_debug);
    log_message(llt_info, "before", "f.cpp", 1);
    qd::enter_debug_mark("load", "f.cpp", 2);
    log_message(llt_debug, "detail", "f.cpp", 3);
    log_message(llt_debug, "detail", "f.cpp", 3);
    qd::leave_debug_mark("load", "f.cpp", 4);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Info: before"}));
}

// The warning is what makes lines stay: it keeps "inner" and the "outer" around it, both still
// open. "quiet" was already rolled back by then, and "after" is opened later with only a debug
// line inside, so it goes as well, although "outer" stays. No leave lines are written at this
// level.
TEST_F(LoggingTest, InterestingLineKeepsEveryOpenMark)
{
    start(llt_debug);
    qd::enter_debug_mark("outer", "f.cpp", 1);
    qd::enter_debug_mark("quiet", "f.cpp", 2);
    log_message(llt_debug, "rolled back", "f.cpp", 3);
    qd::leave_debug_mark("quiet", "f.cpp", 4);
    qd::enter_debug_mark("inner", "f.cpp", 5);
    log_message(llt_debug, "kept detail", "f.cpp", 6);
    log_message(llt_warning, "trouble", "f.cpp", 7);
    qd::leave_debug_mark("inner", "f.cpp", 8);
    qd::enter_debug_mark("after", "f.cpp", 9);
    log_message(llt_debug, "rolled back too", "f.cpp", 10);
    qd::leave_debug_mark("after", "f.cpp", 11);
    qd::leave_debug_mark("outer", "f.cpp", 12);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Debug: Enter debug mark 'outer'",
                               "[T, f.cpp:5] Debug: Enter debug mark 'inner'", "[T, f.cpp:6] Debug: kept detail",
                               "[T, f.cpp:7] Warning: trouble"}));
}

// The rolled-back "inside" is no longer in the file, so the same message logged again must appear
// in full; folding it would leave a repeat note for a line nobody can see. The repeat of "poll"
// came before the mark and therefore survives the rollback.
TEST_F(LoggingTest, LineRepeatedAfterARollbackIsWrittenAgain)
{
    start(llt_debug);
    log_message(llt_debug, "poll", "f.cpp", 1);
    log_message(llt_debug, "poll", "f.cpp", 1);
    qd::enter_debug_mark("m", "f.cpp", 2);
    log_message(llt_debug, "inside", "f.cpp", 3);
    qd::leave_debug_mark("m", "f.cpp", 4);
    log_message(llt_debug, "inside", "f.cpp", 3);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Debug: poll", "[T] Last message repeated 1 time",
                               "[T, f.cpp:3] Debug: inside"}));
}

// With "inner" on top, the first leave reports the wrong name but still removes one mark. That
// leaves "outer" for the second call, which matches and writes nothing, and an empty stack for the
// third. The first error also counts as a line worth keeping, so both enter lines stay in the
// file.
TEST_F(LoggingTest, MismatchedLeaveIsAnErrorAndClosesTheInnermostMark)
{
    start(llt_debug);
    qd::enter_debug_mark("outer", "f.cpp", 1);
    qd::enter_debug_mark("inner", "f.cpp", 2);
    qd::leave_debug_mark("outer", "f.cpp", 3);   // closes "inner"
    qd::leave_debug_mark("outer", "f.cpp", 4);   // now matches
    qd::leave_debug_mark("outer", "f.cpp", 5);   // nothing left
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Debug: Enter debug mark 'outer'",
                               "[T, f.cpp:2] Debug: Enter debug mark 'inner'",
                               "[T, f.cpp:3] Error: Can't leave debug mark 'outer', because current debug mark is "
                               "'inner'.",
                               "[T, f.cpp:5] Error: Can't leave debug mark 'outer', because no debug mark entered."}));
}

// A mark entered at the info level is not remembered. When the level is raised before the leave,
// the leave finds no open mark and reports an error, which shows that nothing was stored.
TEST_F(LoggingTest, MarksAtInfoLevelWriteNothingAndKeepNoStack)
{
    start(llt_info);
    qd::enter_debug_mark("m", "f.cpp", 1);
    qd::set_log_level(llt_debug);
    qd::leave_debug_mark("m", "f.cpp", 2);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:2] Error: Can't leave debug mark 'm', because no debug mark entered."}));
}

// Only debug lines are logged inside the mark, which at the debug level would roll it back. Here
// everything stays, and leaving writes a line of its own.
TEST_F(LoggingTest, VerboseLevelWritesLeaveLinesAndNeverRollsBack)
{
    start(llt_debug_verbose);
    qd::enter_debug_mark("m", "f.cpp", 1);
    log_message(llt_debug_verbose, "inside", "f.cpp", 2);
    qd::leave_debug_mark("m", "f.cpp", 3);
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Debug: Enter debug mark 'm'", "[T, f.cpp:2] Debug: inside",
                               "[T, f.cpp:3] Debug: Leave debug mark 'm'"}));
}

// Once logging has ended, neither a message nor a thread's request for a log may write or create a
// file. finish() ends logging a second time, which must do no harm.
TEST_F(LoggingTest, MessagesAfterTheEndAreDropped)
{
    start(llt_info);
    log_message(llt_info, "kept", "f.cpp", 1);
    qd::exit_logging();
    log_message(llt_error, "dropped", "f.cpp", 2);
    qd::init_thread_log("late");
    EXPECT_EQ(finish(), (Lines{"[T, f.cpp:1] Info: kept"}));
    EXPECT_FALSE(file_exists(log_path("late", logging_thread_id())));
}

// ---- floods ----

unsigned long long fake_log_now = 0;
// Gives the logger its time in milliseconds. It moves only when a test changes `fake_log_now`, so
// the number of lines let through does not depend on how fast the test runs.
unsigned long long fake_log_clock() { return fake_log_now; }

// Adds a clock under the test's control to the logging fixture and puts back the settings the
// flood tests change.
class LogFloodTest : public LoggingTest {
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        fake_log_now = 1000;
        qd::set_log_clock(fake_log_clock);
    }
    void TearDown() override
    {
        // Logging ends first, so the closing notes are still written under the fake clock and the
        // test's size limit.
        LoggingTest::TearDown();
        qd::set_log_clock(nullptr);
        qd::set_log_size_limit(qd::default_log_size_limit);
    }
    // `count` different lines from one source line.
    static void flood(const char *file, unsigned line, int count, const std::string &what = "bad record")
    {
        // The counter makes each text different; equal texts would be folded as repeats and never
        // reach the flood limit.
        for (int i = 0; i < count; ++i)
            log_message(llt_error, what + " " + std::to_string(i), file, line);
    }
    // Counts lines, not occurrences: a line that contains `needle` twice still adds 1.
    static size_t count_from(const Lines &lines, const std::string &needle)
    {
        size_t n = 0;
        for (const std::string &line : lines)
            n += line.find(needle) != std::string::npos;
        return n;
    }
};

// The first flood writes `burst` lines and holds back 100 - burst. After one second the same
// source line may write `rate` more, and the count of what was held back comes just before the
// first of them. The line from b.cpp has an allowance of its own and so appears in between. The
// numbers need a burst below 100 and a rate below 10.
TEST_F(LogFloodTest, ASourceLineWritesItsBurstThenItsRateAndCountsWhatItHeldBack)
{
    start(llt_info);
    flood("a.cpp", 7, 100);
    log_message(llt_warning, "another place", "b.cpp", 1);   // a flood elsewhere holds back nothing here
    fake_log_now += 1000;                                          // one second: log_site_rate more lines
    flood("a.cpp", 7, 10, "later");
    const Lines lines = finish();
    const size_t burst = qd::log_site_burst, rate = qd::log_site_rate;
    EXPECT_EQ(count_from(lines, "] Error: bad record "), burst);
    EXPECT_EQ(lines[burst], "[T, b.cpp:1] Warning: another place");
    EXPECT_EQ(lines[burst + 1], "[T] Left out " + std::to_string(100 - burst) + " more lines from a.cpp:7");
    EXPECT_EQ(lines[burst + 2], "[T, a.cpp:7] Error: later 0");
    EXPECT_EQ(count_from(lines, "] Error: later "), rate);
    // The last held-back lines are counted when logging ends.
    EXPECT_EQ(lines.back(), "[T] Left out " + std::to_string(10 - rate) + " more lines from a.cpp:7");
    // The burst, the line from b.cpp, the first note, the later lines and the closing note.
    EXPECT_EQ(lines.size(), burst + 1 + 1 + rate + 1);
}

// Repeats do not use up a source line's allowance: after 200 equal messages, "next" from the same
// place is still written. At the debug level the limit does not apply, so all 100 different lines
// arrive.
TEST_F(LogFloodTest, RepeatsAreStillFoldedAndTheDebugLevelsWriteEverything)
{
    start(llt_info);
    for (int i = 0; i < 200; ++i)
        log_message(llt_error, "same text", "r.cpp", 3);
    log_message(llt_error, "next", "r.cpp", 3);
    EXPECT_EQ(finish(), (Lines{"[T, r.cpp:3] Error: same text", "[T] Last message repeated 199 times",
                               "[T, r.cpp:3] Error: next"}));

    start(llt_debug);
    flood("d.cpp", 1, 100);
    EXPECT_EQ(count_from(finish(), "] Error: bad record "), 100u);
}

TEST_F(LogFloodTest, InOneBatchEachSourceLineWritesOnce)
{
    start(llt_info);
    {
        qd::log_batch message;
        flood("actors.cpp", 254, 2000);   // one frame of commands for absent actors
        {
            qd::log_batch nested;           // a bundle inside the frame is the same burst
            flood("actors.cpp", 254, 5, "nested");
            log_message(llt_error, "a short record", "other.cpp", 9);
        }
        // The end of the nested batch must not start a new allowance; this message still belongs
        // to the outer batch and is held back.
        log_message(llt_error, "a second one", "other.cpp", 9);
    }
    log_message(llt_error, "the next frame", "actors.cpp", 254);
    const Lines lines = finish();
    EXPECT_EQ(lines, (Lines{"[T, actors.cpp:254] Error: bad record 0", "[T, other.cpp:9] Error: a short record",
                            "[T] Left out 2004 more lines from actors.cpp:254",
                            "[T, actors.cpp:254] Error: the next frame", "[T] Left out 1 more line from other.cpp:9"}));
}

// Each message comes from a source line of its own and takes about 80 bytes in the file, so 100 of
// them go far past the limit of 2000. The file is read raw because its size in bytes is what
// counts.
TEST_F(LogFloodTest, AFullLogSaysSoOnceAndTakesNothingMore)
{
    qd::set_log_size_limit(2000);
    start(llt_debug);   // every line is written, so only the size limit stops them
    for (int i = 0; i < 100; ++i)
        log_message(llt_error, std::string(40, 'x') + " " + std::to_string(i), "s.cpp", unsigned(i));
    qd::exit_logging();
    const std::string text = qd_test::read_file(log_path("main", logging_thread_id()));
    const std::string said = "] Error: The log reached its size limit of 2000 bytes; what follows is left out\n";
    const size_t note = text.find(said);
    ASSERT_NE(note, std::string::npos) << text;
    EXPECT_TRUE(ends_with(text, said)) << "said once, as the last line:\n" << text;
    // The closing note may go past the limit, hence the 200 bytes of room.
    EXPECT_LE(text.size(), 2000u + 200u);
    EXPECT_GT(text.size(), 1800u) << "the file was filled up to the limit";
}

// Filled in by the worker and read by the test only after the thread has been joined.
struct WorkerResult {
    std::string hex_id;
};

// Thread ids are reused once a thread has ended, so the workers are kept alive together.
std::atomic<int> workers_started{0};
void wait_for_both_workers()
{
    // Counts itself before waiting, so the second worker to arrive passes at once and releases the
    // first. At about a millisecond a turn, the wait gives up after some ten seconds.
    ++workers_started;
    // Bounded, so that a worker that failed to start cannot hang the test.
    for (int i = 0; i < 10000 && workers_started.load() < 2; ++i)
        SDL_Delay(1);
}

int worker_with_log(void *data)
{
    auto *result = static_cast<WorkerResult *>(data);
    result->hex_id = logging_thread_id();
    wait_for_both_workers();
    qd::init_thread_log("server_message");
    // A thread keeps the name it gave first; this call must neither rename its log nor open
    // another.
    qd::init_thread_log("ignored_second_name");
    log_message(llt_info, "from worker", "w.cpp", 1);
    return 0;
}

// Never asks for a log of its own, so its message must go nowhere: not to a new file, and not to
// the main thread's.
int worker_without_log(void *data)
{
    static_cast<WorkerResult *>(data)->hex_id = logging_thread_id();
    wait_for_both_workers();
    log_message(llt_error, "lost", "w.cpp", 2);
    return 0;
}

TEST_F(LoggingTest, EachThreadWritesItsOwnFile)
{
    start(llt_info);
    WorkerResult with_log, without_log;
    // Reset before either thread starts, so a count left from an earlier run cannot let a worker
    // skip the wait.
    workers_started = 0;
    SDL_Thread *first = SDL_CreateThread(worker_with_log, "with_log", &with_log);
    SDL_Thread *second = SDL_CreateThread(worker_without_log, "without_log", &without_log);
    ASSERT_NE(first, nullptr) << SDL_GetError();
    ASSERT_NE(second, nullptr) << SDL_GetError();
    SDL_WaitThread(first, nullptr);
    SDL_WaitThread(second, nullptr);
    // The file checks below tell the workers apart by id, so they would mean nothing if both had
    // the same one.
    ASSERT_NE(with_log.hex_id, without_log.hex_id);
    log_message(llt_info, "from main", "m.cpp", 3);

    EXPECT_EQ(finish(), (Lines{"[T, m.cpp:3] Info: from main"}));
    Lines worker = normalised_lines(log_path("server_message", with_log.hex_id));
    // Two opening lines and the one message.
    ASSERT_EQ(worker.size(), 3u);
    EXPECT_EQ(worker[2], "[T, w.cpp:1] Info: from worker");
    EXPECT_FALSE(file_exists(log_path("ignored_second_name", with_log.hex_id)));
    EXPECT_FALSE(file_exists(log_path("without_log", without_log.hex_id)));
}

// `name` is set before the thread starts and names both thread and log; `hex_id` is written by the
// thread and read after the join.
struct NamedWorker {
    const char *name;
    std::string hex_id;
};

int worker_named(void *data)
{
    auto *worker = static_cast<NamedWorker *>(data);
    worker->hex_id = logging_thread_id();
    qd::init_thread_log(worker->name);
    log_message(llt_info, std::string("from ") + worker->name, "w.cpp", 1);
    // Repeats the line so that a count is still pending when the thread ends.
    log_message(llt_info, std::string("from ") + worker->name, "w.cpp", 1);
    return 0;
}

// The system gives a later thread the id of one that ended (here each worker starts after the last one
// was joined, which the C library's thread cache makes likely). A later thread of another name writes a
// file of its own, and the ended one's file keeps its lines and the note of their repeats; one of the same
// name goes on in the same file.
TEST_F(LoggingTest, AThreadGivenTheIdOfOneThatEndedWritesUnderItsOwnName)
{
    start(llt_info);
    const auto run = [](NamedWorker &worker) {
        SDL_Thread *thread = SDL_CreateThread(worker_named, worker.name, &worker);
        ASSERT_NE(thread, nullptr) << SDL_GetError();
        // Joined before returning, so one worker has ended before the next starts and its id is
        // free to be used again.
        SDL_WaitThread(thread, nullptr);
    };
    NamedWorker first{"download_files", ""}, second{"server_message", ""}, third{"server_message", ""};
    run(first);
    run(second);
    // Without a reused id the situation under test has not come about, so the test is skipped
    // rather than passed.
    if (first.hex_id != second.hex_id)
        GTEST_SKIP() << "the second thread got an id of its own";
    run(third);
    // Called only to end logging and write the pending notes; the main log itself is not examined.
    finish();
    const Lines ended = normalised_lines(log_path("download_files", first.hex_id));
    // Skips the two opening lines. The min keeps the iterator in range when the file is missing or
    // shorter, so the comparison fails instead of reading past the end.
    EXPECT_EQ(Lines(ended.begin() + std::min<size_t>(2, ended.size()), ended.end()),
              (Lines{"[T, w.cpp:1] Info: from download_files", "[T] Last message repeated 1 time"}));
    // Two equal messages from each of two threads make four in this file: one line and a note of 3
    // repeats. If the third thread got another id, it wrote to another file and only the second's
    // single repeat is noted here.
    const Lines later = normalised_lines(log_path("server_message", second.hex_id));
    // The third's two lines, in the same file, repeat the second's last.
    const Lines expected{"[T, w.cpp:1] Info: from server_message", third.hex_id == second.hex_id
                                                                        ? "[T] Last message repeated 3 times"
                                                                        : "[T] Last message repeated 1 time"};
    EXPECT_EQ(Lines(later.begin() + std::min<size_t>(2, later.size()), later.end()), expected);
}

struct BusyWorker {
    int number = 0;
    std::string hex_id;
};

constexpr int busy_workers = 4;
constexpr int busy_lines = 200;
std::atomic<int> busy_ready{0};

// Opens its log while the others open theirs, then logs a run of lines, each one twice so that the
// repeat state is exercised too. Each line comes from a source line of its own, as a flood from one
// source line is held back.
int busy_worker(void *data)
{
    auto *worker = static_cast<BusyWorker *>(data);
    worker->hex_id = logging_thread_id();
    // Each worker announces itself and then waits for the rest, so that the logs are opened at
    // nearly the same moment. The wait is bounded, as above.
    ++busy_ready;
    for (int i = 0; i < 10000 && busy_ready.load() < busy_workers; ++i)
        SDL_Delay(1);
    qd::init_thread_log("busy");
    for (int i = 0; i < busy_lines; ++i) {
        // Naming the worker and the line means that a message landing in the wrong file, or out of
        // order, shows up in the comparison.
        std::string text = "worker " + std::to_string(worker->number) + " line " + std::to_string(i);
        log_message(llt_info, text, "b.cpp", unsigned(i));
        log_message(llt_info, text, "b.cpp", unsigned(i));
    }
    return 0;
}

TEST_F(LoggingTest, ThreadsLoggingAtOnceKeepTheirLinesWholeAndInTheirOwnFiles)
{
    start(llt_info);
    busy_ready = 0;
    BusyWorker workers[busy_workers];
    SDL_Thread *threads[busy_workers] = {};
    for (int w = 0; w < busy_workers; ++w) {
        workers[w].number = w;
        threads[w] = SDL_CreateThread(busy_worker, "busy", &workers[w]);
        ASSERT_NE(threads[w], nullptr) << SDL_GetError();
    }
    // The main thread logs while the workers do, so its file is exposed to them as well. Its texts
    // all differ, so no repeat notes are expected there.
    for (int i = 0; i < busy_lines; ++i)
        log_message(llt_info, "main line " + std::to_string(i), "m.cpp", unsigned(i));
    for (SDL_Thread *thread : threads)
        SDL_WaitThread(thread, nullptr);
    Lines main_lines = finish();
    ASSERT_EQ(main_lines.size(), static_cast<size_t>(busy_lines));
    for (int i = 0; i < busy_lines; ++i)
        ASSERT_EQ(main_lines[i], "[T, m.cpp:" + std::to_string(i) + "] Info: main line " + std::to_string(i));
    for (const BusyWorker &worker : workers) {
        SCOPED_TRACE(worker.number);
        Lines lines = normalised_lines(log_path("busy", worker.hex_id));
        // Two opening lines, then each line followed by the note of its one repeat (the last one's
        // written when logging ends).
        ASSERT_EQ(lines.size(), 2u + 2u * busy_lines);
        // Message i stands at 2 + 2i and its note at 3 + 2i; for the last one, i = 199, these are
        // 400 and 401, the end of the 402 lines.
        for (int i = 0; i < busy_lines; ++i) {
            ASSERT_EQ(lines[2 + 2 * i], "[T, b.cpp:" + std::to_string(i) + "] Info: worker " +
                                            std::to_string(worker.number) + " line " + std::to_string(i));
            ASSERT_EQ(lines[3 + 2 * i], "[T] Last message repeated 1 time");
        }
    }
}

// The held output lives in the test's object and not on the worker's stack, so it is still there
// to be given out after the thread has ended.
struct HoldingWorker {
    qd::held_output outer;
    qd::held_output inner;
    std::string hex_id;
};

int holding_worker(void *data)
{
    auto *worker = static_cast<HoldingWorker *>(data);
    worker->hex_id = logging_thread_id();
    // The log is opened before holding starts, so its opening lines go to the worker's own file
    // and only the later ones are held.
    qd::init_thread_log("holding");
    qd::holding_output hold(worker->outer);
    log_message(llt_info, "one", "w.cpp", 1);
    print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>("shown"), -1);
    // The level filter applies to held lines too; this one must not appear when they are given
    // out.
    log_message(llt_debug, "below the level", "w.cpp", 2);
    {
        // While `nested` exists, lines go to `inner`; when it goes out of scope they go to `outer`
        // again, so the two errors below join "one" there.
        qd::holding_output nested(worker->inner);
        log_message(llt_warning, "inner", "w.cpp", 3);
    }
    log_message(llt_error, "two", "w.cpp", 4);
    log_message(llt_error, "two", "w.cpp", 4);
    return 0;
}

// A thread's held lines reach neither its own file nor the one of the thread it runs beside: they are
// written, in their order and with their places, where and when the waiting thread gives them out, the
// player's lines among them (the fallback sink logs them), a repeat folded as if written there.
TEST_F(LoggingTest, HeldLinesOfAThreadAreWrittenInOrderWhereTheyAreGivenOut)
{
    start(llt_info);
    set_print_sink(nullptr);
    HoldingWorker worker;
    SDL_Thread *thread = SDL_CreateThread(holding_worker, "holding", &worker);
    ASSERT_NE(thread, nullptr) << SDL_GetError();
    log_message(llt_info, "beside", "m.cpp", 1);
    SDL_WaitThread(thread, nullptr);
    log_message(llt_info, "joined", "m.cpp", 2);
    // The lines from `outer` were logged while the worker ran, but must stand in the main log
    // after "joined", the last line before this call.
    worker.outer.give_out();
    EXPECT_TRUE(worker.outer.empty()) << "given out once";
    // Giving out again must add nothing; the count of nine lines below would show a duplicate.
    worker.outer.give_out();
    log_message(llt_info, "between", "m.cpp", 3);
    worker.inner.give_out();
    log_message(llt_info, "after", "m.cpp", 4);   // the main thread holds nothing of its own

    const Lines main_lines = finish();
    ASSERT_EQ(main_lines.size(), 9u);
    EXPECT_EQ(main_lines[0], "[T, m.cpp:1] Info: beside");
    EXPECT_EQ(main_lines[1], "[T, m.cpp:2] Info: joined");
    EXPECT_EQ(main_lines[2], "[T, w.cpp:1] Info: one");
    EXPECT_NE(main_lines[3].find("print_sink.cpp:"), std::string::npos) << main_lines[3];
    // The player's line keeps its place between the worker's log lines, with its channel and
    // colour shown as numbers.
    EXPECT_TRUE(ends_with(main_lines[3], "] Info: [channel 3, colour 0] shown")) << main_lines[3];
    EXPECT_EQ(main_lines[4], "[T, w.cpp:4] Error: two");
    EXPECT_EQ(main_lines[5], "[T] Last message repeated 1 time");
    EXPECT_EQ(main_lines[6], "[T, m.cpp:3] Info: between");
    EXPECT_EQ(main_lines[7], "[T, w.cpp:3] Warning: inner");
    EXPECT_EQ(main_lines[8], "[T, m.cpp:4] Info: after");
    EXPECT_EQ(normalised_lines(log_path("holding", worker.hex_id)).size(), 2u) << "only its opening lines";
}

// A reader flooding its held lines (a damaged file, a line for each record) keeps a bounded number; the
// rest are counted in a line given out after them. At the debug level nothing else holds a line back.
TEST_F(LoggingTest, HeldLinesPastTheBoundAreCountedInALineOfTheirOwn)
{
    start(llt_debug);
    qd::held_output held;
    {
        qd::holding_output hold(held);
        // Three more than the bound, which is the number the closing line has to report.
        for (size_t i = 0; i < qd::held_output::max_lines + 3; ++i)
            log_message(llt_error, "record " + std::to_string(i), "r.cpp", 1);
    }
    held.give_out();
    EXPECT_TRUE(held.empty());
    const Lines lines = finish();
    ASSERT_EQ(lines.size(), qd::held_output::max_lines + 1);
    // The earliest lines are the ones kept: the last is number max_lines - 1, and the three after
    // it are only counted.
    EXPECT_EQ(lines[qd::held_output::max_lines - 1],
              "[T, r.cpp:1] Error: record " + std::to_string(qd::held_output::max_lines - 1));
    EXPECT_TRUE(ends_with(lines.back(), "] Warning: 3 more lines logged or printed on another thread were left out"))
        << lines.back();
}

// Only files directly in the log folder are removed; a sub-folder keeps its contents.
TEST_F(LoggingTest, StartEmptiesTheLogFolderButKeepsSubFolders)
{
    dir_.write("log/old_1.log", "stale");
    dir_.write("log/keep/inner.txt", "kept");
    start(llt_info);
    EXPECT_FALSE(file_exists(dir_.file("log/old_1.log")));
    EXPECT_TRUE(file_exists(dir_.file("log/keep/inner.txt")));
    EXPECT_TRUE(file_exists(log_path("main", logging_thread_id())));
}

TEST_F(LoggingTest, UnusableLogFolderIsReportedAndLoggingCarriesOn)
{
    // A plain file stands where a parent folder is needed, so the log folder cannot be created,
    // whatever the user's permissions.
    std::string blocker = dir_.write("not_a_folder", "x");
    // Capturing starts before init_logging, because the failure is reported on stderr.
    testing::internal::CaptureStderr();
    qd::init_logging(blocker + "/log");
    log_message(llt_error, "nowhere to go", "f.cpp", 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unable to"), std::string::npos) << err;
}

TEST_F(LoggingTest, WrapperStartsTheLogInTheConfigurationFolder)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder earlier in this process";
    // The wrapper is given only the folder name "log" and has to place it under this path, where
    // the log is then looked for.
    std::string config = get_path_config();
    ::init_logging("log");
    ::log_warning("f.cpp", 1, "hello %d", 42);
    ::exit_logging();
    Lines lines = normalised_lines(config + "log/main_" + logging_thread_id() + ".log");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "[T, f.cpp:1] Warning: hello 42");
}

} // namespace
