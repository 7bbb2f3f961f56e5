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
// Names the first unnamed recipe whose items are the last mix's, after the server's result.
void check_for_recipe_name(const char *name);

// Ingredient cells 0-35 from the pack's reagents, then the pipeline 36-41 from manu_recipe when the
// ingredients allow it. Rebuilt after every change of the inventory.
extern inventory_item manufacture_list[ITEM_NUM_ITEMS];
void build_manufacture_list();
// Sends MIX_ITEMS for the pipeline with count 1 or 255; with an empty pipeline shows `empty_text`.
void mix_handler(int count, const char *empty_text);
