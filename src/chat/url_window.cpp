// The URL tab of the information window: the seen addresses newest first, the one under the mouse
// marked and written out in full below the list, a scroll bar, a "Clear All" button and a context menu.
#include "chat/url.h"

#include "chat/console.h"
#include "chat/text.h"
#include "core/list.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Set while the rows are drawn and read by click_url_handler, so a click acts on the row last
// drawn under the mouse.
list_node *url_win_hover_url = nullptr;

namespace {

constexpr int INFO_WINDOW = 8;   // the managed row of the information window, whose scale the tab takes
constexpr uint32_t CTRL_BITS = 0xC0;
constexpr uint32_t REOPEN_GUARD_MS = 1000;
constexpr uint32_t RECENTLY_OPENED_MS = 500;
constexpr float BUTTON_ZOOM = 0.75f;
constexpr float FULL_URL_ZOOM = 0.785f;

// Selects the help line beside the button; help_text turns each value into its message.
enum url_win_help : int { HELP_NONE = 0, HELP_NO_URL = 1, HELP_CLEAR = 2, HELP_OPEN = 3 };

// Written by the mouse-over handler and by the row loop, shown by the next draw and then reset.
int url_win_status = HELP_NONE;
// The entry last opened from this tab. Together with url_win_clicktime it drives the short red
// mark and the guard against opening twice.
list_node *url_win_clicked_url = nullptr;
uint32_t url_win_clicktime = 0;
// The entry the context menu was opened for; it stays the marked row while a menu is shown.
list_node *cm_url = nullptr;
size_t cm_url_menu = CM_INIT_VALUE;
// Number of entries skipped from the newest before the first drawn row.
int url_win_top_line = 0;
uint32_t clear_all_button = 0;
uint32_t url_scroll_id = 0;
int url_win_id = -1;

// The values from here to url_win_full_url_y_start are computed by resize_url_handler; drawing
// relies on them and must not run before it.
float url_win_text_zoom = 1.0f;
int url_win_sep = 5;
int url_win_help_x = 0;
int url_win_max_string_width = 0;
int url_win_line_step = 1;
int url_win_text_start_y = 0;
int url_win_text_len_y = 0;
int url_win_full_url_y_start = 0;

url_entry *entry_of(const list_node *node)
{
    return static_cast<url_entry *>(node->data);
}

int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

void draw_line_at(int x0, int y, int x1, float r, float g, float b)
{
    // Texturing is off only for the line, so that it takes the plain colour, and is switched on
    // again for what is drawn after it.
    glDisable(GL_TEXTURE_2D);
    glColor3f(r, g, b);
    glBegin(GL_LINES);
    glVertex2i(x0, y);
    glVertex2i(x1, y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void draw_white(int x, int y, const std::string &text, const window_info *win, float zoom, int max_width,
                int vertical = quenvar_dovri::TOP_LINE)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text.c_str()), text.size(), win->font_category,
              TDO_ZOOM, static_cast<double>(zoom), TDO_MAX_WIDTH, max_width, TDO_MAX_LINES, 1, TDO_VERTICAL_ALIGNMENT,
              vertical, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_END);
}

// The whole description of an entry, broken into lines that fit the window's inner width.
std::string full_description(const url_entry *entry, const window_info *win, float zoom)
{
    const std::string text = std::string(entry->text) + " (seen " + std::to_string(entry->seen_count) + " time" +
                             (entry->seen_count == 1 ? "" : "s") + ") (" + (entry->visited ? "visited" : "unvisited") +
                             ")";
    const int width = win->len_x - 2 * url_win_sep;
    std::string broken;
    int line_width = 0;
    for (char c : text) {
        const int w = get_char_width_zoom(static_cast<unsigned char>(c), win->font_category, zoom);
        // Breaks fall between any two characters, since an address may have no spaces. With a
        // width of 100 and characters 30 wide, the fourth would reach 120 and starts a new line.
        // Requiring line_width above 0 keeps a character wider than the window from producing
        // empty lines.
        if (line_width > 0 && line_width + w > width) {
            broken.push_back('\n');
            line_width = 0;
        }
        broken.push_back(c);
        line_width += w;
    }
    return broken;
}

