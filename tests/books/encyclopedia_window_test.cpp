// The page windows: page units in window pixels, the help tab drawn on the sample encyclopedia and read
// back (its text, its picture and the hover picture), a click on a link that turns the page only after
// the next frame, and the encyclopedia tab's menu, search, bookmarks and key.
#include "books_fixtures.h"
#include "page_frame.h"

#include "books/encyclopedia.h"
#include "books/skills.h"
#include "chat/notepad_popup.h"
#include "support/printed_lines.h"

namespace {

using page_test::near;
using page_test::rgb;

// Builds a window that is not in the window list, with just the font sizes and the scale set. That
// is enough for the unit conversions, which can so be tested without fonts or drawing.
window_info metrics(int char_w, int line_h, int small_w, int small_h, float scale)
{
    window_info win;
    win.default_font_max_len_x = char_w;
    win.default_font_len_y = line_h;
    win.small_font_max_len_x = small_w;
    win.small_font_len_y = small_h;
    win.current_scale = scale;
    return win;
}

} // namespace

// ex = Wd / 11 and ey = Hd / 18; x = Wd * big + round(pixels * ex) + Ws * small; top = round((y - 2) ey + 2 s) - round(P ey).
TEST(EncyclopediaUnits, PagePositionsBecomeWindowPixelsByTheFontMetrics)
{
    // The base metrics make ex = 11 / 11 and ey = 18 / 18, so one page unit is one pixel and the
    // expected numbers can be read directly. In the doubled window both are 2.
    const window_info base = metrics(11, 18, 8, 15, 1.0f), doubled = metrics(22, 36, 16, 30, 2.0f);
    // For the double font, x is 22 * 3 + round(2 * 2) + 16 * 1 = 86 and top is (20 - 2) * 2 + 2 *
    // 2 = 40. A negative top is a valid result: the line lies above the window's edge. The rows
    // hold references to the two windows, which must outlive the table.
    const struct {
        const char *name;
        const window_info &win;
        int x, x_big, x_small, y, scroll;
        int want_x, want_top;
    } cases[] = {
        {"start of a page", base, 2, 0, 0, 2, 0, 2, 2},
        {"three default characters", base, 2, 3, 0, 2, 0, 35, 2},
        {"two small characters", base, 2, 0, 2, 20, 0, 18, 20},
        {"scrolled by 10", base, 2, 0, 0, 20, 10, 2, 10},
        {"scrolled past the line", base, 2, 0, 0, 2, 5, 2, -3},
        {"double font and scale", doubled, 2, 3, 1, 20, 0, 4 + 66 + 16, 40},
        {"double font scrolled", doubled, 5, 0, 0, 2, 3, 10, -2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encyc_window_x(&c.win, c.x, c.x_big, c.x_small), c.want_x) << c.name;
        EXPECT_EQ(encyc_window_top(&c.win, c.y, c.scroll), c.want_top) << c.name;
    }
}

namespace {

// The tab's menu, search and bookmarks on the sample encyclopedia, without drawing.
class EncyclopediaTab : public book_test::Books {
protected:
    void SetUp() override
    {
        // The encyclopedia and its window state are both global, so they are reset before the
        // sample is read. The tab made here is still bare; a test calls a fill function to give it
        // its handlers and menu.
        Books::SetUp();
        ASSERT_TRUE(qd_test::write_sample_data(folder_.path()));
        FreeXML();
        encyclopedia_window = encyclopedia_window_state{};
        ReadXML("languages/en/Encyclopedia/index.xml");
        tab_ = create_window("tab", -1, 0, 10, 10, 500, 400, WINDOW_SHOW);
    }
    void TearDown() override
    {
        // The menus go first, because resetting the state forgets the ids needed to destroy them.
        cm_destroy(encyclopedia_window.cm_encycl);
        cm_destroy(encyclopedia_window.cm_encycl_res);
        encyclopedia_window = encyclopedia_window_state{};
        FreeXML();
        Books::TearDown();
    }
    static int page(const char *name) { return find_encyc_page(name); }
    // Calls the handler directly with a line number counted from 0, past the menu's own check for
    // greyed lines. As used here, 0 opens the index, 2 repeats the search, 3 marks the page, 4
    // unmarks it, 5 clears the marks, and 7 is the first bookmark.
    static void menu(int option) { cm_encycl_handler(nullptr, 0, 5, 5, option); }
    // Which of the base menu's lines 2 to 5 are greyed after the pre-show step.
    static std::vector<int> greyed_lines()
    {
        // Greying is worked out just before the menu is shown, so this step has to run first or
        // the listing would give an old state.
        cm_encycl_pre_show_handler(nullptr, 0, 0, 0, nullptr);
        testing::internal::CaptureStdout();
        cm_showinfo();
        const std::string listing = testing::internal::GetCapturedStdout();
        // The space at the end keeps menu 1 from matching the heading of menu 12.
        const std::string head = "menu_id=" + std::to_string(encyclopedia_window.cm_encycl) + " ";
        size_t at = listing.find(head);
        std::vector<int> greyed;
        // A menu that is not listed gives the same empty answer as one with nothing greyed, so a
        // caller should expect at least one greyed line, as the tests below do.
        if (at == std::string::npos)
            return greyed;
        // If no line end follows, find gives npos and npos + 1 wraps to 0, which the loop takes as
        // its end. The step to the next row relies on the same wrap. Rows belong to this menu as
        // long as they begin with four spaces and a bracket.
        at = listing.find('\n', at) + 1;
        for (int line = 0; at != 0 && at < listing.size() && listing.compare(at, 5, "    [") == 0; ++line) {
            const size_t end = listing.find('\n', at);
            const std::string row = listing.substr(at, end - at);
            if (line >= 2 && line <= 5 && row.find(" greyed ") != std::string::npos)
                greyed.push_back(line);
            at = end + 1;
        }
        return greyed;
    }
    int tab_ = -1;
};

} // namespace

