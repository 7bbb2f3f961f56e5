// sample_data: writes a small, complete data folder that the client starts on, for the tests and for
// scripts/run. Every file is made here (pictures are drawn in code), except the TrueType fonts, which are
// copied from the system's DejaVu package (fonts.cpp), and the water shaders, which are copied from the
// source tree.
//
//   sample_data <folder>     writes the folder (made when missing), overwriting what it writes
//
// Each area of the data lives in a file of its own here and adds itself with SAMPLE_DATA_PART.
#include "sample_data.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef QD_SAMPLE_SHADER_DIR
#error "QD_SAMPLE_SHADER_DIR names the folder of the water shaders"
#endif

namespace {

using namespace sample_data;

// Blends the rendered text's coverage over the picture at (left, top) in one colour.
void blend_text(dds_writer::Image &image, SDL_Surface *text, int left, int top, uint8_t shade)
{
    for (int y = 0; y < text->h; ++y)
        for (int x = 0; x < text->w; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= int(image.width) || py >= int(image.height))
                continue;
            const uint8_t *from = static_cast<const uint8_t *>(text->pixels) + size_t(y) * size_t(text->pitch) + x * 4;
            const int coverage = from[3];
            uint8_t *to = &image.rgba[(size_t(py) * image.width + size_t(px)) * 4];
            for (int c = 0; c < 3; ++c)
                to[c] = uint8_t((to[c] * (255 - coverage) + shade * coverage) / 255);
            to[3] = std::max(to[3], uint8_t(coverage));
        }
}

const char *const shaders[] = {"water_fs.glsl", "reflectiv_water_fs.glsl", "new_water.vert", "new_water.frag"};

// An icon sheet: a grid of 32-pixel framed cells in changing hues, so each cell is told apart.
dds_writer::Image icon_sheet(uint32_t size, int hue_shift)
{
    return picture(size, size, [hue_shift](uint32_t x, uint32_t y, uint8_t *p) {
        uint32_t cell = (y / 32) * 8 + x / 32;
        bool frame = x % 32 == 0 || y % 32 == 0 || x % 32 == 31 || y % 32 == 31;
        int r = int((cell * 37 + hue_shift) % 200) + 40, g = int((cell * 71 + hue_shift) % 200) + 40,
            b = int((cell * 113 + hue_shift) % 200) + 40;
        if (frame)
            set(p, 20, 20, 20);
        else
            set(p, r, g, b, 255);
    });
}

// Fills the rectangle [x0, x1) x [y0, y1) of the sheet, every pixel from `paint` (transparent where it
// leaves it), so the cells beneath do not show through a dial's corners.
template <typename Paint>
void fill_rect(dds_writer::Image &sheet, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Paint paint)
{
    for (uint32_t y = y0; y < y1 && y < sheet.height; ++y)
        for (uint32_t x = x0; x < x1 && x < sheet.width; ++x) {
            uint8_t *p = &sheet.rgba[(size_t(y) * sheet.width + x) * 4];
            set(p, 0, 0, 0, 0);
            paint(int(x - x0), int(y - y0), p);
        }
}

// The misc window's dials: the compass face (teal, a light rim) at x 32-95, y 193-255 with its needle
// (red to the north, grey to the south) at x 4-13, y 201-246; the clock face (cream, dark hour marks) at
// x 0-63, y 128-191 with its dark hand at x 21-30, y 193-222.
void draw_dials(dds_writer::Image &sheet)
{
    const auto disc = [](int x, int y, int size, auto inside) {
        const float d = std::hypot(float(x) - (size - 1) / 2.0f, float(y) - (size - 1) / 2.0f);
        return inside(d);
    };
    fill_rect(sheet, 32, 193, 96, 256, [&](int x, int y, uint8_t *p) {
        disc(x, y, 64, [&](float d) {
            if (d < 27.0f)
                set(p, 40, 150, 150, 255);
            else if (d < 30.0f)
                set(p, 200, 220, 220, 255);
            return 0;
        });
    });
    fill_rect(sheet, 4, 201, 14, 247, [](int x, int y, uint8_t *p) {
        const int half = y < 23 ? y * 5 / 23 : (45 - y) * 5 / 23;   // a diamond 10 wide, 46 long
        if (std::abs(x - 5) <= half) {
            if (y < 23)
                set(p, 220, 30, 30, 255);
            else
                set(p, 170, 170, 170, 255);
        }
    });
    fill_rect(sheet, 0, 128, 64, 192, [&](int x, int y, uint8_t *p) {
        disc(x, y, 64, [&](float d) {
            const bool mark = d > 24.0f && (std::abs(x - 32) < 2 || std::abs(y - 32) < 2);
            if (d < 30.0f)
                set(p, mark ? 60 : 235, mark ? 50 : 225, mark ? 40 : 190, 255);
            return 0;
        });
    });
    fill_rect(sheet, 21, 193, 31, 223, [](int x, int, uint8_t *p) {
        if (x >= 3 && x <= 6)
            set(p, 40, 30, 20, 255);
    });
}

