// Drawing a screen of text, 60 lines of 80 characters in mixed colours, per frame: the text engine's
// draw_text (one GL_QUADS batch per line, colour codes inside it) against a raw-GL baseline that draws the
// same quads from a vertex array prepared once. Goal: at most 1.3 x the baseline's CPU time per frame.
// Each frame ends with glFinish, so both sides pay the driver's rendering of their quads; the "Submit"
// cases leave that out of the timing. Needs a display (run under Xvfb when there is none).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/dds/dds_writer.h"
#include "core/asc.h"
#include "core/cache.h"
#include "core/qdpathwrapper.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/font.h"

namespace {

namespace fs = std::filesystem;
using quenvar_dovri::Font;
using quenvar_dovri::FontManager;

// SIZE is both the side of the window and the extent of the projection, so one unit of text
// position is one pixel.
constexpr int LINES = 60, COLUMNS = 80, SIZE = 1000;
constexpr float ZOOM = 0.9f;

// A sheet with an opaque block per glyph, so every quad passes the alpha test as real glyphs' ink would.
std::string block_sheet()
{
    dds_writer::Image sheet;
    sheet.width = sheet.height = 256;
    // Every byte starts at 255, white and opaque; the loop below then writes only the alpha bytes.
    sheet.rgba.assign(256 * 256 * 4, 255);
    // The pattern repeats every 18 columns and 21 rows, opaque in columns 0 to 11 and rows 3 to 15
    // of each cell. Pixel (20, 5) falls on column 2, row 5 and is opaque; (13, 5) is clear.
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            sheet.rgba[(y * 256 + x) * 4 + 3] = (x % 18 < 12 && y % 21 > 2 && y % 21 < 16) ? 255 : 0;
    return dds_writer::write_dds(dds_writer::Format::DXT5, sheet);
}

// Depends on nothing but the constants, so separate calls give equal text; the baseline relies on
// that when it lays out one copy and compares against another. A line is 80 glyphs plus 8 colour
// codes, 88 bytes.
std::vector<std::string> screen_text()
{
    std::vector<std::string> lines;
    unsigned char colour = 0;
    for (int l = 0; l < LINES; ++l) {
        std::string line;
        for (int c = 0; c < COLUMNS; ++c) {
            if (c % 10 == 0)
                line.push_back(char(COLOUR_CODE_FIRST + (colour++ % NUM_TEXT_COLOURS)));
            line.push_back(char('!' + (l * 7 + c * 13) % 94));
        }
        lines.push_back(line);
    }
    return lines;
}

// Sets up the window, font sheets and GL state in its constructor. Each failing step returns early
// and leaves ok false, so ok must be checked before anything is drawn.
struct gl_world {
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    std::string folder;
    bool ok = false;

    gl_world()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        window = SDL_CreateWindow("bench", 0, 0, SIZE, SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context)
            return;
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a literal.
        char name[] = "/tmp/qd_bench_text_XXXXXX";
        if (!mkdtemp(name))
            return;
        folder = name;
        fs::create_directories(folder + "/textures");
        const std::string sheet = block_sheet();
        for (const char *file : {"font", "font2", "font3", "font5", "font6", "font7"}) {
            FILE *out = std::fopen((folder + "/textures/" + file + ".dds").c_str(), "wb");
            if (!out)
                return;
            std::fwrite(sheet.data(), 1, sheet.size(), out);
            std::fclose(out);
        }
        safe_snprintf(datadir, sizeof(datadir), "%s/", folder.c_str());
        use_ttf = 0;
        if (!initialize_fonts())
            return;
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        window_width = window_height = SIZE;
        font_idxs[UI_FONT] = 1;   // the proportional bitmap font
        glViewport(0, 0, SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom and top are swapped so that y grows downwards, as the line loops below expect.
        glOrtho(0, SIZE, SIZE, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        FontManager::get_instance().get(UI_FONT, ZOOM).bind_texture();   // loads the sheet once
        ok = true;
    }
    ~gl_world()
    {
        // The name is empty when the constructor gave up before making the folder, and then
        // nothing is removed.
        if (!folder.empty())
            fs::remove_all(folder);
    }
};

// Built at the first call and shared by all the benchmarks; a set-up that failed is not tried
// again.
gl_world &world()
{
    static gl_world w;
    return w;
}

// Starts at (10, 10) and steps by get_line_skip. prepared_quads repeats the same start and step,
// so a change here must be made there too.
void draw_screen_with_font(const std::vector<std::string> &lines)
{
    const int step = get_line_skip(UI_FONT, ZOOM);
    int y = 10;
    for (const std::string &line : lines) {
        draw_text(10, y, reinterpret_cast<const unsigned char *>(line.data()), line.size(), UI_FONT, TDO_ZOOM,
                  double(ZOOM), TDO_END);
        y += step;
    }
}

// The same quads as the text engine draws them, laid out once.
struct prepared_quads {
    // Parallel arrays with four vertices to a glyph: two floats, two floats and three bytes for
    // each vertex. The whole screen is 4800 glyphs, 19200 vertices.
    std::vector<GLfloat> vertices, texcoords;
    std::vector<GLubyte> colours;

