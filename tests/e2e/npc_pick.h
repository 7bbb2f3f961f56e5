// Finding the local server's characters on the screen of a logged-in client that shows the names over
// the heads: the name labels in the NPC name colour, the cursor that tells an actor is under the pointer,
// and a click on the body under each name until the server logs the touch of the one wanted.
#pragma once
#include "e2e_helpers.h"
#include "x_capture.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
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

// An NPC name over a head: its centre, its bottom row and its width. The names are drawn in one font at
// one scale, so the width tells the names apart where they differ by more than a few pixels.
struct name_label {
    int x = 0, y = 0, width = 0;
};

// The NPC names over the heads: rows of the name colour, split where a gap of 12 pixels or more lies
// between them.
inline std::vector<name_label> name_labels(const rgb_picture &p)
{
    std::vector<found_box> boxes;
    for (int y = 0; y < p.height - 48; ++y)
        for (int x = 0; x < p.width - 64; ++x) {
            if (!npc_name_blue(at(p, x, y)))
                continue;
            auto same = std::find_if(boxes.begin(), boxes.end(), [&](const found_box &b) {
                return x >= b.x0 - 12 && x <= b.x1 + 12 && y >= b.y0 - 12 && y <= b.y1 + 12;
            });
            if (same == boxes.end())
                boxes.emplace_back().take(x, y);
            else
                same->take(x, y);
        }
    std::vector<name_label> labels;
    for (const found_box &b : boxes)
        if (b.n >= 15)
            labels.push_back({(b.x0 + b.x1) / 2, b.y1, b.x1 - b.x0});
    return labels;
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

// The names that stand where they stood a moment before: a walker is clicked while he rests, since on a
// loaded machine he walks on between the look and the click.
inline std::vector<name_label> resting_labels(const std::vector<name_label> &labels,
                                              const std::vector<name_label> &later)
{
    std::vector<name_label> resting;
    for (const name_label &l : labels)
        if (std::any_of(later.begin(), later.end(), [&](const name_label &m) {
                return std::abs(m.x - l.x) <= 3 && std::abs(m.y - l.y) <= 3;
            }))
            resting.push_back(l);
    return resting;
}

// The NPC wanted: his id, the width of his name's label and where it is looked for first.
struct npc_wanted {
    int id = 0;
    int label_width = 0;
    int near_x = 0, near_y = 0;
};

// How far a label's width may be from the one wanted: the edges of the letters are blended into the scene.
constexpr int label_width_slack = 6;

// What the local server logs for a touch, before the actor's id.
constexpr std::string_view touch_logged = "TOUCH_PLAYER ";

// The actors the server logged as touched since `from` in its log, as "1 5 5 4".
inline std::string touched_since(const std::string &server_log, size_t from)
{
    const std::string text = qd_test::read_file(server_log);
    std::string ids;
    for (size_t at = text.find(touch_logged, std::min(from, text.size())); at != std::string::npos;
         at = text.find(touch_logged, at + 1)) {
        const size_t id = at + touch_logged.size();
        const size_t end = text.find('\n', id);
        ids += (ids.empty() ? "" : " ") + text.substr(id, end == std::string::npos ? end : end - id);
    }
    return ids;
}

// Clicks on the body under each resting name of the wanted width, the names nearest the wanted spot first,
// until the server logs the touch of the actor wanted. Only names of his width are clicked: a touch of
// another NPC may open windows over him (the storekeeper's storage, the merchant's dialogue). A loaded
// machine draws late and walkers move on: the screen is looked at anew up to forty times, for at most two
// minutes. The first look is kept as `picture`.
inline bool click_npc(const std::string &title, const std::string &server_log, const npc_wanted &npc,
                      const std::string &picture, std::string &why)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const size_t log_start = qd_test::read_file(server_log).size();
    size_t labels_seen = 0;
    const std::string wanted = std::string(touch_logged) + std::to_string(npc.id) + "\n";
    for (int attempt = 0; attempt < 40 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        rgb_picture world, later;
        if (!capture_window(std::getenv("DISPLAY"), title, world, why))
            return false;
        if (attempt == 0)
            keep(world, picture);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!capture_window(std::getenv("DISPLAY"), title, later, why))
            return false;
        std::vector<name_label> labels = resting_labels(name_labels(world), name_labels(later));
        std::erase_if(labels, [&](const name_label &l) {
            return std::abs(l.width - npc.label_width) > label_width_slack;
        });
        labels_seen += labels.size();
        const auto distance = [&](const name_label &l) {
            return (l.x - npc.near_x) * (l.x - npc.near_x) + (l.y - npc.near_y) * (l.y - npc.near_y);
        };
        std::stable_sort(labels.begin(), labels.end(),
                         [&](const name_label &a, const name_label &b) { return distance(a) < distance(b); });
        for (const name_label &l : labels)
            for (int below : {20, 35, 50, 65}) {
                if (!over_an_actor(title, l.x, l.y + below, why))
                    continue;
                if (!click_in_window(std::getenv("DISPLAY"), title, l.x, l.y + below, why))
                    return false;
                if (wait_for_text(server_log, wanted, std::chrono::seconds(2)))
                    return true;
                break;   // another NPC: on to the next name
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    why = "no click reached actor " + std::to_string(npc.id) + " (" + std::to_string(labels_seen) +
          " resting NPC names " + std::to_string(npc.label_width) + " pixels wide seen; touched instead: " +
          touched_since(server_log, log_start) + ")";
    return false;
}

} // namespace qd_e2e
