/*
 * Keeps per-category tallies of what happens to the player, with a session count and a lasting
 * total for each name. Server texts and calls from other modules are turned into a category id, a
 * name and an amount, which increment_counter adds to a growing array per category. load_counters
 * must run first: it builds the player-specific texts to match and reads the saved totals, and
 * flush_counters writes them back. Products and spells take two steps, since their name is set or
 * fetched apart from the event that counts them.
 */
#include "character/counters.h"

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/stats.h"
#include "chat/console.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "session/login.h"
#include "ui/font.h"
#include "items/manufacture.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// The position is the category id minus one. The console matches its argument against these names,
// and the JSON load and save receive them too, so a change here reaches beyond display.
const char *cat_str[NUM_COUNTERS] = {"Kills", "Deaths", "Harvests", "Alchemy", "Crafting",
                                     "Manufacturing", "Potions", "Spells", "Summons", "Engineering",
                                     "Breakages", "Events", "Tailoring", "Crit Fails", "Used Items"};
// counters[id - 1] is a heap array holding entries[id - 1] records; the two must change together.
// Each record owns its name, which cleanup_counters frees.
Counter *counters[NUM_COUNTERS] = {};
int entries[NUM_COUNTERS] = {};
int sort_by[NUM_COUNTERS] = {};
counters_module counters_state;
char last_spell_name[60] = "";

// Option variables; registration sets them to their defaults again.
int floating_session_counters = 0;

namespace {

// The event texts matched at the start of a line (%s: the player's name) and what each counts.
struct event_text {
    const char *format;
    const char *counted;
};
// Positions matter: row 0 goes to found_something, row 1 also reads an amount, and rows 2 to 13
// just count one event. The loops over this table and search_str use the same 14.
const event_text event_texts[14] = {
    {"%s found a", nullptr},
    {"%s was blessed by the Queen of Nature with ", "Blessed by the Queen of Nature"},
    {"A cavern wall collapsed on %s", "A cavern wall collapsed"},
    {"Mother Nature got pissed off at %s", "Mother Nature got pissed off"},
    {"%s was stung by a bee, losing ", "Stung by a bee"},
    {"%s just hit a teleport nexus, ", "Hit a teleport nexus"},
    {"While harvesting, %s upset a radon pouch, ", "Upset a radon pouch"},
    {"%s found Joker and got ", "Gift from Joker"},
    {"%s found Joker and failed to get", "Gift from Joker (lost)"},
    {"%s found 1 Pear.", "Found a Pear"},
    {"While harvesting, %s lit up a match to check the dung level, ", "Explosion while harvesting dung"},
    {"While trying to harvest, the outhouse lid fell on %s, ", "Outhouse lid accident"},
    {"While harvesting some dung, Mother Nature was nearby taking a dump. Unfortunately %s ",
     "Mother Nature taking a dump"},
    {"You just got food poisoned!", "Food poisoned"},
};

bool valid_id(int id)
{
    // Ids run from 1 to NUM_COUNTERS, while the arrays start at 0, hence the id - 1 throughout.
    if (id >= 1 && id <= NUM_COUNTERS)
        return true;
    log_error(__FILE__, __LINE__, "Counter ID %d out of bounds. NUM_COUNTERS %d", id, NUM_COUNTERS);
    return false;
}

bool countable(const char *name)
{
    // Null, empty and overlong names are refused here, so increment_counter and decrement_counter
    // ignore them silently.
    return name != nullptr && name[0] != '\0' && std::strlen(name) <= COUNTED_NAME_MAX;
}

Counter *find_entry(int id, const char *name, int extra)
{
    for (int k = 0; k < entries[id - 1]; ++k) {
        Counter &c = counters[id - 1][k];
        // Case is ignored in the name, but extra must match as well: one name with two extras
        // makes two entries. The id is not checked here, so callers validate it first.
        if (c.name != nullptr && strcasecmp(c.name, name) == 0 && c.extra == static_cast<uint32_t>(extra))
            return &c;
    }
    return nullptr;
}

// A new entry at the end of the category; null when memory ran out.
Counter *append_entry(int id, const char *name, uint32_t session, uint32_t total, uint32_t extra)
{
    const int i = id - 1;
    auto *grown = static_cast<Counter *>(std::realloc(counters[i], sizeof(Counter) * size_t(entries[i] + 1)));
    if (grown == nullptr)
        return nullptr;
    // Stored before the name is copied, because realloc may already have freed the old block. If
    // the copy then fails, the array has a spare slot but entries still counts the valid ones. Any
    // Counter pointer taken earlier may be stale after this.
    counters[i] = grown;
    char *copy = name != nullptr ? strdup(name) : nullptr;
    if (name != nullptr && copy == nullptr)
        return nullptr;
    grown[entries[i]] = Counter{copy, session, total, extra};
    return &grown[entries[i]++];
}

bool starts_nocase(const char *text, const char *start)
{
    return strncasecmp(text, start, std::strlen(start)) == 0;
}

// The unsigned number at the start of text (blanks skipped), or -1.
long number_after(const char *text)
{
    char *end = nullptr;
    while (*text == ' ')
        ++text;
    // A sign is not accepted, so "-5" gives -1, while "  12 coins" gives 12.
    if (*text < '0' || *text > '9')
        return -1;
    const long n = std::strtol(text, &end, 10);
    // The cap keeps the result within an int, to which the callers cast it.
    return std::min(n, 1000000000L);
}

uint32_t now() { return SDL_GetTicks(); }

// ---- The files ----

bool json_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    // A result as long as the buffer or longer means the path was cut, which counts as failure
    // rather than naming another file.
    return safe_snprintf(path, size, "%scounters_%s.json", get_path_config(), user ? user : "") < int(size);
}

