// books/questlog.h: the quest log and quest list.
#pragma once

// Option bits: 0 no automatic opening, 1 completed quests hidden, 2 list left of the entries.
unsigned get_options_questlog();
void set_options_questlog(unsigned options);
void read_options_questlog(const char *section);
void write_options_questlog(const char *section);
void unload_questlog();
