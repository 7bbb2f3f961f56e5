#include "character/knowledge.h"

// TODO(character): the knowledge list and window.

knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE] = {};

void load_knowledge_list() {}

void get_knowledge_list(int, const unsigned char *) {}
void get_new_knowledge(int) {}
void set_knowledge_string(const unsigned char *, int) {}
void update_research_rate() {}
void request_true_knowledge_info() {}

int fill_knowledge_win(int window) { return window; }
