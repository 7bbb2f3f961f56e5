// The input popup: a titled window with a prompt, a single-line entry or a multi-line text field, and
// Okay and Cancel. Its window is made at the first display and reused until close_ipu; every key reaches
// the field through the popup's own key handler, so that Return and Escape stay the popup's. While shown
// it holds the keyboard: an answer typed with the pointer elsewhere must not become a chat line.
#include "chat/notepad_popup.h"

#include "core/loop_state.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t popup_window_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE |
                                        WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                                        WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;
constexpr uint32_t single_line_flags = TEXT_FIELD_BORDER | TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS |
                                       TEXT_FIELD_MOUSE_EDITABLE;

uint32_t flags_for_rows(int rows) { return rows > 1 ? single_line_flags | TEXT_FIELD_SCROLLBAR : single_line_flags; }

// Clamps instead of wrapping: 70000 becomes 65535 where a plain cast would give 4464, and a
// negative position becomes 0.
uint16_t to_u16(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// Relies on win->data, which add_widgets sets and close_ipu clears. A window without it gives null
// and a line on stderr, and the handlers then return 0.
input_popup *ipu_from_window(const window_info *win)
{
    input_popup *ipu = win != nullptr ? static_cast<input_popup *>(win->data) : nullptr;
    if (ipu == nullptr)
        std::fprintf(stderr, "%s: NULL pointer error\n", "ipu_from_window");
    return ipu;
}

input_popup *ipu_from_widget(const wl *w)
{
    const window_info *win = w != nullptr ? window_from_id(w->window_id) : nullptr;
    input_popup *ipu = win != nullptr ? static_cast<input_popup *>(win->data) : nullptr;
    if (ipu == nullptr)
        std::fprintf(stderr, "%s: NULL pointer error\n", "ipu_from_widget");
    return ipu;
}

// Leaves the record without callbacks, limits or parent, so init_ipu has to run before the next
// display. popup_entry and popup_text are not touched: close_ipu frees them before it calls this.
void reset_record(input_popup *ipu)
{
    ipu->popup_win = ipu->parent = -1;
    ipu->popup_field = ipu->popup_line = ipu->popup_label = ipu->popup_ok = ipu->popup_no = -1;
    ipu->maxlen = ipu->cols = ipu->rows = ipu->x = ipu->y = 0;
    ipu->accept_do_not_close = ipu->allow_nonprint_chars = 0;
    ipu->popup_cancel = nullptr;
    ipu->popup_input = nullptr;
    ipu->data = nullptr;
    ipu->text_flags = single_line_flags;
}

// The field in use is emptied and the popup hidden.
void clear_and_hide(input_popup *ipu)
{
    // rows decides which field is in use, here as in accepted_text and the layout. The one-line
    // entry has to be emptied at this point, because display_popup_win clears only the text field
    // when it reuses the window.
    if (ipu->rows == 1)
        pword_clear(ipu->popup_win, static_cast<uint32_t>(ipu->popup_line));
    else
        text_field_clear(ipu->popup_win, static_cast<uint32_t>(ipu->popup_field));
    release_keyboard(ipu->popup_win);
    hide_window(ipu->popup_win);
}

void cancel_popup(input_popup *ipu)
{
    // The callback runs while the popup is still shown and its field still holds the text.
    if (ipu->popup_cancel != nullptr)
        ipu->popup_cancel(ipu->data);
    clear_and_hide(ipu);
}

bool is_white(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The text to accept: leading white space skipped, carriage returns removed, and (unless the popup allows
// them) everything from the first byte the font cannot draw on dropped. Empty when nothing is left.
std::string accepted_text(const input_popup *ipu)
{
    std::string raw;
    if (ipu->rows == 1) {
        // The read stays within maxlen bytes even if no terminator is found. Without an entry
        // buffer the answer is empty, so accepting does nothing.
        if (ipu->popup_entry != nullptr)
            raw.assign(ipu->popup_entry, strnlen(ipu->popup_entry, static_cast<size_t>(std::max(0, ipu->maxlen))));
    } else if (ipu->popup_text.data != nullptr) {
        raw.assign(reinterpret_cast<const char *>(ipu->popup_text.data),
                   std::min<size_t>(ipu->popup_text.len, ipu->popup_text.size));
    }
    size_t start = 0;
    // Leading white space goes before the glyph test below, so a line feed at the start is skipped
    // and does not end the text at once.
    while (start < raw.size() && is_white(static_cast<unsigned char>(raw[start])))
        ++start;
    std::string text;
    // Where the font has the letters, two blanks followed by "ab", a carriage return and "c" give
    // "abc". Blanks at the end are kept, and a zero byte ends the text even when
    // allow_nonprint_chars is set.
    for (size_t i = start; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == '\r')
            continue;
        if (c == 0 || (!ipu->allow_nonprint_chars && !has_glyph(c)))
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// Both kinds of field are made and both start disabled; popup_ui_scale_handler enables the one
// that rows calls for. Their buffers, popup_text and popup_entry, belong to the record and are
// where accepted_text finds the answer, so the record must outlive its window.
void add_widgets(input_popup *ipu, window_info *win, const char *label)
{
    const int id = ipu->popup_win;
    if (ipu->popup_entry != nullptr)
        ipu->popup_entry[0] = 0;
    // An old buffer would be lost here, not freed; close_ipu releases it before a window can be
    // made for the record again.
    std::memset(&ipu->popup_text, 0, sizeof(ipu->popup_text));
    ipu->popup_text.chan_idx = 254;
    alloc_text_message_data(&ipu->popup_text, ipu->maxlen);
    ipu->popup_text.wrap_zoom = 1.0f;
    ipu->popup_text.r = gui_color.r;
    ipu->popup_text.g = gui_color.g;
    ipu->popup_text.b = gui_color.b;

    ipu->popup_label = static_cast<int>(label_add_extended(id, IPU_LABEL_ID, nullptr, 0, 0, 0, win->current_scale,
                                                           label != nullptr ? label : ""));
    ipu->popup_field = static_cast<int>(text_field_add_extended(id, IPU_FIELD_ID, nullptr, 0, 0, 1, 1, ipu->text_flags,
                                                                win->font_category, 1.0f, &ipu->popup_text, 1, 255,
                                                                5, 5));
    widget_set_flags(id, IPU_FIELD_ID, ipu->text_flags | WIDGET_DISABLED);
    ipu->popup_line = static_cast<int>(pword_field_add_extended(id, IPU_LINE_ID, nullptr, 0, 0, 1, 0, P_TEXT, 1.0f,
                                                                reinterpret_cast<unsigned char *>(ipu->popup_entry),
                                                                ipu->popup_entry != nullptr ? ipu->maxlen : 0));
    widget_set_flags(id, IPU_LINE_ID, WIDGET_DISABLED);
    ipu->popup_ok = static_cast<int>(button_add_extended(id, IPU_OK_ID, nullptr, 0, 0, 0, 0, 0, 1.0f, button_okay));
    widget_set_OnClick(id, IPU_OK_ID, popup_ok_button_handler);
    ipu->popup_no =
        static_cast<int>(button_add_extended(id, IPU_NO_ID, nullptr, 0, 0, 0, 0, 0, 1.0f, button_cancel));
    widget_set_OnClick(id, IPU_NO_ID, popup_cancel_button_handler);
    set_window_handlers(id, {.keypress = popup_keypress_handler, .ui_scale = popup_ui_scale_handler});
    win->data = ipu;
}

} // namespace

// Overwrites the window id and the entry pointer without releasing anything, so a record in use
// must go through close_ipu first. It also zeroes x, y, data and both option flags, so a caller
// sets those afterwards.
void init_ipu(input_popup *ipu, int parent, int maxlen, int rows, int cols, void (*cancel)(void *),
              void (*input)(const char *, void *))
{
    if (ipu == nullptr)
        return;
    ipu->popup_win = -1;
    ipu->popup_field = ipu->popup_line = ipu->popup_label = ipu->popup_ok = ipu->popup_no = -1;
    ipu->parent = parent;
    ipu->maxlen = maxlen;
    ipu->rows = rows;
    ipu->cols = cols;
    ipu->x = ipu->y = 0;
    ipu->accept_do_not_close = ipu->allow_nonprint_chars = 0;
    ipu->popup_cancel = cancel;
    ipu->popup_input = input;
    ipu->text_flags = flags_for_rows(rows);
    ipu->data = nullptr;
    // The extra byte keeps a terminator behind a full entry: maxlen 30 allocates 31 zeroed bytes.
    ipu->popup_entry =
        maxlen > 0 ? static_cast<char *>(std::calloc(static_cast<size_t>(maxlen) + 1, 1)) : nullptr;
}

int display_popup_win(input_popup *ipu, const char *label)
{
    if (ipu == nullptr)
        return -1;
    if (ipu->popup_win < 0) {
        ipu->popup_win = create_window(win_prompt, ipu->parent, 0, ipu->x, ipu->y, 0, 0, popup_window_flags);
        window_info *win = window_from_id(ipu->popup_win);
        if (win == nullptr) {
            ipu->popup_win = -1;
            return -1;
        }
        add_widgets(ipu, win, label);
    } else {
        // The place is worked out again from the parent's present position, as the parent may have
        // moved: a parent at 100, 50 with offsets 20, 30 gives 120, 80. If the parent is gone, the
        // popup stays where it was.
        if (const window_info *parent = window_from_id(ipu->parent); parent != nullptr)
            move_window(ipu->popup_win, ipu->parent, 0, parent->pos_x + ipu->x, parent->pos_y + ipu->y);
        text_field_clear(ipu->popup_win, IPU_FIELD_ID);
        label_set_text(ipu->popup_win, IPU_LABEL_ID, label != nullptr ? label : "");
        show_window(ipu->popup_win);
        select_window(ipu->popup_win);
    }
    take_keyboard(ipu->popup_win);
    // The layout runs at every display, because a new label can change the width the window needs.
    return popup_ui_scale_handler(window_from_id(ipu->popup_win));
}

// Scales and measures the widgets first, then derives the window from them. At scale 1 the
// separation is 10; with a label 120 wide, a field 200 wide and buttons 60 and 80 wide, the width
// is the larger of 170 and 220. The gap is (220 - 140) / 3 = 26, so Okay stands at 26 and Cancel
// at 60 + 52 = 112. With a label 20 high and a field 30 high, the field starts at 40 and the
// buttons at 80.
int popup_ui_scale_handler(window_info *win)
{
    input_popup *ipu = ipu_from_window(win);
    if (ipu == nullptr)
        return 0;
    const int id = win->window_id;
    const float s = win->current_scale;
    const int sep = static_cast<int>(10 * s + 0.5f);
    const int w = get_avg_char_width_zoom(win->font_category, s);

    widget_set_size(id, IPU_LABEL_ID, s);
    widget_resize(id, IPU_LABEL_ID, 0, 0);
    const int label_w = widget_get_width(id, IPU_LABEL_ID);
    const int label_h = widget_get_height(id, IPU_LABEL_ID);

    const uint32_t field_id = ipu->rows == 1 ? IPU_LINE_ID : IPU_FIELD_ID;
    if (ipu->rows == 1) {
        widget_set_flags(id, IPU_FIELD_ID, ipu->text_flags | WIDGET_DISABLED);
        widget_unset_flags(id, IPU_LINE_ID, WIDGET_DISABLED);
    } else {
        widget_set_flags(id, IPU_FIELD_ID, ipu->text_flags);
        widget_set_flags(id, IPU_LINE_ID, WIDGET_DISABLED);
    }
    widget_set_size(id, field_id, s);
    // Sized from the average character width, so cols is approximate for a proportional font: 30
    // columns of 8 at separation 10 give 20 + 240 + 10 = 270. Five rows of 18 give 101 in height.
    widget_resize(id, field_id, to_u16(2 * sep + w * ipu->cols + 10),
                  to_u16(win->default_font_len_y * ipu->rows + 11));
    const int field_w = widget_get_width(id, field_id);
    const int field_h = widget_get_height(id, field_id);

    button_resize(id, IPU_OK_ID, 0, 0, s);
    button_resize(id, IPU_NO_ID, 0, 0, s);
    const int ok_w = widget_get_width(id, IPU_OK_ID);
    const int cancel_w = widget_get_width(id, IPU_NO_ID);

    const int width = std::max(ok_w + cancel_w + 3 * sep, 2 * sep + std::max(label_w, field_w));
    widget_move(id, IPU_LABEL_ID, to_u16((width - label_w) / 2), to_u16(sep));
    widget_move(id, field_id, to_u16((width - field_w) / 2), to_u16(2 * sep + label_h));
    const int gap = (width - ok_w - cancel_w) / 3;
    const int buttons_y = label_h + field_h + 3 * sep;
    widget_move(id, IPU_OK_ID, to_u16(gap), to_u16(buttons_y));
    widget_move(id, IPU_NO_ID, to_u16(ok_w + 2 * gap), to_u16(buttons_y));
    resize_window(id, width, buttons_y + widget_get_height(id, IPU_OK_ID) + sep);
    return 1;
}

// With a parent, half the difference in size is added to the popup's current position, so the
// result is centred only if the popup stands at the parent's corner. With the parent at 100 and
// 400 wide, a popup at 100 and 200 wide moves to 200; a second call would shift it again.
int centre_popup_window(input_popup *ipu)
{
    if (ipu == nullptr)
        return 0;
    const window_info *win = window_from_id(ipu->popup_win);
    if (win == nullptr)
        return 0;
    if (const window_info *parent = window_from_id(ipu->parent); parent != nullptr)
        return move_window(ipu->popup_win, ipu->parent, 0, win->pos_x + (parent->len_x - win->len_x) / 2,
                           win->pos_y + (parent->len_y - win->len_y) / 2);
    return move_window(ipu->popup_win, -1, 0, (window_width - win->len_x) / 2, (window_height - win->len_y) / 2);
}

// Hides the popup without running either callback, and does nothing before the first display.
void clear_popup_window(input_popup *ipu)
{
    if (ipu != nullptr && ipu->popup_win >= 0)
        clear_and_hide(ipu);
}

void close_ipu(input_popup *ipu)
{
    if (ipu == nullptr)
        return;
    std::free(ipu->popup_entry);
    ipu->popup_entry = nullptr;
    // Window 0 is a window like any other: it is destroyed too, and its text freed.
    if (ipu->popup_win >= 0) {
        // The window's slot keeps its data pointer for the next window made in it.
        if (window_info *win = window_from_id(ipu->popup_win); win != nullptr && win->data == ipu)
            win->data = nullptr;
        // The window goes before popup_text is freed, because its text field works on that buffer.
        // reset_record comes last, since it wipes the window id used here.
        destroy_window(ipu->popup_win);
        ipu->popup_text.len = 0;
        std::free(ipu->popup_text.data);
        ipu->popup_text.data = nullptr;
        ipu->popup_text.size = 0;
        reset_record(ipu);
    }
}

void accept_popup_window(input_popup *ipu)
{
    if (ipu == nullptr)
        return;
    const std::string text = accepted_text(ipu);
    // An empty answer neither runs the callback nor closes the popup, which goes on waiting for
    // text or a cancel.
    if (text.empty())
        return;
    // The pointer is into a local string and is valid only during the call, so the callback must
    // copy what it keeps. accept_do_not_close is read afterwards, so the callback can still change
    // whether the popup closes.
    if (ipu->popup_input != nullptr)
        ipu->popup_input(text.c_str(), ipu->data);
    if (!ipu->accept_do_not_close)
        clear_and_hide(ipu);
}

int popup_keypress_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                           uint16_t key_mod)
{
    input_popup *ipu = ipu_from_window(win);
    if (ipu == nullptr)
        return 0;
    // These keys are taken before the field sees them, so Return also accepts in a multi-line
    // popup and types no line break there.
    if (key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) {
        accept_popup_window(ipu);
        return 1;
    }
    if (key_code == SDLK_ESCAPE) {
        cancel_popup(ipu);
        return 1;
    }
    wl *field = widget_find(win->window_id, ipu->rows == 1 ? IPU_LINE_ID : IPU_FIELD_ID);
    if (field == nullptr)
        return 0;
    // The field's own routing refuses keys; this one call hands it the key.
    field->flags &= ~TEXT_FIELD_NO_KEYPRESS;
    // The pointer position is made relative to the field. The field is used again right after this
    // call, so handling a key must not destroy the popup's widgets.
    const int used =
        widget_handle_keypress(field, mx - field->pos_x, my - field->pos_y, key_code, key_unicode, key_mod);
    field->flags |= TEXT_FIELD_NO_KEYPRESS;
    return used;
}

int popup_ok_button_handler(wl *w, int, int, uint32_t flags)
{
    input_popup *ipu = ipu_from_widget(w);
    if (ipu == nullptr || !(flags & any_button))
        return 0;
    // The click counts as handled even when an empty answer leaves the popup open.
    accept_popup_window(ipu);
    return 1;
}

int popup_cancel_button_handler(wl *w, int, int, uint32_t flags)
{
    input_popup *ipu = ipu_from_widget(w);
    // An event without one of the three buttons returns 0 and leaves the popup and its text as
    // they are.
    if (ipu == nullptr || !(flags & any_button))
        return 0;
    cancel_popup(ipu);
    return 1;
}
