// The cursor sheet "textures/cursors2.dds" of 512 x 512: cursor kind c as a small cursor in the 32-pixel cell
// (c mod 16, c / 16) and as a big one in the 64-pixel cell number c + 8 of the 8 x 8 grid. Each cursor is a
// filled pointer in its kind's colour with the kind's number on it, so a picture shows which cell was drawn.
#include "sample_data.h"

#include <string>

namespace {

constexpr uint32_t sheet_size = 512;
constexpr int cursor_kinds = 12;

const uint8_t kind_colours[cursor_kinds][3] = {
    {250, 250, 250}, {80, 200, 255}, {255, 60, 60},  {200, 160, 80}, {255, 220, 60}, {60, 200, 90},
    {240, 240, 160}, {230, 230, 230}, {255, 150, 40}, {170, 110, 255}, {120, 255, 200}, {90, 120, 255},
};

// A pointer filling the upper-left triangle of the cell, in the kind's colour with a dark edge.
void draw_cursor(dds_writer::Image &sheet, uint32_t x0, uint32_t y0, uint32_t size, int kind)
{
    const uint8_t *c = kind_colours[kind];
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            if (x + y >= size)
                continue;
            uint8_t *p = &sheet.rgba[(size_t(y0 + y) * sheet.width + x0 + x) * 4];
            const bool edge = x == 0 || y == 0 || x + y + 2 >= size;
            if (edge)
                sample_data::set(p, 20, 20, 20);
            else
                sample_data::set(p, c[0], c[1], c[2]);
        }
}

} // namespace

SAMPLE_DATA_PART(cursors)
{
    dds_writer::Image sheet = sample_data::picture(sheet_size, sheet_size, [](uint32_t, uint32_t, uint8_t *p) {
        sample_data::set(p, 0, 0, 0, 0);
    });
    for (int kind = 0; kind < cursor_kinds; ++kind) {
        const std::string number = std::to_string(kind);
        const uint32_t sx = uint32_t(kind % 16) * 32, sy = uint32_t(kind / 16) * 32;
        draw_cursor(sheet, sx, sy, 32, kind);
        const std::string small_why = sample_data::draw_label(sheet, sx + 2, sy + 2, sx + 20, sy + 18, number.c_str(), 12);
        const int big = kind + 8;
        const uint32_t bx = uint32_t(big % 8) * 64, by = uint32_t(big / 8) * 64;
        draw_cursor(sheet, bx, by, 64, kind);
        const std::string big_why = sample_data::draw_label(sheet, bx + 4, by + 4, bx + 38, by + 34, number.c_str(), 24);
        if (!small_why.empty() || !big_why.empty())
            out.fail("cannot number the cursor sheet: " + small_why + big_why);
    }
    out.bytes("textures/cursors2.dds", dds_writer::write_dds(dds_writer::Format::DXT5, sheet));
}
