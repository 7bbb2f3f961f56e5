// Text fields and single-line entries driven by key sequences, pastes and clicks, without GL: each row
// gives the start text and cursor, the keys, and the text, cursor and selection the editing rules give.
// The edit menu's greying and its Time and Coords lines are checked on a field of their own.
#include "window_fixtures.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/loop_state.h"
#include "support/scoped_override.h"
#include "ui/widgets_text.h"

namespace {

using namespace window_test;

// A key with no character, such as Left, has unicode 0. A row like {0, 0xE9, 0} does the reverse:
// it gives a character without a key code, which is how Latin-1 letters and colour bytes reach the
// widget.
struct typed_key {
    uint32_t code;
    uint32_t unicode;
    uint16_t mods;
};

typed_key K(uint32_t code) { return {code, 0, 0}; }
typed_key SH(uint32_t code) { return {code, 0, KMOD_LSHIFT}; }
typed_key CT(uint32_t code) { return {code, 0, KMOD_LCTRL}; }
// The cast to unsigned char keeps bytes above 127 in the range 128 to 255; widened straight from a
// signed char, 0xE9 would turn into 0xFFFFFFE9. Code and character are the same number, so CH('J')
// sends the capital's own value without a Shift bit.
typed_key CH(char c) { return {static_cast<uint32_t>(static_cast<unsigned char>(c)), static_cast<uint32_t>(static_cast<unsigned char>(c)), 0}; }

std::vector<typed_key> typed(const char *text)
{
    std::vector<typed_key> keys;
    for (const char *p = text; *p != 0; ++p)
        keys.push_back(CH(*p));
    return keys;
}

// Drops each byte 13, so a pasted carriage return goes as well as a wrap, while real newlines
// stay: "aaaa \rbbbb" gives "aaaa bbbb". It reads up to msg.len and does not look for the
// terminator.
std::string without_soft_breaks(const text_message &msg)
{
    std::string out;
    for (int i = 0; i < msg.len; ++i)
        if (msg.data[i] != 13)
            out.push_back(static_cast<char>(msg.data[i]));
    return out;
}

// Gives each test a window and a store of messages. The widgets keep pointers into that store and
// edit the messages in place, so a message has to outlive the field that shows it.
class Editing : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        window_ = plain(10, 10, 600, 400);
    }
    void TearDown() override
    {
        // The windows go first, because their fields still point at the messages whose data is
        // freed next.
        destroy_test_windows();
        for (text_message &m : messages_)
            std::free(m.data);
        Screen::TearDown();
    }

    // Capacity `size` includes the terminator, so "abcde" in a message of size 6 is already full.
    // The reference stays valid when more messages are made, since appending to a deque does not
    // move the elements it holds.
    text_message &message(const std::string &text, int size)
    {
        text_message &m = messages_.emplace_back();
        // Has to come before the allocation; clearing the struct afterwards would wipe out the
        // data pointer just stored in it.
        std::memset(&m, 0, sizeof(m));
        alloc_text_message_data(&m, size);
        set_text_message_data(&m, text.c_str());
        m.wrap_zoom = 1.0f;
        m.r = -1.0f;
        return m;
    }

    // Adds a field over this one message. Creating it wraps the text to `width`, which can put
    // soft breaks (byte 13) into msg.data, so cursor offsets must be counted in the text as it
    // stands after this call.
    wl *field(text_message &msg, uint32_t flags, int width = 500, int height = 200)
    {
        const uint32_t id = text_field_add_extended(window_, next_widget_id(), nullptr, 0, 0, uint16_t(width),
                                                    uint16_t(height), flags, UI_FONT, 1.0f, &msg, 1, 255, 0, 0);
        return widget_find(window_, id);
    }

    // The cast is unchecked: `w` must be a text field. Entries keep another type behind
    // widget_info and have their own version of this function.
    static text_field_data &data(wl *w) { return *static_cast<text_field_data *>(w->widget_info); }

    static void set_cursor(wl *w, int cursor)
    {
        text_field_data &tf = data(w);
        tf.cursor = cursor;
        tf.cursor_line = text_field::count_breaks(*tf.buffer, 0, cursor);
    }

    // Calls the widget type's key handler directly, past the window's own dispatch, so the result
    // is the widget's own answer: 1 when it used the key, 0 or -1 when it did not.
    static int press(wl *w, typed_key k) { return w->type->key(w, 0, 0, k.code, k.unicode, k.mods); }

    int window_ = -1;
    std::deque<text_message> messages_;
    void reserve() {}
};

// Selections as (start byte, end byte) of the edited message; -1, -1 for none.
struct field_row {
    const char *name;
    const char *text;
    int cursor;
    std::vector<typed_key> keys;
    const char *result;
    int result_cursor;
    // Both ends are bytes inside the selection, so 0, 3 covers four bytes. The start is where
    // selecting began and may be the larger one: Shift+Home from byte 3 gives 3, 0.
    int sel_start, sel_end;
    const char *selected;   // the selected text, null when the selection is empty
};

