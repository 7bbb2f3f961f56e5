/*
 * Keeps the contents of the open bag on the ground in a slot array and shows them in a scrollable
 * grid. Server messages fill the slots; clicks send requests and leave the slots as they are, so
 * the array changes only on an answer, a removal or a close. Opening a bag asks the server to
 * inspect it, and the window appears when the list arrives. The grid's layout comes from the
 * resize handler and its pixel sizes from the scale handler, and drawing and hit testing share
 * both.
 */
#include "items/bag_window.h"

#include "actors/actors.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "items/item_info.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "world/bags.h"
#include "world/byte_view.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

// Indexed by the position in the bag. A slot is in use when its quantity is above 0; in an empty
// one the other fields may be left from an earlier item.
ground_item ground_item_list[ITEMS_PER_BAG];
int view_ground_items = 0;
// The tick at which a bag was asked for with automatic pick-up on, or 0 when no pick-up is
// waiting.
uint32_t ground_items_empty_next_bag = 0;
int ground_items_win = -1;

// Side of a square slot in pixels, 33 times the window's scale.
int GRIDSIZE = 33;
int grid_sep_x = 2, grid_sep_y = 2;
// The grid that holds the whole bag, partly scrolled out of view; the visible counts below tell
// how much of it fits in the window.
int ground_items_grid_cols = 6, ground_items_grid_rows = 9;
int ground_items_visible_grid_cols = 0, ground_items_visible_grid_rows = 0;
// Set by the mouseover handler and put back to -1 by each draw, so a highlight lasts only while
// the mouse renews it.
int mouseover_ground_item_pos = -1;
const char *item_desc_str = nullptr;

