// Tab collections: a row of tags along the top, each tag owning a child window below the row; the selected
// tab's window is shown, the others hidden. Tags scroll sideways with arrow boxes when they do not fit,
// can carry a close box, and follow the rotate keys while shift is held.
#include "ui/widgets.h"

#include "core/loop_state.h"
#include "core/asc.h"
#include "options/keys.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A click whose flags hold none of these bits is left unhandled by tab_collection_click.
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;

// The address of tab_collection_type identifies the widget, and widget_info is cast only after
// that test. A null widget and one of another type both give null, so callers need a single check.
tab_collection_data *data_of(const wl *w)
{
    return w != nullptr && w->type == &tab_collection_type ? static_cast<tab_collection_data *>(w->widget_info)
                                                           : nullptr;
}

tab_collection_data *collection(int window_id, uint32_t widget_id) { return data_of(widget_find(window_id, widget_id)); }

// The tabs vector keeps spare slots past nr_tabs, so an index is checked against nr_tabs, not
// against the vector's size.
bool valid_tab(const tab_collection_data &d, int index) { return index >= 0 && index < d.nr_tabs; }

// tab_collection_add_extended works out the same two values before the widget exists, so the
// formulas must stay equal. A line height of 15 gives tags 30 high and an arrow box of 27.
void set_heights(const wl *w, tab_collection_data &d)
{
    const int line = get_line_height(w->font_cat, w->size);
    d.tag_height = 2 * line;
    d.button_size = line * 18 / 10;
}

// Reads t.label, t.closable and d.tag_height, so all three must be set first. Padding is 11 pixels
// at size 1, and a closable tag gains a square of the tag's height for its box: a 40 pixel label
// in a 30 high row gives 11 + 30 + 40 = 81.
int computed_tag_width(const wl *w, const tab_collection_data &d, const tab &t)
{
    const auto *label = reinterpret_cast<const unsigned char *>(t.label);
    const float width = 11.0f * w->size + static_cast<float>(t.closable ? d.tag_height : 0) +
                        static_cast<float>(get_buf_width_zoom(label, std::strlen(t.label), w->font_cat, w->size));
    return static_cast<int>(width);
}

// right_margin is stored unscaled and multiplied by the window's current scale at each use; a
// window that is not found counts as scale 1.
int scaled_right_margin(const wl *w, const tab_collection_data &d)
{
    const window_info *win = window_from_id(w->window_id);
    return static_cast<int>(static_cast<float>(d.right_margin) * (win != nullptr ? win->current_scale : 1.0f));
}

// The last tag that fits in the row from tab_offset on, as drawing finds it.
int last_fitting_tag(const wl *w, const tab_collection_data &d)
{
    const int r_edge = w->pos_x + w->len_x - scaled_right_margin(w, d);
    // A scrolled row gives its first tag_height pixels to the left arrow, so the tags start after
    // it.
    int v = w->pos_x + (d.tab_offset >= 1 ? d.tag_height : 0);
    for (int i = std::max(d.tab_offset, 0); i < d.nr_tabs; ++i) {
        const int right = v + d.tabs[static_cast<size_t>(i)].tag_width;
        // The first tag counts as fitting however wide it is, so the row is not left empty. Every
        // tag but the last must leave tag_height free for the right arrow. In a 300 wide row with
        // 30 high tags of width 100, three tags all fit, since the last may end at 300; of four,
        // the third ends past 270 and the result is 1.
        if (i != d.tab_offset && right > r_edge - (i == d.nr_tabs - 1 ? 0 : d.tag_height))
            return i - 1;
        v = right;
    }
    return d.nr_tabs - 1;
}

// Accepts an index that names no tab, such as the -1 that cur_tab holds after the only tab was
// closed.
void hide_tab(const tab_collection_data &d, int index)
{
    if (valid_tab(d, index))
        hide_window(d.tabs[static_cast<size_t>(index)].content_id);
}

// Line drawing in the widget's colour, when it has one.
void use_colour(const wl *w)
{
    // A red value of -1 means the widget has no colour of its own; the current GL colour then
    // stays in force.
    if (w->r != -1.0f)
        glColor3f(w->r, w->g, w->b);
}

