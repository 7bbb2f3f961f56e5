/*
 * Keeps the player's saved recipes and the six-slot pipeline, works out which recipes the
 * inventory can supply, and sends the mix request to the server. load_recipes must run before the
 * store can be resized or saved; it takes the recipes from JSON or from the fixed-layout file with
 * its companion names file, and save_recipes writes back by the same choice of option.
 * build_manufacture_list copies reagents out of item_list, marks each recipe as makeable or not,
 * then moves the pipeline's share into its own slots. mix_handler sends those slots and remembers
 * them in last_mix, which check_for_recipe_name later compares with the unnamed recipes.
 */
#include "items/manufacture.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/qdconfig.h"
#include "options/translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

recipe_entry *recipes_store = nullptr;
int num_recipe_entries = 0;
// Entries from num_recipe_entries up to this count stay allocated with their items and names, so
// lowering the option and raising it again brings them back until the store is freed.
int max_prev_num_recipe_entries = 0;
int wanted_num_recipe_entries = 0;
int cur_recipe = 0;
recipe_item manu_recipe[6] = {};
recipe_item last_mix[6] = {};
int recipe_names_changed = 0;

namespace {

constexpr size_t record_size = 288;   // six 48-byte ingredient blocks
constexpr size_t block_size = 48;

struct recipe_state {
    // Set once recipes_store is allocated. While it is 0, saving does nothing and a changed recipe
    // count is merely noted in its option variable.
    int loaded = 0;
    // Lets the first load empty last_mix; later loads leave it as it is.
    int initialised_names = 0;
    // The fixed-layout file could not be read: saving over it would replace the player's recipes with
    // what little was read, so it is left alone until the player mends or removes it.
    int dat_unreadable = 0;
};
recipe_state rs = {};

using file_ptr = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

std::string user_file(const char *format)
{
    const char *user = get_lowercase_username();
    char name[256];
    safe_snprintf(name, sizeof name, format, user ? user : "");
    return name;
}

bool json_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(path, size, "%srecipes_%s.json", get_path_config(), user ? user : "") < int(size);
}

void put_u16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put_u32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
uint32_t get_u32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Writes the integers byte by byte, low byte first, so the file does not depend on the host's byte
// order or struct padding. Within a block the id is at 0, the image at 4 and the quantity at 12;
// the rest stays zero. Slot 2's quantity, for example, is at 2 * 48 + 12 = 108.
void encode_record(const recipe_item items[6], uint8_t out[record_size])
{
    std::memset(out, 0, record_size);
    for (int i = 0; i < 6; ++i) {
        uint8_t *block = out + size_t(i) * block_size;
        put_u16(block, items[i].id);
        put_u32(block + 4, uint32_t(items[i].image_id));
        put_u32(block + 12, uint32_t(items[i].quantity));
    }
}

// An id of 0 on a stored ingredient means "unknown" for every image but 25.
void decode_record(const uint8_t in[record_size], recipe_item items[6])
{
    for (int i = 0; i < 6; ++i) {
        const uint8_t *block = in + size_t(i) * block_size;
        recipe_item &item = items[i];
        item.id = uint16_t(block[0] | (block[1] << 8));
        item.image_id = int32_t(get_u32(block + 4));
        item.quantity = int32_t(get_u32(block + 12));
        if (item.id == 0 && item.quantity > 0 && item.image_id != 25)
            item.id = unset_item_uid;
    }
}

// The entry owns its name as a malloc'd copy. The old name is freed before the copy is made, so
// `name` must not point into entry.name.
void set_name(recipe_entry &entry, const char *name)
{
    std::free(entry.name);
    entry.name = name != nullptr ? strdup(name) : nullptr;
}

