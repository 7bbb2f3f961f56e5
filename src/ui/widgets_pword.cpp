// Single-line entries over a caller's zero-terminated buffer: plain, masked with one "*" per byte, or
// "N/A" without editing. The shown range [draw_begin, draw_end) is re-fitted after every change so that
// the cursor stays in view.
#include "core/loop_state.h"
#include "options/keys.h"
#include "ui/font.h"
#include "ui/paste.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint16_t shift_keys = 0x3, ctrl_keys = 0xC0, alt_keys = 0x300;

password_entry_data *entry_of(const wl *w)
{
    return w != nullptr && w->type == &pword_field_type ? static_cast<password_entry_data *>(w->widget_info)
                                                        : nullptr;
}

int margin(const wl *w) { return static_cast<int>(2 * w->size + 0.5f); }
int box_width(const wl *w) { return w->len_x - 2 * margin(w); }
int key_width(const wl *w) { return static_cast<int>(w->len_x + 0.5f - 4 * w->size); }

int text_length(const password_entry_data *e)
{
    if (e->buf == nullptr || e->buf_size <= 0)
        return 0;
    return static_cast<int>(strnlen(reinterpret_cast<const char *>(e->buf), static_cast<size_t>(e->buf_size)));
}

// The text, cursor and range as they must be before any change: the owner may have rewritten the
// buffer, and a text that fills the whole buffer gets its terminator back.
int normalise(password_entry_data *e)
{
    int len = text_length(e);
    if (e->buf != nullptr && e->buf_size > 0 && len >= e->buf_size) {
        len = e->buf_size - 1;
        e->buf[len] = 0;
    }
    e->cursor = std::clamp(e->cursor, 0, len);
    e->draw_end = std::clamp(e->draw_end, 0, len);
    e->draw_begin = std::clamp(e->draw_begin, 0, e->draw_end);
    return len;
}

int adv(const wl *w, const password_entry_data *e, unsigned char b)
{
    return get_char_width_zoom(e->status == P_MASKED ? '*' : b, w->font_cat, w->size);
}

int range_width(const wl *w, const password_entry_data *e, int from, int to)
{
    if (e->status == P_MASKED)
        return std::max(0, to - from) * adv(w, e, '*');
    int width = 0;
    for (int i = from; i < to; ++i)
        width += adv(w, e, e->buf[i]);
    return width;
}

void fit_right(const wl *w, password_entry_data *e, int avail)
{
    const int len = text_length(e);
    int width = range_width(w, e, e->draw_begin, e->draw_end);
    while (width <= avail && e->draw_end < len) {
        const int next = adv(w, e, e->buf[e->draw_end]);
        if (width + next > avail)
            break;
        width += next;
        ++e->draw_end;
    }
    while (width > avail && e->draw_end > e->draw_begin) {
        --e->draw_end;
        width -= adv(w, e, e->buf[e->draw_end]);
    }
}

void fit_left(const wl *w, password_entry_data *e, int avail)
{
    const int len = text_length(e);
    int width = range_width(w, e, e->draw_begin, e->draw_end);
    if (e->cursor >= len)
        width += get_char_width_zoom('_', w->font_cat, w->size);
    while (width <= avail && e->draw_begin > 0) {
        const int before = adv(w, e, e->buf[e->draw_begin - 1]);
        if (width + before > avail)
            break;
        width += before;
        --e->draw_begin;
    }
    while (width > avail && e->draw_begin < e->draw_end) {
        width -= adv(w, e, e->buf[e->draw_begin]);
        ++e->draw_begin;
    }
}

void moved_right(const wl *w, password_entry_data *e)
{
    if (e->cursor >= e->draw_end) {
        e->draw_end = std::min(text_length(e), e->cursor + 1);
        fit_left(w, e, key_width(w));
    }
}

void moved_left(const wl *w, password_entry_data *e)
{
    if (e->cursor < e->draw_begin) {
        e->draw_begin = e->cursor;
        fit_right(w, e, key_width(w));
    }
}

void deleted_at(const wl *w, password_entry_data *e, int p)
{
    const int len = text_length(e);
    e->cursor = p;
    e->draw_begin = std::min(e->draw_begin, p);
    e->draw_end = std::min(len, p + 1);
    fit_right(w, e, key_width(w));
    if (e->draw_end == len)
        fit_left(w, e, key_width(w));
}