// Only emits two vertices, so it has to be called between glBegin(GL_LINES) and glEnd.
void line(int x0, int y0, int x1, int y1)
{
    glVertex2i(x0, y0);
    glVertex2i(x1, y1);
}

// An arrow box of side s with its left edge at x; the chevrons point left (dir -1) or right (dir 1).
void arrow_box(int x, int y, int s, int dir)
{
    // The chevrons are laid out in quarters of the box, h wide and 2 * h high around the middle
    // line m.
    const int h = s / 4, m = y + s / 2;
    glBegin(GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + s, y);
    glVertex2i(x + s, y + s);
    glVertex2i(x, y + s);
    glEnd();
    glBegin(GL_LINES);
    // Two chevrons, one quarter apart. For x = 0 and s = 28 the left-pointing tips are at 7 and 14
    // with their backs at 14 and 21; the right-pointing ones mirror this, with tips at 21 and 14.
    for (int k : {2, 3}) {
        const int tip = dir < 0 ? x + (k - 1) * h : x + s - (k - 1) * h;
        const int back = dir < 0 ? x + k * h : x + s - k * h;
        line(back, m - h, tip, m);
        line(tip, m, back, m + h);
    }
    glEnd();
}

// One tag's outline from v to w: the selected one closed on both sides, the others on their outer side
// with the top edge reaching A under the neighbour.
void tag_outline(int v, int right, int top, int bottom, int a, int side)
{
    glBegin(GL_LINE_STRIP);
    if (side <= 0) {   // left side: the selected tag and those left of it
        glVertex2i(v, bottom);
        glVertex2i(v, top + a);
        glVertex2i(v + a, top);
    } else {
        // Starts a pixels before the tag, where the left neighbour's slanted corner begins, so the
        // two top edges join without a gap.
        glVertex2i(v - a, top);
    }
    if (side >= 0) {   // right side: the selected tag and those right of it
        glVertex2i(right - a, top);
        glVertex2i(right, top + a);
        glVertex2i(right, bottom);
    } else {
        // The mirror case: the top edge runs on to v + a of the next tag, where that tag's own top
        // edge starts.
        glVertex2i(right + a, top);
    }
    glEnd();
}

// Draws in the th by th square at the tag's left end, inset by a. The hit test in
// tab_collection_click uses an inset of th / 5 for the same square, so a change to one needs the
// other.
void close_box(int v, int top, int th, int a)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(v + a, top + a);
    glVertex2i(v + th - a, top + a);
    glVertex2i(v + th - a, top + th - a);
    glVertex2i(v + a, top + th - a);
    glEnd();
    glBegin(GL_LINES);
    line(v + a, top + a, v + th - a, top + th - a);
    line(v + th - a, top + a, v + a, top + th - a);
    glEnd();
}

void draw_label(const wl *w, const tab &t, int v, int th)
{
    glEnable(GL_TEXTURE_2D);
    // A negative red marks a label without its own colour; it is drawn in the colour already set.
    if (t.label_r >= 0.0f)
        glColor3f(t.label_r, t.label_g, t.label_b);
    // Half of the 11 * size padding from computed_tag_width goes before the text, and a closable
    // tag's text starts after its box.
    const int x = static_cast<int>(5.5f * w->size + static_cast<float>(v)) + (t.closable ? th : 0);
    draw_text(x, w->pos_y + th / 2, reinterpret_cast<const unsigned char *>(t.label), std::strlen(t.label),
              w->font_cat, TDO_ZOOM, static_cast<double>(w->size), TDO_VERTICAL_ALIGNMENT, 3, TDO_END);
    // Outlines are drawn untextured, so texturing goes off again and the widget's colour is set
    // back before the next tag.
    glDisable(GL_TEXTURE_2D);
    use_colour(w);
}

