// The tab bar of the tabbed chat mode: a borderless window of square buttons at the top left, two tools
// (the channel selection and the console), "All", and one button per channel kind with text of its own.
// The current button chooses the lines shown over the game window; the others turn yellow on unread text;
// numbered-channel buttons carry a close cross and the mark of the channel talked in.
#include "chat/chat.h"

#include "chat/console.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

// Each button is a record in a dense array, in the same order as on screen, and the kind in the
// record decides its handlers. display_tab_bar builds the window, sets the scale and adds the
// three fixed buttons at indexes 0 to 2; the switching code depends on that order. Clicks come in
// by widget, are mapped to an index, and end in switch_to_tab, which sets the colours and the
// filter and tells the server about a numbered channel. Removing a button shifts the records after
// it, so an index must not be kept across a removal.
chat_tab tabs[MAX_CHAT_TABS];
int tabs_in_use = 0;
// An index into tabs, not a kind; it is -1 for a moment while remove_tab_button hands over to
// "All".
int current_tab = 0;
int tab_bar_win = -1;

namespace {

constexpr float TOOL_R = 0.5f, TOOL_G = 0.75f, TOOL_B = 1.0f;
constexpr float CURRENT_R = 0.57f, CURRENT_G = 1.0f, CURRENT_B = 0.59f;
constexpr float HELP_ZOOM = 0.785f;

// Counts up and is not wound back on removal, so a stale id cannot come to mean a newer button.
int cur_button_id = 0;
// Doubles as the x position of the next button, since each one adds its width and a gap of one
// pixel.
int tab_bar_width = 0;
int tab_bar_height = 0;
float tab_bar_zoom = 0.75f;

bool is_tool(uint8_t kind) { return kind == CHAT_HISTORY || kind == CHAT_OPTIONS; }
// Relies on the three channel kinds being consecutive, as do the subtractions that index
// active_channels.
bool numbered(uint8_t kind) { return kind >= CHAT_CHANNEL1 && kind <= CHAT_CHANNEL3; }

void set_button_colour(int index, float r, float g, float b)
{
    widget_set_color(tab_bar_win, static_cast<uint32_t>(tabs[index].button), r, g, b);
}

void set_plain_colour(int index)
{
    if (is_tool(tabs[index].channel))
        set_button_colour(index, TOOL_R, TOOL_G, TOOL_B);
    else
        set_button_colour(index, gui_color.r, gui_color.g, gui_color.b);
}

// The index is looked up for each event, because removals shift it while the widget id stays the
// same. Gives -1 for null or for a widget without a record.
int record_of(const wl *widget)
{
    if (widget == nullptr)
        return -1;
    for (int i = 0; i < tabs_in_use; ++i)
        if (tabs[i].button == static_cast<int>(widget->id))
            return i;
    return -1;
}

// The close cross's margin and half size at the button's text size.
int cross_margin(const wl *w) { return static_cast<int>(2 * w->size + 0.5f); }
// At a text size of 0.75 the margin is 2 and the half size 4, so the cross fills pixels 2 to 10
// from the right edge and from the top.
int cross_half(const wl *w) { return static_cast<int>(5 * w->size + 0.5f); }

void play_click()
{
    add_sound_object(get_index_for_sound_type_name("Button Click"), 0, 0, 1);
}

// Meant for numbered kinds, as the kind becomes an index into active_channels.
void leave_channel_of(int index)
{
    // Copied because remove_tab_button overwrites or clears this record, and the kind is needed
    // once more after that.
    const uint8_t kind = tabs[index].channel;
    const std::string line = "#lc " + std::to_string(active_channels[kind - CHAT_CHANNEL1]);
    send_text_message(client_msg::SEND_RAW_TEXT, line.c_str(), static_cast<int>(line.size()));
    recolour_messages(display_text_buffer);
    remove_tab_button(kind);
    if (window_from_id(get_id_MW(23)) != nullptr)
        remove_chat_tab(kind);
}

void toggle_game_and_console()
{
    const int game = layout.game_root_win;
    if (get_show_window(layout.console_root_win)) {
        hide_window(layout.console_root_win);
        show_window(game);
    } else {
        hide_window(game);
        show_window(layout.console_root_win);
    }
}

// Lays the buttons out again from the left. Widths of 40, 50 and 30 give positions 0, 41 and 92
// and a bar 123 wide.
void place_buttons()
{
    tab_bar_width = 0;
    for (int i = 0; i < tabs_in_use; ++i) {
        const uint32_t id = static_cast<uint32_t>(tabs[i].button);
        // The width is passed as 0 and read back below, so the resize at the new zoom has to come
        // before the measuring.
        button_resize(tab_bar_win, id, 0, static_cast<uint16_t>(tab_bar_height), tab_bar_zoom);
        widget_move(tab_bar_win, id, static_cast<uint16_t>(tab_bar_width), 0);
        tab_bar_width += std::max(0, widget_get_width(tab_bar_win, id)) + 1;
    }
    resize_window(tab_bar_win, tab_bar_width, tab_bar_height);
}

void draw_bar(int x0, int y0, int x1, int y1)
{
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

void draw_current_channel_mark(const wl *w, int m, int d)
{
    // The remainder keeps the index within the three channel slots. A negative colour leaves the
    // interface colour that draw_tab_details has set.
    const int colour = get_channel_color(active_channels[current_channel % 3]);
    if (colour >= 0)
        glColor3ub(colors_list[colour].r1, colors_list[colour].g1, colors_list[colour].b1);
    const int cx = w->pos_x + m + d, cy = w->pos_y + m + d;
    // Two bars two pixels thick form a plus, mirrored to the close cross: with margin 2 and half
    // size 4 its centre is 6 pixels in from the top left corner.
    draw_bar(cx - d, cy - 1, cx + d, cy + 1);
    draw_bar(cx - 1, cy - d, cx + 1, cy + d);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    const unsigned char *typed = input_text_line.data;
    // A line that starts with a single "@" adds a dashed underline below the button; "@@" does
    // not. Reading the second character is fine once the first is not the terminator.
    if (typed != nullptr && typed[0] == '@' && typed[1] != '@') {
        const int below = w->pos_y + w->len_y + static_cast<int>(4 * w->size + 0.5f);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0xCCCC);
        glLineWidth(3.0f);
        glBegin(GL_LINES);
        glVertex2i(w->pos_x, below);
        glVertex2i(w->pos_x + w->len_x, below);
        glEnd();
        // Line width and stipple are global OpenGL state and would carry over into later lines.
        glLineWidth(1.0f);
        glDisable(GL_LINE_STIPPLE);
    }
}

} // namespace

