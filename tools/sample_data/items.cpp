// The item icon sheets and the item information files. Each icon is a 50-pixel cell of its own colour with
// its number on it, so a read-back of a window tells which icon stands in which cell.
#include "sample_data.h"

#include "local_server/inventory.h"

#include <string>

namespace {

using namespace sample_data;

dds_writer::Image item_sheet(int sheet)
{
    dds_writer::Image image = picture(256, 256, [sheet](uint32_t x, uint32_t y, uint8_t *p) {
        if (x >= 250 || y >= 250 || x % 50 == 0 || y % 50 == 0) {
            set(p, 20, 20, 20);
            return;
        }
        const local_server::icon_colour_rgb c = local_server::icon_colour(sheet * 25 + int(y / 50) * 5 + int(x / 50));
        set(p, c.r, c.g, c.b);
    });
    for (int cell = 0; cell < 25; ++cell) {
        const uint32_t x0 = uint32_t(cell % 5) * 50, y0 = uint32_t(cell / 5) * 50;
        draw_label(image, x0 + 2, y0 + 2, x0 + 48, y0 + 22, std::to_string(sheet * 25 + cell).c_str(), 14);
    }
    return image;
}

} // namespace

SAMPLE_DATA_PART(items)
{
    for (int sheet = 0; sheet < 3; ++sheet)
        out.bytes("textures/items" + std::to_string(sheet + 1) + ".dds",
                  dds_writer::write_dds(dds_writer::Format::DXT5, item_sheet(sheet)));
    // Lines the reader must drop stand among the real ones: a fifth field, an empty description, too few
    // fields, numbers that are no numbers; one line ends with a "|".
    out.text("item_info.txt",
             "65535|1|1|Gold Coins\n"
             "65535|2|1|  Bread  \n"
             "65535|3|1|Iron Sword|\n"
             "65535|4|2|Steel Shield\n"
             "65535|5|2|Iron Helmet\n"
             "65535|6|1|Wooden Staff\n"
             "65535|7|1|Great Axe\n"
             "65535|8|1|Rope\n"
             "65535|9|1|Healing Potion\n"
             "65535|10|1|Mana Potion\n"
             "65535|11|1|Silver Ring\n"
             "65535|12|1|Iron Ore\n"
             "65535|20|1|Library Book\n"
             "65535|30|1|Leather Boots\n"
             "65535|13|1|Ignored|with a fifth field\n"
             "65535|14|1|   \n"
             "65535|15|Torn Map\n"
             "x|16|1|Not a number\n");
    out.text("item_extra_info.txt",
             "1\n"
             "# id|image id|equipment type|description\n"
             "65535|3|RIGHT_HAND|Iron Sword\n"
             "65535|4|left_hand|Steel Shield\n"
             "65535|5|HEAD|Iron Helmet\n"
             "65535|7| both_hands |Great Axe\n"
             "65535|30|FEET|Leather Boots\n"
             "65535|11|NECK|Silver Ring\n");
    out.text("item_knowledge_info.txt", "1\n# knowledge id|item id|text\n");
}
