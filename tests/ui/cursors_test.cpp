// The cursor sheet's decoder (checked against what a bitmap's header may claim), the cursors' bits and hot
// spots at a scale, and the harvestable and enterable lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "options/translate.h"
#include "ui/cursors.h"
#include "support/data_folder.h"
#include "support/log_capture.h"

namespace {

// Tests the cursor sheet and the object lists against input built in memory or in a data folder
// made for the test. The helpers write a small bitmap byte by byte, hand it to the decoder and
// read single bits back from the packed result. The sheet tests go from file bytes to two-bit
// pixels and on to the data and mask bits at a scale. The later tests work on the client's global
// cursors and lists, so within a test the order of building, cleaning up and reloading matters.
void put32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An 8-bit bitmap of `width` x `height` with `colours` palette entries; `index(x, y)` (y from the top)
// gives each pixel; rows padded to 4 bytes and stored bottom first.
template <class F>
std::string bitmap(int width, int height, F index, uint32_t colours = 4, uint16_t bits = 8, uint32_t compression = 0)
{
    // Rounds a row up to a multiple of 4 bytes, so a width of 5 would take 8. The widths used
    // here, 208, 40 and 16, need no padding.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t(3);
    // 54 is the 14-byte file header plus the 40-byte info header; each palette entry takes 4
    // bytes. With 208 x 16 pixels and 4 colours the file has 54 + 16 + 3328 = 3398 bytes.
    std::string b(54 + 4 * colours + stride * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, 54 + 4 * colours);
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(width));
    put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<char>(bits);
    put32(b, 30, compression);
    put32(b, 46, colours);
    // The flip to height - 1 - y lets callers give y from the top, though the file holds the
    // bottom row first.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[54 + 4 * colours + stride * (height - 1 - y) + x] = static_cast<char>(index(x, y));
    return b;
}

bool decode(const std::string &b, cursor_sheet &sheet, std::string &why)
{
    return decode_cursor_sheet(reinterpret_cast<const unsigned char *>(b.data()), b.size(), sheet, why);
}

bool bit(const std::vector<uint8_t> &bits, int n, int x, int y)
{
    // Pixels are packed in rows without gaps, the leftmost in the highest bit. With n = 32, (4,
    // 30) is bit 964: byte 120, mask 0x08.
    const size_t at = static_cast<size_t>(y) * n + x;
    return (bits[at / 8] & (0x80 >> (at % 8))) != 0;
}

TEST(CursorSheet, PixelsBecomeDataAndMaskTopRowFirst)
{
    // The pick cursor's hot spot (2, 15) in black, a white pixel at the sheet's top left, inverted and an
    // unknown index elsewhere.
    const std::string b = bitmap(13 * 16, 16, [](int x, int y) {
        // The pick cursor is cell 4 of the 16-pixel cells, so its columns start at 64 and its hot
        // spot lies in column 66.
        if (x == 4 * 16 + 2 && y == 15)
            return 2;
        if (x == 0 && y == 0)
            return 1;
        if (x == 1 && y == 0)
            return 3;
        if (x == 2 && y == 0)
            return 77;
        return 0;
    });
    cursor_sheet sheet;
    std::string why;
    ASSERT_TRUE(decode(b, sheet, why)) << why;
    EXPECT_EQ(sheet.width, 208);
    EXPECT_EQ(sheet.height, 16);
    EXPECT_EQ(sheet.pixels[0], 0x1) << "white: mask only";
    EXPECT_EQ(sheet.pixels[1], 0x2) << "inverted: data only";
    EXPECT_EQ(sheet.pixels[2], 0x0) << "an unknown index is transparent";
    EXPECT_EQ(sheet.pixels[15 * 208 + 66], 0x3) << "black: data and mask, on the bottom row";

    std::vector<uint8_t> data, mask;
    cursor_bits(sheet, CURSOR_PICK, 2, data, mask);
    ASSERT_EQ(data.size(), 32u * 32u / 8u);
    // At scale 2 the one black pixel (2, 15) becomes the block x 4..5, y 30..31. The two checks
    // after the loop look just right of it and just above it, where the mask must stay clear.
    for (int y : {30, 31})
        for (int x : {4, 5}) {
            EXPECT_TRUE(bit(data, 32, x, y)) << x << "," << y;
            EXPECT_TRUE(bit(mask, 32, x, y)) << x << "," << y;
        }
    EXPECT_FALSE(bit(mask, 32, 6, 30));
    EXPECT_FALSE(bit(mask, 32, 4, 29));
}

