// The client logged in to the local game server, as scripts/run starts them, drawing the world it is told
// of: the island, the characters with their bodies and names, our own name and health bar, the archer's
// arrow flying at the guard and the guard's speech bubble when hit. Run once with the actors skinned on the
// processor and once on the graphics card. The checks look where the client's projection puts the actors
// that the server placed: the server's world and archery range are replayed from the instant the server
// started, and one captured frame must show every feature at its place. The frame is kept as
// test_output/e2e_local_world_<path>.png (the README shows it), and with the checked boxes drawn in as
// e2e_local_world_<path>_checked.png.
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include "local_server/archery.h"
#include "local_server/world.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;
using local_server::cell;

// A loaded machine holds the software renderer to a few frames a second, and below that the game window
// turns shadows and eye candy off: the frames these tests look at would lose the very effects they check.
const std::string keep_effects_at_low_frame_rates = "--no_adjust_shadows=1";

// ---------------------------------------------------------------- what the server does when

// The server's world and archery range, replayed from the instant the server made its own; the
// characters' cells are kept with the moment each was entered.
class server_replay {
public:
    explicit server_replay(steady::time_point start)
        : world_(start, "./maps/sample.qdm"), range_(start), now_(start)
    {
        for (const local_server::actor_info &a : world_.actors())
            track_[a.id].push_back({start, {a.x, a.y}});
    }

    void advance_to(steady::time_point t)
    {
        while (now_ < t) {
            now_ = std::min(t, now_ + 2ms);
            std::vector<std::pair<int16_t, uint8_t>> moves;
            world_.advance(now_, moves);
            for (const auto &[id, code] : moves) {
                std::vector<entered> &cells = track_[id];
                cells.push_back({now_, local_server::after_move(cells.back().where, code)});
            }
            const int before = range_.shots();
            local_server::bytes frames;
            range_.advance(now_, frames);
            for (int k = before; k < range_.shots(); ++k)
                fired_.push_back({now_, k});
            note_effects(frames);
        }
    }

    // Where the character's walk has brought it at `t`: each step from the cell it stood on to the next,
    // taking the step time of a straight walk. False for an id the world does not have.
    bool position(int16_t id, steady::time_point t, double &x, double &y) const
    {
        const auto found = track_.find(id);
        if (found == track_.end())
            return false;
        const std::vector<entered> &cells = found->second;
        size_t k = 0;
        while (k + 1 < cells.size() && cells[k + 1].at <= t)
            ++k;
        const cell to = cells[k].where, from = k > 0 ? cells[k - 1].where : to;
        const double done = std::clamp(std::chrono::duration<double>(t - cells[k].at) / step_time, 0.0, 1.0);
        x = from.x + (to.x - from.x) * done;
        y = from.y + (to.y - from.y) * done;
        return true;
    }

    struct shot {
        steady::time_point at;
        int index;   // 0 for the first
    };
    // The shots fired so far. The range shoots in the order miss, critical hit, hit, hit, and every fifth
    // shot at the ground.
    const std::vector<shot> &fired() const { return fired_; }
    cell archer() const { return {range_.archer().x, range_.archer().y}; }
    // The special effects the range sent so far: SEND_SPECIAL_EFFECT's code and acting actor.
    struct effect {
        steady::time_point at;
        uint8_t code;
        int16_t actor;
    };
    const std::vector<effect> &effects() const { return effects_; }
    static bool critical_hit_on_the_guard(int index) { return index % 5 != 4 && index % 4 == 1; }

private:
    // Frames are a type byte, a length that counts the data and one, and the data.
    void note_effects(const local_server::bytes &frames)
    {
        for (size_t i = 0; i + 3 <= frames.size();) {
            const size_t length = size_t(frames[i + 1]) | size_t(frames[i + 2]) << 8;
            if (frames[i] == 79 && length >= 4 && i + 2 + length <= frames.size())
                effects_.push_back({now_, frames[i + 3], int16_t(frames[i + 4] | frames[i + 5] << 8)});
            i += 2 + std::max<size_t>(length, 1);
        }
    }
    static constexpr std::chrono::duration<double> step_time = 250ms;
    struct entered {
        steady::time_point at;
        cell where;
    };
    local_server::world world_;
    local_server::archery_range range_;
    steady::time_point now_;
    std::map<int16_t, std::vector<entered>> track_;
    std::vector<shot> fired_;
    std::vector<effect> effects_;
};

// ---------------------------------------------------------------- where the client draws it

// The camera of the client state written below. The client's default is the isometric view: an
// orthographic box of half height `zoom_level` and half width aspect x `zoom_level` over the 3D view, the
// window less the HUD's strips (64 pixels at the right, 48 at the bottom), looking at the focus 0.25 units into our actor's cell and 1 unit above the flat ground,
// turned by rz about the vertical axis and then tilted by rx. Chosen so that the guard's whole square with
// the bubble over it, the archer and the merchant stay in view.
constexpr double zoom = 4.0, tilt_rx = -60.0, turn_rz = 265.0;
constexpr cell our_cell = local_server::world::player_start;
constexpr int16_t guard_id = 1, merchant_id = 2;
constexpr int hud_right = 64, hud_bottom = 48;

