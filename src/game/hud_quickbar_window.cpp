/*
 * Draws a strip of inventory slots and turns clicks and quick-item keys into requests to the
 * server or changes to the shared drag and use state. Sizes start from the window's scale:
 * ui_scale_quickbar_handler sets the slot size and default place, update_shown_slots fits the slot
 * count, and drawing and hit tests read both. A slot number is a position in the pack while
 * item_list is indexed by record, so a slot is matched to a record through its pos. The mouse
 * handler leaves the hover state for the next frame, which uses and clears it. init_quickbar makes
 * the window and its menu, or refits a window already there.
 */
#include "game/hud_quickbar_window.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/hud_misc_window.h"
#include "items/item_info.h"
#include "items/items.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "sound/sound.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The -1 values stand until ui_scale_quickbar_handler first runs; lengths and places worked out
// from them before that mean nothing.
int shown_quickbar_slots = -1;
int item_quickbar_slot_size = -1;
int default_item_quickbar_x = -1, default_item_quickbar_y = -1;
int cm_quickbar_enabled = 0;
int qb_action_mode = ACTION_MODE_USE;
int mouseover_quickbar_item_pos = -1;

namespace {

constexpr uint32_t fixed_flags = WINDOW_ROOT | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE;
constexpr uint32_t movable_flags =
    WINDOW_TITLE_BAR | WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE;
constexpr uint32_t placed_flags = WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE;
// All the bits the three layouts can set, plus WINDOW_SHOW. Clearing this mask first keeps a title
// bar or root bit of the former layout from surviving a change.
constexpr uint32_t flag_bits = fixed_flags | movable_flags | WINDOW_SHOW;

// Carries the hover text from the mouse handler to the next draw. The description is a borrowed
// pointer, dropped after one drawing and not freed here.
struct quickbar_state {
    size_t cm_quickbar_id = CM_INIT_VALUE;
    const char *description = nullptr;   // the hovered item's, drawn with the next frame
    int description_slot = -1;
};
quickbar_state qb = {};

// The order is the slot order: index 0, K_ITEM1, acts on pack position 0.
key_def *const item_keys[12] = {&K_ITEM1, &K_ITEM2, &K_ITEM3, &K_ITEM4, &K_ITEM5, &K_ITEM6,
                                &K_ITEM7, &K_ITEM8, &K_ITEM9, &K_ITEM10, &K_ITEM11, &K_ITEM12};

// Rounds halves up, which suits sizes that are not negative: a slot at scale 1.25 is 37.5 and
// becomes 38.
int round_int(float v) { return static_cast<int>(v + 0.5f); }
// Direction 1 is a column; any other value, such as the 2 that rotate sets, is a row.
bool vertical() { return quickbar_dir == 1; }
window_info *bar() { return window_from_id(get_id_MW(MW_QUICKBAR)); }

// A name without a sound gives a negative index and plays nothing.
void play(const char *name)
{
    const int index = get_index_for_sound_type_name(name);
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}


// Keeps the size of the window's order and sets its sign: negative for a root window, positive for
// a free one. An order of 0 has no sign to carry, so window_id + 1 replaces it, which gives even
// window 0 a magnitude of 1.
void set_z_sign(window_info *win, bool positive)
{
    if (win == nullptr)
        return;
    const int magnitude = std::abs(win->order != 0 ? win->order : win->window_id + 1);
    win->order = positive ? magnitude : -magnitude;
}

// Swaps one layout's bits for another's but carries over the present WINDOW_SHOW bit, so a hidden
// bar stays hidden through the change. Root and sign are changed together.
void apply_flags(window_info *win, uint32_t flags)
{
    win->flags = (win->flags & ~flag_bits) | flags | (win->flags & WINDOW_SHOW);
    set_z_sign(win, !(flags & WINDOW_ROOT));
}

// The extra pixel along the bar leaves room for the closing edge: 6 slots of 30 give 181.
void size_to_bar(window_info *win)
{
    const int along = shown_quickbar_slots * item_quickbar_slot_size + 1;
    if (vertical())
        resize_window(win->window_id, item_quickbar_slot_size, along);
    else
        resize_window(win->window_id, along, item_quickbar_slot_size);
}

// A bar that may not be relocated counts as being in place even without a window. Otherwise it
// must be an undraggable column standing exactly on the default corner.
bool at_default_place(const window_info *win)
{
    if (!quickbar_relocatable)
        return true;
    return win != nullptr && !quickbar_draggable && vertical() && win->cur_x == default_item_quickbar_x &&
           win->cur_y == default_item_quickbar_y;
}

// Fits the slot count to the space and resizes the bar when the count changes. It runs on each
// frame, so a moved bar or a changed misc window is picked up without a separate notice.
void update_shown_slots(window_info *win)
{
    int shown = num_quickbar_slots;
    if (at_default_place(win)) {
        // In the default column the bar must end above the misc window. With a height of 600, 250
        // kept for that window, a top of 64 and slots of 30, 285 / 30 leaves 9 slots. The max
        // keeps the divisor above 0 while the slot size is still -1.
        const int room = (window_height - get_min_hud_misc_len_y() - default_item_quickbar_y - 1) /
                         std::max(item_quickbar_slot_size, 1);
        // At least one slot stays, even when the room comes out as 0 or negative.
        shown = std::max(std::min(num_quickbar_slots, room), 1);
    }
    if (shown != shown_quickbar_slots) {
        shown_quickbar_slots = shown;
        if (win != nullptr)
            size_to_bar(win);
    }
}

// Flips the setting even without a window; with one, the title bar, root bit and order sign follow
// the new value so that they agree.
void toggle_draggable(window_info *win)
{
    quickbar_draggable = !quickbar_draggable;
    if (win == nullptr)
        return;
    if (quickbar_draggable) {
        win->flags = (win->flags | WINDOW_TITLE_BAR | WINDOW_DRAGGABLE) & ~WINDOW_ROOT;
        set_z_sign(win, true);
    } else {
        win->flags = (win->flags & ~(WINDOW_TITLE_BAR | WINDOW_DRAGGABLE)) | WINDOW_ROOT;
        set_z_sign(win, false);
    }
}

void rotate(window_info *win)
{
    quickbar_dir = vertical() ? 2 : 1;
    if (win != nullptr)
        size_to_bar(win);
}

// Recomputes everything that depends on the scale or the screen size, then places the bar again.
int ui_scale_quickbar_handler(window_info *win)
{
    // Replaces a starting count of -1 before the reset or resize below computes a length from it.
    // The later call fits the count again with the new slot size and top.
    update_shown_slots(win);
    item_quickbar_slot_size = round_int(30.0f * win->current_scale);
    default_item_quickbar_x = window_width - item_quickbar_slot_size - 1;
    default_item_quickbar_y = layout.HUD_MARGIN_X;
    if (!quickbar_relocatable) {
        reset_quickbar();
    } else {
        size_to_bar(win);
        // A freely placed bar can end up beyond the edge after the screen shrinks, so it is
        // brought back to 100, 100.
        if (win->cur_x > window_width || win->cur_y > window_height)
            move_window(win->window_id, -1, 0, 100, 100);
    }
    update_shown_slots(win);
    return 1;
}

// The remainder keeps the offset inside the bar, and the max avoids dividing by 0.
int slot_offset(int pos) { return (pos % std::max(shown_quickbar_slots, 1)) * item_quickbar_slot_size; }

// Draws the hover text in window coordinates, so screen limits are converted by taking off cur_x
// or cur_y. Beside a column it goes to the right, or to the left when it would cross the screen
// edge; for a row it goes below, or above when there is no room.
void draw_description(const window_info *win)
{
    if (qb.description == nullptr)
        return;
    const auto *text = reinterpret_cast<const unsigned char *>(qb.description);
    const size_t len = std::strlen(qb.description);
    const float zoom = 0.785f * win->current_scale;
    const int margin = round_int(5.0f * win->current_scale);
    const int w = margin + get_buf_width_zoom(text, len, win->font_category, win->current_scale_small);
    const int line = get_line_height(UI_FONT, zoom);
    int x = 0, y = 0;
    if (vertical()) {
        x = win->len_x + 5;
        if (win->cur_x + x + w > window_width)
            x = -w;
        y = qb.description_slot * item_quickbar_slot_size + (item_quickbar_slot_size - line) / 2;
    } else {
        // Shifts the text left just enough to end at the screen edge: at cur_x 950 on a width of
        // 1024, a text 200 wide starts at -126.
        if (win->cur_x + w > window_width)
            x = window_width - win->cur_x - w;
        // A text wider than the screen would now start off the left side, so its start is pinned 5
        // pixels in.
        if (win->cur_x + x < 0)
            x = 5 - win->cur_x;
        y = win->len_y + 5;
        // The title bar's height counts only while the bar is draggable, since otherwise there is
        // none to clear.
        if (win->cur_y + y + line > window_height)
            y = -(line + win->title_height * quickbar_draggable + 5);
    }
    draw_text(x, y, text, len, UI_FONT, TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0,
              TDO_ZOOM, static_cast<double>(zoom), TDO_END);
    qb.description = nullptr;
}

// Works in passes so that the icons and the counts can each be batched: icons, then grey and
// cooldown overlays, then counts, then the dividing lines and the hover text.
int display_quickbar_handler(window_info *win)
{
    const uint32_t now = SDL_GetTicks();
    const int border = round_int(2.0f * win->current_scale);
    const int icon = round_int(27.0f * win->current_scale);
    update_shown_slots(win);
    check_for_swap_completion();
    glEnable(GL_TEXTURE_2D);
    // The counts after all the items, in one text batch: each stands in its own slot, over nothing drawn
    // after it.
    struct count_text {
        int x, y;
        char text[16];
        int len;
        float zoom;
    };
    // Static, like the slot list below, so the storage is reused from frame to frame; both must be
    // cleared before filling.
    static std::vector<count_text> counts;
    counts.clear();
    // The icons first, a draw for each sheet, then what goes over each in its own slot.
    struct slot_at {
        int i, x, y;
    };
    static std::vector<slot_at> slots;
    slots.clear();
    for (int i = shown_quickbar_slots - 1; i >= 0; --i) {
        const inventory_item &item = item_list[i];
        // Empty records and items in the middle of a swap leave their slot blank.
        if (item.quantity <= 0 || item_swap_in_progress(i))
            continue;
        const int offset = slot_offset(item.pos);
        const int x = vertical() ? border : offset + border;
        const int y = vertical() ? offset + border : border;
        add_item_icon(item.image_id, x, y, icon);
        slots.push_back({i, x, y});
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    // The overlays have to follow this call, or the icons would be painted over them.
    draw_item_icons();
    for (const auto &[i, x, y] : slots) {
        const inventory_item &item = item_list[i];
        // Greys the slot for 250 ms after the stored tick. Unsigned subtraction stays right when
        // the tick counter wraps.
        if (now - item_list_extra[i] < 250u)
            gray_out(x, y, item_quickbar_slot_size);
        draw_cooldown_clock(x, y, icon, item, now);
        count_text &c = counts.emplace_back();
        c.len = safe_snprintf(c.text, sizeof c.text, "%d", item.quantity);
        const bool enlarged = mouseover_quickbar_item_pos == i && enlarge_text();
        c.zoom = enlarged ? win->current_scale : win->current_scale_small;
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.text);
        c.x = x;
        // At the right edge of the screen a long count is moved left so that its last digits are
        // not cut off.
        if (vertical())
            c.x = std::min(x, window_width - win->cur_x -
                                  get_buf_width_zoom(bytes, size_t(c.len), win->font_category, c.zoom));
        c.y = y + icon;
    }
    quenvar_dovri::begin_text_batch();
    for (const count_text &c : counts)
        draw_text(c.x, c.y, reinterpret_cast<const unsigned char *>(c.text), static_cast<size_t>(c.len),
                  win->font_category, TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0,
                  TDO_VERTICAL_ALIGNMENT, 2, TDO_ZOOM, static_cast<double>(c.zoom), TDO_END);
    quenvar_dovri::end_text_batch();
    // Hover lasts one frame; the mouse handler has to set it again for the next.
    mouseover_quickbar_item_pos = -1;
    glDisable(GL_TEXTURE_2D);
    glColor3f(win->line_color[0], win->line_color[1], win->line_color[2]);
    glBegin(GL_LINES);
    // Starts at 1 because these lines lie between slots: n slots need n - 1 of them.
    for (int j = 1; j < shown_quickbar_slots; ++j) {
        const int at = j * item_quickbar_slot_size + 1;
        if (vertical()) {
            glVertex2i(0, at);
            glVertex2i(item_quickbar_slot_size, at);
        } else {
            glVertex2i(at, 0);
            glVertex2i(at, item_quickbar_slot_size);
        }
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_description(win);
    return 1;
}

// The record shown in a slot: among the first shown records, the one whose position is the slot.
int record_in_slot(int slot, int among)
{
    // A record with quantity 0 does not match, so what is left of a used-up item does not fill its
    // slot.
    for (int i = 0; i < among && i < ITEM_NUM_ITEMS; ++i)
        if (item_list[i].quantity != 0 && item_list[i].pos == slot)
            return i;
    return -1;
}

int mouseover_quickbar_handler(window_info *, int mx, int my)
{
    const int slot = quickbar_slot_at(mx, my);
    if (slot < 0)
        return 0;
    const int i = record_in_slot(slot, ITEM_NUM_ITEMS);
    if (i < 0)
        return 0;
    switch (qb_action_mode) {
    case ACTION_MODE_LOOK: qdwin_mouse = CURSOR_EYE; break;
    case ACTION_MODE_USE: qdwin_mouse = CURSOR_USE; break;
    case ACTION_MODE_USE_WITEM: qdwin_mouse = CURSOR_USE_WITEM; break;
    default: qdwin_mouse = CURSOR_PICK; break;
    }
    const inventory_item &item = item_list[i];
    // The text is taken only when the id and image match exactly one known item; with none or
    // several, no description is shown.
    if (show_item_desc_text && item_info_available() && get_item_count(item.id, item.image_id) == 1) {
        qb.description = get_item_description(item.id, item.image_id);
        qb.description_slot = slot;
    }
    mouseover_quickbar_item_pos = slot;
    return 1;
}

// One right click moves walk to look, use, use-with and back to walk. A held item in walk mode, or
// a chosen one in use-with mode, is let go first, and that click leaves the mode as it is.
void step_mode()
{
    switch (qb_action_mode) {
    case ACTION_MODE_WALK:
        if (item_dragged != -1)
            item_dragged = -1;
        else
            qb_action_mode = ACTION_MODE_LOOK;
        break;
    case ACTION_MODE_LOOK: qb_action_mode = ACTION_MODE_USE; break;
    case ACTION_MODE_USE: qb_action_mode = ACTION_MODE_USE_WITEM; break;
    case ACTION_MODE_USE_WITEM:
        if (use_item != -1)
            use_item = -1;
        else
            qb_action_mode = ACTION_MODE_WALK;
        break;
    default:
        qb_action_mode = ACTION_MODE_WALK;
        use_item = -1;
        break;
    }
}

// Both keys together are tested first, as either single test would also match them. Rotation needs
// a bar that is draggable now.
void relocation_click(window_info *win, uint32_t flags)
{
    const bool ctrl = (flags & KMOD_CTRL) != 0;
    const bool shift = (flags & KMOD_SHIFT) != 0;
    if (ctrl && shift)
        reset_quickbar();
    else if (ctrl)
        toggle_draggable(win);
    else if (shift && (win->flags & WINDOW_TITLE_BAR) && (win->flags & WINDOW_DRAGGABLE))
        rotate(win);
}

// Takes the record index and the slot because the server messages name the slot while the local
// helpers take the record. Ctrl comes before the mode and drops the whole quantity.
void act_on_slot(int i, int slot, uint32_t flags)
{
    inventory_item &item = item_list[i];
    if (flags & KMOD_CTRL) {
        send_drop_item(slot, static_cast<uint32_t>(item.quantity));
        play("Drop Item");
        return;
    }
    switch (qb_action_mode) {
    case ACTION_MODE_LOOK:
        send_look_at_inventory_item(slot);
        break;
    case ACTION_MODE_USE: use_item_in_slot(i); break;
    case ACTION_MODE_USE_WITEM: use_with_item_in_slot(i, (flags & KMOD_SHIFT) != 0); break;
    default:
        if (item_dragged == -1) {
            item_dragged = i;
            play("Drag Item");
        }
        break;
    }
}

int context_quickbar_handler(window_info *win, int, int, int, int option)
{
    switch (option) {
    case 2:
        if (quickbar_relocatable)
            toggle_draggable(win);
        break;
    case 3:
        // The menu line is bound to this same variable. This flip and the one inside
        // toggle_draggable cancel out, so the value stays as it came in and the window's flags are
        // brought in line with it.
        quickbar_draggable = !quickbar_draggable;
        toggle_draggable(win);
        break;
    case 4: rotate(win); break;
    case 6: reset_quickbar(); break;
    default: break;
    }
    return 1;
}

// Moving and rotating are greyed while the bar is fixed to its default place.
void quickbar_pre_show(window_info *, int, int, int, window_info *)
{
    cm_grey_line(qb.cm_quickbar_id, 3, !quickbar_relocatable);
    cm_grey_line(qb.cm_quickbar_id, 4, !quickbar_relocatable);
}

uint32_t wanted_flags()
{
    if (!quickbar_relocatable)
        return fixed_flags;
    return quickbar_draggable ? movable_flags : placed_flags;
}

}   // namespace

int quickbar_slot_at(int mx, int my)
{
    const int along = vertical() ? my : mx;
    const int across = vertical() ? mx : my;
    if (!(across > 0 && across < item_quickbar_slot_size))
        return -1;
    // Both bounds are strict, so the dividing pixels belong to no slot: with slots of 30, 1 to 29
    // is slot 0, 30 gives -1 and 31 to 59 is slot 1.
    for (int i = 0; i < shown_quickbar_slots; ++i)
        if (i * item_quickbar_slot_size < along && along < (i + 1) * item_quickbar_slot_size)
            return i;
    return -1;
}

// A right click steps the mode and may open the menu; a left click finishes a drag or acts on the
// slot. Left clicks on a border still return 1, so they count as handled.
int click_quickbar_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & (CLICK_LEFT | CLICK_RIGHT)))
        return 0;
    if (flags & CLICK_RIGHT) {
        step_mode();
        if (cm_quickbar_enabled && win != nullptr)
            cm_show_direct(qb.cm_quickbar_id, win->window_id, -1);
        return 1;
    }
    // Comes before the slot test, so a left click on a border also puts the game window into
    // use-with mode.
    if (qb_action_mode == ACTION_MODE_USE_WITEM)
        set_gamewin_action_mode(ACTION_MODE_USE_WITEM);
    const int slot = quickbar_slot_at(mx, my);
    if (slot < 0)
        return 1;
    if (item_dragged != -1) {
        if (item_dragged == slot) {
            try_auto_equip(slot);
            return 1;
        }
        // A filled slot accepts no drop. Clicking the dragged item's own slot ends the drag, while
        // another item's slot leaves it held.
        const int occupant = record_in_slot(slot, shown_quickbar_slots);
        if (occupant >= 0) {
            if (occupant == item_dragged)
                item_dragged = -1;
            play("Drop Item");
            return 1;
        }
        // Only a request: item_list is not changed here, so the item keeps its old position until
        // the list is updated elsewhere.
        send_move_inventory_item(item_list[item_dragged].pos, slot);
        item_dragged = -1;
        play("Drag Item");
        return 1;
    }
    if (quickbar_relocatable && win != nullptr)
        relocation_click(win, flags);
    const int i = record_in_slot(slot, shown_quickbar_slots);
    if (i >= 0)
        act_on_slot(i, slot, flags);
    return 1;
}

