// The text-defined particle systems' data: the ".part" files that maps, the server and bags name, the
// particle textures "textures/particle0.dds" and "particle1.dds", the mouse cursor sheet
// "textures/cursors.bmp" (13 cursors of 16 x 16 in one 8-bit bitmap) and the harvestable and enterable
// object lists.
#include "sample_data.h"

#include <cmath>
#include <string>

namespace {

// One ".part" file of version 2 from its lines after the version.
std::string part(const std::string &lines) { return "2\n" + lines; }

// A fire: rising, flickering, fading yellow to red; small or big; with its light.
std::string fire(float spread, int count, float light)
{
    const std::string s = std::to_string(spread);
    const std::string l = std::to_string(light);
    return part("4\n302,1\n" + std::to_string(count) +
                "\n-1\n0\n2.0\n0\n"
                "-" + s + ",-" + s + ",0\n" + s + "," + s + ",0.1\n"
                "0\n"
                "-0.002,-0.002,0.01\n0.002,0.002,0.03\n"
                "1,0.6,0.1,0.8\n1,0.9,0.3,1\n"
                "-0.004,-0.004,0\n0.004,0.004,0.004\n"
                "0,-0.02,-0.01,-0.04\n0,-0.01,0,-0.02\n"
                "1\n0,0,0.6\n" + l + "," + std::to_string(light * 0.6f) + ",0.2\n-1\n");
}

// Teleporters glow upwards endlessly; a teleport bursts up for a moment; a bag sparkles briefly.
std::string rising(int kind, int count, int life, const char *colour)
{
    return part(std::to_string(kind) + "\n302,1\n" + std::to_string(count) + "\n" + std::to_string(life) +
                "\n1\n1.5\n1\n"
                "-0.3,-0.3,0\n0.3,0.3,0.5\n"
                "0.09\n"
                "0,0,0.02\n0,0,0.04\n" +
                std::string(colour) + "\n" + colour +
                "\n-0.002,-0.002,0\n0.002,0.002,0.01\n"
                "0,0,0,-0.01\n0,0,0,-0.005\n");
}

// A soft round spot, white, its alpha falling to the rim; `ring` makes a ring instead.
dds_writer::Image spot(bool ring)
{
    return sample_data::picture(32, 32, [ring](uint32_t x, uint32_t y, uint8_t *p) {
        const float dx = (static_cast<float>(x) - 15.5f) / 16.0f, dy = (static_cast<float>(y) - 15.5f) / 16.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        float a = d >= 1.0f ? 0.0f : 1.0f - d;
        if (ring)
            a = d >= 1.0f ? 0.0f : 1.0f - std::fabs(d - 0.6f) * 2.5f;
        sample_data::set(p, 255, 255, 255, static_cast<int>(std::fmax(a, 0.0f) * 255.0f));
    });
}

// The cursors' hot spots at scale 1, by kind (eye, talk, attack, harvest, pick, enter, walk, arrow, trade,
// use with an item, use, wand, text).
constexpr int hot_spots[13][2] = {{7, 7}, {7, 7}, {3, 4}, {8, 7}, {2, 15}, {4, 4}, {7, 3},
                                  {3, 0}, {7, 7}, {7, 7}, {1, 5}, {3, 4}, {8, 7}};

// Palette index of the sheet's pixel (x, y), y from the top: each cursor a white 7 x 7 square with a
// black rim whose corner nearest its cell's middle is at the hot spot, and a black bar of kind + 1 pixels
// along its cell's bottom edge, so each kind looks its own.
int cursor_pixel(int x, int y)
{
    const int kind = x / 16, cx = x % 16;
    const int hx = hot_spots[kind][0], hy = hot_spots[kind][1];
    const int x0 = hx <= 8 ? hx : hx - 6, y0 = hy <= 8 ? hy : hy - 6;
    if (cx >= x0 && cx < x0 + 7 && y >= y0 && y < y0 + 7) {
        const bool rim = cx == x0 || cx == x0 + 6 || y == y0 || y == y0 + 6;
        return rim ? 2 : 1;
    }
    if (y == 15 && cx < kind + 1 && !(hx == cx && hy == y))
        return 2;
    return 0;
}

void put32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An uncompressed 8-bit bitmap with a palette of four (transparent, white, black, inverted), bottom row
// first.
std::string cursor_sheet()
{
    const int width = 13 * 16, height = 16, colours = 4;
    const size_t start = 54 + 4 * colours;
    std::string b(start + static_cast<size_t>(width) * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(start));
    put32(b, 14, 40);
    put32(b, 18, width);
    put32(b, 22, height);
    b[26] = 1;
    b[28] = 8;
    put32(b, 34, static_cast<uint32_t>(width * height));
    put32(b, 46, colours);
    const uint8_t palette[colours][4] = {{255, 0, 255, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}, {128, 128, 128, 0}};
    for (int i = 0; i < colours; ++i)
        for (int c = 0; c < 4; ++c)
            b[54 + 4 * static_cast<size_t>(i) + static_cast<size_t>(c)] = static_cast<char>(palette[i][c]);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[start + static_cast<size_t>(height - 1 - y) * width + static_cast<size_t>(x)] =
                static_cast<char>(cursor_pixel(x, y));
    return b;
}

} // namespace

SAMPLE_DATA_PART(particles)
{
    out.text("particles/fire_small.part", fire(0.08f, 60, 0.6f));
    out.text("particles/fire_big.part", fire(0.2f, 150, 1.0f));
    out.text("particles/teleporter.part", rising(0, 120, -1, "0.4,0.6,1,0.8"));
    out.text("particles/teleport_in.part", rising(1, 200, 20, "0.6,0.8,1,1"));
    out.text("particles/teleport_out.part", rising(1, 200, 20, "1,0.8,0.6,1"));
    out.text("particles/bag_in.part", rising(2, 40, 15, "1,1,0.5,1"));
    out.text("particles/bag_out.part", rising(2, 40, 15, "0.5,1,1,1"));
    out.bytes("textures/particle0.dds", dds_writer::write_dds(dds_writer::Format::RGBA8, spot(false)));
    out.bytes("textures/particle1.dds", dds_writer::write_dds(dds_writer::Format::RGBA8, spot(true)));
    out.bytes("textures/cursors.bmp", cursor_sheet());
    out.text("harvestable.lst", "# models whose objects can be harvested, one a line\nflowers1.q3d the sample flower bed\n");
    out.text("entrable.lst", "# models whose objects can be entered, one a line\n/hut1.q3d the sample hut\n");
}
