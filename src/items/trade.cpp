// Trading: both offers from the server's trade messages, and the "Trade" window with the player's offer
// on the left, the partner's on the right and an Accept button under each.
#include "items/trade.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "items/item_info.h"
#include "items/bag_window.h"
#include "items/items.h"
#include "items/storage.h"
#include "net/connection.h"
#include "render/gl_init.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "session/login.h"
#include "ui/cursors.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

// Keeps two sixteen-slot offers and an accept level per side, and shows them in one window that
// the player clicks to trade. Server messages change the offers and accept levels, while clicks
// mostly just send requests, so an offered item shows up once the server's message comes back
// through put_item_on_trade. The exception is the storage mark on a partner's item, which a click
// flips locally and the accept message then carries to the server. A trade starts in
// get_your_trade_objects, which empties both offers before opening the window, and
// trading_window_exit hides it again. Drawing and hit-testing share trade_layout, which
// layout_trade must fill first.
trade_item your_trade_list[TRADE_SLOTS] = {};
trade_item others_trade_list[TRADE_SLOTS] = {};
int trade_you_accepted = 0;
int trade_other_accepted = 0;
char other_player_trade_name[20] = "";
int storage_available = 0;
trade_layout_values trade_layout = {};

// Option variables; registration sets them to their defaults again.
int trade_log_mode = 0;

