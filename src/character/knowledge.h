// character/knowledge.h: the knowledge list.
#pragma once

void load_knowledge_list();

// TODO(character): the knowledge messages and research; until then they change nothing.
void get_knowledge_list(int size, const unsigned char *list);
void get_new_knowledge(int idx);
void set_knowledge_string(const unsigned char *text, int len);
void update_research_rate();
void request_true_knowledge_info();
