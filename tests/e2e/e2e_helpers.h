// What the end-to-end runs of the logged-in client share: a client state that skips the language and
// rules screens, waiting for the connection, for a line in a log and for a frame of the window, keeping a
// picture in the build's test_output folder to look at after a failure, and the run itself from the
// sample data to the drawn world and the client's clean end.
#pragma once
#include "client_env.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace qd_e2e {

// How many times longer a sanitizer build takes to answer, for the pauses a test makes between steps
// whose end it cannot see (a menu opened, a form filled).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int sanitizer_slowdown = 3;
#else
inline constexpr int sanitizer_slowdown = 1;
#endif

// The state of a client that has chosen its language and accepted the rules, in the documents folder, with
// the further sections `more` gives (as "\"overhead\": {...}, \"camera\": {...}").
inline void write_client_state(const std::string &documents, const std::string &more = "")
{
    const std::string folder = documents + "/Quenvar Dovri/local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/client_state.json")
        << R"({"login": {"rules_accepted": true, "have_language": true})" << (more.empty() ? "" : ", " + more) << "}";
}
// The names over the heads shown, and the camera of the living world's run, which keeps the merchant's
// walk, the archer's range and the bag beside the start in view.
inline constexpr const char *names_shown = R"("overhead": {"view_names": true})";
inline constexpr const char *living_world_camera = R"("camera": {"zoom": 4, "x": -60, "z": 265})";

// Where that camera puts the world point (wx, wy, wz), in pixels from the window's top left: the isometric
// view's box of half height 4 over the 3D view (the window less the HUD's strips, 64 pixels at the right
// and 48 at the bottom), about the focus 0.25 units into our actor's cell (24, 24 at the start, or the
// cell it walked to) and 1 unit above the flat ground, turned by 265 degrees and tilted by -60.
struct view_point {
    double x, y;
};
inline view_point living_world_view(double wx, double wy, double wz, int width, int height, int our_x = 24,
                                    int our_y = 24)
{
    const double pi = 3.14159265358979323846;
    const double dx = wx - (our_x * 0.5 + 0.25), dy = wy - (our_y * 0.5 + 0.25), dz = wz - 1.0;
    const double z = 265.0 * pi / 180.0, t = -60.0 * pi / 180.0;
    const double ex = std::cos(z) * dx - std::sin(z) * dy, ey1 = std::sin(z) * dx + std::cos(z) * dy;
    const double ey = std::cos(t) * ey1 - std::sin(t) * dz;
    const double view_w = width - 64, view_h = height - 48;
    return {(ex / (view_w / view_h * 4.0) + 1.0) / 2.0 * view_w, view_h - (ey / 4.0 + 1.0) / 2.0 * view_h};
}