TEST_F(Editing, TextFieldKeySequences)
{
    reserve();
    // In the first row the cursor starts on byte 0 and three Shift+Rights bring it to byte 3. The
    // end byte counts as selected, so "hell" is taken, and typing J in the second row replaces
    // those four bytes and leaves "Jo". After a move without Shift only the end goes back to -1
    // while the start keeps its 0, hence the pair 0, -1. In the last row bytes 1 to 4 reach the
    // end of the text, so the selected text gets a newline added.
    const field_row rows[] = {
        {"Shift+Right three times takes four letters", "hello", 0, {SH(SDLK_RIGHT), SH(SDLK_RIGHT), SH(SDLK_RIGHT)},
         "hello", 3, 0, 3, "hell"},
        {"typing replaces the selection", "hello", 0, {SH(SDLK_RIGHT), SH(SDLK_RIGHT), SH(SDLK_RIGHT), CH('J')},
         "Jo", 1, -1, -1, nullptr},
        {"a move without Shift ends the selection", "hello", 0, {SH(SDLK_RIGHT), K(SDLK_RIGHT)}, "hello", 2, 0, -1,
         nullptr},
        {"Shift+Left at the end takes the last byte", "hello", 5, {SH(SDLK_LEFT), K(SDLK_BACKSPACE)}, "hell", 4, -1,
         -1, nullptr},
        {"Shift+Home selects back to the start", "hello", 3, {SH(SDLK_HOME)}, "hello", 0, 3, 0, "hell"},
        {"Ctrl+Right jumps to the next word, then to the end", "hello world", 0, {CT(SDLK_RIGHT)}, "hello world", 6,
         -1, -1, nullptr},
        {"Ctrl+Right twice", "hello world", 0, {CT(SDLK_RIGHT), CT(SDLK_RIGHT)}, "hello world", 11, -1, -1, nullptr},
        {"Ctrl+Left from the end", "hello world", 11, {CT(SDLK_LEFT)}, "hello world", 6, -1, -1, nullptr},
        {"Ctrl+Left from a word's start", "hello world", 6, {CT(SDLK_LEFT)}, "hello world", 0, -1, -1, nullptr},
        {"Left at 0 and Right at the end do nothing", "ab", 0, {K(SDLK_LEFT)}, "ab", 0, -1, -1, nullptr},
        {"Right at the end", "ab", 2, {K(SDLK_RIGHT)}, "ab", 2, -1, -1, nullptr},
        {"Up keeps the column", "ab\ncd", 4, {K(SDLK_UP)}, "ab\ncd", 1, -1, -1, nullptr},
        {"Up stops at the line's end", "a\nbcd", 5, {K(SDLK_UP)}, "a\nbcd", 1, -1, -1, nullptr},
        {"Up on the first line", "abcd", 2, {K(SDLK_UP)}, "abcd", 2, -1, -1, nullptr},
        {"Down stops at the text's end", "abcd\nx", 3, {K(SDLK_DOWN)}, "abcd\nx", 6, -1, -1, nullptr},
        {"Down on the last line", "ab\ncd", 4, {K(SDLK_DOWN)}, "ab\ncd", 4, -1, -1, nullptr},
        {"Home and End of a line", "ab\ncd\nef", 4, {K(SDLK_HOME)}, "ab\ncd\nef", 3, -1, -1, nullptr},
        {"End of a line stops at its newline", "ab\ncd\nef", 3, {K(SDLK_END)}, "ab\ncd\nef", 5, -1, -1, nullptr},
        {"Ctrl+Home and Ctrl+End", "ab\ncd", 4, {CT(SDLK_HOME)}, "ab\ncd", 0, -1, -1, nullptr},
        {"Ctrl+End", "ab\ncd", 1, {CT(SDLK_END)}, "ab\ncd", 5, -1, -1, nullptr},
        {"Backspace and Delete", "abc", 2, {K(SDLK_BACKSPACE), K(SDLK_DELETE)}, "a", 1, -1, -1, nullptr},
        {"Backspace at 0 and Delete at the end do nothing", "abc", 0, {K(SDLK_BACKSPACE)}, "abc", 0, -1, -1, nullptr},
        {"Delete at the end", "abc", 3, {K(SDLK_DELETE)}, "abc", 3, -1, -1, nullptr},
        {"Return inserts a newline", "ab", 1, {K(SDLK_RETURN), K(SDLK_KP_ENTER)}, "a\n\nb", 3, -1, -1, nullptr},
        {"the backtick and colour codes are refused", "ab", 1, {CH('`'), {0, 130, 0}}, "ab", 1, -1, -1, nullptr},
        {"Latin-1 letters are typed", "ab", 1, {{0, 0xE9, 0}}, "a\xE9" "b", 2, -1, -1, nullptr},
        {"Ctrl with a letter is refused", "ab", 1, {{SDLK_a, 'a', KMOD_LCTRL}}, "ab", 1, -1, -1, nullptr},
        {"Ctrl+X cuts the selection", "hello", 1, {SH(SDLK_RIGHT), CT(SDLK_x)}, "hlo", 1, -1, -1, nullptr},
        {"Ctrl+C keeps the selection", "hello", 1, {SH(SDLK_RIGHT), CT(SDLK_c)}, "hello", 2, 1, 2, "el"},
        {"Shift+Up selects to the line above", "ab\ncd", 4, {SH(SDLK_UP)}, "ab\ncd", 1, 4, 1, "b\ncd\n"},
    };
    for (const field_row &r : rows) {
        SCOPED_TRACE(r.name);
        text_message &msg = message(r.text, 64);
        wl *w = field(msg, TEXT_FIELD_EDITABLE);
        ASSERT_NE(w, nullptr);
        // The field is wide enough for these texts to stay unwrapped. A soft break added here
        // would shift the byte offsets in the rows, so the row stops if the text has changed.
        ASSERT_EQ(std::string(reinterpret_cast<char *>(msg.data)), r.text);
        set_cursor(w, r.cursor);
        for (const typed_key &k : r.keys)
            press(w, k);
        const text_field_data &tf = data(w);
        // Built from msg.len, so a length that no longer matches the text shows up here; the next
        // check then wants the terminator exactly at that length.
        EXPECT_EQ(std::string(reinterpret_cast<char *>(msg.data), msg.len), r.result);
        EXPECT_EQ(msg.data[msg.len], 0);
        EXPECT_EQ(tf.cursor, r.cursor >= 0 ? r.result_cursor : -1);
        // The stored line must equal a fresh count of the breaks before the cursor, whichever way
        // the key moved the cursor or changed the text.
        EXPECT_EQ(tf.cursor_line, text_field::count_breaks(msg, 0, tf.cursor));
        EXPECT_EQ(tf.select.start_char, r.sel_start);
        EXPECT_EQ(tf.select.end_char, r.sel_end);
        const auto selected = text_field_get_selected_text(&tf);
        EXPECT_EQ(selected.has_value(), r.selected != nullptr);
        // The check above does not stop the test when it fails, so both sides are tested before
        // either is dereferenced.
        if (selected && r.selected != nullptr) {
            EXPECT_EQ(*selected, r.selected);
        }
        // Removes the field before the next row puts its own in the same place; the message itself
        // stays until TearDown.
        widget_destroy(window_, w->id);
    }
}

