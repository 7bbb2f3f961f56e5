/*
 * Keeps the active user name and password in fixed buffers together with a lower-case copy of the
 * name, tests their form and builds the error text. The setters keep the copy in step with the
 * name, while a failed form check goes through set_login_error, which also plays a sound.
 */
#include "net/login.h"

#include "core/asc.h"
#include "net/connection.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "sound/sound.h"

#include <cstring>

// TODO(net): the login window, its fields and the saved logins.

int login_root_win = -1;

namespace {

char lower_username_str[16] = "";
char login_error_str[520] = "";

void play_login_error()
{
    // A negative index means there is no such sound, and the error then stays silent.
    int index = get_index_for_sound_type_name("Login Error");
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

} // namespace

int create_login_root_window(int, int) { return -1; }

// Feeds the buffers back through their own setters. The active name equals itself and is not
// copied, but the lower-case copy is compared separately and so gets filled from a name that was
// written straight into the buffer.
void init_login_screen()
{
    set_username(active_username_str);
    set_password(active_password_str);
}

void passmngr_destroy() {}
void passmngr_save_login() {}   // TODO(net): the saved logins
int passmngr_confirm_pw_change() { return 1; }

const char *get_username() { return active_username_str; }
const char *get_lowercase_username() { return lower_username_str; }
const char *get_password() { return active_password_str; }

void set_username(const char *name)
{
    if (name == nullptr)
        return;
    if (std::strcmp(name, active_username_str) != 0) {
        safe_strncpy(active_username_str, name, sizeof active_username_str);
        if (passmngr_enabled)
            set_var_unsaved("username", INI_FILE_VAR);
    }
    // A name with capitals differs from the copy each time, so "Bob" is lowered to "bob" again
    // even when the active name is unchanged.
    if (std::strcmp(name, lower_username_str) != 0) {
        safe_strncpy(lower_username_str, name, sizeof lower_username_str);
        my_tolower(lower_username_str);
    }
}

void set_password(const char *password)
{
    if (password != nullptr && std::strcmp(password, active_password_str) != 0)
        safe_strncpy(active_password_str, password, sizeof active_password_str);
}

int valid_username_password()
{
    const char *message = nullptr;
    if (std::strlen(active_username_str) < 3)
        message = error_username_length;
    else if (std::strlen(active_password_str) < 4)
        message = error_password_length;
    // Skipped once a length error is set, so the first error found is the one reported. Blank (32)
    // and "~" (126) both fall just outside the range.
    for (const char *c = active_password_str; message == nullptr && *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 33 || static_cast<unsigned char>(*c) > 125)
            message = error_bad_pass;
    if (message == nullptr)
        return 1;
    set_login_error(message, static_cast<int>(std::strlen(message)), 1);
    return 0;
}

void set_login_error(const char *text, int len, int print_err)
{
    // Without usable text the label is printed whatever print_err says. Elsewhere the precision
    // limits the copy to len bytes.
    if (text == nullptr || len <= 0)
        safe_snprintf(login_error_str, sizeof login_error_str, "%s: %s", reg_error_str, invalid_pass);
    else if (print_err)
        safe_snprintf(login_error_str, sizeof login_error_str, "%s: %.*s", reg_error_str, len, text);
    else
        safe_snprintf(login_error_str, sizeof login_error_str, "%.*s", len, text);
    play_login_error();
}

const char *get_login_error() { return login_error_str; }

void submit_configured_login()
{
    if (active_username_str[0] != '\0' && active_password_str[0] != '\0')
        send_login_info();
}

// Option variables; registration sets them to their defaults again.
char active_username_str[16] = "";
char active_password_str[16] = "";
int passmngr_enabled = 0;