struct screen_point {
    double x, y;   // pixels, y from the top
};

screen_point project(double wx, double wy, double wz, int width, int height)
{
    const double pi = 3.14159265358979323846;
    const double dx = wx - (our_cell.x * 0.5 + 0.25), dy = wy - (our_cell.y * 0.5 + 0.25), dz = wz - 1.0;
    const double z = turn_rz * pi / 180.0, x = tilt_rx * pi / 180.0;
    const double ex = std::cos(z) * dx - std::sin(z) * dy, ey1 = std::sin(z) * dx + std::cos(z) * dy;
    const double ey = std::cos(x) * ey1 - std::sin(x) * dz;
    const double view_w = width - hud_right, view_h = height - hud_bottom;
    const double aspect = view_w / view_h;
    return {(ex / (aspect * zoom) + 1.0) / 2.0 * view_w, view_h - (ey / zoom + 1.0) / 2.0 * view_h};
}

struct local_world_box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;   // inclusive
    bool empty() const { return x1 < x0 || y1 < y0; }
    void take(const screen_point &p)
    {
        const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
        if (empty()) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    local_world_box widened(int dx, int dy) const { return {x0 - dx, y0 - dy, x1 + dx, y1 + dy}; }
    bool inside(int width, int height) const { return !empty() && x0 >= 0 && y0 >= 0 && x1 < width && y1 < height; }
};

// A place on the ground in cells (fractions between two cells while walking).
struct spot {
    double x, y;
};
spot spot_of(cell c) { return {double(c.x), double(c.y)}; }

// The screen box of the column of half-width `r` world units from height `low` to `high` over the spot; an
// actor is drawn 0.25 units into its cell.
local_world_box column_over(spot s, double r, double low, double high, int width, int height)
{
    local_world_box b;
    for (double dx : {-r, r})
        for (double dy : {-r, r})
            for (double z : {low, high})
                b.take(project(s.x * 0.5 + 0.25 + dx, s.y * 0.5 + 0.25 + dy, z, width, height));
    return b;
}

// ---------------------------------------------------------------- what a capture shows there

template <typename F> int count_in(const rgb_picture &p, const local_world_box &b, F want)
{
    int n = 0;
    for (int y = std::max(0, b.y0); y <= std::min(p.height - 1, b.y1); ++y)
        for (int x = std::max(0, b.x0); x <= std::min(p.width - 1, b.x1); ++x)
            n += want(at(p, x, y)) ? 1 : 0;
    return n;
}

