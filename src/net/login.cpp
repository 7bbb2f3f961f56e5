#include "net/login.h"

// TODO(net): the login window, its fields and the saved logins.

int create_login_root_window(int, int) { return -1; }
void init_login_screen() {}
void passmngr_destroy() {}
const char *get_lowercase_username() { return ""; }
const char *get_username() { return active_username_str; }
int passmngr_confirm_pw_change() { return 1; }

// Option variables; registration sets them to their defaults again.
char active_username_str[16] = "";
char active_password_str[16] = "";
int passmngr_enabled = 0;
