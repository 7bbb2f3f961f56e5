/*
 * Checks path folding, folder making, copying, searching and the per-user file functions, mostly
 * by tables of inputs and expected results run against real files on disk. Path folding is plain
 * string work; the folder, copy and search tests run inside a temporary working folder. The
 * remaining fixture tests use a configuration folder, with updates and custom folders below it,
 * and a separate data folder. Reading data looks in updates before the data folder, and a download
 * moves from the configuration folder into updates or custom. The working folder, datadir and lang
 * belong to the whole process, so a test that changes one puts it back.
 */
#include "core/qdpathwrapper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/md5.h"
#include "options/translate.h"
#include "support/data_folder.h"
#include "support/files_env.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(NormalizePath, FoldsDotsAndSeparators)
{
    // With relative set, a leading slash or leading ".." steps are dropped, so "../a" becomes "a".
    // Without it they stay, except that a ".." above the root has nowhere to go: "/x/../../y"
    // gives "/y". Backslashes turn into slashes but for a leading one. A path that folds away to
    // nothing, such as "a/..", is a failure and not an empty result.
    struct {
        const char *source;
        int relative;
        const char *expected;   // nullptr: fails
    } cases[] = {
        {"a/./b//c/../d", 0, "a/b/d"},
        {"/x/../../y", 0, "/y"},
        {"../a", 0, "../a"},
        {"../a", 1, "a"},
        {"../../a", 0, "../../a"},   // going further up keeps both steps
        {"a/b/", 0, "a/b/"},
        {"a\\b\\c", 0, "a/b/c"},
        {"\\a", 0, "\\a"},
        {"/", 0, "/"},
        {"/a", 1, "a"},
        {"a/..", 0, nullptr},
        {".", 0, nullptr},
        {"", 0, nullptr},
        {"./", 1, nullptr},
    };
    for (const auto &c : cases) {
        char out[260];
        int ok = normalize_path(c.source, out, sizeof(out), c.relative);
        if (!c.expected) {
            EXPECT_EQ(ok, 0) << c.source;
            continue;
        }
        // Must stop the test on failure, because out is uninitialised and the next line would read
        // it.
        ASSERT_EQ(ok, 1) << c.source;
        EXPECT_STREQ(out, c.expected) << c.source << " relative " << c.relative;
    }
}

TEST(NormalizePath, SourceMustLeaveRoomForSlashAndTerminator)
{
    // Ten bytes accept eight source characters. Nine are refused although they would fit with
    // their terminator, because one more byte is kept for a slash.
    char out[10];
    EXPECT_EQ(normalize_path("abcdefgh", out, sizeof(out), 0), 1);    // size - 2 characters
    EXPECT_EQ(normalize_path("abcdefghi", out, sizeof(out), 0), 0);
    EXPECT_EQ(normalize_path(nullptr, out, sizeof(out), 0), 0);
}

// Runs each test with a temporary folder as the working folder, so the tests can use short
// relative paths.
class InTempFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The old working folder has to be recorded before the change, as TearDown returns to it.
        ASSERT_NE(getcwd(saved_, sizeof(saved_)), nullptr);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
    qd_test::TempDir dir_;
    char saved_[4096];
};

