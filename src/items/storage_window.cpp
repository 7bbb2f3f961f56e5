// The "Storage" window: the category list, the shown category's 6 x 6 item grid with its scroll bar and
// filter, and the description box with the server's text for the item looked at.
#include "items/storage.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "items/item_info.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/gl_init.h"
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
#include <cstring>

// Draws the storage window and turns mouse and key input into requests and table changes.
// layout_storage computes the geometry that drawing and hit-testing both read, so a click lands on
// what was drawn; ui_scale_storage_handler recomputes it and moves the scroll bars to match. Rows
// and cells on screen become table indices by adding the scroll position. display_storage_menu
// opens or resets the window, after which storage_categories_changed and storage_items_arrived
// keep the bars in step with the tables. Hover and text-wrapping state lives in sw.
storage_layout_values storage_layout = {};

namespace {

constexpr uint32_t storage_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                       WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                       WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
constexpr uint32_t cat_scroll_id = 1200;
constexpr uint32_t item_scroll_id = 1201;

// The numbers serve twice: cm_bool_line ties a line to its option variable by them, and
// context_storage_handler receives them as the chosen option. Lines below 7 belong to the title
// menu, so adding or removing a line there shifts all of these.
enum storage_menu_line : int {
    storage_menu_print = 7,
    storage_menu_sort_categories = 8,
    storage_menu_sort_items = 9,
    storage_menu_disable_filter = 10,
    storage_menu_autoclose = 11,
    storage_menu_auto_select = 12,
};

struct storage_window_state {
    int win = -1;
    int hovered_row = -1;
    int mouse_in_window = 0;
    int over_title = 0;
    // The description text with its line breaks put in, kept between frames.
    char wrapped_text[STORAGE_TEXT_SIZE + 8] = "";
    // The text that wrapped_text was made from; draw_description wraps again when storage_text
    // differs from it.
    char last_text[STORAGE_TEXT_SIZE] = "";
    const char *desc_line = nullptr;
};
storage_window_state sw = {};

// Rounds halves up for the non-negative sizes used here: 7.5 becomes 8.
int round_int(float v) { return static_cast<int>(v + 0.5f); }

// Gives 0 without a window and never a negative position, so callers can add the result to an
// index directly.
int scroll_pos(uint32_t id)
{
    const int pos = sw.win >= 0 ? vscrollbar_get_pos(sw.win, id) : 0;
    return pos > 0 ? pos : 0;
}

// The largest item scroll position: whole rows of six past the five that fit below the first.
int item_scroll_len()
{
    int highest = -1;
    for (int i = 0; i < STORAGE_ITEMS_SIZE; ++i)
        if (storage_items[i].quantity > 0)
            highest = i;
    const int rows = (highest + 1) / 6;
    return std::max(rows, 5) - 5;
}

// The category rows that don't fit: 14 categories with 10 rows visible give 4. The minimum applies
// when they all fit.
int cat_scroll_len(int minimum)
{
    return std::max(no_storage_categories - storage_layout.cat_rows, minimum);
}

// Sends the entry's server position, low byte first. The answer arrives as a separate message
// through get_storage_text.
void send_look(int entry)
{
    const int pos = storage_items[entry].pos;
    const uint8_t message[] = {client_msg::LOOK_AT_STORAGE_ITEM, static_cast<uint8_t>(pos), static_cast<uint8_t>(pos >> 8)};
    my_tcp_send(message, 3);
}

// Also serves to let go: both drags end before the entry is checked, so passing -1 or an empty
// entry just drops what is carried.
void look_at(int entry)
{
    item_dragged = -1;
    storage_item_dragged = -1;
    if (entry < 0 || storage_items[entry].quantity <= 0)
        return;
    send_look(entry);
    active_storage_item = storage_items[entry].pos;
    do_click_sound();
}

// Turns a grid cell into a table index: cell 7 with the grid scrolled by 2 rows is entry 7 + 12 =
// 19. The result can exceed the table, because the last rows at full scroll may reach past entry
// 299, so callers must check the upper bound.
int entry_at(int mx, int my)
{
    const storage_layout_values &l = storage_layout;
    const int cell = get_mouse_pos_in_grid(mx, my, 6, 6, l.item_grid_left, l.border, l.item_box, l.item_box);
    if (cell < 0)
        return -1;
    return cell + 6 * scroll_pos(item_scroll_id);
}

// The category row under the point, -1 outside the rows.
int row_at(int mx, int my)
{
    const storage_layout_values &l = storage_layout;
    const int top = 2 * l.border;
    // A cat_separation of 0 means the layout has not been computed yet; leaving here avoids
    // dividing by it below.
    if (mx < top || mx >= l.cat_right || my < top || l.cat_separation <= 0)
        return -1;
    const int shown = (my - top) / l.cat_separation;
    if (shown >= l.cat_rows)
        return -1;
    // The row may lie past the last category when the list is short; callers compare it with
    // no_storage_categories.
    return scroll_pos(cat_scroll_id) + shown;
}

// Leaves empty entries alone: their code 0 marks the end of the list for draw_categories and must
// not be overwritten.
void set_code(int row, uint8_t code)
{
    if (row >= 0 && row < no_storage_categories && storage_categories[row].name[0] != 0)
        storage_categories[row].name[0] = static_cast<char>(code);
}

// Only a row still carrying the hover code is put back to normal, so a row that move_to_category
// has just marked as selected keeps its mark.
void leave_row()
{
    if (sw.hovered_row >= 0 && sw.hovered_row != selected_category &&
        static_cast<uint8_t>(storage_categories[sw.hovered_row].name[0]) == STORAGE_CAT_HOVERED)
        set_code(sw.hovered_row, STORAGE_CAT_NORMAL);
    sw.hovered_row = -1;
}

// An entry of -1 stands for a cell without a table entry. It still counts as a click on the grid,
// so a carried inventory item can be stored there.
void click_grid(int entry, uint32_t flags)
{
    const bool left = (flags & CLICK_LEFT) != 0;
    const bool has_item = entry >= 0 && entry < no_storage && storage_items[entry].quantity > 0;
    if (view_only_storage) {
        // In a view-only storage a drop is refused: draw_frames flashes the grid from
        // drop_fail_time, and the item stays carried.
        if (left && item_dragged != -1) {
            drop_fail_time = ui_ticks();
            do_alert1_sound();
            return;
        }
        look_at(has_item ? entry : -1);
        return;
    }
    if (left && item_dragged != -1) {
        reset_storage_rate_limit();
        const inventory_item &carried = item_list[item_dragged];
        send_deposit_item(carried.pos, static_cast<uint32_t>(item_quantity));
        do_drop_item_sound();
        // The item stays on the cursor while some of the stack is left: with 50 carried and a
        // quantity of 10, another click stores 10 more. At 50 or above it is let go.
        if (item_quantity >= carried.quantity)
            item_dragged = -1;
        return;
    }
    // Starts carrying the entry towards the inventory. Making it the active one also keeps its
    // quantity drawn in its cell; no look request is sent.
    if (left) {
        if (has_item) {
            storage_item_dragged = entry;
            active_storage_item = storage_items[entry].pos;
            do_drag_item_sound();
        }
        return;
    }
    look_at(has_item ? entry : -1);
}

// Once hidden, the window must not leave the inventory's store actions enabled.
// display_storage_menu enables them again.
int hide_storage_handler(window_info *)
{
    storage_accepts_items = 0;
    return 1;
}

int ui_scale_storage_handler(window_info *win);
// A different font changes the line height and the width of the names, so the whole layout is
// redone.
int change_storage_font_handler(window_info *win, font_cat) { return ui_scale_storage_handler(win); }

int display_storage_handler(window_info *win);
int post_display_storage_handler(window_info *win);

// A window made later may take the freed slot: the storage would take that one for its own.
int destroy_storage_handler(window_info *)
{
    sw.win = -1;
    return 1;
}

void create_storage_window()
{
    // With a parent the window belongs to the game window; -1 makes it a top-level one. Its size
    // starts at 0 by 0 because ui_scale_storage_handler computes it from the contents.
    const int parent = not_on_top_now(MW_STORAGE) ? layout.game_root_win : -1;
    sw.win = create_window(win_storage, parent, 0, get_pos_x_MW(MW_STORAGE), get_pos_y_MW(MW_STORAGE), 0, 0,
                           storage_win_flags);
    if (sw.win < 0)
        return;
    set_id_MW(MW_STORAGE, sw.win);
    set_window_custom_scale(sw.win, MW_STORAGE);
    set_window_handlers(sw.win, {.display = display_storage_handler,
                                 .post_display = post_display_storage_handler,
                                 .click = click_storage_handler,
                                 .mouseover = mouseover_storage_handler,
                                 .keypress = keypress_storage_handler,
                                 .destroy = destroy_storage_handler,
                                 .hide = hide_storage_handler,
                                 .ui_scale = ui_scale_storage_handler,
                                 .font_change = change_storage_font_handler});
    // The positions and sizes given here are provisional; ui_scale_storage_handler moves and
    // resizes both bars.
    vscrollbar_add_extended(sw.win, cat_scroll_id, nullptr, 0, 0, 20, 200, 0, 1.0f, 0, 1, cat_scroll_len(0));
    vscrollbar_add_extended(sw.win, item_scroll_id, nullptr, 0, 0, 20, 200, 0, 1.0f, 0, 1, 0);
    window_info *win = window_from_id(sw.win);
    if (win == nullptr)
        return;
    // The title menu must exist before the storage lines are added, since they are appended after
    // its own lines and numbered accordingly.
    if (!cm_valid(win->cm_id))
        win->cm_id = cm_title_create_menu(win, cm_title_menu_str, context_storage_handler);
    cm_add(win->cm_id, cm_storage_menu_str, context_storage_handler);
    cm_add(win->cm_id, cm_dialog_options_str, nullptr);
    cm_bool_line(win->cm_id, storage_menu_sort_categories, &sort_storage_categories, nullptr);
    cm_bool_line(win->cm_id, storage_menu_sort_items, &sort_storage_items, nullptr);
    cm_bool_line(win->cm_id, storage_menu_disable_filter, &disable_storage_filter, nullptr);
    cm_bool_line(win->cm_id, storage_menu_autoclose, &autoclose_storage_dialogue, nullptr);
    cm_bool_line(win->cm_id, storage_menu_auto_select, &auto_select_storage_option, nullptr);
}

// The name must be exactly "Quest", capital included. One such category makes the whole storage
// view-only.
bool is_quest_storage()
{
    for (int i = 0; i < no_storage_categories; ++i)
        if (storage_categories[i].id != -1 && std::strcmp(storage_categories[i].name + 1, "Quest") == 0)
            return true;
    return false;
}

}   // namespace

