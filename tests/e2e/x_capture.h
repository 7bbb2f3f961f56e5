// Takes a picture of a top-level X window, found by its title, from the X server itself, so what is
// checked is what the client presented.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace qd_e2e {

struct rgb_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // rows top first
};

struct rgb {
    int r, g, b;
};
// The pixel at (x, y), y from the top; the caller keeps both inside the picture.
inline rgb at(const rgb_picture &p, int x, int y)
{
    const uint8_t *c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
    return {c[0], c[1], c[2]};
}

// The window's contents on the display `display_name`; false with `why` set when it cannot be had.
bool capture_window(const std::string &display_name, const std::string &title, rgb_picture &out,
                    std::string &why);

// Moves the pointer into the window and presses and releases each key in turn through the XTest
// extension; keys are X key names ("t", "Tab", "Return"), a chord the names joined by "+" ("Alt_L+g").
// False with `why` set when it cannot be done.
bool type_into_window(const std::string &display_name, const std::string &title, const std::vector<std::string> &keys,
                      std::string &why);

// The same with the pointer at (x, y) of the window, where the keys go.
bool type_into_window_at(const std::string &display_name, const std::string &title, int x, int y,
                         const std::vector<std::string> &keys, std::string &why);

// Moves the pointer to (x, y) of the window and clicks the left button there through the XTest extension.
// False with `why` set when it cannot be done.
bool click_in_window(const std::string &display_name, const std::string &title, int x, int y, std::string &why);

// Moves the pointer to (x, y) of the window. False with `why` set when it cannot be done.
bool move_pointer_in_window(const std::string &display_name, const std::string &title, int x, int y, std::string &why);

// Whether a pixel is within `tolerance` of (r, g, b) in each channel.
inline bool near(rgb c, int r, int g, int b, int tolerance)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// The top-left-most pixel in the interface's bright text colour that was not there before: the first
// name (a category, an entry) of a window that opened; only in columns `from_x` to `to_x` and from row
// `from_y` on, where another window opens beside it or the scene above it moves.
inline bool first_new_name(const rgb_picture &before, const rgb_picture &after, int &x, int &y, int from_x = 0,
                           int from_y = 0, int to_x = 1 << 30)
{
    if (before.width != after.width || before.height != after.height)
        return false;
    int count = 0;
    x = y = 1 << 30;
    const int end_x = std::min(to_x, after.width - 1);
    for (int py = std::max(from_y, 0); py < after.height; ++py)
        for (int px = std::max(from_x, 0); px <= end_x; ++px) {
            const rgb now = at(after, px, py);
            if (!near(now, 242, 194, 133, 30) || near(at(before, px, py), now.r, now.g, now.b, 4))
                continue;
            ++count;
            if (py < y || (py == y && px < x)) {
                x = px;
                y = py;
            }
        }
    return count > 20;
}

// A pixel of a window's title bar (its violet middle).
inline bool title_bar_violet(rgb c) { return near(c, 82, 81, 214, 12); }

// A window's title bar: its topmost row of violet and the columns from its first violet to its last there
// (the bar's end pieces lie outside them, a few pixels inside the window's edges).
struct title_bar {
    int y = -1, x0 = -1, x1 = -1;
};

// The title bar of a window that opened, told by at least 100 pixels of the bars' violet in one row that
// were not there before, in runs the bar's label splits (a gap of up to 200 pixels): of them, the one whose
// middle lies nearest column `near_x`, where the layout puts the window. Another window (a dialogue) may have
// opened too, and the scene's effects (a glow, a damage number) share the names' colour, so a window's
// names are looked for below its bar and between its ends only.
inline bool new_title_bar(const rgb_picture &before, const rgb_picture &after, int near_x, title_bar &bar)
{
    constexpr int min_violet = 100, min_run = 20, label_gap = 200;
    if (before.width != after.width || before.height != after.height)
        return false;
    bool found = false;
    const auto take = [&](int py, int x0, int x1, int violet) {
        if (violet < min_violet)
            return;
        if (!found || std::abs((x0 + x1) / 2 - near_x) < std::abs((bar.x0 + bar.x1) / 2 - near_x))
            bar = {py, x0, x1};
        found = true;
    };
    for (int py = 0; py < after.height; ++py) {
        int run_from = -1, group_from = -1, group_to = -1, group_violet = 0;
        for (int px = 0; px <= after.width; ++px) {
            const rgb now = px < after.width ? at(after, px, py) : rgb{0, 0, 0};
            const bool violet = px < after.width && title_bar_violet(now) &&
                                !near(at(before, px, py), now.r, now.g, now.b, 4);
            if (violet && run_from < 0)
                run_from = px;
            if (violet || run_from < 0)
                continue;
            if (px - run_from >= min_run) {
                if (group_from >= 0 && run_from - group_to > label_gap) {
                    take(py, group_from, group_to, group_violet);
                    group_from = -1;
                }
                if (group_from < 0) {
                    group_from = run_from;
                    group_violet = 0;
                }
                group_to = px - 1;
                group_violet += px - run_from;
            }
            run_from = -1;
        }
        if (group_from >= 0)
            take(py, group_from, group_to, group_violet);
    }
    return found;
}

// The cursor the X server shows now (through the XFixes extension): its size and hot spot.
struct cursor_shape {
    int width = 0, height = 0;
    int hot_x = -1, hot_y = -1;
};
bool current_cursor_shape(const std::string &display_name, cursor_shape &out, std::string &why);

} // namespace qd_e2e
