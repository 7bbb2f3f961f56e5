// The NPC portrait sheets: each a 4 by 4 grid of 64-pixel cells, every cell of its own colour with its
// number on it, so a read-back of the dialogue window tells which portrait it shows; and the NPC name log
// a player keeps to have the merchant's words written to the console too.
#include "sample_data.h"

#include "local_server/npc_talk.h"

#include <string>

namespace {

using namespace sample_data;

dds_writer::Image portrait_sheet(int sheet)
{
    dds_writer::Image image = picture(256, 256, [sheet](uint32_t x, uint32_t y, uint8_t *p) {
        const local_server::portrait_colour_rgb c = local_server::portrait_colour(sheet * 16 + int(y / 64) * 4 + int(x / 64));
        set(p, c.r, c.g, c.b);
    });
    for (int cell = 0; cell < 16; ++cell) {
        const uint32_t x0 = uint32_t(cell % 4) * 64, y0 = uint32_t(cell / 4) * 64;
        draw_label(image, x0 + 4, y0 + 4, x0 + 60, y0 + 24, std::to_string(sheet * 16 + cell).c_str(), 14);
    }
    return image;
}

} // namespace

SAMPLE_DATA_PART(portraits)
{
    for (int sheet = 0; sheet < 2; ++sheet)
        out.bytes("textures/portraits" + std::to_string(sheet + 1) + ".dds",
                  dds_writer::write_dds(dds_writer::Format::DXT5, portrait_sheet(sheet)));
    out.text("npc_log_list.txt", "Merchant\n");
}
