// The client logged in to the local game server with OpenAL Soft writing what it mixes to a wave file:
// the archer's shot, which the server announces with PLAY_SOUND, is heard within a second of it, and the
// stretch before it, with every other kind of sound turned down, is silent.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"
#include "support/wave_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

size_t occurrences(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(SoundEndToEnd, TheArchersShotIsHeardWithinASecondOfPlaySound)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    logged_in_client client;
    const std::string wave = client.home.file("mixed.wav");
    qd_test::use_quiet_openal(wave);
    // Only the actors' sounds are heard: the shot is the sample data's "FireBig", an actor sound.
    ASSERT_EQ(client.start({"--use_json_user_files_v1=1", "--disable_sound=0", "--enable_sound=1", "--enable_music=0",
                            "--enviro_gain=0", "--crowd_gain=0", "--walking_gain=0", "--client_gain=0",
                            "--gamewin_gain=0", "--warn_gain=0", "--actor_gain=1"}),
              "");
    ASSERT_EQ(client.log_in(), "");
    const std::string &main_log = client.main_log;

    // The next shot after the log-in: the wave file's length when the server tells of it marks the moment.
    const std::string &server_log = client.server_log;
    const std::string shot_line = "the archer's shot";
    const size_t shots_before = occurrences(qd_test::read_file(server_log), shot_line);
    size_t at = 0;
    for (int i = 0; i < 2000 && at == 0; ++i) {
        const size_t frames = qd_test::wave_frames_now(wave);
        if (occurrences(qd_test::read_file(server_log), shot_line) > shots_before)
            at = frames;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(at, 0u) << "no shot within 10 s\n" << qd_test::read_file(server_log);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    const qd_test::wave_data mixed = qd_test::read_wave(wave);

    EXPECT_EQ(client.stop(), "");

    ASSERT_GT(mixed.rate, 0) << "no wave file was written";
    const size_t second = size_t(mixed.rate);
    ASSERT_GT(at, second / 2) << "the wave file began before the log-in";
    const double before = qd_test::wave_rms(mixed, at - second / 2, at - second / 10);
    const double after = qd_test::wave_rms(mixed, at, at + second);
    EXPECT_LT(before, 1e-4) << "nothing plays in the half second before the shot";
    EXPECT_GT(after, 0.01) << "the shot is heard within a second of PLAY_SOUND\n"
                           << qd_test::read_file(main_log).substr(0, 20000);
    const std::string log = qd_test::read_file(main_log);
    EXPECT_EQ(log.find("Unable to find server sound"), std::string::npos);
    EXPECT_NE(log.find("Soundcard device in-use"), std::string::npos);
}