bool dat_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    return safe_snprintf(path, size, "%scounters_%s.dat", get_path_config(), user ? user : "") < int(size);
}

uint32_t u32_at(const unsigned char *p)
{
    // Lowest byte first whatever the machine's own order: bytes 2C 01 00 00 give 300. put_u32
    // writes the same order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_u32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Records of: category id u8, name length u8, the name, extra u32, total u32.
void read_binary_file(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr)
        return;
    log_debug(__FILE__, __LINE__, "Open counters file '%s'", path);
    for (;;) {
        unsigned char head[2];
        const size_t got = std::fread(head, 1, 2, f);
        // No bytes at a record's start is the normal end; a single byte is a broken record and
        // falls to the test below.
        if (got == 0)
            break;
        // The length byte is at most 255, so the zeroed 256 bytes always leave a terminator.
        unsigned char name[256] = {};
        unsigned char tail[8];
        // The tests run left to right: the id and length are checked before the name and tail are
        // read. Any failure ends the reading and sets dat_unreadable, which keeps flush_counters
        // from overwriting the file. Records read before it stay in memory.
        if (got < 2 || head[1] == 0 || !valid_id(head[0]) ||
            std::fread(name, 1, head[1], f) != head[1] || std::fread(tail, 1, 8, f) != 8) {
            counters_state.dat_unreadable = 1;
            if (got == 2 && head[1] != 0 && (head[0] < 1 || head[0] > NUM_COUNTERS))
                break;   // logged by valid_id
            log_error(__FILE__, __LINE__, "%s error reading counters\n", "load_counters");
            break;
        }
        if (name[0] == '\0')
            continue;
        log_debug(__FILE__, __LINE__, "Reading counter '%s'", reinterpret_cast<const char *>(name));
        // The tail holds extra first and the total second. The session count starts at 0, as it is
        // not stored.
        append_entry(head[0], reinterpret_cast<const char *>(name), 0, u32_at(tail + 4), u32_at(tail));
    }
    std::fclose(f);
}

void write_binary_file(const char *path)
{
    log_debug(__FILE__, __LINE__, "Open counters file '%s'", path);
    std::string bytes;
    for (int i = 0; i < NUM_COUNTERS; ++i)
        for (int k = 0; k < entries[i]; ++k) {
            const Counter &c = counters[i][k];
            // The length is stored in one byte, so a longer name is cut to 255.
            const size_t len = c.name != nullptr ? std::min<size_t>(std::strlen(c.name), 255) : 0;
            if (len == 0)
                continue;   // a record of no name cannot be read back
            log_debug(__FILE__, __LINE__, "Writing counter '%s'", c.name);
            const unsigned char head[2] = {static_cast<unsigned char>(i + 1), static_cast<unsigned char>(len)};
            unsigned char tail[8];
            put_u32(tail, c.extra);
            put_u32(tail + 4, c.n_total);
            bytes.append(reinterpret_cast<const char *>(head), 2);
            bytes.append(c.name, len);
            bytes.append(reinterpret_cast<const char *>(tail), 8);
        }
    // The records are gathered in memory first, so the file is replaced in one call instead of
    // being written piece by piece.
    if (replace_file_contents(path, bytes) != 0)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s", reg_error_str, cant_open_file, path, std::strerror(errno));
}