// The HUD's sheet: the icon cells, with the frame's pieces where the HUD takes them: the bottom strip at
// x 144-191 (drawn turned a quarter), the right strip at x 192-255, the logo at x 64-127, y 128-191, and
// the misc window's dials.
dds_writer::Image hud_sheet()
{
    dds_writer::Image sheet = icon_sheet(256, 90);
    const dds_writer::Image frame = picture(256, 256, [](uint32_t x, uint32_t y, uint8_t *p) {
        const int grain = int((x * 7 + y * 13) % 16);
        if (x >= 144 && x < 192)
            set(p, 96 + grain, 74 + grain, 52, 255);
        else if (x >= 192)
            set(p, 84 + grain, 66 + grain, 46, 255);
        else if (x >= 64 && x < 128 && y >= 128 && y < 192) {
            const int dx = int(x) - 96, dy = int(y) - 160;
            if (dx * dx + dy * dy < 26 * 26)
                set(p, 230, 190, 60, 255);
            else
                set(p, 30, 40, 90, 255);
        } else
            set(p, 0, 0, 0, 0);
    });
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
            const size_t at = (size_t(y) * 256 + x) * 4;
            if (frame.rgba[at + 3] != 0)
                std::copy_n(&frame.rgba[at], 4, &sheet.rgba[at]);
        }
    draw_dials(sheet);
    return sheet;
}

dds_writer::Image console_sheet()
{
    return picture(256, 256, [](uint32_t x, uint32_t y, uint8_t *p) {
        int shade = 30 + int((x + y) % 64);
        set(p, shade / 2, shade / 2, shade, 200);
    });
}

dds_writer::Image ground_detail()
{
    uint32_t seed = 12345;
    return picture(256, 256, [&seed](uint32_t, uint32_t, uint8_t *p) {
        seed = seed * 1103515245u + 12345u;
        int v = 96 + int((seed >> 16) % 64);
        set(p, v, v, v);
    });
}

dds_writer::Image legend()
{
    return picture(256, 256, [](uint32_t x, uint32_t y, uint8_t *p) {
        bool line = y % 32 == 16 && x > 16 && x < 240;
        set(p, line ? 60 : 230, line ? 40 : 220, line ? 20 : 190);
    });
}

dds_writer::Image window_icon()
{
    return picture(32, 32, [](uint32_t x, uint32_t y, uint8_t *p) {
        int dx = int(x) - 16, dy = int(y) - 16;
        bool inside = dx * dx + dy * dy < 14 * 14;
        set(p, inside ? 40 : 0, inside ? 120 : 0, inside ? 200 : 0, inside ? 255 : 0);
    });
}

// A small window with sound, no updates. Every line that starts with "#" names an option, so the file
// has no comments.
const char *const qd_ini =
    "#language = \"en\"\n"
    "#full_screen = 0\n"
    "#video_mode = 0\n"
    "#video_width = 800\n"
    "#video_height = 600\n"
    "#limit_fps = 60\n"
    "#disable_sound = 0\n"
    "#autoupdate = 0\n"
    "#customupdate = 0\n";

const char *const servers_lst =
    "# id  folder  address  port  [plain|encrypted]  description\n"
    "main main 127.0.0.1 2000 plain Sample server on this machine\n"
    "test test 127.0.0.1 2001 plain Second sample server\n"
    "local local 127.0.0.1 2002 encrypted Local game server (tools/local_server)\n";

const char *const rules_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rules>\n"
    "  <title>Rules of the sample world</title>\n"
    "  <rule><short>Be kind to other players.</short>"
    "<long>Insults and harassment are not allowed on the sample server.</long></rule>\n"
    "  <rule><short>Play fair.</short><long>Do not use programs that play for you.</long></rule>\n"
    "  <rule><short>Keep your password to yourself.</short>"
    "<long>Nobody of the staff ever asks for it.</long></rule>\n"
    "  <info><short>This is test data.</short><long>The sample server exists only for tests.</long></info>\n"
    "</rules>\n";

const char *const extentions_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<extentions>\n"
    "  <extention><name>GL_ARB_multitexture</name><value>0</value></extention>\n"
    "  <extention><name>GL_ARB_texture_compression</name><value>1</value></extention>\n"
    "  <extention><name>GL_EXT_texture_compression_s3tc</name><value>2</value></extention>\n"
    "  <extention><name>GL_ARB_vertex_buffer_object</name><value>3</value></extention>\n"
    "  <extention><name>GL_ARB_framebuffer_object</name><value>4</value></extention>\n"
    "  <extention><name>GL_ARB_shader_objects</name><value>5</value></extention>\n"
    "</extentions>\n";

