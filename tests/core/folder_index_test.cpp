// The folder listings behind the data-file search: whatever changes in a folder, whoever makes the change,
// the next look sees it; both with the system's change reports and with a status query at each look.
#include "core/folder_index.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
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

void make_file(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

// Each test runs with the change reports (true) and with status queries alone (false).
class FolderIndex : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { set_folder_change_reports(GetParam()); }
    void TearDown() override { set_folder_change_reports(true); }
};

TEST_P(FolderIndex, EveryChangeOfAFolderShowsAtTheNextLook)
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

TEST_P(FolderIndex, AFolderThatAppearsOrGoesShowsAtTheNextLook)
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
    make_file(sub + "/x");
    set_changed(sub, 3600);
    EXPECT_EQ(look_at_folder(sub + "/").find("x"), folder_view::file);
}

TEST_P(FolderIndex, ABatchSeesTheFolderAsItsFirstLookDid)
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

TEST_P(FolderIndex, AMissingFolderShowsOnceItAndTheFoldersAboveItAreMade)
{
    qd_test::TempDir dir;
    const std::string d = dir.path();
    set_changed(d, 3600);
    EXPECT_FALSE(look_at_folder(d + "/a/b/c/").exists());
    EXPECT_FALSE(look_at_folder(d + "/a/b/x/").exists()) << "a folder inside a missing one";
    EXPECT_FALSE(look_at_folder(d + "/a/").exists());
    fs::create_directories(d + "/a/b");
    EXPECT_TRUE(look_at_folder(d + "/a/").exists());
    EXPECT_FALSE(look_at_folder(d + "/a/b/c/").exists());
    fs::create_directory(d + "/a/b/c");
    make_file(d + "/a/b/c/f");
    EXPECT_EQ(look_at_folder(d + "/a/b/c/").find("f"), folder_view::file);
    EXPECT_FALSE(look_at_folder(d + "/a/b/x/").exists());
    make_file(d + "/a/b/x");
    EXPECT_FALSE(look_at_folder(d + "/a/b/x/").exists()) << "a file of that name is no folder";
    fs::remove(d + "/a/b/x");
    fs::create_directory(d + "/a/b/x");
    EXPECT_TRUE(look_at_folder(d + "/a/b/x/").exists());
    // One folder, whatever "." parts and doubled slashes its name holds.
    EXPECT_EQ(look_at_folder(d + "/a/./b//c/").find("f"), folder_view::file);
    make_file(d + "/a/b/c/g");
    EXPECT_EQ(look_at_folder(d + "/./a/b/c/").find("g"), folder_view::file);
}

TEST_P(FolderIndex, AFolderRenamedOrALinkChangedMovesWhatLiesBelowIt)
{
    qd_test::TempDir dir;
    const std::string d = dir.path();
    dir.write("a/b/f", "f");
    dir.write("one/1", "1");
    dir.write("two/2", "2");
    fs::create_directory_symlink(d + "/one", d + "/link");
    for (const char *folder : {"a/b", "a", "one", "two", ""})
        set_changed(d + "/" + folder, 3600);
    EXPECT_EQ(entry(d + "/a/b", "f"), folder_view::file);
    EXPECT_EQ(entry(d + "/link", "1"), folder_view::file);

    fs::rename(d + "/a", d + "/z");
    EXPECT_FALSE(look_at_folder(d + "/a/b/").exists());
    EXPECT_EQ(entry(d + "/z/b", "f"), folder_view::file);

    // The link pointed elsewhere in one step, as an update would.
    fs::create_directory_symlink(d + "/two", d + "/link.new");
    fs::rename(d + "/link.new", d + "/link");
    EXPECT_EQ(entry(d + "/link", "1"), folder_view::absent);
    EXPECT_EQ(entry(d + "/link", "2"), folder_view::file);
}

TEST_P(FolderIndex, AChangeByAnotherProcessShowsAtTheNextLook)
{
    qd_test::TempDir dir;
    const std::string d = dir.path();
    set_changed(d, 3600);
    EXPECT_EQ(entry(d, "theirs"), folder_view::absent);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::FILE *f = std::fopen((d + "/theirs").c_str(), "w");
        _exit(f != nullptr && std::fclose(f) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(entry(d, "theirs"), folder_view::file);
}

TEST_P(FolderIndex, AFileMayExistUnlessItsFolderIsKnownNotToHoldIt)
{
    qd_test::TempDir dir;
    const std::string d = dir.path();
    dir.write("here", "h");
    fs::create_directory(d + "/sub");
    fs::create_symlink(d + "/here", d + "/link");
    struct {
        std::string path;
        bool may;
    } const rows[] = {
        {d + "/here", true},     {d + "/link", true},     {d + "/gone", false},
        {d + "/sub", false},     {d + "/no/here", false}, {d + "/sub/", true},
    };
    for (const auto &r : rows)
        EXPECT_EQ(file_may_exist(r.path), r.may) << r.path;
}

TEST_P(FolderIndex, TheWorkingFolderIsTheEmptyName)
{
    qd_test::TempDir dir, other;
    dir.write("here.txt", "h");
    other.write("there.txt", "t");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    forget_folder_listings();
    const folder_view::entry here = look_at_folder("").find("here.txt");
    const folder_view::entry dotted = look_at_folder("./").find("here.txt");
    // A change of the working folder is told to the index, as the client does when it moves to its data.
    ASSERT_EQ(chdir(other.path().c_str()), 0);
    forget_folder_listings();
    const folder_view::entry there = look_at_folder("").find("there.txt");
    ASSERT_EQ(chdir(saved), 0);
    forget_folder_listings();
    EXPECT_EQ(here, folder_view::file);
    EXPECT_EQ(dotted, folder_view::file);
    EXPECT_EQ(there, folder_view::file);
}

// The texture workers search the data files while the main thread does: looks from several threads, while
// the folders change under them, and afterwards every change shows.
TEST_P(FolderIndex, LooksFromSeveralThreadsMeetChangesSafely)
{
    qd_test::TempDir dir;
    const std::string d = dir.path();
    std::atomic<bool> stop{false};
    std::vector<std::thread> lookers;
    for (int t = 0; t < 3; ++t)
        lookers.emplace_back([&, t] {
            while (!stop.load()) {
                folder_look_batch batch;
                look_at_folder(d + "/sub/").find("f");
                look_at_folder(d + "/sub/deeper/").exists();
                file_may_exist(d + "/x" + std::to_string(t));
            }
        });
    for (int i = 0; i < 40; ++i) {
        fs::create_directories(d + "/sub/deeper");
        make_file(d + "/sub/f");
        make_file(d + "/x" + std::to_string(i % 3));
        fs::remove_all(d + "/sub");
    }
    stop = true;
    for (std::thread &t : lookers)
        t.join();
    fs::create_directory(d + "/sub");
    make_file(d + "/sub/f");
    EXPECT_EQ(entry(d + "/sub", "f"), folder_view::file);
    EXPECT_EQ(entry(d, "x0"), folder_view::file);
    EXPECT_FALSE(look_at_folder(d + "/sub/deeper/").exists());
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderIndex, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "ChangeReports" : "StatusQueries";
                         });

} // namespace
