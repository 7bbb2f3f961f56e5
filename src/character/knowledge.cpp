#include "character/knowledge.h"

#include "options/translate.h"

// TODO(character): the knowledge list and window.

knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE] = {};

void load_knowledge_list() {}

void get_knowledge_list(int, const unsigned char *) {}
void get_new_knowledge(int) {}
void set_knowledge_string(const unsigned char *, int) {}
void update_research_rate() {}
void request_true_knowledge_info() {}

int researching = KNOWLEDGE_LIST_SIZE;

const char *get_knowledge_state_tag(int id)
{
    if (id < 0 || id >= KNOWLEDGE_LIST_SIZE)
        return "";
    if (knowledge_list[id].present)
        return knowledge_read_book_tag;
    if (researching < KNOWLEDGE_LIST_SIZE && researching == id)
        return knowledge_reading_book_tag;
    return knowledge_unread_book_tag;
}
int fill_knowledge_win(int window) { return window; }