// A result of 0 tells the caller that the field did not use the key, so Return can still reach the
// window of a field with IGNORE_RETURN. Ctrl+C gives 1 even in a read-only field, because copying
// changes no text. The text must stay "ab" in every row.
TEST_F(Editing, RefusedKeysGoOnToTheWindow)
{
    reserve();
    struct row {
        const char *name;
        uint32_t flags;
        typed_key k;
        int used;
    };
    const row rows[] = {
        {"Return with IGNORE_RETURN", TEXT_FIELD_EDITABLE | TEXT_FIELD_IGNORE_RETURN, K(SDLK_RETURN), 0},
        {"keypad Enter with IGNORE_RETURN", TEXT_FIELD_EDITABLE | TEXT_FIELD_IGNORE_RETURN, K(SDLK_KP_ENTER), 0},
        {"a letter in a field that is not editable", 0, CH('a'), 0},
        {"a letter with NO_KEYPRESS", TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS, CH('a'), 0},
        {"Ctrl+C in a field that is not editable", 0, CT(SDLK_c), 1},
        {"Escape", TEXT_FIELD_EDITABLE, K(SDLK_ESCAPE), 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        text_message &msg = message("ab", 16);
        wl *w = field(msg, r.flags);
        EXPECT_EQ(press(w, r.k), r.used);
        EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "ab");
        widget_destroy(window_, w->id);
    }
}

TEST_F(Editing, SoftBreaksAreSteppedOverAndDeletedWithTheirNeighbour)
{
    reserve();
    // Wide enough for "aaaa " but not for "aaaa b": the wrapper breaks after the space.
    const int width = get_buf_width_zoom(reinterpret_cast<const unsigned char *>("aaaa "), 5, UI_FONT, 1.0f) + 2;
    // The start cursor counts bytes of the stored text "aaaa \rbbbb", where the space is byte 4,
    // the soft break byte 5 and the first b byte 6. The results leave soft breaks out, because an
    // edit wraps the text again and may move or remove them.
    struct row {
        const char *name;
        int cursor;
        std::vector<typed_key> keys;
        const char *visible;   // the text without soft breaks
        int visible_cursor;    // the bytes before the cursor that are not soft breaks
    };
    // Left from byte 6 passes over the break at 5 and stops at 4, before the space. Backspace from
    // 6 removes the space together with the break, which leaves "aaaabbbb" with the cursor at 4.
    // Down from column 1 lands on stored byte 7, which is visible byte 6 once the break is not
    // counted.
    const row rows[] = {
        {"Left from the second line's start goes before the space", 6, {K(SDLK_LEFT)}, "aaaa bbbb", 4},
        {"Right from before the space goes to the second line", 4, {K(SDLK_RIGHT)}, "aaaa bbbb", 5},
        {"Backspace at the second line's start takes the space", 6, {K(SDLK_BACKSPACE)}, "aaaabbbb", 4},
        {"Delete before the space takes it and the break", 4, {K(SDLK_DELETE)}, "aaaabbbb", 4},
        {"End of the first line stops before its last byte", 0, {K(SDLK_END)}, "aaaa bbbb", 4},
        {"Down keeps the column on the wrapped line", 1, {K(SDLK_DOWN)}, "aaaa bbbb", 6},
        {"typing at the end of the first line goes on on the next", 4, {CH('c')}, "aaaac bbbb", 5},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        text_message &msg = message("aaaa bbbb", 64);
        wl *w = field(msg, TEXT_FIELD_EDITABLE, width);
        // The offsets in the rows hold only if the wrap falls exactly here, so the row stops when
        // the font's widths put it elsewhere.
        ASSERT_EQ(std::string(reinterpret_cast<char *>(msg.data), msg.len), "aaaa \rbbbb");
        set_cursor(w, r.cursor);
        for (const typed_key &k : r.keys)
            press(w, k);
        const text_field_data &tf = data(w);
        EXPECT_EQ(without_soft_breaks(msg), r.visible);
        // Turns the stored cursor into a visible one by counting the bytes before it that are not
        // 13: stored offset 7 in "aaaa \rbbbb" becomes 6.
        int visible_cursor = 0;
        for (int i = 0; i < tf.cursor; ++i)
            visible_cursor += msg.data[i] != 13;
        EXPECT_EQ(visible_cursor, r.visible_cursor);
        // With the cursor at the end of the text, the byte looked at is the terminator at msg.len.
        EXPECT_NE(msg.data[std::min<int>(tf.cursor, msg.len)], 13) << "the cursor never stands on a soft break";
        widget_destroy(window_, w->id);
    }
}

// Both messages start full, with five letters and the terminator in six bytes. The fixed field
// makes room for X by dropping the last letter, so "abcde" becomes "Xabcd" and the size stays 6.
// The growable one keeps all the letters, and its capacity goes from 6 to 12.
TEST_F(Editing, TypingIntoFullAndGrowableFields)
{
    reserve();
    text_message &fixed = message("abcde", 6);
    wl *f = field(fixed, TEXT_FIELD_EDITABLE);
    set_cursor(f, 0);
    EXPECT_EQ(press(f, CH('X')), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(fixed.data), "Xabcd");
    EXPECT_EQ(fixed.size, 6);
    EXPECT_EQ(data(f).cursor, 1);

    text_message &growing = message("abcde", 6);
    wl *g = field(growing, TEXT_FIELD_EDITABLE | TEXT_FIELD_CAN_GROW);
    set_cursor(g, 0);
    EXPECT_EQ(press(g, CH('X')), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(growing.data), "Xabcde");
    EXPECT_EQ(growing.size, 12);
}