// The colours: the island's grass is green above all; the names of non-player characters a light blue,
// our own name white; the health bar's fill green (paler under a bubble); the speech bubble half white over
// the grass; a critical hit's trail a broad blue.
bool local_world_grass(rgb c) { return c.g > c.r + 15 && c.g > c.b + 15; }
bool npc_name_blue(rgb c) { return c.b > 200 && c.g > 150 && c.r < 120; }
bool local_world_white(rgb c) { return c.r > 245 && c.g > 245 && c.b > 245; }
bool local_world_bar_green(rgb c) { return c.g > 200 && c.r < 160 && c.g > c.b + 60; }
bool bubble(rgb c) { return c.r > 110 && c.g > 130 && c.b > 110 && std::abs(c.r - c.b) < 30 && c.r < 235; }
bool critical_trail(rgb c) { return c.r < 90 && c.b > c.g + 15 && c.b > 100 && c.g > 80 && c.g < 170; }
// The bodies, told from the grass and from the sand beyond the island: our own untextured body white, the
// archer's clothes in strong colours, the training dummies' checks dark brown and grey.
bool sand(rgb c) { return c.r > c.g && c.g > c.b + 15 && c.r < c.g + 30 && c.b < 100; }
bool our_body(rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool archer_body(rgb c)
{
    return !local_world_grass(c) && !sand(c) && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 40;
}
bool dummy_body(rgb c)
{
    return !local_world_grass(c) && std::max({c.r, c.g, c.b}) < 110 && std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25;
}

struct check {
    std::string what;
    local_world_box where;
    bool seen;
    std::string detail;
};

// A walking character is drawn behind the server's step: the client walks the steps it was sent in turn,
// faster as its queue grows, and can fall behind by as many steps as the queue holds (31 of 250 ms) before
// it asks the server for every actor again.
constexpr auto longest_walk_lag = 31 * 250ms;

class frame_checks {
public:
    frame_checks(const rgb_picture &p, const server_replay &server, steady::time_point captured, bool with_trail)
        : p_(p), server_(server), captured_(captured), with_trail_(with_trail)
    {
    }

    std::vector<check> run()
    {
        const local_world_box all{0, 0, p_.width - 1, p_.height - 1};
        expect("the island's grass", all, count_in(p_, all, local_world_grass), p_.width * p_.height / 2);
        actor("our own", spot_of(our_cell), our_body, local_world_white, true);
        // The health bar: the row under our name.
        const local_world_box bar = column_over(spot_of(our_cell), 0.05, 1.75, 2.35, p_.width, p_.height).widened(45, 0);
        expect("our health bar", bar, count_in(p_, bar, local_world_bar_green), 80);
        actor("the archer's", spot_of(server_.archer()), archer_body, npc_name_blue, true);
        const spot guard = walker(guard_id);
        actor("the guard's", guard, dummy_body, npc_name_blue, true);
        actor("the merchant's", walker(merchant_id), dummy_body, npc_name_blue, false);
        // The bubble sits over the guard's name.
        const local_world_box said = column_over(guard, 0.1, 2.7, 4.3, p_.width, p_.height).widened(60, 0);
        expect("the guard's speech bubble", said, count_in(p_, said, bubble), 2000);
        if (with_trail_)
            trail(guard);
        return checks_;
    }

private:
    void expect(const std::string &what, const local_world_box &where, int count, int least, bool required = true)
    {
        if (!where.inside(p_.width, p_.height)) {
            if (required)
                checks_.push_back({what, where, false, "out of the frame"});
            return;
        }
        checks_.push_back({what, where, count >= least, std::to_string(count) + " pixels, at least " + std::to_string(least)});
    }
    static local_world_box body_over(spot s, int width, int height) { return column_over(s, 0.25, 0.6, 1.5, width, height); }
    static local_world_box name_over(spot s, int width, int height)
    {
        return column_over(s, 0.05, 1.95, 2.9, width, height).widened(50, 0);
    }
    // Where along the server's path the character is drawn.
    spot walker(int16_t id) const
    {
        spot best{};
        int most = -1;
        for (auto lag = 0ms; lag <= longest_walk_lag; lag += 50ms) {
            spot s{};
            if (!server_.position(id, captured_ - lag, s.x, s.y))
                break;
            // The name is the surer sign of the character, the body of its exact place.
            const int n = 4 * count_in(p_, name_over(s, p_.width, p_.height), npc_name_blue) +
                          count_in(p_, body_over(s, p_.width, p_.height), dummy_body);
            if (n > most) {
                most = n;
                best = s;
            }
        }
        return best;
    }
    // The body from the knees to the shoulders (the sample people have no legs without trousers); the name
    // floats a little above the head.
    template <typename B, typename N> void actor(const std::string &whose, spot s, B body_colour, N name_colour, bool required)
    {
        const local_world_box body = body_over(s, p_.width, p_.height);
        expect(whose + " body", body, count_in(p_, body, body_colour), 400, required);
        const local_world_box name = name_over(s, p_.width, p_.height);
        expect(whose + " name", name, count_in(p_, name, name_colour), 100, required);
    }
    // The arrow flies from the archer's hand toward the guard's upper body.
    void trail(spot guard)
    {
        const cell archer = server_.archer();
        const screen_point from = project(archer.x * 0.5 + 0.25, archer.y * 0.5 + 0.25, 1.3, p_.width, p_.height);
        const screen_point to = project(guard.x * 0.5 + 0.25, guard.y * 0.5 + 0.25, 1.2, p_.width, p_.height);
        local_world_box corridor;
        corridor.take(from);
        corridor.take(to);
        corridor = corridor.widened(20, 20);
        const double vx = to.x - from.x, vy = to.y - from.y, len2 = vx * vx + vy * vy;
        int blue = 0;
        for (int y = std::max(0, corridor.y0); y <= std::min(p_.height - 1, corridor.y1); ++y)
            for (int x = std::max(0, corridor.x0); x <= std::min(p_.width - 1, corridor.x1); ++x) {
                const double t = len2 > 0 ? std::clamp(((x - from.x) * vx + (y - from.y) * vy) / len2, 0.0, 1.0) : 0.0;
                const double ox = from.x + t * vx - x, oy = from.y + t * vy - y;
                blue += ox * ox + oy * oy <= 20.0 * 20.0 && critical_trail(at(p_, x, y));
            }
        expect("the critical hit's blue trail", corridor, blue, 20);
    }

    const rgb_picture &p_;
    const server_replay &server_;
    steady::time_point captured_;
    bool with_trail_;
    std::vector<check> checks_;
};

int passed(const std::vector<check> &checks)
{
    return int(std::count_if(checks.begin(), checks.end(), [](const check &c) { return c.seen; }));
}

// ---------------------------------------------------------------- the run

// The picture with each checked box outlined: yellow where the feature was seen, red where it was not.
rgb_picture outlined(rgb_picture p, const std::vector<check> &checks)
{
    for (const check &c : checks) {
        const uint8_t colour[3] = {255, uint8_t(c.seen ? 255 : 0), 0};
        const auto dot = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                std::copy_n(colour, 3, &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3]);
        };
        for (int x = c.where.x0; x <= c.where.x1; ++x)
            dot(x, c.where.y0), dot(x, c.where.y1);
        for (int y = c.where.y0; y <= c.where.y1; ++y)
            dot(c.where.x0, y), dot(c.where.x1, y);
    }
    return p;
}

