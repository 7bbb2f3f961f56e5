// Any bytes as "passmngr_logins" under a fixed key: loading skips what it cannot read, and what it keeps
// is within the name and password bounds, sorted, one login a name; saving it and loading again keeps
// no more than was there.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_files.h"
#include "session/passmngr.h"

namespace {

std::string logins_file, key_file;

bool same_name(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

void check(const std::vector<Password_Manaager::Login> &list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].user_name.empty() || list[i].user_name.size() > 15 || list[i].password.size() > 15)
            __builtin_trap();
        if (i > 0 && Password_Manaager::Login::sort_compare(list[i], list[i - 1]))
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (same_name(list[i].user_name, list[j].user_name))
                __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string home = qd_fuzz::private_home("saved_logins");
    logins_file = home + "/passmngr_logins";
    key_file = home + "/passmngr_key";
    std::ofstream(key_file) << "00112233445566778899aabbccddeeff\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 16) || !qd_fuzz::write_bytes(logins_file, data, size))
        return 0;
    Password_Manaager::Logins saved(logins_file, key_file);
    saved.load();
    check(saved.get_logins());
    const size_t loaded = saved.get_logins().size();
    saved.save();
    saved.load();
    check(saved.get_logins());
    if (saved.get_logins().size() > loaded)
        __builtin_trap();
    return 0;
}
