// The server messages a player asks for with a typed line, end to end: the client logged in to the local
// server takes each as a game server's. What it prints goes into its chat log (a spell's text, a bundle's
// compressed lines, the notice of a newer client, a buddy online and gone); what it places shows in the
// window where the projection puts it (a 3D object placed and removed, a mine laid, the flower bed hidden
// and shown again, every actor thrown away and sent again: the Storekeeper stands where he stood); a popup's choice, clicked, goes back to the
// server. Frames are kept as test_output/e2e_server_messages_<name>.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

constexpr const char *server_messages_title = logged_in_client::game_title;

// A typed line, taken by the server before the next one is typed.
std::string type_line(logged_in_client &client, const std::string &line)
{
    if (!logged_in_client::keys(keys_typing(line)) || !logged_in_client::keys({"Return"}))
        return "cannot type " + line;
    if (!wait_for_text(client.server_log, "COMMAND " + line + " at", 20s))
        return "the server never took " + line + ": " + qd_test::read_file(client.server_log);
    return "";
}

struct rect {
    int x0, y0, x1, y1;
};

// The screen rectangle over a column of half-width `r` from height `low` to `high` at world (wx, wy).
rect column_at(double wx, double wy, double r, double low, double high, int width, int height)
{
    rect a{1 << 30, 1 << 30, -1, -1};
    for (double dx : {-r, r})
        for (double dy : {-r, r})
            for (double z : {low, high}) {
                const view_point p = living_world_view(wx + dx, wy + dy, z, width, height);
                a.x0 = std::min(a.x0, int(p.x)), a.y0 = std::min(a.y0, int(p.y));
                a.x1 = std::max(a.x1, int(p.x)), a.y1 = std::max(a.y1, int(p.y));
            }
    return a;
}

int differing(const rgb_picture &a, const rgb_picture &b, const rect &r)
{
    if (a.width != b.width || a.height != b.height)
        return 1 << 30;
    int n = 0;
    for (int y = std::max(0, r.y0); y < std::min(a.height, r.y1); ++y)
        for (int x = std::max(0, r.x0); x < std::min(a.width, r.x1); ++x) {
            const rgb p = at(a, x, y), q = at(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    return n;
}

struct living_world_client : logged_in_client {
    living_world_client()
    {
        user_files = [](const std::string &documents, const std::string &) {
            write_client_state(documents, living_world_camera);
        };
    }
};

} // namespace

TEST(ServerMessagesInARealRun, WhatTheyPrintGoesIntoTheChat)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    living_world_client client;
    ASSERT_EQ(client.start({"--use_eye_candy=0"}), "");
    ASSERT_EQ(client.log_in(), "");
    const struct {
        const char *line;
        std::vector<std::string> printed;
    } cases[] = {
        {"#spell_text", {"You need more mana for that spell."}},
        {"#bundle", {"A compressed bundle came.", "Its second line."}},
        {"#update_client", {"There is a new version of the client, please update it"}},
        {"#buddy", {"Wanderer is online."}},
        {"#buddy_off", {"Wanderer has logged off."}},
        {"#buddy", {"Wanderer has logged on."}},
    };
    for (const auto &c : cases)
        ASSERT_EQ(type_line(client, c.line), "");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(client.stop(), "");
    const std::string chat = qd_test::read_file(find_file(client.run.documents, "chat_log.txt"));
    for (const auto &c : cases)
        for (const std::string &text : c.printed)
            EXPECT_NE(chat.find(text), std::string::npos) << c.line << " printed no \"" << text << "\":\n" << chat;
}

TEST(ServerMessagesInARealRun, WhatTheyPlaceShowsWhereItStands)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    living_world_client client;
    ASSERT_EQ(client.start({"--use_eye_candy=0"}), "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(2s);   // the arrival's flash fades
    std::string why;
    rgb_picture start;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), server_messages_title, start, why)) << why;
    const int w = start.width, h = start.height;
    // The tree two cells east of us, the mine one cell east, the flower bed of the map (object 8), the
    // Storekeeper at (22, 26).
    const rect tree = column_at(26 * 0.5 + 0.25, 24 * 0.5 + 0.25, 0.6, 0.9, 2.7, w, h);
    const rect mine = column_at(25 * 0.5 + 0.25, 24 * 0.5 + 0.25, 0.12, 0.0, 0.25, w, h);
    const rect flowers = column_at(9.0, 12.5, 0.6, 0.0, 0.6, w, h);
    // Each line changes its place from the frame before it: the tree comes and goes, the mine comes, the
    // flower bed goes and comes back.
    const struct {
        const char *line;
        rect where;
        int pixels;
    } cases[] = {
        {"#obj", tree, 300}, {"#obj_off", tree, 300}, {"#mine", mine, 20}, {"#hide", flowers, 200}, {"#show", flowers, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        rgb_picture before, after;
        ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), server_messages_title, before, why)) << why;
        ASSERT_EQ(type_line(client, c.line), "");
        int seen = 0;
        const bool shown = wait_for_frame(server_messages_title, after, 10, [&](const rgb_picture &p) {
            seen = differing(before, p, c.where);
            return seen > c.pixels;
        });
        keep(after, std::string("e2e_server_messages_") + (c.line + 1) + ".png");
        EXPECT_TRUE(shown) << seen << " pixels differ in " << c.where.x0 << "," << c.where.y0 << " - "
                           << c.where.x1 << "," << c.where.y1;
    }
    // Every actor thrown away and sent again: the Storekeeper stands where he stood.
    const rect keeper = column_at(22 * 0.5 + 0.25, 26 * 0.5 + 0.25, 0.4, 0.0, 1.8, w, h);
    ASSERT_EQ(type_line(client, "#destroy_all"), "");
    rgb_picture again;
    int seen = 0;
    EXPECT_TRUE(wait_for_frame(server_messages_title, again, 10 * sanitizer_slowdown, [&](const rgb_picture &p) {
        seen = differing(start, p, keeper);
        return seen < 60;
    })) << seen << " pixels differ where the Storekeeper stood";
    EXPECT_TRUE(logged_in_client::world_drawn(again));
    EXPECT_EQ(client.stop(), "");
}

// The popup opens at (250, 120) of the game window: clicks down its left side reach the first choice
// ("North", answer 1) before the second, and the client answers the server with it.
TEST(ServerMessagesInARealRun, APopupsChoiceIsTheAnswer)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    living_world_client client;
    ASSERT_EQ(client.start({"--use_eye_candy=0"}), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    rgb_picture before, popup;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), server_messages_title, before, why)) << why;
    ASSERT_EQ(type_line(client, "#popup"), "");
    ASSERT_TRUE(wait_for_frame(server_messages_title, popup, 10, [&](const rgb_picture &p) {
        return differing(before, p, {250, 120, 450, 160}) > 1000;
    })) << "no popup at 250, 120";
    keep(popup, "e2e_server_messages_popup.png");
    for (int y = 124; y < 240 && qd_test::read_file(client.server_log).find("POPUP_REPLY") == std::string::npos;
         y += 3) {
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), server_messages_title, 280, y, why)) << why;
        std::this_thread::sleep_for(150ms);
    }
    ASSERT_TRUE(wait_for_text(client.server_log, "POPUP_REPLY", 5s)) << qd_test::read_file(client.server_log);
    EXPECT_TRUE(wait_for_text(client.server_log, "POPUP_REPLY popup 7 00 01", 1s)) << qd_test::read_file(client.server_log);
    EXPECT_EQ(client.stop(), "");
}