void open_entry(list_node *node)
{
    open_web_link(entry_of(node)->text);
    entry_of(node)->visited = 1;
    // Remembering the node and the time starts both the red mark and the reopen guard.
    url_win_clicked_url = node;
    url_win_clicktime = ui_ticks();
}

const char *help_text(int status)
{
    switch (status) {
    case HELP_NO_URL: return urlcmd_none_str;
    case HELP_CLEAR: return urlwin_clear_str;
    case HELP_OPEN: return urlwin_open_str;
    default: return "";
    }
}

int display_url_handler(window_info *win)
{
    // Cleared on every draw; the row loop sets it again if a row qualifies, so an old hover does
    // not outlive the frame.
    url_win_hover_url = nullptr;
    if (newest_url == nullptr && url_win_status == HELP_NONE)
        url_win_status = HELP_NO_URL;
    const int button_height = widget_get_height(win->window_id, clear_all_button);
    // The status shown here was set since the previous help line was drawn, so the text follows
    // the mouse by one draw.
    if (url_win_status != HELP_NONE)
        draw_white(url_win_help_x, url_win_sep + button_height / 2, help_text(url_win_status), win,
                   BUTTON_ZOOM * win->current_scale, win->len_x - url_win_help_x - url_win_sep,
                   quenvar_dovri::CENTER_LINE);
    url_win_status = newest_url == nullptr ? HELP_NO_URL : HELP_NONE;

    // Goes back to the top when everything fits or the list has shrunk below the scroll position.
    // With rows of 18 in an area of 180, ten entries fit exactly and eleven need scrolling.
    if (have_url_count * url_win_line_step <= url_win_text_len_y || url_win_top_line > have_url_count)
        url_win_top_line = 0;
    list_node *node = newest_url;
    for (int i = 0; i < url_win_top_line && node != nullptr; ++i)
        node = node->next;

    // Mouse coordinates are made relative to the window, as the rows' positions are.
    const int mx = mouse_x - win->cur_x, my = mouse_y - win->cur_y;
    const bool menu_open = cm_window_shown() != CM_INIT_VALUE;
    int drawn = 0;
    // A row is drawn only if its full height fits, so none is cut off at the lower edge.
    for (int y = url_win_text_start_y; node != nullptr && y + url_win_line_step <= url_win_text_start_y + url_win_text_len_y;
         y += url_win_line_step, node = node->next, ++drawn) {
        const url_entry *entry = entry_of(node);
        // The active entry is drawn in green, the others in white.
        const bool active = node == active_url;
        draw_text(url_win_sep, y, reinterpret_cast<const unsigned char *>(entry->text), std::strlen(entry->text),
                  win->font_category, TDO_ZOOM, static_cast<double>(url_win_text_zoom), TDO_MAX_WIDTH,
                  url_win_max_string_width, TDO_MAX_LINES, 1, TDO_FOREGROUND, active ? 0.0 : 1.0, 1.0,
                  active ? 0.0 : 1.0, TDO_END);
        // While a menu is open the mark stays on the entry it belongs to, even though the mouse
        // moves away over the menu.
        const bool under_mouse = menu_open ? node == cm_url
                                           : (mx >= url_win_sep && mx < url_win_sep + url_win_max_string_width &&
                                              my >= y && my < y + url_win_line_step);
        if (!under_mouse)
            continue;
        url_win_hover_url = node;
        url_win_status = HELP_OPEN;
        // Red for half a second after opening, then one of two blues, the stronger one for an
        // unvisited entry.
        if (node == url_win_clicked_url && ui_ticks() - url_win_clicktime < RECENTLY_OPENED_MS)
            draw_line_at(url_win_sep, y - 2, url_win_sep + url_win_max_string_width, 1.0f, 0.0f, 0.3f);
        else if (!entry->visited)
            draw_line_at(url_win_sep, y - 2, url_win_sep + url_win_max_string_width, 0.1f, 0.2f, 1.0f);
        else
            draw_line_at(url_win_sep, y - 2, url_win_sep + url_win_max_string_width, 0.3f, 0.5f, 1.0f);
        const float zoom = FULL_URL_ZOOM * win->current_scale;
        const std::string full = full_description(entry, win, zoom);
        draw_text(url_win_sep, url_win_full_url_y_start + url_win_sep, reinterpret_cast<const unsigned char *>(full.c_str()),
                  full.size(), win->font_category, TDO_ZOOM, static_cast<double>(zoom), TDO_FOREGROUND, 1.0, 1.0,
                  1.0, TDO_END);
    }
    // The bar's range is the number of entries not on screen: 30 entries with 10 drawn give 20
    // steps.
    vscrollbar_set_bar_len(win->window_id, url_scroll_id, std::max(0, have_url_count - drawn));
    draw_line_at(url_win_sep, url_win_full_url_y_start, win->len_x - url_win_sep, gui_color.r, gui_color.g,
                 gui_color.b);
    return 1;
}

