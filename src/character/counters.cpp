#include "character/counters.h"

#include "actors/actor_scripts.h"
#include "chat/console.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// TODO(character): the counters window, its events and the counters files.

const char *cat_str[NUM_COUNTERS] = {"Kills", "Deaths", "Harvests", "Alchemy", "Crafting",
                                     "Manufacturing", "Potions", "Spells", "Summons", "Engineering",
                                     "Breakages", "Events", "Tailoring", "Crit Fails", "Used Items"};
Counter *counters[NUM_COUNTERS] = {};
int entries[NUM_COUNTERS] = {};

namespace {
int counters_loaded = 0;

bool counters_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(path, size, "%scounters_%s.json", get_path_config(), user ? user : "") < int(size);
}
} // namespace

// TODO(character): counting the deaths and kills.
void increment_death_counter(actor *, locked_list_token *) {}

void init_death_counter()
{
    actor_died.subscribe([](void *, actor *a, locked_list_token *token) { increment_death_counter(a, token); });
}

void load_counters()
{
    if (counters_loaded) {
        flush_counters();
        return;
    }
    cleanup_counters();
    counters_loaded = 1;
    // TODO(character): the counters' event texts.
    char path[QD_PATH_MAX];
    if (get_use_json_user_files() && counters_path(path, sizeof(path)) &&
        json_load_counters(path, cat_str, entries, NUM_COUNTERS, counters) >= 0)
        return;
    // TODO(character): the fixed-layout file "counters_%s.dat", read when the JSON file fails or the
    // JSON user files are off.
}

void flush_counters()
{
    if (!counters_loaded)
        return;
    char path[QD_PATH_MAX];
    if (get_use_json_user_files()) {
        if (!counters_path(path, sizeof(path)) || json_save_counters(path, cat_str, entries, NUM_COUNTERS, counters) < 0)
            log_error(__FILE__, __LINE__, "Failed to save counters [%s]", path);
        return;
    }
    // TODO(character): write the fixed-layout file "counters_%s.dat".
}

void cleanup_counters()
{
    for (int i = 0; i < NUM_COUNTERS; ++i) {
        for (int k = 0; k < entries[i]; ++k)
            std::free(counters[i][k].name);
        std::free(counters[i]);
        counters[i] = nullptr;
        entries[i] = 0;
    }
}

// Option variables; registration sets them to their defaults again.
int floating_session_counters = 0;

namespace {
// Adds n to the entry of name in the category, a new entry at the end when it has none.
void increment_counter(int category, const char *name, int n)
{
    if (name == nullptr || name[0] == '\0' || n <= 0)
        return;
    for (int k = 0; k < entries[category]; ++k)
        if (std::strcmp(counters[category][k].name, name) == 0 && counters[category][k].extra == 0) {
            counters[category][k].n_session += static_cast<uint32_t>(n);
            counters[category][k].n_total += static_cast<uint32_t>(n);
            return;
        }
    auto *grown = static_cast<Counter *>(std::realloc(counters[category], sizeof(Counter) * size_t(entries[category] + 1)));
    char *copy = strdup(name);
    if (grown == nullptr || copy == nullptr) {
        std::free(copy);
        if (grown != nullptr)
            counters[category] = grown;
        return;
    }
    counters[category] = grown;
    grown[entries[category]++] = Counter{copy, static_cast<uint32_t>(n), static_cast<uint32_t>(n), 0};
}
constexpr int USED_ITEMS = 14;
} // namespace

void increment_used_item_counter(const char *name, int quantity) { increment_counter(USED_ITEMS, name, quantity); }

// TODO(character): the other counters fed by server texts and the harvesting flag.
void counters_set_product_info(const char *, int) {}
void increment_critfail_counter(const char *) {}
void increment_spell_counter(int) {}
void increment_harvest_counter(int) {}
char last_spell_name[60] = "";
void counters_set_spell_name(int, const char *name, int len)
{
    if (name != nullptr && len >= 0)
        safe_snprintf(last_spell_name, sizeof last_spell_name, "%.*s", len, name);
}
void clear_now_harvesting() {}

// TODO(character): the session's counters of the category (all categories for none) are printed; until
// then the category is read and nothing is printed.
void print_session_counters(const char *) {}

int command_session_counters(char *text, int len)
{
    while (len > 0 && *text == ' ') {
        ++text;
        --len;
    }
    print_session_counters(std::string(text, static_cast<size_t>(std::max(len, 0))).c_str());
    return 1;
}

void init_counters() { add_command(cmd_session_counters, command_session_counters); }

int fill_counters_win(int window) { return window; }

void increment_alchemy_counter() {}
void increment_crafting_counter() {}
void increment_engineering_counter() {}
void increment_tailoring_counter() {}
void increment_potions_counter() {}
void increment_manufacturing_counter() {}
void increment_summon_manu_counter() {}
