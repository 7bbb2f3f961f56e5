// The seeds the fuzz targets start from, written by the tests into fuzz_seeds/<target>/ of the build folder
// (scripts/fuzz hands that folder to each target). Each seed replaces the one of an earlier run and is read
// back: a seed that did not land whole fails the test that wrote it.
#pragma once
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qd_test {

inline std::string fuzz_seed_folder(const std::string &target) { return binary_dir() + "/fuzz_seeds/" + target + "/"; }

// Writes `bytes` as the seed `name` of the target; the path written.
inline std::string write_fuzz_seed(const std::string &target, const std::string &name, const std::string &bytes)
{
    const std::string folder = fuzz_seed_folder(target);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + name;
    std::filesystem::remove(path, ignored);   // what an earlier run left proves nothing
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << "no fuzz seed at " << path;
    EXPECT_EQ(read_file(path), bytes) << "the fuzz seed " << path << " does not hold what was written";
    return path;
}

inline std::string write_fuzz_seed(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes)
{
    return write_fuzz_seed(target, name, std::string(bytes.begin(), bytes.end()));
}

// Copies a file (of the sample data, say) as a seed, under its own name unless another is given; the file
// must exist and hold something.
inline std::string copy_fuzz_seed(const std::string &target, const std::string &from, const std::string &name = "")
{
    const std::string bytes = read_file(from);
    EXPECT_FALSE(bytes.empty()) << "nothing to seed from " << from;
    return write_fuzz_seed(target, name.empty() ? std::filesystem::path(from).filename().string() : name, bytes);
}

} // namespace qd_test
