#include "ui/context_menu.h"

// TODO(ui): menus, their lines, check-box lines bound to options and their drawing. Until then no menu
// is ever created or open.

namespace {
constexpr size_t no_menu = static_cast<size_t>(-1);
}

void cm_post_show_check(int) {}
size_t cm_create(const char *, cm_handler) { return no_menu; }
int cm_set(size_t, const char *, cm_handler) { return 0; }
int cm_add(size_t, const char *, cm_handler) { return 0; }
int cm_bool_line(size_t, size_t, int *, const char *) { return 0; }
int cm_grey_line(size_t, size_t, int) { return 0; }
int cm_set_colour(size_t, int, float, float, float) { return 0; }
int cm_set_data(size_t, void *) { return 0; }
void *cm_get_data(size_t) { return nullptr; }
int cm_show_direct(size_t, int, int) { return 0; }
