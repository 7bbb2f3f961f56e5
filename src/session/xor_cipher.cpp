/*
 * Turns short texts into masked bytes and back with a key held in a file. Constructing the object
 * settles the key: an existing file is parsed through the same hexadecimal routines that callers
 * use for their own data, otherwise random bytes are drawn and written out. Masking and unmasking
 * then run the same exclusive or over that key. Bad input is logged and answered with an empty
 * result, not an exception.
 */
#include "session/xor_cipher.h"

#include "core/asc.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"

#include <openssl/rand.h>

#include <fstream>
#include <sys/stat.h>

namespace XOR_Cipher {

namespace {

random_source current_source = nullptr;

// Passes on the source's own result, which the constructor treats as failure when below 1;
// RAND_bytes returns 1 on success and 0 or -1 on failure.
int random_bytes(unsigned char *buffer, int count)
{
    return current_source != nullptr ? current_source(buffer, count) : RAND_bytes(buffer, count);
}

const char *const constructor_signature = "XOR_Cipher::Cipher::Cipher(const std::string&, size_t)";
const char *const encrypt_signature = "std::vector<unsigned char> XOR_Cipher::Cipher::encrypt(const std::string&)";
const char *const decrypt_signature =
    "std::string XOR_Cipher::Cipher::decrypt(const std::vector<unsigned char>&)";
const char *const hex_signature = "std::vector<unsigned char> XOR_Cipher::Cipher::hex_to_cipher(const std::string&)";

void report(const char *signature, const std::string &message)
{
    log_error(__FILE__, __LINE__, "%s: %s\n", signature, message.c_str());
}

} // namespace

void set_random_source(random_source source) { current_source = source; }

Cipher::Cipher(const std::string &key_file_path, size_t key_length) : path(key_file_path)
{
    std::ifstream in(path);
    if (in) {
        // Reading one word stops at white space, so the newline written after a new key never
        // reaches the hexadecimal parser.
        std::string word;
        in >> word;
        in.close();
        // Text that is not valid hexadecimal comes back empty, so has_key() is then false.
        key = hex_to_cipher(word);
        if (key.size() != key_length)
            report(constructor_signature, "Key from file does not match required size");
        return;
    }
    key.resize(key_length);
    if (key_length > 0 && random_bytes(key.data(), static_cast<int>(key_length)) < 1) {
        // A key from a guessable generator would protect nothing; without one nothing is stored this run.
        key.clear();
        report(constructor_signature, "No random bytes for a new key; passwords are not saved this run");
        return;
    }
    const std::string text = cipher_to_hex(key) + "\n";
    if (replace_file_contents(path.c_str(), text.data(), text.size(), 0600) != 0 || chmod(path.c_str(), 0600) != 0)
        report(constructor_signature, "Failed to created new ciper key file " + path);
}

std::vector<unsigned char> Cipher::encrypt(const std::string &plain)
{
    // Key byte i masks text byte i and the key is never repeated, so a longer text would read past
    // its end. A text as long as the key still fits.
    if (plain.size() > key.size()) {
        report(encrypt_signature, "Plain text longer than the key");
        return {};
    }
    std::vector<unsigned char> out(plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        out[i] = static_cast<unsigned char>(plain[i]) ^ key[i];
    return out;
}

std::string Cipher::decrypt(const std::vector<unsigned char> &cipher)
{
    if (cipher.size() > key.size()) {
        // The enciphered text is not logged: with the key beside it, it is the password.
        report(decrypt_signature, "Cypher text too long [" + std::to_string(cipher.size()) + " bytes]");
        return {};
    }
    std::string out(cipher.size(), '\0');
    for (size_t i = 0; i < cipher.size(); ++i)
        out[i] = static_cast<char>(cipher[i] ^ key[i]);
    return out;
}

std::string Cipher::cipher_to_hex(const std::vector<unsigned char> &cipher) const
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(cipher.size() * 2);
    for (unsigned char byte : cipher) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

// Takes two digits per byte, the high one first: "3f" gives 3 * 16 + 15 = 63. An odd length or one
// bad digit rejects the whole string, so no partly read bytes are returned. An empty string is
// valid and gives no bytes.
std::vector<unsigned char> Cipher::hex_to_cipher(const std::string &hex)
{
    std::vector<unsigned char> out;
    bool valid = hex.size() % 2 == 0;
    for (size_t i = 0; valid && i < hex.size(); i += 2) {
        const int high = hex_digit(hex[i]), low = hex_digit(hex[i + 1]);
        valid = high >= 0 && low >= 0;
        if (valid)
            out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    if (valid)
        return out;
    report(hex_signature, "Not a valid hexadecimal string");
    return {};
}

} // namespace XOR_Cipher
