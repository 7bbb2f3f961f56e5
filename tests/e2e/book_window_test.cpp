// A server book end to end: the local game server, asked to open its library's book at log-in, sends the
// first of its three pages by READ_BOOK; the client, logged in through its login window as a player does,
// shows it in the book window, read back from the X server where the layout puts the open book, the
// picture and the text; a click on the window's next arrow, sent through XTest, turns the spread, and the
// server's log shows the page request that turning to the end of what has arrived makes. The picture is
// kept as test_output/e2e_book_window.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

// The sample data's parchment and the picture's sky and grass; the book's text is dark brown on parchment.
const rgb parchment = {236, 222, 186}, sky = {90, 150, 230}, grass = {60, 150, 50};
bool is_text(rgb c) { return c.r < 170 && c.g < 150 && c.b < 130 && c.r > c.b; }

// The book window's client area is at (100, 100); its left page at (41, 29) in it, the right one 244 further.
constexpr int page_left = 100 + 41, page_top = 100 + 29, page_right = page_left + 244;

// The book window at any spread: the parchment left of the left page.
bool book_open(const rgb_picture &p)
{
    return p.width >= 800 && p.height >= 600 && near(at(p, page_left - 4, page_top + 120), parchment, 12);
}

// Its first spread, with the picture.
bool book_shown(const rgb_picture &p) { return book_open(p) && near(at(p, page_left + 106, page_top + 110), sky, 12); }

} // namespace