// After an insertion: the range is cut to the text, fitted right, and extended to the cursor.
void inserted(const wl *w, password_entry_data *e)
{
    const int len = text_length(e);
    e->draw_end = std::min(e->draw_end, len);
    fit_right(w, e, key_width(w));
    if (e->cursor >= e->draw_end) {
        e->draw_end = std::min(len, e->cursor + 1);
        fit_left(w, e, key_width(w));
    }
}

void erase(password_entry_data *e, int from, int to)
{
    const int len = text_length(e);
    from = std::clamp(from, 0, len);
    to = std::clamp(to, from, len);
    std::memmove(e->buf + from, e->buf + to, static_cast<size_t>(len - to + 1));
}

bool has_selection(const password_entry_data *e) { return e->sel_begin >= 0 && e->sel_begin < e->sel_end; }

void clear_selection(password_entry_data *e) { e->sel_begin = e->sel_end = -1; }

// Deletes the selection, if any, with the range re-fitted; true when there was one.
bool delete_selection(const wl *w, password_entry_data *e)
{
    if (!has_selection(e))
        return false;
    const int len = text_length(e);
    const int from = std::min(e->sel_begin, len);
    erase(e, from, std::min(e->sel_end, len));
    clear_selection(e);
    deleted_at(w, e, from);
    return true;
}

void copy_selection(const password_entry_data *e)
{
    if (!has_selection(e))
        return;
    const int to = std::min(e->sel_end, text_length(e));
    std::string text;
    for (int i = e->sel_begin; i < to; ++i)
        if (e->buf[i] == 10 || has_glyph(e->buf[i]))
            text.push_back(static_cast<char>(e->buf[i]));
    copy_to_clipboard(text.c_str());
}

void select_home(const wl *w, password_entry_data *e)
{
    if (!has_selection(e))
        e->sel_end = e->cursor;
    else if (e->cursor == e->sel_end)
        e->sel_end = e->sel_begin;
    e->sel_begin = 0;
    e->cursor = 0;
    if (e->draw_begin > 0) {
        e->draw_begin = 0;
        fit_right(w, e, key_width(w));
    }
}

void select_end(const wl *w, password_entry_data *e, int len)
{
    if (!has_selection(e))
        e->sel_begin = e->cursor;
    else if (e->cursor == e->sel_begin)
        e->sel_begin = e->sel_end;
    e->sel_end = len;
    e->cursor = len;
    moved_right(w, e);
}

void select_right(const wl *w, password_entry_data *e, int len)
{
    if (e->cursor >= len)
        return;
    if (!has_selection(e)) {
        e->sel_begin = e->cursor;
        e->sel_end = e->cursor + 1;
    } else if (e->cursor == e->sel_begin) {
        const int old_begin = e->sel_begin, old_end = e->sel_end;
        if (++e->sel_begin >= e->sel_end) {
            e->sel_begin = old_end;
            e->sel_end = old_begin + 1;
        }
    } else if (e->cursor == e->sel_end) {
        ++e->sel_end;
    }
    ++e->cursor;
    moved_right(w, e);
}

void select_left(const wl *w, password_entry_data *e)
{
    if (e->cursor <= 0)
        return;
    if (!has_selection(e)) {
        e->sel_begin = e->cursor - 1;
        e->sel_end = e->cursor;
    } else if (e->cursor == e->sel_begin) {
        e->sel_begin = e->cursor - 1;
    } else if (e->cursor == e->sel_end) {
        if (e->cursor - 1 < e->sel_begin) {
            e->sel_end = e->sel_begin;
            e->sel_begin = e->cursor - 1;
        } else {
            e->sel_end = e->cursor - 1;
        }
    }
    --e->cursor;
    moved_left(w, e);
}

// Shift and a cursor key in plain mode; false for any other key.
bool selection_key(const wl *w, password_entry_data *e, uint32_t key, int len)
{
    switch (key) {
    case SDLK_HOME: select_home(w, e); return true;
    case SDLK_END: select_end(w, e, len); return true;
    case SDLK_RIGHT: select_right(w, e, len); return true;
    case SDLK_LEFT: select_left(w, e); return true;
    default: return false;
    }
}

