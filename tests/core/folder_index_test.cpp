// The folder listings behind the data-file search: whatever changes in a folder, the next look sees it.
#include "core/folder_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Sets the folder's modification time `seconds_ago` back, as for a folder that changed long ago (or,
// with 0, just now).
void set_changed(const std::string &folder, int seconds_ago)
{
    const timespec when[2] = {{std::time(nullptr) - seconds_ago, 0}, {std::time(nullptr) - seconds_ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), when, 0), 0);
}

folder_view::entry entry(const std::string &folder, const std::string &name)
{
    return look_at_folder(folder + "/").find(name);
}

TEST(FolderIndex, EveryChangeOfAFolderShowsAtTheNextLook)
{
    // Once with a folder that changed long ago (its listing is kept between looks) and once with one that
    // keeps changing the same second (read again at each look).
    for (int seconds_ago : {3600, 0}) {
        SCOPED_TRACE(seconds_ago);
        qd_test::TempDir dir;
        const std::string d = dir.path();
        dir.write("a.txt", "a");
        set_changed(d, seconds_ago);
        EXPECT_EQ(entry(d, "a.txt"), folder_view::file);
        EXPECT_EQ(entry(d, "b.txt"), folder_view::absent);

        dir.write("b.txt", "b");
        EXPECT_EQ(entry(d, "b.txt"), folder_view::file) << "a file added after a look";
        set_changed(d, seconds_ago);
        fs::remove(d + "/a.txt");
        EXPECT_EQ(entry(d, "a.txt"), folder_view::absent) << "a file removed after a look";
        set_changed(d, seconds_ago);
        fs::rename(d + "/b.txt", d + "/c.txt");
        EXPECT_EQ(entry(d, "b.txt"), folder_view::absent);
        EXPECT_EQ(entry(d, "c.txt"), folder_view::file) << "a file renamed after a look";
        fs::create_directory(d + "/sub");
        EXPECT_EQ(entry(d, "sub"), folder_view::absent) << "a folder is no file";
        fs::create_symlink(d + "/c.txt", d + "/link");
        EXPECT_EQ(entry(d, "link"), folder_view::ask_system) << "a link's target decides";
    }
}

TEST(FolderIndex, AFolderThatAppearsOrGoesShowsAtTheNextLook)
{
    qd_test::TempDir dir;
    const std::string sub = dir.path() + "/later";
    EXPECT_FALSE(look_at_folder(sub + "/").exists());
    fs::create_directory(sub);
    set_changed(sub, 3600);
    EXPECT_TRUE(look_at_folder(sub + "/").exists());
    fs::remove(sub);
    EXPECT_FALSE(look_at_folder(sub + "/").exists());
    // The same name made again, with a file in it, is looked at afresh.
    fs::create_directory(sub);
    std::FILE *f = std::fopen((sub + "/x").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    set_changed(sub, 3600);
    EXPECT_EQ(look_at_folder(sub + "/").find("x"), folder_view::file);
}

TEST(FolderIndex, ABatchSeesTheFolderAsItsFirstLookDid)
{
    qd_test::TempDir dir;
    const std::string d = dir.path();
    set_changed(d, 3600);
    {
        folder_look_batch batch;
        EXPECT_EQ(entry(d, "new.txt"), folder_view::absent);
        dir.write("new.txt", "n");
        {
            folder_look_batch inner;
            EXPECT_EQ(entry(d, "new.txt"), folder_view::absent);
        }
        EXPECT_EQ(entry(d, "new.txt"), folder_view::absent) << "the outer batch still holds";
    }
    EXPECT_EQ(entry(d, "new.txt"), folder_view::file) << "after the batch the folder is looked at again";
}

TEST(FolderIndex, TheWorkingFolderIsTheEmptyName)
{
    qd_test::TempDir dir;
    dir.write("here.txt", "h");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const folder_view::entry found = look_at_folder("").find("here.txt");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(found, folder_view::file);
}

} // namespace
