// The full-screen rules window: its layout, countdown, acceptance and keys, and the server's requests
// that open the rules.
#include "game/rules_root.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <string>

#include "books/rules.h"
#include "game/consolewin.h"
#include "game/new_character_window.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/opening.h"
#include "game/tabs.h"
#include "net/connection.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "game/login_window.h"
#include "session/login.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "game/mapwin.h"

rules_root_state rules_root;

namespace {

constexpr int rules_tab = 3;
constexpr int frame_pause_ms = 20;
constexpr float text_box_chars = 72.0f;

auto &rr = rules_root;

// accept_rules does not test this itself, so the button's and Return's handlers must ask here
// first.
bool may_accept() { return countdown.load() <= 0 && rules.read_all_rules; }

// Lays out the box, scroll bar and button from the window's size and scale. With w 800, b 20 and c
// 11 the wanted 792 pixels exceed the limit of 740, so the box shrinks to 67 whole characters, 737
// pixels, and starts at x 21, leaving room for the bar on its right.
void adjust_ui_elements(window_info *win)
{
    const int w = win->len_x, h = win->len_y, b = win->box_size;
    // At least 1, because the width is divided by it below.
    const int c = std::max(1, get_avg_char_width_zoom(win->font_category, win->current_scale));
    rr.text_box_width = static_cast<int>(text_box_chars) * c;
    if (rr.text_box_width > w - 3 * b)
        rr.text_box_width = std::max(0, (w - 3 * b) / c * c);
    const auto accept = static_cast<uint32_t>(rr.rules_root_accept_id);
    // The button is resized for the current scale before its size is read back, since the box
    // height and the button's position depend on it.
    button_resize(win->window_id, accept, 0, 0, win->current_scale);
    const int button_w = std::max(0, widget_get_width(win->window_id, accept));
    const int button_h = std::max(0, widget_get_height(win->window_id, accept));
    rr.box_border_x = (w - rr.text_box_width - b) / 2;
    rr.text_box_height = static_cast<int>(0.75f * static_cast<float>(h - button_h - win->default_font_len_y));
    // The box takes three quarters of the height left after the button and one text line, and the
    // rest is cut into four gaps. With h 600, a button of 30 and a line of 20, the box gets 412
    // and each gap 34, which puts the button at y 480.
    rr.ui_seperator_y = (h - button_h - win->default_font_len_y - rr.text_box_height) / 4;
    const auto scroll = static_cast<uint32_t>(rules.rules_root_scroll_id);
    widget_resize(win->window_id, scroll, static_cast<uint16_t>(b), static_cast<uint16_t>(std::max(0, rr.text_box_height)));
    widget_move(win->window_id, scroll, static_cast<uint16_t>(std::max(0, rr.box_border_x + rr.text_box_width)),
                static_cast<uint16_t>(std::max(0, rr.ui_seperator_y)));
    widget_move(win->window_id, accept, static_cast<uint16_t>(std::max(0, (w - button_w) / 2)),
                static_cast<uint16_t>(std::max(0, rr.text_box_height + 2 * rr.ui_seperator_y)));
}

// Draws the top, bottom and left edges only; the scroll bar stands along the right side. Texturing
// is off for plain coloured lines and goes back on for the text drawn afterwards.
void draw_text_box_edges()
{
    const int x0 = rr.box_border_x, y0 = rr.ui_seperator_y;
    const int x1 = x0 + rr.text_box_width, y1 = y0 + rr.text_box_height;
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glBegin(GL_LINES);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x0, y1);
    glVertex2i(x1, y1);
    glVertex2i(x0, y0);
    glVertex2i(x0, y1);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void draw_countdown_message(const window_info *win)
{
    char message[128];
    // Read once, so that the test and the printed number agree. The count is in half-seconds: 30
    // prints 15, and 1 prints 0.
    const int left = countdown.load();
    if (left != 0)
        safe_snprintf(message, sizeof message, you_can_proceed, left / 2);
    else
        safe_strncpy(message, accepted_rules, sizeof message);
    const auto *text = reinterpret_cast<const unsigned char *>(message);
    const size_t length = std::char_traits<char>::length(message);
    float zoom = win->current_scale;
    const int width = get_buf_width_zoom(text, length, win->font_category, zoom) +
                      2 * get_max_char_width_zoom(win->font_category, zoom);
    // A message wider than the window, counting a margin of two widest characters, is shrunk to
    // fit: 1000 pixels in a window of 800 multiply the zoom by 0.8.
    if (width > win->len_x && width > 0)
        zoom *= static_cast<float>(win->len_x) / static_cast<float>(width);
    draw_text(win->len_x / 2, win->len_y - rr.ui_seperator_y - win->default_font_len_y, text, length,
              win->font_category, TDO_ALIGNMENT, static_cast<int>(quenvar_dovri::CENTER), TDO_FOREGROUND,
              static_cast<double>(gui_color.r), static_cast<double>(gui_color.g), static_cast<double>(gui_color.b),
              TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

int display_rules_root_handler(window_info *win)
{
    if (rules.virt_win_offset < 0)
        rules.virt_win_offset = 0;
    draw_console_pic(cons_text);
    // The button is created disabled; the first frame that finds both conditions met unlocks it.
    if (may_accept())
        widget_unset_flags(win->window_id, static_cast<uint32_t>(rr.rules_root_accept_id), WIDGET_DISABLED);
    draw_text_box_edges();
    draw_countdown_message(win);
    draw_rules(rules.display_rules, rr.box_border_x, rr.ui_seperator_y + win->default_font_len_y / 2,
               win->current_scale, rr.box_border_x + rr.text_box_width, rr.text_box_height);
    draw_delay = frame_pause_ms;
    return 1;
}

int mouseover_rules_root_handler(window_info *win, int mx, int my)
{
    rules_mouseover(mx, my, win->len_y);
    return 0;
}

int click_rules_root_handler(window_info *win, int mx, int my, uint32_t flags)
{
    return rules_click(win->window_id, rules.rules_root_scroll_id, mx, my, flags, win->len_y);
}

int keypress_rules_root_handler(window_info *win, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    if (check_quit_or_fullscreen(key_code, key_mod))
        return 1;
    const auto scroll = static_cast<uint32_t>(rules.rules_root_scroll_id);
    switch (key_code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (may_accept())
            accept_rules();
        // Return counts as taken even when accepting is not allowed yet.
        return 1;
    case SDLK_PAGEUP:
    case SDLK_UP:
        vscrollbar_scroll_up(win->window_id, scroll);
        break;
    case SDLK_PAGEDOWN:
    case SDLK_DOWN:
        vscrollbar_scroll_down(win->window_id, scroll);
        break;
    default:
        return 0;
    }
    // The keys move only the bar, so the list's offset is copied from it here; without this the
    // text would not follow.
    rules.virt_win_offset = vscrollbar_get_pos(win->window_id, scroll);
    return 1;
}

// The layout must run first because the rebuild wraps the rules to the new text_box_width.
// Resizing also clears has_accepted.
int resize_rules_root_handler(window_info *win, int, int)
{
    rr.last_display = 1;
    adjust_ui_elements(win);
    rebuild_display_rules(rr.text_box_width, win->current_scale);
    rr.last_display = 0;
    has_accepted = 0;
    return 1;
}

// Passes the unchanged size through resize_window, since the layout that depends on the scale is
// done in the resize handler.
int ui_scale_rules_root_handler(window_info *win)
{
    resize_window(win->window_id, win->len_x, win->len_y);
    return 1;
}

int rules_root_scroll_handler(wl *w, int, int, uint32_t)
{
    rules_scrolled(w->window_id, static_cast<int>(w->id));
    return 1;
}

int rules_root_scroll_drag_handler(wl *w, int, int, uint32_t, int, int)
{
    rules_scrolled(w->window_id, static_cast<int>(w->id));
    return 1;
}

int click_rules_root_accept(wl *, int, int, uint32_t)
{
    if (may_accept())
        accept_rules();
    return 1;
}

void make_rules_root_window(int width, int height)
{
    rules_root_win = create_window(win_rules, -1, -1, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    if (rules_root_win < 0)
        return;
    set_window_font_category(rules_root_win, RULES_FONT);
    window_info *win = window_from_id(rules_root_win);
    const int length = static_cast<int>(rules.rules.size()) - 1;
    rules.rules_root_scroll_id = static_cast<int>(
        vscrollbar_add_extended(rules_root_win, next_widget_id(), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 3, length));
    rr.rules_root_accept_id = static_cast<int>(button_add_extended(rules_root_win, next_widget_id(), nullptr, 0, 0, 0,
                                                                   0, WIDGET_DISABLED, win->current_scale, accept_label));
    widget_set_color(rules_root_win, static_cast<uint32_t>(rr.rules_root_accept_id), 1.0f, 1.0f, 1.0f);
    // Needs both widget ids, so it follows their creation. It also sets the text_box_width that
    // create_rules_root_window reads right after this function returns.
    adjust_ui_elements(win);
    set_window_handlers(rules_root_win, {
        .display = display_rules_root_handler,
        .click = click_rules_root_handler,
        .mouseover = mouseover_rules_root_handler,
        .resize = resize_rules_root_handler,
        .keypress = keypress_rules_root_handler,
        .ui_scale = ui_scale_rules_root_handler,
    });
    widget_set_OnClick(rules_root_win, static_cast<uint32_t>(rules.rules_root_scroll_id), rules_root_scroll_handler);
    widget_set_OnDrag(rules_root_win, static_cast<uint32_t>(rules.rules_root_scroll_id), rules_root_scroll_drag_handler);
    widget_set_OnClick(rules_root_win, static_cast<uint32_t>(rr.rules_root_accept_id), click_rules_root_accept);
}

} // namespace

int create_rules_root_window(int width, int height, int next_window, int seconds)
{
    if (rules_root_win < 0)
        make_rules_root_window(width, height);
    const window_info *win = window_from_id(rules_root_win);
    if (!rules.rules.empty()) {
        // A reused window keeps its list unless a rebuild was requested or the list was built for
        // another width or scale.
        if (win != nullptr && (rr.last_display != 0 || !display_rules_built_for(rr.text_box_width, win->current_scale)))
            rebuild_display_rules(rr.text_box_width, win->current_scale);
        // 15 seconds become 30. With no rules loaded the countdown keeps its earlier value.
        countdown = 2 * seconds;
    }
    rr.last_display = 0;
    has_accepted = 0;
    // Set on each call, so a reused window leads to the follow-up of the latest request.
    rr.next_win_id = next_window;
    return rules_root_win;
}

// Shows the next window before destroying this one, then resets the window and widget ids so that
// a later request builds a new window. last_display stays as it is, which is how
// open_new_character_screen knows that the rules were already set up.
void accept_rules()
{
    log_info(__FILE__, __LINE__, "The rules were accepted");
    has_accepted = 1;
    show_window(rr.next_win_id);
    show_hud_windows();
    destroy_window(rules_root_win);
    rules_root_win = -1;
    rules.rules_root_scroll_id = -1;
    rr.rules_root_accept_id = -1;
    if (is_disconnected())
        connect_to_server();
}

int rules_follow_up_window(uint8_t which)
{
    const int w = window_width, h = window_height;
    switch (which) {
    case 1:
        return create_login_root_window(w, h);
    case 2:
        // The return value is not needed, as the root's id is kept in the layout.
        create_newchar_root_window();
        return layout.newchar_root_win;
    case 3:
        return create_console_root_window(w, h);
    case 4:
        return create_opening_root_window(w, h);
    case 5:
    case 6:
        return create_map_root_window(w, h);
    default:
        return create_game_root_window(w, h);
    }
}

void open_new_character_screen(int width, int height)
{
    // Made before the rules window, which stores layout.newchar_root_win as the window to show
    // after acceptance.
    create_newchar_root_window();
    if (rr.last_display == -1) {
        create_rules_root_window(width, height, layout.newchar_root_win, 15);
        show_window(rules_root_win);
    } else {
        show_window(layout.newchar_root_win);
    }
}

void highlight_rule(int kind, const unsigned char *data, int length)
{
    // Missing data counts as zero bytes, so a kind 2 request without data stops at the length
    // check before data[0] is read.
    if (data == nullptr || length < 0)
        length = 0;
    if (kind == 1) {
        const int help = get_id_MW(MW_HELP);
        const auto collection = static_cast<uint32_t>(tabbed.tab_help_collection_id);
        // The tab is opened only when help is hidden or shows another tab; a visible rules tab is
        // left alone.
        if (help < 0 || !get_show_window(help) || tab_collection_get_tab(help, collection) != rules_tab)
            view_tab(MW_HELP, tabbed.tab_help_collection_id, rules_tab);
        // The nonzero value makes the next create_rules_root_window rebuild the list for the
        // full-screen box.
        rr.last_display = 1;
        prepare_rules_tab();
        highlight_rules(data, length);
    } else if (kind == 2) {
        if (length < 3) {
            log_error(__FILE__, __LINE__, "DISPLAY_CLIENT_WINDOW: the rules request carries %d bytes, not 3", length);
            return;
        }
        // Low byte first: the bytes 0x2C 0x01 give 300 seconds, a countdown of 600 half-seconds.
        const int seconds = data[0] | (data[1] << 8);
        const int next = rules_follow_up_window(data[2]);
        create_rules_root_window(window_width, window_height, next, seconds);
        // Hiding comes after both windows are made and before the rules are shown; the other way
        // round it would hide the rules window too.
        hide_all_root_windows();
        hide_hud_windows();
        show_window(rules_root_win);
        // The bytes after the first three choose what is highlighted; a request of exactly three
        // passes a length of 0.
        highlight_rules(data + 3, length - 3);
    }
}