TEST_F(InTempFolder, MkdirTreeMakesTheFoldersOfAPath)
{
    // What follows the last slash counts as a file name and is not made, so "a/b/c/" makes c but
    // "maps/new/x.txt" makes no x.txt. Dots are folded first: "e/f/../g/h" never makes e/f. The
    // rows share one folder and their order matters: x must still be absent after the first
    // "../x/y" row, and the next row makes it. In "k/..l/m" the walk makes k before it meets the
    // refused part, so a failure can leave folders behind.
    struct {
        const char *path;
        int relative;
        int result;
        std::vector<const char *> folders;   // that exist afterwards
        std::vector<const char *> absent;
    } cases[] = {
        {"maps/new/x.txt", 0, 1, {"maps", "maps/new"}, {"maps/new/x.txt"}},
        {"a/b/c/", 0, 1, {"a/b/c"}, {}},
        {"a//b/./d/", 0, 1, {"a/b/d"}, {}},
        {"e/f/../g/h", 0, 1, {"e/g"}, {"e/f", "e/g/h"}},
        {"../x/y", 0, 0, {}, {"x"}},
        {"../x/y", 1, 1, {"x"}, {}},
        {"k/..l/m", 0, 0, {"k"}, {"k/..l"}},
        {"maps", 0, 1, {"maps"}, {}},   // exists already
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mkdir_tree(c.path, c.relative), c.result);
        for (const char *f : c.folders)
            EXPECT_TRUE(fs::is_directory(f)) << f;
        for (const char *f : c.absent)
            EXPECT_FALSE(fs::exists(f)) << f;
    }
    // The closing slash makes "one" a folder to create and not a file name.
    std::string absolute = dir_.path() + "/abs/one/";
    EXPECT_EQ(mkdir_tree(absolute.c_str(), 0), 1);
    EXPECT_TRUE(fs::is_directory(absolute));
    // A file in the way of a folder.
    dir_.write("plainfile", "x");
    EXPECT_EQ(mkdir_tree("plainfile/sub/x", 0), 0);
}

TEST_F(InTempFolder, MkdirSingleFailsOnAnExistingFolder)
{
    // Success is 0 and failure -1 here, while mkdir_tree answers 1 and 0. Parents are not made
    // either, so "missing/two" fails.
    EXPECT_EQ(mkdir_single("one"), 0);
    EXPECT_EQ(mkdir_single("one"), -1);
    EXPECT_EQ(mkdir_single("missing/two"), -1);
}

