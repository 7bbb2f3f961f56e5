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