// Checks that the id still leads to a window. A hidden window counts too, so this does not tell
// whether the storage is open.
int storage_win_id() { return sw.win >= 0 && window_from_id(sw.win) != nullptr ? sw.win : -1; }

// Builds the title from the fixed name, then " - " and the category if one is given, then the
// view-only suffix. A null or empty category leaves out the dash as well.
void storage_set_title(const char *category_name)
{
    window_info *win = window_from_id(storage_win_id());
    if (win == nullptr)
        return;
    const bool named = category_name != nullptr && category_name[0] != '\0';
    safe_snprintf(win->window_name, sizeof win->window_name, "%s%s%s%s", win_storage, named ? " - " : "",
                  named ? category_name : "", view_only_storage ? win_storage_vo : "");
}

void storage_categories_changed()
{
    if (storage_win_id() >= 0)
        vscrollbar_set_bar_len(sw.win, cat_scroll_id, cat_scroll_len(1));
}

void storage_items_arrived(int whole_category)
{
    if (storage_win_id() < 0)
        return;
    vscrollbar_set_bar_len(sw.win, item_scroll_id, item_scroll_len());
    // A single changed entry may alter the length of the bar but must not make the grid jump while
    // the user is scrolled down.
    if (!whole_category)
        return;
    vscrollbar_set_pos(sw.win, item_scroll_id, 0);
    // The chosen row is brought into view: to the top when above it, to the bottom when below.
    const int first = scroll_pos(cat_scroll_id);
    // With 10 rows shown from row 0, choosing category 12 scrolls to 12 - 10 + 1 = 3, making it
    // the last visible row. The lower limit of 1 keeps a selected_category of -1 from meeting the
    // second condition.
    const int rows = std::max(storage_layout.cat_rows, 1);
    if (selected_category >= 0 && selected_category < first)
        vscrollbar_set_pos(sw.win, cat_scroll_id, selected_category);
    else if (selected_category >= first + rows)
        vscrollbar_set_pos(sw.win, cat_scroll_id, selected_category - rows + 1);
}