namespace {

constexpr uint32_t trade_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                     WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                     WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;

// What the window remembers between handler calls. The hovered slots and tool_tip last for one
// drawn frame: mouseover sets them, and the display handler uses and clears them.
struct trade_window_state {
    int win = -1;
    int hovered_yours = -1, hovered_others = -1;
    const char *tool_tip = nullptr;
    int show_abort_help = 0;
    char items_string[352] = "";
    // The id of the message that items_string was wrapped from. Setting it to -1 makes the next
    // draw copy and wrap the text again.
    int last_items_string_id = -1;
    uint32_t clear_click = 0;
};
trade_window_state tw = {};

// Reads low byte first, one byte at a time, so neither the alignment of the pointer nor the byte
// order of the machine matters. Bytes 0x10, 0x27 give 0x2710, which is 10000.
uint16_t u16_at(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32_at(const unsigned char *p)
{
    // Each byte is widened before its shift; a top byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void send(const uint8_t *bytes, int len) { my_tcp_send(bytes, len); }

bool items_game_mode_is_look() { return action_mode == ACTION_MODE_LOOK; }
void items_game_mode_to_walk() { action_mode = ACTION_MODE_WALK; }

// Builds the type byte, then head, then the quantity as four bytes, low byte first. The buffer
// holds 8 bytes, so head_len may be at most 3, which is what the long storage form uses: 1 + 3 +
// 4.
void send_with_quantity(uint8_t type, const uint8_t *head, int head_len, uint32_t quantity)
{
    uint8_t message[8];
    message[0] = type;
    std::memcpy(message + 1, head, size_t(head_len));
    for (int i = 0; i < 4; ++i)
        message[1 + head_len + i] = static_cast<uint8_t>(quantity >> (8 * i));
    send(message, 1 + head_len + 4);
}

void put_from_inventory(int pos)
{
    // The bag position travels as one byte here, unlike storage positions, which have a longer
    // form.
    const uint8_t head[] = {TRADE_FROM_INVENTORY, static_cast<uint8_t>(pos)};
    send_with_quantity(client_msg::PUT_ITEM_ON_TRADE, head, 2, static_cast<uint32_t>(item_quantity));
}

}   // namespace

// Positions above 255 do not fit the short form: they go as u16, and the message is a byte longer.
void put_storage_item_on_trade(int storage_pos, uint32_t quantity)
{
    if (storage_pos > 255) {
        // Low byte first: position 300 goes out as 44, 1, since 1 * 256 + 44 = 300.
        const uint8_t head[] = {TRADE_FROM_STORAGE, static_cast<uint8_t>(storage_pos), static_cast<uint8_t>(storage_pos >> 8)};
        send_with_quantity(client_msg::PUT_ITEM_ON_TRADE, head, 3, quantity);
    } else {
        const uint8_t head[] = {TRADE_FROM_STORAGE, static_cast<uint8_t>(storage_pos)};
        send_with_quantity(client_msg::PUT_ITEM_ON_TRADE, head, 2, quantity);
    }
}

namespace {

// The server's counts are 32 bits without sign: a sum past what a slot can hold stays at the most, and taking
// back more than was offered empties the slot.
int offered_quantity(int64_t count)
{
    // Callers do the sum in 64 bits, so it cannot wrap before it is clamped. With 5 offered and 8
    // taken back, -3 becomes 0, the mark of an empty slot.
    return static_cast<int>(std::clamp<int64_t>(count, 0, std::numeric_limits<int>::max()));
}

} // namespace

// Message layout: image id in bytes 0-1, quantity in 2-5, source type in 6, slot in 7, side in 8
// (0 is the player) and, when item_uid_enabled is set, the item's id in 9-10. The length is not
// passed in, so the caller must make sure those bytes are there.
void put_item_on_trade(const unsigned char *data)
{
    const int slot = data[7];
    if (slot >= TRADE_SLOTS)
        return;
    trade_item &item = (data[8] == 0 ? your_trade_list : others_trade_list)[slot];
    item.image_id = u16_at(data);
    item.type = data[6];
    // The quantity is added to what the slot already holds: offering 3 and then 2 of an item in
    // one slot leaves 5. This relies on the slots being zeroed when a trade starts.
    item.quantity = offered_quantity(int64_t{item.quantity} + int64_t{u32_at(data + 2)});
    item.id = item_uid_enabled ? u16_at(data + 9) : unset_item_uid;
}

// A different byte order from put_item_on_trade: quantity in bytes 0-3, slot in 4, side in 5. Only
// the quantity changes; the image, type and id of an emptied slot stay behind, so readers must
// test quantity before using them.
void remove_item_from_trade(const unsigned char *data)
{
    const int slot = data[4];
    if (slot >= TRADE_SLOTS)
        return;
    trade_item &item = (data[5] == 0 ? your_trade_list : others_trade_list)[slot];
    item.quantity = offered_quantity(int64_t{item.quantity} - int64_t{u32_at(data)});
}

void get_trade_partner_name(const unsigned char *data, int len)
{
    // With no name bytes the old name is cleared, but a lone first byte still sets the storage
    // flag. Null data leaves the flag as it was.
    if (data == nullptr || len < 2) {
        other_player_trade_name[0] = '\0';
        if (data != nullptr && len == 1)
            storage_available = data[0];
        return;
    }
    storage_available = data[0];
    // The name arrives without relying on a terminator, so its length comes from len. At most 19
    // bytes are copied, which leaves room for the zero added below.
    const int n = std::min(len - 1, static_cast<int>(sizeof other_player_trade_name) - 1);
    std::memcpy(other_player_trade_name, data + 1, size_t(n));
    other_player_trade_name[n] = '\0';
}

// The server counts each accept; a third one from a forged or repeated message stays at twice, so the
// Accept button never sends ACCEPT_TRADE again over a completed acceptance.
void trade_accepted_by(int side)
{
    int &accepted = side == 0 ? trade_you_accepted : trade_other_accepted;
    accepted = std::min(accepted + 1, static_cast<int>(TRADE_ACCEPTED_TWICE));
}

// Drops the side straight to not accepted, even from twice, rather than one step back.
void trade_rejected_by(int side) { (side == 0 ? trade_you_accepted : trade_other_accepted) = TRADE_NOT_ACCEPTED; }

void get_your_trade_objects(const unsigned char *data)
{
    // Clearing the quantities is enough to empty both offers, because a slot with quantity 0 is
    // skipped in drawing, hovering and clicking. The partner's name and the storage flag are left
    // alone here, since get_trade_partner_name sets them from a separate message.
    for (int i = 0; i < TRADE_SLOTS; ++i) {
        your_trade_list[i].quantity = 0;
        others_trade_list[i].quantity = 0;
    }
    get_your_items(data);
    trade_you_accepted = trade_other_accepted = TRADE_NOT_ACCEPTED;
    hide_window(get_id_MW(MW_MANU));
    hide_window(get_id_MW(MW_SPELL));
    display_items_menu();
    display_trade_menu();
}

void trading_window_exit()
{
    // The offers and accept levels are not reset here; that happens when the next trade starts.
    other_player_trade_name[0] = '\0';
    storage_available = 0;
    if (trade_win_id() >= 0)
        hide_window(tw.win);
}

// Checks that the window still exists as well as that an id was stored. A stale id gives -1, and
// display_trade_menu then creates a new window.
int trade_win_id() { return tw.win >= 0 && window_from_id(tw.win) != nullptr ? tw.win : -1; }

// Two 4 x 4 grids with one empty column between them make the 9 grid widths. At scale 1 the border
// is 10 and a cell 33, so the player's grid spans x 10 to 142, the partner's 175 to 307, and the
// window is 317 wide. Adding 0.5 rounds to the nearest pixel.
void layout_trade(float scale, int close_box, int default_line, int small_line)
{
    trade_layout_values &l = trade_layout;
    l.border = static_cast<int>(10.0f * scale + 0.5f);
    l.grid = static_cast<int>(33.0f * scale + 0.5f);
    l.grid_top = close_box + l.border;
    // The button covers the middle two of the four columns, 43 to 109 at scale 1. The partner's
    // button is this one moved right by five cells.
    l.button_left = l.border + l.grid;
    l.button_right = l.border + 3 * l.grid;
    l.button_top = l.grid_top + 4 * l.grid + l.border;
    l.button_bottom = l.button_top + default_line;
    l.width = 9 * l.grid + 2 * l.border;
    // The four small lines leave room for the item message, which is drawn with at most four
    // lines.
    l.height = l.button_bottom + 4 * small_line + static_cast<int>(1.5f * static_cast<float>(l.border));
}

namespace {

int slot_at(int mx, int my, int left)
{
    const trade_layout_values &l = trade_layout;
    return get_mouse_pos_in_grid(mx, my, 4, 4, left, l.grid_top, l.grid, l.grid);
}
// Both grids use the same test with a different left edge. Callers treat a negative result as no
// slot.
int your_slot_at(int mx, int my) { return slot_at(mx, my, trade_layout.border); }
int others_slot_at(int mx, int my) { return slot_at(mx, my, trade_layout.border + 5 * trade_layout.grid); }

bool on_your_accept(int mx, int my)
{
    const trade_layout_values &l = trade_layout;
    return mx > l.button_left && mx < l.button_right && my > l.button_top && my < l.button_bottom;
}

// A right click, or a click once the player has accepted twice, withdraws the acceptance; other
// clicks accept one step further. The accept level is not touched here: it changes when
// trade_accepted_by or trade_rejected_by runs.
void accept_click(bool right)
{
    if (trade_you_accepted == TRADE_ACCEPTED_TWICE || right) {
        const uint8_t message[] = {client_msg::WITHDRAW_TRADE_ACCEPT};
        send(message, 1);
    } else {
        trade_accepted(other_player_trade_name, your_trade_list, others_trade_list, TRADE_SLOTS);
        // One byte per slot follows the message type, giving the source type held for the
        // partner's item, or 0 for an empty slot. This is how a mark flipped by clicking reaches
        // the server.
        uint8_t message[1 + TRADE_SLOTS] = {client_msg::ACCEPT_TRADE};
        for (int i = 0; i < TRADE_SLOTS; ++i)
            message[1 + i] = others_trade_list[i].quantity > 0 ? static_cast<uint8_t>(others_trade_list[i].type) : 0;
        send(message, sizeof message);
    }
    do_click_sound();
}

void look_at_trade_item(int slot, int side)
{
    const uint8_t message[] = {client_msg::LOOK_AT_TRADE_ITEM, static_cast<uint8_t>(slot), static_cast<uint8_t>(side)};
    send(message, 3);
}

}   // namespace

// The order of the tests matters: a right click first cancels a drag, then leaves look mode, and
// only after that counts as looking at an item or withdrawing acceptance. A dragged item is
// dropped wherever in the window the left click lands, so this comes before the slots and the
// button.
int click_trade_handler(window_info *, int mx, int my, uint32_t flags)
{
    const bool left = (flags & CLICK_LEFT) != 0;
    const bool right = (flags & CLICK_RIGHT) != 0;
    if (!left && !right)
        return 0;
    if (right && (item_dragged != -1 || storage_item_dragged != -1)) {
        item_dragged = storage_item_dragged = -1;
        return 1;
    }
    if (right && items_game_mode_is_look()) {
        items_game_mode_to_walk();
        return 1;
    }
    // The offered item leaves the cursor: carried on, the next click meant for the window (its Accept
    // button) would offer it again.
    if (left && item_dragged != -1) {
        put_from_inventory(item_list[item_dragged].pos);
        item_dragged = -1;
        do_drop_item_sound();
        return 1;
    }
    // A storage item is offered only if this trade allows storage and the dragged entry has a
    // valid position. Otherwise the click goes on to the tests below.
    if (left && storage_available && storage_entry_pos(storage_item_dragged) >= 0) {
        put_storage_item_on_trade(storage_entry_pos(storage_item_dragged), static_cast<uint32_t>(item_quantity));
        storage_item_dragged = -1;
        do_drop_item_sound();
        return 1;
    }
    const bool look = right || items_game_mode_is_look();
    const int yours = your_slot_at(mx, my);
    if (yours >= 0 && your_trade_list[yours].quantity > 0) {
        if (look) {
            look_at_trade_item(yours, 0);
        } else {
            const uint8_t head[] = {static_cast<uint8_t>(yours)};
            // Taking back uses the currently selected item_quantity, as offering does. The slot
            // itself shrinks when remove_item_from_trade handles the server's message.
            send_with_quantity(client_msg::REMOVE_ITEM_FROM_TRADE, head, 1, static_cast<uint32_t>(item_quantity));
            do_drag_item_sound();
        }
        return 1;
    }
    const int others = others_slot_at(mx, my);
    if (others >= 0 && others_trade_list[others].quantity > 0) {
        // A plain left click on a partner's item flips its type between inventory and storage,
        // shown by the "S" on the slot. Nothing is sent until the player accepts.
        if (look)
            look_at_trade_item(others, 1);
        else if (storage_available)
            others_trade_list[others].type =
                others_trade_list[others].type == TRADE_FROM_STORAGE ? TRADE_FROM_INVENTORY : TRADE_FROM_STORAGE;
        return 1;
    }
    if (on_your_accept(mx, my)) {
        accept_click(right);
        return 1;
    }
    // Below the button lies the item message, and a click that safe_button_click approves clears
    // it. The same boundary is used for its tooltip in the mouseover handler.
    if (my > trade_layout.button_bottom + trade_layout.border && safe_button_click(&tw.clear_click))
        set_shown_string(0, "");
    return 1;
}

namespace {

void text_centred(int cx, int y, const char *text, float zoom)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const int width = get_buf_width_zoom(bytes, std::strlen(text), UI_FONT, zoom);
    draw_text(cx - width / 2, y, bytes, std::strlen(text), UI_FONT, TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(zoom),
              TDO_END);
}

void accept_colour(int state)
{
    if (state == TRADE_ACCEPTED_TWICE)
        glColor3f(0.0f, 1.0f, 0.0f);
    else if (state == TRADE_ACCEPTED_ONCE)
        glColor3f(1.0f, 1.0f, 0.0f);
    else
        glColor3f(1.0f, 0.0f, 0.0f);
}

void draw_side(const trade_item *list, int left, int hovered, bool others, const window_info *win)
{
    const trade_layout_values &l = trade_layout;
    const float small = win->current_scale_small;
    const int line = get_line_height(UI_FONT, small);
    // Slots are drawn from last to first, so a wide number that spills to the right lies over its
    // neighbour's picture instead of under it.
    for (int i = TRADE_SLOTS - 1; i >= 0; --i) {
        if (list[i].quantity <= 0)
            continue;
        const int x = left + (i % 4) * l.grid;
        const int y = l.grid_top + (i / 4) * l.grid;
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_item(list[i].image_id, x + 1, y, l.grid - 1);
        char text[16];
        const int len = safe_snprintf(text, sizeof text, "%i", list[i].quantity);
        const float zoom = i == hovered && enlarge_text() ? win->current_scale : small;
        // Odd columns put the number at the top of the cell and even ones at the bottom, so long
        // numbers side by side do not run into each other. The "S" takes the opposite end of the
        // cell.
        const int ty = (i & 1) ? y + 1 : y + l.grid - line;
        draw_text(x + 2, ty, reinterpret_cast<const unsigned char *>(text), size_t(len), UI_FONT, TDO_SHADOW, 1,
                  TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, static_cast<double>(zoom),
                  TDO_END);
        if (others && storage_available && list[i].type == TRADE_FROM_STORAGE) {
            const int sy = (i & 1) ? y + l.grid - line : y + 1;
            draw_text(x + l.grid - 2 - get_buf_width_zoom(reinterpret_cast<const unsigned char *>("S"), 1, UI_FONT, small),
                      sy, reinterpret_cast<const unsigned char *>("S"), 1, UI_FONT, TDO_ZOOM, static_cast<double>(small),
                      TDO_END);
        }
    }
}

void outline(int x0, int y0, int x1, int y1)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

int display_trade_handler(window_info *win)
{
    const trade_layout_values &l = trade_layout;
    const float small = win->current_scale_small;
    const int default_line = get_line_height(UI_FONT, win->current_scale);
    const int small_line = get_line_height(UI_FONT, small);
    accept_colour(trade_you_accepted);
    text_centred(l.border + 2 * l.grid, l.button_bottom - static_cast<int>(0.9f * static_cast<float>(default_line)), accept_str, small);
    accept_colour(trade_other_accepted);
    text_centred(l.border + 7 * l.grid, l.button_bottom - static_cast<int>(0.9f * static_cast<float>(default_line)), accept_str, small);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    text_centred(l.border + 2 * l.grid, l.grid_top - small_line, you_str, small);
    text_centred(l.border + 7 * l.grid, l.grid_top - small_line, other_player_trade_name, small);
    draw_side(your_trade_list, l.border, tw.hovered_yours, false, win);
    draw_side(others_trade_list, l.border + 5 * l.grid, tw.hovered_others, true, win);
    // The grid and button outlines are plain coloured lines, so texturing is off while they are
    // drawn and must be back on for the text that follows.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    rendergrid(4, 4, l.border, l.grid_top, l.grid, l.grid);
    rendergrid(4, 4, l.border + 5 * l.grid, l.grid_top, l.grid, l.grid);
    outline(l.button_left, l.button_top, l.button_right, l.button_bottom);
    outline(l.button_left + 5 * l.grid, l.button_top, l.button_right + 5 * l.grid, l.button_bottom);
    glEnable(GL_TEXTURE_2D);
    // Wrapping is done once per new message rather than on each frame. The copy is wrapped, not
    // the shared string, because the line breaks depend on this window's width and scale.
    if (inventory_item_string_id != tw.last_items_string_id) {
        safe_strncpy(tw.items_string, inventory_item_string, sizeof tw.items_string);
        reset_soft_breaks(reinterpret_cast<unsigned char *>(tw.items_string), static_cast<int>(std::strlen(tw.items_string)),
                          static_cast<int>(sizeof tw.items_string), UI_FONT, small, win->len_x - l.border, nullptr, nullptr);
        tw.last_items_string_id = inventory_item_string_id;
    }
    draw_text(l.border / 2, l.button_bottom + l.border, reinterpret_cast<const unsigned char *>(tw.items_string),
              std::strlen(tw.items_string), UI_FONT, TDO_MAX_LINES, 4, TDO_ZOOM, static_cast<double>(small), TDO_END);
    // Help for the close box takes precedence over an item or clear tooltip, and the text is drawn
    // just below the window's lower edge.
    const char *below = tw.show_abort_help && show_help_text ? abort_str : tw.tool_tip;
    if (below != nullptr && below[0] != '\0')
        draw_text(0, win->len_y + 10, reinterpret_cast<const unsigned char *>(below), std::strlen(below), UI_FONT,
                  TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
                  static_cast<double>(small), TDO_END);
    tw.tool_tip = nullptr;
    // Reset after use, so a highlight or tooltip disappears unless mouseover sets it again before
    // the next draw.
    tw.hovered_yours = tw.hovered_others = -1;
    return 1;
}

int mouseover_trade_handler(window_info *win, int mx, int my)
{
    // The top right corner, one box size each way, is where the close box sits.
    tw.show_abort_help = my < win->box_size && mx > win->len_x - win->box_size;
    if (show_help_text && inventory_item_string[0] != '\0' && my > trade_layout.button_bottom + trade_layout.border) {
        tw.tool_tip = disable_double_click ? click_clear_str : double_click_clear_str;
        return 0;
    }
    const int yours = your_slot_at(mx, my);
    const int others = others_slot_at(mx, my);
    const trade_item *item = nullptr;
    if (yours >= 0 && your_trade_list[yours].quantity > 0) {
        tw.hovered_yours = yours;
        item = &your_trade_list[yours];
    } else if (others >= 0 && others_trade_list[others].quantity > 0) {
        tw.hovered_others = others;
        item = &others_trade_list[others];
    }
    if (item == nullptr)
        return 0;
    // The description is shown only when get_item_count finds exactly one match for this id and
    // image, so an ambiguous item gets no tooltip.
    if (show_item_desc_text && get_item_count(item->id, item->image_id) == 1)
        tw.tool_tip = get_item_description(item->id, item->image_id);
    if (items_game_mode_is_look()) {
        qdwin_mouse = CURSOR_EYE;
        return 1;
    }
    return 0;
}

// Tells the server that the player leaves the trade. The name and storage flag are cleared in
// trading_window_exit, not here.
int close_trade_handler(window_info *)
{
    const uint8_t message[] = {client_msg::EXIT_TRADE};
    send(message, 1);
    return 1;
}

int ui_scale_trade_handler(window_info *win)
{
    // The layout must be computed before the resize, which reads its width and height. The message
    // is then marked for wrapping again, since both the text size and the window width have
    // changed.
    layout_trade(win->current_scale, win->box_size, get_line_height(UI_FONT, win->current_scale),
                 get_line_height(UI_FONT, win->current_scale_small));
    resize_window(win->window_id, trade_layout.width, trade_layout.height);
    tw.last_items_string_id = -1;
    return 1;
}

}   // namespace

void display_trade_menu()
{
    // An existing window is shown again, keeping its handlers and position.
    if (trade_win_id() >= 0) {
        show_window(tw.win);
        select_window(tw.win);
        managed_window_opened(MW_TRADE);
        return;
    }
    const int parent = not_on_top_now(MW_TRADE) ? layout.game_root_win : -1;
    // Created with size 0 x 0; the direct call to ui_scale_trade_handler below gives it its real
    // size and fills trade_layout, once the custom scale has been set.
    tw.win = create_window(win_trade, parent, 0, get_pos_x_MW(MW_TRADE), get_pos_y_MW(MW_TRADE), 0, 0, trade_win_flags);
    if (tw.win < 0)
        return;
    set_id_MW(MW_TRADE, tw.win);
    set_window_custom_scale(tw.win, MW_TRADE);
    set_window_handlers(tw.win, {.display = display_trade_handler,
                                 .click = click_trade_handler,
                                 .mouseover = mouseover_trade_handler,
                                 .close = close_trade_handler,
                                 .ui_scale = ui_scale_trade_handler});
    if (window_info *win = window_from_id(tw.win))
        ui_scale_trade_handler(win);
    check_proportional_move(MW_TRADE);
}
