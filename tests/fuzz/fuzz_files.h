// Scratch places of the fuzz targets that read through the data-file layer: a private home folder and
// the input written out as a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qd_fuzz {

// Makes a fresh folder qd_fuzz_<name>_XXXXXX in /dev/shm (else /tmp), removed when the run ends, and points HOME at it with
// no documents folder of its own named, so the per-user folders land inside. Once a process; aborts when
// no folder can be made.
inline std::string private_home(const std::string &name)
{
    // In memory where the system offers a memory file system: each input is written and read back there.
    const char *root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(root) + "/qd_fuzz_" + name + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    static std::string made;
    made = pattern;
    // The folder is ours alone; nothing of it is worth keeping after the run.
    std::atexit([] { std::filesystem::remove_all(made); });
    setenv("HOME", made.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    return made;
}

// Writes the bytes to `path`; false when it cannot be opened.
inline bool write_bytes(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    return true;
}

} // namespace qd_fuzz