TEST_F(Editing, PastesOfWindowsLineEnds)
{
    reserve();
    struct row {
        const char *name;
        uint32_t flags;
        int size;
        const char *pasted;
        const char *after_paste;
        int cursor;
        const char *after_rewrap;
    };
    // In the first row size 8 leaves room for four more bytes after "abc", so "x\r\ny" goes in and
    // the rest is dropped; the cursor stops at 3 + 4 = 7. The growable field takes all ten bytes
    // and ends at 13. The Q typed afterwards appears only in the growable fields, since a full
    // field has no room for it at the end.
    const row rows[] = {
        {"a full fixed field takes what fits", TEXT_FIELD_EDITABLE, 8, "x\r\ny\r\nzzzz", "abcx\r\ny", 7, "abcx\ny"},
        {"a growable field takes all of it", TEXT_FIELD_EDITABLE | TEXT_FIELD_CAN_GROW, 8, "x\r\ny\r\nzzzz",
         "abcx\r\ny\r\nzzzz", 13, "abcx\ny\nzzzzQ"},
        {"a growable field with a scroll bar", TEXT_FIELD_EDITABLE | TEXT_FIELD_CAN_GROW | TEXT_FIELD_SCROLLBAR, 4,
         "1\r\n2", "abc1\r\n2", 7, "abc1\n2Q"},
        {"nothing fits a field that is already full", TEXT_FIELD_EDITABLE, 4, "xyz", "abc", 3, "abc"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        text_message &msg = message("abc", r.size);
        wl *w = field(msg, r.flags);
        set_cursor(w, 3);
        // Even the row where nothing fits expects 1: the result says that the field accepts
        // pastes, not that text went in.
        EXPECT_EQ(widget_handle_paste(w, r.pasted), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(msg.data), msg.len), r.after_paste);
        EXPECT_LT(msg.len, msg.size) << "the terminator fits";
        EXPECT_EQ(data(w).cursor, r.cursor);
        EXPECT_EQ(data(w).update_bar, 1);
        // The next edit rewraps: the pasted carriage returns go like soft breaks.
        press(w, CH('Q'));
        EXPECT_EQ(without_soft_breaks(msg), r.after_rewrap);
        widget_destroy(window_, w->id);
    }
}

// An editable field answers 1 even when it is full; a read-only one answers 0 and leaves its text
// alone.
TEST_F(Editing, PasteIsRefusedByAFieldThatIsNotEditable)
{
    reserve();
    text_message &msg = message("abc", 16);
    wl *w = field(msg, 0);
    EXPECT_EQ(widget_handle_paste(w, "xyz"), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "abc");
}

TEST_F(Editing, SelectedTextDropsSoftBreaksAndColourCodes)
{
    reserve();
    text_message &first = message("\x85red\rtext", 32);
    text_message &second = message("two", 32);
    (void)second;
    const uint32_t id = text_field_add_extended(window_, next_widget_id(), nullptr, 0, 0, 500, 200, 0, UI_FONT, 1.0f,
                                                &first, 2, 255, 0, 0);
    text_field_data &tf = data(widget_find(window_, id));
    // The values after line_starts are the start message and byte, then the end message and byte,
    // so this selects from the first byte of message 0 up to and including byte 1 of message 1.
    // The assignment replaces the whole struct, so line_starts is passed back in to keep the
    // field's own value.
    tf.select = {tf.select.line_starts, 0, 0, 1, 1};
    const auto text = text_field_get_selected_text(&tf);
    ASSERT_TRUE(text.has_value());
    // The first message is taken to its end, so a newline follows it; the second stops after byte 1.
    EXPECT_EQ(*text, "redtext\ntw");
}

// The last argument of the handler is the line's index in the edit menu, counted from 0 with the
// separator included: 4 is Date, 5 Time and 6 Coords. The field refuses keys but is
// mouse-editable, so the menu may still write into it.
TEST_F(Editing, EditMenuInsertsTheTimeAndTheCoordinates)
{
    reserve();
    text_message &msg = message("", 32);
    wl *w = field(msg, TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS | TEXT_FIELD_MOUSE_EDITABLE);
    w->flags |= WIDGET_DISABLED;
    // 125 minutes are 2 hours and 5 minutes, so with 7 seconds the field shows "2:05:07". The
    // coordinates then follow at the cursor with nothing in between.
    real_game_minute = 125;
    real_game_second = 7;
    // Puts the old own_tile back when the test ends, which also undoes the plain assignment
    // further down.
    qd_test::scoped_override<own_tile_state> tile(own_tile, own_tile_state{.known = 1, .x = 31, .y = 204});
    context_edit_handler(window_from_id(window_), int(w->id), 0, 0, 5);
    context_edit_handler(window_from_id(window_), int(w->id), 0, 0, 6);
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "2:05:0731,204");
    // The action also enables the disabled field, and unlike NO_KEYPRESS that change stays.
    EXPECT_EQ(w->flags & WIDGET_DISABLED, 0u);
    EXPECT_NE(w->flags & TEXT_FIELD_NO_KEYPRESS, 0u) << "restored after the action";
    // With no known tile the Coords line has nothing to insert, so the text must stay as it was.
    own_tile = {};
    context_edit_handler(window_from_id(window_), int(w->id), 0, 0, 6);
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "2:05:0731,204");
}

