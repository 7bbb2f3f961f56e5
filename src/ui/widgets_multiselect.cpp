// Multiple selections: rounded buttons placed by the owner, exactly one selected, each with a value; past
// a maximum height the widget scrolls by whole buttons with its own scroll bar.
#include "ui/widgets.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

multiselect_data *data_of(const wl *w)
{
    return w != nullptr && w->type == &multiselect_type ? static_cast<multiselect_data *>(w->widget_info) : nullptr;
}

bool valid_button(const multiselect_data &d, int index) { return index >= 0 && index < d.nr_buttons; }

// The first shown button: the scroll position, 0 without a scroll bar.
int first_shown(const multiselect_data &d)
{
    if (d.scroll_id < 0)
        return 0;
    return std::max(0, vscrollbar_get_pos(d.win_id, static_cast<uint32_t>(d.scroll_id)));
}

int top_of(const multiselect_data &d, int first) { return valid_button(d, first) ? d.buttons[static_cast<size_t>(first)].y : 0; }

float or_default(float v, float fallback) { return v == -1.0f ? fallback : v; }

int multiselect_draw(wl *w)
{
    multiselect_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    const int first = first_shown(*d), top = top_of(*d, first);
    for (int i = first; i < d->nr_buttons; ++i) {
        const multiselect_button &b = d->buttons[static_cast<size_t>(i)];
        if (b.y - top > w->len_y - b.height)
            break;
        draw_smooth_button(b.text, w->font_cat, w->size, w->pos_x + b.x, w->pos_y + b.y - top,
                           static_cast<int>(static_cast<float>(b.width) - 30.0f * w->size), 1,
                           or_default(w->r, gui_color.r), or_default(w->g, gui_color.g), or_default(w->b, gui_color.b),
                           i == d->selected_button ? 1 : 0, or_default(d->highlighted_red, gui_invert_color.r),
                           or_default(d->highlighted_green, gui_invert_color.g),
                           or_default(d->highlighted_blue, gui_invert_color.b), 0.5f);
    }
    return 1;
}

int multiselect_click(wl *w, int mx, int my, uint32_t flags)
{
    multiselect_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    if (d->scroll_id >= 0 && (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN))) {
        const auto bar = static_cast<uint32_t>(d->scroll_id);
        if (flags & CLICK_WHEEL_DOWN)
            vscrollbar_scroll_down(d->win_id, bar);
        else
            vscrollbar_scroll_up(d->win_id, bar);
        return 0;   // the window hears the wheel too
    }
    if (!(flags & (CLICK_LEFT | CLICK_RIGHT)))
        return 0;
    const int first = first_shown(*d), top = top_of(*d, first);
    for (int i = first; i < d->nr_buttons; ++i) {
        const multiselect_button &b = d->buttons[static_cast<size_t>(i)];
        if (b.y - top > w->len_y - b.height)
            break;
        if (b.x < mx && mx < b.x + b.width && b.y - top < my && my < b.y - top + b.height) {
            d->selected_button = i;
            play_ui_sound("Button Click");
            return 1;
        }
    }
    return 0;
}

int multiselect_destroy(wl *w)
{
    std::unique_ptr<multiselect_data> owned(data_of(w));
    w->widget_info = nullptr;
    return 1;
}

int multiselect_color_change(wl *w, float r, float g, float b)
{
    const multiselect_data *d = data_of(w);
    if (d != nullptr && d->scroll_id >= 0)
        widget_set_color(d->win_id, static_cast<uint32_t>(d->scroll_id), r, g, b);
    return 1;
}

// A scroll bar once a button starts below the maximum height; the buttons make room for it.
void add_scroll_bar(wl *w, multiselect_data &d)
{
    const uint32_t id = vscrollbar_add_extended(
        d.win_id, next_widget_id(), nullptr, static_cast<uint16_t>(w->pos_x + w->len_x - d.scrollbar_width), w->pos_y,
        static_cast<uint16_t>(d.scrollbar_width), d.max_height, 0, 1.0f, 0, 1, d.max_height);
    if (widget_find(d.win_id, id) == nullptr)
        return;
    d.scroll_id = static_cast<int>(id);
    widget_set_color(d.win_id, id, w->r, w->g, w->b);
    const int room = d.scrollbar_width + 2;
    w->len_x = static_cast<uint16_t>(std::max(0, w->len_x - room));
    w->len_y = d.max_height;
    for (int i = 0; i < d.nr_buttons; ++i) {
        multiselect_button &b = d.buttons[static_cast<size_t>(i)];
        if (b.width > w->len_x)
            b.width -= room;
    }
}

int bar_length(const multiselect_data &d)
{
    return d.scroll_id >= 0 ? std::max(0, d.nr_buttons - 1) : 0;
}

} // namespace

const widget_type multiselect_type = {
    nullptr, multiselect_draw, multiselect_click, nullptr, nullptr, nullptr,
    nullptr, multiselect_destroy, nullptr, nullptr, nullptr, multiselect_color_change,
};

uint32_t multiselect_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                  uint16_t y, int width, uint16_t max_height, float size, float, float, float,
                                  float hr, float hg, float hb, int max_buttons)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    auto d = std::make_unique<multiselect_data>();
    d->max_buttons = max_buttons > 0 ? max_buttons : 2;
    d->buttons.reserve(static_cast<size_t>(d->max_buttons));
    d->max_height = max_height;
    d->scrollbar_width = static_cast<int>(20 * size);
    d->win_id = window_id;
    d->highlighted_red = hr;
    d->highlighted_green = hg;
    d->highlighted_blue = hb;
    return widget_add(window_id, widget_id, OnInit, x, y, static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF)), 0, 0,
                      size, &multiselect_type, d.release(), nullptr);
}

