/*
 * Answers whether a map cell exists, whether it can be walked on and how high its ground lies,
 * from one byte array indexed row by row. The queries derive the grid's bounds from the tile
 * counts, so those and the array must change together. Reads of the array come after a
 * get_tile_valid check.
 */
#include "render/height_map.h"

#include <cstddef>

std::vector<uint8_t> height_map;
int tile_map_size_x = 0;
int tile_map_size_y = 0;

namespace {

int map_cells_x() { return tile_map_size_x * 6; }
int map_cells_y() { return tile_map_size_y * 6; }

int height_byte(int x, int y)
{
    return height_map[static_cast<size_t>(y) * static_cast<size_t>(map_cells_x()) + static_cast<size_t>(x)];
}

bool walkable_byte(int byte) { return (byte & 0x3f) != 0; }

} // namespace

int get_tile_valid(int x, int y)
{
    return x >= 0 && y >= 0 && x < map_cells_x() && y < map_cells_y() && !height_map.empty() ? 1 : 0;
}

int get_tile_walkable(int x, int y)
{
    return get_tile_valid(x, y) && walkable_byte(height_byte(x, y)) ? 1 : 0;
}

float get_tile_height(float x, float y)
{
    // The range is tested on the truncated value; a NaN or a far-off float is simply outside.
    if (!(x > -1.0f && y > -1.0f) || x >= static_cast<float>(map_cells_x()) || y >= static_cast<float>(map_cells_y()))
        return 0.0f;
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    if (!get_tile_valid(cx, cy))
        return 0.0f;
    const int byte = height_byte(cx, cy);
    // Byte 11 lies at about height 0 and byte 16 at about 1.0. Byte 0 has no height of its own and
    // borrows one from its walkable neighbours.
    if (byte != 0)
        return static_cast<float>(byte) * 0.2f - 2.2f;
    int sum = 0, count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || !get_tile_valid(cx + dx, cy + dy))
                continue;
            const int b = height_byte(cx + dx, cy + dy);
            if (walkable_byte(b)) {
                sum += b;
                ++count;
            }
        }
    // Neighbours 11 and 21 average 16; with one or none the sum already is the value.
    if (count >= 2)
        return (static_cast<float>(sum) / static_cast<float>(count)) * 0.2f - 2.2f;
    return static_cast<float>(sum) * 0.2f - 2.2f;
}
