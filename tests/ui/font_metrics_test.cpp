// The colour codes, the glyph positions and every measure of the bitmap fonts 0 to 2, with the expected
// values worked out by hand from the width, top and bottom tables (scale_x = 11/12, halves away from zero).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "font_fixtures.h"

namespace {

using namespace font_test;

// The quantity under the pointer is drawn larger always with the option, else only while a control or
// alt key is held.
TEST(EnlargedText, TheOptionOrAControlOrAltKey)
{
    // The option and SDL's modifier state belong to the whole process, so both are saved here and
    // put back at the end. A test that left an alt key held would change what enlarge_text()
    // answers in later tests.
    const int saved = always_enlarge_text;
    const SDL_Keymod saved_mods = SDL_GetModState();
    const struct {
        int option;
        SDL_Keymod mods;
        int enlarged;
    } cases[] = {
        {1, KMOD_NONE, 1}, {0, KMOD_NONE, 0}, {0, KMOD_LCTRL, 1}, {0, KMOD_RALT, 1},
        {0, KMOD_LSHIFT, 0}, {1, KMOD_LSHIFT, 1},
    };
    // The loop uses EXPECT rather than ASSERT, so a failed case still reaches the two restores
    // below it.
    for (const auto &c : cases) {
        always_enlarge_text = c.option;
        SDL_SetModState(c.mods);
        EXPECT_EQ(enlarge_text(), c.enlarged) << "option " << c.option << ", keys " << c.mods;
    }
    SDL_SetModState(saved_mods);
    always_enlarge_text = saved;
}

// A code's table index is the code minus 127. Index 0 is code 127 and index 27 is code 154, which
// is why the range checked below ends there.
TEST(ColourCodes, TableEntriesAndCodeRange)
{
    const struct {
        int index;
        color_rgb rgb;
    } cases[] = {
        {0, {255, 179, 193, 255, 148, 168, 223, 93, 116, 132, 39, 56}},   // red1, code 127
        {6, {255, 255, 255, 231, 231, 231, 175, 175, 175, 134, 134, 134}},   // grey1
        {7, {250, 90, 90, 224, 60, 60, 188, 27, 27, 89, 5, 5}},           // red2
        {17, {37, 196, 0, 33, 167, 1, 28, 138, 3, 2, 64, 40}},            // green3
        {24, {20, 149, 4, 2, 99, 11, 12, 85, 2, 12, 85, 2}},              // green4
        {27, {40, 40, 40, 27, 27, 27, 13, 13, 13, 0, 0, 0}},              // grey4, code 154
    };
    for (const auto &c : cases)
        EXPECT_EQ(0, std::memcmp(&colors_list[c.index], &c.rgb, sizeof(color_rgb))) << "colour " << c.index;
    // Both ends of the range are inclusive, and each is tested from its two sides. One code too
    // many at the top would be index 28, one past the last entry compared above.
    EXPECT_FALSE(is_colour_code(126));
    EXPECT_TRUE(is_colour_code(127));
    EXPECT_TRUE(is_colour_code(154));
    EXPECT_FALSE(is_colour_code(155));
}

// From 32 to 126 a position is the byte minus 32, so 'A' is 65 - 32 = 33 and 126 gives 94. Above
// that the mapping follows no formula: 193 has a glyph between two bytes without one, and 236 and
// 237 share position 124. Control bytes, 127 and the colour code 154 give -1.
TEST(GlyphPositions, BytesToPositions)
{
    const struct {
        int byte, pos;
    } cases[] = {
        {32, 0},    {'A', 33},  {'_', 63},  {126, 94},  {31, -1},   {10, -1},   {13, -1},   {127, -1},
        {154, -1},  {192, -1},  {193, 122}, {194, -1},  {196, 109}, {223, 112}, {233, 96},  {236, 124},
        {237, 124}, {242, 126}, {243, 126}, {252, 108}, {238, -1},  {250, 128}, {218, 129}, {255, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Font::get_position(static_cast<unsigned char>(c.byte)), c.pos) << "byte " << c.byte;
        // The two functions must agree for the same byte. The test is >= 0 because position 0, the
        // space, counts as a glyph although it draws nothing.
        EXPECT_EQ(has_glyph(static_cast<unsigned char>(c.byte)), c.pos >= 0 ? 1 : 0) << "byte " << c.byte;
    }
}

// Builds the three bitmap fonts once per test, in order, so that an index into fonts_ is also the
// font's number in the case tables.
class BitmapFonts : public testing::Test {
protected:
    void SetUp() override
    {
        // A number given to FontOption selects a bitmap font; the TrueType tests give it a path
        // instead.
        for (unsigned int n = 0; n < 3; ++n)
            fonts_.emplace_back(FontOption(n));
    }
    const Font &font(int n) const { return fonts_[static_cast<size_t>(n)]; }

