// character/stats.h: the character's statistics, session statistics, floating messages and the plain
// display switches kept in the client state.
#pragma once

extern int floating_counter_flags, always_show_astro_details, lock_skills_selection, start_mini_spells;
extern int view_health_bar, view_ether_bar, view_food_bar, view_names, view_hp, view_ether, view_food;

void update_session_distance();   // counts a step each time the player's tile changes
void init_attribf();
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