// The frame below the tags, open under the selected tag when it is visible (sel_left < 0: closed).
void frame(const wl *w, int row_bottom, int sel_left, int sel_right)
{
    const int left = w->pos_x, right = w->pos_x + w->len_x, bottom = w->pos_y + w->len_y;
    glBegin(GL_LINE_STRIP);
    // The strip starts at the selected tag's right side, runs clockwise round the frame and stops
    // at the tag's left side, which leaves the gap. With the tag from 100 to 200 in a 300 wide
    // widget, the row line covers 200 to 300 and 0 to 100.
    glVertex2i(sel_left >= 0 ? sel_right : left, row_bottom);
    glVertex2i(right, row_bottom);
    glVertex2i(right, bottom);
    glVertex2i(left, bottom);
    glVertex2i(left, row_bottom);
    glVertex2i(sel_left >= 0 ? sel_left : left, row_bottom);
    glEnd();
}

// Besides painting, this records tab_last_visible for the click and key handlers, and shows the
// window of the selected tab.
int tab_collection_draw(wl *w)
{
    tab_collection_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    const int th = d->tag_height, a = static_cast<int>(0.2f * static_cast<float>(th));
    const int top = w->pos_y, row_bottom = w->pos_y + th;
    const int r_edge = w->pos_x + w->len_x - scaled_right_margin(w, *d);
    glDisable(GL_TEXTURE_2D);
    use_colour(w);
    int v = w->pos_x;
    if (d->tab_offset >= 1) {
        arrow_box(w->pos_x, top, d->button_size, -1);
        // The tags move by th, not by the smaller button_size; last_fitting_tag and the click
        // handler assume the same start.
        v += th;
    }
    int sel_left = -1, sel_right = -1;
    bool cut = false;
    // tab_offset is -1 after the only tab was closed, hence the lower bound of 0.
    for (int i = std::max(d->tab_offset, 0); i < d->nr_tabs; ++i) {
        const tab &t = d->tabs[static_cast<size_t>(i)];
        const int right = v + t.tag_width;
        // The same test as in last_fitting_tag; if the two differ, clicks land on other tags than
        // those drawn.
        if (i != d->tab_offset && right > r_edge - (i == d->nr_tabs - 1 ? 0 : th)) {
            glBegin(GL_LINES);
            // Carries the top line on from the last drawn tag to the slot of the right arrow.
            line(v - 2 * a, top, r_edge - th, top);
            glEnd();
            d->tab_last_visible = i - 1;
            arrow_box(r_edge - d->button_size, top, d->button_size, 1);
            cut = true;
            break;
        }
        // Tags left of the selected one pass -1 and those right of it 1, so each is open towards
        // the selection.
        tag_outline(v, right, top, row_bottom, a, i == d->cur_tab ? 0 : (i < d->cur_tab ? -1 : 1));
        if (i == d->cur_tab) {
            sel_left = v;
            sel_right = right;
        }
        if (t.closable)
            close_box(v, top, th, a);
        draw_label(w, t, v, th);
        v = right;
    }
    // The loop ran to its end, so nothing is hidden on the right and the right arrow must not
    // react to clicks.
    if (!cut)
        d->tab_last_visible = d->nr_tabs - 1;
    frame(w, row_bottom, sel_left, sel_right);
    glEnable(GL_TEXTURE_2D);
    // Closing a tab, the rotate keys and tab_collection_select_tab only change cur_tab; the new
    // window appears here, on the next drawing. Testing get_show_window first avoids a show_window
    // call every frame.
    if (valid_tab(*d, d->cur_tab)) {
        const int shown = d->tabs[static_cast<size_t>(d->cur_tab)].content_id;
        if (!get_show_window(shown))
            show_window(shown);
    }
    return 1;
}

// The index must be valid. The old window is hidden while cur_tab still names it.
void select_and_show(tab_collection_data &d, int index)
{
    hide_tab(d, d.cur_tab);
    d.cur_tab = index;
    show_window(d.tabs[static_cast<size_t>(index)].content_id);
}

