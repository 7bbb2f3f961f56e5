// Editing a text field: the keys with their cursor moves (soft breaks are never stepped onto, deletion
// takes them with the neighbouring byte), Shift selection, insertion into fixed and growable buffers,
// the mouse's cursor placement and selection, copy, cut and paste through the clipboard, and the edit
// menu every text field carries. Editing works on the edited message alone.
#include "ui/widgets_text.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "options/keys.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/paste.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

// Window and widget of the field that waits for a late insertion. The menu's date line sets the
// pair; text_widget_insert uses it once and puts both back to -1.
int insert_window_id = -1;
int insert_widget_id = -1;

namespace text_field {

namespace {

// Each mask joins SDL's left and right bit of a modifier, as 0x40 | 0x80 for Ctrl, so either key
// counts.
constexpr uint16_t shift_keys = 0x3, ctrl_keys = 0xC0, alt_keys = 0x300;
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;
constexpr uint32_t show_at_once_ms = 500;

// The edit menu's lines.
enum edit_menu_line : int { MENU_CUT = 0, MENU_COPY = 1, MENU_PASTE = 2, MENU_DATE = 4, MENU_TIME = 5, MENU_COORDS = 6 };

// A byte of the text: the message's index in the buffer and the offset within that message.
struct place {
    int msg, chr;
};

bool before(place a, place b) { return a.msg < b.msg || (a.msg == b.msg && a.chr < b.chr); }

// chr has no upper check here, so code that uses a place must hold it against the message's len.
bool valid_place(const text_field_data *tf, place p) { return message_at(tf, p.msg) != nullptr && p.chr >= 0; }

// A selection to copy or delete: both ends in the buffer (a Shift+Page key can set an end without a start).
bool has_selection(const text_field_data *tf)
{
    return !selection_empty(tf) && valid_place(tf, {tf->select.start_msg, tf->select.start_char}) &&
           valid_place(tf, {tf->select.end_msg, tf->select.end_char});
}

// Selecting backwards leaves the end before the start; this gives both in text order and leaves
// the stored selection as it is.
std::pair<place, place> ordered_ends(const text_field_data *tf)
{
    place a{tf->select.start_msg, tf->select.start_char}, b{tf->select.end_msg, tf->select.end_char};
    if (before(b, a))
        std::swap(a, b);
    return {a, b};
}

// 9 to 13 takes in both break bytes, so the word moves run across line ends as they do across
// blanks.
bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The 0 given outside the text doubles as the end mark for the loops that measure a line.
unsigned char byte_at(const text_message &msg, int i) { return i >= 0 && i < msg.len ? msg.data[i] : 0; }

// The start of the line the byte at `at` lies on: just after the nearest break before it, or 0.
int line_start(const text_message &msg, int at)
{
    // The search begins one byte before `at`, so a break belongs to the line it ends: in "ab\ncd"
    // offset 2 gives 0 and offset 3 gives 3.
    for (int i = at - 1; i >= 0; --i)
        if (is_break(msg.data[i]))
            return i + 1;
    return 0;
}

// The first break at or after `from`, -1 for none.
int next_break(const text_message &msg, int from)
{
    for (int i = std::max(0, from); i < msg.len; ++i)
        if (is_break(msg.data[i]))
            return i;
    return -1;
}

// How far the cursor may go on the line that starts at `start`: up to its hard break, before the last
// byte of a soft-wrapped line, or to the end of the text.
int line_limit(const text_message &msg, int start)
{
    const int end = next_break(msg, start);
    if (end < 0)
        return msg.len;
    // With "abc", a soft break and "de", the line from 0 has its break at 3 and the limit is 2; a
    // hard break there would give 3. The max keeps a line that holds nothing but a soft break from
    // giving a place before its start.
    return std::max(start, msg.data[end] == SOFT_BREAK ? end - 1 : end);
}

void erase(text_message &msg, int from, int to)
{
    // The clamps turn a reversed range into an empty one and cut one that runs past the end, so
    // len can't go below zero. The cursor is left to the caller.
    from = std::clamp(from, 0, static_cast<int>(msg.len));
    to = std::clamp(to, from, static_cast<int>(msg.len));
    std::memmove(msg.data + from, msg.data + to, static_cast<size_t>(msg.len - to));
    msg.len = static_cast<uint16_t>(msg.len - (to - from));
    msg.data[msg.len] = 0;
}

// The line counts from the breaks of the text, for changes that leave the rewrap to the next draw.
void recount(text_field_data *tf, const text_message &msg)
{
    // n breaks make n + 1 lines, and the cursor's line is the number of breaks before it, counted
    // from 0.
    tf->nr_lines = 1 + count_breaks(msg, 0, msg.len);
    tf->cursor_line = count_breaks(msg, 0, tf->cursor);
    tf->update_bar = 1;
}

void after_move(const wl *w, text_field_data *tf, const text_message &msg)
{
    tf->cursor_line = count_breaks(msg, 0, tf->cursor);
    scroll_to_cursor(w);
}

// The message of the cursor's visible line, for the ends of a keyboard selection.
int cursor_line_message(const text_field_data *tf)
{
    if (tf->nr_visible_lines <= 0 || tf->line_start_store.empty())
        return tf->msg;
    const int line = std::clamp(tf->cursor_line - tf->line_offset, 0,
                                std::min(tf->nr_visible_lines, static_cast<int>(tf->line_start_store.size())) - 1);
    const int msg = tf->line_start_store[static_cast<size_t>(line)].message;
    return msg >= 0 ? msg : tf->msg;
}

// Cursor moves.
void move_left(text_field_data *tf, const text_message &msg, bool word)
{
    int &c = tf->cursor;
    if (c == 0)
        return;
    // With "ab", a soft break and "cd", a cursor at 3 goes to 1: the break at 2 and the b before
    // it are passed in one step.
    c = byte_at(msg, c - 1) == SOFT_BREAK ? std::max(0, c - 2) : c - 1;
    if (!word)
        return;
    // A word move goes back over blanks, then to the first byte of the word. In "one two" a cursor
    // at 4 steps to 3, passes the blank to 2 and ends at 0.
    while (c > 0 && is_space(byte_at(msg, c)))
        --c;
    while (c > 0 && !is_space(byte_at(msg, c - 1)))
        --c;
}

void move_right(text_field_data *tf, const text_message &msg, bool word)
{
    int &c = tf->cursor;
    if (c >= msg.len)
        return;
    // The mirror of move_left: in the same text a cursor at 1 sees the soft break at 2 and lands
    // on 3, the first byte of the next line.
    c = byte_at(msg, c + 1) == SOFT_BREAK ? std::min(static_cast<int>(msg.len), c + 2) : c + 1;
    if (!word)
        return;
    // Past the rest of the word, then past the blanks: from 0 in "one two" the cursor stops at 4.
    while (c < msg.len && !is_space(msg.data[c]))
        ++c;
    while (c < msg.len && is_space(msg.data[c]))
        ++c;
}

void move_up(text_field_data *tf, const text_message &msg)
{
    if (tf->cursor_line <= 0)
        return;
    const int start = line_start(msg, tf->cursor);
    if (start == 0)
        return;
    const int column = tf->cursor - start;
    // start - 1 is the break that ends the line above, and line_start looks only at the bytes
    // before it.
    const int previous = line_start(msg, start - 1);
    // A shorter line holds the cursor at its limit: in "ab\ncdef" a cursor at 6 has column 3, and
    // min(0 + 3, 2) gives 2. Columns are bytes, not pixels.
    tf->cursor = std::min(previous + column, line_limit(msg, previous));
}

void move_down(text_field_data *tf, const text_message &msg)
{
    // Relies on nr_lines and cursor_line matching the text, so both must be brought up to date
    // after each change.
    if (tf->cursor_line >= tf->nr_lines - 1)
        return;
    const int end = next_break(msg, tf->cursor);
    if (end < 0)
        return;
    const int column = tf->cursor - line_start(msg, tf->cursor);
    // end + 1 starts the line below. In "cdef\nab" a cursor at 3 aims for 5 + 3 = 8 and gets 7,
    // the end of the text.
    tf->cursor = std::min(end + 1 + column, line_limit(msg, end + 1));
}

void move_home(text_field_data *tf, const text_message &msg, bool whole_text)
{
    tf->cursor = whole_text ? 0 : line_start(msg, tf->cursor);
}

void move_end(text_field_data *tf, const text_message &msg, bool whole_text)
{
    // The cursor can stand in for the line's start, as the next break from either is the same one.
    tf->cursor = whole_text ? msg.len : line_limit(msg, tf->cursor);
}

// The start of line `line` of the text (after its line-th break), or the end of the text.
int start_of_line(const text_message &msg, int line)
{
    int i = 0;
    for (int passed = 0; passed < line; ++passed) {
        const int end = next_break(msg, i);
        if (end < 0)
            return msg.len;
        i = end + 1;
    }
    return i;
}

void page_up(text_field_data *tf, const text_message &msg)
{
    const int page = tf->nr_visible_lines - 1;
    tf->cursor = tf->cursor_line < tf->nr_visible_lines ? 0 : start_of_line(msg, tf->cursor_line - std::max(0, page));
}

void page_down(text_field_data *tf, const text_message &msg)
{
    if (tf->cursor >= msg.len || tf->nr_visible_lines < 2)
        return;
    const int page = tf->nr_visible_lines - 1;
    if (tf->nr_lines - 1 - tf->cursor_line > tf->nr_visible_lines) {
        int i = tf->cursor;
        for (int passed = 0; passed < page && i >= 0; ++passed) {
            const int end = next_break(msg, i);
            i = end < 0 ? -1 : end + 1;
        }
        tf->cursor = i < 0 ? msg.len : i;
    } else {
        tf->cursor = msg.len;
    }
}

// Deleting and inserting; each is followed by a rewrap.
void delete_backward(text_field_data *tf, text_message &msg)
{
    // With "ab", a soft break and "cd", a cursor at 3 erases bytes 1 and 2 and ends at 1; the
    // break alone could come straight back with the rewrap. The caller makes sure that the cursor
    // is above 0.
    int i = tf->cursor - 1;
    while (i > 0 && msg.data[i] == SOFT_BREAK)
        --i;
    i = std::max(0, i);
    erase(msg, i, tf->cursor);
    tf->cursor = i;
}

void delete_forward(text_field_data *tf, text_message &msg)
{
    // Soft breaks right after the deleted byte go with it, and the cursor keeps its offset.
    int j = tf->cursor + 1;
    while (j < msg.len && msg.data[j] == SOFT_BREAK)
        ++j;
    erase(msg, tf->cursor, j);
}

void insert_byte(wl *w, text_field_data *tf, text_message &msg, unsigned char b)
{
    // A growable buffer doubles when at most two bytes are free: one of 100 becomes 200 once len
    // reaches 98. A fixed one keeps its size, and the value put_char_in_buffer returns decides how
    // far the cursor moves.
    if (msg.len >= msg.size - 2 && (w->flags & TEXT_FIELD_CAN_GROW) && msg.len < MAX_TEXT_MESSAGE_LENGTH)
        resize_text_message_data(&msg, 2 * msg.size);
    tf->cursor += put_char_in_buffer(&msg, b, tf->cursor);
    rewrap_edited(w);
    // Typing at the end of a visual line goes on at the start of the next.
    while (tf->cursor < msg.len && msg.data[tf->cursor] == SOFT_BREAK)
        ++tf->cursor;
    after_move(w, tf, msg);
}

// Deletes a selection that lies (at least partly) in the edited message; true when there was one.
bool delete_selection(wl *w, text_field_data *tf)
{
    if (!has_selection(tf))
        return false;
    // The removal reads the ends that clear_selection drops, so it comes first, and the rewrap
    // needs the shortened text. A selection wholly in other messages is cleared without loss of
    // text and still gives true, so the delete key then takes no byte.
    text_field_remove_selection(tf);
    clear_selection(tf);
    rewrap_edited(w);
    return true;
}

void copy_selection(const text_field_data *tf)
{
    // Without a selection the clipboard keeps what it has.
    if (const auto text = text_field_get_selected_text(tf))
        copy_to_clipboard(text->c_str());
}

bool is_selection_key(uint32_t key) { return key == SDLK_HOME || key == SDLK_END || key == SDLK_LEFT ||
                                             key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN; }

void selection_move(wl *w, text_field_data *tf, text_message &msg, uint32_t key, uint16_t mods)
{
    const bool shift = mods & shift_keys, ctrl = mods & ctrl_keys;
    // A move without Shift drops the end. With Shift the start is set from the old cursor, and
    // only when the selection is empty, so further Shift moves keep the start and shift the end.
    if (!shift) {
        tf->select.end_msg = tf->select.end_char = -1;
    } else if (selection_empty(tf)) {
        tf->select.start_msg = cursor_line_message(tf);
        tf->select.start_char = tf->cursor;
    }
    switch (key) {
    case SDLK_LEFT: move_left(tf, msg, ctrl); break;
    case SDLK_RIGHT: move_right(tf, msg, ctrl); break;
    case SDLK_UP: move_up(tf, msg); break;
    case SDLK_DOWN: move_down(tf, msg); break;
    case SDLK_HOME: move_home(tf, msg, ctrl); break;
    default: move_end(tf, msg, ctrl); break;
    }
    after_move(w, tf, msg);
    // The end is read after after_move, because cursor_line_message works from the new
    // cursor_line.
    if (shift) {
        tf->select.end_msg = cursor_line_message(tf);
        tf->select.end_char = tf->cursor;
    }
}

void page_move(wl *w, text_field_data *tf, text_message &msg, uint32_t key, uint16_t mods)
{
    if (key == SDLK_PAGEUP)
        page_up(tf, msg);
    else
        page_down(tf, msg);
    after_move(w, tf, msg);
    // Unlike selection_move, this sets no start: Shift with a page key extends a selection already
    // begun.
    if (mods & shift_keys) {
        tf->select.end_msg = cursor_line_message(tf);
        tf->select.end_char = tf->cursor;
    }
}

// The point (relative to the widget) as a place of the text, from the line starts of the last draw.
bool point_to_place(const wl *w, const text_field_data *tf, int mx, int my, place &out)
{
    const int skip = get_line_skip(w->font_cat, w->size);
    if (skip <= 0 || my < 0)
        return false;
    // Rows are equally high: with a skip of 18, a my of 45 is row 2. Rows that have no entry from
    // the last draw are refused.
    const int line = my / skip;
    if (line >= tf->nr_visible_lines || line >= static_cast<int>(tf->line_start_store.size()))
        return false;
    const text_line_start &entry = tf->line_start_store[static_cast<size_t>(line)];
    const text_message *msg = message_at(tf, entry.message);
    if (msg == nullptr || entry.offset < 0)
        return false;
    int i = entry.offset, x = 0;
    for (;; ++i) {
        const unsigned char c = byte_at(*msg, i);
        if (c == 0 || is_break(c))
            break;
        const int width = get_char_width_zoom(c, w->font_cat, w->size);
        // Stops at the byte whose right edge reaches mx: with widths of 10, an mx of 25 stops at
        // the third byte, as 20 + 10 >= 25. Right of the text the place is the line's break or the
        // end of the message.
        if (x + width >= mx)
            break;
        x += width;
    }
    out = {entry.message, i};
    return true;
}

void place_cursor(const wl *w, text_field_data *tf, int mx, int my)
{
    const text_message *msg = edited(tf);
    if (msg == nullptr || msg->data == nullptr || msg->len == 0)
        return;
    const float zoom = msg->wrap_zoom > 0.0f ? msg->wrap_zoom : w->size;
    const int skip = std::max(1, get_line_skip(w->font_cat, zoom));
    const int line = std::max(0, my / skip);
    // The walk starts at tf->offset, which has to be the start of line line_offset, since the line
    // numbers below are counted from there.
    int i = std::clamp(tf->offset, 0, static_cast<int>(msg->len));
    for (int passed = 0; passed < line; ++i) {
        const unsigned char c = byte_at(*msg, i);
        // A click below the last line goes to the end of the text: in "a\nb" with offset 0, row 3
        // gives a cursor of 3 with one break passed.
        if (c == 0) {
            tf->cursor = i;
            tf->cursor_line = passed + tf->line_offset;
            return;
        }
        if (is_break(c))
            ++passed;
    }
    tf->cursor_line = line + tf->line_offset;
    const int start = i;
    for (int x = 0;; ++i) {
        const unsigned char c = byte_at(*msg, i);
        if (c == 0 || c == HARD_BREAK)
            break;
        // Right of a soft-wrapped line the cursor stops before its last byte, the same place
        // line_limit gives.
        if (c == SOFT_BREAK) {
            i = std::max(start, i - 1);
            break;
        }
        const int width = get_char_width_zoom(c, w->font_cat, w->size);
        if (x + width >= mx)
            break;
        x += width;
    }
    tf->cursor = i;
}

void insert_text(wl *w, const char *text)
{
    // The disabled flag comes off before the paste, and nothing here puts it back.
    w->flags &= ~WIDGET_DISABLED;
    widget_handle_paste(w, text);
}

// The key operation with an edit key's binding, as the menu's Cut, Copy and Paste lines run it.
int run_edit_key(wl *w, const key_def &binding)
{
    // The character is passed as 0, so the binding's key code and modifiers choose the branch. The
    // result is 0 when the field refuses the key.
    return text_field_keypress(w, 0, 0, binding.key_code, 0, binding.key_mod);
}

} // namespace

int click(wl *w, int mx, int my, uint32_t flags)
{
    text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return 0;
    // The wheel over the text is handed to the field's scroll bar. It counts as handled even if
    // the bar isn't found; a field without a bar goes on to the button test.
    if ((flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) && tf->scroll_id >= 0) {
        wl *bar = widget_find(w->window_id, static_cast<uint32_t>(tf->scroll_id));
        if (bar != nullptr && bar->type != nullptr && bar->type->click != nullptr)
            bar->type->click(bar, mx, my, flags);
        return 1;
    }
    if (!(flags & any_button))
        return 0;
    // Read before the start is moved: a click that drops a selection does just that and leaves the
    // cursor where it was.
    const bool had_selection = !selection_empty(tf);
    place at{};
    if (point_to_place(w, tf, mx, my, at)) {
        tf->select.start_msg = at.msg;
        tf->select.start_char = at.chr;
        tf->select.end_msg = tf->select.end_char = -1;
    } else {
        clear_selection(tf);
    }
    if (had_selection)
        return 1;
    // A read-only field reports the click as unhandled, but the start set above still serves a
    // drag.
    if (!(w->flags & TEXT_FIELD_EDITABLE))
        return 0;
    place_cursor(w, tf, mx, my);
    return 1;
}

int drag(wl *w, int mx, int my, uint32_t, int, int)
{
    text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return 0;
    place at{};
    // Off the text the selection keeps its last end.
    if (!point_to_place(w, tf, mx, my, at))
        return 1;
    // When the click found no place, the first point on the text becomes the start and later calls
    // move the end.
    if (tf->select.start_msg == -1 || tf->select.start_char == -1) {
        tf->select.start_msg = at.msg;
        tf->select.start_char = at.chr;
        tf->select.end_msg = tf->select.end_char = -1;
    } else {
        tf->select.end_msg = at.msg;
        tf->select.end_char = at.chr;
    }
    return 1;
}

int paste(wl *w, const char *text)
{
    text_field_data *tf = data_of(w);
    if (tf == nullptr || !(w->flags & TEXT_FIELD_EDITABLE) || text == nullptr)
        return 0;
    text_message *msg = edited(tf);
    if (msg == nullptr)
        return 0;
    int n = static_cast<int>(strnlen(text, 0xFFFF));
    // One byte is kept for the terminator: a fixed buffer of 256 with 250 used takes 5 bytes, and
    // the rest of the text is dropped.
    if (!(w->flags & TEXT_FIELD_CAN_GROW))
        n = std::min(n, msg->size - 1 - msg->len);
    else   // a longer text could no longer be wrapped within the record's 16-bit capacity
        n = std::min(n, std::max(0, MAX_TEXT_MESSAGE_LENGTH - msg->len));
    // Room for the text and its terminator.
    if (msg->len + n >= msg->size)
        resize_text_message_data(msg, msg->len + n + 1);
    // Bounded again by the size now in force, so the copy fits even if the resize gave less than
    // was asked.
    n = std::min(n, msg->size - 1 - msg->len);
    if (msg->data == nullptr)
        return 1;
    tf->cursor = std::clamp(tf->cursor, 0, static_cast<int>(msg->len));
    if (n > 0) {
        // The tail must move before the text is copied over its old place. Pasting "XY" at 1 into
        // "abcd" moves "bcd" to 3 and gives "aXYbcd" with the cursor at 3.
        std::memmove(msg->data + tf->cursor + n, msg->data + tf->cursor, static_cast<size_t>(msg->len - tf->cursor));
        std::memcpy(msg->data + tf->cursor, text, static_cast<size_t>(n));
        msg->len = static_cast<uint16_t>(msg->len + n);
        msg->data[msg->len] = 0;
        tf->cursor += n;
    }
    recount(tf, *msg);
    return 1;
}

void bind_edit_menu(int window_id, uint32_t widget_id)
{
    if (!cm_valid(cm_edit_id)) {
        cm_edit_id = cm_create(cm_textedit_menu_str, context_edit_handler);
        cm_set_pre_show_handler(cm_edit_id, context_edit_pre_show_handler);
    }
    cm_add_widget(cm_edit_id, window_id, static_cast<int>(widget_id));
}

} // namespace text_field

