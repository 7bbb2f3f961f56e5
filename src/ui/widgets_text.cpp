// Text fields: the record over the owner's messages, wrapping every message for the field's width, the
// layout after a resize, the field's own scroll bar and the view that follows it, and drawing with the
// blinking cursor and the selection. Editing is in widgets_text_edit.cpp.
#include "ui/widgets_text.h"

#include "core/loop_state.h"
#include "ui/context_menu.h"
#include "ui/qdwindows.h"

#include <GL/gl.h>
#include <algorithm>
#include <memory>

namespace text_field {

namespace {

constexpr int text_cursor = 12;          // the cursor kind of qdwin_mouse over an editable field
constexpr uint32_t blink_half = 500;     // the cursor's blink: 500 ms off, 500 ms on

// Clamps where a plain cast would wrap: -5 becomes 0 and 70000 becomes 65535.
uint16_t to_u16(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// A positive wrap_zoom of the message takes precedence over the widget's size; a null message
// falls back to the size.
float zoom_of(const wl *w, const text_message *msg)
{
    return msg != nullptr && msg->wrap_zoom > 0.0f ? msg->wrap_zoom : w->size;
}

// select.line_starts is a bare pointer into line_start_store. Resizing can move the storage, so
// the pointer is set again here; resizing the vector elsewhere would leave it dangling.
void size_line_starts(text_field_data *tf, int lines)
{
    tf->line_start_store.resize(static_cast<size_t>(std::max(0, lines)), text_line_start{-1, -1});
    tf->select.line_starts = tf->line_start_store.empty() ? nullptr : tf->line_start_store.data();
}

// Takes y_space off at top and bottom and sizes the line starts to match; a box too low for any
// text gives 0 lines.
void count_visible_lines(const wl *w, text_field_data *tf)
{
    const int height = w->len_y - 2 * tf->y_space;
    tf->nr_visible_lines = std::max(0, get_max_nr_lines(height, w->font_cat, zoom_of(w, edited(tf))));
    size_line_starts(tf, tf->nr_visible_lines);
}

// Wrapping step 1: every message for W, the edited one with the cursor kept in step.
void wrap_all(const wl *w, text_field_data *tf)
{
    const int width = wrap_width(w);
    int lines = 0;
    for (int i = 0; i < tf->buf_size; ++i) {
        text_message &msg = tf->buffer[i];
        msg.wrap_width = 0;
        // Wrapping can change the breaks before the cursor and so its byte position; only the
        // edited message gets a pointer through which the cursor can be corrected.
        int *cursor = i == tf->msg && tf->cursor >= 0 ? &tf->cursor : nullptr;
        lines += rewrap_message(&msg, w->font_cat, w->size, width, cursor);
    }
    // This is the sum over all messages, while rewrap_edited and resize count the edited message
    // alone.
    tf->nr_lines = lines;
    // The cursor's line is the number of breaks before it, so it can only be counted once the new
    // wrapping is in place.
    if (const text_message *msg = edited(tf); msg != nullptr && tf->cursor >= 0)
        tf->cursor_line = count_breaks(*msg, 0, tf->cursor);
}

// The order matters: wrapping sets nr_lines, counting sets nr_visible_lines, and the bar length is
// their difference. The font is read from w, so w->font_cat must be set before the call.
int font_change(wl *w, font_cat)
{
    text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return 0;
    wrap_all(w, tf);
    count_visible_lines(w, tf);
    update_bar_length(tf, w->window_id);
    // The bar is up to date now, so the next drawing need not rewrap.
    tf->update_bar = 0;
    return 1;
}

// The bar is placed from the width and height arguments, while the line count and the wrapping
// read w->len_x and w->len_y.
int resize(wl *w, int width, int height)
{
    text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return 0;
    if (tf->scroll_id >= 0) {
        // Must come before wrap_all, because wrap_width subtracts the bar. At size 1.5 the bar is
        // 30 wide.
        tf->scrollbar_width = static_cast<int>(20 * w->size);
        widget_resize(w->window_id, static_cast<uint32_t>(tf->scroll_id), to_u16(tf->scrollbar_width), to_u16(height));
        widget_move(w->window_id, static_cast<uint32_t>(tf->scroll_id), to_u16(w->pos_x + width - tf->scrollbar_width),
                    w->pos_y);
    }
    count_visible_lines(w, tf);
    // The stored selection refers to the old wrapping, which is about to change.
    clear_selection(tf);
    wrap_all(w, tf);
    update_bar_length(tf, w->window_id);
    if (const text_message *msg = edited(tf); msg != nullptr) {
        // The lines shown are those of the edited message: one more than its breaks, so two breaks
        // make three lines.
        tf->nr_lines = 1 + count_breaks(*msg, 0, msg->len);
        if (tf->cursor >= 0)
            tf->cursor_line = count_breaks(*msg, 0, tf->cursor);
    }
    // Makes the next drawing of a field with a bar run rewrap_edited, which sets the bar length
    // from the edited message and brings the cursor into view.
    tf->update_bar = 1;
    return 1;
}

// Places the bar from w->pos_x and w->pos_y, not from the arguments, so the widget must already
// have its new position.
int move(wl *w, int, int)
{
    const text_field_data *tf = data_of(w);
    if (tf != nullptr && tf->scroll_id >= 0)
        widget_move(w->window_id, static_cast<uint32_t>(tf->scroll_id),
                    to_u16(w->pos_x + w->len_x - tf->scrollbar_width), w->pos_y);
    return 1;
}

// The scroll bar is a widget of its own and has to be given the colour separately.
int color_change(wl *w, float r, float g, float b)
{
    const text_field_data *tf = data_of(w);
    if (tf != nullptr && tf->scroll_id >= 0)
        widget_set_color(w->window_id, static_cast<uint32_t>(tf->scroll_id), r, g, b);
    return 1;
}

// The record is detached from the widget first but lives on in owned until the return, so
// scroll_id can still be read to remove the bar.
int destroy(wl *w)
{
    std::unique_ptr<text_field_data> owned(data_of(w));
    w->widget_info = nullptr;
    cm_remove_widget(w->window_id, static_cast<int>(w->id));
    if (owned != nullptr && owned->scroll_id >= 0)
        widget_destroy(w->window_id, static_cast<uint32_t>(owned->scroll_id));
    return 1;
}

// The display start follows the scroll bar's position, one line break per line.
void follow_scroll_bar(const wl *w, text_field_data *tf)
{
    const int pos = vscrollbar_get_pos(w->window_id, static_cast<uint32_t>(tf->scroll_id));
    const text_message *msg = edited(tf);
    // A negative position or a message without data leaves the view where it is.
    if (pos < 0 || msg == nullptr || msg->data == nullptr)
        return;
    // The text may have become shorter since the last drawing, so the old offset is brought back
    // into range before the scan.
    int offset = std::clamp(tf->offset, 0, static_cast<int>(msg->len));
    if (tf->line_offset < pos) {
        int lines = pos - tf->line_offset;
        for (int i = offset; i < msg->len && lines > 0; ++i) {
            if (is_break(msg->data[i])) {
                --lines;
                offset = i + 1;
            }
        }
    } else if (tf->line_offset > pos) {
        // The break just before the offset begins the current line; one more per line back.
        int breaks = tf->line_offset - pos + 1;
        int start = 0;
        for (int i = offset - 1; i >= 0; --i) {
            if (is_break(msg->data[i]) && --breaks == 0) {
                start = i + 1;
                break;
            }
        }
        offset = start;
    }
    tf->offset = offset;
    // Offset and line number are stored together; while the bar rests, neither branch runs on
    // later frames.
    tf->line_offset = pos;
}

void draw_border(const wl *w)
{
    // The outline is plain lines, so texturing is off for it and on again for the text drawn after
    // it.
    glDisable(GL_TEXTURE_2D);
    if (w->r != -1.0f)
        glColor3f(w->r, w->g, w->b);
    glBegin(GL_LINE_LOOP);
    glVertex2i(w->pos_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y + w->len_y);
    glVertex2i(w->pos_x, w->pos_y + w->len_y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// The cursor's position for draw_messages this frame (counted from the first shown byte), -1 for none;
// asks for the text cursor over an editable field.
int cursor_this_frame(const wl *w, text_field_data *tf)
{
    // Brings the mouse into the widget's coordinates; without a window both values are -1, which
    // counts as outside.
    const window_info *win = window_from_id(w->window_id);
    const int mx = win != nullptr ? mouse_x - win->cur_x - w->pos_x : -1;
    const int my = win != nullptr ? mouse_y - win->cur_y - w->pos_y : -1;
    const bool editable = (w->flags & TEXT_FIELD_EDITABLE) != 0;
    // The strip of the scroll bar is left out here, though it counts as inside for the blinking
    // below.
    if (mx > 0 && mx < w->len_x - tf->scrollbar_width && my > 0 && my < w->len_y && editable &&
        !(w->flags & WIDGET_CLICK_TRANSPARENT))
        qdwin_mouse = text_cursor;
    if (tf->cursor < 0)
        return -1;
    const bool inside = mx > 0 && mx < w->len_x && my > 0 && my < w->len_y;
    // next_blink marks the end of a 1000 ms cycle whose first half hides the cursor. With
    // next_blink at 5000 it is hidden before 4500 and shown from then on. While the mouse is
    // outside the field the cursor does not blink.
    if (inside && cur_time < tf->next_blink - blink_half)
        return -1;
    if (cur_time >= tf->next_blink)
        tf->next_blink = cur_time + 2 * blink_half;
    // draw_messages starts at tf->offset, so the cursor is given relative to it: cursor 40 with
    // offset 30 gives 10.
    return tf->cursor - tf->offset;
}

// Lines below the end of the text still map to a place: the end of the message before them.
void complete_line_starts(text_field_data *tf)
{
    // Has to run upwards, since each empty entry copies the message of the one before it. If the
    // last drawn line belongs to message 3 with length 12, every entry after it becomes 3 and 12.
    for (size_t i = 0; i < tf->line_start_store.size(); ++i) {
        text_line_start &entry = tf->line_start_store[i];
        if (entry.message != -1)
            continue;
        const int msg = i == 0 ? tf->msg : tf->line_start_store[i - 1].message;
        const text_message *m = message_at(tf, msg);
        entry = {msg, m != nullptr ? m->len : 0};
    }
}

// Pending rewrapping, scrolling, the cursor and the text follow in this order, as each step uses
// what the one before it set.
int draw(wl *w)
{
    text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return 0;
    if (tf->scroll_id >= 0) {
        // rewrap_edited may move the bar to reach the cursor, so it comes before the bar's
        // position is read.
        if (tf->update_bar)
            rewrap_edited(w);
        follow_scroll_bar(w, tf);
    }
    if (w->flags & TEXT_FIELD_BORDER)
        draw_border(w);
    // Read after scrolling, because the result is relative to tf->offset.
    const int cursor = cursor_this_frame(w, tf);

    const int height = w->len_y - 2 * tf->y_space;
    // draw_messages fills one entry per line of the box, which it counts at the widget's own zoom.
    if (const int lines = get_max_nr_lines(height, w->font_cat, w->size);
        lines > static_cast<int>(tf->line_start_store.size()))
        size_line_starts(tf, lines);
    // Clears the last frame's entries; complete_line_starts takes -1 as the sign that no line was
    // drawn there.
    std::fill(tf->line_start_store.begin(), tf->line_start_store.end(), text_line_start{-1, -1});
    // Without a valid message nothing is drawn, but the line starts are still completed below.
    if (tf->buffer != nullptr && tf->buf_size > 0 && tf->msg >= 0 && tf->msg < tf->buf_size)
        draw_messages(w->pos_x + tf->x_space, w->pos_y + tf->y_space, tf->buffer, tf->buf_size, tf->chan_nr, tf->msg,
                      std::max(0, tf->offset), cursor, wrap_width(w), height, w->font_cat, w->size, &tf->select);
    complete_line_starts(tf);
    return 1;
}

} // namespace

// Gives null for a null widget and for one of another type, so widget_info is cast only for text
// fields.
text_field_data *data_of(const wl *w)
{
    return w != nullptr && w->type == &text_field_type ? static_cast<text_field_data *>(w->widget_info) : nullptr;
}

// The result points into the owner's buffer and is null for an index out of range, so callers test
// the pointer and not the index.
text_message *message_at(const text_field_data *tf, int index)
{
    if (tf == nullptr || tf->buffer == nullptr || index < 0 || index >= tf->buf_size)
        return nullptr;
    return &tf->buffer[index];
}

text_message *edited(const text_field_data *tf) { return tf != nullptr ? message_at(tf, tf->msg) : nullptr; }

// Leaves out x_space on both sides and the bar: 300 wide with a space of 5 and a bar of 20 leaves
// 270. Wrapping and drawing both use this value and so agree on it.
int wrap_width(const wl *w)
{
    const text_field_data *tf = data_of(w);
    return tf != nullptr ? w->len_x - 2 * tf->x_space - tf->scrollbar_width : w->len_x;
}

int count_breaks(const text_message &msg, int from, int to)
{
    if (msg.data == nullptr)
        return 0;
    from = std::max(0, from);
    to = std::min(to, static_cast<int>(msg.len));
    int breaks = 0;
    for (int i = from; i < to; ++i)
        if (is_break(msg.data[i]))
            ++breaks;
    return breaks;
}

// The length is the highest line that can stand at the top: 10 lines with 4 visible give 6, and
// text that fits gives 0.
void update_bar_length(const text_field_data *tf, int window_id)
{
    if (tf->scroll_id < 0)
        return;
    vscrollbar_set_bar_len(window_id, static_cast<uint32_t>(tf->scroll_id),
                           std::max(0, tf->nr_lines - tf->nr_visible_lines));
}

// Wraps only the edited message, then updates whatever depends on it: the cursor's line, the bar's
// length and finally the bar's position.
void rewrap_edited(wl *w)
{
    text_field_data *tf = data_of(w);
    text_message *msg = edited(tf);
    if (msg == nullptr)
        return;
    msg->wrap_width = 0;
    int *cursor = nullptr;
    if (tf->cursor >= 0) {
        // The text may have shrunk under the cursor, so it is put back in range before its address
        // goes to rewrap_message.
        tf->cursor = std::clamp(tf->cursor, 0, static_cast<int>(msg->len));
        cursor = &tf->cursor;
    }
    tf->nr_lines = rewrap_message(msg, w->font_cat, w->size, wrap_width(w), cursor);
    if (tf->cursor >= 0)
        tf->cursor_line = count_breaks(*msg, 0, tf->cursor);
    update_bar_length(tf, w->window_id);
    tf->update_bar = 0;
    // Comes last, since it needs the new cursor_line and a bar already set to its new length.
    scroll_to_cursor(w);
}

void scroll_to_cursor(const wl *w)
{
    const text_field_data *tf = data_of(w);
    if (tf == nullptr || tf->scroll_id < 0 || tf->cursor < 0)
        return;
    const uint32_t bar = static_cast<uint32_t>(tf->scroll_id);
    if (tf->cursor_line < tf->line_offset)
        vscrollbar_set_pos(w->window_id, bar, tf->cursor_line);
    else if (tf->cursor_line >= tf->line_offset + tf->nr_visible_lines)
        vscrollbar_set_pos(w->window_id, bar, tf->cursor_line + 1 - tf->nr_visible_lines);
}

void clear_selection(text_field_data *tf)
{
    tf->select.start_msg = tf->select.start_char = -1;
    tf->select.end_msg = tf->select.end_char = -1;
}

// Looks at the end only, so a selection with a start but no end yet still counts as empty.
bool selection_empty(const text_field_data *tf) { return tf->select.end_msg == -1 && tf->select.end_char == -1; }

} // namespace text_field

// Handlers are matched by position, so they must keep the order of widget_type's members. data_of
// compares against this object's address.
const widget_type text_field_type = {nullptr,
                                     text_field::draw,
                                     text_field::click,
                                     text_field::drag,
                                     nullptr,
                                     text_field::resize,
                                     text_field_keypress,
                                     text_field::destroy,
                                     text_field::move,
                                     text_field::font_change,
                                     text_field::paste,
                                     text_field::color_change};

// Returns 0 when the window does not exist. The messages stay in the caller's buffer, which the
// record only points to, so the buffer must outlive the field's use of it.
uint32_t text_field_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                 uint16_t y, uint16_t width, uint16_t height, uint32_t flags, font_cat cat, float size,
                                 text_message *buffer, int buf_size, uint8_t chan_nr, int x_space, int y_space)
{
    using namespace text_field;
    window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return 0;
    auto tf = std::make_unique<text_field_data>();
    const bool editable = (flags & TEXT_FIELD_EDITABLE) != 0;
    // A cursor of -1 marks a field that cannot be edited; the cursor code here tests for that
    // before using it.
    tf->cursor = tf->cursor_line = editable ? 0 : -1;
    tf->buffer = buffer;
    // A null buffer gets a size of 0, so the loops over the messages do nothing.
    tf->buf_size = buffer != nullptr ? std::max(0, buf_size) : 0;
    tf->chan_nr = chan_nr;
    tf->x_space = to_u16(x_space);
    tf->y_space = to_u16(y_space);
    if (flags & TEXT_FIELD_SCROLLBAR) {
        // The bar lies inside the field at its right edge: x 10, width 300 and size 1 put it at
        // 290.
        tf->scrollbar_width = static_cast<int>(20 * size);
        // Before the field in the list, so that it takes the clicks and drags on its own area.
        tf->scroll_id = static_cast<int>(vscrollbar_add_extended(window_id, next_widget_id(), nullptr,
                                                                 to_u16(x + width - tf->scrollbar_width), y,
                                                                 to_u16(tf->scrollbar_width), height, 0, size, 0, 1, 0));
    }
    clear_selection(tf.get());
    // Ownership of the record passes to the widget; destroy takes it back and frees it.
    const uint32_t id = widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &text_field_type,
                                   tf.release(), nullptr);
    // Its font category wraps the text and sizes the line starts.
    if (wl *w = widget_find(window_id, id); w != nullptr && w->type == &text_field_type) {
        // widget_add is given no font category, so it is set here, and font_change then does the
        // first wrapping.
        w->font_cat = cat;
        font_change(w, cat);
    }
    bind_edit_menu(window_id, id);
    return id;
}

// With only the border flag set, the field is not editable and has no scroll bar.
uint32_t text_field_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height, text_message *buffer, int buf_size, int x_space, int y_space)
{
    return text_field_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, TEXT_FIELD_BORDER,
                                   UI_FONT, 1.0f, buffer, buf_size, 255, x_space, y_space);
}

