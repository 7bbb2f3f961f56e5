// The page layout with the fixed bitmap font 0 as the book font: every glyph advances 11 pixels at zoom 1,
// 10 at zoom 0.88 and 9 at the caption zoom 0.785, so a line of w pixels holds w / 11 (w / 10, w / 9)
// glyphs; the font is 19 pixels high per unit of zoom, so at zoom 1 the body line is 17 high (0.9 x 19,
// rounded), a caption line 15 (0.785 x 19) and a page number 19, and at zoom 0.88 the body line is 15.
#include "books_fixtures.h"

#include <string>
#include <tuple>

namespace {

using namespace book_test;
using quenvar_dovri::Page;
using quenvar_dovri::TextBlock;
using range_list = std::vector<std::pair<int, int>>;

class Layout : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        font_idxs[BOOK_FONT] = 0;
        const quenvar_dovri::Font &font = quenvar_dovri::FontManager::get_instance().get(BOOK_FONT, 1.0f);
        ASSERT_TRUE(font.get_flags() & quenvar_dovri::FONT_FIXED_WIDTH);
        ASSERT_EQ(font.height(0.9f), 17);
        ASSERT_EQ(font.height(0.785f), 15);
        ASSERT_EQ(font.height(0.9f * 0.88f), 15);
        ASSERT_EQ(font.advance_spacing_pos(quenvar_dovri::Font::get_position('a'), 1.0f), 11);
        ASSERT_EQ(font.advance_spacing_pos(quenvar_dovri::Font::get_position('a'), 0.88f), 10);
        ASSERT_EQ(font.advance_spacing_pos(quenvar_dovri::Font::get_position('a'), 0.785f), 9);
    }
    static void expect_block(const TextBlock &b, const std::string &text, ContentType kind, int x, int y, int width,
                             int height, const char *what)
    {
        EXPECT_EQ(b.text, text) << what;
        EXPECT_EQ(b.kind, kind) << what;
        EXPECT_EQ(b.x, x) << what;
        EXPECT_EQ(b.y, y) << what;
        EXPECT_EQ(b.width, width) << what;
        EXPECT_EQ(b.height, height) << what;
    }
    static std::string words(char first, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(i ? " " : "") + std::string(5, char(first + i));
        return text;
    }
};

} // namespace

TEST(FreeRanges, OccupyingABandCutsSplitsOrRemovesTheFreeBands)
{
    const struct {
        const char *name;
        range_list before;
        int start, end;
        range_list after;
    } cases[] = {
        {"the middle", {{0, 240}}, 30, 60, {{0, 30}, {60, 240}}},
        {"everything", {{0, 240}}, 0, 240, {}},
        {"an empty band", {{0, 240}}, 50, 50, {{0, 240}}},
        {"a reversed band", {{0, 240}}, 60, 50, {{0, 240}}},
        {"across a gap", {{0, 30}, {35, 240}}, 20, 40, {{0, 20}, {40, 240}}},
        {"the start of a band", {{10, 100}}, 0, 50, {{50, 100}}},
        {"the end of a band", {{10, 100}}, 50, 200, {{10, 50}}},
        {"over several bands", {{0, 10}, {20, 30}, {40, 50}, {60, 70}}, 5, 65, {{0, 5}, {65, 70}}},
        {"in a gap", {{0, 10}, {20, 30}}, 12, 18, {{0, 10}, {20, 30}}},
    };
    for (const auto &c : cases) {
        Page page(0);
        page.free_ranges = c.before;
        page.occupy_range(c.start, c.end);
        EXPECT_EQ(page.free_ranges, c.after) << c.name;
    }
    EXPECT_EQ(Page(240).free_ranges, (range_list{{0, 240}}));
}