void build_search_strings()
{
    // The strings hold the player's name, so they have to be built after the user name is known.
    // For a player "foo", row 0 becomes "foo found a".
    const char *user = get_username();
    for (int i = 0; i < 14; ++i) {
        char text[256];
        safe_snprintf(text, sizeof text, event_texts[i].format, user != nullptr ? user : "");
        counters_state.search_str[i] = text;
    }
}

void count_product(int id)
{
    counters_module &s = counters_state;
    if (countable(s.product_name))
        increment_counter(id, s.product_name, s.product_count, 0);
    // Cleared even when nothing was counted, so one product cannot be counted twice: a second call
    // finds an empty name and does nothing.
    s.product_name[0] = '\0';
    s.product_count = 0;
}

void count_named_spell(int spell_id, const std::string &name)
{
    safe_strncpy(last_spell_name, name.c_str(), sizeof last_spell_name);
    // The spell id goes into extra, which lets counters_set_spell_name find an entry by id when
    // its name is missing.
    increment_counter(SPELLS, name.c_str(), 1, spell_id);
}

// ---- The server's texts ----

// "Your X has been destroyed" or "Your X broke, sorry!": X broke.
void breakage(const char *rest)
{
    for (const char *end : {" has been destroyed", " broke, sorry!"}) {
        const char *at = std::strstr(rest, end);
        if (at == nullptr)
            continue;
        // An empty name is not counted. For "Your sword broke, sorry!" rest is "sword broke,
        // sorry!" and the name becomes "sword".
        if (at > rest)
            increment_counter(BREAKAGES, std::string(rest, static_cast<size_t>(at - rest)).c_str(), 1, 0);
        return;
    }
}

// After the player's name and " found a": the found thing, or the gold of a bag.
void found_something(const char *rest)
{
    // The matched start ends in "a", so "found an emerald" leaves "n emerald"; this skips the "n"
    // and the blank.
    while (*rest != '\0' && *rest != ' ')
        ++rest;   // the end of "a" or "an"
    if (*rest == ' ')
        ++rest;
    // A text with a comma counts only if it is a bag of gold; any other is dropped. "bag of gold,
    // getting 35 coins" adds 35 to the total and 1 to the bags.
    if (std::strchr(rest, ',') != nullptr) {
        static const char bag[] = "bag of gold, getting ";
        if (starts_nocase(rest, bag)) {
            const long gold = number_after(rest + sizeof bag - 1);
            if (gold >= 0) {
                increment_counter(MISC_EVENTS, "Total gold coin from bags", static_cast<int>(gold), 0);
                increment_counter(MISC_EVENTS, "Bag of gold", 1, 0);
            }
        }
        return;
    }
    std::string thing = rest;
    const size_t pity = thing.find(". What a pity ");
    // "ring. What a pity ..." is counted as "ring (lost)", apart from the rings that were kept.
    if (pity != std::string::npos)
        thing = thing.substr(0, pity) + " (lost)";
    increment_counter(MISC_EVENTS, thing.c_str(), 1, 0);
}

// "<start><number><end>": the number, or -1 when the text is not of that form.
long framed_number(const char *text, const char *start, const char *end)
{
    // -2 means the frame does not fit and the caller tries its next row; -1 means it fits but no
    // digit follows the start.
    if (!starts_nocase(text, start) || std::strstr(text, end) == nullptr)
        return -2;
    return number_after(text + std::strlen(start));
}

bool counted_gold_or_exp(const char *text)
{
    struct framed {
        const char *start, *end, *total, *times;
    } const rows[] = {
        {"You found ", " coins.", "Total loose gold coin", "Loose gold coin"},
        {"You gained ", " extra harvesting exp.", "Total extra harvesting exp", "Extra harvesting exp"},
        {"You hurt yourself, and lost ", " HPs.", nullptr, "You hurt yourself"},
    };
    for (const framed &r : rows) {
        const long n = framed_number(text, r.start, r.end);
        if (n == -2)
            continue;
        // A null total, as for lost HPs, means the amount is not summed. The event itself is
        // counted even when no number could be read.
        if (r.total != nullptr && n >= 0)
            increment_counter(MISC_EVENTS, r.total, static_cast<int>(n), 0);
        increment_counter(MISC_EVENTS, r.times, 1, 0);
        return true;
    }
    return false;
}

} // namespace