// The rules accepted, the language chosen, the banner switches and the camera as a player would have set
// them, in the client state of the "local" server's folder.
void write_world_client_state(const std::string &documents)
{
    const std::string folder = documents + "/Quenvar Dovri/local";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/client_state.json")
        << R"({"login": {"rules_accepted": true, "have_language": true},)"
           R"( "overhead": {"view_names": true, "view_health_bar": true},)"
           R"( "camera": {"zoom": )"
        << zoom << R"(, "x": )" << tilt_rx << R"(, "z": )" << turn_rz << "}}";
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
    server_replay replay(server.listening_at);
    use_port_for_local_profile(data, server.port);
    write_world_client_state(home.path() + "/Documents");

    // The software renderer pays for the driver's anisotropic filtering with every textured pixel, which holds
    // the client to a few frames a second, too few to ever show an arrow in flight: the client runs as on a
    // driver without it.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic", 1);
    client_process run = start_client_on(data, home,
                                         {"-u", "tester", "-p", "sample", "--use_json_user_files_v1=1",
                                          std::string("--use_animation_program=") + (gpu ? "1" : "0"),
                                          keep_effects_at_low_frame_rates, "local"},
                                         std::getenv("DISPLAY"));
    unsetenv("MESA_EXTENSION_OVERRIDE");
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    // Connected, the login window shows the account of the command line; Return logs in, as a player would.
    const std::string main_log = wait_until_connected(run);
    ASSERT_NE(main_log, "");
    std::string why;
    ASSERT_TRUE(type_into_window(std::getenv("DISPLAY"), "Quenvar Dovri", {"Return"}, why)) << why;

    // A critical hit's trail is broad and blue; for a moment after such a shot it flies (it leaves the
    // archer's bow as the shot's animation lets go of it) and the guard's bubble is up: the frames captured
    // then are checked until one shows everything.
    constexpr auto arrow_flies = 700ms;
    const char *display = std::getenv("DISPLAY");
    std::vector<check> best_checks;
    rgb_picture best;
    bool all = false;
    // A sanitizer build on a busy machine may take longer than the arrow's 700 ms for one frame: there the
    // run looks for memory faults while the island, its actors and the bubble are drawn, and the trail is
    // left to the normal build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool with_trail = false;
#else
    constexpr bool with_trail = true;
#endif
    const auto until = steady::now() + 120s;   // a busy machine
    while (!all && steady::now() < until) {
        replay.advance_to(steady::now());
        const std::vector<server_replay::shot> &shots = replay.fired();
        const auto shot = std::find_if(shots.rbegin(), shots.rend(), [](const server_replay::shot &s) {
            return server_replay::critical_hit_on_the_guard(s.index);
        });
        if (shot == shots.rend() || steady::now() > shot->at + arrow_flies) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        rgb_picture p;
        const steady::time_point captured = steady::now();
        if (!capture_window(display, "(tester on local) Quenvar Dovri", p, why))
            break;
        replay.advance_to(steady::now());
        const std::vector<check> checks = frame_checks(p, replay, captured, with_trail).run();
        if (best_checks.empty() || passed(checks) > passed(best_checks)) {
            best_checks = checks;
            best = p;
        }
        all = passed(checks) == int(checks.size());
    }
    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qd_test::read_file(run.stderr_file);
    const std::string log = qd_test::read_file(main_log);
    ASSERT_FALSE(best_checks.empty()) << "no capture of the logged-in window after a critical hit: " << why << "\n"
                                      << log.substr(0, 20000);
    const std::string name = std::string("e2e_local_world_") + (gpu ? "gpu" : "cpu");
    keep(best, name + ".png");
    keep(outlined(best, best_checks), name + "_checked.png");
    for (const check &c : best_checks)
        EXPECT_TRUE(c.seen) << c.what << " not seen in the best frame (" << c.detail << ") at " << c.where.x0 << ","
                            << c.where.y0 << " - " << c.where.x1 << "," << c.where.y1 << "; see test_output/" << name
                            << "_checked.png";
    EXPECT_EQ(log.find("CAUTION"), std::string::npos);
}

