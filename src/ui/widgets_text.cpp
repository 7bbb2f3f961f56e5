// TODO(ui): the stand-in text field of ui/widgets.h, which the toolkit's own text field replaces: a record
// over the owner's messages and the editing keys of one line. It draws nothing.
#include "ui/widgets.h"

#include "ui/qdwindows.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

text_field_data *field_of(const wl *w)
{
    return w != nullptr && w->type == &text_field_type ? static_cast<text_field_data *>(w->widget_info) : nullptr;
}

int free_field(wl *w)
{
    std::unique_ptr<text_field_data> owned(field_of(w));
    w->widget_info = nullptr;
    return 1;
}

text_message *edited_message(const text_field_data *tf)
{
    if (tf->buffer == nullptr || tf->msg < 0 || tf->msg >= tf->buf_size)
        return nullptr;
    return &tf->buffer[tf->msg];
}

void erase_byte(text_message &msg, int at)
{
    std::memmove(msg.data + at, msg.data + at + 1, static_cast<size_t>(msg.len - at));
    --msg.len;
    msg.wrap_width = 0;
}

void rewrap(const wl *w, text_field_data *tf, text_message &msg)
{
    const int width = std::max(0, w->len_x - 2 * tf->x_space);
    msg.wrap_width = 0;
    tf->nr_lines = std::max(1, rewrap_message(&msg, w->font_cat, w->size, width, &tf->cursor));
}

} // namespace

const widget_type text_field_type = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     text_field_keypress, free_field, nullptr, nullptr, nullptr, nullptr};

uint32_t text_field_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                 uint16_t y, uint16_t width, uint16_t height, uint32_t flags, font_cat cat, float size,
                                 text_message *buffer, int buf_size, uint8_t chan_nr, int x_space, int y_space)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    auto data = std::make_unique<text_field_data>();
    data->buffer = buffer;
    data->buf_size = buffer != nullptr ? std::max(0, buf_size) : 0;
    data->chan_nr = chan_nr;
    data->x_space = static_cast<uint16_t>(std::max(0, x_space));
    data->y_space = static_cast<uint16_t>(std::max(0, y_space));
    if (flags & TEXT_FIELD_EDITABLE)
        data->cursor = data->cursor_line = 0;
    const uint32_t id = widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &text_field_type,
                                   data.release(), nullptr);
    if (wl *w = widget_find(window_id, id))
        w->font_cat = cat;
    return id;
}

int text_field_set_buf_pos(int window_id, uint32_t widget_id, int msg, int offset)
{
    text_field_data *tf = field_of(widget_find(window_id, widget_id));
    if (tf == nullptr)
        return 0;
    tf->msg = msg;
    tf->offset = offset;
    return 1;
}

int text_field_keypress(wl *w, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    text_field_data *tf = field_of(w);
    if (tf == nullptr || !(w->flags & TEXT_FIELD_EDITABLE) || (w->flags & TEXT_FIELD_NO_KEYPRESS))
        return 0;
    text_message *msg = edited_message(tf);
    if (msg == nullptr || msg->data == nullptr)
        return 0;
    tf->cursor = std::clamp(tf->cursor, 0, static_cast<int>(msg->len));
    const unsigned char ch = key_unicode < 256 ? static_cast<unsigned char>(key_unicode) : 0;
    if (key_code == SDLK_LEFT) {
        tf->cursor = std::max(0, tf->cursor - 1);
    } else if (key_code == SDLK_RIGHT) {
        tf->cursor = std::min(static_cast<int>(msg->len), tf->cursor + 1);
    } else if (key_code == SDLK_HOME) {
        tf->cursor = 0;
    } else if (key_code == SDLK_END) {
        tf->cursor = msg->len;
    } else if (key_code == SDLK_BACKSPACE || ch == SDLK_BACKSPACE) {
        if (tf->cursor == 0)
            return 1;
        erase_byte(*msg, --tf->cursor);
    } else if (key_code == SDLK_DELETE || ch == SDLK_DELETE) {
        if (tf->cursor < msg->len)
            erase_byte(*msg, tf->cursor);
    } else if (ch >= 32 && !(key_mod & (KMOD_CTRL | KMOD_ALT)) && has_glyph(ch)) {
        if (put_char_in_buffer(msg, ch, tf->cursor))
            ++tf->cursor;
    } else {
        return 0;
    }
    rewrap(w, tf, *msg);
    return 1;
}
