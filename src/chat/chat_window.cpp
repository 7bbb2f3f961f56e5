// The movable "Chat" window of the chat-window mode: twelve tab slots, each a text field over the whole
// display buffer filtered to one channel kind, their wrapped line counts, the shared scroll bar, the
// yellow labels of tabs with unread lines, and the layout with the input line below.
#include "chat/chat.h"

#include "chat/console.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/qdconfig.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <algorithm>
#include <string>
#include <vector>

// Slot 0 is given to "All" by create_chat_window, the others are filled by add_chat_tab. A slot
// outlives its tab: `open` tells whether tab_id, chan_nr and nr_lines describe a live tab, while
// out_id is set by init_chat_channels and stays with the slot.
chat_channel channels[MAX_CHAT_TABS];
// An index into channels, not a position in the row of labels. It is -1 until create_chat_window
// has run, which is what visible_slot_valid guards against.
int active_tab = -1;

namespace {

constexpr int MW_CHAT = 23;
constexpr uint32_t CHAT_TABCOLLECTION_ID = 20;
constexpr uint32_t CHAT_SCROLL_ID = 15;
constexpr uint32_t CHAT_INPUT_ID = 19;
// The text field of slot i has the id 21 + i, so slot 3 uses 24.
constexpr int FIRST_OUT_ID = 21;
constexpr float TAB_LABEL_SIZE = 0.785f;
constexpr size_t MAX_TITLE = 63;

// Set while the client itself frees a tab (the server's list no longer names its channel, or the tab bar's
// cross already asked to leave): the tab's window goes, but no leave request is sent for it.
bool freeing_tab = false;
// Set when the scroll position, the visible tab, the font or the line counts change.
// display_chat_handler clears it once the text field has been moved to the matching line.
int text_changed = 1;
int current_line = 0;
int nr_displayed_lines = 0;
// The width lines are wrapped to. rewrap_message and find_line_nr are both given this value; if
// they differed, a scroll position would no longer point at the line the counts imply.
int chat_win_text_width = 500;
int chat_out_text_height = 0;
int CLOSE_SIZE = 20;
int CHAT_WIN_SCROLL_WIDTH = 20;
int CHAT_WIN_TAG_HEIGHT = 20;

int chat_win() { return get_id_MW(MW_CHAT); }
bool window_exists() { return window_from_id(chat_win()) != nullptr; }

int h(int lines) { return get_text_height(lines, CHAT_FONT, 1.0f); }

// Tells whether a kind has a tab of its own. For a false answer update_chat_window counts the
// lines in every open tab instead. Kinds not named in the switch, the numbered channels among
// them, are separate whatever the options say.
bool separate_kind(uint8_t kind)
{
    switch (kind) {
    case CHAT_LOCAL: return local_chat_separate != 0;
    case CHAT_PERSONAL: return false;
    case CHAT_GUILD: return guild_chat_separate != 0;
    case CHAT_SERVER: return server_chat_separate != 0;
    case CHAT_MOD: return mod_chat_separate != 0;
    case CHAT_SPECIAL_PM:
    case CHAT_ALL: return false;
    default: return true;
    }
}

bool visible_slot_valid() { return active_tab >= 0 && active_tab < MAX_CHAT_TABS; }

bool visible_is_all() { return visible_slot_valid() && channels[active_tab].chan_nr == CHAT_ALL; }

// Takes the number of lines above the last screenful, which serves as both the length of the bar
// and its position, so the bar ends up at its end. With 30 lines and 8 shown that is 22; with 5
// lines and 8 shown the -3 becomes 0 and there is nothing to scroll.
void set_scroll(int lines)
{
    const int at = std::max(0, lines);
    vscrollbar_set_bar_len(chat_win(), CHAT_SCROLL_ID, at);
    vscrollbar_set_pos(chat_win(), CHAT_SCROLL_ID, at);
}

// The visible tab follows its newest line.
void scroll_visible_to_end()
{
    if (!visible_slot_valid())
        return;
    set_scroll(channels[active_tab].nr_lines - nr_displayed_lines);
    text_changed = 1;
    current_line = channels[active_tab].nr_lines;
}

// Without yellow, -1 is passed for all three components, the same triple switch_to_chat_tab uses
// to take the mark off a tab that is being read.
void set_label_yellow(int slot, bool yellow)
{
    const float r = yellow ? 1.0f : -1.0f, g = yellow ? 1.0f : -1.0f, b = yellow ? 0.0f : -1.0f;
    tab_set_label_color_by_id(chat_win(), CHAT_TABCOLLECTION_ID, channels[slot].tab_id, r, g, b);
}

bool console_shown() { return get_show_window(layout.console_root_win) != 0; }

void count_in_slot_zero(int n, int highlight)
{
    channels[0].nr_lines += n;
    if (active_tab == 0)
        set_scroll(channels[0].nr_lines - nr_displayed_lines);
    else if (highlight)
        set_label_yellow(0, true);
}

// The returned pointer belongs to `buffer`, so the caller's string must live until the title has
// been used and must not be changed before that. A kind without a label gives an empty title, not
// a null pointer.
const char *title_of(uint8_t kind, std::string &buffer)
{
    const channel_name_entry *label = tab_label(kind);
    buffer = label != nullptr ? label->name.substr(0, MAX_TITLE) : std::string();
    return buffer.c_str();
}

// Each tab's field is laid over the same display_text_buffer and differs only in its filter, so a
// new message needs no copying into tabs, just new line counts. The field is 8 wider than the
// wrapping width.
void make_tab_view(int slot, int content_window, int filter)
{
    if (window_info *content = window_from_id(content_window)) {
        content->flags |= WINDOW_CLICK_TRANSPARENT;
        set_window_min_size(content_window, 0, 0);
    }
    text_field_add_extended(content_window, static_cast<uint32_t>(channels[slot].out_id), nullptr, 0, 0,
                            static_cast<uint16_t>(chat_win_text_width + 8),
                            static_cast<uint16_t>(chat_out_text_height + 8), 0, CHAT_FONT, 1.0f, display_text_buffer, DISPLAY_TEXT_BUFFER_SIZE,
                            static_cast<uint8_t>(filter), 4, 4);
}

// Closed slots are skipped, so an id left over in one cannot match. The result is -1 when no open
// tab has this window.
int slot_of_window(int tab_id)
{
    for (int i = 0; i < MAX_CHAT_TABS; ++i)
        if (channels[i].open && channels[i].tab_id == tab_id)
            return i;
    return -1;
}

// Slot and position part ways once a tab goes: with slots 0 to 3 open, removing slot 1 leaves
// three tabs, and the tab in slot 3 can no longer be at position 3. Stepping through tabs must
// therefore convert between the two.
int collection_position(int slot)
{
    return tab_collection_get_tab_nr(chat_win(), CHAT_TABCOLLECTION_ID, channels[slot].tab_id);
}

const tab_collection_data *collection()
{
    // The type is compared before the cast because widget_info carries no type of its own; a
    // widget of another kind under this id yields a null pointer.
    const wl *w = widget_find(chat_win(), CHAT_TABCOLLECTION_ID);
    return w != nullptr && w->type == &tab_collection_type ? static_cast<const tab_collection_data *>(w->widget_info)
                                                            : nullptr;
}

int collection_size()
{
    const tab_collection_data *tc = collection();
    return tc != nullptr ? tc->nr_tabs : 0;
}

// The inverse of collection_position. The content_id of a tab is the window id kept in tab_id,
// which links the two tables. Positions outside 0 to nr_tabs - 1 give -1, so callers may pass the
// neighbour of an end without checking.
int slot_at_position(int position)
{
    const tab_collection_data *tc = collection();
    if (tc == nullptr || position < 0 || position >= tc->nr_tabs)
        return -1;
    return slot_of_window(tc->tabs[static_cast<size_t>(position)].content_id);
}

// The leave request of a numbered channel whose tab was closed.
void leave_channel(uint8_t kind)
{
    // Only numbered channels can be left. The kind is no channel number but an offset into
    // active_channels: if the second entry holds 6, closing CHAT_CHANNEL1 + 1 sends "#lc 6".
    if (kind < CHAT_CHANNEL1 || kind >= CHAT_CHANNEL1 + MAX_ACTIVE_CHANNELS)
        return;
    const std::string line = "#lc " + std::to_string(active_channels[kind - CHAT_CHANNEL1]);
    send_text_message(client_msg::SEND_RAW_TEXT, line.c_str(), static_cast<int>(line.size()));
}

// Destroy handler of the windows made by add_chat_tab. It finds its slot by window id, so tab_id
// must still be set when it runs. The slot is not released here; remove_chat_tab does that.
int close_channel(window_info *win)
{
    const int slot = win != nullptr ? slot_of_window(win->window_id) : -1;
    if (slot < 0) {
        log_error(__FILE__, __LINE__, "Trying to close non-existant channel\n");
        return 0;
    }
    const uint8_t kind = channels[slot].chan_nr;
    // Once the server's list has dropped the channel, its slot may already hold another channel, which a
    // request made now would leave.
    if (!freeing_tab)
        leave_channel(kind);
    if (window_from_id(tab_bar_win) != nullptr)
        remove_tab_button(kind);
    return 1;
}

// Turns the scroll position into a place in the buffer, but only after a change, so an idle window
// does not search the messages on each draw. find_line_nr gets the tab's kind because position 10
// means the tenth line after the first of that kind's view, not of the whole buffer.
int display_chat_handler(window_info *win)
{
    if (text_changed && visible_slot_valid()) {
        const int position = std::max(0, vscrollbar_get_pos(win->window_id, CHAT_SCROLL_ID));
        int msg = 0, offset = 0;
        find_line_nr(channels[active_tab].nr_lines, position, channels[active_tab].chan_nr, &msg, &offset, CHAT_FONT,
                     1.0f, chat_win_text_width);
        text_field_set_buf_pos(channels[active_tab].tab_id, static_cast<uint32_t>(channels[active_tab].out_id), msg,
                               offset);
        text_changed = 0;
    }
    // There is one input field for all chat views. Whichever window held it last, drawing this one
    // brings it here.
    if (input_widget != nullptr && input_widget->window_id != win->window_id)
        input_widget_move_to_win(win->window_id);
    return 1;
}

int chat_scroll_moved(wl *widget)
{
    // Click and drag both end here. A bar that has not moved leaves text_changed alone, which
    // saves the search in display_chat_handler.
    const int position = vscrollbar_get_pos(widget->window_id, widget->id);
    if (position != current_line) {
        current_line = position;
        text_changed = 1;
    }
    return 0;
}

int chat_scroll_click(wl *widget, int, int, uint32_t) { return chat_scroll_moved(widget); }
int chat_scroll_drag(wl *widget, int, int, uint32_t, int, int) { return chat_scroll_moved(widget); }

int change_chat_font_handler(window_info *, font_cat cat)
{
    if (cat != CHAT_FONT)
        return 0;
    text_changed = 1;
    return 1;
}

int ui_scale_chat_handler(window_info *win)
{
    // These three sizes must be set before resize_window below, since resize_chat_handler lays
    // everything out from them.
    CHAT_WIN_TAG_HEIGHT = tab_collection_calc_tab_height(win->font_category, win->current_scale * TAB_LABEL_SIZE);
    // Adding 0.5 before the cast rounds to the nearest whole number: a scale of 1.33 gives 26.6,
    // then 27.1, then 27.
    CHAT_WIN_SCROLL_WIDTH = static_cast<int>(20 * win->current_scale + 0.5f);
    CLOSE_SIZE = win->box_size;
    widget_set_size(win->window_id, CHAT_TABCOLLECTION_ID, win->current_scale * TAB_LABEL_SIZE);
    widget_resize(win->window_id, CHAT_TABCOLLECTION_ID, static_cast<uint16_t>(win->len_x),
                  static_cast<uint16_t>(win->len_y));
    // The tabs' windows stand below the row of labels.
    tab_collection_move(widget_find(win->window_id, CHAT_TABCOLLECTION_ID), 4, CHAT_WIN_TAG_HEIGHT + 4);
    resize_window(win->window_id, win->len_x, win->len_y);
    return 1;
}

void create_chat_window()
{
    // At a font scale of 1 with a scroll bar of 20 this is 500 + 20 + 16 = 536.
    // resize_chat_handler subtracts the same 20 and 16 and gets back a wrapping width of 500, so
    // the two formulas must be changed together.
    const int width = static_cast<int>(500 * font_scales[CHAT_FONT]) + CHAT_WIN_SCROLL_WIDTH + 16;
    const int input_height = h(3) + 8;
    chat_out_text_height = h(8);
    const int height = input_height + h(8) + 20 + CHAT_WIN_TAG_HEIGHT;
    nr_displayed_lines = get_max_nr_lines(h(8), CHAT_FONT, 1.0f);

    constexpr uint32_t flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                               WINDOW_DRAGGABLE | WINDOW_RESIZEABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                               WINDOW_USE_UI_SCALE | WINDOW_CLICK_TRANSPARENT | WINDOW_ALPHA_BORDER |
                               WINDOW_SWITCHABLE_OPAQUE;
    const int id = create_window("Chat", layout.game_root_win, 0, get_pos_x_MW(MW_CHAT), get_pos_y_MW(MW_CHAT),
                                 width, height, flags);
    window_info *win = window_from_id(id);
    if (win == nullptr)
        return;
    // The id has to be stored before the layout below: the recount at its end reaches the window
    // through chat_win(), and without a stored id it would find no window to work on.
    set_id_MW(MW_CHAT, id);
    set_window_custom_scale(id, MW_CHAT);
    set_window_handlers(id, {
        .display = display_chat_handler,
        .resize = resize_chat_handler,
        .close = close_chat_handler,
        .ui_scale = ui_scale_chat_handler,
        .font_change = change_chat_font_handler,
    });

    // The height is held at 0 or more before the cast, because a negative number turned into
    // uint16_t would become a huge one, -1 giving 65535. The layout code does the same wherever a
    // subtraction feeds a size.
    vscrollbar_add_extended(id, CHAT_SCROLL_ID, nullptr, static_cast<uint16_t>(width - CHAT_WIN_SCROLL_WIDTH),
                            static_cast<uint16_t>(CLOSE_SIZE), static_cast<uint16_t>(CHAT_WIN_SCROLL_WIDTH),
                            static_cast<uint16_t>(std::max(0, height - 2 * CLOSE_SIZE)), 0, 1.0f, 0, 1, 0);
    widget_set_OnClick(id, CHAT_SCROLL_ID, chat_scroll_click);
    widget_set_OnDrag(id, CHAT_SCROLL_ID, chat_scroll_drag);

    tab_collection_add_extended(id, CHAT_TABCOLLECTION_ID, nullptr, 4, 4, 508,
                                static_cast<uint16_t>(h(8) + 8 + CHAT_WIN_TAG_HEIGHT), 0, TAB_LABEL_SIZE,
                                MAX_CHAT_TABS, 0);
    widget_set_OnClick(id, CHAT_TABCOLLECTION_ID, chat_tabs_click);
    std::string title;
    const int all = tab_add(id, CHAT_TABCOLLECTION_ID, title_of(CHAT_ALL, title), 0, 0, 0);
    channels[0].tab_id = all;
    channels[0].chan_nr = CHAT_ALL;
    channels[0].nr_lines = 0;
    channels[0].open = 1;
    active_tab = 0;
    // Unlike the tabs of add_chat_tab, this one gets no destroy handler, so close_channel never
    // sees "All" and no leave request can come from it.
    if (window_from_id(all) != nullptr) {
        window_from_id(all)->flags |= WINDOW_CLICK_TRANSPARENT;
        set_window_min_size(all, 0, 0);
        text_field_add_extended(all, static_cast<uint32_t>(channels[0].out_id), nullptr, 0, 0, 508,
                                static_cast<uint16_t>(h(8) + 8), 0, CHAT_FONT, 1.0f, display_text_buffer,
                                DISPLAY_TEXT_BUFFER_SIZE, CHAT_ALL, 4, 4);
    }

    // The input field may already exist from another chat view. It is then kept, with the text
    // typed so far, and display_chat_handler moves it over.
    if (input_widget == nullptr) {
        input_text_line.r = input_text_line.g = input_text_line.b = 1.0f;
        create_console_input(id, CHAT_INPUT_ID, 4, h(8) + 8 + CHAT_WIN_TAG_HEIGHT + 8, 508, input_height,
                             TEXT_FIELD_BORDER | TEXT_FIELD_EDITABLE | TEXT_FIELD_NO_KEYPRESS);
        set_console_input_onkey();
    }
    set_window_min_size(id, static_cast<int>(width * 0.5f), CHAT_WIN_TAG_HEIGHT + h(2) + h(5) + 28);
    // Called by hand once all widgets exist, because the sizes given above are provisional: this
    // applies the window's own scale and then runs the full layout and recount.
    ui_scale_chat_handler(win);
    check_proportional_move(MW_CHAT);
}

} // namespace