TEST(BookWindowEndToEnd, TheServersBookOpensInTheBookWindowAndTurningItAsksForTheNextPage)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}, {"--book-at-log-in", "1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &main_log = client.main_log;
    std::string why;

    const std::string title = logged_in_client::game_title;
    rgb_picture shot;
    bool shown = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !shown && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = capture_window(std::getenv("DISPLAY"), title, shot, why) && book_shown(shot);
    }
    const std::string &server_log_file = client.server_log;
    if (shot.width > 0)
        keep(shot, "e2e_book_window.png");
    const rgb corner = shot.width >= 800 ? at(shot, page_left - 4, page_top + 120) : rgb{-1, -1, -1};
    const rgb middle = shot.width >= 800 ? at(shot, page_left + 106, page_top + 110) : rgb{-1, -1, -1};
    ASSERT_TRUE(shown) << "the book window never showed: " << why << " (" << shot.width << " x " << shot.height
                       << ", page corner " << corner.r << " " << corner.g << " " << corner.b << ", picture " << middle.r
                       << " " << middle.g << " " << middle.b << ")\n"
                       << qd_test::read_file(server_log_file) << qd_test::read_file(main_log).substr(0, 20000);
    EXPECT_NE(qd_test::read_file(server_log_file).find("the library's book opens at log-in"), std::string::npos);

    {
        SCOPED_TRACE("the first spread");
        // The picture at (56, 96) of 100 x 64 on the left page, sky over grass.
        EXPECT_TRUE(near(at(shot, page_left + 106, page_top + 110), sky, 12));
        EXPECT_TRUE(near(at(shot, page_left + 106, page_top + 145), grass, 12));
        // Text between the title and the band the picture reserves (10 above it), below that band, and on
        // the right page; never beside the picture.
        EXPECT_GT(count_pixels(shot, page_left, page_top + 40, page_left + 212, page_top + 86, is_text), 50);
        EXPECT_GT(count_pixels(shot, page_left, page_top + 172, page_left + 212, page_top + 240, is_text), 50);
        EXPECT_GT(count_pixels(shot, page_right, page_top, page_right + 212, page_top + 80, is_text), 50);
        EXPECT_EQ(count_pixels(shot, page_left + 160, page_top + 96, page_left + 212, page_top + 160, is_text), 0);
        EXPECT_EQ(count_pixels(shot, page_left, page_top + 87, page_left + 212, page_top + 95, is_text), 0);
    }

    // The next arrow ends 10 pixels from the window's right edge, on the link row 2 pixels under the pages'
    // area of 300 and its margin: its box starts at y 302 of the window, whatever the font. Turning spreads
    // until the shown one is the last that has arrived asks the server for page 1.
    const std::string request = "REQUEST_BOOK_PAGE book 1 page 1";
    bool asked = false;
    for (int click = 0; click < 6 && !asked; ++click) {
        ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, 100 + 530 - 10 - 3, 100 + 302 + 5, why)) << why;
        for (int i = 0; i < 40 && !asked; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            asked = qd_test::read_file(server_log_file).find(request) != std::string::npos;
        }
    }
    EXPECT_TRUE(asked) << qd_test::read_file(server_log_file);
    // The frame after the click shows the turned spread: no picture, text on the left page.
    const auto sky_pixels = [](const rgb_picture &p) {
        return count_pixels(p, page_left + 56, page_top + 96, page_left + 156, page_top + 160,
                     [](rgb c) { return near(c, sky, 12); });
    };
    rgb_picture turned;
    bool turned_shown = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !turned_shown && std::chrono::steady_clock::now() < until;) {
        turned_shown = capture_window(std::getenv("DISPLAY"), title, turned, why) && sky_pixels(turned) == 0;
        if (!turned_shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(turned_shown) << "the spread has turned past the picture's page: " << why;
    if (turned_shown) {
        EXPECT_TRUE(near(at(turned, page_left - 4, page_top + 120), parchment, 12)) << "still the book window";
        EXPECT_GT(count_pixels(turned, page_left, page_top, page_left + 212, page_top + 80, is_text), 50);
    }

    EXPECT_EQ(client.stop(), "");
    EXPECT_EQ(qd_test::read_file(main_log).find("read_network_book"), std::string::npos)
        << "no READ_BOOK went wrong";
}

// The reader who only ever clicks "->" reaches every page of the server's book: each spread that is the
// last to have arrived asks for the next server page, also one whose new page filled no new spread. The
// book used again (the book item, on its item key) is named by the server, and the client shows the copy
// it holds: it asks for no page again and its copy does not grow, so the same spreads follow.
TEST(BookWindowEndToEnd, NextArrowsAloneReachEveryPageAndTheBookUsedAgainIsTheSameCopy)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1"}, {"--book-at-log-in", "1"}), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string title = logged_in_client::game_title;
    std::string why;
    rgb_picture shot;
    ASSERT_TRUE(wait_for_frame(title, shot, 60, book_shown)) << "the book window never showed";

    // The next arrow's box starts 10 pixels from the window's right edge, on the link row at y 302.
    const auto click_next = [&] {
        return click_in_window(std::getenv("DISPLAY"), title, 100 + 530 - 10 - 3, 100 + 302 + 5, why);
    };
    const auto log_of_server = [&] { return qd_test::read_file(client.server_log); };
    const auto next_arrow_shown = [](const rgb_picture &p) {
        return count_pixels(p, 100 + 530 - 40, 100 + 302, 100 + 530 - 8, 100 + 318,
                            [](rgb c) { return c.r > 150 && c.g > 100 && c.b < 140 && c.r > c.b + 40; }) > 3;
    };
    int clicks = 0;
    for (; clicks < 12 && log_of_server().find("REQUEST_BOOK_PAGE book 1 page 2") == std::string::npos; ++clicks) {
        // Each click only once the arrow is there: a page on its way brings it.
        ASSERT_TRUE(wait_for_frame(title, shot, 20, next_arrow_shown))
            << "no next arrow after " << clicks << " clicks\n" << log_of_server();
        ASSERT_TRUE(click_next()) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    keep(shot, "e2e_book_window_last_spread.png");
    const std::string asked = log_of_server();
    EXPECT_NE(asked.find("REQUEST_BOOK_PAGE book 1 page 1"), std::string::npos) << asked;
    EXPECT_NE(asked.find("REQUEST_BOOK_PAGE book 1 page 2"), std::string::npos)
        << "the third page was never asked for with " << clicks << " clicks on ->\n" << asked;
    EXPECT_EQ(asked.find("REQUEST_BOOK_PAGE book 1 page 0"), std::string::npos) << asked;

    // The whole book has arrived: "->" to its last spread, then close it with [X] at the row's middle.
    for (int more = 0; more < 6 && wait_for_frame(title, shot, 3, next_arrow_shown); ++more) {
        ASSERT_TRUE(click_next()) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ASSERT_TRUE(wait_for_frame(title, shot, 10, book_open));
    const rgb_picture last_spread = shot;
    const auto left_page_text = [](const rgb_picture &p) {
        return count_pixels(p, page_left, page_top, page_left + 212, page_top + 240, is_text);
    };
    ASSERT_TRUE(click_in_window(std::getenv("DISPLAY"), title, 100 + 265, 100 + 302 + 5, why)) << why;
    ASSERT_TRUE(wait_for_frame(title, shot, 10, [](const rgb_picture &p) { return !book_open(p); }))
        << "the close mark left the book shown";

    // The book item lies in pack slot 0, which the first item key (ctrl+1) uses.
    const size_t before_use = log_of_server().size();
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Control_L+1"}, why)) << why;
    ASSERT_TRUE(wait_for_text(client.server_log, "USE_INVENTORY_ITEM 0, a book", std::chrono::seconds(10)))
        << log_of_server();
    ASSERT_TRUE(wait_for_frame(title, shot, 20, book_open)) << "the book did not open again";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(wait_for_frame(title, shot, 10, book_open));
    keep(shot, "e2e_book_window_again.png");
    EXPECT_EQ(log_of_server().substr(before_use).find("REQUEST_BOOK_PAGE"), std::string::npos)
        << "the client holds the book: " << log_of_server().substr(before_use);
    // Shown where it was left, the last spread: a copy grown by the first page again would have a next arrow.
    EXPECT_FALSE(next_arrow_shown(shot));
    EXPECT_NEAR(left_page_text(shot), left_page_text(last_spread), 20) << "the spread it was closed at";

    EXPECT_EQ(client.stop(), "");
    EXPECT_EQ(qd_test::read_file(client.main_log).find("read_network_book"), std::string::npos);
}
