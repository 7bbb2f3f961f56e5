// The "Inventory" window: the pack, the equipment, five buttons, six quantity boxes, the load line and the
// panel with the last inventory text.
#include "items/items_window.h"

#include "actors/actors_list.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "items/item_info.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "items/bag_window.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Lays out, draws and runs the inventory window. show_items_handler measures the text, has
// layout_items fill items_layout, then resizes the window and binds the button menus; drawing, hit
// tests and clicks all read their rectangles from items_layout. Clicks become requests to store,
// drop, move, use or look at items, or set what is being carried in item_dragged and
// storage_item_dragged. The mouseover handler leaves hover marks and help texts in inv and
// items_layout, and display_items_handler shows them and clears them again, so they last for one
// drawn frame.
inventory_layout items_layout = {};

namespace {

constexpr uint32_t items_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                     WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                     WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Six labels serve five rows: row 3 shows entry 3 or 4 depending on items_mix_but_all, and row 4
// shows entry 5. Each label needs a space, since the drawing and measuring code splits it there
// into two lines.
constexpr const char *button_labels[] = {"Sto All", "Get All", "Drp All", "Mix All", "Mix One", "Itm Lst"};
// The largest signed 32-bit value, sent as the quantity when an alt click stores an item, so the
// request doesn't depend on the count in the slot.
constexpr uint32_t deposit_all = 2147483647u;
constexpr float gui_color[3] = {0.77f, 0.57f, 0.39f};
constexpr float gui_bright_color[3] = {0.95f, 0.76f, 0.52f};
constexpr float equip_color[3] = {0.57f, 0.67f, 0.49f};
constexpr float quantity_color[3] = {0.3f, 0.5f, 1.0f};

// State of the one inventory window. The two text pointers are borrowed, not owned, and are set
// back to null after each draw; the three click fields belong to safe_button_click, one per
// guarded action, so a click on one doesn't count towards another.
struct inventory_window_state {
    char items_string[352];
    int last_items_string_id;
    const char *item_help_str;
    const char *item_desc_str;
    uint32_t unequip_click, dropall_click, clear_click;
    uint32_t refusal_time;
    int hovered_slot;
    size_t button_menus[5];   // one per button row, bound to the row's rectangle by the layout
};
inventory_window_state inv = {"", -1, nullptr, nullptr, 0, 0, 0, 0, -1,
                              {CM_INIT_VALUE, CM_INIT_VALUE, CM_INIT_VALUE, CM_INIT_VALUE, CM_INIT_VALUE}};

// Adds a half and truncates, which rounds properly only for values that aren't negative. 33 at
// scale 0.75 is 24.75 and becomes 25.
int round_int(float v) { return static_cast<int>(v + 0.5f); }

// All four edges are excluded, so a rectangle of zero width or height is never hit. The message
// box relies on that when the text block is hidden.
bool inside(const item_rect &r, int mx, int my) { return mx > r.x && mx < r.x + r.width && my > r.y && my < r.y + r.height; }

int cell_in(const item_rect &r, int mx, int my)
{
    return get_mouse_pos_in_grid(mx, my, r.columns, r.rows, r.x, r.y, r.cell_width, r.cell_height);
}

int pack_cell_at(int mx, int my)
{
    // The top and bottom edges don't count as the pack, while the left and right edges do. The
    // grid lookup is reached only for points that pass this test.
    const item_rect &g = items_layout.items_grid;
    if (!(my - g.y > 0 && my - g.y < g.height) || mx < g.x || mx > g.x + g.width)
        return -1;
    return cell_in(g, mx, my);
}

int equip_cell_at(int mx, int my)
{
    const item_rect &g = items_layout.equip_grid;
    if (mx < g.x || mx > g.x + g.width || my < g.y || my > g.y + g.height)
        return -1;
    return cell_in(g, mx, my);
}

int button_at(int mx, int my)
{
    const item_rect &g = items_layout.buttons_grid;
    if (mx < g.x || mx > g.x + g.width || my < g.y || my > g.y + g.height)
        return -1;
    return cell_in(g, mx, my);
}

int quantity_at(int mx, int my)
{
    const item_rect &g = items_layout.quantity_grid;
    if (mx < g.x || mx > g.x + g.width || my < g.y || my > g.y + g.height)
        return -1;
    return cell_in(g, mx, my);
}

// Ctrl and alt clicks work in pick mode, or in every mode once the any-cursor option is on.
bool mod_clicks_work() { return items_mod_click_any_cursor || item_action_mode == ITEM_ACTION_PICK; }

bool storage_usable() { return storage_accepts_items != 0; }

void refuse()
{
    inv.refusal_time = SDL_GetTicks();
    do_alert1_sound();
}

// Keeps item_quantity equal to the chosen box. Withdrawals from storage read item_quantity and not
// the box, so a change of selection has to pass through here.
void select_quantity(int box)
{
    quantities.selected = box;
    item_quantity = quantities.quantity[box].val;
}

// An emptied box gets its default back; the edited box becomes the selected one.
void end_quantity_edit()
{
    const int box = items_layout.edit_quantity;
    if (box < 0)
        return;
    if (quantities.quantity[box].len == 0)
        reset_quantity(box);
    select_quantity(box);
    items_layout.edit_quantity = -1;
}

// Give the half-open slot range that store all and drop all work on. With rows of six in a pack of
// 36, keeping both the first and the last row leaves slots 6 to 29.
int row_start(int no_first_row) { return no_first_row ? ITEM_PACK_COLUMNS : 0; }
int row_end(int no_last_row) { return no_last_row ? ITEM_WEAR_START - ITEM_PACK_COLUMNS : ITEM_WEAR_START; }

void store_all()
{
    if (!storage_usable()) {
        refuse();
        return;
    }
    for (int s = row_start(items_stoall_nofirstrow); s < row_end(items_stoall_nolastrow); ++s)
        if (item_list[s].quantity > 0)
            send_deposit_item(item_list[s].pos, static_cast<uint32_t>(item_list[s].quantity));
}

void drop_all()
{
    // Nothing is sent until safe_button_click accepts the click, which protects against emptying
    // the pack by accident.
    if (!safe_button_click(&inv.dropall_click))
        return;
    bool sent = false;
    const int first = row_start(items_dropall_nofirstrow);
    const int last = row_end(items_dropall_nolastrow);
    // The kept rows are tested against item.pos, not the array index, and the upper bound leaves
    // out worn items because it never exceeds ITEM_WEAR_START. The sound plays once, however many
    // items were sent.
    for (const inventory_item &item : item_list)
        if (item.quantity > 0 && item.pos >= first && item.pos < last) {
            send_drop_item(item.pos, static_cast<uint32_t>(item.quantity));
            sent = true;
        }
    if (sent)
        do_drop_item_sound();
}

void get_all()
{
    int x = 0, y = 0;
    // Without a known tile for the player there is nowhere to look for a bag, so the button does
    // nothing.
    if (self_tile_position(&x, &y))
        items_get_bag(x, y);
}

void click_button(int row)
{
    switch (row) {
    case 0: store_all(); break;
    case 1: get_all(); break;
    case 2: drop_all(); break;
    case 3: mix_handler(items_mix_but_all ? 255 : 1, mixbut_empty_str); break;
    case 4: toggle_items_list_window(get_id_MW(MW_INVENT)); break;
    default: break;
    }
}

void unequip_all()
{
    if (!safe_button_click(&inv.unequip_click))
        return;
    bool all_sent = true;
    int next_empty = 0;
    for (int slot = ITEM_WEAR_START; slot < ITEM_NUM_ITEMS; ++slot) {
        const inventory_item &worn = item_list[slot];
        if (worn.quantity <= 0)
            continue;
        if (worn.stackable) {
            int stack = -1;
            for (int s = 0; s < ITEM_WEAR_START && stack < 0; ++s)
                if (item_list[s].quantity > 0 && item_list[s].id == worn.id && item_list[s].image_id == worn.image_id)
                    stack = s;
            if (stack >= 0 && move_item(slot, stack, -1))
                continue;
        }
        // next_empty only moves forward and steps past a slot once it is used, because item_list
        // still shows that slot as empty after the request. With slots 0 and 1 filled, two worn
        // items that don't stack go to 2 and 3.
        while (next_empty < ITEM_WEAR_START && item_list[next_empty].quantity > 0)
            ++next_empty;
        // One item without room doesn't stop the loop: the others are still requested, and the
        // alert sound at the end tells that something stayed on.
        if (next_empty >= ITEM_WEAR_START || !move_item(slot, next_empty++, -1))
            all_sent = false;
    }
    if (all_sent)
        do_get_item_sound();
    else
        do_alert1_sound();
    item_dragged = -1;
}

// The order of the tests decides what a click means. A carried inventory item comes first, then a
// carried storage item, and only with empty hands do the modifier keys and the action mode count.
// An empty slot can therefore receive something but can't start an action.
void click_pack_cell(int slot, uint32_t flags)
{
    inventory_item &item = item_list[slot];
    item.sound_action = ITEM_SOUND_NONE;
    item.sound_age = 0;
    if (item_dragged != -1) {
        // Clicking the slot an item was picked up from is how a second click on the same item
        // equips it. try_auto_equip ignores worn and empty slots.
        if (item_dragged == slot)
            try_auto_equip(slot);
        else if (move_item(item_dragged, slot, -1))
            do_drop_item_sound();
        else
            do_alert1_sound();
        item_dragged = -1;
        return;
    }
    if (storage_item_dragged != -1) {
        const int entry = storage_item_dragged;
        if (storage_entry_pos(entry) >= 0) {
            send_withdraw_item(storage_entry_pos(entry), static_cast<uint32_t>(item_quantity));
            do_drop_item_sound();
            // With 100 in storage and a quantity of 30 the item stays on the cursor for another
            // click; with 30 or fewer the request covers the whole entry and the carry ends.
            if (storage_items[entry].quantity > item_quantity)
                return;   // the rest stays carried
        }
        storage_item_dragged = -1;
        return;
    }
    if (item.quantity <= 0)
        return;
    const bool ctrl = (flags & KMOD_CTRL) != 0;
    const bool alt = (flags & KMOD_ALT) != 0;
    if (ctrl && mod_clicks_work()) {
        send_drop_item(item.pos, item.stackable ? static_cast<uint32_t>(item.quantity) : 36u);
        do_drop_item_sound();
        return;
    }
    // Reached only when the ctrl branch didn't return, so ctrl wins when both keys are held and
    // their clicks are enabled.
    if (alt && mod_clicks_work()) {
        if (storage_usable())
            send_deposit_item(item.pos, deposit_all);
        else
            refuse();
        return;
    }
    switch (item_action_mode) {
    case ITEM_ACTION_LOOK:
        send_look_at_inventory_item(item.pos);
        break;
    case ITEM_ACTION_USE: use_item_in_slot(slot); break;
    case ITEM_ACTION_USE_WITH: use_with_item_in_slot(slot, (flags & KMOD_SHIFT) != 0); break;
    // Pick mode, and any other value, lifts the item. Nothing is sent at this point; only the slot
    // number is remembered until the next click.
    default:
        item_dragged = slot;
        do_drag_item_sound();
        break;
    }
}

// An empty worn slot takes whatever is carried. A filled one is looked at, picked up, taken off
// when it is clicked again, or swapped with the carried item when swapping is allowed.
void click_equip_cell(int slot, uint32_t flags)
{
    const inventory_item &item = item_list[slot];
    if (item.quantity <= 0) {
        if (item_dragged != -1) {
            send_move_inventory_item(item_list[item_dragged].pos, slot);
            item_dragged = -1;
            do_drop_item_sound();
        }
        return;
    }
    if (item_action_mode == ITEM_ACTION_LOOK) {
        send_look_at_inventory_item(item.pos);
        return;
    }
    if (item_dragged == -1) {
        if (flags & CLICK_LEFT) {
            item_dragged = slot;
            do_drag_item_sound();
        }
        return;
    }
    const int carried = item_dragged;
    // Cleared before the outcome is known, so nothing stays on the cursor even when the swap is
    // refused.
    item_dragged = -1;
    // The worn item must be sent off first, to pack slot 0 or the first free one, so that its slot
    // is free when the carried item's request follows. If it can't leave, nothing else is sent.
    if ((carried == slot || allow_equip_swap) && move_item(slot, 0, -1)) {
        const int worn_went_to = swap_complete.move_destination;
        if (carried != slot) {
            send_move_inventory_item(item_list[carried].pos, slot);
            swap_complete.swap_from = carried;
            // The slot the worn item goes to is recorded, and the drawing loop leaves it out until
            // the swap is closed.
            swap_complete.swap_to = worn_went_to;
            swap_complete.swap_text_id = inventory_item_string_id;
            swap_complete.swap_start = SDL_GetTicks();
        }
        do_get_item_sound();
        return;
    }
    do_alert1_sound();
    set_shown_string(static_cast<char>(c_red2), items_cannot_equip_str);
}

void right_click_at(int mx, int my)
{
    // While something is carried or chosen for use, a right click anywhere only cancels that and
    // returns to pick mode. The other meanings of a right click need a second one.
    if (item_dragged != -1 || use_item != -1 || storage_item_dragged != -1) {
        item_dragged = use_item = storage_item_dragged = -1;
        item_action_mode = ITEM_ACTION_PICK;
        return;
    }
    // Over the equipment the click switches between look and pick alone. The use modes lead back
    // to pick, since click_equip_cell has no branch for them.
    if (equip_cell_at(mx, my) >= 0 || inside(items_layout.equip_grid, mx, my)) {
        item_action_mode = item_action_mode == ITEM_ACTION_PICK ? ITEM_ACTION_LOOK : ITEM_ACTION_PICK;
        return;
    }
    const int box = quantity_at(mx, my);
    if (box < 0) {
        // Steps through the values 0 to 3 and wraps from 3 back to 0, so the action modes have to
        // stay within that range.
        item_action_mode = (item_action_mode + 1) % 4;
        return;
    }
    items_layout.edit_quantity = box;
    item_window_picks_use_with.emit();
}

}   // namespace

