// The folder listing behind the menu files and the invasion lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/folder_listing.h"

namespace {

namespace fs = std::filesystem;

// Builds a folder named after the process id, so test programs running side by side do not share
// it.
class FolderListing : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("qd_listing_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub.menu");   // a folder never counts
        // Near misses for ".menu": other case, the suffix not at the end, and a name that is
        // nothing but the suffix. None of them may be listed.
        for (const char *name : {"a.menu", "b.MENU", "c.menu.bak", ".menu", "notes.txt", "z.menu"})
            std::ofstream(dir_ / name) << "x\n";
        // A link to a file counts as a file.
        fs::create_symlink(dir_ / "a.menu", dir_ / "link.menu");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The listing promises no order, so names are sorted before comparing.
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

TEST_F(FolderListing, FindsTheFilesEndingInTheSuffix)
{
    const std::string folder = dir_.string() + "/";
    EXPECT_EQ(sorted(list_folder_files(folder, ".menu")),
              (std::vector<std::string>{"a.menu", "link.menu", "z.menu"}));
    // Here the folder is passed without its closing slash, which must work too.
    EXPECT_EQ(sorted(list_folder_files(dir_.string(), ".txt")), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(FolderListing, AMissingFolderGivesNothing)
{
    EXPECT_TRUE(list_folder_files((dir_ / "absent").string(), ".menu").empty());
    EXPECT_TRUE(list_folder_files((dir_ / "a.menu").string(), ".menu").empty()) << "a file is no folder";
}

} // namespace
