// The archive updater and the custom-content updaters against a small HTTP server of the test.
#include "session/custom_update.h"
#include "session/new_update.h"

#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "core/ziputil.h"
#include "session/http_response.h"
#include "session/update.h"
#include "support/files_env.h"
#include "support/http_test_server.h"
#include "support/printed_lines.h"

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>
#include <lzma.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using qd_test::HttpTestServer;

// Digests of the bodies the server hands out. They go into the served lists and are expected again
// as "MD5: ..." in the entry comments.
constexpr const char *md5_a = "0cc175b9c0f1b6a831c399e269772661";         // "a"
constexpr const char *md5_abc = "900150983cd24fb0d6963f7d28e17f72";       // "abc"
constexpr const char *md5_message = "f96b697d7cb7938d525a2f31aaf161d0";   // "message digest"
// Not computed from a list body: the archive's global comment is expected to repeat it just as the
// digest file gave it.
constexpr const char *list_digest = "0123456789abcdef0123456789abcdef";   // what the server says its list has

// Packs a text into an .xz stream in a single call. The 256 spare bytes leave room for the
// container's headers, which outweigh the content for inputs as short as "abc". If encoding fails,
// written stays 0 and the result is empty.
std::string xz(const std::string &plain)
{
    std::vector<uint8_t> out(plain.size() + 256);
    size_t written = 0;
    lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t *>(plain.data()),
                            plain.size(), out.data(), &written, out.size());
    return std::string(reinterpret_cast<const char *>(out.data()), written);
}

// Every entry of an archive: name -> (content, comment), and its global comment.
struct archive_contents {
    // Keyed by name, so a name stored twice in an archive would show up once, with its last
    // content.
    std::map<std::string, std::pair<std::string, std::string>> entries;
    std::string comment;
};

// Reads a whole archive into memory for comparison. An archive that is missing or can't be opened
// gives an empty result instead of a failure, so a test that needs to tell the two apart must also
// check that the file exists.
archive_contents read_archive(const std::string &path)
{
    archive_contents out;
    unzFile archive = unzOpen64(path.c_str());
    if (archive == nullptr)
        return out;
    char comment[1024] = "";
    unzGetGlobalComment(archive, comment, sizeof comment);
    out.comment = comment;
    // Stops at the end of the directory and equally at the first error, so a damaged archive
    // yields the entries read up to there.
    for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
        char name[256] = "", entry_comment[256] = "";
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, entry_comment, sizeof entry_comment);
        // Sized from the directory's uncompressed size, so one read call can take the whole entry.
        std::string content(info.uncompressed_size, '\0');
        unzOpenCurrentFile(archive);
        // An entry without content has nothing to read and is stored as an empty string.
        if (!content.empty())
            unzReadCurrentFile(archive, content.data(), static_cast<unsigned>(content.size()));
        unzCloseCurrentFile(archive);
        out.entries[name] = {content, entry_comment};
    }
    unzClose(archive);
    return out;
}

struct progress_log {
    // Taken by the callback for each report. The tests read the texts without it, once update()
    // has returned.
    std::mutex mutex;
    std::vector<std::string> texts;
    // Counted from 0. The default of -1 never equals the counter, so such a run is not cancelled.
    int cancel_at_updating = -1;   // the per-file "Updating files" call that answers 0
    int updating_calls = 0;
};

// Progress callback given to update(); data is the test's progress_log. It keeps the texts,
// ignores the two numbers and answers 1 to go on or 0 to cancel.
int record_progress(const char *text, uint32_t, uint32_t, void *data)
{
    auto &log = *static_cast<progress_log *>(data);
    std::lock_guard<std::mutex> lock(log.mutex);
    log.texts.emplace_back(text);
    // The counter moves only for this text, because && skips the right side otherwise. It is
    // compared before it is raised, so cancel_at_updating = 0 refuses the very first such call.
    if (std::string(text) == "Updating files" && log.updating_calls++ == log.cancel_at_updating)
        return 0;
    return 1;
}