// Must run before the window is made, as create_chat_window and make_tab_view take the field ids
// from out_id. It clears every slot but closes no tab window.
void init_chat_channels()
{
    for (int i = 0; i < MAX_CHAT_TABS; ++i) {
        channels[i] = chat_channel{};
        channels[i].out_id = FIRST_OUT_ID + i;
    }
}

// Shows the window, making it on first use. A window that was hidden still has its tabs, yet its
// counts are taken anew, which also covers lines that came while it was away.
void display_chat()
{
    if (window_exists()) {
        // Drops the resize callback the input field brought along; in this window its size is set
        // by resize_chat_handler.
        if (input_widget != nullptr)
            input_widget->OnResize = {};
        show_window(chat_win());
        select_window(chat_win());
    } else {
        create_chat_window();
    }
    update_chat_win_buffers();
    input_widget_move_to_win(-1);
}

// Stacks labels and text above the input field and leaves the scroll bar on the right. The input
// field starts out three lines high: one line height, two line skips and 8 of padding.
int resize_chat_handler(window_info *win, int width, int height)
{
    const int lh = get_line_height(CHAT_FONT, 1.0f), s = get_line_skip(CHAT_FONT, 1.0f);
    int input_height = lh + 2 * s + 8;
    int collection_height = height - input_height - 12;
    int t = collection_height - CHAT_WIN_TAG_HEIGHT;
    int input_y = height - input_height - 4;
    // When eight lines plus 7 no longer fit above, the input gives up one line. With a line height
    // and skip of 18, labels of 20 and a height of 240, input is 62 and t is 146; since 151 >=
    // 146, input becomes 44, t 164 and input_y moves from 174 to 192. The lower edge stays at 236.
    if (lh + 7 * s + 7 >= t && s > 0) {
        input_height -= s;
        t += s;
        collection_height += s;
        input_y += s;
    }
    // Both values must be stored before update_chat_win_buffers at the end, which wraps with the
    // one and derives the number of visible lines from the other.
    chat_win_text_width = width - CHAT_WIN_SCROLL_WIDTH - 16;
    chat_out_text_height = t - 8;
    const int id = win->window_id;
    widget_resize(id, CHAT_SCROLL_ID, static_cast<uint16_t>(CHAT_WIN_SCROLL_WIDTH),
                  static_cast<uint16_t>(std::max(0, height - 2 * CLOSE_SIZE)));
    widget_move(id, CHAT_SCROLL_ID, static_cast<uint16_t>(std::max(0, width - CHAT_WIN_SCROLL_WIDTH)),
                static_cast<uint16_t>(CLOSE_SIZE));
    const uint16_t inner_width = static_cast<uint16_t>(std::max(0, width - CHAT_WIN_SCROLL_WIDTH - 8));
    widget_resize(id, CHAT_TABCOLLECTION_ID, inner_width, static_cast<uint16_t>(std::max(0, collection_height)));
    // Every open tab is resized, not just the visible one, so switching needs no layout. Closed
    // slots have no window to resize.
    for (const chat_channel &slot : channels)
        if (slot.open)
            widget_resize(slot.tab_id, static_cast<uint32_t>(slot.out_id), inner_width,
                          static_cast<uint16_t>(std::max(0, t)));
    // The input field may be sitting in another window at this moment, whose layout must not be
    // disturbed.
    if (input_widget != nullptr && input_widget->window_id == id) {
        widget_resize_record(input_widget, inner_width, static_cast<uint16_t>(std::max(0, input_height)));
        widget_move(id, input_widget->id, 4, static_cast<uint16_t>(std::max(0, input_y)));
    }
    // A new width breaks lines elsewhere, so all the counts are stale and have to be taken again.
    update_chat_win_buffers();
    return 0;
}