namespace {

constexpr size_t item_entry = 7;     // image id u16, quantity u32, position u8
constexpr uint32_t auto_get_window_ms = 1000;
constexpr uint16_t ctrl_bits = KMOD_LCTRL | KMOD_RCTRL;

// Only an item the item data knows once for this image and uid is described: with two the text could be
// the other's.
const char *one_item_description(const ground_item &item)
{
    return get_item_count(item.id, item.image_id) == 1 ? get_item_description(item.id, item.image_id) : nullptr;
}

// Its constructor gives the slots their unset uid during static initialisation, which works
// because the array is defined earlier in the same source.
struct free_slots {
    free_slots()
    {
        for (ground_item &item : ground_item_list)
            item = ground_item{0, 0, 0, unset_item_uid};
    }
} const initially_free;

void send(std::initializer_list<uint8_t> bytes)
{
    const std::vector<uint8_t> message(bytes);
    my_tcp_send(message.data(), static_cast<int>(message.size()));
}
// The quantity goes out low byte first: 300 is 0x12C and is sent as 2C 01 00 00 after the type and
// the position.
void send_with_quantity(uint8_t type, int pos, uint32_t quantity)
{
    send({type, static_cast<uint8_t>(pos), static_cast<uint8_t>(quantity & 0xFF), static_cast<uint8_t>((quantity >> 8) & 0xFF),
          static_cast<uint8_t>((quantity >> 16) & 0xFF), static_cast<uint8_t>(quantity >> 24)});
}
// Sends one request for each slot in use. The slots are not cleared here; that waits for
// remove_item_from_ground, a new list or a close.
void pick_up_all()
{
    for (const ground_item &item : ground_item_list)
        if (item.quantity > 0)
            send_with_quantity(client_msg::PICK_UP_ITEM, item.pos, static_cast<uint32_t>(item.quantity));
}
// A negative index means that the sound name is not known, and nothing is played.
void play(const char *sound_type)
{
    const int index = get_index_for_sound_type_name(sound_type);
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

void empty_slots()
{
    for (ground_item &item : ground_item_list)
        item.quantity = 0;
}

// The caller must have checked pos against ITEMS_PER_BAG. The messages read here carry no uid, so
// it is set to unset.
void fill_slot(int pos, int image_id, int quantity)
{
    ground_item_list[pos] = ground_item{pos, image_id, quantity, unset_item_uid};
}

// A null pointer or a length of 0 or less gives an empty view; without the test a negative length
// would become a huge size_t.
byte_view view_of(const uint8_t *data, int length)
{
    return byte_view{data, data != nullptr && length > 0 ? static_cast<size_t>(length) : 0};
}

// The remainder keeps the index within the six quantity boxes.
int chosen_quantity() { return quantities.quantity[quantities.selected % 6].val; }

window_info *bag_window() { return window_from_id(ground_items_win); }

// Division rounded up, so that a part-filled last row counts: 50 slots in 6 columns would need (50
// + 5) / 6 = 9 rows.
int rows_needed() { return (ITEMS_PER_BAG + ground_items_grid_cols - 1) / ground_items_grid_cols; }

int scrolled(int my) { return my + get_window_scroll_pos(ground_items_win); }

// The slot under a point of the grid's content (scrolled) coordinates, or -1.
int slot_at(int mx, int content_y)
{
    // Points in the margin are refused before the division, which cuts towards zero and would put
    // them in the first row or column: (1 - 2) / 33 is 0.
    if (mx < grid_sep_x || content_y < grid_sep_y || GRIDSIZE <= 0)
        return -1;
    const int col = (mx - grid_sep_x) / GRIDSIZE, row = (content_y - grid_sep_y) / GRIDSIZE;
    if (col >= ground_items_grid_cols || row >= ground_items_grid_rows)
        return -1;
    // With slots of 33, margins of 2 and 6 columns, the point 70, 40 is column 2, row 1, slot 8.
    // The last row can reach past the bag's end, so callers still compare the result with
    // ITEMS_PER_BAG.
    return row * ground_items_grid_cols + col;
}

// The "Get All" box in window coordinates: at the right edge, below the close box.
bool in_get_all_box(const window_info *win, int mx, int my)
{
    return mx >= win->len_x - GRIDSIZE && mx < win->len_x && my >= win->box_size && my < win->box_size + GRIDSIZE;
}

void draw_item(const window_info *win, int pos)
{
    const ground_item &item = ground_item_list[pos];
    // A sheet holds 25 images: id 60 is image 10 of sheet 2. Ids beyond the last sheet are not
    // drawn.
    const int sheet = item.image_id / 25;
    if (sheet < 0 || sheet >= ITEMS_TEXT_COUNT)
        return;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    get_item_uv(item.image_id % 25, &u0, &v0, &u1, &v1);
    const int x = grid_sep_x + (pos % ground_items_grid_cols) * GRIDSIZE;
    const int y = grid_sep_y + (pos / ground_items_grid_cols) * GRIDSIZE;
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(items_text[sheet]);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v1);
    glVertex2i(x, y + GRIDSIZE);
    glTexCoord2f(u0, v0);
    glVertex2i(x, y);
    glTexCoord2f(u1, v0);
    glVertex2i(x + GRIDSIZE, y);
    glTexCoord2f(u1, v1);
    glVertex2i(x + GRIDSIZE, y + GRIDSIZE);
    glEnd();

    char text[16];
    safe_snprintf(text, sizeof text, "%i", item.quantity);
    const bool enlarged = pos == mouseover_ground_item_pos && enlarge_text();
    const float zoom = enlarged ? win->current_scale : win->current_scale_small;
    // Odd slots have their number at the top and even ones at the bottom, so that wide numbers in
    // neighbouring columns do not run into each other.
    const int text_y = (pos & 1) ? y + 1 : y + GRIDSIZE - get_line_height(UI_FONT, zoom);
    draw_text(x + 1, text_y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_ZOOM,
              static_cast<double>(zoom), TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_END);
}

void draw_grid(const window_info *win)
{
    // Texturing must be off for plain coloured lines; the display handler turns it on again
    // afterwards.
    glDisable(GL_TEXTURE_2D);
    glColor3fv(win->border_color);
    glBegin(GL_LINES);
    for (int pos = 0; pos < ITEMS_PER_BAG; ++pos) {
        const int x = grid_sep_x + (pos % ground_items_grid_cols) * GRIDSIZE;
        const int y = grid_sep_y + (pos / ground_items_grid_cols) * GRIDSIZE;
        const int edges[4][4] = {{x, y, x + GRIDSIZE, y}, {x + GRIDSIZE, y, x + GRIDSIZE, y + GRIDSIZE},
                                 {x + GRIDSIZE, y + GRIDSIZE, x, y + GRIDSIZE}, {x, y + GRIDSIZE, x, y}};
        for (const auto &e : edges) {
            glVertex2i(e[0], e[1]);
            glVertex2i(e[2], e[3]);
        }
    }
    glEnd();
}

void draw_get_all(const window_info *win)
{
    // The scroll position is added so that the box stays in place while the grid moves.
    // in_get_all_box tests the same box without scrolling, so a change of place or size has to be
    // made in both.
    const int top = win->box_size + get_window_scroll_pos(win->window_id);
    const int left = win->len_x - GRIDSIZE;
    // Exactly what strap_word can write: 3 + 1 + 3 characters and the terminator.
    char label[8];
    strap_word(get_all_str, label);
    const float zoom = win->current_scale_small;
    int width = 0, height = 0;
    const auto *text = reinterpret_cast<const unsigned char *>(label);
    get_buf_dimensions(text, std::strlen(label), UI_FONT, zoom, &width, &height);
    glEnable(GL_TEXTURE_2D);
    draw_text(left + GRIDSIZE / 2, top + (GRIDSIZE - height) / 2, text, std::strlen(label), UI_FONT, TDO_ZOOM,
              static_cast<double>(zoom), TDO_ALIGNMENT, static_cast<int>(quenvar_dovri::CENTER), TDO_FOREGROUND,
              static_cast<double>(win->border_color[0]), static_cast<double>(win->border_color[1]),
              static_cast<double>(win->border_color[2]), TDO_END);
    glDisable(GL_TEXTURE_2D);
    glColor3fv(win->border_color);
    glBegin(GL_LINE_LOOP);
    glVertex2i(left, top);
    glVertex2i(win->len_x, top);
    glVertex2i(win->len_x, top + GRIDSIZE);
    glVertex2i(left, top + GRIDSIZE);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// Remembers a resize in progress, so that the snap is done once, at the first draw after it ends,
// and does not fight the user's drag.
bool was_resizing = false;

void snap_to_grid(window_info *win)
{
    // Rounds to the nearest whole row: a height of 140 with margins of 2 and slots of 33 gives 136
    // / 33, about 4.1, so 4 rows and a new height of 136.
    const int rows_shown = static_cast<int>(
        std::lround(static_cast<float>(win->len_y - 2 * grid_sep_y) / static_cast<float>(std::max(1, GRIDSIZE))));
    const int rows = std::clamp(rows_shown, 1, rows_needed());
    // The width has one slot more than the grid has columns, which leaves the strip at the right
    // for the "Get All" box.
    resize_window(win->window_id, GRIDSIZE * (ground_items_grid_cols + 1) + grid_sep_x, 2 * grid_sep_y + GRIDSIZE * rows);
}

int display_ground_items_handler(window_info *win)
{
    if (win->resized) {
        was_resizing = true;
    } else if (was_resizing) {
        was_resizing = false;
        snap_to_grid(win);
    }
    draw_get_all(win);
    // Drawn from last to first, so that a number too wide for its slot lies over the slot to its
    // right and is not covered by it.
    for (int pos = ITEMS_PER_BAG - 1; pos >= 0; --pos)
        if (ground_item_list[pos].quantity > 0)
            draw_item(win, pos);
    // Cleared only after the items are drawn, because draw_item uses it to enlarge the quantity
    // under the mouse.
    mouseover_ground_item_pos = -1;
    draw_grid(win);
    glEnable(GL_TEXTURE_2D);
    return 1;
}

int pre_display_ground_items_handler(window_info *win)
{
    if (item_desc_str != nullptr) {
        const auto *text = reinterpret_cast<const unsigned char *>(item_desc_str);
        draw_text(0, win->len_y + 10, text, std::strlen(item_desc_str), UI_FONT, TDO_ZOOM,
                  static_cast<double>(win->current_scale_small), TDO_END);
        // Cleared after one use; the text stays visible only as long as mouseover events set it
        // again.
        item_desc_str = nullptr;
    }
    return 1;
}

int mouseover_ground_items_handler(window_info *, int mx, int my)
{
    const int pos = slot_at(mx, my);
    // An empty slot returns 0, which leaves the cursor and the description untouched.
    if (pos < 0 || pos >= ITEMS_PER_BAG || ground_item_list[pos].quantity <= 0)
        return 0;
    mouseover_ground_item_pos = pos;
    if (show_item_desc_text)
        if (const char *text = one_item_description(ground_item_list[pos]))
            item_desc_str = text;
    qdwin_mouse = action_mode == ACTION_MODE_LOOK ? CURSOR_EYE : CURSOR_PICK;
    return 1;
}

int click_ground_items_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    const bool right = (flags & CLICK_RIGHT) != 0;
    // A right click first lets go of a dragged item, or else leaves look mode, and does nothing
    // more. Only with neither in effect does it go on to look at an item.
    if (right) {
        if (item_dragged != -1) {
            item_dragged = -1;
            return 1;
        }
        if (action_mode == ACTION_MODE_LOOK) {
            action_mode = ACTION_MODE_WALK;
            return 1;
        }
    }
    if (in_get_all_box(win, mx, my)) {
        pick_up_all();
        play("Get Item");
        return 1;
    }
    // Tested before the scroll is added: a title bar click at -5 with the grid scrolled by 40
    // would otherwise count as 35 and hit row 1.
    if (my < 0)
        return 1;
    const int pos = slot_at(mx, scrolled(my));
    if (pos < 0 || pos >= ITEMS_PER_BAG)
        return 1;
    const ground_item &item = ground_item_list[pos];
    if (item.quantity > 0) {
        if (right || action_mode == ACTION_MODE_LOOK) {
            send({client_msg::LOOK_AT_GROUND_ITEM, static_cast<uint8_t>(pos)});
        } else {
            // Ctrl takes the whole stack. Otherwise the chosen quantity is limited to what lies
            // there: 10 chosen from a stack of 4 asks for 4.
            const int wanted = (flags & ctrl_bits) ? item.quantity : std::min(chosen_quantity(), item.quantity);
            send_with_quantity(client_msg::PICK_UP_ITEM, pos, static_cast<uint32_t>(wanted));
            play("Get Item");
        }
    } else if (item_dragged != -1) {
        // The message names the dragged inventory item and not the slot clicked. item_dragged
        // stays set, so another click on an empty slot sends another drop.
        send_with_quantity(client_msg::DROP_ITEM, item_dragged, static_cast<uint32_t>(chosen_quantity()));
        play("Drop Item");
    }
    return 1;
}

int resize_ground_items_handler(window_info *win, int width, int height)
{
    // One column's width is kept for the strip at the right: a width of 233 with a margin of 2 and
    // slots of 33 gives 231 / 33 - 1 = 6 columns.
    int cols = (width - grid_sep_x) / std::max(1, GRIDSIZE) - 1;
    // Stored before the adjustments below, since the scale handler needs what fits in the window
    // and not the layout chosen for the bag.
    ground_items_visible_grid_cols = cols;
    ground_items_visible_grid_rows = (height - 2 * grid_sep_y) / std::max(1, GRIDSIZE);
    int rows = 0;
    // One column or none: the division below needs at least one.
    if (cols <= 1) {
        cols = 2;
        rows = 25;
    } else {
        rows = (ITEMS_PER_BAG + cols - 1) / cols;
        // A very wide window gets a fixed layout of 13 by 4 instead of ever fewer, longer rows.
        if (rows <= 4) {
            cols = 13;
            rows = 4;
        }
    }
    ground_items_grid_cols = cols;
    ground_items_grid_rows = rows;
    // The part of the grid that does not fit: 9 rows of 33 with margins of 2 are 301 high, so a
    // height of 136 leaves 165 to scroll.
    set_window_scroll_len(win->window_id, 2 * grid_sep_y + GRIDSIZE * rows - height);
    return 1;
}

int close_ground_items_handler(window_info *)
{
    // Closing by the user has to tell the server, so this takes the client's path and not the
    // server's.
    client_close_bag();
    return 1;
}

int ui_scale_ground_items_handler(window_info *win)
{
    // Taken from the old GRIDSIZE, so it must come before the new one is set. Scrolling is carried
    // over in steps: position 33 is 3 steps of 11, and at double scale 3 steps of 22 give 66.
    const int old_step = std::max(1, GRIDSIZE / 3);
    const int steps = get_window_scroll_pos(win->window_id) / old_step;
    // On the first call the counts are still 0, and they fall back to 5 columns by 10 rows; counts
    // outside the range are replaced in the same way.
    if (ground_items_visible_grid_cols < 2 || ground_items_visible_grid_cols > 49 ||
        ground_items_visible_grid_rows < 4 || ground_items_visible_grid_rows > 49) {
        ground_items_visible_grid_cols = 5;
        ground_items_visible_grid_rows = 10;
    }
    grid_sep_x = grid_sep_y = static_cast<int>(std::lround(2.0f * win->current_scale));
    GRIDSIZE = static_cast<int>(std::lround(33.0f * win->current_scale));
    // The least width is two columns and the strip at the right, the least height four rows.
    set_window_min_size(win->window_id, grid_sep_x + 3 * GRIDSIZE, 4 * GRIDSIZE + 2 * grid_sep_y);
    set_window_scroll_inc(win->window_id, GRIDSIZE / 3);
    set_window_scroll_yoffset(win->window_id, GRIDSIZE);
    set_window_scroll_pos(win->window_id, steps * (GRIDSIZE / 3));
    resize_window(win->window_id, GRIDSIZE * (ground_items_visible_grid_cols + 1) + grid_sep_x,
                  GRIDSIZE * ground_items_visible_grid_rows + 2 * grid_sep_y);
    return 1;
}

void show_bag_window()
{
    // The window is made once and afterwards only hidden and shown, so its place and size last
    // between bags.
    if (bag_window() == nullptr) {
        const int parent = not_on_top_now(MW_BAGS) ? layout.game_root_win : -1;
        ground_items_win = create_window(win_bag, parent, 0, get_pos_x_MW(MW_BAGS), get_pos_y_MW(MW_BAGS), 0, 0,
                                         WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_USE_BACKGROUND |
                                             WINDOW_USE_BORDER | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE |
                                             WINDOW_DRAGGABLE | WINDOW_RESIZEABLE | WINDOW_SCROLLABLE |
                                             WINDOW_USE_UI_SCALE | WINDOW_SHOW);
        window_info *win = bag_window();
        if (win == nullptr) {
            log_error(__FILE__, __LINE__, "The Bag window could not be made");
            return;
        }
        set_id_MW(MW_BAGS, ground_items_win);
        set_window_custom_scale(ground_items_win, MW_BAGS);
        set_window_handlers(ground_items_win, {
            .display = display_ground_items_handler,
            .pre_display = pre_display_ground_items_handler,
            .click = click_ground_items_handler,
            .mouseover = mouseover_ground_items_handler,
            .resize = resize_ground_items_handler,
            .close = close_ground_items_handler,
            .ui_scale = ui_scale_ground_items_handler,
        });
        // Called by hand because the window was made with no size. The handlers are set before it,
        // so the resize handler is in place for the size change made here.
        ui_scale_ground_items_handler(win);
        check_proportional_move(MW_BAGS);
    } else {
        show_window(ground_items_win);
        select_window(ground_items_win);
        managed_window_opened(MW_BAGS);
    }
    // A new bag starts at the top, whatever the scroll position of the last one was.
    set_window_scroll_pos(ground_items_win, 0);
}

// Sends nothing, so it serves for closings from both sides. The slots are emptied to keep the old
// contents from being picked up or shown later.
void close_bag_window()
{
    hide_window(ground_items_win);
    empty_slots();
}

} // namespace

