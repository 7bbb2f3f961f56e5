// net/login.h: the login window, the password manager and the current log-in's name.
#pragma once

int create_login_root_window(int width, int height);
void init_login_screen();
void passmngr_destroy();
const char *get_lowercase_username();
const char *get_username();
// TODO(net): the password manager keeps the pending password; 0 when it did not store it.
int passmngr_confirm_pw_change();

// Option variables registered by options/qdconfig.
extern char active_username_str[16];
extern char active_password_str[16];
extern int passmngr_enabled;