// Takes the lowest free slot and returns its index, or -1 when all are in use. nr_lines is what
// the tab starts with, so the caller must not add those lines a second time.
int add_chat_tab(int nr_lines, uint8_t kind)
{
    int slot = -1;
    for (int i = 0; i < MAX_CHAT_TABS && slot < 0; ++i)
        if (!channels[i].open)
            slot = i;
    if (slot < 0)
        return -1;
    channels[slot].chan_nr = kind;
    channels[slot].open = 1;
    channels[slot].nr_lines = nr_lines;
    std::string title;
    const int content = tab_add(chat_win(), CHAT_TABCOLLECTION_ID, title_of(kind, title), 0, 1, 0);
    channels[slot].tab_id = content;
    if (window_from_id(content) != nullptr) {
        set_window_handlers(content, {.destroy = close_channel});
        make_tab_view(slot, content, kind);
    }
    // The new label is yellow unless "All" is in view, where the reader sees the line already.
    set_label_yellow(slot, !visible_is_all());
    return slot;
}

// Closes the tab first and clears the slot afterwards, because close_channel looks the slot up by
// tab_id while the tab is being closed. A kind without a tab changes nothing.
void remove_chat_tab(uint8_t kind)
{
    for (int i = 0; i < MAX_CHAT_TABS; ++i) {
        if (!channels[i].open || channels[i].chan_nr != kind)
            continue;
        const int position = collection_position(i);
        // A negative position means the collection no longer has the tab; only the slot is left to
        // be released.
        if (position >= 0) {
            // The flag is raised just around this call, so a tab closed in any other way still
            // sends its leave request.
            freeing_tab = true;
            tab_collection_close_tab(chat_win(), CHAT_TABCOLLECTION_ID, position);
            freeing_tab = false;
        }
        channels[i].tab_id = -1;
        channels[i].chan_nr = CHAT_ALL;
        channels[i].nr_lines = 0;
        channels[i].open = 0;
        return;
    }
}

