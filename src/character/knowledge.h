// character/knowledge.h: the knowledge list (names from "knowledge.lst", known flags from the server), the
// description last asked about, research progress with its rate and time estimate, and the knowledge tab of
// the statistics window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/signal.h"

// One knowledge of the table indexed by knowledge id.
struct knowledge_entry {
    unsigned char present;      // the character knows it
    unsigned char mouse_over;   // the pointer is over it in the knowledge tab
    char name[40];
    unsigned char has_book;     // a readable book exists for it (set by the book collection)
};
constexpr int KNOWLEDGE_LIST_SIZE = 1024;
extern knowledge_entry knowledge_list[KNOWLEDGE_LIST_SIZE];

constexpr int KNOWLEDGE_TEXT_SIZE = 400;
constexpr int KNOWLEDGE_HIGHLIGHT_SIZE = 40;

// The module's state; `knowledge = {}` starts it afresh. The research values themselves live in your_info.
struct knowledge_state {
    int knowledge_count = 0;   // names read from the list file
    char raw_knowledge_string[KNOWLEDGE_TEXT_SIZE] = {};
    int rewrap_knowledge_now = 0;
    int selected_book = -1;   // the entry last clicked in the tab
    int knowledge_book_id = 0;
    char highlight_string[KNOWLEDGE_HIGHLIGHT_SIZE] = {};
    // Compared as unsigned 32-bit values with the completed points; -1 until the first update.
    int64_t last_research_completed = -1;
    float research_rate = -1.0f;   // minutes per research point; negative while unknown
    int waiting_for_true_knowledge_info = 0;   // a "#research" request is out
    int last_checked_book = -1;
};
extern knowledge_state knowledge;

// Clears the table and reads the names of the chosen language's (else English) "knowledge.lst", one per
// line; lines past the table's end are left out with a warning.
void load_knowledge_list();

// GET_KNOWLEDGE_LIST: bit b of byte i is knowledge 8 i + b; only the first 128 bytes count.
void get_knowledge_list(int size, const unsigned char *list);
void get_new_knowledge(int idx);                               // GET_NEW_KNOWLEDGE
void set_knowledge_string(const unsigned char *text, int len);   // GET_KNOWLEDGE_TEXT
// After the records of a partial stats message.
void update_research_rate();
// After a full stats message: asks the server for the research points while something is researched.
void request_true_knowledge_info();
// A server text beginning "You are researching ": 1 when it answers our own request (not to be shown).
int get_true_knowledge_info(const char *text);
// Takes that text from the chat, binds the console's "#knowledge" and "#know" and gives the item
// descriptions their knowledge tag.
void init_knowledge();
// The knowledge tab's book button: the book of the id asked to open, then, after the tab is drawn, its
// window raised over the tab. The books subscribe.
extern quenvar_dovri::event_signal<int> knowledge_book_asked;
extern quenvar_dovri::event_signal<> knowledge_book_raise_asked;
// "#knowledge" [-read|-unread|-total] [text]: the knowledge entries whose names hold the text, with the
// count of those read; always 1.
int knowledge_command(char *text, int len);

// The text added to the description of an item that teaches knowledge id: " (read)", " (reading)" or
// " (unread)"; empty above 1023.
const char *get_knowledge_state_tag(int id);
int get_researching();   // the knowledge researched; 1024 and above when none
int is_researching();
float get_research_fraction();
void get_research_eta_str(char *buffer, size_t size);

// Calls `visit` for each named entry in order, for the console's knowledge search.
void for_each_knowledge(void (*visit)(const char *name, int known, int researched, void *arg), void *arg);

// The knowledge tab of the statistics window, built in the given window. Returns the window.
int fill_knowledge_win(int window);

// Says once per researched id when the client has no name for it.
void check_book_known();
