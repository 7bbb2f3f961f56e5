// The per-user folders of the file tests: HOME points at a temporary folder before the base folder is
// first named (it is fixed for the rest of the process after that).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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

// A test on the per-user folders below the temporary home, skipped when there is none. The updates
// folder starts empty and is taken away afterwards. Fixtures built on it call its SetUp first and stop
// when IsSkipped().
class UserFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = temp_base_folder();
        if (base_.empty())
            GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder";
        updates_ = get_path_updates();
        std::filesystem::remove_all(updates_);
        std::filesystem::create_directories(updates_);
    }
    void TearDown() override
    {
        if (!base_.empty())
            std::filesystem::remove_all(updates_);
    }

    std::string base_, updates_;
};

} // namespace qd_test
