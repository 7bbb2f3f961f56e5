// The book and paper windows without drawing: their sizes at a UI scale, the link row and its hit boxes,
// clicks on the links, which window shows which book, and what scale and font changes leave to redo.
#include "books_fixtures.h"

#include <cmath>

namespace {

using namespace book_test;
using quenvar_dovri::TextLink;

// The fixture's helpers work on the one collection and window that collection() returns, which the
// base fixture empties before and after each test. A test shows a book, has the window build its
// links and then reads the links or calls a handler directly, so no frame needs to be drawn.
class BookWindows : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        // The page counts below, 14 lines on a book page and 18 on a sheet, hold for the font in
        // slot 0.
        font_idxs[BOOK_FONT] = 0;
    }
    static const quenvar_dovri::Font &ui_font(float zoom)
    {
        return quenvar_dovri::FontManager::get_instance().get(UI_FONT, zoom);
    }
    // Expected link positions are computed from the width measured here, so they follow the font
    // instead of being fixed pixel counts.
    static int text_width(const std::string &text, float zoom)
    {
        return ui_font(zoom).line_width(reinterpret_cast<const unsigned char *>(text.data()), text.size(), zoom);
    }
    // A book of `lines` lines of one letter, shown and laid out as its window lays it out.
    static Book &shown_book(int id, Book::PaperType paper, int lines)
    {
        Book b(paper, "Lines", id);
        std::string text;
        // The line break goes before every line but the first, so three lines give "a\na\na" and
        // no empty line at the end adds to the page count.
        for (int i = 0; i < lines; ++i)
            text += i ? "\na" : "a";
        b.items.emplace_back(ContentType::TEXT, text);
        // The local book is moved from here on; what the tests change and check is the stored one,
        // fetched again by its id.
        collection().add_book(std::move(b));
        Book &stored = book(id);
        // The window takes the book first and the pages are then laid out by hand at the text area
        // of its paper type. add_links needs those pages, and no draw comes along to make them.
        collection().window.display(stored);
        if (paper == Book::BOOK)
            stored.layout(212, 240, 1.0f);
        else
            stored.layout(264, 320, 1.0f);
        return stored;
    }
    static window_info *window_of(Book::PaperType paper)
    {
        return window_from_id(paper == Book::BOOK ? collection().window.book_win : collection().window.paper_win);
    }
    // The texts keep the order in which the window stores its links, and the tests compare that
    // order too.
    static std::vector<std::string> link_texts()
    {
        std::vector<std::string> texts;
        for (const TextLink &link : collection().window.links)
            texts.push_back(link.text);
        return texts;
    }
    // The result refers into the window's own list, which changes when the page turns, so look a
    // link up again after a click or keep a copy.
    static const TextLink &link(const std::string &text)
    {
        for (const TextLink &l : collection().window.links)
            if (l.text == text)
                return l;
        // A missing link fails the test but still has to return something that outlives the call.
        // The target -2 equals none of the expected ones, which are -1 for the close mark and page
        // indices from 0.
        static const TextLink none(-2, "", 0, 0, 1.0f, quenvar_dovri::LEFT);
        ADD_FAILURE() << "no link " << text;
        return none;
    }
};

} // namespace

TEST_F(BookWindows, SizesAtAUiScaleAreThePagesAreaAndTheLinkRow)
{
    const int row = ui_font(1.0f).height(1.0f);
    collection().add_book(Book(Book::BOOK, "Open", 1));
    collection().add_book(Book(Book::PAPER, "Sheet", 2));
    open_book(1);
    window_info *book_look = window_of(Book::BOOK);
    ASSERT_NE(book_look, nullptr);
    EXPECT_EQ(book_look->flags & 0xFFFF, 0x6E33u);
    EXPECT_EQ(book_look->pos_x, 100);
    EXPECT_EQ(book_look->pos_y, 100);
    EXPECT_EQ(book_look->len_x, 530);
    // The height is the pages' area of 300, the link row, and the margin of 2 counted twice.
    EXPECT_EQ(book_look->len_y, 300 + row + 2 * 2);
    EXPECT_EQ(collection().window.margin, 2);
    EXPECT_EQ(collection().window.link_row_height, row);
    // The static handlers get only a window_info and reach their BookWindow through this pointer;
    // with a null pointer they return 0, as the last test shows.
    EXPECT_EQ(book_look->data, &collection().window);

    open_book(2);
    window_info *paper = window_of(Book::PAPER);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(get_show_window(collection().window.book_win), 0) << "one book window at a time";
    EXPECT_EQ(paper->len_x, 330);
    EXPECT_EQ(paper->len_y, 400 + row + 4);

    // At scale 1.5: the margin 3, the row the font's height at 1.5, and 530 x 300 times 1.5.
    book(2).laid_out = true;
    update_window_scale(paper, 1.5f);   // as a change of the scale option does, then its handler
    EXPECT_EQ(quenvar_dovri::BookWindow::static_ui_scale_handler(paper), 1);
    const int row_15 = ui_font(1.5f).height(1.5f);
    EXPECT_EQ(collection().window.margin, 3);
    EXPECT_EQ(collection().window.link_row_height, row_15);
    // The sheet's 330 x 400 become 495 x 600 at 1.5, and the margin of 3, counted twice, adds 6 to
    // the height.
    EXPECT_EQ(paper->len_x, 495);
    EXPECT_EQ(paper->len_y, 600 + row_15 + 6);
    // The flag was set by hand before the scale changed, so finding it false shows that the
    // handler cleared it.
    EXPECT_FALSE(book(2).laid_out) << "a new scale lays the book out again";
}