TEST_F(EncyclopediaTab, TheMenuOpensTheIndexAndTheSearchOpensOneTitleOrAMenuOfMany)
{
    fill_encyclopedia_win(tab_);
    EXPECT_EQ(encyclopedia_window.currentpage, 0) << "the first page read";
    ASSERT_TRUE(cm_valid(encyclopedia_window.cm_encycl));
    menu(0);
    EXPECT_EQ(encyclopedia_window.currentpage, page("index"));
    find_page("island");
    EXPECT_EQ(encyclopedia_window.currentpage, page("island")) << "one title found: its page opens";
    EXPECT_FALSE(cm_valid(encyclopedia_window.cm_encycl_res));
    // A search without a match leaves the open page alone.
    find_page("nothing like it");
    EXPECT_EQ(encyclopedia_window.currentpage, page("island"));
    find_page("animals");
    EXPECT_EQ(encyclopedia_window.currentpage, page("animals")) << "found without regard to case";
    // A single letter, in the other case for some of the titles, is enough to match three of them,
    // which leads to a menu instead of a page.
    find_page("E");
    std::vector<std::string> titles;
    // found_links holds positions in page_links, not page numbers. The line chosen in the result
    // menu picks from found_links, and the title's target then has to be looked up as a page.
    for (int link : encyclopedia_window.found_links)
        titles.push_back(encyclopedia.page_links[static_cast<size_t>(link)].title);
    EXPECT_EQ(titles, (std::vector<std::string>{"The Island", "A Lost Page", "The Encyclopedia Online"}));
    EXPECT_TRUE(cm_valid(encyclopedia_window.cm_encycl_res)) << "three titles: a menu of them";
    EXPECT_EQ(encyclopedia_window.currentpage, page("animals")) << "nothing opens before a choice";
    cm_encycl_res_handler(nullptr, 0, 0, 0, 1);
    EXPECT_EQ(encyclopedia_window.currentpage, page("animals")) << "the lost page: indexed, but no such page";
    cm_encycl_res_handler(nullptr, 0, 0, 0, 9);
    EXPECT_EQ(encyclopedia_window.currentpage, page("animals")) << "a line past the results";
    cm_encycl_res_handler(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(encyclopedia_window.currentpage, page("island"));
}

// A search lists at most the first 25 titles that match, in the index's order.
TEST_F(EncyclopediaTab, ASearchListsTheFirst25MatchingTitles)
{
    fill_encyclopedia_win(tab_);
    // Taken after the tab is filled, so that the positions expected below allow for the titles the
    // sample has already put in the index.
    const int first = static_cast<int>(encyclopedia.page_links.size());
    for (int i = 0; i < 30; ++i)
        encyclopedia.page_links.push_back({"island", "Cove " + std::to_string(i), -1});
    find_page("cove");
    std::vector<int> expected;
    for (int i = 0; i < 25; ++i)
        expected.push_back(first + i);
    EXPECT_EQ(encyclopedia_window.found_links, expected);
    EXPECT_TRUE(cm_valid(encyclopedia_window.cm_encycl_res));
    find_page("Cove 2");   // 2 and 20 to 29
    EXPECT_EQ(encyclopedia_window.found_links.size(), 11u) << "fewer matches are all listed";
}

TEST_F(EncyclopediaTab, TheIndexLineKeepsThePageWhenNoPageIsNamedIndex)
{
    FreeXML();
    // Two pages are needed, since an encyclopedia of one is refused when the tab is filled.
    folder_.write("languages/en/Encyclopedia/index.xml", "<E><Category>c</Category></E>");
    folder_.write("languages/en/Encyclopedia/c.xml", "<C><Page name=\"a\"/><Page name=\"b\"/></C>");
    ReadXML("languages/en/Encyclopedia/index.xml");
    fill_encyclopedia_win(tab_);
    // Starting from page 1 tells keeping the page apart from falling back to the first one, page
    // 0.
    encyclopedia_window.currentpage = 1;
    menu(0);
    EXPECT_EQ(encyclopedia_window.currentpage, 1);
}

TEST_F(EncyclopediaTab, BookmarksGreyTheLinesThatCannotApplyAndOpenTheirPages)
{
    fill_encyclopedia_win(tab_);
    encyclopedia_window.currentpage = page("island");
    EXPECT_EQ(greyed_lines(), (std::vector<int>{2, 4, 5})) << "no last search, not marked, no marks";
    menu(3);
    ASSERT_EQ(encyclopedia_window.book_marks.size(), 1u);
    EXPECT_EQ(greyed_lines(), (std::vector<int>{2, 3})) << "marked: Bookmark greyed, Unbookmark and Clear enabled";
    // The bookmark is opened from another page, as otherwise the check would hold even if the line
    // did nothing.
    encyclopedia_window.currentpage = page("index");
    menu(7);
    EXPECT_EQ(encyclopedia_window.currentpage, page("island")) << "the first bookmark is line 7";
    menu(4);
    EXPECT_TRUE(encyclopedia_window.book_marks.empty());
    for (int i = 0; i < 10; ++i)
        encyclopedia_window.book_marks.push_back(0);
    encyclopedia_window.currentpage = page("animals");
    EXPECT_EQ(greyed_lines(), (std::vector<int>{2, 3, 4})) << "ten marks: no more";
    // The call goes around the greying, so this shows that the handler itself also refuses an
    // eleventh mark.
    menu(3);
    EXPECT_EQ(encyclopedia_window.book_marks.size(), 10u);
    menu(5);
    EXPECT_TRUE(encyclopedia_window.book_marks.empty());
    EXPECT_EQ(greyed_lines(), (std::vector<int>{2, 4, 5}));
    // The handler checks this for itself as well: without an earlier search the line does nothing,
    // even when called directly.
    menu(2);
    EXPECT_FALSE(encyclopedia_window.repeat_search) << "no search was made";
    encyclopedia_window.last_search = "island";   // as the prompt's answer leaves it
    encyclopedia_window.have_last_search = true;
    EXPECT_EQ(greyed_lines(), (std::vector<int>{4, 5}));
    menu(2);
    EXPECT_TRUE(encyclopedia_window.repeat_search);
}

TEST_F(EncyclopediaTab, SlashOpensTheSearchPromptAtThePointerAndOtherKeysPass)
{
    fill_encyclopedia_win(tab_);
    window_info *win = window_from_id(tab_);
    // 0 means the key was not used and may go on to others; 1 means it was taken.
    EXPECT_EQ(win->keypress_handler(win, 30, 40, 'a', 'a', 0), 0);
    EXPECT_EQ(win->keypress_handler(win, 30, 40, '/', '/', 0), 1);
    int popups = 0;
    // The prompt's id is not handed back, so it is looked for as an opaque window placed relative
    // to this tab. Its screen place is then the tab's corner plus the pointer's place inside the
    // tab, 30 and 40.
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (const window_info *w = window_from_id(i); w != nullptr && w->pos_id == tab_ && w->opaque) {
            ++popups;
            EXPECT_EQ(w->cur_x, win->cur_x + 30);
            EXPECT_EQ(w->cur_y, win->cur_y + 40);
        }
    EXPECT_EQ(popups, 1);
}

TEST_F(EncyclopediaTab, AnEncyclopediaOfOnePageSaysSoAndOffersNoSearch)
{
    // Made before the tab is filled so that the message is caught. Exactly one line is expected,
    // so reading this small encyclopedia must not print anything either.
    qd_test::PrintedLines printed;
    FreeXML();
    folder_.write("languages/en/Encyclopedia/index.xml", "<E><Category>c</Category></E>");
    folder_.write("languages/en/Encyclopedia/c.xml", "<C><Page name=\"a\"/></C>");
    ReadXML("languages/en/Encyclopedia/index.xml");
    fill_encyclopedia_win(tab_);
    const auto lines = qd_test::PrintedLines::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Failed to load encyclopedia, check your installation.");
    EXPECT_EQ(lines[0].colour, c_red1);
    EXPECT_EQ(lines[0].channel, CHAT_SERVER);
    // Without a key handler and a menu there is no way into the search, which would have almost
    // nothing to search.
    EXPECT_EQ(window_from_id(tab_)->keypress_handler, nullptr);
    EXPECT_FALSE(cm_valid(encyclopedia_window.cm_encycl));
}

TEST_F(EncyclopediaTab, TheSkillsTabShowsTheNewskillsPageWithItsOwnScrollBar)
{
    // The fixture does not know this global, so the test resets it here and again at its end.
    skills_tab = skills_tab_state{};
    EXPECT_EQ(fill_skills_win(tab_), tab_);
    EXPECT_EQ(skills_tab.skillspage, page("newskills"));
    const window_info *win = window_from_id(tab_);
    EXPECT_EQ(win->font_category, ENCYCLOPEDIA_FONT);
    // The minimum has to fit both fonts, so the larger one wins. With widths of 11 and 8, for
    // example, 46 * 11 = 506 beats 63 * 8 = 504.
    EXPECT_EQ(win->min_len_x, std::max(46 * win->default_font_max_len_x, 63 * win->small_font_max_len_x));
    EXPECT_EQ(win->min_len_y, std::max(20 * win->default_font_len_y, 24 * win->small_font_len_y));
    const wl *bar = widget_find(tab_, static_cast<uint32_t>(skills_tab.skills_menu_scroll_id));
    ASSERT_NE(bar, nullptr);
    // The bar stands against the right edge, one box wide, and runs the full height of the tab.
    EXPECT_EQ(bar->pos_x, win->len_x - win->box_size);
    EXPECT_EQ(bar->len_y, win->len_y);
    EXPECT_EQ(encyclopedia_window.currentpage, 0) << "the encyclopedia's own page is not the skills tab's";
    skills_tab = skills_tab_state{};
}

namespace {

class HelpTabFrame : public page_test::PageFrame {
protected:
    HelpTabFrame() : PageFrame("help_tab") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        // Without an opened frame no tab is made and win_ stays null, so the helpers that use it
        // must not be called.
        if (!opened_)
            return;
        FreeXML();
        encyclopedia_window = encyclopedia_window_state{};
        ReadXML("languages/en/Encyclopedia/index.xml");
        tab_ = create_window("help", -1, 0, 40, 60, 520, 420, WINDOW_SHOW);
        fill_help_win(tab_);
        win_ = window_from_id(tab_);
    }
    void TearDown() override
    {
        FreeXML();
        encyclopedia_window = encyclopedia_window_state{};
        PageFrame::TearDown();
    }
    // If the page is missing, -1 turns into a huge index and at() throws, instead of reading
    // outside the list.
    const encyc_page &help_page() const { return encyclopedia.Page.at(static_cast<size_t>(find_encyc_page("HelpPage"))); }
    const encyc_text &text(const std::string &s) const
    {
        // The text must match in full, and the first match wins. A missing one throws, so a
        // changed sample stops the test with the name of the text and not with a wrong rectangle.
        for (const encyc_text &t : help_page().texts)
            if (t.text == s)
                return t;
        throw std::runtime_error("no text " + s);
    }
    // The screen rectangle of a text node, as the display places it.
    struct box {
        int x0, y0, x1, y1;
    };
    // Holds only while the page is not scrolled, since the scroll is given as 0. The width is
    // measured with the zoom of the text's own size, because the two sizes are scaled separately.
    box where(const encyc_text &t) const
    {
        const bool big = t.size == ENCYC_TEXT_DEFAULT;
        const float zoom = big ? win_->current_scale : win_->current_scale_small;
        const int x = win_->cur_x + encyc_window_x(win_, t.x, t.x_big, t.x_small);
        const int top = win_->cur_y + encyc_window_top(win_, t.y, 0);
        const int w = get_buf_width_zoom(reinterpret_cast<const unsigned char *>(t.text.data()), t.text.size(),
                                         ENCYCLOPEDIA_FONT, zoom);
        return {x, top, x + w, top + (big ? win_->default_font_len_y : win_->small_font_len_y)};
    }
    int tab_ = -1;
    window_info *win_ = nullptr;
};

// The limit is well below full white, so that dimmer pixels at the edges of letters still count.
bool is_whitish(rgb c) { return c.r > 180 && c.g > 180 && c.b > 180; }

} // namespace