    explicit prepared_quads(const std::vector<std::string> &lines)
    {
        // Reads the font's metrics, so world() must have succeeded before one of these is
        // constructed.
        const Font &font = FontManager::get_instance().get(UI_FONT, ZOOM);
        const int step = get_line_skip(UI_FONT, ZOOM), height = font.height(ZOOM);
        // Lives outside the line loop, so a colour carries on into the next line until another
        // code replaces it.
        GLubyte colour[3] = {255, 255, 255};
        int y = 10;
        for (const std::string &line : lines) {
            int x = 10;
            for (unsigned char c : line) {
                // A colour code changes the colour of what follows but adds no quad and does not
                // move x.
                if (is_colour_code(c)) {
                    const color_rgb &rgb = colors_list[c - COLOUR_CODE_FIRST];
                    colour[0] = rgb.r1, colour[1] = rgb.g1, colour[2] = rgb.b1;
                    continue;
                }
                const int pos = Font::get_position(c);
                const auto &m = font.get_metrics(pos);
                // The quad is as wide as the glyph itself, while x moves on by the separate
                // advance below.
                const float left = float(x), right = float(x + font.width_pos(pos, ZOOM));
                const float top = float(y), bottom = float(y + height);
                // Corners run top left, bottom left, bottom right, top right; GL_QUADS takes each
                // four consecutive vertices as one quad.
                add(left, top, m.u_start, m.v_start, colour);
                add(left, bottom, m.u_start, m.v_end, colour);
                add(right, bottom, m.u_end, m.v_end, colour);
                add(right, top, m.u_end, m.v_start, colour);
                x += font.advance_spacing_pos(pos, ZOOM);
            }
            y += step;
        }
    }
    void add(float x, float y, float u, float v, const GLubyte *colour)
    {
        vertices.insert(vertices.end(), {x, y});
        texcoords.insert(texcoords.end(), {u, v});
        colours.insert(colours.end(), {colour[0], colour[1], colour[2]});
    }
    void draw() const
    {
        // Drops the clear pixels of the sheet, so that the background shows between the blocks.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.1f);
        FontManager::get_instance().get(UI_FONT, ZOOM).bind_texture();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // These point into the vectors' own memory, which must stay unchanged until glDrawArrays
        // returns.
        glVertexPointer(2, GL_FLOAT, 0, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texcoords.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(vertices.size() / 2));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_ALPHA_TEST);
    }
};

// The baseline must draw what the text engine draws, pixel for pixel.
bool same_pixels(const std::vector<std::string> &lines, const prepared_quads &quads)
{
    std::vector<uint8_t> ours(SIZE * SIZE * 4), theirs(SIZE * SIZE * 4);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_screen_with_font(lines);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, ours.data());
    glClear(GL_COLOR_BUFFER_BIT);
    quads.draw();
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, theirs.data());
    return ours == theirs;
}

// Runs one draw callable per frame and times the clear with it. finish_in_timing decides whether
// the wait for the driver counts.
template <typename Draw> void run_frames(benchmark::State &state, Draw draw, bool finish_in_timing)
{
    if (!world().ok) {
        state.SkipWithError("no display or GL context");
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        if (finish_in_timing) {
            glFinish();
        } else {
            // The frame is still finished, only off the clock, so that its pending work does not
            // spill into the timing of the next one.
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    state.counters["glyphs"] = LINES * COLUMNS;
}

void BM_TextScreenFrame_Font(benchmark::State &state)
{
    const auto lines = screen_text();
    run_frames(state, [&] { draw_screen_with_font(lines); }, true);
}
BENCHMARK(BM_TextScreenFrame_Font)->Unit(benchmark::kMillisecond);

void BM_TextScreenFrame_RawGlBaseline(benchmark::State &state)
{
    if (!world().ok) {
        state.SkipWithError("no display or GL context");
        return;
    }
    // Laid out after the check above, because the constructor needs the loaded font, and outside
    // the frame loop, so the layout is not timed.
    const prepared_quads quads(screen_text());
    if (!same_pixels(screen_text(), quads)) {
        state.SkipWithError("the baseline draws other pixels than the text engine");
        return;
    }
    run_frames(state, [&] { quads.draw(); }, true);
}
BENCHMARK(BM_TextScreenFrame_RawGlBaseline)->Unit(benchmark::kMillisecond);

void BM_TextScreenSubmit_Font(benchmark::State &state)
{
    const auto lines = screen_text();
    run_frames(state, [&] { draw_screen_with_font(lines); }, false);
}
BENCHMARK(BM_TextScreenSubmit_Font)->Unit(benchmark::kMillisecond);

void BM_TextScreenSubmit_RawGlBaseline(benchmark::State &state)
{
    if (!world().ok) {
        state.SkipWithError("no display or GL context");
        return;
    }
    const prepared_quads quads(screen_text());
    run_frames(state, [&] { quads.draw(); }, false);
}
BENCHMARK(BM_TextScreenSubmit_RawGlBaseline)->Unit(benchmark::kMillisecond);

} // namespace
