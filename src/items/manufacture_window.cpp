// The "Manufacture" window: the pack's ingredients in 12 x 3 cells, the pipeline of six slots below them
// with the save and recipe-list controls at its right, the message area, and the Clear, ">" and ">>"
// buttons. The pipeline is kept in manu_recipe after every change, so a rebuild of the list from the
// inventory brings it back.
#include "items/manufacture.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "items/item_info.h"
#include "items/items.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

// Moves item quantities between ingredient cells and pipeline slots, two ranges of the one array
// manufacture_list, and draws both. layout_manufacture puts the measures into manu_layout; hit
// tests, drawing and button placement read them there, so it has to run first. A click that moves
// items copies the pipeline to manu_recipe, while loading or clearing works the other way round:
// manu_recipe is set and build_manufacture_list then refills the array. Hover handlers leave
// positions and help texts in mw for the display handler, which resets them after drawing. The
// recipe list is a child window.
manufacture_layout_values manu_layout = {};
int recipes_shown = 0;

namespace {

constexpr uint32_t manu_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                    WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                    WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
constexpr uint32_t mixone_button_id = 10, mixall_button_id = 11, clear_button_id = 12;
// Has to follow the number of menu lines that come before the check box, since cm_bool_line ties
// the setting to its line by this number alone.
constexpr int manu_menu_disable_keys = 7;   // the title menu's line of the appended check box
constexpr int pipe_start = MANU_PIPELINE_START;

// What the handlers pass to one another between calls and frames. The help and description
// pointers are borrowed, so the texts behind them have to live until the frame is drawn.
struct manufacture_window_state {
    int win = -1;
    int mouse_over_main_pos = -1, mouse_over_pipe_pos = -1;
    // The pipeline slot, 0 to 5, last clicked while it held an item, or -1. Once that slot is
    // empty, further clicks on it are ignored, so a run of clicks that uses up the item does not
    // go on to open the recipe list.
    int last_changed_slot = -1;
    // A copy of the message, because the line breaks that fit it to this window are put into the
    // text itself.
    char items_string[352] = "";
    int last_items_string_id = -1;
    uint32_t clear_click = 0;
    int last_opaque = -1, last_recipe_opaque = -1;
    const char *button_help = nullptr;   // "Mix" or "Mix all" under the hovered button this frame
    int button_help_x = 0;
    const char *help_lines[6] = {};
    int help_count = 0;
    const char *description = nullptr;
};
manufacture_window_state mw = {};

// Rounds by adding a half and cutting off the fraction, so 41.25 gives 41 and 7.5 gives 8. This
// holds from zero up; -2.0 would come out as -1.
int rnd(float v) { return static_cast<int>(v + 0.5f); }

// Ten with a modifier held, otherwise one; move_quantity later cuts the step down to what the
// stack holds.
int step_of(uint32_t flags) { return (flags & CLICK_MODIFIER_MASK) != 0 ? 10 : 1; }

bool game_mode_is_look() { return action_mode == ACTION_MODE_LOOK; }
bool enlarged_text() { return enlarge_text() != 0; }

// At scale 1 with a small line of 15 pixels, layout_manufacture gives a height of 207 and a
// recipe_y_offset of 37, so the pipeline starts at y = 170.
int pipe_top() { return manu_layout.height - manu_layout.recipe_y_offset; }
int control_x() { return manu_layout.pipeline_x + 6 * manu_layout.slot_size; }

// Callers take a negative result as no cell; one from 0 up is also the index in manufacture_list.
int cell_at(int mx, int my)
{
    const int s = manu_layout.slot_size;
    return get_mouse_pos_in_grid(mx, my, 12, 3, 0, 0, s, s);
}

// The result counts from the first pipeline slot, so callers add pipe_start before they index
// manufacture_list.
int pipe_slot_at(int mx, int my)
{
    const int s = manu_layout.slot_size;
    return get_mouse_pos_in_grid(mx, my, 6, 1, manu_layout.pipeline_x, pipe_top(), s, s);
}

// 1 the lower control (the list), 2 the upper one (save), 0 neither.
int control_at(int mx, int my)
{
    const manufacture_layout_values &l = manu_layout;
    const int bottom = pipe_top() + l.slot_size;
    if (mx < control_x() || mx > control_x() + l.pipe_control_width || my < pipe_top() || my > bottom)
        return 0;
    // With the pipeline top at 170, slots of 33 and a control_elem_size of 5, bottom is 203: the
    // list control takes y from 193 to 203 and the save control the part from 170 to 192.
    return my >= bottom - 2 * l.control_elem_size ? 1 : 2;
}

bool in_message(int my)
{
    return my >= manu_layout.height - manu_layout.text_y_offset && my < manu_layout.height - manu_layout.recipe_y_offset;
}

// Empty slots are written out as unset entries instead of being skipped, so nothing of an earlier
// pipeline stays behind in manu_recipe.
void keep_pipeline()
{
    for (int i = 0; i < 6; ++i) {
        const inventory_item &slot = manufacture_list[pipe_start + i];
        manu_recipe[i] = slot.quantity > 0 ? recipe_item{slot.id, slot.image_id, slot.quantity}
                                           : recipe_item{unset_item_uid, 0, 0};
    }
}

// The sum of both stacks stays the same and `from` is not overdrawn: a step of 10 on a stack of 3
// moves 3.
void move_quantity(inventory_item &from, inventory_item &to, int step)
{
    const int n = std::min(step, from.quantity);
    from.quantity -= n;
    to.quantity += n;
}

// Compares the inventory position and not the item id, so like items from two places in the pack
// keep separate slots. The result is an index into manufacture_list, not a slot number.
int pipe_slot_holding(int pos)
{
    for (int i = pipe_start; i < pipe_start + 6; ++i)
        if (manufacture_list[i].quantity > 0 && manufacture_list[i].pos == pos)
            return i;
    return -1;
}

int cell_holding(int pos)
{
    for (int i = 0; i < MANU_INGREDIENT_CELLS; ++i)
        if (manufacture_list[i].quantity > 0 && manufacture_list[i].pos == pos)
            return i;
    return -1;
}

// Serves both directions, with either the pipeline slots or the ingredient cells as the range.
// `to` itself is excluded, and -1 means that the range is full.
int first_empty(int from, int to)
{
    for (int i = from; i < to; ++i)
        if (manufacture_list[i].quantity <= 0)
            return i;
    return -1;
}

// Into a free slot of [from, to): the item's identity and the step, at most what `source` holds.
bool move_into_free(inventory_item &source, int from, int to, int step)
{
    const int free = first_empty(from, to);
    if (free < 0)
        return false;
    inventory_item &target = manufacture_list[free];
    // The whole entry is copied for its id, image and pos, and the count is zeroed before the
    // move. Without that the copied quantity would stay and items would appear from nowhere: a
    // stack of 5 with step 1 must end as 4 and 1.
    target = source;
    target.quantity = 0;
    move_quantity(source, target, step);
    return true;
}

// Returns true when the pipeline may have changed, which makes the caller store it and play the
// sound. Wheel up takes items back out of the pipeline; other clicks that get past the look test
// add to it.
bool click_cell(int cell, uint32_t flags)
{
    inventory_item &item = manufacture_list[cell];
    if ((flags & CLICK_RIGHT) || game_mode_is_look()) {
        send_look_at_inventory_item(item.pos);
        return false;
    }
    mw.last_changed_slot = -1;
    const int step = step_of(flags);
    const int slot = pipe_slot_holding(item.pos);
    // An item that is already in the pipeline adds to its slot instead of taking a second one.
    if (slot >= 0) {
        if (flags & CLICK_WHEEL_UP)
            move_quantity(manufacture_list[slot], item, step);
        else
            move_quantity(item, manufacture_list[slot], step);
        return true;
    }
    if (flags & CLICK_WHEEL_UP)
        return false;
    return move_into_free(item, pipe_start, pipe_start + 6, step);
}

// The mirror image of click_cell: wheel down brings more of the item in, and other clicks that get
// past the look test give it back to the ingredients.
bool click_pipe_slot(int index, uint32_t flags)
{
    inventory_item &slot = manufacture_list[pipe_start + index];
    if ((flags & CLICK_RIGHT) || game_mode_is_look()) {
        send_look_at_inventory_item(slot.pos);
        return false;
    }
    mw.last_changed_slot = index;
    const int step = step_of(flags);
    const int cell = cell_holding(slot.pos);
    // No cell is found when the pipeline has taken the whole stack. Wheel down then has nothing to
    // fetch, and anything given back goes to the first free cell.
    if (cell >= 0) {
        if (flags & CLICK_WHEEL_DOWN)
            move_quantity(manufacture_list[cell], slot, step);
        else
            move_quantity(slot, manufacture_list[cell], step);
        return true;
    }
    if (flags & CLICK_WHEEL_DOWN)
        return false;
    move_into_free(slot, 0, MANU_INGREDIENT_CELLS, step);
    return true;
}

void toggle_recipe_list() { show_recipe_list(!recipes_shown); }

// A wheel turn steps through the saved recipes and loads each one straight into the pipeline;
// another click shows or hides the list. Without a recipe window the wheel does nothing and makes
// no sound.
void click_empty_pipe_slot(uint32_t flags)
{
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        if (recipe_win_id() < 0)
            return;
        mw.last_changed_slot = -1;
        select_next_recipe((flags & CLICK_WHEEL_UP) != 0);
        // Has to come before build_manufacture_list, which takes the pipeline from manu_recipe.
        std::memcpy(manu_recipe, recipes_store[cur_recipe].items, sizeof manu_recipe);
        build_manufacture_list();
    } else {
        toggle_recipe_list();
    }
    do_click_sound();
}

