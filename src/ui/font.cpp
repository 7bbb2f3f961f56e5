// The colour table, the glyph tables, the bitmap fonts' built-in metrics, and the measures of a Font.
#include "ui/font.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/textures.h"
#include "ui/font_tables.h"

namespace quenvar_dovri {

namespace {

// Measures text and supplies colours and glyph rectangles for the fonts. The constructor fills one
// metrics entry per glyph position for a bitmap font, in unscaled pixels, and derives the averages
// and maxima from them. Each measure maps a character to a position with get_position, takes its
// metrics, and applies zoom and scale_x or scale_y at the end. Bitmap and FONT_TTF fonts share
// these measures but differ in how their texture is loaded, bound and released; load_texture must
// come before bind_texture.
constexpr int BITMAP_FONT_COUNT = 7;
constexpr int SHEET_SIZE = 256;
// 14 columns of 18 pixels take 252 of the sheet's 256.
constexpr int SHEET_COLUMNS = 14;
constexpr int SHEET_CELL_WIDTH = 18;
constexpr int SHEET_CELL_HEIGHT = 21;

// Fonts 1 and 2 have width tables of their own; any other number gets 12 for each glyph. The
// results are references to static tables, so they stay valid after the call.
const std::array<int, NUM_GLYPH_POSITIONS> &bitmap_widths(unsigned int font_nr)
{
    static const std::array<int, NUM_GLYPH_POSITIONS> fixed = [] {
        std::array<int, NUM_GLYPH_POSITIONS> all{};
        all.fill(12);
        return all;
    }();
    if (font_nr == 1)
        return font_tables::widths_1;
    if (font_nr == 2)
        return font_tables::widths_2;
    return fixed;
}

} // namespace

const float TextDrawOptions::default_foreground_color[3] = {1.0f, 1.0f, 1.0f};
const float TextDrawOptions::default_background_color[3] = {0.0f, 0.0f, 0.0f};
const float TextDrawOptions::default_selection_color[3] = {1.0f, 0.635f, 0.0f};

namespace {
void text_colour_of(const float *rgb)
{
    font_tables::text_colour(rgb[0], rgb[1], rgb[2]);
}
} // namespace

void TextDrawOptions::use_foreground_color() const
{
    // A negative red component means that no colour was chosen, so the default is used; green and
    // blue are not looked at. The selection colour has no such test and is used as it stands.
    text_colour_of(foreground_color[0] < 0.0f ? default_foreground_color : foreground_color);
}

void TextDrawOptions::use_background_color() const
{
    text_colour_of(background_color[0] < 0.0f ? default_background_color : background_color);
}

void TextDrawOptions::use_selection_color() const
{
    text_colour_of(selection_color);
}

// Must be filled before a Font is built, because calc_average_advance divides by the sum of these
// numbers.
const std::array<int, NUM_GLYPH_POSITIONS> Font::letter_freqs = font_tables::letter_freqs();

// Callers take a negative position to mean a character without a glyph; it must not be used as an
// index into metrics.
int Font::get_position(unsigned char c)
{
    return font_tables::pos_table[c];
}

void Font::set_color(int index)
{
    // A bad index leaves the current drawing colour unchanged.
    if (index < 0 || index >= NUM_TEXT_COLOURS)
        return;
    const color_rgb &c = colors_list[index];
    font_tables::text_colour(c.r1 / 255.0f, c.g1 / 255.0f, c.b1 / 255.0f);
}

// The 11/12 in scale_x turns the 12-pixel cell into 11 pixels at zoom 1. line_height is the height
// of one line, while line_skip is the step from one line to the next, so two lines take 19 + 18 =
// 37 pixels.
Font::Font(const FontOption &option)
    : font_name(option.font_name()), file_name(option.file_name()), texture_width(SHEET_SIZE),
      texture_height(SHEET_SIZE), block_width(18), line_height(19), line_skip(18), max_advance(12),
      scale_x(11.0f / 12.0f), scale_y(1.0f)
{
    const unsigned int n = option.font_nr();
    const std::array<int, NUM_GLYPH_POSITIONS> &widths = bitmap_widths(n);
    // Fonts 0 and 1 share the ink tables. The others count as inked from 0 to 19, the whole line
    // height, which makes their center_offset 0.
    const bool ink_tables = n <= 1;
    // Needed before the loop, where it goes into the margin.
    spacing = n == 1 ? 4 : n == 2 ? 2 : 0;
    digit_center = n == 2 ? 10 : 9;
    if (n != 1 && n != 2)
        flags |= FONT_FIXED_WIDTH;
    for (int p = 0; p < NUM_GLYPH_POSITIONS; ++p) {
        glyph_metrics &m = metrics[static_cast<size_t>(p)];
        m.width = m.advance = widths[static_cast<size_t>(p)];
        m.x_offset = 0;
        m.top = ink_tables ? font_tables::top_1[static_cast<size_t>(p)] : 0;
        m.bottom = ink_tables ? font_tables::bottom_1[static_cast<size_t>(p)] : 19;
        const int column = p % SHEET_COLUMNS, row = p / SHEET_COLUMNS;
        // Centres the glyph and its spacing in 12 pixels. For font 1 and a width of 6 the margin
        // is (12 - 10) / 2 = 1, so the glyph spans pixels 1 to 10 of its cell.
        const int margin = (12 - (spacing + m.width)) / 2;
        m.u_start = static_cast<float>(SHEET_CELL_WIDTH * column + margin) / SHEET_SIZE;
        m.u_end = static_cast<float>(SHEET_CELL_WIDTH * column + 11 - margin) / SHEET_SIZE;
        // Position 30 is in column 2 and row 2, so v runs from 42/256 to 61/256; the last 2 pixels
        // of each 21-pixel cell are left out.
        m.v_start = static_cast<float>(SHEET_CELL_HEIGHT * row) / SHEET_SIZE;
        m.v_end = static_cast<float>(SHEET_CELL_HEIGHT * row + 19) / SHEET_SIZE;
    }
    // Font numbers above 6 use the last entry.
    asterisk_center = font_tables::asterisk_centers[std::min<unsigned int>(n, BITMAP_FONT_COUNT - 1)];
    // This and the maxima below read the advances, so they must follow the loop that fills
    // metrics.
    avg_advance = calc_average_advance();
    for (int p = 16; p <= 25; ++p)
        max_digit_advance = std::max(max_digit_advance, metrics[static_cast<size_t>(p)].advance);
    // Starts from the digit maximum, then takes in position 63 and two runs of 26 positions, so it
    // is never below max_digit_advance.
    max_name_advance = std::max(max_digit_advance, metrics[63].advance);
    for (int p = 33; p <= 58; ++p)
        max_name_advance = std::max(max_name_advance, metrics[static_cast<size_t>(p)].advance);
    for (int p = 65; p <= 90; ++p)
        max_name_advance = std::max(max_name_advance, metrics[static_cast<size_t>(p)].advance);
}

// Takes over the texture along with the metrics. The strings are moved and the rest is copied.
Font::Font(Font &&other) noexcept
    : font_name(std::move(other.font_name)), file_name(std::move(other.file_name)), flags(other.flags),
      texture_width(other.texture_width), texture_height(other.texture_height), metrics(other.metrics),
      block_width(other.block_width), line_height(other.line_height), line_skip(other.line_skip),
      font_top_offset(other.font_top_offset), digit_center(other.digit_center),
      asterisk_center(other.asterisk_center), max_advance(other.max_advance),
      max_digit_advance(other.max_digit_advance), max_name_advance(other.max_name_advance),
      avg_advance(other.avg_advance), spacing(other.spacing), scale_x(other.scale_x), scale_y(other.scale_y),
      point_size(other.point_size), outline_size(other.outline_size), texture_id(other.texture_id)
{
    // The destructor deletes a texture only when this flag is set. If it stayed set here,
    // destroying the moved-from font would delete the texture that the new one still uses.
    other.flags &= ~FONT_HAS_TEXTURE;
}

Font::~Font()
{
    // The font manager lives until the program's exit, after the GL context is gone; a texture name is
    // only meaningful in the context that made it.
    if ((flags & FONT_TTF) && (flags & FONT_HAS_TEXTURE) && SDL_GL_GetCurrentContext() != nullptr) {
        GLuint name = texture_id;
        glDeleteTextures(1, &name);
        // GL may hand out a deleted name again, so last_texture must not go on naming it.
        if (last_texture == static_cast<int>(name))
            last_texture = -1;
    }
}

// A FONT_TTF font builds its own atlas and returns that call's result. A bitmap font takes an id
// from the texture cache, which is why the destructor leaves it alone, and returns 1.
int Font::load_texture()
{
    if (flags & FONT_TTF)
        return build_texture_atlas();
    texture_id = load_texture_cached(file_name.c_str(), TEXTURE_KIND_FONT);
    flags |= FONT_HAS_TEXTURE;
    return 1;
}

// The two kinds of font hold different kinds of id in texture_id: a GL name for FONT_TTF, a
// texture cache id otherwise. The leading :: reaches the global function, which this member's name
// would hide.
void Font::bind_texture() const
{
    if (flags & FONT_TTF)
        bind_texture_id(texture_id);
    else
        ::bind_texture(texture_id);
}

// The position isn't checked, so a negative one from get_position must be filtered out by the
// caller.
void Font::get_texture_coordinates(int pos, float &u_start, float &u_end, float &v_start, float &v_end) const
{
    const glyph_metrics &m = metrics[static_cast<size_t>(pos)];
    u_start = m.u_start;
    u_end = m.u_end;
    v_start = m.v_start;
    v_end = m.v_end;
}

// Weights each advance by how frequent its glyph is: advances 6 and 12 with frequencies 2 and 1
// give (12 + 12) / 3 = 8. Spacing is left out here and added by average_width_spacing.
int Font::calc_average_advance() const
{
    int weighted = 0, total = 0;
    for (int p = 0; p < NUM_GLYPH_POSITIONS; ++p) {
        weighted += letter_freqs[p] * metrics[static_cast<size_t>(p)].advance;
        total += letter_freqs[p];
    }
    return font_tables::rnd(static_cast<float>(weighted) / static_cast<float>(total));
}

// Uses the glyph's own width, where advance_spacing_pos uses the distance to the next glyph. In
// the bitmap fonts the two are equal: width 8 with spacing 4 in font 1 gives 12 * 11/12 = 11.
int Font::width_pos(int pos, float zoom) const
{
    if (pos < 0)
        return 0;
    return font_tables::rnd(static_cast<float>(spacing + metrics[static_cast<size_t>(pos)].width) * (zoom * scale_x));
}

int Font::advance_spacing_pos(int pos, float zoom) const
{
    if (pos < 0)
        return 0;
    return font_tables::rnd(static_cast<float>(spacing + metrics[static_cast<size_t>(pos)].advance) *
                            (zoom * scale_x));
}

int Font::max_width_spacing(float zoom) const
{
    return font_tables::rnd(static_cast<float>(spacing + max_advance) * (zoom * scale_x));
}

int Font::average_width_spacing(float zoom) const
{
    return font_tables::rnd(static_cast<float>(spacing + avg_advance) * (zoom * scale_x));
}

int Font::max_digit_width_spacing(float zoom) const
{
    return font_tables::rnd(static_cast<float>(spacing + max_digit_advance) * (zoom * scale_x));
}

int Font::max_name_width_spacing(float zoom) const
{
    return font_tables::rnd(static_cast<float>(spacing + max_name_advance) * (zoom * scale_x));
}

// Adds up the advances, each rounded on its own, then counts the last glyph by its width instead.
// With no spacing and a scale of 1, advances 7 and 7 and a last width of 9 give 14 + 9 - 7 = 16.
// Line breaks get no special treatment; dimensions splits the text first.
int Font::line_width(const unsigned char *text, size_t len, float zoom) const
{
    if (text == nullptr)
        return 0;
    const float factor = scale_x * zoom;
    int width = 0, last_pos = -1;
    for (size_t i = 0; i < len; ++i) {
        const int pos = get_position(text[i]);
        if (pos < 0)
            continue;
        width += font_tables::rnd(factor * static_cast<float>(metrics[static_cast<size_t>(pos)].advance + spacing));
        // Remembers the last character that has a glyph, so skipped ones at the end don't disturb
        // the correction below.
        last_pos = pos;
    }
    if (last_pos >= 0) {
        const glyph_metrics &m = metrics[static_cast<size_t>(last_pos)];
        width += font_tables::rnd(factor * static_cast<float>(spacing + m.width)) -
                 font_tables::rnd(factor * static_cast<float>(m.advance + spacing));
    }
    return width;
}

// Keeps the full advance of the last glyph too, so the widths of two pieces add up to the width of
// the joined text, which line_width doesn't promise.
int Font::line_width_spacing(const unsigned char *text, size_t len, float zoom) const
{
    if (text == nullptr)
        return 0;
    int width = 0;
    for (size_t i = 0; i < len; ++i)
        width += advance_spacing_pos(get_position(text[i]), zoom);
    return width;
}

int Font::height(float zoom) const
{
    return font_tables::rnd(static_cast<float>(line_height) * (zoom * scale_y));
}

int Font::vertical_advance(float zoom, float line_spacing) const
{
    return font_tables::rnd(static_cast<float>(line_skip) * scale_y * (line_spacing * zoom));
}

// The first line counts with its full height and each further one with the line step: three lines
// of a bitmap font at zoom 1 and line spacing 1 take 19 + 2 * 18 = 55.
int Font::text_height(int nr_lines, float zoom, float line_spacing) const
{
    if (nr_lines < 1)
        return 0;
    return height(zoom) + (nr_lines - 1) * vertical_advance(zoom, line_spacing);
}

// The reverse of text_height, using the same rounded values: a height of 55 holds (55 - 19) / 18 +
// 1 = 3 lines, while 54 holds 2.
int Font::max_nr_lines(int max_height, float zoom, float line_spacing) const
{
    const int first = height(zoom);
    if (max_height < first)
        return 0;
    const int step = vertical_advance(zoom, line_spacing);
    if (step <= 0)   // a zoom this small fits every line into one line's height
        return 1;
    return (max_height - first) / step + 1;
}

// The width is that of the widest line, and the height follows text_height's sum. Empty text gives
// no height at all, not that of one line.
std::pair<int, int> Font::dimensions(const unsigned char *text, size_t len, float zoom, float line_spacing) const
{
    if (text == nullptr || len == 0)
        return {0, 0};
    int width = 0, lines = 1;
    size_t start = 0;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        width = std::max(width, line_width(text + start, i - start, zoom));
        start = i + 1;
        // A break at the very end starts no new line, but one in the middle does, even before an
        // empty line: "ab\n" has one line and "ab\n\ncd" has three.
        if (start < len)
            ++lines;
    }
    width = std::max(width, line_width(text + start, len - start, zoom));
    return {width, height(zoom) + (lines - 1) * vertical_advance(zoom, line_spacing)};
}

