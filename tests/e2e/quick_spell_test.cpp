// A quick spell end to end: the character's quick-spell file holds the shield, the player presses the first
// quick-spell key after logging in, the local server answers the cast with SPELL_CAST, GET_ACTIVE_SPELL and
// SEND_BUFFS, and the client shows the shield's icon in the active-spell row above the HUD's bottom margin,
// read back from the X server, while OpenAL Soft, writing what it mixes to a wave file, plays the spell's
// sound; the quick-spell strip shows the spell below the HUD logo, and a click on it casts it again. The
// picture is kept as test_output/e2e_quick_spell.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"
#include "support/wave_file.h"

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

void write_user_files(const std::string &documents)
{
    const std::string folder = documents + "/Quenvar Dovri/local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/client_state.json") << R"({"login": {"rules_accepted": true, "have_language": true}})";
    std::ofstream(folder + "/spells_tester.json") << "{\"quickspells\":[0]}\n";   // the shield in slot 1
}

// The sample sigils sheet paints the spell icons purple.
int purple_pixels(const rgb_picture &p, int x0, int y0, int size)
{
    int n = 0;
    for (int y = y0; y < y0 + size && y < p.height; ++y)
        for (int x = x0; x < x0 + size && x < p.width; ++x) {
            const uint8_t *c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
            n += std::abs(c[0] - 180) < 30 && std::abs(c[1] - 50) < 30 && std::abs(c[2] - 170) < 30 ? 1 : 0;
        }
    return n;
}

// The quick-spell strip draws its icons dimmed while the mouse is elsewhere: purple blended with the brown
// behind the strip keeps red and blue well above green.
int pinkish_pixels(const rgb_picture &p, int x0, int y0, int size)
{
    int n = 0;
    for (int y = y0; y < y0 + size && y < p.height; ++y)
        for (int x = x0; x < x0 + size && x < p.width; ++x) {
            const uint8_t *c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
            n += c[0] > c[1] + 60 && c[2] > c[1] + 30 ? 1 : 0;
        }
    return n;
}

size_t quick_spell_count_of(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(QuickSpellEndToEnd, TheQuickSpellKeyCastsAndTheActiveSpellShowsAndSounds)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    const std::string wave = client.home.file("mixed.wav");
    qd_test::use_quiet_openal(wave);
    client.user_files = [](const std::string &documents, const std::string &) { write_user_files(documents); };
    // The shield's sound is one of the game window's: only those are heard.
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1", "--disable_sound=0", "--enable_sound=1", "--enable_music=0",
                            "--enviro_gain=0", "--crowd_gain=0", "--walking_gain=0", "--client_gain=0",
                            "--gamewin_gain=1", "--warn_gain=0", "--actor_gain=0"}),
              "");
    ASSERT_EQ(client.log_in(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const std::string title = logged_in_client::game_title;
    const std::string &server_log = client.server_log;
    const std::string &main_log = client.main_log;
    std::string why;
    const size_t before_key = qd_test::wave_frames_now(wave);
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), title, {"Alt_L+1"}, why)) << why;
    size_t cast_at = 0;
    for (int i = 0; i < 2000 && cast_at == 0; ++i) {
        const size_t frames = qd_test::wave_frames_now(wave);
        if (qd_test::read_file(server_log).find("CAST_SPELL of 3 bytes") != std::string::npos)
            cast_at = frames;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(cast_at, 0u) << "the key cast nothing within 10 s\n" << qd_test::read_file(server_log);

    // The first slot's icon: x 0, 32 pixels, 49 + 64 pixels above the window's bottom.
    rgb_picture shot;
    bool shown = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !shown && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = capture_window(std::getenv("DISPLAY"), title, shot, why) && shot.height > 200 &&
                purple_pixels(shot, 2, shot.height - 49 - 64 + 2, 28) > 300;
    }
    if (shot.width > 0)
        keep(shot, "e2e_quick_spell.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    const qd_test::wave_data mixed = qd_test::read_wave(wave);
    // Slot 1 in the quick-spell strip below the HUD logo: a 20-pixel icon from (740, 69) on an 800-pixel
    // window; a click on it casts the shield again.
    const int strip_icon = pinkish_pixels(shot, 742, 71, 16);
    const bool clicked = click_in_window(std::getenv("DISPLAY"), title, 750, 79, why);
    bool cast_again = false;
    for (int i = 0; i < 200 && clicked && !cast_again; ++i) {
        cast_again = quick_spell_count_of(qd_test::read_file(server_log), "CAST_SPELL of 3 bytes") >= 2;
        if (!cast_again)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(client.stop(), "");
    ASSERT_TRUE(shown) << "no active-spell icon: " << why << "\n" << qd_test::read_file(main_log).substr(0, 20000);
    // The icon's row holds only the one icon: the second slot's place shows no spell.
    EXPECT_LT(purple_pixels(shot, 35, shot.height - 49 - 64 + 2, 28), 50);
    EXPECT_GT(strip_icon, 100) << "no quick spell in the strip below the HUD logo";
    ASSERT_TRUE(clicked) << why;
    EXPECT_TRUE(cast_again) << "a click on the strip's spell cast nothing\n" << qd_test::read_file(server_log);

    ASSERT_GT(mixed.rate, 0) << "no wave file was written";
    const size_t second = size_t(mixed.rate);
    ASSERT_GT(before_key, second / 2);
    const double before = qd_test::wave_rms(mixed, before_key - second / 2, before_key);
    const double after = qd_test::wave_rms(mixed, cast_at, cast_at + second);
    EXPECT_GT(after, 0.01) << "the spell's sound plays within a second of the cast";
    EXPECT_GT(after, 4 * before) << "the spell's sound stands out of what played before the key";
}
