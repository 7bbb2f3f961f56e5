// items/manufacture.h: manufacture: the saved recipes with their files, the ingredient list built from the
// inventory with its six-slot pipeline, and the mix the server is asked to make.
#pragma once
#include "items/items.h"                 // inventory_item
#include "options/user_file_records.h"   // recipe_item, recipe_entry, unset_item_uid

#include <cstdint>

constexpr int max_num_recipe_entries = 500;
constexpr int MANU_INGREDIENT_CELLS = 36;
constexpr int MANU_PIPELINE_START = 36;   // slots 36-41 of manufacture_list are the pipeline

extern recipe_entry *recipes_store;
extern int num_recipe_entries;
extern int max_prev_num_recipe_entries;   // entries allocated; the store never shrinks
extern int wanted_num_recipe_entries;
extern int cur_recipe;
extern recipe_item manu_recipe[6];        // the pipeline as it is kept
extern recipe_item last_mix[6];           // the pipeline of the last mix sent, to name its result
extern int recipe_names_changed;

// The option's change handler: a value of 500 or more is ignored; a loaded store grows to it.
void change_num_recipe_entries(int *var, int value);
// After log-in; a second log-in of the run saves instead. A fixed-layout file that fails to read is
// never saved over.
void load_recipes();
void save_recipes();
void cleanup_manufacture();
bool recipe_store_loaded();
// Names the first unnamed recipe whose items are the last mix's, after the server's result.
void check_for_recipe_name(const char *name);

// Ingredient cells 0-35 from the pack's reagents, then the pipeline 36-41 from manu_recipe when the
// ingredients allow it. Rebuilt after every change of the inventory.
extern inventory_item manufacture_list[ITEM_NUM_ITEMS];
void build_manufacture_list();
// Sends MIX_ITEMS for the pipeline with count 1 or 255; with an empty pipeline shows `empty_text`.
void mix_handler(int count, const char *empty_text);

struct window_info;

// The "Manufacture" window (managed window "manu"): 12 x 3 ingredient cells, the pipeline row with the
// save and recipe-list controls beside it, a message area and the Clear, ">" and ">>" buttons.
struct manufacture_layout_values {
    int slot_size, pipe_control_width, control_elem_size, recipe_y_offset, text_y_offset;
    int width, height, recipe_win_width;
    int mix_button_width, clear_button_width, gap, pipeline_x;
};
extern manufacture_layout_values manu_layout;
// From the window's scale, its small-font line height and box size, and the button widths of ">>" and
// "Clear" at that scale.
void layout_manufacture(float scale, int small_line, int box_size, int mix_text_width, int clear_text_width);

extern int recipes_shown;              // the recipe list hangs below the pipeline

void display_manufacture_menu();
int manufacture_win_id();   // -1 until created
int click_manufacture_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_manufacture_slot_handler(window_info *win, int mx, int my);
int keypress_manufacture_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                                 uint16_t key_mod);
void clear_handler();   // empties the pipeline
// One row of six recipe cells at (x, y): index -1 the pipeline, else stored recipe index, greyed when it
// cannot be made; the grid red for the selected recipe.
void draw_production_pipe(window_info *win, int x, int y, int index);

// The "w_recipe" list of saved recipes hanging below the pipeline: one row of six cells per recipe.
extern int num_displayed_recipes;
extern char recipe_name_filter[20];
int recipe_win_id();   // -1 until created
// Makes the list as a child of the manufacture window, hidden, with its scroll bar and menu.
void create_recipe_window(int parent_win);
void show_recipe_list(bool shown);   // hiding also ends a search
// The selected recipe into the pipeline; the list hides and the ingredients are worked out again.
void load_selected_recipe();
// The wheel's step through the recipes, scrolling the chosen one into view.
void select_next_recipe(bool backwards);
// After the recipe count changed: fewer rows shown when fewer remain, scrolled to the end.
void refit_recipe_list();
// Recipes with names first by their bytes, then the unnamed ones with items, then the empty ones.
bool recipe_cmp(const recipe_entry &a, const recipe_entry &b);
int recipe_dropdown_click_handler(window_info *win, int mx, int my, uint32_t flags);
int keypress_recipe_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
enum recipe_menu_line : int { recipe_menu_add_row = 0, recipe_menu_clear, recipe_menu_delete, recipe_menu_sort };
int context_recipe_handler(window_info *win, int widget_id, int mx, int my, int option);
