// books/quest_list.h: the quests the character has met: ids, titles, completed flags, the list file, the
// one-at-a-time title requests to the server and the quest the next quest-log entry belongs to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

class Quest {
public:
    static constexpr uint16_t UNSET_ID = 65535;   // no quest; also the "Show all quests" row

    Quest() = default;
    Quest(uint16_t id, bool completed, std::string title) : id(id), completed(completed), title(std::move(title)) {}

    uint16_t id = UNSET_ID;
    bool completed = false;
    std::string title;   // empty until the server named it
};

class Quest_Title_Request {
public:
    explicit Quest_Title_Request(uint16_t id) : id(id) {}
    // Sends GET_QUEST_TITLE once; later calls do nothing.
    void request();

    uint16_t id;
    uint32_t requested_at = 0;
    bool requested = false;
};

// Tells the player once that a quest file that could not be read stays as it is.
void tell_quest_file_kept(const std::string &file_name);

class Quest_List {
public:
    static const char *const _empty_title_replacement;   // what an empty title shows

    // Read once per run: a later call only saves. file_name is the list of the logged-in character.
    void load(const std::string &list_file_name);
    void save();
    void add(uint16_t id);
    void set_completed(uint16_t id, bool flag);
    void set_requested_title(const std::string &title);
    // The oldest request is sent when it is not yet; one unanswered for 5000 ms is dropped.
    void check_title_requests();
    void recalc_num_shown();
    unsigned get_options() const;
    void set_options(unsigned options);
    void read_options(const char *section);
    void write_options(const char *section) const;
    static const std::string &title_shown(const Quest &quest);

    // The quest shown in the next row of the quest list window, walking in id order.
    const Quest *get_next_quest();
    void end_walk() { walking = false; }

    std::map<uint16_t, Quest> quests;
    std::deque<Quest_Title_Request> title_requests;
    bool need_to_save = false;
    bool read_refused = false;   // the file is there but was not read: it is never saved over
    bool unrequested_title_logged = false;   // a title no request waited for is logged once a run
    std::string file_name;
    uint16_t selected_quest_id = Quest::UNSET_ID;
    int no_auto_open = 0, hide_completed = 0, list_left_of_entries = 0;
    uint16_t next_entry_quest_id = Quest::UNSET_ID;   // the quest the next NPC text is filed under
    unsigned num_shown = 0;                         // quests the list window shows, the pseudo-quest included

    // The quest list window.
    uint16_t menu_quest_id = Quest::UNSET_ID;
    int window_id = -1;
    int scroll_id = 0;
    int hover_y = -1;
    bool clicked = false;
    size_t cm_id = static_cast<size_t>(-1);
    int menu_completed = 0;
    int spacer = 0;
    int row_height = 0;

private:
    void send_oldest_if_alone();
    std::map<uint16_t, Quest>::const_iterator walk_at;
    bool walking = false;
};

extern Quest_List questlist;