// Runs update() against a local server and an archive in a temporary folder. GoogleTest builds a
// new fixture for each test, so requests, served paths and the archive start afresh, while SDL and
// the port setting are shared by the process.
class ArchiveUpdate : public testing::Test {
protected:
    void SetUp() override
    {
        // SDL and SDL_net are started by the first test that gets here and stay up for the later
        // ones.
        static const bool started = [] {
            SDL_Init(SDL_INIT_EVENTS);
            SDLNet_Init();
            return true;
        }();
        (void)started;
        // The updater takes its port from this global. It has to be set per test, since each
        // fixture has its own server.
        http_server_port = server_.port();
        archive_ = dir_.file("looks.zip");
    }
    // Puts back the usual HTTP port, so later tests don't aim at a server that is gone.
    void TearDown() override { http_server_port = 80; }

    // Serves a list under the "CCCF" magic line together with its digest file, which has the
    // md5sum form: digest, two blanks, name. The digest stays the same whatever the lines are, so
    // a test that changes the list must also replace the digest file to get past "No update
    // needed".
    void serve_list(const std::string &lines, const std::string &extra_header = "ETag: \"tag1\"\r\n")
    {
        server_.set("/updates/list.txt", HttpTestServer::ok("CCCF\r\n" + lines, extra_header));
        server_.set("/updates/list.txt.md5", HttpTestServer::ok(std::string(list_digest) + "  list.txt\n"));
    }
    // The tests expect 0 when the archive is complete or already current, 2 after a cancel and 3
    // after a failure.
    int run(progress_log &log) { return update("127.0.0.1", "list.txt", "updates", archive_.c_str(), record_progress, &log); }
    // Compares whole texts, so a message has to match to the last character.
    bool said(progress_log &log, const std::string &text)
    {
        return std::find(log.texts.begin(), log.texts.end(), text) != log.texts.end();
    }
    // Counts over the server's whole life, across several runs in one test. The path must match
    // exactly: "/updates/list.txt" does not include requests for its .md5 or .xz neighbours.
    size_t requests_for(const std::string &path)
    {
        const std::vector<std::string> paths = server_.paths();
        return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
    }

    HttpTestServer server_;
    qd_test::TempDir dir_;
    std::string archive_;
};

TEST_F(ArchiveUpdate, AFreshArchiveGetsEveryFileWithItsDigestAndTheListsTagAndDigest)
{
    // The lines end in different ways, and one name carries .xz. For that one the digest belongs
    // to the unpacked content, and the entry is stored as sub/b.txt.
    serve_list(std::string("x (./a.txt) ") + md5_a + "\nx (sub/b.txt.xz) " + md5_abc + "\n\rx (c.txt) " + md5_message +
               "\n");
    server_.set("/updates/a.txt", HttpTestServer::ok("a"));   // "./" is dropped from the name
    server_.set("/updates/sub/b.txt.xz", HttpTestServer::ok(xz("abc")));
    server_.set("/updates/c.txt", HttpTestServer::ok("message digest"));
    progress_log log;
    ASSERT_EQ(run(log), 0);
    const archive_contents got = read_archive(archive_);
    // The header sends the tag in quotes; the archive comment keeps it without them.
    EXPECT_EQ(got.comment, std::string("ETag: tag1 MD5: ") + list_digest);
    ASSERT_EQ(got.entries.size(), 3u);
    EXPECT_EQ(got.entries.at("a.txt"), std::make_pair(std::string("a"), std::string("MD5: ") + md5_a));
    EXPECT_EQ(got.entries.at("sub/b.txt"), std::make_pair(std::string("abc"), std::string("MD5: ") + md5_abc));
    EXPECT_EQ(got.entries.at("c.txt").first, "message digest");
    EXPECT_TRUE(said(log, "Update complete"));
    EXPECT_TRUE(said(log, "Downloading from server http://127.0.0.1/updates/"));
    // The working archives .t0 to .t4 must be gone after a successful run.
    for (int n = 0; n < 5; ++n)
        EXPECT_FALSE(fs::exists(archive_ + ".t" + std::to_string(n))) << n;

    // The next run: the same digest file means nothing to do, and the list is not fetched.
    progress_log again;
    ASSERT_EQ(run(again), 0);
    EXPECT_TRUE(said(again, "No update needed"));
    // The count covers both runs, so the single request is the one from the first.
    EXPECT_EQ(requests_for("/updates/list.txt"), 1u);
}

