// TrueType fonts from DejaVu Sans: the point-size search, the atlas layout and the glyph metrics at two
// line heights. Expected values come from SDL2_ttf asked directly, put through the sizing rules by hand
// (scale 19 / line skip, halves away from zero); the atlas needs a GL context.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cmath>
#include <string>

#include "font_fixtures.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

namespace {

using namespace font_test;

// std::lround takes halves away from zero, the same rule the fonts use. A cast to int or a
// rounding to even would put some expected values one pixel off.
int rnd(double x)
{
    return int(std::lround(x));
}

// An exact power comes back unchanged and anything up to 1 gives 1. A width of 14 * 19 = 266
// texels becomes 512.
int pow2_at_least(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// What SDL2_ttf says of one glyph of the face at a point size.
struct face_glyph {
    // The box is measured from the baseline with y growing upwards, the opposite of the font's own
    // top and bottom rows. image_width is that of the rendered image, which an outline makes
    // wider.
    int minx, maxx, miny, maxy, advance, image_width;
};

class TrueTypeFont : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the tests may use the
        // context without asking again.
        if (!gl_.open())
            GTEST_SKIP() << "no GL context";
        if (!TTF_WasInit()) {
            ASSERT_EQ(TTF_Init(), 0);
        }
        // This is the real path on disk, for asking SDL2_ttf directly. The fonts under test are
        // given "/fonts/DejaVuSans.ttf", which names the same file inside the folder.
        path_ = folder_.file("fonts/DejaVuSans.ttf");
    }

    // The caller owns the returned font and closes it.
    TTF_Font *face(int point_size) { return TTF_OpenFont(path_.c_str(), point_size); }

    face_glyph glyph(int point_size, uint16_t c, int outline)
    {
        TTF_Font *f = face(point_size);
        face_glyph g{};
        // The metrics are read before the outline is set, so the box and the advance are those of
        // the plain letter, whatever outline is asked for. Only the image rendered afterwards
        // includes it.
        TTF_GlyphMetrics(f, c, &g.minx, &g.maxx, &g.miny, &g.maxy, &g.advance);
        TTF_SetFontOutline(f, outline);
        const SDL_Color white = {255, 255, 255, 255};
        SDL_Surface *image = TTF_RenderGlyph_Blended(f, c, white);
        g.image_width = image->w;
        SDL_FreeSurface(image);
        TTF_CloseFont(f);
        return g;
    }

    int line_skip(int point_size)
    {
        TTF_Font *f = face(point_size);
        const int skip = TTF_FontLineSkip(f);
        TTF_CloseFont(f);
        return skip;
    }

    // The fonts are locals of the test bodies, so they and their textures are gone before the
    // fixture's context is destroyed.
    qd_test::GlContext gl_;
    FontFolder folder_{{"DejaVuSans.ttf"}};
    std::string path_;
};

TEST_F(TrueTypeFont, PointSizeGivesTheLineHeight)
{
    const FontOption option("/fonts/DejaVuSans.ttf");
    ASSERT_FALSE(option.failed());
    for (int height : {10, 19, 29, 40}) {
        const Font font(option, height, true);
        bool reachable = false;
        // Line skips can jump over a height from one point size to the next, so all sizes are
        // tried first. An exact match is demanded only where some size gives one; otherwise the
        // result may be up to 2 pixels off.
        for (int size = 6; size <= 2 * height; ++size)
            reachable = reachable || line_skip(size) == height;
        if (reachable)
            EXPECT_EQ(line_skip(font.get_point_size()), height) << height;
        else
            EXPECT_NEAR(line_skip(font.get_point_size()), height, 2) << height;
        // The outline grows with the height: 0.53 gives 1 at height 10, 1.53 gives 2 at 29 and 2.1
        // gives 2 at 40.
        EXPECT_EQ(font.get_outline_size(), rnd(height * 0.05263158)) << height;
        // Compared for equality, so this also says that a new font has neither a texture nor a
        // failure mark before load_texture is called.
        EXPECT_EQ(font.get_flags(), quenvar_dovri::FONT_TTF | quenvar_dovri::FONT_OUTLINE) << height;
    }
    // The search goes no lower than size 6, however small the height.
    for (int height : {1, 3})
        EXPECT_EQ(Font(option, height, false).get_point_size(), 6) << height;
}