TEST(CursorSheet, HeadersThatLieAreRefused)
{
    auto blank = [](int, int) { return 1; };
    struct row {
        const char *what;
        std::string bytes;
    };
    // Each broken file starts as a valid one and gets one fault, so a refusal can be traced to
    // that fault. The palette case claims 70000 entries, 280000 bytes, in a file of 3398.
    std::string cut = bitmap(208, 16, blank);
    cut.resize(cut.size() - 10);
    std::string wide = bitmap(208, 16, blank);
    put32(wide, 18, 100000);
    std::string palette = bitmap(208, 16, blank);
    put32(palette, 46, 70000);
    std::string tall = bitmap(16, 16, blank);
    put32(tall, 22, 0x7fffffff);
    const row rows[] = {
        {"24 bits a pixel", bitmap(208, 16, blank, 0, 24)},
        {"run-length compressed", bitmap(208, 16, blank, 4, 8, 1)},
        {"cut short", cut},
        {"wider than its bytes", wide},
        {"a palette beyond the file", palette},
        {"taller than its bytes", tall},
        {"no bitmap at all", "BM"},
    };
    for (const row &r : rows) {
        cursor_sheet sheet;
        // A stale width shows that a refused file also resets the sheet, rather than leaving what
        // the caller had in it.
        sheet.width = 5;
        std::string why;
        EXPECT_FALSE(decode(r.bytes, sheet, why)) << r.what;
        EXPECT_EQ(sheet.width, 0) << r.what;
        EXPECT_TRUE(sheet.pixels.empty()) << r.what;
        EXPECT_FALSE(why.empty()) << r.what;
    }
}

TEST(CursorSheet, ATallOrNarrowSheetIsReadAsFarAsItGoes)
{
    // 20 rows: the top 16 are the cursors; 40 pixels wide: cursors past column 40 are transparent.
    const std::string b = bitmap(40, 20, [](int, int y) { return y == 0 ? 2 : y >= 16 ? 1 : 0; });
    cursor_sheet sheet;
    std::string why;
    ASSERT_TRUE(decode(b, sheet, why)) << why;
    EXPECT_EQ(sheet.height, 16);
    EXPECT_EQ(sheet.pixels[0], 0x3) << "the file's last row is the top one";
    std::vector<uint8_t> data, mask;
    cursor_bits(sheet, CURSOR_TEXT, 1, data, mask);
    for (uint8_t m : mask)
        EXPECT_EQ(m, 0) << "beyond the sheet: transparent";
    cursor_bits(cursor_sheet{}, CURSOR_ARROW, 1, data, mask);
    for (uint8_t m : mask)
        EXPECT_EQ(m, 0) << "no sheet: an invisible pointer";
}