void items_get_bag(int x, int y)
{
    const int bag_id = bag_at_cell(x, y);
    if (bag_id < 0)
        return;
    // With the bag window already open, the same action takes everything instead of inspecting
    // again.
    if (get_show_window(ground_items_win)) {
        pick_up_all();
    } else {
        // The contents are not known yet, so the wish is stored with its time and carried out when
        // the list arrives. With the option off, 0 drops an older wish.
        ground_items_empty_next_bag = items_auto_get_all ? ui_ticks() : 0;
        inspect_bag(bag_id);
    }
}

// Updates a single slot and does not show the window. A short message or a position outside the
// bag is ignored.
void get_bag_item(const uint8_t *data, int length)
{
    const byte_view m = view_of(data, length);
    if (!m.has(0, item_entry))
        return;
    const int pos = m.u8(6);
    if (pos >= ITEMS_PER_BAG)
        return;
    fill_slot(pos, m.u16(0), static_cast<int>(m.u32(2)));
}

void remove_item_from_ground(int pos)
{
    if (pos < 0 || pos >= ITEMS_PER_BAG)
        return;
    ground_item_list[pos].quantity = 0;
}

void get_bags_items_list(const uint8_t *data, int length)
{
    const byte_view m = view_of(data, length);
    view_ground_items = 1;
    // Done before the checks, so a refused message leaves an empty bag and not the contents of the
    // last one.
    empty_slots();
    if (!m.has(0, 1))
        return;
    const int count = m.u8(0);
    if (count > ITEMS_PER_BAG)
        return;
    // The whole length is checked before the first entry is read, so a short message fills no
    // slots at all. Two entries need 1 + 2 * 7 = 15 bytes.
    if (!m.has_records(1, count, item_entry)) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged HERE_YOUR_GROUND_ITEMS packet received.\n");
        return;
    }
    // Entry 1 starts at byte 8 and has its position at byte 14. When two entries name the same
    // position, the later one stays.
    for (int i = 0; i < count; ++i) {
        const size_t at = 1 + static_cast<size_t>(i) * item_entry;
        const int pos = m.u8(at + 6);
        if (pos < ITEMS_PER_BAG)
            fill_slot(pos, m.u16(at), static_cast<int>(m.u32(at + 2)));
    }
    if (ground_items_empty_next_bag != 0) {
        // Later than 1000 ms the wish no longer counts and the list is only shown. It is cleared
        // in both cases, so it applies to one list at most.
        if (ui_ticks() - ground_items_empty_next_bag < auto_get_window_ms)
            pick_up_all();
        ground_items_empty_next_bag = 0;
    }
    show_bag_window();
    if (item_window_on_drop)
        display_items_menu();
}

