// items/manufacture.h: manufacture and its saved recipes.
#pragma once
#include <cstdint>

constexpr uint16_t unset_item_uid = 65535;   // the item has no unique id
constexpr int max_num_recipe_entries = 500;

struct recipe_item {
    uint16_t id;        // unset_item_uid when the item has no unique id
    int32_t image_id;
    int32_t quantity;
};

struct recipe_entry {
    recipe_item items[6];
    char *name;   // heap text, null when unnamed
};

extern recipe_entry *recipes_store;
extern int num_recipe_entries;
extern int wanted_num_recipe_entries;
extern int cur_recipe;
extern recipe_item manu_recipe[6];

void change_num_recipe_entries(int *var, int value);
void load_recipes();
void save_recipes();
void cleanup_manufacture();