int storage_item_scroll_len() { return item_scroll_len(); }

// At scale 1 with close_box 20, small_line 16 and widest_name 100, border is 10 and item_box 32.
// The category column is 192 - 20 = 172 high, which gives 10 rows spaced 17 apart. cat_right is
// 130, item_grid_left 160 and item_right 352; the description box runs from 212 to 264, and the
// window is 402 by 274.
void layout_storage(float scale, int close_box, int small_line, int widest_name)
{
    storage_layout_values &l = storage_layout;
    // Keeps the division by the line height below from failing when no height is known.
    l.line = std::max(small_line, 1);
    l.border = round_int(10.0f * scale);
    l.item_box = round_int(32.0f * scale);
    const int column = 6 * l.item_box - 2 * l.border;
    l.cat_rows = std::max(column / l.line, 1);
    // Spreads the height left over by whole rows among them, so the spacing can be larger than the
    // line height.
    l.cat_separation = column / l.cat_rows;
    l.cat_right = 3 * l.border + widest_name;
    l.item_left = l.cat_right + close_box;
    l.item_grid_left = l.item_left + l.border;
    l.item_right = l.item_grid_left + 6 * l.item_box;
    l.bottom = 6 * l.item_box + l.border;
    l.desc_top = 6 * l.item_box + 2 * l.border;
    l.desc_bottom = l.desc_top + 2 * l.border + 2 * l.line;
    l.width = l.item_right + l.border + 2 * close_box;
    l.height = l.desc_bottom + l.border;
}

