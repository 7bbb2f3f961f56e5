// items/manufacture.h: manufacture and its saved recipes.
#pragma once
#include "options/user_file_records.h"   // recipe_item, recipe_entry, unset_item_uid

#include <cstdint>

constexpr int max_num_recipe_entries = 500;

extern recipe_entry *recipes_store;
extern int num_recipe_entries;
extern int wanted_num_recipe_entries;
extern int cur_recipe;
extern recipe_item manu_recipe[6];

void change_num_recipe_entries(int *var, int value);
void load_recipes();
void save_recipes();
void cleanup_manufacture();

// The manufacture window's list of reagents, rebuilt after every change of the inventory.
void build_manufacture_list();   // TODO(items): the manufacture window; until then there is no list
void check_for_recipe_name(const char *name);   // TODO(items): names the recipe after a successful mix
