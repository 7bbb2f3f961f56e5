// The page windows: drawing a page in the window's font metrics, following its links, and the help
// window's two tabs that show pages: the help tab and the encyclopedia tab with its search and bookmarks.
#include "books/encyclopedia.h"

#include <GL/gl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>

#include "chat/notepad_popup.h"
#include "core/print_sink.h"
#include "chat/url.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "options/keys.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

// Draws encyclopedia pages, follows their links, and runs the search and bookmarks of the
// encyclopedia tab. Mouse-over and left click only note the pointer in one state shared by the
// page windows; the display finds the link under it while drawing and, if a click is waiting,
// calls the window's click handler without flags to follow it. It then wipes that state, so a
// noted position serves one display only. Search results and bookmarks are indexes into the title
// index, which fill_encyclopedia_win has built when it first makes the tab's menu.
encyclopedia_window_state encyclopedia_window;

namespace {

constexpr float base_char_width = 11.0f, base_line_height = 18.0f;
constexpr int scroll_step = 30;
constexpr size_t max_bookmarks = 10;
constexpr size_t max_found_links = 25;
constexpr uint16_t search_key_mask = 0x4fc3;
constexpr const char *search_hint = "Right-click for search and bookmark options";

// What every page window shares: the pointer seen by the last mouse-over, a left click for the next
// display, and the link under the pointer that the display found.
struct page_pointer_state {
    int local_mouse_x = -1, local_mouse_y = -1;
    bool local_click = false;
    bool have_mouseover_link = false;
    std::string mouseover_ref;
};
page_pointer_state pointer;

input_popup ipu_encycl;

auto &ew = encyclopedia_window;

// Window pixels of a page position, from the window's font metrics.
struct page_metrics {
    float ex = 1.0f, ey = 1.0f;
    int scroll = 0;
    const window_info *win = nullptr;