void wrap_to_next(bool backwards)
{
    if (num_recipe_entries <= 0)
        return;
    // Adding num_recipe_entries - 1 steps back without a negative remainder: from recipe 0 of 5,
    // (0 + 4) % 5 gives 4. Forward from 4, (4 + 1) % 5 gives 0.
    cur_recipe = backwards ? (cur_recipe + num_recipe_entries - 1) % num_recipe_entries : (cur_recipe + 1) % num_recipe_entries;
}

// The pipeline into the selected recipe; its old name no longer says what it makes.
void save_pipeline_to_recipe()
{
    recipe_entry &entry = recipes_store[cur_recipe];
    for (int i = 0; i < 6; ++i) {
        const inventory_item &slot = manufacture_list[pipe_start + i];
        entry.items[i] = slot.quantity > 0 ? recipe_item{slot.id, slot.image_id, slot.quantity}
                                           : recipe_item{unset_item_uid, 0, 0};
    }
    // The entry owns its name as a C heap string. The pointer is cleared after the free so that it
    // is not read or freed again, and the flag records that the names differ from before.
    if (entry.name != nullptr) {
        std::free(entry.name);
        entry.name = nullptr;
        recipe_names_changed = 1;
    }
}

void click_control(int which, uint32_t flags)
{
    if (num_recipe_entries <= 0)
        return;
    if (which == 1) {
        if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
            wrap_to_next((flags & CLICK_WHEEL_UP) != 0);
            std::memcpy(manu_recipe, recipes_store[cur_recipe].items, sizeof manu_recipe);
        } else {
            toggle_recipe_list();
        }
        build_manufacture_list();
        do_click_sound();
        return;
    }
    // The upper control. The recipe takes over the pipeline first, so that save_recipes at the end
    // finds the new contents.
    save_pipeline_to_recipe();
    build_manufacture_list();
    do_click_sound();
    save_recipes();
}