// The caller checks the index. Returns the tab selected afterwards, -1 when none is left.
int close_tab(tab_collection_data &d, int index)
{
    const int old_count = d.nr_tabs;
    const bool last = index == old_count - 1, selected = index == d.cur_tab;
    destroy_window(d.tabs[static_cast<size_t>(index)].content_id);
    // Later tabs move down one slot and the vector keeps its size; the freed slot at the end is
    // marked with -1.
    std::move(d.tabs.begin() + index + 1, d.tabs.begin() + old_count, d.tabs.begin() + index);
    d.tabs[static_cast<size_t>(old_count - 1)].content_id = -1;
    d.nr_tabs = old_count - 1;
    // A selection behind the closed tab moves down with its tab. With three tabs and tab 2
    // selected, closing 0 or 2 gives 1. Closing a selected tab that is not the last keeps the
    // index, which now names the tab that followed it.
    if (index < d.cur_tab || (selected && last))
        --d.cur_tab;
    // Keeps the same first tag in the row when one before it goes, and steps back when the first
    // shown tag was also the last tab. Closing the only tab gives -1, which tab_add sets back to
    // 0.
    if (index < d.tab_offset || (last && index == d.tab_offset) || (selected && last && index <= d.tab_offset))
        --d.tab_offset;
    return d.cur_tab;
}

// mx and my are relative to the widget. The arrows are tested before the tags, and a return of 0
// leaves the click unhandled.
int tab_collection_click(wl *w, int mx, int my, uint32_t flags)
{
    tab_collection_data *d = data_of(w);
    if (d == nullptr || !(flags & any_button))
        return 0;
    const int th = d->tag_height, bs = d->button_size;
    if (d->tab_offset > 0 && mx >= 0 && mx < bs && my >= 0 && my < bs) {
        --d->tab_offset;
        return 1;
    }
    const int arrow_end = w->len_x - scaled_right_margin(w, *d);
    // tab_last_visible comes from the last drawing, so this box reacts only if that drawing cut
    // the row short.
    if (d->tab_last_visible < d->nr_tabs - 1 && mx >= arrow_end - bs && mx < arrow_end && my >= 0 && my < bs) {
        if (d->tab_offset < d->nr_tabs - 1)
            ++d->tab_offset;
        return 1;
    }
    // Clicks below the row belong to the content, and an empty collection has no tag to hit.
    if (my >= th || d->nr_tabs <= 0 || d->tab_offset < 0)
        return 0;
    int left = d->tab_offset > 0 ? th : 0;
    // The tags the row shows now, also before its first drawing.
    const int last = last_fitting_tag(w, *d);
    for (int i = d->tab_offset; i <= last; ++i) {
        const tab &t = d->tabs[static_cast<size_t>(i)];
        if (mx >= left && mx < left + t.tag_width) {
            const int fifth = th / 5;
            // The bounds are exclusive: with th = 30 the box takes offsets 7 to 23 in both
            // directions.
            if (t.closable && mx > left + fifth && mx < left + th - fifth && my > fifth && my < th - fifth) {
                play_ui_sound("Button Click");
                // close_tab shifts the entries, so t no longer names the clicked tab and the loop
                // has to end here.
                close_tab(*d, i);
                return 1;
            }
            if (i != d->cur_tab) {
                select_and_show(*d, i);
                play_ui_sound("Button Click");
            }
            return 1;
        }
        left += t.tag_width;
    }
    return 0;
}

// The selected tag comes into view after a key moved the selection.
void scroll_into_view(const wl *w, tab_collection_data &d)
{
    if (d.cur_tab < d.tab_offset) {
        d.tab_offset = d.cur_tab;
        return;
    }
    if (d.cur_tab <= d.tab_last_visible)
        return;
    // Leaves a slot for the left arrow, and a second for the right arrow unless the selected tab
    // is the last.
    const int room = w->len_x - (d.cur_tab == d.nr_tabs - 1 ? d.tag_height : 2 * d.tag_height);
    // Drops tags on the left until those up to the selected one fit, or it stands first itself.
    // With len_x 300, 30 high tags of width 100 and tab 2 of 5 selected, room is 240: three tags
    // need 300, two need 200, so tab_offset becomes 1.
    while (d.tab_offset < d.cur_tab) {
        int width = 0;
        for (int i = d.tab_offset; i <= d.cur_tab; ++i)
            width += d.tabs[static_cast<size_t>(i)].tag_width;
        if (width < room)
            break;
        ++d.tab_offset;
    }
}

