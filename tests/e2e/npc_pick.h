// Finding the local server's characters on the screen of a logged-in client that shows the names over
// the heads: the name labels in the NPC name colour, the cursor that tells an actor is under the pointer,
// and a click on the body under each name until the server logs the touch of the one wanted.
#pragma once
#include "e2e_helpers.h"
#include "x_capture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qd_e2e {

inline bool npc_name_blue(rgb c) { return c.b > 200 && c.g > 150 && c.r < 120; }

// The bounds of the pixels taken, and how many.
struct found_box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, n = 0;
    void take(int x, int y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++n;
    }
};

// The NPC names over the heads: rows of the name colour, split where a gap of 12 pixels or more lies
// between them, each given by its centre.
inline std::vector<std::pair<int, int>> name_labels(const rgb_picture &p)
{
    std::vector<found_box> labels;
    for (int y = 0; y < p.height - 48; ++y)
        for (int x = 0; x < p.width - 64; ++x) {
            if (!npc_name_blue(at(p, x, y)))
                continue;
            auto same = std::find_if(labels.begin(), labels.end(), [&](const found_box &b) {
                return x >= b.x0 - 12 && x <= b.x1 + 12 && y >= b.y0 - 12 && y <= b.y1 + 12;
            });
            if (same == labels.end())
                labels.emplace_back().take(x, y);
            else
                same->take(x, y);
        }
    std::vector<std::pair<int, int>> centres;
    for (const found_box &b : labels)
        if (b.n >= 15)
            centres.emplace_back((b.x0 + b.x1) / 2, b.y1);
    return centres;
}

// Whether the pointer at (x, y) shows the cursor of an actor (talk or eye: the hot spot at 7, 7), so that a
// click there touches it instead of walking away.
inline bool over_an_actor(const std::string &title, int x, int y, std::string &why)
{
    cursor_shape shape;
    for (int tries = 0; tries < 3; ++tries, x ^= 1) {   // a move, however small, asks for a new look
        if (!move_pointer_in_window(std::getenv("DISPLAY"), title, x, y, why))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (!current_cursor_shape(std::getenv("DISPLAY"), shape, why))
            return false;
        if (shape.width == 16 && shape.hot_x == 7 && shape.hot_y == 7)
            return true;
    }
    return false;
}

// Clicks on the body under each NPC name, the names nearest (near_x, near_y) first, until the server logs
// the touch of actor `id`. A loaded machine draws late and walkers move on: the screen is looked at anew
// up to twenty times. The first look is kept as `picture`.
inline bool click_npc(const std::string &title, const std::string &server_log, int id, int near_x, int near_y,
                      const std::string &picture, std::string &why)
{
    size_t labels_seen = 0;
    const std::string wanted = "TOUCH_PLAYER " + std::to_string(id) + "\n";
    for (int attempt = 0; attempt < 20; ++attempt) {
        rgb_picture world;
        if (!capture_window(std::getenv("DISPLAY"), title, world, why))
            return false;
        if (attempt == 0)
            keep(world, picture);
        std::vector<std::pair<int, int>> labels = name_labels(world);
        labels_seen += labels.size();
        const auto distance = [&](const std::pair<int, int> &l) {
            return (l.first - near_x) * (l.first - near_x) + (l.second - near_y) * (l.second - near_y);
        };
        std::stable_sort(labels.begin(), labels.end(),
                         [&](const auto &a, const auto &b) { return distance(a) < distance(b); });
        for (const auto &[x, y] : labels)
            for (int below : {20, 35, 50, 65}) {
                if (!over_an_actor(title, x, y + below, why))
                    continue;
                if (!click_in_window(std::getenv("DISPLAY"), title, x, y + below, why))
                    return false;
                if (wait_for_text(server_log, wanted, std::chrono::seconds(2)))
                    return true;
                break;   // another NPC: on to the next name
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    why = "no click reached actor " + std::to_string(id) + " (" + std::to_string(labels_seen) + " NPC names seen)";
    return false;
}

} // namespace qd_e2e