// Covers the second way to find out that nothing changed: a conditional request for the list
// itself, using the tag saved in the archive.
TEST_F(ArchiveUpdate, AnUnchangedListAnswered304NeedsNoUpdate)
{
    serve_list(std::string("x (a.txt) ") + md5_a + "\n");
    server_.set("/updates/a.txt", HttpTestServer::ok("a"));
    progress_log first;
    ASSERT_EQ(run(first), 0);
    // Without its digest file the list can't be judged current by digest, so the run has to ask
    // for the list.
    server_.remove("/updates/list.txt.md5");
    server_.set("/updates/list.txt", HttpTestServer::status(304));
    progress_log second;
    ASSERT_EQ(run(second), 0);
    EXPECT_TRUE(said(second, "No update needed"));
    const std::vector<std::string> requests = server_.requests();
    // The tag stored bare as tag1 goes back into quotes for the request, and the list request is
    // the last one sent.
    EXPECT_NE(requests.back().find("If-None-Match: \"tag1\"\r\n"), std::string::npos) << requests.back();
}

TEST_F(ArchiveUpdate, AFileThatDoesNotMatchItsDigestFailsFiveTimesAndTheArchiveStays)
{
    // A complete answer for "abc"; the second case drops its last two bytes, so only "a" of the
    // body arrives.
    const std::string cut = HttpTestServer::response(200, "abc");
    struct bad_case {
        const char *what;
        HttpTestServer::reply reply;
    };
    const bad_case cases[] = {
        {"wrong bytes", HttpTestServer::ok("abd")},
        {"cut body", {{cut.substr(0, cut.size() - 2)}}},
        {"empty body", HttpTestServer::ok("")},
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without an archive, so the check below can't be met by one from an
        // earlier case.
        fs::remove(archive_);
        serve_list(std::string("x (b.txt) ") + md5_abc + "\n");
        server_.set("/updates/b.txt", c.reply);
        // The server's record grows over the cases, so the five attempts are counted as a
        // difference.
        const size_t before = requests_for("/updates/b.txt");
        progress_log log;
        EXPECT_EQ(run(log), 3);
        EXPECT_EQ(requests_for("/updates/b.txt") - before, 5u);
        EXPECT_FALSE(fs::exists(archive_)) << "never replaced by an incomplete one";
        // Holds both when .t0 is missing and when it is there without entries, as read_archive()
        // gives the same result for either.
        EXPECT_TRUE(read_archive(archive_ + ".t0").entries.empty());
    }
}

TEST_F(ArchiveUpdate, AListWithTheWrongMagicOrNoneAtAllIsAnError)
{
    // "CCCX" differs from the expected magic in its last letter only, and the line below it is
    // well formed, so the magic alone decides.
    server_.set("/updates/list.txt", HttpTestServer::ok("CCCX\nx (a.txt) 0cc175b9c0f1b6a831c399e269772661\n"));
    progress_log log;
    EXPECT_EQ(run(log), 3);
    EXPECT_TRUE(said(log, "Update list file 'list.txt' from server '127.0.0.1' using path 'http://127.0.0.1/updates/' "
                          "has wrong magic"));
    // From here the server has no list in either form, which leads to the 404 message instead of
    // the magic one.
    server_.remove("/updates/list.txt");
    progress_log missing;
    EXPECT_EQ(run(missing), 3);
    EXPECT_EQ(requests_for("/updates/list.txt.xz"), 1u) << "the packed list is tried too";
    EXPECT_TRUE(said(missing, "Can't get update list file 'list.txt' from server '127.0.0.1' using path "
                              "'http://127.0.0.1/updates/', error 404."));
    EXPECT_FALSE(fs::exists(archive_));
}

