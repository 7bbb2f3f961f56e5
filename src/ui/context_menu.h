// ui/context_menu.h: context menus built from newline-separated lines.
#pragma once
#include <cstddef>

struct window_info;

using cm_handler = int (*)(window_info *win, int widget_id, int mx, int my, int option);

void cm_post_show_check(int force);   // after user input: hides the open menu unless it must stay open
size_t cm_create(const char *lines, cm_handler handler);
int cm_set(size_t menu, const char *lines, cm_handler handler);
int cm_add(size_t menu, const char *lines, cm_handler handler);
int cm_bool_line(size_t menu, size_t line, int *variable, const char *option_name);
int cm_grey_line(size_t menu, size_t line, int grey);
int cm_set_colour(size_t menu, int which, float r, float g, float b);
int cm_set_data(size_t menu, void *data);
void *cm_get_data(size_t menu);
int cm_show_direct(size_t menu, int window, int parent);