namespace {

// Must be given the zoom that draw_categories uses, or names could overrun the column. Without
// categories the width is 0.
int widest_category(float zoom)
{
    int widest = 0;
    for (int i = 0; i < no_storage_categories; ++i) {
        const char *name = storage_categories[i].name + 1;
        widest = std::max(widest, get_buf_width_zoom(reinterpret_cast<const unsigned char *>(name), std::strlen(name),
                                                     UI_FONT, zoom));
    }
    return widest;
}

int ui_scale_storage_handler(window_info *win)
{
    const float small = win->current_scale_small;
    // Comes first, as the bar positions and the window size below are read from its result.
    layout_storage(win->current_scale, win->box_size, get_line_height(UI_FONT, small), widest_category(small));
    const storage_layout_values &l = storage_layout;
    widget_move(win->window_id, cat_scroll_id, static_cast<uint16_t>(l.cat_right), static_cast<uint16_t>(l.border));
    widget_resize(win->window_id, cat_scroll_id, static_cast<uint16_t>(win->box_size), static_cast<uint16_t>(6 * l.item_box));
    widget_move(win->window_id, item_scroll_id, static_cast<uint16_t>(l.item_right), static_cast<uint16_t>(l.border));
    widget_resize(win->window_id, item_scroll_id, static_cast<uint16_t>(win->box_size), static_cast<uint16_t>(6 * l.item_box));
    resize_window(win->window_id, l.width, l.height);
    // Differs from the stored text, so the next draw_description wraps again. Without it the old
    // line breaks would stay although the zoom or width has changed.
    sw.last_text[0] = '\1';   // wrap again
    return 1;
}

}   // namespace

// Expects storage_categories to be filled already, since the view-only state, the title suffix and
// the column width come from it. An existing window is reused and reset rather than created anew.
void display_storage_menu()
{
    // Decided first, because storage_accepts_items and the title below depend on it.
    view_only_storage = is_quest_storage() ? 1 : 0;
    if (storage_win_id() < 0) {
        create_storage_window();
    } else {
        // Stops the previous category's items from being drawn while no category has been chosen
        // in the reopened window.
        no_storage = 0;
        for (int i = 0; i < no_storage_categories; ++i)
            storage_categories[i].name[0] = static_cast<char>(STORAGE_CAT_NORMAL);
        show_window(sw.win);
        select_window(sw.win);
        vscrollbar_set_pos(sw.win, cat_scroll_id, 0);
        vscrollbar_set_pos(sw.win, item_scroll_id, 0);
    }
    storage_text[0] = '\0';
    // The old index belongs to the previous item list and the display handlers use it without
    // checking it against the new one.
    cur_item_over = -1;
    storage_use_allowed = 1;
    storage_accepts_items = view_only_storage ? 0 : 1;
    storage_set_title(nullptr);
    storage_categories_changed();
    if (window_info *win = window_from_id(storage_win_id()))
        ui_scale_storage_handler(win);
    check_proportional_move(MW_STORAGE);
}

