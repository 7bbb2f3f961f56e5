// books/book_window.h: the window that shows one book at a time: two facing pages on an open book for the
// book look, one page on a sheet for the paper look, and under them a row of links (previous, close,
// next and up to eight page numbers). Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "books/book.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"

namespace quenvar_dovri {

// One clickable text of the link row.
struct TextLink {
    int target;           // the page to turn to, -1 for the close mark
    std::string text;
    int x0, x1, y0, y1;   // the hit box [x0, x1) x [y0, y1) in window coordinates
    float zoom;
    bool hover = false;

    TextLink(int target, const char *text, int x, int y, float zoom, hor_alignment alignment);
    void display() const;
};

class BookWindow {
public:
    // Unscaled pixels, multiplied by the window's UI scale and rounded where used.
    static constexpr int x_offset_book = 41;
    static constexpr int y_offset_book = 29;
    static constexpr int x_half_book = 244;
    static constexpr int page_width_book = 212;
    static constexpr int page_height_book = 240;
    static constexpr int x_offset_paper = 32;
    static constexpr int y_offset_paper = 39;
    static constexpr int page_width_paper = 264;
    static constexpr int page_height_paper = 320;

    int book_win = -1;    // the book-look window, -1 until first made
    int paper_win = -1;   // the paper window, -1 until first made
    texture_handle book_texture = TEXTURE_HANDLE_NONE;
    texture_handle paper_texture = TEXTURE_HANDLE_NONE;
    int book_id = -1;     // the book shown, or last shown
    int margin = 0;
    int link_row_height = 0;
    std::vector<TextLink> links;

    // Shows the book in the window of its look, making that window on first use; select_window's result.
    int display(Book &book);
    // The book shown, from the collection; null when it holds none of that id.
    Book *get_book();
    void add_links(window_info *window);

    int display_handler(window_info *window);
    int click_handler(window_info *window, int x, int y, uint32_t flags);
    int mouseover_handler(int x, int y);
    int ui_scale_handler(window_info *window);
    int font_change_handler(window_info *window, font_cat category);

    static int static_display_handler(window_info *window);
    static int static_click_handler(window_info *window, int x, int y, uint32_t flags);
    static int static_mouseover_handler(window_info *window, int x, int y);
    static int static_ui_scale_handler(window_info *window);
    static int static_font_change_handler(window_info *window, font_cat category);

private:
    bool book_look(const window_info *window) const;
};

} // namespace quenvar_dovri
