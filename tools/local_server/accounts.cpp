/*
 * Keeps a list of accounts in memory, filled from text, and answers log-in questions from it.
 * Loading passes the whole file to the parser, which replaces the list; checking a password
 * derives a digest again with the entry's own salt and iteration count and compares the two.
 * Checking, adding and line writing share one derive step, so they agree on hash and digest
 * length. An added account goes into the list only, not back to the file.
 */
#include "accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace local_server {

namespace {

// The time of a log-in check grows with the iteration count, so this bounds what one line of the
// file can cost.
constexpr unsigned max_iterations = 10'000'000;
constexpr size_t digest_size = 32;

// Takes upper or lower case digits, two to a byte: "7F" gives 7 * 16 + 15 = 127. Empty text is
// refused, so a parsed salt has at least one byte. On a bad digit `out` keeps the bytes read so
// far.
bool from_hex(const std::string &text, std::vector<uint8_t> &out)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        auto digit = [](char c) {
            if (c >= '0' && c <= '9')
                return c - '0';
            c = char(std::tolower(static_cast<unsigned char>(c)));
            return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

std::string to_hex(const std::vector<uint8_t> &data)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : data) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The casts matter: tolower is undefined for a negative char other than EOF.
bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool derive(std::string_view password, const std::vector<uint8_t> &salt, unsigned iterations,
            std::vector<uint8_t> &digest)
{
    digest.assign(digest_size, 0);
    return PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()),
                             int(iterations), EVP_sha256(), int(digest.size()), digest.data()) == 1;
}

} // namespace

bool accounts::load(const std::string &path, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool accounts::parse(std::string_view text, std::string &error)
{
    // Cleared first, so a second parse replaces the accounts, including added ones.
    list_.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A '#' cuts the line wherever it stands, so no field can contain one.
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::string name, scheme, iterations, salt, digest, extra;
        if (!(fields >> name))
            continue;
        account entry;
        // Reading `extra` must fail, which refuses a sixth field. With digits only and at most
        // eight of them, the count is 99999999 or less, so stoul below cannot throw.
        bool ok = bool(fields >> scheme >> iterations >> salt >> digest) && !(fields >> extra) &&
                  scheme == "pbkdf2-sha256" && from_hex(salt, entry.salt) && from_hex(digest, entry.digest) &&
                  entry.digest.size() == digest_size && !iterations.empty() &&
                  iterations.find_first_not_of("0123456789") == std::string::npos && iterations.size() < 9;
        if (ok) {
            entry.iterations = unsigned(std::stoul(iterations));
            ok = entry.iterations >= 1 && entry.iterations <= max_iterations;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + " is not \"<name> pbkdf2-sha256 <iterations> <salt> <digest>\"";
            // One bad line empties the list, so a failed parse leaves no accounts.
            list_.clear();
            return false;
        }
        entry.name = name;
        list_.push_back(std::move(entry));
    }
    return true;
}

accounts::verdict accounts::check(std::string_view name, std::string_view password,
                                  std::string &canonical_name) const
{
    for (const account &entry : list_) {
        // The first entry whose name matches decides the verdict; later ones are not tried.
        if (!same_name(entry.name, name))
            continue;
        std::vector<uint8_t> digest;
        // Both digests hold digest_size bytes, one by derive and the other by the parser's check.
        // CRYPTO_memcmp takes the same time wherever they differ.
        if (!derive(password, entry.salt, entry.iterations, digest) ||
            CRYPTO_memcmp(digest.data(), entry.digest.data(), digest_size) != 0)
            return verdict::wrong_password;
        canonical_name = entry.name;
        return verdict::accepted;
    }
    return verdict::unknown_name;
}

bool accounts::has(std::string_view name) const
{
    for (const account &entry : list_)
        if (same_name(entry.name, name))
            return true;
    return false;
}

bool accounts::add(std::string_view name, std::string_view password)
{
    constexpr unsigned created_iterations = 10'000;
    if (has(name))
        return false;
    account entry{std::string(name), created_iterations, std::vector<uint8_t>(16), {}};
    // The entry joins the list only after both the salt and the digest are made, so a failure
    // leaves the list as it was.
    if (RAND_bytes(entry.salt.data(), int(entry.salt.size())) != 1 ||
        !derive(password, entry.salt, entry.iterations, entry.digest))
        return false;
    list_.push_back(std::move(entry));
    return true;
}

std::string account_line(std::string_view name, std::string_view password, unsigned iterations,
                         const std::vector<uint8_t> &salt)
{
    std::vector<uint8_t> digest;
    if (!derive(password, salt, iterations, digest))
        return "";
    return std::string(name) + " pbkdf2-sha256 " + std::to_string(iterations) + " " + to_hex(salt) + " " +
           to_hex(digest);
}

} // namespace local_server
