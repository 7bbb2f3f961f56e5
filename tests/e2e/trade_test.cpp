// The trade end to end: the player is logged in through the login window; a second player, the sample's
// "trader" account driven by the test over its own connection, starts a trade with the player's actor and
// offers a silver ring and two ropes. The client opens the Trade window with the inventory, shows the offer in
// the partner's grid (read back from the X server: each icon of the sample sheets is a cell of its own colour),
// and clicks on the player's Accept button accept twice, as the trader does. The ring arrives in the pack,
// and the trade log's text is in the chat log and the trade log file. The trade window opens beside the
// inventory, both inside the game view; the player's own offer of a bread leaves the cursor empty, so the
// Accept clicks after it offer nothing more.
#include "client_env.h"
#include "e2e_helpers.h"
#include "item_icons.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/inventory.h"
#include "local_server/test_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;

constexpr int ring_image = 11;   // the sample pack's silver ring, slot 30

int trade_count_of(const std::string &file, const std::string &needle)
{
    const std::string text = qd_test::read_file(file);
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

bool wait_for_count(const std::string &file, const std::string &needle, int count, std::chrono::seconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (trade_count_of(file, needle) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

ls_test::bytes u32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// The file below the folder once it holds the text; "" when it never does.
std::string wait_for_file_with(const std::string &folder, const std::string &name, const std::string &text)
{
    for (int i = 0; i < 200; ++i) {
        const std::string path = find_file(folder, name);
        if (!path.empty() && qd_test::read_file(path).find(text) != std::string::npos)
            return path;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

} // namespace

TEST(TradeEndToEnd, ASecondPlayersOfferIsAcceptedTwiceOnBothSidesAndTheTradeIsLogged)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1", "--trade_log_mode=3", "--log_chat=2"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;
    const qd_test::TempDir &home = client.home;
    std::smatch found;
    const std::string logged = qd_test::read_file(server_log);
    ASSERT_TRUE(std::regex_search(logged, found, std::regex("tester logged in as actor ([0-9]+)")));
    const uint32_t tester_actor = uint32_t(std::stoul(found[1]));

    const std::string title = "(tester on local) Quenvar Dovri";
    const local_server::inventory pack;
    rgb_picture shot, world;
    ASSERT_TRUE(wait_for_frame(title, world, 60, [&](const rgb_picture &p) {
        return p.width >= 800 && icon_pixels(p, pack.at(5).image_id) > 100;
    })) << "the world never showed";

    ls_test::client trader(client.server.port);
    ASSERT_TRUE(trader.ok());
    ASSERT_TRUE(trader.send(140, ls_test::text_bytes(std::string("trader sample") + '\0')));
    ASSERT_EQ(trader.next_of(250, 10000).type, 250) << "the trader's log-in";
    ASSERT_TRUE(trader.send(32, u32(tester_actor)));   // TRADE_WITH
    ASSERT_TRUE(wait_for_text(server_log, "TRADE_WITH tester", std::chrono::seconds(10))) << qd_test::read_file(server_log);
    ASSERT_EQ(trader.next_of(41).type, 41);

    // The trade opens the inventory with it: the great axe of slot 12, which the quickbar does not show.
    rgb_picture before;
    ASSERT_TRUE(wait_for_frame(title, before, 20, [&](const rgb_picture &p) { return icon_pixels(p, pack.at(12).image_id) > 300; }))
        << "the inventory did not open with the trade";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), title, before, why)) << why;
    const int own_ring = icon_pixels(before, ring_image);
    ASSERT_GT(own_ring, 300) << "the player's own ring in the pack";

    // The trader offers the ring and two ropes: partner slots 0 and 1, one cell apart.
    ASSERT_TRUE(trader.send(36, {1, 30, 1, 0, 0, 0}));   // PUT_ITEM_ON_TRADE
    ASSERT_TRUE(trader.send(36, {1, 4, 2, 0, 0, 0}));
    icon_box ring, rope;
    const bool shown = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        ring = new_icon(before, p, ring_image);
        rope = new_icon(before, p, pack.at(4).image_id);
        const auto one_cell = [](const icon_box &b) { return b.pixels > 300 && b.x1 - b.x0 < 40 && b.y1 - b.y0 < 40; };
        return one_cell(ring) && one_cell(rope) && rope.x0 > ring.x0;
    });
    keep(shot, "e2e_trade_offer.png");
    ASSERT_TRUE(shown) << "the partner's ring and ropes never showed in the trade window";

    // The inventory at the left and the trade beside it: neither covers the other nor the HUD.
    const std::vector<opened_window> windows = opened_windows(world, shot);
    ASSERT_EQ(windows.size(), 2u) << "the inventory and the trade window";
    EXPECT_EQ(clear_of_the_hud_and_each_other(windows, shot), "");
    const opened_window &trade = windows[0].span.left < windows[1].span.left ? windows[1] : windows[0];
    EXPECT_GT(trade.bottom, trade.bar_y) << "the trade window's bottom border";
    EXPECT_TRUE(ring.x0 > trade.span.left && rope.x1 < trade.span.right) << "the partner's offer in the trade window";

    // The partner's grid lies five cells right of the player's; the player's Accept button spans the
    // player's second and third columns, a border below the grid's four rows.
    const int grid = rope.x0 - ring.x0;
    const int border = int(std::lround(10.0 * grid / 33.0));
    const int partner_left = (ring.x0 + ring.x1) / 2 - grid / 2, grid_top = (ring.y0 + ring.y1) / 2 - grid / 2;
    const int accept_x = partner_left - 3 * grid;
    const int accept_y = grid_top + 4 * grid + border + 6;

    // The player offers a bread: picked up from the pack and put down on the player's side, one message;
    // nothing stays at the pointer afterwards, wherever it goes.
    constexpr int bread_slot = 2;
    pack_grid pack_cells;
    rgb_picture pack_shot;
    ASSERT_TRUE(wait_for_frame(title, pack_shot, 20, [&](const rgb_picture &p) { return find_pack(p, pack_cells); }))
        << "the pack's cells";
    const int puts_before = trade_count_of(server_log, "PUT_ITEM_ON_TRADE");
    ASSERT_TRUE(click_pack_slot(title, pack_cells, bread_slot, why)) << why;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int own_left = partner_left - 5 * grid;
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, own_left + grid + grid / 2, grid_top + grid + grid / 2, why))
        << why;
    ASSERT_TRUE(wait_for_count(server_log, "PUT_ITEM_ON_TRADE", puts_before + 1, std::chrono::seconds(10)))
        << qd_test::read_file(server_log);
    const int empty_x = partner_left + 3 * grid + grid / 2, empty_y = grid_top + 3 * grid + grid / 2;
    ASSERT_TRUE(move_pointer_in_window(std::getenv("DISPLAY"), title, empty_x, empty_y, why)) << why;
    // The local server puts it in the first free slot of the player's side.
    const bool offered = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        return find_icon(p, pack.at(bread_slot).image_id, own_left, grid_top, own_left + grid, grid_top + grid).pixels > 300;
    });
    ASSERT_TRUE(offered) << "the bread never showed in the player's first trade slot";
    std::this_thread::sleep_for(std::chrono::milliseconds(700));   // frames drawn with the pointer there
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), title, shot, why)) << why;
    keep(shot, "e2e_trade_own_offer.png");
    EXPECT_LT(find_icon(shot, pack.at(bread_slot).image_id, empty_x - 25, empty_y - 25, empty_x + 25, empty_y + 25).pixels, 30)
        << "the bread still at the pointer";
    for (int round = 1; round <= 2; ++round) {
        bool heard = false;
        for (int attempt = 0; attempt < 3 && !heard; ++attempt) {
            ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, accept_x, accept_y, why)) << why;
            heard = wait_for_count(server_log, "ACCEPT_TRADE, accepted " + std::to_string(round), 1, std::chrono::seconds(10));
        }
        ASSERT_TRUE(heard) << "the player's accept " << round << " at " << accept_x << "," << accept_y << " (ring at "
                           << ring.x0 << "," << ring.y0 << "-" << ring.x1 << "," << ring.y1 << ")\n"
                           << qd_test::read_file(server_log);
        ASSERT_TRUE(trader.send(33, ls_test::bytes(16, 0)));   // ACCEPT_TRADE
        ASSERT_TRUE(wait_for_count(server_log, "ACCEPT_TRADE, accepted " + std::to_string(round), 2, std::chrono::seconds(10)))
            << qd_test::read_file(server_log);
    }
    ASSERT_TRUE(wait_for_text(server_log, "trade with tester done", std::chrono::seconds(10))) << qd_test::read_file(server_log);
    EXPECT_EQ(trade_count_of(server_log, "PUT_ITEM_ON_TRADE"), puts_before + 1) << "the Accept clicks offered more";

    // The trade window closes and the ring joins the pack: two rings now, the player's and the trader's.
    const int ring_x = (ring.x0 + ring.x1) / 2, ring_y = (ring.y0 + ring.y1) / 2;
    const bool arrived = wait_for_frame(title, shot, 20, [&](const rgb_picture &p) {
        return !is_icon(at(p, ring_x, ring_y), ring_image) && icon_pixels(p, ring_image) > own_ring * 17 / 10;
    });
    keep(shot, "e2e_trade_done.png");
    EXPECT_TRUE(arrived) << "the ring never showed in the pack";

    const std::string header = "Trade log (tester <--> trader)";
    const std::string log_file = wait_for_file_with(home.path(), "trade_tester.log", header);
    ASSERT_NE(log_file, "") << "the trade log file";
    EXPECT_NE(qd_test::read_file(log_file).find("   <-- 1 "), std::string::npos) << qd_test::read_file(log_file);
    EXPECT_NE(qd_test::read_file(log_file).find("   <-- 2 "), std::string::npos) << "the ropes";
    EXPECT_NE(wait_for_file_with(home.path(), "chat_log.txt", header), "") << "the console's copy in the chat log";

    EXPECT_EQ(client.stop(), "");
}
