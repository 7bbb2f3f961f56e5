#include "commands/user_menus.h"

// TODO(commands): the user menus, their files, window and command queue. Until then only the window's
// settings are kept.

namespace {
unsigned menus_x = 0, menus_y = 0, menus_options = 0;
}

void get_options_user_menus(unsigned *x, unsigned *y, unsigned *options)
{
    if (x != nullptr)
        *x = menus_x;
    if (y != nullptr)
        *y = menus_y;
    if (options != nullptr)
        *options = menus_options;
}

void set_options_user_menus(unsigned x, unsigned y, unsigned options)
{
    menus_options = (menus_options & ~1u) | (options & 1u);
    if (options & 1u) {
        menus_options = options;
        menus_x = x;
        menus_y = y;
    }
}

void read_options_user_menus(const char *) {}
void write_options_user_menus(const char *) {}
void destroy_user_menus() {}

void toggle_user_menus(int *enable)
{
    // TODO(commands): set_var_unsaved and opening or hiding the window once both exist.
    if (enable != nullptr)
        *enable = !*enable;
}

// Option variables; registration sets them to their defaults again.
int enable_user_menus = 0;
