// What the end-to-end runs of the logged-in client share: a client state that skips the language and
// rules screens, waiting for the connection, for a line in a log and for a frame of the window, and
// keeping a picture in the build's test_output folder to look at after a failure.
#pragma once
#include "client_env.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace qd_e2e {

// The state of a client that has chosen its language and accepted the rules, in the documents folder.
inline void write_client_state(const std::string &documents)
{
    const std::string folder = documents + "/Quenvar Dovri/local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/client_state.json") << R"({"login": {"rules_accepted": true, "have_language": true}})";
}

inline bool wait_for_text(const std::string &file, const std::string &needle, std::chrono::seconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (qd_test::read_file(file).find(needle) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Once connected, the client's opening window hands over to the login window at a click, as a player
// would; "" when it was clicked, else why not. The point is clear of the login window's fields and buttons,
// which may take the release.
inline std::string leave_opening_window()
{
    std::string why;
    return click_in_window(std::getenv("DISPLAY"), "Quenvar Dovri", 400, 4, why) ? "" : why;
}

// The main thread's log of the client once it has connected to the local server, left the opening window
// and its login window had a moment to take keys; "" when the client writes no such log.
inline std::string wait_until_connected(const client_process &run)
{
    const std::string main_log = find_thread_log(run.documents, "main");
    if (main_log.empty())
        return "";
    for (int i = 0; i < 600 && qd_test::read_file(main_log).find("Connected to 127.0.0.1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!leave_opening_window().empty())
        return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return main_log;
}

// Captures until `done` holds for a frame or the time is up; the last frame in `shot`.
template <typename F> bool wait_for_frame(const std::string &title, rgb_picture &shot, int seconds, F done)
{
    std::string why;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until;) {
        if (capture_window(std::getenv("DISPLAY"), title, shot, why) && shot.width >= 800 && done(shot))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

inline void keep(const rgb_picture &p, const std::string &name)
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

} // namespace qd_e2e
