// The "w_recipe" list below the manufacture window's pipeline: one row of six cells per saved recipe, a
// scroll bar, selection by click or wheel, loading by a double click or ctrl+Return, a search by typed
// name and a menu to add a row, clear, delete and sort.
#include "items/manufacture.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Shows recipes_store as a scrolled list, with cur_recipe as the selection that clicks, wheel,
// search and menu work on. The scroll bar's position is the index of the top row and, with
// num_displayed_recipes, decides which recipes are drawn. Loading copies the selected recipe to
// manu_recipe, hides the list and has build_manufacture_list refill the pipeline. Keys typed over
// the manufacture window reach keypress_recipe_handler too, and the drawing code ends a search
// that has been idle too long. Row heights come from manu_layout, which the manufacture window's
// scaling fills.
int num_displayed_recipes = 0;
char recipe_name_filter[20] = "";

namespace {

constexpr uint32_t recipe_win_flags = WINDOW_SHOW | WINDOW_RESIZEABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                      WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
constexpr uint32_t recipe_scroll_id = 1;
constexpr uint32_t search_lifetime_ms = 5000;
constexpr uint32_t double_click_ms = 399;
// One of the 20 bytes is kept for the terminator, which leaves 19 characters to type.
constexpr int filter_max = static_cast<int>(sizeof recipe_name_filter) - 1;

struct recipe_window_state {
    int win = -1;
    int mouse_over_recipe = -1;
    uint32_t last_key_time = 0;   // 0: no search running
    uint32_t last_click_time = 0;
    int last_click_recipe = -1;
    // Carries a drag over from one frame to the next, so the rows are fitted once, when it ends.
    int was_resizing = 0;
    // Outlives the window: destroy_recipe_handler leaves it alone, and a window created later is
    // attached to the same menu.
    size_t menu = CM_INIT_VALUE;
};
recipe_window_state rw = {};

// manu_layout is all zero before the first layout and this value is used as a divisor, so it is
// kept at 1 or more.
int slot_size() { return std::max(manu_layout.slot_size, 1); }

int first_shown()
{
    const int pos = rw.win >= 0 ? vscrollbar_get_pos(rw.win, recipe_scroll_id) : 0;
    return pos > 0 ? pos : 0;
}

void scroll_to(int pos)
{
    if (recipe_win_id() >= 0)
        vscrollbar_set_pos(rw.win, recipe_scroll_id, pos);
}

bool shown_row(int recipe) { return recipe >= first_shown() && recipe < first_shown() + num_displayed_recipes; }

void end_search()
{
    recipe_name_filter[0] = '\0';
    rw.last_key_time = 0;
}

void set_bar_len()
{
    // The bar gets one step for each recipe that does not fit: 10 recipes with 4 displayed give 6.
    if (recipe_win_id() >= 0)
        vscrollbar_set_bar_len(rw.win, recipe_scroll_id, num_recipe_entries - num_displayed_recipes);
}

bool has_items(const recipe_entry &r)
{
    for (const recipe_item &item : r.items)
        if (item.quantity > 0)
            return true;
    return false;
}

void forget_name(recipe_entry &r)
{
    if (r.name == nullptr)
        return;
    std::free(r.name);
    r.name = nullptr;
    recipe_names_changed = 1;
}

void empty_recipe(recipe_entry &r)
{
    for (recipe_item &item : r.items)
        item = {unset_item_uid, 0, 0};
}

// The wanted count can reach max_num_recipe_entries - 1: with a maximum of 21, 19 becomes 20 and
// 20 is refused. The menu greys its line at the same limit, so both tests have to change together.
void add_recipe_row()
{
    if (wanted_num_recipe_entries > max_num_recipe_entries - 2)
        return;
    const int wanted = wanted_num_recipe_entries + 1;
    change_num_recipe_entries(&wanted_num_recipe_entries, wanted);
    set_var_OPT_INT("wanted_num_recipe_entries", wanted);
    if (num_recipe_entries > 0)
        cur_recipe = num_recipe_entries - 1;
}

void delete_selected()
{
    forget_name(recipes_store[cur_recipe]);
    // Rows below the deleted one move up by plain copying, name pointers included: with 4 recipes
    // and row 1 selected, 2 goes to 1 and 3 to 2. The number of recipes stays the same and the
    // last row becomes empty.
    for (int i = cur_recipe; i + 1 < num_recipe_entries; ++i)
        recipes_store[i] = recipes_store[i + 1];
    recipe_entry &last = recipes_store[num_recipe_entries - 1];
    // Cleared without a free, because after the shift the row above owns this string. If the last
    // row itself was deleted, forget_name has already freed its name.
    last.name = nullptr;
    last.status = 0;
    empty_recipe(last);
}

// The next recipe after the selected one whose name holds the search text, in any case.
void find_next_match()
{
    const size_t wanted = std::strlen(recipe_name_filter);
    // Starts after the selected recipe and wraps round, without testing the selected one itself.
    // If nothing matches, the selection stays.
    for (int step = 1; step < num_recipe_entries; ++step) {
        const int i = (cur_recipe + step) % num_recipe_entries;
        const char *name = recipes_store[i].name;
        if (name == nullptr || safe_strcasestr(name, std::strlen(name), recipe_name_filter, wanted) == nullptr)
            continue;
        cur_recipe = i;
        // Scrolls just as far as needed. With rows 2 to 5 shown, a match at 9 scrolls to 9 - 4 + 1
        // = 6 and becomes the bottom row, while one at 1 becomes the top row.
        if (i < first_shown())
            scroll_to(i);
        else if (i >= first_shown() + num_displayed_recipes)
            scroll_to(i - num_displayed_recipes + 1);
        return;
    }
}

// The search text's own editing: 1 when the key is the text's.
int edit_filter(uint32_t key_code, uint32_t key_unicode)
{
    const int len = static_cast<int>(std::strlen(recipe_name_filter));
    if (key_code == SDLK_BACKSPACE) {
        if (len > 0)
            recipe_name_filter[len - 1] = '\0';
        return 1;
    }
    // Adds nothing to the text but counts as taken, so the caller searches again and moves on to
    // the next match.
    if (key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER)
        return 1;
    if (key_unicode < 32 || key_unicode >= 256 || key_unicode == 127)
        return 0;
    // When the text is full the character is dropped, yet the key still counts as taken.
    if (len < filter_max) {
        recipe_name_filter[len] = static_cast<char>(key_unicode);
        recipe_name_filter[len + 1] = '\0';
    }
    return 1;
}

void help_text(int x, int y, const char *text, float zoom)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_HELP, 1, TDO_FOREGROUND,
              1.0, 1.0, 1.0, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

void name_beside(const window_info *win, int row, int recipe)
{
    const char *name = recipes_store[recipe].name;
    if (name == nullptr)
        return;
    const float small = win->current_scale_small;
    // To the right of the window and centred in the row: row 2 with slots of 33 and a line of 15
    // gives y = 66 + 9 = 75.
    help_text(win->len_x + 5, row * slot_size() + (slot_size() - get_line_height(UI_FONT, small)) / 2, name, small);
}

void fit_rows_after_drag(window_info *win)
{
    if (win->resized) {
        rw.was_resizing = 1;
        return;
    }
    if (!rw.was_resizing)
        return;
    rw.was_resizing = 0;
    // Cuts the dragged height down to whole rows and to the recipes there are: 110 pixels with
    // slots of 33 become 3 rows, 99 pixels high.
    num_displayed_recipes = std::min(win->len_y / slot_size(), num_recipe_entries);
    resize_window(win->window_id, manu_layout.recipe_win_width, num_displayed_recipes * slot_size());
}

void draw_help_below(const window_info *win)
{
    const float small = win->current_scale_small;
    const int line = get_line_height(UI_FONT, small);
    int n = 0;
    if (recipe_name_filter[0] != '\0') {
        // The search runs out here, while drawing, and not by a timer. The unsigned difference
        // stays right when the tick counter wraps.
        if (ui_ticks() - rw.last_key_time > search_lifetime_ms) {
            end_search();
        } else {
            char text[30];
            safe_snprintf(text, sizeof text, "%s[%s]", item_list_find_str, recipe_name_filter);
            help_text(0, win->len_y + 10, text, small);
            n = 1;
        }
    }
    if (rw.mouse_over_recipe < 0)
        return;
    const int over = first_shown() + rw.mouse_over_recipe;
    // The selected recipe is left out, since recipe_dropdown_draw already writes its name.
    if (over != cur_recipe && over < num_recipe_entries && rw.mouse_over_recipe < num_displayed_recipes)
        name_beside(win, rw.mouse_over_recipe, over);
    if (!show_help_text)
        return;
    const char *lines[] = {cm_help_options_str, recipe_select_str, recipe_load_str,
                           n > 0 ? recipe_during_find_str : recipe_find_str};
    for (const char *text : lines)
        help_text(0, win->len_y + 10 + (n++) * line, text, small);
}

int recipe_dropdown_draw(window_info *win)
{
    if (recipes_store == nullptr)
        return 1;
    fit_rows_after_drag(win);
    const int first = first_shown();
    for (int row = 0; row < num_displayed_recipes && first + row < num_recipe_entries; ++row)
        draw_production_pipe(win, 0, row * slot_size(), first + row);
    // The selected row is drawn a second time, after its neighbours, because they share its edges
    // and their grid lines would cover parts of its red frame.
    if (shown_row(cur_recipe) && cur_recipe < num_recipe_entries) {
        draw_production_pipe(win, 0, (cur_recipe - first) * slot_size(), cur_recipe);
        name_beside(win, cur_recipe - first, cur_recipe);
    }
    draw_help_below(win);
    rw.mouse_over_recipe = -1;
    return 1;
}

int mouseover_recipe_handler(window_info *, int, int my)
{
    rw.mouse_over_recipe = my / (slot_size() + 1);
    return 0;
}

int resize_recipe_handler(window_info *win, int width, int height)
{
    // The bar sits at the right edge and stops box_size short of the bottom. Differences are held
    // at 0 before the casts, as a negative one would turn into a huge uint16_t.
    widget_move(win->window_id, recipe_scroll_id, static_cast<uint16_t>(std::max(width - win->box_size, 0)), 0);
    widget_resize(win->window_id, recipe_scroll_id, static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(std::max(height - win->box_size, 0)));
    num_displayed_recipes = height / slot_size();
    set_bar_len();
    return 1;
}

void context_recipe_pre_show_handler(window_info *, int, int, int, window_info *)
{
    cm_grey_line(rw.menu, recipe_menu_add_row, wanted_num_recipe_entries >= max_num_recipe_entries - 1);
    // Clear and delete are greyed while the selection is scrolled out of view, so they act only on
    // a row the user can see.
    const bool shown = shown_row(cur_recipe);
    cm_grey_line(rw.menu, recipe_menu_clear, !shown);
    cm_grey_line(rw.menu, recipe_menu_delete, !shown);
}

int destroy_recipe_handler(window_info *)
{
    rw.win = -1;
    recipes_shown = 0;
    return 1;
}

}   // namespace

