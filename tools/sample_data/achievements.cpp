// The achievements: "languages/en/achievements.xml" with twelve achievements (ids 0-11) over one icon sheet,
// and "textures/achievements1.dds", an 8 x 8 sheet of 32-pixel medals, each cell its own hue on a dark
// ground, so a picture shows which icon was drawn.
#include "sample_data.h"

#include <string>

namespace {

// 256 / 32 gives the 8 cells per row that the icon number below counts with.
constexpr uint32_t sheet_size = 256, cell = 32;

// A row's position is both its achievement id and its icon number, so inserting a row shifts those
// after it. The texts enter the XML unescaped and must not contain &, < or a double quote.
const char *const deeds[][2] = {
    {"First Steps", "Walked the length of the island."},
    {"Archer's Mark", "Was struck by the archer and stood."},
    {"Reader", "Read a book of the library."},
    {"Gatherer", "Harvested the fields."},
    {"Trader", "Made a trade with another player."},
    {"Spellcaster", "Cast a spell for the first time."},
    {"Healer", "Healed a wounded traveller."},
    {"Explorer", "Saw every corner of the map."},
    {"Night Owl", "Was awake at midnight, game time."},
    {"Swimmer", "Waded through the lake."},
    {"Collector", "Kept a full pack."},
    {"Veteran", "Reached level 10 overall."},
};

std::string achievements_xml()
{
    // The size of 32 must match the cell size of the sheet, and the texture is named without its
    // extension.
    std::string xml = "<achievements_system>\n"
                      "  <image_settings size=\"32\" display=\"32\"/>\n"
                      "  <window_settings per_row=\"5\" min_rows=\"1\" max_rows=\"12\" border=\"2\" prev=\"[&lt;]\" "
                      "next=\"[&gt;]\" close=\"[close]\"/>\n"
                      "  <texture>textures/achievements1</texture>\n";
    int id = 0;
    for (const auto &deed : deeds) {
        xml += "  <achievement achievement_id=\"" + std::to_string(id) + "\" image_id=\"" + std::to_string(id) +
               "\" title=\"" + deed[0] + "\">" + deed[1] + "</achievement>\n";
        ++id;
    }
    return xml + "</achievements_system>\n";
}

} // namespace

SAMPLE_DATA_PART(achievements)
{
    out.text("languages/en/achievements.xml", achievements_xml());
    const dds_writer::Image sheet = sample_data::picture(sheet_size, sheet_size, [](uint32_t x, uint32_t y, uint8_t *p) {
        // Cells are numbered row by row: pixel (70, 40) lies in column 2 of row 1, which is icon
        // 10.
        const uint32_t n = (y / cell) * 8 + x / cell;
        const int dx = int(x % cell) - 16, dy = int(y % cell) - 16;
        // A disc of radius 13 around the cell's centre leaves a dark rim, so neighbouring medals
        // do not touch.
        if (dx * dx + dy * dy < 13 * 13)
            sample_data::set(p, int(60 + n * 53 % 190), int(60 + n * 97 % 190), int(60 + n * 29 % 190));
        else
            sample_data::set(p, 25, 20, 15);
    });
    out.bytes("textures/achievements1.dds", dds_writer::write_dds(dds_writer::Format::DXT1, sheet));
}