// tab_id is the tab's window id, not a slot. already_selected is set when the collection has made
// the switch itself, as after a click; otherwise the selection is moved here so that label row and
// active_tab agree.
void switch_to_chat_tab(int tab_id, int already_selected)
{
    if (!already_selected)
        tab_collection_select_tab(chat_win(), CHAT_TABCOLLECTION_ID,
                                  tab_collection_get_tab_nr(chat_win(), CHAT_TABCOLLECTION_ID, tab_id));
    tab_set_label_color_by_id(chat_win(), CHAT_TABCOLLECTION_ID, tab_id, -1.0f, -1.0f, -1.0f);
    const int slot = slot_of_window(tab_id);
    if (slot < 0)
        log_error(__FILE__, __LINE__, "Trying to switch to non-existant channel");
    // An unknown window falls back to slot 0, "All", so active_tab is a valid index after each
    // call.
    active_tab = slot < 0 ? 0 : slot;
    current_line = std::max(0, channels[active_tab].nr_lines - nr_displayed_lines);
    set_scroll(current_line);
    text_changed = 1;
    const uint8_t kind = channels[active_tab].chan_nr;
    // Choosing a numbered tab also makes it the channel the player talks on. The server is sent
    // the kind itself, while current_channel keeps the offset from CHAT_CHANNEL1, 0 for the first.
    if (kind >= CHAT_CHANNEL1 && kind <= CHAT_CHANNEL3) {
        const unsigned char message[2] = {client_msg::SET_ACTIVE_CHANNEL, kind};
        my_tcp_send(message, 2);
        current_channel = static_cast<uint8_t>(kind - CHAT_CHANNEL1);
        recolour_messages(display_text_buffer);
    }
}

