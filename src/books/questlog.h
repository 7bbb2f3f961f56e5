// books/questlog.h: the quest log and quest list.
#pragma once
#include <cstdint>

// Option bits: 0 no automatic opening, 1 completed quests hidden, 2 list left of the entries.
unsigned get_options_questlog();
void set_options_questlog(unsigned options);
void read_options_questlog(const char *section);
void write_options_questlog(const char *section);
void unload_questlog();

// TODO(books): the quest log entries of the server; until then none is kept.
int waiting_for_questlog_entry();
void clear_waiting_for_questlog_entry();
void add_questlog(char *text, int len);
void set_next_quest_entry_id(uint16_t id);
void set_quest_title(const char *data, int len);
void set_quest_finished(uint16_t id);
void load_questlog();

// A row highlight: a vertical gradient over the rectangle in one of three schemes (0 the row under the
// pointer, 1 the selected row, 2 the selected row of something running).
void draw_highlight(int x, int y, int width, int height, int scheme);