// Entries.
class Entries : public Editing {
protected:
    // The entry edits the caller's buffer in place, so the buffer has to live as long as the
    // widget. `size` includes the terminator.
    wl *entry(unsigned char *buffer, int size, uint8_t status, int width = 300)
    {
        const uint32_t id =
            pword_field_add_extended(window_, next_widget_id(), nullptr, 0, 0, uint16_t(width), 0, status, 1.0f,
                                     buffer, size);
        return widget_find(window_, id);
    }
    // Hides the text field version for the tests of this class. Editing::set_cursor still uses
    // that other version, so an entry's cursor is set through data(w).cursor instead.
    static password_entry_data &data(wl *w) { return *static_cast<password_entry_data *>(w->widget_info); }
};

struct entry_row {
    const char *name;
    uint8_t status;
    int size;
    const char *text;
    int cursor;
    std::vector<typed_key> keys;
    const char *result;
    int result_cursor;
    // Unlike in text fields, the end here is the byte after the selection: 3, 5 in "hello" is
    // "lo", and a single Shift+Right from 0 gives 0, 1.
    int sel_begin, sel_end;   // -1, -1 when none is expected
};

TEST_F(Entries, KeySequences)
{
    // The selection keeps its begin below its end whichever way it grows. From cursor 2,
    // Shift+Right selects 2 to 3, the first Shift+Left empties it again, and the second turns it
    // round to 1 to 2 with the cursor at 1. In the same way Shift+Home from 3 gives 0 to 3, and
    // Shift+End then swings over the anchor to 3 to 5. Masked entries move the cursor with Shift
    // but select nothing, so Ctrl+X has nothing to cut.
    const entry_row rows[] = {
        {"a 5-byte buffer takes 4 bytes", P_TEXT, 5, "", 0, typed("abcde"), "abcd", 4, -1, -1},
        {"Shift+Left twice from the end", P_TEXT, 16, "hello", 5, {SH(SDLK_LEFT), SH(SDLK_LEFT)}, "hello", 3, 3, 5},
        {"then Ctrl+X leaves the first three", P_TEXT, 16, "hello", 5, {SH(SDLK_LEFT), SH(SDLK_LEFT), CT(SDLK_x)},
         "hel", 3, -1, -1},
        {"Shift+Right then Shift+Left shrinks", P_TEXT, 16, "hello", 0,
         {SH(SDLK_RIGHT), SH(SDLK_RIGHT), SH(SDLK_LEFT)}, "hello", 1, 0, 1},
        {"Shift+Left past the anchor turns round", P_TEXT, 16, "hello", 2, {SH(SDLK_RIGHT), SH(SDLK_LEFT),
         SH(SDLK_LEFT)}, "hello", 1, 1, 2},
        {"Shift+Home then Shift+End", P_TEXT, 16, "hello", 3, {SH(SDLK_HOME), SH(SDLK_END)}, "hello", 5, 3, 5},
        {"Shift+Home", P_TEXT, 16, "hello", 3, {SH(SDLK_HOME)}, "hello", 0, 0, 3},
        {"Ctrl+C keeps the selection", P_TEXT, 16, "hello", 0, {SH(SDLK_RIGHT), CT(SDLK_c)}, "hello", 1, 0, 1},
        {"typing replaces the selection", P_TEXT, 16, "hello", 0, {SH(SDLK_RIGHT), SH(SDLK_RIGHT), CH('J')}, "Jllo",
         1, -1, -1},
        {"Backspace deletes the selection", P_TEXT, 16, "hello", 0, {SH(SDLK_END), K(SDLK_BACKSPACE)}, "", 0, -1, -1},
        {"Home, End, Left, Right", P_TEXT, 16, "hello", 2, {K(SDLK_HOME), K(SDLK_RIGHT), K(SDLK_END), K(SDLK_LEFT)},
         "hello", 4, -1, -1},
        {"Backspace and Delete", P_TEXT, 16, "hello", 2, {K(SDLK_BACKSPACE), K(SDLK_DELETE)}, "hlo", 1, -1, -1},
        {"Backspace at 0, Delete at the end", P_TEXT, 16, "ab", 0, {K(SDLK_BACKSPACE), K(SDLK_END), K(SDLK_DELETE)},
         "ab", 2, -1, -1},
        {"inserting in the middle", P_TEXT, 16, "ac", 1, {CH('b')}, "abc", 2, -1, -1},
        {"Return and colour codes are refused", P_TEXT, 16, "ab", 1, {K(SDLK_RETURN), {0, 130, 0}}, "ab", 1, -1, -1},
        {"masked: Shift+Left only moves", P_MASKED, 16, "secret", 6, {SH(SDLK_LEFT)}, "secret", 5, -1, -1},
        {"masked: Ctrl+X cuts nothing", P_MASKED, 16, "secret", 6, {SH(SDLK_LEFT), CT(SDLK_x)}, "secret", 5, -1, -1},
        {"masked: typing", P_MASKED, 16, "pw", 2, typed("d!"), "pwd!", 4, -1, -1},
        {"N/A ignores keys", P_NONE, 16, "abc", 1, {CH('x'), K(SDLK_BACKSPACE)}, "abc", 1, -1, -1},
    };
    for (const entry_row &r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<unsigned char> buffer(size_t(r.size) + 1, 0xEE);   // one guard byte past the buffer
        // Copies the terminator too; the bytes after it stay 0xEE and not 0, so a result that
        // loses its terminator does not pass by luck.
        std::memcpy(buffer.data(), r.text, std::strlen(r.text) + 1);
        wl *w = entry(buffer.data(), r.size, r.status);
        ASSERT_NE(w, nullptr);
        data(w).cursor = r.cursor;
        for (const typed_key &k : r.keys)
            press(w, k);
        EXPECT_STREQ(reinterpret_cast<char *>(buffer.data()), r.result);
        // The guard byte lies just past the size given to the entry, so a write one byte too far
        // changes it.
        EXPECT_EQ(buffer[size_t(r.size)], 0xEE);
        EXPECT_EQ(data(w).cursor, r.result_cursor);
        const password_entry_data &e = data(w);
        // Nothing selected can be stored as -1 or as an empty range with equal ends; both become
        // -1, -1 before the comparison.
        const bool has = e.sel_begin >= 0 && e.sel_begin < e.sel_end;
        EXPECT_EQ(has ? e.sel_begin : -1, r.sel_begin);
        EXPECT_EQ(has ? e.sel_end : -1, r.sel_end);
        widget_destroy(window_, w->id);
    }
}