void display_tab_bar()
{
    if (window_from_id(tab_bar_win) != nullptr) {
        show_window(tab_bar_win);
        select_window(tab_bar_win);
    } else {
        // Cleared before the scale handler runs, since that lays out whatever records are counted.
        tabs_in_use = 0;
        tab_bar_width = 0;
        tab_bar_win = create_window("Tab bar", -1, 0, 10, 3, 100, 0,
                                    WINDOW_SHOW | WINDOW_USE_BACKGROUND | WINDOW_USE_UI_SCALE);
        set_window_handlers(tab_bar_win, {
            .ui_scale = ui_scale_tab_bar_handler,
            .font_change = change_tab_bar_font_handler,
        });
        if (window_info *win = window_from_id(tab_bar_win))
            ui_scale_tab_bar_handler(win);
        add_tab_button(CHAT_OPTIONS);
        add_tab_button(CHAT_HISTORY);
        add_tab_button(CHAT_ALL);
        current_tab = 2;
        // Fewer than three buttons exist when a label was missing or a widget could not be made.
        if (tabs_in_use > 2)
            set_button_colour(2, CURRENT_R, CURRENT_G, CURRENT_B);
        current_filter = CHAT_ALL;
    }
    input_widget_move_to_win(-1);
}

// Returns the index of the button for the kind, the existing one if there is one, so a kind has no
// second button. The result is -1 when the array is full, the window is absent, or no label or
// widget can be had.
int add_tab_button(uint8_t kind)
{
    for (int i = 0; i < tabs_in_use; ++i)
        if (tabs[i].channel == kind)
            return i;
    if (tabs_in_use >= MAX_CHAT_TABS || window_from_id(tab_bar_win) == nullptr)
        return -1;
    const channel_name_entry *label = tab_label(kind);
    if (label == nullptr)
        return -1;
    const int id = cur_button_id++;
    if (widget_find(tab_bar_win, static_cast<uint32_t>(id)) == nullptr)
        button_add_extended(tab_bar_win, static_cast<uint32_t>(id), nullptr, static_cast<uint16_t>(tab_bar_width), 0, 0,
                            static_cast<uint16_t>(tab_bar_height), BUTTON_SQUARE, tab_bar_zoom, label->name.c_str());
    wl *w = widget_find(tab_bar_win, static_cast<uint32_t>(id));
    if (w == nullptr)
        return -1;
    chat_tab &tab = tabs[tabs_in_use];
    tab.channel = kind;
    tab.button = id;
    // Borrowed from the name entry, not copied: it is valid until the channel names are cleared.
    tab.description = label->description.c_str();
    if (is_tool(kind))
        widget_set_OnClick(tab_bar_win, w->id, tab_special_click);
    else
        widget_set_OnClick(tab_bar_win, w->id, tab_bar_button_click);
    widget_set_OnMouseover(tab_bar_win, w->id, chan_tab_mouseover_handler);
    if (numbered(kind))
        widget_set_OnDraw(tab_bar_win, w->id, draw_tab_details);
    set_plain_colour(tabs_in_use);
    // The button was created with width 0, so its real width is taken from the widget.
    tab_bar_width += w->len_x + 1;
    resize_window(tab_bar_win, tab_bar_width, tab_bar_height);
    // The record is counted last, once it is complete; each failure above returns with the count
    // unchanged.
    return tabs_in_use++;
}