// Storing is withdrawn even when there is no window to hide. A view-only storage stays on screen.
void close_storagewin()
{
    storage_use_allowed = 0;
    storage_accepts_items = 0;
    if (storage_win_id() < 0 || view_only_storage)
        return;
    hide_window(sw.win);
}

int click_storage_handler(window_info *, int mx, int my, uint32_t flags)
{
    const storage_layout_values &l = storage_layout;
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        // The wheel acts on the list under the pointer, chosen by the x position alone; between or
        // beside the two lists it does nothing but still counts as handled.
        const uint32_t bar = mx < l.cat_right ? cat_scroll_id : (mx >= l.item_left && mx < l.item_right ? item_scroll_id : 0);
        if (bar != 0 && storage_win_id() >= 0) {
            if (flags & CLICK_WHEEL_UP)
                vscrollbar_scroll_up(sw.win, bar);
            else
                vscrollbar_scroll_down(sw.win, bar);
        }
        return 1;
    }
    if ((flags & (CLICK_LEFT | CLICK_RIGHT)) == 0)
        return 0;
    const int row = row_at(mx, my);
    // A click below the last category is swallowed with the usual sound and requests nothing.
    if (row >= 0) {
        if (row < no_storage_categories && storage_categories[row].name[0] != 0)
            move_to_category(row);
        do_click_sound();
        return 1;
    }
    const int entry = entry_at(mx, my);
    if (entry >= 0)
        click_grid(entry < STORAGE_ITEMS_SIZE ? entry : -1, flags);
    return 1;
}

// Runs for each mouse movement reported over the window and records what the display handlers
// need: the hovered row, the item under the mouse, and whether the pointer is on the title bar,
// where my is negative.
int mouseover_storage_handler(window_info *win, int mx, int my)
{
    sw.mouse_in_window = 1;
    sw.over_title = my < 0;
    if (my < 0)
        return 0;
    const int row = row_at(mx, my);
    if (row >= 0 && row < no_storage_categories) {
        // Every row but the selected one is recoded, which clears the old hover mark and sets the
        // new one in a single pass.
        for (int i = 0; i < no_storage_categories; ++i)
            if (i != selected_category)
                set_code(i, i == row ? STORAGE_CAT_HOVERED : STORAGE_CAT_NORMAL);
        sw.hovered_row = row;
    } else {
        leave_row();
    }
    const int entry = entry_at(mx, my);
    cur_item_over = entry >= 0 && entry < no_storage && entry < STORAGE_ITEMS_SIZE && storage_items[entry].quantity > 0
                        ? entry
                        : -1;
    (void)win;
    return 0;
}

// Edits the filter text and reapplies it after each change. Returning 0 passes the key on, as for
// Ctrl or Alt combinations, the backquote, or any key when the filter is disabled.
int keypress_storage_handler(window_info *, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    if (disable_storage_filter || key_unicode == '`' || (key_mod & (KMOD_CTRL | KMOD_ALT)) != 0)
        return 0;
    if (key_code == SDLK_ESCAPE) {
        filter_item_text[0] = '\0';
        filter_item_text_size = 0;
        update_items_in_category();
        return 1;
    }
    item_info_help_if_needed();
    if (key_code == SDLK_BACKSPACE) {
        // Backspace on an empty filter is still handled here and not passed on.
        if (filter_item_text_size > 0)
            filter_item_text[--filter_item_text_size] = '\0';
    } else if (key_unicode >= 32 && key_unicode < 256 && key_unicode != 127) {
        // The buffer holds 39 characters and the terminator. A further character is swallowed, so
        // it doesn't trigger something elsewhere while the user is typing.
        if (filter_item_text_size >= STORAGE_FILTER_TEXT_SIZE - 1)
            return 1;
        filter_item_text[filter_item_text_size++] = static_cast<char>(key_unicode);
        filter_item_text[filter_item_text_size] = '\0';
    } else {
        return 0;
    }
    update_items_in_category();
    return 1;
}

