// Special effects end to end: the client, eye candy on and its low-frame-rate rule off (a loaded machine
// must not switch eye candy off under the test), logged in to the local server with the living world's
// camera, walks to a quiet spot on the shore. The player types "#sfx CODE" for each code of a row; the
// server answers SEND_SPECIAL_EFFECT as a game server does (a two-actor code from us at the Storekeeper, a
// summoning at our cell), and the window, read back where the projection puts our actor, shows pixels that
// none of the frames just before it showed. The codes that make no effect leave that place as it was.
// Frames are kept as test_output/e2e_sfx_<code>.png. And the eye candy of the armed characters' weapons
// and of the map's effect points: at each place the player switches the eye candy off and on again, and
// the frames with it show new pixels where each thing's point projects (test_output/e2e_ec_<place>*.png).
#include "client_env.h"
#include "e2e_helpers.h"
#include "x_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <tuple>
#include <utility>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qd_e2e;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

constexpr const char *special_effects_title = logged_in_client::game_title;

struct special_effects_area {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void take(view_point p)
    {
        x0 = std::min(x0, int(p.x)), y0 = std::min(y0, int(p.y));
        x1 = std::max(x1, int(p.x)), y1 = std::max(y1, int(p.y));
    }
};

// The screen rectangle over the box from (wx - r, wy - r, z0) to (wx + r, wy + r, z1) in world units, with
// the camera over our actor at cell (our_x, our_y).
special_effects_area screen_box(double wx, double wy, double r, double z0, double z1, int width, int height, int our_x, int our_y)
{
    special_effects_area a;
    for (double dx : {-r, r})
        for (double dy : {-r, r})
            for (double z : {z0, z1})
                a.take(living_world_view(wx + dx, wy + dy, z, width, height, our_x, our_y));
    return a;
}

// The screen rectangle over the column 3 units high and 2 wide around our actor at cell (x, y), drawn 0.25
// units into its cell, with the camera over it.
special_effects_area where_the_effects_play(int x, int y, int width, int height)
{
    return screen_box(x * 0.5 + 0.25, y * 0.5 + 0.25, 1.0, 0.0, 3.0, width, height, x, y);
}

size_t walks_taken(const std::string &server_log)
{
    const std::string text = qd_test::read_file(server_log);
    size_t n = 0;
    for (size_t at = text.find("MOVE_TO "); at != std::string::npos; at = text.find("MOVE_TO ", at + 1))
        ++n;
    return n;
}

// The cell of the last MOVE_TO the server took, (-1, -1) for none.
std::pair<int, int> last_walk(const std::string &server_log)
{
    static const std::regex line("MOVE_TO ([0-9]+),([0-9]+)\n");
    const std::string text = qd_test::read_file(server_log);
    std::pair<int, int> cell{-1, -1};
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        cell = {std::stoi((*it)[1].str()), std::stoi((*it)[2].str())};
    return cell;
}

// The pixels of the rectangle that differ clearly from each of the frames before: our actor's idle sway
// comes back to where a frame of its cycle had it, an effect does not. Where our actor's white body stood
// in a frame before is left out: on a slow frame its sway reaches poses the frames before did not show.
int pixels_changed(const std::vector<rgb_picture> &before, const rgb_picture &p, const special_effects_area &r, int contrast = 60)
{
    for (const rgb_picture &b : before)
        if (b.width != p.width || b.height != p.height)
            return 1 << 30;
    int n = 0;
    for (int y = std::max(0, r.y0); y < std::min(p.height, r.y1); ++y)
        for (int x = std::max(0, r.x0); x < std::min(p.width, r.x1); ++x) {
            const rgb q = at(p, x, y);
            const bool our_body = std::any_of(before.begin(), before.end(), [&](const rgb_picture &b) {
                const rgb c = at(b, x, y);
                return c.r > 200 && c.g > 200 && c.b > 200;
            });
            n += !our_body && std::all_of(before.begin(), before.end(), [&](const rgb_picture &b) {
                const rgb c = at(b, x, y);
                return std::abs(c.r - q.r) + std::abs(c.g - q.g) + std::abs(c.b - q.b) > contrast;
            }) ? 1 : 0;
        }
    return n;
}