namespace {

// Pixels of the box that differ between two captures.
int changed_in(const rgb_picture &a, const rgb_picture &b, const local_world_box &where)
{
    int n = 0;
    for (int y = std::max(0, where.y0); y <= std::min(a.height - 1, where.y1); ++y)
        for (int x = std::max(0, where.x0); x <= std::min(a.width - 1, where.x1); ++x) {
            const rgb p = at(a, x, y), q = at(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30 ? 1 : 0;
        }
    return n;
}

// A column over the ground at the world point (x, y): where a fire's flames or a teleporter's glow rise.
local_world_box column_box(double x, double y, int width, int height)
{
    local_world_box b;
    for (double dx : {-0.3, 0.3})
        for (double dy : {-0.3, 0.3})
            for (double z : {0.1, 0.9})
                b.take(project(x + dx, y + dy, z, width, height));
    return b;
}

// The sample map's campfire and fountain (tools/sample_data/world_files.h) and what the local server places on the
// ground (tools/local_server/ground.cpp): its teleporter with the portal stone under it and its big fire,
// at the centres of their cells.
constexpr double campfire_x = 17.0, campfire_y = 9.0;
constexpr double fountain_x = 12.5, fountain_y = 9.0;
constexpr double teleporter_x = 18 * 0.5 + 0.25, teleporter_y = 17 * 0.5 + 0.25;
constexpr double server_fire_x = 14 * 0.5 + 0.25, server_fire_y = 15 * 0.5 + 0.25;

// Pixels of the portal stone's violet in the box, in any light of the day: blue over red over green,
// unlike the grass, the sand and the sea around it.
int portal_pixels(const rgb_picture &p, const local_world_box &where)
{
    int n = 0;
    for (int y = std::max(0, where.y0); y <= std::min(p.height - 1, where.y1); ++y)
        for (int x = std::max(0, where.x0); x <= std::min(p.width - 1, where.x1); ++x) {
            const rgb c = at(p, x, y);
            n += c.b > c.g + 50 && c.r > c.g + 10 && c.b > c.r + 20 ? 1 : 0;
        }
    return n;
}

struct effect_motion {
    int flame = -1;           // changed pixels at the map's campfire
    int fountain = -1;        // at its fountain
    int server_fire = -1;     // at the fire the server lit
    int teleporter = -1;      // over the teleporter of the server's list
    int portal = -1;          // pixels of the portal stone at the teleporter's foot
    int flame_turned_off = -1;   // at the campfire after eye candy was turned off in the options window
    int fountain_turned_off = -1;   // and at the fountain
    std::string why, why_not_turned_off;
};

constexpr const char *world_title = "(tester on local) Quenvar Dovri";

// Two frames of the world a quarter of a second apart or more: the second is one the client drew after the
// first, as a slow or busy client may show the same frame for longer.
bool two_frames(const char *display, rgb_picture &first, rgb_picture &second, std::string &why)
{
    if (!capture_window(display, world_title, first, why))
        return false;
    const local_world_box everything{0, 0, first.width - 1, first.height - 1};
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(250ms);
        if (!capture_window(display, world_title, second, why))
            return false;
        if (changed_in(first, second, everything) > 0)
            break;
    }
    return true;
}

// Where the options window opens in the world's 800 x 600 window with the sample data's fonts: a point of
// its blue title bar, its graphics tab and the middle of the "Enable Eye Candy" box on that tab.
constexpr int options_title_x = 200, options_title_y = 47;
constexpr int graphics_tab_x = 478, graphics_tab_y = 75;
constexpr int eye_candy_box_x = 101, eye_candy_box_y = 427;

bool options_title(const rgb_picture &p) { return title_bar_violet(at(p, options_title_x, options_title_y)); }
// A ticked box is filled with the interface colour.
bool eye_candy_ticked(const rgb_picture &p)
{
    for (int dy : {-2, 0, 2})
        for (int dx : {-2, 0, 2})
            if (!near(at(p, eye_candy_box_x + dx, eye_candy_box_y + dy), 196, 145, 99, 12))
                return false;
    return true;
}

// Opens the options window with its key, ticks the "Enable Eye Candy" box off on the graphics tab and
// closes the window again, each step waiting until the window shows it; "" when done.
std::string turn_eye_candy_off_in_options(const char *display)
{
    std::string why;
    rgb_picture p;
    const auto step = [&](const char *what, auto act, auto shown) -> bool {
        if (!act())
            return false;
        if (wait_for_frame(world_title, p, 30, shown))
            return true;
        why = std::string("the window does not show ") + what;
        keep(p, "e2e_options_eye_candy.png");
        return false;
    };
    step("the options window", [&] { return type_into_window(display, world_title, {"Control_L+o"}, why); },
         [](const rgb_picture &f) { return options_title(f); }) &&
        step("the ticked eye-candy box",
             [&] { return click_in_window(display, world_title, graphics_tab_x, graphics_tab_y, why); },
             [](const rgb_picture &f) { return eye_candy_ticked(f); }) &&
        step("the box ticked off",
             [&] { return click_in_window(display, world_title, eye_candy_box_x, eye_candy_box_y, why); },
             [](const rgb_picture &f) { return options_title(f) && !eye_candy_ticked(f); }) &&
        step("the options window closed",
             [&] { return type_into_window(display, world_title, {"Control_L+o"}, why); },
             [](const rgb_picture &f) { return !options_title(f); });
    return why;
}

// Logs in with `eye_candy` set and counts what moves at the fires and the teleporter between two frames a
// quarter of a second apart, a few seconds after the log-in; with eye candy, turns it off in the options
// window and looks at the campfire again.
effect_motion watch_effects(bool eye_candy)
{
    effect_motion m;
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    if ((m.why = write_sample_data(data)) != "")
        return m;
    server_process server;
    if (!start_server(data, home, server)) {
        m.why = "no server";
        return m;
    }
    use_port_for_local_profile(data, server.port);
    write_world_client_state(home.path() + "/Documents");
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic", 1);
    client_process run = start_client_on(data, home,
                                         {"-u", "tester", "-p", "sample", "--use_json_user_files_v1=1",
                                          std::string("--use_eye_candy=") + (eye_candy ? "1" : "0"),
                                          keep_effects_at_low_frame_rates, "local"},
                                         std::getenv("DISPLAY"));
    unsetenv("MESA_EXTENSION_OVERRIDE");
    if (run.pid <= 0 || wait_for_main_loop(run) == "") {
        m.why = "no client";
        return m;
    }
    const std::string main_log = find_thread_log(run.documents, "main");
    for (int i = 0; i < 600 && qd_test::read_file(main_log).find("Connected to 127.0.0.1") == std::string::npos; ++i)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(500ms);
    const char *display = std::getenv("DISPLAY");
    rgb_picture first, second;
    m.why = leave_opening_window();
    if (m.why.empty() && type_into_window(display, "Quenvar Dovri", {"Return"}, m.why)) {
        std::this_thread::sleep_for(4s);
        // A few pairs of frames, each count the most of them: a client slowed by a busy machine may not yet
        // have drawn the world's first seconds by the first pair.
        for (int pair = 0; pair < 4 && two_frames(display, first, second, m.why); ++pair) {
            const int w = first.width, h = first.height;
            const auto most = [&](int &count, int now) { count = std::max(count, now); };
            most(m.flame, changed_in(first, second, column_box(campfire_x, campfire_y, w, h)));
            most(m.fountain, changed_in(first, second, column_box(fountain_x, fountain_y, w, h)));
            most(m.server_fire, changed_in(first, second, column_box(server_fire_x, server_fire_y, w, h)));
            most(m.teleporter, changed_in(first, second, column_box(teleporter_x, teleporter_y, w, h)));
            local_world_box stone;
            for (double d : {-0.6, 0.6})
                for (double e : {-0.6, 0.6})
                    stone.take(project(teleporter_x + d, teleporter_y + e, 0.0, w, h));
            most(m.portal, std::max(portal_pixels(first, stone), portal_pixels(second, stone)));
            keep(first, std::string("e2e_map_effects_") + (eye_candy ? "on" : "off") + ".png");
            const bool map_effects_seen = !eye_candy || (m.flame > 5 && m.fountain > 5);
            if (map_effects_seen && m.server_fire > 5 && m.teleporter > 5 && m.portal > 20)
                break;
        }
        if (m.flame >= 0) {
            const int w = first.width, h = first.height;
            if (eye_candy && (m.why_not_turned_off = turn_eye_candy_off_in_options(display)).empty() &&
                two_frames(display, first, second, m.why_not_turned_off)) {
                m.flame_turned_off = changed_in(first, second, column_box(campfire_x, campfire_y, w, h));
                m.fountain_turned_off = changed_in(first, second, column_box(fountain_x, fountain_y, w, h));
                keep(first, "e2e_map_effects_turned_off.png");
            }
        }
    }
    const std::string log = qd_test::read_file(main_log);
    if (log.find("CAUTION") != std::string::npos)
        m.why = "the client took a message for forged: " + log.substr(log.find("CAUTION"), 200);
    kill(run.pid, SIGTERM);
    int status = 0;
    wait_for_exit(run.pid, status);
    return m;
}

// One run with eye candy on and one with it off, shared by the tests below.
const effect_motion &watched(bool eye_candy)
{
    static const effect_motion on = watch_effects(true), off = watch_effects(false);
    return eye_candy ? on : off;
}

} // namespace