// The first run gets a.txt but not b.txt, fails with 3 and leaves a.txt in .t0. The second run
// takes it from there and fetches only what is missing.
TEST_F(ArchiveUpdate, AnUnfinishedRunLeavesItsPartialArchiveForTheNextOne)
{
    serve_list(std::string("x (a.txt) ") + md5_a + "\nx (b.txt) " + md5_abc + "\n");
    server_.set("/updates/a.txt", HttpTestServer::ok("a"));
    server_.set("/updates/b.txt", HttpTestServer::status(500));
    progress_log failed;
    EXPECT_EQ(run(failed), 3);
    EXPECT_FALSE(fs::exists(archive_));
    // The final archive must not appear yet; the fetched file is found in the working one.
    EXPECT_EQ(read_archive(archive_ + ".t0").entries.count("a.txt"), 1u) << "what was fetched is kept";
    server_.set("/updates/b.txt", HttpTestServer::ok("abc"));
    progress_log next;
    ASSERT_EQ(run(next), 0);
    EXPECT_EQ(read_archive(archive_).entries.size(), 2u);
    EXPECT_EQ(requests_for("/updates/a.txt"), 1u) << "found in the earlier generation, not fetched again";
    for (int n = 0; n < 5; ++n)
        EXPECT_FALSE(fs::exists(archive_ + ".t" + std::to_string(n))) << n;
}

TEST_F(ArchiveUpdate, ACancelIsReportedAndLeavesTheArchive)
{
    serve_list(std::string("x (a.txt) ") + md5_a + "\n");
    server_.set("/updates/a.txt", HttpTestServer::ok("a"));
    progress_log cancelled;
    // Refuses the first per-file call, which comes before a.txt is requested, hence the 0 requests
    // below.
    cancelled.cancel_at_updating = 0;
    EXPECT_EQ(run(cancelled), 2);
    EXPECT_TRUE(said(cancelled, "Canceled updating"));
    EXPECT_FALSE(fs::exists(archive_));
    EXPECT_EQ(requests_for("/updates/a.txt"), 0u);
}

// The second list keeps the digest of a.txt and changes that of b.txt. Over both runs a.txt is
// requested once and b.txt twice.
TEST_F(ArchiveUpdate, KeptEntriesAreCopiedAndOnlyChangedOnesFetched)
{
    serve_list(std::string("x (a.txt) ") + md5_a + "\nx (b.txt) " + md5_abc + "\n");
    server_.set("/updates/a.txt", HttpTestServer::ok("a"));
    server_.set("/updates/b.txt", HttpTestServer::ok("abc"));
    progress_log first;
    ASSERT_EQ(run(first), 0);
    // A new list digest is needed here; with the old one the second run would stop at "No update
    // needed" and never read the changed list.
    server_.set("/updates/list.txt.md5", HttpTestServer::ok("ffffffffffffffffffffffffffffffff"));
    server_.set("/updates/list.txt",
                HttpTestServer::ok(std::string("CCCF\nx (a.txt) ") + md5_a + "\nx (b.txt) " + md5_message + "\n"));
    server_.set("/updates/b.txt", HttpTestServer::ok("message digest"));
    progress_log second;
    ASSERT_EQ(run(second), 0);
    EXPECT_EQ(requests_for("/updates/a.txt"), 1u);
    EXPECT_EQ(requests_for("/updates/b.txt"), 2u);
    const archive_contents got = read_archive(archive_);
    EXPECT_EQ(got.entries.at("b.txt").first, "message digest");
    // The new digest is stored, while tag1 is still the tag from the first run, as the second list
    // was set up without one.
    EXPECT_EQ(got.comment, "ETag: tag1 MD5: ffffffffffffffffffffffffffffffff");
}