TEST_F(HelpTabFrame, TheHelpPageShowsItsTextAndPictureAndThePictureChangesUnderThePointer)
{
    qd_gl_test::driver_allocations driver;
    ASSERT_EQ(encyclopedia_window.helppage, find_encyc_page("HelpPage"));
    // The corner of the screen is outside the tab, so the first frame shows the normal picture and
    // not the hover one.
    point_at(0, 0);
    draw_frame();
    const box title = where(text("Help"));
    EXPECT_GT(count(title.x0, title.y0, title.x1, title.y1, is_whitish), 10) << "the title in white";
    // The strip beside the title must be empty, which shows that the text ends where its measured
    // width says.
    EXPECT_EQ(count(title.x1 + 2, title.y0, title.x1 + 40, title.y1, is_whitish), 0) << "nothing right of it";
    const encyc_image &picture = help_page().images.at(0);
    const int left = win_->cur_x + encyc_window_x(win_, picture.x, picture.x_big, picture.x_small);
    const int right = win_->cur_x + encyc_window_x(win_, picture.end_x, picture.end_x_big, picture.end_x_small);
    const int top = win_->cur_y + encyc_window_top(win_, picture.y, 0);
    // Taken from the width and not from end_y, because the sides are scaled by different font
    // measures and the picture would otherwise not stay square.
    const int bottom = top + (right - left);   // a square picture keeps its shape
    const int cx = (left + right) / 2;
    const rgb sky = {230, 200, 40}, field = {150, 30, 40}, hover_sky = {40, 200, 60};
    // Samples at a quarter and three quarters of the height keep well away from the middle, where
    // the two colours meet. The tolerance of 30 allows for small differences in drawing.
    EXPECT_TRUE(near(at(cx, top + (bottom - top) / 4), sky, 30)) << "the upper half of the picture";
    EXPECT_TRUE(near(at(cx, top + 3 * (bottom - top) / 4), field, 30)) << "its lower half";
    EXPECT_FALSE(near(at(cx, bottom + 4), field, 30)) << "below the picture";
    // The pointer is put on the very pixel that showed the sky before, so a change of colour there
    // can come only from the hover picture.
    point_at(cx, top + (bottom - top) / 4);
    draw_frame();
    EXPECT_TRUE(near(at(cx, top + (bottom - top) / 4), hover_sky, 30)) << "the hover picture in its place";
}