TEST_F(BookWindows, TheFirstSpreadOfASixPageBookHasNoPreviousArrowAndTheRightPageNumbers)
{
    // Five pages of 14 lines take 70 of the 80, and the last 10 need a sixth page.
    Book &b = shown_book(1, Book::BOOK, 80);   // 14 lines a page of 240: six pages
    ASSERT_EQ(b.pages.size(), 6u);
    window_info *win = window_of(Book::BOOK);
    collection().window.add_links(win);
    // Pages 1 and 2 are on show, so the numbers name the left pages of the spreads to come, 3 and
    // 5. The close mark and the arrow come before the numbers in the list.
    EXPECT_EQ(link_texts(), (std::vector<std::string>{"[X]", "->", "3", "5"}));
    const int w = win->len_x, row = collection().window.link_row_height;
    // The row stands at the bottom of the window, one margin of 2 above its edge.
    const int y = win->len_y - 2 - row;
    // Numbers stand a tenth of the room between the arrows apart. Were an arrow 16 pixels wide in
    // a window of 530, that would be (530 - 20 - 32) * 0.1 = 47.8, rounded to 48.
    const int gap = int(std::lround((w - 20 - 2 * text_width("<-", 1.0f)) * 0.1));
    // Targets are page indices from 0, so the link "3" leads to 2; -1 marks the close link. Each
    // number is centred on its multiple of the gap from the window's middle.
    const struct {
        std::string text;
        int target, x0;
    } expected[] = {
        {"[X]", -1, w / 2 - text_width("[X]", 1.0f) / 2},
        {"->", 2, w - 10 - text_width("->", 1.0f)},
        {"3", 2, w / 2 + gap - text_width("3", 1.0f) / 2},
        {"5", 4, w / 2 + 2 * gap - text_width("5", 1.0f) / 2},
    };
    for (const auto &e : expected) {
        const TextLink &l = link(e.text);
        EXPECT_EQ(l.target, e.target) << e.text;
        EXPECT_EQ(l.x0, e.x0) << e.text;
        EXPECT_EQ(l.x1, e.x0 + text_width(e.text, 1.0f)) << e.text;
        EXPECT_EQ(l.y0, y) << e.text;
        EXPECT_EQ(l.y1, y + row) << e.text;
        EXPECT_FALSE(l.hover) << e.text;
    }
}

TEST_F(BookWindows, OnAMiddlePageOfPaperThePageNumbersStandOnBothSides)
{
    // Nine pages of 18 lines take 162 of the 170, and the last 8 make the tenth page.
    Book &b = shown_book(1, Book::PAPER, 170);   // 18 lines a page of 320: ten pages
    ASSERT_EQ(b.pages.size(), 10u);
    b.current_page = 3;
    window_info *win = window_of(Book::PAPER);
    collection().window.add_links(win);
    // Index 3 is page 4, whose own number is left out. Three numbers stand before it and four
    // after it, so 9 and 10 do not appear although those pages exist.
    EXPECT_EQ(link_texts(), (std::vector<std::string>{"<-", "[X]", "->", "1", "2", "3", "5", "6", "7", "8"}));
    const int w = win->len_x;
    const int gap = int(std::lround((w - 20 - 2 * text_width("<-", 1.0f)) * 0.1));
    // A sheet shows one page, so the arrows lead from index 3 to 2 and 4, where an open book moves
    // by two.
    EXPECT_EQ(link("<-").target, 2);
    EXPECT_EQ(link("<-").x0, 10);
    EXPECT_EQ(link("->").target, 4);
    // The offset l serves as both page distance and place: -3 gives the number 1 with target 0,
    // three gaps left of the middle, and 4 gives the number 8 with target 7.
    for (int l : {-3, -2, -1, 1, 2, 3, 4}) {
        const std::string number = std::to_string(3 + l + 1);
        EXPECT_EQ(link(number).target, 3 + l) << number;
        EXPECT_EQ(link(number).x0, w / 2 + l * gap - text_width(number, 1.0f) / 2) << number;
    }
}

