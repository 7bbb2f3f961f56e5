// The buddy window (managed window 9): the buddy list sorted by colour and name, a marker for pending
// requests, and the add, change and request dialogs. Nothing here changes the list: every action is a
// command sent to the server as text, whose buddy events then update the table.
#include "chat/buddy.h"

#include "chat/buddy_window.h"
#include "chat/chat.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Id of the buddy window, -1 until display_buddy has created it. The dialogs use it as their
// parent and take their position from its size, so they do not open while it names no window.
int buddy_win = -1;

namespace {

constexpr int BUDDY_WINDOW = 9;   // the managed row
// Window height, drawing, hit test and scroll range use this same count, so a click lands on the
// row that was drawn.
constexpr int VISIBLE_ROWS = 16;
constexpr uint32_t DIALOG_FLAGS = 0x6E37;
constexpr uint32_t REQUEST_FLAGS = 0x6E33;   // as the dialogs, without the close box
constexpr uint32_t CTRL_BITS = 0xC0;
// Limit on the text of one command, without the leading message byte. Buffers built for it add one
// byte for the terminator.
constexpr size_t COMMAND_MAX = 253;

// Border in pixels at the current scale. ui_scale_buddy_handler recomputes it, and the dialogs
// read it when they are laid out or drawn.
int buddy_border_space = 5;
// Height of one row. It has to stay at least 1 because click_buddy_handler divides by it.
int buddy_name_step_y = 1;
int max_buddy_name_width = 0;
// One-shot width handed to ui_scale_buddy_handler by buddy_window_name_added. Zero means that the
// handler has to measure the whole list itself.
int new_max_buddy_name_width = 0;
// Left edge of the request marker's flat bottom line, set at layout and shared by the drawing code
// and the click test.
int request_box_start_x = 0;
uint32_t buddy_scroll_id = 0;
uint32_t buddy_button_id = 0;

int buddy_add_win = -1;
int buddy_change_win = -1;
// Edited directly by the add dialog's text field. It holds 15 characters and the terminator.
unsigned char buddy_name_buffer[16] = {};
// A copy of the name, not a pointer or index into buddy_list: the list is sorted on each draw, so
// a position could come to mean another buddy while the dialog is open.
char buddy_to_change[BUDDY_NAME_MAX + 1] = {};
// The delete checkbox is given this variable's address, so the tick and the flag are one value.
// click_change_buddy_handler reads it when the button is pressed.
int buddy_delete = 0;
// Widget id of the colour selector, or -1 when the dialog has none, as for an offline buddy.
int buddy_type_input_id = -1;
int buddy_change_selected_type = 0;   // the buddy's colour when the dialog opened
const char *buddy_help_text = nullptr;   // a long help text drawn under a dialog this frame

// One open request dialog. A slot is free while window_id is negative, and the other fields have
// meaning only while it is not.
struct accept_slot {
    int window_id = -1;
    char name[BUDDY_NAME_MAX + 1] = {};
    std::string text;            // the wrapped request text
    int checkbox = -1;
    int checked = 0;
};
// A fixed array, so that the address of a slot's checked field, which its checkbox holds, stays
// valid for as long as the dialog is open.
accept_slot accept_windows[MAX_BUDDY];

int rounded(float value) { return static_cast<int>(std::lround(value)); }

const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

int text_width(const char *text, font_cat cat, float zoom)
{
    return get_buf_width_zoom(bytes(text), std::strlen(text), cat, zoom);
}

// The number of rows that do not fit in the window, used as the scrollbar's length: 20 buddies
// give max(20, 16) - 16 = 4, and 10 buddies give 0.
int occupied_rows() { return std::max(count_buddies(), VISIBLE_ROWS) - VISIBLE_ROWS; }

// Measures at the small scale because the rows are drawn at that scale. The result is 0 for an
// empty list.
int widest_name(const window_info *win)
{
    int widest = 0;
    for (const buddy_entry &entry : buddy_list)
        if (entry.type != BUDDY_EMPTY)
            widest = std::max(widest, text_width(entry.name, win->font_category, win->current_scale_small));
    return widest;
}

struct rgb {
    float r, g, b;
};

// The numbers match the order of the change dialog's selector: 0 white, 1 red, 2 green, 3 blue, 4
// yellow. White is also the fallback for a value without a case of its own.
rgb type_colour(uint8_t type)
{
    switch (type) {
    case 1: return {1.0f, 0.0f, 0.0f};
    case 2: return {0.0f, 1.0f, 0.0f};
    case 3: return {0.25f, 0.5f, 1.0f};
    case 4: return {1.0f, 1.0f, 0.0f};
    case BUDDY_OFFLINE: return {0.5f, 0.55f, 0.6f};
    default: return {1.0f, 1.0f, 1.0f};
    }
}

void draw_small(const window_info *win, int x, int y, const char *text, rgb colour)
{
    draw_text(x, y, bytes(text), std::strlen(text), win->font_category, TDO_ZOOM,
              static_cast<double>(win->current_scale_small), TDO_FOREGROUND, static_cast<double>(colour.r),
              static_cast<double>(colour.g), static_cast<double>(colour.b), TDO_END);
}

// Takes the id by reference and sets it to -1, so a second call does nothing and the open-window
// tests see the dialog as closed.
void destroy_dialog(int &win_id)
{
    if (win_id >= 0)
        destroy_window(win_id);
    win_id = -1;
}

// Marks the slot free by restoring the defaults. The window itself is not touched, so a caller
// that still needs its id must save it first.
void free_slot(accept_slot &slot)
{
    slot = accept_slot{};
}

// Finds the request that belongs to a window. The test for a non-negative id keeps a lookup of -1
// from matching a free slot.
accept_slot *slot_of(int window_id)
{
    for (accept_slot &slot : accept_windows)
        if (slot.window_id >= 0 && slot.window_id == window_id)
            return &slot;
    return nullptr;
}

// Dialogs open half the buddy window's width in and a quarter of its height down.
int dialog_x(const window_info *buddy) { return buddy->len_x / 2; }
int dialog_y(const window_info *buddy) { return buddy->len_y / 4; }

// The long help text of the widget under the mouse, wrapped to the dialog's width under it.
int display_dialog_help(window_info *win)
{
    // The mouseover handlers set this pointer and the drawing below clears it again. The help
    // therefore disappears once the mouse has left the widget, without a separate leave event.
    if (buddy_help_text == nullptr)
        return 1;
    unsigned char wrapped[512];
    put_small_colored_text_in_box_zoomed(c_grey1, bytes(buddy_help_text), static_cast<int>(std::strlen(buddy_help_text)),
                                         win->len_x, wrapped, sizeof wrapped, win->current_scale);
    // The y position lies past the dialog's own height, so the text appears below its bottom edge.
    draw_text(0, win->len_y + 10, wrapped, std::strlen(reinterpret_cast<char *>(wrapped)), win->font_category,
              TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_END);
    buddy_help_text = nullptr;
    return 1;
}

int name_onmouseover_handler(wl *, int, int)
{
    buddy_help_text = buddy_long_name_str;
    return 0;
}
int type_onmouseover_handler(wl *, int, int)
{
    buddy_help_text = buddy_long_type_str;
    return 0;
}
int delete_onmouseover_handler(wl *, int, int)
{
    buddy_help_text = buddy_long_delete_str;
    return 0;
}

// The add dialog.

void add_typed_buddy()
{
    // An empty name sends nothing and leaves the dialog open.
    if (buddy_name_buffer[0] == '\0')
        return;
    // The command is built from the buffer, so sending has to come before the memset. The window
    // is hidden and not destroyed; display_buddy_add can show it again.
    send_buddy_command("#add_buddy", reinterpret_cast<const char *>(buddy_name_buffer));
    hide_window(buddy_add_win);
    std::memset(buddy_name_buffer, 0, sizeof buddy_name_buffer);
}

int click_add_buddy_handler(wl *, int, int, uint32_t)
{
    add_typed_buddy();
    return 1;
}

int name_input_keypress_handler(wl *, int, int, uint32_t key_code, uint32_t, uint16_t)
{
    // SDL's code for keypad Enter is wider than 16 bits, so the constant has to be masked like the
    // key before the two can match.
    const uint32_t key = key_code & 0xFFFF;
    if (key != SDLK_RETURN && key != (SDLK_KP_ENTER & 0xFFFF) && key_code != SDLK_KP_ENTER)
        return 0;
    add_typed_buddy();
    return 1;
}

// The change dialog.

int click_change_buddy_handler(wl *, int, int, uint32_t)
{
    // A ticked delete box wins over a colour choice. For an offline buddy without the tick there
    // is no selector either, so nothing is sent and the dialog just closes.
    if (buddy_delete) {
        send_buddy_command("#del_buddy", buddy_to_change);
        buddy_delete = 0;
    } else if (buddy_type_input_id >= 0) {
        const int selected = multiselect_get_selected(buddy_change_win, static_cast<uint32_t>(buddy_type_input_id));
        // A negative selection means that the selector gave no choice; the buddy then keeps the
        // colour it had when the dialog opened.
        const int value = selected >= 0 ? selected : buddy_change_selected_type;
        char text[COMMAND_MAX + 1];
        // The selected position is sent as the type number: the third button, green, for a buddy
        // named Bob gives "#change_buddy Bob 2".
        safe_snprintf(text, sizeof text, "#change_buddy %s %i", buddy_to_change, value);
        send_buddy_text(text);
    }
    destroy_dialog(buddy_change_win);
    buddy_type_input_id = -1;
    return 1;
}

int click_delete_checkbox_label(wl *, int, int, uint32_t)
{
    // Lets a click on the label act like one on the box, which shows the change because it holds
    // the address of this flag.
    buddy_delete = !buddy_delete;
    return 1;
}

void open_change_dialog(const buddy_entry &entry)
{
    // There is one change dialog at a time, since its state lives in single variables. The delete
    // flag is cleared so that a tick left from the previous buddy cannot carry over to this one.
    destroy_dialog(buddy_change_win);
    buddy_delete = 0;
    safe_strncpy(buddy_to_change, entry.name, sizeof buddy_to_change);
    const window_info *buddy = window_from_id(buddy_win);
    if (buddy == nullptr)
        return;
    buddy_change_win = create_window(buddy_change_str, buddy_win, 0, dialog_x(buddy), dialog_y(buddy), 0, 0,
                                     DIALOG_FLAGS);
    window_info *win = window_from_id(buddy_change_win);
    if (win == nullptr) {
        buddy_change_win = -1;
        return;
    }
    // The scale is set before current_scale is read below, because the widget sizes and positions
    // are computed from it.
    set_window_custom_scale(buddy_change_win, BUDDY_WINDOW);
    set_window_handlers(buddy_change_win, {.post_display = display_dialog_help});
    const float s = win->current_scale;
    const int border = buddy_border_space;
    const uint32_t name_label = label_add_extended(buddy_change_win, 100, nullptr, static_cast<uint16_t>(border),
                                                   static_cast<uint16_t>(border), 0, s, buddy_name_str);
    const int label_width = widget_get_width(buddy_change_win, name_label);
    label_add_extended(buddy_change_win, 101, nullptr, static_cast<uint16_t>(label_width + 2 * border),
                       static_cast<uint16_t>(border), 0, s, buddy_to_change);
    // Two borders beside the label, one at the right edge, room for 16 wide name characters and
    // the corner box. The colour row below may widen this further.
    int width = 3 * border + label_width + 16 * get_max_name_width_zoom(win->font_category, s) + win->box_size;
    int y = widget_get_height(buddy_change_win, name_label) + 2 * border;

    // Cleared first, so that a dialog without a selector does not keep the widget id of the one
    // before it.
    buddy_type_input_id = -1;
    if (entry.type != BUDDY_OFFLINE) {
        const uint32_t type_label = label_add_extended(buddy_change_win, 102, nullptr, static_cast<uint16_t>(border),
                                                       static_cast<uint16_t>(y), 0, s, buddy_type_str);
        widget_set_OnMouseover(buddy_change_win, type_label, type_onmouseover_handler);
        const int x = widget_get_width(buddy_change_win, type_label) + 2 * border;
        // The selector has five entries, 0 to 4, so a higher type is shown as 4.
        buddy_change_selected_type = std::min<int>(entry.type, 4);
        const int selector = static_cast<int>(
            multiselect_add_extended(buddy_change_win, 103, nullptr, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                     rounded(100 * s), 0, s, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 5));
        // The order matters: the position in this array is the type number that
        // click_change_buddy_handler sends.
        const char *colours[] = {buddy_white_str, buddy_red_str, buddy_green_str, buddy_blue_str, buddy_yellow_str};
        // The rows are spaced by 25 scaled pixels, so at scale 1 the buttons sit at 0, 25, 50, 75
        // and 100 within the selector.
        for (int i = 0; i < 5; ++i)
            multiselect_button_add_extended(buddy_change_win, static_cast<uint32_t>(selector), 0,
                                            static_cast<uint16_t>(rounded(25 * s) * i), 0, colours[i], s,
                                            i == buddy_change_selected_type);
        buddy_type_input_id = selector >= 0 ? selector : 103;
        if (selector >= 0)
            widget_set_OnMouseover(buddy_change_win, static_cast<uint32_t>(selector), type_onmouseover_handler);
        const int selector_height = std::max(0, widget_get_height(buddy_change_win, static_cast<uint32_t>(selector)));
        const int selector_width = std::max(0, widget_get_width(buddy_change_win, static_cast<uint32_t>(selector)));
        width = std::max(width, x + selector_width + border);
        y += selector_height + border;
    }

    const int box = get_line_height(win->font_category, s);
    // Created at the origin because its width has to be known before box and label can be centred
    // as a pair. With a width of 300 and a pair 100 wide, the box goes to x = 100 and the label is
    // then moved beside it.
    const uint32_t delete_label = label_add_extended(buddy_change_win, 104, nullptr, 0, 0, 0, s, buddy_delete_str);
    const int delete_width = box + border + widget_get_width(buddy_change_win, delete_label);
    const int delete_x = std::max(border, (width - delete_width) / 2);
    const uint32_t check = checkbox_add_extended(buddy_change_win, next_widget_id(), nullptr,
                                                 static_cast<uint16_t>(delete_x), static_cast<uint16_t>(y),
                                                 static_cast<uint16_t>(box), static_cast<uint16_t>(box), 0, s,
                                                 &buddy_delete);
    widget_move(buddy_change_win, delete_label, static_cast<uint16_t>(delete_x + box + border),
                static_cast<uint16_t>(y));
    widget_set_OnClick(buddy_change_win, delete_label, click_delete_checkbox_label);
    widget_set_OnMouseover(buddy_change_win, delete_label, delete_onmouseover_handler);
    widget_set_OnMouseover(buddy_change_win, check, delete_onmouseover_handler);
    y += box + 2 * border;

    // The button is also measured after it has been created, then centred and moved below the
    // delete row.
    const uint32_t button = button_add_extended(buddy_change_win, 105, nullptr, 0, 0, 0, 0, 0, s, buddy_change_str);
    widget_set_OnClick(buddy_change_win, button, click_change_buddy_handler);
    const int button_width = widget_get_width(buddy_change_win, button);
    widget_move(buddy_change_win, button, static_cast<uint16_t>(std::max(0, (width - button_width) / 2)),
                static_cast<uint16_t>(y));
    // The window was created with size 0 by 0 and gets its real size last, once the widest row and
    // the final y are known.
    resize_window(buddy_change_win, width, y + widget_get_height(buddy_change_win, button) + border);
}

// The request dialogs.

int answer_slot(accept_slot *slot, bool yes)
{
    // Shared end of the Yes and No buttons and of answer_buddy_request. No sends nothing to the
    // server; it just closes the dialog.
    if (slot == nullptr)
        return 0;
    if (yes) {
        send_buddy_command("#accept_buddy", slot->name);
        // The name is added to the list as well only if the dialog offered the box and it is
        // ticked.
        if (slot->checkbox >= 0 && slot->checked)
            send_buddy_command("#add_buddy", slot->name);
    }
    // free_slot resets window_id, so the id is saved for destroy_window. The commands above read
    // the slot's name and so must come before this.
    const int win_id = slot->window_id;
    free_slot(*slot);
    destroy_window(win_id);
    return 1;
}

// One pair of handlers serves all the request dialogs; the window id of the clicked widget tells
// which request is meant.
int click_accept_yes(wl *w, int, int, uint32_t) { return answer_slot(slot_of(w->window_id), true); }
int click_accept_no(wl *w, int, int, uint32_t) { return answer_slot(slot_of(w->window_id), false); }

int click_accept_checkbox_label(wl *w, int, int, uint32_t)
{
    if (accept_slot *slot = slot_of(w->window_id))
        slot->checked = !slot->checked;
    return 1;
}

int display_accept_buddy_handler(window_info *win)
{
    // The text was wrapped by ui_scale_accept_handler, so drawing does no layout work of its own.
    if (const accept_slot *slot = slot_of(win->window_id))
        draw_text(buddy_border_space, buddy_border_space, bytes(slot->text.c_str()), slot->text.size(),
                  win->font_category, TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_END);
    return 1;
}

int ui_scale_accept_handler(window_info *win)
{
    // Lays the dialog out from its slot alone, so it serves both the first layout in
    // open_request_dialog and later changes of scale.
    accept_slot *slot = slot_of(win->window_id);
    if (slot == nullptr)
        return 0;
    const float s = win->current_scale;
    const int border = rounded(5 * s);
    const int width = static_cast<int>(400 * s + 0.5f);
    char request[256];
    safe_snprintf(request, sizeof request, buddy_wants_to_add_str, slot->name);
    unsigned char wrapped[512];
    put_small_colored_text_in_box_zoomed(c_blue1, bytes(request), static_cast<int>(std::strlen(request)),
                                         width - 2 * border, wrapped, sizeof wrapped, s);
    slot->text = reinterpret_cast<const char *>(wrapped);
    const int small_line = get_line_height(win->font_category, win->current_scale_small);
    // Two small lines are reserved for the text. With a border of 5 and a line of 15, y0 is 15 +
    // 30 = 45; the buttons then go to 45 + 15 + 10 = 70 with a checkbox, or to 55 without one.
    const int y0 = 3 * border + 2 * small_line;
    int check_height = 0;
    if (slot->checkbox >= 0) {
        widget_resize(win->window_id, static_cast<uint32_t>(slot->checkbox), static_cast<uint16_t>(small_line),
                      static_cast<uint16_t>(small_line));
        widget_move(win->window_id, static_cast<uint32_t>(slot->checkbox), static_cast<uint16_t>(border),
                    static_cast<uint16_t>(y0));
        widget_set_size(win->window_id, 101, win->current_scale_small);
        widget_move(win->window_id, 101, static_cast<uint16_t>(small_line + 2 * border), static_cast<uint16_t>(y0));
        check_height = small_line;
    }
    const int y1 = y0 + check_height + 2 * border;
    button_resize(win->window_id, 102, 0, 0, s);
    button_resize(win->window_id, 103, 0, 0, s);
    const int yes_width = std::max(0, widget_get_width(win->window_id, 102));
    const int no_width = std::max(0, widget_get_width(win->window_id, 103));
    // Yes is centred in the left half and No in the right. At width 400, buttons 60 wide go to x =
    // 70 and x = 270; max keeps a button wider than its half from getting a negative position.
    widget_move(win->window_id, 102, static_cast<uint16_t>(std::max(0, (width / 2 - yes_width) / 2)),
                static_cast<uint16_t>(y1));
    widget_move(win->window_id, 103, static_cast<uint16_t>(width / 2 + std::max(0, (width / 2 - no_width) / 2)),
                static_cast<uint16_t>(y1));
    resize_window(win->window_id, width, y1 + std::max(0, widget_get_height(win->window_id, 102)) + border);
    return 1;
}

void open_request_dialog(const char *name)
{
    // Takes the first free slot. Nothing is written to it until the window exists, so a failed
    // creation leaves it free.
    accept_slot *slot = std::find_if(std::begin(accept_windows), std::end(accept_windows),
                                     [](const accept_slot &s) { return s.window_id < 0; });
    const window_info *buddy = window_from_id(buddy_win);
    if (slot == std::end(accept_windows) || buddy == nullptr)
        return;   // at most 100 dialogs at once: the request is dropped
    const int win_id = create_window(buddy_accept_str, buddy_win, 0, dialog_x(buddy), dialog_y(buddy), 0, 0,
                                     REQUEST_FLAGS);
    window_info *win = window_from_id(win_id);
    if (win == nullptr)
        return;
    // The id must be stored before the layout call at the end, because ui_scale_accept_handler
    // finds the slot through it. The name is copied because the caller frees its string.
    slot->window_id = win_id;
    safe_strncpy(slot->name, name, sizeof slot->name);
    set_window_custom_scale(win_id, BUDDY_WINDOW);
    set_window_handlers(win_id, {.display = display_accept_buddy_handler, .ui_scale = ui_scale_accept_handler});
    const float s = win->current_scale;
    // A name that is already in the list gets no checkbox; checkbox then stays -1, which the
    // layout and the answer both test.
    if (!is_in_buddylist(slot->name)) {
        slot->checkbox = static_cast<int>(checkbox_add_extended(win_id, next_widget_id(), nullptr, 0, 0, 1, 1, 0, s,
                                                                &slot->checked));
        const uint32_t label = label_add_extended(win_id, 101, nullptr, 0, 0, 0, s, buddy_add_to_list_str);
        widget_set_OnClick(win_id, label, click_accept_checkbox_label);
    }
    // The widgets start at the origin with placeholder sizes, and ui_scale_accept_handler below
    // places them.
    const uint32_t yes = button_add_extended(win_id, 102, nullptr, 0, 0, 0, 0, 0, s, yes_str);
    const uint32_t no = button_add_extended(win_id, 103, nullptr, 0, 0, 0, 0, 0, s, no_str);
    widget_set_OnClick(win_id, yes, click_accept_yes);
    widget_set_OnClick(win_id, no, click_accept_no);
    ui_scale_accept_handler(win);
    select_window(win_id);
}

// The buddy window.

int ui_scale_buddy_handler(window_info *win)
{
    // Lays out the whole window again: when it is created, when its scale or font changes, and
    // when a wider name arrives.
    const float s = win->current_scale;
    const int h = static_cast<int>(win->default_font_len_y + 4 * s);
    buddy_border_space = static_cast<int>(5 * s + 0.5f);
    buddy_name_step_y = std::max(1, get_line_height(win->font_category, win->current_scale_small));
    // A width passed in by buddy_window_name_added saves measuring the list. It is cleared right
    // after use, so the next layout measures again and can also shrink the window.
    max_buddy_name_width = new_max_buddy_name_width != 0 ? new_max_buddy_name_width : widest_name(win);
    new_max_buddy_name_width = 0;
    const int small_widest = win->small_font_max_len_x;
    // The width is the largest of three needs: the longest name beside the scrollbar, the text of
    // the Add button, and the request marker.
    int width = max_buddy_name_width + win->box_size + 2 * buddy_border_space;
    width = std::max(width, text_width(buddy_add_str, win->font_category, s) + 2 * buddy_border_space);
    const int request_width = text_width(buddy_request_str, win->font_category, win->current_scale_small);
    width = std::max(width, request_width + 3 * small_widest + win->box_size);
    // With a width of 200, text 60 wide, a widest character of 10 and a corner box of 20, the
    // marker starts at 200 - 80 - 20 = 100. The third character width in the minimum above keeps
    // the marker's slanted left end from going below x = 0.
    request_box_start_x = width - (request_width + 2 * small_widest) - win->box_size;
    const int height = VISIBLE_ROWS * buddy_name_step_y + h + 2 * buddy_border_space;
    resize_window(win->window_id, width, height);
    button_resize(win->window_id, buddy_button_id, static_cast<uint16_t>(width), static_cast<uint16_t>(h), s);
    // The button fills the bottom strip. The scrollbar runs down the right edge from below the
    // corner box to the top of that strip.
    widget_move(win->window_id, buddy_button_id, 0, static_cast<uint16_t>(height - h));
    widget_resize(win->window_id, buddy_scroll_id, static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(std::max(0, height - win->box_size - h)));
    widget_move(win->window_id, buddy_scroll_id, static_cast<uint16_t>(width - win->box_size),
                static_cast<uint16_t>(win->box_size));
    // The add and change dialogs have no scale handler of their own, so they are closed here and
    // built at the new size when they are next opened.
    destroy_dialog(buddy_add_win);
    destroy_dialog(buddy_change_win);
    vscrollbar_set_bar_len(win->window_id, buddy_scroll_id, occupied_rows());
    return 1;
}

int change_buddy_font_handler(window_info *win, font_cat cat)
{
    // Only a change of the interface font affects the sizes in this window.
    if (cat != UI_FONT)
        return 0;
    ui_scale_buddy_handler(win);
    return 1;
}

int display_buddy_handler(window_info *win)
{
    // Sorting comes first so that the rows drawn here are the ones click_buddy_handler later finds
    // at the same index.
    sort_buddy_list();
    const int first = std::max(0, vscrollbar_get_pos(win->window_id, buddy_scroll_id));
    int y = buddy_border_space;
    for (int i = first; i < first + VISIBLE_ROWS && i < MAX_BUDDY; ++i, y += buddy_name_step_y)
        if (buddy_list[i].type != BUDDY_EMPTY)
            draw_small(win, buddy_border_space, y, buddy_list[i].name, type_colour(buddy_list[i].type));
    if (buddy_requests_pending()) {
        const int widest = win->small_font_max_len_x;
        const int line = get_line_height(win->font_category, win->current_scale_small);
        // Texturing is switched off for the plain outline and on again before the text, which
        // needs the font texture.
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.3f, 1.0f, 0.3f);
        glBegin(GL_LINE_LOOP);
        // The four corners form a tab at the top edge: its left side slants in by one character
        // width and its right side stops short of the corner box.
        glVertex2i(request_box_start_x - widest, 0);
        glVertex2i(request_box_start_x, line + 1);
        glVertex2i(win->len_x - win->box_size - 1, line + 1);
        glVertex2i(win->len_x - win->box_size - 1, 0);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        draw_small(win, request_box_start_x + widest, 0, buddy_request_str, {0.3f, 1.0f, 0.3f});
    }
    // Puts the interface colour back, so that the green of the marker does not tint what is drawn
    // next.
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    return 1;
}