void remove_tab_button(uint8_t kind)
{
    int index = -1;
    for (int i = 0; i < tabs_in_use && index < 0; ++i)
        if (tabs[i].channel == kind)
            index = i;
    if (index < 0)
        return;
    const int width = widget_get_width(tab_bar_win, static_cast<uint32_t>(tabs[index].button));
    // The width has to be read before the widget is destroyed. Taking the 50 wide button out of
    // widths 40, 50 and 30 moves the last from 92 to 41 and shrinks the bar from 123 to 72.
    const int step = (width > 0 ? width : 0) + 1;
    widget_destroy(tab_bar_win, static_cast<uint32_t>(tabs[index].button));
    for (int i = index + 1; i < tabs_in_use; ++i) {
        widget_move_rel(tab_bar_win, static_cast<uint32_t>(tabs[i].button), -step, 0);
        tabs[i - 1] = tabs[i];
    }
    --tabs_in_use;
    tabs[tabs_in_use] = chat_tab{};
    tab_bar_width -= step;
    resize_window(tab_bar_win, tab_bar_width, tab_bar_height);
    // The current button is followed across the shift; when it went, "All" takes over.
    if (index < current_tab) {
        --current_tab;
    } else if (index == current_tab) {
        for (int i = 0; i < tabs_in_use; ++i)
            if (tabs[i].channel == CHAT_ALL) {
                // After the shift the old index may name a neighbour or lie past the end; -1 makes
                // switch_to_tab skip its step for the previous button.
                current_tab = -1;
                switch_to_tab(i);
                break;
            }
    }
}

void switch_to_tab(int index)
{
    if (index < 0 || index >= tabs_in_use)
        return;
    if (current_tab >= 0 && current_tab < tabs_in_use)
        set_button_colour(current_tab, gui_color.r, gui_color.g, gui_color.b);
    // Takes the buttons back to their plain colours; the first two are named separately because
    // button ids start at 0. The chosen button has to be coloured after this pass, or it would
    // lose its highlight.
    for (int i = 0; i < tabs_in_use; ++i)
        if (i < 2 || tabs[i].button > 0)
            set_plain_colour(i);
    current_tab = index;
    set_button_colour(index, CURRENT_R, CURRENT_G, CURRENT_B);
    const uint8_t kind = tabs[index].channel;
    current_filter = kind;
    if (numbered(kind)) {
        // The second byte is the kind, not the channel number.
        const unsigned char message[2] = {client_msg::SET_ACTIVE_CHANNEL, kind};
        my_tcp_send(message, 2);
        // Changes for numbered tabs alone, so after a switch to "All" the mark stays on the
        // channel last chosen.
        current_channel = static_cast<uint8_t>(kind - CHAT_CHANNEL1);
        recolour_messages(display_text_buffer);
    }
}

void next_channel_tab()
{
    if (use_windowed_chat == CHAT_WINDOW) {
        chat_window_next_tab();
        return;
    }
    if (use_windowed_chat != CHAT_TAB_BAR || tabs_in_use < 3)
        return;
    // Cycles through indexes 2 and up, which leaves out the two tools: with five buttons 3 goes to
    // 4 and 4 goes back to 2.
    switch_to_tab(current_tab + 1 >= tabs_in_use || current_tab < 2 ? 2 : current_tab + 1);
}

void prev_channel_tab()
{
    if (use_windowed_chat == CHAT_WINDOW) {
        chat_window_prev_tab();
        return;
    }
    if (use_windowed_chat != CHAT_TAB_BAR || tabs_in_use < 3)
        return;
    // The same cycle backwards: with five buttons 2 goes to 4.
    switch_to_tab(current_tab <= 2 || current_tab >= tabs_in_use ? tabs_in_use - 1 : current_tab - 1);
}

