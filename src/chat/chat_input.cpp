// The one input line: what keys do to it, the reply shortcut, pasting and replacing its text, and the
// parser of a finished line (an option change, a "#" command, a private message or chat). And the one
// input field over it, which moves between the root windows and the chat window with the flags and the
// height each wants.
#include "chat/chat.h"

#include "chat/console.h"
#include "ui/paste.h"
#include "chat/ignore.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

// Null until create_console_input has run, so the functions that other modules call test it first.
// There is one field, and it changes windows rather than being created for each.
wl *input_widget = nullptr;

namespace {

constexpr int MW_CHAT = 23;
constexpr uint32_t FIELD_FRAMED = TEXT_FIELD_BORDER | TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS;   // 7
constexpr uint32_t FIELD_HIDDEN = TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS | WIDGET_DISABLED |
                                  WIDGET_CLICK_TRANSPARENT;   // 0x186
constexpr uint32_t FIELD_UNDRAWN = TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS | WIDGET_INVISIBLE |
                                   WIDGET_CLICK_TRANSPARENT;   // 0x146
constexpr uint32_t FIELD_SHOWN = TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS | WIDGET_CLICK_TRANSPARENT;   // 0x106
// Every flag that the four sets above use. A change of set clears all of these first, so that
// nothing of the previous window's set remains.
constexpr uint32_t FIELD_FLAG_MASK = FIELD_FRAMED | WIDGET_DISABLED | WIDGET_INVISIBLE | WIDGET_CLICK_TRANSPARENT;
constexpr uint32_t BLINK_MS = 500;
constexpr unsigned char BACKTICK = 96;      // the console toggle key

text_field_data *field()
{
    // Null also when the widget has no data yet. Several helpers below use the result unchecked
    // and count on their callers having tested it.
    return input_widget != nullptr ? static_cast<text_field_data *>(input_widget->widget_info) : nullptr;
}

int chat_window_id() { return get_id_MW(MW_CHAT); }
bool in_chat_window() { return input_widget != nullptr && input_widget->window_id == chat_window_id(); }
bool in_game_window() { return input_widget != nullptr && input_widget->window_id == layout.game_root_win; }

// The fraction is cut off: a chat font scale of 1.2 gives 4.8 and so a margin of 4.
int margin() { return static_cast<int>(4 * font_scales[CHAT_FONT]); }

// The plain slash works in every language, beside the first character of the translated one.
bool is_slash(unsigned char c) { return c == '/' || c == static_cast<unsigned char>(char_slash_str[0]); }

// Applies one key through the text field, which otherwise leaves the keys to this module.
void apply_key(uint32_t key_code, uint32_t unicode, uint16_t key_mod)
{
    // The flag makes the field ignore keys, so it is lifted for this one call and has to be put
    // back; otherwise the field would handle later keys by itself as well.
    input_widget->flags &= ~TEXT_FIELD_NO_KEYPRESS;
    text_field_keypress(input_widget, 0, 0, key_code, unicode, key_mod);
    input_widget->flags |= TEXT_FIELD_NO_KEYPRESS;
}

int text_width()
{
    const text_field_data *tf = field();
    // The margin counts on both sides: a field 400 wide with an x_space of 4 leaves 392 for text.
    // The result is never negative.
    return std::max(0, input_widget->len_x - 2 * (tf != nullptr ? tf->x_space : 0));
}

// The line is rewrapped for the field's width, the cursor kept in step.
void rewrap_line()
{
    text_field_data *tf = field();
    if (tf == nullptr)
        return;
    input_text_line.wrap_width = 0;
    // The cursor is an index into the text, and wrapping changes the soft breaks before it, so
    // rewrap_message is given a copy to adjust. An empty line still counts as one line.
    int cursor = tf->cursor;
    tf->nr_lines = std::max(1, rewrap_message(&input_text_line, input_widget->font_cat, input_widget->size,
                                              text_width(), &cursor));
    tf->cursor = cursor;
}

int field_height(int lines) { return get_text_height(std::max(1, lines), CHAT_FONT, 1.0f); }

void resize_to_lines()
{
    const text_field_data *tf = field();
    // Only the height changes; the width belongs to the layout of the window. The caller must have
    // made sure that field() is not null.
    widget_resize_record(input_widget, input_widget->len_x,
                         static_cast<uint16_t>(2 * tf->y_space + field_height(tf->nr_lines)));
}

// Runs after each key that root_key_to_input_field has handled. Only tab completion passes false,
// as a reset would lose the completer's state before the next Tab.
void common_tail(bool reset_completer)
{
    text_field_data *tf = field();
    if (reset_completer)
        reset_tab_completer();
    tf->next_blink = cur_time + BLINK_MS;
    const int fitting = get_max_nr_lines(input_widget->len_y - 2 * tf->y_space, CHAT_FONT, 1.0f);
    // The field grows or shrinks when its line count no longer fits its height. In the chat window
    // the height is left to that window's own layout.
    if (!in_chat_window() && tf->nr_lines != fitting)
        resize_to_lines();
    // The cursor must not rest on a soft break, so it moves on to the next typed character, or to
    // the end of the line.
    while (tf->cursor >= 0 && tf->cursor < input_text_line.len && input_text_line.data[tf->cursor] == '\r')
        ++tf->cursor;
}

void clear_line()
{
    if (input_text_line.data != nullptr)
        input_text_line.data[0] = 0;
    // The length has to be 0 before the field is laid out below, because root_window_flags hides
    // the field in the game window only for an empty line.
    input_text_line.len = 0;
    if (text_field_data *tf = field()) {
        tf->cursor = tf->cursor_line = 0;
        tf->nr_lines = 1;
        // -1 stands for the window the field is already in; the call only lays it out again, with
        // one line and the flags for an empty text.
        input_widget_move_to_win(-1);
    }
    history_reset();
}

bool reply_shortcut(unsigned char ch)
{
    text_field_data *tf = field();
    // A second slash typed straight after the first one becomes the name of the last private
    // message's sender. With "Bob" stored, "/" and "/" give "/Bob " with the cursor at 1 + 4 = 5;
    // the second slash itself is not inserted.
    if (tf->cursor != 1 || !is_slash(ch) || input_text_line.len < 1 || !is_slash(input_text_line.data[0]) ||
        last_pm_from[0] == '\0')
        return false;
    const std::string name = std::string(last_pm_from) + " ";
    const int added = put_string_in_buffer(&input_text_line, reinterpret_cast<const unsigned char *>(name.c_str()), 1);
    tf->cursor = 1 + added;
    rewrap_line();
    return true;
}

std::string without_soft_breaks()
{
    std::string typed;
    for (int i = 0; i < input_text_line.len; ++i)
        if (input_text_line.data[i] != '\r')
            typed.push_back(static_cast<char>(input_text_line.data[i]));
    return typed;
}

bool navigation_key(uint32_t key, uint16_t key_mod)
{
    const bool ctrl = (key_mod & KMOD_CTRL) != 0;
    // Up and Down with Ctrl are left for other uses, while Home, End, Left and Right count with or
    // without it.
    return ((key == SDLK_UP || key == SDLK_DOWN) && !ctrl) || key == SDLK_HOME || key == SDLK_END ||
           key == SDLK_LEFT || key == SDLK_RIGHT;
}

// "/name   text" is sent with one blank after the name; only blanks after the name give the name alone.
std::string private_message_copy(const char *text, int len)
{
    // Takes at most len bytes and stops earlier at a zero byte, so the text needs no terminator
    // within len.
    const std::string line(text, strnlen(text, static_cast<size_t>(len)));
    const size_t word_end = line.find(' ');
    if (word_end == std::string::npos)
        return line;
    const size_t rest = line.find_first_not_of(' ', word_end);
    if (rest == std::string::npos)
        return line.substr(0, word_end);
    // In "/Bob   hi" word_end is 4 and rest is 7, which gives "/Bob hi". Blanks inside the message
    // itself are kept.
    return line.substr(0, word_end) + " " + line.substr(rest);
}

// The place below the tab bar, or the top of the window.
int top_y()
{
    return use_windowed_chat == CHAT_TAB_BAR && window_from_id(tab_bar_win) != nullptr && is_chat_shown()
               ? get_tab_bar_y()
               : 1;
}

uint32_t root_window_flags(int window_id)
{
    // The console shows the field at all times, the map keeps it invisible, and the game window
    // hides it until something is typed.
    uint32_t flags = FIELD_SHOWN;
    if (window_id == layout.map_root_win)
        flags = FIELD_UNDRAWN;
    else if (window_id == layout.game_root_win && input_text_line.len == 0)
        flags = FIELD_HIDDEN;
    return console_input_at_top ? flags | TEXT_FIELD_BORDER : flags;
}

void set_field_flags(uint32_t flags)
{
    // Flags outside the mask, set by others, stay as they are.
    input_widget->flags = (input_widget->flags & ~FIELD_FLAG_MASK) | flags;
}

void set_margins()
{
    text_field_data *tf = field();
    tf->x_space = tf->y_space = static_cast<uint16_t>(std::max(0, margin()));
}

void lay_out_in(window_info *win)
{
    if (win->window_id == chat_window_id()) {
        set_field_flags(FIELD_FRAMED);
        // The handler is removed before the chat window lays out the field; otherwise
        // input_field_resize could run from within that layout and move the field as in a root
        // window.
        input_widget->OnResize = {};
        resize_chat_handler(win, win->len_x, win->len_y);
        return;
    }
    const text_field_data *tf = field();
    const int height = get_text_height(std::max(1, tf->nr_lines), CHAT_FONT, input_widget->size);
    input_widget->OnResize.plain = input_field_resize;
    set_field_flags(root_window_flags(win->window_id));
    // The margins are set before the resize because the new height includes y_space twice.
    set_margins();
    widget_resize_record(input_widget, static_cast<uint16_t>(std::max(0, win->len_x - layout.HUD_MARGIN_X - 1)),
                         static_cast<uint16_t>(height + 2 * field()->y_space));
}

} // namespace