    // Each part has its own unit. With default characters 22 pixels wide and small ones 16, ex is
    // 2, and x 100, x_big 3 and x_small 2 give 66 + 200 + 32 = 298.
    int left(int x, int x_big, int x_small) const
    {
        return win->default_font_max_len_x * x_big + static_cast<int>(static_cast<float>(x) * ex + 0.5f) +
               win->small_font_max_len_x * x_small;
    }
    int top(int y) const
    {
        return static_cast<int>(static_cast<float>(y - 2) * ey + 2.0f * win->current_scale + 0.5f) - scroll;
    }
};

page_metrics metrics_at(const window_info *win, int scroll_pos)
{
    page_metrics m;
    m.win = win;
    m.ex = static_cast<float>(win->default_font_max_len_x) / base_char_width;
    m.ey = static_cast<float>(win->default_font_len_y) / base_line_height;
    // The scroll bar counts base pixels, like the page's scroll length, so its position is scaled
    // too: 30 becomes 60 when ey is 2.
    m.scroll = static_cast<int>(static_cast<float>(std::max(0, scroll_pos)) * m.ey + 0.5f);
    return m;
}

page_metrics metrics_of(const window_info *win, int scroll_id)
{
    return metrics_at(win, vscrollbar_get_pos(win->window_id, static_cast<uint32_t>(scroll_id)));
}

// The edges do not count as inside. A pointer of (-1, -1), meaning none, cannot hit, because both
// callers skip whatever starts at or above the window's top edge.
bool pointer_inside(int left, int top, int right, int bottom)
{
    return left < pointer.local_mouse_x && pointer.local_mouse_x < right && top < pointer.local_mouse_y &&
           pointer.local_mouse_y < bottom;
}

void draw_page_text(const window_info *win, const page_metrics &m, const encyc_text &node)
{
    const bool big = node.size == ENCYC_TEXT_DEFAULT;
    const int line = big ? win->default_font_len_y : win->small_font_len_y;
    const float zoom = big ? win->current_scale : win->current_scale_small;
    const auto *text = reinterpret_cast<const unsigned char *>(node.text.data());
    const int width = get_buf_width_zoom(text, node.text.size(), win->font_category, zoom);
    const int top = m.top(node.y);
    // Lines show whole or not at all: one that starts at or above the window's top, or reaches its
    // bottom, is left out, and its link cannot be hit either.
    if (top <= 0)
        return;
    const int bottom = top + line;
    if (bottom >= win->len_y)
        return;
    const int x = m.left(node.x, node.x_big, node.x_small);
    if (!node.ref.empty()) {
        glColor3f(0.5f, 0.5f, 0.5f);
        // The underline is plain colour, so texturing goes off for it and must be back on before
        // the text is drawn.
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_LINES);
        glVertex2i(x + 4, bottom);
        glVertex2i(x + width - 4, bottom);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        if (pointer_inside(x, top, x + width, bottom)) {
            pointer.have_mouseover_link = true;
            pointer.mouseover_ref = node.ref;
            glColor3f(0.3f, 0.6f, 1.0f);
        } else {
            glColor3f(node.r, node.g, node.b);
        }
    } else {
        glColor3f(node.r, node.g, node.b);
    }
    draw_text(x, top, text, node.text.size(), win->font_category, TDO_MAX_WIDTH, win->len_x - x, TDO_MAX_LINES, 1,
              TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

void textured_quad(const encyc_image &image, int left, int top, int right, int bottom)
{
    bind_texture(image.id);
    glBegin(GL_QUADS);
    glTexCoord2f(image.u, image.v_end);
    glVertex3i(left, bottom, 0);
    glTexCoord2f(image.u, image.v);
    glVertex3i(left, top, 0);
    glTexCoord2f(image.u_end, image.v);
    glVertex3i(right, top, 0);
    glTexCoord2f(image.u_end, image.v_end);
    glVertex3i(right, bottom, 0);
    glEnd();
}

void draw_page_images(const window_info *win, const page_metrics &m, const std::vector<encyc_image> &images)
{
    // The texts drawn before left their colour behind, which would tint the pictures.
    glColor3f(1.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < images.size(); ++i) {
        const encyc_image &image = images[i];
        if (image.mouseover)
            continue;
        const int top = m.top(image.y);
        if (top <= 0)
            continue;
        const int left = m.left(image.x, image.x_big, image.x_small);
        const int right = m.left(image.end_x, image.end_x_big, image.end_x_small);
        // The height is worked out from the scaled width and not from the line height, which keeps
        // the proportions when a font's width and height grow differently: 100 by 50 base pixels
        // drawn 200 wide come out 100 high.
        const float ratio = image.end_x > image.x ? static_cast<float>(image.end_y - image.y) /
                                                        static_cast<float>(image.end_x - image.x)
                                                  : 1.0f;
        const int bottom = top + static_cast<int>(ratio * static_cast<float>(right - left) + 0.5f);
        if (bottom >= win->len_y)
            continue;
        // A hover picture directly follows the picture it belongs to. It is drawn in that one's
        // stead and in the same rectangle, which is why the loop skips it as an entry of its own.
        const bool hover = i + 1 < images.size() && images[i + 1].mouseover && pointer_inside(left, top, right, bottom);
        textured_quad(hover ? images[i + 1] : image, left, top, right, bottom);
    }
}

void show_page(int *page, int target, int window_id, int scroll_id)
{
    *page = target;
    vscrollbar_set_pos(window_id, static_cast<uint32_t>(scroll_id), 0);
    vscrollbar_set_bar_len(window_id, static_cast<uint32_t>(scroll_id), encyc_scroll_length(target));
}

bool is_web_link(const std::string &ref)
{
    return strncasecmp(ref.c_str(), "http://", 7) == 0 || strncasecmp(ref.c_str(), "https://", 8) == 0;
}

// ---- The encyclopedia tab ----

int display_encyclopedia_handler(window_info *win)
{
    common_encyclopedia_display_handler(win, ew.currentpage, ew.encyclopedia_scroll_id);
    // Option 2 of the menu only sets the flag; the search runs here, after the page is drawn, and
    // the flag is cleared so that it runs once.
    if (ew.repeat_search && ew.have_last_search) {
        const std::string text = ew.last_search;
        find_page(text.c_str());
        ew.repeat_search = false;
    }
    if (ew.show_cm_help) {
        const auto *hint = reinterpret_cast<const unsigned char *>(search_hint);
        draw_text(0, win->len_y + 10, hint, std::char_traits<char>::length(search_hint), UI_FONT, TDO_MAX_WIDTH,
                  window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
                  static_cast<double>(0.785f * win->current_scale), TDO_END);
        ew.show_cm_help = false;
    }
    return 1;
}

int click_encyclopedia_handler(window_info *win, int mx, int my, uint32_t flags)
{
    return common_encyclopedia_click_handler(win, mx, my, flags, &ew.currentpage, ew.encyclopedia_scroll_id);
}

int mouseover_encyclopedia_handler(window_info *win, int mx, int my)
{
    if (my > 0)
        ew.show_cm_help = true;
    return common_encyclopedia_mouseover_handler(win, mx, my);
}

int resize_encyclopedia_handler(window_info *win, int, int)
{
    place_page_scrollbar(win, ew.encyclopedia_scroll_id);
    return 0;
}

void find_page_callback(const char *text, void *)
{
    // A null text counts as an empty one, which find_page matches with every title.
    // have_last_search tells that case from no search at all.
    ew.last_search = text != nullptr ? text : "";
    ew.have_last_search = true;
    find_page(ew.last_search.c_str());
}

void open_search_prompt(int mx, int my)
{
    close_ipu(&ipu_encycl);
    init_ipu(&ipu_encycl, ew.encyclopedia_win, 21, 1, 22, nullptr, find_page_callback);
    ipu_encycl.x = mx;
    ipu_encycl.y = my;
    display_popup_win(&ipu_encycl, encycl_search_prompt_str);
    if (window_info *popup = window_from_id(ipu_encycl.popup_win))
        popup->opaque = 1;
}

// The first title-index entry that leads to the current page, -1 for none.
int current_page_link()
{
    if (ew.currentpage < 0 || ew.currentpage > numpage())
        return -1;
    const std::string &name = encyclopedia.Page[static_cast<size_t>(ew.currentpage)].name;
    for (size_t i = 0; i < encyclopedia.page_links.size(); ++i)
        if (strcasecmp(encyclopedia.page_links[i].ref.c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

void rebuild_encyclopedia_menu()
{
    cm_set(ew.cm_encycl, cm_encycl_base_str, nullptr);
    if (ew.book_marks.empty())
        return;
    cm_add(ew.cm_encycl, "--", nullptr);
    for (int mark : ew.book_marks)
        cm_add(ew.cm_encycl, encyclopedia.page_links[static_cast<size_t>(mark)].title.c_str(), nullptr);
}

void make_opaque(window_info *cm_win)
{
    if (cm_win != nullptr)
        cm_win->opaque = 1;
}

void cm_encycl_res_pre_show_handler(window_info *, int, int, int, window_info *cm_win) { make_opaque(cm_win); }

// ---- The help tab ----

int display_help_handler(window_info *win)
{
    return common_encyclopedia_display_handler(win, ew.helppage, ew.help_menu_scroll_id);
}

int click_help_handler(window_info *win, int mx, int my, uint32_t flags)
{
    return common_encyclopedia_click_handler(win, mx, my, flags, &ew.helppage, ew.help_menu_scroll_id);
}

int resize_help_handler(window_info *win, int, int)
{
    place_page_scrollbar(win, ew.help_menu_scroll_id);
    return 0;
}

} // namespace

void set_page_window_min_size(const window_info *win)
{
    // The font with the larger need decides: with default characters 11 wide and small ones 8, 46
    // * 11 = 506 beats 63 * 8 = 504.
    const int width = std::max(46 * win->default_font_max_len_x, 63 * win->small_font_max_len_x);
    const int height = std::max(20 * win->default_font_len_y, 24 * win->small_font_len_y);
    set_window_min_size(win->window_id, width, height);
}

void place_page_scrollbar(const window_info *win, int scroll_id)
{
    widget_resize(win->window_id, static_cast<uint32_t>(scroll_id), static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(std::max(0, win->len_y)));
    // In a window narrower than the bar the difference is negative, and casting -5 to uint16_t
    // would give 65531; hence the lower bound of 0 before the cast.
    widget_move(win->window_id, static_cast<uint32_t>(scroll_id),
                static_cast<uint16_t>(std::max(0, win->len_x - win->box_size)), 0);
}

int ui_scale_page_handler(window_info *win)
{
    set_page_window_min_size(win);
    return 1;
}

int change_page_font_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    set_page_window_min_size(win);
    return 1;
}

int encyc_window_x(const window_info *win, int x, int x_big, int x_small)
{
    return metrics_at(win, 0).left(x, x_big, x_small);
}

int encyc_window_top(const window_info *win, int y, int scroll_pos) { return metrics_at(win, scroll_pos).top(y); }

int common_encyclopedia_display_handler(window_info *win, int page, int scroll_id)
{
    pointer.have_mouseover_link = false;
    pointer.mouseover_ref.clear();
    if (page >= 0 && page <= numpage()) {
        const page_metrics m = metrics_of(win, scroll_id);
        const encyc_page &shown = encyclopedia.Page[static_cast<size_t>(page)];
        for (const encyc_text &node : shown.texts)
            draw_page_text(win, m, node);
        draw_page_images(win, m, shown.images);
    }
    // With the page drawn, the link under the pointer is known. Flags of 0 lead
    // common_encyclopedia_click_handler to its last branch, and going through the window's own
    // handler supplies the right page variable and scroll bar. The link must still be set during
    // this call, so it is cleared only afterwards.
    if (pointer.local_click && pointer.have_mouseover_link && win->click_handler != nullptr)
        win->click_handler(win, -1, -1, 0);
    pointer.local_click = false;
    pointer.have_mouseover_link = false;
    pointer.mouseover_ref.clear();
    // Hovering needs a new mouse-over call before the next display. Without the reset a link would
    // stay lit after the pointer left, or light up in another page window.
    pointer.local_mouse_x = pointer.local_mouse_y = -1;
    return 1;
}

int common_encyclopedia_mouseover_handler(window_info *, int mx, int my)
{
    pointer.local_mouse_x = mx;
    pointer.local_mouse_y = my;
    return 1;
}

int common_encyclopedia_click_handler(window_info *win, int mx, int my, uint32_t flags, int *page, int scroll_id)
{
    if (flags & CLICK_WHEEL_UP) {
        vscrollbar_scroll_up(win->window_id, static_cast<uint32_t>(scroll_id));
    } else if (flags & CLICK_WHEEL_DOWN) {
        vscrollbar_scroll_down(win->window_id, static_cast<uint32_t>(scroll_id));
    } else if (flags & CLICK_LEFT) {
        // Where the links lie is known only while drawing, so a left click is just noted and the
        // next display settles it; with no link there, the click is forgotten.
        pointer.local_click = true;
        pointer.local_mouse_x = mx;
        pointer.local_mouse_y = my;
    } else if (pointer.have_mouseover_link) {
        const std::string ref = pointer.mouseover_ref;
        // A web address goes to open_web_link. Any other target is taken as a page name, and an
        // unknown one leaves the page as it is.
        if (is_web_link(ref)) {
            open_web_link(ref.c_str());
        } else if (const int target = find_encyc_page(ref); target >= 0) {
            show_page(page, target, win->window_id, scroll_id);
        }
    }
    return 1;
}

void find_page(const char *text)
{
    if (text == nullptr)
        return;
    const size_t length = std::char_traits<char>::length(text);
    ew.found_links.clear();
    // An empty text matches every title, and collecting stops at 25. One hit then opens at once,
    // several go into a menu, and none leaves the page alone.
    for (size_t i = 0; i < encyclopedia.page_links.size() && ew.found_links.size() < max_found_links; ++i) {
        const std::string &title = encyclopedia.page_links[i].title;
        if (length == 0 || safe_strcasestr(title.c_str(), title.size(), text, length) != nullptr)
            ew.found_links.push_back(static_cast<int>(i));
    }
    if (ew.found_links.empty())
        return;
    if (ew.found_links.size() == 1) {
        open_page(ew.found_links[0]);
        return;
    }
    cm_destroy(ew.cm_encycl_res);
    const auto title_of = [](int link) { return encyclopedia.page_links[static_cast<size_t>(link)].title.c_str(); };
    // cm_create already takes the first title, so the loop adds from 1 on. Line n of the menu is
    // then found_links[n], which cm_encycl_res_handler counts on.
    ew.cm_encycl_res = cm_create(title_of(ew.found_links[0]), cm_encycl_res_handler);
    for (size_t i = 1; i < ew.found_links.size(); ++i)
        cm_add(ew.cm_encycl_res, title_of(ew.found_links[i]), nullptr);
    cm_set_pre_show_handler(ew.cm_encycl_res, cm_encycl_res_pre_show_handler);
    cm_show_direct(ew.cm_encycl_res, -1, -1);
}

void open_page(int index)
{
    if (index < 0 || index >= static_cast<int>(encyclopedia.page_links.size()))
        return;
    const encyc_page_link &link = encyclopedia.page_links[static_cast<size_t>(index)];
    const int target = find_encyc_page(link.ref);
    // The index takes its targets from the link elements without looking for the pages, so an
    // entry may name one that was not read; the tab then stays on its page.
    if (target < 0) {
        std::fprintf(stderr, "Weird, open_page(%lu) not found. [%s]\n", static_cast<unsigned long>(index),
                     link.title.c_str());
        return;
    }
    show_page(&ew.currentpage, target, ew.encyclopedia_win, ew.encyclopedia_scroll_id);
}

int cm_encycl_res_handler(window_info *, int, int, int, int option)
{
    // A later search without a hit empties found_links while this menu still exists, so the option
    // is checked against the list as it is now.
    if (option >= 0 && option < static_cast<int>(ew.found_links.size()))
        open_page(ew.found_links[static_cast<size_t>(option)]);
    return 1;
}

int cm_encycl_handler(window_info *, int, int mx, int my, int option)
{
    switch (option) {
    case 0: {
        // A missing "index" page leaves the page shown.
        const int index = encyclopedia.page_index[ENCYC_INDEX_PAGE];
        if (index >= 0 && index <= numpage())
            show_page(&ew.currentpage, index, ew.encyclopedia_win, ew.encyclopedia_scroll_id);
        break;
    }
    case 1:
        open_search_prompt(mx, my);
        break;
    case 2:
        if (ew.have_last_search)
            ew.repeat_search = true;
        break;
    case 3:
        if (ew.book_marks.size() < max_bookmarks) {
            if (const int link = current_page_link(); link >= 0) {
                ew.book_marks.push_back(link);
                rebuild_encyclopedia_menu();
            }
        }
        break;
    case 4: {
        const int link = current_page_link();
        const auto found = std::find(ew.book_marks.begin(), ew.book_marks.end(), link);
        if (link >= 0 && found != ew.book_marks.end()) {
            // The bookmarks after the removed one move up, so the menu is rebuilt to keep its
            // lines in step with the list.
            ew.book_marks.erase(found);
            rebuild_encyclopedia_menu();
        }
        break;
    }
    case 5:
        ew.book_marks.clear();
        rebuild_encyclopedia_menu();
        break;
    default:
        // Option 6 is the line between the commands and the bookmarks, so option 9 opens
        // book_marks[2].
        if (option >= 7 && option - 7 < static_cast<int>(ew.book_marks.size()))
            open_page(ew.book_marks[static_cast<size_t>(option - 7)]);
        break;
    }
    return 1;
}

void cm_encycl_pre_show_handler(window_info *, int, int, int, window_info *cm_win)
{
    const int link = current_page_link();
    const bool marked =
        link >= 0 && std::find(ew.book_marks.begin(), ew.book_marks.end(), link) != ew.book_marks.end();
    make_opaque(cm_win);
    cm_grey_line(ew.cm_encycl, 2, ew.have_last_search ? 0 : 1);
    // Adding and removing exclude each other here. Case 3 of cm_encycl_handler does not look for
    // duplicates itself; a page already marked has that line greyed, and so has any page once ten
    // are stored.
    if (marked) {
        cm_grey_line(ew.cm_encycl, 3, 1);
        cm_grey_line(ew.cm_encycl, 4, 0);
    } else {
        cm_grey_line(ew.cm_encycl, 3, ew.book_marks.size() >= max_bookmarks ? 1 : 0);
        cm_grey_line(ew.cm_encycl, 4, 1);
    }
    cm_grey_line(ew.cm_encycl, 5, ew.book_marks.empty() ? 1 : 0);
}

int keypress_encyclopedia_handler(window_info *, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                                  uint16_t key_mod)
{
    const bool bound = key_def_matches(K_MARKFILTER, key_code, static_cast<uint16_t>(key_mod & search_key_mask)) != 0;
    const bool slash = std::tolower(static_cast<unsigned char>(key_unicode & 0xff)) == '/';
    if (!bound && !slash)
        return 0;
    open_search_prompt(mx, my);
    return 1;
}

void fill_encyclopedia_win(int window)
{
    ew.encyclopedia_win = window;
    set_window_custom_scale(window, MW_HELP);
    set_window_font_category(window, ENCYCLOPEDIA_FONT);
    set_window_handlers(window, {
        .display = display_encyclopedia_handler,
        .click = click_encyclopedia_handler,
        .resize = resize_encyclopedia_handler,
        .ui_scale = ui_scale_page_handler,
        .font_change = change_page_font_handler,
    });
    // The bar is made without a size; place_page_scrollbar gives it size and place below, once the
    // window has been looked up.
    ew.encyclopedia_scroll_id = static_cast<int>(vscrollbar_add_extended(
        window, next_widget_id(), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, scroll_step, encyc_scroll_length(ew.currentpage)));
    if (const window_info *win = window_from_id(window)) {
        set_page_window_min_size(win);
        place_page_scrollbar(win, ew.encyclopedia_scroll_id);
    }
    // numpage() is the last index, so this holds for no page at all and for a single one. The tab
    // then keeps its display handler but gets no hint, search key or menu.
    if (numpage() < 1) {
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(cant_load_encycl), -1);
        return;
    }
    set_window_handlers(window, {
        .mouseover = mouseover_encyclopedia_handler,
        .keypress = keypress_encyclopedia_handler,
    });
    // When the menu already exists, the new window is just attached to it, and the bookmarks and
    // the title index stay as they are.
    if (cm_valid(ew.cm_encycl)) {
        cm_add_window(ew.cm_encycl, window);
        return;
    }
    ew.cm_encycl = cm_create(cm_encycl_base_str, cm_encycl_handler);
    cm_set_pre_show_handler(ew.cm_encycl, cm_encycl_pre_show_handler);
    cm_add_window(ew.cm_encycl, window);
    // Puts ipu_encycl into a defined state before the first open_search_prompt, which begins by
    // closing it.
    init_ipu(&ipu_encycl, -1, 1, 1, 1, nullptr, nullptr);
    build_encyclopedia_title_index();
}

int set_up_page_window(int window, int page, int (*display)(window_info *),
                       int (*click)(window_info *, int, int, uint32_t), int (*resize)(window_info *, int, int))
{
    set_window_custom_scale(window, MW_HELP);
    set_window_font_category(window, ENCYCLOPEDIA_FONT);
    set_window_handlers(window, {
        .display = display,
        .click = click,
        .mouseover = common_encyclopedia_mouseover_handler,
        .resize = resize,
        .ui_scale = ui_scale_page_handler,
        .font_change = change_page_font_handler,
    });
    const window_info *win = window_from_id(window);
    // The bar takes its size and place from the window, so without one no bar is made and -1 tells
    // the caller.
    if (win == nullptr)
        return -1;
    set_page_window_min_size(win);
    return static_cast<int>(vscrollbar_add_extended(
        window, next_widget_id(), nullptr, static_cast<uint16_t>(std::max(0, win->len_x - win->box_size)), 0,
        static_cast<uint16_t>(win->box_size), static_cast<uint16_t>(std::max(0, win->len_y)), 0, 1.0f, 0, scroll_step,
        encyc_scroll_length(page)));
}

void fill_help_win(int window)
{
    ew.help_win = window;
    // Looked up before the window is set up, since that needs the page for the bar's scroll
    // length. A missing help page is -1, which gives a length of 0 and an empty tab.
    ew.helppage = find_encyc_page(index_name[ENCYC_HELP_PAGE]);
    const int scroll_id = set_up_page_window(window, ew.helppage, display_help_handler, click_help_handler,
                                             resize_help_handler);
    if (scroll_id >= 0)
        ew.help_menu_scroll_id = scroll_id;
}