int click_buddy_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (flags & CLICK_WHEEL_UP) {
        vscrollbar_scroll_up(win->window_id, buddy_scroll_id);
        return 1;
    }
    if (flags & CLICK_WHEEL_DOWN) {
        vscrollbar_scroll_down(win->window_id, buddy_scroll_id);
        return 1;
    }
    // Clicks without one of the three buttons, or in the scrollbar's column, are left unhandled.
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)) || mx > win->len_x - win->box_size)
        return 0;
    const int y = my - buddy_border_space;
    const int small_line = get_line_height(win->font_category, win->current_scale_small);
    // Tested before the rows because the marker overlaps the top of the list; while requests wait,
    // a click there opens them and not the buddy underneath.
    if (buddy_requests_pending() && mx > request_box_start_x && mx < win->len_x - win->box_size && y >= 1 &&
        y <= small_line) {
        // One click opens dialogs for all the waiting requests. Each name taken from the queue
        // belongs to this loop, which frees it once the dialog has its own copy.
        while (char *name = take_buddy_request()) {
            open_request_dialog(name);
            std::free(name);
        }
        return 1;
    }
    // Needed before the division, which truncates towards zero: -3 / 15 is 0, so a click in the
    // top border would otherwise hit the first row.
    if (y < 0)
        return 0;
    const int row = y / buddy_name_step_y;
    if (row >= VISIBLE_ROWS)
        return 0;
    // With a border of 5, a step of 15 and the list scrolled by 4, a click at my = 50 gives y =
    // 45, row 3 and so index 7.
    const int index = std::max(0, vscrollbar_get_pos(win->window_id, buddy_scroll_id)) + row;
    if (index >= MAX_BUDDY || buddy_list[index].type == BUDDY_EMPTY || buddy_list[index].name[0] == '\0')
        return 0;
    const buddy_entry &entry = buddy_list[index];
    if (flags & CLICK_RIGHT) {
        // Right click with either Ctrl bit deletes at once, without a dialog; without Ctrl it
        // opens the change dialog.
        if (flags & CTRL_BITS)
            send_buddy_command("#del_buddy", entry.name);
        else
            open_change_dialog(entry);
    } else if (entry.type != BUDDY_OFFLINE) {
        // Slash, name, space and terminator need BUDDY_NAME_MAX + 3 bytes, so the longest name
        // fits.
        char line[BUDDY_NAME_MAX + 4];
        safe_snprintf(line, sizeof line, "/%s ", entry.name);
        // Cleared before pasting, so the new "/name " replaces what was typed and is not added to
        // it.
        buddy_input_line.clear();
        buddy_input_line.paste(bytes(line));
    }
    return 1;
}

