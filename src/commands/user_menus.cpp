#include "commands/user_menus.h"

#include "chat/console.h"
#include "options/json_io.h"
#include "options/translate.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

// TODO(commands): the user menus, their files, window and command queue. Until then only the window's
// settings are kept.

namespace {
unsigned menus_x = 0, menus_y = 0, menus_options = 0;
// The flag bits 0 to 5 by their keys; bits 6 to 8 hold the standard-position choice.
const char *const flag_keys[] = {"window_used", "title_on", "border_on", "use_small_font", "include_datadir",
                                 "background_off"};
constexpr unsigned position_choice_shift = 6;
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

void read_options_user_menus(const char *section)
{
    unsigned options = 0;
    for (unsigned bit = 0; bit < std::size(flag_keys); ++bit)
        if (json_cstate_get_bool(section, flag_keys[bit], 0))
            options |= 1u << bit;
    options |= (unsigned(json_cstate_get_int(section, "standard_window_position", 0)) & 7u) << position_choice_shift;
    set_options_user_menus(unsigned(json_cstate_get_int(section, "pos_x", 0)),
                           unsigned(json_cstate_get_int(section, "pos_y", 0)), options);
}

void write_options_user_menus(const char *section)
{
    unsigned x = 0, y = 0, options = 0;
    get_options_user_menus(&x, &y, &options);
    json_cstate_set_int(section, "pos_x", int(x));
    json_cstate_set_int(section, "pos_y", int(y));
    for (unsigned bit = 0; bit < std::size(flag_keys); ++bit)
        json_cstate_set_bool(section, flag_keys[bit], (options >> bit) & 1u);
    json_cstate_set_int(section, "standard_window_position", int((options >> position_choice_shift) & 7u));
}
void destroy_user_menus() {}

void toggle_user_menus(int *enable)
{
    // TODO(commands): set_var_unsaved and opening or hiding the window once both exist.
    if (enable != nullptr)
        *enable = !*enable;
}

// Option variables; registration sets them to their defaults again.
int enable_user_menus = 0;

// TODO(commands): the command queue's wait between user-menu commands; until then the value is read and
// nothing changes.
void set_command_queue_wait_time_ms(uint32_t) {}

int command_set_user_menu_wait_time_ms(char *text, int len)
{
    const std::string argument(text, static_cast<size_t>(std::max(len, 0)));
    set_command_queue_wait_time_ms(static_cast<uint32_t>(std::strtoul(argument.c_str(), nullptr, 10)));
    return 1;
}

void init_user_menus() { add_command(cmd_user_menu_wait_time_ms, command_set_user_menu_wait_time_ms); }
