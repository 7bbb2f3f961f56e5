// books/encyclopedia.h: the encyclopedia's pages, read once at start-up from the index file of the
// language's "Encyclopedia" folder and the category files it names, and the title index built from their
// links; the three common page handlers that draw a page and follow its links (the help tab, the
// encyclopedia tab and the skills tab use them, each with its own page and scroll bar), and the two tabs
// of the help window that this module fills. Main thread only.
//
// A page position has a horizontal part of three numbers (base pixels, where one default character is 11
// wide; default characters; small characters) and a vertical part in base pixels (a default line is 18
// high, a small one 15); the display turns them into window pixels with the window's font metrics.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/textures.h"
#include "ui/context_menu.h"
#include "ui/font.h"

struct window_info;

constexpr int MAX_ENCYC_PAGES = 1000;
constexpr int MAX_ENCYC_CATEGORIES = 100;
constexpr int ENCYC_TEXT_DEFAULT = 1;   // a text node's size: the default font
constexpr int ENCYC_TEXT_SMALL = 0;

// One run of text on one line; a link when ref is set.
struct encyc_text {
    int x = 0, x_big = 0, x_small = 0, y = 0;
    int size = ENCYC_TEXT_SMALL;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    std::string text;   // ISO-8859-1
    std::string ref;    // the link target, empty for plain text
};

// One picture, from its left edge (x, x_big, x_small) to its end and from y to end_y.
struct encyc_image {
    int x = 0, x_big = 0, x_small = 0;
    int end_x = 0, end_x_big = 0, end_x_small = 0;
    texture_handle id = TEXTURE_HANDLE_NONE;
    int y = 0, end_y = 0;
    bool mouseover = false;   // the hover picture of the picture before it
    float u = 0.0f, v = 0.0f, u_end = 0.0f, v_end = 0.0f;
};

struct encyc_page {
    std::string name;   // empty when the Page element has none
    std::vector<encyc_text> texts;
    std::vector<encyc_image> images;
    int max_y = 0;      // after reading: the page's scroll length
};

// One entry of the title index: the page a title leads to and the root page it was reached from.
struct encyc_page_link {
    std::string ref;
    std::string title;
    int page = -1;
};

enum encyc_page_role : int { ENCYC_HELP_PAGE = 0, ENCYC_SKILLS_PAGE = 1, ENCYC_INDEX_PAGE = 2 };
extern const char *const index_name[3];   // "HelpPage", "newskills", "index"

struct encyclopedia_state {
    std::vector<encyc_page> Page;            // at most MAX_ENCYC_PAGES
    std::vector<std::string> Category;       // at most MAX_ENCYC_CATEGORIES
    std::vector<encyc_page_link> raw_page_links;   // every link with a target and a title; consumed by the index
    std::vector<encyc_page_link> page_links;       // the title index
    int page_index[3] = {-1, -1, -1};        // the pages of index_name, once the index is built
};
extern encyclopedia_state encyclopedia;

// The index of the last page read, -1 while none.
inline int numpage() { return static_cast<int>(encyclopedia.Page.size()) - 1; }

void ReadXML(const char *filename);
void FreeXML();
// The first page whose name equals `name` ignoring case, -1 for none.
int find_encyc_page(const std::string &name);
// Fills page_index and turns the raw links that the "index" page reaches into the title index.
void build_encyclopedia_title_index();

// The common handlers of every window that shows a page: the page index and the scroll bar are the
// caller's. The display follows a link that a left click found during the frame before.
int common_encyclopedia_display_handler(window_info *window, int page, int scroll_id);
int common_encyclopedia_mouseover_handler(window_info *window, int mx, int my);
int common_encyclopedia_click_handler(window_info *window, int mx, int my, uint32_t flags, int *page, int scroll_id);
// Window pixels of a page position in the window's font metrics with its scroll bar at scroll_pos.
int encyc_window_x(const window_info *win, int x, int x_big, int x_small);
int encyc_window_top(const window_info *win, int y, int scroll_pos);
// What every page window does alike: its minimum size from its font metrics, its scroll bar at its right
// edge, and its UI-scale and font-change handlers (which set the minimum size).
void set_page_window_min_size(const window_info *win);
// Makes `window` a page window with these display, click and resize handlers showing `page`: the help
// window's scale and the encyclopedia font, the shared mouse-over, UI-scale and font handlers, its minimum
// size and a scroll bar at its right edge. The scroll bar's id, or -1 for a bad window.
int set_up_page_window(int window, int page, int (*display)(window_info *),
                       int (*click)(window_info *, int, int, uint32_t), int (*resize)(window_info *, int, int));
void place_page_scrollbar(const window_info *win, int scroll_id);
int ui_scale_page_handler(window_info *win);
int change_page_font_handler(window_info *win, font_cat cat);
// The scroll length of a page, 0 for an index outside the pages.
int encyc_scroll_length(int page);

// The help window's tabs: its code makes each tab's window and hands it over.
void fill_encyclopedia_win(int window);
void fill_help_win(int window);

// The two tabs' state, which the handlers and tests read.
struct encyclopedia_window_state {
    int encyclopedia_win = -1;
    int encyclopedia_scroll_id = 0;
    int currentpage = 0;
    int helppage = -1;
    int help_win = -1;
    int help_menu_scroll_id = 0;
    std::vector<int> book_marks;     // indexes into page_links, at most 10
    std::vector<int> found_links;    // the last search's results, at most 25
    std::string last_search;
    bool have_last_search = false;
    bool repeat_search = false;
    bool show_cm_help = false;
    size_t cm_encycl = CM_INIT_VALUE;       // the tab's menu, made once
    size_t cm_encycl_res = CM_INIT_VALUE;   // the menu of search results, when a search found several
};
extern encyclopedia_window_state encyclopedia_window;

// The search and the menus of the encyclopedia tab.
void find_page(const char *text);
void open_page(int index);
int cm_encycl_handler(window_info *win, int widget_id, int mx, int my, int option);
int cm_encycl_res_handler(window_info *win, int widget_id, int mx, int my, int option);
void cm_encycl_pre_show_handler(window_info *win, int widget_id, int mx, int my, window_info *cm_win);
// The handlers of the encyclopedia tab that its menu and keys reach.
int keypress_encyclopedia_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                                  uint16_t key_mod);