TEST_F(InTempFolder, CopyFileResults)
{
    dir_.write("from.txt", std::string(10000, 'q'));
    dir_.write("existing.txt", "keep me");
    fs::create_directory("a_folder");
    // Each kind of failure has its own code: -1 for a target that exists, -2 for a source that
    // cannot be opened, -3 for a target that cannot be created and -4 for an error while copying.
    // An existing target is refused, not overwritten.
    struct {
        const char *from, *to;
        int result;
    } cases[] = {
        {"from.txt", "to.txt", 0},
        {"from.txt", "existing.txt", -1},
        {"missing.txt", "to2.txt", -2},
        {"from.txt", "no/such/folder/to.txt", -3},
        {"a_folder", "to3.txt", -4},   // opens, but reading a folder fails
    };
    for (const auto &c : cases)
        EXPECT_EQ(copy_file(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(qd_test::read_file("to.txt"), std::string(10000, 'q'));
    EXPECT_EQ(qd_test::read_file("existing.txt"), "keep me");
    EXPECT_FALSE(fs::exists("to2.txt"));
    EXPECT_FALSE(fs::exists("to3.txt"));   // the partial copy is deleted
}

TEST_F(InTempFolder, CheckDatadirLeavesOneSlashOrFallsBack)
{
    fs::create_directory("data");
    // file_check_datadir takes no argument and edits the global datadir in place, so the value is
    // copied here and put back at the end. The loop uses EXPECT and not ASSERT, so a failing row
    // does not skip that last step.
    std::string saved = datadir;
    // Closing slashes and backslashes shrink to a single slash, and a missing one is added. A
    // folder that does not exist gives "./". The root must stay "/" and not be trimmed to an empty
    // string.
    struct {
        std::string given, expected;
    } cases[] = {
        {"data\\", "data/"}, {"data", "data/"}, {"data//", "data/"}, {dir_.path() + "/data/", dir_.path() + "/data/"},
        {"missing/", "./"},  {"./", "./"},       {"/", "/"},
    };
    for (const auto &c : cases) {
        std::snprintf(datadir, sizeof(datadir), "%s", c.given.c_str());
        file_check_datadir();
        EXPECT_STREQ(datadir, c.expected.c_str()) << c.given;
    }
    std::snprintf(datadir, sizeof(datadir), "%s", saved.c_str());
}

TEST_F(InTempFolder, SearchFilesAppliesToMatchingFilesOnly)
{
    for (const char *f : {"fonts/a.ttf", "fonts/b.TTF", "fonts/c.otf", "fonts/sub/d.ttf", "fonts/sub/deeper/e.ttf"})
        dir_.write(f, "x");
    // A folder whose name matches the pattern. No expected list holds it, which shows that folders
    // are not passed to the callback.
    fs::create_directory("fonts/folder.ttf");
    // Static, so that the lambda can reach it without a capture; only a lambda without captures
    // converts to a plain function pointer. It keeps its contents between rows and must be cleared
    // before each search.
    static std::vector<std::string> seen;
    auto collect = [](const char *path) { seen.emplace_back(path); };
    // The depth is the number of folder levels searched below the start: 0 stays in fonts, 1 adds
    // fonts/sub and 2 adds fonts/sub/deeper.
    struct {
        const char *pattern;
        int depth;
        std::vector<std::string> expected;
    } cases[] = {
        // Patterns match without regard to case, as font files are often named in capitals.
        {"*.ttf", 0, {"fonts/a.ttf", "fonts/b.TTF"}},
        {"*.ttf", 1, {"fonts/a.ttf", "fonts/b.TTF", "fonts/sub/d.ttf"}},
        {"*.ttf", 2, {"fonts/a.ttf", "fonts/b.TTF", "fonts/sub/d.ttf", "fonts/sub/deeper/e.ttf"}},
        {"*.otf", 5, {"fonts/c.otf"}},
        {"*.woff", 1, {}},
    };
    for (const auto &c : cases) {
        seen.clear();
        EXPECT_EQ(search_files_and_apply("fonts", c.pattern, collect, c.depth), static_cast<int>(c.expected.size()));
        // Vectors compare element by element, so order counts too: names come sorted, and a
        // folder's own files come before those of its subfolders.
        EXPECT_EQ(seen, c.expected) << c.pattern << " depth " << c.depth;
    }
    seen.clear();
    // A missing start folder counts as no matches, not as an error.
    EXPECT_EQ(search_files_and_apply("no_such_folder", "*", collect, 1), 0);
    EXPECT_TRUE(seen.empty());
}

// ---- the per-user folders ----

class UserFolders : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        UserFolderTest::SetUp();
        // A skip raised in the base class only returns from that SetUp, so it has to be checked
        // here before any folder is touched.
        if (IsSkipped())
            return;
        custom_ = get_path_custom();
        // Emptied first, so that files left by an earlier run cannot affect a result.
        fs::remove_all(custom_);
        fs::create_directories(custom_);
    }
    void TearDown() override
    {
        // With an empty base_ the names below would turn into relative ones such as "tmp", and the
        // loop would delete folders in the working folder.
        if (base_.empty())
            return;
        for (const std::string &f : {custom_, base_ + "tmp", base_ + "maps", base_ + "probe"})
            fs::remove_all(f);
        UserFolderTest::TearDown();
    }
    // Gives the MD5 of a text, to compare with what the file checks compute. The digest is only
    // written by MD5Close, so the three calls must keep this order.
    static void digest_of(const std::string &text, uint8_t digest[16])
    {
        md5_context c;
        MD5Open(&c);
        MD5Digest(&c, text.data(), static_cast<uint32_t>(text.size()));
        MD5Close(&c, digest);
    }
    // Makes missing parent folders and replaces a file that exists, which lets table rows reuse
    // one name. The ASSERT leaves this helper only; the calling test goes on.
    void write(const std::string &path, const std::string &text)
    {
        fs::create_directories(fs::path(path).parent_path());
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string custom_;
    // Files that a test writes below its path are what open_file_data finds when updates holds no
    // copy.
    qd_test::DataFolder data_;
};

TEST_F(UserFolders, FoldersAreBelowTheDocumentsFolder)
{
    // Only the tail is compared, because the part before it depends on the user's documents
    // folder.
    EXPECT_EQ(base_.substr(base_.size() - std::strlen("/Quenvar Dovri/")), "/Quenvar Dovri/");
    EXPECT_TRUE(fs::is_directory(base_));
    EXPECT_EQ(std::string(get_path_config()), base_);   // no server chosen
    EXPECT_EQ(updates_, base_ + "updates/1_9_7/");
    EXPECT_EQ(custom_, base_ + "custom/");
    EXPECT_EQ(check_configdir(), 1);
}

TEST_F(UserFolders, ConfigFilesAreMadeCheckedAndRemoved)
{
    // Nothing has made maps/new yet, so opening for writing has to create the folders itself.
    FILE *f = open_file_config("maps/new/x.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("12345", f);
    std::fclose(f);
    EXPECT_TRUE(fs::is_regular_file(base_ + "maps/new/x.txt"));
    EXPECT_EQ(file_exists_config("maps/new/x.txt"), 1);
    EXPECT_EQ(get_file_size_config("maps/new/x.txt"), 5);
    EXPECT_EQ(file_remove_config("maps/new/x.txt"), 0);
    EXPECT_EQ(file_exists_config("maps/new/x.txt"), 0);
    // -1 tells a missing file from an empty one, whose size would be 0.
    EXPECT_EQ(get_file_size_config("maps/new/x.txt"), -1);
    EXPECT_EQ(file_remove_config("maps/new/x.txt"), -1);
    EXPECT_EQ(open_file_config_no_local("missing.txt", "r"), nullptr);
    EXPECT_EQ(mkdir_config("probe"), 0);
    EXPECT_TRUE(fs::is_directory(base_ + "probe"));

    // A name too long for a path gives -1, even from file_exists_config, which otherwise answers 1
    // or 0. Callers should compare with 1, since -1 also counts as true.
    std::string long_name(300, 'n');
    EXPECT_EQ(file_exists_config(long_name.c_str()), -1);
    EXPECT_EQ(get_file_size_config(long_name.c_str()), -1);
    EXPECT_EQ(file_remove_config(long_name.c_str()), -1);
    // Cleared first, so that the value checked below must come from this call.
    errno = 0;
    EXPECT_EQ(mkdir_config(long_name.c_str()), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST_F(UserFolders, ConfigFileLinesTable)
{
    struct Case {
        std::string contents;
        size_t max_length;
        std::vector<std::string> lines;
    };
    // A line ends at "\n", "\r\n" or a lone "\r". The NUL row passes its length of 14, since a
    // string built from the bare literal would end after "bad". In the row with a limit of 4,
    // "efgh" is thrown away and does not become a line of its own.
    const Case cases[] = {
        {"one\ntwo\n", 40, {"one", "two"}},
        {"dos\r\nmac\rlast without end", 40, {"dos", "mac", "last without end"}},
        {"\n\n  \n", 40, {"  "}},                                    // empty lines go, blanks stay
        {std::string("bad\0line\nkept\n", 14), 40, {"kept"}},          // a NUL byte drops its line
        {"abcdefgh\nxy\n", 4, {"abcd", "xy"}},                          // cut, the rest of the line skipped
        {"", 40, {}},
    };
    for (const Case &c : cases) {
        write(base_ + "lines.txt", c.contents);
        // Starts with an entry that must vanish: the function replaces the list and does not
        // append. The same holds for a missing file, which also returns false, while an empty file
        // returns true with no lines.
        std::vector<std::string> lines{"stale"};
        EXPECT_TRUE(read_config_lines("lines.txt", false, c.max_length, lines)) << c.contents;
        EXPECT_EQ(lines, c.lines) << c.contents;
    }
    std::vector<std::string> lines{"stale"};
    EXPECT_FALSE(read_config_lines("missing.txt", false, 40, lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(read_config_lines("missing.txt", true, 40, lines));
    EXPECT_FALSE(read_config_lines(nullptr, false, 40, lines));
}

TEST_F(UserFolders, OverlongConfigNameFallsBackToTheWorkingFolder)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir(data_.path().c_str()), 0);
    // If base_ has 60 characters, the name gets 200 and the joined path has 260 before its
    // terminator.
    std::string name(260 - base_.size(), 'w');   // fits alone, not below the configuration folder
    write(data_.path() + "/" + name, "local");
    FILE *f = open_file_config(name.c_str(), "r");
    // Not an ASSERT, because leaving here would skip the return to the old working folder.
    EXPECT_NE(f, nullptr);
    if (f)
        std::fclose(f);
    // The variant without the local fallback has nowhere else to look, so the same name fails.
    EXPECT_EQ(open_file_config_no_local(name.c_str(), "r"), nullptr);
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(UserFolders, DataStreamsPreferUpdatesForReading)
{
    write(updates_ + "lists/a.lst", "updates");
    write(data_.path() + "/lists/a.lst", "data");
    write(data_.path() + "/lists/b.lst", "data only");
    // Reads the stream to its end and closes it. A failed open becomes the text "<null>", so it
    // shows up as a mismatch and not as a crash.
    auto read_all = [](FILE *f) {
        std::string s;
        if (!f)
            return std::string("<null>");
        char buf[64];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
            s.append(buf, n);
        std::fclose(f);
        return s;
    };
    EXPECT_EQ(read_all(open_file_data("lists/a.lst", "rb")), "updates");
    EXPECT_EQ(read_all(open_file_data("lists/b.lst", "rb")), "data only");
    // This variant passes over updates, so it sees the data copy that the first check found
    // hidden.
    EXPECT_EQ(read_all(open_file_data_datadir("lists/a.lst", "rb")), "data");
    // Writing goes to the data folder, although reading prefers updates, and makes the missing
    // folders on the way.
    FILE *w = open_file_data("new/dir/c.lst", "w");
    ASSERT_NE(w, nullptr);
    std::fclose(w);
    EXPECT_TRUE(fs::exists(data_.path() + "/new/dir/c.lst"));
    EXPECT_FALSE(fs::exists(updates_ + "new/dir/c.lst"));
    EXPECT_EQ(open_file_data(std::string(300, 'x').c_str(), "rb"), nullptr);
}

TEST_F(UserFolders, LanguageFilesFallBackToEnglish)
{
    char saved[LANG_SIZE];
    // lang is global, so the whole array is saved and later restored; other tests would otherwise
    // run in German.
    std::memcpy(saved, lang, sizeof(saved));
    std::snprintf(lang, sizeof(lang), "de");
    write(data_.path() + "/languages/en/commands.lst", "en");
    write(data_.path() + "/languages/de/knowledge.lst", "de");
    write(data_.path() + "/languages/en/knowledge.lst", "en");
    // Returns the first line, up to seven characters, which is enough for the two-letter contents
    // here. The zeroed buffer makes an empty file give an empty string.
    auto first_char = [](FILE *f) {
        if (!f)
            return std::string("<null>");
        char buf[8] = {};
        std::fgets(buf, sizeof(buf), f);
        std::fclose(f);
        return std::string(buf);
    };
    EXPECT_EQ(first_char(open_file_lang("commands.lst", "r")), "en");
    EXPECT_EQ(first_char(open_file_lang("knowledge.lst", "r")), "de");
    EXPECT_EQ(first_char(open_file_lang("missing.lst", "r")), "<null>");
    std::memcpy(lang, saved, sizeof(saved));
}

TEST_F(UserFolders, DownloadsMoveIntoTheUpdatesFolder)
{
    write(base_ + "tmp/temp000.dat", "new map");
    // The source name is taken below the configuration folder and the target name below updates.
    // Missing target folders are made, and the source is gone afterwards.
    EXPECT_EQ(move_file_to_updates("tmp/temp000.dat", "maps/deep/x.qdm", 0), 0);
    EXPECT_EQ(qd_test::read_file(updates_ + "maps/deep/x.qdm"), "new map");
    EXPECT_FALSE(fs::exists(base_ + "tmp/temp000.dat"));
    // An existing target is replaced.
    write(base_ + "tmp/temp001.dat", "newer map");
    EXPECT_EQ(move_file_to_updates("tmp/temp001.dat", "maps/deep/x.qdm", 0), 0);
    EXPECT_EQ(qd_test::read_file(updates_ + "maps/deep/x.qdm"), "newer map");
    // A move that fails leaves the installed copy as it was.
    EXPECT_NE(move_file_to_updates("tmp/missing.dat", "maps/deep/x.qdm", 0), 0);
    EXPECT_EQ(qd_test::read_file(updates_ + "maps/deep/x.qdm"), "newer map");
    // The custom folder drops a leading "custom/".
    write(base_ + "tmp/temp002.dat", "look");
    // The last argument selects the custom folder. Dropping the prefix keeps the file out of
    // custom/custom/player, and remove_file_updates maps the name in the same way.
    EXPECT_EQ(move_file_to_updates("tmp/temp002.dat", "custom/player/skin.dds", 1), 0);
    EXPECT_EQ(qd_test::read_file(custom_ + "player/skin.dds"), "look");
    EXPECT_EQ(remove_file_updates("custom/player/skin.dds", 1), 0);
    EXPECT_FALSE(fs::exists(custom_ + "player/skin.dds"));
    EXPECT_EQ(remove_file_updates("maps/deep/x.qdm", 0), 0);
    EXPECT_FALSE(fs::exists(updates_ + "maps/deep/x.qdm"));
    errno = 0;
    EXPECT_EQ(remove_file_updates(std::string(300, 'r').c_str(), 0), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST_F(UserFolders, MoveAcrossFileSystemsCopies)
{
    std::string shm = "/dev/shm/qd_test_XXXXXX";
    struct stat a, b;
    // Different device numbers show that the two folders lie on different file systems. mkdtemp
    // comes last, so no folder is made when an earlier condition already skips the test. It
    // replaces the X characters in place, so shm then holds the real name.
    if (stat("/dev/shm", &a) != 0 || stat(base_.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        !mkdtemp(shm.data()))
        GTEST_SKIP() << "no second file system to move across";
    // The updates folder becomes a link into the other file system, so rename() meets EXDEV.
    const std::string link = updates_.substr(0, updates_.size() - 1);
    // The real folder has to go first to free its name for the link. The link name was cut by one
    // character because a symbolic link cannot be created under a name that ends in a slash.
    fs::remove_all(updates_);
    fs::create_directory_symlink(shm, link);
    write(base_ + "tmp/temp000.dat", std::string(20000, 'm'));
    EXPECT_EQ(move_file_to_updates("tmp/temp000.dat", "maps/x.qdm", 0), 0);
    EXPECT_EQ(qd_test::read_file(shm + "/maps/x.qdm"), std::string(20000, 'm'));
    EXPECT_FALSE(fs::exists(base_ + "tmp/temp000.dat"));
    // A source that cannot be read (a folder) fails the copy: no partial file is left to be read, and an
    // installed copy stays whole.
    fs::create_directories(base_ + "tmp/unreadable.dat");
    EXPECT_NE(move_file_to_updates("tmp/unreadable.dat", "maps/y.qdm", 0), 0);
    EXPECT_FALSE(fs::exists(shm + "/maps/y.qdm"));
    // The source is removed only after a successful copy, so a failed move leaves it in place.
    EXPECT_TRUE(fs::exists(base_ + "tmp/unreadable.dat"));
    EXPECT_NE(move_file_to_updates("tmp/unreadable.dat", "maps/x.qdm", 0), 0);
    EXPECT_EQ(qd_test::read_file(shm + "/maps/x.qdm"), std::string(20000, 'm'));
    // No temporary copy may stay beside the target after a failure.
    EXPECT_FALSE(fs::exists(shm + "/maps/x.qdm.tmp"));
    // Removes the link itself and not the folder it points to, which the next line deletes.
    fs::remove(link);
    fs::remove_all(shm);
}

TEST_F(UserFolders, UpdateNamesThatLeaveTheFolderAreRefused)
{
    const std::string victim = base_ + "victim.txt";
    struct {
        // Several names would reach the victim exactly if they were followed: updates lies two
        // levels below base_, so "../../victim.txt" lands there. So does "custom/../victim.txt",
        // once its prefix is dropped and the rest starts from the custom folder. Absolute paths,
        // drive letters, backslash steps and an empty name are refused as well.
        const char *name;
        int custom;
    } cases[] = {
        {"../victim.txt", 0}, {"../../victim.txt", 0}, {"maps/../../../victim.txt", 0}, {"/tmp/victim.txt", 0},
        {"C:/victim.txt", 0}, {"c:victim.txt", 0},     {"maps\\..\\..\\victim.txt", 0}, {"custom/../victim.txt", 1},
        {"..", 0},            {"", 0},
    };
    uint8_t digest[16];
    // This digest matches neither file, so a check that did run would ask for a download. The
    // expected 0 therefore shows that the name was skipped.
    digest_of("stale", digest);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again for every row, so damage done by one name cannot hide or
        // cause a failure in the next.
        write(victim, "precious");
        write(base_ + "tmp/temp.dat", "payload");
        EXPECT_EQ(move_file_to_updates("tmp/temp.dat", c.name, c.custom), -1);
        EXPECT_EQ(remove_file_updates(c.name, c.custom), -1);
        // Skipped: no download is asked for and nothing is deleted.
        EXPECT_EQ(file_update_check(c.name, digest, c.custom), 0);
        EXPECT_EQ(qd_test::read_file(victim), "precious");
        EXPECT_TRUE(fs::exists(base_ + "tmp/temp.dat"));
    }
    fs::remove(victim);
    // Names that merely look odd stay allowed.
    write(base_ + "tmp/temp.dat", "payload");
    // The refused move must leave the source in place, as the next line moves the same file.
    EXPECT_EQ(move_file_to_updates("tmp/temp.dat", "maps/..hidden/x..y.qdm", 0), -1);   // mkdir_tree refuses "..x"
    EXPECT_EQ(move_file_to_updates("tmp/temp.dat", "maps/x..y.qdm", 0), 0);
}

TEST_F(UserFolders, UpdateCheckComparesBothCopies)
{
    uint8_t current[16];
    digest_of("current", current);
    // A result of 1 asks for a download, and 0 means that a current copy remains. A stale updates
    // copy is deleted even when the data copy is current, because reading prefers updates and
    // would go on finding the old file. The data copy itself is never changed.
    struct {
        const char *what;
        const char *updates, *data;   // nullptr: no copy
        int result;
        bool updates_copy_left;
    } cases[] = {
        {"updates copy current", "current", "old", 0, true},
        {"stale updates copy, data current", "old", "current", 0, false},
        {"stale updates copy, data stale", "old", "old", 1, false},
        {"no updates copy, data current", nullptr, "current", 0, false},
        {"no copy at all", nullptr, nullptr, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies are cleared, so that a nullptr in the row really means no copy and nothing
        // is left from the row before.
        fs::remove(updates_ + "maps/x.qdm");
        fs::remove(data_.path() + "/maps/x.qdm");
        if (c.updates)
            write(updates_ + "maps/x.qdm", c.updates);
        if (c.data)
            write(data_.path() + "/maps/x.qdm", c.data);
        EXPECT_EQ(file_update_check("maps/x.qdm", current, 0), c.result);
        EXPECT_EQ(fs::exists(updates_ + "maps/x.qdm"), c.updates_copy_left);
        if (c.data) {
            EXPECT_EQ(qd_test::read_file(data_.path() + "/maps/x.qdm"), c.data);
        }
    }
}

TEST_F(UserFolders, TempCheckComparesTheDownload)
{
    uint8_t digest[16];
    digest_of("downloaded", digest);
    write(base_ + "tmp/temp000.dat", "downloaded");
    write(base_ + "tmp/temp001.dat", "corrupted");
    // 0 means the digest matches, 1 that the contents differ and -1 that there was no file to
    // read. Callers can thus tell a damaged download from a missing one.
    EXPECT_EQ(file_temp_check("tmp/temp000.dat", digest), 0);
    EXPECT_EQ(file_temp_check("tmp/temp001.dat", digest), 1);
    EXPECT_EQ(file_temp_check("tmp/missing.dat", digest), -1);
    EXPECT_EQ(file_md5_check(nullptr, digest), -1);
}

} // namespace

// The language code becomes a folder name in every language file's path.
TEST(LanguageCode, OnlyAPlainFolderNameIsACode)
{
    struct code_case {
        const char *code;
        int valid;
    };
    // The first entry names its type so that the element type of the list can be deduced; the
    // others follow it. Letters, digits, "_" and "-" pass. Slashes, dots, blanks and bytes outside
    // ASCII such as \xe4 do not, so a code cannot lead out of the languages folder.
    for (const code_case &c : {code_case{"en", 1}, {"pt_BR", 1}, {"zh-TW", 1}, {"DE2", 1}, {"", 0}, {"../en", 0},
                               {"en/x", 0}, {"e n", 0}, {".", 0}, {"en\\x", 0}, {"\xe4n", 0}})
        EXPECT_EQ(valid_language_code(c.code), c.valid) << "[" << c.code << "]";
    EXPECT_EQ(valid_language_code(nullptr), 0);
}
