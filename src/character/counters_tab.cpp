// The counters tab of the statistics window and the printing of categories into the chat.
#include "character/counters.h"

#include "character/stats.h"
#include "core/asc.h"
#include "render/gl_init.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

void say(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

int by_name(const Counter &a, const Counter &b)
{
    // A missing name compares as an empty one, so it sorts before the named entries in ascending
    // order.
    return strcasecmp(a.name != nullptr ? a.name : "", b.name != nullptr ? b.name : "");
}

// Compares instead of subtracting, because an unsigned difference such as 3 - 5 would wrap to a
// huge positive number.
int by_count(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

int sort_counter_func(int id, const Counter &a, const Counter &b)
{
    if (id < 1 || id > NUM_COUNTERS)
        return 0;
    const int s = sort_by[id - 1];
    // A negative order swaps the operands, which turns round the tie-breakers too: with -2, counts
    // 9 and 5 put 9 first, and two entries with equal counts come out in descending order of name.
    const Counter &x = s < 0 ? b : a;
    const Counter &y = s < 0 ? a : b;
    switch (std::abs(s)) {
    case 1:
        return by_name(x, y);
    case 2:
        if (const int c = by_count(x.n_session, y.n_session))
            return c;
        return by_name(x, y);
    case 3:
        if (const int c = by_count(x.n_total, y.n_total))
            return c;
        if (const int c = by_count(x.n_session, y.n_session))
            return c;
        return by_name(x, y);
    default:
        return 0;
    }
}

void sort_category(int id)
{
    if (id < 1 || id > NUM_COUNTERS || counters[id - 1] == nullptr)
        return;
    // The comparison yields 0 for an unsorted category, and the stable sort then leaves the
    // entries in the order they had. Entries that tie under an active order keep their places as
    // well.
    std::stable_sort(counters[id - 1], counters[id - 1] + entries[id - 1],
                     [id](const Counter &a, const Counter &b) { return sort_counter_func(id, a, b) < 0; });
}

void print_category(int id, int with_session)
{
    if (id < 1 || id > NUM_COUNTERS)
        return;
    char line[256];
    safe_snprintf(line, sizeof line, "%s:", cat_str[id - 1]);
    say(c_green2, line);
    for (int k = 0; k < entries[id - 1]; ++k) {
        const Counter &c = counters[id - 1][k];
        const char *name = c.name != nullptr ? c.name : "";
        if (!with_session)
            safe_snprintf(line, sizeof line, "%11u  %s", c.n_total, name);
        else if (c.n_session != 0)
            safe_snprintf(line, sizeof line, "%11u %11u  %s", c.n_session, c.n_total, name);
        else
            continue;
        say(c_grey1, line);
    }
}

// ---- The counters tab ----

namespace {

constexpr float small_zoom = 0.785f;
// Where each category's button stands in the selector, top to bottom, by category id - 1.
constexpr int category_slot[NUM_COUNTERS] = {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 2, 5, 14, 3, 4};

// The handlers work together through this one state: the mouseover handler notes what lies under
// the mouse, the click handler acts on those notes, and drawing turns a pending click into a
// selected row. The layout numbers are in window coordinates and come from set_content_widths().
struct counters_tab_state {
    int window = -1;
    uint32_t scroll_id = 0, multiselect_id = 0;
    int left_panel_width = 0, name_x_start = 0, name_x_end = 0, session_x_start = 0, session_x_end = 0;
    int total_x_start = 0, total_x_end = 0, step_y = 1, margin_y_len = 0, space_y = 0, num_lines = 0;
    int selected_entry = -1, mouse_clicked = 0, mouseover_entry_y = -1;
    int mouseover_name = 0, mouseover_session = 0, mouseover_total = 0, show_win_help = 0;
    size_t cm_id = CM_INIT_VALUE;
    int cm_selected_id = 0, cm_selected_entry = -1, cm_entry_count = 0, cm_floating_flag = 0;
};
counters_tab_state ctab;

float zoom_of(const window_info &win) { return small_zoom * win.current_scale; }
const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

int width_of(const window_info &win, const char *text)
{
    return get_buf_width_zoom(bytes(text), std::strlen(text), win.font_category, zoom_of(win));
}

int shown_category()
{
    const int choice = multiselect_get_selected(ctab.window, ctab.multiselect_id);
    // Clamped before the shift to a 1-based id, so a negative selection gives category 1 and the
    // result can index the arrays as id - 1 without a check.
    return std::clamp(choice, 0, NUM_COUNTERS - 1) + 1;
}

int scroll_pos() { return std::max(0, vscrollbar_get_pos(ctab.window, ctab.scroll_id)); }

void set_content_widths(window_info &win)
{
    counters_tab_state &t = ctab;
    const float zoom = zoom_of(win);
    const int c = get_max_char_width_zoom(win.font_category, zoom);
    const int h = c / 2;
    int widest = 0;
    for (const char *name : cat_str)
        widest = std::max(widest, calc_button_width(name, win.font_category, zoom));
    // With a widest button of 100 and a half character h of 5, the panel ends at 110 and names
    // start at 115. The number columns are laid out from the right edge instead, so a wider window
    // gives its extra room to the names.
    t.left_panel_width = 2 * h + widest;
    t.name_x_start = widest + 3 * h;
    t.name_x_end = t.name_x_start + width_of(win, "Name");
    t.total_x_end = win.len_x - win.box_size - h;
    t.total_x_start = t.total_x_end - width_of(win, "Total");
    // Twelve character widths are kept for the total; a 32-bit count has ten digits at most.
    t.session_x_end = t.total_x_end - 12 * c;
    t.session_x_start = t.session_x_end - width_of(win, "This Session");
    // At least 1, because num_lines and the context menu's row lookup divide by it.
    t.step_y = std::max(1, get_line_height(win.font_category, zoom));
    t.margin_y_len = static_cast<int>(1.5f * static_cast<float>(t.step_y));
    t.space_y = static_cast<int>(0.5f * static_cast<float>(t.step_y));
    // Whole rows that fit between the two margins and their padding: a height of 400 with a step
    // of 16 gives a margin of 24 and padding of 8, so (400 - 48 - 16) / 16 = 21 rows. A very low
    // window gives 0, not a negative count.
    t.num_lines = std::max(0, (win.len_y - 2 * t.margin_y_len - 2 * t.space_y) / t.step_y);
    const int button_h = static_cast<int>(30.0f * zoom + 0.5f), gap = static_cast<int>(2.0f * zoom + 0.5f);
    set_window_min_size(win.window_id, t.name_x_end + 24 * c + win.box_size + h,
                        2 * h + NUM_COUNTERS * button_h + (NUM_COUNTERS - 1) * gap);
}

void rebuild_selector(window_info &win)
{
    counters_tab_state &t = ctab;
    // The selection is read before the old widget is destroyed and put back at the end; otherwise
    // a resize or a change of scale would throw the user back to the first category.
    const int kept = t.multiselect_id != 0 ? multiselect_get_selected(win.window_id, t.multiselect_id) : 0;
    if (t.multiselect_id != 0)
        widget_destroy(win.window_id, t.multiselect_id);
    const float zoom = zoom_of(win);
    const int h = get_max_char_width_zoom(win.font_category, zoom) / 2;
    t.multiselect_id = multiselect_add_extended(win.window_id, next_widget_id(), nullptr, static_cast<uint16_t>(h),
                                                static_cast<uint16_t>(h), std::max(1, t.left_panel_width - 2 * h), 0,
                                                zoom, gui_color.r, gui_color.g, gui_color.b, gui_invert_color.r,
                                                gui_invert_color.g, gui_invert_color.b, 0);
    // The height is shared out evenly: 455 with h = 5 gives 30 per button, so slot 6 starts at
    // 180. The clamp below keeps a negative position from turning into a large one in the 16-bit
    // cast.
    const int spacing = (win.len_y - h) / NUM_COUNTERS;
    for (int i = 0; i < NUM_COUNTERS; ++i)
        multiselect_button_add_extended(win.window_id, t.multiselect_id, 0,
                                        static_cast<uint16_t>(std::max(0, spacing * category_slot[i])), 0, cat_str[i],
                                        zoom, i == 0);
    multiselect_set_selected(win.window_id, t.multiselect_id, std::max(kept, 0));
}

void place_widgets(window_info &win)
{
    counters_tab_state &t = ctab;
    // set_content_widths() must have run before this, since the selector, the scrollbar and the
    // menu region all use its measurements.
    rebuild_selector(win);
    widget_resize(win.window_id, t.scroll_id, static_cast<uint16_t>(win.box_size),
                  static_cast<uint16_t>(std::max(0, win.len_y - 2 * t.margin_y_len)));
    widget_move(win.window_id, t.scroll_id, static_cast<uint16_t>(std::max(0, win.len_x - win.box_size)),
                static_cast<uint16_t>(t.margin_y_len));
    // The bar's length is the number of rows that do not fit: 40 entries with 21 visible rows
    // leave 19 steps, and a list that fits leaves 0.
    vscrollbar_set_bar_len(win.window_id, t.scroll_id, std::max(0, entries[shown_category() - 1] - t.num_lines));
    // The old region goes first, as this runs again on each resize, scale or font change and the
    // regions would otherwise pile up with outdated bounds.
    cm_remove_regions(win.window_id);
    cm_add_region(t.cm_id, win.window_id, t.left_panel_width, t.space_y + t.margin_y_len,
                  win.len_x - win.box_size - t.left_panel_width, t.num_lines * t.step_y);
}

void help_line(const window_info &win, const char *text)
{
    // Drawn 15 pixels below the window's bottom edge, so it does not cover the table.
    draw_text(-5, win.len_y + 15, bytes(text), std::strlen(text), UI_FONT, TDO_MAX_WIDTH, window_width - 80,
              TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, static_cast<double>(zoom_of(win)), TDO_END);
}

void text_at(const window_info &win, int x, int y, const char *text, int alignment, int vertical, font_cat cat,
             float zoom)
{
    draw_text(x, y, bytes(text), std::strlen(text), cat, TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(zoom),
              TDO_ALIGNMENT, alignment, TDO_VERTICAL_ALIGNMENT, vertical, TDO_END);
    (void)win;
}

void lines_of_the_table(const window_info &win)
{
    const counters_tab_state &t = ctab;
    // Texturing is off for the plain lines and switched on again afterwards for what is drawn
    // next. The three vertex pairs are the panel's edge, the line below the headers and the line
    // above the totals.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glBegin(GL_LINES);
    glVertex2i(t.left_panel_width, 0);
    glVertex2i(t.left_panel_width, win.len_y);
    glVertex2i(t.left_panel_width, t.margin_y_len);
    glVertex2i(win.len_x, t.margin_y_len);
    glVertex2i(t.left_panel_width, win.len_y - t.margin_y_len);
    glVertex2i(win.len_x, win.len_y - t.margin_y_len);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void header_colour(int over)
{
    const float v = over ? 0.6f : 1.0f;
    glColor3f(v, v, v);
}

void draw_headers(const window_info &win)
{
    const counters_tab_state &t = ctab;
    const float zoom = zoom_of(win);
    header_colour(t.mouseover_name);
    text_at(win, t.name_x_start, t.margin_y_len, "Name", 0, 2, win.font_category, zoom);
    header_colour(t.mouseover_session);
    text_at(win, t.session_x_end, t.margin_y_len, "This Session", 2, 2, win.font_category, zoom);
    header_colour(t.mouseover_total);
    text_at(win, t.total_x_end, t.margin_y_len, "Total", 2, 2, win.font_category, zoom);
}

void entry_colour(int id, int k, const Counter &c, bool under_mouse)
{
    const counters_tab_state &t = ctab;
    // The first match wins: the row whose context menu is open, then kills and deaths with a
    // nonzero extra in red, then the selected row, then the one under the mouse. A red entry thus
    // stays red when it is selected.
    if (cm_window_shown() == t.cm_id && t.cm_selected_id == id && t.cm_selected_entry == k)
        glColor3f(gui_color.r, gui_color.g, gui_color.b);
    else if ((id == KILLS || id == DEATHS) && c.extra != 0)
        glColor3f(0.8f, 0.2f, 0.2f);
    else if (k == t.selected_entry)
        qdglColourN("global.mouseselected");
    else if (under_mouse)
        qdglColourN("global.mousehighlight");
    else
        glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_rows(const window_info &win, int id)
{
    counters_tab_state &t = ctab;
    // Once the menu is closed its row is forgotten, so the highlight does not linger.
    if (cm_window_shown() != t.cm_id)
        t.cm_selected_entry = -1;
    const float zoom = zoom_of(win);
    const int first = scroll_pos();
    for (int row = 0; row < t.num_lines && first + row < entries[id - 1]; ++row) {
        const int k = first + row;
        const Counter &c = counters[id - 1][k];
        const int y = t.margin_y_len + t.space_y + row * t.step_y;
        const bool under_mouse = t.mouseover_entry_y >= y && t.mouseover_entry_y < y + t.step_y;
        // The click handler merely raises a flag; which row was meant is settled here, where the
        // rows' positions are known. Lowering the flag keeps later frames from selecting again as
        // the mouse moves.
        if (under_mouse && t.mouse_clicked) {
            t.selected_entry = k;
            t.mouse_clicked = 0;
        }
        entry_colour(id, k, c, under_mouse);
        char count[16], total[16];
        safe_snprintf(count, sizeof count, "%u", c.n_session);
        safe_snprintf(total, sizeof total, "%u", c.n_total);
        text_at(win, t.session_x_end, y, count, 2, 0, UI_FONT, zoom);
        text_at(win, t.total_x_end, y, total, 2, 0, UI_FONT, zoom);
        if (c.name == nullptr)
            continue;
        // The name may run up to the left edge of the right-aligned session count: with the count
        // ending at 400, a width of 20 and names from 115, that leaves 265 pixels. The width given
        // to the text is kept at 1 or more.
        const int room = t.session_x_end - t.name_x_start - get_buf_width_zoom(bytes(count), std::strlen(count), UI_FONT, zoom);
        draw_text(t.name_x_start, y, bytes(c.name), std::strlen(c.name), win.font_category, TDO_MAX_WIDTH,
                  std::max(1, room), TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(zoom), TDO_ELLIPSIS, 1, TDO_END);
        // A name cut off with an ellipsis is shown whole in the help line. That line has one
        // place, so the menu hint is dropped for this frame.
        if (under_mouse && width_of(win, c.name) > room) {
            help_line(win, c.name);
            t.show_win_help = 0;
        }
    }
}

void draw_totals(const window_info &win, int id)
{
    const counters_tab_state &t = ctab;
    uint32_t session_sum = 0, total_sum = 0;
    // Sums the whole category, not just the rows scrolled into view.
    for (int k = 0; k < entries[id - 1]; ++k) {
        session_sum += counters[id - 1][k].n_session;
        total_sum += counters[id - 1][k].n_total;
    }
    char a[16], b[16];
    safe_snprintf(a, sizeof a, "%u", session_sum);
    safe_snprintf(b, sizeof b, "%u", total_sum);
    const int y = win.len_y - t.margin_y_len / 2;
    const float zoom = zoom_of(win);
    glColor3f(1.0f, 1.0f, 1.0f);
    text_at(win, t.name_x_start, y, "Totals:", 0, 3, win.font_category, zoom);
    text_at(win, t.session_x_end, y, a, 2, 3, win.font_category, zoom);
    text_at(win, t.total_x_end, y, b, 2, 3, win.font_category, zoom);
}

int display_counters_handler(window_info *win)
{
    counters_tab_state &t = ctab;
    const int id = shown_category();
    // Runs before the rows are drawn because they depend on the scroll position. Row numbers mean
    // nothing in another category, so the selection is dropped. A stored -1 matches no category
    // and so forces the same refresh.
    if (id != counters_state.last_selected_counter_id) {
        vscrollbar_set_bar_len(win->window_id, t.scroll_id, std::max(0, entries[id - 1] - t.num_lines));
        vscrollbar_set_pos(win->window_id, t.scroll_id, 0);
        t.selected_entry = -1;
        counters_state.last_selected_counter_id = id;
    }
    lines_of_the_table(*win);
    draw_headers(*win);
    draw_rows(*win, id);
    if (t.show_win_help) {
        help_line(*win, cm_help_options_str);
        t.show_win_help = 0;
    }
    draw_totals(*win, id);
    return 1;
}

int mouseover_counters_handler(window_info *win, int mx, int my)
{
    counters_tab_state &t = ctab;
    // Cleared on each call, so a header stops being highlighted, and stops being the target of a
    // click, as soon as the mouse has left it.
    t.mouseover_name = t.mouseover_session = t.mouseover_total = 0;
    t.mouseover_entry_y = -1;
    if (mx <= t.left_panel_width || mx >= win->len_x - win->box_size)
        return 0;
    const int top = t.margin_y_len + t.space_y;
    if (my > top && my < top + t.num_lines * t.step_y) {
        t.show_win_help = 1;
        t.mouseover_entry_y = my;
    } else if (my < t.margin_y_len) {
        if (mx >= t.name_x_start && mx <= t.name_x_end)
            t.mouseover_name = 1;
        else if (mx >= t.session_x_start && mx <= t.session_x_end)
            t.mouseover_session = 1;
        else if (mx >= t.total_x_start && mx <= t.total_x_end)
            t.mouseover_total = 1;
    }
    return 0;
}

int click_counters_handler(window_info *win, int mx, int my, uint32_t flags)
{
    counters_tab_state &t = ctab;
    const int id = shown_category();
    // Between the margins a click scrolls or selects; outside that area it falls through to the
    // sorting below.
    if (mx > t.left_panel_width && my > t.margin_y_len && my < win->len_y - t.margin_y_len) {
        if (flags & CLICK_WHEEL_UP)
            vscrollbar_scroll_up(win->window_id, t.scroll_id);
        else if (flags & CLICK_WHEEL_DOWN)
            vscrollbar_scroll_down(win->window_id, t.scroll_id);
        else {
            t.mouse_clicked = 1;
            t.selected_entry = -1;
            play_ui_sound("Button Click");
        }
        return 1;
    }
    int &sort = sort_by[id - 1];
    // The first click on a header sorts ascending and a second one on the same header descending,
    // so the session column goes from 2 to -2 and back to 2. The column comes from the last
    // mouseover, not from this click's coordinates.
    if (t.mouseover_name)
        sort = sort == 1 ? -1 : 1;
    else if (t.mouseover_session)
        sort = sort == 2 ? -2 : 2;
    else if (t.mouseover_total)
        sort = sort == 3 ? -3 : 3;
    else if (sort == 0) {
        t.selected_entry = -1;
        return 1;
    }
    sort_category(id);
    // The selection is a row number, which after sorting may belong to a different entry.
    t.selected_entry = -1;
    return 1;
}

int resize_counters_handler(window_info *win, int, int)
{
    // The measurements come first, since placing the widgets reads them.
    set_content_widths(*win);
    place_widgets(*win);
    return 0;
}

int ui_scale_counters_handler(window_info *win)
{
    set_content_widths(*win);
    place_widgets(*win);
    return 1;
}

int change_counters_font_handler(window_info *win, font_cat cat)
{
    // A change to a font category this window does not use leaves its layout alone.
    if (cat != win->font_category)
        return 0;
    set_content_widths(*win);
    place_widgets(*win);
    return 1;
}

void cm_counters_pre_show(window_info *, int, int, int my, window_info *)
{
    counters_tab_state &t = ctab;
    t.cm_selected_id = shown_category();
    t.cm_entry_count = entries[t.cm_selected_id - 1];
    // The reverse of the row placement in draw_rows(): with a margin of 24, padding of 8 and a
    // step of 16, a mouse height of 100 is row (100 - 8 - 24) / 16 = 4, and a scroll position of 3
    // makes it entry 7.
    t.cm_selected_entry = (my - t.space_y - t.margin_y_len) / t.step_y + scroll_pos();
    const bool valid = t.cm_selected_entry >= 0 && t.cm_selected_entry < t.cm_entry_count;
    cm_grey_line(t.cm_id, 0, !valid);
    cm_grey_line(t.cm_id, 2, !valid);
    // Loads the category's bit before the menu shows, as the flag is shared by all categories: id
    // 4 is bit 3, the value 8.
    t.cm_floating_flag = (static_cast<unsigned>(floating_counter_flags) >> (t.cm_selected_id - 1)) & 1u;
}

// Removes entry k of the category, the later ones moving up.
void delete_entry(int id, int k)
{
    // The entry's name is owned by the list and must be freed before the move overwrites the
    // pointer. k must be a valid index: deleting entry 2 of 5 moves two entries, and deleting the
    // last moves none. The array itself is not shrunk.
    Counter *list = counters[id - 1];
    std::free(list[k].name);
    std::memmove(list + k, list + k + 1, sizeof(Counter) * static_cast<size_t>(entries[id - 1] - k - 1));
    --entries[id - 1];
}

int cm_counters_handler(window_info *, int, int, int, int option)
{
    counters_tab_state &t = ctab;
    const int id = t.cm_selected_id;
    if (id < 1 || id > NUM_COUNTERS)
        return 0;
    // The menu's entry still is what it was when the menu opened.
    const bool same = entries[id - 1] == t.cm_entry_count && t.cm_selected_entry >= 0 &&
                      t.cm_selected_entry < t.cm_entry_count;
    switch (option) {
    case 0:
        if (same)
            delete_entry(id, t.cm_selected_entry);
        break;
    case 2:
        if (same)
            counters[id - 1][t.cm_selected_entry].n_session = 0;
        break;
    case 4:
        // The flag is bound to this menu line and is taken as the state now wanted. Switching a
        // category on also switches on the general option; switching one off leaves that option
        // alone, as other categories may still use it.
        if (t.cm_floating_flag) {
            floating_counter_flags = static_cast<int>(static_cast<unsigned>(floating_counter_flags) | 1u << (id - 1));
            if (!floating_session_counters)
                toggle_OPT_BOOL_by_name("floating_session_counters");
        } else {
            floating_counter_flags = static_cast<int>(static_cast<unsigned>(floating_counter_flags) & ~(1u << (id - 1)));
        }
        break;
    case 6:
        print_category(id, 0);
        break;
    case 7:
        for (int i = 1; i <= NUM_COUNTERS; ++i)
            print_category(i, 0);
        break;
    case 8:
        print_session_counters("");
        break;
    default:
        return 0;
    }
    return 1;
}

} // namespace

int fill_counters_win(int window)
{
    counters_tab_state &t = ctab;
    t.window = window;
    // An id left from an earlier window must not reach rebuild_selector(), which would try to
    // destroy that widget in the new window.
    t.multiselect_id = 0;
    set_window_custom_scale(window, MW_STATS);
    set_window_handlers(window, {
        .display = display_counters_handler,
        .click = click_counters_handler,
        .mouseover = mouseover_counters_handler,
        .resize = resize_counters_handler,
        .ui_scale = ui_scale_counters_handler,
        .font_change = change_counters_font_handler,
    });
    window_info *win = window_from_id(window);
    if (win == nullptr)
        return window;
    // Created without a size; place_widgets() gives it its size and position below.
    t.scroll_id = vscrollbar_add_extended(window, next_widget_id(), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0);
    // The menu is kept when the tab is built again, so it is created once. Its bool line holds the
    // address of a field of ctab, which lives as long as the program.
    if (!cm_valid(t.cm_id)) {
        t.cm_id = cm_create(cm_counters_menu_str, cm_counters_handler);
        cm_set_pre_show_handler(t.cm_id, cm_counters_pre_show);
        cm_bool_line(t.cm_id, 4, &t.cm_floating_flag, nullptr);
    }
    set_content_widths(*win);
    place_widgets(*win);
    return window;
}