int recipe_win_id() { return rw.win >= 0 && window_from_id(rw.win) != nullptr ? rw.win : -1; }

void create_recipe_window(int parent_win)
{
    // Created without a size; ui_scale_manufacture_handler sizes it and puts it under the
    // pipeline.
    rw.win = create_window("w_recipe", parent_win, 0, 0, 0, 0, 0, recipe_win_flags);
    if (rw.win < 0)
        return;
    set_window_custom_scale(rw.win, MW_MANU);
    set_window_handlers(rw.win, {.display = recipe_dropdown_draw,
                                 .click = recipe_dropdown_click_handler,
                                 .mouseover = mouseover_recipe_handler,
                                 .resize = resize_recipe_handler,
                                 .keypress = keypress_recipe_handler,
                                 .destroy = destroy_recipe_handler});
    vscrollbar_add_extended(rw.win, recipe_scroll_id, nullptr, 0, 0, 20, 100, 0, 1.0f, 0, 1,
                            std::max(num_recipe_entries - num_displayed_recipes, 0));
    if (!cm_valid(rw.menu)) {
        rw.menu = cm_create(cm_recipe_menu_str, context_recipe_handler);
        cm_set_pre_show_handler(rw.menu, context_recipe_pre_show_handler);
    }
    cm_add_window(rw.menu, rw.win);
}

