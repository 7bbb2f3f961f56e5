// The sample data's fonts: every glyph of every bitmap sheet lies inside the texture columns and the ink
// rows that the client's tables give its font (fonts 0 and 1 share a sheet, so it must fit both), every
// drawable glyph has ink, the TrueType files are listed, and the named-colour file loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/qdpathwrapper.h"
#include "font_fixtures.h"
#include "render/dds.h"
#include "render/image.h"
#include "support/files_env.h"
#include "support/xml_input.h"
#include "ui/named_colours.h"

namespace {

using namespace font_test;

// Runs the sample data generator into the fixture's data folder, then checks the result through
// the client's own font and colour loaders. SetUp does this before each test, and a fatal failure
// there keeps the test body from running. The glyph test takes a font's sheet name and metrics
// from its option, gets the sheet's opacity from alpha_of, and compares the inked pixels with the
// metrics cell by cell. The other test starts the fonts and looks up names and colours.
class SampleFonts : public testing::Test {
protected:
    void SetUp() override
    {
        qd_test::temp_base_folder();
        register_options();
        const std::string generator = qd_test::binary_dir() + "/tools/sample_data/sample_data";
        ASSERT_TRUE(fs::exists(generator)) << generator;
        ASSERT_EQ(std::system(("'" + generator + "' '" + data_.path() + "' 2>&1").c_str()), 0);
    }
    void TearDown() override { stop_fonts(); }

    // The sheet's alpha, 256 x 256.
    std::vector<uint8_t> alpha_of(const std::string &sheet)
    {
        const std::string bytes = qd_test::read_file(data_.file(sheet));
        image_data image;
        std::memset(&image, 0, sizeof(image));
        std::vector<uint8_t> alpha;
        // A sheet that fails to load, or is not 256 x 256, gives an empty vector; the caller's
        // size assertion then stops the test before a pixel is indexed.
        if (!load_dds_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), sheet.c_str(), 0, 1,
                            1, 0, &image))
            return alpha;
        if (image.width == 256 && image.height == 256) {
            const uint8_t *rgba = static_cast<const uint8_t *>(image.image);
            for (size_t i = 0; i < 256 * 256; ++i)
                alpha.push_back(rgba[i * 4 + 3]);
        }
        free_image(&image);
        return alpha;
    }

    qd_test::DataFolder data_;
};

TEST_F(SampleFonts, EveryGlyphFitsItsFontsTables)
{
    for (unsigned int n = 0; n < 7; ++n) {
        SCOPED_TRACE("font " + std::to_string(n));
        const FontOption option(n);
        ASSERT_FALSE(option.failed());
        const Font font(option);
        const std::vector<uint8_t> alpha = alpha_of(option.file_name());
        ASSERT_EQ(alpha.size(), 256u * 256u);
        for (int p = 0; p < quenvar_dovri::NUM_GLYPH_POSITIONS; ++p) {
            const auto &m = font.get_metrics(p);
            // Cells are 18 x 21 pixels, 14 to a row: position 30 is column 2 of row 2, so its
            // corner is (36, 42).
            const int cx = 18 * (p % 14), cy = 21 * (p / 14);
            // The metrics are fractions of the sheet's width. Rounding, not truncating, keeps a
            // small float error from shifting an edge by a column.
            const int u0 = int(std::lround(m.u_start * 256)), u1 = int(std::lround(m.u_end * 256));
            int ink = 0, outside = 0;
            for (int y = cy; y < cy + 21; ++y)
                for (int x = cx; x < cx + 18; ++x) {
                    if (alpha[size_t(y) * 256 + size_t(x)] == 0)
                        continue;
                    ++ink;
                    const bool in_columns = x >= u0 && x < u1;
                    // Both top and bottom are inclusive and count from the cell's top. Whatever
                    // bottom says, the cell's last two rows, 19 and 20, must stay blank.
                    const bool in_rows = y >= cy + m.top && y <= cy + m.bottom && y < cy + 19;
                    outside += in_columns && in_rows ? 0 : 1;
                }
            EXPECT_EQ(outside, 0) << "position " << p;
            // Position 0 and glyphs of no width may be blank.
            if (p != 0 && m.width > 0) {
                EXPECT_GT(ink, 0) << "position " << p;
            }
        }
    }
}

TEST_F(SampleFonts, TrueTypeFilesAndNamedColours)
{
    ASSERT_TRUE(start_fonts(true));
    // Indices 0 to 6 are the bitmap fonts tested above, so a listed file comes after them.
    EXPECT_GE(option_index("DejaVu Sans Book"), 7);
    EXPECT_GE(option_index("DejaVu Sans Mono Book"), 7);
    EXPECT_GE(option_index("DejaVu Serif Book"), 7);

    ASSERT_GE(qd_test::xml_input_registered(), 0);
    QDGL_Colour::Colour_Container colours;
    colours.load_xml();
    EXPECT_EQ(colours.get("minimap.npc"), 1u);   // read from the file, in its order
    EXPECT_EQ(colours.get("banner.food.zero"), 20u);
    const auto &c = colours.tuple(colours.get("buff.duration.background"));
    EXPECT_FLOAT_EQ(c.a, 0.7f);
}

} // namespace
