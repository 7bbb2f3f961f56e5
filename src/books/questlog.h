// books/questlog.h: the quest log: the NPC texts filed as entries (with their NPC and quest), the log file,
// the window's filter with the list of shown entries, the selected entries and the NPC selection.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "books/quest_list.h"
#include "core/signal.h"

class Quest_Entry {
public:
    static constexpr unsigned char NPC_NAME_COLOUR = 138;
    static const std::string npc_spacer;
    static int content_width;
    static float content_zoom;
    static const std::vector<std::string> &deleted_line();

    void set(const std::string &text);                           // a file line: old quest prefix, NPC prefix
    void set(const std::string &text, const std::string &npc_name);
    void set_lines(const std::string &text);
    void rewrap_lines();
    void update_displayed_npc_name();
    const std::vector<std::string> &get_lines() const { return deleted ? deleted_line() : lines; }
    std::string text() const;                                    // the lines joined, the whole entry text
    bool contains_string(const char *needle) const;
    void save(std::ostream &out) const;

    bool deleted = false;
    std::vector<std::string> lines;
    std::string npc;
    std::string displayed_npc_name;
    uint16_t quest_id = Quest::UNSET_ID;
    uint16_t text_sum = 0;
};

class Questlog_Container {
public:
    void load(const std::string &log_file_name, const std::string &old_file_name);
    void save();
    void add_entry(const char *text, int length);   // a server text, filed under the NPC talking
    void add_line(const std::string &text, const std::string &npc_name);
    // Inserts an entry typed by the player before index position.
    void insert_by_hand(size_t position, const std::string &text, const std::string &npc_name);
    void rebuild_active_entries(size_t goto_index);
    void show_all_entries();
    void delete_duplicates();

    std::string file_name;
    bool need_to_save = false;
    bool read_refused = false;   // the file is there but was not read: it is never saved over
};

class NPC_Filter {
public:
    void set(const std::string &name);
    std::map<std::string, int> selection;   // 1 switched on, 0 off
};

enum questlog_filter : int { QLFLT_NONE = 0, QLFLT_QUEST = 1, QLFLT_NPC = 2, QLFLT_SEL = 3 };

extern Questlog_Container questlog_container;
extern std::vector<Quest_Entry> quest_entries;
extern int active_filter;
extern std::vector<size_t> active_entries;
extern std::set<size_t> selected_entries;
extern NPC_Filter npc_filter;

// An entry from the server was written to the log file (the quest-log icon flashes).
extern quenvar_dovri::event_signal<> questlog_entry_filed;

int is_color(unsigned char c);

// Option bits: 0 no automatic opening, 1 completed quests hidden, 2 list left of the entries.
unsigned get_options_questlog();
void set_options_questlog(unsigned options);
void read_options_questlog(const char *section);
void write_options_questlog(const char *section);

void load_questlog();     // after the log-in: the character's list and log
void unload_questlog();   // saves the log and the list when they changed

int waiting_for_questlog_entry();
void clear_waiting_for_questlog_entry();
void add_questlog(char *text, int len);
void set_next_quest_entry_id(uint16_t id);
void set_quest_title(const char *data, int len);
void set_quest_finished(uint16_t id);