// With win back at -1, display_manufacture_menu creates a new window the next time.
int destroy_manufacture_handler(window_info *)
{
    mw.win = -1;
    return 1;
}

}   // namespace

// Works from its arguments alone and needs no window. At scale 1 with a small line of 15, a box of
// 20 and label widths below 43 and 70, slots are 33 wide, the height is 75 + 132 = 207 and the
// width 20 + 396 = 416.
void layout_manufacture(float scale, int small_line, int box_size, int mix_text_width, int clear_text_width)
{
    manufacture_layout_values &l = manu_layout;
    const float h = static_cast<float>(small_line);
    l.slot_size = rnd(33.0f * scale);
    l.pipe_control_width = 2 * rnd(10.0f * scale);
    l.control_elem_size = rnd(5.0f * scale);
    l.recipe_y_offset = l.slot_size + 4;
    // Leaves four and a half small lines above the pipeline: 67 + 33 + 4 = 104 puts the message at
    // y = 207 - 104 = 103, just below the cells, which end at 99.
    l.text_y_offset = static_cast<int>(4.5f * h) + l.slot_size + 4;
    l.height = 5 * small_line + 4 * l.slot_size;
    l.width = box_size + 12 * l.slot_size;
    l.recipe_win_width = 6 * l.slot_size + box_size + 2;
    l.mix_button_width = std::max(rnd(43.0f * scale), mix_text_width);
    l.clear_button_width = std::max(rnd(70.0f * scale), clear_text_width);
    l.gap = rnd(7.0f * scale);
    // The room between the Clear button and the mix buttons. In the same example 416 - 21 - 70 -
    // 86 = 239 is free and 198 + 20 + 14 = 232 is needed, so u is (239 - 198 - 20) / 2 = 10 and
    // pipeline_x is 70 + 7 + 10 = 87.
    const int free = l.width - 3 * l.gap - l.clear_button_width - 2 * l.mix_button_width;
    const int needed = 6 * l.slot_size + l.pipe_control_width + 2 * l.gap;
    int u = 0;
    if (free < needed) {
        // Long labels widen the window instead of squeezing the pipeline: with mix buttons of 60
        // only 205 is free, so the width grows by 27 to 443 and one gap stays on either side of
        // the pipeline and its controls.
        l.width += needed - free;
        u = l.gap;
    } else {
        u = (free - 6 * l.slot_size - l.pipe_control_width) / 2;
    }
    l.pipeline_x = l.clear_button_width + l.gap + u;
}