// Runs its tests in a fixed order and stops at the first that applies. The two arrows come before
// the right-click branch but react to the left button only, and the quantity boxes come before the
// pack so that an open edit is settled before any item is touched.
int click_items_handler(window_info *win, int mx, int my, uint32_t flags)
{
    (void)win;
    const bool left = (flags & CLICK_LEFT) != 0;
    const bool right = (flags & CLICK_RIGHT) != 0;
    const int button = button_at(mx, my);
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        // The wheel acts only over the mix button, where each step counts as a press. Elsewhere
        // the handler returns 0 and leaves the event unused.
        if (button != 3)
            return 0;
        do_click_sound();
        click_button(3);
        return 1;
    }
    if (!left && !right)
        return 0;
    if (left && button >= 0)
        do_click_sound();
    if (left && inside(items_layout.text_arrow, mx, my)) {
        items_disable_text_block = !items_disable_text_block;
        // Hiding or showing the text moves everything below it, so the layout is computed again
        // from the measurements kept in items_layout by the last full pass.
        layout_items(items_layout.scale, items_layout.small_line_height, items_layout.close_box, items_layout.label_width);
        do_click_sound();
        return 1;
    }
    if (left && inside(items_layout.unequip_arrow, mx, my)) {
        unequip_all();
        return 1;
    }
    if (right) {
        right_click_at(mx, my);
        return 1;
    }
    if (item_action_mode == ITEM_ACTION_USE_WITH)
        item_window_picks_use_with.emit();
    const int box = quantity_at(mx, my);
    if (box >= 0) {
        // The edit has to be closed before the new box is selected, because closing it selects the
        // edited box. In the other order the old box would win.
        end_quantity_edit();
        select_quantity(box);
        return 1;
    }
    // A left click outside the boxes ends an open edit and is used up by that, so it can't also
    // move an item or press a button.
    if (items_layout.edit_quantity >= 0) {
        end_quantity_edit();
        return 1;
    }
    const int pack = pack_cell_at(mx, my);
    if (pack >= 0) {
        click_pack_cell(pack, flags);
        return 1;
    }
    if (button >= 0) {
        click_button(button);
        return 1;
    }
    const int equip = equip_cell_at(mx, my);
    if (equip >= 0) {
        click_equip_cell(ITEM_WEAR_START + equip, flags);
        return 1;
    }
    // Clearing the message goes through its own safe_button_click counter. Any left click that
    // gets this far is reported as handled, even on bare background.
    if (!items_disable_text_block && inside(items_layout.message_box, mx, my) && safe_button_click(&inv.clear_click))
        set_shown_string(0, "");
    return 1;
}

