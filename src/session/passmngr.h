// session/passmngr.h: the saved logins (the password manager) of the chosen game server: user names with
// their passwords, kept in "passmngr_logins" with the passwords enciphered under the key in
// "passmngr_key" (session/xor_cipher.h), both owner-only files of the server's configuration folder; and the
// "Select Login" window that lists them. While the option passmngr_enabled is off, nothing here creates,
// reads or writes anything.
#pragma once
#include "session/xor_cipher.h"

#include <memory>
#include <string>
#include <vector>

namespace Password_Manaager {

struct Login {
    std::string user_name;
    std::string password;   // in clear in memory only

    // Ascending by the ASCII-lower-cased user name, byte by byte as unsigned values, a prefix first.
    static bool sort_compare(const Login &a, const Login &b);
};

class Logins {
public:
    Logins(const std::string &logins_path, const std::string &key_path);

    void load();
    void save();
    bool common_add(const std::string &user_name, const std::string &password);
    void add(const std::string &user_name, const std::string &password);
    void set_details() const;
    bool confirm_change();
    void set_pending_password(const std::string &password) { pending_new_password = password; }

    static bool get_validated_new_pasword(const std::string &text, std::string &new_password);
    static bool is_valid_password(const std::string &password);

    const std::vector<Login> &get_logins() const { return logins; }

private:
    std::string pending_new_password;
    std::vector<Login> logins;
    std::string logins_path;
    XOR_Cipher::Cipher cipher;
};

} // namespace Password_Manaager

// The one saved-logins object, null until the first use while the feature is on.
extern std::unique_ptr<Password_Manaager::Logins> logins;

void passmngr_init();
void passmngr_set_login();
void passmngr_save_login();   // the server accepted the active user name and password
bool passmngr_pending_pw_change(const char *text);
int passmngr_confirm_pw_change();
void passmngr_destroy();

// The "Select Login" window.
void passmngr_open_window();
void passmngr_destroy_window();
void passmngr_resize();
int passmngr_window_id();              // -1 while there is none
int passmngr_window_visible_lines();