int text_field_keypress(wl *w, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    using namespace text_field;
    text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return 0;
    const unsigned char c = key_to_char(key_unicode);
    // Copy comes before the editable test, so it works in read-only fields too.
    if (key_event_matches(K_COPY, key_code, key_mod) || key_event_matches(K_COPY_ALT, key_code, key_mod)) {
        copy_selection(tf);
        return 1;
    }
    text_message *msg = edited(tf);
    if (!(w->flags & TEXT_FIELD_EDITABLE) || (w->flags & TEXT_FIELD_NO_KEYPRESS) || msg == nullptr ||
        msg->data == nullptr)
        return 0;
    // The owner may have changed the text under the cursor.
    tf->cursor = std::clamp(tf->cursor, 0, static_cast<int>(msg->len));
    const bool ctrl_or_alt = (key_mod & (ctrl_keys | alt_keys)) != 0;
    const bool deletion = key_code == SDLK_BACKSPACE || key_code == SDLK_DELETE;
    if (has_glyph(c) || is_selection_key(key_code) || deletion)
        tf->next_blink = cur_time + show_at_once_ms;

    // Up and Down with Ctrl or Alt are left to the bindings below, while Ctrl with the other four
    // keys means a word or the whole text.
    if (is_selection_key(key_code) && ((key_code != SDLK_UP && key_code != SDLK_DOWN) || !ctrl_or_alt)) {
        selection_move(w, tf, *msg, key_code, key_mod);
        return 1;
    }
    if (key_code == SDLK_PAGEUP || key_code == SDLK_PAGEDOWN) {
        page_move(w, tf, *msg, key_code, key_mod);
        return 1;
    }
    if (deletion) {
        // A selection is deleted in place of the neighbouring byte, and delete_selection has then
        // done its own rewrap.
        if (!delete_selection(w, tf)) {
            if (key_code == SDLK_BACKSPACE && tf->cursor > 0)
                delete_backward(tf, *msg);
            else if (key_code == SDLK_DELETE && tf->cursor < msg->len)
                delete_forward(tf, *msg);
            rewrap_edited(w);
        }
        return 1;
    }
    if (key_event_matches(K_CUT, key_code, key_mod)) {
        // Copying must come first, since the deletion clears the selection.
        copy_selection(tf);
        delete_selection(w, tf);
        return 1;
    }
    if (key_event_matches(K_PASTE, key_code, key_mod) || key_event_matches(K_PASTE_ALT, key_code, key_mod)) {
        delete_selection(w, tf);
        start_paste(w);
        return 1;
    }
    // Other Ctrl and Alt combinations type nothing and go back to the caller as unhandled.
    if (ctrl_or_alt)
        return 0;
    const bool enter = key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER;
    if (enter ? (w->flags & TEXT_FIELD_IGNORE_RETURN) != 0 : (!has_glyph(c) || c == '`'))
        return 0;
    delete_selection(w, tf);
    insert_byte(w, tf, *msg, enter ? HARD_BREAK : c);
    return 1;
}