// The campfire and the fountain of the sample map's "ec://" entries burn and splash: what is drawn at them
// changes from frame to frame; with eye candy off nothing is drawn there and nothing changes.
TEST(MapEffects, TheCampfireAndTheFountainPlayOnlyWithEyeCandy)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const effect_motion &on = watched(true);
    ASSERT_GE(on.flame, 0) << on.why;
    EXPECT_GT(on.flame, 5) << "the campfire's flames, see test_output/e2e_map_effects_on.png";
    const effect_motion &off = watched(false);
    ASSERT_GE(off.flame, 0) << off.why;
    EXPECT_LE(off.flame, 2) << "see test_output/e2e_map_effects_off.png";
    EXPECT_GT(on.fountain, 5) << "the fountain's jet, see test_output/e2e_map_effects_on.png";
    EXPECT_LE(off.fountain, 2) << "see test_output/e2e_map_effects_off.png";
}

// Eye candy turned off in the options window while the campfire burns: its "Enable Eye Candy" box, once
// ticked, is ticked off, and the flames and the fountain go.
TEST(MapEffects, TheCampfireGoesOutWhenEyeCandyIsTurnedOffInTheOptionsWindow)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const effect_motion &on = watched(true);
    ASSERT_GT(on.flame, 5) << on.why << "; see test_output/e2e_map_effects_on.png";
    ASSERT_GE(on.flame_turned_off, 0) << on.why_not_turned_off << "; see test_output/e2e_options_eye_candy.png";
    EXPECT_LE(on.flame_turned_off, 2) << "see test_output/e2e_map_effects_turned_off.png";
    EXPECT_LE(on.fountain_turned_off, 2) << "see test_output/e2e_map_effects_turned_off.png";
}

