/*
 * Keeps the name and password in two places, the login form's buffers and the active buffers, and
 * turns them into one log-in message. Submitting copies the form into the active buffers through
 * the setters; the form check, the error text and the message then work from the active ones. A
 * log-in asked for before the connection is ready leaves only a flag behind, and
 * send_pending_login later builds the message afresh from whatever the active buffers hold then.
 */
#include "session/login.h"

#include "core/asc.h"
#include "net/connection.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "sound/sound.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The setters test its sign: below 0 there is no field to update, so they write the form's buffers
// directly.
int login_root_win = -1;
login_form_state login_form;

login_hook_table login_hooks = {
    .toggle_options_window = [] {},
};

namespace {

// A log-in asked for while the encryption is still being set up; sent once the connection is ready.
bool login_pending = false;

// One buffer for the latest error; each new error overwrites it, and an empty text means there is
// none.
char log_in_error_str[520] = "";

// The program's text becomes the field's content; without the field (its window not made yet) it goes
// straight into the buffer the field will edit.
void set_field_content(int field_id, char *buffer, const char *text)
{
    if (!pword_field_set_content(login_root_win, static_cast<uint32_t>(field_id), text, 16))
        safe_strncpy(buffer, text, 16);
}

} // namespace

void play_login_sound(const char *name)
{
    // A negative index means the name has no sound; the call then passes without one.
    int index = get_index_for_sound_type_name(name);
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

int select_username_box()
{
    // A field still holding the program's text gets no cursor even when it is selected; the cursor
    // needs username_initial to be 0.
    widget_set_flags(login_root_win, static_cast<uint32_t>(login_form.username_field_id), login_form.username_initial ? LOGIN_FIELD_IDLE : LOGIN_FIELD_EDITING);
    widget_set_flags(login_root_win, static_cast<uint32_t>(login_form.password_field_id), LOGIN_FIELD_IDLE);
    login_form.username_selected = 1;
    login_form.password_selected = 0;
    return 1;
}

int select_password_box()
{
    widget_set_flags(login_root_win, static_cast<uint32_t>(login_form.password_field_id), login_form.password_initial ? LOGIN_FIELD_IDLE : LOGIN_FIELD_EDITING);
    widget_set_flags(login_root_win, static_cast<uint32_t>(login_form.username_field_id), LOGIN_FIELD_IDLE);
    login_form.username_selected = 0;
    login_form.password_selected = 1;
    return 1;
}

int save_passmngr_enabled_change()
{
    set_var_unsaved("passmngr_enabled", INI_FILE_VAR);
    return 1;
}

void clear_login_error() { log_in_error_str[0] = '\0'; }

// The old error goes first because sending can set a new one at once. The setters must run before
// send_login_info, which checks and sends the active buffers, not the form's.
void submit_login_form()
{
    clear_login_error();
    set_username(login_form.input_username);
    set_password(login_form.input_password);
    passmngr_destroy_window();
    send_login_info();
}

const char *get_username() { return active_username_str; }
const char *get_password() { return active_password_str; }

// Each copy is compared on its own, so submitting the form's own buffer changes the active name
// without rewriting the field it came from. Null leaves everything as it was.
void set_username(const char *name)
{
    if (name == nullptr)
        return;
    if (std::strcmp(name, active_username_str) != 0) {
        safe_strncpy(active_username_str, name, sizeof active_username_str);
        // The name is marked for saving only while the password manager is on.
        if (passmngr_enabled)
            set_var_unsaved("username", INI_FILE_VAR);
    }
    if (std::strcmp(name, login_form.input_username) != 0) {
        if (login_root_win < 0)
            safe_strncpy(login_form.input_username, name, sizeof login_form.input_username);
        else
            set_field_content(login_form.username_field_id, login_form.input_username, name);
    }
    if (std::strcmp(name, lower_username_str) != 0) {
        safe_strncpy(lower_username_str, name, sizeof lower_username_str);
        my_tolower(lower_username_str);
    }
    // Marks the field's content as the program's text again, so the next edit starts from an empty
    // field.
    login_form.username_initial = 1;
}

void set_password(const char *password)
{
    if (password == nullptr)
        return;
    if (std::strcmp(password, active_password_str) != 0)
        safe_strncpy(active_password_str, password, sizeof active_password_str);
    if (std::strcmp(password, login_form.input_password) != 0) {
        if (login_root_win < 0)
            safe_strncpy(login_form.input_password, password, sizeof login_form.input_password);
        else
            set_field_content(login_form.password_field_id, login_form.input_password, password);
    }
    login_form.password_initial = 1;
}

// The first failed check decides the message, name length before password length, and a set
// message also ends the character loop.
int valid_username_password()
{
    const char *message = nullptr;
    if (std::strlen(active_username_str) < 3)
        message = error_username_length;
    else if (std::strlen(active_password_str) < 4)
        message = error_password_length;
    for (const char *c = active_password_str; message == nullptr && *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 33 || static_cast<unsigned char>(*c) > 125)
            message = error_bad_pass;
    if (message == nullptr)
        return 1;
    // An empty message would leave the label with nothing after it, so the general text takes its
    // place.
    if (message[0] == '\0')
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %s", reg_error_str, invalid_pass);
    else
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %s", reg_error_str, message);
    play_login_sound("Login Error");
    return 0;
}

// At most len bytes of text are read, so it needs no terminator when len is its exact length.
void set_login_error(const char *text, int len, int print_err)
{
    if (text == nullptr || len <= 0)
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %s", reg_error_str, invalid_pass);
    else if (print_err)
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %.*s", reg_error_str, len, text);
    else
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%.*s", len, text);
    play_login_sound("Login Error");
}

const char *get_login_error() { return log_in_error_str; }

void send_login_info()
{
    // A refused form ends here with its error set, before any connection is opened.
    if (!valid_username_password())
        return;
    if (is_disconnected())
        connect_to_server();
    if (connection_awaits_encryption()) {
        login_pending = true;
        return;
    }
    // Lowering goes through set_username, so the form shows the name as sent. It must come before
    // the message is built.
    if (caps_filter && my_isupper(get_username(), -1))
        set_username(get_lowercase_username());
    std::vector<unsigned char> data;
    const char *name = get_username();
    const char *password = get_password();
    data.insert(data.end(), name, name + std::strlen(name));
    data.push_back(' ');
    data.insert(data.end(), password, password + std::strlen(password));
    data.push_back(0);
    // The size includes the separating space and the final zero: a 3-letter name with a 5-letter
    // password makes 10 bytes.
    send_log_in(data.data(), static_cast<int>(data.size()));
    std::fill(data.begin(), data.end(), 0);
}

void forget_pending_login() { login_pending = false; }

void send_pending_login()
{
    // The flag is cleared before sending because send_login_info may set it again if the
    // connection is still waiting for its encryption.
    const bool log_in_now = login_pending;
    login_pending = false;
    if (log_in_now && !is_logged_in())
        send_login_info();
}

void show_disconnect_on_login()
{
    if (login_root_win >= 0)
        set_login_error(disconnected_from_server, static_cast<int>(std::strlen(disconnected_from_server)), 1);
}

const char *get_login_input_username() { return login_form.input_username; }
const char *get_login_input_password() { return login_form.input_password; }
int get_login_selected_field() { return login_form.username_selected ? 0 : 1; }

// Option variables; registration sets them to their defaults again.
char active_username_str[16] = "";
char active_password_str[16] = "";
int passmngr_enabled = 0;
int caps_filter = 1;
