// The NPC portrait sheets: each a 4 by 4 grid of 64-pixel cells, every cell of its own colour, so a
// read-back of the dialogue window tells which portrait it shows; each shows a head and shoulders in a
// darker shade of its colour, the merchant's with his name over it and every other cell with its number;
// and the NPC name log a player keeps to have the merchant's words written to the console too.
#include "sample_data.h"

#include "local_server/npc_talk.h"

#include <string>

namespace {

using namespace sample_data;

dds_writer::Image portrait_sheet(int sheet, std::string &why)
{
    dds_writer::Image image = picture(256, 256, [sheet](uint32_t x, uint32_t y, uint8_t *p) {
        const local_server::portrait_colour_rgb c = local_server::portrait_colour(sheet * 16 + int(y / 64) * 4 + int(x / 64));
        set(p, c.r, c.g, c.b);
    });
    for (int cell = 0; cell < 16; ++cell) {
        const int n = sheet * 16 + cell;
        const uint32_t x0 = uint32_t(cell % 4) * 64, y0 = uint32_t(cell / 4) * 64;
        const local_server::portrait_colour_rgb c = local_server::portrait_colour(n);
        draw_icon_shape(image, icon_shape::bust, x0 + 10, y0 + 20, x0 + 54, y0 + 64, c.r * 2 / 5, c.g * 2 / 5, c.b * 2 / 5);
        const std::string label = n == local_server::merchant_portrait ? "Merchant" : std::to_string(n);
        const std::string failed = draw_label(image, x0 + 4, y0 + 3, x0 + 60, y0 + 21, label.c_str(), 14);
        if (why.empty() && !failed.empty())
            why = failed;
    }
    return image;
}

} // namespace

SAMPLE_DATA_PART(portraits)
{
    for (int sheet = 0; sheet < 2; ++sheet) {
        std::string why;
        const dds_writer::Image image = portrait_sheet(sheet, why);
        if (!why.empty())
            out.fail("cannot label the portraits: " + why);
        out.bytes("textures/portraits" + std::to_string(sheet + 1) + ".dds",
                  dds_writer::write_dds(dds_writer::Format::DXT5, image));
    }
    out.text("npc_log_list.txt", "Merchant\n");
}
