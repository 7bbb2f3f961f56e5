// session/xor_cipher.h: the saved passwords' cipher. Each password byte is combined with a per-installation
// random key by exclusive or; the key is kept as hexadecimal text in a key file of its own beside the
// saved logins. This only keeps a password from being read at a glance: anyone who can read both files
// can recover it, so it is obfuscation, not encryption.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace XOR_Cipher {

// The random source of new keys, RAND_bytes by default: (buffer, count) -> 1 on success.
using random_source = int (*)(unsigned char *buffer, int count);
// Tests put in their own; null puts back RAND_bytes.
void set_random_source(random_source source);

class Cipher {
public:
    // Reads the key from the file, or makes a new random key and writes it there (owner-only). When no
    // random bytes can be had there is no key at all, and has_key() says so.
    Cipher(const std::string &key_file_path, size_t key_length);

    std::vector<unsigned char> encrypt(const std::string &plain);
    std::string decrypt(const std::vector<unsigned char> &cipher);
    std::string cipher_to_hex(const std::vector<unsigned char> &cipher) const;
    std::vector<unsigned char> hex_to_cipher(const std::string &hex);

    // False when no key could be made this run: nothing enciphered with it may be stored.
    bool has_key() const { return !key.empty(); }
    const std::vector<unsigned char> &get_key() const { return key; }

private:
    std::string path;
    std::vector<unsigned char> key;
};

} // namespace XOR_Cipher
