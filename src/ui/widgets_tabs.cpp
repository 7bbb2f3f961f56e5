// Tab collections: a row of tags over one child window per tab, of which the selected one is shown.
#include "ui/widgets.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <memory>

namespace {

tab_collection_data *collection_of(const wl *w)
{
    return w != nullptr && w->type == &tab_collection_type ? static_cast<tab_collection_data *>(w->widget_info)
                                                           : nullptr;
}

tab_collection_data *collection_of(int window_id, uint32_t widget_id)
{
    return collection_of(widget_find(window_id, widget_id));
}

void measure(const wl *w, tab_collection_data *tc)
{
    const int line = get_line_height(w->font_cat, w->size);
    tc->tag_height = 2 * line;
    tc->button_size = line * 18 / 10;
}

uint16_t computed_width(const wl *w, const tab_collection_data *tc, const tab &t)
{
    const float label = static_cast<float>(get_buf_width_zoom(reinterpret_cast<const unsigned char *>(t.label),
                                                              std::strlen(t.label), w->font_cat, w->size));
    return static_cast<uint16_t>(11.0f * w->size + static_cast<float>(t.closable ? tc->tag_height : 0) + label);
}

void set_colour(const wl *w)
{
    if (w->r >= 0.0f)
        glColor3f(w->r, w->g, w->b);
}

// The right margin in pixels at the owning window's scale.
int scaled_margin(const wl *w, const tab_collection_data *tc)
{
    const window_info *win = window_from_id(w->window_id);
    return static_cast<int>(static_cast<float>(tc->right_margin) * (win != nullptr ? win->current_scale : 1.0f));
}

// Where the first visible tag starts, relative to the widget: after the left arrow box when tags are
// scrolled away on the left.
int first_tag_x(const tab_collection_data *tc) { return tc->tab_offset > 0 ? tc->tag_height : 0; }

void chevron(int x0, int x1, int m, int h)
{
    glBegin(GL_LINE_STRIP);
    glVertex2i(x0, m - h);
    glVertex2i(x1, m);
    glVertex2i(x0, m + h);
    glEnd();
}

void box(int x0, int y0, int x1, int y1);

// The scroll arrow box of side button_size at x, its two chevrons pointing left or right.
void arrow_box(int x, int y, int size, bool left)
{
    box(x, y, x + size, y + size);
    const int h = size / 4, m = y + size / 2;
    if (left) {
        chevron(x + 2 * h, x + h, m, h);
        chevron(x + 3 * h, x + 2 * h, m, h);
    } else {
        chevron(x + size - 2 * h, x + size - h, m, h);
        chevron(x + size - 3 * h, x + size - 2 * h, m, h);
    }
}

void strip(std::initializer_list<std::pair<int, int>> points)
{
    glBegin(GL_LINE_STRIP);
    for (const auto &[x, y] : points)
        glVertex2i(x, y);
    glEnd();
}

// One tag from v to e with its corners A deep: the selected one closed on three sides and open below,
// the others with their outer side, corner and a top edge that runs on under the next tag.
void tag_outline(int v, int e, int top, int bottom, int a, int i, int selected)
{
    if (i == selected)
        strip({{v, bottom}, {v, top + a}, {v + a, top}, {e - a, top}, {e, top + a}, {e, bottom}});
    else if (i < selected)
        strip({{v, bottom}, {v, top + a}, {v + a, top}, {e + a, top}});
    else
        strip({{v - a, top}, {e - a, top}, {e, top + a}, {e, bottom}});
}

void box(int x0, int y0, int x1, int y1)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

int draw_collection(wl *w)
{
    tab_collection_data *tc = collection_of(w);
    const int a = tc->tag_height / 5;
    const int right = w->pos_x + w->len_x - scaled_margin(w, tc);
    if (tc->tab_offset > 0) {
        glDisable(GL_TEXTURE_2D);
        set_colour(w);
        arrow_box(w->pos_x, w->pos_y, tc->button_size, true);
        glEnable(GL_TEXTURE_2D);
    }
    int v = w->pos_x + first_tag_x(tc);
    int selected_left = -1, selected_right = -1;
    tc->tab_last_visible = tc->nr_tabs - 1;
    for (int i = tc->tab_offset; i < tc->nr_tabs; ++i) {
        const tab &t = tc->tabs[static_cast<size_t>(i)];
        const int limit = i == tc->nr_tabs - 1 ? right : right - tc->tag_height;
        if (i > tc->tab_offset && v + t.tag_width > limit) {
            tc->tab_last_visible = i - 1;
            glDisable(GL_TEXTURE_2D);
            set_colour(w);
            strip({{v - 2 * a, w->pos_y}, {right - tc->tag_height, w->pos_y}});
            arrow_box(right - tc->button_size, w->pos_y, tc->button_size, false);
            glEnable(GL_TEXTURE_2D);
            break;
        }
        glDisable(GL_TEXTURE_2D);
        set_colour(w);
        tag_outline(v, v + t.tag_width, w->pos_y, w->pos_y + tc->tag_height, a, i, tc->cur_tab);
        if (i == tc->cur_tab) {
            selected_left = v;
            selected_right = v + t.tag_width;
        }
        int label_x = static_cast<int>(5.5f * w->size + static_cast<float>(v));
        if (t.closable) {
            const int x0 = v + a, y0 = w->pos_y + a, x1 = v + tc->tag_height - a, y1 = w->pos_y + tc->tag_height - a;
            box(x0, y0, x1, y1);
            glBegin(GL_LINES);
            glVertex2i(x0, y0);
            glVertex2i(x1, y1);
            glVertex2i(x1, y0);
            glVertex2i(x0, y1);
            glEnd();
            label_x += tc->tag_height;
        }
        glEnable(GL_TEXTURE_2D);
        if (t.label_r >= 0.0f)
            glColor3f(t.label_r, t.label_g, t.label_b);
        draw_text(label_x, w->pos_y + tc->tag_height / 2, reinterpret_cast<const unsigned char *>(t.label),
                  std::strlen(t.label), w->font_cat, TDO_ZOOM, static_cast<double>(w->size), TDO_VERTICAL_ALIGNMENT, 3,
                  TDO_END);
        v += t.tag_width;
    }
    // The frame, open under the selected tag when that is shown.
    glDisable(GL_TEXTURE_2D);
    set_colour(w);
    const int row = w->pos_y + tc->tag_height, x1 = w->pos_x + w->len_x, y1 = w->pos_y + w->len_y;
    if (selected_left < 0)
        box(w->pos_x, row, x1, y1);
    else
        strip({{selected_right, row}, {x1, row}, {x1, y1}, {w->pos_x, y1}, {w->pos_x, row}, {selected_left, row}});
    glEnable(GL_TEXTURE_2D);
    if (tc->nr_tabs > 0 && tc->cur_tab >= 0 && tc->cur_tab < tc->nr_tabs)
        show_window(tc->tabs[static_cast<size_t>(tc->cur_tab)].content_id);
    return 1;
}

void select_tab(tab_collection_data *tc, int index)
{
    hide_window(tc->tabs[static_cast<size_t>(tc->cur_tab)].content_id);
    tc->cur_tab = index;
    show_window(tc->tabs[static_cast<size_t>(index)].content_id);
}

int close_tab(tab_collection_data *tc, int index)
{
    destroy_window(tc->tabs[static_cast<size_t>(index)].content_id);
    tc->tabs.erase(tc->tabs.begin() + index);
    tc->tabs.push_back(tab{});
    const bool was_last = index == tc->nr_tabs - 1;
    const bool was_selected = index == tc->cur_tab;
    --tc->nr_tabs;
    if (index < tc->cur_tab || (was_selected && was_last && tc->cur_tab > 0))
        --tc->cur_tab;
    const bool offset_follows = index < tc->tab_offset || (was_last && index == tc->tab_offset) ||
                                (was_selected && was_last && index <= tc->tab_offset);
    if (offset_follows && tc->tab_offset > 0)
        --tc->tab_offset;
    return tc->cur_tab;
}

int click_collection(wl *w, int mx, int my, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    tab_collection_data *tc = collection_of(w);
    const bool in_arrow_row = my >= 0 && my < tc->button_size;
    if (tc->tab_offset > 0 && in_arrow_row && mx >= 0 && mx < tc->button_size) {
        --tc->tab_offset;
        return 1;
    }
    const int arrow_end = w->len_x - scaled_margin(w, tc);
    if (tc->tab_last_visible < tc->nr_tabs - 1 && in_arrow_row && mx >= arrow_end - tc->button_size &&
        mx < arrow_end) {
        if (tc->tab_offset < tc->nr_tabs - 1)
            ++tc->tab_offset;
        return 1;
    }
    if (my >= tc->tag_height || tc->nr_tabs == 0)
        return 0;
    int v = first_tag_x(tc);
    for (int i = tc->tab_offset; i <= tc->tab_last_visible && i < tc->nr_tabs; ++i) {
        const tab &t = tc->tabs[static_cast<size_t>(i)];
        if (mx >= v && mx < v + t.tag_width) {
            const int fifth = tc->tag_height / 5;
            if (t.closable && mx > v + fifth && mx < v + tc->tag_height - fifth && my > fifth &&
                my < tc->tag_height - fifth) {
                play_ui_sound("Button Click");
                close_tab(tc, i);
                return 1;
            }
            if (i != tc->cur_tab) {
                select_tab(tc, i);
                play_ui_sound("Button Click");
            }
            return 1;
        }
        v += t.tag_width;
    }
    return 0;
}

int font_change_collection(wl *w, font_cat)
{
    tab_collection_data *tc = collection_of(w);
    measure(w, tc);
    for (tab &t : tc->tabs)
        if (t.content_id >= 0 && t.min_tag_width < computed_width(w, tc, t))
            t.tag_width = computed_width(w, tc, t);
    return 1;
}

int free_collection(wl *w)
{
    std::unique_ptr<tab_collection_data> owned(collection_of(w));
    w->widget_info = nullptr;
    return 1;
}

} // namespace

