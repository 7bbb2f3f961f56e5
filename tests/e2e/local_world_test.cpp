// The client logged in to the local game server, as scripts/run starts them, drawing the world it is told
// of: the island, the characters walking it with their names and health bars, the archer aiming at the
// guard and its arrows' trails, and the guard's speech bubble when hit. Run once with the actors skinned on
// the processor and once on the graphics card; the window is captured from the X server until each of
// these has been seen, and the fullest capture is kept as test_output/e2e_local_world_<path>.png (the
// README shows it).
#include "client_env.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace qd_e2e;

struct rgb {
    int r, g, b;
};

rgb at(const rgb_picture &p, int x, int y)
{
    const uint8_t *c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
    return {c[0], c[1], c[2]};
}

template <typename F> int count(const rgb_picture &p, F want)
{
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            n += want(at(p, x, y)) ? 1 : 0;
    return n;
}

// What a capture shows, each a yes or no.
enum feature { grass, npc_names, own_name, health_bar, speech_bubble, missile_trail, feature_count };
const char *const feature_names[] = {"the island's grass", "the characters' names", "our own name",
                                     "a health bar", "a speech bubble", "an arrow's trail"};

std::array<bool, feature_count> features_of(const rgb_picture &p)
{
    std::array<bool, feature_count> seen{};
    seen[grass] = count(p, [](rgb c) { return c.g > c.r + 15 && c.g > c.b + 15; }) > p.width * p.height / 4;
    seen[npc_names] = count(p, [](rgb c) { return c.b > 200 && c.g > 150 && c.r < 120; }) > 30;
    seen[own_name] = count(p, [](rgb c) { return c.r > 245 && c.g > 245 && c.b > 245; }) > 20;
    seen[health_bar] = count(p, [](rgb c) { return c.g > 200 && c.r < 160 && c.b < 60; }) > 20;
    seen[speech_bubble] =
        count(p, [](rgb c) { return c.r > 110 && c.g > 130 && c.b > 110 && std::abs(c.r - c.b) < 30 && c.r < 235; }) >
        300;
    // A hit's trail is bright grey by the flying arrow, a critical hit's a broad blue over the grass (every
    // fourth shot of the range); the bodies' textures are coloured, our own untextured body and name pure
    // white, the bubble greenish and the names a lighter blue.
    const int hit_trail = count(p, [](rgb c) {
        return c.r > 165 && c.r < 235 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
    });
    const int critical_trail =
        count(p, [](rgb c) { return c.r < 90 && c.b > c.g + 15 && c.b > 100 && c.g > 80 && c.g < 170; });
    seen[missile_trail] = hit_trail > 3 || critical_trail > 40;
    return seen;
}

void keep(const rgb_picture &p, const std::string &name)
{
    const std::string folder = qd_test::binary_dir() + "/test_output";
    std::filesystem::create_directories(folder);
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t *>(p.rgb.data()), p.width, p.height,
                                                              24, p.width * 3, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr)
        return;
    IMG_SavePNG(surface, (folder + "/" + name).c_str());
    SDL_FreeSurface(surface);
}

// The rules accepted, the language chosen, the banner switches and the camera as a player would have set them, in the client state of the "local"
// server's folder.
void write_client_state(const std::string &documents)
{
    const std::string folder = documents + "/Quenvar Dovri/local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/client_state.json")
        << R"({"login": {"rules_accepted": true, "have_language": true},)"
           R"( "overhead": {"view_names": true, "view_health_bar": true},)"
           R"( "camera": {"zoom": 3.0, "x": -55.0, "z": 30.0}})";
}

class LocalWorld : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(LocalWorld, TheArchersShotsOverTheIslandAsTheClientDrawsThem)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const bool gpu = GetParam();
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    server_process server;
    ASSERT_TRUE(start_server(data, home, server)) << qd_test::read_file(home.file("server_err.txt"));
    use_port_for_local_profile(data, server.port);
    write_client_state(home.path() + "/Documents");

    client_process run = start_client_on(data, home,
                                         {"-u", "tester", "-p", "sample", "--use_json_user_files_v1=1",
                                          std::string("--use_animation_program=") + (gpu ? "1" : "0"), "local"},
                                         std::getenv("DISPLAY"));
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    // Connected, the login window shows the account of the command line; Return logs in, as a player would.
    const std::string main_log = find_thread_log(run.documents, "main");
    ASSERT_NE(main_log, "");
    for (int i = 0; i < 600 && qd_test::read_file(main_log).find("Connected to 127.0.0.1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string why;
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), "Quenvar Dovri", {"Return"}, why)) << why;

    std::array<bool, feature_count> seen{};
    rgb_picture best;
    int best_count = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);   // a slow sanitizer build
    const auto enough = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        rgb_picture p;
        if (capture_window(std::getenv("DISPLAY"), "(tester on local) Quenvar Dovri", p, why)) {
            const std::array<bool, feature_count> now = features_of(p);
            int n = 0;
            for (int f = 0; f < feature_count; ++f) {
                seen[size_t(f)] = seen[size_t(f)] || now[size_t(f)];
                n += now[size_t(f)];
            }
            if (n > best_count) {
                best_count = n;
                best = p;
            }
            // One capture with everything makes the best picture; once each has been seen somewhere, a
            // while of trying for it is enough.
            const bool all_seen = std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
            if (n == feature_count || (all_seen && std::chrono::steady_clock::now() > enough))
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
    const std::string log = qd_test::read_file(main_log);
    ASSERT_GE(best_count, 0) << "no capture of the logged-in window: " << why << "\n" << log.substr(0, 20000);
    keep(best, std::string("e2e_local_world_") + (gpu ? "gpu" : "cpu") + ".png");
    for (int f = 0; f < feature_count; ++f)
        EXPECT_TRUE(seen[size_t(f)]) << feature_names[f] << " was never seen\n" << log.substr(0, 20000);
    EXPECT_EQ(log.find("CAUTION"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SkinningPaths, LocalWorld, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Gpu" : "Cpu"; });