// The pixels within `half_width` of the screen segment from a to b, shifted by `offset` along its normal,
// that differ clearly from each of the frames before (our actor's white body left out, as above).
int pixels_changed_along(const std::vector<rgb_picture> &before, const rgb_picture &p, view_point a, view_point b,
                         double offset, double half_width, int contrast = 60)
{
    for (const rgb_picture &f : before)
        if (f.width != p.width || f.height != p.height)
            return 1 << 30;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < 1.0)
        return 0;
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const double reach = std::abs(offset) + half_width + 1.0;
    const int x0 = std::max(0, int(std::min(a.x, b.x) - reach)), x1 = std::min(p.width, int(std::max(a.x, b.x) + reach));
    const int y0 = std::max(0, int(std::min(a.y, b.y) - reach)), y1 = std::min(p.height, int(std::max(a.y, b.y) + reach));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double along = (x - a.x) * ux + (y - a.y) * uy, across = (y - a.y) * ux - (x - a.x) * uy;
            if (along < 0.0 || along > length || std::abs(across - offset) > half_width)
                continue;
            const rgb q = at(p, x, y);
            const bool new_here = std::none_of(before.begin(), before.end(), [&](const rgb_picture &f) {
                const rgb c = at(f, x, y);
                return (c.r > 200 && c.g > 200 && c.b > 200) ||
                       std::abs(c.r - q.r) + std::abs(c.g - q.g) + std::abs(c.b - q.b) <= contrast;
            });
            n += new_here ? 1 : 0;
        }
    return n;
}

// A click on the ground at cell (x, y), seen from our actor at (from_x, from_y): the server takes the walk
// and the view, which follows our actor, comes to rest.
std::string walk_to(logged_in_client &client, int x, int y, int from_x, int from_y)
{
    std::string why;
    rgb_picture a, b;
    if (!capture_window(std::getenv("DISPLAY"), special_effects_title, a, why))
        return why;
    const size_t walks = walks_taken(client.server_log);
    const view_point p = living_world_view(x * 0.5 + 0.25, y * 0.5 + 0.25, 0.0, a.width, a.height, from_x, from_y);
    if (!click_in_window(std::getenv("DISPLAY"), special_effects_title, int(p.x), int(p.y), why))
        return why;
    for (auto until = steady::now() + 20s; walks_taken(client.server_log) == walks;) {
        if (steady::now() > until)
            return "no MOVE_TO after a click at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        std::this_thread::sleep_for(50ms);
    }
    for (auto until = steady::now() + 15s; steady::now() < until;) {
        std::this_thread::sleep_for(400ms);
        if (!capture_window(std::getenv("DISPLAY"), special_effects_title, b, why))
            return why;
        if (changed_share(a, b) < 0.05)
            return "";
        a = b;
    }
    return "the view never came to rest after the walk to " + std::to_string(x) + "," + std::to_string(y);
}

struct effect_row {
    const char *kinds;
    std::vector<int> codes;
    bool drawn;   // false: the code makes no effect, and nothing changes there
    int pixels = 200;     // new pixels of a drawn effect, at most (1 less) of no effect
    int contrast = 60;    // the least difference of a new pixel, summed over its channels
};

void PrintTo(const effect_row &row, std::ostream *out) { *out << row.kinds; }

class SpecialEffects : public ::testing::TestWithParam<effect_row> {};

// At most this many new pixels in a frame of the quiet place. A drawn effect brings 300 to 15,000, a code
// without one under 70 (once 181: a spark from afar); the dim bursts of mine kinds 3 to 5 (the last two
// dark red and dark green sparks added at 0.6 over the sand; kind 3's burst brought 148 pixels once) differ
// from it by less and are looked for more closely.
constexpr int quiet_pixels = 60;

