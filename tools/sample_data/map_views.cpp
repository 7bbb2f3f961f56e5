// The map views' data: the island's picture "maps/sample.dds" (drawn from its tiles, north up), the
// continent "Vessara" with its overview picture, the lists "continfo.lst" and "mapinfo.lst", the legend,
// the paper that stands in for a missing continent picture, the minimap's compass rose, the bag model and
// the mine types of "mines.xml" with their models.
#include "sample_data.h"
#include "world_files.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace sample_data;
using dds_writer::Format;

// The picture colours of the island's tiles.
void tile_colour(uint8_t tile, uint8_t *p)
{
    switch (tile) {
    case sample_world::water_tile: set(p, 40, 80, 170); break;
    case sample_world::sand_tile: set(p, 220, 200, 130); break;
    case sample_world::rock_tile: set(p, 130, 130, 130); break;
    default: set(p, 80, 160, 70); break;
    }
}

// 16 pixels a tile; the picture's top row is the map's last row of tiles (grid y grows upwards).
dds_writer::Image island_picture()
{
    const sample_world::map_description m = sample_world::island_map();
    return picture(256, 256, [&m](uint32_t x, uint32_t y, uint8_t *p) {
        const uint32_t tx = x / 16, ty = 15 - y / 16;
        tile_colour(m.tiles[size_t(ty) * 16 + tx], p);
    });
}

// The island's rectangle on the continent, in 1/512 of the picture's side with y from the bottom.
constexpr int island_x0 = 160, island_y0 = 140, island_x1 = 352, island_y1 = 332;

dds_writer::Image continent_picture()
{
    return picture(256, 256, [](uint32_t x, uint32_t y, uint8_t *p) {
        const int ux = int(x) * 2, uy = 512 - int(y) * 2;   // in list units
        const int dx = ux - 256, dy = uy - 236;
        if (ux >= island_x0 && ux < island_x1 && uy >= island_y0 && uy < island_y1)
            set(p, 80, 160, 70);
        else if (dx * dx + dy * dy < 200 * 200)
            set(p, 190, 180, 120);
        else
            set(p, 40, 80, 170);
    });
}

// The island's colours, each named beside its swatch, on a dark ground the names stand out from.
dds_writer::Image legend_picture(std::string &why)
{
    const uint8_t swatches[4][3] = {{40, 80, 170}, {220, 200, 130}, {80, 160, 70}, {130, 130, 130}};
    const char *names[4] = {"Water", "Sand", "Grass", "Rock"};
    dds_writer::Image image = picture(64, 128, [&swatches](uint32_t x, uint32_t y, uint8_t *p) {
        const uint32_t row = y / 32;
        if (x >= 6 && x < 26 && y % 32 >= 6 && y % 32 < 26)
            set(p, swatches[row][0], swatches[row][1], swatches[row][2]);
        else
            set(p, 70, 60, 50);
    });
    for (uint32_t row = 0; row < 4 && why.empty(); ++row)
        why = draw_icon_word(image, 27, row * 32 + 6, 64, row * 32 + 26, names[row], 9);
    return image;
}

dds_writer::Image paper_picture()
{
    return picture(64, 64, [](uint32_t x, uint32_t y, uint8_t *p) {
        const int grain = int((x * 7 + y * 13) % 11);
        set(p, 225 + grain, 210 + grain, 170 + grain);
    });
}

// A four-armed star, north arm red, the rest clear where no arm is.
dds_writer::Image compass_picture()
{
    return picture(64, 64, [](uint32_t x, uint32_t y, uint8_t *p) {
        const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
        const float ax = std::fabs(dx), ay = std::fabs(dy);
        const bool vertical = ax < 4.0f * (1.0f - ay / 30.0f) && ay < 30.0f;
        const bool horizontal = ay < 4.0f * (1.0f - ax / 30.0f) && ax < 30.0f;
        if (vertical && dy < 0)
            set(p, 200, 40, 40);
        else if (vertical || horizontal)
            set(p, 240, 240, 240);
        else if (std::fabs(std::sqrt(dx * dx + dy * dy) - 29.0f) < 1.0f)
            set(p, 240, 240, 240, 160);
        else
            set(p, 0, 0, 0, 0);
    });
}

dds_writer::Image solid(int r, int g, int b)
{
    return picture(16, 16, [=](uint32_t, uint32_t, uint8_t *p) { set(p, r, g, b); });
}

} // namespace

SAMPLE_DATA_PART(map_views)
{
    out.bytes("maps/sample.dds", dds_writer::write_dds(Format::RGB8, island_picture()));
    out.bytes("maps/vessara.dds", dds_writer::write_dds(Format::RGB8, continent_picture()));
    std::string why;
    const dds_writer::Image legend = legend_picture(why);
    if (!why.empty())
        out.fail("cannot name the legend's colours: " + why);
    out.bytes("maps/legend.dds", dds_writer::write_dds(Format::RGB8, legend));
    out.bytes("textures/paper1.dds", dds_writer::write_dds(Format::RGB8, paper_picture()));
    out.bytes("textures/compass.dds", dds_writer::write_dds(Format::RGBA8, compass_picture()));
    out.text("continfo.lst", "# continent, overview picture\n"
                             "Vessara ./maps/vessara\n");
    out.text("mapinfo.lst", "# continent, x start, y start, x end, y end (1/512 of the picture, y up), map, weather\n"
                            "Vessara " + std::to_string(island_x0) + " " + std::to_string(island_y0) + " " +
                                std::to_string(island_x1) + " " + std::to_string(island_y1) +
                                " ./maps/sample.qdm rain\n");

    out.bytes("3dobjects/bag.dds", dds_writer::write_dds(Format::RGB8, solid(140, 100, 50)));
    using sample_world::cube;
    using sample_world::write_prepared_q3d;
    out.bytes("3dobjects/bag1.q3d", write_prepared_q3d(cube(0.3f, "bag.dds", 1, 1, 16)));
    out.bytes("3dobjects/mine.dds", dds_writer::write_dds(Format::RGB8, solid(60, 60, 70)));
    out.bytes("3dobjects/mine_trap.q3d", write_prepared_q3d(cube(0.25f, "mine.dds", 1, 1, 16)));
    out.bytes("3dobjects/mine_caltrop.q3d", write_prepared_q3d(cube(0.2f, "mine.dds", 1, 1, 16)));
    out.text("mines.xml", "<?xml version=\"1.0\"?>\n"
                          "<mines>\n"
                          "  <mine id=\"1\">./3dobjects/mine_trap.q3d</mine>\n"
                          "  <mine id=\"2\">./3dobjects/mine_caltrop.q3d</mine>\n"
                          "</mines>\n");
}
