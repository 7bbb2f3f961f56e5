// books/questlog_window.h: the quest log window (managed window "quest"): the shown entries with their
// scroll bar, the search, adding an entry by hand and the 24-line command menu.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "chat/notepad_popup.h"

struct window_info;

class Questlog_Window {
public:
    void open();
    void ui_scale_handler(window_info *win);
    void goto_entry(int n);
    // The active list was rebuilt: the scroll bar's length follows it and the view moves to position n.
    void entries_changed(size_t n);
    // The index in quest_entries of the first shown entry, or 0 when the view is past the active list.
    size_t first_entry_index() const;
    // The position in active_entries of the entry drawn at y, the number of active entries for none.
    size_t entry_under(int y) const;
    void search(const char *text);
    void menu_choice(int y, int option);
    void grey_menu_lines(int y);
    std::string copied_entry(size_t position) const;
    void start_adding_entry(int y);
    void add_typed_entry(const char *text);
    void start_search();
    int window_id() const;

    int width = 0, height = 0;
    int spacer = 0;
    int row_pad = 0;
    int help_gap = 0;
    int row_height = 0;
    bool mouse_over = false;
    int scroll_id = 14;
    int pending_popup = -1;
    bool ask_for_text = false;
    int insert_position = 0;
    std::string new_npc_name;
    input_popup popup;
    size_t cm_id = static_cast<size_t>(-1);
    size_t cm_entry = 0;
    unsigned first_entry = 0;
};

struct shown_entry {
    unsigned position;   // in active_entries
    int top, bottom;
};

extern Questlog_Window questlog_window;
extern std::vector<shown_entry> shown_entries;

void display_questlog();   // opens the quest log window (and the quest list window with it)
// The NPC selection gained a name: the NPC list window widens its columns for it.
void npc_list_gained_name();