// Asks for the window as well as the stored id, so an id whose window is gone comes out as -1.
int manufacture_win_id() { return mw.win >= 0 && window_from_id(mw.win) != nullptr ? mw.win : -1; }

// manu_recipe is emptied before the rebuild, which would otherwise put the old pipeline back.
void clear_handler()
{
    for (recipe_item &item : manu_recipe)
        item = {unset_item_uid, 0, 0};
    build_manufacture_list();
    mw.last_changed_slot = -1;
}

// The areas are tried in a fixed order, filled cells and slots before empty slots and controls. A
// click on one of these returns 1; the rest returns 0, the message area included.
int click_manufacture_handler(window_info *, int mx, int my, uint32_t flags)
{
    // Leaves look mode before any area is tested, so this click shows no item wherever it falls.
    if ((flags & CLICK_RIGHT) && game_mode_is_look()) {
        action_mode = ACTION_MODE_WALK;
        return 1;
    }
    const int cell = cell_at(mx, my);
    if (cell >= 0 && cell < MANU_INGREDIENT_CELLS && manufacture_list[cell].quantity > 0) {
        if (click_cell(cell, flags)) {
            keep_pipeline();
            do_click_sound();
        }
        return 1;
    }
    const int slot = pipe_slot_at(mx, my);
    if (slot >= 0 && manufacture_list[pipe_start + slot].quantity > 0) {
        if (click_pipe_slot(slot, flags)) {
            keep_pipeline();
            do_click_sound();
        }
        return 1;
    }
    if (slot >= 0) {
        // The recipes have to be loaded and at least one must exist, because click_empty_pipe_slot
        // reads recipes_store[cur_recipe] without a test of its own.
        if (recipe_store_loaded() && num_recipe_entries > 0 && slot != mw.last_changed_slot)
            click_empty_pipe_slot(flags);
        return 1;
    }
    if (const int control = control_at(mx, my); control != 0) {
        if (recipe_store_loaded())
            click_control(control, flags);
        return 1;
    }
    if (in_message(my) && (flags & CLICK_LEFT) && safe_button_click(&mw.clear_click))
        set_shown_string(0, "");
    return 0;
}

