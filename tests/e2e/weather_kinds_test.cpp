// Every kind of weather end to end: the client logged in to the local server with its showers off; the
// player types "#weather KIND" and the server starts that kind over the whole map (START_RAIN with the
// kind's number). The 3D view, read back from the window, then holds falling drops lighter than the
// island under them where the frames before it held none, in the kind's colour from the sample data's
// weather.xml. Frames are kept as test_output/e2e_weather_<kind>.png. And a thunder in a night's hail:
// the flash lights the view, and the thunder is heard in what OpenAL Soft mixes once its sound has come
// the strike's distance.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"
#include "support/wave_file.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// With `colour`, only the pixels whose own colour it accepts count: the guard's speech bubbles, grey and
// large, come and go over the view with the archer's hits and can outweigh the drops in the mean.
lighter lighter_pixels(const rgb_picture &before, const rgb_picture &after,
                       bool (*colour)(const lighter &) = nullptr)
{
    lighter l;
    if (before.width != after.width || before.height != after.height)
        return l;
    for (int y = 0; y < after.height - 48; ++y)
        for (int x = 0; x < after.width - 64; ++x) {
            const rgb p = at(before, x, y), q = at(after, x, y);
            if (q.r + q.g + q.b <= p.r + p.g + p.b + 60)
                continue;
            if (colour != nullptr && !colour(lighter{1, double(q.r), double(q.g), double(q.b)}))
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
    lighter seen, in_colour;
    const bool falls = wait_for_frame(weather_kinds_title, wet, 15, [&](const rgb_picture &p) {
        seen = lighter_pixels(dry, p);
        if (seen.pixels > 2 * calm + falling_pixels && kind.looks_right(seen))
            return true;
        in_colour = lighter_pixels(dry, p, kind.looks_right);
        return in_colour.pixels > 2 * calm + falling_pixels;
    });
    keep(wet, std::string("e2e_weather_") + kind.name + ".png");
    EXPECT_TRUE(falls) << seen.pixels << " pixels turned lighter (" << calm << " between two dry frames), their mean "
                       << seen.r << "," << seen.g << "," << seen.b << "; " << in_colour.pixels
                       << " of them in the kind's colour";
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

// The mean brightness of the 3D view (the window less the HUD's strips), its three channels summed.
double view_brightness(const rgb_picture &p)
{
    double sum = 0.0;
    for (int y = 0; y < p.height - 48; ++y)
        for (int x = 0; x < p.width - 64; ++x) {
            const rgb c = at(p, x, y);
            sum += c.r + c.g + c.b;
        }
    return sum / (double(p.width - 64) * double(p.height - 48));
}

// Every thunder of the sample data plays sound/thunder.ogg, a sine of 70 Hz; the island's background
// sounds, of the same gain group, are tones of 220 and 260 Hz.
constexpr double thunder_hz = 70.0;

// The loudest thunder tone over frames [from, to), in windows of a tenth of a second.
double loudest_thunder(const qd_test::wave_data &wave, size_t from, size_t to)
{
    const size_t window = size_t(wave.rate / 10);
    double most = 0.0;
    for (size_t at = from; window > 0 && at + window <= std::min(to, wave.frames.size()); at += window / 2)
        most = std::max(most, qd_test::wave_tone_rms(wave, at, at + window, thunder_hz));
    return most;
}

// A night run (the flash replaces the moon's light only at night) in hail, whose thunders the island's
// rain map lets fall, without the rain's sound: the player types "#thunder" and the server sends THUNDER.
// A frame within a few seconds is far brighter than the frames of the hail before it. The strike falls 50
// to 150 units from the camera along each axis, so its thunder comes 0.7 to 2.2 s after it: nothing of it
// in the 0.6 s after the server sent the message, then loud within 2.5 s of the flash.
TEST(Thunder, TheFlashLightsTheNightAndTheThunderIsHeardAfterItsDistance)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    const std::string wave = client.home.file("mixed.wav");
    qd_test::use_quiet_openal(wave);
    client.environment = {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic"}};
    ASSERT_EQ(client.start({"--use_eye_candy=0", "--no_adjust_shadows=1", "--disable_sound=0", "--enable_sound=1",
                            "--enable_music=0", "--enviro_gain=1", "--crowd_gain=0", "--walking_gain=0",
                            "--client_gain=0", "--gamewin_gain=0", "--warn_gain=0", "--actor_gain=0"},
                           {"--start-minute", "240"}),
              "");
    ASSERT_EQ(client.log_in(), "");
    ASSERT_TRUE(logged_in_client::keys(keys_typing("#weather hail")));
    ASSERT_TRUE(logged_in_client::keys({"Return"}));
    ASSERT_TRUE(wait_for_text(client.server_log, "COMMAND #weather hail", 20s)) << qd_test::read_file(client.server_log);
    std::this_thread::sleep_for(3s);   // the hail's fade of 2 s
    std::string why;
    rgb_picture p;
    double brightest = 0.0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), weather_kinds_title, p, why)) << why;
        brightest = std::max(brightest, view_brightness(p));
        std::this_thread::sleep_for(200ms);
    }
    keep(p, "e2e_thunder_before.png");

    ASSERT_TRUE(logged_in_client::keys(keys_typing("#thunder")));
    ASSERT_TRUE(logged_in_client::keys({"Return"}));
    size_t sent = 0;
    for (auto until = std::chrono::steady_clock::now() + 20s; sent == 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << qd_test::read_file(client.server_log);
        const size_t frames = qd_test::wave_frames_now(wave);
        if (qd_test::read_file(client.server_log).find("COMMAND #thunder") != std::string::npos)
            sent = frames;
        else
            std::this_thread::sleep_for(5ms);
    }
    size_t flash = 0;
    double seen = 0.0;
    for (auto until = std::chrono::steady_clock::now() + 5s; flash == 0 && std::chrono::steady_clock::now() < until;) {
        ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), weather_kinds_title, p, why)) << why;
        seen = std::max(seen, view_brightness(p));
        if (view_brightness(p) > brightest + 40.0)
            flash = qd_test::wave_frames_now(wave);
    }
    keep(p, "e2e_thunder_flash.png");
    EXPECT_GT(flash, 0u) << "the view's brightness went from at most " << brightest << " to " << seen;
    qd_test::wave_data mixed = qd_test::read_wave(wave);
    ASSERT_GT(mixed.rate, 0) << "no wave file was written";
    const size_t second = size_t(mixed.rate), heard_by = std::max(flash, sent) + 5 * second / 2;
    for (int i = 0; i < 100 && qd_test::wave_frames_now(wave) < heard_by + second / 10; ++i)
        std::this_thread::sleep_for(50ms);
    mixed = qd_test::read_wave(wave);
    EXPECT_EQ(client.stop(), "");

    ASSERT_GT(sent, second / 2) << "the wave file began after the thunder";
    const double early = loudest_thunder(mixed, sent - second / 2, sent + 6 * second / 10);
    const double later = loudest_thunder(mixed, sent + 6 * second / 10, heard_by);
    EXPECT_LT(early, 0.005) << "no thunder before its sound has come the strike's distance";
    EXPECT_GT(later, 0.02) << "the thunder is heard within 2.5 s of the flash";
}

} // namespace