// The parent holds the lock file while a child process runs the updater. Backing off means
// returning 0 without a single progress text, so the caller sees no error.
TEST_F(ArchiveUpdate, ASecondProcessOnTheSameArchiveBacksOff)
{
    int fd = -1;
    ASSERT_EQ(lock_file((archive_ + ".lock").c_str(), &fd), 0);
    // EXPECT_EXIT runs the block in a child process, so its log can't be read from here. The
    // verdict travels in the exit code, and _exit leaves without running destructors or exit
    // handlers of the copied process.
    EXPECT_EXIT(
        {
            progress_log log;
            const int result = update("127.0.0.1", "list.txt", "updates", archive_.c_str(), record_progress, &log);
            _exit(result == 0 && log.texts.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    unlock_file(fd);
    // The server runs in the parent and would have recorded a request made by the child.
    EXPECT_TRUE(server_.requests().empty());
    // A negative descriptor is handed back unchanged.
    EXPECT_EQ(unlock_file(-7), -7);
}

// Tests the two background updaters, numbered 0 and 1, through the chat commands. The data folder
// is a temporary one that holds the mirror list; the archives go to the user's base folder, so
// TearDown has to remove them by hand.
class CustomUpdate : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        // A skip in the base class only returns from its own SetUp, so this one has to check for
        // it and leave too.
        if (IsSkipped())
            return;
        static const bool started = [] {
            SDL_Init(SDL_INIT_EVENTS);
            SDLNet_Init();
            return true;
        }();
        (void)started;
        http_server_port = server_.port();
        saved_datadir_ = datadir;
        // The trailing slash is part of the value: file names are appended to datadir directly, as
        // the expected path of custom_mirrors.lst shows.
        std::snprintf(datadir, sizeof datadir, "%s/", data_.path().c_str());
        custom_update = 1;
    }
    void TearDown() override
    {
        // Comes first, before the folder setting, the port and the files that the updaters work
        // with are taken away.
        stopp_custom_update();
        std::snprintf(datadir, sizeof datadir, "%s", saved_datadir_.c_str());
        http_server_port = 80;
        fs::remove(base_ + "custom_clothes.zip");
        fs::remove(base_ + "custom_clothes.zip.lock");
        fs::remove(base_ + "unofficial_custom_clothes.zip.lock");
        UserFolderTest::TearDown();
    }
    // Polls until both updaters are waiting, for up to 1000 x 10 ms, about 10 seconds. A false
    // result means that at least one was still busy at the end.
    bool wait_until_waiting()
    {
        for (int i = 0; i < 1000; ++i) {
            if (custom_update_waiting(0) && custom_update_waiting(1))
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    HttpTestServer server_;
    qd_test::TempDir data_;
    std::string saved_datadir_;
};

TEST_F(CustomUpdate, DisabledUpdatesStartNothing)
{
    qd_test::PrintedLines printed;
    init_custom_update();
    // Switched off after the start, so both commands must check the setting themselves when they
    // are called.
    custom_update = 0;
    command_update(nullptr, 0);
    command_update_status(nullptr, 0);
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Custom updates disabled");
    EXPECT_EQ(lines[0].colour, c_red1);
    EXPECT_EQ(lines[0].channel, CHAT_SERVER);
    int result = -1;
    EXPECT_EQ(get_custom_update_status(0, &result), "QD custom updates: waiting");
}

// A run that fails still returns to waiting. It leaves its message and a result of 1, and the
// status command shows that state in orange.
TEST_F(CustomUpdate, AMissingMirrorListIsReportedInOrange)
{
    init_custom_update();
    qd_test::PrintedLines printed;
    command_update(nullptr, 0);
    ASSERT_TRUE(wait_until_waiting());
    int result = -1;
    EXPECT_EQ(get_custom_update_status(0, &result),
              "QD custom updates: Can't find server list file '" + data_.path() + "/custom_mirrors.lst'.");
    EXPECT_EQ(result, 1);
    // Drops what the update command printed, so the two lines counted below come from the status
    // command.
    printed.clear();
    command_update_status(nullptr, 0);
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, c_orange1);
    // With no mirror list there is no host to ask.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CustomUpdate, AnUpdateFromTheMirrorBuildsTheArchiveInTheBaseFolder)
{
    // Only the last line names a host: the first is a comment, the second too short, and the
    // blanks after the address must be cut off.
    data_.write("custom_mirrors.lst", "# comment\nshort\n127.0.0.1   \n");
    // No digest file is served for this list; the update has to succeed without one.
    server_.set("/updates/custom_files.lst", HttpTestServer::ok(std::string("CCCF\nx (player/a.dds) ") + md5_a + "\n"));
    server_.set("/updates/player/a.dds", HttpTestServer::ok("a"));
    init_custom_update();
    qd_test::PrintedLines printed;
    command_update(nullptr, 0);
    ASSERT_TRUE(wait_until_waiting());
    int result = -1;
    EXPECT_EQ(get_custom_update_status(0, &result), "QD custom updates: Update complete");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_archive(base_ + "custom_clothes.zip").entries.at("player/a.dds").first, "a");
    EXPECT_TRUE(printed.contains("Custom updates started. Use #update_status to check progress"));
    // The archive was registered again: the file layer finds the entry.
    EXPECT_NE(qd_custom_file_exists("player/a.dds"), 0);
}

} // namespace
