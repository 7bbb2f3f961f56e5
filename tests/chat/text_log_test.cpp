// The chat logs in the configuration folder: which file a line goes to, the opening header, the line form
// with and without time stamps, the hourly stamp, open failures and the monthly names with rotation.
// The local zone is a fixed one without daylight saving, so its name is known.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

#include "chat_fixtures.h"
#include "core/player_files.h"
#include "options/qdconfig.h"

namespace {

using namespace chat_test;
namespace fs = std::filesystem;

// A bracketed local date and time with one space between them. The square brackets are escaped
// because they are literal in the log.
const std::string date_time = "\\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\]";

// The tests share two files in the configuration folder and the logger's global state, so both are
// put back around each test: the files are deleted, and the logs are closed so that the next test
// opens its own.
class ChatLog : public ChatTest {
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp and of the skip check, which is why TearDown resets the zone
        // even for a skipped test.
        setenv("TZ", "XYZ3", 1);   // three hours west of UTC, no daylight saving
        // localtime_r need not look at TZ again by itself; tzset makes the change take effect.
        tzset();
        ChatTest::SetUp();
        if (IsSkipped())
            return;
        // remove_all also takes away the folders some tests put at these names, and a name that
        // does not exist is no error to it.
        for (const char *name : {"chat_log.txt", "srv_log.txt"})
            fs::remove_all(config(name));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // Closed before the files go: a log left open would go on into the deleted file, and
            // the next test would not see a new one opened.
            close_chat_log();
            for (const char *name : {"chat_log.txt", "srv_log.txt"})
                fs::remove_all(config(name));
        }
        ChatTest::TearDown();
        unsetenv("TZ");
        tzset();
    }
    static std::string config(const std::string &name) { return std::string(get_path_config()) + name; }
    static std::string file(const std::string &name)
    {
        // An absent file and an empty one are different results here, so absence gets its own text
        // instead of "".
        return fs::exists(config(name)) ? qd_test::read_file(config(name)) : std::string("<missing>");
    }
    // The lines of a log after its header.
    static std::string body(const std::string &name)
    {
        const std::string all = file(name);
        const size_t header_end = all.find("localtime (XYZ)\n\n");
        // 17 is the length of the searched text: 15 characters for "localtime (XYZ)" and two line
        // ends. A file without the header comes back whole.
        return header_end == std::string::npos ? all : all.substr(header_end + 17);
    }
    // These go through the chat buffer, so one call both stores the line for display and logs it.
    // Tests that want the log alone call write_to_log.
    static void server_line(const std::string &text) { put_text_in_buffer(CHAT_SERVER, ubytes(text), -1); }
    static void local_line(const std::string &text) { put_text_in_buffer(CHAT_LOCAL, ubytes(text), -1); }
};

TEST_F(ChatLog, TheOptionChoosesWhatIsLoggedWhere)
{
    log_chat = 1;
    server_line("server one");
    local_line("local one");
    EXPECT_EQ(body("chat_log.txt").find("server one"), std::string::npos);
    EXPECT_NE(body("chat_log.txt").find("local one"), std::string::npos);
    // A log already open stays as it is, so each option starts with the logs closed and the chat
    // log deleted; the next line then opens them again.
    close_chat_log();
    fs::remove(config("chat_log.txt"));

    log_chat = 2;
    server_line("server two");
    local_line("local two");
    // regex_match has to cover the whole body, so an extra line or a wrong order fails as well.
    EXPECT_TRUE(std::regex_match(body("chat_log.txt"),
                                 std::regex(date_time + " server two\n" + date_time + " local two\n")))
        << body("chat_log.txt");
    EXPECT_EQ(file("srv_log.txt"), "");   // opened, but nothing goes there
    close_chat_log();
    fs::remove(config("chat_log.txt"));

    log_chat = 3;
    server_line("server three");
    local_line("local three");
    EXPECT_TRUE(std::regex_match(body("chat_log.txt"), std::regex(date_time + " local three\n"))) << file("chat_log.txt");
    // The server log is read with file() and must match from its first byte: unlike the chat log
    // it gets no header.
    EXPECT_TRUE(std::regex_match(file("srv_log.txt"), std::regex(date_time + " server three\n"))) << file("srv_log.txt");

    // The files are still open from the option before, yet 0 stops the writing at once.
    log_chat = 0;
    local_line("not logged");
    EXPECT_EQ(body("chat_log.txt").find("not logged"), std::string::npos);
}

TEST_F(ChatLog, BothLogsAreTheOwnersOnly)
{
    // One log left from before readable by everyone, one new.
    { std::ofstream(config("chat_log.txt")) << "older lines\n"; }
    // Set explicitly, since the mode of a newly created file depends on the umask of whoever runs
    // the tests.
    fs::permissions(config("chat_log.txt"), fs::perms(0644));
    log_chat = 3;
    server_line("a server line");
    local_line("a private message");
    for (const char *name : {"chat_log.txt", "srv_log.txt"}) {
        ASSERT_TRUE(fs::exists(config(name))) << name;
        // The mask leaves only the owner, group and others bits. The existing file must be
        // narrowed to 0600 too, not just the new one created so.
        EXPECT_EQ(fs::status(config(name)).permissions() & fs::perms::all, fs::perms(0600)) << name;
    }
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(file("chat_log.txt").rfind("older lines\n", 0), 0u) << "appended to, not replaced";
}