TEST_F(HelpTabFrame, AClickOnALinkTurnsThePageAfterTheNextFrameAndOnEmptySpaceChangesNothing)
{
    qd_gl_test::driver_allocations driver;
    const box link = where(text("Encyclopedia"));
    // A few pixels inside the left edge and halfway down the line, so that rounding at the borders
    // cannot put the pointer beside the link.
    const int mx = link.x0 + 3, my = (link.y0 + link.y1) / 2;
    point_at(mx, my);
    draw_frame();
    EXPECT_EQ(click_in_windows(mx, my, CLICK_LEFT), tab_);
    // The click is taken at once but the page is turned while drawing, so the page is checked both
    // before and after the frame.
    EXPECT_EQ(encyclopedia_window.helppage, find_encyc_page("HelpPage")) << "not before the next frame";
    draw_frame();
    EXPECT_EQ(encyclopedia_window.helppage, find_encyc_page("index"));

    const int before = encyclopedia_window.helppage;
    // An empty place near the bottom right corner, measured from the window's real size and still
    // inside it, so the click does go to the tab.
    point_at(win_->cur_x + win_->len_x - 60, win_->cur_y + win_->len_y - 30);
    draw_frame();
    click_in_windows(mouse_x, mouse_y, CLICK_LEFT);
    // This frame is needed: a wrongly taken link would change the page only now, and without it
    // the check would pass whatever the click did.
    draw_frame();
    EXPECT_EQ(encyclopedia_window.helppage, before);
}