// Returns the bar to the fixed column. The settings change even without a window; placing uses the
// slot size and default corner, so those must be computed first.
void reset_quickbar()
{
    // The bar's own scale goes no higher than its default, 1, so the fixed column fits the right strip.
    if (float *scale = get_scale_WM(MW_QUICKBAR); scale != nullptr && *scale > 1.0f)
        *scale = 1.0f;
    quickbar_dir = 1;
    quickbar_draggable = 0;
    if (quickbar_relocatable) {
        quickbar_relocatable = 0;
        set_var_unsaved("relocate_quickbar", 2);
    }
    window_info *win = bar();
    if (win == nullptr)
        return;
    // Sets WINDOW_SHOW outright, so a reset also marks a hidden bar as shown.
    win->flags = (win->flags & ~flag_bits) | fixed_flags | WINDOW_SHOW;
    set_z_sign(win, false);
    init_window(win->window_id, -1, 0, default_item_quickbar_x, default_item_quickbar_y, item_quickbar_slot_size,
                shown_quickbar_slots * item_quickbar_slot_size + 1);
}

// Gives the first free y below the bar in its default place, and the default top itself when the
// bar is elsewhere. From a top of 64, 6 slots of 30 give 64 + 180 + 1 = 245.
int get_quickbar_y_base()
{
    const window_info *win = bar();
    if (win != nullptr && !quickbar_draggable && vertical() && win->cur_x == default_item_quickbar_x &&
        win->cur_y == default_item_quickbar_y)
        return default_item_quickbar_y + shown_quickbar_slots * item_quickbar_slot_size + 1;
    return default_item_quickbar_y;
}

