// The book window drawn under the test display on the generated sample data and read back: the open-book
// background stretched over the window above the link row, the picture and the text where the layout
// puts them on the left page, text on the right page, the link row in the interface colour; then a click
// on the next arrow turns the spread and asks the server for the book's next page. Each frame is kept as
// test_output/book_window_<test>_<n>.png in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "books/book_collection.h"
#include "books/books.h"
#include "page_frame.h"
#include "support/recorded_messages.h"
#include "ui/named_colours.h"

namespace {

using quenvar_dovri::Book;
using quenvar_dovri::BookCollection;
using page_test::near;
using page_test::rgb;

// The sample data's colours: parchment and leather of the backgrounds, sky and grass of the picture.
const rgb parchment = {236, 222, 186}, leather = {104, 58, 30}, sky = {90, 150, 230}, grass = {60, 150, 50};

bool is_text(rgb c) { return c.r < 170 && c.g < 150 && c.b < 130 && c.r > c.b; }

void put_frame_u16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t(v >> 8));
}
void put_frame_text(std::vector<uint8_t> &out, const std::string &text)
{
    put_frame_u16(out, unsigned(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// The open book's fixture on the pages' one: the book font the sample data has, and no book left over.
class BookWindowFrame : public page_test::PageFrame {
protected:
    BookWindowFrame() : PageFrame("book_window") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        font_idxs[BOOK_FONT] = 0;
        forget_books();
    }
    void TearDown() override
    {
        if (opened_)
            forget_books();
        PageFrame::TearDown();
    }
    static void forget_books()
    {
        BookCollection::get_instance().books.clear();
        BookCollection::get_instance().window = quenvar_dovri::BookWindow{};
    }
    void expect_colour(int x, int y, rgb want, const char *what, int tolerance = 8) const
    {
        const rgb got = at(x, y);
        EXPECT_TRUE(near(got, want, tolerance)) << what << " at " << x << "," << y << ": got " << got.r << " " << got.g
                                                << " " << got.b;
    }
};

} // namespace

TEST_F(BookWindowFrame, TheServersBookOnTheOpenBookAndTheNextArrowAsksForItsNextPage)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    qd_test::RecordedClientMessages messages;
    // One page of a three-page server book: a title, the sample picture at (56, 96) of 100 x 64, and text
    // for three pages of 212 x 240 in the fixed font (three words a line, 14 lines a page).
    std::vector<uint8_t> data = {1, 2};
    put_frame_u16(data, 77);
    data.push_back(3);
    put_frame_text(data, "Library");
    data.push_back(0);
    put_frame_text(data, "Library");
    std::vector<uint8_t> record;
    put_frame_text(record, "textures/book_picture.dds");
    put_frame_text(record, "");
    record.insert(record.end(), {56, 0, 96, 0, 100, 0, 64, 0, 0, 1, 1, 0});
    data.push_back(3);
    put_frame_text(data, std::string(record.begin(), record.end()));
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "word ";
    data.push_back(2);
    put_frame_text(data, text);
    read_network_book(data.data(), int(data.size()));

    const quenvar_dovri::BookWindow &bw = BookCollection::get_instance().window;
    const window_info *win = window_from_id(bw.book_win);
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->cur_x, 100);
    ASSERT_EQ(win->cur_y, 100);
    draw_frame();
    driver.reset();
    const Book &book = BookCollection::get_instance().get_book(77);
    ASSERT_TRUE(book.laid_out);
    ASSERT_GE(book.pages.size(), 3u);
    ASSERT_LE(book.pages.size(), 4u) << "one turn reaches the last spread";
    ASSERT_EQ(book.pages[0].images.size(), 1u);

    const int left = 100 + 41, top = 100 + 29, right = left + 244;
    {
        SCOPED_TRACE("background");
        expect_colour(left + 5, top + 230, parchment, "the left page's corner");
        expect_colour(right + 200, top + 5, parchment, "the right page's corner");
        expect_colour(100 + 269, 100 + 150, leather, "the spine");
        expect_colour(100 + 10, 100 + 297, leather, "the bottom edge above the link row");
        expect_colour(left + 5, top + 262, parchment, "below the left page, where its number stands");
    }
    {
        SCOPED_TRACE("picture");
        expect_colour(left + 106, top + 110, sky, "its upper half");
        expect_colour(left + 106, top + 145, grass, "its lower half");
        expect_colour(left + 50, top + 128, parchment, "left of it");
    }
    {
        SCOPED_TRACE("text");
        const int line = quenvar_dovri::FontManager::get_instance().get(BOOK_FONT, 0.9f).height(0.9f);
        // The title's two lines, then text up to 10 above the picture and from 10 below it; none beside it.
        EXPECT_GT(count(left, top + 2 * line, left + 212, top + 86, is_text), 100) << "above the picture";
        EXPECT_GT(count(left, top + 170, left + 212, top + 240, is_text), 100) << "below the picture";
        EXPECT_EQ(count(left + 160, top + 96, left + 212, top + 160, is_text), 0) << "beside the picture";
        EXPECT_EQ(count(left, top + 87, left + 212, top + 95, is_text), 0) << "in the picture's margin";
        EXPECT_GT(count(right, top, right + 212, top + 60, is_text), 100) << "the right page";
    }
    const quenvar_dovri::TextLink *next = nullptr;
    for (const auto &link : bw.links)
        if (link.text == "->")
            next = &link;
    ASSERT_NE(next, nullptr);
    const rgb link_colour = {int(std::lround(gui_color.r * 255)), int(std::lround(gui_color.g * 255)),
                             int(std::lround(gui_color.b * 255))};
    EXPECT_GT(count(100 + next->x0, 100 + next->y0, 100 + next->x1, 100 + next->y1,
                    [&](rgb c) { return near(c, link_colour, 12); }),
              3)
        << "the next arrow in the interface colour";
    EXPECT_EQ(next->x1, 530 - 10);

    // A click on the arrow shows the spread of pages 3 and 4, the last that has arrived: page 1 is asked for.
    EXPECT_EQ(click_in_windows(100 + next->x0 + 2, 100 + next->y0 + 2, CLICK_LEFT), bw.book_win);
    EXPECT_EQ(book.current_page, 2);
    ASSERT_EQ(messages.get().size(), 1u);
    EXPECT_EQ(messages.get()[0], (std::vector<unsigned char>{43, 5, 0, 77, 0, 1, 0}));
    draw_frame();
    EXPECT_GT(count(left, top, left + 212, top + 60, is_text), 100) << "page 3 on the left";
    EXPECT_EQ(count(left + 56, top + 96, left + 156, top + 160, [](rgb c) { return near(c, sky, 10); }), 0)
        << "no picture on page 3";
}