int click_add_button(wl *, int, int, uint32_t)
{
    display_buddy_add();
    return 1;
}

} // namespace

buddy_input_line_table buddy_input_line = {clear_input_line, paste_in_input_field};

int send_buddy_text(const char *text)
{
    // The message is one type byte followed by the text without a terminator, so its length is
    // what marks the end: at most 254 bytes.
    std::string message(1, static_cast<char>(client_msg::SEND_RAW_TEXT));
    message.append(text, strnlen(text, COMMAND_MAX));
    return my_tcp_send(bytes(message.c_str()), static_cast<int>(message.size()));
}

int send_buddy_command(const char *command, const char *name)
{
    char text[COMMAND_MAX + 1];
    // For example "#add_buddy" and "Bob" give 14 characters, sent as 15 bytes with the type byte.
    safe_snprintf(text, sizeof text, "%s %s", command, name);
    return send_buddy_text(text);
}

void display_buddy()
{
    // The window is created once; later calls show or hide it. The second test covers an id that
    // no longer names a window, and a new one is then created.
    if (get_id_MW(BUDDY_WINDOW) >= 0 && window_from_id(get_id_MW(BUDDY_WINDOW)) != nullptr) {
        toggle_window(get_id_MW(BUDDY_WINDOW));
        return;
    }
    const int parent = not_on_top_now(BUDDY_WINDOW) ? buddy_window_parent() : -1;
    buddy_win = create_window(win_buddy, parent, 0, get_pos_x_MW(BUDDY_WINDOW), get_pos_y_MW(BUDDY_WINDOW), 0, 0,
                              DIALOG_FLAGS);
    window_info *win = window_from_id(buddy_win);
    if (win == nullptr) {
        buddy_win = -1;
        return;
    }
    // Recorded in the managed row so that the next call finds this window and toggles it.
    set_id_MW(BUDDY_WINDOW, buddy_win);
    set_window_custom_scale(buddy_win, BUDDY_WINDOW);
    set_window_handlers(buddy_win, {
        .display = display_buddy_handler,
        .click = click_buddy_handler,
        .ui_scale = ui_scale_buddy_handler,
        .font_change = change_buddy_font_handler,
    });
    // Scrollbar and button start without a size. Both ids must be set before
    // ui_scale_buddy_handler runs below, since it places the widgets through them.
    buddy_scroll_id = vscrollbar_add_extended(buddy_win, next_widget_id(), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0);
    buddy_button_id = button_add_extended(buddy_win, next_widget_id(), nullptr, 0, 0, 0, 0,
                                          BUTTON_SQUARE | BUTTON_VCENTER_CONTENT, win->current_scale, buddy_add_str);
    widget_set_OnClick(buddy_win, buddy_button_id, click_add_button);
    ui_scale_buddy_handler(win);
    check_proportional_move(BUDDY_WINDOW);
}