const widget_type tab_collection_type = {nullptr, draw_collection, click_collection, nullptr, nullptr,
                                         tab_collection_resize, nullptr, free_collection, nullptr,
                                         font_change_collection, nullptr, nullptr};

int tab_collection_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                                uint16_t width, uint16_t height, uint32_t flags, float size, int max_tabs,
                                int right_margin)
{
    const window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return -1;
    auto data = std::make_unique<tab_collection_data>();
    data->max_tabs = max_tabs > 0 ? max_tabs : 2;
    data->tabs.assign(static_cast<size_t>(data->max_tabs), tab{});
    data->right_margin = right_margin;
    const int line = get_line_height(win->font_category, size);
    data->tag_height = 2 * line;
    data->button_size = line * 18 / 10;
    return static_cast<int>(widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size,
                                       &tab_collection_type, data.release(), nullptr));
}

int tab_add(int window_id, uint32_t collection_id, const char *label, uint16_t tag_width, int closable, uint32_t flags)
{
    wl *w = widget_find(window_id, collection_id);
    tab_collection_data *tc = collection_of(w);
    if (tc == nullptr)
        return 0;
    if (tc->nr_tabs >= tc->max_tabs) {
        tc->max_tabs *= 2;
        tc->tabs.resize(static_cast<size_t>(tc->max_tabs), tab{});
    }
    tab &t = tc->tabs[static_cast<size_t>(tc->nr_tabs++)];
    t = tab{};
    safe_strncpy(t.label, label != nullptr ? label : "", sizeof(t.label));
    t.content_id = create_window("", window_id, 0, w->pos_x, w->pos_y + tc->tag_height, w->len_x,
                                 std::max(0, w->len_y - tc->tag_height), flags);
    t.closable = closable != 0;
    if (tag_width != 0)
        t.tag_width = t.min_tag_width = tag_width;
    else
        t.tag_width = computed_width(w, tc, t);
    if (tc->nr_tabs > 1)
        hide_window(t.content_id);
    // Until the next frame measures the row, a new tag counts as shown.
    tc->tab_last_visible = tc->nr_tabs - 1;
    return t.content_id;
}

