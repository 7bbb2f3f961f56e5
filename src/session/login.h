// session/login.h: the login form that the login window shows, the password manager and the current
// log-in's name and password.
#pragma once
#include "options/character_options.h"   // get_lowercase_username
#include "session/passmngr.h"

#include <cstdint>

extern int login_root_win;   // -1 while the login window does not exist

// The options window, which the login and opening windows open over themselves, is the client top's;
// app/hooks.cpp fills this at start-up. Until then it does nothing.
struct login_hook_table {
    void (*toggle_options_window)();   // forced on top while it opens
};
extern login_hook_table login_hooks;

// The login form that the login window (game/login_window.h) shows: its two fields' buffers, which of
// them takes the keys and whether each still holds the program's text (the first edit clears it).
struct login_form_state {
    int username_field_id = 0;
    int password_field_id = 1;
    int passmngr_checkbox_field_id = 2;
    char input_username[16] = "";
    char input_password[16] = "";
    unsigned char username_selected = 1;
    unsigned char password_selected = 0;
    int username_initial = 1;
    int password_initial = 1;
};
extern login_form_state login_form;

// The fields' flags: no keys from the window manager and no border, the blinking cursor only on the
// field being edited.
constexpr uint32_t LOGIN_FIELD_IDLE = 0xA004;
constexpr uint32_t LOGIN_FIELD_EDITING = 0x6004;

int select_username_box();   // 1
int select_password_box();   // 1
int save_passmngr_enabled_change();
void clear_login_error();
// The fields' name and password become the active ones and are sent.
void submit_login_form();
void play_login_sound(const char *name);

// The active user name and password: the 16-byte buffers behind the options "username" and "password",
// changed only through set_username and set_password.
const char *get_username();
const char *get_password();
void set_username(const char *name);
void set_password(const char *password);
// The form check of the active buffers: 1 when both are acceptable, else 0 with the error text set.
int valid_username_password();
// The login window's error text: with print_err the text follows the error label; a length of 0 or less
// shows the invalid-password text.
void set_login_error(const char *text, int len, int print_err);
const char *get_login_error();

// Sends the log-in of the active name and password, connecting first when nothing is connected; while
// the encryption is being set up it waits, and send_pending_login sends it once the connection is ready.
void send_login_info();
void send_pending_login();
void forget_pending_login();      // a new connect drops a waiting log-in
void show_disconnect_on_login();  // the disconnect as the login window's error, while it exists

// What the login window's fields hold and which one takes the keys (0 the user name, 1 the password).
const char *get_login_input_username();
const char *get_login_input_password();
int get_login_selected_field();

// Option variables registered by options/qdconfig.
extern char active_username_str[16];
extern char active_password_str[16];
extern int passmngr_enabled;
// "caps_filter": a name or a line in capitals is lowered, at the log-in as in the chat and over actors.
extern int caps_filter;
