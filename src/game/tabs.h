// game/tabs.h: the three tabbed information windows -- statistics (stats, knowledge, counters, session),
// help (help, skills, encyclopedia, rules) and info (notepad, URL list) -- with their tab collections,
// sized to their largest panel, and the tab each shows, kept in the client state.
#pragma once

struct tabs_state {
    // The widget id asked for when a collection is made; then the id it was given.
    int tab_stats_collection_id = 16;
    int tab_help_collection_id = 17;
    int tab_info_collection_id = 18;
    // The tab each window shows when it is made (and while it does not exist).
    int tab_stat_selected = 0;
    int tab_help_selected = 0;
    int tab_info_selected = 0;
    // The window's size is recomputed at its next draw.
    int tab_stat_scale_changed = 0;
    int tab_help_scale_changed = 0;
    int tab_info_scale_changed = 0;
};
extern tabs_state tabbed;

// The openers of managed windows 10 (stats), 11 (help) and 8 (info): made on first use at the saved tab,
// else shown and raised.
void display_tab_stats();
void display_tab_help();
void display_tab_info();

// The three selections in one word: statistics in bits 0-3, help in 4-7, info in 8-11.
unsigned get_tab_selected();
void set_tab_selected(unsigned tabs_word);
// The key "selected_tab" of each window's client-state section.
void read_tab_selected();
void write_tab_selected();

