#include "books/questlog.h"

// TODO(books): the quest log window and files. Until then only the option bits are kept.

namespace {
unsigned questlog_options = 0;
}

unsigned get_options_questlog() { return questlog_options; }
void set_options_questlog(unsigned options) { questlog_options = options; }
void read_options_questlog(const char *) {}
void write_options_questlog(const char *) {}
void unload_questlog() {}

int waiting_for_questlog_entry() { return 0; }
void clear_waiting_for_questlog_entry() {}
void add_questlog(char *, int) {}
void set_next_quest_entry_id(uint16_t) {}
void set_quest_title(const char *, int) {}
void set_quest_finished(uint16_t) {}
void load_questlog() {}