// Backspace, Delete, Home, End, Right and Left; false for any other key.
bool edit_key(const wl *w, password_entry_data *e, uint32_t key, int len)
{
    switch (key) {
    case SDLK_BACKSPACE:
        if (!delete_selection(w, e) && e->cursor > 0) {
            erase(e, e->cursor - 1, e->cursor);
            deleted_at(w, e, e->cursor - 1);
        }
        return true;
    case SDLK_DELETE:
        if (!delete_selection(w, e) && e->cursor < len) {
            erase(e, e->cursor, e->cursor + 1);
            deleted_at(w, e, e->cursor);
        }
        return true;
    case SDLK_HOME:
        e->cursor = 0;
        if (e->draw_begin > 0) {
            e->draw_begin = 0;
            fit_right(w, e, key_width(w));
        }
        return true;
    case SDLK_END:
        e->cursor = len;
        e->draw_end = len;
        fit_left(w, e, key_width(w));
        return true;
    case SDLK_RIGHT:
        if (e->cursor < len) {
            ++e->cursor;
            moved_right(w, e);
        }
        return true;
    case SDLK_LEFT:
        if (e->cursor > 0) {
            --e->cursor;
            moved_left(w, e);
        }
        return true;
    default: return false;
    }
}

void insert_byte(const wl *w, password_entry_data *e, unsigned char c)
{
    delete_selection(w, e);
    const int len = text_length(e);
    if (len >= e->buf_size - 1)
        return;
    std::memmove(e->buf + e->cursor + 1, e->buf + e->cursor, static_cast<size_t>(len - e->cursor + 1));
    e->buf[e->cursor] = c;
    e->cursor = std::min(e->cursor + 1, len + 1);
    inserted(w, e);
}

int pword_keypress(wl *w, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    password_entry_data *e = entry_of(w);
    if (e != nullptr && e->status == P_NONE)
        return -1;
    if (e == nullptr || e->buf == nullptr || e->buf_size <= 0 || (w->flags & TEXT_FIELD_NO_KEYPRESS))
        return 0;
    const int len = normalise(e);
    const bool plain = e->status == P_TEXT;
    const bool ctrl_or_alt = (key_mod & (ctrl_keys | alt_keys)) != 0;
    if (plain && (key_mod & shift_keys) && !ctrl_or_alt && selection_key(w, e, key_code, len))
        return 1;
    if (plain && (key_event_matches(K_COPY, key_code, key_mod) || key_event_matches(K_COPY_ALT, key_code, key_mod))) {
        copy_selection(e);
        return 1;
    }
    if (plain && key_event_matches(K_CUT, key_code, key_mod)) {
        copy_selection(e);
        delete_selection(w, e);
        clear_selection(e);
        return 1;
    }
    if (key_event_matches(K_PASTE, key_code, key_mod) || key_event_matches(K_PASTE_ALT, key_code, key_mod)) {
        delete_selection(w, e);
        clear_selection(e);
        start_paste(w);
        return 1;
    }
    if (ctrl_or_alt)
        return 0;
    if (!edit_key(w, e, key_code, len)) {
        const unsigned char c = key_to_char(key_unicode);
        if (!has_glyph(c))
            return 0;
        insert_byte(w, e, c);
    }
    clear_selection(e);
    return 1;
}

int pword_paste(wl *w, const char *text)
{
    password_entry_data *e = entry_of(w);
    if (e == nullptr || e->buf == nullptr || e->buf_size <= 0 || text == nullptr)
        return 0;
    const int len = normalise(e);
    const int room = e->buf_size - 1 - e->cursor;
    const int n = static_cast<int>(strnlen(text, static_cast<size_t>(std::max(0, room))));
    // The bytes after the cursor move up; what passes the end of the buffer is lost.
    const int kept_after = std::min(len - e->cursor, room - n);
    std::memmove(e->buf + e->cursor + n, e->buf + e->cursor, static_cast<size_t>(std::max(0, kept_after)));
    std::memcpy(e->buf + e->cursor, text, static_cast<size_t>(n));
    e->buf[e->cursor + n + std::max(0, kept_after)] = 0;
    e->buf[e->buf_size - 1] = 0;
    // The cursor stays within the text, so that the next deletion stays within the buffer.
    e->cursor = std::min(e->cursor + n, text_length(e));
    inserted(w, e);
    return 1;
}