TEST_F(TrueTypeFont, AtlasAndMeasuresAtTwoSizes)
{
    const FontOption option("/fonts/DejaVuSans.ttf");
    for (int height : {19, 29}) {
        SCOPED_TRACE(height);
        Font font(option, height, false);
        ASSERT_EQ(font.load_texture(), 1);
        const int size = font.get_point_size();
        TTF_Font *f = face(size);
        const int skip = TTF_FontLineSkip(f), ascent = TTF_FontAscent(f), face_height = TTF_FontHeight(f);
        TTF_CloseFont(f);
        // Computed although the font is made without an outline: the atlas rows keep room for it
        // either way, as the texture height below shows.
        const int outline = rnd(height * 0.05263158);
        const double scale = 19.0 / skip;
        // Centres the face's own height within the line skip. The offset goes into each glyph's
        // top and bottom row.
        const int yo = (skip - face_height) / 2;

        EXPECT_EQ(font.get_line_skip(), skip);
        EXPECT_EQ(font.get_line_height(), skip);
        EXPECT_EQ(font.get_block_width(), skip);
        EXPECT_EQ(font.get_font_top_offset(), yo);
        EXPECT_FLOAT_EQ(font.get_scale_x(), float(scale));
        EXPECT_EQ(font.get_texture_width(), pow2_at_least(14 * skip));
        // The atlas has 14 columns and 10 rows of cells. With a skip of 19 and an outline of 1 a
        // row is 19 + 2 + 2 = 23 high, so 230 texels become 256.
        EXPECT_EQ(font.get_texture_height(), pow2_at_least(10 * (skip + 2 * outline + 2)));
        EXPECT_TRUE(font.get_flags() & quenvar_dovri::FONT_HAS_TEXTURE);
        EXPECT_EQ(font.height(1.0f), 19);   // every font is 19 pixels per unit of zoom
        EXPECT_EQ(font.height(2.0f), 38);

        const face_glyph H = glyph(size, 'H', 0), i = glyph(size, 'i', 0), j = glyph(size, 'j', 0);
        const auto &mH = font.get_metrics(Font::get_position('H'));
        EXPECT_EQ(mH.advance, H.advance);
        EXPECT_EQ(mH.width, H.image_width);
        // The baseline lies yo + ascent below the top of the line, and the face counts upwards
        // from it, hence the subtraction.
        EXPECT_EQ(mH.top, yo + ascent - H.maxy);
        EXPECT_EQ(mH.bottom, yo + ascent - H.miny);
        // A glyph reaching left of its origin keeps that negative offset; a positive bearing is
        // dropped to 0.
        EXPECT_EQ(font.get_metrics(Font::get_position('j')).x_offset, j.minx < 1 ? j.minx : 0);

        // One line: advances scaled and rounded per glyph, the last glyph by its image width.
        const std::string text = "Hi\x86j";
        const int expected = rnd(scale * H.advance) + rnd(scale * i.advance) + rnd(scale * j.image_width);
        EXPECT_EQ(font.line_width(bytes(text), text.size(), 1.0f), expected);
        EXPECT_EQ(font.line_width_spacing(bytes(text), text.size(), 1.0f),
                  rnd(scale * H.advance) + rnd(scale * i.advance) + rnd(scale * j.advance));

        // The start values lie beyond any real row, so the first digit replaces them. Top and
        // bottom then span the ink of the ten digits together, and the digit centre is the
        // midpoint of that span.
        int digit_advance = 0, digit_top = 1000, digit_bottom = -1000;
        for (char d = '0'; d <= '9'; ++d) {
            const face_glyph g = glyph(size, uint16_t(d), 0);
            digit_advance = std::max(digit_advance, g.advance);
            digit_top = std::min(digit_top, yo + ascent - g.maxy);
            digit_bottom = std::max(digit_bottom, yo + ascent - g.miny);
        }
        EXPECT_EQ(font.get_max_digit_advance(), digit_advance);
        EXPECT_EQ(font.get_digit_center(), (digit_bottom + digit_top) / 2);
        EXPECT_EQ(font.max_digit_width_spacing(1.0f), rnd(scale * digit_advance));

        // The texture coordinates of a cell: column 5, row 2 of rows skip + 2 * outline + 2 high.
        const int row_height = skip + 2 * outline + 2;
        const auto &mA = font.get_metrics(Font::get_position('A'));
        EXPECT_FLOAT_EQ(mA.u_start * font.get_texture_width(), float(5 * skip));
        // One texel is left free above and below the glyph. With rows 23 high, row 2 runs from 47
        // to 68, which is the skip plus both outlines.
        EXPECT_FLOAT_EQ(mA.v_start * font.get_texture_height(), float(2 * row_height + 1));
        EXPECT_FLOAT_EQ(mA.v_end * font.get_texture_height(), float(3 * row_height - 1));
    }
}