TEST_F(BookWindows, ClicksOnTheLinksTurnPagesAndTheCloseMarkHidesTheWindow)
{
    Book &b = shown_book(1, Book::BOOK, 80);
    window_info *win = window_of(Book::BOOK);
    collection().window.add_links(win);
    EXPECT_EQ(collection().window.click_handler(win, link("->").x0, link("->").y0, CLICK_WHEEL_UP), 0)
        << "the wheel alone turns nothing";
    EXPECT_EQ(b.current_page, 0);
    EXPECT_EQ(collection().window.click_handler(win, 5, 5, CLICK_LEFT), 0) << "a click on no link";

    EXPECT_EQ(collection().window.click_handler(win, link("->").x0, link("->").y0, CLICK_LEFT), 1);
    EXPECT_EQ(b.current_page, 2);
    EXPECT_EQ(link_texts(), (std::vector<std::string>{"<-", "[X]", "->", "1", "5"})) << "the links follow the page";
    // The pixel row y1 - 1 is the last one inside the box, and the right button works as the left
    // one does.
    EXPECT_EQ(collection().window.click_handler(win, link("5").x0, link("5").y1 - 1, CLICK_RIGHT), 1);
    EXPECT_EQ(b.current_page, 4);

    EXPECT_EQ(collection().window.click_handler(win, link("[X]").x0, link("[X]").y0, CLICK_MIDDLE), 1);
    EXPECT_EQ(get_show_window(win->window_id), 0);
    EXPECT_EQ(b.current_page, 4) << "closing forgets neither the book nor its page";
    EXPECT_EQ(collection().window.book_id, 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(BookWindows, ThePointerLightsTheLinkUnderIt)
{
    shown_book(1, Book::BOOK, 80);
    window_info *win = window_of(Book::BOOK);
    collection().window.add_links(win);
    // This is a copy, so its box can still be used after the handler has changed the links.
    const TextLink next = link("->");
    // The handler returns 0 even when it lights a link, so the result does not tell whether one
    // was hit.
    EXPECT_EQ(collection().window.mouseover_handler(next.x0, next.y0), 0);
    EXPECT_TRUE(link("->").hover);
    EXPECT_FALSE(link("[X]").hover);
    collection().window.mouseover_handler(next.x1, next.y0);
    EXPECT_FALSE(link("->").hover) << "the box ends before x1";
}

TEST_F(BookWindows, AnotherBookInAnExistingWindowRenamesItAndABookLookBookHidesThePaperWindow)
{
    collection().add_book(Book(Book::PAPER, "Sheet one", 1));
    collection().add_book(Book(Book::PAPER, std::string(40, 'L'), 2));
    collection().add_book(Book(Book::BOOK, "Open", 3));
    open_book(1);
    const int paper = collection().window.paper_win;
    open_book(2);
    EXPECT_EQ(collection().window.paper_win, paper) << "the window is made once";
    // The title of 40 letters is cut to 34 in the window's name.
    EXPECT_STREQ(window_from_id(paper)->window_name, std::string(34, 'L').c_str());
    EXPECT_EQ(collection().window.book_id, 2);
    open_book(3);
    EXPECT_EQ(get_show_window(paper), 0);
    EXPECT_EQ(get_show_window(collection().window.book_win), 1);
    EXPECT_EQ(collection().window.book_id, 3);
}

TEST_F(BookWindows, FontChangesLeaveTheBookToBeLaidOutAgain)
{
    Book &b = shown_book(1, Book::BOOK, 20);
    window_info *win = window_of(Book::BOOK);
    const int width = win->len_x, height = win->len_y;
    b.laid_out = true;
    // A new book font changes how the text breaks into pages but not the window's size, so just
    // the layout is dropped.
    EXPECT_EQ(collection().window.font_change_handler(win, BOOK_FONT), 1);
    EXPECT_FALSE(b.laid_out);
    EXPECT_EQ(win->len_x, width);
    EXPECT_EQ(win->len_y, height);
    b.laid_out = true;
    // A font the window does not use is answered with 0 and leaves the layout alone.
    EXPECT_EQ(collection().window.font_change_handler(win, CHAT_FONT), 0);
    EXPECT_TRUE(b.laid_out);
    EXPECT_EQ(collection().window.font_change_handler(win, UI_FONT), 1);
    EXPECT_FALSE(b.laid_out);

    // The book gone from the collection: nothing to lay out, and the window hides at its next draw.
    collection().books.clear();
    // The reference b belonged to a book of the cleared collection, so nothing from here on may
    // use it.
    EXPECT_EQ(collection().window.font_change_handler(win, BOOK_FONT), 0);
    EXPECT_EQ(collection().window.display_handler(win), 0);
    EXPECT_EQ(get_show_window(win->window_id), 0);
}

TEST_F(BookWindows, AWindowWithoutItsBookWindowIgnoresEverything)
{
    const int plain_id = plain(10, 10, 100, 100);
    window_info *win = window_from_id(plain_id);
    win->data = nullptr;   // a reused slot keeps its former owner's pointer
    using quenvar_dovri::BookWindow;
    EXPECT_EQ(BookWindow::static_display_handler(win), 0);
    EXPECT_EQ(BookWindow::static_click_handler(win, 1, 1, CLICK_LEFT), 0);
    EXPECT_EQ(BookWindow::static_mouseover_handler(win, 1, 1), 0);
    EXPECT_EQ(BookWindow::static_ui_scale_handler(win), 0);
    EXPECT_EQ(BookWindow::static_font_change_handler(win, UI_FONT), 0);
    // A window without its BookWindow stays on show, unlike one whose book has gone, which the
    // display handler hides.
    EXPECT_EQ(get_show_window(plain_id), 1);
}
