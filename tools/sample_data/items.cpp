// The item icon sheets and the item information files. Each icon is a 50-pixel cell of its own colour, so
// a read-back of a window tells which icon stands in which cell; the local server's items carry a shape of
// their kind, every other cell its number (the windows show an item's name on hover, from the item
// information file).
#include "sample_data.h"

#include "local_server/harvest.h"
#include "local_server/inventory.h"

#include <string>

namespace {

using namespace sample_data;

constexpr uint32_t item_cell = 50;

// What a player tells the local server's items by: the shape of their kind, a potion's and an ore's in the
// colour of what it holds.
struct item_icon {
    int image;
    icon_shape shape;
    int r = -1, g = -1, b = -1;   // -1: the grey that stands out from the cell
};
const item_icon item_icons[] = {
    {1, icon_shape::coin},   {2, icon_shape::loaf},   {3, icon_shape::sword},           {4, icon_shape::shield},
    {5, icon_shape::helmet}, {6, icon_shape::staff},  {7, icon_shape::axe},             {8, icon_shape::rope},
    {9, icon_shape::flask, 200, 30, 30},              {10, icon_shape::flask, 40, 60, 220},
    {11, icon_shape::ring},  {12, icon_shape::rock},  {local_server::flowers_image, icon_shape::flower},
    {20, icon_shape::book},  {30, icon_shape::boot},  {31, icon_shape::rock, 90, 80, 80},
    {32, icon_shape::rock, 225, 225, 235},            {33, icon_shape::rock, 235, 190, 40},
    {34, icon_shape::letter}, {local_server::clay_image, icon_shape::heap},
    {local_server::sand_image, icon_shape::heap},     {local_server::brick_image, icon_shape::brick},
};

const item_icon *icon_of(int image)
{
    for (const item_icon &icon : item_icons)
        if (icon.image == image)
            return &icon;
    return nullptr;
}

// The shape right of the quantity that the windows draw at the cell's left (at its top or its bottom) and
// above the row where the tests read the cell's colour (70 % of its height, at half and at 80 % of its
// width), leaving the cell's top and left edges as they are.
void shape_over(dds_writer::Image &image, const item_icon &icon, uint32_t x0, uint32_t y0)
{
    const local_server::icon_colour_rgb c = local_server::icon_colour(icon.image);
    const int grey = c.r + c.g + c.b > 3 * 130 ? 30 : 235;
    draw_icon_shape(image, icon.shape, x0 + 12, y0 + 3, x0 + 44, y0 + 31, icon.r >= 0 ? icon.r : grey,
                    icon.g >= 0 ? icon.g : grey, icon.b >= 0 ? icon.b : grey);
}

dds_writer::Image item_sheet(int sheet, std::string &why)
{
    dds_writer::Image image = picture(256, 256, [sheet](uint32_t x, uint32_t y, uint8_t *p) {
        if (x >= 5 * item_cell || y >= 5 * item_cell || x % item_cell == 0 || y % item_cell == 0) {
            set(p, 20, 20, 20);
            return;
        }
        const local_server::icon_colour_rgb c =
            local_server::icon_colour(sheet * 25 + int(y / item_cell) * 5 + int(x / item_cell));
        set(p, c.r, c.g, c.b);
    });
    for (int cell = 0; cell < 25; ++cell) {
        const int n = sheet * 25 + cell;
        const uint32_t x0 = uint32_t(cell % 5) * item_cell, y0 = uint32_t(cell / 5) * item_cell;
        if (const item_icon *icon = icon_of(n)) {
            shape_over(image, *icon, x0, y0);
            continue;
        }
        const std::string failed = draw_label(image, x0 + 2, y0 + 2, x0 + 48, y0 + 22, std::to_string(n).c_str(), 14);
        if (why.empty() && !failed.empty())
            why = failed;
    }
    return image;
}

} // namespace

SAMPLE_DATA_PART(items)
{
    for (int sheet = 0; sheet < 3; ++sheet) {
        std::string why;
        const dds_writer::Image image = item_sheet(sheet, why);
        if (!why.empty())
            out.fail("cannot number the item icons: " + why);
        out.bytes("textures/items" + std::to_string(sheet + 1) + ".dds", dds_writer::write_dds(dds_writer::Format::DXT5, image));
    }
    // The descriptions of every item the local server hands out, which the windows show on hover. Lines the
    // reader must drop stand among the real ones: a fifth field, an empty description, too few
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
             "65535|14|1|Red Flowers\n"
             "65535|31|1|Iron Ore\n"
             "65535|32|1|Silver Ore\n"
             "65535|33|1|Gold Ore\n"
             "65535|34|1|Old Letter\n"
             "65535|36|1|Clay\n"
             "65535|37|1|Sand\n"
             "65535|38|1|Brick\n"
             "65535|13|1|Ignored|with a fifth field\n"
             "65535|19|1|   \n"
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