int context_storage_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    switch (option) {
    case storage_menu_print: print_items(); break;
    // Categories are sorted only when their list arrives, so this choice just puts a notice into
    // the description box and leaves the current order.
    case storage_menu_sort_categories: safe_strncpy(storage_text, reopen_storage_str, sizeof storage_text); break;
    case storage_menu_sort_items:
        // Asks for the items again instead of sorting in place: once sorted, the table no longer
        // holds the server's order, which is needed when sorting is switched off.
        if (selected_category >= 0)
            move_to_category(selected_category);
        break;
    default:
        // The lower option numbers are the title menu's own lines. The remaining storage lines
        // need no action here.
        if (option < storage_menu_print)
            return cm_title_handler(win, widget_id, mx, my, option);
        break;
    }
    return 1;
}

namespace {

void text_at(int x, int y, const char *text, float zoom)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_LINES, 1, TDO_ZOOM,
              static_cast<double>(zoom), TDO_END);
}

void help_line(int y, const char *text, float zoom)
{
    draw_text(0, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_WIDTH,
              window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

// Takes the colours from selected_category and hovered_row, not from the state codes, and the
// selection wins over the hover. The name is drawn from its second byte, so the code is not shown.
void draw_categories(const window_info *win)
{
    const storage_layout_values &l = storage_layout;
    const int first = scroll_pos(cat_scroll_id);
    for (int shown = 0; shown < l.cat_rows; ++shown) {
        const int i = first + shown;
        if (i >= no_storage_categories || storage_categories[i].name[0] == 0)
            break;
        if (i == selected_category)
            qdglColourN("global.mouseselected");
        else if (i == sw.hovered_row)
            qdglColourN("global.mousehighlight");
        else
            glColor3f(gui_bright_color.r, gui_bright_color.g, gui_bright_color.b);
        text_at(2 * l.border, 2 * l.border + shown * l.cat_separation, storage_categories[i].name + 1,
                win->current_scale_small);
    }
}

void draw_description(const window_info *win)
{
    const storage_layout_values &l = storage_layout;
    // Wrapping is redone only when the text has changed, not on every frame.
    if (std::strcmp(sw.last_text, storage_text) != 0) {
        safe_strncpy(sw.last_text, storage_text, sizeof sw.last_text);
        safe_strncpy(sw.wrapped_text, storage_text, sizeof sw.wrapped_text);
        // The width leaves two borders on each side, matching the x position where the text is
        // drawn.
        reset_soft_breaks(reinterpret_cast<unsigned char *>(sw.wrapped_text), static_cast<int>(std::strlen(sw.wrapped_text)),
                          static_cast<int>(sizeof sw.wrapped_text), UI_FONT, win->current_scale_small, win->len_x - 4 * l.border, nullptr,
                          nullptr);
    }
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    draw_text(2 * l.border, l.desc_top + l.border, reinterpret_cast<const unsigned char *>(sw.wrapped_text),
              std::strlen(sw.wrapped_text), UI_FONT, TDO_MAX_LINES, 2, TDO_ZOOM,
              static_cast<double>(win->current_scale_small), TDO_END);
}

void draw_items()
{
    const storage_layout_values &l = storage_layout;
    const int first = 6 * scroll_pos(item_scroll_id);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int cell = 0; cell < 36; ++cell) {
        // The first cell shown is always the start of a row: scroll position 2 begins at entry 12.
        const int i = first + cell;
        if (i >= no_storage || i >= STORAGE_ITEMS_SIZE)
            break;
        if (storage_items[i].quantity <= 0)
            continue;
        const int x = l.item_grid_left + (cell % 6) * l.item_box;
        const int y = l.border + (cell / 6) * l.item_box;
        // Drawn one pixel in and one smaller, which leaves room for the grid line.
        draw_item(storage_items[i].image_id, x + 1, y, l.item_box - 1);
        // The filter hides nothing from the table; items that don't match stay in place and are
        // only dimmed.
        if (storage_items_filter[i])
            gray_out(x, y, l.item_box);
        // Puts the colour back to white, so the dimming of one item does not tint the next.
        glColor3f(1.0f, 1.0f, 1.0f);
    }
}

void draw_frames(const window_info *win)
{
    const storage_layout_values &l = storage_layout;
    // The lines are drawn untextured. Texturing has to be back on at the end for the text and
    // items drawn later.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    auto frame = [](int x0, int y0, int x1, int y1) {
        glBegin(GL_LINE_LOOP);
        glVertex2i(x0, y0);
        glVertex2i(x1, y0);
        glVertex2i(x1, y1);
        glVertex2i(x0, y1);
        glEnd();
    };
    frame(l.border, l.border, l.cat_right, l.bottom);
    frame(l.border, l.desc_top, win->len_x - l.border, l.desc_bottom);
    if (view_only_storage) {
        // Unsigned subtraction yields the time since the refused drop even if the tick counter has
        // wrapped. The grid is red for 250 ticks, then grey again.
        if (ui_ticks() - drop_fail_time < 250u)
            glColor3f(0.8f, 0.2f, 0.2f);
        else
            glColor3f(0.37f, 0.37f, 0.39f);
    }
    rendergrid(6, 6, l.item_grid_left, l.border, l.item_box, l.item_box);
    glEnable(GL_TEXTURE_2D);
}