// The order of the tests matters: the reply shortcut has to see the slash before it is inserted as
// text. Returns 1 for a key that was used and 0 for one that others may handle.
int root_key_to_input_field(uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    if (input_widget == nullptr || field() == nullptr || !(input_widget->flags & TEXT_FIELD_EDITABLE) ||
        input_text_line.data == nullptr)
        return 0;
    const unsigned char ch = key_to_char(key_unicode);
    if (key_code == SDLK_ESCAPE) {
        clear_line();
        common_tail(true);
        return 1;
    }
    if ((key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) && input_text_line.len > 0) {
        // The field's soft breaks are for drawing: a full line of 160 typed characters wrapped on screen
        // is still 160 characters long, not too long to send.
        std::string typed = without_soft_breaks();
        // parse_input may rewrite the first character, which is why it gets a copy it can change.
        // The history is filled afterwards and so stores the line as it was sent.
        parse_input(typed.data(), static_cast<int>(typed.size()));
        add_line_to_history(typed.c_str(), static_cast<int>(typed.size()));
        clear_line();
        common_tail(true);
        return 1;
    }
    if (reply_shortcut(ch)) {
        common_tail(true);
        return 1;
    }
    const bool ctrl_or_alt = (key_mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    const bool drawable = ch != 0 && ch != BACKTICK && has_glyph(ch);
    // Backspace and Delete work with Ctrl or Alt held too; drawable characters do not, so that key
    // combinations stay free for commands.
    if (key_code == SDLK_BACKSPACE || key_code == SDLK_DELETE || (!ctrl_or_alt && drawable)) {
        // The first character typed brings up the hidden field. While the map is open it stays
        // undrawn, though the text is still taken.
        if (drawable && !get_show_window(layout.map_root_win))
            input_widget->flags &= ~(WIDGET_DISABLED | WIDGET_INVISIBLE);
        apply_key(key_code, key_unicode, key_mod);
        // Deleting the last character goes through clear_line, which also hides the field again in
        // the game window and resets the history position.
        if (input_text_line.len == 0)
            clear_line();
        else
            reset_tab_completer();
        common_tail(true);
        return 1;
    }
    if (key_event_matches(K_TABCOMPLETE, key_code, key_mod) &&
        input_text_line.len > 0) {
        do_tab_complete(&input_text_line);
        common_tail(false);
        return 1;
    }
    // The arrow keys, Home and End belong to the input line only while the console is open; in
    // other windows they are passed on.
    if (get_show_window(layout.console_root_win) && navigation_key(key_code, key_mod)) {
        apply_key(key_code, key_unicode, key_mod);
        common_tail(true);
        return 1;
    }
    return 0;
}

int chat_input_key(wl *widget, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    if (widget == nullptr || widget->widget_info == nullptr)
        return 0;
    const text_field_data *tf = static_cast<const text_field_data *>(widget->widget_info);
    // Delete with the cursor at the end of the line has nothing to remove and is passed on.
    const bool delete_inside = key_code == SDLK_DELETE && tf->cursor < input_text_line.len;
    if (!navigation_key(key_code, key_mod) && !delete_inside)
        return 0;
    // The same lifting of the flag as in apply_key, but on the widget that got the key.
    widget->flags &= ~TEXT_FIELD_NO_KEYPRESS;
    text_field_keypress(widget, 0, 0, key_code, key_unicode, key_mod);
    widget->flags |= TEXT_FIELD_NO_KEYPRESS;
    static_cast<text_field_data *>(widget->widget_info)->next_blink = cur_time + BLINK_MS;
    return 1;
}

void parse_input(char *text, int len)
{
    if (text == nullptr || len <= 0)
        return;
    // A line that is too long is dropped with a message, not shortened. The caller must pass the
    // length without soft breaks, or a wrapped line could fail here.
    if (len > MAX_INPUT_LENGTH) {
        put_colored_text_in_buffer(c_red2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(command_too_long_str),
                                   -1);
        return;
    }
    // "%name=value" is tried as an option first. If check_var does not accept it, the line goes
    // out as ordinary chat with the percent sign.
    if (text[0] == '%' && len > 1) {
        const std::string assignment(text + 1, strnlen(text + 1, static_cast<size_t>(len - 1)));
        if (check_var(assignment.c_str(), IN_GAME_VAR) < 0)
            send_input_text_line(text, len);
        return;
    }
    const bool only_percent = text[0] == '%' && len == 1;
    // A single "%" is a command only if the translated command sign is "%"; otherwise it falls
    // through and is sent as chat. "#" works in every language.
    if ((only_percent && char_cmd_str[0] == '%') || (!only_percent && (text[0] == '#' || text[0] == char_cmd_str[0]))) {
        test_for_console_command(text, len);
        return;
    }
    // A slash alone is no private message and goes out as it is.
    if (text[0] == '/' && len > 1) {
        const std::string copy = private_message_copy(text, len);
        send_input_text_line(copy.c_str(), static_cast<int>(copy.size()));
        return;
    }
    // The translated sign is replaced by '@' in the caller's own buffer, so the text must be
    // writable.
    if (text[0] == char_at_str[0])
        text[0] = '@';
    send_input_text_line(text, len);
}

void paste_in_input_field(const unsigned char *text)
{
    text_field_data *tf = field();
    if (tf == nullptr || text == nullptr || input_text_line.data == nullptr)
        return;
    // In the game window an empty field is disabled, so it is enabled here for the pasted text to
    // show.
    if (in_game_window())
        input_widget->flags &= ~WIDGET_DISABLED;
    // The insert position has to lie within the text; a cursor of -1 or one past the end is
    // brought back into 0 to len.
    tf->cursor = std::clamp(tf->cursor, 0, static_cast<int>(input_text_line.len));
    tf->cursor += put_string_in_buffer(&input_text_line, text, tf->cursor);
    rewrap_line();
    if (use_windowed_chat != CHAT_WINDOW)
        resize_to_lines();
}

void init_input_line_paste()
{
    // Pasted text arrives later through this signal. If there is no field at that moment,
    // paste_in_input_field drops it.
    text_pasted.subscribe([](void *, const unsigned char *text) { paste_in_input_field(text); });
}

void put_string_in_input_field(const unsigned char *text)
{
    text_field_data *tf = field();
    if (text == nullptr || tf == nullptr || input_text_line.data == nullptr)
        return;
    // The text is cut to what the buffer holds with one byte kept for the closing zero: a size of
    // 100 leaves room for 99 characters.
    const size_t n = std::min(strnlen(reinterpret_cast<const char *>(text), MAX_INPUT_LENGTH),
                              static_cast<size_t>(std::max(0, input_text_line.size - 1)));
    // The new text replaces the old line and must not point into it, since memcpy does not allow
    // overlap.
    std::memcpy(input_text_line.data, text, n);
    input_text_line.data[n] = 0;
    input_text_line.len = static_cast<uint16_t>(n);
    tf->cursor = static_cast<int>(n);
    rewrap_line();
    if (use_windowed_chat != CHAT_WINDOW)
        resize_to_lines();
    if (in_game_window())
        input_widget->flags &= ~WIDGET_DISABLED;
}

void clear_input_line() { clear_line(); }

int create_console_input(int window_id, int widget_id, int x, int y, int width, int height, uint32_t flags)
{
    // With the input at the top, the y passed in is not used: the field goes below the tab bar or
    // to the top of the window.
    if (console_input_at_top) {
        y = top_y();
        flags |= TEXT_FIELD_BORDER;
    }
    const int m = std::max(0, margin());
    // Negative values become 0 here; cast directly, -1 would turn into 65535.
    const auto u16 = [](int v) { return static_cast<uint16_t>(std::max(0, v)); };
    const uint32_t id = text_field_add_extended(window_id, static_cast<uint32_t>(widget_id), nullptr, u16(x), u16(y),
                                                u16(width), u16(height), flags, CHAT_FONT, 1.0f, &input_text_line, 1,
                                                CHAT_ALL, m, m);
    wl *w = widget_find(window_id, id);
    if (w == nullptr)
        return -1;
    w->OnResize.plain = input_field_resize;
    // input_widget must be set before the next call, which works on it. As the window is the same,
    // that call does not move the field but gives it the flags and size for this window, over
    // those passed in.
    input_widget = w;
    input_widget_move_to_win(window_id);
    return static_cast<int>(id);
}

void input_widget_move_to_win(int window_id)
{
    if (input_widget == nullptr)
        return;
    if (window_id < 0)
        window_id = input_widget->window_id;
    if (window_id < 0 || window_id >= MAX_WINDOWS)
        return;
    window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return;
    // The field is moved only if the window differs, but it is laid out in either case, so the
    // function also serves to refresh it in place.
    if (window_id != input_widget->window_id)
        widget_move_win(input_widget->window_id, input_widget->id, window_id);
    lay_out_in(win);
}

void check_and_get_console_input(int window_id)
{
    // Nothing is laid out again if the field is already in this window.
    if (input_widget != nullptr && input_widget->window_id != window_id)
        input_widget_move_to_win(window_id);
}

void update_console_input_size_and_position()
{
    if (input_widget == nullptr)
        return;
    if (window_info *win = window_from_id(input_widget->window_id))
        lay_out_in(win);
}

void update_console_input_zoom()
{
    if (input_widget == nullptr || use_windowed_chat == CHAT_WINDOW)
        return;
    // The margins follow the font scale and are set first, as the height below includes them. The
    // width is left alone, and in chat window mode the function does nothing.
    set_margins();
    const text_field_data *tf = field();
    const int text_height = get_text_height(std::max(1, tf->nr_lines), CHAT_FONT, input_widget->size);
    widget_resize_record(input_widget, input_widget->len_x, static_cast<uint16_t>(text_height + 2 * tf->y_space));
}

void move_console_input_on_input_resize()
{
    if (input_widget == nullptr || (use_windowed_chat == CHAT_WINDOW && get_show_window(chat_window_id())))
        return;
    const window_info *win = window_from_id(input_widget->window_id);
    if (win == nullptr)
        return;
    // At the bottom the field ends above the HUD: a window 768 high, a field of 30 and a margin of
    // 64 give y = 674. A window too small for that gives 0.
    const int y = console_input_at_top ? top_y() : win->len_y - input_widget->len_y - layout.HUD_MARGIN_Y;
    widget_move(input_widget->window_id, input_widget->id, 1, static_cast<uint16_t>(std::max(0, y)));
}

int input_field_resize(wl *widget, int, int)
{
    if (widget == nullptr || widget != input_widget)
        return 0;
    // Wrapping comes first, as a new width can change the line count. The field is then placed,
    // and listeners are told last, when both are done.
    rewrap_line();
    move_console_input_on_input_resize();
    console_input_resized.emit();
    return 1;
}

// One line of text plus 8, the two margins of 4 at font scale 1.
int get_input_default_height() { return get_line_height(CHAT_FONT, 1.0f) + 8; }

// At most one of this and get_input_at_bottom_height is non-zero, so a layout can subtract both.
int get_input_at_top_height() { return input_widget != nullptr && console_input_at_top ? input_widget->len_y : 0; }

int get_input_at_bottom_height() { return input_widget != nullptr && !console_input_at_top ? input_widget->len_y : 0; }

int have_console_input() { return input_widget != nullptr ? 1 : 0; }

int console_input_active_at_top()
{
    const bool typed = input_widget != nullptr && input_text_line.len > 0;
    return console_input_at_top && typed && use_windowed_chat != CHAT_WINDOW ? 1 : 0;
}

int get_console_input_cursor()
{
    const text_field_data *tf = field();
    return tf != nullptr ? tf->cursor : 0;
}

void set_console_input_cursor(int position)
{
    // A position equal to the length is valid: it is the place after the last character.
    if (text_field_data *tf = field())
        tf->cursor = std::clamp(position, 0, static_cast<int>(input_text_line.len));
}

void show_console_input()
{
    // Only the invisible flag goes; a disabled field stays disabled.
    if (input_widget != nullptr)
        input_widget->flags &= ~WIDGET_INVISIBLE;
}

void check_owned_and_show_console_input(int window_id)
{
    if (input_widget == nullptr)
        return;
    // The cursor goes to the end of the text whichever window asks; the field is enabled only for
    // the window that holds it.
    set_console_input_cursor(input_text_line.len);
    if (input_widget->window_id == window_id)
        input_widget->flags &= ~WIDGET_DISABLED;
}

void set_console_input_onkey()
{
    if (input_widget == nullptr)
        return;
    // The handler is emptied before the plain form is set, so nothing of an earlier one remains. A
    // line that already has text also enables the field.
    input_widget->OnKey = {};
    input_widget->OnKey.plain = chat_input_key;
    if (input_text_line.len > 0)
        input_widget->flags &= ~WIDGET_DISABLED;
}
