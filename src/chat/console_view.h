// chat/console_view.h: what the console screen shows of the display buffer: its wrapped line count at the
// text area's width, how many lines the area holds and how far it is scrolled back. The chat counts the
// lines it stores and drops; the console window (game/consolewin.h) lays the area out and draws it.
#pragma once
#include "core/signal.h"

struct text_message;

constexpr int CONSOLE_MAX_SCROLL_BACK = 5000;   // the display buffer's lines

struct console_view_state {
    int text_width = -1;      // the text area's width; -1 before the window exists (no lines are counted)
    int total_lines = 0;      // the display buffer's lines, wrapped at text_width
    int shown_lines = 0;      // the lines the text area holds
    int scroll_up_lines = 0;  // how far the view is scrolled back from the newest line
    int text_changed = 1;     // the window finds its first line again before it draws
};
extern console_view_state console_view;

extern int locked_to_console;     // the console and map keys stay in the console (no map could be loaded)

// The input field's height changed: the console window lays its text area out again.
extern quenvar_dovri::event_signal<> console_input_resized;

void clear_console();                      // after the display buffer was cleared
int count_console_lines();                 // the stored lines wrapped at the view's width
int get_total_nr_lines();                  // the console's wrapped lines
int get_console_text_width();              // -1 before the window exists
int get_nr_console_lines();                // the lines the text area shows
int get_scroll_up_lines();                 // how far the view is scrolled back from the newest line
void update_console_win(text_message *msg);   // counts a stored line, or uncounts a dropped one
int history_grep(const char *text, int len);  // scrolls back to the newest earlier line holding the text; 1
int history_grep_command(char *text, int len);   // the console's "find"

// The view's scroll-back keys and wheel; 1 when the view moved (the arrow keys always give 1).
int console_scroll_line_up();
int console_scroll_line_down();
int console_scroll_page_up(int to_oldest);
int console_scroll_page_down(int to_newest);

// Option variable registered by options/qdconfig.
extern int console_input_at_top;
