// character/counters.h: the counters window and its per-character file.
#pragma once
#include "options/user_file_records.h"   // Counter

#include <cstdint>

constexpr int NUM_COUNTERS = 15;

extern const char *cat_str[NUM_COUNTERS];
extern Counter *counters[NUM_COUNTERS];
extern int entries[NUM_COUNTERS];

struct actor;
struct locked_list_token;
// An actor's health reached 0: a death of ours or a kill. The actors list is held.
void increment_death_counter(actor *a, locked_list_token *token);
void init_death_counter();   // every death the actors tell of is counted

// Binds the console's "session_counters": the text after the word (its blanks skipped) names the category.
void init_counters();
int command_session_counters(char *text, int len);   // 1
void print_session_counters(const char *category);   // empty: all categories
void load_counters();
void flush_counters();
void cleanup_counters();

// Option variables registered by options/qdconfig.
extern int floating_session_counters;

// TODO(character): the counters fed by server texts and the harvesting flag.
void counters_set_product_info(const char *name, int quantity);
void increment_critfail_counter(const char *name);
void increment_spell_counter(int spell_id);
void increment_used_item_counter(const char *name, int quantity);   // Used Items[name] += quantity
void increment_harvest_counter(int quantity);                       // Harvests[the harvest name] += quantity
// The name of the spell last cast, for the spell counter and "show_spell"; empty when none is known. A
// SPELL_CAST answer clears it, the server's spell name sets it.
extern char last_spell_name[60];
// TODO(character): the names of the spells counted; until then only last_spell_name is kept.
void counters_set_spell_name(int spell_id, const char *name, int len);
void clear_now_harvesting();

// TODO(character): the counters tab of the statistics window; until then it is empty. Returns the window.
int fill_counters_win(int window);

// The experience of the matching skill changed: the product just made is counted.
// TODO(character): the product counts; until then they count nothing.
void increment_alchemy_counter();
void increment_crafting_counter();
void increment_engineering_counter();
void increment_tailoring_counter();
void increment_potions_counter();
void increment_manufacturing_counter();
void increment_summon_manu_counter();
