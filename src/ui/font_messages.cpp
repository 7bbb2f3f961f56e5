// The text_message record and its small editing operations, and drawing a run of messages into a box:
// the console and chat views and the text fields.
#include "ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/font_tables.h"

namespace {

// Keeps a text message as a null-terminated byte buffer, with colour codes and line breaks among
// the letters, and draws a run of such messages from an array used as a ring. Setting and
// inserting text work within the existing capacity; resizing and rewrapping can enlarge it. To
// draw, the free draw_messages turns a box height into a line count, Font::draw_messages finds the
// first message to show, and message_run does the rest. Its start_colour, walk and finish must run
// in that order, as they share the pen, the byte count and the last colour code.
constexpr int MAX_CAPACITY = 0xFFFF;
constexpr unsigned char SOFT_BREAK = '\r';
constexpr int UNDERSCORE_POSITION = '_' - 32;
constexpr unsigned char DEFAULT_CODE = 133;   // grey1, the white of text without a code

int other_kind_hidden(const text_message *msg, uint8_t filter)
{
    return msg->chan_idx != filter ? 1 : 0;
}

message_filter_func message_filter = other_kind_hidden;

// Grows or makes the buffer to exactly `capacity` bytes, zero-filling what is new.
void set_capacity(text_message *msg, int capacity)
{
    // The size field is 16 bits wide, so a larger capacity would wrap round when stored below.
    capacity = std::min(capacity, MAX_CAPACITY);
    if (capacity <= msg->size)
        return;
    // Kept apart from msg->data until checked, because a failed realloc returns null while the old
    // block stays allocated.
    void *grown = std::realloc(msg->data, static_cast<size_t>(capacity));
    if (grown == nullptr)
        return;   // the text stays as it was; callers then cut to the old capacity
    msg->data = static_cast<unsigned char *>(grown);
    std::memset(msg->data + msg->size, 0, static_cast<size_t>(capacity - msg->size));
    msg->size = static_cast<uint16_t>(capacity);
}

} // namespace

void set_message_filter(message_filter_func filter)
{
    message_filter = filter != nullptr ? filter : other_kind_hidden;
}

int message_hidden(const text_message *msg, uint8_t filter)
{
    if (msg == nullptr)
        return 1;
    // 255 shows every message and bypasses the filter function.
    return filter == 255 ? 0 : message_filter(msg, filter);
}

void alloc_text_message_data(text_message *msg, int size)
{
    if (msg == nullptr)
        return;
    // The old data pointer is overwritten below, not freed, so the record must not own a buffer
    // when it comes here.
    msg->len = 0;
    if (size <= 0) {
        msg->data = nullptr;
        msg->size = 0;
        return;
    }
    size = std::min(size, MAX_CAPACITY);
    msg->data = static_cast<unsigned char *>(std::calloc(static_cast<size_t>(size), 1));
    msg->size = msg->data != nullptr ? static_cast<uint16_t>(size) : 0;
}

void resize_text_message_data(text_message *msg, int length)
{
    if (msg == nullptr || length < msg->size)
        return;
    int capacity = length + 1;
    if (msg->size != 0) {
        capacity = msg->size;
        // A capacity of 100 asked for length 250 goes to 200 and then 400. The last doubling may
        // pass MAX_CAPACITY; set_capacity cuts it back.
        while (capacity < length && capacity < MAX_CAPACITY)
            capacity *= 2;
    }
    set_capacity(msg, capacity);
}

void set_text_message_data(text_message *msg, const char *text)
{
    if (msg == nullptr)
        return;
    if (text == nullptr || *text == 0) {
        msg->len = 0;
        if (msg->size > 0 && msg->data != nullptr)
            msg->data[0] = 0;
        return;
    }
    if (msg->size == 0 || msg->data == nullptr)
        return;
    // One byte is held back for the terminator: a buffer of 10 takes at most 9 bytes, and the rest
    // of the text is dropped.
    const size_t copied = strnlen(text, static_cast<size_t>(msg->size) - 1);
    std::memcpy(msg->data, text, copied);
    msg->data[copied] = 0;
    msg->len = static_cast<uint16_t>(copied);
}