int keypress_items_handler(window_info *, int, int, uint32_t key_code, uint32_t, uint16_t)
{
    const int box = items_layout.edit_quantity;
    // Keys matter only while a box is being edited. The upper bound protects the array access
    // below; in all other cases the key is passed back as unused.
    if (box < 0 || box >= ITEM_EDIT_QUANT)
        return 0;
    auto &q = quantities.quantity[box];
    if (key_code >= SDLK_0 && key_code <= SDLK_9) {
        // At most five digits fit, so the largest quantity is 99999 and str needs room for six
        // characters. Typing appends to what the box already holds: 25 followed by 0 becomes 250.
        if (q.len < 5) {
            q.str[q.len++] = static_cast<char>('0' + (key_code - SDLK_0));
            q.str[q.len] = '\0';
            q.val = std::atoi(q.str);
        }
        return 1;
    }
    if (key_code == SDLK_BACKSPACE) {
        // An emptied box is allowed while editing and has the value 0, because atoi returns 0 for
        // text without digits.
        if (q.len > 0)
            q.str[--q.len] = '\0';
        q.val = std::atoi(q.str);
        return 1;
    }
    if (key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) {
        // A value of 0 covers both an emptied box and a typed 0, and either gets the default back.
        // This has to happen before the box is selected, or item_quantity would become 0.
        if (q.val == 0)
            reset_quantity(box);
        select_quantity(box);
        items_layout.edit_quantity = -1;
        return 1;
    }
    if (key_code == SDLK_ESCAPE || key_code == SDLK_DELETE) {
        reset_quantity(box);
        items_layout.edit_quantity = -1;
        return 1;
    }
    return 0;
}

