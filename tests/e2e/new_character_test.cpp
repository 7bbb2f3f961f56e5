// Character creation end to end: from the login window's "New Character" button (the rules first, as in
// every run that has not shown them), the creation screen shows the preview actor on the creation map
// beside its black side panel; the Shirt's ">>" changes the preview's shirt colour and a turn key turns
// it (both read back from the X server); Done leads to the name and password page, where the name and
// the password are typed and Done is clicked twice; the local server creates the character and the client
// logs in with it, entering with the game's HUD (the right strip and the stats bar) and the recent chat
// lines over the view, though the console was never opened. A second client asking for the same name gets
// the server's refusal on its screen.
// The frames are kept as test_output/e2e_new_character_*.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;

const char *const login_title = "Quenvar Dovri";

std::string tail(const std::string &log) { return log.size() > 6000 ? log.substr(log.size() - 6000) : log; }

struct new_character_box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;   // inclusive; empty while x1 < x0
    bool empty() const { return x1 < x0; }
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
    void add(int x, int y)
    {
        if (empty()) {
            *this = {x, y, x, y};
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// The login window's "New Character" cell in its normal blue.
new_character_box new_character_button(const rgb_picture &p)
{
    new_character_box found;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(at(p, x, y), 0, 65, 165, 12))
                found.add(x, y);
    return found;
}

// The side panel's left edge: below its controls the panel is black from there to the window's right edge.
int panel_left(const rgb_picture &p)
{
    const auto dark_column = [&](int x) {
        for (int y = p.height * 6 / 10; y < p.height * 6 / 10 + 10; ++y) {
            const rgb c = at(p, x, y);
            if (c.r + c.g + c.b > 30)
                return false;
        }
        return true;
    };
    int x = p.width - 1;
    while (x > p.width / 2 && dark_column(x))
        --x;
    return x + 1;
}

// The shirts of the sample data come in four colours; a lit shirt keeps its hue.
enum shirt_class { shirt_red, shirt_blue, shirt_yellow, shirt_magenta, shirt_none };
shirt_class classify(rgb c)
{
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi < 60 || hi - lo < 60)
        return shirt_none;
    if (c.r == hi && c.g < c.r / 3 && c.b < c.r / 3)
        return shirt_red;
    if (c.b == hi && c.r < c.b / 3 && c.g < c.b / 2)
        return shirt_blue;
    if (c.r > 2 * c.b && c.g > 2 * c.b && std::abs(c.r - c.g) < hi / 5)
        return shirt_yellow;
    if (c.r > 2 * c.g && c.b > 2 * c.g && std::abs(c.r - c.b) < hi / 4)
        return shirt_magenta;
    return shirt_none;
}

std::array<int, 4> shirt_pixels(const rgb_picture &p, int right)
{
    std::array<int, 4> counts{};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < right; ++x) {
            const shirt_class k = classify(at(p, x, y));
            if (k != shirt_none)
                ++counts[size_t(k)];
        }
    return counts;
}

int dominant(const std::array<int, 4> &counts)
{
    const auto most = std::max_element(counts.begin(), counts.end());
    return *most >= 20 ? int(most - counts.begin()) : -1;
}

// How many pixels moved from one shirt colour to another between two frames.
int recoloured_pixels(const std::array<int, 4> &before, const std::array<int, 4> &after)
{
    int moved = 0;
    for (size_t k = 0; k < before.size(); ++k)
        moved += std::abs(after[k] - before[k]);
    return moved;
}

// The bottom edges of the panel's boxes (Gender, Race, Appearance): rows above the HUD's strip where
// the boxes' outline colour (0.77, 0.57, 0.39) runs nearly the panel's width, which the top edges with
// their captions and the rows of buttons do not.
std::vector<int> box_bottoms(const rgb_picture &p, int left)
{
    std::vector<int> rows;
    for (int y = 0; y < p.height * 9 / 10; ++y) {
        int n = 0;
        for (int x = left; x < p.width; ++x)
            n += near(at(p, x, y), 196, 145, 99, 14) ? 1 : 0;
        if (n > (p.width - left) * 85 / 100 && (rows.empty() || rows.back() < y - 3))
            rows.push_back(y);
    }
    return rows;
}