void show_recipe_list(bool shown)
{
    recipes_shown = shown ? 1 : 0;
    // Hiding the list drops the search text too, so the next search starts from nothing.
    if (!shown)
        end_search();
    if (recipe_win_id() < 0)
        return;
    if (shown)
        show_window(rw.win);
    else
        hide_window(rw.win);
}

// The copy has to come before build_manufacture_list. With a selection out of range manu_recipe
// stays as it is, and the list is still hidden and the pipeline rebuilt.
void load_selected_recipe()
{
    if (cur_recipe >= 0 && cur_recipe < num_recipe_entries)
        std::memcpy(manu_recipe, recipes_store[cur_recipe].items, sizeof manu_recipe);
    show_recipe_list(false);
    build_manufacture_list();
}

void select_next_recipe(bool backwards)
{
    if (num_recipe_entries <= 0)
        return;
    if (backwards) {
        cur_recipe = cur_recipe > 0 ? cur_recipe - 1 : num_recipe_entries - 1;
        if (!shown_row(cur_recipe))
            scroll_to(cur_recipe);
    } else {
        // Wraps from the last recipe to the first. A row out of view is scrolled in as the bottom
        // one going forward and as the top one going back: with 4 rows, stepping to recipe 6
        // scrolls to 3, and the wrap to 0 is held at 0.
        cur_recipe = cur_recipe + 1 < num_recipe_entries ? cur_recipe + 1 : 0;
        if (!shown_row(cur_recipe))
            scroll_to(std::max(cur_recipe - num_displayed_recipes + 1, 0));
    }
    // After a wheel step the row clicked before it no longer counts as the first half of a double
    // click.
    rw.last_click_recipe = cur_recipe;
}

