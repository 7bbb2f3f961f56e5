// The accounts file of the local server: who may log in. Passwords are kept only as salted PBKDF2-SHA256
// digests, one account a line:
//
//   # comment
//   <name> pbkdf2-sha256 <iterations> <salt, hex> <digest, hex>
//
// Names are compared without regard to case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace local_server {

class accounts {
public:
    enum class verdict { accepted, unknown_name, wrong_password };

    // Reads the file; false with `error` naming the file and line when it cannot be read or a line is
    // not an account. An empty list is allowed (nobody can log in).
    bool load(const std::string &path, std::string &error);
    bool parse(std::string_view text, std::string &error);

    // `name` on success: the account's name as the file spells it.
    verdict check(std::string_view name, std::string_view password, std::string &canonical_name) const;
    size_t size() const { return list_.size(); }
    bool has(std::string_view name) const;
    // A new account (a character created over the connection), kept for this run only; false when the
    // name is taken or no digest can be made.
    bool add(std::string_view name, std::string_view password);

private:
    struct account {
        std::string name;
        unsigned iterations = 0;
        std::vector<uint8_t> salt, digest;
    };
    std::vector<account> list_;
};

// A line of the accounts file for `name` and `password` (the sample-data generator writes the same
// form); empty when the digest cannot be made.
std::string account_line(std::string_view name, std::string_view password, unsigned iterations,
                         const std::vector<uint8_t> &salt);

} // namespace local_server