int text_field_set_buf_pos(int window_id, uint32_t widget_id, int msg, int offset)
{
    text_field_data *tf = text_field::data_of(widget_find(window_id, widget_id));
    if (tf == nullptr)
        return 0;
    // With an empty buffer the inner minimum is -1 and the outer maximum makes it 0; std::clamp
    // would be undefined there, its upper bound being below the lower.
    tf->msg = std::max(0, std::min(msg, tf->buf_size - 1));
    const text_message *m = text_field::message_at(tf, tf->msg);
    tf->offset = std::clamp(offset, 0, m != nullptr ? static_cast<int>(m->len) : 0);
    return 1;
}

// Counts lines across all messages from 0 and makes the line found the start of the view. A line
// of 0 or less gives the very beginning.
int text_field_scroll_to_line(int window_id, uint32_t widget_id, int line)
{
    text_field_data *tf = text_field::data_of(widget_find(window_id, widget_id));
    if (tf == nullptr)
        return 0;
    // These hold the latest line start reached, so a line past the end settles on the last one.
    int msg = 0, offset = 0, reached = 0;
    for (int m = 0; m < tf->buf_size && reached < line; ++m) {
        const text_message &message = tf->buffer[m];
        if (message.data == nullptr)
            break;
        for (int i = 0; i < message.len && reached < line; ++i) {
            if (text_field::is_break(message.data[i])) {
                ++reached;
                msg = m;
                offset = i + 1;
            }
        }
        // The end of a message ends a line too; the next one starts the next message.
        if (reached < line && m + 1 < tf->buf_size) {
            ++reached;
            msg = m + 1;
            offset = 0;
        }
    }
    tf->msg = msg;
    tf->offset = offset;
    return 1;
}