int display_storage_handler(window_info *win)
{
    draw_categories(win);
    draw_description(win);
    draw_items();
    const float zoom = win->current_scale_small;
    // The help lines go below the window, starting 10 pixels under its bottom edge.
    int y = win->len_y + 10;
    // A description is shown only when the id and image fit exactly one item. It moves the filter
    // line below it down by one line.
    if (cur_item_over >= 0 && show_item_desc_text && get_item_count(storage_items[cur_item_over].id,
                                                                      storage_items[cur_item_over].image_id) == 1) {
        help_line(y, get_item_description(storage_items[cur_item_over].id, storage_items[cur_item_over].image_id), zoom);
        y += get_line_height(UI_FONT, zoom);
    }
    // Drawn after the items, so the grid lines lie over the icons.
    draw_frames(win);
    if (!disable_storage_filter && !sw.over_title) {
        char line[64];
        if (filter_item_text_size > 0) {
            safe_snprintf(line, sizeof line, "%s[%s]", storage_filter_prompt_str, filter_item_text);
            help_line(y, line, zoom);
        } else if (show_help_text && sw.mouse_in_window) {
            help_line(y, storage_filter_help_str, zoom);
        }
    }
    // Cleared every frame and set again by mouseover_storage_handler, so the filter help goes away
    // once the mouse stops being reported over the window.
    sw.mouse_in_window = 0;
    return 1;
}

// Centres the number horizontally on cx, with cy as its top. Sixteen characters hold any 32-bit
// value, sign and terminator included.
void quantity_at(int cx, int cy, int quantity, float zoom)
{
    char text[16];
    const int len = safe_snprintf(text, sizeof text, "%d", quantity);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const int width = get_buf_width_zoom(bytes, size_t(len), UI_FONT, zoom);
    draw_text(cx - width / 2, cy, bytes, size_t(len), UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(zoom), TDO_END);
}

int post_display_storage_handler(window_info *win)
{
    const storage_layout_values &l = storage_layout;
    const float zoom = win->current_scale_small;
    const int line = get_line_height(UI_FONT, zoom);
    // The active item is left out, because its quantity is already drawn in its cell below. The
    // mouse position is converted from screen to window coordinates, and the number sits one line
    // above the pointer.
    if (cur_item_over >= 0 && storage_items[cur_item_over].pos != active_storage_item)
        quantity_at(mouse_x - win->pos_x, mouse_y - win->pos_y - line, storage_items[cur_item_over].quantity, zoom);
    const int first = 6 * scroll_pos(item_scroll_id);
    for (int cell = 0; cell < 36 && first + cell < no_storage && first + cell < STORAGE_ITEMS_SIZE; ++cell) {
        const ground_item &item = storage_items[first + cell];
        // Compares server positions rather than indices, so the number stays with the item after a
        // sort.
        if (item.quantity <= 0 || item.pos != active_storage_item)
            continue;
        // With an item_box of 32, a border of 10, a grid starting at 160 and a line height of 16,
        // cell 8 is column 2 of row 1: x = 160 + 64 + 16 = 240 and y = 10 + 32 + 8 = 50, the
        // middle of the cell.
        const int x = l.item_grid_left + (cell % 6) * l.item_box + l.item_box / 2;
        const int y = l.border + (cell / 6) * l.item_box + (l.item_box - line) / 2;
        quantity_at(x, y, item.quantity, zoom);
    }
    return 1;
}

}   // namespace
