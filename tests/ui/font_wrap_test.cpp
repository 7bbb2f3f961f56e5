// Soft-break wrapping with the fixed bitmap font 0 at zoom 1: every glyph advances 11 pixels, one glyph cell
// is ceil(18 * 11/12) = 17 and the cursor (the underscore) 11. A line is full before a byte once its width
// plus 17 and its width plus the byte's advance (or 11) both pass the limit, so a 66-pixel line holds six
// glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "font_fixtures.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace font_test;

class Wrapping : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_fonts(false));
        font_idxs[BOOK_FONT] = 0;
        font_ = &FontManager::get_instance().get(BOOK_FONT, 1.0f);   // option 0, no outline: the key-0 font
        ASSERT_EQ(font_->get_block_width(), 18);
        ASSERT_TRUE(font_->get_flags() & quenvar_dovri::FONT_FIXED_WIDTH);
    }
    void TearDown() override { stop_fonts(); }

    quenvar_dovri::SoftBreakResult wrap(const std::string &text, int width, ssize_t cursor = -1,
                                        int *max_line_width = nullptr)
    {
        TextDrawOptions options;
        options.max_width = width;
        return font_->reset_soft_breaks(bytes(text), text.size(), options, cursor, max_line_width);
    }

    FontFolder folder_;
    const Font *font_ = nullptr;
};

TEST_F(Wrapping, BreaksAtSpacesInsideWordsAndNeverAfterNewlines)
{
    const struct {
        const char *name;
        std::string text;
        int width;
        std::string wrapped;
        int lines;
    } cases[] = {
        {"fits", "hello", 66, "hello", 1},
        {"the space stays on the line", "hello world", 66, "hello \rworld", 2},
        {"a long word breaks before the byte that does not fit", "abcdefghij", 66, "abcdef\rghij", 2},
        {"a word too long after a space", "ab cdefghijkl", 66, "ab \rcdefgh\rijkl", 3},
        {"newline ends a line without a soft break", "ab\ncd", 66, "ab\ncd", 2},
        {"a final newline counts the empty line after it", "ab\n", 66, "ab\n", 2},
        {"two letters are one line", "ab", 66, "ab", 1},
        {"old soft breaks are dropped", "he\rllo", 66, "hello", 1},
        {"colour codes take no room", "\x86" "abcde\x87" "f", 66, "\x86" "abcde\x87" "f", 1},
        {"a newline on a full line moves down", "abcdef\n", 66, "abcdef\r\n", 3},
        {"one glyph cell is enough", "abc", 17, "a\rb\rc", 3},
        {"empty", "", 66, "", 0},
    };
    for (const auto &c : cases) {
        const auto result = wrap(c.text, c.width);
        EXPECT_EQ(result.text, c.wrapped) << c.name;
        EXPECT_EQ(result.lines, c.lines) << c.name;
        EXPECT_EQ(result.cursor_shift, 0) << c.name;
    }
}

TEST_F(Wrapping, RewrappingForTheSameWidthChangesNothing)
{
    const std::string once = wrap("hello world and more words", 66).text;
    ASSERT_EQ(once, "hello \rworld \rand \rmore \rwords");
    for (ssize_t cursor : {0, 5, 7, 20}) {
        const auto again = wrap(once, 66, cursor);
        EXPECT_EQ(again.text.substr(0, once.size()), once) << cursor;
        EXPECT_EQ(again.cursor_shift, 0) << cursor;
    }
}

