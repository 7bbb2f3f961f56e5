// The HTTP updater of data files against a small HTTP server of the test: the list, the digests, the
// downloads into the updates folder and the restart they ask for.
#include "game/update_window.h"
#include "session/update.h"

#include "core/command_line.h"
#include "core/loop_state.h"
#include "session/http_response.h"
#include "options/translate.h"
#include "ui/font_fixtures.h"
#include "support/files_env.h"
#include "support/http_test_server.h"
#include "ui/qdwindows.h"

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using qd_test::HttpTestServer;

// Digests of the file contents the tests serve (RFC 1321's test suite).
constexpr const char *update_md5_a = "0cc175b9c0f1b6a831c399e269772661";         // "a"
constexpr const char *update_md5_abc = "900150983cd24fb0d6963f7d28e17f72";       // "abc"
constexpr const char *update_md5_message = "f96b697d7cb7938d525a2f31aaf161d0";   // "message digest"

// Plays the main loop for the updater: run_update() starts it and handles the events it posts,
// while a local server stands in for the mirror. The restart state and the notice window are
// globals, so SetUp and TearDown reset them around each test.
class HttpUpdater : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        // The texts, SDL and SDL_net are needed once per process; the fonts and the port below are
        // set for each test.
        static const bool started = [] {
            init_translatables();
            SDL_Init(SDL_INIT_EVENTS);
            SDLNet_Init();
            return true;
        }();
        (void)started;
        ASSERT_TRUE(font_test::start_fonts(false));
        http_server_port = server_.port();
        data_.write("mirrors.lst", "# the test's own server\nshort\n 127.0.0.2\n127.0.0.1\n");
        restart_required = 0;
    }
    void TearDown() override
    {
        clean_update();
        restart_required = 0;
        http_server_port = 80;
        // The notice is made once a process; the next test makes its own, so this one's goes with its button.
        if (update_root_win >= 0)
            destroy_window(update_root_win);
        // A negative number stands for no window; notice_shown() tests for that before it asks
        // whether the window is visible.
        update_root_win = -1;
        fs::remove_all(base_ + "tmp");
        UserFolderTest::TearDown();
    }

    // Runs the user events the updater posts until it is idle; false after 20 s.
    bool run_update()
    {
        init_update();
        for (int i = 0; i < 2000; ++i) {
            SDL_Event event;
            // Empties the queue before looking at the busy state, because handling one event can
            // start the next download.
            while (SDL_PollEvent(&event))
                if (event.type == SDL_USEREVENT && event.user.code == EVENT_UPDATES_DOWNLOADED)
                    handle_update_download(event.user.data1);
                else if (event.type == SDL_USEREVENT && event.user.code == EVENT_DOWNLOAD_COMPLETE)
                    handle_file_download(event.user.data1);
            // Both must be clear: the updater may be between two files, not busy at this moment
            // but with more waiting.
            if (get_update_busy() == 0 && !update_downloads_pending())
                return true;
            SDL_Delay(10);
        }
        return false;
    }
    // Joins without adding a separator, so updates_ has to end with one.
    std::string updates_file(const std::string &name) const { return updates_ + name; }
    bool notice_shown() const { return update_root_win >= 0 && get_show_window(update_root_win); }

    HttpTestServer server_;
    font_test::FontFolder data_;   // the restart notice measures its button with the bitmap fonts
};

// Covers the four states of a listed file: current, changed, missing, and present only as an
// outdated copy in the updates folder. The last three are fetched.
TEST_F(HttpUpdater, ChangedFilesLandInTheUpdatesFolderAndAskForARestart)
{
    data_.write("current.txt", "a");          // up to date in the data folder
    data_.write("stale.txt", "old");          // differs
    std::ofstream(updates_file("stale_update.txt")) << "old";   // an old update copy of a changed file
    server_.set("/updates197/files.lst",
                HttpTestServer::ok(std::string("x (current.txt) ") + update_md5_a + "\n" + "x (stale.txt) " + update_md5_abc +
                                   "\nx (new/dir/missing.txt) " + update_md5_message + "\nx (stale_update.txt) " + update_md5_a +
                                   "\n"));
    // The header of one answer comes in three reads, cut in the middle of a line.
    const std::string split = HttpTestServer::response(200, "abc");
    // The pieces of 9 and 14 characters and the rest from 23 on join to the full answer, so the
    // reader must collect header lines across reads.
    server_.set("/updates197/stale.txt", {{split.substr(0, 9), split.substr(9, 14), split.substr(23)}});
    server_.set("/updates197/new/dir/missing.txt", HttpTestServer::ok("message digest"));
    server_.set("/updates197/stale_update.txt", HttpTestServer::ok("a"));
    ASSERT_TRUE(run_update());
    EXPECT_EQ(qd_test::read_file(updates_file("stale.txt")), "abc");
    EXPECT_EQ(qd_test::read_file(updates_file("new/dir/missing.txt")), "message digest");
    EXPECT_EQ(qd_test::read_file(updates_file("stale_update.txt")), "a");
    EXPECT_FALSE(fs::exists(updates_file("current.txt"))) << "a current file is not fetched";
    // One for each file fetched: stale.txt, new/dir/missing.txt and stale_update.txt.
    EXPECT_EQ(restart_required, 3);
    EXPECT_EQ(allow_restart, 1);
    EXPECT_TRUE(notice_shown());
    EXPECT_EQ(update_countdown.load(), 10);
    // The request line carries the absolute URL; the list came from the one usable mirror.
    const std::vector<std::string> requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    // rfind with position 0 can match only at the start, so a result of 0 means that the request
    // begins with this text.
    EXPECT_EQ(requests[0].rfind("GET http://127.0.0.1/updates197/files.lst HTTP/1.1\r\nHost: 127.0.0.1\r\n", 0), 0u)
        << requests[0];
    EXPECT_NE(requests[0].find("USER-AGENT:AUTOUPDATE 1.9.7\r\n"), std::string::npos);
    // The list and the three files; current.txt caused no request.
    EXPECT_EQ(server_.paths().size(), 4u);
}

