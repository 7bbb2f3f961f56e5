// commands/user_menus.h: user-defined menus.
#pragma once
#include <cstdint>

// Binds the console's "user_menu_wait_time_ms": its number (0 when none) becomes the command queue's
// wait, in milliseconds; 1.
void init_user_menus();
int command_set_user_menu_wait_time_ms(char *text, int len);
void set_command_queue_wait_time_ms(uint32_t ms);

void get_options_user_menus(unsigned *x, unsigned *y, unsigned *options);
void set_options_user_menus(unsigned x, unsigned y, unsigned options);
void read_options_user_menus(const char *section);
void write_options_user_menus(const char *section);
void destroy_user_menus();
void toggle_user_menus(int *enable);

// Option variables registered by options/qdconfig.
extern int enable_user_menus;