std::pair<int, int> Font::top_bottom_unscaled(const unsigned char *text, size_t len) const
{
    // Starts with the limits reversed, so the first glyph can replace both. Text without a glyph
    // returns them unchanged, with top above bottom, which center_offset tests for.
    int top = line_height, bottom = 0;
    if (text == nullptr)
        return {top, bottom};
    for (size_t i = 0; i < len; ++i) {
        const int pos = get_position(text[i]);
        if (pos < 0)
            continue;
        top = std::min(top, metrics[static_cast<size_t>(pos)].top);
        bottom = std::max(bottom, metrics[static_cast<size_t>(pos)].bottom);
    }
    return {top, bottom};
}

std::pair<int, int> Font::top_bottom(const unsigned char *text, size_t len, float zoom) const
{
    auto [top, bottom] = top_bottom_unscaled(text, len);
    return {font_tables::rnd(static_cast<float>(top) * (zoom * scale_y)),
            font_tables::rnd(zoom * scale_y * static_cast<float>(bottom))};
}

// Gives how far the middle of the ink lies below the middle of the line, negative when above. Top
// 5 and bottom 18 in a 19-pixel line give (18 + 5 - 19) / 2 = 2 at zoom 1.
int Font::center_offset(const unsigned char *text, size_t len, float zoom) const
{
    // Starts from the unscaled limits so that rounding happens only once, at the end.
    auto [top, bottom] = top_bottom_unscaled(text, len);
    if (top >= bottom)
        return 0;
    const double offset = static_cast<double>(zoom) * static_cast<double>(scale_y) * 0.5 *
                          static_cast<double>(bottom + top - line_height);
    return static_cast<int>(std::lround(offset));
}

} // namespace quenvar_dovri

