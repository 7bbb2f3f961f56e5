// The icon bar in a real run: the client logs in to the local server and draws the sample data's main icon
// set along the bottom-left of its window. Read back from the X server, every icon shows its numbered cell
// of the button sheet at the place the layout gives it (the walk icon lit, the hidden "chat" icon and the
// bad element left out), and a click on each icon sets its action mode, sits down and stands up, opens and
// closes its window (its title bar appears and the icon lights), switches to the map and the console views,
// or runs its command on the server.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

const char *const icon_bar_logged_in_title = "(tester on local) Quenvar Dovri";

// The bar of the sample main_icon_window.xml, left to right: each icon's name, normal and lit cell.
struct bar_icon {
    const char *name;
    int image, alt;
};
constexpr bar_icon sample_bar[] = {
    {"walk", 0, 18},     {"sit", 7, 25},      {"look", 2, 20},  {"use", 15, 35},   {"attack", 5, 23},
    {"invent", 11, 29},  {"spell", 9, 27},    {"manu", 12, 50}, {"emotewin", 45, 44}, {"quest", 19, 21},
    {"map", 36, 37},     {"buddy", 48, 49},   {"stats", 13, 33}, {"console", 1, 28}, {"help", 39, 38},
    {"opts", 14, 34},    {"who", 30, 31},
};
constexpr int icon_count = int(std::size(sample_bar));
static_assert(icon_count * 32 == sample_icon_bar_len);
constexpr int walk = 0, sit = 1, quest_icon = 9, map_icon = 10, console_icon = 13, command_icon = 16;

// The flat colour of a cell of the sample button sheet (tools/sample_data/windows.cpp) in its top-left
// quarter, which its number written in the lower half leaves alone.
rgb cell_colour(int cell) { return {cell * 37 % 200 + 40, cell * 71 % 200 + 40, cell * 113 % 200 + 40}; }

bool near(rgb a, rgb b) { return std::abs(a.r - b.r) <= 14 && std::abs(a.g - b.g) <= 10 && std::abs(a.b - b.b) <= 14; }

// The cell icon i shows: the colour of a texel in its top-left quarter.
rgb shown(const rgb_picture &p, int i) { return at(p, i * 32 + 6, p.height - 32 + 6); }
bool shows(const rgb_picture &p, int i, int cell) { return near(shown(p, i), cell_colour(cell)); }

bool title_blue(rgb c) { return std::abs(c.r - 82) <= 16 && std::abs(c.g - 81) <= 16 && std::abs(c.b - 214) <= 20; }
int title_pixels(const rgb_picture &p)
{
    int n = 0;
    for (int y = 0; y < p.height - 49; ++y)
        for (int x = 0; x < p.width - 64; ++x)
            n += title_blue(at(p, x, y)) ? 1 : 0;
    return n;
}

std::string describe(const rgb_picture &p, int i)
{
    const rgb c = shown(p, i);
    char text[96];
    std::snprintf(text, sizeof(text), "%s shows %d,%d,%d", sample_bar[i].name, c.r, c.g, c.b);
    return text;
}

class Bar {
public:
    explicit Bar(const std::string &server_log) : server_log_(server_log) {}

    // Clicks icon i, then takes the pointer off the bar: the icon under it is drawn lit whatever its state.
    bool click(int i)
    {
        std::string why;
        const bool ok = click_in_window(std::getenv("DISPLAY"), icon_bar_logged_in_title, i * 32 + 16, height_ - 12, why) &&
                        move_pointer_in_window(std::getenv("DISPLAY"), icon_bar_logged_in_title, 400, 120, why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }
    template <typename F> bool frame(F done, int seconds = 20) { return wait_for_frame(icon_bar_logged_in_title, shot, seconds, done); }
    bool server_said(const std::string &line) { return wait_for_text(server_log_, line, 30s); }

    rgb_picture shot;
    int height_ = 0;

private:
    std::string server_log_;
};

} // namespace