// With SDL's video up, as in the client: once an earlier test's window quit it, SDL would make the cursors
// with the video driver that went.
TEST(Cursors, HotSpotsScaleAndUnknownKindsChangeNothing)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // build_cursors reads this global, so it must be set before the call. The pick hot spot (2,
    // 15) becomes (4, 30) at scale 2 and returns to row 15 when rebuilt at 1.
    cursor_scale_factor = 2;
    build_cursors();
    EXPECT_EQ(cursors_array[CURSOR_PICK].hot_x, 4);
    EXPECT_EQ(cursors_array[CURSOR_PICK].hot_y, 30);
    EXPECT_EQ(cursors_array[CURSOR_ARROW].hot_x, 6);
    cursor_scale_factor = 1;
    build_cursors();
    EXPECT_EQ(cursors_array[CURSOR_PICK].hot_y, 15);
    const int before = current_cursor;
    // The sheet's 13 cells are numbered 0 to 12, so 13 is the first value past the end and -1 the
    // one before the start.
    change_cursor(13);
    change_cursor(-1);
    EXPECT_EQ(current_cursor, before);
    // The cursors are released while SDL's video is still up; the subsystem is quit only at the
    // end.
    cursors_cleanup();
    change_cursor(CURSOR_WALK);
    EXPECT_EQ(current_cursor, before) << "a cursor that was not made is not shown";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Cursors, AMissingSheetIsLogged)
{
    init_translatables();
    // No sheet is written to this folder, so the load has nothing to open.
    qd_test::DataFolder data;
    qd_test::LogCapture log;
    load_cursors();
    EXPECT_TRUE(log.contains("Can't open cursors file. [textures/cursors.bmp]"));
    EXPECT_EQ(cursors_mem.width, 0);
}

TEST(ObjectLists, NamesAreLowerCasedCommentsDroppedAndSorted)
{
    // Covers a trailing comment, an empty line, a line of spaces, a leading slash and a carriage
    // return before the newline.
    const std::string text = "Tree1.Q3D  a comment\n\n   \n/House.q3d\nbush.q3d\r\n";
    const std::vector<std::string> harvest = parse_object_list(text, false);
    // Without stripping, the slash stays and sorts before the letters. With true it is dropped
    // before sorting, which moves house behind bush.
    EXPECT_EQ(harvest, (std::vector<std::string>{"/house.q3d", "bush.q3d", "tree1.q3d"}));
    const std::vector<std::string> enter = parse_object_list(text, true);
    EXPECT_EQ(enter, (std::vector<std::string>{"bush.q3d", "house.q3d", "tree1.q3d"}));
    // Names are cut to 79 characters.
    EXPECT_EQ(parse_object_list(std::string(100, 'a') + "\n", false)[0].size(), 79u);

    std::string many;
    // The 351 names run downwards from n1350 to n1000, so the first 300 end at n1051. Sorting
    // before cutting would instead keep n1000 to n1299.
    for (int i = 350; i >= 0; --i)
        many += "n" + std::to_string(1000 + i) + "\n";
    const std::vector<std::string> first = parse_object_list(many, false);
    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(first.front(), "n1051") << "the first 300 in file order, then sorted";
    EXPECT_EQ(first.back(), "n1350");
}

TEST(ObjectLists, LookupsFromTheDataFiles)
{
    init_translatables();
    qd_test::DataFolder data;
    data.write("harvestable.lst", "Flower1.q3d # a flower\nrock2.q3d\n");
    data.write("entrable.lst", "/house1.q3d\n");
    load_harvestable_list();
    load_entrable_list();
    EXPECT_EQ(is_harvestable("flower1.q3d"), 1);
    EXPECT_EQ(is_harvestable("Flower1.q3d"), 0) << "callers pass the lower-cased name";
    EXPECT_EQ(is_harvestable("house1.q3d"), 0);
    // The file has "/house1.q3d"; the enterable list is loaded without the leading slash, so the
    // bare name matches.
    EXPECT_EQ(is_entrable("house1.q3d"), 1);
    // One list becomes an empty file and the other a missing one. Both reloads must replace the
    // earlier entries, not add to them or keep them.
    data.write("harvestable.lst", "");
    std::filesystem::remove(data.file("entrable.lst"));
    {
        qd_test::LogCapture log;
        load_entrable_list();
        EXPECT_TRUE(log.contains("Can't open file \"entrable.lst\""));
    }
    EXPECT_EQ(is_entrable("house1.q3d"), 0) << "a missing list is empty";
    load_harvestable_list();
    EXPECT_EQ(is_harvestable("flower1.q3d"), 0);
}

} // namespace
