// TrueType fonts: the point size of a line height, and the glyph atlas rendered with SDL2_ttf and uploaded
// as one GL texture, from which the glyph metrics are taken.
#include "ui/font.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <string>

#include "core/qdloggingwrapper.h"
#include "render/textures.h"
#include "ui/font_tables.h"

namespace quenvar_dovri {

namespace {

using font_tables::rnd;

// The atlas grid holds 14 * 10 = 140 cells, filled row by row in glyph position order. Width,
// height and the cell of a glyph are all worked out from these two numbers.
constexpr int ATLAS_COLUMNS = 14;
constexpr int ATLAS_ROWS = 10;
constexpr int DEFAULT_POINT_SIZE = 40;
constexpr int SMALLEST_POINT_SIZE = 6;
constexpr float OUTLINE_PER_PIXEL = 0.05263158f;   // about one pixel of outline per 19 of line height

// Doubles from 1 until n is reached, so 560 gives 1024 and 512 stays 512; zero or a negative n
// gives 1. The cap at 2^30 keeps the shift from overflowing an int.
int power_of_two_at_least(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// The line skip of the file at a point size, -1 when it does not open.
int line_skip_at(const std::string &file_name, int point_size)
{
    // The file is opened and closed again for this one measurement, so each step of the search in
    // find_point_size costs a font load.
    TTF_Font *face = FontOption::open_font(file_name, point_size);
    if (face == nullptr)
        return -1;
    const int skip = TTF_FontLineSkip(face);
    TTF_CloseFont(face);
    return skip;
}

// The code point is printed as a character of the user's locale, which is set for this one message.
void log_render_failure(const char *format, uint16_t code_point, const std::string &font_name)
{
    // setlocale may return a buffer that its next call overwrites, hence the copy before the
    // locale is changed.
    const char *current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    std::setlocale(LC_CTYPE, "");
    log_error(__FILE__, __LINE__, format, static_cast<wint_t>(code_point), font_name.c_str(), SDL_GetError());
    std::setlocale(LC_CTYPE, saved.c_str());
}

} // namespace

Font::Font(const FontOption &option, int line_height_px, bool outline)
    : font_name(option.font_name()), file_name(option.file_name()), flags(FONT_TTF)
{
    if (option.is_fixed_width())
        flags |= FONT_FIXED_WIDTH;
    if (outline)
        flags |= FONT_OUTLINE;
    // Set whether or not the font is outlined, because the atlas row height uses it in both cases.
    // A line height of 38 gives 38 * 0.05263158, about 2.
    outline_size = rnd(static_cast<float>(line_height_px) * OUTLINE_PER_PIXEL);
    // Needs file_name, which the initialiser list has already set.
    point_size = find_point_size(line_height_px);
}

// Bisects for the point size whose line skip equals the wanted height. Without an exact match it
// returns the upper end of the closed bracket, normally the first size that is too tall. For
// wanted 20 the probes are 23, 14, 18 and so on, as long as each skip tells it to go down, up,
// down. It returns 0 when the file does not open, which build_texture_atlas replaces by the
// default size.
int Font::find_point_size(int wanted) const
{
    int upper = 2 * wanted, lower = SMALLEST_POINT_SIZE;
    // A wanted height of 3 or less leaves no range to search, so the smallest size is taken if the
    // file opens at all.
    if (upper <= SMALLEST_POINT_SIZE)
        return line_skip_at(file_name, SMALLEST_POINT_SIZE) >= 0 ? SMALLEST_POINT_SIZE : 0;
    for (;;) {
        // The bracket is always at least two wide here, so mid lies strictly between the ends and
        // every round narrows it.
        const int mid = (lower + upper) / 2;
        const int skip = line_skip_at(file_name, mid);
        if (skip < 0)
            return 0;
        if (skip == wanted)
            return mid;
        if (skip < wanted) {
            if (mid + 1 >= upper)
                return upper;
            lower = mid;
        } else {
            if (lower + 1 >= mid)
                return mid;
            upper = mid;
        }
    }
}

// Returns 1 on success and 0 on failure. The texture fields and FONT_HAS_TEXTURE are set only once
// every glyph is in the atlas; a failure to open, allocate or render marks the font FONT_FAILED.
int Font::build_texture_atlas()
{
    if (!(flags & FONT_TTF)) {
        log_error(__FILE__, __LINE__, "Font '%s' is not a TrueType font, no need to build a texture", font_name.c_str());
        return 0;
    }
    TTF_Font *face = FontOption::open_font(file_name, point_size != 0 ? point_size : DEFAULT_POINT_SIZE);
    if (face == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to open TrueType font %s: %s", file_name.c_str(), SDL_GetError());
        flags |= FONT_FAILED;
        return 0;
    }
    // Zero selects the plain rendering in render_glyph, which also happens for an outlined font so
    // small that outline_size rounded to 0.
    const int outline = (flags & FONT_OUTLINE) ? outline_size : 0;
    const int skip = TTF_FontLineSkip(face);
    const int width = power_of_two_at_least(ATLAS_COLUMNS * skip);
    // Each row has room for the outline above and below plus one spare pixel at either edge. With
    // a skip of 40 and an outline_size of 2, a row is 46 high, 460 in all, and the texture becomes
    // 1024 by 512.
    const int height = power_of_two_at_least(ATLAS_ROWS * (skip + 2 * outline_size + 2));
    // RGBA32 is the byte order R, G, B, A on any machine, which is what the GL_RGBA and
    // GL_UNSIGNED_BYTE upload below reads.
    SDL_Surface *image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (image == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to create surface for TTF texture atlas: %s", SDL_GetError());
        TTF_CloseFont(face);
        flags |= FONT_FAILED;
        return 0;
    }
    // Centres the font's height in the line: a skip of 40 and a height of 36 move the glyphs down
    // by 2.
    const int y_offset = (skip - TTF_FontHeight(face)) / 2;
    for (int pos = 0; pos < NUM_GLYPH_POSITIONS; ++pos) {
        if (!render_glyph(pos, skip, y_offset, outline, face, image)) {
            SDL_FreeSurface(image);
            TTF_CloseFont(face);
            flags |= FONT_FAILED;
            return 0;
        }
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    bind_texture_id(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter wants mipmaps; none are uploaded, so without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
    // glTexImage2D has copied the pixels, so the surface is no longer needed.
    SDL_FreeSurface(image);

    texture_id = name;
    texture_width = width;
    texture_height = height;
    block_width = line_height = line_skip = skip;
    font_top_offset = y_offset;
    // Reads the metrics that render_glyph stored, so it has to come after the glyph loop.
    set_metrics_from_atlas();
    flags |= FONT_HAS_TEXTURE;
    // Scales one line skip to 19 pixels at zoom 1; a skip of 38 gives 0.5.
    scale_x = scale_y = 19.0f / static_cast<float>(skip);
    TTF_CloseFont(face);
    return 1;
}

// Positions in the ASCII range are the character code minus 32: 16 to 25 are the digits, 10 is the
// asterisk, 33 to 58 are A to Z and 65 to 90 are a to z.
void Font::set_metrics_from_atlas()
{
    auto m = [this](int pos) -> const glyph_metrics & { return metrics[static_cast<size_t>(pos)]; };
    // Starts from the digit 0 rather than from zero, which would always win the minimum for a
    // positive top.
    int digit_top = m(16).top, digit_bottom = m(16).bottom;
    max_digit_advance = 0;
    for (int pos = 16; pos <= 25; ++pos) {
        digit_top = std::min(digit_top, m(pos).top);
        digit_bottom = std::max(digit_bottom, m(pos).bottom);
        max_digit_advance = std::max(max_digit_advance, m(pos).advance);
    }
    digit_center = (digit_bottom + digit_top) / 2;
    asterisk_center = (m(10).top + m(10).bottom) / 2;
    max_advance = 0;
    for (const glyph_metrics &g : metrics)
        max_advance = std::max(max_advance, g.advance);
    max_name_advance = std::max(max_digit_advance, m('_' - 32).advance);
    for (int pos = 33; pos <= 58; ++pos)
        max_name_advance = std::max(max_name_advance, m(pos).advance);
    for (int pos = 65; pos <= 90; ++pos)
        max_name_advance = std::max(max_name_advance, m(pos).advance);
    avg_advance = calc_average_advance();
}

// Draws one glyph into its atlas cell and stores its metrics. It logs its own failures and frees
// its own surfaces, while the face and the atlas stay with the caller.
bool Font::render_glyph(int pos, int cell_width, int y_offset, int outline, TTF_Font *face, SDL_Surface *surface)
{
    const uint16_t code_point = font_tables::glyphs[static_cast<size_t>(pos)];
    // One missing glyph is enough to make the whole atlas fail.
    if (!TTF_GlyphIsProvided(face, code_point)) {
        log_error(__FILE__, __LINE__, "Font '%s' does not provide glyph for code point '%d': %s", font_name.c_str(),
                  code_point, SDL_GetError());
        return false;
    }
    const SDL_Color white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    SDL_Surface *glyph = nullptr;
    if (outline == 0) {
        glyph = TTF_RenderGlyph_Blended(face, code_point, white);
        if (glyph == nullptr) {
            log_render_failure("Failed to render TTF glyph '%lc' in font \"%s\": %s", code_point, font_name);
            return false;
        }
    } else {
        TTF_SetFontOutline(face, outline);
        glyph = TTF_RenderGlyph_Blended(face, code_point, black);
        // The outline is a setting of the face, so it is cleared at once; the white glyph and the
        // metrics below need the plain face.
        TTF_SetFontOutline(face, 0);
        if (glyph == nullptr) {
            log_render_failure("Failed to render outline for TTF glyph '%lc' in font \"%s\": %s", code_point,
                               font_name);
            return false;
        }
        SDL_Surface *inner = TTF_RenderGlyph_Blended(face, code_point, white);
        if (inner == nullptr) {
            log_render_failure("Failed to render TTF glyph '%lc' in font \"%s\": %s", code_point, font_name);
            SDL_FreeSurface(glyph);
            return false;
        }
        SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_BLEND);
        // The outlined bitmap is larger by the outline on each side, and this offset centres the
        // white glyph in it.
        SDL_Rect at = {outline, outline, inner->w, inner->h};
        SDL_UpperBlit(inner, nullptr, glyph, &at);
        SDL_FreeSurface(inner);
    }

    const int column = pos % ATLAS_COLUMNS, row = pos / ATLAS_COLUMNS;
    const int row_height = cell_width + 2 * outline_size + 2;
    const int x = cell_width * column;
    // An outlined bitmap starts higher by its outline, so the letter itself lands at the same
    // height with or without one.
    const int y = row * row_height + 1 + y_offset + outline_size - outline;
    SDL_SetSurfaceAlphaMod(glyph, 255);
    // Copies colour and alpha as they are instead of blending them into the empty atlas.
    SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_NONE);
    SDL_Rect target = {x, y, glyph->w, glyph->h};
    const int glyph_width = glyph->w;
    const int copied = SDL_UpperBlit(glyph, nullptr, surface, &target);
    SDL_FreeSurface(glyph);
    if (copied != 0) {
        log_error(__FILE__, __LINE__, "Failed to write glyph to surface: %s", SDL_GetError());
        return false;
    }

    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics(face, code_point, &minx, &maxx, &miny, &maxy, &advance);
    const int ascent = TTF_FontAscent(face);
    const float w = static_cast<float>(surface->w), h = static_cast<float>(surface->h);
    glyph_metrics &g = metrics[static_cast<size_t>(pos)];
    g.width = glyph_width;
    g.advance = advance;
    // Only a negative left bearing is kept: -2 stays -2, 3 becomes 0.
    g.x_offset = minx < 1 ? minx : 0;
    // SDL_ttf measures maxy and miny upwards from the baseline, the atlas downwards from the
    // line's top. With y_offset 2, ascent 30, maxy 22 and miny -5, top is 10 and bottom is 37.
    g.top = y_offset + ascent - maxy;
    g.bottom = y_offset + ascent - miny;
    g.u_start = static_cast<float>(x) / w;
    // The v range covers the row without its spare first and last pixel, so linear filtering keeps
    // clear of the neighbouring rows. Row 2 of height 46 spans pixels 93 to 137.
    g.v_start = static_cast<float>(row * row_height + 1) / h;
    g.u_end = static_cast<float>(x + glyph_width) / w;
    g.v_end = static_cast<float>(row * row_height + row_height - 1) / h;
    return true;
}

} // namespace quenvar_dovri