// Computes every rectangle from the scale and the text measurements. At scale 1 with large cells,
// a line height of 18, a close box of 20 and a label width of 30, the pack is 300 wide, the
// equipment 66 and the buttons 34. With two gaps of 5 the window is 410 wide, and with the text
// block shown it is 423 high.
void layout_items(float scale, int small_line_height, int close_box, int label_width)
{
    inventory_layout &l = items_layout;
    l.scale = scale;
    l.small_line_height = small_line_height;
    l.close_box = close_box;
    l.label_width = label_width;
    // Unless the player chose the size, a small screen in either direction selects the small
    // cells, so 1024 by 600 counts as small. With a manual choice the flag is left alone.
    if (!manual_size_items_window)
        use_small_items_window = (window_height <= 600 || window_width <= 800) ? 1 : 0;
    const int gap = round_int(5.0f * scale);
    const int P = round_int((use_small_items_window ? 33.0f : 50.0f) * scale);
    const int E = round_int(33.0f * scale);
    // Two lines of label must fit one button cell. For E 33 and a line height of 18 the factor is
    // 16.5 / 18, about 0.92; it is capped at 1 so that short lines aren't enlarged. The inner max
    // avoids a division by zero.
    l.button_text_zoom = std::min(static_cast<float>(E) / 2.0f / std::max(small_line_height, 1), 1.0f) * 0.785f * scale;
    const int B = std::max(close_box, label_width) + round_int(6.0f * l.button_text_zoom);
    const int pack_w = 6 * P;
    const int equip_w = 2 * E;
    int x = 0;
    // Sets only x and moves the running position on by the width and a gap, so the order of the
    // calls is the order on screen. In the default order at scale 1 the columns start at 0, 305
    // and 376.
    auto place = [&](item_rect &r, int w) {
        r.x = x;
        x += w + gap;
    };
    if (items_buttons_on_left && items_equip_grid_on_left) {
        place(l.buttons_grid, B);
        place(l.equip_grid, equip_w);
        place(l.items_grid, pack_w);
    } else if (items_buttons_on_left) {
        place(l.buttons_grid, B);
        place(l.items_grid, pack_w);
        place(l.equip_grid, equip_w);
    } else if (items_equip_grid_on_left) {
        place(l.equip_grid, equip_w);
        place(l.items_grid, pack_w);
        place(l.buttons_grid, B);
    } else {
        place(l.items_grid, pack_w);
        place(l.equip_grid, equip_w);
        place(l.buttons_grid, B);
    }
    // Each rectangle is filled in full while keeping the x that place gave it, so these lines must
    // follow the calls above. The -1 also clears any hover mark from the old layout.
    l.items_grid = {l.items_grid.x, 0, pack_w, 6 * P, -1, 6, 6, P, P};
    // The equipment and the buttons start one pack cell down, which leaves room above the
    // equipment for its caption.
    l.equip_grid = {l.equip_grid.x, P, equip_w, 4 * E, -1, 4, 2, E, E};
    l.buttons_grid = {l.buttons_grid.x, P, B, 5 * E, -1, 5, 1, B, E};
    const int arrow = static_cast<int>(0.4f * static_cast<float>(E));
    // The two arrows sit under different equipment columns. The one for taking everything off gets
    // the column nearer the pack, and swaps sides with the other when the equipment stands on the
    // left.
    const int unequip_column = items_equip_grid_on_left ? 1 : 0;
    const int text_column = items_equip_grid_on_left ? 0 : 1;
    const int under_equip = l.equip_grid.y + l.equip_grid.height;
    l.unequip_arrow = {l.equip_grid.x + unequip_column * E + (E - arrow) / 2, under_equip + (E - arrow) / 2, arrow, arrow,
                       -1, 0, 0, 0, 0};
    // The upper part is as tall as its tallest column. At scale 1 with large cells that is the
    // pack with 300, against 215 for the buttons and 200 for the equipment with its arrow.
    const int upper = std::max({l.items_grid.height, l.buttons_grid.y + l.buttons_grid.height, under_equip + arrow + gap});
    l.text_arrow = {l.equip_grid.x + text_column * E + arrow, upper - arrow, arrow, arrow, -1, 0, 0, 0, 0};
    // With both columns on the left the pack ends up rightmost, and it starts at the very top, so
    // the width grows by the close box. In the other orders the last column starts lower down.
    l.width = pack_w + equip_w + B + 2 * gap + (items_buttons_on_left && items_equip_grid_on_left ? close_box : 0);
    int y = upper + gap;
    if (!items_disable_text_block) {
        l.message_box = {4, y, l.width - 8, 4 * small_line_height, -1, 0, 0, 0, 0};
        y += l.message_box.height + gap;
    } else {
        // A box of zero size keeps the hit tests from finding the hidden message, and y isn't
        // moved on, so the lines below close up.
        l.message_box = {4, y, 0, 0, -1, 0, 0, 0, 0};
    }
    l.labels_box = {4, y, l.width - 8, small_line_height, -1, 0, 0, 0, 0};
    y += small_line_height;
    // Division drops the remainder, so the grid is centred to share it out: 410 / 6 gives cells of
    // 68, 408 in all, and a left margin of 1.
    const int qw = l.width / 6;
    l.quantity_grid = {(l.width - 6 * qw) / 2, y, 6 * qw, small_line_height + gap, -1, 1, 6, qw, small_line_height + gap};
    l.height = y + l.quantity_grid.height;
    l.gap = gap;
    if (quantities.selected >= 0 && quantities.selected <= ITEM_EDIT_QUANT)
        item_quantity = quantities.quantity[quantities.selected].val;
    // The width or scale may have changed, so the message has to be copied and wrapped again at
    // the next draw even though its id is the same.
    inv.last_items_string_id = -1;
}