int context_url_handler(window_info *, int, int, int, int option)
{
    // Deleting or clearing below frees the node and resets cm_url through forget_url_window_entry,
    // so neither node nor entry may be used after the switch.
    list_node *node = cm_url;
    if (node != nullptr) {
        url_entry *entry = entry_of(node);
        switch (option) {
        case 0:
            open_entry(node);
            break;
        case 1:
            if (std::strlen(entry->text) > 7)
                history_grep(entry->text + 7, static_cast<int>(std::strlen(entry->text)) - 7);
            break;
        case 2: entry->visited = 1; break;
        case 3: entry->visited = 0; break;
        case 5: delete_current_url(node); break;
        case 7: destroy_url_list(); break;
        default: break;
        }
    }
    cm_url = nullptr;
    // Restarts the reopen guard, so a click on the last opened entry just after using the menu
    // does not open it again.
    url_win_clicktime = ui_ticks();
    return 1;
}

void context_url_pre_show_handler(window_info *, int, int, int, window_info *cm_win)
{
    const window_info *info = window_from_id(get_id_MW(INFO_WINDOW));
    // Gives the menu the same opacity setting as the information window; either window may be
    // missing.
    if (info != nullptr && cm_win != nullptr)
        cm_win->opaque = info->opaque;
}

int click_url_handler(window_info *win, int, int, uint32_t flags)
{
    // The order of the tests sets the priority: wheel, then Ctrl, then the right button, and any
    // other click opens the entry.
    if (flags & CLICK_WHEEL_UP) {
        vscrollbar_scroll_up(win->window_id, url_scroll_id);
    } else if (flags & CLICK_WHEEL_DOWN) {
        vscrollbar_scroll_down(win->window_id, url_scroll_id);
    } else if (list_node *node = url_win_hover_url) {
        if (flags & CTRL_BITS) {
            // This also clears url_win_hover_url, so another click before the next draw finds no
            // entry instead of a freed one.
            delete_current_url(node);
            play_ui_sound("Window Close");
        } else if (flags & CLICK_RIGHT) {
            // The menu is created on first use and again whenever its handle is no longer valid.
            if (!cm_valid(cm_url_menu)) {
                cm_url_menu = cm_create(cm_url_menu_str, context_url_handler);
                cm_set_pre_show_handler(cm_url_menu, context_url_pre_show_handler);
            }
            cm_url = node;
            // The same entry opens again only after a full second, so a double click starts one
            // browser; a different entry opens at once.
            cm_show_direct(cm_url_menu, win->window_id, -1);
        } else if (node != url_win_clicked_url || ui_ticks() - url_win_clicktime >= REOPEN_GUARD_MS) {
            play_ui_sound("Button Click");
            open_entry(node);
        }
    }
    // The wheel only moves the scroll bar, so the first visible row is read back from it.
    url_win_top_line = std::max(0, vscrollbar_get_pos(win->window_id, url_scroll_id));
    return 1;
}