TEST_P(SpecialEffects, EachCodeIsDrawnWhereItsActorStands)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const effect_row &row = GetParam();
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) {
        write_client_state(documents, living_world_camera);
    };
    // Full detail at any frame rate: the effects' level of detail follows the frame rate between the two
    // bounds. The floating messages of the archer's hits would rise over our actor.
    ASSERT_EQ(client.start({"--use_eye_candy=1", "--special_effects=1", "--no_adjust_shadows=1",
                            "--min_ec_framerate=1", "--max_ec_framerate=2", "--use_floating_messages=0"}),
              "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    rgb_picture start, now;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), special_effects_title, start, why)) << why;
    // Our start lies inside the guard's round, under the archer's arrows and the guard's speech bubble: two
    // clicks walk us to the shore at cell (24, 11), where nothing passes.
    ASSERT_EQ(walk_to(client, 24, 16, 24, 24), "");
    const auto [half_x, half_y] = last_walk(client.server_log);
    ASSERT_EQ(walk_to(client, 24, 11, half_x, half_y), "");
    const auto [our_x, our_y] = last_walk(client.server_log);
    const special_effects_area place = where_the_effects_play(our_x, our_y, start.width, start.height);
    ASSERT_TRUE(place.x0 >= 0 && place.y0 >= 0 && place.x1 < start.width - 64 && place.y1 < start.height - 48);

    for (int code : row.codes) {
        SCOPED_TRACE("code " + std::to_string(code));
        // The walk and the code before end first: four frames over a second and a half, the last of which
        // shows nothing that the three before it did not.
        std::vector<rgb_picture> before;
        for (auto until = steady::now() + 12s; steady::now() < until;) {
            if (before.size() == 4)
                before.erase(before.begin());
            before.emplace_back();
            ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), special_effects_title, before.back(), why)) << why;
            if (before.size() == 4 &&
                pixels_changed({before.begin(), before.begin() + 3}, before.back(), place) < quiet_pixels)
                break;
            std::this_thread::sleep_for(400ms);
        }
        const std::string line = "#sfx " + std::to_string(code);
        ASSERT_TRUE(logged_in_client::keys(keys_typing(line))) << "typing " << line;
        ASSERT_TRUE(logged_in_client::keys({"Return"}));
        ASSERT_TRUE(wait_for_text(client.server_log, "SEND_SPECIAL_EFFECT " + std::to_string(code) + " at actor", 20s))
            << qd_test::read_file(client.server_log);
        int most = 0;
        const bool changed = wait_for_frame(special_effects_title, now, row.drawn ? 6 : 3, [&](const rgb_picture &p) {
            most = std::max(most, pixels_changed(before, p, place, row.contrast));
            return most >= row.pixels;
        });
        keep(now, "e2e_sfx_" + std::to_string(code) + ".png");
        if (row.drawn)
            EXPECT_TRUE(changed) << "at most " << most << " pixels changed in " << place.x0 << "," << place.y0
                                 << " - " << place.x1 << "," << place.y1;
        else
            EXPECT_FALSE(changed) << most << " pixels changed";
    }
    EXPECT_EQ(client.stop(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SpecialEffects,
    ::testing::Values(effect_row{"TargetMagic", {0, 1, 2, 10}, true}, effect_row{"Teleports", {8, 11, 20}, true},
                      effect_row{"SelfMagicAndAlert", {3, 4, 12, 24}, true},
                      effect_row{"HarvestingOne", {13, 14, 15, 16}, true},
                      effect_row{"HarvestingTwo", {17, 18, 19, 21}, true},
                      effect_row{"SummonsOne", {25, 26, 27, 28, 29}, true},
                      effect_row{"SummonsTwo", {30, 31, 32, 33, 34}, true},
                      effect_row{"SummonsThree", {35, 36, 37, 38, 39}, true},
                      effect_row{"SummonsFour", {40, 41, 42, 43, 44}, true},
                      effect_row{"SummonsFive", {45, 46, 47, 48, 49}, true},
                      effect_row{"SummonsSix", {50, 51, 52, 53, 54}, true},
                      effect_row{"SummonsSeven", {55, 56, 57, 58, 59, 60}, true},
                      effect_row{"MinesOne", {61, 62, 63, 67}, true},
                      effect_row{"DimMineBursts", {64, 65, 66}, true, 60, 20},
                      effect_row{"MinesTwo", {68, 69, 70}, true},
                      effect_row{"NoEffect", {5, 6, 7, 9, 22, 23}, false}),
    [](const ::testing::TestParamInfo<effect_row> &info) { return std::string(info.param.kinds); });

// The player switches the eye candy off or on with a typed option line, "%use_eye_candy 0" or "1"; the
// effects stand still while it is off and are drawn where they were once it is on again.
bool switch_eye_candy(bool on)
{
    std::vector<std::string> keys = {"Shift_L+5"};
    for (const std::string &k : keys_typing(std::string("use_eye_candy ") + (on ? "1" : "0")))
        keys.push_back(k);
    keys.push_back("Return");
    return logged_in_client::keys(keys);
}

// A drawn thing brings at least this many new pixels to each of three frames after the eye candy came back
// on, unless it says otherwise; where nothing is drawn, fewer than the other bound. Nothing there brought
// none at all.
constexpr int thing_pixels = 40, nothing_pixels = 20;

// A thing the eye candy draws: the box over it that is read back, in world units (from the centre of our
// actor's cell when `beside_us`), the least difference of a new pixel there and the fewest new pixels.
struct drawn_thing {
    const char *name;
    double x, y, r, z0, z1;
    int contrast = 60;
    bool beside_us = false;
    int pixels = thing_pixels;
};

// Along the lines where a map object holds particles, over `held_frames` frames 300 ms apart: the pixels
// within 4 of each line, against those as near the lines 14 pixels to either side, at least this many
// times as many and at least `held_pixels` a line and frame, in one of `held_windows` such windows in turn.
constexpr double held_share = 1.6, held_pixels = 20.0;
constexpr int held_frames = 8, held_windows = 3;

// The longest step of a walk along either axis, in cells: the click that asks for it stays well inside
// the view.
constexpr int hop_cells = 6;

struct eye_candy_place {
    const char *name;
    std::vector<std::string> server_options;
    std::vector<std::pair<int, int>> walk;   // the cells walked to in turn from the start at (24, 24), in hops
    std::string request;                     // typed there before the read-back, "" for none
    std::vector<drawn_thing> things;
    bool drawn = true;                       // false: nothing is drawn there, and nothing changes
    // Lines on the ground (x0, y0, x1, y1 in world units) where a map object holds the particles that
    // blow against it: along them the frames show more new pixels than beside them (held_share).
    std::vector<std::array<double, 4>> held_along = {};
};

void PrintTo(const eye_candy_place &place, std::ostream *out) { *out << place.name; }

// Whether one window of `held_frames` frames in turn shows the particles held along the place's lines
// (see held_share); `counts` gets what each window showed.
bool held_in_a_window(const eye_candy_place &place, const std::vector<rgb_picture> &without,
                      const std::vector<rgb_picture> &frames, int our_x, int our_y, std::string &counts)
{
    const double frames_and_lines = double(held_frames * place.held_along.size());
    for (size_t first = 0; first + held_frames <= frames.size(); first += held_frames) {
        double on_the_lines = 0.0, beside_them = 0.0;
        for (size_t f = first; f < first + held_frames; ++f)
            for (const auto &[x0, y0, x1, y1] : place.held_along) {
                const rgb_picture &p = frames[f];
                const view_point a = living_world_view(x0, y0, 0.05, p.width, p.height, our_x, our_y);
                const view_point b = living_world_view(x1, y1, 0.05, p.width, p.height, our_x, our_y);
                on_the_lines += pixels_changed_along(without, p, a, b, 0.0, 4.0);
                beside_them += 0.5 * (pixels_changed_along(without, p, a, b, -14.0, 4.0) +
                                      pixels_changed_along(without, p, a, b, 14.0, 4.0));
            }
        counts += (counts.empty() ? "" : "; ") + std::to_string(on_the_lines / frames_and_lines) +
                  " new pixels a line and frame where the object holds them, " +
                  std::to_string(beside_them / frames_and_lines) + " beside them";
        if (on_the_lines >= held_pixels * frames_and_lines && on_the_lines >= held_share * beside_them)
            return true;
    }
    return false;
}

class EyeCandyPlaces : public ::testing::TestWithParam<eye_candy_place> {};

// The client, eye candy on and its low-frame-rate rule off, walks to the place and the player switches the
// eye candy off: four frames without it. Switched on again, three frames in a row show, in the box over
// each thing, pixels that none of the four did; the fewest of the three count, so that an arrow or a bolt
// passing in one frame does not. Where an object holds particles, the frames read along its lines are
// taken before the eye candy goes off, against the same four.
TEST_P(EyeCandyPlaces, EachThingIsDrawnWhereItsPointProjects)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const eye_candy_place &place = GetParam();
    logged_in_client client;
    client.user_files = [](const std::string &documents, const std::string &) {
        write_client_state(documents, living_world_camera);
    };
    ASSERT_EQ(client.start({"--use_eye_candy=1", "--special_effects=1", "--no_adjust_shadows=1",
                            "--min_ec_framerate=1", "--max_ec_framerate=2", "--use_floating_messages=0"},
                           place.server_options),
              "");
    ASSERT_EQ(client.log_in(), "");
    std::string why;
    rgb_picture start;
    ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), special_effects_title, start, why)) << why;
    // A click finds the cell it asks for or one beside it: the hops go on from where we stand. Once in a
    // while a click brings no walk; two in a row fail the run. Over the even grass a view still following
    // our actor can look at rest: each hop also waits the walk's own time, 300 ms a step at most.
    int our_x = 24, our_y = 24;
    bool missed = false;
    for (const auto &[x, y] : place.walk)
        for (int hops = 0; our_x != x || our_y != y; ++hops) {
            ASSERT_LT(hops, 20) << qd_test::read_file(client.server_log);
            const int next_x = our_x + std::clamp(x - our_x, -hop_cells, hop_cells);
            const int next_y = our_y + std::clamp(y - our_y, -hop_cells, hop_cells);
            const std::string walked = walk_to(client, next_x, next_y, our_x, our_y);
            ASSERT_TRUE(walked.empty() || !missed)
                << walked << " from " << our_x << "," << our_y << "\n" << qd_test::read_file(client.server_log);
            missed = !walked.empty();
            if (const std::pair<int, int> cell = last_walk(client.server_log); cell.first >= 0) {
                const int steps = std::max(std::abs(cell.first - our_x), std::abs(cell.second - our_y));
                std::this_thread::sleep_for(steps * 300ms);
                std::tie(our_x, our_y) = cell;
            }
        }
    if (!place.request.empty()) {
        ASSERT_TRUE(logged_in_client::keys(keys_typing(place.request)));
        ASSERT_TRUE(logged_in_client::keys({"Return"}));
        ASSERT_TRUE(wait_for_text(client.server_log, "COMMAND " + place.request, 20s))
            << qd_test::read_file(client.server_log);
        std::this_thread::sleep_for(2s);
    }
    std::vector<special_effects_area> boxes;
    for (const drawn_thing &t : place.things) {
        const double x = t.beside_us ? our_x * 0.5 + 0.25 + t.x : t.x, y = t.beside_us ? our_y * 0.5 + 0.25 + t.y : t.y;
        boxes.push_back(screen_box(x, y, t.r, t.z0, t.z1, start.width, start.height, our_x, our_y));
        const special_effects_area &b = boxes.back();
        ASSERT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 < start.width - 64 && b.y1 < start.height - 48)
            << t.name << " at " << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << " from " << our_x << ","
            << our_y;
    }

    // The held lines are read in frames taken before the eye candy goes off, when the effect has run since
    // we logged in. Filled in anew as the eye candy comes back on, its leaves rose near its centre for
    // seconds beside a loaded run: with the obstruction taken out, three runs of seven showed them held
    // along the lines (30 to 37 new pixels a line and frame, 1.7 to 2.9 times as many as beside them),
    // and with it, under a sanitizer, three runs of eight showed them held in no window of eight.
    std::vector<rgb_picture> held_pictures;
    if (!place.held_along.empty()) {
        held_pictures.resize(held_windows * held_frames);
        for (rgb_picture &p : held_pictures) {
            std::this_thread::sleep_for(&p == &held_pictures.front() ? 1500ms : 300ms);
            ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), special_effects_title, p, why)) << why;
        }
    }

    // The typed line takes effect a frame or two later: in a sanitizer build, seconds.
    ASSERT_TRUE(switch_eye_candy(false));
    std::this_thread::sleep_for(1500ms * sanitizer_slowdown);
    std::vector<rgb_picture> without(4);
    for (rgb_picture &p : without) {
        ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), special_effects_title, p, why)) << why;
        std::this_thread::sleep_for(300ms);
    }
    keep(without.back(), std::string("e2e_ec_") + place.name + "_without.png");
    ASSERT_TRUE(switch_eye_candy(true));
    std::this_thread::sleep_for(1500ms * sanitizer_slowdown);
    std::vector<int> fewest(place.things.size(), 1 << 30);
    rgb_picture with;
    const int thing_frames = place.held_along.empty() ? 3 : held_frames;
    for (int frame = 0; frame < thing_frames; ++frame) {
        ASSERT_TRUE(capture_window(std::getenv("DISPLAY"), special_effects_title, with, why)) << why;
        for (size_t i = 0; i < place.things.size(); ++i)
            fewest[i] = std::min(fewest[i], pixels_changed(without, with, boxes[i], place.things[i].contrast));
        if (frame + 1 < thing_frames)
            std::this_thread::sleep_for(300ms);
    }
    for (size_t i = 0; i < place.things.size(); ++i) {
        const special_effects_area &b = boxes[i];
        const std::string where = std::string(place.things[i].name) + ": " + std::to_string(fewest[i]) +
                                  " new pixels in " + std::to_string(b.x0) + "," + std::to_string(b.y0) + " - " +
                                  std::to_string(b.x1) + "," + std::to_string(b.y1);
        if (place.drawn)
            EXPECT_GE(fewest[i], place.things[i].pixels) << where;
        else
            EXPECT_LT(fewest[i], nothing_pixels) << where;
    }
    if (!held_pictures.empty()) {
        // The wind now and then carries the leaves away from the object for a few seconds: a later
        // window of frames may show them held. Beside a loaded run, the first window showed 56 to 92 new
        // pixels a line and frame, 1.5 to 5.2 times as many as beside them, and each of 26 runs held them.
        // With the obstruction taken out, 3 to 43 and 0.4 to 1.4 times in eleven runs of fourteen; in the
        // other three the leaves came along the lines all the same (22 to 54, 1.7 to 5.6 times).
        std::string counts;
        EXPECT_TRUE(held_in_a_window(place, without, held_pictures, our_x, our_y, counts)) << counts;
        keep(held_pictures.back(), std::string("e2e_ec_") + place.name + "_held.png");
    }
    keep(with, std::string("e2e_ec_") + place.name + ".png");
    EXPECT_EQ(client.stop(), "");
}

