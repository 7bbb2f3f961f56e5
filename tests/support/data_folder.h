// The folders a data-file test writes into: the program's data folder swapped for a temporary one, and
// files below the per-user configuration folder taken away again.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "core/qdpathwrapper.h"
#include "support/test_support.h"

namespace qd_test {

// A fresh temporary folder that is the program's data folder for as long as it lives.
class DataFolder : public TempDir {
public:
    DataFolder() : saved_(datadir) { std::snprintf(datadir, sizeof(datadir), "%s/", path().c_str()); }
    ~DataFolder() { std::snprintf(datadir, sizeof(datadir), "%s", saved_.c_str()); }

private:
    std::string saved_;
};

// Runs the project's sample-data generator into `folder`; true when it succeeded.
inline bool write_sample_data(const std::string &folder)
{
    const std::string generator = binary_dir() + "/tools/sample_data/sample_data";
    return std::system(("'" + generator + "' '" + folder + "' >/dev/null 2>&1").c_str()) == 0;
}

// Files written below the per-user configuration folder, which outlives every test: each is removed at
// destruction.
class ConfigFiles {
public:
    ConfigFiles() = default;
    ConfigFiles(const ConfigFiles &) = delete;
    ConfigFiles &operator=(const ConfigFiles &) = delete;
    ~ConfigFiles()
    {
        for (const std::string &path : paths_)
            std::filesystem::remove(path);
    }
    // Writes `bytes` to `name` (creating parent folders) below the configuration folder.
    void write(const std::string &name, const std::string &bytes)
    {
        const std::string path = std::string(get_path_config()) + name;
        paths_.push_back(path);
        qd_fixtures::write_bytes(path, bytes);
    }

private:
    std::vector<std::string> paths_;
};

} // namespace qd_test