void refit_recipe_list()
{
    if (recipe_win_id() < 0)
        return;
    if (num_recipe_entries < num_displayed_recipes) {
        num_displayed_recipes = num_recipe_entries;
        resize_window(rw.win, manu_layout.recipe_win_width, num_displayed_recipes * slot_size());
    }
    const int len = num_recipe_entries - num_displayed_recipes;
    set_bar_len();
    // Scrolls to the end, so the last recipes are in view; the bar's length is set first to make
    // room for that position.
    scroll_to(len);
}

bool recipe_cmp(const recipe_entry &a, const recipe_entry &b)
{
    // Named recipes come first, then unnamed ones with items, then empty ones.
    const auto rank = [](const recipe_entry &r) { return r.name != nullptr ? 0 : has_items(r) ? 1 : 2; };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb;
    // strcmp runs only when both have names, as equal ranks of 0 ensure. Equal entries compare
    // false both ways, which std::sort requires. The order is by bytes, so "Zinc" comes before
    // "apple".
    return ra == 0 && std::strcmp(a.name, b.name) < 0;
}

int recipe_dropdown_click_handler(window_info *win, int, int my, uint32_t flags)
{
    if (num_recipe_entries <= 0)
        return 1;
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        // Only moves the selection; unlike the wheel over an empty pipeline slot, it loads
        // nothing.
        select_next_recipe((flags & CLICK_WHEEL_UP) != 0);
        return 1;
    }
    if (win != nullptr)
        select_window(win->window_id);
    const int chosen = first_shown() + my / (slot_size() + 1);
    if (chosen < 0 || chosen >= num_recipe_entries)
        return 1;
    cur_recipe = chosen;
    const uint32_t now = ui_ticks();
    // A second click on the same row within 399 ms loads the recipe; the first has only selected
    // it.
    if (rw.last_click_recipe == chosen && now - rw.last_click_time <= double_click_ms)
        load_selected_recipe();
    rw.last_click_time = now;
    rw.last_click_recipe = chosen;
    do_click_sound();
    return 1;
}

int keypress_recipe_handler(window_info *, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    // Taken for each key, so the search lifetime counts from the last key and not from the first.
    rw.last_key_time = ui_ticks();
    const bool enter = key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER;
    if (enter && (key_mod & KMOD_CTRL)) {
        load_selected_recipe();
        return 1;
    }
    // Left to other handlers, so key combinations and the backquote do not end up in the search
    // text.
    if ((key_mod & (KMOD_CTRL | KMOD_ALT)) || key_unicode == '`')
        return 0;
    if (key_code == SDLK_ESCAPE) {
        end_search();
        return 1;
    }
    if (!edit_filter(key_code, key_unicode))
        return 0;
    if (recipe_name_filter[0] != '\0' && recipes_store != nullptr)
        find_next_match();
    return 1;
}

int context_recipe_handler(window_info *, int, int, int, int option)
{
    if (recipes_store == nullptr || num_recipe_entries <= 0 || cur_recipe >= num_recipe_entries)
        return 0;
    switch (option) {
    case recipe_menu_add_row: add_recipe_row(); break;
    case recipe_menu_clear:
        // Empties the row but keeps its place, whereas delete moves the rows below up.
        forget_name(recipes_store[cur_recipe]);
        empty_recipe(recipes_store[cur_recipe]);
        break;
    case recipe_menu_delete: delete_selected(); break;
    case recipe_menu_sort: std::sort(recipes_store, recipes_store + num_recipe_entries, recipe_cmp); break;
    default: return 0;
    }
    return 1;
}