std::optional<std::string> text_field_get_selected_text(const text_field_data *tf)
{
    using namespace text_field;
    if (tf == nullptr || !has_selection(tf))
        return std::nullopt;
    const auto [first, last] = ordered_ends(tf);
    std::string text;
    for (int m = first.msg; m <= last.msg; ++m) {
        const text_message &msg = tf->buffer[m];
        if (msg.data == nullptr || msg.deleted || message_hidden(&msg, tf->chan_nr))
            continue;
        int i = m == first.msg ? first.chr : 0;
        for (; i < msg.len; ++i) {
            if (m == last.msg && i > last.chr)
                break;
            const unsigned char c = msg.data[i];
            if (c == HARD_BREAK || has_glyph(c))
                text.push_back(static_cast<char>(c));
        }
        // A message taken to its end adds a newline, which separates it from the next: both bytes
        // of "ab" give "ab\n", the first alone gives "a".
        if (i >= msg.len)
            text.push_back('\n');
    }
    return text;
}

void text_field_remove_selection(text_field_data *tf)
{
    using namespace text_field;
    text_message *msg = edited(tf);
    if (msg == nullptr || msg->data == nullptr || !has_selection(tf))
        return;
    const auto [first, last] = ordered_ends(tf);
    if (last.msg < tf->msg || first.msg > tf->msg)
        return;
    // Ends in other messages become this one's start or end. With message 3 edited, a selection
    // from message 2 to byte 4 of message 3 erases bytes 0 to 4.
    const int from = first.msg < tf->msg ? 0 : std::min(first.chr, static_cast<int>(msg->len));
    // Both ends belong to the selection; an end beyond the text takes the rest of it.
    const int to = last.msg > tf->msg ? msg->len : std::min(last.chr + 1, static_cast<int>(msg->len));
    erase(*msg, from, to);
    if (tf->cursor > from)
        tf->cursor = from;
    recount(tf, *msg);
}

