// chat/filter.h: the ignore list and the text filters.
#pragma once
#include <cstdint>

void load_ignores();
void load_filters();
int load_filters_list(const char *file_name, char local);

// Option variables registered by options/qdconfig.
extern int use_global_filters;
extern int summoning_filter;
extern int mixed_message_filter;
extern int emote_filter;
extern int use_global_ignores;
extern int save_ignores;
extern int caps_filter;

// Applies the ignore list and filters to a server text line in `text` (a buffer of `size` bytes) and
// picks out the game time and date texts; the new length, or 0 to drop the line.
// TODO(chat): the ignore list, the filters and the time and date texts; until then every line passes.
int filter_or_ignore_text(char *text, int len, int size, uint8_t channel);
void clear_today_is_special_day();   // TODO(chat): the special-day flag, cleared on every connection
void check_glow_perk();              // TODO(chat): the glow perk to be confirmed again at log-in