int display_buddy_add()
{
    // An existing dialog is shown or hidden, and the name is emptied in both cases, so it comes
    // back with a blank field. The result is the window's id, or -1 if there is no buddy window or
    // creation fails.
    if (buddy_add_win >= 0 && window_from_id(buddy_add_win) != nullptr) {
        toggle_window(buddy_add_win);
        std::memset(buddy_name_buffer, 0, sizeof buddy_name_buffer);
        return buddy_add_win;
    }
    const window_info *buddy = window_from_id(buddy_win);
    if (buddy == nullptr)
        return -1;
    buddy_add_win = create_window(buddy_add_str, buddy_win, 0, dialog_x(buddy), dialog_y(buddy), 0, 0, DIALOG_FLAGS);
    window_info *win = window_from_id(buddy_add_win);
    if (win == nullptr) {
        buddy_add_win = -1;
        return -1;
    }
    set_window_custom_scale(buddy_add_win, BUDDY_WINDOW);
    set_window_handlers(buddy_add_win, {.post_display = display_dialog_help});
    const float s = win->current_scale;
    const int border = buddy_border_space;
    const uint32_t label = label_add_extended(buddy_add_win, 100, nullptr, static_cast<uint16_t>(border),
                                              static_cast<uint16_t>(border), 0, s, buddy_name_str);
    const int label_width = widget_get_width(buddy_add_win, label);
    const int field_width = 16 * get_avg_char_width_zoom(win->font_category, s);
    const int field_height = border + win->default_font_len_y;
    // The field writes straight into buddy_name_buffer and is given its size as the limit.
    const int field = pword_field_add_extended(buddy_add_win, 101, nullptr, static_cast<uint16_t>(label_width + 2 * border),
                                               static_cast<uint16_t>(border), static_cast<uint16_t>(field_width),
                                               static_cast<uint16_t>(field_height), P_TEXT, s, buddy_name_buffer,
                                               sizeof buddy_name_buffer);
    widget_set_OnMouseover(buddy_add_win, label, name_onmouseover_handler);
    if (field >= 0) {
        widget_set_OnMouseover(buddy_add_win, static_cast<uint32_t>(field), name_onmouseover_handler);
        widget_set_OnKey(buddy_add_win, static_cast<uint32_t>(field), name_input_keypress_handler);
    }
    const uint32_t button = button_add_extended(buddy_add_win, 102, nullptr, 0, 0, 0, 0, 0, s, buddy_add_str);
    widget_set_OnClick(buddy_add_win, button, click_add_buddy_handler);
    const int width = 3 * border + label_width + field_width + win->box_size;
    const int button_height = std::max(0, widget_get_height(buddy_add_win, button));
    // The button's y is the field's bottom plus one border: with a border of 5 and a font height
    // of 18 the field spans 5 to 28 and the button starts at 33.
    widget_move(buddy_add_win, button,
                static_cast<uint16_t>(std::max(0, (width - widget_get_width(buddy_add_win, button)) / 2)),
                static_cast<uint16_t>(3 * border + win->default_font_len_y));
    resize_window(buddy_add_win, width, 3 * border + field_height + button_height);
    return buddy_add_win;
}