// The fire and the teleporter that the server places after the log-in burn and glow, as the eye-candy
// effects that replace their particle files and, with eye candy off, as the particle systems of those
// files; the teleporter stands on its portal stone either way, and no message of theirs is refused.
TEST(MapEffects, TheServersFireAndTeleporterBurnWithAndWithoutEyeCandy)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    for (bool eye_candy : {true, false}) {
        SCOPED_TRACE(eye_candy ? "eye candy on, see test_output/e2e_map_effects_on.png"
                               : "eye candy off, see test_output/e2e_map_effects_off.png");
        const effect_motion &m = watched(eye_candy);
        ASSERT_GE(m.server_fire, 0) << m.why;
        EXPECT_EQ(m.why, "");
        EXPECT_GT(m.server_fire, 5) << "the server's fire";
        EXPECT_GT(m.teleporter, 5) << "the teleporter's glow";
        EXPECT_GT(m.portal, 20) << "the portal stone";
    }
}

namespace {

// Pixels as white as the heal's sparkles at their middles: brighter than the speech bubble, the names and
// anything lit on the island.
bool sparkle_white(rgb c) { return c.r >= 245 && c.g >= 245 && c.b >= 245; }
// The eye-candy heal's particles: a leaf green brighter than the grass, darker and less yellow than the
// health bar's fill.
bool heal_green(rgb c) { return c.g >= 120 && c.g < 200 && c.r < 100 && c.g > c.r + 40 && c.g > c.b + 60; }
// The harm glow's ring: a deep red that neither the grass, the sand nor the archer's clothes have.
bool glow_red(rgb c) { return c.r >= 150 && c.r >= c.g + 100 && c.r >= c.b + 100; }

// The pixels in `b` that are not in any of the boxes left out.
template <typename F> int count_in_leaving_out(const rgb_picture &p, const local_world_box &b, const std::vector<local_world_box> &out, F want)
{
    int n = 0;
    for (int y = std::max(0, b.y0); y <= std::min(p.height - 1, b.y1); ++y)
        for (int x = std::max(0, b.x0); x <= std::min(p.width - 1, b.x1); ++x) {
            const bool left_out = std::any_of(out.begin(), out.end(), [&](const local_world_box &o) {
                return x >= o.x0 && x <= o.x1 && y >= o.y0 && y <= o.y1;
            });
            n += !left_out && want(at(p, x, y)) ? 1 : 0;
        }
    return n;
}

struct spells_seen {
    int heal_before = -1;   // the most pixels of the heal's look around the guard in a frame before the heal
    int heal_during = -1;   // and in a frame while the heal shows
    int glow_before = -1;   // the most pixels of the glow's red around the archer, before the harm spell
    int glow_during = -1;   // and after it
    std::string why;
};

// Logs in with `eye_candy` set, without names over the actors, and watches the archer's last harm spell
// before the range's first heal and that heal (SEND_SPECIAL_EFFECT 2 from the archer, the local server's
// sixth shot, and 12 on the guard, its seventh): without eye candy the heal's marker shows as white
// sparkles; with it the heal's green particles and the harm's red glow at the archer's bow hand.
spells_seen watch_spells(bool eye_candy)
{
    spells_seen h;
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    if ((h.why = write_sample_data(data)) != "")
        return h;
    server_process server;
    if (!start_server(data, home, server)) {
        h.why = "no server";
        return h;
    }
    server_replay replay(server.listening_at);
    use_port_for_local_profile(data, server.port);
    {
        const std::string folder = home.path() + "/Documents/Quenvar Dovri/local";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/client_state.json")
            << R"({"login": {"rules_accepted": true, "have_language": true}, "camera": {"zoom": )" << zoom
            << R"(, "x": )" << tilt_rx << R"(, "z": )" << turn_rz << "}}";
    }
    // Without floating messages the experience gained floats up in no green, and the heal's number stays
    // put, in red.
    const std::vector<std::string> arguments = {"-u", "tester", "-p", "sample", "--use_json_user_files_v1=1",
                                                std::string("--use_eye_candy=") + (eye_candy ? "1" : "0"),
                                                "--use_floating_messages=0", keep_effects_at_low_frame_rates,
                                                "local"};
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_filter_anisotropic", 1);
    client_process run = start_client_on(data, home, arguments, std::getenv("DISPLAY"));
    unsetenv("MESA_EXTENSION_OVERRIDE");
    if (run.pid <= 0 || wait_for_main_loop(run) == "" || wait_until_connected(run) == "") {
        h.why = "no client";
        return h;
    }
    const char *display = std::getenv("DISPLAY");
    if (!type_into_window(display, "Quenvar Dovri", {"Return"}, h.why))
        return h;
    // The range's schedule is known ahead: the heal falls due about 21 s after the server's start, the
    // harm 3 s before it.
    replay.advance_to(server.listening_at + 60s);
    std::optional<steady::time_point> heal, harm;
    for (const server_replay::effect &e : replay.effects())
        if (e.code == 12 && e.actor == guard_id && !heal)
            heal = e.at;
    for (const server_replay::effect &e : replay.effects())
        if (e.code == 2 && heal && e.at < *heal)
            harm = e.at;
    if (!heal || !harm) {
        h.why = "the range sends no harm and heal";
        return h;
    }
    // The frames from 1.5 s before the harm to 1.4 s after the heal are looked at: around the archer, who
    // stands still; around every place the guard's walk took it in the last two seconds.
    rgb_picture best_heal, best_glow;
    const cell archer = replay.archer();
    while (steady::now() < *heal + 1400ms) {
        if (steady::now() < *harm - 1500ms) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        rgb_picture p;
        const steady::time_point captured = steady::now();
        if (!capture_window(display, "(tester on local) Quenvar Dovri", p, h.why))
            break;
        // A frame is before an effect when it was read back before the server sent it; one read back in
        // the first tenth of a second after may show it or not.
        const steady::time_point read_back = steady::now();
        const local_world_box archer_place = column_over(spot_of(archer), 0.9, 0.0, 2.4, p.width, p.height);
        const int red = count_in(p, archer_place, glow_red);
        const bool glowing = captured > *harm + 100ms;
        int &glow = glowing ? h.glow_during : h.glow_before;
        if ((glowing || read_back < *harm) && red > glow) {
            glow = red;
            if (glowing)
                best_glow = p;
        }
        if (captured < *heal - 1500ms)
            continue;
        local_world_box around;
        for (auto lag = 0ms; lag <= 2000ms; lag += 100ms) {
            double x = 0, y = 0;
            if (replay.position(guard_id, captured - lag, x, y)) {
                const local_world_box b = column_over({x, y}, 0.6, 0.0, eye_candy ? 1.5 : 2.2, p.width, p.height);
                around.take({double(b.x0), double(b.y0)});
                around.take({double(b.x1), double(b.y1)});
            }
        }
        // Our own untextured body is as white, the archer's clothes have that green: their places are left
        // out.
        const std::vector<local_world_box> others = {column_over(spot_of(our_cell), 0.4, 0.0, 2.2, p.width, p.height).widened(4, 4),
                                         column_over(spot_of(archer), 0.5, 0.0, 2.2, p.width, p.height).widened(4, 4)};
        const int n = count_in_leaving_out(p, around, others, eye_candy ? heal_green : sparkle_white);
        const bool after = captured > *heal + 100ms;
        int &most = after ? h.heal_during : h.heal_before;
        if ((after || read_back < *heal) && n > most) {
            most = n;
            if (after)
                best_heal = p;
        }
    }
    const std::string on_off = eye_candy ? "on" : "off";
    if (h.heal_during >= 0)
        keep(best_heal, "e2e_heal_" + on_off + ".png");
    else if (h.why.empty())
        h.why = "no frame was captured while the heal showed";
    if (h.glow_during >= 0)
        keep(best_glow, "e2e_harm_" + on_off + ".png");
    kill(run.pid, SIGTERM);
    int status = 0;
    wait_for_exit(run.pid, status);
    return h;
}

// One run with eye candy on and one with it off, shared by the tests below.
const spells_seen &spells_watched(bool eye_candy)
{
    static const spells_seen on = watch_spells(true), off = watch_spells(false);
    return eye_candy ? on : off;
}

} // namespace