// The X key names that type `text` on a US keyboard: lower-case letters, digits, blanks, '#', '_', '.'
// and '/'.
inline std::vector<std::string> keys_typing(const std::string &text)
{
    std::vector<std::string> keys;
    for (char c : text)
        keys.push_back(c == ' '   ? "space"
                       : c == '#' ? "Shift_L+3"
                       : c == '_' ? "Shift_L+minus"
                       : c == '.' ? "period"
                       : c == '/' ? "slash"
                                  : std::string(1, c));
    return keys;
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

// A process's resident memory in kB, from the system's view of it; 0 when it is gone.
inline long resident_kb(pid_t pid)
{
    std::istringstream status(qd_test::read_file("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Whether a pixel is within `tolerance` of `want` in each channel.
inline bool near(rgb c, rgb want, int tolerance) { return near(c, want.r, want.g, want.b, tolerance); }

// The pixels for which `want` holds in the rectangle from (x0, y0) up to (x1, y1), as far as it lies in
// the picture.
template <typename F> int count_pixels(const rgb_picture &p, int x0, int y0, int x1, int y1, F want)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
            n += want(at(p, x, y)) ? 1 : 0;
    return n;
}

// The share of pixels (0 to 1) that differ clearly between two pictures of one size.
inline double changed_share(const rgb_picture &a, const rgb_picture &b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 60)
            ++changed;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgb.size() / 3);
}

// The length of the sample data's icon bar along the bottom-left of the game window at scale 1: its shown
// icons, 32 pixels each.
inline constexpr int sample_icon_bar_len = 17 * 32;

// Windows that opened beside the game keep clear of the HUD's strips (64 pixels at the right, 48 at the
// bottom) and of each other: "" when they do, else which covers what. A window whose bottom border its
// contents hide is taken to reach down to the HUD.
inline std::string clear_of_the_hud_and_each_other(const std::vector<opened_window> &windows, const rgb_picture &p)
{
    const auto describe = [](const opened_window &w) {
        return "the window from column " + std::to_string(w.span.left) + " to " + std::to_string(w.span.right) +
               ", rows " + std::to_string(w.bar_y) + " to " + std::to_string(w.bottom);
    };
    const auto bottom = [&](const opened_window &w) { return w.bottom >= 0 ? w.bottom : p.height - 49; };
    for (size_t i = 0; i < windows.size(); ++i) {
        const opened_window &a = windows[i];
        if (a.span.right >= p.width - 64 || bottom(a) >= p.height - 48)
            return describe(a) + " covers the HUD";
        for (size_t j = i + 1; j < windows.size(); ++j) {
            const opened_window &b = windows[j];
            const bool columns = a.span.left <= b.span.right && b.span.left <= a.span.right;
            const bool rows = a.bar_y <= bottom(b) && b.bar_y <= bottom(a);
            if (columns && rows)
                return describe(a) + " and " + describe(b) + " overlap";
        }
    }
    return "";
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

// A client process run on the sample data against a local server of its own, both stopped with it. It
// logs in as "tester" with the password "sample" on the data's "local" profile. Each step answers "" when
// it got there, else why not, with the logs that tell.
class logged_in_client {
public:
    static constexpr const char *login_title = "Quenvar Dovri";
    static constexpr const char *game_title = "(tester on local) Quenvar Dovri";

    // Written into the documents folder before the client starts (the data folder is the second
    // argument): by default the state of a client past the language and rules screens.
    std::function<void(const std::string &documents, const std::string &data)> user_files =
        [](const std::string &documents, const std::string &) { write_client_state(documents); };
    // Set for the client's start only: the test's own environment stays as it was.
    std::vector<std::pair<std::string, std::string>> environment;

    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    const std::string server_log = home.file("server_err.txt");
    server_process server;
    client_process run;
    std::string main_log;

    logged_in_client() = default;
    logged_in_client(const logged_in_client &) = delete;
    logged_in_client &operator=(const logged_in_client &) = delete;
    // A client the test has waited for itself is no child of ours any more: its number may be another's.
    ~logged_in_client()
    {
        int status = 0;
        if (run.pid > 0 && waitpid(run.pid, &status, WNOHANG) == 0) {
            kill(run.pid, SIGTERM);
            wait_for_exit(run.pid, status);
        }
    }

    // The sample data, the server on a port of its own started with `server_options`, the user files, the
    // client started on them with `client_options` and connected, and its opening window left for the
    // login window.
    std::string start(const std::vector<std::string> &client_options = {},
                      const std::vector<std::string> &server_options = {})
    {
        if (std::string why = write_sample_data(data); !why.empty())
            return why;
        if (!start_server(data, home, server, server_options))
            return "no server: " + qd_test::read_file(server_log);
        use_port_for_local_profile(data, server.port);
        const std::string documents = home.path() + "/Documents";
        user_files(documents, data);
        std::vector<std::string> args = {"-u", "tester", "-p", "sample"};
        args.insert(args.end(), client_options.begin(), client_options.end());
        args.push_back("local");
        for (const auto &[name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        run = start_client_on(data, home, args, std::getenv("DISPLAY"), documents);
        for (const auto &[name, value] : environment)
            unsetenv(name.c_str());
        if (run.pid <= 0)
            return "the client did not start";
        if (wait_for_main_loop(run).empty())
            return "no main loop: " + qd_test::read_file(run.stderr_file);
        main_log = find_thread_log(run.documents, "main");
        if (main_log.empty())
            return "no log of the main thread";
        if (!wait_for_text(main_log, "Connected to 127.0.0.1", std::chrono::seconds(60)))
            return "never connected: " + qd_test::read_file(main_log);
        // The opening window takes a moment after the connection to hand over at a click, and the login
        // window as long to take keys.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (std::string why = leave_opening_window(); !why.empty())
            return "the opening window stayed: " + why;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return "";
    }

    // Return on the login window, which holds the command line's account: the server logs the actor in,
    // the client takes the log-in and its game window draws the world.
    std::string log_in()
    {
        std::string why;
        if (!type_into_window(std::getenv("DISPLAY"), login_title, {"Return"}, why))
            return why;
        if (!wait_for_text(server_log, "tester logged in as actor", std::chrono::seconds(60)))
            return "the server saw no log-in: " + qd_test::read_file(server_log);
        if (!wait_for_text(main_log, "LOG_IN_OK", std::chrono::seconds(60)))
            return "the client took no log-in: " + qd_test::read_file(main_log).substr(0, 20000);
        rgb_picture shot;
        if (!wait_for_frame(game_title, shot, 60, world_drawn))
            return "the game window never drew the world";
        return "";
    }

    // Keys typed into the game window (X key names, a chord's joined by "+"); false when they cannot be.
    static bool keys(const std::vector<std::string> &names)
    {
        std::string why;
        return type_into_window(std::getenv("DISPLAY"), game_title, names, why);
    }

    // Sends SIGTERM and waits for the end (a minute at most, then a kill: false): the time it took and the
    // exit status. The client is gone afterwards.
    bool end_with_sigterm(std::chrono::steady_clock::duration &took, int &status)
    {
        const auto term = std::chrono::steady_clock::now();
        kill(run.pid, SIGTERM);
        const bool ended = wait_for_exit(run.pid, status);
        took = std::chrono::steady_clock::now() - term;
        run.pid = -1;
        return ended;
    }

    // SIGTERM ends the client within a minute with the exit status 0.
    std::string stop()
    {
        if (run.pid <= 0)
            return "no client";
        kill(run.pid, SIGTERM);
        int status = 0;
        const bool ended = wait_for_exit(run.pid, status);
        run.pid = -1;
        if (!ended)
            return "still running a minute after SIGTERM";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "ended with status " + std::to_string(status) + ": " + qd_test::read_file(run.stderr_file);
        return "";
    }

    // The game window's frame with its HUD and the map under it: the right strip's brown down its middle
    // and, across the 3D view's middle row (the window less the strips, 64 pixels at the right and 48 at
    // the bottom), more than the one colour a frame cleared for a map still loading has.
    static bool world_drawn(const rgb_picture &p)
    {
        if (p.width < 800 || p.height < 600)
            return false;
        const int strip = count_pixels(p, p.width - 60, p.height / 3, p.width - 4, 2 * p.height / 3, [](rgb c) {
            return c.r > c.b + 25 && c.g > c.b + 10 && c.r < 160;
        });
        const int row = (p.height - 48) / 2, width = p.width - 64;
        const rgb first = at(p, 0, row);
        int other = 0;
        for (int x = 0; x < width; ++x)
            other += near(at(p, x, row), first.r, first.g, first.b, 24) ? 0 : 1;
        return strip > 40 * 40 && other > width / 20;
    }
};

} // namespace qd_e2e
