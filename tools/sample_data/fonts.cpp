// The fonts of the sample data: the seven bitmap font sheets (six files; numbers 0 and 1 share one), drawn
// from DejaVu faces so that every glyph's ink lies in the texture columns and rows the client's tables give
// that font; the DejaVu TrueType files the client lists; and the named-colour file.
//
// A sheet is 256 x 256, 14 cells of 18 x 21 texels per row, glyph position p in cell p. The client draws
// position p of font n from the columns [18c + m, 18c + 11 - m), m = (12 - (spacing + width)) / 2, and the
// rows [21r, 21r + 19); the ink of the glyph lies in the rows top..bottom of its table. White texels, the
// glyph's coverage in alpha.
#include "sample_data.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using namespace sample_data;

const char *const dejavu_folder = "/usr/share/fonts/truetype/dejavu/";
const char *const truetype_files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                      "DejaVuSerif.ttf"};

constexpr int positions = 132, columns = 14, cell_w = 18, cell_h = 21, sheet_size = 256;
constexpr int last_ink_row = 18;   // the drawn rows of a cell are 0..18
constexpr int face_point_size = 15;

std::vector<int> numbers(const char *text)
{
    std::vector<int> out;
    std::istringstream in(text);
    for (int n; in >> n;)
        out.push_back(n);
    return out;
}

// The glyph widths of bitmap fonts 1 and 2 and the ink rows of fonts 0 and 1, by glyph position.
const std::vector<int> &widths_font1()
{
    static const std::vector<int> table = [] {
        std::vector<int> t = numbers("4 2 7 11 8 12 12 2 7 7 9 10 3 8  2 10 10 10 8 8 10 7 9 9 9 9 3 3 "
                                     "10 10 10 9 12 12 9 10 10 9 9 10 9 8  7 11 8 11 10 11 9 11 11 9 10 9 12 12 "
                                     "12 12 10 6 10 6 10 12 3 11 9 9 9 9  8 9 9 4 6 10 4 11 9 10 9 9 8 8 "
                                     "8 9 10 12 10 10 9 8 2 8 10 8 12 12");
        t.resize(positions, 12);
        return t;
    }();
    return table;
}

const std::vector<int> &widths_font2()
{
    static const std::vector<int> table = [] {
        std::vector<int> t = numbers("8 8 8 10 8 10 10 8 8 8 8 10 8 8  8 8 8 8 8 8 8 8 8 8 8 8 8 8 "
                                     "10 10 10 8 12 10 10 10 10 10 10 10 10 10  10 10 10 10 10 10 10 10 8 10 10 10 10 10 "
                                     "10 10 10 10 10 10 10 8 8 8 8 8 8 8  10 8 8 8 8 8 8 10 8 8 8 8 8 8 "
                                     "8 8 8 10 8 8 8 10 8 10 10 8 10 8  8 8 10 10 10 8 10 10 8 8 8 12 12 12 "
                                     "10 10 12 10 12 12");
        t.resize(positions, 0);
        return t;
    }();
    return table;
}

const std::vector<int> &tops_font1()
{
    static const std::vector<int> table =
        numbers("15 2 2 2 1 2 3 2 2 2 2 6 11 8  11 0 2 2 2 2 2 2 2 2 2 2 6 6  6 7 6 2 3 2 2 2 2 2 2 2 2 2 "
                "2 2 2 2 2 2 2 2 2 2 2 2 2 2  2 2 2 1 0 1 -1 4 1 5 2 5 2 5  2 5 2 1 1 2 2 5 5 5 5 5 5 5 "
                "3 5 5 5 5 5 5 2 2 2 8 2 1 1  1 6 1 2 1 2 1 1 2 2 2 -1 -1 -1  2 5 5 1 2 2 -1 2 0 1 0 0 1 0 "
                "1 0 1 0 1 1");
    return table;
}

const std::vector<int> &bottoms_font1()
{
    static const std::vector<int> table =
        numbers("15 15 9 17 18 15 15 9 17 17 12 15 18 11  15 17 15 15 15 15 15 15 15 15 15 15 15 17 "
                "15 13 15 15 15 15 15 15 15 15 15 15 15 15  15 15 15 15 15 15 15 18 15 15 15 15 15 15 "
                "15 15 15 17 17 17 6 17 6 15 15 15 15 15  15 18 15 15 18 15 15 15 15 15 18 18 15 15 "
                "15 15 15 15 15 18 15 19 19 19 12 15 15 15  15 19 15 15 15 15 15 15 15 15 15 16 16 16 "
                "15 15 15 15 15 15 16 15 15 15 16 16 15 16  15 16 15 16 15 15");
    return table;
}

// The character drawn at each glyph position: 32..126, then the Latin-1 letters.
uint16_t code_point(int pos)
{
    static const uint16_t latin1[] = {0xFC, 0xE9, 0xE2, 0xE0, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xF4, 0xF9, 0xE4,
                                      0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF, 0xE6, 0xF8, 0xE5, 0xC6, 0xD8, 0xC5,
                                      0xF1, 0xD1, 0xE1, 0xC1, 0xC9, 0xED, 0xCD, 0xF3, 0xD3, 0xFA, 0xDA, 0xFB,
                                      0xEE};
    return pos < 95 ? uint16_t(32 + pos) : latin1[pos - 95];
}