// The row number is the index set_color takes, so the order matters. Seven hues repeat in four
// shades: green2 is at 1 * 7 + 3 = 10.
const color_rgb colors_list[NUM_TEXT_COLOURS] = {
    {255, 179, 193, 255, 148, 168, 223, 93, 116, 132, 39, 56},  // red1
    {247, 196, 159, 232, 164, 115, 216, 133, 72, 149, 75, 22},  // orange1
    {251, 250, 190, 245, 243, 125, 216, 215, 36, 112, 111, 2},  // yellow1
    {201, 254, 203, 145, 255, 150, 70, 236, 78, 6, 108, 11},    // green1
    {169, 239, 250, 120, 228, 244, 54, 192, 213, 5, 96, 110},   // blue1
    {210, 180, 251, 179, 128, 247, 134, 51, 248, 49, 5, 110},   // purple1
    {255, 255, 255, 231, 231, 231, 175, 175, 175, 134, 134, 134}, // grey1
    {250, 90, 90, 224, 60, 60, 188, 27, 27, 89, 5, 5},          // red2
    {252, 122, 58, 216, 75, 1, 163, 64, 6, 82, 34, 2},          // orange2
    {252, 236, 56, 243, 207, 0, 197, 156, 4, 111, 79, 2},       // yellow2
    {5, 250, 155, 11, 177, 112, 1, 135, 83, 3, 93, 58},         // green2
    {118, 151, 248, 83, 117, 227, 39, 74, 186, 4, 34, 132},     // blue2
    {217, 93, 244, 191, 62, 220, 132, 32, 153, 92, 5, 110},     // purple2
    {153, 153, 153, 132, 132, 132, 110, 110, 110, 60, 60, 60},  // grey2
    {221, 2, 2, 182, 3, 3, 142, 3, 3, 74, 1, 1},                // red3
    {191, 102, 16, 147, 79, 13, 110, 56, 3, 47, 24, 1},         // orange3
    {231, 174, 20, 207, 147, 15, 158, 102, 7, 64, 37, 1},       // yellow3
    {37, 196, 0, 33, 167, 1, 28, 138, 3, 2, 64, 40},            // green3
    {68, 72, 210, 55, 58, 176, 41, 44, 142, 1, 18, 72},         // blue3
    {130, 84, 246, 84, 2, 167, 67, 2, 134, 63, 0, 76},          // purple3
    {158, 158, 158, 114, 114, 114, 71, 71, 71, 27, 27, 27},     // grey3
    {126, 3, 3, 102, 2, 2, 79, 2, 2, 30, 1, 1},                 // red4
    {131, 48, 3, 104, 38, 2, 76, 28, 2, 30, 11, 1},             // orange4
    {130, 111, 6, 101, 86, 4, 73, 62, 3, 44, 37, 1},            // yellow4
    {20, 149, 4, 2, 99, 11, 12, 85, 2, 12, 85, 2},              // green4
    {15, 15, 186, 6, 6, 150, 1, 1, 103, 1, 2, 62},              // blue4
    {106, 1, 172, 63, 1, 103, 49, 1, 80, 31, 1, 61},            // purple4
    {40, 40, 40, 27, 27, 27, 13, 13, 13, 0, 0, 0},              // grey4
};