// The count made at the last font change or resize, not a fresh one; 0 when the widget is not a
// text field.
int text_field_get_nr_visible_lines(int window_id, uint32_t widget_id)
{
    const text_field_data *tf = text_field::data_of(widget_find(window_id, widget_id));
    return tf != nullptr ? tf->nr_visible_lines : 0;
}

// Empties the edited message only, and refuses fields that are not editable.
int text_field_clear(int window_id, uint32_t widget_id)
{
    wl *w = widget_find(window_id, widget_id);
    text_field_data *tf = text_field::data_of(w);
    if (tf == nullptr || !(w->flags & TEXT_FIELD_EDITABLE))
        return 0;
    if (text_message *msg = text_field::edited(tf); msg != nullptr) {
        // The length goes to 0 even without storage; the terminator is written only where there is
        // room for it.
        msg->len = 0;
        if (msg->data != nullptr && msg->size > 0)
            msg->data[0] = 0;
    }
    tf->cursor = tf->cursor_line = tf->offset = tf->line_offset = 0;
    if (tf->scroll_id >= 0) {
        // The bar goes back to 0 together with line_offset; otherwise the next drawing would see a
        // difference and scroll.
        vscrollbar_set_bar_len(window_id, static_cast<uint32_t>(tf->scroll_id), 0);
        vscrollbar_set_pos(window_id, static_cast<uint32_t>(tf->scroll_id), 0);
    }
    tf->update_bar = 1;
    return 1;
}
