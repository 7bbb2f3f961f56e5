// game/consolewin.h: the console root window: the whole display buffer over the console picture, the input
// line below (or above) it and an optional scroll bar, with the HUD around it. What it shows (its line
// count and scroll-back) is the chat's console view (chat/console_view.h).
#pragma once
#include "chat/console_view.h"
#include "ui/font.h"   // font_cat

#include <cstdint>

struct window_info;

extern int console_out_id;        // 40: the text field
extern int console_scrollbar_id;  // 42
extern int hud_init_on_resize;

int create_console_root_window(int width, int height);
void init_console_window();                // follows the input field's height
void toggle_console_scrollbar(int *var);   // the option's change handler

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

// Option variable registered by options/qdconfig.
extern int console_scrollbar_enabled;
