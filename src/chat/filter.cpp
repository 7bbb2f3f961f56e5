#include "chat/filter.h"

// TODO(chat): reading and applying the ignore and filter lists.

void load_ignores() {}
void load_filters() {}
int load_filters_list(const char *, char) { return 0; }

// Option variables; registration sets them to their defaults again.
int use_global_filters = 1;
int summoning_filter = 0;
int mixed_message_filter = 0;
int emote_filter = 1;
int use_global_ignores = 1;
int save_ignores = 1;
int caps_filter = 1;

int filter_or_ignore_text(char *, int len, int, uint8_t) { return len; }
void clear_today_is_special_day() {}
void check_glow_perk() {}