TEST(IconBarEndToEnd, EachIconShowsItsCellAndOpensItsWindowOrMode)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    ASSERT_EQ(client.start(), "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &server_log = client.server_log;
    const std::string &main_log = client.main_log;
    std::string why;
    Bar bar(server_log);

    // Every icon at its place, the walk mode's lit; beyond the last the strip shows again.
    const auto drawn = [](const rgb_picture &p) {
        for (int i = 0; i < icon_count; ++i)
            if (!shows(p, i, i == walk ? sample_bar[i].alt : sample_bar[i].image))
                return false;
        return true;
    };
    const bool ready = bar.frame(drawn, 60);
    keep(bar.shot, "e2e_icon_bar.png");
    ASSERT_TRUE(ready) << [&] {
        std::string all;
        for (int i = 0; i < icon_count; ++i)
            all += describe(bar.shot, i) + "; ";
        return all;
    }();
    bar.height_ = bar.shot.height;
    EXPECT_FALSE(shows(bar.shot, icon_count, sample_bar[icon_count - 1].image)) << "nothing after the last icon";
    const std::string client_log = qd_test::read_file(main_log);
    EXPECT_NE(client_log.find("icon window factory: xml field error"), std::string::npos) << "the bad element";
    EXPECT_EQ(client_log.find("Using default main icons"), std::string::npos);

    // The action modes: the clicked one lights, the one before goes out.
    int lit = walk;
    for (const int i : {2, 3, 4, walk}) {
        SCOPED_TRACE(sample_bar[i].name);
        ASSERT_TRUE(bar.click(i));
        const bool switched = bar.frame([&](const rgb_picture &p) {
            return shows(p, i, sample_bar[i].alt) && (lit == i || shows(p, lit, sample_bar[lit].image));
        });
        keep(bar.shot, std::string("e2e_icon_") + sample_bar[i].name + ".png");
        EXPECT_TRUE(switched) << describe(bar.shot, i);
        lit = i;
    }

    // Sitting: the key binding goes to the server, whose answer turns the icon to standing up; a click on
    // that stands up again. The connection drops a sit or stand sent less than 1.5 s of the client's time
    // after the last one it sent, so a click that came too soon is repeated while the icon still stands.
    ASSERT_TRUE(bar.click(sit));
    EXPECT_TRUE(bar.server_said("SIT_DOWN 1"));
    constexpr int stand_image = 8;
    ASSERT_TRUE(bar.frame([](const rgb_picture &p) { return shows(p, sit, stand_image); })) << describe(bar.shot, sit);
    keep(bar.shot, "e2e_icon_sit.png");
    bool stood = false;
    for (int tries = 0; tries < 10 && !stood; ++tries) {
        ASSERT_TRUE(bar.frame([](const rgb_picture &) { return true; }));
        if (!shows(bar.shot, sit, stand_image))
            break;
        ASSERT_TRUE(bar.click(sit));
        stood = wait_for_text(server_log, "SIT_DOWN 0", 3s);
    }
    EXPECT_TRUE(stood || bar.server_said("SIT_DOWN 0")) << qd_test::read_file(server_log);
    EXPECT_TRUE(bar.frame([](const rgb_picture &p) { return shows(p, sit, sample_bar[sit].image); }))
        << "standing: " << describe(bar.shot, sit);
    EXPECT_EQ(qd_test::read_file(server_log).find("SIT_DOWN 1", qd_test::read_file(server_log).find("SIT_DOWN 0")),
              std::string::npos)
        << "no second sit";

    // The map and the console replace the game's view while their icon is lit; a second click comes back.
    for (const int i : {map_icon, console_icon}) {
        SCOPED_TRACE(sample_bar[i].name);
        ASSERT_TRUE(bar.click(i));
        const bool switched = bar.frame([&](const rgb_picture &p) { return shows(p, i, sample_bar[i].alt); });
        keep(bar.shot, std::string("e2e_icon_") + sample_bar[i].name + ".png");
        EXPECT_TRUE(switched) << describe(bar.shot, i);
        ASSERT_TRUE(bar.click(i));
        EXPECT_TRUE(bar.frame([&](const rgb_picture &p) { return shows(p, i, sample_bar[i].image); }))
            << "back: " << describe(bar.shot, i);
    }

    // The command icon's line runs through its queue to the server.
    ASSERT_TRUE(bar.click(command_icon));
    EXPECT_TRUE(bar.server_said("COMMAND #who")) << qd_test::read_file(server_log);

    // The windows: a click opens the window (a title bar appears, the icon lights), a second closes it.
    for (const int i : {5, 6, 7, 8, 11, 12, 14, 15, quest_icon}) {
        SCOPED_TRACE(sample_bar[i].name);
        ASSERT_TRUE(bar.frame([&](const rgb_picture &p) { return shows(p, i, sample_bar[i].image); }));
        const int before = title_pixels(bar.shot);
        ASSERT_TRUE(bar.click(i));
        // The quest list opens over the quest icon itself: there the title bars tell.
        const bool opened = bar.frame([&](const rgb_picture &p) {
            return (i == quest_icon || shows(p, i, sample_bar[i].alt)) && title_pixels(p) > before + 30;
        });
        keep(bar.shot, std::string("e2e_icon_") + sample_bar[i].name + ".png");
        EXPECT_TRUE(opened) << describe(bar.shot, i) << ", title pixels " << title_pixels(bar.shot) << " from " << before;
        // The quest log brings its quest list over the bar's middle: its key closes both.
        if (i == quest_icon)
            ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), icon_bar_logged_in_title, {"Control_L+g"}, why)) << why;
        else
            ASSERT_TRUE(bar.click(i));
        EXPECT_TRUE(bar.frame([&](const rgb_picture &p) { return shows(p, i, sample_bar[i].image); }))
            << "closed again: " << describe(bar.shot, i);
    }

    EXPECT_EQ(client.stop(), "");
}
