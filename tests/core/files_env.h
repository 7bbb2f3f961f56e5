// The per-user folders of the file tests: HOME points at a temporary folder before the base folder is
// first named (it is fixed for the rest of the process after that).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/qdpathwrapper.h"
#include "support/test_support.h"

namespace qd_test {

// The base folder when it lies in the system's temporary folder, else "" (the caller skips, so a test
// never writes below a real home).
inline std::string temp_base_folder()
{
    static TempDir home;
    static const std::string base = [] {
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        return std::string(get_path_config_base());
    }();
    std::string tmp = std::filesystem::temp_directory_path().string();
    return base.rfind(tmp, 0) == 0 ? base : std::string();
}

} // namespace qd_test
