// net/login.h: the login window, the password manager and the current log-in's name and password.
#pragma once

extern int login_root_win;   // -1 while the login window does not exist

int create_login_root_window(int width, int height);
void init_login_screen();
void passmngr_destroy();
void passmngr_save_login();   // records the accepted log-in among the saved logins
// TODO(net): the password manager keeps the pending password; 0 when it did not store it.
int passmngr_confirm_pw_change();

// The active user name and password: the 16-byte buffers behind the options "username" and "password",
// changed only through set_username and set_password.
const char *get_username();
const char *get_lowercase_username();
const char *get_password();
void set_username(const char *name);
void set_password(const char *password);
// The form check of the active buffers: 1 when both are acceptable, else 0 with the error text set.
int valid_username_password();
// The login window's error text: with print_err the text follows the error label; a length of 0 or less
// shows the invalid-password text.
void set_login_error(const char *text, int len, int print_err);
const char *get_login_error();

// TODO(net): until the login window exists, the log-in it would send when the player submits it: the
// configured user name and password, once the connection has been started.
void submit_configured_login();

// Option variables registered by options/qdconfig.
extern char active_username_str[16];
extern char active_password_str[16];
extern int passmngr_enabled;
