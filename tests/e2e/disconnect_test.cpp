// Losing the server in a real run: the game view keeps the disconnect's reason and how to try again on
// the screen (read back 20 s after the server went, when the chat's own lines are long gone), the console
// key still shows the console instead of trying again, and a plain key reconnects to a server that is back
// on the port: the client logs in again and the notice goes.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const disconnect_title = logged_in_client::game_title;

// The notice's red (the second red of the text colours) where it is centred, below our actor: the view is
// the window less the strips (64 pixels at the right, 48 at the bottom), the notice's top at 5/8 of its
// height.
int notice_pixels(const rgb_picture &p)
{
    const int view_w = p.width - 64, view_h = p.height - 48, top = view_h * 5 / 8;
    return count_pixels(p, view_w / 2 - 350, top - 4, view_w / 2 + 350, top + 90,
                        [](rgb c) { return c.r > 190 && c.g > 50 && c.g < 130 && std::abs(c.g - c.b) < 25; });
}

size_t disconnect_count_of(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace

TEST(LostConnection, TheReasonStaysOnScreenAndTheWindowKeysStillWork)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(2s);
    rgb_picture connected;
    ASSERT_TRUE(wait_for_frame(disconnect_title, connected, 10, [](const rgb_picture &) { return true; }));
    EXPECT_LT(notice_pixels(connected), 40) << "no notice while connected";
    const std::string chat_log = find_file(client.run.documents, "chat_log.txt");
    ASSERT_NE(chat_log, "");

    const uint16_t port = client.server.port;
    kill(client.server.pid, SIGTERM);
    waitpid(client.server.pid, nullptr, 0);
    client.server.pid = -1;
    ASSERT_TRUE(wait_for_text(chat_log, "Disconnected from server!", 30s)) << qd_test::read_file(chat_log);
    std::this_thread::sleep_for(20s);
    rgb_picture lost;
    const bool shown = wait_for_frame(disconnect_title, lost, 10, [](const rgb_picture &p) { return notice_pixels(p) > 400; });
    keep(lost, "e2e_disconnect_notice.png");
    EXPECT_TRUE(shown) << "the reason 20 s after the server went: " << notice_pixels(lost) << " red pixels";
    const size_t attempts = disconnect_count_of(qd_test::read_file(chat_log), "Connecting to Server...");

    // The console key shows the console (its picture replaces the world) and tries nothing.
    ASSERT_TRUE(logged_in_client::keys({"F1"}));
    rgb_picture console;
    EXPECT_TRUE(wait_for_frame(disconnect_title, console, 10, [&lost](const rgb_picture &p) { return changed_share(lost, p) > 0.3; }))
        << "the console shows";
    ASSERT_TRUE(logged_in_client::keys({"F1"}));
    rgb_picture world;
    EXPECT_TRUE(wait_for_frame(disconnect_title, world, 10, [](const rgb_picture &p) { return notice_pixels(p) > 400; }))
        << "back in the game view, the notice again";
    EXPECT_EQ(disconnect_count_of(qd_test::read_file(chat_log), "Connecting to Server..."), attempts)
        << "the console key is no try again";

    // With the server back on its port, a plain key tries again: the client logs in by itself.
    server_process again;
    ASSERT_TRUE(start_server(client.data, client.home, again, {"--port", std::to_string(port)}))
        << qd_test::read_file(client.server_log);
    ASSERT_TRUE(logged_in_client::keys({"x"}));
    EXPECT_TRUE(wait_for_text(client.server_log, "tester logged in as actor", 60s)) << qd_test::read_file(client.server_log);
    rgb_picture back;
    EXPECT_TRUE(wait_for_frame(disconnect_title, back, 30, [](const rgb_picture &p) {
        return logged_in_client::world_drawn(p) && notice_pixels(p) < 40;
    })) << "the notice goes with the reconnection: " << notice_pixels(back) << " red pixels"
        << "\nserver: " << qd_test::read_file(client.server_log).substr(0, 6000) << "\nchat: " << qd_test::read_file(chat_log);
    keep(back, "e2e_disconnect_reconnected.png");
    EXPECT_EQ(client.stop(), "");
}