namespace {

// Keeps the pointer and makes no copy. Null lines and those past the sixth are dropped.
void add_help(const char *line)
{
    if (mw.help_count < 6 && line != nullptr)
        mw.help_lines[mw.help_count++] = line;
}

void describe(const inventory_item &item)
{
    // With a count other than 1, id and image do not single out one entry, so no description is
    // shown.
    if (show_item_desc_text && item_info_available() && get_item_count(item.id, item.image_id) == 1)
        mw.description = get_item_description(item.id, item.image_id);
}

}   // namespace

int mouseover_manufacture_slot_handler(window_info *, int mx, int my)
{
    mw.help_count = 0;
    mw.description = nullptr;
    const int cell = cell_at(mx, my);
    const int slot = pipe_slot_at(mx, my);
    const int control = control_at(mx, my);
    const bool over_cell = cell >= 0 && cell < MANU_INGREDIENT_CELLS && manufacture_list[cell].quantity > 0;
    const bool over_slot = slot >= 0 && manufacture_list[pipe_start + slot].quantity > 0;
    // Both positions hold for one frame: the drawing code enlarges the quantity found there, and
    // the display handler then sets them back to -1.
    if (cell >= 0)
        mw.mouse_over_main_pos = cell;
    if (slot >= 0)
        mw.mouse_over_pipe_pos = slot;
    if (show_help_text) {
        if (inventory_item_string[0] != '\0' && in_message(my))
            add_help(disable_double_click ? click_clear_str : double_click_clear_str);
        if (over_cell)
            add_help(manu_add_str);
        if (over_slot)
            add_help(manu_remove_str);
        // Uses the same slot test as the click handler, so the hint is left out over the slot just
        // emptied, where a click has no effect.
        if ((slot >= 0 && !over_slot && slot != mw.last_changed_slot) || control == 1)
            add_help(recipe_show_hide_str);
        if (control == 2)
            add_help(recipe_save_str);
        if (!recipes_shown && !disable_manuwin_keypress)
            add_help(recipe_find_str);
    }
    if (over_cell)
        describe(manufacture_list[cell]);
    if ((over_cell || over_slot) && game_mode_is_look()) {
        qdwin_mouse = CURSOR_EYE;
        return 1;
    }
    return 0;
}

// Lets the user search recipes by typing over this window, even while the list is hidden: the key
// goes to the list's own handler, and a key that one does not take returns 0 here too.
int keypress_manufacture_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    if (disable_manuwin_keypress)
        return 0;
    window_info *list = window_from_id(recipe_win_id());
    if (list == nullptr || !keypress_recipe_handler(list, mx, my, key_code, key_unicode, key_mod))
        return 0;
    if (!recipes_shown && recipe_store_loaded())
        show_recipe_list(true);
    (void)win;
    return 1;
}