TEST_F(Wrapping, CursorMovesWithTheBreaks)
{
    const struct {
        const char *name;
        std::string text;
        int width;
        ssize_t cursor;
        int shift;
    } cases[] = {
        {"before the inserted break", "hello world", 66, 5, 0},
        {"exactly at the inserted break", "hello world", 66, 6, 1},
        {"after the inserted break", "hello world", 66, 8, 1},
        {"after a dropped break", "hel\rlo", 200, 5, -1},
        {"at a dropped break", "hel\rlo", 200, 3, 0},
        {"after a break dropped and put back", "hello \rworld", 66, 9, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wrap(c.text, c.width, c.cursor).cursor_shift, c.shift) << c.name;
}

TEST_F(Wrapping, CursorAtTheEndOfAFullLineGetsALineOfItsOwn)
{
    const auto with_cursor = wrap("abcdef", 66, 6);
    EXPECT_EQ(with_cursor.text, "abcdef\r");
    EXPECT_EQ(with_cursor.lines, 2);
    const auto without = wrap("abcdef", 66);
    EXPECT_EQ(without.text, "abcdef");
    EXPECT_EQ(without.lines, 1);
    EXPECT_EQ(wrap("abcde", 66, 5).text, "abcde");   // 55 + 11 still fits
}

TEST_F(Wrapping, WidestLineIsOnlyRaised)
{
    int widest = 0;
    wrap("hello world", 66, -1, &widest);
    EXPECT_EQ(widest, 66);   // "hello " : five glyphs and the space
    widest = 100;
    wrap("hello world", 66, -1, &widest);
    EXPECT_EQ(widest, 100);
}

TEST_F(Wrapping, TooNarrowForOneGlyphLeavesTheTextAlone)
{
    for (int width : {16, 0, -5}) {
        const auto result = wrap("ab\rc\nde\n", width);
        EXPECT_EQ(result.text, "ab\rc\nde\n") << width;
        EXPECT_EQ(result.lines, 3) << width;   // by its hard breaks
    }

    // The plain entry writes nothing back: shrinking a window to nothing must not erase the console.
    char text[32] = "hello world";
    int cursor = 4;
    EXPECT_EQ(reset_soft_breaks(reinterpret_cast<unsigned char *>(text), 11, sizeof(text), BOOK_FONT, 1.0f, 10,
                                &cursor, nullptr),
              1);
    EXPECT_STREQ(text, "hello world");
    EXPECT_EQ(cursor, 4);
    // The same text at a real width again wraps as before.
    EXPECT_EQ(reset_soft_breaks(reinterpret_cast<unsigned char *>(text), 11, sizeof(text), BOOK_FONT, 1.0f, 66,
                                &cursor, nullptr),
              2);
    EXPECT_STREQ(text, "hello \rworld");
}

TEST_F(Wrapping, PlainEntryCutsToTheBufferAndClampsTheCursor)
{
    unsigned char text[12];
    std::memcpy(text, "hello world", 12);
    int cursor = 11;
    EXPECT_EQ(reset_soft_breaks(text, 11, sizeof(text), BOOK_FONT, 1.0f, 66, &cursor, nullptr), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text)), "hello \rworl");
    EXPECT_EQ(cursor, 11);   // 12 after the shift, clamped to size - 1

    // The category's text size is folded into the zoom: at 2.0 each glyph is 22 wide.
    std::memcpy(text, "hello world", 12);
    font_scales[BOOK_FONT] = 2.0f;
    EXPECT_EQ(reset_soft_breaks(text, 11, sizeof(text), BOOK_FONT, 1.0f, 66, nullptr, nullptr), 4);
    font_scales[BOOK_FONT] = 1.0f;
}

TEST_F(Wrapping, SmallColouredTextInABox)
{
    // UI_FONT at 0.785: glyphs of rnd(12 * 0.785 * 11/12) = 9, cells of ceil(18 * 0.785 * 11/12) = 13.
    const struct {
        const char *name;
        std::string text;
        int width;
        std::string out;
    } cases[] = {
        {"colour code and newline added", "abc", 500, "\x81" "abc\n"},
        {"text's own colour code kept", "\x86" "abc", 500, "\x86" "abc\n"},
        {"newline not doubled", "abc\n", 500, "\x81" "abc\n"},
        {"empty text", "", 500, "\x81\n"},
        {"wrapped", "abcdef", 40, "\x81" "abcd\ref\n"},   // 4 * 9 = 36; 36 + 13 > 40
    };
    for (const auto &c : cases) {
        unsigned char buffer[64];
        std::memset(buffer, 0xEE, sizeof(buffer));
        put_small_colored_text_in_box_zoomed(2, bytes(c.text), int(c.text.size()), c.width, buffer, sizeof(buffer),
                                             1.0f);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer)), c.out) << c.name;
    }

    // A short buffer is filled and terminated, never overrun.
    unsigned char buffer[8];
    std::memset(buffer, 0xEE, sizeof(buffer));
    const std::string long_text = "abcdefghijklmnop";
    put_small_colored_text_in_box_zoomed(2, bytes(long_text), int(long_text.size()), 500, buffer, 4, 1.0f);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer)), "\x81" "ab");
    EXPECT_EQ(buffer[4], 0xEE);
    put_small_colored_text_in_box_zoomed(2, bytes(long_text), int(long_text.size()), 500, buffer, 0, 1.0f);
    EXPECT_EQ(buffer[0], 0x81);
}

// Inputs of the soft-break fuzz target: width / 4, zoom step, category and font, cursor (0 none), then text.
TEST(SoftBreakFuzzSeeds, WriteSeedCorpus)
{
    const std::string seeds[] = {
        std::string("\x10\x03\x00\x05", 4) + "hello world and more words",
        std::string("\x02\x03\x01\x00", 4) + "narrow\r\nlines\n",
        std::string("\x40\x07\x0b\x20") + "\x86" "coloured\x87 text with a very long wordwithoutanyspaces",
        std::string("\xf0\x00\x4c\x01", 4) + "negative width\rsoft\rbreaks",
        std::string("\x7f\x0f\x02\xff") + std::string(200, 'x') + "\n\n",
    };
    int n = 0;
    for (const std::string &seed : seeds)
        qd_test::write_fuzz_seed("soft_breaks", "seed" + std::to_string(n++), seed);
}

} // namespace
