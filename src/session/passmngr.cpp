#include "session/passmngr.h"

#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

std::unique_ptr<Password_Manaager::Logins> logins;

namespace Password_Manaager {

namespace {

constexpr size_t max_field_length = 15;
constexpr size_t key_length = 16;

std::string lower_ascii(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> words_of(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

bool Login::sort_compare(const Login &a, const Login &b)
{
    const std::string la = lower_ascii(a.user_name), lb = lower_ascii(b.user_name);
    return std::lexicographical_compare(la.begin(), la.end(), lb.begin(), lb.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

Logins::Logins(const std::string &logins_file, const std::string &key_path)
    : logins_path(logins_file), cipher(key_path, key_length)
{
}

void Logins::load()
{
    static const char signature[] = "void Password_Manaager::Logins::load()";
    logins.clear();
    std::ifstream in(logins_path);
    if (!in) {
        log_error(__FILE__, __LINE__, "%s: Failed to open [%s]\n", signature, logins_path.c_str());
        return;
    }
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = words_of(line);
        if (words.size() != 2) {
            // Only the words' count is logged: a second word is a password's enciphered form.
            log_error(__FILE__, __LINE__, "%s: Invalid line [%zu words]\n", signature, words.size());
            continue;
        }
        const std::string password = cipher.decrypt(cipher.hex_to_cipher(words[1]));
        if (!common_add(words[0], password))
            log_error(__FILE__, __LINE__, "%s: Not loading username [%s]\n", signature, words[0].c_str());
    }
    std::stable_sort(logins.begin(), logins.end(), Login::sort_compare);
}

void Logins::save()
{
    static const char signature[] = "void Password_Manaager::Logins::save()";
    if (!cipher.has_key()) {
        log_error(__FILE__, __LINE__, "%s: no key this run, [%s] is left as it is\n", signature, logins_path.c_str());
        return;
    }
    std::string text;
    for (const Login &login : logins)
        text += login.user_name + " " + cipher.cipher_to_hex(cipher.encrypt(login.password)) + "\n";
    if (replace_file_contents(logins_path.c_str(), text.data(), text.size(), 0600) != 0 ||
        chmod(logins_path.c_str(), 0600) != 0)
        log_error(__FILE__, __LINE__, "%s: Failed to write [%s]\n", signature, logins_path.c_str());
}

bool Logins::common_add(const std::string &user_name, const std::string &password)
{
    if (user_name.size() > max_field_length || password.size() > max_field_length) {
        log_error(__FILE__, __LINE__, "%s: Error adding username [%s]\n",
                  "bool Password_Manaager::Logins::common_add(const std::string&, const std::string&)",
                  user_name.c_str());
        return false;
    }
    const std::string lower = lower_ascii(user_name);
    auto found = std::find_if(logins.begin(), logins.end(),
                              [&](const Login &login) { return lower_ascii(login.user_name) == lower; });
    if (found != logins.end()) {
        if (found->user_name == user_name && found->password == password)
            return false;
        logins.erase(found);
    }
    logins.push_back({user_name, password});
    return true;
}

void Logins::add(const std::string &user_name, const std::string &password)
{
    if (!common_add(user_name, password))
        return;
    std::stable_sort(logins.begin(), logins.end(), Login::sort_compare);
    save();
}

void Logins::set_details() const
{
    const std::string name = get_username();
    set_username(name.c_str());
    for (const Login &login : logins)
        if (login.user_name == name) {
            set_password(login.password.c_str());
            return;
        }
}

bool Logins::confirm_change()
{
    bool stored = false;
    if (is_valid_password(pending_new_password)) {
        add(get_username(), pending_new_password);
        set_password(pending_new_password.c_str());
        stored = true;
    }
    pending_new_password.clear();
    return stored;
}

bool Logins::get_validated_new_pasword(const std::string &text, std::string &new_password)
{
    const std::vector<std::string> words = words_of(text);
    if (words.size() != 2 || !is_valid_password(words[1]))
        return false;
    new_password = words[1];
    return true;
}

bool Logins::is_valid_password(const std::string &password)
{
    if (password.size() < 4 || password.size() > max_field_length)
        return false;
    return std::all_of(password.begin(), password.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 33 && static_cast<unsigned char>(c) <= 125;
    });
}

} // namespace Password_Manaager

void passmngr_init()
{
    if (!passmngr_enabled || logins != nullptr)
        return;
    const std::string folder = get_path_config();
    logins = std::make_unique<Password_Manaager::Logins>(folder + "passmngr_logins", folder + "passmngr_key");
    logins->load();
}

void passmngr_set_login()
{
    if (!passmngr_enabled)
        return;
    passmngr_init();
    logins->set_details();
}

void passmngr_save_login()
{
    if (!passmngr_enabled)
        return;
    passmngr_init();
    logins->add(get_username(), get_password());
}

bool passmngr_pending_pw_change(const char *text)
{
    std::string new_password;
    if (text == nullptr || !Password_Manaager::Logins::get_validated_new_pasword(text, new_password))
        return false;
    if (passmngr_enabled) {
        passmngr_init();
        logins->set_pending_password(new_password);
    }
    return true;
}

int passmngr_confirm_pw_change()
{
    if (!passmngr_enabled)
        return 1;
    passmngr_init();
    return logins->confirm_change() ? 1 : 0;
}

void passmngr_destroy()
{
    passmngr_destroy_window();
    logins.reset();
}
