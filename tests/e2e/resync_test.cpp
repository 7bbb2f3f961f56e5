// The client logged in to the local server while actors with ever new ids arrive far faster than it can
// take them, and now and then more turns for our own actor than its queue holds. The queue runs full,
// the client throws every actor away and asks the server for them all again; what the server wrote before
// its answer fills the actors list up to its cap first. Our own actor still comes back with the answer,
// and the world around it is drawn again; SIGTERM still ends the client at once.
#include "e2e_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

size_t resync_count_of(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

TEST(Resync, AfterTheQueueRanFullOurActorAndTheWorldAreDrawnAgain)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({}, {"--random", "1", "--random-stream", "overflow", "--random-rate", "100000"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string resynced = "=> resync!";
    size_t resyncs = 0;
    for (int i = 0; i < 600 && resyncs == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        resyncs = resync_count_of(qd_test::read_file(client.main_log), resynced);
    }
    ASSERT_GT(resyncs, 0u) << "the queue ran full";
    // Past the first resynchronisation: the list is full of the flood's actors, and the world is drawn
    // around our own actor.
    std::this_thread::sleep_for(2s);
    rgb_picture shot;
    EXPECT_TRUE(wait_for_frame(logged_in_client::game_title, shot, 20, logged_in_client::world_drawn))
        << "the world is drawn again after " << resync_count_of(qd_test::read_file(client.main_log), resynced)
        << " resyncs";
    keep(shot, "e2e_resync.png");
    EXPECT_NE(qd_test::read_file(client.main_log).find("the most it takes"), std::string::npos)
        << "the flood filled the actors list up to its cap";
    std::chrono::steady_clock::duration ended{};
    int status = 0;
    ASSERT_TRUE(client.end_with_sigterm(ended, status));
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ended, 2s) << "SIGTERM with the actors list full";
#endif
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(client.run.stderr_file);
}

} // namespace
