// books/rules.h: the rules of the game, read from the language's "rules.xml" into a table of titles,
// numbered rules and info paragraphs, and the display list through which both views show them (the help
// window's "Rules" tab here, the full-screen window that must be accepted in game/rules_root.h): each
// entry wrapped for the view's width, coloured by kind and state, its long text shown on a click, the
// rules that the server names marked and scrolled to. Main thread only, except the countdown.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct window_info;

enum rule_kind : int { RULE_END = -1, RULE_TITLE = 0, RULE_RULE = 1, RULE_INFO = 2 };
constexpr int MAX_RULES = 40;

struct rule_entry {
    std::string short_text, long_text;   // ISO-8859-1
    bool has_short = false, has_long = false;
    int kind = RULE_TITLE;
};

// One entry of the display list, which ends with an entry of kind RULE_END.
struct interface_rule {
    int kind = RULE_END;
    int show_long = 0;
    int mouse_over = 0;
    int highlight = 0;
    int x_start = 0, y_start = 0, x_end = 0, y_end = 0;   // the short text's box as last drawn
    std::string short_text;   // wrapped; a rule's begins with its number
    int short_lines = 0, prefix_width = 0, short_width = 0;
    std::string long_text;    // wrapped; empty when the entry has none
    bool has_long = false;
    int long_lines = 0;
    int y_offset = 0;         // the entry's top in the scrolled list
};

struct rules_state {
    std::vector<rule_entry> rules;                // at most MAX_RULES, in file order
    std::vector<interface_rule> display_rules;    // empty until a view builds it
    int virt_win_offset = 0;                      // the scroll position in pixels
    int recalc_virt_win_len = 1;
    int set_rule_offset = -1;                     // the display-list index to scroll to, -1 for none
    int read_all_rules = 0;                       // the end of the list has been drawn
    int built_width = -1;                         // what the display list was wrapped for
    float built_zoom = 0.0f;
    int rules_win = -1;                           // the help window's tab
    int rules_scroll_id = 0;
    int rules_root_scroll_id = -1;                // the full-screen window's scroll bar, -1 before it exists
    // Why the rules file that read_rules found could not be read ("languages/en/rules.xml could not be
    // read: line 3: ..."); empty when it found none or read one.
    std::string read_error;
};
extern rules_state rules;

extern int rules_root_win;   // the full-screen window, -1 while there is none
extern int has_accepted;     // kept in the client state
// The full-screen window's countdown in half-seconds; the half-second timer counts it down on its own thread.
extern std::atomic<int> countdown;

int read_rules();   // 1 when at least one entry was read; 0 (logged) otherwise
void cleanup_rules();

// A new display list for the width and zoom; the caller stores it.
std::vector<interface_rule> get_interface_rules(int width, float zoom);
// Builds and stores the display list (clearing marks and the scroll position) for a view.
void rebuild_display_rules(int width, float zoom);
bool display_rules_built_for(int width, float zoom);
// Lays out and draws the visible part of the list in the current window.
void draw_rules(std::vector<interface_rule> &list, int x0, int top, float zoom, int right, int bottom);
// Marks the rules of the numbers (one byte each) and scrolls to the first on the next draw.
void highlight_rules(const unsigned char *numbers, int count);

// The hit tests and scrolling that both views use, with the view's scroll bar and height.
void rules_mouseover(int mx, int my, int height);
int rules_click(int window_id, int scroll_id, int mx, int my, uint32_t flags, int height);
void rules_scrolled(int window_id, int scroll_id);

// The help window's "Rules" tab.
void fill_rules_window(int window);
// The tab's list as the tab wraps it (kept marks are lost only when the width differs).
void prepare_rules_tab();