TEST_F(ChatLog, TheHeaderNamesTheLocalTimeAndZone)
{
    log_chat = 2;
    // Opened directly, so that the file holds the header and nothing else.
    open_chat_log();
    EXPECT_TRUE(std::regex_match(file("chat_log.txt"),
                                 std::regex("\n\nLog started at [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                            "localtime \\(XYZ\\)\n\n")))
        << file("chat_log.txt");

    // The log is open by now, so the stamp is appended after the header. A search rather than a
    // full match finds it there.
    timestamp_chat_log();
    const std::string all = file("chat_log.txt");
    EXPECT_TRUE(std::regex_search(all, std::regex("\nHourly time-stamp: log continued at [0-9]{4}-[0-9]{2}-[0-9]{2} "
                                                  "[0-9]{2}:[0-9]{2}:[0-9]{2} localtime \\(XYZ\\)\n$")))
        << all;
}

TEST_F(ChatLog, TheHourlyStampOpensAClosedLogInstead)
{
    log_chat = 2;
    // With the log closed, the call opens it, and the header already carries the time; a second
    // stamp right below it is left out.
    timestamp_chat_log();
    EXPECT_EQ(file("chat_log.txt").find("Hourly"), std::string::npos);
    EXPECT_NE(file("chat_log.txt").find("Log started at "), std::string::npos);
    close_chat_log();
    fs::remove(config("chat_log.txt"));
    // With logging off the call must not even create the file, which was removed just before.
    log_chat = 0;
    timestamp_chat_log();
    EXPECT_EQ(file("chat_log.txt"), "<missing>");
}

TEST_F(ChatLog, LinesLoseColourCodesAndCarriageReturnsAndStayWhole)
{
    log_chat = 2;
    // Colour codes go wherever they stand, and the carriage return vanishes without a space in its
    // place: "grey\rsoft" becomes "greysoft".
    local_line(red1 + "red " + grey1 + "grey\rsoft");
    // Long enough to show that a line is not cut or broken up on its way into the file.
    const std::string long_line(3000, 'z');
    write_to_log(CHAT_LOCAL, ubytes(long_line), -1);
    EXPECT_TRUE(std::regex_match(body("chat_log.txt"),
                                 std::regex(date_time + " red greysoft\n" + date_time + " " + long_line + "\n")))
        << body("chat_log.txt").substr(0, 200);
}

TEST_F(ChatLog, ATimeStampedLineGetsOnlyTheDate)
{
    log_chat = 2;
    show_timestamp = 1;
    local_line("hello");   // stored as grey1 "[hh:mm:ss] hello"
    const std::string stored = newest_text();
    // Skips the colour byte and the "[" and takes the eight characters of hh:mm:ss. The clock
    // comes from the stored line, so a second passing before the comparison does no harm.
    const std::string clock = stored.substr(2, 8);
    char today[16];
    const time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    std::strftime(today, sizeof(today), "%Y-%m-%d", &local);
    // The date is put inside the existing bracket, so the line carries one stamp and not two.
    EXPECT_EQ(body("chat_log.txt"), "[" + std::string(today) + " " + clock + "] hello\n");

    // With time stamps shown, the log relies on the line's own and adds none, so a line without
    // one is written bare.
    write_to_log(CHAT_SERVER, ubytes(grey1 + "no stamp here"), -1);   // shown outside the buffer, no stamp
    EXPECT_NE(body("chat_log.txt").find("\nno stamp here\n"), std::string::npos) << body("chat_log.txt");
}

TEST_F(ChatLog, AChatLogThatCannotOpenStopsLogging)
{
    // The working folder belongs to the whole process and has to be put back for the tests that
    // follow.
    const std::string saved_cwd = fs::current_path().string();
    qd_test::TempDir work;   // the working folder, where the file layer falls back to
    // A folder cannot be opened as a file for writing. One at each place makes both the first
    // attempt and the fallback fail.
    fs::create_directory(work.file("chat_log.txt"));
    fs::create_directory(config("chat_log.txt"));
    fs::current_path(work.path());
    log_chat = 2;
    local_line("first");
    // Restored before the checks and before `work` is destroyed, so the process does not stand in
    // a deleted folder.
    fs::current_path(saved_cwd);
    EXPECT_EQ(log_chat, 0);
    EXPECT_EQ(newest_text(), "\x8d" "Unable to open log file to write. We will NOT be recording anything.");
    // The line itself is not lost to the player: it is in slot 0, with the error printed as a
    // later line.
    EXPECT_EQ(slot_text(0), grey1 + "first");
}

TEST_F(ChatLog, ALinkAtTheLogsNameIsRefusedAndItsTargetLeftAlone)
{
    qd_test::TempDir outside;
    const std::string target = outside.write("system_file", "root:x:0:0\n");
    fs::create_symlink(target, config("chat_log.txt"));
    log_chat = 2;
    // Neither the header nor the line may pass through the link, so the target must keep its exact
    // bytes.
    local_line("a private word");
    EXPECT_EQ(qd_test::read_file(target), "root:x:0:0\n");
    EXPECT_EQ(log_chat, 0) << "logging stops as for any log that cannot open";
    // Removes the link itself, not the file it points to.
    fs::remove(config("chat_log.txt"));
}

// Past the cap the chat log goes on in a new file and keeps the lines before in "chat_log.txt.old";
// the server log the same.
TEST_F(ChatLog, PastItsCapEachLogStartsANewFileAndKeepsOneOlderCopy)
{
    for (const char *name : {"chat_log.txt", "srv_log.txt"}) {
        SCOPED_TRACE(name);
        // Cap - 20 letters and a line end leave 19 bytes free. The first line needs 58: a stamp of
        // 21, a space, 35 characters of text and the line end.
        const std::string older_lines = std::string(size_t(log_file_cap) - 20, 'o') + "\n";
        std::ofstream(config(name), std::ios::binary) << older_lines;
        log_chat = 3;
        // Both channels are written in each round, whichever log was filled beforehand, so the
        // loop body needs no case for the name.
        server_line("the line that does not fit any more");
        local_line("the line that does not fit any more");
        server_line("then one more");
        local_line("then one more");
        EXPECT_LE(fs::file_size(config(name)), uintmax_t(log_file_cap));
        EXPECT_TRUE(std::regex_match(body(name), std::regex(date_time + " the line that does not fit any more\n" +
                                                            date_time + " then one more\n")))
            << file(name);
        // Only the front of the old copy is compared: the earlier lines must be there unchanged,
        // whatever else was added before the change of file.
        EXPECT_EQ(qd_test::read_file(config(name) + ".old").substr(0, older_lines.size()), older_lines);
        EXPECT_LE(fs::file_size(config(name) + ".old"), uintmax_t(log_file_cap));
        // The next round fills the other name and needs both logs closed and gone.
        close_chat_log();
        fs::remove(config(name) + ".old");
        fs::remove(config("chat_log.txt"));
        fs::remove(config("srv_log.txt"));
    }
}

TEST_F(ChatLog, AServerLogThatCannotOpenFallsBackToTheChatLog)
{
    const std::string saved_cwd = fs::current_path().string();
    qd_test::TempDir work;
    // Only the server log's name is blocked, in both places it may be opened; the chat log can
    // still open.
    fs::create_directory(work.file("srv_log.txt"));
    fs::create_directory(config("srv_log.txt"));
    fs::current_path(work.path());
    log_chat = 3;
    server_line("to the chat log");
    fs::current_path(saved_cwd);
    // The option drops from 3 to 2, so later server lines go to the chat log without trying the
    // server log again.
    EXPECT_EQ(log_chat, 2);
    const std::string all = file("chat_log.txt");
    EXPECT_EQ(all.find("Log started"), std::string::npos);   // no header after the fallback
    EXPECT_NE(all.find("] Unable to open server log file to write. We will fall back to recording everything in "
                       "chat_log.txt.\n"),
              std::string::npos)
        << all;
    // The line whose logging caused the failed open is written too, after the notice.
    EXPECT_NE(all.find("] to the chat log\n"), std::string::npos) << all;
}

// The rotation setting is read once per run, so its case runs in a fresh copy of the test program.
TEST_F(ChatLog, RotationNamesTheLogsAfterTheMonth)
{
    // The threadsafe style starts the test program anew for the child. The fast style only forks,
    // and the child would inherit a setting that an earlier test had already caused to be read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed EXPECT in the child would not reach this process, so the result travels as the exit
    // code. The child also deletes its monthly files itself, because std::exit ends it before
    // TearDown.
    EXPECT_EXIT(
        {
            qd_fixtures::write_bytes(config("rotate_chat_log_enabled"), "");
            log_chat = 3;
            server_line("rotated server");
            local_line("rotated chat");
            char month[8];
            const time_t now = std::time(nullptr);
            struct tm local {};
            localtime_r(&now, &local);
            std::strftime(month, sizeof(month), "%Y%m", &local);
            const std::string chat = "chat_log_" + std::string(month) + ".txt";
            const std::string srv = "srv_log_" + std::string(month) + ".txt";
            const bool ok = get_rotate_chat_log() == 1 && body(chat).find("] rotated chat\n") != std::string::npos &&
                            file(srv).find("] rotated server\n") != std::string::npos;
            close_chat_log();
            fs::remove(config(chat));
            fs::remove(config(srv));
            fs::remove(config("rotate_chat_log_enabled"));
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