int tab_collection_keypress(wl *w, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    tab_collection_data *d = data_of(w);
    if (d == nullptr || !(key_mod & KMOD_SHIFT))
        return 0;
    int step = 0;
    if (key_event_matches(K_ROTATERIGHT, key_code, key_mod))
        step = 1;
    else if (key_event_matches(K_ROTATELEFT, key_code, key_mod))
        step = -1;
    else
        return 0;
    // Nothing to rotate, but the key still counts as handled. This also keeps a zero nr_tabs out
    // of the modulo below.
    if (d->nr_tabs <= 1)
        return 1;
    hide_tab(*d, d->cur_tab);
    // Adding nr_tabs keeps the sum from going negative: with three tabs, a step of -1 from 0 gives
    // 2, and a step of 1 from 2 gives 0.
    d->cur_tab = (d->cur_tab + step + d->nr_tabs) % d->nr_tabs;
    scroll_into_view(w, *d);
    return 1;
}

int tab_collection_change_font(wl *w, font_cat)
{
    tab_collection_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    // Heights first, because the width of a closable tag includes tag_height.
    set_heights(w, *d);
    for (int i = 0; i < d->nr_tabs; ++i) {
        tab &t = d->tabs[static_cast<size_t>(i)];
        const int computed = computed_tag_width(w, *d, t);
        // Automatic tags have a minimum of 0 and follow their label; a tag with a given width
        // changes only when its label needs more.
        if (t.min_tag_width < computed)
            t.tag_width = static_cast<uint16_t>(std::clamp(computed, 0, 0xFFFF));
    }
    return 1;
}

// Takes the record back from the widget and frees it on return; w itself must not be null.
int tab_collection_destroy(wl *w)
{
    std::unique_ptr<tab_collection_data> owned(data_of(w));
    w->widget_info = nullptr;
    return 1;
}

} // namespace

// The handlers are matched by position, so their order must follow the members of widget_type. The
// object's address also serves as the type test in data_of.
const widget_type tab_collection_type = {
    nullptr, tab_collection_draw,     tab_collection_click,  nullptr, nullptr, tab_collection_resize,
    tab_collection_keypress, tab_collection_destroy, nullptr, tab_collection_change_font, nullptr, nullptr,
};

int tab_collection_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                     uint16_t y, uint16_t width, uint16_t height, uint32_t flags, float size,
                                     int max_tabs, int right_margin)
{
    const window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return 0;
    auto d = std::make_unique<tab_collection_data>();
    // The count must be positive, because tab_add grows the vector by doubling it.
    d->max_tabs = max_tabs > 0 ? max_tabs : 2;
    d->tabs.assign(static_cast<size_t>(d->max_tabs), tab{});
    for (tab &t : d->tabs)
        t.content_id = -1;
    d->right_margin = right_margin;
    d->tag_height = tab_collection_calc_tab_height(win->font_category, size);
    d->button_size = get_line_height(win->font_category, size) * 18 / 10;
    // The widget owns the record from here on, until tab_collection_destroy takes it back.
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &tab_collection_type,
                      d.release(), nullptr);
}

int tab_collection_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                            uint16_t height)
{
    return tab_collection_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, 0, 1.0f, 0, 0);
}

// Must agree with the tag height in set_heights.
int tab_collection_calc_tab_height(font_cat cat, float size) { return 2 * get_line_height(cat, size); }

int tab_add(int window_id, uint32_t collection_id, const char *label, uint16_t tag_width, int closable,
            uint32_t flags)
{
    wl *w = widget_find(window_id, collection_id);
    tab_collection_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    // Doubles the slots when full, 2 to 4 to 8. This can move the vector's storage, so the
    // reference t is taken only afterwards.
    if (d->nr_tabs >= d->max_tabs) {
        d->max_tabs *= 2;
        d->tabs.resize(static_cast<size_t>(d->max_tabs), tab{});
        for (size_t i = static_cast<size_t>(d->nr_tabs); i < d->tabs.size(); ++i)
            d->tabs[i].content_id = -1;
    }
    tab &t = d->tabs[static_cast<size_t>(d->nr_tabs++)];
    // The slot may still hold values of a tab closed earlier.
    t = tab{};
    safe_strncpy(t.label, label != nullptr ? label : "", sizeof(t.label));
    // The content window covers the widget's area below the tag row.
    t.content_id = create_window("", window_id, 0, w->pos_x, w->pos_y + d->tag_height, w->len_x,
                                 w->len_y - d->tag_height, flags);
    t.closable = closable != 0 ? 1 : 0;
    if (tag_width != 0) {
        // A given width is also the minimum; 0 asks for a width from the label, which needs label
        // and closable set above.
        t.tag_width = t.min_tag_width = tag_width;
    } else {
        t.min_tag_width = 0;
        t.tag_width = static_cast<uint16_t>(std::clamp(computed_tag_width(w, *d, t), 0, 0xFFFF));
    }
    t.label_r = t.label_g = t.label_b = -1.0f;
    // After the only tab was closed the collection starts again from this one.
    if (d->cur_tab < 0)
        d->cur_tab = 0;
    if (d->tab_offset < 0)
        d->tab_offset = 0;
    return t.content_id;
}