namespace {

void quantity_text(int x, int y, int quantity, float zoom)
{
    // Enough for any 32-bit int, which needs at most 11 characters and the terminator.
    char text[16];
    const int len = safe_snprintf(text, sizeof text, "%i", quantity);
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), size_t(len), UI_FONT, TDO_SHADOW, 1, TDO_FOREGROUND, 1.0,
              1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

// Copies the opacity that changed since the last frame to the other window. If both changed, this
// window's value wins.
void keep_opacity_alike(window_info *win)
{
    window_info *list = window_from_id(recipe_win_id());
    if (list == nullptr)
        return;
    if (win->opaque != mw.last_opaque)
        list->opaque = win->opaque;
    else if (list->opaque != mw.last_recipe_opaque)
        win->opaque = list->opaque;
    mw.last_opaque = win->opaque;
    mw.last_recipe_opaque = list->opaque;
}

void draw_cells(window_info *win)
{
    const int s = manu_layout.slot_size;
    const float small = win->current_scale_small;
    const int line = get_line_height(UI_FONT, small);
    for (int i = MANU_INGREDIENT_CELLS - 1; i >= 0; --i) {
        const inventory_item &item = manufacture_list[i];
        if (item.quantity <= 0)
            continue;
        const int x = (i % 12) * s + 1;
        const int y = (i / 12) * s;
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_item(item.image_id, x, y, s);
        const float zoom = i == mw.mouse_over_main_pos && enlarged_text() ? win->current_scale : small;
        // Odd cells carry the number at the top and even ones at the bottom, so wide numbers of
        // neighbours in a row do not run into each other. With slots of 33 and a line of 15, cell
        // 12 has it at y = 51 and cell 13 at y = 35.
        quantity_text(x, (i & 1) ? y + 2 : y + s - line, item.quantity, zoom);
    }
}

void draw_message(window_info *win)
{
    const float small = win->current_scale_small;
    const int inset = win->small_font_max_len_x;
    // Copying and wrapping are done only when the message id changes. ui_scale_manufacture_handler
    // sets the stored id to -1, since the old breaks do not fit a new width.
    if (inventory_item_string_id != mw.last_items_string_id) {
        safe_strncpy(mw.items_string, inventory_item_string, sizeof mw.items_string);
        reset_soft_breaks(reinterpret_cast<unsigned char *>(mw.items_string), static_cast<int>(std::strlen(mw.items_string)),
                          static_cast<int>(sizeof mw.items_string), UI_FONT, small, win->len_x - 2 * inset, nullptr, nullptr);
        mw.last_items_string_id = inventory_item_string_id;
    }
    draw_text(inset, manu_layout.height - manu_layout.text_y_offset, reinterpret_cast<const unsigned char *>(mw.items_string),
              std::strlen(mw.items_string), UI_FONT, TDO_MAX_LINES, 4, TDO_ZOOM, static_cast<double>(small), TDO_END);
}

void draw_controls(const window_info *win)
{
    const manufacture_layout_values &l = manu_layout;
    const int t = l.control_elem_size, w = l.pipe_control_width, x0 = control_x();
    const int bottom = pipe_top() + l.slot_size;
    glBegin(GL_TRIANGLES);
    // The triangle points up while the list is open and down while it is hidden. Its height of 2 *
    // t is the strip that control_at counts as the list control.
    if (recipes_shown) {
        glVertex2i(x0 + w / 2, bottom - 2 * t);
        glVertex2i(x0 + w - t, bottom);
        glVertex2i(x0 + t, bottom);
    } else {
        glVertex2i(x0 + t, bottom - 2 * t);
        glVertex2i(x0 + w - t, bottom - 2 * t);
        glVertex2i(x0 + w / 2, bottom);
    }
    glEnd();
    const int thickness = 2 * std::max(1, static_cast<int>(win->current_scale));
    // The centre lies t above the middle of the slot, inside the part that control_at reports as
    // the save control: 170 + 16 - 5 = 181.
    draw_cross(x0 + w / 2, pipe_top() + l.slot_size / 2 - t, w / 2 - t, thickness);
}

void help_line(int y, const char *text, float zoom)
{
    draw_text(0, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_WIDTH,
              window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

void draw_help(window_info *win)
{
    const float small = win->current_scale_small;
    const int line = get_line_height(UI_FONT, small);
    int y = win->len_y + 10;
    for (int i = 0; i < mw.help_count; ++i, y += line)
        help_line(y, mw.help_lines[i], small);
    if (mw.description != nullptr)
        help_line(y, mw.description, small);
    if (mw.button_help != nullptr && show_help_text) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(mw.button_help);
        const int width = get_buf_width_zoom(bytes, std::strlen(mw.button_help), UI_FONT, small);
        draw_text(mw.button_help_x - width / 2, win->len_y + 10, bytes, std::strlen(mw.button_help), UI_FONT, TDO_HELP, 1,
                  TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, static_cast<double>(small), TDO_END);
    }
    // The hover handlers set these only while the mouse is over something, so help from an earlier
    // frame would stay on the screen if it were not cleared here.
    mw.help_count = 0;
    mw.description = nullptr;
    mw.button_help = nullptr;
}

int display_manufacture_handler(window_info *win)
{
    keep_opacity_alike(win);
    draw_cells(win);
    draw_production_pipe(win, manu_layout.pipeline_x, pipe_top(), -1);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    draw_message(win);
    // Grid lines and controls are plain coloured shapes and need texturing off; the help text
    // after them needs it on again.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    rendergrid(12, 3, 0, 0, manu_layout.slot_size, manu_layout.slot_size);
    draw_controls(win);
    glEnable(GL_TEXTURE_2D);
    draw_help(win);
    mw.mouse_over_main_pos = mw.mouse_over_pipe_pos = -1;
    return 1;
}

int mixone_handler(wl *, int, int, uint32_t)
{
    mix_handler(1, mix_empty_str);
    return 1;
}
int mixall_handler(wl *, int, int, uint32_t)
{
    mix_handler(255, mix_empty_str);
    return 1;
}
int clear_button_handler(wl *, int, int, uint32_t)
{
    clear_handler();
    return 1;
}
int mouseover_mixone(wl *, int, int)
{
    mw.button_help = mix_str;
    // The middle of the button where ui_scale_manufacture_handler places it, 416 - 2 * (7 + 43) +
    // 21 = 337 in the example at scale 1. A change to the placement has to be made here too.
    mw.button_help_x = manu_layout.width - 2 * (manu_layout.gap + manu_layout.mix_button_width) + manu_layout.mix_button_width / 2;
    return 0;
}
int mouseover_mixall(wl *, int, int)
{
    mw.button_help = mixall_str;
    mw.button_help_x = manu_layout.width - manu_layout.gap - manu_layout.mix_button_width / 2;
    return 0;
}

int ui_scale_manufacture_handler(window_info *win)
{
    const float scale = win->current_scale;
    // Both mix buttons get the width of the longer label, so they come out equal.
    const int mix_width = calc_button_width(">>", win->font_category, scale);
    const int clear_width = calc_button_width(clear_str, win->font_category, scale);
    // Has to precede the resizing and moving below, which read the new values from manu_layout.
    layout_manufacture(scale, get_line_height(UI_FONT, win->current_scale_small), win->box_size, mix_width, clear_width);
    const manufacture_layout_values &l = manu_layout;
    resize_window(win->window_id, l.width, l.height);
    const auto y = static_cast<uint16_t>(pipe_top());
    const auto h = static_cast<uint16_t>(l.slot_size);
    button_resize(win->window_id, clear_button_id, static_cast<uint16_t>(l.clear_button_width), h, scale);
    button_resize(win->window_id, mixone_button_id, static_cast<uint16_t>(l.mix_button_width), h, scale);
    button_resize(win->window_id, mixall_button_id, static_cast<uint16_t>(l.mix_button_width), h, scale);
    widget_move(win->window_id, clear_button_id, static_cast<uint16_t>(l.gap), y);
    widget_move(win->window_id, mixone_button_id, static_cast<uint16_t>(l.width - 2 * (l.gap + l.mix_button_width)), y);
    widget_move(win->window_id, mixall_button_id, static_cast<uint16_t>(l.width - l.gap - l.mix_button_width), y);
    if (recipe_win_id() >= 0) {
        set_window_min_size(recipe_win_id(), l.recipe_win_width, 4 * l.slot_size);
        // The list hangs under the pipeline with its left edge at pipeline_x, so its six cells
        // line up with the slots. The 2 pixels let it overlap this window's lower edge.
        move_window(recipe_win_id(), win->window_id, 0, win->cur_x + l.pipeline_x, win->cur_y + l.height - 2);
        resize_window(recipe_win_id(), l.recipe_win_width, std::max(num_displayed_recipes, 1) * l.slot_size);
    }
    mw.last_items_string_id = -1;
    return 1;
}

int change_manufacture_font_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    return ui_scale_manufacture_handler(win);
}

// The buttons start without size or place; ui_scale_manufacture_handler supplies both and finds
// them by the same ids.
void add_buttons(int win)
{
    const float scale = 1.0f;
    button_add_extended(win, mixone_button_id, nullptr, 0, 0, 0, 0, 0, scale, ">");
    button_add_extended(win, mixall_button_id, nullptr, 0, 0, 0, 0, 0, scale, ">>");
    button_add_extended(win, clear_button_id, nullptr, 0, 0, 0, 0, 0, scale, clear_str);
    widget_set_OnClick(win, mixone_button_id, mixone_handler);
    widget_set_OnClick(win, mixall_button_id, mixall_handler);
    widget_set_OnClick(win, clear_button_id, clear_button_handler);
    widget_set_OnMouseover(win, mixone_button_id, mouseover_mixone);
    widget_set_OnMouseover(win, mixall_button_id, mouseover_mixall);
}

// The order counts: buttons and recipe window have to exist before ui_scale_manufacture_handler
// sizes and places them. The list is created visible by its flags, so it is hidden explicitly
// afterwards.
void create_manufacture_window()
{
    const int parent = not_on_top_now(MW_MANU) ? layout.game_root_win : -1;
    mw.win = create_window(win_manufacture, parent, 0, get_pos_x_MW(MW_MANU), get_pos_y_MW(MW_MANU), 0, 0, manu_win_flags);
    if (mw.win < 0)
        return;
    set_id_MW(MW_MANU, mw.win);
    set_window_custom_scale(mw.win, MW_MANU);
    set_window_handlers(mw.win, {.display = display_manufacture_handler,
                                 .click = click_manufacture_handler,
                                 .mouseover = mouseover_manufacture_slot_handler,
                                 .keypress = keypress_manufacture_handler,
                                 .destroy = destroy_manufacture_handler,
                                 .ui_scale = ui_scale_manufacture_handler,
                                 .font_change = change_manufacture_font_handler});
    add_buttons(mw.win);
    window_info *win = window_from_id(mw.win);
    if (win == nullptr)
        return;
    if (!cm_valid(win->cm_id))
        win->cm_id = cm_title_create_menu(win, cm_title_menu_str, nullptr);
    cm_add(win->cm_id, cm_manuwin_menu_str, nullptr);
    cm_bool_line(win->cm_id, manu_menu_disable_keys, &disable_manuwin_keypress, nullptr);
    create_recipe_window(mw.win);
    ui_scale_manufacture_handler(win);
    check_proportional_move(MW_MANU);
    show_recipe_list(false);
    build_manufacture_list();
}

}   // namespace

