// chat/consolewin.h: the console root window: the whole display buffer over the console picture, the input
// line below (or above) it and an optional scroll bar; its line count and scroll-back.
#pragma once
#include "ui/font.h"   // font_cat

#include <cstdint>

struct text_message;
struct window_info;

constexpr int CONSOLE_MAX_SCROLL_BACK = 5000;   // the display buffer's lines

extern int console_out_id;        // 40: the text field
extern int console_scrollbar_id;  // 42
extern int locked_to_console;     // the console and map keys stay in the console (no map could be loaded)
extern int hud_init_on_resize;

int create_console_root_window(int width, int height);
void toggle_console_scrollbar(int *var);   // the option's change handler
void clear_console();                      // after the display buffer was cleared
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

// Window handlers.
int display_console_handler(window_info *win);
int keypress_console_handler(window_info *win, int mx, int my, uint32_t key, uint32_t unicode, uint16_t key_mod);
int resize_console_handler(window_info *win, int width, int height);
int click_console_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_console_handler(window_info *win, int mx, int my);
int show_console_handler(window_info *win);
int ui_scale_console_handler(window_info *win);
int destroy_console_handler(window_info *win);
int change_console_font_handler(window_info *win, font_cat category);

// Option variables registered by options/qdconfig.
extern int console_scrollbar_enabled;
extern int console_input_at_top;

// What the console window asks of the game window and the HUD above it. The client's top fills this at
// start-up (app/hooks.cpp); until then there is no HUD to draw and no game window to go back to.
struct consolewin_hook_table {
    void (*draw_console_pic)();     // the console background over the window
    void (*draw_hud_interface)(window_info *win);
    void (*display_handling_common)(window_info *win);
    int (*keypress_root_common)(uint32_t key, uint32_t unicode, uint16_t key_mod);   // 1 when taken
    int (*text_input_handler)(uint32_t key, uint32_t unicode, uint16_t key_mod);     // typed text to the input line
    int (*switch_to_game_map)(int mark_filter);   // 1 when the map view opened (with the mark filter on)
    void (*return_to_gamewin)();
    int (*hud_click)(window_info *win, int mx, int my, uint32_t flags);   // 1 when taken
    int (*mouse_over_hud)(window_info *win, int mx, int my);
    void (*init_hud_interface)();
    void (*on_show)();              // the book window closes
};
extern consolewin_hook_table consolewin_hooks;