// Without a bar it gives 10, the x at which display_tab_bar creates the window.
int get_tab_bar_x()
{
    const window_info *win = window_from_id(tab_bar_win);
    return use_windowed_chat == CHAT_TAB_BAR && win != nullptr ? win->cur_x : 10;
}

// The first free y below the bar with a gap of 4, or 1 when there is no bar or the chat is not
// shown.
int get_tab_bar_y()
{
    const window_info *win = window_from_id(tab_bar_win);
    if (use_windowed_chat == CHAT_TAB_BAR && win != nullptr && is_chat_shown())
        return win->cur_y + win->len_y + 4;
    return 1;
}

int get_tabbed_chat_end_x()
{
    const window_info *win = window_from_id(tab_bar_win);
    return use_windowed_chat == CHAT_TAB_BAR && win != nullptr ? win->cur_x + win->len_x : 0;
}

int tab_bar_button_click(wl *widget, int mx, int my, uint32_t flags)
{
    const int index = record_of(widget);
    if (index < 0)
        return 0;
    const uint8_t kind = tabs[index].channel;
    // Handled before the cross, so a right click there opens the colour window and does not leave
    // the channel.
    if (flags & CLICK_RIGHT) {
        display_channel_color_win(numbered(kind) ? active_channels[kind - CHAT_CHANNEL1] : 0);
        return 1;
    }
    if (numbered(kind)) {
        const int m = cross_margin(widget), d = cross_half(widget), right = widget->len_x;
        // The coordinates are relative to the button. For one 60 wide at text size 0.75 the cross
        // takes x 51 to 57 and y 3 to 9; it must match what draw_tab_details draws.
        if (mx > right - m - 2 * d && mx < right - m && my > m && my < m + 2 * d) {
            leave_channel_of(index);   // the widget is gone after this
            play_click();
            return 1;
        }
    }
    if (index != current_tab) {
        switch_to_tab(index);
        play_click();
    }
    show_max_chat_lines();
    return 1;
}

int tab_special_click(wl *widget, int mx, int my, uint32_t flags)
{
    const int index = record_of(widget);
    if (index < 0)
        return 0;
    if (tabs[index].channel == CHAT_HISTORY) {
        toggle_game_and_console();
    } else if (tabs[index].channel == CHAT_OPTIONS) {
        // Opens directly under the button, in coordinates of the bar, which is passed as the
        // parent.
        display_channel_selection(tab_bar_win, widget->pos_x, widget->pos_y + widget->len_y + 1);
    } else {
        // Returns at once because the ordinary handler plays its own click sound.
        return tab_bar_button_click(widget, mx, my, flags);
    }
    play_click();
    return 1;
}

// Draws the description under the button. Returns 0 without drawing when help texts are off or the
// button has no description.
int chan_tab_mouseover_handler(wl *widget, int, int)
{
    const int index = record_of(widget);
    if (!show_help_text || index < 0 || tabs[index].description == nullptr)
        return 0;
    const window_info *win = window_from_id(widget->window_id);
    const float scale = win != nullptr ? win->current_scale : 1.0f;
    const char *text = tabs[index].description;
    draw_text(widget->pos_x, widget->pos_y + widget->len_y + 2, reinterpret_cast<const unsigned char *>(text),
              std::strlen(text), UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_MAX_WIDTH,
              window_width - 80, TDO_ZOOM, static_cast<double>(HELP_ZOOM * scale), TDO_END);
    return 1;
}

int draw_tab_details(wl *widget)
{
    const int index = record_of(widget);
    if (index < 0)
        return 0;
    const int m = cross_margin(widget), d = cross_half(widget);
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    if (tabs[index].channel == CHAT_CHANNEL1 + current_channel)
        draw_current_channel_mark(widget, m, d);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    // The centre lies margin plus half size in from the right and top edges, the middle of the
    // area that tab_bar_button_click tests.
    draw_cross(widget->pos_x + widget->len_x - m - d, widget->pos_y + m + d, d, 1);
    glEnable(GL_TEXTURE_2D);
    return 1;
}

// Height and zoom are set first because place_buttons reads them. The selection window moves last,
// since its new y depends on the resized bar; its x is kept.
int ui_scale_tab_bar_handler(window_info *win)
{
    if (win == nullptr)
        return 0;
    tab_bar_height = win->default_font_len_y;
    tab_bar_zoom = 0.75f * win->current_scale;
    place_buttons();
    if (window_info *selection = window_from_id(chan_sel_win))
        move_window(chan_sel_win, selection->pos_id, selection->pos_loc, selection->cur_x,
                    win->cur_y + win->len_y + 1);
    return 1;
}

int change_tab_bar_font_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    ui_scale_tab_bar_handler(win);
    return 1;
}
