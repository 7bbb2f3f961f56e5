// The "Item lists" window beside the inventory: the active list's entries in a grid of six columns, the
// names of all lists below with a scroll bar, a plus sign for a new list; picking an entry asks storage for
// the item with the entry's quantity, ctrl and a left click adds a carried item, typing finds a list.
#include "items/item_lists.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "items/bag_window.h"
#include "items/item_info.h"
#include "items/items.h"
#include "items/storage.h"
#include "options/character_options.h"
#include "options/keys.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace quenvar_dovri::ItemLists {

namespace Vars {
List_Window &win()
{
    // Built on the first call and kept until the program ends, so menu ids, the find text and the
    // layout live on while the window is hidden.
    static List_Window the_window;
    return the_window;
}
Quantity_Input &quantity_input()
{
    // One shared instance, so a pointer to it handed out as popup data stays valid however long
    // the popup is open.
    static Quantity_Input the_popup;
    return the_popup;
}
}   // namespace Vars

// Rounds up to whole rows of six with a floor of three: 18 entries give 3 rows, 19 give (19 + 5) /
// 6 = 4, and 25 give 5.
int grid_rows_for(int entries) { return entries <= 18 ? 3 : (entries + 5) / 6; }

int names_shown_for(int height, int grid_rows, int cell_size, float name_height)
{
    // What the grid leaves of the height is divided by the pitch of a name line and cut to whole
    // lines. With height 300, 3 rows of 33 and name height 15, that is 201 / 18, so 11 names. A
    // zero or negative height still gives 6.
    return std::max(6, static_cast<int>(float(height - grid_rows * cell_size) / (name_height + 3.0f)));
}

// A miss is reported as the entry count, not as -1, so callers must test the result against the
// count before indexing. The same value passed to List::add means appending. Without an active
// list the answer is 0, which is also that case's count.
int List_Window::get_item_number(int x, int y)
{
    const List *list = Vars::lists().active_list();
    if (list == nullptr)
        return 0;
    const int n = int(list->get_num_items());
    if (cell_size <= 0 || x < 0 || y < 0 || y >= grid_rows * cell_size || x >= 6 * cell_size)
        return n;
    // With cells of 33, the point (70, 40) is column 2 of row 1, so 2 + 6 = 8. A list of 5 entries
    // caps that to 5, meaning none.
    return std::min(x / cell_size + (y / cell_size) * 6, n);
}

}   // namespace quenvar_dovri::ItemLists

using namespace quenvar_dovri::ItemLists;

