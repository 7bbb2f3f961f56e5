/*
 * Shows a text and a row of buttons in a window that sizes itself to them. Changes of text,
 * buttons, scale or font end in set_size, which wraps the text, works out a size from the screen
 * and resizes the window. resize_handler settles, for the size it is given, whether the scroll bar
 * is needed, and places the widgets. Clicks reach the popup through heap-allocated closures kept
 * in the widgets' args. The scroll bar's WIDGET_DISABLED flag is the one record of whether it is
 * shown.
 */
#include "ui/textpopup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/loop_state.h"
#include "render/gl_init.h"
#include "ui/cppwindows.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

namespace quenvar_dovri {

namespace {

constexpr uint32_t popup_flags = 0x6E30;

// The cast is unchecked: Closure must be the very type that was stored with widget_set_args for
// that widget.
template <typename Closure> Closure *closure_of(void *data) { return static_cast<Closure *>(data); }

int scroll_position(const wl *w)
{
    const auto *bar = w != nullptr ? static_cast<const vscrollbar_data *>(w->widget_info) : nullptr;
    return bar != nullptr ? bar->pos : 0;
}

} // namespace

// A null closure throws the same exception that calling an empty std::function does, so both cases
// look alike to whoever catches it.
int window_static_handlers::button_click(wl *, int, int, uint32_t, void *data)
{
    auto *closure = closure_of<button_closure>(data);
    if (closure == nullptr)
        throw std::bad_function_call();
    return (*closure)() ? 1 : 0;
}

// widget_handle_click runs the bar's own click operation before this callback, so the position
// read here is the one that operation left.
int window_static_handlers::scrollbar_click(wl *w, int, int, uint32_t, void *data)
{
    auto *closure = closure_of<scrollbar_closure>(data);
    if (closure == nullptr)
        throw std::bad_function_call();
    return (*closure)(scroll_position(w)) ? 1 : 0;
}

int window_static_handlers::scrollbar_drag(wl *w, int mx, int my, uint32_t flags, int, int, void *data)
{
    return scrollbar_click(w, mx, my, flags, data);
}

// Runs from widget_free while the args are still set. The type deleted must match the one
// add_button allocated.
int window_static_handlers::delete_button_callback(wl *, void *data)
{
    delete closure_of<button_closure>(data);
    return 1;
}

int window_static_handlers::delete_scrollbar_callback(wl *, void *data)
{
    delete closure_of<scrollbar_closure>(data);
    return 1;
}

const std::string TextPopup::default_message_separator = "\n\n";

TextPopup::TextPopup(const std::string &title, const std::string &text) : _title(title)
{
    _window_id = create_window(title.c_str(), -1, 0, 0, 0, 0, 0, popup_flags);
    Window<TextPopup>::check_and_set_handlers(_window_id, this);
    const window_info *win = window_from_id(_window_id);
    _max_width = window_width;
    _separator = default_message_separator;
    // Five pixels at scale 1, rounded to whole pixels: at scale 1.5 the product 7.5 becomes 8.
    _hpad = _vpad = static_cast<uint16_t>(std::lround(5.0f * win->current_scale));
    _text.chan_idx = 254;
    _text.wrap_zoom = 1.0f;
    _text.r = _text.g = _text.b = -1.0f;
    // Wrapping puts soft breaks into this same buffer, so three times the text is reserved, up to
    // 65535 bytes: 100 bytes of text ask for 300.
    alloc_text_message_data(&_text, static_cast<int>(std::min<size_t>(3 * text.size(), 65535)));
    set_text_message_data(&_text, text.c_str());
    // Ids count up from 0 within the popup: the text field gets 0, the scroll bar 1 and the
    // buttons 2 onwards.
    _text_field_id = next_id();
    // The field works on _text itself, which the popup owns. The size given here is provisional;
    // resize_handler sets the real one.
    text_field_add_extended(_window_id, static_cast<uint32_t>(_text_field_id), nullptr, _hpad, _vpad,
                            static_cast<uint16_t>(std::min(window_width, 0xFFFF)),
                            static_cast<uint16_t>(std::min(window_height, 0xFFFF)), TEXT_FIELD_NO_KEYPRESS, CHAT_FONT,
                            1.0f, &_text, 1, 255, _hpad, _vpad);
    _scroll_bar_id = next_id();
    vscrollbar_add_extended(_window_id, static_cast<uint32_t>(_scroll_bar_id), nullptr, 0, 0,
                            static_cast<uint16_t>(win->box_size), 0, 0, win->current_scale, 0, 1, 0);
    const auto bar = static_cast<uint32_t>(_scroll_bar_id);
    // The closure captures this, which is why the popup can't be copied. The widget's args own it
    // until the destroy callback set below deletes it.
    widget_set_args(_window_id, bar, new window_static_handlers::scrollbar_closure([this](int line) {
                        scroll_to(line);
                        return true;
                    }));
    widget_set_OnClick(_window_id, bar, window_static_handlers::scrollbar_click);
    widget_set_OnDrag(_window_id, bar, window_static_handlers::scrollbar_drag);
    widget_set_OnDestroy(_window_id, bar, window_static_handlers::delete_scrollbar_callback);
    // The bar starts hidden, and this has to precede set_size, which reads the flag to decide how
    // much room to leave.
    widget_set_flags(_window_id, bar, WIDGET_DISABLED);
    set_size();
}

TextPopup::~TextPopup()
{
    // The text field was given a pointer to _text, so the struct is emptied before destroy_window
    // and does not point at freed memory while the widgets go.
    std::free(_text.data);
    _text = text_message{};
    _buttons.clear();
    destroy_window(_window_id);   // the widgets' destroy callbacks free their closures
}

TextPopup &TextPopup::set_max_width(int pixels)
{
    _max_width = pixels;
    return *this;
}

TextPopup &TextPopup::add_message(const std::string &text)
{
    const int present = _text.len;
    // Room for what is there, the separator and three times the new text: 40 bytes present and 10
    // new ones give 40 + 2 + 30 = 72.
    resize_text_message_data(&_text, static_cast<int>(std::min<size_t>(
                                         present + _separator.size() + 3 * text.size(), 65535)));
    // A copy is needed, because set_text_message_data below writes to the buffer this text comes
    // from.
    std::string joined = this->text();
    (void)present;
    // The separator goes between messages only, so the first one added to an empty popup has no
    // blank line above it.
    if (!joined.empty())
        joined += _separator;
    joined += text;
    set_text_message_data(&_text, joined.c_str());
    // The stored width belongs to the old wrapping; it is dropped before set_size wraps the joined
    // text.
    _text.wrap_width = 0;
    set_size();
    return *this;
}

TextPopup &TextPopup::add_button(const std::string &label, click_handler_t handler)
{
    const window_info *win = window_from_id(_window_id);
    const auto id = static_cast<uint32_t>(next_id());
    button_add_extended(_window_id, id, nullptr, 0, 0, 0, 0, 0, win != nullptr ? win->current_scale : 1.0f,
                        label.c_str());
    // The widget's args take ownership of the closure, and the OnDestroy handler two lines down
    // releases it.
    widget_set_args(_window_id, id, new window_static_handlers::button_closure(std::move(handler)));
    widget_set_OnClick(_window_id, id, window_static_handlers::button_click);
    widget_set_OnDestroy(_window_id, id, window_static_handlers::delete_button_callback);
    // The order here is the left-to-right order in the row and the index that button_label and
    // click_button take. The button must be listed before set_size, which measures the row.
    _buttons.push_back(static_cast<int>(id));
    set_size();
    return *this;
}

// Three buttons 60 wide with a padding of 5 take 180 + 2 * 5 = 190. The early return keeps size()
// - 1 from wrapping below zero, and a missing widget's width of -1 counts as 0.
int TextPopup::buttons_width() const
{
    if (_buttons.empty())
        return 0;
    int width = 0;
    for (int id : _buttons)
        width += std::max(0, widget_get_width(_window_id, static_cast<uint32_t>(id)));
    return width + static_cast<int>(_buttons.size() - 1) * _hpad;
}

// No lines take no room at all, not even padding. A text 100 high with a padding of 5 takes 100 +
// 10 + 1 = 111.
int TextPopup::text_height(int lines) const
{
    return lines <= 0 ? 0 : get_text_height(lines, CHAT_FONT, 1.0f) + 2 * _vpad + 1;
}

// The first button stands for the height of the whole row: 30 high with a padding of 5 takes 15 +
// 30 = 45.
int TextPopup::non_text_height() const
{
    if (_buttons.empty())
        return 0;
    return 3 * _vpad + std::max(0, widget_get_height(_window_id, static_cast<uint32_t>(_buttons.front())));
}

bool TextPopup::scroll_bar_shown() const
{
    const wl *bar = widget_find(_window_id, static_cast<uint32_t>(_scroll_bar_id));
    return bar != nullptr && !(bar->flags & WIDGET_DISABLED);
}

void TextPopup::set_size()
{
    window_info *win = window_from_id(_window_id);
    if (win == nullptr)
        return;
    // Without text the minimum still keeps one line free above the buttons.
    const int min_height = (_text.len == 0 ? text_height(1) : 0) + non_text_height();
    const int min_width = std::max(55, buttons_width()) + win->box_size + 2 * _hpad;
    set_window_min_size(_window_id, min_width, min_height);
    const int margin_x = layout.HUD_MARGIN_X, margin_y = layout.HUD_MARGIN_Y;
    // The maximum width gives way to the minimum the buttons need, and both give way to the
    // screen: on 800 pixels with a margin of 60 and a padding of 5 the limit is at most 730.
    const int limit = std::min(std::max(min_width, _max_width), window_width - margin_x - 2 * _hpad);
    const bool bar_was_shown = scroll_bar_shown();
    // The title bar comes and goes with the scroll bar in resize_handler, so its height is taken
    // off only while the bar is shown.
    const int available = window_height - margin_y - 2 * _vpad - (bar_was_shown ? win->title_height : 0);
    int lines = 0, needed = non_text_height();
    if (_text.len > 0) {
        lines = rewrap_message(&_text, CHAT_FONT, 1.0f, limit - 4 * _hpad, nullptr);
        needed += text_height(lines);
    }
    int height = needed;
    bool want_bar = bar_was_shown;
    // With 500 available, a text 600 high and a button row of 45, 645 are needed: the height is
    // cut to 500, and as 600 exceeds the 455 left for text, the width makes room for a bar.
    if (needed > available) {
        height = available;
        want_bar = bar_was_shown || text_height(lines) > available - non_text_height();
    }
    int width = 2 * _hpad;
    // The longest wrapped line sets the width, with one underscore of slack and the padding on
    // both sides.
    if (_text.len > 0)
        width = static_cast<int>(static_cast<float>(get_char_width_zoom('_', win->font_category, win->current_scale)) +
                                 2.0f * _hpad + _text.max_line_width) +
                2 * _hpad;
    if (want_bar)
        width += win->box_size;
    resize_window(_window_id, std::min(width, limit), height);
    // Centres the window in the area the HUD margins leave. It follows the resize because it uses
    // the window's new len_x and len_y.
    move_window(_window_id, -1, 0, (window_width - margin_x - win->len_x) / 2, (window_height - margin_y - win->len_y) / 2);
}

int TextPopup::resize_handler(int width, int height)
{
    window_info *win = window_from_id(_window_id);
    if (win == nullptr || _text.len == 0) {
        layout_buttons();
        return 1;
    }
    const int first_height = _buttons.empty() ? 0 : widget_get_height(_window_id, static_cast<uint32_t>(_buttons.front()));
    const int area = height - (_buttons.empty() ? 0 : 3 * _vpad + first_height);
    // The first try is at full width, as if there were no bar. With a width of 400 and a padding
    // of 5 the lines get 380.
    const int lines = rewrap_message(&_text, CHAT_FONT, 1.0f, width - 4 * _hpad, nullptr);
    const auto bar = static_cast<uint32_t>(_scroll_bar_id);
    if (area < text_height(lines)) {
        // The bar takes box_size from the lines, so they wrap again, often into more of them: 400
        // - 10 - 20 - 10 leaves 360 for a box_size of 20.
        const int narrower = rewrap_message(&_text, CHAT_FONT, 1.0f, width - 2 * _hpad - win->box_size - 2 * _hpad, nullptr);
        const int least = non_text_height() + std::max(text_height(1), 3 * win->box_size);
        if (height < least) {
            // Returns before any widget is moved. A height equal to least passes the test above,
            // so the correction does not repeat itself.
            resize_window(_window_id, width, least);
            return 1;
        }
        const auto field = static_cast<uint32_t>(_text_field_id);
        widget_resize(_window_id, field, static_cast<uint16_t>(std::max(0, width - 2 * _hpad - win->box_size)),
                      static_cast<uint16_t>(std::max(0, area)));
        // Asked after the field is resized, as the answer depends on its new height.
        const int visible = std::max(0, text_field_get_nr_visible_lines(_window_id, field));
        // The length is the last line the text can start from: 50 lines with 12 visible give 38.
        // It uses the narrower wrapping, since that is the one on show.
        vscrollbar_set_bar_len(_window_id, bar, std::max(0, narrower - visible));
        widget_unset_flags(_window_id, bar, WIDGET_DISABLED);
        widget_move(_window_id, bar, static_cast<uint16_t>(std::max(0, win->len_x - win->box_size)), _vpad);
        widget_resize(_window_id, bar, static_cast<uint16_t>(win->box_size), static_cast<uint16_t>(std::max(0, area)));
        win->flags |= WINDOW_TITLE_BAR | WINDOW_RESIZEABLE;
    } else {
        widget_resize(_window_id, static_cast<uint32_t>(_text_field_id), static_cast<uint16_t>(std::max(0, width - 2 * _hpad)),
                      static_cast<uint16_t>(std::max(0, area)));
        widget_set_flags(_window_id, bar, WIDGET_DISABLED);
        // A text that fits must start at its first line, even if it was scrolled while the window
        // was smaller.
        scroll_to(0);
        win->flags &= ~(WINDOW_TITLE_BAR | WINDOW_RESIZEABLE);
    }
    layout_buttons();
    return 1;
}

// In a window 300 wide, a row of 190 starts at 55; after a button of 60 and a padding of 5 the
// next is at 120. Negative places become 0, as the cast to 16 bits would turn them into large
// ones.
void TextPopup::layout_buttons()
{
    const window_info *win = window_from_id(_window_id);
    if (win == nullptr || _buttons.empty())
        return;
    const int first_height = widget_get_height(_window_id, static_cast<uint32_t>(_buttons.front()));
    int x = (win->len_x - buttons_width()) / 2;
    const int y = win->len_y - _vpad - first_height;
    for (int id : _buttons) {
        widget_move(_window_id, static_cast<uint32_t>(id), static_cast<uint16_t>(std::max(0, x)),
                    static_cast<uint16_t>(std::max(0, y)));
        x += widget_get_width(_window_id, static_cast<uint32_t>(id)) + _hpad;
    }
}

// Moves the text but not the bar, so callers with a visible bar pass the bar's own position.
void TextPopup::scroll_to(int line)
{
    _scroll_line = std::max(0, line);
    text_field_scroll_to_line(_window_id, static_cast<uint32_t>(_text_field_id), _scroll_line);
}

// Returns 1 for every click, wheel or not. The wheel moves the bar first and the text then follows
// its position, which keeps the two in step.
int TextPopup::click_handler(int, int, uint32_t flags)
{
    if (!scroll_bar_shown() || !(flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)))
        return 1;
    const auto bar = static_cast<uint32_t>(_scroll_bar_id);
    if (flags & CLICK_WHEEL_UP)
        vscrollbar_scroll_up(_window_id, bar);
    else
        vscrollbar_scroll_down(_window_id, bar);
    scroll_to(vscrollbar_get_pos(_window_id, bar));
    return 1;
}

