#include "character/stats.h"

#include "chat/console.h"

// TODO(character): statistics, session statistics, floating messages and the astrology buffer.

int floating_counter_flags = 0, always_show_astro_details = 0, lock_skills_selection = 0, start_mini_spells = 0;

player_attribs your_info = {};

void add_floating_message(int, const char *, int, float, float, float, int) {}
void drawactor_floatingmessages(int, actor *, float) {}

// TODO(character): "#exp" prints every skill's level and experience; until then it prints nothing.
int command_show_exp(char *, int) { return 1; }

void init_attribf() { add_command("exp", command_show_exp); }
void init_statsinfo_array() {}
void init_floating_messages() {}
void cleanup_floating_messages() {}
void free_astro_buffer() {}

// Option variables; registration sets them to their defaults again.
int exp_log_threshold = 5000;

void get_the_stats(const unsigned char *, int) {}
void get_partial_stat(unsigned char, int) {}
int fill_stats_win(int window) { return window; }