// The byte before which a pointer at mx (relative to the widget) stands.
int byte_under(const wl *w, const password_entry_data *e, int mx)
{
    const int m = margin(w);
    const int len = text_length(e);
    if (mx < m)
        return e->draw_begin;
    if (e->status == P_MASKED) {
        const int star = std::max(1, adv(w, e, '*'));
        return std::min(len, e->draw_begin + (mx - m + star - 1) / star);
    }
    int x = m;
    for (int i = e->draw_begin; i < len; ++i) {
        x += adv(w, e, e->buf[i]);
        if (x > mx)
            return i;
    }
    return len;
}

int pword_click(wl *w, int mx, int, uint32_t)
{
    password_entry_data *e = entry_of(w);
    if (e == nullptr)
        return 1;
    normalise(e);
    e->cursor = e->status == P_NONE ? -1 : byte_under(w, e, mx);
    clear_selection(e);
    return 1;
}

int pword_drag(wl *w, int mx, int, uint32_t, int, int)
{
    password_entry_data *e = entry_of(w);
    if (e == nullptr || e->status != P_TEXT)
        return 0;
    const int len = normalise(e);
    const int i = byte_under(w, e, mx);
    if (!has_selection(e) && i < len) {
        e->anchor = i;
        e->sel_begin = i;
        e->sel_end = i + 1;
    } else if (i > e->anchor) {
        e->sel_begin = e->anchor;
        e->sel_end = std::min(len, i + 1);
    } else {
        e->sel_begin = std::max(0, i);
        e->sel_end = e->anchor + 1;
    }
    return 1;
}

int pword_mouseover(wl *w, int, int)
{
    if (password_entry_data *e = entry_of(w); e != nullptr)
        e->mouse_over = 1;
    return 0;
}

void draw_outline(const wl *w, const password_entry_data *e)
{
    glDisable(GL_TEXTURE_2D);
    glColor3f(w->r, w->g, w->b);
    glBegin(GL_LINE_LOOP);
    glVertex2i(w->pos_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y + w->len_y);
    glVertex2i(w->pos_x, w->pos_y + w->len_y);
    // Text hidden on the left: a notch in the left side.
    if (e->draw_begin > 0)
        glVertex2i(w->pos_x + static_cast<int>(3 * w->size + 0.5f), w->pos_y + w->len_y / 2);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

int pword_draw(wl *w)
{
    password_entry_data *e = entry_of(w);
    if (e == nullptr || e->buf == nullptr)
        return 0;
    normalise(e);
    std::string shown;
    if (e->status == P_NONE)
        shown = "N/A";
    else if (e->status == P_MASKED)
        shown.assign(static_cast<size_t>(e->draw_end - e->draw_begin), '*');
    else
        shown.assign(reinterpret_cast<const char *>(e->buf + e->draw_begin),
                     static_cast<size_t>(e->draw_end - e->draw_begin));
    if (!(w->flags & PWORD_FIELD_NO_BORDER))
        draw_outline(w, e);
    const int x = static_cast<int>(w->pos_x + 2 * w->size + 0.5f);
    const int y = w->pos_y + w->len_y / 2;
    const double r = w->r, g = w->g, b = w->b;
    const double bg_r = e->bg_r, bg_g = e->bg_g, bg_b = e->bg_b;
    draw_text(x, y, reinterpret_cast<const unsigned char *>(shown.data()), shown.size(), w->font_cat, TDO_MAX_WIDTH,
              box_width(w), TDO_SHADOW, e->bg_r >= 0.0f ? 1 : 0, TDO_FOREGROUND, r, g, b, TDO_BACKGROUND, bg_r, bg_g,
              bg_b, TDO_ZOOM, static_cast<double>(w->size), TDO_SEL_BEGIN, std::max(0, e->sel_begin - e->draw_begin),
              TDO_SEL_END, std::max(0, e->sel_end - e->draw_begin), TDO_VERTICAL_ALIGNMENT,
              static_cast<int>(e->status == P_MASKED ? quenvar_dovri::CENTER_ASTERISK : quenvar_dovri::CENTER_LINE), TDO_END);
    const bool blink_on = (w->flags & PWORD_FIELD_DRAW_CURSOR) || e->mouse_over;
    if (!(w->flags & PWORD_FIELD_NO_CURSOR) && blink_on && cur_time % 1000 < 500 && e->status != P_NONE) {
        const int before = range_width(w, e, e->draw_begin, std::clamp(e->cursor, e->draw_begin, e->draw_end));
        const unsigned char cursor = '_';
        draw_text(x + before, y, &cursor, 1, w->font_cat, TDO_SHADOW, e->bg_r >= 0.0f ? 1 : 0, TDO_FOREGROUND, r, g,
                  b, TDO_BACKGROUND, bg_r, bg_g, bg_b, TDO_ZOOM, static_cast<double>(w->size),
                  TDO_VERTICAL_ALIGNMENT, static_cast<int>(quenvar_dovri::CENTER_LINE), TDO_END);
    }
    e->mouse_over = 0;
    return 1;
}

int pword_destroy(wl *w)
{
    std::unique_ptr<password_entry_data> owned(entry_of(w));
    w->widget_info = nullptr;
    return 1;
}

// draw_end from the start of the range over the bytes that fit the text box.
void fill_range(const wl *w, password_entry_data *e)
{
    const int len = normalise(e);
    const int avail = box_width(w);
    int width = 0;
    e->draw_end = e->draw_begin;
    while (e->draw_end < len) {
        const int next = adv(w, e, e->buf[e->draw_end]);
        if (width + next > avail)
            break;
        width += next;
        ++e->draw_end;
    }
}

// An entry made before its window's layout has no room yet: the shown range follows the new width.
int pword_resize(wl *w, int, int)
{
    if (password_entry_data *e = entry_of(w); e != nullptr)
        fill_range(w, e);
    return 0;
}

} // namespace