struct font_layout {
    int number;
    int spacing;
    const std::vector<int> *widths;   // nullptr: 12 for every glyph
    bool ink_rows;                    // fonts 0 and 1 have tables of ink rows; the others may use the whole cell
};

int width_of(const font_layout &f, int pos)
{
    return f.widths ? (*f.widths)[size_t(pos)] : 12;
}

struct sheet_spec {
    const char *file;
    const char *face;
    std::vector<font_layout> fonts;
};

const std::vector<sheet_spec> &sheets()
{
    static const std::vector<sheet_spec> all = {
        {"font", "DejaVuSans.ttf", {{0, 0, nullptr, true}, {1, 4, &widths_font1(), true}}},
        {"font2", "DejaVuSerif.ttf", {{2, 2, &widths_font2(), false}}},
        {"font3", "DejaVuSansMono.ttf", {{3, 0, nullptr, false}}},
        {"font5", "DejaVuSansMono-Bold.ttf", {{4, 0, nullptr, false}}},
        {"font6", "DejaVuSerif-Bold.ttf", {{5, 0, nullptr, false}}},
        {"font7", "DejaVuSansCondensed.ttf", {{6, 0, nullptr, false}}},
    };
    return all;
}

struct rect {
    int x0, y0, x1, y1;   // x1 and y1 excluded
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct coverage {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
    float at(float x, float y) const
    {
        int ix = int(std::floor(x)), iy = int(std::floor(y));
        float fx = x - float(ix), fy = y - float(iy);
        auto get = [this](int px, int py) {
            return px < 0 || py < 0 || px >= w || py >= h ? 0.0f : float(alpha[size_t(py) * size_t(w) + size_t(px)]);
        };
        return (get(ix, iy) * (1 - fx) + get(ix + 1, iy) * fx) * (1 - fy) +
               (get(ix, iy + 1) * (1 - fx) + get(ix + 1, iy + 1) * fx) * fy;
    }
};

// The glyph's coverage as the face renders it: its image is the face's height tall, ascent at the top.
bool render(TTF_Font *face, uint16_t c, coverage &out)
{
    const SDL_Colour white = {255, 255, 255, 255};
    SDL_Surface *glyph = TTF_RenderGlyph_Blended(face, c, white);
    if (glyph == nullptr)
        return false;
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(glyph);
    if (rgba == nullptr)
        return false;
    out.w = rgba->w;
    out.h = rgba->h;
    out.alpha.resize(size_t(out.w) * size_t(out.h));
    for (int y = 0; y < out.h; ++y) {
        const uint8_t *row = static_cast<const uint8_t *>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < out.w; ++x)
            out.alpha[size_t(y) * size_t(out.w) + size_t(x)] = row[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    return true;
}

rect ink_of(const coverage &g)
{
    rect r{g.w, g.h, 0, 0};
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.alpha[size_t(y) * size_t(g.w) + size_t(x)] > 0) {
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    return r;
}

// Where the ink of one glyph may go in its cell (columns and rows relative to the cell) and how wide it
// may be, so that it fits every font drawn from the sheet.
struct glyph_room {
    rect box;
    int max_width;
};

glyph_room room_for(const sheet_spec &sheet, int pos)
{
    glyph_room room{{0, 0, cell_w, last_ink_row + 1}, cell_w};
    for (const font_layout &f : sheet.fonts) {
        const int width = width_of(f, pos);
        const int margin = (12 - (f.spacing + width)) / 2;
        room.box.x0 = std::max(room.box.x0, margin);
        room.box.x1 = std::min(room.box.x1, 11 - margin);
        room.max_width = std::min(room.max_width, width);
        if (f.ink_rows) {
            room.box.y0 = std::max(room.box.y0, tops_font1()[size_t(pos)]);
            room.box.y1 = std::min(room.box.y1, bottoms_font1()[size_t(pos)] + 1);
        }
    }
    room.max_width = std::min(room.max_width, room.box.w());
    return room;
}

// The rectangle of the cell the glyph's ink is drawn into: the face's own rows, moved (or shrunk when
// taller) into the rows the room allows, and no wider than the room allows.
rect target_for(const glyph_room &room, const rect &ink, int line_top)
{
    rect t{};
    t.y0 = line_top + ink.y0;
    t.y1 = line_top + ink.y1;
    if (t.h() >= room.box.h()) {
        t.y0 = room.box.y0;
        t.y1 = room.box.y1;
    } else if (t.y0 < room.box.y0) {
        t.y1 += room.box.y0 - t.y0;
        t.y0 = room.box.y0;
    } else if (t.y1 > room.box.y1) {
        t.y0 -= t.y1 - room.box.y1;
        t.y1 = room.box.y1;
    }
    const int width = std::min(ink.w(), room.max_width);
    t.x0 = room.box.x0 + (room.box.w() - width) / 2;
    t.x1 = t.x0 + width;
    return t;
}

bool draw_sheet(const sheet_spec &sheet, dds_writer::Image &image, std::string &why)
{
    image = picture(sheet_size, sheet_size, [](uint32_t, uint32_t, uint8_t *p) { set(p, 255, 255, 255, 0); });
    TTF_Font *face = TTF_OpenFont((std::string(dejavu_folder) + sheet.face).c_str(), face_point_size);
    if (face == nullptr) {
        why = TTF_GetError();
        return false;
    }
    const int line_top = (19 - TTF_FontHeight(face)) / 2;
    for (int pos = 0; pos < positions; ++pos) {
        coverage glyph;
        if (!render(face, code_point(pos), glyph))
            continue;
        const rect ink = ink_of(glyph);
        const glyph_room room = room_for(sheet, pos);
        if (ink.empty() || room.box.empty() || room.max_width <= 0)
            continue;
        const rect to = target_for(room, ink, line_top);
        if (to.empty())
            continue;
        const int cell_x = (pos % columns) * cell_w, cell_y = (pos / columns) * cell_h;
        for (int y = to.y0; y < to.y1; ++y)
            for (int x = to.x0; x < to.x1; ++x) {
                const float sx = float(ink.x0) + (float(x - to.x0) + 0.5f) * float(ink.w()) / float(to.w()) - 0.5f;
                const float sy = float(ink.y0) + (float(y - to.y0) + 0.5f) * float(ink.h()) / float(to.h()) - 0.5f;
                const float a = std::min(255.0f, glyph.at(sx, sy));
                image.rgba[(size_t(cell_y + y) * sheet_size + size_t(cell_x + x)) * 4 + 3] = uint8_t(a + 0.5f);
            }
    }
    TTF_CloseFont(face);
    return true;
}

void write_sheets(data_writer &out)
{
    if (!TTF_WasInit() && TTF_Init() != 0) {
        out.fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return;
    }
    for (const sheet_spec &sheet : sheets()) {
        dds_writer::Image image;
        std::string why;
        if (!draw_sheet(sheet, image, why)) {
            out.fail(std::string("cannot draw the font sheet ") + sheet.file + ": " + why);
            continue;
        }
        out.bytes(std::string("textures/") + sheet.file + ".dds", dds_writer::write_dds(dds_writer::Format::DXT5, image));
    }
}

// The built-in colours written out, so the file shows every name a player can change.
const char *const named_colours_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<named_colours>\n"
    "  <colour name=\"minimap.npc\" r=\"0\" g=\"0\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"minimap.yourself\" r=\"0\" g=\"1\" b=\"0\" a=\"1\"/>\n"
    "  <colour name=\"minimap.pkable\" r=\"1\" g=\"0\" b=\"0\" a=\"1\"/>\n"
    "  <colour name=\"minimap.buddy\" r=\"0\" g=\"0.9\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"minimap.deadcreature\" r=\"0.8\" g=\"0.8\" b=\"0\" a=\"1\"/>\n"
    "  <colour name=\"minimap.creature\" r=\"1\" g=\"1\" b=\"0\" a=\"1\"/>\n"
    "  <colour name=\"minimap.mine\" r=\"0.15\" g=\"0.65\" b=\"0.45\" a=\"1\"/>\n"
    "  <colour name=\"minimap.servermark\" r=\"0.33\" g=\"0.6\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"minimap.otherplayer\" r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"minimap.cross\" r=\"1\" g=\"0\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"global.mousehighlight\" r=\"0.5\" g=\"0.5\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"global.mouseselected\" r=\"0.4\" g=\"0.8\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"buff.duration.background\" r=\"0.1\" g=\"0.3\" b=\"1\" a=\"0.7\"/>\n"
    "  <colour name=\"popup.normaltext\" r=\"0.3\" g=\"0.6\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"popup.optiontext\" r=\"0.6\" g=\"0.3\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"popup.optiontextmouseover\" r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\n"
    "  <colour name=\"banner.mana.full\" r=\"0.4\" g=\"0.4\" b=\"1\" a=\"0\"/>\n"
    "  <colour name=\"banner.mana.zero\" r=\"0.7\" g=\"0.7\" b=\"1\" a=\"0\"/>\n"
    "  <colour name=\"banner.food.full\" r=\"1\" g=\"1\" b=\"0\" a=\"0\"/>\n"
    "  <colour name=\"banner.food.zero\" r=\"1\" g=\"0.5\" b=\"0\" a=\"0\"/>\n"
    "</named_colours>\n";

} // namespace

SAMPLE_DATA_PART(fonts)
{
    write_sheets(out);
    for (const char *file : truetype_files)
        out.copy(fs::path(dejavu_folder) / file, std::string("fonts/") + file);
    out.text("named_colours.xml", named_colours_xml);
}