std::string trimmed(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The line number is the recipe index, so a blank line leaves its recipe unnamed but still counts.
// Names already present are kept, and the store must be allocated first.
void load_recipe_names()
{
    recipe_names_changed = 0;
    const std::string name = user_file("recipes_%s.names");
    if (file_exists_config(name.c_str()) != 1)
        return;
    file_ptr file(open_file_config(name.c_str(), "r"), std::fclose);
    if (!file) {
        log_error(__FILE__, __LINE__, "%s() %s \"%s\": %s", "load_recipe_names", cant_open_file, name.c_str(),
                  std::strerror(errno));
        return;
    }
    int index = 0;
    std::string line;
    char piece[128];
    // A line longer than 127 characters arrives in several pieces, which are joined until the
    // newline turns up.
    while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
        line += piece;
        if (line.back() != '\n')
            continue;
        const std::string text = trimmed(line);
        if (!text.empty() && index < num_recipe_entries && recipes_store[index].name == nullptr) {
            set_name(recipes_store[index], text.c_str());
            recipe_names_changed = 1;
        }
        ++index;
        line.clear();
    }
    // A last line without a newline never passes the check in the loop, so it is handled here.
    const std::string last = trimmed(line);
    if (!last.empty() && index < num_recipe_entries && recipes_store[index].name == nullptr) {
        set_name(recipes_store[index], last.c_str());
        recipe_names_changed = 1;
    }
}

// The file's recipes (n of them) and then its last record, the pipeline.
void load_dat(const std::string &name, int records)
{
    file_ptr file(open_file_config(name.c_str(), "rb"), std::fclose);
    if (!file) {
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s", reg_error_str, cant_open_file, name.c_str(), std::strerror(errno));
        rs.dat_unreadable = 1;
        return;
    }
    uint8_t record[record_size];
    // The pipeline takes one record: a file of 5 records has 4 recipes, with the pipeline at byte
    // 4 * 288 = 1152.
    const int n = records - 1;
    for (int i = 0; i < n && i < num_recipe_entries; ++i) {
        if (std::fread(record, record_size, 1, file.get()) != 1) {
            log_error(__FILE__, __LINE__, "%s() fail during read of file [%s] : %s", "load_recipes", name.c_str(),
                      std::strerror(errno));
            std::memset(recipes_store[i].items, 0, sizeof recipes_store[i].items);
            rs.dat_unreadable = 1;
            return;
        }
        decode_record(record, recipes_store[i].items);
    }
    // Seeks by the file's own count, because the loop stops early when the store has fewer entries
    // than the file.
    if (std::fseek(file.get(), long(size_t(n) * record_size), SEEK_SET) != 0 ||
        std::fread(record, record_size, 1, file.get()) != 1) {
        std::memset(manu_recipe, 0, sizeof manu_recipe);
        rs.dat_unreadable = 1;
        return;
    }
    decode_record(record, manu_recipe);
}

void save_recipe_names()
{
    const std::string name = user_file("recipes_%s.names");
    // With no name changed the file is still written if it does not exist yet and there are
    // recipes.
    if (!recipe_names_changed && (num_recipe_entries == 0 || file_exists_config(name.c_str()) == 1))
        return;
    recipe_names_changed = 0;
    std::string text;
    // An unnamed recipe gets an empty line, which keeps the later names on the line of their
    // index.
    for (int i = 0; i < num_recipe_entries; ++i)
        text += std::string(recipes_store[i].name != nullptr ? recipes_store[i].name : "") + '\n';
    if (replace_file_config(name.c_str(), text) != 0)
        log_error(__FILE__, __LINE__, "%s() %s \"%s\": %s", "save_recipe_names", cant_open_file, name.c_str(),
                  std::strerror(errno));
}

void save_dat()
{
    const std::string name = user_file("recipes_%s.dat");
    std::string bytes;
    uint8_t record[record_size];
    // The bound is inclusive: the extra last pass writes the pipeline. With no recipes the file is
    // therefore one record of 288 bytes, which loads as zero recipes.
    for (int i = 0; i <= num_recipe_entries; ++i) {
        encode_record(i < num_recipe_entries ? recipes_store[i].items : manu_recipe, record);
        bytes.append(reinterpret_cast<const char *>(record), record_size);
    }
    if (replace_file_config(name.c_str(), bytes) != 0)
        log_error(__FILE__, __LINE__, "%s() fail during write of file [%s] : %s", "save_recipes", name.c_str(),
                  std::strerror(errno));
}