void buddy_window_name_added(const char *name)
{
    const window_info *win = window_from_id(buddy_win);
    if (win == nullptr || !get_show_window(buddy_win))
        return;
    // Only a name wider than the current column causes a new layout, and a hidden window is left
    // alone.
    const int width = text_width(name, win->font_category, win->current_scale_small);
    if (width > max_buddy_name_width) {
        new_max_buddy_name_width = width;
        ui_scale_buddy_handler(window_from_id(buddy_win));
    }
}

void buddy_window_count_changed()
{
    if (window_from_id(buddy_win) != nullptr && get_show_window(buddy_win))
        vscrollbar_set_bar_len(buddy_win, buddy_scroll_id, occupied_rows());
}

int buddy_window_parent() { return layout.game_root_win; }

void set_buddy_name_buffer(const char *name)
{
    safe_strncpy(reinterpret_cast<char *>(buddy_name_buffer), name, sizeof buddy_name_buffer);
}

int buddy_add_typed()
{
    // Read before the call, because add_typed_buddy empties the buffer after sending.
    const int had_name = buddy_name_buffer[0] != '\0';
    add_typed_buddy();
    return had_name;
}

void set_buddy_change_type(int value)
{
    // Does nothing for a dialog without a selector.
    if (buddy_type_input_id >= 0)
        multiselect_set_selected(buddy_change_win, static_cast<uint32_t>(buddy_type_input_id), value);
}
void set_buddy_delete(int value) { buddy_delete = value; }
int buddy_change_window() { return buddy_change_win; }
int buddy_change_has_selector() { return buddy_type_input_id >= 0; }
// The handler ignores its arguments, so null and zeros can stand for a real click.
int buddy_change_confirm() { return click_change_buddy_handler(nullptr, 0, 0, 0); }