int put_char_in_buffer(text_message *msg, unsigned char ch, int pos)
{
    if (msg == nullptr || msg->data == nullptr || pos < 0 || pos > msg->len || pos >= msg->size || msg->size < 2)
        return 0;
    int len = msg->len;
    if (len + 1 >= msg->size) {
        len = msg->size - 2;   // the last byte goes, so the text stays size - 1 bytes long
        if (pos > len)
            return 0;   // inserting at the very end of a full buffer would drop the byte itself
    }
    // The ranges overlap, hence memmove. The terminator is not moved but written anew: X inserted
    // at 1 in "abc" shifts "bc" and gives "aXbc".
    std::memmove(msg->data + pos + 1, msg->data + pos, static_cast<size_t>(len - pos));
    msg->data[pos] = ch;
    msg->len = static_cast<uint16_t>(len + 1);
    msg->data[msg->len] = 0;
    return 1;
}

// Returns the number of bytes inserted, which can be smaller than the length of the text passed
// in.
int put_string_in_buffer(text_message *msg, const unsigned char *text, int pos)
{
    if (msg == nullptr || msg->data == nullptr || text == nullptr || *text == 0 || pos < 0 || pos > msg->len)
        return 0;
    const int room = msg->size - pos - 1;
    if (room <= 0)
        return 0;
    std::string inserted;
    // The limit applies to the bytes kept, so those dropped for lack of a glyph cost no room.
    for (const unsigned char *c = text; *c != 0 && static_cast<int>(inserted.size()) < room; ++c) {
        if (*c == '\n')
            inserted.push_back(' ');
        else if (has_glyph(*c))
            inserted.push_back(static_cast<char>(*c));
    }
    if (inserted.empty())
        return 0;
    const int count = static_cast<int>(inserted.size());
    // The inserted bytes win over those behind them. With size 10, len 8, pos 4 and 3 new bytes,
    // room is 5, so 2 of the 4 tail bytes stay and the length becomes 9.
    const int tail = std::min(msg->len - pos, room - count);
    std::memmove(msg->data + pos + count, msg->data + pos, static_cast<size_t>(tail));
    std::memcpy(msg->data + pos, inserted.data(), static_cast<size_t>(count));
    msg->len = static_cast<uint16_t>(pos + count + tail);
    msg->data[msg->len] = 0;
    return count;
}

int rewrap_message(text_message *msg, font_cat cat, float zoom, int width, int *cursor)
{
    if (msg == nullptr || msg->data == nullptr || msg->size == 0 || msg->deleted)
        return 0;
    // The last result is reused while width and zoom match. The editing functions leave both
    // fields alone, so an edited text gets its old line count back unless one of them is reset.
    if (width == msg->wrap_width && zoom == msg->wrap_zoom)
        return msg->wrap_lines;
    // Lines printed before the fonts are up (qd.ini's complaints at start-up) are wrapped once they are.
    if (quenvar_dovri::FontManager::get_instance().font_count() == 0)
        return msg->wrap_lines;

    const quenvar_dovri::Font &font = quenvar_dovri::FontManager::get_instance().get(cat, zoom);
    quenvar_dovri::TextDrawOptions options;
    options.max_width = width;
    // draw_messages below uses the same product; if the two differed, the breaks would be measured
    // for another text size than the one drawn.
    options.zoom = zoom * font_scales[cat];
    int widest = 0;
    const size_t len = strnlen(reinterpret_cast<const char *>(msg->data), msg->len);
    const quenvar_dovri::SoftBreakResult wrapped =
        font.reset_soft_breaks(msg->data, len, options, cursor != nullptr ? *cursor : -1, &widest);

    // The new breaks are written back only when the whole text fits: a text is never cut by wrapping.
    const int needed = static_cast<int>(wrapped.text.size());
    // One more than needed leaves room for the terminator: at size 100 with 100 bytes needed, the
    // request is 101 and the capacity becomes 200.
    if (needed >= msg->size)
        resize_text_message_data(msg, needed + 1);
    // Tested again because growing can fail or stop at MAX_CAPACITY. The text then keeps its old
    // breaks, while the new line count, width and zoom are stored all the same.
    if (needed < msg->size) {
        std::memcpy(msg->data, wrapped.text.data(), static_cast<size_t>(needed));
        msg->data[needed] = 0;
        msg->len = static_cast<uint16_t>(needed);
        if (cursor != nullptr)
            *cursor = std::clamp(*cursor + wrapped.cursor_shift, 0, needed);
    }
    msg->wrap_lines = static_cast<uint16_t>(std::min(wrapped.lines, 0xFFFF));
    msg->wrap_width = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
    msg->wrap_zoom = zoom;
    msg->max_line_width = static_cast<float>(widest);
    return wrapped.lines;
}