// Keeps the counts in step with one message. A kind without its own tab adds to every open tab; a
// separate kind adds to "All" and to its own tab, which is made here on its first line. With
// highlight 0 an existing tab's label is not turned yellow, which suits a recount.
void update_chat_window(text_message *msg, int highlight)
{
    if (msg == nullptr || !window_exists())
        return;
    // A deleted message counts as no lines, so it neither lengthens a tab nor, further down, opens
    // one.
    const int n = msg->deleted ? 0 : rewrap_message(msg, CHAT_FONT, 1.0f, chat_win_text_width, nullptr);
    const uint8_t kind = msg->chan_idx;
    if (!separate_kind(kind)) {
        for (chat_channel &slot : channels)
            if (slot.open)
                slot.nr_lines += n;
        scroll_visible_to_end();
        return;
    }
    // At most two tabs take a separate kind, "All" and its own, so the search ends at the second.
    // Finding fewer means that the kind's tab is missing.
    int matched = 0;
    for (int i = 0; i < MAX_CHAT_TABS && matched < 2; ++i) {
        chat_channel &slot = channels[i];
        if (!slot.open || (slot.chan_nr != kind && slot.chan_nr != CHAT_ALL))
            continue;
        ++matched;
        slot.nr_lines += n;
        if (i == active_tab)
            scroll_visible_to_end();
        else if (highlight && !visible_is_all() && slot.chan_nr != CHAT_ALL && !console_shown())
            set_label_yellow(i, true);
    }
    if (matched >= 2 || msg->deleted)
        return;
    // A kind without a label cannot be given a tab; its lines count in "All" alone.
    if (tab_label(kind) == nullptr)
        return;
    if (add_chat_tab(n, kind) < 0)
        count_in_slot_zero(n, highlight);
}

