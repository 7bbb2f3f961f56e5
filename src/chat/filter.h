// chat/filter.h: the ignore list and the text filters.
#pragma once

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