// The server has ended the visit itself, so no LEAVE_BAG is sent back.
void server_close_bag() { close_bag_window(); }

void client_close_bag()
{
    send({client_msg::LEAVE_BAG});
    close_bag_window();
}

// Asks again for the bag under the player while the window is shown. A hidden window, no own actor
// or no bag on the tile all lead to client_close_bag and its LEAVE_BAG message.
void revalidate_ground_bag_window()
{
    if (get_show_window(ground_items_win)) {
        actor *me = nullptr;
        locked_list_token *token = lock_and_get_self(&me);
        if (me != nullptr) {
            // Copied while the actor list is locked; me must not be used after the release. The
            // bag lookup and the request then run without the lock.
            const int x = me->x_tile_pos, y = me->y_tile_pos;
            release_locked_actors_list(token);
            const int bag_id = bag_at_cell(x, y);
            if (bag_id >= 0) {
                inspect_bag(bag_id);
                return;
            }
        }
    }
    client_close_bag();
}

// Puts up to three characters on each of two lines: "Get All" becomes "Get", a line break and
// "All", while "Take All" becomes "Tak" and "e A". A null or empty text gives just the line break.
// The buffer out must hold 8 bytes.
void strap_word(const char *text, char *out)
{
    if (text == nullptr)
        text = "";
    size_t n = 0;
    size_t i = 0;
    for (; i < 3 && text[i] != '\0'; ++i)
        out[n++] = text[i];
    out[n++] = '\n';
    // Skips the blanks at the break, so that the second line does not start with one.
    while (text[i] == ' ')
        ++i;
    for (int k = 0; k < 3 && text[i] != '\0'; ++k, ++i)
        out[n++] = text[i];
    out[n] = '\0';
}