// Recounts everything by feeding each buffered message through update_chat_window again. The
// zeroing must come first, as that function only adds. Missing tabs are created on the way, and
// every message is wrapped anew, so this costs far more than a single update.
void update_chat_win_buffers()
{
    for (chat_channel &slot : channels)
        slot.nr_lines = 0;
    for (int i = 0; i <= last_message && i < DISPLAY_TEXT_BUFFER_SIZE; ++i)
        update_chat_window(&display_text_buffer[i], 0);
    // The messages above scrolled the bar using the old number of visible lines; with the new
    // number the end position is worked out once more.
    nr_displayed_lines = get_max_nr_lines(chat_out_text_height, CHAT_FONT, 1.0f);
    const int visible = visible_slot_valid() ? channels[active_tab].nr_lines : 0;
    current_line = std::max(0, visible - nr_displayed_lines);
    set_scroll(current_line);
    text_changed = 1;
}

// Resets counts and scroll bar only. The tabs stay open and the message buffer is not touched
// here.
void clear_chat_wins()
{
    for (chat_channel &slot : channels)
        slot.nr_lines = 0;
    set_scroll(0);
    current_line = 0;
    text_changed = 1;
}

void reset_tab_channel_colours()
{
    for (int i = 0; i < MAX_CHAT_TABS; ++i)
        if (channels[i].open)
            set_label_yellow(i, false);
}