void set_quickbar_action_mode(int mode)
{
    if (independant_quickbar_action_modes || mode < 0 || mode > ACTION_MODE_USE_WITEM)
        return;
    qb_action_mode = mode;
}

// Looks in the whole item list, so a key also reaches a slot the bar has no room to show.
int action_item_keys(uint32_t key, uint32_t mod)
{
    static uint32_t timers[12] = {};   // the tick of each key's last equip, plus 1
    const uint16_t masked = static_cast<uint16_t>(mod & key_mod_mask);
    int slot = -1;
    for (int k = 0; k < 12 && slot < 0; ++k)
        if (key_def_matches(*item_keys[k], key, masked))
            slot = k;
    if (slot < 0)
        return 0;
    int i = -1;
    for (int r = 0; r < ITEM_NUM_ITEMS && i < 0; ++r)
        if (item_list[r].pos == slot)
            i = r;
    // An empty slot still uses up the key press.
    if (i < 0 || item_list[i].quantity == 0)
        return 1;
    inventory_item &item = item_list[i];
    const uint32_t now = SDL_GetTicks();
    if (item.usable) {
        send_use_inventory_item(slot);
        used_item_counter_action_use(i);
        item.sound_action = ITEM_SOUND_USE;
    } else if (item_swap_in_progress(slot) || (timers[slot] != 0 && now - (timers[slot] - 1) <= 500u)) {
        // Reached during a swap or within 500 ms of the key's last equip: after one at tick 1000,
        // a press at 1500 is refused and one at 1501 goes through.
        item_list_extra[slot] = now;
        play("alert1");
    } else {
        timers[slot] = now + 1;   // 0 is never, so a first press in the run's first half second is not refused
        try_auto_equip(i);
    }
    return 1;
}

