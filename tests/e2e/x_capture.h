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

// Moves the pointer to (x, y) of the window and clicks the left button (or the X button `button`, 3 the
// right one) there through the XTest extension. False with `why` set when it cannot be done.
bool click_in_window(const std::string &display_name, const std::string &title, int x, int y, std::string &why,
                     unsigned button = 1);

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

// The windows whose title bars cross row `y`, each told by the red pieces that end its bar at both of its
// edges: their columns, from the left.
struct window_span {
    int left = -1, right = -1;
};
inline std::vector<window_span> title_bar_spans(const rgb_picture &p, int y)
{
    std::vector<window_span> reds;
    for (int x = 0, from = -1; x <= p.width; ++x) {
        const bool red = x < p.width && near(at(p, x, y), 198, 65, 66, 12);
        if (red && from < 0)
            from = x;
        if (!red && from >= 0) {
            if (x - from >= 3)
                reds.push_back({from, x - 1});
            from = -1;
        }
    }
    std::vector<window_span> windows;
    for (size_t i = 0; i + 1 < reds.size(); i += 2)
        windows.push_back({reds[i].left, reds[i + 1].right});
    return windows;
}

// The row of a window's bottom border: below the title bar whose top row is `bar_y`, the second row that is
// black across most of the window (the first is the border under the title bar); -1 when there is none.
inline int window_bottom_row(const rgb_picture &p, const window_span &w, int bar_y)
{
    int lines = 0;
    bool last_black = false;
    for (int y = bar_y + 4; y < p.height; ++y) {
        int black = 0;
        for (int x = w.left + 2; x <= w.right - 2; ++x)
            black += std::max({at(p, x, y).r, at(p, x, y).g, at(p, x, y).b}) <= 3 ? 1 : 0;
        const bool line = black * 10 >= (w.right - w.left - 3) * 6;
        if (line && !last_black && ++lines == 2)
            return y;
        last_black = line;
    }
    return -1;
}

// A window that opened between two frames: its columns, the top row of its title bar and the row of its
// bottom border (-1 where its contents hide the border).
struct opened_window {
    window_span span;
    int bar_y = -1, bottom = -1;
};

// The windows whose title bars were not there before: a pair of the bars' red end pieces with new violet
// just inside both (the bars' teal pieces are 32 pixels long at scale 1).
inline std::vector<opened_window> opened_windows(const rgb_picture &before, const rgb_picture &after)
{
    std::vector<opened_window> found;
    if (before.width != after.width || before.height != after.height)
        return found;
    const auto new_violet = [&](int x, int y) {
        return x >= 0 && x < after.width && title_bar_violet(at(after, x, y)) && !title_bar_violet(at(before, x, y));
    };
    for (int y = 0; y < after.height; ++y)
        for (const window_span &w : title_bar_spans(after, y)) {
            if (!new_violet(w.left + 40, y) || !new_violet(w.right - 40, y))
                continue;
            const bool known = std::any_of(found.begin(), found.end(), [&](const opened_window &o) {
                return o.span.left == w.left && o.span.right == w.right;
            });
            if (!known)
                found.push_back({w, y, window_bottom_row(after, w, y)});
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
