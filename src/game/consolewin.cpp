/*
 * Builds and runs the console root window, fitting the message text, its scroll bar and the input
 * field into the room the HUD leaves. Resizing, font and scale changes, the scroll bar option and
 * a change in the input field's height all end in lay_out_text_area, which recounts the lines and
 * sets console_view.text_changed. The next display call sees that flag, finds the first message to
 * draw and clears it. Scroll-back is kept in console_view as lines above the newest text, so 0
 * means the view is at the end.
 */
#include "game/consolewin.h"

#include "books/books.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "options/keys.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "world/map_view.h"
#include "world/marks.h"

#include <SDL.h>

#include <algorithm>

int console_out_id = 40;
int console_scrollbar_id = 42;
// Read by resize_console_handler: while it is 0, a resize lays out the console but leaves the HUD
// as it is. The display handler clears it around its own resize.
int hud_init_on_resize = 1;

// Option variable; registration sets it to its default again.
int console_scrollbar_enabled = 1;

namespace {

// Top edge of the text area: the tab bar's position plus the height of an input field at the top.
// The display handler compares it with the current values and lays the console out again when they
// differ.
int CONSOLE_Y_OFFSET = 0;
bool laying_out = false;   // resize_console_handler is running

// The view's first message and offset, where the text area starts drawing.
int view_msg = 0;
int view_offset = 0;

int input_default_height() { return get_input_default_height(); }
int input_at_bottom_height() { return get_input_at_bottom_height(); }
int input_at_top_height() { return get_input_at_top_height(); }
int tab_bar_y() { return get_tab_bar_y(); }

int line_height() { return get_line_height(CHAT_FONT, 1.0f); }

int close_box_size()
{
    const window_info *win = window_from_id(layout.console_root_win);
    return win != nullptr ? win->box_size : 20;
}

// A disabled bar takes no width, so the text gets that room.
int scrollbar_width() { return console_scrollbar_enabled ? close_box_size() : 0; }

void set_scrollbar()
{
    if (!console_scrollbar_enabled || layout.console_root_win < 0)
        return;
    // The bar counts from the oldest line and scroll_up_lines from the newest, so the position is
    // turned round. With 100 lines in all, 30 shown and 10 scrolled up, the length is 70 and the
    // position 60. When everything fits, both are 0.
    const int length = std::max(0, console_view.total_lines - console_view.shown_lines);
    vscrollbar_set_bar_len(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id), length);
    vscrollbar_set_pos(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id),
                       length > 0 ? length - console_view.scroll_up_lines : 0);
}

int console_scroll_click(wl *, int, int, uint32_t)
{
    // The reverse of set_scrollbar: position 60 with 100 lines and 30 shown gives 10 lines of
    // scroll-back. The text moves at the next display, through text_changed.
    const int pos = vscrollbar_get_pos(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id));
    console_view.scroll_up_lines = std::max(0, console_view.total_lines - console_view.shown_lines - pos);
    console_view.text_changed = 1;
    return 1;
}

int console_scroll_drag(wl *w, int mx, int my, uint32_t flags, int, int) { return console_scroll_click(w, mx, my, flags); }

void create_console_scrollbar(int win_id)
{
    const int box = close_box_size();
    const int x = window_width - layout.HUD_MARGIN_X - box;
    const int height = window_height - layout.HUD_MARGIN_Y - CONSOLE_Y_OFFSET - line_height() -
                       input_at_bottom_height();
    // The id that comes back is stored, because the later resize, move and destroy calls find the
    // bar by it.
    console_scrollbar_id = static_cast<int>(vscrollbar_add_extended(
        win_id, static_cast<uint32_t>(console_scrollbar_id), nullptr, static_cast<uint16_t>(std::max(0, x)),
        static_cast<uint16_t>(CONSOLE_Y_OFFSET), static_cast<uint16_t>(box), static_cast<uint16_t>(std::max(0, height)),
        0, 1.0f, 0, 1, std::max(0, console_view.total_lines - console_view.shown_lines)));
    widget_set_OnClick(win_id, static_cast<uint32_t>(console_scrollbar_id), console_scroll_click);
    widget_set_OnDrag(win_id, static_cast<uint32_t>(console_scrollbar_id), console_scroll_drag);
}

