/*
 * Shows server messages in a single popup with an OK button; a message that arrives while it is
 * open is added below the earlier text. Each message goes to the chat log, then into one shared
 * text record, after which the popup is measured against the screen and resized. The resize
 * handler decides whether a scroll bar is needed, wraps the text to the final width and places the
 * button. The state is held in file-level variables, so just one popup can exist at a time, and
 * closing it resets them.
 */
#include "ui/serverpopup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/loop_state.h"
#include "core/print_sink.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

// Holds -1 while no popup is open; close_handler sets it back.
int server_popup_win = -1;

namespace {

constexpr uint32_t popup_flags = 0x6E30;   // shown, draggable, background, border, UI scale, alpha border, opaque
constexpr const char *separator = "\n\n";

// The text field is given this record's address and shows it directly, so the field has to go
// before the text is freed.
text_message widget_text{};
int textId = 101, buttonId = 102, scroll_id = 103;
// The counts and sizes hold for the last wrap and layout. scroll_line is the number of line ends
// above the first line shown.
int scroll_line = 0, num_text_lines = 0, actual_scroll_width = 0, text_widget_height = 0, text_widget_width = 0;
bool scroll_bar_shown = false;
int display_offset = 0;   // the byte the text field shows from

void reset_state()
{
    textId = 101;
    buttonId = 102;
    scroll_id = 103;
    scroll_line = num_text_lines = actual_scroll_width = text_widget_height = text_widget_width = 0;
    scroll_bar_shown = false;
    display_offset = 0;
}

// Clearing the record leaves a null pointer and length 0, so a second call frees null, which does
// nothing.
void free_text()
{
    std::free(widget_text.data);
    widget_text = text_message{};
}

window_info *popup_window() { return window_from_id(server_popup_win); }

int button_height() { return widget_get_height(server_popup_win, static_cast<uint32_t>(buttonId)); }
int button_width() { return widget_get_width(server_popup_win, static_cast<uint32_t>(buttonId)); }
int line_height() { return get_text_height(1, CHAT_FONT, 1.0f); }
// Height the field needs for so many lines, with 11 pixels on top; no lines need no height at all.
int text_height(int lines) { return lines > 0 ? get_text_height(lines, CHAT_FONT, 1.0f) + 11 : 0; }

// Wraps in place to a width in pixels. The soft breaks are written into the text itself, so any
// byte offset into it is out of date afterwards.
int rewrap(int width)
{
    num_text_lines = widget_text.len > 0 ? rewrap_message(&widget_text, CHAT_FONT, 1.0f, width, nullptr) : 0;
    return num_text_lines;
}

// The display starts after the scroll_line-th line end (a newline or a soft break).
void position_at_scroll_line()
{
    scroll_line = std::max(0, vscrollbar_get_pos(server_popup_win, static_cast<uint32_t>(scroll_id)));
    int ends = 0;
    display_offset = 0;
    for (int i = 0; i < widget_text.len && ends < scroll_line; ++i) {
        if (widget_text.data[i] == '\n' || widget_text.data[i] == '\r') {
            ++ends;
            display_offset = i + 1;
        }
    }
    // Past the text's end: the last display line, and the bar set back to it.
    if (ends < scroll_line) {
        scroll_line = ends;
        vscrollbar_set_pos(server_popup_win, static_cast<uint32_t>(scroll_id), scroll_line);
    }
    text_field_set_buf_pos(server_popup_win, static_cast<uint32_t>(textId), 0, display_offset);
}

int scroll_callback(wl *, int, int, uint32_t)
{
    position_at_scroll_line();
    return 1;
}

int scroll_drag(wl *, int, int, uint32_t, int, int)
{
    position_at_scroll_line();
    return 1;
}

void set_min_size()
{
    const window_info *win = popup_window();
    if (win == nullptr)
        return;
    // The least height leaves room for one line of text above the button; the least width for the
    // button and a scroll bar.
    const int height = (widget_text.len > 0 ? line_height() + 11 : 0) + button_height() + 15;
    const int width = std::max(win->box_size + 65, button_width() + win->box_size + 10);
    set_window_min_size(server_popup_win, width, height);
}

// Needs actual_scroll_width and text_widget_height set beforehand. Rewrapping at the new width can
// change num_text_lines, so the caller must check again whether the text fits. The clamps matter
// because a negative size would become a huge one in 16 bits.
void fit_text_field(int width)
{
    text_widget_width = width - actual_scroll_width - 10;
    widget_resize(server_popup_win, static_cast<uint32_t>(textId), static_cast<uint16_t>(std::max(0, text_widget_width)),
                  static_cast<uint16_t>(std::max(0, text_widget_height)));
    rewrap(text_widget_width - 10);
}

int resize_handler(window_info *win, int w, int h)
{
    if (widget_text.len == 0)
        return 1;
    text_widget_height = h - button_height() - 15;
    // The bar is removed and built anew at each resize, while scroll_line survives and gives the
    // new bar its position.
    widget_destroy(server_popup_win, static_cast<uint32_t>(scroll_id));
    scroll_bar_shown = false;
    actual_scroll_width = 0;
    if (text_widget_height < text_height(num_text_lines))
        actual_scroll_width = win->box_size;
    fit_text_field(w);
    // The first decision used the line count of the previous wrap. If wrapping at this width made
    // more lines than fit, the field is narrowed for a bar and wrapped once more.
    if (actual_scroll_width == 0 && text_widget_height < text_height(num_text_lines)) {
        actual_scroll_width = win->box_size;
        fit_text_field(w);
    }
    if (actual_scroll_width == 0) {
        scroll_line = 0;
        display_offset = 0;
        text_field_set_buf_pos(server_popup_win, static_cast<uint32_t>(textId), 0, 0);
        // Text that fits needs no resizing by hand, so the window loses its title bar and resize
        // corner; the other branch gives them back.
        win->flags &= ~(WINDOW_RESIZEABLE | WINDOW_TITLE_BAR);
    } else {
        const int least = button_height() + std::max(line_height() + 11, 3 * win->box_size) + 15;
        // A bar needs height for three boxes, or one text line if that is more. Too low a window
        // is resized to exactly that height, and the handler's run for the new size passes this
        // test and finishes the layout.
        if (h < least) {
            resize_window(server_popup_win, w, least);
            return 1;
        }
        vscrollbar_add_extended(server_popup_win, static_cast<uint32_t>(scroll_id), nullptr,
                                static_cast<uint16_t>(std::max(0, w - win->box_size)), 5,
                                static_cast<uint16_t>(win->box_size),
                                static_cast<uint16_t>(std::max(0, text_widget_height)), 0, 1.0f, scroll_line, 1,
                                num_text_lines);
        widget_set_OnDrag(server_popup_win, static_cast<uint32_t>(scroll_id), scroll_drag);
        widget_set_OnClick(server_popup_win, static_cast<uint32_t>(scroll_id), scroll_callback);
        scroll_bar_shown = true;
        position_at_scroll_line();
        win->flags |= WINDOW_TITLE_BAR | WINDOW_RESIZEABLE;
    }
    // Centred in the width left of the bar, 5 pixels above the bottom edge.
    widget_move(server_popup_win, static_cast<uint32_t>(buttonId),
                static_cast<uint16_t>(std::max(0, (win->len_x - button_width() - actual_scroll_width) / 2)),
                static_cast<uint16_t>(std::max(0, win->len_y - button_height() - 5)));
    return 1;
}

void set_actual_size()
{
    window_info *win = popup_window();
    if (win == nullptr)
        return;
    const int margin_x = layout.HUD_MARGIN_X, margin_y = layout.HUD_MARGIN_Y;
    const int mx = margin_x + 10, my = margin_y + 10;
    const int screen_w = window_width, screen_h = window_height;
    // Measures at the widest the popup may be. On a screen 1024 wide with a margin of 64, mx is 74
    // and the wrap is at 930, the same width fit_text_field reaches in a window of 950: 950 - 10 -
    // 10.
    if (widget_text.len > 0)
        rewrap(screen_w - mx - 20);
    int needed = button_height() + 15;
    if (widget_text.len > 0) {
        text_widget_height = text_height(num_text_lines);
        needed += text_widget_height;
    }
    const int available = screen_h - my - (scroll_bar_shown ? win->title_height : 0);
    int height = needed;
    // Text too tall for the screen is cut to the space there is, and the width of a scroll bar is
    // added so that the bar does not take it from the text.
    if (needed > available) {
        height = available;
        text_widget_height = available - (button_height() + 15);
        if (widget_text.len > 0 && text_widget_height < text_height(num_text_lines))
            actual_scroll_width = win->box_size;
    }
    text_widget_width = 0;
    // The popup shrinks to its longest line. One "_" and 10 pixels are added so that the wrap in
    // the resize handler, which takes 10 off again, does not break that line.
    if (widget_text.len > 0)
        text_widget_width = static_cast<int>(get_char_width_zoom('_', CHAT_FONT, win->current_scale) + 10 +
                                             widget_text.max_line_width);
    resize_window(server_popup_win, std::min(text_widget_width + actual_scroll_width + 10, screen_w - mx), height);
    // Has to follow the resize, as it centres by the window's new lengths.
    move_window(server_popup_win, -1, 0, (screen_w - mx - win->len_x) / 2 + 5, (screen_h - my - win->len_y) / 2 + 5);
}

// Without a bar all the text is visible and the wheel has nothing to do. Otherwise the bar moves
// first and the text then follows the bar's position.
int click_handler(window_info *, int, int, uint32_t flags)
{
    if (!scroll_bar_shown)
        return 1;
    if (flags & CLICK_WHEEL_UP)
        vscrollbar_scroll_up(server_popup_win, static_cast<uint32_t>(scroll_id));
    else if (flags & CLICK_WHEEL_DOWN)
        vscrollbar_scroll_down(server_popup_win, static_cast<uint32_t>(scroll_id));
    position_at_scroll_line();
    return 1;
}

int ui_scale_handler(window_info *win)
{
    // The button is resized first, because the least size and the new height below both read its
    // height back.
    button_resize(server_popup_win, static_cast<uint32_t>(buttonId), 0, 0, win->current_scale);
    set_min_size();
    // With a bar the user's height is kept; without one the height follows the text and the
    // button.
    const int height = scroll_bar_shown ? win->len_y : text_height(num_text_lines) + button_height() + 15;
    resize_window(server_popup_win, win->len_x, height);
    return 1;
}

int font_change_handler(window_info *win, font_cat cat)
{
    // The text is drawn in CHAT_FONT, so a change to that font matters even if the window belongs
    // to another category.
    if (cat != win->font_category && cat != CHAT_FONT)
        return 0;
    set_min_size();
    set_actual_size();
    return 1;
}

int close_handler(wl *, int, int, uint32_t)
{
    // The id is kept in a local because server_popup_win is cleared before the window is
    // destroyed. The widgets go first, since the text field still refers to the text.
    const int id = server_popup_win;
    widget_destroy(id, static_cast<uint32_t>(scroll_id));
    widget_destroy(id, static_cast<uint32_t>(buttonId));
    widget_destroy(id, static_cast<uint32_t>(textId));
    free_text();
    server_popup_win = -1;
    reset_state();
    destroy_window(id);
    return 1;
}

void start_text(const char *message, int length)
{
    free_text();
    widget_text.chan_idx = 254;
    widget_text.channel = 0;
    widget_text.wrap_zoom = 1.0f;
    widget_text.r = widget_text.g = widget_text.b = -1.0f;
    // Reserves three bytes for each byte of the message, up to 65535, the most a 16-bit length can
    // count: 100 bytes reserve 300, 30000 reserve 65535.
    alloc_text_message_data(&widget_text, std::min(3 * length, 65535));
    set_text_message_data(&widget_text, message);
}

void create_popup()
{
    // Created with no size; set_actual_size sets it after the text field has been added.
    server_popup_win = create_window("", -1, 0, 0, 0, 0, 0, popup_flags);
    if (server_popup_win < 0)
        return;
    set_window_handlers(server_popup_win, {
        .click = click_handler,
        .resize = resize_handler,
        .ui_scale = ui_scale_handler,
        .font_change = font_change_handler,
    });
    const window_info *win = popup_window();
    button_add_extended(server_popup_win, static_cast<uint32_t>(buttonId), nullptr, 0, 0, 0, 0, 0,
                        win != nullptr ? win->current_scale : 1.0f, "OK");
    widget_set_OnClick(server_popup_win, static_cast<uint32_t>(buttonId), close_handler);
}

void append_text(const char *message, int length)
{
    widget_set_size(server_popup_win, static_cast<uint32_t>(textId), 1.0f);
    // The 6 is three times the two bytes of the separator, the same allowance as for the message.
    resize_text_message_data(&widget_text, std::min(widget_text.len + 6 + 3 * length, 65535));
    const size_t room = widget_text.size > 0 ? widget_text.size - 1u : 0u;
    for (const char *part : {separator, message}) {
        const size_t have = std::strlen(reinterpret_cast<const char *>(widget_text.data));
        // Text that does not fit is cut so that the closing zero still has its byte. With a size
        // of 100 and 90 bytes in use, the separator takes 2 and the message gets 7.
        const size_t add = std::min(std::strlen(part), room > have ? room - have : 0);
        std::memcpy(widget_text.data + have, part, add);
        widget_text.data[have + add] = '\0';
    }
    widget_text.len = static_cast<uint16_t>(std::strlen(reinterpret_cast<const char *>(widget_text.data)));
    widget_text.wrap_width = 0;   // the text changed: wrap it again
    // Called directly because the window's size has not changed; it wraps the longer text and
    // rebuilds the bar.
    if (const window_info *win = popup_window(); win != nullptr && widget_text.len != 0)
        resize_handler(popup_window(), win->len_x, win->len_y);
    show_window(server_popup_win);
}

} // namespace

