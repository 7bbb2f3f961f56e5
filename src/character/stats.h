// character/stats.h: the character's statistics, session statistics, floating messages and the plain
// display switches kept in the client state.
#pragma once
#include <cstdint>

#include "actors/actor_banner.h"

struct actor;

extern int floating_counter_flags, always_show_astro_details, lock_skills_selection, start_mini_spells;
// The banner switches live with the banner, which draws them (actors/actor_banner.h).

// TODO(character): every attribute, skill and experience of HERE_YOUR_STATS; until then the fields the
// banner reads, all zero.
struct attrib_pair {
    int16_t base;
    int16_t cur;
};
struct player_attribs {
    attrib_pair ethereal_points;
    int8_t food_level;
};
extern player_attribs your_info;

// TODO(character): floating messages are not drawn yet, and no experience is counted.
void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b, int duration);
void drawactor_floatingmessages(int actor_id, actor *a, float height);

void init_attribf();   // binds the console's "exp"
int command_show_exp(char *text, int len);   // every skill's level and experience; 1
void init_statsinfo_array();
void init_floating_messages();
void cleanup_floating_messages();
void free_astro_buffer();

// Option variables registered by options/qdconfig. The actors read floatingmessages_enabled, so it lives in
// actors/actors.h.
extern int exp_log_threshold;

// TODO(character): the stats messages; until then they change nothing.
void get_the_stats(const unsigned char *stats, int len);
void get_partial_stat(unsigned char name, int value);
int fill_stats_win(int window);   // the statistics tab; returns the window