// The lowest thing drawn in the left and right halves of the panel, above the HUD's strip along the
// window's bottom and the panel's border: the Done and Back buttons.
new_character_box lowest_in(const rgb_picture &p, int x0, int x1)
{
    new_character_box found;
    int strip_top = p.height - 1;
    const int mid = (x0 + x1) / 2;
    while (strip_top > p.height / 2 && at(p, mid, strip_top).r + at(p, mid, strip_top).g + at(p, mid, strip_top).b > 30)
        --strip_top;
    int bottom = -1;
    for (int y = strip_top - 3; y > p.height / 2 && bottom < 0; --y)
        for (int x = x0; x < x1; ++x) {
            const rgb c = at(p, x, y);
            if (c.r + c.g + c.b > 150) {
                bottom = y;
                break;
            }
        }
    if (bottom < 0)
        return found;
    for (int y = bottom; y > bottom - 40; --y)
        for (int x = x0; x < x1; ++x) {
            const rgb c = at(p, x, y);
            if (c.r + c.g + c.b > 150)
                found.add(x, y);
        }
    return found;
}

int differing_pixels(const rgb_picture &a, const rgb_picture &b, int right)
{
    int n = 0;
    for (int y = 0; y < a.height && y < b.height; ++y)
        for (int x = 0; x < right; ++x) {
            const rgb p = at(a, x, y), q = at(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    return n;
}

// The stats bar sits 48 pixels above the bottom, 16 high; the pixels of its red material points gauge
// along its middle row.
int material_gauge(const rgb_picture &p)
{
    const int row = p.height - 48 + 8;
    int red = 0;
    for (int x = 0; x < p.width - 64; ++x) {
        const rgb c = at(p, x, row);
        red += c.r > 140 && c.g < 90 && c.b < 90 ? 1 : 0;
    }
    return red;
}

// The server channel's green1 text (its lightest shades) in the rows over the top of the view where the
// recent chat lines are drawn, left of the right strip.
int green_chat_text(const rgb_picture &p)
{
    return count_pixels(p, 0, 0, p.width - 64, 150, [](rgb c) {
        return near(c, 201, 254, 203, 40) || near(c, 145, 255, 150, 40);
    });
}

struct creation_run {
    qd_test::TempDir &home;
    const std::string &data;
    client_process run;
    std::string main_log;
    std::string why;
    rgb_picture shot;
    int panel = 0;

    bool click(int x, int y) { return click_in_window(std::getenv("DISPLAY"), login_title, x, y, why); }
    bool keys(int x, int y, const std::vector<std::string> &k)
    {
        return type_into_window_at(std::getenv("DISPLAY"), login_title, x, y, k, why);
    }
    bool capture() { return capture_window(std::getenv("DISPLAY"), login_title, shot, why); }
};

// Starts a client, opens the creation screen and accepts the rules shown first; the screen's frame in
// run.shot and the panel's left edge in run.panel.
void open_creation_screen(creation_run &c, const std::string &keep_as)
{
    c.run = start_client_on(c.data, c.home, {"--use_json_user_files_v1=1", "local"}, std::getenv("DISPLAY"));
    ASSERT_GT(c.run.pid, 0);
    ASSERT_NE(wait_for_main_loop(c.run), "") << qd_test::read_file(c.run.stderr_file);
    c.main_log = wait_until_connected(c.run);
    ASSERT_NE(c.main_log, "");
    new_character_box button;
    ASSERT_TRUE(wait_for_frame(login_title, c.shot, 30, [&](const rgb_picture &p) {
        button = new_character_button(p);
        return !button.empty() && button.x1 - button.x0 > 40;
    })) << "no New Character button on the login window";
    keep(c.shot, keep_as + "_login.png");
    ASSERT_TRUE(c.click(button.cx(), button.cy())) << c.why;
    // The rules come first, with a countdown of 15 seconds before Return accepts them.
    bool accepted = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !accepted && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(c.keys(-1, -1, {"Return"})) << c.why;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        accepted = qd_test::read_file(c.main_log).find("The rules were accepted") != std::string::npos;
    }
    if (!accepted && c.capture())
        keep(c.shot, keep_as + "_rules.png");
    ASSERT_TRUE(accepted) << "the rules window before the creation screen was never accepted\n"
                          << c.main_log << "\n" << tail(qd_test::read_file(c.main_log));
    const bool shown = wait_for_frame(login_title, c.shot, 60, [&](const rgb_picture &p) {
        c.panel = panel_left(p);
        return c.panel < p.width - 100 && dominant(shirt_pixels(p, c.panel)) >= 0;
    });
    if (c.shot.width > 0)
        keep(c.shot, keep_as);
    ASSERT_TRUE(shown) << "no creation screen with its panel and a shirted preview actor\n"
                       << qd_test::read_file(c.main_log).substr(0, 20000);
}

void stop(creation_run &c)
{
    kill(c.run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(c.run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(c.run.stderr_file);
}

// Types the name and password on the name and password page and clicks its Done twice.
void name_and_create(creation_run &c, const std::string &name)
{
    const int W = c.shot.width - c.panel;
    const int field_x = c.panel + W * 3 / 4, field_y = c.shot.height / 6;
    std::vector<std::string> keys;
    for (char ch : name)
        keys.push_back(std::isupper(static_cast<unsigned char>(ch))
                           ? "Shift_L+" + std::string(1, char(std::tolower(static_cast<unsigned char>(ch))))
                           : std::string(1, ch));
    keys.push_back("Tab");
    for (const char *part : {"s", "e", "c", "r", "e", "t", "1", "Tab", "s", "e", "c", "r", "e", "t", "1"})
        keys.push_back(part);
    ASSERT_TRUE(c.keys(field_x, field_y, keys)) << c.why;
    ASSERT_TRUE(c.capture()) << c.why;
    const new_character_box done = lowest_in(c.shot, c.panel + 2, c.panel + W / 2);
    ASSERT_FALSE(done.empty()) << "no Done button on the name and password page";
    ASSERT_TRUE(c.click(done.cx(), done.cy())) << c.why;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(c.click(done.cx(), done.cy())) << c.why;
}

} // namespace

TEST(NewCharacterEndToEnd, ADesignedCharacterIsCreatedAndLogsInAndItsNameIsThenTaken)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    server_process server;
    ASSERT_TRUE(start_server(data, home, server, {})) << qd_test::read_file(home.file("server_err.txt"));
    use_port_for_local_profile(data, server.port);
    write_client_state(home.path() + "/Documents");

    creation_run c{home, data, {}, "", "", {}, 0};
    open_creation_screen(c, "e2e_new_character_screen.png");
    if (HasFatalFailure())
        return;
    const std::array<int, 4> before = shirt_pixels(c.shot, c.panel);

    // The Shirt's ">>": the first look row of the Appearance box, which begins just below the Race box, and
    // the right column's arrow just inside the box's right edge.
    const std::vector<int> bottoms = box_bottoms(c.shot, c.panel);
    ASSERT_EQ(bottoms.size(), 3u) << "the bottom edges of the Gender, Race and Appearance boxes";
    ASSERT_TRUE(c.click(c.shot.width - 1 - 5 - 11, bottoms[1] + 27)) << c.why;
    rgb_picture changed;
    const bool recoloured = wait_for_frame(login_title, changed, 20, [&](const rgb_picture &p) {
        return recoloured_pixels(before, shirt_pixels(p, c.panel)) > 60;
    });
    keep(changed, "e2e_new_character_shirt.png");
    EXPECT_TRUE(recoloured) << "the Shirt's >> gives the preview another shirt colour";

    // Insert turns the preview actor.
    ASSERT_TRUE(c.keys(c.panel / 2, c.shot.height / 2, {"Insert"})) << c.why;
    rgb_picture turned;
    const bool turning = wait_for_frame(login_title, turned, 20, [&](const rgb_picture &p) {
        return differing_pixels(changed, p, c.panel) > 40;
    });
    keep(turned, "e2e_new_character_turned.png");
    EXPECT_TRUE(turning) << "Insert turns the preview actor";

    // The design page's Done leads to the name and password page.
    const new_character_box done = lowest_in(c.shot, c.panel + 2, c.panel + (c.shot.width - c.panel) / 2);
    ASSERT_FALSE(done.empty());
    ASSERT_TRUE(c.click(done.cx(), done.cy())) << c.why;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(c.capture()) << c.why;
    keep(c.shot, "e2e_new_character_name_page.png");
    name_and_create(c, "Quill");
    if (HasFatalFailure())
        return;
    const std::string server_log = home.file("server_err.txt");
    ASSERT_TRUE(wait_for_text(server_log, "created character Quill", std::chrono::seconds(30)))
        << qd_test::read_file(server_log) << tail(qd_test::read_file(c.main_log));
    EXPECT_TRUE(wait_for_text(server_log, "Quill logged in as actor", std::chrono::seconds(30)))
        << qd_test::read_file(server_log);
    rgb_picture world;
    // Once logged in, the creation screen is gone: no Advice window at the top.
    const auto advice_text = [](const rgb_picture &p) {
        int n = 0;
        for (int y = 8; y < 32; ++y)
            for (int x = 120; x < 410; ++x)
                n += at(p, x, y).r > 230 && at(p, x, y).g > 230 && at(p, x, y).b > 230 ? 1 : 0;
        return n;
    };
    const bool in_world = wait_for_frame("(Quill on local) Quenvar Dovri", world, 60,
                                         [&](const rgb_picture &p) { return advice_text(p) < 10; });
    EXPECT_TRUE(in_world) << "the window's title names the new character once logged in";
    // The game's HUD, not the creation screen's: the right strip's brown 64 pixels wide (where the creation
    // HUD has its wide grey band) and the stats bar's material points gauge above the icon bar.
    const bool game_hud = wait_for_frame("(Quill on local) Quenvar Dovri", world, 30, [](const rgb_picture &p) {
        return logged_in_client::world_drawn(p) && material_gauge(p) > 10;
    });
    if (world.width > 0)
        keep(world, "e2e_new_character_logged_in.png");
    EXPECT_TRUE(game_hud) << "the new character enters with the game's HUD: strip and stats bar";
    // This run showed the rules and never the console: the server's green welcome still shows over the view.
    EXPECT_GT(green_chat_text(world), 150) << "no chat line over the game view";
    stop(c);

    // A second client asking for the same name is refused with the server's text in red1 on its screen.
    qd_test::TempDir second_home;   // a documents folder of its own, so its log is its own
    write_client_state(second_home.path() + "/Documents");
    creation_run second{second_home, data, {}, "", "", {}, 0};
    open_creation_screen(second, "e2e_new_character_second_screen.png");
    if (HasFatalFailure())
        return;
    const new_character_box done2 = lowest_in(second.shot, second.panel + 2, second.panel + (second.shot.width - second.panel) / 2);
    ASSERT_TRUE(second.click(done2.cx(), done2.cy())) << second.why;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(second.capture()) << second.why;
    name_and_create(second, "Quill");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(wait_for_text(server_log, "CREATE_CHAR of Quill refused, the name is taken", std::chrono::seconds(30)))
        << qd_test::read_file(server_log);
    rgb_picture refused;
    const auto red_text = [&](const rgb_picture &p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const rgb px = at(p, x, y);
                n += near(px, 255, 179, 193, 30) ? 1 : 0;   // red1 of the text colours
            }
        return n;
    };
    const bool shown = wait_for_frame(login_title, refused, 20, [&](const rgb_picture &p) { return red_text(p) > 60; });
    keep(refused, "e2e_new_character_refused.png");
    EXPECT_TRUE(shown) << "the server's refusal in red in the chat and the error box";
    stop(second);
}