// Entries answer in three ways: 1 when the key was used, 0 when an entry that takes keys refuses
// this one, and -1 from an N/A entry. Ctrl+C counts as used in a plain entry even with nothing
// selected, but not in a masked one. The three entries share one buffer, so the last check covers
// them all.
TEST_F(Entries, KeyResults)
{
    unsigned char buffer[8] = "ab";
    wl *none = entry(buffer, 8, P_NONE);
    EXPECT_EQ(press(none, CH('x')), -1) << "the key goes on to the window";
    wl *masked = entry(buffer, 8, P_MASKED);
    EXPECT_EQ(press(masked, CT(SDLK_c)), 0);
    EXPECT_EQ(press(masked, K(SDLK_RETURN)), 0);
    wl *plain_entry = entry(buffer, 8, P_TEXT);
    EXPECT_EQ(press(plain_entry, CT(SDLK_c)), 1);
    widget_set_flags(window_, plain_entry->id, TEXT_FIELD_NO_KEYPRESS);
    EXPECT_EQ(press(plain_entry, CH('x')), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(buffer), "ab");
}

// Size 6 holds five bytes of text. Pasting "xyzw" after "abc" keeps "abcxy", and the cursor must
// stop at 5, not at 3 + 4 = 7. In the middle, "aXYbcd" is one byte too long and loses its d, with
// the cursor after the pasted bytes at 3.
TEST_F(Entries, PasteThatOverflowsLeavesTheCursorInTheText)
{
    struct row {
        const char *name;
        const char *text;
        int cursor;
        const char *pasted;
        const char *result;
        int result_cursor;
        const char *after_backspace;
    };
    const row rows[] = {
        {"at the end", "abc", 3, "xyzw", "abcxy", 5, "abcx"},
        {"in the middle, the tail is cut", "abcd", 1, "XY", "aXYbc", 3, "aXbc"},
        {"longer than the whole buffer", "", 0, "0123456789", "01234", 5, "0123"},
        {"CRLF bytes arrive unfiltered", "a", 1, "\r\nb", "a\r\nb", 4, "a\r\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        // Six bytes for the entry and one guard byte, which is checked at the end of each row.
        unsigned char buffer[7];
        std::memset(buffer, 0xEE, sizeof(buffer));
        std::memcpy(buffer, r.text, std::strlen(r.text) + 1);
        wl *w = entry(buffer, 6, P_TEXT);
        data(w).cursor = r.cursor;
        EXPECT_EQ(widget_handle_paste(w, r.pasted), 1);
        EXPECT_STREQ(reinterpret_cast<char *>(buffer), r.result);
        EXPECT_EQ(data(w).cursor, r.result_cursor);
        // Backspace works from the stored cursor, so a cursor left past the end of the text would
        // remove the wrong byte or none.
        press(w, K(SDLK_BACKSPACE));
        EXPECT_STREQ(reinterpret_cast<char *>(buffer), r.after_backspace);
        EXPECT_EQ(buffer[6], 0xEE);
        widget_destroy(window_, w->id);
    }
}

TEST_F(Entries, ALongMaskedTextKeepsItsEndAndTheCursorInView)
{
    unsigned char buffer[64] = {};
    wl *w = entry(buffer, 64, P_MASKED, 80);
    for (const typed_key &k : typed("a-long-password-of-thirty-bytes"))
        press(w, k);
    // A reference to the live state, so the checks after Home read the new values.
    const password_entry_data &e = data(w);
    const int len = int(std::strlen(reinterpret_cast<char *>(buffer)));
    ASSERT_EQ(len, 31);
    const int star = get_char_width_zoom('*', UI_FONT, 1.0f);
    const int underscore = get_char_width_zoom('_', UI_FONT, 1.0f);
    // The room for text is the width of 80 less 2 pixels on each side, which makes 76.
    const int avail = int(80 + 0.5f - 4);
    EXPECT_EQ(e.cursor, len);
    EXPECT_EQ(e.draw_end, len);
    EXPECT_GT(e.draw_begin, 0);
    // Stars and the cursor's underscore must fit together, and the next check says one star more
    // would not, so the two fix draw_begin exactly. If both characters were 8 wide, 8 stars and
    // the underscore would take 72 of 76 and a ninth would need 80, so drawing would start at 31 -
    // 8 = 23.
    EXPECT_LE((e.draw_end - e.draw_begin) * star + underscore, avail);
    EXPECT_GT((e.draw_end - e.draw_begin + 1) * star + underscore, avail) << "no more fits on the left";
    // Home shows the start again.
    press(w, K(SDLK_HOME));
    EXPECT_EQ(e.draw_begin, 0);
    EXPECT_EQ(e.cursor, 0);
}

// The x positions are built from measured widths plus the margin `m`, with one more pixel to land
// inside a character. Clicks outside the text go to its nearer end: x = 0 gives cursor 0 and x =
// 290 gives 5.
TEST_F(Entries, ClicksAndDrags)
{
    unsigned char buffer[16] = "hello";
    wl *w = entry(buffer, 16, P_TEXT);
    const int m = 2;   // (int)(2 * 1.0 + 0.5)
    const auto width_of = [](const char *s) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(s), std::strlen(s), UI_FONT, 1.0f);
    };
    // Inside the third byte: the cursor goes before it.
    EXPECT_EQ(w->type->click(w, m + width_of("he") + 1, 5, CLICK_LEFT), 1);
    EXPECT_EQ(data(w).cursor, 2);
    w->type->click(w, 0, 5, CLICK_LEFT);
    EXPECT_EQ(data(w).cursor, 0);
    w->type->click(w, 290, 5, CLICK_LEFT);
    EXPECT_EQ(data(w).cursor, 5);
    // A drag from the second byte to the fourth selects both ends.
    EXPECT_EQ(w->type->drag(w, m + width_of("h") + 1, 5, CLICK_LEFT, 0, 0), 1);
    // The first drag sets the anchor at byte 1. This one points into byte 3, which is selected
    // too, so the end becomes 4 and the selection is "ell".
    EXPECT_EQ(w->type->drag(w, m + width_of("hel") + 1, 5, CLICK_LEFT, 0, 0), 1);
    EXPECT_EQ(data(w).sel_begin, 1);
    EXPECT_EQ(data(w).sel_end, 4);
    // A plain click drops the selection as well as moving the cursor.
    w->type->click(w, 0, 5, CLICK_LEFT);
    EXPECT_EQ(data(w).sel_begin, -1);

    unsigned char masked_buffer[16] = "secret";
    wl *masked = entry(masked_buffer, 16, P_MASKED);
    const int star = get_char_width_zoom('*', UI_FONT, 1.0f);
    masked->type->click(masked, m + 2 * star + 1, 5, CLICK_LEFT);
    EXPECT_EQ(data(masked).cursor, 3);   // ceil of a little over two stars
    // A masked entry refuses drags, in line with its keys, which select nothing either.
    EXPECT_EQ(masked->type->drag(masked, m + 1, 5, CLICK_LEFT, 0, 0), 0);

    wl *none = entry(buffer, 16, P_NONE);
    none->type->click(none, 10, 5, CLICK_LEFT);
    EXPECT_EQ(data(none).cursor, -1);
}

