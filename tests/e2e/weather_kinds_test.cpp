// Every kind of weather end to end: the client logged in to the local server with its showers off; the
// player types "#weather KIND" and the server starts that kind over the whole map (START_RAIN with the
// kind's number). The 3D view, read back from the window, then holds falling drops lighter than the
// island under them where the frames before it held none, in the kind's colour from the sample data's
// weather.xml. Frames are kept as test_output/e2e_weather_<kind>.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;

constexpr const char *weather_kinds_title = logged_in_client::game_title;

// The pixels of the 3D view (the window less the HUD's strips) that are clearly lighter in `after` than in
// `before`, and their mean colour in `after`. The weather dims the island's light, so what turns lighter
// is its drops (and now and then a walker or an arrow).
struct lighter {
    int pixels = 0;
    double r = 0, g = 0, b = 0;
};
lighter lighter_pixels(const rgb_picture &before, const rgb_picture &after)
{
    lighter l;
    if (before.width != after.width || before.height != after.height)
        return l;
    for (int y = 0; y < after.height - 48; ++y)
        for (int x = 0; x < after.width - 64; ++x) {
            const rgb p = at(before, x, y), q = at(after, x, y);
            if (q.r + q.g + q.b <= p.r + p.g + p.b + 60)
                continue;
            ++l.pixels;
            l.r += q.r, l.g += q.g, l.b += q.b;
        }
    if (l.pixels > 0)
        l.r /= l.pixels, l.g /= l.pixels, l.b /= l.pixels;
    return l;
}

// A kind and what the mean colour of its drops looks like, from its colour in the sample data's
// weather.xml: rain's blue-grey lines, snow's white and hail's blue-white, yellow sand, grey-brown dust
// and orange lava.
struct weather_kind {
    const char *name;
    bool (*looks_right)(const lighter &);
};

void PrintTo(const weather_kind &kind, std::ostream *out) { *out << kind.name; }

class WeatherKinds : public ::testing::TestWithParam<weather_kind> {};

// Pixels the falling drops make lighter, beyond twice those between two dry frames.
constexpr int falling_pixels = 400;

TEST_P(WeatherKinds, TheServersWeatherFallsInItsColour)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const weather_kind &kind = GetParam();
    logged_in_client client;
    client.environment = {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic"}};
    // Without eye candy the arrival's teleport is no light of its own; the island's showers never come.
    ASSERT_EQ(client.start({"--use_eye_candy=0", "--no_adjust_shadows=1"}, {"--showers-every", "0"}), "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    std::this_thread::sleep_for(1500ms);
    rgb_picture first, dry, wet;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), weather_kinds_title, first, why)) << why;
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), weather_kinds_title, dry, why)) << why;
    const int calm = lighter_pixels(first, dry).pixels;

    const std::string line = std::string("#weather ") + kind.name;
    ASSERT_TRUE(logged_in_client::keys(keys_typing(line)));
    ASSERT_TRUE(logged_in_client::keys({"Return"}));
    ASSERT_TRUE(wait_for_text(client.server_log, "COMMAND " + line, 20s)) << qd_test::read_file(client.server_log);
    lighter seen;
    const bool falls = wait_for_frame(weather_kinds_title, wet, 15, [&](const rgb_picture &p) {
        seen = lighter_pixels(dry, p);
        return seen.pixels > 2 * calm + falling_pixels && kind.looks_right(seen);
    });
    keep(wet, std::string("e2e_weather_") + kind.name + ".png");
    EXPECT_TRUE(falls) << seen.pixels << " pixels turned lighter (" << calm << " between two dry frames), their mean "
                       << seen.r << "," << seen.g << "," << seen.b;
    EXPECT_EQ(client.stop(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WeatherKinds,
    ::testing::Values(weather_kind{"rain", [](const lighter &l) { return l.b > l.r + 15; }},
                      weather_kind{"snow", [](const lighter &l) { return std::abs(l.r - l.b) < 25 && l.g < l.r + 40; }},
                      weather_kind{"hail", [](const lighter &l) { return l.b >= l.r - 5 && l.g < l.r + 40; }},
                      weather_kind{"sand", [](const lighter &l) { return l.r > l.b + 30 && l.g > l.b + 10; }},
                      weather_kind{"dust", [](const lighter &l) { return l.r > l.b + 5 && l.r < l.g + 30; }},
                      weather_kind{"lava", [](const lighter &l) { return l.r > l.g + 40 && l.r > l.b + 60; }}),
    [](const ::testing::TestParamInfo<weather_kind> &info) { return std::string(info.param.name); });

} // namespace
