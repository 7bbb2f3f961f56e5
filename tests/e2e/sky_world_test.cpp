// The client logged in to the local game server through its login window with the server's clock fast:
// the light of the world follows the server's game hours, and the server's rain falls in front of the
// camera. Frames are kept as test_output/e2e_sky_<name>.png in the build folder.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

// A client logged in to a server started with `options`; `logged_in` false with `why` when it did not get
// that far.
struct sky_client : logged_in_client {
    bool logged_in = false;
    std::string why;

    explicit sky_client(const std::vector<std::string> &options)
    {
        environment = {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic"}};
        // Without eye candy: the teleport and the teleporter's column would be as light as the rain. The
        // shadows stay when a loaded machine drops the frame rate, so that the ground keeps its light.
        why = start({"--use_json_user_files_v1=1", "--use_eye_candy=0", "--no_adjust_shadows=1"}, options);
        if (why.empty())
            why = log_in();
        logged_in = why.empty();
    }
    bool capture(rgb_picture &p, const std::string &name)
    {
        if (!capture_window(std::getenv("DISPLAY"), game_title, p, why))
            return false;
        keep(p, "e2e_sky_" + name + ".png");
        return true;
    }
};

struct mean_colour {
    double r = 0, g = 0, b = 0;
};

// The mean colour of the 3D view (the window less the HUD's strips, 64 pixels at the right and 48 at the
// bottom).
mean_colour view_colour(const rgb_picture &p)
{
    mean_colour m;
    const int w = p.width - 64, h = p.height - 48;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
            m.r += c[0], m.g += c[1], m.b += c[2];
        }
    const double n = double(w) * h;
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

double difference(const mean_colour &a, const mean_colour &b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels of the light blue-grey of the sample rain's lines.
int rain_pixels(const rgb_picture &p)
{
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
        n += r > 90 && g > 120 && b > 150 && b >= g && g >= r && b - r < 110;
    }
    return n;
}

} // namespace

// A game minute in 0.12 s from the morning the server starts at (minute 60): a frame late in the morning
// (minute 140) and one a game hour later, as the light of the sample sky turns from the white of noon
// (minute 120) to the orange of dusk (205): the island darkens, its blue most of all.
TEST(SkyWorld, TheLightFollowsTheServersGameHours)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    sky_client c({"--game-second-ms", "2"});
    ASSERT_TRUE(c.logged_in) << c.why;
    // Past minute 150 the hour after it would run on into the night, whose light changes little.
    if (steady::now() + 500ms > c.server.listening_at + 150 * 120ms)
        GTEST_SKIP() << "the log-in took until the afternoon; a machine this slow cannot show the late morning";
    std::this_thread::sleep_until(std::max(steady::now() + 500ms, c.server.listening_at + 80 * 120ms));
    rgb_picture first, later;
    ASSERT_TRUE(c.capture(first, "first")) << c.why;
    std::this_thread::sleep_for(60 * 120ms);
    ASSERT_TRUE(c.capture(later, "an_hour_later")) << c.why;
    const mean_colour a = view_colour(first), b = view_colour(later);
    const std::string seen = "from " + std::to_string(a.r) + "," + std::to_string(a.g) + "," + std::to_string(a.b) +
                             " to " + std::to_string(b.r) + "," + std::to_string(b.g) + "," + std::to_string(b.b) +
                             " (see test_output/e2e_sky_*.png)";
    EXPECT_GT(difference(a, b), 15.0) << seen;
    EXPECT_GT(a.b - b.b, 5.0) << seen;
}

// A game minute in 1.2 s and a shower every ten game minutes: the rain starts 12 s after the server and
// fades in over 10 s; a frame a few seconds into it shows its lines, which a dry frame after the log-in
// (once the arrival's teleport has faded) does not.
TEST(SkyWorld, TheServersRainIsDrawn)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    sky_client c({"--game-second-ms", "20", "--showers-every", "10"});
    ASSERT_TRUE(c.logged_in) << c.why;
    std::this_thread::sleep_for(2500ms);
    if (steady::now() > c.server.listening_at + 11s)
        GTEST_SKIP() << "the log-in took until the shower; a machine this slow cannot show a dry frame first";
    rgb_picture dry;
    ASSERT_TRUE(c.capture(dry, "dry")) << c.why;
    std::this_thread::sleep_until(c.server.listening_at + 17s);
    rgb_picture wet;
    ASSERT_TRUE(c.capture(wet, "rain")) << c.why;
    EXPECT_GT(rain_pixels(wet), rain_pixels(dry) + 1000)
        << "dry " << rain_pixels(dry) << ", see test_output/e2e_sky_dry.png and e2e_sky_rain.png";
}

// A run that starts at game minute 240 (`--start-minute`) is at night from its first frame: the island
// lies in the night's dim light, far darker than the morning's a run starts at by default (the first test
// above sees the morning's view at a mean of well over 200 in the three channels together).
TEST(SkyWorld, ARunStartedAtNightIsDarkFromItsFirstFrame)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    sky_client c({"--start-minute", "240", "--showers-every", "0"});
    ASSERT_TRUE(c.logged_in) << c.why;
    std::this_thread::sleep_for(1s);
    rgb_picture night;
    ASSERT_TRUE(c.capture(night, "night")) << c.why;
    const mean_colour m = view_colour(night);
    EXPECT_LT(m.r + m.g + m.b, 150.0) << m.r << "," << m.g << "," << m.b << " (see test_output/e2e_sky_night.png)";
}