// New content is cut to the buffer, five bytes in a size of 6, and also to the length given, so
// "xyz" with 2 gives "xy". The cursor goes back to 0, since its old place may lie past the end of
// the new text. An unknown widget id gives 0.
TEST_F(Entries, SetContentAndClear)
{
    unsigned char buffer[6] = "abc";
    wl *w = entry(buffer, 6, P_TEXT);
    data(w).cursor = 3;
    EXPECT_EQ(pword_field_set_content(window_, w->id, "0123456789", 10), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(buffer), "01234");
    EXPECT_EQ(data(w).cursor, 0);
    EXPECT_EQ(data(w).draw_end, 5);
    EXPECT_EQ(pword_field_set_content(window_, w->id, "xyz", 2), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(buffer), "xy");
    EXPECT_EQ(pword_clear(window_, w->id), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(buffer), "");
    EXPECT_EQ(pword_clear(window_, 9999), 0);
}

} // namespace

#include "support/printed_lines.h"
#include "ui/paste.h"

namespace {

TEST_F(Editing, PasteWithoutTheWindowSystemSaysSo)
{
    reserve();
    // The failure under test needs SDL's video part to be off, so the test stops if it has been
    // started in this process.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    qd_test::PrintedLines printed;
    text_message &msg = message("abc", 16);
    wl *w = field(msg, TEXT_FIELD_EDITABLE);
    // The key counts as used although the paste fails, and the text stays unchanged.
    EXPECT_EQ(press(w, CT(SDLK_v)), 1);
    // Stops the test unless there is exactly one line, because the next checks read element 0.
    ASSERT_EQ(printed.lines().size(), 1u);
    EXPECT_EQ(printed.lines()[0].text, "Paste error: OpenClipboard()");
    EXPECT_EQ(printed.lines()[0].channel, CHAT_SERVER);
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "abc");
    copy_to_clipboard("ignored");   // silent
    EXPECT_EQ(printed.lines().size(), 1u);
}

} // namespace

namespace {

TEST_F(Editing, DisplayPositionsAndLineCounts)
{
    reserve();
    
    // Message 1 has three lines and the others one each, so the field shows seven lines in five
    // messages.
    for (int i = 0; i < 5; ++i) {
        text_message &m = message(i == 1 ? "one\ntwo\nthree" : "line", 32);
        (void)m;
    }
    const uint32_t id = text_field_add_extended(window_, next_widget_id(), nullptr, 0, 0, 500, 200, 0, UI_FONT, 1.0f,
                                                &messages_[0], 5, 255, 0, 0);
    text_field_data &tf = data(widget_find(window_, id));
    // A field that is not editable has no cursor, which is stored as -1.
    EXPECT_EQ(tf.cursor, -1);
    // Positions out of range are brought back to the nearest end: message 7000 becomes 4, the last
    // one, and below, -3 becomes 0.
    EXPECT_EQ(text_field_set_buf_pos(window_, id, 7000, 2), 1);
    EXPECT_EQ(tf.msg, 4);
    EXPECT_EQ(tf.offset, 2);
    text_field_set_buf_pos(window_, id, -3, 99);
    EXPECT_EQ(tf.msg, 0);
    EXPECT_EQ(tf.offset, 4) << "stops at the message's end";
    // Lines: "line" | "one" "two" "three" | "line" ...; each break and each message end ends one.
    struct row {
        int line, msg, offset;
    };
    for (const row &r : {row{0, 0, 0}, row{1, 1, 0}, row{2, 1, 4}, row{3, 1, 8}, row{4, 2, 0}, row{99, 4, 0}}) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(text_field_scroll_to_line(window_, id, r.line), 1);
        EXPECT_EQ(tf.msg, r.msg);
        EXPECT_EQ(tf.offset, r.offset);
    }
    EXPECT_EQ(text_field_scroll_to_line(window_, 9999, 1), 0);
    EXPECT_EQ(text_field_clear(window_, id), 0) << "only an editable field is cleared";
    EXPECT_EQ(text_field_get_nr_visible_lines(window_, id), get_max_nr_lines(200, UI_FONT, 1.0f));
}