uint32_t multiselect_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, int width)
{
    return multiselect_add_extended(window_id, next_widget_id(), OnInit, x, y, width, 0, 1.0f, gui_color.r,
                                    gui_color.g, gui_color.b, -1.0f, -1.0f, -1.0f, 2);
}

int multiselect_button_add_extended(int window_id, uint32_t multiselect_id, uint16_t x, uint16_t y, int width,
                                    const char *text, float size, char selected)
{
    wl *w = widget_find(window_id, multiselect_id);
    multiselect_data *d = data_of(w);
    if (d == nullptr)
        return -1;
    if (text == nullptr || text[0] == '\0') {
        ++d->next_value;
        return d->nr_buttons;
    }
    const int h = static_cast<int>(30.0 * static_cast<double>(size) + 0.5);
    if (y + h > w->len_y && !(d->max_height > 0 && w->len_y == d->max_height))
        w->len_y = static_cast<uint16_t>(std::min(y + h, 0xFFFF));
    w->size = size;
    if (d->max_height > 0 && d->content_height < y + h)
        d->content_height = static_cast<uint16_t>(std::min(y + h, 0xFFFF));
    if (d->nr_buttons >= d->max_buttons) {
        d->max_buttons *= 2;
        d->buttons.reserve(static_cast<size_t>(d->max_buttons));
    }
    multiselect_button b{};
    safe_strncpy(b.text, text, sizeof(b.text));
    if (selected)
        d->selected_button = d->nr_buttons;
    b.value = d->next_value++;
    b.x = x;
    b.y = y;
    b.width = width != 0 ? width : w->len_x;
    b.height = h;
    d->buttons.push_back(b);
    const int index = d->nr_buttons++;
    if (d->max_height > 0 && d->max_height < y && d->scroll_id < 0)
        add_scroll_bar(w, *d);
    if (d->scroll_id >= 0)
        vscrollbar_set_bar_len(d->win_id, static_cast<uint32_t>(d->scroll_id), bar_length(*d));
    return index;
}

int multiselect_button_add(int window_id, uint32_t multiselect_id, uint16_t x, uint16_t y, const char *text,
                           char selected)
{
    return multiselect_button_add_extended(window_id, multiselect_id, x, y, 0, text, 0.785f, selected);
}

int multiselect_get_selected(int window_id, uint32_t widget_id)
{
    const multiselect_data *d = data_of(widget_find(window_id, widget_id));
    return d != nullptr && valid_button(*d, d->selected_button) ? d->buttons[static_cast<size_t>(d->selected_button)].value
                                                                : -1;
}

int multiselect_set_selected(int window_id, uint32_t widget_id, int value)
{
    const wl *w = widget_find(window_id, widget_id);
    multiselect_data *d = data_of(w);
    if (d == nullptr)
        return -1;
    for (int i = 0; i < d->nr_buttons; ++i) {
        if (d->buttons[static_cast<size_t>(i)].value != value)
            continue;
        d->selected_button = i;
        if (d->scroll_id >= 0) {
            const int first = first_shown(*d), top = top_of(*d, first);
            const multiselect_button &b = d->buttons[static_cast<size_t>(i)];
            const bool fits = i >= first && w->len_y >= b.y + b.height - top;
            if (!fits)
                vscrollbar_set_pos(d->win_id, static_cast<uint32_t>(d->scroll_id), std::min(i, bar_length(*d)));
        }
        return value;
    }
    return -1;
}

int multiselect_get_height(int window_id, uint32_t widget_id)
{
    const wl *w = widget_find(window_id, widget_id);
    return data_of(w) != nullptr ? w->len_y : -1;
}

int multiselect_get_scrollbar_pos(int window_id, uint32_t widget_id)
{
    const multiselect_data *d = data_of(widget_find(window_id, widget_id));
    return d != nullptr && d->scroll_id >= 0 ? vscrollbar_get_pos(d->win_id, static_cast<uint32_t>(d->scroll_id)) : -1;
}

int multiselect_set_scrollbar_pos(int window_id, uint32_t widget_id, int pos)
{
    const multiselect_data *d = data_of(widget_find(window_id, widget_id));
    if (d == nullptr || d->scroll_id < 0)
        return 0;
    vscrollbar_set_pos(d->win_id, static_cast<uint32_t>(d->scroll_id), pos);   // clamped by the bar
    return 1;
}

int multiselect_set_scrollbar_inc(int window_id, uint32_t widget_id, int inc)
{
    const multiselect_data *d = data_of(widget_find(window_id, widget_id));
    if (d == nullptr || d->scroll_id < 0)
        return 0;
    vscrollbar_set_bar_len(d->win_id, static_cast<uint32_t>(d->scroll_id), inc < 0 ? 1 : inc);
    return 1;
}

int multiselect_clear(int window_id, uint32_t widget_id)
{
    wl *w = widget_find(window_id, widget_id);
    multiselect_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    d->buttons.clear();
    d->nr_buttons = 0;
    d->next_value = 0;
    if (d->scroll_id >= 0) {
        widget_destroy(d->win_id, static_cast<uint32_t>(d->scroll_id));
        d->scroll_id = -1;
        w->len_x = static_cast<uint16_t>(std::min(w->len_x + d->scrollbar_width + 2, 0xFFFF));
    }
    return 1;
}
