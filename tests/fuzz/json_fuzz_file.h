// The input of a JSON user-file fuzz target, written to a file of its own, since the loaders take a path.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qd_fuzz {

// Writes the bytes to this process's scratch file for `name` and returns its path ("" on failure).
inline std::string write_input(const char *name, const uint8_t *data, size_t size)
{
    static const std::string folder = [] {
        const char *tmp = getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp");
    }();
    const std::string path = folder + "/qd_fuzz_" + name + "_" + std::to_string(getpid()) + ".json";
    // One scratch file per process, removed when the run ends.
    static const struct scratch {
        std::string path;
        ~scratch() { std::remove(path.c_str()); }
    } cleanup{path};
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "";
    const bool ok = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !ok)
        return "";
    return path;
}

} // namespace qd_fuzz