TEST_F(Editing, AFieldLowerThanALineShowsNoLines)
{
    reserve();
    text_message &msg = message("text", 16);
    const uint32_t id = text_field_add_extended(window_, next_widget_id(), nullptr, 0, 0, 200, 12, TEXT_FIELD_EDITABLE,
                                                UI_FONT, 1.0f, &msg, 1, 255, 0, 5);
    // The last argument of the field is the space kept above and below, so only 2 of the 12 pixels
    // are left. This check makes sure that is less than a line, which the expected 0 depends on.
    EXPECT_LT(12 - 2 * 5, get_line_height(UI_FONT, 1.0f));
    EXPECT_EQ(text_field_get_nr_visible_lines(window_, id), 0);
}

TEST_F(Editing, ClearAndTheDateLine)
{
    reserve();
    text_message &msg = message("a\nb\nc", 32);
    wl *w = field(msg, TEXT_FIELD_EDITABLE | TEXT_FIELD_SCROLLBAR, 300, 40);
    // Starts at the end of the text, so the checks after the clear show that the cursor really
    // moved back to 0.
    set_cursor(w, 5);
    EXPECT_EQ(text_field_clear(window_, w->id), 1);
    EXPECT_EQ(msg.len, 0);
    EXPECT_EQ(msg.data[0], 0);
    EXPECT_EQ(data(w).cursor, 0);
    EXPECT_EQ(data(w).update_bar, 1);
    EXPECT_EQ(vscrollbar_get_pos(window_, uint32_t(data(w).scroll_id)), 0);
    // The date arrives through the callback; the field it was asked for takes it, once.
    static void (*pending)(const char *) = nullptr;
    // Keeps the callback and does not answer at once, so the test decides when the date arrives.
    // The lambda can reach `pending` without a capture because it is static.
    ui_hooks.get_date = [](void (*callback)(const char *)) { pending = callback; };
    context_edit_handler(window_from_id(window_), int(w->id), 0, 0, 4);
    ASSERT_NE(pending, nullptr);
    // Between the request and the answer, insert_window_id remembers which window asked. The
    // answer sets it back to -1, and a second answer then finds no target and changes nothing.
    EXPECT_EQ(insert_window_id, window_);
    pending("the 3rd of Spring");
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "the 3rd of Spring");
    EXPECT_EQ(insert_window_id, -1);
    pending("again");
    EXPECT_STREQ(reinterpret_cast<char *>(msg.data), "the 3rd of Spring");
}

} // namespace

namespace {

// The edit menu's lines as the diagnostic listing shows them: "g" for greyed, "-" for enabled, in the
// order Cut, Copy, Paste, separator, Date, Time, Coords.
std::string edit_menu_greying()
{
    // The menu's state is read from the text that cm_showinfo prints, so stdout is captured just
    // around that call.
    testing::internal::CaptureStdout();
    cm_showinfo();
    const std::string listing = testing::internal::GetCapturedStdout();
    // The space after the number stops a short id from matching a longer one, such as 1 in 12.
    const size_t at = listing.find("menu_id=" + std::to_string(cm_edit_id) + " ");
    if (at == std::string::npos)
        return "missing";
    std::string out;
    // `line` is kept on the newline before the entry to be read, so the first entry comes right
    // after the menu's own line. If the listing ends early, the result has fewer than seven
    // letters and the comparison fails.
    size_t line = listing.find('\n', at);
    for (int i = 0; i < 7 && line != std::string::npos; ++i) {
        const size_t next = listing.find('\n', line + 1);
        const std::string text = listing.substr(line + 1, next - line - 1);
        out += text.find(" greyed") != std::string::npos ? 'g' : '-';
        line = next;
    }
    return out;
}

TEST_F(Editing, EditMenuGreysWhatTheFieldCannotDo)
{
    reserve();
    struct row {
        const char *name;
        uint32_t flags;
        bool select;
        const char *greying;
    };
    // Read from left to right, "g-g-ggg" leaves only Copy enabled, which is right for a read-only
    // field with a selection; the fourth place is the separator. Refusing keys greys only Cut, and
    // MOUSE_EDITABLE brings it back, but only together with EDITABLE. Without a selection, Cut and
    // Copy are greyed in either kind of field.
    const row rows[] = {
        {"empty selection", TEXT_FIELD_EDITABLE, false, "gg-----"},
        {"editable with a selection", TEXT_FIELD_EDITABLE, true, "-------"},
        {"read-only with a selection", 0, true, "g-g-ggg"},
        {"read-only without one", 0, false, "ggg-ggg"},
        {"keys refused", TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS, true, "g------"},
        {"keys refused but mouse-editable", TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS | TEXT_FIELD_MOUSE_EDITABLE,
         true, "-------"},
        {"mouse-editable alone", TEXT_FIELD_MOUSE_EDITABLE, true, "g------"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        text_message &msg = message("hello", 16);
        wl *w = field(msg, r.flags);
        if (r.select)
            data(w).select = {data(w).select.line_starts, 0, 0, 0, 2};
        // The handler sets the greying for this field just before the menu would open, so it has
        // to run before the listing is read; the menu is shared and would otherwise still show the
        // previous row.
        context_edit_pre_show_handler(window_from_id(window_), int(w->id), 0, 0, nullptr);
        EXPECT_EQ(edit_menu_greying(), r.greying);
        widget_destroy(window_, w->id);
    }
}

} // namespace
