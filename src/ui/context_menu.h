// ui/context_menu.h: context menus. Small pop-up lists of lines that a right click on a window, on a
// rectangle of it, on a widget or on a title bar opens, or that code opens directly; a left click picks a
// line. Lines may be check boxes bound to an int or to a boolean option, may be greyed out, and "--" is a
// separator. All menus live in one registry and are known by small ids; one window, "Context Menu", shows
// the open menu, so at most one is open. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct window_info;

constexpr size_t CM_INIT_VALUE = static_cast<size_t>(-1);   // no menu

// Called with the chosen line; mx, my are where the menu opened, relative to the parent's client area.
// Non-zero accepts the choice.
using cm_handler = int (*)(window_info *win, int widget_id, int mx, int my, int option);
// Called just before the menu shows, to grey, rename or re-bind lines.
using cm_pre_show_handler = void (*)(window_info *win, int widget_id, int mx, int my, window_info *cm_win);

enum CM_COLOUR_NAME : int { CM_HIGHLIGHT_TOP = 0, CM_HIGHLIGHT_BOTTOM = 1, CM_TEXT = 2, CM_GREY = 3 };

// Menus. A bad id (out of range or free) gives 0 (null, false) and changes nothing.
size_t cm_create(const char *lines, cm_handler handler);   // lines separated by newlines; empty ones dropped
int cm_add(size_t menu, const char *lines, cm_handler handler);   // the handler replaces the old when given
int cm_set(size_t menu, const char *lines, cm_handler handler);   // replaces the lines and the handler
int cm_destroy(size_t menu);
bool cm_valid(size_t menu);
int cm_bool_line(size_t menu, size_t line, int *variable, const char *option_name);
int cm_grey_line(size_t menu, size_t line, int grey);
int cm_set_colour(size_t menu, int colour_name, float r, float g, float b);
int cm_set_sizes(size_t menu, int border, int text_border, int line_sep, float zoom);
int cm_set_pre_show_handler(size_t menu, cm_pre_show_handler handler);
int cm_set_data(size_t menu, void *data);
void *cm_get_data(size_t menu);

// Bindings.
int cm_add_window(size_t menu, int window_id);   // a window keeps its first whole-window menu
int cm_add_region(size_t menu, int window_id, int x, int y, int width, int height);
int cm_add_widget(size_t menu, int window_id, int widget_id);
int cm_remove_window(int window_id);
int cm_remove_regions(int window_id);
int cm_remove_widget(int window_id, int widget_id);

// Showing. Click dispatch asks cm_pre_show_check first, then cm_show_if_active for each window it visits,
// and cm_post_show_check(0) when done; input that is not a click closes the menu with cm_post_show_check(1).
int cm_show_direct(size_t menu, int parent_window, int widget_id);
int cm_show_if_active(int window_id);        // 1 when a menu was opened (or an open one closed)
uint32_t cm_pre_show_check(uint32_t click_flags);   // CLICK_RIGHT when the click may open a menu, else 0
void cm_post_show_check(int force);          // closes the menu unless this click opened it
size_t cm_window_shown();                    // the open menu, CM_INIT_VALUE for none
int cm_move(int x, int y);                   // only between opening a menu and the end of that click
int cm_get_size(int *width, int *height);    // likewise
void cm_showinfo();                          // the diagnostic listing, on standard output