void display_manufacture_menu()
{
    if (manufacture_win_id() >= 0) {
        show_window(mw.win);
        // Brings the list back in the state in which it was left, whereas a newly created window
        // starts with it hidden.
        show_recipe_list(recipes_shown != 0);
        select_window(mw.win);
        return;
    }
    create_manufacture_window();
}

// Shared by the pipeline and the recipe rows: a negative index draws the pipeline from
// manufacture_list, another one that recipe. The index is not checked, so it must lie within
// recipes_store. Texturing is expected on at entry and is on again at the end.
void draw_production_pipe(window_info *win, int x, int y, int index)
{
    const int s = manu_layout.slot_size;
    const float small = win->current_scale_small;
    const int line = get_line_height(UI_FONT, small);
    const bool pipeline = index < 0;
    const recipe_entry *entry = pipeline ? nullptr : &recipes_store[index];
    for (int i = 0; i < 6; ++i) {
        const int image = pipeline ? manufacture_list[pipe_start + i].image_id : entry->items[i].image_id;
        const int quantity = pipeline ? manufacture_list[pipe_start + i].quantity : entry->items[i].quantity;
        if (quantity <= 0)
            continue;
        const int cx = x + i * s + 1;
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_item(image, cx, y, s);
        if (!pipeline && !entry->status)
            gray_out(cx - 1, y, s);
        // Without the test for the pipeline, hovering over one of its slots would enlarge the
        // number in the same column of the recipe rows as well.
        const float zoom = pipeline && i == mw.mouse_over_pipe_pos && enlarged_text() ? win->current_scale : small;
        quantity_text(cx, y + s - line, quantity, zoom);
    }
    glDisable(GL_TEXTURE_2D);
    if (!pipeline && index == cur_recipe)
        glColor3f(1.0f, 0.0f, 0.0f);
    else
        glColor3f(gui_color.r, gui_color.g, gui_color.b);
    rendergrid(6, 1, x, y, s, s);
    glEnable(GL_TEXTURE_2D);
}