void chat_window_next_tab()
{
    if (!visible_slot_valid())
        return;
    const int position = collection_position(active_tab);
    const int last = collection_size() - 1;
    // Steps in the order of the labels, not of the slots, and goes from the last label to slot 0.
    // With three tabs, position 2 equals last and leads to "All". A visible tab that has left the
    // collection also leads there.
    const int next = position == last || position < 0 ? 0 : slot_at_position(position + 1);
    if (next >= 0)
        switch_to_chat_tab(channels[next].tab_id, 0);
}

void chat_window_prev_tab()
{
    if (!visible_slot_valid())
        return;
    const int position = collection_position(active_tab);
    const int last = collection_size() - 1;
    // From "All" this goes round to the last label. A visible tab missing from the collection has
    // position -1, for which slot_at_position returns -1, and no switch happens.
    const int previous = active_tab == 0 ? slot_at_position(last) : slot_at_position(position - 1);
    if (previous >= 0)
        switch_to_chat_tab(channels[previous].tab_id, 0);
}

// The collection has already changed its selection by now, hence the 1 handed to
// switch_to_chat_tab. A click on the tab already in view returns 0 and so does not jump to the
// newest line.
int chat_tabs_click(wl *widget, int, int, uint32_t flags)
{
    const int selected = tab_collection_get_tab_id(widget->window_id, widget->id);
    if (!(flags & CLICK_RIGHT)) {
        if (visible_slot_valid() && channels[active_tab].tab_id == selected)
            return 0;
        switch_to_chat_tab(selected, 1);
        return 1;
    }
    const int slot = slot_of_window(selected);
    if (slot < 0)
        return 0;
    const uint8_t kind = channels[slot].chan_nr;
    // A right click opens the colour window for the channel's number, looked up in
    // active_channels, or for 0 if the tab is not a numbered channel.
    const bool numbered = kind >= CHAT_CHANNEL1 && kind <= CHAT_CHANNEL3;
    display_channel_color_win(numbered ? active_channels[kind - CHAT_CHANNEL1] : 0);
    return 1;
}

int close_chat_handler(window_info *)
{
    // With show/hide enabled the window is only hidden and keeps its tabs. Otherwise closing it
    // changes the windowed_chat option, so the player is left with another way of seeing the chat.
    if (enable_chat_show_hide) {
        hide_window(chat_win());
        set_chat_shown(0);
    } else {
        set_multiselect_var("windowed_chat", 1, 1);
    }
    return 1;
}