// The starting client state of a fresh per-user folder: the default camera, every window at its default
// place, the language already chosen and the rules accepted, so the client shows the opening window and
// connects to the chosen server at once.
const char *const client_state_json =
    "{\"camera\":{\"x\":-60.0,\"y\":0.0,\"z\":45.0,\"zoom\":3.0},\"login\":{\"have_language\":true,\"rules_accepted\":true}}\n";

// The languages of the first start's list, each by its own name, with the confirm button's caption and a
// note in that language.
const char *const langsel_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<language_list>\n"
    "  <settings notelines=\"3\"/>\n"
    "  <lang code=\"en\" text=\"English\" save=\"Save\" default=\"1\">The client starts in the chosen "
    "language.</lang>\n"
    "  <lang code=\"de\" text=\"Deutsch\" save=\"Speichern\">Der Client startet in der gew\u00e4hlten Sprache "
    "neu.</lang>\n"
    "</language_list>\n";

// The translation files: the English texts are built in, so the English files hold no entries.
const char *const string_files[] = {"console", "errors", "help", "options", "spells", "stats", "titles"};

std::string empty_strings_file(const std::string &root)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n</" + root + ">\n";
}

SAMPLE_DATA_PART(core_textures)
{
    using dds_writer::Format;
    out.bytes("textures/gamebuttons2.dds", dds_writer::write_dds(Format::DXT5, hud_sheet()));
    out.bytes("textures/console.dds", dds_writer::write_dds(Format::DXT5, console_sheet()));
    out.bytes("textures/ground_detail.dds", dds_writer::write_dds(Format::DXT1, ground_detail()));
    out.bytes("maps/legend.dds", dds_writer::write_dds(Format::DXT1, legend()));
    out.bmp("icon.bmp", window_icon());
}

SAMPLE_DATA_PART(core_texts)
{
    out.text("qd.ini", qd_ini);
    out.text("servers.lst", servers_lst);
    out.text("extentions.xml", extentions_xml);
    out.text("client_state.json", client_state_json);
    out.text("languages/en/rules.xml", rules_xml);
    out.text("languages/langsel.xml", langsel_xml);
    for (const char *name : string_files)
        out.text(std::string("languages/en/strings/") + name + ".xml", empty_strings_file(name));
}

SAMPLE_DATA_PART(shaders)
{
    for (const char *shader : shaders)
        out.copy(fs::path(QD_SAMPLE_SHADER_DIR) / shader, std::string("shaders/") + shader);
}

} // namespace

namespace sample_data {

std::string draw_label(dds_writer::Image &image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char *text,
                       int largest_points)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        return std::string("cannot start SDL_ttf: ") + TTF_GetError();
    const int room_w = int(x1 - x0) - 6, room_h = int(y1 - y0) - 2;
    for (int points = largest_points; points >= 6; --points) {
        TTF_Font *face = TTF_OpenFont(label_face, points);
        if (face == nullptr)
            return std::string("cannot open ") + label_face + ": " + TTF_GetError();
        int w = 0, h = 0;
        TTF_SizeUTF8(face, text, &w, &h);
        if (w > room_w || h > room_h) {
            TTF_CloseFont(face);
            continue;
        }
        SDL_Surface *rendered = TTF_RenderUTF8_Blended(face, text, SDL_Colour{255, 255, 255, 255});
        TTF_CloseFont(face);
        SDL_Surface *rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        SDL_FreeSurface(rendered);
        if (rgba == nullptr)
            return std::string("cannot render \"") + text + "\": " + TTF_GetError();
        const int left = int(x0) + (int(x1 - x0) - w) / 2, top = int(y0) + (int(y1 - y0) - h) / 2;
        blend_text(image, rgba, left + 1, top + 1, 0);
        blend_text(image, rgba, left, top, 255);
        SDL_FreeSurface(rgba);
        return "";
    }
    return std::string("\"") + text + "\" does not fit its box";
}

} // namespace sample_data

namespace sample_data {

namespace {
struct part {
    std::string name;
    part_writer write;
};

std::vector<part> &parts()
{
    static std::vector<part> all;
    return all;
}
} // namespace

bool register_part(const char *name, part_writer write)
{
    parts().push_back({name, write});
    return true;
}

} // namespace sample_data

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "sample_data");
        return 2;
    }
    sample_data::data_writer out{sample_data::fs::path(argv[1])};
    auto &all = sample_data::parts();
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    for (const auto &p : all)
        p.write(out);
    return out.ok() ? 0 : 1;
}
