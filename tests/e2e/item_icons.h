// The item icons of the sample sheets on the screen of a logged-in client: each icon is a cell of a
// colour of its own (local_server::icon_colour), so an icon is found by its colour; the inventory's pack
// grid is found from the icons of its slots 1 and 2, and a cell of it is clicked by its slot.
#pragma once
#include "e2e_helpers.h"
#include "x_capture.h"

#include "local_server/inventory.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qd_e2e {

// The sheets are DXT-packed: a cell's colour comes back within a few steps.
inline bool is_icon(rgb c, int image_id, int tolerance = 8)
{
    const local_server::icon_colour_rgb want = local_server::icon_colour(image_id);
    return near(c, want.r, want.g, want.b, tolerance);
}

// The bounds of an icon's pixels, their count and their rows' mean.
struct icon_box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int pixels = 0;
    long long y_sum = 0;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
    int y_mid() const { return pixels > 0 ? int(y_sum / pixels) : -1; }
    // Most of one cell and no more: nothing else on screen shares the colour.
    bool one_cell() const { return pixels >= 200 && x1 - x0 < 40 && y1 - y0 < 40; }
    void take(int x, int y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++pixels;
        y_sum += y;
    }
};

// Where the icon's colour lies within [x0, x1) x [y0, y1) of the picture.
inline icon_box find_icon(const rgb_picture &p, int image_id, int x0 = 0, int y0 = 0, int x1 = 1 << 20,
                          int y1 = 1 << 20, int tolerance = 8)
{
    icon_box b;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
            if (is_icon(at(p, x, y), image_id, tolerance))
                b.take(x, y);
    return b;
}

// The icon's pixels anywhere in the picture.
inline int icon_pixels(const rgb_picture &p, int image_id, int tolerance = 8)
{
    return find_icon(p, image_id, 0, 0, p.width, p.height, tolerance).pixels;
}

// The icon's pixels that were not the icon's before: an icon that appeared. Its box spans the rows and
// columns that hold at least ten such pixels, so that a few of the colour elsewhere (the title bars' ends)
// do not widen it.
inline icon_box new_icon(const rgb_picture &before, const rgb_picture &after, int image_id, int tolerance = 8)
{
    icon_box b;
    if (before.width != after.width || before.height != after.height)
        return b;
    std::vector<int> rows(size_t(after.height), 0), columns(size_t(after.width), 0);
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (is_icon(at(after, x, y), image_id, tolerance) && !is_icon(at(before, x, y), image_id, tolerance)) {
                ++rows[size_t(y)];
                ++columns[size_t(x)];
                ++b.pixels;
            }
    for (int y = 0; y < after.height; ++y)
        if (rows[size_t(y)] >= 10)
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    for (int x = 0; x < after.width; ++x)
        if (columns[size_t(x)] >= 10)
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
    return b;
}

// The inventory's pack grid: its top-left and cell size; a point of a slot's cell at the fractions fx, fy
// of its width and height.
struct pack_grid {
    int left = 0, top = 0, cell = 0;
    int x(int slot, float fx = 0.5f) const { return left + (slot % 6) * cell + int(fx * float(cell)); }
    int y(int slot, float fy = 0.7f) const { return top + (slot / 6) * cell + int(fy * float(cell)); }
};

// Slots 1 and 2 hold the healing potions and the bread: the distance between their icons is the cell. A frame
// where something else on screen shares an icon's colour (the particles around the player) spreads that icon's
// box beyond one cell and is passed over. Only above the HUD's bottom strip, whose icon bar shows cells of
// colours of their own, and left of the quickbar.
inline bool find_pack(const rgb_picture &p, pack_grid &grid)
{
    const local_server::inventory items;
    const icon_box one = find_icon(p, items.at(1).image_id, 0, 0, p.width - 60, p.height - 49);
    const icon_box two = find_icon(p, items.at(2).image_id, 0, 0, p.width - 60, p.height - 49);
    if (!one.one_cell() || !two.one_cell() || two.x0 <= one.x0)
        return false;
    grid.cell = two.x0 - one.x0;
    grid.left = one.x0 - 1 - grid.cell;
    grid.top = one.y0 - 1;
    return true;
}

// Whether the slot's cell shows the icon (at a point right of the cell's number).
inline bool slot_shows(const rgb_picture &p, const pack_grid &g, int slot, int image_id)
{
    return is_icon(at(p, g.x(slot, 0.8f), g.y(slot, 0.7f)), image_id);
}

// A click on the slot's cell of the pack.
inline bool click_pack_slot(const std::string &title, const pack_grid &g, int slot, std::string &why)
{
    return click_in_window(std::getenv("DISPLAY"), title, g.x(slot), g.y(slot), why);
}

// The inventory opened on its key (Ctrl+I) in the window titled `title`: the first frame that shows its pack
// cells, and where they are.
inline bool open_inventory(const std::string &title, pack_grid &grid, rgb_picture &shot, std::string &why)
{
    if (!type_into_window(std::getenv("DISPLAY"), title, {"Control_L+i"}, why))
        return false;
    if (wait_for_frame(title, shot, 30, [&](const rgb_picture &p) { return find_pack(p, grid); }))
        return true;
    why = "the inventory never showed";
    return false;
}

} // namespace qd_e2e
