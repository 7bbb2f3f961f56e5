// The minimap in a real run: each press of its key (alt+m) opens or closes it over the game view, and it
// still does after the map view and back and in first-person view; open, it comes back with the game view
// after the map view. It opens at its default place in the top right of the view, a disc whose rim is
// black where the map's picture ends; the island's grass and sea there hold no such black. The frames are kept as test_output/e2e_minimap_*.png.
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const minimap_title = logged_in_client::game_title;

// The black pixels of the view's top right quarter, left of the right strip.
int black_in_top_right(const rgb_picture &p)
{
    return count_pixels(p, p.width / 2, 0, p.width - 64, p.height / 2,
                        [](rgb c) { return std::max({c.r, c.g, c.b}) < 30; });
}

constexpr int minimap_black = 1500;   // the rim alone is some 4,000 pixels at the default size

// Presses the key once and waits for the minimap to be shown or gone; "" when it is, else what was seen.
std::string press_and_expect(const std::string &key, bool shown, const std::string &picture)
{
    if (!logged_in_client::keys({key}))
        return "the key could not be pressed";
    rgb_picture frame;
    const bool seen = wait_for_frame(minimap_title, frame, 10, [shown](const rgb_picture &p) {
        return (black_in_top_right(p) > minimap_black) == shown;
    });
    keep(frame, picture);
    return seen ? "" : std::to_string(black_in_top_right(frame)) + " black pixels where the minimap stands";
}

} // namespace

TEST(Minimap, EachPressOfItsKeyOpensOrClosesItAfterTheMapViewAndInFirstPerson)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(2s);
    rgb_picture before;
    std::string why;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), minimap_title, before, why)) << why;
    ASSERT_LT(black_in_top_right(before), minimap_black / 3) << "black in the scene where the minimap opens";

    EXPECT_EQ(press_and_expect("Alt_L+m", true, "e2e_minimap_opened.png"), "") << "alt+m opens it";
    EXPECT_EQ(press_and_expect("Alt_L+m", false, "e2e_minimap_closed.png"), "") << "alt+m closes it";

    // The map view and back (the minimap closed), then the key again.
    ASSERT_TRUE(logged_in_client::keys({"Tab"}));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(logged_in_client::keys({"Tab"}));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(press_and_expect("Alt_L+m", true, "e2e_minimap_after_map.png"), "") << "after the map view";
    // Open, it comes back with the game view after the map view.
    ASSERT_TRUE(logged_in_client::keys({"Tab"}));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(logged_in_client::keys({"Tab"}));
    rgb_picture back;
    EXPECT_TRUE(wait_for_frame(minimap_title, back, 10, [](const rgb_picture &p) { return black_in_top_right(p) > minimap_black; }))
        << "the open minimap did not come back after the map view";
    keep(back, "e2e_minimap_back_from_map.png");

    // First-person view, the minimap open: closed and opened again.
    ASSERT_TRUE(logged_in_client::keys({"Alt_L+f"}));
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(press_and_expect("Alt_L+m", false, "e2e_minimap_first_person_closed.png"), "") << "in first person";
    EXPECT_EQ(press_and_expect("Alt_L+m", true, "e2e_minimap_first_person.png"), "") << "in first person";
    EXPECT_EQ(client.stop(), "");
}