void display_server_popup_win(const char *message)
{
    if (message == nullptr || message[0] == '\0')
        return;
    // The length is capped for the log and for reserving room.
    const int length = static_cast<int>(std::min<size_t>(std::strlen(message), MAX_TEXT_MESSAGE_LENGTH));
    print_to_chat_log(CHAT_SERVER, reinterpret_cast<const unsigned char *>(message), length);
    if (popup_window() == nullptr) {
        reset_state();
        start_text(message, length);
        create_popup();
    } else {
        append_text(message, length);
    }
    // The lookup keeps an added message from creating a second field, as the existing one already
    // shows the shared text. The field starts as large as the screen and is cut to size by the
    // layout below.
    if (widget_text.len > 0 && widget_find(server_popup_win, static_cast<uint32_t>(textId)) == nullptr)
        text_field_add_extended(server_popup_win, static_cast<uint32_t>(textId), nullptr, 5, 5,
                                static_cast<uint16_t>(std::min(window_width, 0xFFFF)),
                                static_cast<uint16_t>(std::min(window_height, 0xFFFF)), TEXT_FIELD_NO_KEYPRESS, CHAT_FONT,
                                1.0f, &widget_text, 1, 254, 5, 5);
    set_min_size();
    set_actual_size();
}

// Points into the popup's own buffer, so the result must not be kept past the next message or the
// closing; with no popup open it is an empty string.
const char *server_popup_text()
{
    return widget_text.data != nullptr ? reinterpret_cast<const char *>(widget_text.data) : "";
}

int server_popup_scroll_line() { return scroll_line; }
int server_popup_display_offset() { return display_offset; }