// The start-up creates the console before the text buffers exist; the input field, whose line is one of
// them, then waits until the console is first shown.
void ensure_console_input(int width, int height)
{
    // Safe to call again: it does nothing once a field exists, so both the window's creation and
    // its showing can ask for it.
    if (have_console_input() || input_text_line.data == nullptr || layout.console_root_win < 0)
        return;
    create_console_input(layout.console_root_win, 41, 0, height - layout.HUD_MARGIN_Y - input_default_height(),
                         width - layout.HUD_MARGIN_X, input_default_height(), 7);
    set_console_input_onkey();
}

int text_area_height(int height)
{
    // Leaves one text line free between the messages and the input field, where the separator is
    // drawn. In a very low window the result can be negative, so callers clamp it to 0 before use.
    return height - layout.HUD_MARGIN_Y - input_at_bottom_height() - line_height() - CONSOLE_Y_OFFSET;
}

// The text area, its scroll bar and the line counts for the room the input field leaves.
void lay_out_text_area(window_info *win, int width, int height)
{
    // The 20 pixels are the field's left offset of 10 and a gap of 10 on the right. With a width
    // of 1000, a HUD margin of 64 and a bar of 20, the text is 896 wide and ends at 906, and the
    // bar starts at 916.
    console_view.text_width = width - layout.HUD_MARGIN_X - scrollbar_width() - 20;
    const int text_height = std::max(0, text_area_height(height));
    if (win != nullptr) {
        widget_resize(win->window_id, static_cast<uint32_t>(console_out_id),
                      static_cast<uint16_t>(std::max(0, console_view.text_width)), static_cast<uint16_t>(text_height));
        widget_move(win->window_id, static_cast<uint32_t>(console_out_id), 10, static_cast<uint16_t>(CONSOLE_Y_OFFSET));
    }
    console_view.shown_lines = get_max_nr_lines(text_height, CHAT_FONT, 1.0f);
    console_view.total_lines = count_console_lines();
    if (console_scrollbar_enabled && win != nullptr) {
        const int box = close_box_size();
        widget_resize(win->window_id, static_cast<uint32_t>(console_scrollbar_id), static_cast<uint16_t>(box),
                      static_cast<uint16_t>(text_height));
        widget_move(win->window_id, static_cast<uint32_t>(console_scrollbar_id),
                    static_cast<uint16_t>(std::max(0, width - layout.HUD_MARGIN_X - box)),
                    static_cast<uint16_t>(CONSOLE_Y_OFFSET));
        set_scrollbar();
    }
    // Once all lines fit there is nothing to scroll back to, and an old scroll-back would push the
    // view's first line further before the start.
    if (console_view.shown_lines >= console_view.total_lines)
        console_view.scroll_up_lines = 0;
    console_view.text_changed = 1;
}

// The input field grew or shrank, wherever it sits: only the text area follows. Laying the whole console
// out here would take the field into the console while the game window shows it, so that typed letters
// went to a hidden window.
void input_resized(void *)
{
    // While resize_console_handler runs, a height change is skipped here, since that handler lays
    // out the text area itself after placing the field.
    window_info *win = window_from_id(layout.console_root_win);
    if (win != nullptr && !laying_out)
        lay_out_text_area(win, win->len_x, win->len_y);
}

// Before the interface sheets are loaded there is no console picture.
void draw_background()
{
    if (cons_text != TEXTURE_HANDLE_NONE)
        draw_console_pic(cons_text);
}

// Returns 0 with no window shown when the game map cannot be switched to, so the caller knows to
// keep the console open.
int open_map_view(int mark_filter)
{
    if (!switch_to_game_map())
        return 0;
    if (mark_filter)
        mark_filter_active = 1;
    show_window(layout.map_root_win);
    return 1;
}

} // namespace

void init_console_window()
{
    console_input_resized.unsubscribe(input_resized);   // the tests initialise more than once
    console_input_resized.subscribe(input_resized);
}

