// game/langsel.h: the language-selection window of the first start: "languages/langsel.xml" read into a
// list of languages shown by their own names in a small window over a full-screen root window; the chosen
// one is confirmed with a button whose caption and note come from it. A language other than the running one
// restarts the client in it; the same one goes on to the opening (or the rules) window. A file that cannot
// be used shows its error with Save (go on in the running language) and Quit. Main thread only.
#pragma once
#include <string>
#include <vector>

struct window_info;

struct language_entry {
    std::string code;   // the language's folder
    std::string text;   // its name in the list
    std::string save;   // the confirm button's caption; empty when absent
    std::string note;   // shown under the list; empty when absent
    bool has_save = false;
};

enum langsel_colour : int { LANGSEL_TEXT = 0, LANGSEL_HIGHLIGHT, LANGSEL_CHOSEN, LANGSEL_BUTTONS };

struct langsel_state {
    std::vector<language_entry> langsel_list;   // in file order
    int langsel_default_node = -1;               // index into the list, -1 for none
    int langsel_chosen_node = -1;
    int langsel_selected_node = -1;              // under the mouse this frame
    const char *langsel_list_error = nullptr;
    float langsel_winRGB[4][3] = {{0.0f, 0.25f, 1.0f}, {0.2f, 0.7f, 1.2f}, {0.2f, 1.0f, 1.2f}, {0.77f, 0.57f, 0.39f}};
    int langsel_num_note_lines = 4;
    int langsel_rootwin = -1, langsel_win = -1, langsel_scroll_id = -1;
    int langsel_first_lang_line = 0;
    int resize_langsel_win = 1;
    // The layout kept between frames.
    float font_zoom = 1.0f, text_zoom = 1.0f;
    int line_step = 0, max_width = 0, num_lines = 0, visible_lines = 0, note_height = 0, scroll_width = 0;
    int win_width = 0, win_height = 0;
    int save_button_id = -1, quit_button_id = -1;
    int error_laid_out = 0;
    std::string langsel_save_note_boxed;
    int shown_node = -2;   // the entry whose caption and note are shown; -2 before the first
};
extern langsel_state langsel;

// Reads the list file into the state (the list, the default, the settings); 1 when it can be used, else 0
// with the error kept in langsel_list_error.
int read_langsel_file(const char *file_name);
// Reads "languages/langsel.xml", makes the full-screen root window with the list and shows both; 1.
int display_langsel_win();
// The confirm button's action: ends the window, then restarts in a new language or goes on.
void langsel_save();