namespace {

void colour(const float c[3]) { glColor3f(c[0], c[1], c[2]); }

// The options of draw_text are a variable argument list that must close with TDO_END. The compiler
// doesn't check the types there, which is why the zoom is cast to double.
void text_at(int x, int y, const char *text, float zoom, int max_width = 0)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (max_width > 0)
        draw_text(x, y, bytes, std::strlen(text), UI_FONT, TDO_ZOOM, static_cast<double>(zoom), TDO_MAX_WIDTH, max_width,
                  TDO_END);
    else
        draw_text(x, y, bytes, std::strlen(text), UI_FONT, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

int text_width(const char *text, float zoom)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, zoom);
}

void draw_slot(int slot, int x, int y, int size, float scale_small, bool pack, uint32_t now, const window_info *win)
{
    const inventory_item &item = item_list[slot];
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_item(item.image_id, x + 1, y, size - 1);
    // Greys the item for a quarter of a second after the time stored for its slot. The cooldown
    // clock is drawn afterwards and so lies on top.
    if (now - item_list_extra[slot] < 250u)
        gray_out(x, y, size);
    draw_cooldown_clock(x, y, size, item, now);
    // Worn items show no count, so the rest is for pack slots only.
    if (!pack)
        return;
    char text[16];
    safe_snprintf(text, sizeof text, "%i", item.quantity);
    const bool enlarged = slot == inv.hovered_slot && enlarge_text();
    const float zoom = enlarged ? win->current_scale : scale_small;
    const int line = get_line_height(UI_FONT, scale_small);
    // Odd slots carry their count at the top and even ones at the bottom. Long numbers in
    // neighbouring cells, such as slots 0 and 1, then don't run into each other.
    const int ty = (slot & 1) ? y + 1 : y + size - line;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    draw_text(x + 2, ty, bytes, std::strlen(text), UI_FONT, TDO_ZOOM, static_cast<double>(zoom), TDO_SHADOW, 1,
              TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_MAX_LINES, 1, TDO_END);
}

