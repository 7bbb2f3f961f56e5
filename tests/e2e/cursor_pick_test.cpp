// The pointer on the world in a real run, with either way of picking: logged in to the local server, the
// pointer rests on the sample map's flower bed (a harvestable object), its hut (an enterable one), our own
// actor and open ground, and the X server's cursor shows the harvest, enter, eye and walk cursors of the
// sheet (told apart by their hot spots); a click on the flower bed sends HARVEST with the object's id. A
// quick click on a character, made as the pointer arrives from open ground, touches him.
#include "client_env.h"
#include "e2e_helpers.h"
#include "npc_pick.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/archery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const char *const cursor_pick_logged_in_title = "(tester on local) Quenvar Dovri";
constexpr int flower_bed_id = 8;   // its place among the sample map's 3D objects

struct hot_spot {
    int x, y;
    const char *name;
};
constexpr hot_spot harvest_cursor = {8, 7, "harvest"}, enter_cursor = {4, 4, "enter"}, eye_cursor = {7, 7, "eye"},
                   walk_cursor = {7, 3, "walk"}, talk_cursor = {7, 7, "talk"};

// Rests the pointer at (x, y) until the cursor's hot spot is the one wanted, for at most ten seconds.
bool cursor_becomes(int x, int y, const hot_spot &wanted, std::string &why)
{
    const auto until = steady::now() + 10s;
    cursor_shape shape;
    do {
        if (!move_pointer_in_window(std::getenv("DISPLAY"), cursor_pick_logged_in_title, x, y, why))
            return false;
        std::this_thread::sleep_for(200ms);
        if (!current_cursor_shape(std::getenv("DISPLAY"), shape, why))
            return false;
        if (shape.width == 16 && shape.hot_x == wanted.x && shape.hot_y == wanted.y)
            return true;
        x ^= 1;   // a move, however small, asks for a new look under the pointer
    } while (steady::now() < until);
    why = std::string("the cursor stayed ") + std::to_string(shape.width) + " wide with its hot spot at " +
          std::to_string(shape.hot_x) + "," + std::to_string(shape.hot_y) + ", not the " + wanted.name + " cursor's";
    return false;
}

// The middle of the pixels that `colour` picks out (the hut's teal); false when too few show.
template <class Colour>
bool find_colour(const rgb_picture &p, Colour colour, int &x, int &y)
{
    long sx = 0, sy = 0, n = 0;
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px)
            if (colour(&p.rgb[static_cast<size_t>((py * p.width + px) * 3)])) {
                sx += px;
                sy += py;
                ++n;
            }
    if (n < 30)
        return false;
    x = static_cast<int>(sx / n);
    y = static_cast<int>(sy / n);
    return true;
}

// The point that `colour` (the flower bed's purple) fills most around, a square of 21 pixels: inside a solid
// patch of it, away from what stands in front of it (the archer's stripes share the bed's purple, and his
// bow swings over its edge); false when too few show.
template <class Colour>
bool find_solid_colour(const rgb_picture &p, Colour colour, int &x, int &y)
{
    constexpr int r = 10;
    // Sums of the matches above and left of each pixel, for the count in any square at once.
    std::vector<int> sums(size_t(p.width + 1) * size_t(p.height + 1), 0);
    const auto sum_at = [&](int sx, int sy) -> int & { return sums[size_t(sy) * size_t(p.width + 1) + size_t(sx)]; };
    for (int py = 0; py < p.height; ++py)
        for (int px = 0; px < p.width; ++px)
            sum_at(px + 1, py + 1) = sum_at(px, py + 1) + sum_at(px + 1, py) - sum_at(px, py) +
                                     (colour(&p.rgb[static_cast<size_t>((py * p.width + px) * 3)]) ? 1 : 0);
    if (sum_at(p.width, p.height) < 30)
        return false;
    int best = -1;
    for (int py = r; py + r < p.height; ++py)
        for (int px = r; px + r < p.width; ++px) {
            const int n = sum_at(px + r + 1, py + r + 1) - sum_at(px - r, py + r + 1) - sum_at(px + r + 1, py - r) +
                          sum_at(px - r, py - r);
            if (n > best) {
                best = n;
                x = px;
                y = py;
            }
        }
    return best > 0;
}

bool purple(const uint8_t *c) { return c[0] > 90 && c[2] > 90 && c[1] * 2 < c[0] && c[1] * 2 < c[2]; }
bool teal(const uint8_t *c) { return c[1] > 90 && c[2] > 90 && c[0] * 2 < c[1] && std::abs(c[1] - c[2]) < 30; }

class CursorPick : public ::testing::TestWithParam<int> {};