int TextPopup::ui_scale_handler()
{
    const window_info *win = window_from_id(_window_id);
    // The buttons take the new scale before set_size, which measures them to find the window's
    // size.
    for (int id : _buttons)
        button_resize(_window_id, static_cast<uint32_t>(id), 0, 0, win != nullptr ? win->current_scale : 1.0f);
    set_size();
    return 1;
}

int TextPopup::font_change_handler(font_cat cat)
{
    const window_info *win = window_from_id(_window_id);
    // Both fonts count: the text is wrapped in CHAT_FONT, and set_size measures its slack in the
    // window's own category.
    if (win == nullptr || (cat != win->font_category && cat != CHAT_FONT))
        return 0;
    set_size();
    return 1;
}

void TextPopup::hide() { hide_window(_window_id); }

bool TextPopup::shown() const { return get_show_window(_window_id) != 0; }

std::string TextPopup::text() const
{
    // Without the soft breaks that wrapping put in.
    std::string shown = _text.data != nullptr ? std::string(reinterpret_cast<const char *>(_text.data)) : std::string();
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    return shown;
}

std::string TextPopup::button_label(size_t index) const
{
    if (index >= _buttons.size())
        return {};
    const wl *w = widget_find(_window_id, static_cast<uint32_t>(_buttons[index]));
    return w != nullptr && w->widget_info != nullptr ? static_cast<const button_data *>(w->widget_info)->text : "";
}

// Calls the closure directly, without widget_handle_click, so no click sound is played. An empty
// closure gives false here, where button_click would throw.
bool TextPopup::click_button(size_t index)
{
    if (index >= _buttons.size())
        return false;
    const wl *w = widget_find(_window_id, static_cast<uint32_t>(_buttons[index]));
    auto *closure = w != nullptr ? closure_of<window_static_handlers::button_closure>(w->args) : nullptr;
    if (closure == nullptr || !*closure)
        return false;
    // The closure may delete this popup; it runs on a copy so nothing of the popup is touched afterwards.
    const window_static_handlers::button_closure copy = *closure;
    return copy();
}

} // namespace quenvar_dovri
