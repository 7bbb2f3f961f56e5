// A bitmap font in the plain text format (BDF) that both FreeType and the X server read, whose glyphs are
// solid blocks of one size in cells of one width: a test that draws text with it knows every glyph's pixels,
// and one that scans fonts gets a face with exactly the characters it chose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qd_test {

struct block_font {
    static constexpr int advance = 8;                   // the cell of every character, blank ones too
    static constexpr int ink_left = 1;                  // the block's first column in its cell
    static constexpr int ink_width = 6, ink_height = 10;
    static constexpr int ascent = 12, descent = 4;      // the block stands on the base line
    static constexpr int pixel_size = ascent + descent;

    std::string family;
    std::string registry = "ISO8859";                   // with `encoding` the charset of the codes
    std::string encoding = "1";
    std::vector<uint32_t> codes;                        // the characters it has; 32 stays blank

    // The X name: medium, upright, normal width, 12 points at 100 dpi, character cells.
    std::string xlfd() const
    {
        return "-qd-" + family + "-medium-r-normal--" + std::to_string(pixel_size) + "-120-100-100-c-" +
               std::to_string(advance * 10) + "-" + registry + "-" + encoding;
    }

    std::string bdf() const
    {
        const auto n = [](int value) { return std::to_string(value); };
        std::string text = "STARTFONT 2.1\nFONT " + xlfd() + "\nSIZE 12 100 100\nFONTBOUNDINGBOX " + n(advance) +
                           " " + n(pixel_size) + " 0 -" + n(descent) + "\nSTARTPROPERTIES 9\nFOUNDRY \"qd\"\n" +
                           "FAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nPIXEL_SIZE " +
                           n(pixel_size) + "\nCHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" +
                           encoding + "\"\nFONT_ASCENT " + n(ascent) + "\nFONT_DESCENT " + n(descent) +
                           "\nENDPROPERTIES\nCHARS " + std::to_string(codes.size()) + "\n";
        static_assert(ink_width == 6, "each bitmap row below is the block's six set bits");
        for (uint32_t code : codes) {
            text += "STARTCHAR u" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
                    "\nSWIDTH 480 0\nDWIDTH " + n(advance) + " 0\n";
            if (code == ' ') {
                text += "BBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n";
                continue;
            }
            text += "BBX " + n(ink_width) + " " + n(ink_height) + " " + n(ink_left) + " 0\nBITMAP\n";
            for (int y = 0; y < ink_height; ++y)
                text += "FC\n";
            text += "ENDCHAR\n";
        }
        return text + "ENDFONT\n";
    }
};

// The printable ASCII characters, the space included.
inline std::vector<uint32_t> printable_ascii()
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    return codes;
}

} // namespace qd_test