// The armed characters stand three cells north and south of us on the shore, where the special effects
// are read too; the map's points are the sample island's (tools/sample_data/world_files.h), each read
// from a cell a few units off it, reached in hops that stay in view.
INSTANTIATE_TEST_SUITE_P(
    Places, EyeCandyPlaces,
    ::testing::Values(
        // A weapon's glow wanes and waxes with its particles' fades: under a loaded machine's slow frames
        // the staff's brought only 25 new pixels to one frame, and 13 beside a whole test run (none with
        // the glow taken out).
        eye_candy_place{"SwordAndStaff", {}, {{24, 16}, {24, 11}}, "#armed",
                        {{"sword", 0.0, 1.5, 0.6, 0.0, 2.5, 60, true, 8}, {"staff", 0.0, -1.5, 0.6, 0.0, 2.5, 60, true, 8}}},
        eye_candy_place{"FirefliesAtNight", {"--start-minute", "240"}, {{36, 24}, {38, 30}}, "",
                        {{"fireflies", 18.0, 17.5, 1.5, 0.0, 1.25}}},
        eye_candy_place{"FirefliesByDay", {}, {{36, 24}, {38, 30}}, "", {{"fireflies", 18.0, 17.5, 1.5, 0.0, 1.25}},
                        false},
        // The lamp post beyond the library gathers its few fireflies round the lamp, 2.95 units over its
        // foot, against the night sky: 23 to 30 new pixels in the box at night, none by day.
        eye_candy_place{"LampPostFirefliesAtNight", {"--start-minute", "240"}, {{16, 47}}, "",
                        {{"lamp post's fireflies", 8.0, 26.0, 1.0, 2.2, 3.7, 30, false, 10}}},
        eye_candy_place{"LampCandleAndSmoke",
                        {},
                        {{36, 24}, {78, 28}},
                        "",
                        {{"lamp", 38.0, 16.0, 0.5, 0.0, 1.5}, {"candle", 40.0, 17.5, 0.4, 1.5, 2.5, 60, false, 20},
                         {"smoke", 42.0, 16.0, 0.6, 0.0, 2.0}}},
        // The tree in the south-west stands in thick leaves; the box of its model (2 units square about its
        // trunk, 2.8 high) holds those that blow into it, and they sink to the grass along its sides. Along
        // its north and south sides, which the camera sees end on, 60 to 104 new pixels a line and frame,
        // 2.2 to 6.1 times as many as beside them; with the objects' obstructions taken out, 8 to 12 and
        // 0.87 to 1.09 times.
        eye_candy_place{"LeavesHeldByTheTree",
                        {},
                        {{16, 47}, {24, 72}},
                        "",
                        {{"leaves", 8.0, 36.0, 1.5, 0.0, 1.0}},
                        true,
                        {{7.0, 35.0, 9.0, 35.0}, {7.0, 37.0, 9.0, 37.0}}},
        eye_candy_place{"CloudAndWind",
                        {},
                        {{36, 24}, {60, 48}, {66, 48}, {72, 54}, {72, 72}},
                        "",
                        {{"cloud", 34.0, 36.0, 1.5, 0.0, 2.0, 30}, {"wind", 40.5, 38.5, 1.0, 0.0, 1.5}}}),
    [](const ::testing::TestParamInfo<eye_candy_place> &info) { return std::string(info.param.name); });

} // namespace