// ---- The store ----

void increment_counter(int id, const char *name, int n, int extra)
{
    if (!valid_id(id) || !countable(name))
        return;
    // An existing entry grows in both counts; a new one starts with n in both.
    Counter *c = find_entry(id, name, extra);
    if (c != nullptr) {
        c->n_session += static_cast<uint32_t>(n);
        c->n_total += static_cast<uint32_t>(n);
    } else {
        c = append_entry(id, name, static_cast<uint32_t>(n), static_cast<uint32_t>(n), static_cast<uint32_t>(extra));
        if (c == nullptr)
            return;
        counters_state.last_selected_counter_id = -1;
    }
    // Bit id - 1 of floating_counter_flags switches the message for a category: Harvests, id 3,
    // has bit 2, value 4.
    if (floating_session_counters && (static_cast<unsigned>(floating_counter_flags) >> (id - 1) & 1u)) {
        char text[128];
        safe_snprintf(text, sizeof text, "%s: %u", c->name, c->n_session);
        add_floating_message(yourself, text, 1, 0.3f, 0.3f, 1.0f, 1500);
    }
    // The sort comes last, because it may move the records and c points into the array.
    if (sort_by[id - 1] != 0)
        sort_category(id);
}

void decrement_counter(int id, const char *name, int n, int extra)
{
    if (!valid_id(id) || !countable(name))
        return;
    // An entry that does not exist is left uncreated, and no message or sort follows.
    if (Counter *c = find_entry(id, name, extra)) {
        c->n_session -= static_cast<uint32_t>(n);
        c->n_total -= static_cast<uint32_t>(n);
    }
}

void reset_session_counters()
{
    for (int i = 0; i < NUM_COUNTERS; ++i)
        for (int k = 0; k < entries[i]; ++k)
            counters[i][k].n_session = 0;
}

void load_counters()
{
    // A second call saves instead of reading again, so the counts in memory are not replaced by
    // older ones from disk.
    if (counters_state.counters_initialized) {
        flush_counters();
        return;
    }
    // Has to come before the flag is set below, since cleanup_counters clears it.
    cleanup_counters();
    build_search_strings();
    for (std::string &name : counters_state.spell_names)
        name.clear();
    counters_state.requested_spell_id = -1;
    counters_state.counters_initialized = 1;
    counters_state.dat_unreadable = 0;
    char path[QD_PATH_MAX];
    // A JSON result of 0 or more ends the loading. Without JSON files, or when that load fails,
    // the binary file is read.
    if (get_use_json_user_files() && json_path(path, sizeof(path)) &&
        json_load_counters(path, cat_str, entries, NUM_COUNTERS, counters) >= 0)
        return;
    if (dat_path(path, sizeof path))
        read_binary_file(path);
}

void flush_counters()
{
    // Before a load the tables are empty, and saving them would wipe the stored totals.
    if (!counters_state.counters_initialized)
        return;
    char path[QD_PATH_MAX];
    if (get_use_json_user_files()) {
        // A path that does not fit gives -1 and is logged like a failed save; json_save_refused is
        // not logged here.
        const int saved = json_path(path, sizeof(path))
                              ? json_save_counters(path, cat_str, entries, NUM_COUNTERS, counters)
                              : -1;
        if (saved < 0 && saved != json_save_refused)
            log_error(__FILE__, __LINE__, "%s: %s \"%s\"\n", reg_error_str, cant_open_file, path);
        return;
    }
    if (!dat_path(path, sizeof path))
        return;
    // Memory then holds only the records before the broken one, so a write would lose the rest of
    // the file.
    if (counters_state.dat_unreadable) {
        log_error(__FILE__, __LINE__, "Not saving the counters over \"%s\", which could not be read: fix or remove it first",
                  path);
        return;
    }
    write_binary_file(path);
}

void cleanup_counters()
{
    // Nothing is saved here: counts that should last must be flushed first. Zeroed pointers and
    // lengths let the arrays be filled again or cleaned twice.
    for (int i = 0; i < NUM_COUNTERS; ++i) {
        for (int k = 0; k < entries[i]; ++k)
            std::free(counters[i][k].name);
        std::free(counters[i]);
        counters[i] = nullptr;
        entries[i] = 0;
    }
    harvest.harvesting_flag = 0;
    counters_state.counters_initialized = 0;
}

