// commands/user_menus.h: user-defined menus.
#pragma once

void get_options_user_menus(unsigned *x, unsigned *y, unsigned *options);
void set_options_user_menus(unsigned x, unsigned y, unsigned options);
void read_options_user_menus(const char *section);
void write_options_user_menus(const char *section);
void destroy_user_menus();
void toggle_user_menus(int *enable);

// Option variables registered by options/qdconfig.
extern int enable_user_menus;
