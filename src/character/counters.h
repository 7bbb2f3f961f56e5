// character/counters.h: counts of what happened to the player in fifteen categories, each entry with a
// count for this session and a total kept across sessions in the per-character file; the feeds from
// server texts and messages, deaths, experience, spells and the inventory; and the counters tab.
#pragma once
#include "options/user_file_records.h"   // Counter

#include <cstdint>
#include <string>

constexpr int NUM_COUNTERS = 15;

// The categories' ids, 1-based; the arrays below are indexed by id - 1.
enum counter_category : int {
    KILLS = 1, DEATHS, HARVESTS, ALCHEMY, CRAFTING, MANUFACTURING, POTIONS, SPELLS, SUMMONS, ENGINEERING,
    BREAKAGES, MISC_EVENTS, TAILORING, CRIT_FAILS, USED_ITEMS,
};

extern const char *cat_str[NUM_COUNTERS];
extern Counter *counters[NUM_COUNTERS];
extern int entries[NUM_COUNTERS];
extern int sort_by[NUM_COUNTERS];   // 0 unsorted, +-1 name, +-2 session count, +-3 total; negative: descending

constexpr int SPELL_NAME_CACHE_SIZE = 256;   // spell ids arrive as bytes
constexpr int COUNTED_NAME_MAX = 100;

// The module's state but for the lists; `counters_state = {}` starts it afresh.
struct counters_module {
    int counters_initialized = 0;   // the logged-in character's counters are loaded
    std::string search_str[14];      // the event texts with the player's name filled in
    std::string spell_names[SPELL_NAME_CACHE_SIZE];
    int requested_spell_id = -1;   // asked of the server for counting
    char product_name[128] = {};
    int product_count = 0;
    uint32_t misc_event_time = 0;   // SDL ticks of the last harvesting event
    int killed_by_player = 0;       // the server told our death by name
    int last_selected_counter_id = 1;   // the counters tab's category last drawn; -1 asks for a refresh
    // The fixed-layout file could not be read to its end: saving over it would keep only what was read, so
    // it is left alone until the player mends or removes it.
    int dat_unreadable = 0;
};
extern counters_module counters_state;

struct actor;
struct locked_list_token;
// An actor's health reached 0: a death of ours or a kill. The actors list is held.
void increment_death_counter(actor *a, locked_list_token *token);
// Every death the actors tell of and every kill or death text of the server is counted; a harvest start
// is a harvesting event for the accidents.
void init_death_counter();

// Binds the console's "session_counters" and listens to the server texts that feed the counters.
void init_counters();
int command_session_counters(char *text, int len);   // 1
void print_session_counters(const char *category);   // empty: all categories with session counts
void load_counters();
void flush_counters();
void cleanup_counters();

// Option variables registered by options/qdconfig.
extern int floating_session_counters;

// Adds n to the category's entry of (name, extra) -- names compare without regard to case -- or a new one.
// Names empty or longer than 100 characters are not counted.
void increment_counter(int id, const char *name, int n, int extra);
void decrement_counter(int id, const char *name, int n, int extra);
void reset_session_counters();

// The server's texts: "You killed X" / "You were killed by X" (1 when it was one), a summon line, and every
// line for the breakages, gold and events.
int is_death_message(const char *text);
void increment_summon_counter(const char *text);
void catch_counters_text(const char *text);

void counters_set_product_info(const char *name, int quantity);
void increment_critfail_counter(const char *name);
void increment_spell_counter(int spell_id);
void increment_used_item_counter(const char *name, int quantity);   // Used Items[name] += quantity
void increment_harvest_counter(int quantity);                       // Harvests[harvest_name] += quantity
void decrement_harvest_counter(int quantity);
// The name of the spell last counted, for "show_spell"; empty when none is known. A SPELL_CAST answer
// clears it.
extern char last_spell_name[60];
// A spell's name arrived: cached, given to the unnamed entry of the spell and counted when asked for.
void counters_set_spell_name(int spell_id, const char *name, int len);
// The harvesting flag and name of chat/text.h's `harvest`, which the server's texts set.
int now_harvesting();
void set_now_harvesting();
void clear_now_harvesting();
void set_harvest_name(const char *name);

// The experience of the matching skill changed: the product just made is counted.
void increment_alchemy_counter();
void increment_crafting_counter();
void increment_engineering_counter();
void increment_tailoring_counter();
void increment_potions_counter();
void increment_manufacturing_counter();
void increment_summon_manu_counter();

// ---- The counters tab and printing ----

// The counters tab of the statistics window, built in the given window. Returns the window.
int fill_counters_win(int window);
// "%s:" and one line per entry into the chat: totals, or with_session the entries counted this session.
void print_category(int id, int with_session);
// The order of the category being sorted (sort_by of `id`): <0, 0, >0 as a goes before, with or after b.
int sort_counter_func(int id, const Counter &a, const Counter &b);
void sort_category(int id);