// Safe to repeat: an existing window gets new flags and sizes, and only a first call goes on to
// create the window and menu.
void init_quickbar()
{
    const uint32_t flags = wanted_flags();
    if (!quickbar_relocatable)
        quickbar_draggable = 0;
    window_info *win = bar();
    if (win != nullptr) {
        apply_flags(win, flags);
        ui_scale_quickbar_handler(win);
        show_window(win->window_id);
        return;
    }
    // Created 0 by 0; the ui_scale call below gives it its real size.
    const int id = create_window("Quickbar", -1, 0, get_pos_x_MW(MW_QUICKBAR), get_pos_y_MW(MW_QUICKBAR), 0, 0,
                                 flags | WINDOW_SHOW);
    if (id < 0)
        return;
    set_id_MW(MW_QUICKBAR, id);
    set_window_custom_scale(id, MW_QUICKBAR);
    set_window_handlers(id, {
        .display = display_quickbar_handler,
        .click = click_quickbar_handler,
        .mouseover = mouseover_quickbar_handler,
        .ui_scale = ui_scale_quickbar_handler,
    });
    win = window_from_id(id);
    if (win == nullptr)
        return;
    set_z_sign(win, !(flags & WINDOW_ROOT));
    ui_scale_quickbar_handler(win);
    qb.cm_quickbar_id = cm_create(cm_quickbar_menu_str, context_quickbar_handler);
    cm_set_pre_show_handler(qb.cm_quickbar_id, quickbar_pre_show);
    cm_bool_line(qb.cm_quickbar_id, 0, &cm_quickbar_enabled, nullptr);
    cm_bool_line(qb.cm_quickbar_id, 2, &quickbar_relocatable, "relocate_quickbar");
    cm_bool_line(qb.cm_quickbar_id, 3, &quickbar_draggable, nullptr);
}
