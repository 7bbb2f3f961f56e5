#include "items/manufacture.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/qdconfig.h"

#include <cstdlib>

// TODO(items): the manufacture window and the recipe files. Until then no recipe is ever loaded.

recipe_entry *recipes_store = nullptr;
int num_recipe_entries = 0;
int wanted_num_recipe_entries = 0;
int cur_recipe = 0;
recipe_item manu_recipe[6] = {};

void change_num_recipe_entries(int *var, int value)
{
    if (var == nullptr || value >= max_num_recipe_entries || value < 0)
        return;
    *var = value;
}

namespace {
int recipes_loaded = 0;

bool recipes_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(path, size, "%srecipes_%s.json", get_path_config(), user ? user : "") < int(size);
}
} // namespace

void load_recipes()
{
    if (recipes_loaded) {
        save_recipes();
        return;
    }
    char path[QD_PATH_MAX];
    const bool json = get_use_json_user_files() && recipes_path(path, sizeof(path));
    const int in_file = json ? json_open_recipes(path) : -1;
    if (in_file > wanted_num_recipe_entries && in_file < max_num_recipe_entries)
        set_var_OPT_INT("wanted_num_recipe_entries", in_file);
    cleanup_manufacture();
    num_recipe_entries = wanted_num_recipe_entries > 0 ? wanted_num_recipe_entries : 0;
    recipes_store = static_cast<recipe_entry *>(std::calloc(size_t(num_recipe_entries) + 1, sizeof(recipe_entry)));
    if (!recipes_store) {
        num_recipe_entries = 0;
        log_error(__FILE__, __LINE__, "no memory for %d recipes", wanted_num_recipe_entries);
        return;
    }
    recipes_loaded = 1;
    if (in_file >= 0) {
        const int current = json_load_recipes(recipes_store, num_recipe_entries, manu_recipe);
        cur_recipe = current >= 0 && current < num_recipe_entries ? current : 0;
        return;
    }
    // TODO(items): the fixed-layout files "recipes_%s.dat" and "recipes_%s.names", read when the JSON
    // file cannot be opened or the JSON user files are off.
}

void save_recipes()
{
    if (!recipes_loaded)
        return;
    char path[QD_PATH_MAX];
    if (get_use_json_user_files()) {
        if (!recipes_path(path, sizeof(path)) ||
            json_save_recipes(path, recipes_store, num_recipe_entries, cur_recipe, manu_recipe) < 0)
            log_error(__FILE__, __LINE__, "Failed to save recipes [%s]", path);
        return;
    }
    // TODO(items): write the fixed-layout recipe files.
}

void cleanup_manufacture()
{
    if (recipes_store)
        for (int i = 0; i < num_recipe_entries; ++i)
            std::free(recipes_store[i].name);
    std::free(recipes_store);
    recipes_store = nullptr;
    num_recipe_entries = 0;
}

void build_manufacture_list() {}
void check_for_recipe_name(const char *) {}   // TODO(items): recipe names