const widget_type pword_field_type = {nullptr,      pword_draw, pword_click,   pword_drag,
                                      pword_mouseover, pword_resize, pword_keypress, pword_destroy,
                                      nullptr,      nullptr,    pword_paste,   nullptr};

uint32_t pword_field_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                  uint16_t y, uint16_t width, uint16_t height, uint8_t status, float size,
                                  unsigned char *buffer, int buffer_size)
{
    const window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return 0;
    auto e = std::make_unique<password_entry_data>();
    e->buf = buffer;
    e->status = status;
    e->buf_size = buffer != nullptr ? std::max(0, buffer_size) : 0;
    e->height = height;
    if (height == 0) {
        const int m = static_cast<int>(2 * size + 0.5f);
        height = static_cast<uint16_t>(std::clamp(get_line_height(win->font_category, size) + 2 * m, 0, 0xFFFF));
    }
    password_entry_data *record = e.get();
    const uint32_t id =
        widget_add(window_id, widget_id, OnInit, x, y, width, height, 0, size, &pword_field_type, e.release(), nullptr);
    if (const wl *w = widget_find(window_id, id); w != nullptr && w->widget_info == record)
        fill_range(w, record);
    return id;
}

uint32_t pword_field_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height, uint8_t status, unsigned char *buffer, int buffer_size)
{
    return pword_field_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, status, 1.0f, buffer,
                                    buffer_size);
}

int pword_field_set_content(int window_id, uint32_t widget_id, const char *text, int length)
{
    wl *w = widget_find(window_id, widget_id);
    password_entry_data *e = entry_of(w);
    if (e == nullptr)
        return 0;
    if (e->buf != nullptr && e->buf_size > 0) {
        const int n = text != nullptr
                          ? static_cast<int>(strnlen(text, static_cast<size_t>(std::clamp(length, 0, e->buf_size - 1))))
                          : 0;
        std::memcpy(e->buf, text != nullptr ? text : "", static_cast<size_t>(n));
        e->buf[n] = 0;
    }
    e->cursor = e->draw_begin = e->draw_end = 0;
    clear_selection(e);
    fill_range(w, e);
    return 1;
}

int pword_clear(int window_id, uint32_t widget_id)
{
    password_entry_data *e = entry_of(widget_find(window_id, widget_id));
    if (e == nullptr)
        return 0;
    if (e->buf != nullptr && e->buf_size > 0)
        e->buf[0] = 0;
    e->cursor = e->draw_begin = e->draw_end = 0;
    e->sel_begin = e->sel_end = e->anchor = e->mouse_over = 0;
    return 1;
}