// The guard worn down by the archer is healed; without eye candy the heal shows as its marker, a helix of
// white sparkles that rises around the guard, white that was not there before.
TEST(SpecialEffectsEndToEnd, TheGuardsHealShowsItsMarkerWithoutEyeCandy)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const spells_seen &h = spells_watched(false);
    ASSERT_GE(h.heal_during, 0) << h.why;
    EXPECT_GT(h.heal_during, std::max(h.heal_before, 0) + 5) << "before the heal " << h.heal_before
                                                             << "; see test_output/e2e_heal_off.png";
}

// With eye candy the heal is the engine's self-magic effect instead: particles of a full green around the
// guard, which neither the grass nor the guard's health bar has.
TEST(SpecialEffectsEndToEnd, TheGuardsHealShinesGreenWithEyeCandy)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const spells_seen &h = spells_watched(true);
    ASSERT_GE(h.heal_during, 0) << h.why;
    EXPECT_GT(h.heal_during, std::max(h.heal_before, 0) + 500) << "before the heal " << h.heal_before
                                                               << "; see test_output/e2e_heal_on.png";
}

// The archer's critical shot comes with a harm spell: with eye candy a red glow grows at the archer's bow
// hand; without it the spell has no glow, and the archer's hand looks as it did before.
TEST(SpecialEffectsEndToEnd, TheArchersHarmGlowsRedOnlyWithEyeCandy)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    // The guard's damage numbers and health bar have that red too, a few hundred pixels at most; the ring
    // is much larger.
    const spells_seen &on = spells_watched(true);
    ASSERT_GE(on.glow_during, 0) << on.why;
    EXPECT_GT(on.glow_during, std::max(on.glow_before, 0) + 1500) << "before the harm " << on.glow_before
                                                                  << "; see test_output/e2e_harm_on.png";
    const spells_seen &off = spells_watched(false);
    ASSERT_GE(off.glow_during, 0) << off.why;
    EXPECT_LT(off.glow_during, std::max(off.glow_before, 0) + 1500) << "before the harm " << off.glow_before
                                                                    << "; see test_output/e2e_harm_off.png";
}

INSTANTIATE_TEST_SUITE_P(SkinningPaths, LocalWorld, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Gpu" : "Cpu"; });