// Grows the allocation but never shrinks it. On failure the old store and its size stay valid.
bool resize_store(int count)
{
    if (count <= max_prev_num_recipe_entries)
        return true;
    auto *grown = static_cast<recipe_entry *>(std::realloc(recipes_store, size_t(count) * sizeof(recipe_entry)));
    if (grown == nullptr)
        return false;
    // realloc leaves the added part uninitialised, and a garbage name pointer would later be
    // freed. Growing from 10 to 15 clears entries 10 to 14.
    std::memset(grown + max_prev_num_recipe_entries, 0, size_t(count - max_prev_num_recipe_entries) * sizeof(recipe_entry));
    recipes_store = grown;
    max_prev_num_recipe_entries = count;
    return true;
}

int used_slots(const recipe_item items[6])
{
    int n = 0;
    for (int i = 0; i < 6; ++i)
        n += items[i].quantity > 0 ? 1 : 0;
    return n;
}

// Compares without regard to slot order. Each mix slot can answer for one recipe slot, so a recipe
// with the same item twice needs it twice in the mix. Extra items in the mix are not noticed here;
// the caller compares the used_slots counts first.
bool same_items(const recipe_item recipe[6], const recipe_item mix[6])
{
    bool used[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (recipe[i].quantity <= 0)
            continue;
        bool found = false;
        for (int j = 0; j < 6 && !found; ++j) {
            const recipe_item &m = mix[j];
            if (used[j] || m.quantity <= 0 || m.quantity != recipe[i].quantity || m.image_id != recipe[i].image_id)
                continue;
            // Different ids rule out a match when both are known; an unset id on either side
            // leaves the decision to image and quantity.
            if (m.id != recipe[i].id && m.id != unset_item_uid && recipe[i].id != unset_item_uid)
                continue;
            used[j] = found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

}   // namespace

// Before the recipes are loaded this just stores the value, and load_recipes sizes the store from
// the option.
void change_num_recipe_entries(int *var, int value)
{
    if (var == nullptr || value >= max_num_recipe_entries || value < 0)
        return;
    *var = value;
    if (!rs.loaded || !resize_store(value))
        return;
    num_recipe_entries = value;
    // Keeps the selection inside the shortened list, or at 0 when no recipe is left.
    if (cur_recipe >= num_recipe_entries)
        cur_recipe = num_recipe_entries > 0 ? num_recipe_entries - 1 : 0;
    refit_recipe_list();
}

void load_recipes()
{
    if (rs.loaded) {
        save_recipes();
        return;
    }
    char path[QD_PATH_MAX];
    const bool json = get_use_json_user_files() && json_path(path, sizeof(path));
    const int in_json = json ? json_open_recipes(path) : -1;
    const std::string dat = user_file("recipes_%s.dat");
    const int dat_size = in_json < 0 ? get_file_size_config(dat.c_str()) : -1;
    const bool dat_fits = dat_size > 0 && dat_size % int(record_size) == 0;
    // One record is the pipeline: 1440 bytes are 5 records, hence 4 recipes. -1 means that neither
    // source gave a usable count.
    const int in_file = in_json >= 0 ? in_json : dat_fits ? dat_size / int(record_size) - 1 : -1;
    // Raises the wanted count so that the recipes found fit in the store. It has to happen before
    // the allocation below.
    if (in_file > wanted_num_recipe_entries && in_file < max_num_recipe_entries)
    {
        // Through the option so the options window shows it; directly when no option table is set up.
        set_var_OPT_INT("wanted_num_recipe_entries", in_file);
        if (wanted_num_recipe_entries < in_file)
            wanted_num_recipe_entries = in_file;
    }
    cleanup_manufacture();
    const int count = wanted_num_recipe_entries > 0 ? wanted_num_recipe_entries : 0;
    // The extra entry keeps the requested size above zero when no recipes are wanted, so a null
    // result means that memory ran out.
    recipes_store = static_cast<recipe_entry *>(std::calloc(size_t(count) + 1, sizeof(recipe_entry)));
    if (!recipes_store) {
        log_error(__FILE__, __LINE__, "no memory for %d recipes", wanted_num_recipe_entries);
        return;
    }
    num_recipe_entries = max_prev_num_recipe_entries = count;
    rs.loaded = 1;
    rs.dat_unreadable = 0;
    if (!rs.initialised_names) {
        for (recipe_item &item : last_mix)
            item.quantity = 0;
        rs.initialised_names = 1;
    }
    // The JSON path ends here, so the names file is not read. A selection outside the store falls
    // back to the first recipe.
    if (in_json >= 0) {
        const int current = json_load_recipes(recipes_store, num_recipe_entries, manu_recipe);
        cur_recipe = current >= 0 && current < num_recipe_entries ? current : 0;
        return;
    }
    // A size that is not a multiple of 288 marks the file unreadable, which makes save_recipes
    // leave it alone. A missing or empty file sets no such mark, so the next save may create it.
    if (dat_size > 0 && !dat_fits) {
        log_error(__FILE__, __LINE__, "%s: Invalid format (size mismatch) \"%s\"", reg_error_str, dat.c_str());
        rs.dat_unreadable = 1;
    } else if (dat_fits) {
        load_dat(dat, dat_size / int(record_size));
    }
    load_recipe_names();
}

void save_recipes()
{
    if (!rs.loaded)
        return;
    char path[QD_PATH_MAX];
    if (get_use_json_user_files()) {
        const int saved = json_path(path, sizeof(path))
                              ? json_save_recipes(path, recipes_store, num_recipe_entries, cur_recipe, manu_recipe)
                              : -1;
        // A refused save is told apart from a failed one and is not logged here.
        if (saved < 0 && saved != json_save_refused)
            log_error(__FILE__, __LINE__, "%s: %s \"%s\"", reg_error_str, cant_open_file, path);
        return;
    }
    // Returns before the names are written too, so the names file stays in step with the untouched
    // recipe file.
    if (rs.dat_unreadable) {
        log_error(__FILE__, __LINE__, "Not saving the recipes over \"%s\", which could not be read: fix or remove it first",
                  user_file("recipes_%s.dat").c_str());
        return;
    }
    save_recipe_names();
    save_dat();
}

void check_for_recipe_name(const char *name)
{
    const int wanted = used_slots(last_mix);
    if (wanted > 0 && name != nullptr)
        for (int i = 0; i < num_recipe_entries; ++i) {
            recipe_entry &entry = recipes_store[i];
            // Equal slot counts together with same_items make this an exact match rather than a
            // recipe contained in a larger mix.
            if (entry.name != nullptr || used_slots(entry.items) != wanted || !same_items(entry.items, last_mix))
                continue;
            set_name(entry, name);
            recipe_names_changed = 1;
            break;
        }
    // Cleared whether or not a recipe matched, so one mix can name at most one recipe.
    for (recipe_item &item : last_mix)
        item.quantity = 0;
}

bool recipe_store_loaded() { return rs.loaded != 0; }

// Drops unsaved changes, so call save_recipes first if they matter.
void cleanup_manufacture()
{
    if (recipes_store)
        for (int i = 0; i < max_prev_num_recipe_entries; ++i)
            std::free(recipes_store[i].name);
    std::free(recipes_store);
    recipes_store = nullptr;
    num_recipe_entries = 0;
    max_prev_num_recipe_entries = 0;
    rs.loaded = 0;   // nothing left to save; the next log-in loads again
}

inventory_item manufacture_list[ITEM_NUM_ITEMS] = {};

namespace {

bool ids_match(uint16_t a, uint16_t b) { return a == b || a == unset_item_uid || b == unset_item_uid; }

// The first ingredient cell that holds at least `wanted` of the item, -1 none.
int cell_for(const recipe_item &item, int wanted)
{
    for (int c = 0; c < MANU_INGREDIENT_CELLS; ++c) {
        const inventory_item &cell = manufacture_list[c];
        if (cell.quantity > 0 && cell.image_id == item.image_id && ids_match(cell.id, item.id) && cell.quantity >= wanted)
            return c;
    }
    return -1;
}

// An empty recipe counts as makeable, because no slot fails.
bool can_make(const recipe_item items[6])
{
    for (int i = 0; i < 6; ++i) {
        if (items[i].quantity < 1)
            continue;
        // The first cell of the item decides, as the player sees it first.
        const int c = cell_for(items[i], 1);
        // With cells of 3 and then 10 of an item, a recipe for 5 fails here although the second
        // cell would do.
        if (c < 0 || manufacture_list[c].quantity < items[i].quantity)
            return false;
    }
    return true;
}

}   // namespace

void build_manufacture_list()
{
    for (int i = 0; i < MANU_PIPELINE_START + 6; ++i)
        manufacture_list[i].quantity = 0;
    int next = 0;
    for (int s = 0; s < ITEM_WEAR_START && next < MANU_INGREDIENT_CELLS; ++s) {
        const inventory_item &item = item_list[s];
        if (item.quantity != 0 && item.reagent)
            manufacture_list[next++] = item;
    }
    // Statuses are worked out before the pipeline takes its share, so they reflect the full
    // ingredient cells.
    if (rs.loaded)
        for (int r = 0; r < num_recipe_entries; ++r)
            recipes_store[r].status = can_make(recipes_store[r].items) ? 1 : 0;
    // The pipeline slots stay empty when something is lacking, but manu_recipe is kept and a later
    // rebuild can fill them again.
    if (!can_make(manu_recipe))
        return;
    for (int i = 0; i < 6; ++i) {
        const recipe_item &want = manu_recipe[i];
        if (want.quantity <= 0)
            continue;
        const int c = cell_for(want, want.quantity);
        // Possible even after can_make, when an earlier pipeline slot has already drawn from the
        // same cell.
        if (c < 0)
            continue;
        manufacture_list[c].quantity -= want.quantity;
        inventory_item &slot = manufacture_list[MANU_PIPELINE_START + i];
        // The whole cell is copied so that the slot keeps the inventory position that mix_handler
        // sends. Wanting 3 from a cell of 10 leaves 7 there and puts 3 here; item_list itself is
        // not changed.
        slot = manufacture_list[c];
        slot.quantity = want.quantity;
    }
}

// The wire carries u16 quantities: a pipeline slot of more is sent as the most it can say.
void mix_handler(int count, const char *empty_text)
{
    // The list is rebuilt here when the window has not been created.
    if (manufacture_win_id() < 0)
        build_manufacture_list();
    // Opcode, slot count, three bytes for each of up to six slots, then the repeat count: 21 bytes
    // at most.
    uint8_t message[2 + 6 * 3 + 1];
    int n = 0;
    message[0] = client_msg::MIX_ITEMS;
    int at = 2;
    for (int i = 0; i < 6; ++i) {
        const inventory_item &slot = manufacture_list[MANU_PIPELINE_START + i];
        if (slot.quantity <= 0)
            continue;
        // Sent low byte first: 300 goes out as 44, 1, and 70000 is cut to 65535.
        const int quantity = std::min(slot.quantity, 65535);
        message[at++] = static_cast<uint8_t>(slot.pos);
        message[at++] = static_cast<uint8_t>(quantity);
        message[at++] = static_cast<uint8_t>(quantity >> 8);
        // Keeps the full quantity, not the cut one, because same_items needs it equal to the
        // stored recipe's.
        last_mix[i] = {slot.id, slot.image_id, slot.quantity};
        ++n;
    }
    if (n == 0) {
        set_shown_string(c_red2, empty_text);
        return;
    }
    message[1] = static_cast<uint8_t>(n);
    // The repeat count directly follows the last filled slot, so two slots give a message of 2 + 6
    // + 1 = 9 bytes.
    message[at++] = static_cast<uint8_t>(count);
    my_tcp_send(message, at);
}