// Creates the window once; a later call returns the existing id, and a failed creation returns the
// negative id with nothing else set up. The top offset and text width come before the text field
// that is built from them, and the scroll bar comes last because its length needs both line
// counts.
int create_console_root_window(int width, int height)
{
    if (layout.console_root_win >= 0)
        return layout.console_root_win;
    layout.console_root_win = create_window("Console", -1, -1, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    if (layout.console_root_win < 0)
        return layout.console_root_win;
    set_window_handlers(layout.console_root_win, {
        .display = display_console_handler,
        .click = click_console_handler,
        .mouseover = mouseover_console_handler,
        .resize = resize_console_handler,
        .keypress = keypress_console_handler,
        .destroy = destroy_console_handler,
        .show = show_console_handler,
        .ui_scale = ui_scale_console_handler,
        .font_change = change_console_font_handler,
    });
    set_id_MW(MW_CONSOLE, layout.console_root_win);

    CONSOLE_Y_OFFSET = tab_bar_y() + input_at_top_height();
    console_view.text_width = width - layout.HUD_MARGIN_X - 20 - scrollbar_width();
    const int field_height = height - layout.HUD_MARGIN_Y - CONSOLE_Y_OFFSET - input_default_height() -
                             line_height();
    console_out_id = static_cast<int>(text_field_add_extended(
        layout.console_root_win, static_cast<uint32_t>(console_out_id), nullptr, 10, static_cast<uint16_t>(CONSOLE_Y_OFFSET),
        static_cast<uint16_t>(std::max(0, console_view.text_width)), static_cast<uint16_t>(std::max(0, field_height)), 0,
        CHAT_FONT, 1.0f, display_text_buffer, DISPLAY_TEXT_BUFFER_SIZE, CHAT_ALL, 0, 0));
    widget_set_color(layout.console_root_win, static_cast<uint32_t>(console_out_id), -1.0f, -1.0f, -1.0f);
    console_view.total_lines = count_console_lines();
    ensure_console_input(width, height);
    console_view.shown_lines = get_max_nr_lines(std::max(0, text_area_height(height)), CHAT_FONT, 1.0f);
    if (console_scrollbar_enabled) {
        create_console_scrollbar(layout.console_root_win);
        set_scrollbar();
    }
    console_view.text_changed = 1;
    return layout.console_root_win;
}

void toggle_console_scrollbar(int *var)
{
    if (var == nullptr)
        return;
    *var = !*var;
    // The option has already changed by now, so without a console the choice still holds and takes
    // effect when the window is created.
    if (layout.console_root_win < 0)
        return;
    if (*var)
        create_console_scrollbar(layout.console_root_win);
    else
        widget_destroy(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id));
    // The bar's width has been gained or lost, so the text width, line counts and view must be
    // worked out again.
    resize_console_handler(window_from_id(layout.console_root_win), window_width, window_height);
}

int display_console_handler(window_info *win)
{
    if (win == nullptr)
        return 0;
    // Checked on every display, since the tab bar or an input field at the top can change without
    // this window being resized. The new offset is stored before the resize because the layout
    // reads it.
    const int offset = tab_bar_y() + input_at_top_height();
    if (offset != CONSOLE_Y_OFFSET) {
        CONSOLE_Y_OFFSET = offset;
        hud_init_on_resize = 0;
        resize_window(win->window_id, win->len_x, win->len_y);
        hud_init_on_resize = 1;
    }
    if (console_view.text_changed) {
        view_msg = 0;
        view_offset = 0;
        find_line_nr(console_view.total_lines, console_view.total_lines - console_view.shown_lines - console_view.scroll_up_lines, CHAT_ALL, &view_msg,
                     &view_offset, CHAT_FONT, 1.0f, console_view.text_width);
        text_field_set_buf_pos(win->window_id, static_cast<uint32_t>(console_out_id), view_msg, view_offset);
        set_scrollbar();
        console_view.text_changed = 0;
    }
    draw_background();
    // Marks that newer lines lie below the view. Its height is the lower edge of the text area, in
    // the line that text_area_height keeps free.
    if (console_view.scroll_up_lines > 0)
        draw_console_separator(10, win->len_y - layout.HUD_MARGIN_Y - input_at_bottom_height() - line_height(),
                               console_view.text_width, 1.0f);
    draw_hud_interface(win);
    // Keeps effects, missiles and the camera up to date while no 3D view is drawn, restarts the
    // frame rate count and takes the input field into this window.
    display_handling_common(win);
    return 1;
}