// ---- The feeds ----

int is_death_message(const char *text)
{
    if (text == nullptr)
        return 0;
    static const char killed[] = "You killed ";
    static const char killed_by[] = "You were killed by ";
    if (std::strncmp(text, killed, sizeof killed - 1) == 0) {
        const char *name = text + sizeof killed - 1;
        // A kill counts only if the rest is a single word: "You killed foo" counts foo, "You
        // killed a rat" returns 0. Deaths take the whole rest as the name.
        if (*name == '\0' || std::strchr(name, ' ') != nullptr)
            return 0;
        increment_counter(KILLS, name, 1, 1);
        return 1;
    }
    if (std::strncmp(text, killed_by, sizeof killed_by - 1) == 0) {
        // Set for any such text, even if the name turns out not to be countable.
        counters_state.killed_by_player = 1;
        increment_counter(DEATHS, text + sizeof killed_by - 1, 1, 1);
        return 1;
    }
    return 0;
}

void increment_summon_counter(const char *text)
{
    const char *user = get_username();
    static const char summoned[] = " summoned a ";
    const size_t n = user != nullptr ? std::strlen(user) : 0;
    // The text must start with the player's own name, case included, so other players' summons are
    // not counted. "foo summoned a rat" yields "rat" for the player foo.
    if (text == nullptr || n == 0 || std::strncmp(text, user, n) != 0 ||
        std::strncmp(text + n, summoned, sizeof summoned - 1) != 0)
        return;
    const char *creature = text + n + sizeof summoned - 1;
    remember_new_summoned(creature);
    increment_counter(SUMMONS, creature, 1, 0);
    check_for_recipe_name(creature);
}

void catch_counters_text(const char *text)
{
    counters_module &s = counters_state;
    // Until load_counters has built them the search strings are empty, and an empty start would
    // match every text.
    if (!s.counters_initialized || text == nullptr)
        return;
    // The order decides who gets a text: "Your " lines go to breakage alone, then finds, then
    // framed amounts. Each of these returns, so the event rows below see only what is left.
    if (starts_nocase(text, "Your ")) {
        breakage(text + 5);
        return;
    }
    if (starts_nocase(text, s.search_str[0].c_str())) {
        found_something(text + s.search_str[0].size());
        return;
    }
    if (counted_gold_or_exp(text))
        return;
    if (starts_nocase(text, s.search_str[1].c_str())) {
        increment_counter(MISC_EVENTS, event_texts[1].counted, 1, 0);
        const long exp = number_after(text + s.search_str[1].size());
        // -1 (no number) and 0 are both left out; the blessing itself was already counted above.
        if (exp > 0)
            increment_counter(MISC_EVENTS, "Exp from Queen of Nature blessing", static_cast<int>(exp), 0);
        s.misc_event_time = now();
    }
    for (int i = 2; i < 14; ++i)
        if (starts_nocase(text, s.search_str[i].c_str())) {
            increment_counter(MISC_EVENTS, event_texts[i].counted, 1, 0);
            s.misc_event_time = now();
        }
}

void counters_set_product_info(const char *name, int quantity)
{
    // Has to be called before the count_product call that uses it. A null name is stored as empty,
    // which makes that call count nothing.
    safe_strncpy(counters_state.product_name, name != nullptr ? name : "", sizeof counters_state.product_name);
    counters_state.product_count = quantity;
}

void increment_critfail_counter(const char *name) { increment_counter(CRIT_FAILS, name, 1, 0); }
void increment_used_item_counter(const char *name, int quantity) { increment_counter(USED_ITEMS, name, quantity, 0); }
void increment_harvest_counter(int quantity) { increment_counter(HARVESTS, harvest.harvest_name, quantity, 0); }
void decrement_harvest_counter(int quantity) { decrement_counter(HARVESTS, harvest.harvest_name, quantity, 0); }

void increment_spell_counter(int spell_id)
{
    if (spell_id < 0 || spell_id >= SPELL_NAME_CACHE_SIZE)
        return;
    const std::string &name = counters_state.spell_names[spell_id];
    if (!name.empty()) {
        count_named_spell(spell_id, name);
        return;
    }
    // The name is not known yet, so nothing is counted now. The id is remembered, and
    // counters_set_spell_name counts the cast when the name arrives.
    const unsigned char request[2] = {client_msg::REQUEST_SPELL_TEXT, static_cast<unsigned char>(spell_id)};
    my_tcp_send(request, 2);
    counters_state.requested_spell_id = spell_id;
}

