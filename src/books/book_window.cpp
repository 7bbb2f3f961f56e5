// The book and paper windows: their sizes at a UI scale, the background, the pages, the link row and page
// turning by click.
#include "books/book_window.h"

#include <GL/gl.h>

#include <cmath>
#include <string>

#include "books/book_collection.h"
#include "core/asc.h"
#include "core/extendedexception.h"
#include "core/loop_state.h"
#include "ui/named_colours.h"

namespace quenvar_dovri {

namespace {

constexpr uint32_t book_window_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE |
                                       WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                                       WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
static_assert(book_window_flags == 0x6E33);

// The window sizes at scale 1, without the link row.
constexpr int book_window_width = 530, book_window_height = 300;
constexpr int paper_window_width = 330, paper_window_height = 400;
constexpr int link_edge = 10;   // the arrows' distance from the window's sides

int round_half_away(float value) { return static_cast<int>(std::lround(value)); }

const Font &ui_font(float zoom) { return FontManager::get_instance().get(UI_FONT, zoom); }

// BookWindow::display sets window->data before it sets the handlers. Where it is null, the static
// handlers below do nothing and return 0.
BookWindow *owner_of(const window_info *window)
{
    return window != nullptr ? static_cast<BookWindow *>(window->data) : nullptr;
}

} // namespace

TextLink::TextLink(int target, const char *text, int x, int y, float zoom, hor_alignment alignment)
    : target(target), text(text), y0(y), zoom(zoom)
{
    const float font_zoom = zoom * font_scales[UI_FONT];
    const Font &font = ui_font(zoom);
    y1 = y + font.height(font_zoom);
    const int w = font.line_width(reinterpret_cast<const unsigned char *>(this->text.data()), this->text.size(),
                                  font_zoom);
    // x is the left edge, the middle or the right edge, by alignment: for a text 20 wide and x 100
    // the box runs from 100 to 120, from 90 to 110, or from 80 to 100.
    x0 = alignment == LEFT ? x : alignment == CENTER ? x - w / 2 : x - w;
    x1 = x0 + w;
}

void TextLink::display() const
{
    TextDrawOptions options;
    options.zoom = font_scales[UI_FONT] * zoom;
    const gui_rgb &colour = hover ? gui_bright_color : gui_color;
    options.foreground_color[0] = colour.r;
    options.foreground_color[1] = colour.g;
    options.foreground_color[2] = colour.b;
    ui_font(zoom).draw(reinterpret_cast<const unsigned char *>(text.data()), text.size(), x0, y0, options, 0, 0);
}

bool BookWindow::book_look(const window_info *window) const
{
    return window != nullptr && window->window_id == book_win;
}

// The book is looked up by id on each use instead of being kept as a pointer, as the collection
// can forget a server book while the window remains. The collection's exception becomes null here.
Book *BookWindow::get_book()
{
    try {
        return &BookCollection::get_instance().get_book(book_id);
    } catch (const ExtendedException &) {
        return nullptr;
    }
}

int BookWindow::display(Book &book)
{
    if (book_texture == TEXTURE_HANDLE_NONE)
        book_texture = load_texture_cached("textures/book1.dds", TEXTURE_KIND_IMAGE);
    if (paper_texture == TEXTURE_HANDLE_NONE)
        paper_texture = load_texture_cached("textures/paper1.dds", TEXTURE_KIND_IMAGE);
    hide_window(book_win);
    hide_window(paper_win);
    // A reference to the member, so that create_window's result is stored at once:
    // ui_scale_handler runs next and tells the look by comparing the window's id with book_win. It
    // also finds the book through book_id, which is therefore set first.
    int &win_id = book.paper_type == Book::BOOK ? book_win : paper_win;
    if (win_id < 0) {
        book_id = book.id;
        win_id = create_window(book.title.c_str(), -1, 0, 100, 100, 0, 0, book_window_flags);
        if (window_info *window = window_from_id(win_id)) {
            window->data = this;
            ui_scale_handler(window);
        }
        set_window_handlers(win_id, {
            .display = static_display_handler,
            .click = static_click_handler,
            .mouseover = static_mouseover_handler,
            .ui_scale = static_ui_scale_handler,
            .font_change = static_font_change_handler,
        });
    } else {
        window_info *window = window_from_id(win_id);
        // The same window serves the next book, so title and links are renewed. book_id is set
        // before add_links, which finds the book by it. A book not yet laid out gets its links
        // again from display_handler.
        if (window != nullptr && book_id != book.id) {
            safe_strncpy(window->window_name, book.title.c_str(), sizeof window->window_name);
            book_id = book.id;
            add_links(window);
        }
        show_window(win_id);
    }
    return select_window(win_id);
}

// Sizes the window as the look's size at its scale plus the link row with a margin above and
// below. At scale 1.5 the book look is 795 wide and 450 + row + 6 high. The margin and row height
// stay in the members, and display_handler and add_links place by them, so this has to run before
// either.
int BookWindow::ui_scale_handler(window_info *window)
{
    const float s = window->current_scale;
    margin = round_half_away(2 * s);
    link_row_height = ui_font(s).height(s * font_scales[UI_FONT]);
    const bool book = book_look(window);
    const int width = book ? book_window_width : paper_window_width;
    const int height = book ? book_window_height : paper_window_height;
    resize_window(window->window_id, round_half_away(width * s),
                  round_half_away(height * s) + link_row_height + 2 * margin);
    if (Book *shown = get_book())
        shown->lay_out_again();
    return 1;
}

int BookWindow::font_change_handler(window_info *window, font_cat category)
{
    // The link row's height comes from the UI font, so the window is sized anew; the book font
    // touches only the pages.
    if (category == UI_FONT)
        return ui_scale_handler(window);
    if (category != BOOK_FONT)
        return 0;
    Book *shown = get_book();
    if (shown == nullptr)
        return 0;
    shown->lay_out_again();
    return 1;
}

int BookWindow::display_handler(window_info *window)
{
    Book *book = get_book();
    if (book == nullptr) {
        hide_window(window->window_id);
        return 0;
    }
    const float s = window->current_scale;
    const bool look = book_look(window);
    // Layout waits until the window is drawn. At scale 1.5 a page of the book look is 318 by 360.
    // The links follow, since the number of pages and the current page can have changed.
    if (!book->laid_out) {
        book->update_layout(round_half_away((look ? page_width_book : page_width_paper) * s),
                            round_half_away((look ? page_height_book : page_height_paper) * s), s);
        add_links(window);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(look ? book_texture : paper_texture);
    const int bottom = window->len_y - (link_row_height + 2 * margin);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, 0);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(window->len_x, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(window->len_x, 0);
    glEnd();

    glPushMatrix();
    glTranslatef(static_cast<float>(round_half_away((look ? x_offset_book : x_offset_paper) * s)),
                 static_cast<float>(round_half_away((look ? y_offset_book : y_offset_paper) * s)), 0.0f);
    book->display(s);
    glPopMatrix();
    // Links are in window coordinates, so they are drawn after the page offset is popped.
    for (const TextLink &link : links)
        link.display();
    return 1;
}

// Targets are counted from current_page, so the row is built anew after a turn, a layout or a
// change of book. One step in the book look is two pages, from one left page to the next.
void BookWindow::add_links(window_info *window)
{
    links.clear();
    const Book *book = get_book();
    if (book == nullptr)
        return;
    const float s = window->current_scale;
    const int w = window->len_x, h = window->len_y;
    const int step = book_look(window) ? 2 : 1;
    const int count = static_cast<int>(book->pages.size());
    const int current = book->current_page;
    const int y = h - margin - link_row_height;
    if (current - step >= 0)
        links.emplace_back(current - step, "<-", round_half_away(link_edge * s), y, s, LEFT);
    links.emplace_back(-1, "[X]", w / 2, y, s, CENTER);
    if (current + step < count)
        links.emplace_back(current + step, "->", w - round_half_away(link_edge * s), y, s, RIGHT);
    const unsigned char arrow[] = {'<', '-'};
    const int arrow_width = ui_font(s).line_width(arrow, sizeof arrow, s * font_scales[UI_FONT]);
    // A tenth of the width between the arrows: at width 530, scale 1 and arrows 16 wide, (530 - 20
    // - 32) * 0.1 is 47.8, rounded to 48. The furthest numbers then stand 192 from the middle.
    const int gap = round_half_away((w - 20 * s - 2 * arrow_width) * 0.1f);
    // 0 is left out, as the close mark stands there. Targets count from 0 and labels from 1: from
    // page 6 in the book look the first number on the right has target 8 and reads 9, the number
    // add_page gave that page.
    for (int l : {-4, -3, -2, -1, 1, 2, 3, 4}) {
        const int target = current + l * step;
        if (target >= 0 && target < count)
            links.emplace_back(target, std::to_string(target + 1).c_str(), w / 2 + l * gap, y, s, CENTER);
    }
}

int BookWindow::mouseover_handler(int x, int y)
{
    for (TextLink &link : links)
        link.hover = link.x0 <= x && x < link.x1 && link.y0 <= y && y < link.y1;
    return 0;
}

int BookWindow::click_handler(window_info *window, int x, int y, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    Book *book = get_book();
    if (book == nullptr)
        return 0;
    for (const TextLink &link : links) {
        if (x < link.x0 || x >= link.x1 || y < link.y0 || y >= link.y1)
            continue;
        if (link.target < 0) {
            hide_window(window->window_id);
        } else {
            book->turn_to_page(link.target);
            // add_links clears the list this loop runs over and leaves link dangling, so nothing
            // may use it after this call and the return has to follow.
            add_links(window);
        }
        return 1;
    }
    return 0;
}

// The window's handlers are plain functions; this one and the four below find their BookWindow
// through window->data and pass the call on.
int BookWindow::static_display_handler(window_info *window)
{
    BookWindow *self = owner_of(window);
    return self != nullptr ? self->display_handler(window) : 0;
}

int BookWindow::static_click_handler(window_info *window, int x, int y, uint32_t flags)
{
    BookWindow *self = owner_of(window);
    return self != nullptr ? self->click_handler(window, x, y, flags) : 0;
}

int BookWindow::static_mouseover_handler(window_info *window, int x, int y)
{
    BookWindow *self = owner_of(window);
    return self != nullptr ? self->mouseover_handler(x, y) : 0;
}

int BookWindow::static_ui_scale_handler(window_info *window)
{
    BookWindow *self = owner_of(window);
    return self != nullptr ? self->ui_scale_handler(window) : 0;
}

int BookWindow::static_font_change_handler(window_info *window, font_cat category)
{
    BookWindow *self = owner_of(window);
    return self != nullptr ? self->font_change_handler(window, category) : 0;
}

} // namespace quenvar_dovri