void draw_chevron(const item_rect &r, bool up, bool hovered)
{
    colour(hovered ? gui_bright_color : gui_color);
    // Lines need texturing off to show in their plain colour. It is switched on again at the end
    // because the text and images drawn later depend on it.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINE_STRIP);
    const int tip = up ? r.y : r.y + r.height;
    const int base = up ? r.y + r.height : r.y;
    glVertex2i(r.x, base);
    glVertex2i(r.x + r.width / 2, tip);
    glVertex2i(r.x + r.width, base);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void draw_sideways_chevron(const item_rect &r, bool left, bool hovered)
{
    colour(hovered ? gui_bright_color : gui_color);
    glDisable(GL_TEXTURE_2D);
    // Two arrowheads tell the player that a double click is needed, one that a single click is
    // enough.
    const int copies = disable_double_click ? 1 : 2;
    for (int i = 0; i < copies; ++i) {
        const int inset = i * r.width / 3;
        const int tip = left ? r.x + inset : r.x + r.width - inset;
        // Each of two heads spans two thirds of the width, shifted by one third. Pointing left
        // with a width of 12, they run from 0 to 8 and from 4 to 12; a single head takes the full
        // 12.
        const int base = left ? r.x + r.width - (copies - 1 - i) * r.width / 3 : r.x + (copies - 1 - i) * r.width / 3;
        glBegin(GL_LINE_STRIP);
        glVertex2i(base, r.y);
        glVertex2i(tip, r.y + r.height / 2);
        glVertex2i(base, r.y + r.height);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
}

void draw_buttons(const window_info *win)
{
    const inventory_layout &l = items_layout;
    colour(gui_color);
    for (int row = 0; row < 5; ++row) {
        const char *label = button_labels[row == 4 ? 5 : row == 3 ? (items_mix_but_all ? 3 : 4) : row];
        char folded[12];
        const char *space = std::strchr(label, ' ');
        // Turns "Sto All" into "Sto" and "All" on two lines. Three letters, the line break, three
        // more and the terminator need 8 of the 12 bytes.
        safe_snprintf(folded, sizeof folded, "%.3s\n%s", label, space ? space + 1 : "");
        // Every row is centred by the width of the same word, so all labels share one left edge.
        const int bx = l.buttons_grid.x + (l.buttons_grid.width - text_width("Sto", l.button_text_zoom)) / 2;
        const int by = l.buttons_grid.y + row * l.buttons_grid.cell_height +
                       (l.buttons_grid.cell_height - 2 * get_line_height(UI_FONT, l.button_text_zoom)) / 2;
        const auto *bytes = reinterpret_cast<const unsigned char *>(folded);
        draw_text(bx, by, bytes, std::strlen(folded), UI_FONT, TDO_ZOOM, static_cast<double>(l.button_text_zoom),
                  TDO_FOREGROUND, double(gui_color[0]), double(gui_color[1]), double(gui_color[2]), TDO_END);
    }
    (void)win;
}

void draw_quantities(const window_info *win)
{
    const inventory_layout &l = items_layout;
    for (int box = 0; box < ITEM_EDIT_QUANT; ++box) {
        const float *c = quantity_color;
        static constexpr float edited[3] = {1.0f, 0.0f, 0.3f};
        static constexpr float selected[3] = {0.0f, 1.0f, 0.3f};
        // The edit colour is tested first because a box can be both edited and selected.
        if (box == l.edit_quantity)
            c = edited;
        else if (box == quantities.selected)
            c = selected;
        const char *text = quantities.quantity[box].str;
        const int w = text_width(text, win->current_scale_small);
        const int x = l.quantity_grid.x + box * l.quantity_grid.cell_width + (l.quantity_grid.cell_width - w) / 2;
        const auto *bytes = reinterpret_cast<const unsigned char *>(text);
        draw_text(x, l.quantity_grid.y + l.gap / 2, bytes, std::strlen(text), UI_FONT, TDO_ZOOM,
                  static_cast<double>(win->current_scale_small), TDO_FOREGROUND, double(c[0]), double(c[1]), double(c[2]),
                  TDO_END);
    }
    const int qw = text_width(quantity_str, win->current_scale_small);
    const auto *bytes = reinterpret_cast<const unsigned char *>(quantity_str);
    draw_text(l.labels_box.x + l.labels_box.width - qw, l.labels_box.y, bytes, std::strlen(quantity_str), UI_FONT,
              TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_FOREGROUND, 0.3, 0.5, 1.0, TDO_END);
}

void draw_message_panel(const window_info *win)
{
    const inventory_layout &l = items_layout;
    if (items_disable_text_block)
        return;
    // Copying and wrapping happen only when the text id changes or layout_items has reset the
    // remembered id. The wrap works on the private copy, so inventory_item_string keeps its own
    // line breaks.
    if (inv.last_items_string_id != inventory_item_string_id) {
        safe_strncpy(inv.items_string, inventory_item_string, sizeof inv.items_string);
        reset_soft_breaks(reinterpret_cast<unsigned char *>(inv.items_string), static_cast<int>(std::strlen(inv.items_string)),
                          sizeof inv.items_string, UI_FONT, win->current_scale_small, l.message_box.width, nullptr, nullptr);
        inv.last_items_string_id = inventory_item_string_id;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(inv.items_string);
    // Four lines at most, the height that layout_items reserves for the box.
    draw_text(l.message_box.x, l.message_box.y, bytes, std::strlen(inv.items_string), UI_FONT, TDO_MAX_LINES, 4,
              TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_END);
}

void draw_help_lines(const window_info *win)
{
    const double zoom = static_cast<double>(win->current_scale_small);
    // The lines go below the window's lower edge, and only texts that are really drawn move y on,
    // so a missing help text leaves no gap.
    int y = win->len_y + 10;
    auto line = [&](const char *text) {
        if (text == nullptr || text[0] == '\0')
            return;
        const auto *bytes = reinterpret_cast<const unsigned char *>(text);
        draw_text(0, y, bytes, std::strlen(text), UI_FONT, TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1,
                  TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, zoom, TDO_END);
        y += get_line_height(UI_FONT, static_cast<float>(zoom));
    };
    const int hovered_button = items_layout.buttons_grid.mouse_over;
    if (show_help_text && hovered_button >= 0) {
        // Indexed by button row, so the order must match the cases in click_button.
        const char *const helps[] = {stoall_help_str, getall_help_str,
                                     disable_double_click ? drpall_help_str : dcdrpall_help_str, mixoneall_help_str,
                                     itmlst_help_str};
        line(helps[hovered_button]);
        line(cm_help_options_str);
    } else {
        if (show_help_text)
            line(inv.item_help_str);
        line(inv.item_desc_str);
    }
    // Hover results are dropped once shown. The mouseover handler has to set them again for the
    // next frame, or the help would stay after the mouse has left.
    inv.item_help_str = nullptr;
    inv.item_desc_str = nullptr;
    items_layout.buttons_grid.mouse_over = -1;
}

int display_items_handler(window_info *win)
{
    // Closes a finished swap before anything is drawn, so its slot shows up again in this same
    // frame.
    check_for_swap_completion();
    const uint32_t now = SDL_GetTicks();
    const inventory_layout &l = items_layout;
    draw_buttons(win);
    draw_quantities(win);
    {
        const int ew = std::min(text_width(equip_str, win->current_scale_small), l.equip_grid.width);
        const auto *bytes = reinterpret_cast<const unsigned char *>(equip_str);
        draw_text(l.equip_grid.x + (l.equip_grid.width - ew) / 2, l.equip_grid.y - get_line_height(UI_FONT, win->current_scale_small),
                  bytes, std::strlen(equip_str), UI_FONT, TDO_ZOOM, static_cast<double>(win->current_scale_small),
                  TDO_FOREGROUND, 0.57, 0.67, 0.49, TDO_SHRINK_TO_FIT, 1, TDO_MAX_WIDTH, l.equip_grid.width, TDO_END);
    }
    glEnable(GL_TEXTURE_2D);
    // Drawing from the last slot to the first lets a long count reach over the image of its right
    // neighbour, which is already on screen by then.
    for (int slot = ITEM_NUM_ITEMS - 1; slot >= 0; --slot) {
        if (item_list[slot].quantity <= 0 || item_swap_in_progress(slot))
            continue;
        if (slot >= ITEM_WEAR_START) {
            // Worn slots fill two columns row by row: cell 5 lands in column 1 of row 2. The pack
            // does the same with six, so slot 14 is in column 2 of row 2.
            const int cell = slot - ITEM_WEAR_START;
            const int size = l.equip_grid.cell_width;
            draw_slot(slot, l.equip_grid.x + (cell % 2) * size, l.equip_grid.y + (cell / 2) * size, size,
                      win->current_scale_small, false, now, win);
        } else {
            const int size = l.items_grid.cell_width;
            draw_slot(slot, l.items_grid.x + (slot % 6) * size, l.items_grid.y + (slot / 6) * size, size,
                      win->current_scale_small, true, now, win);
        }
    }
    {
        char load[64];
        safe_snprintf(load, sizeof load, "%s: %i/%i", attributes.carry.shortname, inventory_load.cur,
                      inventory_load.base);
        text_at(l.labels_box.x, l.labels_box.y, load, win->current_scale_small);
    }
    draw_message_panel(win);
    // The arrow points up while the text block is shown, since a click folds it away. The sideways
    // one points from the equipment towards the pack.
    draw_chevron(l.text_arrow, !items_disable_text_block, l.text_arrow.mouse_over >= 0);
    draw_sideways_chevron(l.unequip_arrow, !items_equip_grid_on_left, l.unequip_arrow.mouse_over >= 0);
    glDisable(GL_TEXTURE_2D);
    colour(gui_color);
    rendergrid(6, 6, l.items_grid.x, l.items_grid.y, l.items_grid.cell_width, l.items_grid.cell_height);
    colour(equip_color);
    rendergrid(2, 4, l.equip_grid.x, l.equip_grid.y, l.equip_grid.cell_width, l.equip_grid.cell_height);
    colour(gui_color);
    rendergrid(1, 5, l.buttons_grid.x, l.buttons_grid.y, l.buttons_grid.cell_width, l.buttons_grid.cell_height);
    // The hovered button is outlined again over the finished grid. This must come before
    // draw_help_lines, which clears the hover mark.
    if (l.buttons_grid.mouse_over >= 0) {
        colour(gui_bright_color);
        rendergrid(1, 1, l.buttons_grid.x, l.buttons_grid.y + l.buttons_grid.mouse_over * l.buttons_grid.cell_height,
                   l.buttons_grid.cell_width, l.buttons_grid.cell_height);
    }
    colour(quantity_color);
    rendergrid(6, 1, l.quantity_grid.x, l.quantity_grid.y, l.quantity_grid.cell_width, l.quantity_grid.cell_height);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_help_lines(win);
    items_layout.text_arrow.mouse_over = items_layout.unequip_arrow.mouse_over = -1;
    inv.hovered_slot = -1;
    return 1;
}

int cursor_for_mode()
{
    switch (item_action_mode) {
    case ITEM_ACTION_LOOK: return CURSOR_EYE;
    case ITEM_ACTION_USE: return CURSOR_USE;
    case ITEM_ACTION_USE_WITH: return CURSOR_USE_WITEM;
    default: return CURSOR_PICK;
    }
}

void describe(int slot)
{
    const inventory_item &item = item_list[slot];
    // The description is used only when exactly one known item has this id and image. With several
    // matches the text could belong to another item, so none is shown.
    if (show_item_desc_text && item_info_available() && get_item_count(item.id, item.image_id) == 1)
        inv.item_desc_str = get_item_description(item.id, item.image_id);
}

// Stores what lies under the mouse for the next draw and sets the cursor shape over filled slots.
// Buttons and arrows are tested first and return early, so they never get an item's help text.
int mouseover_items_handler(window_info *, int mx, int my)
{
    const int button = button_at(mx, my);
    if (button >= 0) {
        items_layout.buttons_grid.mouse_over = button;
        return 0;
    }
    if (inside(items_layout.text_arrow, mx, my)) {
        items_layout.text_arrow.mouse_over = 1;
        inv.item_help_str = items_text_toggle_help_str;
        return 0;
    }
    if (inside(items_layout.unequip_arrow, mx, my)) {
        items_layout.unequip_arrow.mouse_over = 1;
        inv.item_help_str = disable_double_click ? items_unequip_all_help_str : items_doubleclick_unequip_all_help_str;
        return 0;
    }
    const int pack = pack_cell_at(mx, my);
    if (pack >= 0) {
        if (item_list[pack].quantity <= 0)
            return 0;
        describe(pack);
        if (item_dragged == -1 && mod_clicks_work())
            inv.item_help_str = mod_click_item_help_str;
        // Comes second so that it replaces the modifier-key hint while an item is already chosen
        // for use with another.
        if (item_action_mode == ITEM_ACTION_USE_WITH && use_item != -1)
            inv.item_help_str = multiuse_item_help_str;
        qdwin_mouse = cursor_for_mode();
        inv.hovered_slot = pack;
        return 1;
    }
    const int equip = equip_cell_at(mx, my);
    if (equip >= 0) {
        // Set for empty and filled cells alike; draw_help_lines shows it only when help texts are
        // switched on.
        inv.item_help_str = equip_here_str;
        if (item_list[ITEM_WEAR_START + equip].quantity > 0) {
            describe(ITEM_WEAR_START + equip);
            qdwin_mouse = cursor_for_mode();
        }
        return 1;
    }
    if (show_help_text && quantity_at(mx, my) >= 0)
        inv.item_help_str = quantity_edit_str;
    else if (show_help_text && !items_disable_text_block && inventory_item_string[0] != '\0' &&
             inside(items_layout.message_box, mx, my))
        inv.item_help_str = disable_double_click ? click_clear_str : double_click_clear_str;
    return 0;
}

// Measures both words of each label apart, because they are drawn on separate lines. The first
// word is cut at seven characters by the buffer, and a label without a space would break the
// length computed here.
int widest_label(float zoom)
{
    int widest = 0;
    for (const char *label : button_labels) {
        const char *space = std::strchr(label, ' ');
        char first[8];
        safe_snprintf(first, sizeof first, "%.*s", static_cast<int>(space - label), label);
        widest = std::max({widest, text_width(first, zoom), text_width(space + 1, zoom)});
    }
    return widest;
}

void bind_button_menus(const window_info *win)
{
    // The old regions go first, or a new layout would leave menus active where the buttons used to
    // be.
    cm_remove_regions(win->window_id);
    const item_rect &b = items_layout.buttons_grid;
    for (int row = 0; row < 5; ++row)
        if (cm_valid(inv.button_menus[row]))
            cm_add_region(inv.button_menus[row], win->window_id, b.x, b.y + row * b.cell_height, b.cell_width,
                          b.cell_height);
}

// Serves showing, scale changes, font changes and menu choices alike, since each can change the
// sizes. The steps depend on each other: the label width feeds the layout, and the window size and
// menu regions are taken from its result.
int show_items_handler(window_info *win)
{
    const float scale = win->current_scale;
    const int line = get_line_height(UI_FONT, win->current_scale_small);
    // Uses the same cell size formula as layout_items. The two must stay in step, or the labels
    // are measured for a cell of another size.
    const int E = round_int(33.0f * scale);
    const float zoom = std::min(static_cast<float>(E) / 2.0f / std::max(line, 1), 1.0f) * win->current_scale_small;
    layout_items(scale, line, win->box_size, widest_label(zoom));
    resize_window(win->window_id, items_layout.width, items_layout.height);
    bind_button_menus(win);
    return 1;
}

int font_items_handler(window_info *win, font_cat) { return show_items_handler(win); }

}   // namespace

int context_items_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    // Lower option numbers belong to the standard title menu and are passed on to it.
    if (option < items_first_menu_line)
        return cm_title_handler(win, widget_id, mx, my, option);
    switch (option) {
    case items_menu_small_window:
        // Choosing the size by hand has to turn on the manual flag first, or layout_items would at
        // once replace the choice with the one for the screen size.
        manual_size_items_window = 1;
        show_items_handler(win);
        break;
    case items_menu_manual_size:
    case items_menu_buttons_on_left:
    case items_menu_equipment_on_left:
        show_items_handler(win);
        break;
    case items_menu_open_storage:
        send_input_text_line("#sto", 4);
        break;
    default:
        break;
    }
    return 1;
}

void create_items_menus(window_info *win)
{
    // An existing title menu is extended, and a new one is made only when there is none. The lines
    // are tied to variables by pointer, so those must outlive the menu.
    if (!cm_valid(win->cm_id))
        win->cm_id = cm_title_create_menu(win, cm_title_menu_str, context_items_handler);
    cm_add(win->cm_id, cm_items_menu_str, context_items_handler);
    cm_bool_line(win->cm_id, items_menu_small_window, &use_small_items_window, nullptr);
    cm_bool_line(win->cm_id, items_menu_manual_size, &manual_size_items_window, nullptr);
    cm_bool_line(win->cm_id, items_menu_window_on_drop, &item_window_on_drop, "item_window_on_drop");
    cm_bool_line(win->cm_id, items_menu_allow_swap, &allow_equip_swap, nullptr);
    cm_bool_line(win->cm_id, items_menu_any_cursor, &items_mod_click_any_cursor, nullptr);
    cm_bool_line(win->cm_id, items_menu_buttons_on_left, &items_buttons_on_left, nullptr);
    cm_bool_line(win->cm_id, items_menu_equipment_on_left, &items_equip_grid_on_left, nullptr);
    // Store all and drop all keep their own rows; the lines only toggle, so no handler.
    inv.button_menus[0] = cm_create(inv_keeprow_str, nullptr);
    cm_bool_line(inv.button_menus[0], 0, &items_stoall_nofirstrow, nullptr);
    cm_bool_line(inv.button_menus[0], 1, &items_stoall_nolastrow, nullptr);
    inv.button_menus[1] = cm_create(auto_get_all_str, nullptr);
    cm_bool_line(inv.button_menus[1], 0, &items_auto_get_all, nullptr);
    inv.button_menus[2] = cm_create(inv_keeprow_str, nullptr);
    cm_bool_line(inv.button_menus[2], 0, &items_dropall_nofirstrow, nullptr);
    cm_bool_line(inv.button_menus[2], 1, &items_dropall_nolastrow, nullptr);
    inv.button_menus[3] = cm_create(mix_all_str, nullptr);
    cm_bool_line(inv.button_menus[3], 0, &items_mix_but_all, nullptr);
    inv.button_menus[4] = cm_create(item_list_but_str, nullptr);
    cm_bool_line(inv.button_menus[4], 0, &items_list_on_left, nullptr);
}

void display_items_menu()
{
    const int existing = get_id_MW(MW_INVENT);
    // A window that already exists is shown and brought forward again, so handlers and menus are
    // set up only once for it.
    if (existing >= 0 && window_from_id(existing) != nullptr) {
        show_window(existing);
        select_window(existing);
        managed_window_opened(MW_INVENT);
        return;
    }
    const int parent = not_on_top_now(MW_INVENT) ? layout.game_root_win : -1;
    // Created with no size of its own; show_items_handler gives it one below.
    const int id = create_window(win_inventory, parent, 0, get_pos_x_MW(MW_INVENT), get_pos_y_MW(MW_INVENT), 0, 0,
                                 items_win_flags);
    if (id < 0)
        return;
    set_id_MW(MW_INVENT, id);
    set_window_custom_scale(id, MW_INVENT);
    set_window_handlers(id, {.display = display_items_handler,
                             .click = click_items_handler,
                             .mouseover = mouseover_items_handler,
                             .keypress = keypress_items_handler,
                             .show = show_items_handler,
                             .ui_scale = show_items_handler,
                             .font_change = font_items_handler});
    if (window_info *win = window_from_id(id)) {
        // The menus must exist before the first layout, because binding skips those that aren't
        // valid yet.
        create_items_menus(win);
        show_items_handler(win);
    }
    check_proportional_move(MW_INVENT);
}