TEST(FindLine, CountsEveryCarriageReturnAndLineFeed)
{
    const size_t none = std::string::npos;
    const struct {
        const char *name;
        std::string text;
        unsigned count;
        size_t position, found;
    } cases[] = {
        {"one line end", "ab\ncd", 1, 0, 3},
        {"no line end", "ab", 1, 0, none},
        {"count 0", "ab\ncd", 0, 2, 2},
        {"a soft break", "ab\rcd\nef", 2, 0, 6},
        {"carriage return and line feed are two", "ab\r\ncd", 2, 0, 4},
        {"from a position", "a\nb\nc", 1, 2, 4},
        {"fewer than asked", "a\nb", 2, 0, none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(quenvar_dovri::find_line(c.text, c.count, c.position), c.found) << c.name;
    EXPECT_EQ(quenvar_dovri::find_line("xy\rz"), 3u);
}

TEST_F(Layout, ATitleIsOneCentredColouredBlockWithAnEmptyLineAfterIt)
{
    Book b(Book::BOOK, "t", 1);
    b.items.emplace_back(ContentType::TITLE, "Hello");
    b.layout(212, 240, 0.88f);
    ASSERT_EQ(b.pages.size(), 1u);
    const Page &page = b.pages[0];
    ASSERT_EQ(page.text_blocks.size(), 2u);
    // The page number: at the page's centre two pixels below it, one number line high (19 x 0.88).
    expect_block(page.text_blocks[0], "1", ContentType::PAGE_NUMBER, 106, 242, 212, 17, "page number");
    expect_block(page.text_blocks[1], "\x95Hello\n", ContentType::TITLE, 106, 0, 212, 30, "title");
    EXPECT_FLOAT_EQ(page.text_blocks[1].line_spacing, 0.9f);
    EXPECT_FLOAT_EQ(page.text_blocks[0].line_spacing, 1.0f);
    EXPECT_EQ(page.free_ranges, (range_list{{30, 240}}));
    EXPECT_TRUE(b.laid_out);

    Book author(Book::BOOK, "a", 2);
    author.items.emplace_back(ContentType::AUTHOR, "Me");
    author.layout(212, 240, 0.88f);
    EXPECT_EQ(author.pages[0].text_blocks[1].text, "\x8eMe\n");
}

TEST_F(Layout, TextStartsAtTheFirstWholeLineOfAFreeBandTallEnough)
{
    const struct {
        const char *name;
        range_list free;   // of the page before the text
        int y;             // where the text goes
        range_list after;
    } cases[] = {
        {"a band from 37 takes text from 45", {{37, 240}}, 45, {{37, 45}, {60, 240}}},
        {"a band lower than a line stays free", {{20, 30}, {37, 240}}, 45, {{20, 30}, {37, 45}, {60, 240}}},
        {"a band without a whole line after rounding up", {{16, 40}, {50, 240}}, 60,
         {{16, 40}, {50, 60}, {75, 240}}},
        {"a band at a multiple of the line", {{45, 240}}, 45, {{60, 240}}},
    };
    for (const auto &c : cases) {
        Book b(Book::PAPER, "t", 1);
        b.add_page(200, 240, 0.88f).free_ranges = c.free;
        b.layout_text(ContentType::TEXT, "ab", 200, 240, 0.88f);
        ASSERT_EQ(b.pages.size(), 1u) << c.name;
        ASSERT_EQ(b.pages[0].text_blocks.size(), 2u) << c.name;
        expect_block(b.pages[0].text_blocks[1], "ab", ContentType::TEXT, 0, c.y, 200, 15, c.name);
        EXPECT_EQ(b.pages[0].free_ranges, c.after) << c.name;
    }
}

TEST_F(Layout, TextThatDoesNotFitGoesOnOnANewNumberedPage)
{
    // Six glyphs a line at 66 pixels, three lines of 17 on a page 51 high: five lines take two pages.
    Book b(Book::PAPER, "t", 1);
    b.items.emplace_back(ContentType::TEXT, "abcdefghijklmnopqrstuvwxyz");
    b.layout(66, 51, 1.0f);
    ASSERT_EQ(b.pages.size(), 2u);
    ASSERT_EQ(b.pages[0].text_blocks.size(), 2u);
    expect_block(b.pages[0].text_blocks[1], "abcdef\rghijkl\rmnopqr", ContentType::TEXT, 0, 0, 66, 51, "first page");
    ASSERT_EQ(b.pages[1].text_blocks.size(), 2u);
    expect_block(b.pages[1].text_blocks[0], "2", ContentType::PAGE_NUMBER, 33, 53, 66, 19, "number");
    expect_block(b.pages[1].text_blocks[1], "stuvwx\ryz", ContentType::TEXT, 0, 0, 66, 34, "second page");
    EXPECT_EQ(b.layout_page, 1);
    EXPECT_TRUE(b.pages[0].free_ranges.empty());

    Book low(Book::PAPER, "t", 2);
    low.items.emplace_back(ContentType::TEXT, "no room");
    low.layout(66, 16, 1.0f);
    EXPECT_TRUE(low.pages.empty()) << "a page lower than one line takes no text";
}

TEST_F(Layout, TextFlowsAboveAndBelowAPicturesBandAndNeverBesideIt)
{
    Book b(Book::BOOK, "t", 1);
    b.items.emplace_back(ContentType::TITLE, "T");
    b.items.emplace_back(BookImage("textures/pic.dds", 56, 96, 100, 64, 0, 1, 1, 0), "");
    b.items.emplace_back(ContentType::TEXT, std::string(19 * 8, 'x'));   // eight full lines of 212 pixels
    b.layout(212, 240, 1.0f);
    ASSERT_EQ(b.pages.size(), 2u);
    const Page &page = b.pages[0];
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_EQ(page.images[0].x, 56);
    EXPECT_EQ(page.images[0].y, 96);
    ASSERT_EQ(page.text_blocks.size(), 4u);
    expect_block(page.text_blocks[1], "\x95T\n", ContentType::TITLE, 106, 0, 212, 34, "title");
    // Between the title and the picture's band [86, 170): three lines from 34; below it four from 170.
    const std::string line(19, 'x');
    expect_block(page.text_blocks[2], line + "\r" + line + "\r" + line, ContentType::TEXT, 0, 34, 212, 51, "above");
    expect_block(page.text_blocks[3], line + "\r" + line + "\r" + line + "\r" + line, ContentType::TEXT, 0, 170,
                 212, 68, "below");
    EXPECT_EQ(b.pages[1].text_blocks[1].text, line);
    EXPECT_EQ(b.pages[1].text_blocks[1].y, 0);
}

TEST_F(Layout, APictureOffThePageIsDroppedWithoutACaptionAndReservesOnlyItsCaptionWithOne)
{
    Book none(Book::BOOK, "t", 1);
    none.layout_image(BookImage("p.dds", 120, 100, 100, 50, 0, 1, 1, 0), "", 212, 240, 1.0f);
    EXPECT_TRUE(none.pages.empty());

    // The picture's right edge (220) passes the page: no room beside it, four caption rows of 15 beside its
    // height, so the caption's line goes below them at 160; the band runs from 10 above the picture to 10
    // below the caption.
    Book b(Book::BOOK, "t", 2);
    b.layout_image(BookImage("p.dds", 120, 100, 100, 50, 0, 1, 1, 0), "Hi", 212, 240, 1.0f);
    ASSERT_EQ(b.pages.size(), 1u);
    ASSERT_EQ(b.pages[0].images.size(), 1u);
    ASSERT_EQ(b.pages[0].text_blocks.size(), 2u);
    expect_block(b.pages[0].text_blocks[1], "Hi", ContentType::CAPTION, 0, 160, 212, 15, "caption");
    EXPECT_EQ(b.pages[0].free_ranges, (range_list{{0, 90}, {185, 240}}));
}

TEST_F(Layout, PicturesAreScaledByTheZoomAndMoveToANewPageWhenTheirBandIsTaken)
{
    Book b(Book::BOOK, "t", 1);
    b.add_page(212, 240, 1.5f).occupy_range(0, 100);
    b.layout_image(BookImage("p.dds", 11, 21, 31, 41, 0.25f, 0.75f, 0.5f, 0.125f), "", 212, 240, 1.5f);
    ASSERT_EQ(b.pages.size(), 2u) << "the band [16, 107) is not free on the first page";
    ASSERT_EQ(b.pages[1].images.size(), 1u);
    const BookImage &copy = b.pages[1].images[0];
    EXPECT_EQ(copy.x, 16);   // 16.5 truncated
    EXPECT_EQ(copy.y, 31);   // 31.5
    EXPECT_EQ(copy.width, 46);
    EXPECT_EQ(copy.height, 61);
    EXPECT_EQ(copy.u_start, 0.25f);
    EXPECT_EQ(copy.v_end, 0.125f);
    EXPECT_EQ(b.pages[1].free_ranges, (range_list{{0, 16}, {107, 240}}));
    EXPECT_EQ(b.layout_page, 0) << "pictures do not move the page text fills";
}

TEST_F(Layout, AShortCaptionWithRoomOnBothSidesLiesInTheLeftColumn)
{
    Book b(Book::BOOK, "t", 1);
    // 212 / 3 = 70 < 80 and 120 < 424 / 3 = 141: room on both sides; two rows of 15 beside 30 pixels.
    const auto blocks = b.caption_text(BookImage("p.dds", 80, 50, 40, 30, 0, 1, 1, 0), "Hi", 212, 240, 1.0f);
    ASSERT_EQ(blocks.size(), 2u);
    expect_block(blocks[0].first, "Hi", ContentType::CAPTION, 0, 50, 70, 30, "left");
    expect_block(blocks[1].first, "", ContentType::CAPTION, 120, 50, 92, 30, "right");
    EXPECT_FALSE(blocks[0].second);
    EXPECT_FALSE(blocks[1].second);
    EXPECT_FLOAT_EQ(blocks[0].first.zoom, 1.0f) << "the block keeps the layout's zoom";
    EXPECT_FLOAT_EQ(blocks[0].first.line_spacing, 1.0f);
}

TEST_F(Layout, ACaptionReadsAcrossThePictureThenBelowItThenOnNewPages)
{
    // Left column 70 wide (seven glyphs: one word a line), right column 92 (ten: one word), two rows; below,
    // 23 glyphs a line over 212 pixels (three words and a blank, or four at the end), two lines down to the
    // page's end at 120; the rest at the top of a new page.
    Book b(Book::BOOK, "t", 1);
    const BookImage picture("p.dds", 80, 50, 40, 30, 0, 1, 1, 0);
    const auto blocks = b.caption_text(picture, words('a', 20), 212, 120, 1.0f);
    ASSERT_EQ(blocks.size(), 4u);
    expect_block(blocks[0].first, "aaaaa \rccccc \r", ContentType::CAPTION, 0, 50, 70, 30, "left");
    expect_block(blocks[1].first, "bbbbb \rddddd \r", ContentType::CAPTION, 120, 50, 92, 30, "right");
    expect_block(blocks[2].first, "eeeee fffff ggggg \rhhhhh iiiii jjjjj ", ContentType::CAPTION, 0, 80, 212, 30,
                 "below");
    expect_block(blocks[3].first, "kkkkk lllll mmmmm \rnnnnn ooooo ppppp \rqqqqq rrrrr sssss ttttt",
                 ContentType::CAPTION, 0, 0, 212, 45, "next page");
    EXPECT_FALSE(blocks[2].second);
    EXPECT_TRUE(blocks[3].second);

    b.layout_image(picture, words('a', 20), 212, 120, 1.0f);
    ASSERT_EQ(b.pages.size(), 2u);
    EXPECT_EQ(b.pages[0].text_blocks.size(), 4u);   // the number and three caption blocks
    EXPECT_EQ(b.pages[0].free_ranges, (range_list{{0, 40}}));
    ASSERT_EQ(b.pages[1].text_blocks.size(), 2u);
    EXPECT_EQ(b.pages[1].text_blocks[1].text, blocks[3].first.text);
    EXPECT_EQ(b.pages[1].free_ranges, (range_list{{55, 120}}));
}

TEST_F(Layout, ACaptionBesideOneSideOnly)
{
    Book b(Book::BOOK, "t", 1);
    // Left only (the picture's right edge 190 is past 141): the column is 90 wide.
    auto left = b.caption_text(BookImage("p.dds", 100, 0, 90, 30, 0, 1, 1, 0), "Hi", 212, 240, 1.0f);
    ASSERT_EQ(left.size(), 1u);
    expect_block(left[0].first, "Hi", ContentType::CAPTION, 0, 0, 90, 30, "left keeps the picture's rows");
    // Right only (x 20 is not past 70): from 10 beyond the picture, 212 - 70 = 142 wide, its own lines.
    auto right = b.caption_text(BookImage("p.dds", 20, 0, 40, 45, 0, 1, 1, 0), "Hi", 212, 240, 1.0f);
    ASSERT_EQ(right.size(), 1u);
    expect_block(right[0].first, "Hi", ContentType::CAPTION, 70, 0, 142, 15, "right takes its own lines");
    // More lines than rows on the right (fifteen glyphs: two words a line): two rows beside, the rest below
    // from 30, where all of it fits one line.
    auto longer = b.caption_text(BookImage("p.dds", 20, 0, 40, 30, 0, 1, 1, 0), words('a', 8), 212, 240, 1.0f);
    ASSERT_EQ(longer.size(), 2u);
    expect_block(longer[0].first, "aaaaa bbbbb \rccccc ddddd ", ContentType::CAPTION, 70, 0, 142, 30, "beside");
    expect_block(longer[1].first, "eeeee fffff ggggg hhhhh", ContentType::CAPTION, 0, 30, 212, 15, "below");
}

TEST_F(Layout, ACaptionThatNoPageCanHoldALineOfEnds)
{
    // Pages 10 high, caption lines 15: the rest of the caption is dropped instead of asking for pages for ever.
    Book b(Book::BOOK, "t", 1);
    const BookImage tiny("p.dds", 0, 0, 5, 5, 0, 1, 1, 0);
    const auto blocks = b.caption_text(tiny, words('a', 30), 212, 10, 1.0f);
    for (const auto &[block, new_page] : blocks)
        EXPECT_EQ(block.text, "") << "nothing of the caption fits anywhere";
    EXPECT_LE(blocks.size(), 1u);
    b.layout_image(tiny, words('a', 30), 212, 10, 1.0f);
    EXPECT_LE(b.pages.size(), 2u);
}

TEST_F(Layout, ALayoutWithFewerPagesShowsTheLastPageOrSpread)
{
    // Sixty glyphs: ten lines of six at 66 pixels, nine of seven at 77, eight of eight at 88; one line a page.
    const struct {
        const char *name;
        Book::PaperType paper;
        int shown, width, pages, now_shown;
    } cases[] = {
        {"paper, 10 to 9 pages", Book::PAPER, 9, 77, 9, 8},
        {"book, 10 to 9 pages", Book::BOOK, 8, 77, 9, 8},
        {"book, 10 to 8 pages", Book::BOOK, 8, 88, 8, 6},
        {"paper, still there", Book::PAPER, 3, 77, 9, 3},
    };
    for (const auto &c : cases) {
        Book b(c.paper, "t", 1);
        b.items.emplace_back(ContentType::TEXT, std::string(60, 'q'));
        b.layout(66, 17, 1.0f);
        ASSERT_EQ(b.pages.size(), 10u) << c.name;
        b.current_page = c.shown;
        b.layout(c.width, 17, 1.0f);
        EXPECT_EQ(int(b.pages.size()), c.pages) << c.name;
        EXPECT_EQ(b.current_page, c.now_shown) << c.name;
    }
}

TEST_F(Layout, TurningKeepsBookSpreadsOnEvenPagesAndIgnoresPagesOutside)
{
    Book b(Book::BOOK, "t", 1);
    b.items.emplace_back(ContentType::TEXT, std::string(60, 'q'));
    b.layout(66, 17, 1.0f);
    b.turn_to_page(5);
    EXPECT_EQ(b.current_page, 4);
    b.turn_to_page(10);
    EXPECT_EQ(b.current_page, 4);
    b.turn_to_page(-3);
    EXPECT_EQ(b.current_page, 4);
    Book paper(Book::PAPER, "t", 2);
    paper.items = b.items;
    paper.layout(66, 17, 1.0f);
    paper.turn_to_page(5);
    EXPECT_EQ(paper.current_page, 5);
    EXPECT_TRUE(sent().empty()) << "a book from a file asks the server nothing";
}

// Items appended after a layout are laid out after the others as the layout of the whole book places them,
// pictures and the bands they reserve included, without making the earlier pages again; a new look (the
// window's scale) or a new font makes every page again.
TEST_F(Layout, AppendedItemsGoWhereAWholeLayoutPutsThem)
{
    const auto picture = [](int y) {
        return BookItem(BookImage("textures/p.dds", 20, y, 60, 40, 0.0f, 1.0f, 1.0f, 0.0f), "A caption beside it");
    };
    std::vector<BookItem> all = {{ContentType::TITLE, "Title"}, {ContentType::TEXT, words('a', 30)}, picture(100),
                                 {ContentType::TEXT, words('f', 50)}, picture(30), {ContentType::TEXT, words('k', 40)}};
    const auto blocks_of = [](const Book &b) {
        std::vector<std::tuple<size_t, std::string, int, int, int>> out;
        for (size_t p = 0; p < b.pages.size(); ++p) {
            for (const TextBlock &t : b.pages[p].text_blocks)
                out.emplace_back(p, t.text, t.x, t.y, t.height);
            for (const BookImage &i : b.pages[p].images)
                out.emplace_back(p, i.file_name, i.x, i.y, i.height);
        }
        return out;
    };
    Book whole(Book::PAPER, "t", 1);
    whole.items = all;
    whole.layout(200, 240, 1.0f);
    for (size_t split = 1; split < all.size(); ++split) {
        SCOPED_TRACE(split);
        Book grown(Book::PAPER, "t", 2);
        grown.items.assign(all.begin(), all.begin() + std::ptrdiff_t(split));
        grown.layout(200, 240, 1.0f);
        const size_t kept_pages = grown.pages.size();
        const Page *first_page = &grown.pages[0];
        grown.items.insert(grown.items.end(), all.begin() + std::ptrdiff_t(split), all.end());
        grown.laid_out = false;
        grown.update_layout(200, 240, 1.0f);
        EXPECT_TRUE(grown.laid_out);
        EXPECT_EQ(blocks_of(grown), blocks_of(whole));
        if (grown.pages.size() == kept_pages) {
            EXPECT_EQ(&grown.pages[0], first_page) << "the pages were kept, not made again";
        }
    }
    // Another look: every page is made for it.
    Book b(Book::PAPER, "t", 3);
    b.items = all;
    b.layout(200, 240, 1.0f);
    const size_t pages_at_200 = b.pages.size();
    b.laid_out = false;
    b.update_layout(100, 240, 1.0f);
    Book fresh(Book::PAPER, "t", 4);
    fresh.items = all;
    fresh.layout(100, 240, 1.0f);
    EXPECT_EQ(blocks_of(b), blocks_of(fresh));
    EXPECT_GT(b.pages.size(), pages_at_200);
    // A new font at the same look: the window asks for all of it again.
    b.pages.front().text_blocks.clear();
    b.lay_out_again();
    b.update_layout(100, 240, 1.0f);
    EXPECT_EQ(blocks_of(b), blocks_of(fresh));
}
