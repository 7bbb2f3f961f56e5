// Argument vectors over words a test owns, and the raw command line the platform layer joins from them.
#pragma once
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qd_test {

// A null-terminated argv pointing into `words`, which must outlive it unchanged.
inline std::vector<char *> argv_of(std::vector<std::string> &words)
{
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// The line build_command_line joins from `words`, in a buffer of the size it asked for (so the
// terminating NUL is the string's last character).
inline std::string built_command_line(std::vector<std::string> words)
{
    std::vector<char *> argv = argv_of(words);
    size_t needed = 0;
    build_command_line(static_cast<int>(words.size()), argv.data(), nullptr, 0, &needed);
    std::string line(needed, '\0');
    build_command_line(static_cast<int>(words.size()), argv.data(), line.data(), needed, nullptr);
    return line;
}

} // namespace qd_test