namespace quenvar_dovri {

namespace {

using font_tables::rnd;

bool is_line_end(unsigned char c)
{
    return c == '\n' || c == SOFT_BREAK;
}

// The byte at offset i of a message, 0 past its text.
unsigned char byte_at(const text_message &msg, size_t i)
{
    return i < msg.len ? msg.data[i] : 0;
}

bool no_text(const text_message &msg)
{
    return msg.data == nullptr || msg.deleted;
}

// The two ends of a selection in order; -1 sorts last, as the ends compare unsigned.
struct selection_range {
    bool active = false;
    uint64_t from = 0, to = 0;

    static uint64_t place(int32_t msg, int32_t offset)
    {
        // The message fills the upper half, so one comparison orders by message and then by
        // offset: message 1, offset 5 becomes 0x100000005. The step through uint32_t keeps an
        // offset of -1 out of the upper half.
        return (static_cast<uint64_t>(static_cast<uint32_t>(msg)) << 32) | static_cast<uint32_t>(offset);
    }
    explicit selection_range(const select_info *select)
    {
        if (select == nullptr || (select->end_msg == -1 && select->end_char == -1))
            return;
        active = true;
        from = place(select->start_msg, select->start_char);
        to = place(select->end_msg, select->end_char);
        if (from > to)
            std::swap(from, to);
    }
    bool contains(size_t msg, size_t offset) const
    {
        const uint64_t at = place(static_cast<int32_t>(msg), static_cast<int32_t>(offset));
        // Both ends belong to the selection, so equal ends select one byte.
        return active && at >= from && at <= to;
    }
};

// Walks the bytes of the run and draws them; the state of step 6 of the drawing rules.
class message_run {
public:
    // options is held by reference and must outlive the run. Members are initialised in
    // declaration order, so zoom_ has to stay declared before line_step_. The cursor starts one
    // pixel outside the box, which finish takes as not placed.
    message_run(const Font &font, const text_message *msgs, size_t msgs_size, int x, int y, uint8_t filter,
                size_t msg_start, const TextDrawOptions &options, ssize_t cursor, select_info *select)
        : font_(font), msgs_(msgs), msgs_size_(msgs_size), x_(x), y_(y), filter_(filter), msg_start_(msg_start),
          options_(options), zoom_(options.zoom), cursor_(cursor), select_(select), selection_(select),
          line_step_(rnd(static_cast<float>(font.get_line_skip()) * font.get_scale_y() * (zoom_ * options.line_spacing))),
          pen_x_(x), pen_y_(y), cursor_x_(x - 1), cursor_y_(y - 1)
    {
    }

    void start_colour(size_t msg, size_t offset);
    void walk(size_t msg, size_t offset);
    void finish();

private:
    const text_message &message(size_t i) const { return msgs_[i]; }
    void note_line_start(size_t msg, size_t offset);
    void place_cursor_if_due();
    bool next_message(size_t &msg) const;
    void new_line();
    void restore_colour(const text_message &msg) const;
    // Passes over the rest of a line that does not fit; returns the offset of its line end or message end.
    size_t cut_line(const text_message &msg, size_t offset);

    const Font &font_;
    const text_message *msgs_;
    size_t msgs_size_;
    int x_, y_;
    uint8_t filter_;
    size_t msg_start_;
    const TextDrawOptions &options_;
    float zoom_;
    ssize_t cursor_;
    select_info *select_;
    selection_range selection_;
    int line_step_;