TEST_P(CursorPick, TheCursorFollowsWhatIsUnderThePointerAndAClickHarvests)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_new_selection=" + std::to_string(GetParam())}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;
    std::this_thread::sleep_for(3s);   // the map, the actors and a few frames

    rgb_picture world;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), cursor_pick_logged_in_title, world, why)) << why;
    int fx = 0, fy = 0, hx = 0, hy = 0;
    ASSERT_TRUE(find_solid_colour(world, purple, fx, fy)) << "the flower bed is in view";
    ASSERT_TRUE(find_colour(world, teal, hx, hy)) << "the hut is in view";
    EXPECT_TRUE(cursor_becomes(hx, hy, enter_cursor, why)) << why;
    EXPECT_TRUE(cursor_becomes(fx, fy, harvest_cursor, why)) << why;
    // A click acts on the look its frame takes under it; on a loaded machine the archer's bow may swing over
    // the bed in that very frame, and the click goes to him instead: the bed is clicked again then.
    const size_t before = qd_test::read_file(server_log).size();
    bool harvested = false;
    for (int attempt = 0; attempt < 3 && !harvested; ++attempt) {
        if (attempt > 0) {
            EXPECT_TRUE(cursor_becomes(fx, fy, harvest_cursor, why)) << why;
        }
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), cursor_pick_logged_in_title, fx, fy, why)) << why;
        harvested = wait_for_text(server_log, "HARVEST " + std::to_string(flower_bed_id), 10s);
    }
    EXPECT_TRUE(harvested) << qd_test::read_file(server_log).substr(before);

    // Our own actor stands at the middle of the view (the window less the HUD's strips, 64 at the right and
    // 48 at the bottom); the ground near the bottom edge is open.
    EXPECT_TRUE(cursor_becomes((world.width - 64) / 2, (world.height - 48) / 2, eye_cursor, why)) << why;
    EXPECT_TRUE(cursor_becomes(world.width / 2 + 60, world.height * 3 / 4, walk_cursor, why)) << why;

    EXPECT_EQ(client.stop(), "");
}

// The archer stands at his range all the time; with the camera below his name is the one 73 pixels wide
// near the top of the view, and open grass lies to his right.
constexpr int archer_label_width = 73;
constexpr int open_grass_x = 580, open_grass_y = 150;

// The archer's clothes: strong colours, told from the grass, the sand beyond the island and the grey and
// brown checks of the training dummies.
bool archer_clothes(rgb c)
{
    const bool grass = c.g > c.r + 15 && c.g > c.b + 15;
    const bool sand = c.r > c.g && c.g > c.b + 15 && c.r < c.g + 30 && c.b < 100;
    return !grass && !sand && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 40;
}

TEST_P(CursorPick, AQuickClickOnACharacterTouchesHimWhereverThePointerRestedBefore)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) {
        write_client_state(documents, std::string(names_shown) + ", " + living_world_camera);
    };
    ASSERT_EQ(client.start({"--use_new_selection=" + std::to_string(GetParam())}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    std::string why;
    std::this_thread::sleep_for(3s);

    rgb_picture world;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), cursor_pick_logged_in_title, world, why)) << why;
    keep(world, "e2e_quick_click_world_" + std::to_string(GetParam()) + ".png");
    const std::vector<name_label> labels = name_labels(world);
    const auto archer = std::find_if(labels.begin(), labels.end(), [](const name_label &l) {
        return std::abs(l.width - archer_label_width) <= label_width_slack;
    });
    ASSERT_NE(archer, labels.end()) << "the archer's name is in view";
    // The middle of his clothes' strong colours under his name, where his drawing and his bow's swing cover
    // him in every frame; the pointer resting there shows an actor's cursor.
    long sum_x = 0, sum_y = 0, n = 0;
    for (int y = archer->y + 15; y < archer->y + 100; ++y)
        for (int x = archer->x - 25; x <= archer->x + 25; ++x)
            if (archer_clothes(at(world, x, y))) {
                sum_x += x, sum_y += y;
                ++n;
            }
    ASSERT_GT(n, 100) << "the archer's body under his name at " << archer->x << "," << archer->y;
    const int body_x = int(sum_x / n), body_y = int(sum_y / n);
    ASSERT_TRUE(cursor_becomes(body_x, body_y, talk_cursor, why)) << "over the archer at " << body_x << "," << body_y << ": " << why;

    const std::string touched = "TOUCH_PLAYER " + std::to_string(local_server::archery_range::archer_id) + "\n";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The pointer rests on the grass until the cursor says nothing is under it; then it goes to the
        // archer and clicks at once, a tenth of a second after it arrives, as a player does.
        ASSERT_TRUE(cursor_becomes(open_grass_x, open_grass_y, walk_cursor, why)) << why;
        std::this_thread::sleep_for(1s);
        const size_t before = qd_test::read_file(server_log).size();
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), cursor_pick_logged_in_title, body_x, body_y, why)) << why;
        EXPECT_TRUE(wait_for_text(server_log, touched, 10s)) << qd_test::read_file(server_log).substr(before);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(qd_test::read_file(server_log).find("MOVE_TO", before), std::string::npos)
            << "the click walked:\n" << qd_test::read_file(server_log).substr(before);
    }

    EXPECT_EQ(client.stop(), "");
}

INSTANTIATE_TEST_SUITE_P(BothMethods, CursorPick, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param ? std::string("ByColour") : std::string("ByPixelChange");
                         });

} // namespace