int resize_console_handler(window_info *win, int width, int height)
{
    // Only the outermost call clears laying_out, so a nested resize cannot let input_resized back
    // in too early. The input field is placed first because the text area's height depends on the
    // room it takes.
    const bool outer = !laying_out;
    laying_out = true;
    if (win != nullptr && have_console_input()) {
        check_and_get_console_input(win->window_id);
        update_console_input_size_and_position();
    }
    lay_out_text_area(win, width, height);
    if (win != nullptr && win->displayed && hud_init_on_resize)
        init_hud_interface();
    if (outer)
        laying_out = false;
    return 1;
}

int keypress_console_handler(window_info *, int, int, uint32_t key, uint32_t unicode, uint16_t key_mod)
{
    // Order decides who gets a key: shared root keys, scrolling, the map and console keys, and
    // typed text last. Up and down end here whatever the scroll call returns, while a page key
    // that scrolled nothing goes on to the later tests.
    if (keypress_root_common(key, unicode, key_mod))
        return 1;
    if (key == SDLK_UP)
        return console_scroll_line_up();
    if (key == SDLK_DOWN)
        return console_scroll_line_down();
    const bool alt = (key_mod & KMOD_ALT) != 0;
    if (key == SDLK_PAGEUP && console_scroll_page_up(alt))
        return 1;
    if (key == SDLK_PAGEDOWN && console_scroll_page_down(alt))
        return 1;
    const int mark_filter = key_def_matches(K_MARKFILTER, key, key_mod);
    if (mark_filter || key_def_matches(K_MAP, key, key_mod)) {
        // When locked to the console the map is not even tried, and the key is still used up. The
        // console key differs: when locked, it falls through to the text input.
        if (!locked_to_console && open_map_view(mark_filter))
            hide_window(layout.console_root_win);
        return 1;
    }
    if ((key == SDLK_BACKQUOTE || key_def_matches(K_CONSOLE, key, key_mod)) && !locked_to_console) {
        return_to_gamewin_common();
        return 1;
    }
    return text_input_handler(key, unicode, key_mod);
}

int click_console_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // The HUD lies around the text in the same window, so it gets the click before the wheel can
    // scroll.
    if (hud_click(win, mx, my, flags))
        return 1;
    if (flags & CLICK_WHEEL_UP) {
        // The oldest line is already in view, as with 70 scrolled up and 30 shown of 100, so the
        // wheel turn is reported as not handled.
        if (console_view.scroll_up_lines + console_view.shown_lines >= console_view.total_lines)
            return 0;
        return console_scroll_line_up();
    }
    if (flags & CLICK_WHEEL_DOWN) {
        if (console_view.scroll_up_lines <= 0)
            return 0;
        return console_scroll_line_down();
    }
    return 0;
}

int mouseover_console_handler(window_info *win, int mx, int my)
{
    if (!hud_mouse_over(win, mx, my))
        qdwin_mouse = 7;   // the arrow cursor
    return 1;
}

int show_console_handler(window_info *win)
{
    // A field made this late was not there when the window was laid out, so the whole layout is
    // run again to place it and fit the text area.
    if (win != nullptr && !have_console_input()) {
        ensure_console_input(win->len_x, win->len_y);
        resize_console_handler(win, win->len_x, win->len_y);
    }
    reset_tab_channel_colours();
    close_book_window();
    if (use_windowed_chat == CHAT_TAB_BAR)
        display_tab_bar();
    return 1;
}

// Without the window there is no width to count lines at; a new window counts them again.
int destroy_console_handler(window_info *)
{
    set_id_MW(MW_CONSOLE, -1);
    // The negative id lets create_console_root_window build a new window, and makes the scroll bar
    // helpers and the option handler return early until then.
    layout.console_root_win = -1;
    console_view.text_width = -1;
    console_view.total_lines = 0;
    console_view.scroll_up_lines = 0;
    return 1;
}

int ui_scale_console_handler(window_info *win)
{
    // Resizing to the same size runs the layout again, which picks up the sizes that follow the
    // scale.
    if (win != nullptr)
        resize_window(win->window_id, win->len_x, win->len_y);
    return 1;
}

int change_console_font_handler(window_info *win, font_cat category)
{
    // Line height and the number of shown lines are measured in the chat font, so other categories
    // change nothing here and are reported as not handled.
    if (category != CHAT_FONT)
        return 0;
    resize_console_handler(win, window_width, window_height);
    return 1;
}