int buddy_request_dialogs(char names[][BUDDY_NAME_MAX + 1], int *has_checkbox, int max)
{
    // Both arrays need room for max entries. Names come in slot order, which need not be the order
    // in which the requests arrived.
    int n = 0;
    for (const accept_slot &slot : accept_windows) {
        if (slot.window_id < 0 || n >= max)
            continue;
        safe_strncpy(names[n], slot.name, BUDDY_NAME_MAX + 1);
        has_checkbox[n] = slot.checkbox >= 0;
        ++n;
    }
    return n;
}

int answer_buddy_request(const char *name, int yes, int add_to_list)
{
    for (accept_slot &slot : accept_windows) {
        if (slot.window_id < 0 || std::strcmp(slot.name, name) != 0)
            continue;
        // answer_slot ignores this value when the dialog has no checkbox, so add_to_list has no
        // effect for a name already in the list. The result is 0 when no open dialog carries the
        // name.
        slot.checked = add_to_list;
        return answer_slot(&slot, yes != 0);
    }
    return 0;
}

void reset_buddy_window_state()
{
    // Forgets the ids without destroying a window, and drops half-typed names and ticks along with
    // them.
    for (accept_slot &slot : accept_windows)
        free_slot(slot);
    buddy_add_win = buddy_change_win = -1;
    buddy_win = -1;
    buddy_type_input_id = -1;
    buddy_delete = 0;
    max_buddy_name_width = new_max_buddy_name_width = 0;
    std::memset(buddy_name_buffer, 0, sizeof buddy_name_buffer);
}
