// The one save path of the player's files: a replacement leaves the old file or the new one whole, never
// writes through a link at the name or at the temporary name, keeps the old file's bits, and leaves the
// old file as it was when a write fails (a full disk) or the process is killed midway; a file kept aside
// as "<name>.bak"; and the logs that only grow: a link refused, and a new file started past the cap with
// one older copy.
#include "core/player_files.h"

#include "support/file_fixtures.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qd_test::read_file;

// Uses lstat so that a link would be judged by itself and not by its target. The mask drops the
// file type and keeps the permission and special bits; a missing file gives 0, which no test here
// expects.
unsigned mode_of(const std::string &path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// The write of a replacement fails as a full disk's does once `room` bytes went through.
size_t room = 0;
// Replaces the write call and hands out the remaining room like a real disk. Given 100000 bytes
// with room for 4096, it writes 4096 and returns that count; only the next call fails with ENOSPC.
// The caller therefore has to continue after a short write to learn of the error.
ssize_t write_until_full(int fd, const void *bytes, size_t size)
{
    if (room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t n = std::min(size, room);
    room -= n;
    return ::write(fd, bytes, n);
}

// Writes half of what it is given, then the process is killed, as SIGKILL in the middle of a save.
ssize_t write_half_then_die(int fd, const void *bytes, size_t size)
{
    (void)::write(fd, bytes, size / 2);
    // SIGKILL cannot be caught, so no destructor or cleanup runs and whatever was written so far
    // stays on the disk.
    raise(SIGKILL);
    return -1;
}

// Keeps two separate folders, so that a write through a link shows up as a change in outside_.
class Replacement : public ::testing::Test {
protected:
    // The write call is shared by the process. Resetting it here keeps a replaced one from
    // reaching the next test when an assertion ends this one early.
    void TearDown() override { set_file_write_call(nullptr); }
    qd_test::TempDir dir_;
    qd_test::TempDir outside_;
};

TEST_F(Replacement, WhatStandsAtTheNameOrBesideItIsReplacedNeverWrittenThrough)
{
    // Each row prepares the state at the name or at the temporary name before the save. The
    // lambdas capture nothing, since they are held as plain function pointers, and get both paths
    // as arguments.
    struct row {
        const char *what;
        void (*arrange)(const std::string &path, const std::string &outside);
        unsigned mode;   // the bits the new file must have
    };
    const row rows[] = {
        {"nothing yet", [](const std::string &, const std::string &) {}, 0644},
        {"an old file with its own bits",
         [](const std::string &path, const std::string &) {
             qd_fixtures::write_bytes(path, "old contents\n");
             chmod(path.c_str(), 0600);
         },
         0600},
        {"a link to a file outside",
         [](const std::string &path, const std::string &outside) { fs::create_symlink(outside, path); }, 0644},
        {"a link to where no file is yet",
         [](const std::string &path, const std::string &outside) {
             // The loop has already made the outside file, so it must go first for the link to
             // point at nothing.
             fs::remove(outside);
             fs::create_symlink(outside, path);
         },
         0644},
        {"a link at the temporary name",
         [](const std::string &path, const std::string &outside) { fs::create_symlink(outside, path + ".tmp"); },
         0644},
        {"a temporary file a crash left",
         [](const std::string &path, const std::string &) {
             qd_fixtures::write_bytes(path + ".tmp", "half of an older sa");
             // Mode 0400 keeps an ordinary user from opening the leftover for writing, so the save
             // cannot simply reuse it. The expected 0644 also shows that the leftover's bits are
             // not taken over.
             chmod((path + ".tmp").c_str(), 0400);
         },
         0644},
    };
    int n = 0;
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // Every row gets fresh names. The counter goes up only in the second use, so file0 belongs
        // to target0.
        const std::string path = dir_.file("file" + std::to_string(n));
        const std::string outside = outside_.file("target" + std::to_string(n++));
        qd_fixtures::write_bytes(outside, "not ours\n");
        // A new file's bits depend on the process-wide mask. Fixing it at 022 makes 0644
        // predictable on any machine; the old mask is put back right after the save.
        const mode_t mask = umask(022);
        r.arrange(path, outside);
        // Noted before the save, because one row removes the outside file, and then the check has
        // to be that none was created.
        const bool outside_there = fs::exists(outside);
        EXPECT_EQ(replace_file_contents(path, "new contents\n"), 0) << std::strerror(errno);
        umask(mask);
        EXPECT_EQ(read_file(path), "new contents\n");
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(mode_of(path), r.mode);
        // symlink_status does not follow links, so a dangling link left at the temporary name
        // would still be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
        if (outside_there)
            EXPECT_EQ(read_file(outside), "not ours\n") << "the file outside stays as it was";
        else
            EXPECT_FALSE(fs::exists(outside)) << "no file is made outside";
    }
}

TEST_F(Replacement, AFileThePlayerMadeReadOnlyIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string path = dir_.file("locked");
    qd_fixtures::write_bytes(path, "locked\n");
    chmod(path.c_str(), 0444);
    // Renaming over a file asks for write permission on the folder only, so this refusal has to
    // come from the old file's own bits.
    EXPECT_EQ(replace_file_contents(path, "new\n"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(read_file(path), "locked\n");
}

TEST_F(Replacement, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string path = dir_.file("list");
    const std::string old_text = "1 0 First\n2 1 Second\n";
    const std::string new_text(100000, 'x');
    // The sizes stop the save at the first byte, after one byte, partway, and one byte before the
    // end. With room for 99999 of 100000 bytes the save must still count as failed.
    for (size_t fits : {size_t(0), size_t(1), size_t(4096), new_text.size() - 1}) {
        SCOPED_TRACE("room for " + std::to_string(fits) + " bytes");
        qd_fixtures::write_bytes(path, old_text);
        // The writer uses up the room, so each round sets it again.
        room = fits;
        set_file_write_call(write_until_full);
        EXPECT_EQ(replace_file_contents(path, new_text), -1);
        // errno must still hold the write's error after the temporary file has been removed, and
        // it is checked before other calls can change it.
        EXPECT_EQ(errno, ENOSPC);
        set_file_write_call(nullptr);
        EXPECT_EQ(read_file(path), old_text);
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    EXPECT_EQ(replace_file_contents(path, new_text), 0) << "with room again the save goes through";
    EXPECT_EQ(read_file(path), new_text);
}

TEST_F(Replacement, AProcessKilledInTheMiddleOfTheWriteLeavesTheOldFile)
{
    const std::string path = dir_.file("quests");
    const std::string old_text = "7 1 The old list\n";
    qd_fixtures::write_bytes(path, old_text);
    // The child gets its own copy of the memory, so the deadly write call set there never reaches
    // the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        set_file_write_call(write_half_then_die);
        (void)replace_file_contents(path, std::string(50000, 'q'));
        // Reached only if the kill did not happen. _exit skips the destructors, which would
        // otherwise delete the parent's folder, and the normal exit status then fails the signal
        // check below.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(read_file(path), old_text);
    EXPECT_EQ(replace_file_contents(path, "7 1 The new list\n"), 0) << "the half-written temporary file is no hindrance";
    EXPECT_EQ(read_file(path), "7 1 The new list\n");
}

TEST_F(Replacement, PieceByPieceItChangesNothingBeforeTheCommitAndCanKeepAnExistingFile)
{
    const std::string path = dir_.file("copy");
    {
        // The inner blocks matter: leaving one destroys the file_replacement, and without a commit
        // that must remove the temporary file.
        file_replacement file(path.c_str());
        ASSERT_TRUE(file.is_open());
        EXPECT_TRUE(file.write("first "));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(file.write("second"));
    }
    EXPECT_FALSE(fs::exists(path)) << "a replacement never committed leaves nothing";
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    {
        file_replacement file(path.c_str());
        EXPECT_TRUE(file.write("mine"));
        // With true, commit refuses to replace an existing file. Nothing is at the name yet, so
        // this one succeeds; the same call below gives -1 and EEXIST.
        EXPECT_EQ(file.commit(true), 0);
    }
    EXPECT_EQ(read_file(path), "mine");
    {
        file_replacement file(path.c_str());
        EXPECT_TRUE(file.write("another"));
        EXPECT_EQ(file.commit(true), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(read_file(path), "mine") << "a file that stands there stays";
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Keeping aside copies the file, it does not move it: the name stays readable until the
// replacement. An older .bak is overwritten, and a missing file returns false without a log line.
TEST(KeepAside, TheFileAsReadStaysBesideItsReplacementWithOneLine)
{
    qd_test::TempDir dir;
    qd_test::LogLines log;
    const std::string path = dir.file("counters_me.json");
    EXPECT_FALSE(keep_aside_as_bak(path, "the Counters file")) << "nothing to keep";
    EXPECT_EQ(log.count("Kept"), 0u);
    qd_fixtures::write_bytes(path, "{\"categories\": 5}");
    qd_fixtures::write_bytes(path + ".bak", "an older copy");
    EXPECT_TRUE(keep_aside_as_bak(path, "the Counters file"));
    EXPECT_EQ(read_file(path), "{\"categories\": 5}") << "the file stays until it is replaced";
    EXPECT_EQ(replace_file_contents(path, "{}\n"), 0);
    EXPECT_EQ(read_file(path + ".bak"), "{\"categories\": 5}");
    EXPECT_EQ(log.count("Kept the Counters file as read in [" + path + ".bak]"), 1u) << log.text();
}

class AppendedLog : public ::testing::Test {
protected:
    qd_test::TempDir dir_;
};

TEST_F(AppendedLog, ALinkAtTheNameIsRefusedAndItsTargetLeftAlone)
{
    qd_test::TempDir outside;
    const std::string target = outside.write("system_file", "root:x:0:0\n");
    const std::string path = dir_.file("quest_me.log");
    fs::create_symlink(target, path);
    appended_log log;
    EXPECT_FALSE(log.open(path));
    // ELOOP is what open reports for a link when told not to follow it. An append after the failed
    // open must return false and not reach the target.
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(log.append("an entry\n"));
    EXPECT_EQ(read_file(target), "root:x:0:0\n");
}

TEST_F(AppendedLog, LinesAreAddedToWhatIsThereAndTheFileIsWrittenAtOnce)
{
    const std::string path = dir_.write("chat_log.txt", "earlier run\n");
    appended_log log;
    ASSERT_TRUE(log.open(path));
    EXPECT_TRUE(log.append("one\n"));
    EXPECT_EQ(read_file(path), "earlier run\none\n") << "nothing waits in a buffer";
    log.close();
    // The last argument starts the file empty, so both the earlier run and "one" are gone
    // afterwards.
    ASSERT_TRUE(log.open(path, 0, 0644, true));
    EXPECT_TRUE(log.append("fresh\n"));
    EXPECT_EQ(read_file(path), "fresh\n");
}

// The caller drives the change of files: ask full_for before each append and call start_new_file
// when it says yes. With 30-byte lines and a cap of 100, three lines make 90 and a fourth would
// make 120.
TEST_F(AppendedLog, PastTheCapANewFileStartsAndOneOlderCopyIsKept)
{
    const std::string path = dir_.file("chat_log.txt");
    const int64_t cap = 100;
    const std::string line = std::string(29, 'a') + "\n";   // 30 bytes: three lines fit, the fourth does not
    appended_log log;
    ASSERT_TRUE(log.open(path, cap, 0644));
    // The log was opened with 0644; this narrows it to 0600, and the files started later must keep
    // that.
    log.make_private();
    std::string expected_old;
    for (int i = 0; i < 10; ++i) {
        // The digit takes the place of the first letter, so the line stays at 30 bytes.
        const std::string numbered = std::to_string(i) + line.substr(1);
        if (log.full_for(numbered.size())) {
            // Read before the change, since the current file becomes the .old copy. Each change
            // overwrites the value, so the last full file remains.
            expected_old = read_file(path);
            ASSERT_TRUE(log.start_new_file());
        }
        ASSERT_TRUE(log.append(numbered));
        EXPECT_LE(fs::file_size(path), uintmax_t(cap)) << "after line " << i;
    }
    // Lines 0-2, 3-5 and 6-8 filled a file each; line 9 started the fourth.
    EXPECT_EQ(read_file(path), "9" + line.substr(1));
    EXPECT_EQ(read_file(path + ".old"), expected_old);
    EXPECT_EQ(expected_old, "6" + line.substr(1) + "7" + line.substr(1) + "8" + line.substr(1));
    EXPECT_EQ(mode_of(path), 0600u) << "the new file is the owner's alone, as the old one";
    // The current file holds one line of 30 bytes: 30 + 70 is exactly the cap and fits, 71 does
    // not.
    EXPECT_FALSE(log.full_for(70));
    EXPECT_TRUE(log.full_for(71));
}

TEST_F(AppendedLog, WithoutACapOrWhenEmptyTheFileIsNeverFull)
{
    appended_log log;
    ASSERT_TRUE(log.open(dir_.file("trade_me.log")));
    EXPECT_FALSE(log.full_for(size_t(1) << 40));
    // Opening again on the same object moves on to the new file. If an empty file could be full, a
    // line longer than the cap would start new files without ever being written.
    ASSERT_TRUE(log.open(dir_.file("other.log"), 10));
    EXPECT_FALSE(log.full_for(50)) << "a line longer than the cap still goes into an empty file";
}

} // namespace