    int pen_x_, pen_y_;
    int line_ = 0;
    // Bytes passed since the first one drawn; a line end or the step to another message also
    // counts as one. cursor_ is measured on this scale.
    ssize_t count_ = 0;
    int cursor_x_, cursor_y_;
    // 0 until a colour code is met. It is not cleared between messages, so restore_colour also
    // goes by a code from an earlier one.
    unsigned char last_code_ = 0;
    bool in_selection_ = false;
};

void message_run::start_colour(size_t msg, size_t offset)
{
    const text_message &m = message(msg);
    if (is_colour_code(byte_at(m, offset)))
        return;
    for (size_t i = std::min<size_t>(offset, m.len); i-- > 0;) {
        if (is_colour_code(m.data[i])) {
            Font::set_color(m.data[i] - COLOUR_CODE_FIRST);
            last_code_ = m.data[i];
            return;
        }
    }
    // A negative r marks a message without a colour of its own; the current colour then stays.
    if (m.r >= 0.0f)
        font_tables::text_colour(m.r, m.g, m.b);
}

void message_run::note_line_start(size_t msg, size_t offset)
{
    if (select_ == nullptr || select_->line_starts == nullptr)
        return;
    text_line_start &entry = select_->line_starts[line_];
    // Called for each byte, but just the first call on a line finds -1. The caller must have set
    // message to -1 in an entry for each of the max_lines lines.
    if (entry.message == -1) {
        entry.message = static_cast<int32_t>(msg);
        entry.offset = static_cast<int32_t>(offset);
    }
}

void message_run::place_cursor_if_due()
{
    if (count_ == cursor_) {
        cursor_x_ = pen_x_;
        cursor_y_ = pen_y_;
    }
}

bool message_run::next_message(size_t &msg) const
{
    size_t next = msg;
    for (;;) {
        next = (next + 1) % msgs_size_;
        // Tested before the filter, so an empty or deleted message ends the run even if it would
        // be hidden. A ring of 8 started at 6 goes 6, 7, 0 and on, and ends before 6 comes up
        // again.
        if (next == msg_start_ || no_text(message(next)))
            return false;
        if (!message_hidden(&message(next), filter_))
            break;
    }
    msg = next;
    return true;
}

void message_run::new_line()
{
    ++line_;
    ++count_;
    pen_x_ = x_;
    pen_y_ += line_step_;
}

void message_run::restore_colour(const text_message &msg) const
{
    if (last_code_ != 0)
        Font::set_color(last_code_ - COLOUR_CODE_FIRST);
    else if (msg.r >= 0.0f)
        font_tables::text_colour(msg.r, msg.g, msg.b);
    else
        Font::set_color(DEFAULT_CODE - COLOUR_CODE_FIRST);
}

size_t message_run::cut_line(const text_message &msg, size_t offset)
{
    for (;; ++offset) {
        const unsigned char c = byte_at(msg, offset);
        if (c == 0 || is_line_end(c))
            return offset;
        if (is_colour_code(c))
            last_code_ = c;
        // Skipped bytes still count, or a cursor on a later line would be drawn too far along.
        ++count_;
    }
}

void message_run::walk(size_t msg, size_t offset)
{
    for (;;) {
        const text_message &m = message(msg);
        const unsigned char c = byte_at(m, offset);
        if (c == 0) {
            const size_t ended = msg;
            note_line_start(ended, offset);
            if (!next_message(msg))
                return;
            place_cursor_if_due();
            if (line_ + 1 >= options_.max_lines)
                return;
            new_line();
            offset = 0;
            continue;
        }
        note_line_start(msg, offset);
        if (is_line_end(c)) {
            place_cursor_if_due();
            if (line_ + 1 >= options_.max_lines)
                return;
            new_line();
            ++offset;
            continue;
        }
        if (selection_.active) {
            const bool selected = selection_.contains(msg, offset);
            if (selected && !in_selection_)
                font_tables::text_colour(TextDrawOptions::default_selection_color[0],
                                         TextDrawOptions::default_selection_color[1],
                                         TextDrawOptions::default_selection_color[2]);
            else if (!selected && in_selection_)
                restore_colour(m);
            in_selection_ = selected;
        }
        // Recorded inside a selection as well, so that leaving it brings back the newest code.
        if (is_colour_code(c))
            last_code_ = c;
        const int pos = Font::get_position(c);
        const int adv = pos < 0 ? 0 : font_.advance_spacing_pos(pos, zoom_);
        // Nothing is wrapped here. With max_width 100 and the pen 95 in, a glyph of 8 would reach
        // 103, so the rest of the line is skipped and the next pass meets its end.
        if ((pen_x_ - x_) + adv > options_.max_width) {
            offset = cut_line(m, offset);
            continue;
        }
        place_cursor_if_due();
        ++count_;
        pen_x_ += font_.draw_char(c, pen_x_, pen_y_, zoom_, in_selection_);
        ++offset;
    }
}

void message_run::finish()
{
    if (count_ == cursor_) {
        const int cursor_width = font_.advance_spacing_pos(UNDERSCORE_POSITION, zoom_);
        // This is the cursor behind the last byte. With max_width 100 an underscore of 8 fits at
        // 92, but at 96 it goes to the start of the next line, if the box has one.
        if ((pen_x_ - x_) + cursor_width <= options_.max_width) {
            cursor_x_ = pen_x_;
            cursor_y_ = pen_y_;
        } else if (line_ + 1 < options_.max_lines) {
            cursor_x_ = x_;
            cursor_y_ = pen_y_ + line_step_;
        }
    }
    // The start values fail this test, so a cursor of -1, which the count cannot equal, draws
    // nothing.
    if (cursor_x_ >= x_ && cursor_y_ >= y_)
        font_.draw_char('_', cursor_x_, cursor_y_, zoom_, true);
}

} // namespace

void Font::draw_messages(const text_message *msgs, size_t msgs_size, int x, int y, uint8_t filter, size_t msg_start,
                         size_t offset_start, const TextDrawOptions &options, ssize_t cursor,
                         select_info *select) const
{
    const int cell = static_cast<int>(std::ceil(static_cast<float>(block_width) * (scale_x * options.zoom)));
    if (options.max_width < cell || options.max_lines < 1 || msgs == nullptr || msg_start >= msgs_size)
        return;

    size_t msg = msg_start, offset = offset_start;
    if (filter != 255) {
        while (message_hidden(&msgs[msg], filter)) {
            msg = (msg + 1) % msgs_size;
            // offset_start belongs to msg_start; a message found after it is drawn from its first
            // byte.
            offset = 0;
            if (msg == msg_start || msgs[msg].data == nullptr)
                return;
        }
    }
    if (no_text(msgs[msg]))
        return;
    offset = std::min<size_t>(offset, msgs[msg].len);

    message_run run(*this, msgs, msgs_size, x, y, filter, msg_start, options, cursor, select);
    run.start_colour(msg, offset);
    font_tables::begin_glyph_batch(*this);
    run.walk(msg, offset);
    run.finish();
    font_tables::end_glyph_batch(*this);
}

} // namespace quenvar_dovri

void draw_messages(int x, int y, const text_message *msgs, int msgs_size, uint8_t filter, int msg_start,
                   int offset_start, int cursor, int width, int height, font_cat cat, float zoom,
                   select_info *select)
{
    // Negative values must stop here, as the casts to size_t below would turn them into huge
    // indexes.
    if (msgs == nullptr || msgs_size <= 0 || msg_start < 0 || offset_start < 0)
        return;
    const quenvar_dovri::Font &font = quenvar_dovri::FontManager::get_instance().get(cat, zoom);
    quenvar_dovri::TextDrawOptions options;
    options.max_width = width;
    options.max_lines = get_max_nr_lines(height, cat, zoom);
    options.zoom = zoom * font_scales[cat];
    options.line_spacing = 1.0f;
    font.draw_messages(msgs, static_cast<size_t>(msgs_size), x, y, filter, static_cast<size_t>(msg_start),
                       static_cast<size_t>(offset_start), options, cursor, select);
}