// Hides the old window at once and leaves showing the new one to the next drawing. The row is not
// scrolled.
int tab_collection_select_tab(int window_id, uint32_t widget_id, int index)
{
    tab_collection_data *d = collection(window_id, widget_id);
    if (d == nullptr || !valid_tab(*d, index))
        return -1;
    if (index != d->cur_tab) {
        hide_tab(*d, d->cur_tab);
        d->cur_tab = index;
    }
    return index;
}

// Returns the new selection; -1 means either a bad index or that no tab is left.
int tab_collection_close_tab(int window_id, uint32_t collection_id, int index)
{
    tab_collection_data *d = collection(window_id, collection_id);
    if (d == nullptr || !valid_tab(*d, index))
        return -1;
    return close_tab(*d, index);
}

int tab_collection_get_tab(int window_id, uint32_t widget_id)
{
    const tab_collection_data *d = collection(window_id, widget_id);
    return d != nullptr ? d->cur_tab : -1;
}

int tab_collection_get_tab_id(int window_id, uint32_t widget_id)
{
    const tab_collection_data *d = collection(window_id, widget_id);
    return d != nullptr && valid_tab(*d, d->cur_tab) ? d->tabs[static_cast<size_t>(d->cur_tab)].content_id : -1;
}

// Searches only the used slots, so an id of -1 does not match a free one.
int tab_collection_get_tab_nr(int window_id, uint32_t widget_id, int content_id)
{
    const tab_collection_data *d = collection(window_id, widget_id);
    if (d == nullptr)
        return -1;
    for (int i = 0; i < d->nr_tabs; ++i)
        if (d->tabs[static_cast<size_t>(i)].content_id == content_id)
            return i;
    return -1;
}

// A negative r gives the label back to the widget's colour.
int tab_set_label_color_by_id(int window_id, uint32_t widget_id, int content_id, float r, float g, float b)
{
    tab_collection_data *d = collection(window_id, widget_id);
    const int index = tab_collection_get_tab_nr(window_id, widget_id, content_id);
    if (d == nullptr || index < 0)
        return -1;
    tab &t = d->tabs[static_cast<size_t>(index)];
    t.label_r = r;
    t.label_g = g;
    t.label_b = b;
    return content_id;
}

int tab_collection_resize(wl *w, int width, int height)
{
    tab_collection_data *d = data_of(w);
    if (d == nullptr)
        return 0;
    // Tag heights and widths depend on w->size, so they are worked out again before the content
    // windows are resized.
    tab_collection_change_font(w, w->font_cat);
    for (int i = 0; i < d->nr_tabs; ++i)
        resize_window(d->tabs[static_cast<size_t>(i)].content_id, width, height);
    return 1;
}

int tab_collection_move(wl *w, int x, int y)
{
    tab_collection_data *d = data_of(w);
    const window_info *win = w != nullptr ? window_from_id(w->window_id) : nullptr;
    if (d == nullptr || win == nullptr)
        return 0;
    // x and y count from the parent window's origin, which is added here: a window at 200 and an x
    // of 10 give 210.
    for (int i = 0; i < d->nr_tabs; ++i)
        move_window(d->tabs[static_cast<size_t>(i)].content_id, w->window_id, 0, win->cur_x + x, win->cur_y + y);
    return 1;
}