void counters_set_spell_name(int spell_id, const char *name, int len)
{
    if (spell_id < 0 || spell_id >= SPELL_NAME_CACHE_SIZE || name == nullptr || len <= 0)
        return;
    std::string &cached = counters_state.spell_names[spell_id];
    // The first name received for an id stays until load_counters clears the cache.
    if (!cached.empty())
        return;
    // Takes at most 59 bytes, so the name fits last_spell_name with its terminator; len is used
    // because the text need not end in a zero.
    cached.assign(name, static_cast<size_t>(std::min(len, int(sizeof last_spell_name) - 1)));
    // Names an entry that has this id but no name. It must run before the count below, which
    // searches by name and would otherwise append a second entry.
    for (int k = 0; k < entries[SPELLS - 1]; ++k) {
        Counter &c = counters[SPELLS - 1][k];
        if ((c.name == nullptr || c.name[0] == '\0') && c.extra == static_cast<uint32_t>(spell_id)) {
            // Copied before the old name is freed, so a failed copy leaves the entry as it was.
            if (char *copy = strdup(cached.c_str())) {
                std::free(c.name);
                c.name = copy;
            }
            break;
        }
    }
    if (spell_id == counters_state.requested_spell_id) {
        count_named_spell(spell_id, cached);
        counters_state.requested_spell_id = -1;
    }
}

int now_harvesting() { return harvest.harvesting_flag; }
void set_now_harvesting()
{
    harvest.harvesting_flag = 1;
    // Starting a harvest stamps the same time as the harvest events in catch_counters_text.
    counters_state.misc_event_time = now();
}
void clear_now_harvesting() { harvest.harvesting_flag = 0; }
void set_harvest_name(const char *name)
{
    // A null name is stored as empty, and the harvest counters then ignore their calls, as the
    // name is not countable.
    safe_strncpy(harvest.harvest_name, name != nullptr ? name : "", sizeof harvest.harvest_name);
}

// These seven share one pending product from counters_set_product_info; whichever runs first uses
// it up.
void increment_alchemy_counter() { count_product(ALCHEMY); }
void increment_crafting_counter() { count_product(CRAFTING); }
void increment_engineering_counter() { count_product(ENGINEERING); }
void increment_tailoring_counter() { count_product(TAILORING); }
void increment_potions_counter() { count_product(POTIONS); }
void increment_manufacturing_counter() { count_product(MANUFACTURING); }
void increment_summon_manu_counter() { count_product(SUMMONS); }

// ---- The console ----

void print_session_counters(const char *category)
{
    auto has_session = [](int i) {
        for (int k = 0; k < entries[i]; ++k)
            if (counters[i][k].n_session != 0)
                return true;
        return false;
    };
    // No argument prints every category that has session counts. Otherwise the argument is a
    // prefix and the first match ends the search, even with nothing to print: "cr" picks Crafting,
    // never Crit Fails.
    const bool all = category == nullptr || category[0] == '\0';
    for (int i = 0; i < NUM_COUNTERS; ++i) {
        if (!all && !starts_nocase(cat_str[i], category))
            continue;
        if (has_session(i))
            print_category(i + 1, 1);
        if (!all)
            return;
    }
}

int command_session_counters(char *text, int len)
{
    while (len > 0 && *text == ' ') {
        ++text;
        --len;
    }
    // Copies exactly len characters, so the text is not read past its given length; a negative len
    // becomes an empty argument, which prints all.
    print_session_counters(std::string(text, static_cast<size_t>(std::max(len, 0))).c_str());
    return 1;
}

namespace {
// These adapters drop the unused context pointer and give each event a fixed function, which
// unsubscribe can find again.
void counter_line(void *, const char *text) { catch_counters_text(text); }
void summon_line(void *, const char *text) { increment_summon_counter(text); }
void harvest_given_back(void *, int n) { decrement_harvest_counter(n); }
} // namespace

void init_counters()
{
    add_command(cmd_session_counters, command_session_counters);
    // Started twice (the tests do), the texts must still count once.
    counter_text.unsubscribe(counter_line);
    counter_text.subscribe(counter_line);
    summon_text.unsubscribe(summon_line);
    summon_text.subscribe(summon_line);
    harvest_found.unsubscribe(harvest_given_back);
    harvest_found.subscribe(harvest_given_back);
}