TEST_F(TrueTypeFont, OutlinedGlyphsAreWider)
{
    const FontOption option("/fonts/DejaVuSans.ttf");
    // Same option and same height, so both fonts get the same point size, and the size read from
    // one serves for both below.
    Font outlined(option, 19, true), plain(option, 19, false);
    ASSERT_EQ(outlined.load_texture(), 1);
    ASSERT_EQ(plain.load_texture(), 1);
    const int size = outlined.get_point_size();
    const int pos = Font::get_position('H');
    EXPECT_EQ(outlined.get_outline_size(), 1);
    EXPECT_EQ(outlined.get_metrics(pos).width, glyph(size, 'H', 1).image_width);
    EXPECT_EQ(plain.get_metrics(pos).width, glyph(size, 'H', 0).image_width);
    // The outline widens the image but not the advance, so the glyphs of a line start at the same
    // places with or without it.
    EXPECT_EQ(outlined.get_metrics(pos).advance, plain.get_metrics(pos).advance);
    // Position 95, which no byte reaches, is the same letter as position 108.
    EXPECT_EQ(plain.get_metrics(95).advance, plain.get_metrics(108).advance);
    EXPECT_EQ(plain.get_metrics(95).width, plain.get_metrics(108).width);
}

TEST_F(TrueTypeFont, FailuresAreLoggedAndMarked)
{
    qd_test::LogCapture log;
    const FontOption option("/fonts/DejaVuSans.ttf");
    // The font is sized while the file still exists and the file is removed afterwards, so that it
    // is load_texture itself that fails to open it.
    Font gone(option, 19, true);
    fs::remove(path_);
    EXPECT_EQ(gone.load_texture(), 0);
    EXPECT_TRUE(gone.get_flags() & quenvar_dovri::FONT_FAILED);
    EXPECT_EQ(Font(option, 19, true).get_point_size(), 0);   // a file that does not open has no size

    const FontOption bitmap(1u);
    Font sheet(bitmap);
    // Asking a bitmap font for an atlas is refused with 0 and a log line, but the font is not
    // marked as failed.
    EXPECT_EQ(sheet.build_texture_atlas(), 0);
    EXPECT_FALSE(sheet.get_flags() & quenvar_dovri::FONT_FAILED);
    // Read after the last step because both messages are looked for in the one text.
    const std::string text = log.text();
    EXPECT_NE(text.find("Failed to open TrueType font /fonts/DejaVuSans.ttf"), std::string::npos) << text;
    EXPECT_NE(text.find("Font 'Type 1 - font' is not a TrueType font, no need to build a texture"),
              std::string::npos)
        << text;
}

} // namespace