void text_widget_insert(const char *text)
{
    // The field is looked up by its ids, as it may have gone while the answer was awaited. The ids
    // are reset either way.
    wl *w = widget_find(insert_window_id, static_cast<uint32_t>(insert_widget_id));
    if (w != nullptr && text != nullptr)
        text_field::insert_text(w, text);
    insert_window_id = insert_widget_id = -1;
}

void context_edit_pre_show_handler(window_info *win, int widget_id, int, int, window_info *)
{
    using namespace text_field;
    const wl *w = win != nullptr ? widget_find(win->window_id, static_cast<uint32_t>(widget_id)) : nullptr;
    const text_field_data *tf = data_of(w);
    if (tf == nullptr)
        return;
    const bool empty = !has_selection(tf);
    // Cut runs through text_field_keypress, which refuses TEXT_FIELD_NO_KEYPRESS;
    // context_edit_handler lifts that flag just for mouse-editable fields.
    const bool keys_refused = (w->flags & TEXT_FIELD_NO_KEYPRESS) && !(w->flags & TEXT_FIELD_MOUSE_EDITABLE);
    cm_grey_line(cm_edit_id, MENU_COPY, empty);
    cm_grey_line(cm_edit_id, MENU_CUT, empty || !(w->flags & TEXT_FIELD_EDITABLE) || keys_refused);
    const bool insertable = (w->flags & (TEXT_FIELD_EDITABLE | TEXT_FIELD_MOUSE_EDITABLE)) != 0;
    for (int line : {MENU_PASTE, MENU_DATE, MENU_TIME, MENU_COORDS})
        cm_grey_line(cm_edit_id, static_cast<size_t>(line), !insertable);
}

