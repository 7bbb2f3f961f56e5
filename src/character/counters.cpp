#include "character/counters.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/character_options.h"
#include "options/json_io.h"

#include <cstdlib>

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

// TODO(character): the counters fed by server texts and the harvesting flag.
void counters_set_product_info(const char *, int) {}
void increment_critfail_counter(const char *) {}
void increment_spell_counter(int) {}
void clear_now_harvesting() {}