TEST_F(HttpUpdater, ADigestMismatchOrAFailedFileCancelsTheRestart)
{
    struct failure_case {
        const char *what;
        HttpTestServer::reply reply;
    };
    const std::string cut = HttpTestServer::response(200, "abc");
    const failure_case cases[] = {
        {"wrong digest", HttpTestServer::ok("abd")},
        {"404", HttpTestServer::status(404)},
        {"cut body", {{cut.substr(0, cut.size() - 1)}}},
        {"empty body", HttpTestServer::ok("")},
    };
    for (const failure_case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(updates_);
        // The folder has to exist again before the run, as the updates are written into it.
        fs::create_directories(updates_);
        server_.set("/updates197/files.lst", HttpTestServer::ok(std::string("x (bad.txt) ") + update_md5_abc +
                                                                "\nx (good.txt) " + update_md5_a + "\n"));
        server_.set("/updates197/bad.txt", c.reply);
        server_.set("/updates197/good.txt", HttpTestServer::ok("a"));
        ASSERT_TRUE(run_update());
        EXPECT_FALSE(fs::exists(updates_file("bad.txt")));
        // bad.txt stands first in the list, and good.txt must still arrive after it fails. Even so
        // no restart is asked for, since the set of files is incomplete.
        EXPECT_EQ(qd_test::read_file(updates_file("good.txt")), "a") << "the rest of the queue goes on";
        EXPECT_EQ(restart_required, 0);
        EXPECT_EQ(allow_restart, 0);
        EXPECT_FALSE(notice_shown());
        // Clears the updater's state so that the next case can start it again.
        clean_update();
    }
}

// A digest of NONE withdraws a file: its copy in the updates folder is deleted and nothing is
// fetched for it.
TEST_F(HttpUpdater, ListLinesThatNameUnsafePathsAreIgnoredAndNoneDeletes)
{
    std::ofstream(updates_file("gone.txt")) << "withdrawn";
    server_.set("/updates197/files.lst",
                HttpTestServer::ok(std::string("x (gone.txt) NONE\n") + "x (../escape.txt) " + update_md5_a + "\nx (/abs.txt) " +
                                   update_md5_a + "\nx (\\\\back.txt) " + update_md5_a + "\nx (c:drive.txt) " + update_md5_a +
                                   "\nx (short.txt) 0cc175b9\n(nothing) " + update_md5_a + "\nx (ok.txt) " + update_md5_a + "\n"));
    server_.set("/updates197/ok.txt", HttpTestServer::ok("a"));
    ASSERT_TRUE(run_update());
    EXPECT_FALSE(fs::exists(updates_file("gone.txt")));
    const std::vector<std::string> paths = server_.paths();
    // Compares the full list of requests, so a single one for a refused name would fail here.
    EXPECT_EQ(paths, (std::vector<std::string>{"/updates197/files.lst", "/updates197/ok.txt"}));
}

// No list is served. Giving up must also leave the updater idle, or run_update() would wait out
// its 20 seconds and return false.
TEST_F(HttpUpdater, TheListIsTriedThreeTimesThenGivenUp)
{
    ASSERT_TRUE(run_update());
    EXPECT_EQ(server_.paths(), std::vector<std::string>(3, "/updates197/files.lst"));
    EXPECT_EQ(get_update_busy(), 0);
    EXPECT_EQ(restart_required, 0);
    EXPECT_FALSE(notice_shown());
}

// one.txt starts at once because nothing else is running. two.txt and three.txt are queued
// meanwhile, and the later one, three.txt, is taken first.
TEST_F(HttpUpdater, FilesQueuedWhileADownloadRunsAreFetchedNewestFirst)
{
    server_.set("/updates197/files.lst", HttpTestServer::ok(std::string("x (one.txt) ") + update_md5_a + "\nx (two.txt) " + update_md5_abc +
                                                            "\nx (three.txt) " + update_md5_message + "\n"));
    server_.set("/updates197/one.txt", HttpTestServer::ok("a"));
    server_.set("/updates197/two.txt", HttpTestServer::ok("abc"));
    server_.set("/updates197/three.txt", HttpTestServer::ok("message digest"));
    ASSERT_TRUE(run_update());
    EXPECT_EQ(server_.paths(), (std::vector<std::string>{"/updates197/files.lst", "/updates197/one.txt",
                                                         "/updates197/three.txt", "/updates197/two.txt"}));
    EXPECT_EQ(restart_required, 3);
}

TEST_F(HttpUpdater, WithoutAMirrorNothingHappens)
{
    fs::remove(data_.file("mirrors.lst"));
    // Called directly instead of through run_update(), which waits for the busy state to clear and
    // would only time out here.
    init_update();
    EXPECT_EQ(get_update_busy(), 1) << "busy until the next start";
    EXPECT_TRUE(server_.requests().empty());
}

} // namespace
