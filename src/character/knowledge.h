// character/knowledge.h: the knowledge list.
#pragma once

// One knowledge of the table indexed by knowledge id.
struct knowledge_entry {
    unsigned char present;      // the character knows it
    unsigned char mouse_over;   // the pointer is over it in the knowledge tab
    char name[40];
    unsigned char has_book;     // a readable book exists for it (set by the book collection)
};
constexpr int KNOWLEDGE_LIST_SIZE = 1024;
extern knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];

void load_knowledge_list();

// TODO(character): the knowledge messages and research; until then they change nothing.
void get_knowledge_list(int size, const unsigned char *list);
void get_new_knowledge(int idx);
void set_knowledge_string(const unsigned char *text, int len);
void update_research_rate();
void request_true_knowledge_info();

// The text added to the description of an item that teaches knowledge id: " (read)", " (reading)" or
// " (unread)"; empty above 1023.
const char *get_knowledge_state_tag(int id);
// TODO(character): research; until then no knowledge is being researched.
extern int researching;
// TODO(character): the knowledge tab of the statistics window; until then it is empty. Returns the window.
int fill_knowledge_win(int window);