int tab_collection_calc_tab_height(font_cat cat, float size) { return 2 * get_line_height(cat, size); }

int tab_collection_close_tab(int window_id, uint32_t collection_id, int index)
{
    tab_collection_data *tc = collection_of(window_id, collection_id);
    if (tc == nullptr || index < 0 || index >= tc->nr_tabs)
        return -1;
    return close_tab(tc, index);
}

int tab_collection_select_tab(int window_id, uint32_t widget_id, int index)
{
    tab_collection_data *tc = collection_of(window_id, widget_id);
    if (tc == nullptr || index < 0 || index >= tc->nr_tabs)
        return -1;
    if (index != tc->cur_tab)
        select_tab(tc, index);
    return index;
}

int tab_collection_get_tab(int window_id, uint32_t widget_id)
{
    const tab_collection_data *tc = collection_of(window_id, widget_id);
    return tc != nullptr ? tc->cur_tab : -1;
}

int tab_collection_get_tab_id(int window_id, uint32_t widget_id)
{
    const tab_collection_data *tc = collection_of(window_id, widget_id);
    if (tc == nullptr || tc->cur_tab < 0 || tc->cur_tab >= tc->nr_tabs)
        return -1;
    return tc->tabs[static_cast<size_t>(tc->cur_tab)].content_id;
}

int tab_collection_get_tab_nr(int window_id, uint32_t widget_id, int content_id)
{
    const tab_collection_data *tc = collection_of(window_id, widget_id);
    if (tc == nullptr)
        return -1;
    for (int i = 0; i < tc->nr_tabs; ++i)
        if (tc->tabs[static_cast<size_t>(i)].content_id == content_id)
            return i;
    return -1;
}

int tab_set_label_color_by_id(int window_id, uint32_t widget_id, int content_id, float r, float g, float b)
{
    const int index = tab_collection_get_tab_nr(window_id, widget_id, content_id);
    if (index < 0)
        return -1;
    tab &t = collection_of(window_id, widget_id)->tabs[static_cast<size_t>(index)];
    t.label_r = r;
    t.label_g = g;
    t.label_b = b;
    return content_id;
}

int tab_collection_resize(wl *w, int width, int height)
{
    tab_collection_data *tc = collection_of(w);
    if (tc == nullptr)
        return 0;
    font_change_collection(w, w->font_cat);
    for (int i = 0; i < tc->nr_tabs; ++i)
        resize_window(tc->tabs[static_cast<size_t>(i)].content_id, width, height);
    return 1;
}

int tab_collection_move(wl *w, int x, int y)
{
    tab_collection_data *tc = collection_of(w);
    if (tc == nullptr)
        return 0;
    for (int i = 0; i < tc->nr_tabs; ++i) {
        const int id = tc->tabs[static_cast<size_t>(i)].content_id;
        if (const window_info *win = window_from_id(id))
            move_window(id, win->pos_id, win->pos_loc, x, y);
    }
    return 1;
}