    // Declared before fonts_ so that it is destroyed after them: members go in reverse order, and
    // the folder outlives the fonts made while it existed.
    FontFolder folder_;
    std::vector<Font> fonts_;
};

TEST_F(BitmapFonts, FontWideMetrics)
{
    const struct {
        int n;
        bool fixed;
        int spacing, digit_center, asterisk_center, max_digit, max_name, avg;
    } cases[] = {
        {0, true, 0, 9, 7, 12, 12, 12},
        {1, false, 4, 9, 7, 10, 12, 8},
        {2, false, 2, 10, 7, 8, 10, 8},
    };
    for (const auto &c : cases) {
        const Font &f = font(c.n);
        EXPECT_EQ((f.get_flags() & quenvar_dovri::FONT_FIXED_WIDTH) != 0, c.fixed) << c.n;
        EXPECT_EQ(f.get_spacing(), c.spacing) << c.n;
        EXPECT_EQ(f.get_digit_center(), c.digit_center) << c.n;
        EXPECT_EQ(f.get_asterisk_center(), c.asterisk_center) << c.n;
        EXPECT_EQ(f.get_max_digit_advance(), c.max_digit) << c.n;
        EXPECT_EQ(f.get_max_name_advance(), c.max_name) << c.n;
        EXPECT_EQ(f.get_avg_advance(), c.avg) << c.n;
        // From here on the three fonts agree. The line height of 19 is one more than the skip of
        // 18, so neighbouring lines share a row, and n lines are 19 + (n - 1) * 18 high, not n *
        // 19.
        EXPECT_EQ(f.get_max_advance(), 12) << c.n;
        EXPECT_EQ(f.get_block_width(), 18) << c.n;
        EXPECT_EQ(f.get_line_height(), 19) << c.n;
        EXPECT_EQ(f.get_line_skip(), 18) << c.n;
        EXPECT_EQ(f.get_texture_width(), 256) << c.n;
    }
}

TEST_F(BitmapFonts, TextureCoordinatesOfACell)
{
    // '!' (position 1) of font 1: column 1, row 0, width 2, margin (12 - 6) / 2 = 3.
    // 'A' (position 33) of font 1: column 5, row 2, width 12, margin (12 - 16) / 2 = -2.
    // 'A' of font 0: margin 0.
    const struct {
        // Cells are 18 texels wide, 14 to a row, and rows start 21 texels apart, so position 33 =
        // 2 * 14 + 5 starts at u = 90, v = 42. The margin is added to the left edge: 18 + 3 = 21
        // for '!' and 90 - 2 = 88 for 'A' of font 1. The right edge is left + spacing + width - 1,
        // so 21 + 6 - 1 = 26 and 88 + 16 - 1 = 103. The bottom is the top plus the line height of
        // 19.
        int n, pos;
        int u0, u1, v0, v1;   // in texels of 256
    } cases[] = {
        {1, 1, 21, 26, 0, 19},
        {1, 33, 88, 103, 42, 61},
        {0, 33, 90, 101, 42, 61},
    };
    for (const auto &c : cases) {
        float u0, u1, v0, v1;
        font(c.n).get_texture_coordinates(c.pos, u0, u1, v0, v1);
        // Multiplying by the texture size turns the fractions back into texels, so the table can
        // hold whole numbers. The v values use 256 too, the sheet being as high as it is wide.
        EXPECT_FLOAT_EQ(u0 * 256, float(c.u0)) << c.n << "/" << c.pos;
        EXPECT_FLOAT_EQ(u1 * 256, float(c.u1)) << c.n << "/" << c.pos;
        EXPECT_FLOAT_EQ(v0 * 256, float(c.v0)) << c.n << "/" << c.pos;
        EXPECT_FLOAT_EQ(v1 * 256, float(c.v1)) << c.n << "/" << c.pos;
    }
}

TEST_F(BitmapFonts, GlyphAndFontMeasures)
{
    // advance_spacing_pos(p, z) = rnd((spacing + width) * z * 11/12).
    const struct {
        int n;
        unsigned char c;
        float zoom;
        int advance;
    } glyphs[] = {
        {0, 'H', 1.0f, 11},   // 12 * 11/12
        {0, 'H', 2.0f, 22},
        {0, 'H', 0.5f, 6},    // 5.5 rounds up
        {1, 'H', 1.0f, 12},   // (4 + 9) * 11/12 = 11.92
        {1, 'l', 1.0f, 7},    // (4 + 4) * 11/12 = 7.33
        {1, '!', 1.0f, 6},    // (4 + 2) * 11/12 = 5.5
        {1, 'o', 2.0f, 26},   // (4 + 10) * 2 * 11/12 = 25.67
        {2, 'H', 1.0f, 11},   // (2 + 10) * 11/12
        {2, 'e', 1.0f, 9},    // (2 + 8) * 11/12 = 9.17
        {2, 197, 1.0f, 2},    // position 118 has width 0: the spacing alone, 1.83
    };
    for (const auto &g : glyphs) {
        const int pos = Font::get_position(g.c);
        EXPECT_EQ(font(g.n).advance_spacing_pos(pos, g.zoom), g.advance) << g.n << " '" << g.c << "' " << g.zoom;
        // In a bitmap font a glyph is as wide as its advance, spacing included. This is why
        // LineWidths expects the same number from line_width and line_width_spacing.
        EXPECT_EQ(font(g.n).width_pos(pos, g.zoom), g.advance) << g.n << " '" << g.c << "' " << g.zoom;
    }
    // -1 is what get_position returns for a byte without a glyph. It has to measure 0, so that
    // colour codes and line ends add nothing to a line.
    EXPECT_EQ(font(1).advance_spacing_pos(-1, 1.0f), 0);

    const struct {
        int n;
        float zoom;
        int max_width, average, max_digit, max_name;
    } fonts[] = {
        {0, 1.0f, 11, 11, 11, 11},
        {1, 1.0f, 15, 11, 13, 15},   // (4+12), (4+8), (4+10), (4+12) times 11/12
        {2, 1.0f, 13, 9, 9, 11},     // (2+12), (2+8), (2+8), (2+10)
        {1, 2.0f, 29, 22, 26, 29},
    };
    // The zoom is applied before rounding. Font 1's widest glyph is 16 * 11/12 = 14.67, so 15 at
    // zoom 1, but at zoom 2 it is 29.33 and gives 29, not twice 15.
    for (const auto &f : fonts) {
        EXPECT_EQ(font(f.n).max_width_spacing(f.zoom), f.max_width) << f.n << " " << f.zoom;
        EXPECT_EQ(font(f.n).average_width_spacing(f.zoom), f.average) << f.n << " " << f.zoom;
        EXPECT_EQ(font(f.n).max_digit_width_spacing(f.zoom), f.max_digit) << f.n << " " << f.zoom;
        EXPECT_EQ(font(f.n).max_name_width_spacing(f.zoom), f.max_name) << f.n << " " << f.zoom;
    }
}

TEST_F(BitmapFonts, LineWidths)
{
    // Kept in a string of its own because a hex escape takes in every hex digit after it: written
    // together, "\x86e" would be a single escape and not code 134 followed by 'e'.
    const std::string red = "\x86";   // a colour code
    const struct {
        int n;
        std::string text;
        float zoom;
        int width;          // line_width
        int spacing_width;  // line_width_spacing
    } cases[] = {
        {0, "Hello", 1.0f, 55, 55},
        {0, "Hello", 2.0f, 110, 110},
        {1, "Hello", 1.0f, 51, 51},                 // 12 + 12 + 7 + 7 + 13
        {1, "Hi!", 1.0f, 25, 25},                   // 12 + 7 + 6
        {1, "H" + red, 1.0f, 12, 12},               // a trailing colour code is never the last glyph
        {1, red + "H" + red + "e", 1.0f, 24, 24},
        {1, "H\ne", 1.0f, 24, 24},                  // one line: the newline measures 0
        {1, std::string("H\xc2"), 1.0f, 12, 12},    // 194 has no glyph
        {2, "Hello", 1.0f, 47, 47},                 // 11 + 9 + 9 + 9 + 9
        {0, "", 1.0f, 0, 0},
    };
    // Each glyph is rounded before it is added. "Hello" in font 2 is 11 + 4 * 9 = 47, while the
    // unrounded sum of 11 + 4 * 9.17 = 47.67 would give 48.
    for (const auto &c : cases) {
        EXPECT_EQ(font(c.n).line_width(bytes(c.text), c.text.size(), c.zoom), c.width) << c.n << " " << c.text;
        EXPECT_EQ(font(c.n).line_width_spacing(bytes(c.text), c.text.size(), c.zoom), c.spacing_width)
            << c.n << " " << c.text;
    }
}

TEST_F(BitmapFonts, HeightsAndLineCounts)
{
    // Vertical measures take the zoom alone; the 11/12 of the widths plays no part in them.
    const Font &f = font(1);
    EXPECT_EQ(f.height(1.0f), 19);
    EXPECT_EQ(f.height(1.5f), 29);   // 28.5
    EXPECT_EQ(f.height(2.0f), 38);
    EXPECT_EQ(f.vertical_advance(1.0f, 1.0f), 18);
    // The second argument stretches the step between lines: 18 * 1.25 = 22.5, and the half rounds
    // up.
    EXPECT_EQ(f.vertical_advance(1.0f, 1.25f), 23);   // 22.5
    EXPECT_EQ(f.text_height(0, 1.0f), 0);
    EXPECT_EQ(f.text_height(1, 1.0f), 19);
    EXPECT_EQ(f.text_height(3, 1.0f), 55);
    // The reverse of text_height: the first line needs 19 pixels and each further one 18 more. The
    // pairs stand on both sides of the steps at 19, 37 and 55, where a plain height / 18 would
    // already count a line at 18.
    const struct {
        int height, lines;
    } fits[] = {{0, 0}, {18, 0}, {19, 1}, {36, 1}, {37, 2}, {54, 2}, {55, 3}};
    for (const auto &c : fits)
        EXPECT_EQ(f.max_nr_lines(c.height, 1.0f), c.lines) << c.height;
    // A zoom so small that a line step rounds to 0 pixels must not divide by it.
    EXPECT_EQ(f.vertical_advance(0.02f), 0);
    EXPECT_EQ(f.max_nr_lines(10, 0.02f), 1);
}

TEST_F(BitmapFonts, DimensionsOfSeveralLines)
{
    // The width is that of the widest line, so "a\rbcd" gives 3 * 11 = 33. A carriage return, the
    // soft break, ends a line just as a newline does, and the heights follow from the line count:
    // 19, 37, 55.
    const struct {
        std::string text;
        int width, height;
    } cases[] = {
        {"", 0, 0},
        {"ab", 22, 19},
        {"ab\n", 22, 19},       // a final line end starts no further line
        {"ab\n\n", 22, 37},
        {"a\r\nb", 11, 55},     // carriage return and newline leave an empty line between
        {"a\rbcd", 33, 37},
        {"\x86" "abc", 33, 19},
    };
    for (const auto &c : cases) {
        const auto [w, h] = font(0).dimensions(bytes(c.text), c.text.size(), 1.0f);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

TEST_F(BitmapFonts, InkRowsAndCentreOffset)
{
    // Font 1: 'H' (40) rows 2..15, 'i' (73) rows 1..15, 'g' (71) rows 5..18, '_' (63) rows 4..17.
    const struct {
        // Top is the smallest ink row of the glyphs and bottom the largest, both scaled by the
        // zoom: "Hi" at 2 gives 2 and 30, and 0.5 * (30 + 2 - 38) = -3.
        std::string text;
        float zoom;
        int top, bottom, centre;
    } cases[] = {
        {"Hi", 1.0f, 1, 15, -2},    // 0.5 * (15 + 1 - 19) = -1.5
        {"Hi", 2.0f, 2, 30, -3},
        {"g", 1.0f, 5, 18, 2},      // 0.5 * (18 + 5 - 19)
        {"Hg", 1.0f, 2, 18, 1},     // 0.5 * (18 + 2 - 19) = 0.5
        {"   ", 1.0f, 15, 15, 0},   // the space's top and bottom are both 15: no ink
        {"\x86", 1.0f, 19, 0, 0},   // no glyph at all
    };
    for (const auto &c : cases) {
        const auto [top, bottom] = font(1).top_bottom(bytes(c.text), c.text.size(), c.zoom);
        EXPECT_EQ(top, c.top) << c.text << " " << c.zoom;
        EXPECT_EQ(bottom, c.bottom) << c.text << " " << c.zoom;
        // Equal top and bottom mean no ink, and the offset is then 0: the formula would give 0.5 *
        // (15 + 15 - 19) = 5.5 for the spaces. With no glyph at all the rows keep 19 and 0, and
        // the formula itself comes to 0.
        EXPECT_EQ(font(1).center_offset(bytes(c.text), c.text.size(), c.zoom), c.centre) << c.text << " " << c.zoom;
    }
    // Fonts without ink tables span the whole line.
    const std::string h = "H";
    EXPECT_EQ(font(2).top_bottom_unscaled(bytes(h), 1), std::make_pair(0, 19));
}

} // namespace