int context_edit_handler(window_info *win, int widget_id, int, int, int option)
{
    using namespace text_field;
    if (win == nullptr)
        return 1;
    const int window_id = win->window_id;
    wl *w = widget_find(window_id, static_cast<uint32_t>(widget_id));
    if (data_of(w) == nullptr)
        return 1;
    // The flag is lifted while the menu line runs and put back at the end, so typed keys stay
    // refused.
    const uint32_t held_back = (w->flags & TEXT_FIELD_MOUSE_EDITABLE) ? (w->flags & TEXT_FIELD_NO_KEYPRESS) : 0;
    w->flags &= ~held_back;
    switch (option) {
    case MENU_CUT: run_edit_key(w, K_CUT); break;
    case MENU_COPY: run_edit_key(w, K_COPY); break;
    case MENU_PASTE:
        if (!run_edit_key(w, K_PASTE))
            start_paste(nullptr);
        break;
    case MENU_DATE:
        // The ids are set before the request, because the answer may come within the call.
        insert_window_id = window_id;
        insert_widget_id = widget_id;
        if (ui_hooks.get_date != nullptr)
            ui_hooks.get_date(text_widget_insert);
        break;
    case MENU_TIME: {
        char time[16];
        // 125 minutes and 7 seconds give "2:05:07".
        safe_snprintf(time, sizeof(time), "%1d:%02d:%02d", real_game_minute / 60, real_game_minute % 60,
                      real_game_second);
        insert_text(w, time);
        break;
    }
    case MENU_COORDS: {
        if (own_tile.known) {
            char coords[24];
            safe_snprintf(coords, sizeof(coords), "%d,%d", own_tile.x, own_tile.y);
            insert_text(w, coords);
        }
        break;
    }
    default: break;
    }
    // The date's answer may have gone into the field already; the field itself stays.
    if (wl *still = widget_find(window_id, static_cast<uint32_t>(widget_id)); still == w)
        w->flags |= held_back;
    return 1;
}