int resize_url_handler(window_info *win, int, int)
{
    const float s = win->current_scale;
    url_win_text_zoom = s;
    // The gap comes first because all later positions use it. The button is resized next, as its
    // new width and height decide where the help text and the rows begin.
    url_win_sep = rounded(5.0f * s);
    button_resize(win->window_id, clear_all_button, 0, 0, BUTTON_ZOOM * s);
    widget_move(win->window_id, clear_all_button, static_cast<uint16_t>(url_win_sep), static_cast<uint16_t>(url_win_sep));
    url_win_help_x = widget_get_width(win->window_id, clear_all_button) + 2 * url_win_sep;
    url_win_max_string_width = win->len_x - 2 * url_win_sep - win->box_size;
    // Three extra pixels separate the rows; the mark drawn at y - 2 falls into that gap.
    url_win_line_step = get_line_height(win->font_category, s) + 3;
    url_win_text_start_y = widget_get_height(win->window_id, clear_all_button) + 2 * url_win_sep;
    const int room = win->len_y - (url_win_text_start_y + 2 * url_win_sep + 4 * win->small_font_len_y);
    // Rounded down to whole rows: a room of 200 with a step of 18 gives 11 rows, or 198. A window
    // too low for any row gives 0.
    url_win_text_len_y = std::max(0, room / url_win_line_step * url_win_line_step);
    url_win_full_url_y_start = url_win_text_start_y + url_win_text_len_y;
    widget_resize(win->window_id, url_scroll_id, static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(url_win_text_len_y));
    // Clamped because a negative position would wrap to a large value in the unsigned 16-bit cast.
    widget_move(win->window_id, url_scroll_id, static_cast<uint16_t>(std::max(0, win->len_x - win->box_size)),
                static_cast<uint16_t>(url_win_text_start_y));
    return 0;
}

int url_scroll_moved(wl *w, int, int, uint32_t)
{
    url_win_top_line = std::max(0, vscrollbar_get_pos(w->window_id, w->id));
    return 1;
}

int url_scroll_dragged(wl *w, int, int, uint32_t, int, int)
{
    url_win_top_line = std::max(0, vscrollbar_get_pos(w->window_id, w->id));
    return 1;
}

int clear_all_clicked(wl *, int, int, uint32_t flags)
{
    // Turning the wheel over the button must not empty the list.
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN))
        return 0;
    destroy_url_list();
    return 1;
}

int clear_all_mouseover(wl *, int, int)
{
    // Only records the status; the next draw shows the text.
    url_win_status = HELP_CLEAR;
    return 0;
}

} // namespace

void forget_url_window_entry(list_node *node)
{
    // The pointers are compared and never followed, so this also works with null after the whole
    // list has been freed.
    for (list_node **held : {&url_win_hover_url, &url_win_clicked_url, &cm_url})
        if (node == nullptr || *held == node)
            *held = nullptr;
}

int fill_url_window(int window_id)
{
    window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return -1;
    url_win_id = window_id;
    set_window_custom_scale(window_id, INFO_WINDOW);
    set_window_handlers(window_id, {
        .display = display_url_handler,
        .click = click_url_handler,
        .resize = resize_url_handler,
    });
    // Created without position or size; resize_url_handler supplies both.
    clear_all_button = button_add_extended(window_id, next_widget_id(), nullptr, 0, 0, 0, 0, 0, BUTTON_ZOOM * win->current_scale,
                                           "Clear All");
    widget_set_OnClick(window_id, clear_all_button, clear_all_clicked);
    widget_set_OnMouseover(window_id, clear_all_button, clear_all_mouseover);
    url_scroll_id = vscrollbar_add_extended(window_id, next_widget_id(), nullptr, 0, 0, static_cast<uint16_t>(win->box_size), 1, 0,
                                            win->current_scale, 0, 1, have_url_count);
    widget_set_OnClick(window_id, url_scroll_id, url_scroll_moved);
    widget_set_OnDrag(window_id, url_scroll_id, url_scroll_dragged);
    // Called directly so that the layout is valid before the first draw. Both widgets must exist
    // by now, since it measures the button and moves the scroll bar.
    resize_url_handler(win, win->len_x, win->len_y);
    return window_id;
}
