#include "items/items.h"

#include "render/textures.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemIcons, ACellsRectangleLiesHalfATexelInside)
{
    struct row { int cell; float u0, v0; } rows[] = {{0, 0.5f, 0.5f}, {7, 100.5f, 50.5f}, {24, 200.5f, 200.5f}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.cell);
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        get_item_uv(r.cell, &u0, &v0, &u1, &v1);
        EXPECT_FLOAT_EQ(u0, r.u0 / 256.0f);
        EXPECT_FLOAT_EQ(v0, r.v0 / 256.0f);
        EXPECT_FLOAT_EQ(u1, (r.u0 + 50.0f) / 256.0f);
        EXPECT_FLOAT_EQ(v1, (r.v0 + 50.0f) / 256.0f);
    }
}

// An icon number is a sheet and a cell; a sheet past the 32, or one that failed to load, draws nothing
// (no texture is bound, so no GL call is made either).
TEST(ItemIcons, IconsOfMissingSheetsDrawNothing)
{
    for (texture_handle &sheet : items_text)
        sheet = TEXTURE_HANDLE_NONE;
    for (int image_id : {-1, 57, 31 * 25 + 24, 32 * 25, 65535}) {
        SCOPED_TRACE(image_id);
        last_texture = -7;
        draw_item(image_id, 0, 0, 33);
        EXPECT_EQ(last_texture, -7);
    }
}

TEST(ItemGrids, TheCellUnderThePoint)
{
    struct row { int x, y, cell; } rows[] = {
        {33, 10, 0}, {34, 10, 1}, {10, -1, -1}, {-1, 10, -1}, {0, 0, 0}, {198, 198, 35}, {199, 10, -1},
        {10, 33, 0}, {10, 34, 6}, {100, 199, -1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        EXPECT_EQ(get_mouse_pos_in_grid(r.x, r.y, 6, 6, 0, 0, 33, 33), r.cell);
    }
    EXPECT_EQ(get_mouse_pos_in_grid(120, 70, 2, 4, 100, 50, 33, 33), 0);
    EXPECT_EQ(get_mouse_pos_in_grid(140, 90, 2, 4, 100, 50, 33, 33), 3);
}

} // namespace