namespace {

constexpr uint32_t list_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                    WINDOW_DRAGGABLE | WINDOW_RESIZEABLE | WINDOW_USE_BACKGROUND |
                                    WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER |
                                    WINDOW_SWITCHABLE_OPAQUE;
constexpr uint32_t find_text_shown_ms = 5000;
constexpr uint32_t pick_failure_shown_ms = 250;
constexpr size_t find_text_max = 19;   // bytes of the find text, as a 20-byte buffer holds
constexpr uint16_t ctrl_or_alt = KMOD_CTRL | KMOD_ALT;
constexpr uint32_t keypad_enter = 0x40000058;

// The values are line positions in the names menu, shared by the greying, the on/off line and
// cm_name_action. Positions left out here get the answer 0 there, so a change to the menu text has
// to keep these numbers in step.
enum names_menu_line : int {
    names_create = 0,
    names_rename = 1,
    names_update = 3,
    names_delete = 5,
    names_disable_find = 7,
    names_reload = 9,
    names_per_character = 11,
};

List_Window &lw() { return Vars::win(); }
List_Container &lists() { return Vars::lists(); }
// Looks the window up by id each time instead of keeping a pointer; callers take null to mean that
// there is no window to work on.
window_info *list_window() { return window_from_id(lw().window_id); }
uint32_t now() { return ui_ticks(); }

void print_red(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The index of the first name shown. It is 0 before the window exists, and a negative answer from
// the scroll bar is raised to 0 so that it can be used as an index.
int scroll_pos()
{
    const int pos = lw().window_id >= 0 ? vscrollbar_get_pos(lw().window_id, lw().scroll_bar) : 0;
    return std::max(pos, 0);
}

int active_list_entries()
{
    const List *list = lists().active_list();
    return list != nullptr ? int(list->get_num_items()) : 0;
}

void update_scroll_len()
{
    if (list_window() == nullptr)
        return;
    // The bar's length is the highest first name that still fills the panel: 20 lists with 6 shown
    // give 14. When all names fit it is 0.
    vscrollbar_set_bar_len(lw().window_id, lw().scroll_bar, std::max(int(lists().lists.size()) - lw().names_shown, 0));
}

// Scrolls by the least amount that brings the active name into view. With position 2 and 6 names
// shown, names 2 to 7 are visible; active 9 moves the position to 9 - 6 + 1 = 4, while active 1
// moves it to 1.
void make_active_visable()
{
    if (list_window() == nullptr)
        return;
    const int pos = scroll_pos();
    const int active = int(item_lists_get_active());
    if (active < pos)
        vscrollbar_set_pos(lw().window_id, lw().scroll_bar, active);
    else if (active >= pos + lw().names_shown)
        vscrollbar_set_pos(lw().window_id, lw().scroll_bar, active - lw().names_shown + 1);
}

// Names shown for a height: the window's while it is being resized, else the one it was fitted to, else
// its parent's; never more than the screen has room for.
int height_for_names(const window_info *win, int height)
{
    // Zero or less means that no height has been settled yet. If the parent is missing too, the
    // value stays as it is and names_shown_for falls back to its minimum.
    if (height <= 0)
        if (const window_info *parent = window_from_id(win->pos_id))
            height = parent->len_y;
    return std::min(height, window_height - layout.HUD_MARGIN_Y - win->title_height);
}

void calc_num_show_names(const window_info *win)
{
    List_Window &w = lw();
    // Outside a resize the remembered height counts, not the present one, so a change in grid rows
    // trades names for rows within the same height. At height 300, cells of 33 and name height 15,
    // 3 rows leave 11 names and 4 rows leave 9.
    const int height = height_for_names(win, w.resizing ? win->len_y : w.last_height);
    w.names_shown = names_shown_for(height, w.grid_rows, w.cell_size, w.name_height);
}

// The smallest size is the grid plus six name lines, the same floor that names_shown_for keeps.
// The 3.5 is the 3 pixel margin of width() and height() plus a half, so that the cast rounds to
// the nearest pixel.
void update_min_window_size(const window_info *win)
{
    const List_Window &w = lw();
    set_window_min_size(win->window_id, static_cast<int>(float(w.scroll_width) + 3.5f + float(6 * w.cell_size)),
                        static_cast<int>((w.name_height + 3) * 6 + 3.5f + float(w.grid_rows * w.cell_size)));
}

void reset_position(const window_info *win)
{
    const window_info *inventory = window_from_id(win->pos_id);
    if (inventory == nullptr)
        return;
    const List_Window &w = lw();
    // On the left the window's own width has to be subtracted: the 8 is the 3 pixel margin in
    // width() plus a gap of 5. On the right the same gap of 5 follows the inventory's edge.
    const int x = items_list_on_left ? inventory->pos_x - (w.scroll_width + 6 * w.cell_size + 8)
                                     : inventory->pos_x + inventory->len_x + 5;
    move_window(win->window_id, win->pos_id, 0, x, inventory->pos_y);
}

// Recomputes every measure that depends on scale or font, then sizes and places the window. The
// measures come first because width(), height() and the minimum size are all derived from them.
int ui_scale_handler(window_info *win)
{
    List_Window &w = lw();
    // Makes calc_num_show_names use the window's live height while this function resizes it, since
    // last_height still belongs to the old scale.
    w.resizing = true;
    w.cell_size = static_cast<int>(33 * win->current_scale + 0.5f);
    w.scroll_width = win->box_size;
    w.name_height = float(win->small_font_len_y);
    // Centres the plus in the column right of the grid, and one and a half cells down, the middle
    // of the three rows that are always there. With a box of 20 and cells of 33 this is (211, 49).
    w.plus_x = w.scroll_width + 6 * w.cell_size - w.scroll_width / 2 + 3;
    w.plus_y = w.cell_size * 3 / 2;
    update_min_window_size(win);
    // A newly created window has no height yet, so the first name count is fitted to the parent's
    // height instead.
    if (win->len_y <= 0)
        w.names_shown = names_shown_for(height_for_names(win, 0), w.grid_rows, w.cell_size, w.name_height);
    const int shown = w.names_shown;
    resize_window(win->window_id, w.width(), w.height());
    // height() depends on names_shown, so when the first resize has changed that count the size
    // just set no longer matches, and the window is sized once more.
    if (w.names_shown != shown)
        resize_window(win->window_id, w.width(), w.height());
    reset_position(win);
    w.resizing = false;
    // Remembers the height reached, which later changes of the grid rows are fitted into.
    w.last_height = win->len_y;
    return 1;
}

// Lays out the part below the grid after a size change. The name count has to be settled first,
// because the panel height used for the menu region and the scroll bar follows from it.
int resized_name_panel(window_info *win)
{
    List_Window &w = lw();
    calc_num_show_names(win);
    const int top = w.grid_rows * w.cell_size;
    // The old region has the former position and size, so it is dropped before the names menu is
    // attached to the new area. The region leaves out the scroll bar's column.
    cm_remove_regions(win->window_id);
    cm_add_region(w.names_menu, win->window_id, 0, top, win->len_x - w.scroll_width, w.names_panel_height());
    // The bar ends one box width above the panel's bottom. The clamps to 0 here and in the move
    // keep a very small window from wrapping round in the unsigned 16-bit casts.
    widget_resize(win->window_id, w.scroll_bar, static_cast<uint16_t>(w.scroll_width),
                  static_cast<uint16_t>(std::max(w.names_panel_height() - w.scroll_width, 0)));
    widget_move(win->window_id, w.scroll_bar, static_cast<uint16_t>(std::max(win->len_x - w.scroll_width, 0)),
                static_cast<uint16_t>(top));
    make_active_visable();
    update_scroll_len();
    return 0;
}

// The new row count is stored first, since the minimum size, the name count and the height all
// read it. The window keeps roughly its height while the border between grid and names moves.
void set_num_grid_rows(window_info *win, int rows)
{
    List_Window &w = lw();
    w.grid_rows = rows;
    update_min_window_size(win);
    calc_num_show_names(win);
    resize_window(win->window_id, w.width(), w.height());
}

// Undoes select_entry: the inventory gets back the quantity slot it had before an entry was
// selected. If another slot has been chosen meanwhile, that choice stands and only the selection
// in this window is dropped.
void restore_inventory_quantity()
{
    List_Window &w = lw();
    if (quantities.selected == ITEM_EDIT_QUANT) {
        quantities.selected = w.saved_quantity_slot;
        item_quantity = quantities.quantity[w.saved_quantity_slot].val;
    }
    w.selected_item = -1;
}

// Borrows the inventory's editable quantity slot to carry the entry's quantity. Value, text and
// length are set together so that the box shows what item_quantity holds.
void select_entry(int entry, int quantity)
{
    List_Window &w = lw();
    w.selected_item = entry;
    // When the edit slot is already selected, the earlier saved slot is kept. Saving the edit slot
    // itself would leave restore_inventory_quantity nothing to go back to.
    w.saved_quantity_slot = quantities.selected == ITEM_EDIT_QUANT ? w.saved_quantity_slot : quantities.selected;
    auto &box = quantities.quantity[ITEM_EDIT_QUANT];
    box.val = quantity;
    box.len = safe_snprintf(box.str, sizeof box.str, "%d", quantity);
    quantities.selected = ITEM_EDIT_QUANT;
    item_quantity = quantity;
}

void stop_dragging() { item_dragged = storage_item_dragged = -1; }

void pick_entry(const List &list, int entry)
{
    stop_dragging();
    const int image_id = list.get_image_id(size_t(entry));
    const uint16_t id = list.get_item_id(size_t(entry));
    const int category = Vars::cat_maps().get_cat(image_id, id);
    // Without a learnt category storage cannot be asked for the item. The failure sounds, starts
    // the red flash of the frame and, the first time, prints the hint on how categories are
    // learnt.
    if (category < 0) {
        do_alert1_sound();
        lw().pick_failure_time = now();
        if (lw().first_fail) {
            lw().first_fail = false;
            print_red(c_red1, item_list_learn_cat_str);
        }
        return;
    }
    // The list marks an item without a unique id with unset_item_uid, while this call is given -1
    // for it, so the value is translated here.
    pickup_storage_item(image_id, id == unset_item_uid ? -1 : int(id), category);
}

// Both actions share one popup record, so whatever it was doing is closed and it is set up again
// with the handler that belongs to the action.
void new_or_rename_list(bool new_list)
{
    List_Window &w = lw();
    if (list_window() == nullptr)
        return;
    close_ipu(&w.name_popup);
    init_ipu(&w.name_popup, w.window_id, 41, 1, 42, nullptr, new_list ? new_list_handler : rename_list_handler);
    display_popup_win(&w.name_popup, new_list ? item_list_name_str : item_list_rename_str);
    centre_popup_window(&w.name_popup);
    // Renaming starts from the present name. The size passed is maxlen plus one, for the
    // terminating zero.
    if (!new_list && lists().valid_active() && w.name_popup.popup_entry != nullptr)
        safe_strncpy(w.name_popup.popup_entry, lists().get_active_name().c_str(), size_t(w.name_popup.maxlen) + 1);
}

// Looks at the carried slots only, below ITEM_WEAR_START, so worn items alone do not count as
// something to make a list from.
bool pack_holds_items()
{
    for (int slot = 0; slot < ITEM_WEAR_START; ++slot)
        if (item_list[slot].quantity > 0)
            return true;
    return false;
}

// Sets the popup up once, however often it is called. The parent given here is only a placeholder;
// item_lists_open_quantity_input puts in the real one each time.
void prepare_quantity_input()
{
    Quantity_Input &qi = Vars::quantity_input();
    if (qi.prepared)
        return;
    init_ipu(&qi.popup, -1, 10, 1, 11, nullptr, quantity_input_handler);
    qi.prepared = true;
}

int cm_name_action(int line)
{
    List_Container &all = lists();
    switch (line) {
    case names_create: new_or_rename_list(true); return 1;
    case names_rename:
        if (all.valid_active())
            new_or_rename_list(false);
        return 1;
    case names_update:
        if (all.valid_active()) {
            // A copy, not a reference: the list that owns the name is deleted before the name is
            // used again.
            const std::string name = all.get_active_name();
            // Has to be checked before the deletion. A list cannot be made from an empty pack, so
            // deleting first would lose the old list with nothing to replace it.
            if (!pack_holds_items()) {
                print_red(c_red1, item_list_empty_list_str);
                return 1;
            }
            all.del(all.active);
            new_list_handler(name.c_str(), nullptr);
            update_scroll_len();
            make_active_visable();
        }
        return 1;
    case names_delete:
        if (all.valid_active()) {
            all.del(all.active);
            update_scroll_len();
        }
        return 1;
    // The menu line is bound to the option itself in create_list_window, so here it only has to be
    // reported as handled.
    case names_disable_find: return 1;
    case names_reload:
        // Loading can change both the number of lists and the active one, so the bar's length and
        // position are brought up to date afterwards.
        all.load();
        update_scroll_len();
        make_active_visable();
        return 1;
    // Switches to a file named after the character, such as item_lists_player1.txt for a user
    // called player1. Only the flag and the name change here; this branch reads and writes no
    // file.
    case names_per_character:
        all.per_character_file = true;
        all.file_name = std::string("item_lists_") + get_lowercase_username() + ".txt";
        return 1;
    default: return 0;
    }
}

// Runs before the menu is shown, so the greying follows the present state. The per-character line
// goes grey once it is on, because no line of this menu turns it off again.
void cm_names_pre_show_handler(window_info *, int, int, int, window_info *)
{
    const List_Window &w = lw();
    const bool none = !lists().valid_active();
    cm_grey_line(w.names_menu, names_rename, none ? 1 : 0);
    cm_grey_line(w.names_menu, names_delete, none ? 1 : 0);
    cm_grey_line(w.names_menu, names_per_character, lists().per_character_file ? 1 : 0);
}

int ui_scale_itemlist_handler(window_info *win) { return ui_scale_handler(win); }
int change_itemlist_font_handler(window_info *win, font_cat cat)
{
    // Only a change to the font category this window draws with alters its line height; other
    // categories are left unhandled.
    if (cat != win->font_category)
        return 0;
    ui_scale_handler(win);
    return 1;
}
int resize_itemlist_handler(window_info *win, int, int) { return resized_name_panel(win); }

void create_list_window(int parent)
{
    List_Window &w = lw();
    lists().load();
    // Storage may have taught categories before the window was first opened: loading again would lose them.
    if (!Vars::cat_maps().loaded)
        Vars::cat_maps().load();
    w.find_text.clear();
    // Created without position or size; the call to ui_scale_handler at the end gives it both,
    // once the handlers, menus and scroll bar it works on are in place.
    w.window_id = create_window(item_list_preview_title, parent, 0, 0, 0, 0, 0, list_win_flags);
    if (w.window_id < 0)
        return;
    set_window_custom_scale(w.window_id, MW_INVENT);
    set_window_handlers(w.window_id, {.display = display_itemlist_handler,
                                      .click = click_itemlist_handler,
                                      .mouseover = mouseover_itemlist_handler,
                                      .resize = resize_itemlist_handler,
                                      .keypress = keypress_itemlist_handler,
                                      .hide = hide_itemlist_handler,
                                      .ui_scale = ui_scale_itemlist_handler,
                                      .font_change = change_itemlist_font_handler});
    // The menus are created only when their ids are not valid, so creating the window again reuses
    // them.
    if (!cm_valid(w.item_menu))
        w.item_menu = cm_create(cm_item_list_selected_str, cm_selected_item_handler);
    if (!cm_valid(w.names_menu)) {
        w.names_menu = cm_create(cm_item_list_names_str, cm_names_handler);
        cm_bool_line(w.names_menu, names_disable_find, &items_list_disable_find_list, nullptr);
        cm_set_pre_show_handler(w.names_menu, cm_names_pre_show_handler);
    }
    // Added with no size or place, which resized_name_panel supplies. Its length already counts
    // the lists loaded above.
    vscrollbar_add_extended(w.window_id, w.scroll_bar, nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 1,
                            std::max(int(lists().lists.size()) - w.names_shown, 0));
    // Gives the record a defined state, because new_or_rename_list and toggle_items_list_window
    // close the popup without asking whether it was ever opened.
    init_ipu(&w.name_popup, -1, 1, 1, 1, nullptr, nullptr);
    if (window_info *win = list_window())
        ui_scale_handler(win);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void help_text(int y, const char *text, size_t len, float scale)
{
    draw_text(0, y, reinterpret_cast<const unsigned char *>(text), len, UI_FONT, TDO_MAX_WIDTH, window_width - 80,
              TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, 0.785 * double(scale), TDO_END);
}

void rectangle(int x0, int y0, int x1, int y1)
{
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

void frame(int x0, int y0, int x1, int y1)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

// The height snaps to whole name lines once the player's resize has ended.
void snap_height(window_info *win)
{
    List_Window &w = lw();
    // While the player is still dragging the edge, only the flag is set; the name count then
    // follows the live height.
    if (win->resized) {
        w.resizing = true;
        return;
    }
    if (!w.resizing)
        return;
    // Must run before the flag is cleared, as it needs the live height. Let go at 310 with 3 rows
    // of 33 and name height 15, the window has room for 211 / 18, so 11 names, and snaps to 99 +
    // 11 * 18 + 3 = 300. That height gives 11 names again, so the result is stable.
    calc_num_show_names(win);
    w.resizing = false;
    w.last_height = w.height();
    resize_window(win->window_id, w.width(), w.height());
}

void draw_icons(const List *list)
{
    const List_Window &w = lw();
    if (list == nullptr)
        return;
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The row limit keeps icons inside the grid during a frame in which the list has outgrown it.
    for (size_t i = 0; i < list->get_num_items() && int(i) < w.grid_rows * 6; ++i)
        draw_item(list->get_image_id(i), int(i % 6) * w.cell_size + 1, int(i / 6) * w.cell_size, w.cell_size);
}

// The description, the find line and the help lines under the window; the y of the next line.
int draw_lines_below(const window_info *win)
{
    List_Window &w = lw();
    const int step = win->small_font_len_y;
    int y = win->len_y + 10;
    if (w.description != nullptr) {
        help_text(y, w.description, std::strlen(w.description), win->current_scale);
        y += step;
        // Shown for one frame only; the mouseover handler sets it again as long as the pointer
        // stays on the item.
        w.description = nullptr;
    }
    if (!w.find_text.empty()) {
        // The unsigned difference stays right when the tick counter wraps round. Once the time is
        // up the text is dropped, so the next key starts a new search.
        if (now() - w.find_time > find_text_shown_ms) {
            w.find_text.clear();
            w.find_time = 0;
        } else {
            const std::string line = std::string(item_list_find_str) + "[" + w.find_text + "]";
            help_text(y, line.c_str(), line.size(), win->current_scale);
            y += step;
        }
    }
    if (show_help_text && !w.resizing)
        for (const char *text : w.help_lines) {
            help_text(y, text, std::strlen(text), win->current_scale);
            y += step;
        }
    // Cleared even when the lines were not drawn, otherwise they would pile up from frame to frame
    // while help is off or the window is being resized.
    w.help_lines.clear();
    return y;
}

void draw_selected_frame(const List *list)
{
    const List_Window &w = lw();
    // The frame is tied to the borrowed quantity slot: once the player picks another quantity in
    // the inventory it disappears, even though selected_item is still set.
    if (list == nullptr || quantities.selected != ITEM_EDIT_QUANT || w.selected_item < 0 ||
        w.selected_item >= int(list->get_num_items()))
        return;
    if (now() - w.pick_failure_time < pick_failure_shown_ms)
        glColor3f(0.8f, 0.2f, 0.2f);
    else
        glColor3f(0.0f, 1.0f, 0.3f);
    const int x = (w.selected_item % 6) * w.cell_size, y = (w.selected_item / 6) * w.cell_size;
    // Two nested outlines make a thicker border. Entry 8 with cells of 33 is framed from (66, 33),
    // and the outer line lies one pixel further out.
    frame(x, y, x + w.cell_size, y + w.cell_size);
    frame(x - 1, y - 1, x + w.cell_size + 1, y + w.cell_size + 1);
}

void draw_plus(const window_info *win)
{
    const List_Window &w = lw();
    const gui_rgb &colour = w.pointer_on_plus ? gui_bright_color : gui_color;
    glColor3f(colour.r, colour.g, colour.b);
    const int across = w.scroll_width / 3;
    // Half the thickness of a bar, which grows with the scale: 1 at scale 1, and 3 at scale 2.
    const int half = static_cast<int>(1.5f * win->current_scale);
    rectangle(w.plus_x - across, w.plus_y - half, w.plus_x + across, w.plus_y + half);
    rectangle(w.plus_x - half, w.plus_y - across, w.plus_x + half, w.plus_y + across);
}

int enlarged() { return enlarge_text(); }

void draw_quantities(const window_info *win, const List *list)
{
    const List_Window &w = lw();
    if (list == nullptr)
        return;
    for (size_t i = 0; i < list->get_num_items() && int(i) < w.grid_rows * 6; ++i) {
        const float zoom = int(i) == w.item_under_pointer && enlarged() ? win->current_scale : win->current_scale_small;
        char text[16];
        const int len = safe_snprintf(text, sizeof text, "%i", list->get_quantity(i));
        const int x = int(i % 6) * w.cell_size + 1;
        const int top = int(i / 6) * w.cell_size;
        // Numbers alternate between the bottom and the top of the cell, so that wide ones in
        // neighbouring cells do not run into each other. Six columns being even, the parity of the
        // index is also that of the column.
        const int y = i % 2 == 0 ? top + w.cell_size - get_line_height(win->font_category, zoom) : top + 1;
        draw_text(x, y, reinterpret_cast<const unsigned char *>(text), size_t(len), win->font_category, TDO_SHADOW, 1,
                  TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, double(zoom), TDO_END);
    }
}

// Draws the names from the scroll position on, stopping at the panel's end or the last list. The
// active list's highlight takes precedence over the one under the pointer.
void draw_names(const window_info *win, int below_y)
{
    const List_Window &w = lw();
    const int first = scroll_pos();
    const int pitch = w.name_pitch();
    const int max_width = win->len_x - w.scroll_width - 6;
    for (int k = 0; k < w.names_shown && first + k < int(lists().lists.size()); ++k) {
        const int i = first + k;
        const int top = w.grid_rows * w.cell_size + 3 + k * pitch;
        if (i == int(lists().active))
            draw_highlight(1, top - 1, win->len_x - w.scroll_width - 3, pitch, 1);
        else if (i == w.name_under_pointer)
            draw_highlight(1, top - 1, win->len_x - w.scroll_width - 3, pitch, 0);
        const std::string &name = lists().lists[size_t(i)].get_name();
        const auto *bytes = reinterpret_cast<const unsigned char *>(name.c_str());
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_text(3, top, bytes, name.size(), win->font_category, TDO_MAX_LINES, 1, TDO_MAX_WIDTH, max_width,
                  TDO_ZOOM, double(win->current_scale_small), TDO_END);
        // A name cut off by the panel is repeated in full below the window, at the line
        // draw_lines_below left free.
        if (i == w.name_under_pointer &&
            get_buf_width_zoom(bytes, name.size(), win->font_category, win->current_scale_small) > max_width)
            help_text(below_y, name.c_str(), name.size(), win->current_scale);
    }
}

// The click handler only notes that a left click came; the target is taken here from what the
// mouseover handler recorded. All of that is then reset, so a pointer that has left the window
// leaves no highlight behind.
void resolve_click()
{
    List_Window &w = lw();
    if (w.click_waiting) {
        // The upper bound matters: the mouseover handler works out a row from the pointer alone,
        // which may lie below the last name.
        if (w.name_under_pointer >= 0 && w.name_under_pointer < int(lists().lists.size())) {
            do_click_sound();
            lists().active = unsigned(w.name_under_pointer);
        } else if (w.pointer_on_plus) {
            do_click_sound();
            new_or_rename_list(true);
        }
    }
    w.name_under_pointer = w.item_under_pointer = -1;
    w.click_waiting = w.pointer_on_plus = false;
}

// Only the pointer is kept until the next drawing, so the text passed in must live at least that
// long.
void add_help(const char *text) { lw().help_lines.push_back(text); }

}   // namespace

// ---------------------------------------------------------------------------------------------------------

int item_lists_win_id() { return list_window() != nullptr ? lw().window_id : -1; }

void toggle_items_list_window(int parent)
{
    List_Window &w = lw();
    if (list_window() == nullptr) {
        // Also reached when a window that once existed is gone; the old id is dropped before a new
        // window is made.
        w.window_id = -1;
        create_list_window(parent);
        return;
    }
    toggle_window(w.window_id);
    close_ipu(&w.name_popup);
    // The quantity popup may never have been opened so far, and it has to be set up before it can
    // be cleared.
    prepare_quantity_input();
    clear_popup_window(&Vars::quantity_input().popup);
    // Lays the window out again and puts it back beside the inventory, wherever that has been
    // moved to.
    if (window_info *win = list_window())
        ui_scale_handler(win);
}

void item_lists_reset_pickup_fail_time() { lw().pick_failure_time = now(); }

int display_itemlist_handler(window_info *win)
{
    List_Window &w = lw();
    // The timed save has no timer of its own here: it is checked on each drawing.
    lists().check_and_timed_save(false);
    snap_height(win);
    // Compared on each drawing, so adding, deleting or switching lists needs no call of its own to
    // fit the grid.
    const int rows = grid_rows_for(active_list_entries());
    if (rows != w.grid_rows)
        set_num_grid_rows(win, rows);
    if (items_list_on_left != w.last_on_left) {
        // On the first drawing there is no earlier side to compare with and the window has just
        // been placed, so it is moved only when the option changes later.
        if (w.last_on_left != -1)
            reset_position(win);
        w.last_on_left = items_list_on_left;
    }
    const List *list = lists().active_list();
    draw_icons(list);
    const int below_y = draw_lines_below(win);
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    rendergrid(6, w.grid_rows, 0, 0, w.cell_size, w.cell_size);
    glDisable(GL_TEXTURE_2D);   // the grid turns textures back on; the frames and the plus are plain colour
    draw_selected_frame(list);
    draw_plus(win);
    glEnable(GL_TEXTURE_2D);
    draw_quantities(win, list);
    draw_names(win, below_y);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Comes last because the drawing above still needs the pointer targets that this call clears.
    resolve_click();
    return 1;
}

int mouseover_itemlist_handler(window_info *win, int mx, int my)
{
    List_Window &w = lw();
    // Nothing is recorded over the title bar or while a context menu is open, so no highlights or
    // help lines appear then.
    if (my < 0 || cm_window_shown() != CM_INIT_VALUE)
        return 0;
    int answer = 0;
    const List *list = lists().active_list();
    if (list != nullptr && mx >= 0 && mx < 6 * w.cell_size && my < w.grid_rows * w.cell_size) {
        // Over an empty cell this is the entry count, which matches no drawn quantity and fails
        // the test below.
        w.item_under_pointer = w.get_item_number(mx, my);
        if (w.item_under_pointer < int(list->get_num_items())) {
            const uint16_t id = list->get_item_id(size_t(w.item_under_pointer));
            const int image_id = list->get_image_id(size_t(w.item_under_pointer));
            // A description is shown only when the item information has exactly one match, since
            // several items can share an image.
            if (show_item_desc_text && item_info_available() && get_item_count(id, image_id) == 1)
                w.description = get_item_description(id, image_id);
            add_help(item_list_pickup_help_str);
            add_help(item_list_use_help_str);
            add_help(item_list_edit_help_str);
            qdwin_mouse = CURSOR_PICK;
            answer = 1;
        }
        add_help(item_dragged == -1 && storage_item_dragged == -1 ? item_list_drag_help_str : item_list_add_help_str);
    }
    // The plus reacts in a strip about one cell high across the scroll bar's column: with cells of
    // 33 and the plus at 49, from 34 to 64.
    if (w.plus_y - w.cell_size / 2 < my && my < w.plus_y + w.cell_size / 2 && mx > win->len_x - w.scroll_width &&
        mx < win->len_x) {
        add_help(item_list_create_help_str);
        w.pointer_on_plus = true;
    }
    const int top = w.grid_rows * w.cell_size;
    if (my > top && my < top + w.names_panel_height()) {
        // With the grid ending at 99 and a pitch of 18, a pointer at 120 is 20 / 18, so row 1, to
        // which the scroll position is added. The result can exceed the last list, so users of it
        // check the bound.
        w.name_under_pointer = static_cast<int>(float(my - top - 1) / (w.name_height + 3)) + scroll_pos();
        add_help(cm_help_options_str);
        if (w.find_text.empty())
            add_help(items_list_disable_find_list ? item_list_find_help_disabled_str : item_list_find_help_str);
    }
    return answer;
}

int click_itemlist_handler(window_info *, int mx, int my, uint32_t flags)
{
    List_Window &w = lw();
    if (my < 0)
        return 0;
    // Noted before the test for an active list, so that choosing a name or pressing the plus works
    // when no list is active.
    if (flags & CLICK_LEFT)
        w.click_waiting = true;
    List *list = lists().active_list();
    if (list == nullptr)
        return 1;
    clear_popup_window(&Vars::quantity_input().popup);
    // Read before restore_inventory_quantity clears it, since the test further down needs to know
    // which entry was selected before this click.
    const int previous = w.selected_item;
    const int i = w.get_item_number(mx, my);
    const int n = int(list->get_num_items());
    const bool ctrl = (flags & KMOD_CTRL) != 0;
    // Ctrl with a left click adds the dragged item at the clicked cell, or at the end when there
    // is no entry there. A drag from storage goes before one from the inventory, and the drag
    // itself goes on, so the same item can be added to more lists.
    if (ctrl && (flags & CLICK_LEFT) && (item_dragged != -1 || storage_item_dragged != -1)) {
        if (storage_item_dragged != -1 && storage_item_dragged < STORAGE_ITEMS_SIZE) {
            const ground_item &item = storage_items[storage_item_dragged];
            list->add(size_t(i), item.image_id, item.id, item_quantity);
        } else if (item_dragged >= 0 && item_dragged < ITEM_NUM_ITEMS) {
            const inventory_item &item = item_list[item_dragged];
            list->add(size_t(i), item.image_id, item.id, item_quantity);
        }
        // Starts the wait for the timed save; display_itemlist_handler does the rest.
        lists().modification_time = now();
        return 1;
    }
    if (ctrl && (flags & CLICK_RIGHT) && i < n) {
        cm_show_direct(w.item_menu, w.window_id, -1);
        stop_dragging();
        return 1;
    }
    // From here on each click first gives the inventory its own quantity back, so a click on empty
    // space or the wheel also ends a selection.
    restore_inventory_quantity();
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        // Over the grid the wheel steps through the lists and stops at either end; below it, the
        // names scroll and the active list stays.
        if (my < w.grid_rows * w.cell_size) {
            if ((flags & CLICK_WHEEL_UP) && lists().active > 0)
                --lists().active;
            else if ((flags & CLICK_WHEEL_DOWN) && lists().active + 1 < lists().lists.size())
                ++lists().active;
            make_active_visable();
        } else if (flags & CLICK_WHEEL_UP) {
            vscrollbar_scroll_up(w.window_id, w.scroll_bar);
        } else {
            vscrollbar_scroll_down(w.window_id, w.scroll_bar);
        }
        return 1;
    }
    if ((flags & (CLICK_LEFT | CLICK_RIGHT)) == 0)
        return 1;
    // A click on the entry already selected fails this test, so it only removes the selection. On
    // another entry the right button just selects, while the left button also asks storage for the
    // item.
    if (i < n && i != previous) {
        select_entry(i, list->get_quantity(size_t(i)));
        if (flags & CLICK_RIGHT) {
            do_click_sound();
            return 1;
        }
        pick_entry(*list, i);
        return 1;
    }
    stop_dragging();
    return 1;
}

int keypress_itemlist_handler(window_info *, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    List_Window &w = lw();
    const unsigned char ch = key_to_char(key_unicode);
    // Keys with ctrl or alt and the backquote are passed on unhandled, as is every key while
    // finding is switched off.
    if (std::tolower(ch) == '`' || (key_mod & ctrl_or_alt) != 0 || items_list_disable_find_list)
        return 0;
    w.find_time = now();
    if (key_code == SDLK_ESCAPE) {
        w.find_text.clear();
        w.find_time = 0;
        return 1;
    }
    bool taken = false;
    if (key_code == SDLK_BACKSPACE || ch == '\b') {
        if (!w.find_text.empty())
            w.find_text.pop_back();
        // Counts as handled even when there was nothing to remove. In the same way a character
        // beyond the length limit is dropped but not passed on.
        taken = true;
    } else if (ch != 0 && has_glyph(ch)) {
        if (w.find_text.size() < find_text_max)
            w.find_text.push_back(static_cast<char>(ch));
        taken = true;
    }
    // Return and the keypad's enter get through without changing the text, so they repeat the
    // search for what is already typed.
    if (!taken && key_code != SDLK_RETURN && key_code != keypad_enter)
        return 0;
    if (w.find_text.empty())
        return 1;
    lists().find_next_matching(w.find_text);
    make_active_visable();
    return 1;
}

int hide_itemlist_handler(window_info *)
{
    restore_inventory_quantity();
    // The timed save is checked from the display handler, so a waiting edit is written now instead
    // of being left until the window is shown again.
    if (lists().modification_time != 0)
        lists().save();
    return 1;
}

int cm_names_handler(window_info *, int, int, int, int option) { return cm_name_action(option); }

int cm_selected_item_handler(window_info *, int, int mx, int my, int option)
{
    List_Window &w = lw();
    List *list = lists().active_list();
    if (list == nullptr)
        return 0;
    const int entry = w.get_item_number(mx, my);
    // Catches both a point outside the entries and an empty cell, since get_item_number answers
    // with the count for them.
    if (entry >= int(list->get_num_items()))
        return 0;
    if (option == 0) {
        item_lists_open_quantity_input(w.window_id, mx, my, int(item_lists_get_active()), entry);
        return 1;
    }
    if (option == 2) {
        list->del(size_t(entry));
        lists().modification_time = now();
        // An empty list is not kept: deleting the last entry deletes the list as well. After that
        // `list` no longer points to a valid list and must not be used.
        if (list->get_num_items() == 0) {
            lists().del(lists().active);
            update_scroll_len();
        }
        return 1;
    }
    return 0;
}

// Aims the single popup at an entry, replacing any earlier target. The indices are stored rather
// than a pointer to the list, because lists can be moved or deleted while the popup is open.
void item_lists_open_quantity_input(int parent, int x, int y, int list_index, int entry_index)
{
    prepare_quantity_input();
    Quantity_Input &qi = Vars::quantity_input();
    qi.list_index = list_index;
    qi.entry_index = entry_index;
    qi.popup.parent = parent;
    qi.popup.x = x;
    qi.popup.y = y;
    qi.popup.data = &qi;
    display_popup_win(&qi.popup, item_list_quantity_str);
}

// Serves both the name popup and the menu's update action. Missing text is passed on as an empty
// name.
void new_list_handler(const char *text, void *)
{
    if (lists().add(text != nullptr ? text : "")) {
        update_scroll_len();
        make_active_visable();
    } else {
        print_red(c_red1, item_list_empty_list_str);
    }
}

void rename_list_handler(const char *text, void *)
{
    lists().rename_active(text != nullptr ? text : "");
    // The lists are kept in sorted order, so a new name can move the active one out of the part
    // shown.
    make_active_visable();
}

void quantity_input_handler(const char *text, void *data)
{
    const auto *qi = static_cast<const Quantity_Input *>(data);
    List *list = lists().active_list();
    // The popup may be answered after the lists have changed. The text is dropped unless the same
    // list index is still active and the entry index still exists.
    if (qi == nullptr || text == nullptr || list == nullptr || int(lists().active) != qi->list_index ||
        qi->entry_index < 0 || qi->entry_index >= int(list->get_num_items()))
        return;
    char *end = nullptr;
    const long quantity = std::strtol(text, &end, 10);
    // Text without a leading number, zero and negative quantities leave the entry as it was.
    // Digits followed by other characters count up to the first of these, so "12x" gives 12.
    if (end == text || quantity <= 0)
        return;
    // Where long is wider than int, a huge number is capped at INT32_MAX instead of being cut to
    // an arbitrary value by the cast.
    list->set_quantity(size_t(qi->entry_index), int(std::min<long>(quantity, INT32_MAX)));
    lists().modification_time = now();
}
