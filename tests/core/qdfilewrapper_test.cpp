/*
 * Checks how a file name is looked up through folders and zip archives, and how the handle it
 * gives is read. The fixture writes differing copies of a name into the base, updates and data
 * folders or packs them into archives, and the contents that come back tell which copy won. The
 * archive table is shared by the process, so it is set up before the first load and cleared after
 * each test. A handle belongs to whoever opened it and ends with qd_close. The remaining tests
 * read whole files, text lines and checksums directly, without the lookup.
 */
#include "core/qdfilewrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/fileutil.h"
#include "core/qdpathwrapper.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using qd_fixtures::gzip_bytes;
using qd_fixtures::write_bytes;
using qd_fixtures::write_zip;
using qd_fixtures::xz_bytes;

namespace {

// Takes over the handle: it copies the contents and closes it, so the caller must not use it
// again. The copy goes by size, which keeps zero bytes inside the data. A null handle gives a
// marker text, so a failed open shows up as a plain mismatch and not as a crash.
std::string contents_of(qd_file *file)
{
    if (!file)
        return "<null>";
    std::string s(static_cast<const char *>(qd_get_pointer(file)), static_cast<size_t>(qd_get_size(file)));
    qd_close(file);
    return s;
}

// A fixture tree: per-user base folder (and configuration folder, no server chosen), the updates
// folder, a data folder, and archives registered per test.
class DataFiles : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        // The parent prepares the folders first. A skip there only returns from the parent's
        // function, so it has to be asked for again here before the archive table is set up.
        UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        init_zip_archives();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. The empty base folder name marks that case, in
        // which no archive table was set up.
        if (base_.empty())
            return;
        clear_zip_archives();
        // Files in the base folder are removed one by one by their recorded names; the data folder
        // and the archives belong to fixture members.
        for (const std::string &f : base_files_)
            fs::remove(base_ + f);
        UserFolderTest::TearDown();
    }

    // The order counts: the search order test casts 0, 1 and 2 to these values.
    enum class place { base, updates, data };
    enum class form { plain, gz, xz };

    // Writes one copy and returns its full path. The form decides both the packing and the suffix,
    // so packed bytes under a plain name, or plain bytes under a packed name, need the form plain
    // and prepared bytes.
    std::string put(place where, const std::string &name, const std::string &text, form how = form::plain)
    {
        std::string folder = where == place::base ? base_ : where == place::updates ? updates_ : data_.path() + "/";
        std::string bytes = how == form::gz ? gzip_bytes(text) : how == form::xz ? xz_bytes(text) : text;
        std::string path = folder + name + (how == form::gz ? ".gz" : how == form::xz ? ".xz" : "");
        write_bytes(path, bytes);
        // The name is recorded after the suffix was added, so that cleanup finds the file really
        // written.
        if (where == place::base)
            base_files_.push_back(path.substr(base_.size()));
        return path;
    }
    // Packs the items into a zip outside the searched folders, so nothing in it is found until the
    // archive is loaded. bad_crc names the entry that gets a wrong checksum.
    std::string archive(const std::string &file, const std::vector<qd_fixtures::zip_item> &items,
                        const std::string &bad_crc = "")
    {
        std::string path = zips_.file(file);
        write_zip(path, items, bad_crc);
        return path;
    }

    // Paths relative to base_, suffix included.
    std::vector<std::string> base_files_;
    qd_test::DataFolder data_;
    qd_test::TempDir zips_;
};

// Each case lays out copies with differing texts, opens the one name and compares the text. The
// folder decides before the form does: a plain file in updates beats a gz in data. Within one
// folder the order is xz, gz, plain.
TEST_F(DataFiles, SearchOrderPicksTheDocumentedCopy)
{
    struct copy {
        int where;   // 0 base, 1 updates, 2 data, 3 archive "A" (registered first), 4 archive "B"
        form how;
        std::string text;
    };
    enum opener { open_plain, open_custom, open_anywhere };
    struct search_case {
        const char *what;
        std::vector<copy> copies;
        opener how;
        std::string expected;
    } cases[] = {
        {"xz before plain in one folder", {{1, form::xz, "xz"}, {1, form::plain, "plain"}}, open_plain, "xz"},
        {"xz before gz before plain", {{2, form::plain, "p"}, {2, form::gz, "gz"}, {2, form::xz, "xz"}}, open_plain, "xz"},
        {"gz before plain", {{2, form::plain, "p"}, {2, form::gz, "gz"}}, open_plain, "gz"},
        {"updates plain before data gz", {{1, form::plain, "updates"}, {2, form::gz, "data"}}, open_plain, "updates"},
        {"updates before archives", {{1, form::plain, "updates"}, {3, form::plain, "zip"}}, open_plain, "updates"},
        {"archive before data", {{3, form::plain, "zip"}, {2, form::xz, "data"}}, open_plain, "zip"},
        {"later archive wins", {{3, form::plain, "A"}, {4, form::plain, "B"}, {2, form::plain, "data"}}, open_plain, "B"},
        {"qd_open ignores the base folder", {{0, form::plain, "base"}, {2, form::plain, "data"}}, open_plain, "data"},
        {"custom: base folder first", {{0, form::gz, "base"}, {1, form::plain, "updates"}}, open_custom, "base"},
        {"custom falls through", {{2, form::plain, "data"}}, open_custom, "data"},
        {"anywhere: configuration folder first", {{0, form::plain, "config"}, {3, form::plain, "zip"}}, open_anywhere, "config"},
    };
    const std::string name = "maps/x.qdm";
    for (const search_case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qd_fixtures::zip_item> a, b;
        for (const copy &cp : c.copies) {
            // Places 0 to 2 are folders. The others are collected first, since an archive is
            // written in one go with all its entries; the form plays no part for them.
            if (cp.where <= 2)
                put(static_cast<place>(cp.where), name, cp.text, cp.how);
            else
                (cp.where == 3 ? a : b).push_back({name, cp.text, ""});
        }
        // A is loaded before B, so B gets the higher slot and wins when both hold the name.
        if (!a.empty())
            load_zip_archive(archive("A.zip", a).c_str());
        if (!b.empty())
            load_zip_archive(archive("B.zip", b).c_str());
        qd_file *f = c.how == open_plain ? qd_open(name.c_str())
                     : c.how == open_custom ? qd_open_custom(name.c_str())
                                            : qd_open_anywhere(name.c_str());
        EXPECT_EQ(contents_of(f), c.expected);
        // Holds for each case, because each has at least one copy outside the base folder, which
        // this test does not look at.
        EXPECT_EQ(qd_file_exists(name.c_str()), 1);
        // Reset the tree for the next case.
        clear_zip_archives();
        init_zip_archives();
        // The updates folder is emptied by removing it and making it again, otherwise a copy would
        // win in the next case as well.
        fs::remove_all(updates_);
        fs::create_directories(updates_);
        fs::remove_all(data_.path() + "/maps");
        for (const std::string &file : base_files_)
            fs::remove(base_ + file);
        base_files_.clear();
    }
}

TEST_F(DataFiles, HandleNamesTheFileOpened)
{
    std::string path = put(place::data, "a.txt", "x", form::gz);
    load_zip_archive(archive("A.zip", {{"inner/b.txt", "y", ""}}).c_str());
    qd_file *f = qd_open("a.txt");
    ASSERT_NE(f, nullptr);
    // For a file from a folder the handle names the path on disk, with the .gz that the caller did
    // not give.
    EXPECT_EQ(std::string(qd_file_name(f)), path);
    qd_close(f);
    f = qd_open("./inner/b.txt");
    ASSERT_NE(f, nullptr);
    // For an archive entry the handle names the entry as looked up, with the "./" taken off.
    EXPECT_EQ(std::string(qd_file_name(f)), "inner/b.txt");
    EXPECT_EQ(qd_file_crc(f), crc32_calc("y", 1));
    qd_close(f);
}

TEST_F(DataFiles, ExistenceTestsFollowTheSameOrder)
{
    put(place::data, "folder_only.dds", "x", form::gz);
    put(place::base, "custom_only.dds", "x");
    load_zip_archive(archive("A.zip", {{"zipped.dds.gz", "x", ""}, {"maps/x.qdm", "x", ""}}).c_str());
    // The columns are the expected answers of the plain, custom and configuration tests. Folders
    // try the packed suffixes, so folder_only.dds is found although only its .gz exists.
    struct {
        const char *name;
        int plain, custom, config;
    } cases[] = {
        {"folder_only.dds", 1, 1, 1},
        {"zipped.dds", 0, 0, 0},       // archives are searched by the exact name only
        {"zipped.dds.gz", 1, 1, 1},
        {"maps/x.qdm", 1, 1, 1},
        {"./maps/x.qdm", 1, 1, 1},     // "./" is not part of a key
        {"Maps/x.qdm", 0, 0, 0},       // names compare case-sensitively
        {"custom_only.dds", 0, 1, 1},  // the base folder is also the configuration folder (no server)
        {"missing.dds", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qd_file_exists(c.name), c.plain);
        EXPECT_EQ(qd_custom_file_exists(c.name), c.custom);
        EXPECT_EQ(qd_file_exists_config(c.name), c.config);
        // Shares the configuration column: looking anywhere adds the configuration folder to the
        // plain search, and that gives the same answers for these names.
        EXPECT_EQ(qd_file_exists_anywhere(c.name), c.config);
    }
    EXPECT_EQ(qd_file_exists(nullptr), 0);
    EXPECT_EQ(qd_open(nullptr), nullptr);
    EXPECT_EQ(qd_open(""), nullptr);
    EXPECT_EQ(qd_open("missing.dds"), nullptr);
}

TEST_F(DataFiles, ContentsAreReadAsStoredUnlessTheyAreCompressed)
{
    // 700000 bytes take three steps of 262144, so the growing of the block is tested too.
    std::string big = qd_fixtures::sample_data(700000);   // several 256 KB steps
    // The suffix alone does not cause unpacking; the bytes decide, and these lack the xz magic.
    put(place::data, "x.xz", "not xz at all");
    put(place::data, "big.bin", big, form::xz);
    put(place::data, "big.txt", big, form::gz);
    // xz magic with garbage behind it is handed out as stored.
    std::string broken_xz = xz_bytes("hello").substr(0, 12) + "garbage";
    // The first 12 bytes are the complete xz stream header, so the file passes as xz until the
    // decoder reaches the garbage. It then has to fall back to all the stored bytes.
    put(place::data, "broken.bin", broken_xz);
    put(place::data, "empty.txt", "");
    // Two gzip members: the trailer tells only the second one's size, so the block must still grow.
    put(place::data, "two.txt", gzip_bytes(big) + gzip_bytes("tail"));
    // The last trailer says 4 bytes while the contents are 700004. The name has no .gz either, so
    // the packing is recognised by the bytes.
    EXPECT_EQ(contents_of(qd_open("two.txt")), big + "tail");
    // What follows the last gzip member and is no member itself is not data, as zlib's reader has it.
    put(place::data, "trailing.txt", gzip_bytes("member") + "not gzip");
    EXPECT_EQ(contents_of(qd_open("trailing.txt")), "member");
    EXPECT_EQ(contents_of(qd_open("x.xz")), "not xz at all");
    EXPECT_EQ(contents_of(qd_open("big.bin")), big);
    EXPECT_EQ(contents_of(qd_open("big.txt")), big);
    EXPECT_EQ(contents_of(qd_open("broken.bin")), broken_xz);
    // An empty file gives a handle of size 0 and not null, which contents_of would have shown as
    // its marker.
    EXPECT_EQ(contents_of(qd_open("empty.txt")), "");
}

// Callers may treat the contents as a C string. The zero lies one past the size and is not
// counted, in whichever form the file was stored.
TEST_F(DataFiles, ContentsEndInAZeroByte)
{
    put(place::data, "a.txt", "abc");
    put(place::data, "b.txt", "abc", form::gz);
    put(place::data, "c.txt", "abc", form::xz);
    load_zip_archive(archive("A.zip", {{"d.txt", "abc", ""}}).c_str());
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        qd_file *f = qd_open(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(qd_get_size(f), 3);
        EXPECT_EQ(static_cast<const char *>(qd_get_pointer(f))[3], '\0') << name;
        qd_close(f);
    }
}

TEST_F(DataFiles, CorruptGzipGivesNoHandle)
{
    std::string gz = gzip_bytes(qd_fixtures::sample_data(5000));
    std::string flipped = gz;
    // A changed byte in the middle shows up either as a decoding error or as a checksum that does
    // not match the trailer.
    flipped[flipped.size() / 2] ^= 0x55;
    // zlib hands out what a cut-off stream held without a failed read; the cut must still be seen.
    std::string cut = gzip_bytes(qd_fixtures::sample_data(400000));
    // Half the stream also loses the trailer, so neither checksum nor size is there to compare.
    cut.resize(cut.size() / 2);
    for (const std::string &bytes : {flipped, cut}) {
        put(place::data, "bad.txt", bytes);
        qd_file *f = qd_open("bad.txt");
        EXPECT_EQ(f, nullptr) << "read " << qd_get_size(f) << " bytes of a damaged stream";
        // Closing accepts null, so the loop needs no check even when the open was refused as
        // expected.
        qd_close(f);
    }
}

// With its suffix and the ending zero the packed name needs 1021 + 3 + 1 = 1025 bytes, one too
// many. Only that candidate may be dropped: the plain name, at 1022 bytes, must still be tried and
// found.
TEST_F(DataFiles, OverlongJoinedPathIsRefusedNotCut)
{
    // datadir + name is 1021 characters: name + ".xz" no longer fits in 1024 bytes, and cut to fit it
    // would be name + ".x", which exists and holds the wrong bytes.
    std::string prefix = datadir;
    std::string name;
    // Builds the length from folders of 199 characters, since file systems commonly limit one name
    // to 255. The loop leaves 1 to 200 characters for the file itself: a prefix of 60 grows to
    // 860, and 161 remain.
    while (prefix.size() + name.size() + 200 < 1021)
        name += std::string(199, 'd') + "/";
    name += std::string(1021 - prefix.size() - name.size(), 'f');
    ASSERT_EQ(prefix.size() + name.size(), 1021u);
    put(place::data, name + ".x", "wrong");
    put(place::data, name, "right");
    EXPECT_EQ(contents_of(qd_open(name.c_str())), "right");
}

// The search goes from the highest slot down, and a load takes the lowest free slot. A and B take
// 0 and 1; C then gets B's place at 1 and D gets 2. Unloading A and loading it again puts it back
// at 0, so being loaded last does not make it win.
TEST_F(DataFiles, LaterArchiveWinsAndAFreedSlotIsReused)
{
    std::string a = archive("A.zip", {{"maps/x.qdm", "A", ""}});
    std::string b = archive("B.zip", {{"maps/x.qdm", "B", ""}});
    std::string c = archive("C.zip", {{"maps/x.qdm", "C", ""}});
    std::string d = archive("D.zip", {{"maps/x.qdm", "D", ""}});
    load_zip_archive(a.c_str());
    load_zip_archive(b.c_str());
    EXPECT_EQ(contents_of(qd_open("maps/x.qdm")), "B");
    unload_zip_archive(b.c_str());
    EXPECT_EQ(contents_of(qd_open("maps/x.qdm")), "A");
    load_zip_archive(c.c_str());   // takes slot 1 again
    EXPECT_EQ(contents_of(qd_open("maps/x.qdm")), "C");
    load_zip_archive(d.c_str());   // slot 2
    unload_zip_archive(a.c_str());
    load_zip_archive(a.c_str());   // slot 0: below C and D
    EXPECT_EQ(contents_of(qd_open("maps/x.qdm")), "D");
    unload_zip_archive(d.c_str());
    EXPECT_EQ(contents_of(qd_open("maps/x.qdm")), "C");
    // Unloading a path that is not registered, or null, leaves the table as it is.
    unload_zip_archive("not registered");
    unload_zip_archive(nullptr);
    EXPECT_EQ(contents_of(qd_open("maps/x.qdm")), "C");
}

TEST_F(DataFiles, EveryEntryOfAnArchiveIsFoundWhereverTheArchiveStarts)
{
    // Entries with comments between them, so that directory records differ in length.
    std::vector<qd_fixtures::zip_item> items;
    // Every third entry gets a comment of i % 50 characters: entry 3 has three, entry 150 has
    // none. A reader that assumes directory records of one length would lose its place.
    for (int i = 0; i < 300; ++i)
        items.push_back({"set/" + std::to_string(i) + (i % 7 ? ".dds" : ".elm"), "entry " + std::to_string(i),
                         i % 3 ? "" : std::string(static_cast<size_t>(i % 50), 'c')});
    const std::string plain = archive("plain.zip", items);
    // The same archive behind a stub of 100 bytes, as a self-extracting archive has it.
    const std::string stubbed = zips_.write("stubbed.zip", std::string(100, 'S') + qd_test::read_file(plain));
    // The stub leaves the offsets stored in the archive 100 bytes too small, so the reader has to
    // work out where the archive really begins.
    for (const std::string &path : {plain, stubbed}) {
        SCOPED_TRACE(path);
        init_zip_archives();
        load_zip_archive(path.c_str());
        for (const auto &item : items)
            EXPECT_EQ(contents_of(qd_open(item.name.c_str())), item.bytes) << item.name;
        // The entries end at 299, so this name must be reported as absent after all the hits.
        EXPECT_EQ(qd_zip_file_exists("set/300.dds"), 0);
        clear_zip_archives();
    }
}

TEST_F(DataFiles, UnusableArchivesAreNotRegistered)
{
    // The text begins with the signature of a zip entry but has no central directory, so a test of
    // the first bytes alone would let it in.
    std::string not_zip = zips_.write("junk.zip", "PK\x03\x04 this is not an archive");
    std::string empty = archive("empty.zip", {});
    for (const std::string &path : {not_zip, empty, zips_.file("missing.zip"), std::string()})
        load_zip_archive(path.c_str());
    load_zip_archive(nullptr);
    // None took a slot: 128 real archives still fit.
    for (int i = 0; i < QD_MAX_ZIP_ARCHIVES; ++i)
        load_zip_archive(archive("z" + std::to_string(i) + ".zip", {{"n" + std::to_string(i), "x", ""}}).c_str());
    // n127 is in the last of the 128 archives. Had one of the unusable files kept a slot, the
    // table would have been full before this one came.
    EXPECT_EQ(qd_file_exists("n127"), 1);
}

// A full table changes how slots are given out. Before that a freed slot is taken again;
// afterwards a load is refused, even with a slot free, until clear_zip_archives and
// init_zip_archives start the table anew.
TEST_F(DataFiles, TableHoldsExactly128Archives)
{
    std::vector<std::string> paths;
    // The <= makes 129 archives, so index 128 is the one too many. Each has an entry of its own
    // and all.txt, which they share.
    for (int i = 0; i <= QD_MAX_ZIP_ARCHIVES; ++i)
        paths.push_back(archive("z" + std::to_string(i) + ".zip",
                                {{"only" + std::to_string(i) + ".txt", std::to_string(i), ""}, {"all.txt", std::to_string(i), ""}}));
    for (int i = 0; i < QD_MAX_ZIP_ARCHIVES; ++i)
        load_zip_archive(paths[i].c_str());
    // The highest slot answers for the shared name, while the first archive can still be reached
    // through its own entry.
    EXPECT_EQ(contents_of(qd_open("all.txt")), "127");
    EXPECT_EQ(contents_of(qd_open("only0.txt")), "0");
    load_zip_archive(paths[128].c_str());
    EXPECT_EQ(qd_file_exists("only128.txt"), 0);
    // Slots freed after the table was once full are not handed out again until it is cleared.
    unload_zip_archive(paths[5].c_str());
    EXPECT_EQ(qd_file_exists("only5.txt"), 0);
    load_zip_archive(paths[128].c_str());
    EXPECT_EQ(qd_file_exists("only128.txt"), 0);
    clear_zip_archives();
    init_zip_archives();
    EXPECT_EQ(qd_file_exists("all.txt"), 0);
    load_zip_archive(paths[128].c_str());
    EXPECT_EQ(contents_of(qd_open("only128.txt")), "128");
}

TEST_F(DataFiles, WrongCrcGivesNoHandleAndNoFallback)
{
    put(place::data, "maps/x.qdm", "data folder copy");
    load_zip_archive(archive("A.zip", {{"maps/x.qdm", "archive copy", ""}, {"ok.txt", "fine", ""}}, "maps/x.qdm").c_str());
    // The existence test only looks for the name in the archive; the checksum matters when the
    // contents are read.
    EXPECT_EQ(qd_file_exists("maps/x.qdm"), 1);
    // The archive is searched before the data folder, and a damaged entry ends the search. A good
    // copy in the data folder is not used in its place.
    EXPECT_EQ(qd_open("maps/x.qdm"), nullptr);
    EXPECT_EQ(contents_of(qd_open("ok.txt")), "fine");   // the archive stays registered
}

TEST_F(DataFiles, OversizedEntryClaimIsRefused)
{
    // A stored entry whose directory claims 600 MB: refused before anything is allocated for it.
    std::string path = zips_.file("huge.zip");
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    // The 1 near the end selects raw mode, in which minizip leaves the uncompressed size and the
    // checksum to the caller at closing time. The method is 0, stored.
    zipOpenNewFileInZip2_64(zf, "huge.bin", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, 0);
    zipWriteInFileInZip(zf, "abc", 3);
    // 600u << 20 is 629145600 bytes claimed, while only three were written.
    zipCloseFileInZipRaw64(zf, 600u << 20, 0);
    zipClose(zf, nullptr);
    load_zip_archive(path.c_str());
    // The entry is listed, so it counts as existing, although opening it is refused.
    EXPECT_EQ(qd_file_exists("huge.bin"), 1);
    EXPECT_EQ(qd_open("huge.bin"), nullptr);
}

// A caller that knows its file's largest sensible size gets nothing larger, in whatever form the file is
// stored; up to the bound every form reads as before.
TEST_F(DataFiles, CallersBoundRefusesLargerContentsInEveryForm)
{
    // The first step of 262144 bytes already passes the bound of 100000, but the contents go on
    // into a second step.
    const std::string big(300000, 'w');   // larger than one read step, so the refusal comes mid-way
    put(place::data, "plain.glsl", big);
    put(place::data, "packed.glsl", big, form::gz);
    put(place::data, "xzed.glsl", big, form::xz);
    load_zip_archive(archive("A.zip", {{"zipped.glsl", big, ""}}).c_str());
    for (const char *name : {"plain.glsl", "packed.glsl", "xzed.glsl", "zipped.glsl"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(qd_open(name, 100000), nullptr);
        // The bound is inclusive: exactly 300000 bytes are read, while 299999 below refuses the
        // same contents. It counts the unpacked size, since the packed forms give the same results
        // as the plain one.
        EXPECT_EQ(contents_of(qd_open(name, 300000)), big);
        EXPECT_EQ(contents_of(qd_open(name)), big) << "no bound: the layer's own";
        EXPECT_EQ(contents_of(qd_open_anywhere(name, 300000)), big);
        EXPECT_EQ(qd_open_anywhere(name, 299999), nullptr);
    }
}

TEST_F(DataFiles, ReadersAndRegistrationMeetSafely)
{
    std::vector<qd_fixtures::zip_item> items;
    // Each entry has its own size, 1000 + i, so a reader can tell from the size alone whether it
    // got the right one.
    for (int i = 0; i < 50; ++i)
        items.push_back({"f" + std::to_string(i), std::string(1000 + i, char('a' + i % 26)), ""});
    load_zip_archive(archive("A.zip", items).c_str());
    // f1 here has the same size and letter as in A.zip. Readers therefore get the same answer
    // whether or not B is registered at that moment.
    std::string other = archive("B.zip", {{"f1", std::string(1001, 'b'), ""}});
    // Counted atomically, because three threads add to it; the test compares it once, after they
    // have finished.
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            for (int k = 0; k < 300; ++k) {
                // 7 and 50 share no factor, so each reader passes through all 50 entries in 50
                // steps, and t shifts the readers against each other.
                int i = (k * 7 + t) % 50;
                qd_file *f = qd_open(("f" + std::to_string(i)).c_str());
                if (!f || qd_get_size(f) != 1000 + i)
                    ++bad;
                qd_close(f);
            }
        });
    for (int k = 0; k < 30; ++k) {
        // Loading and unloading goes on while the readers search, and a reader may hold a handle
        // to f1 from B when B is unloaded. Such a handle must remain usable.
        load_zip_archive(other.c_str());
        unload_zip_archive(other.c_str());
    }
    // All readers must have ended before the result is read and before the locals they refer to
    // are gone.
    for (std::thread &t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

// ---- reading from a handle ----

class Handle : public DataFiles {
protected:
    // Goes through the normal lookup, so bytes that begin with a gzip or xz magic would come back
    // unpacked. A second call overwrites the same file.
    qd_file *open_bytes(const std::string &bytes)
    {
        put(place::data, "h.bin", bytes);
        return qd_open("h.bin");
    }
};

TEST_F(Handle, SeekAndTell)
{
    qd_file *f = open_bytes("0123456789");
    ASSERT_NE(f, nullptr);
    // SEEK_END counts backwards here, unlike fseek: offset 4 on 10 bytes gives position 6, and -1
    // would lie past the end. Position 10, the end itself, is allowed. The INT64 limits would
    // overflow if simply added to the position, so they need to be rejected beforehand.
    struct {
        int64_t start, offset;
        int whence;
        int64_t result, position;
    } cases[] = {
        {3, 0, SEEK_END, 10, 10}, {3, 4, SEEK_END, 6, 6},  {3, 10, SEEK_END, 0, 0}, {3, 11, SEEK_END, -1, 3},
        {3, -1, SEEK_END, -1, 3}, {3, 10, SEEK_SET, 10, 10}, {3, 11, SEEK_SET, -1, 3}, {3, -1, SEEK_SET, -1, 3},
        {3, 2, SEEK_CUR, 5, 5},   {3, -3, SEEK_CUR, 0, 0},  {3, -4, SEEK_CUR, -1, 3}, {3, 8, SEEK_CUR, -1, 3},
        {3, 0, 7, -1, 3},         {3, INT64_MAX, SEEK_CUR, -1, 3}, {3, INT64_MIN, SEEK_CUR, -1, 3},
        {3, INT64_MIN, SEEK_END, -1, 3}, {3, INT64_MAX, SEEK_END, -1, 3}, {3, INT64_MIN, SEEK_SET, -1, 3},
    };
    for (const auto &c : cases) {
        // Each row starts again from 3, which makes it visible that a refused seek leaves the
        // position alone.
        ASSERT_EQ(qd_seek(f, c.start, SEEK_SET), c.start);
        EXPECT_EQ(qd_seek(f, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(qd_tell(f), c.position);
    }
    qd_close(f);
}

TEST_F(Handle, ReadCountsAndEnd)
{
    qd_file *f = open_bytes("abcdef");
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    // A count of zero or less is an error while bytes remain. At the end the answer is 0 even for
    // a zero count, as the last read below shows.
    EXPECT_EQ(qd_read(f, 0, buf), -1);
    EXPECT_EQ(qd_read(f, -5, buf), -1);
    EXPECT_EQ(qd_read(f, 4, buf), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // Asking for more than is left gives what there is; the count returned, not the count asked
    // for, says how much of buf is valid.
    EXPECT_EQ(qd_read(f, 10, buf), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(qd_read(f, 10, buf), 0);
    EXPECT_EQ(qd_read(f, 0, buf), 0);
    qd_close(f);
}

TEST_F(Handle, ReadIntAndFloatNeedFourBytes)
{
    float one = 1.0f;
    // The bytes are stored lowest first, so 78 56 34 12 reads as 0x12345678. The explicit length
    // keeps the string at four bytes.
    std::string bytes("\x78\x56\x34\x12", 4);
    bytes.append(reinterpret_cast<const char *>(&one), 4);
    // Three bytes remain after the two values, one too few for either kind of read.
    bytes += "xyz";
    qd_file *f = open_bytes(bytes);
    ASSERT_NE(f, nullptr);
    int i = 0;
    float x = 0;
    EXPECT_EQ(qd_read_int(f, &i), 1);
    EXPECT_EQ(i, 0x12345678);
    EXPECT_EQ(qd_read_float(f, &x), 1);
    EXPECT_EQ(x, 1.0f);
    // A known value shows that a failed read does not write to its target; the position must stay
    // at 8 as well.
    i = 7;
    EXPECT_EQ(qd_read_int(f, &i), 0);
    EXPECT_EQ(qd_read_float(f, &x), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(qd_tell(f), 8);
    qd_close(f);
}

TEST_F(Handle, FgetsKeepsLineEnds)
{
    qd_file *f = open_bytes("a\r\nb\rc");
    ASSERT_NE(f, nullptr);
    char buf[16];
    std::vector<std::string> lines;
    while (qd_fgets(buf, sizeof(buf), f))
        lines.emplace_back(buf);
    // A "\r" alone ends a line just as "\r\n" does, and the ends stay in the text, so the lines
    // put together give the file again.
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r\n", "b\r", "c"}));
    qd_close(f);

    // A limit that leaves room for the "\r" only ends the line there; "\n" begins the next one.
    f = open_bytes("ab\r\nc\n");
    ASSERT_NE(f, nullptr);
    // Four bytes hold three characters and the ending zero, so "ab\r" fills the buffer and the
    // "\n" has to wait for the next call.
    char small[4];
    lines.clear();
    while (qd_fgets(small, sizeof(small), f))
        lines.emplace_back(small);
    EXPECT_EQ(lines, (std::vector<std::string>{"ab\r", "\n", "c\n"}));
    // With no room even for the ending zero, nothing may be written.
    EXPECT_EQ(qd_fgets(small, 0, f), nullptr);
    qd_close(f);
}

// A failed open can be passed on unchecked: sizes, positions and raw reads answer -1, the typed
// reads 0, pointers null, and closing does nothing.
TEST(DataFileHandle, NullHandleChangesNothing)
{
    char buf[4];
    int i = 0;
    float x = 0;
    EXPECT_EQ(qd_read(nullptr, 4, buf), -1);
    EXPECT_EQ(qd_read_int(nullptr, &i), 0);
    EXPECT_EQ(qd_read_float(nullptr, &x), 0);
    EXPECT_EQ(qd_seek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(qd_tell(nullptr), -1);
    EXPECT_EQ(qd_get_size(nullptr), -1);
    EXPECT_EQ(qd_get_pointer(nullptr), nullptr);
    EXPECT_EQ(qd_file_name(nullptr), nullptr);
    EXPECT_EQ(qd_fgets(buf, 4, nullptr), nullptr);
    qd_close(nullptr);
}

// ---- whole files ----

TEST(WholeFiles, XzFileReadResults)
{
    qd_test::TempDir dir;
    std::string xz = xz_bytes("payload");
    // An xz stream ends in a footer of 12 bytes. Losing 8 of them leaves the packed data complete
    // but the stream unfinished, and that must count as an error.
    std::string broken = xz.substr(0, xz.size() - 8);
    struct {
        const char *what;
        std::string bytes;
        int result;   // 0 ok, 1 not xz, 2 decoder error
    } cases[] = {
        {"xz", xz, 0}, {"six bytes of magic", xz.substr(0, 6), 1}, {"plain", "hello world", 1},
        {"empty", "", 1}, {"truncated xz", broken, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FILE *s = std::fopen(dir.write("f", c.bytes).c_str(), "rb");
        ASSERT_NE(s, nullptr);
        // Starts with values the function would never leave, so the checks prove that it sets both
        // results itself. The pointer must be overwritten in any case, because it goes to free
        // below.
        uint8_t *out = reinterpret_cast<uint8_t *>(1);
        int64_t size = -1;
        int r = xz_file_read(s, &out, &size);
        std::fclose(s);
        if (c.result == 2) {
            // Any code above 1 is a decoder error, so 0 and 1 stay reserved for success and for
            // data that is not xz.
            EXPECT_GT(r, 1);
            EXPECT_EQ(out, nullptr);
        } else {
            EXPECT_EQ(r, c.result);
        }
        if (c.result == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<size_t>(size)), "payload");
            EXPECT_EQ(out[size], 0);
        } else if (c.result == 1) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(size, 0);
        }
        // The caller owns the block and releases it with free, which also accepts the null of the
        // failed cases.
        std::free(out);
    }
}

// A length shorter than the file gives just that many bytes, here 5 of 10. Zero, or more than the
// file holds, gives 1 and no block. Packed input is unpacked, so the size returned can differ from
// the length passed in.
TEST(WholeFiles, FileReadHandsOutBytesOrUnpacksXz)
{
    qd_test::TempDir dir;
    struct {
        std::string bytes;
        int64_t length;
        int result;
        std::string expected;
    } cases[] = {
        {"plain text", 10, 0, "plain text"},
        {"plain text", 5, 0, "plain"},
        {xz_bytes("unpacked"), -2, 0, "unpacked"},
        {"x", 0, 1, ""},
        {"short", 50, 1, ""},
    };
    for (const auto &c : cases) {
        FILE *s = std::fopen(dir.write("f", c.bytes).c_str(), "rb");
        ASSERT_NE(s, nullptr);
        uint8_t *out = nullptr;
        int64_t size = 0;
        // -2 is this table's own marker for the whole file, since the packed size is not known
        // when the row is written.
        int64_t length = c.length == -2 ? static_cast<int64_t>(c.bytes.size()) : c.length;
        EXPECT_EQ(file_read(s, length, &out, &size), c.result);
        std::fclose(s);
        if (c.result == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<size_t>(size)), c.expected);
            EXPECT_EQ(out[size], 0);
        } else {
            EXPECT_EQ(out, nullptr);
        }
        std::free(out);
    }
}

// A file named by its path is read as it is stored up to its reader's cap, refused past it with one line
// naming the file and the cap, and a file that is not there is no error at all.
TEST(WholeFiles, AFileReadByItsPathHoldsAtMostItsCap)
{
    qd_test::TempDir dir;
    const std::string text(1000, 'q');
    struct {
        const char *what;
        std::string bytes;
        // The cap is inclusive: 1000 bytes pass a cap of 1000 and are refused at 999. An empty
        // file passes even a cap of 0.
        int64_t cap;
        qd_whole_file result;
    } cases[] = {
        {"below the cap", text, 1001, qd_whole_file::read},
        {"at the cap", text, 1000, qd_whole_file::read},
        {"one byte past it", text, 999, qd_whole_file::refused},
        {"empty", "", 0, qd_whole_file::read},
        // Compressed bytes are the file as it is stored: they are neither unpacked nor let past the cap.
        {"gzip past the cap", gzip_bytes(std::string(5000, 'z')), 10, qd_whole_file::refused},
        {"gzip within it", gzip_bytes("zz"), 1000, qd_whole_file::read},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("f.txt", c.bytes);
        // A capture per row, so that the log checks see the lines of that row only.
        qd_test::LogCapture log;
        // The old text must be gone whatever the result, otherwise a caller could take it for the
        // file's contents.
        std::string contents = "left over";
        EXPECT_EQ(qd_read_whole_file(path.c_str(), c.cap, contents), c.result);
        const std::string logged = log.text();
        if (c.result == qd_whole_file::read) {
            EXPECT_EQ(contents, c.bytes);
            EXPECT_EQ(logged.find("Error"), std::string::npos) << logged;
        } else {
            EXPECT_EQ(contents, "");
            EXPECT_NE(logged.find("File '" + path + "' holds more than " + std::to_string(c.cap) + " bytes; refused."),
                      std::string::npos)
                << logged;
        }
    }
    qd_test::LogCapture log;
    std::string contents = "left over";
    EXPECT_EQ(qd_read_whole_file(dir.file("absent.txt").c_str(), 100, contents), qd_whole_file::missing);
    EXPECT_EQ(contents, "");
    EXPECT_EQ(qd_read_whole_file(dir.path().c_str(), 100, contents), qd_whole_file::refused) << "a folder";
    // Both calls above share this capture. The count of one shows that the missing file was not
    // logged as an error while the folder was.
    EXPECT_EQ(log.count("Error"), 1u) << "the folder alone";
}

// A carriage return is dropped only where the line ends, also at the end of the text, and kept
// elsewhere. With a limit of 5, "1234567" gives "12345"; the other two bytes are skipped, so the
// next line is "ok". A final line feed does not add an empty line.
TEST(WholeFiles, TextLinesEndAtLineFeedsAndLongOnesAreCutOnce)
{
    struct {
        const char *what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", {}},
        {"no end on the last", "a\nbc", {"a", "bc"}},
        {"an end on the last", "a\nbc\n", {"a", "bc"}},
        {"carriage return before the end", "a\r\nb\r", {"a", "b"}},
        {"a lone carriage return inside", "a\rb\n", {"a\rb"}},
        {"empty lines", "\n\nx", {"", "", "x"}},
        {"at the limit", "12345\n", {"12345"}},
        {"past it", "1234567\nok\n123456789", {"12345", "ok", "12345"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qd_test::LogCapture log;
        qd_text_lines lines(c.text, 5, "menus/any.menu");
        std::vector<std::string> got;
        // next hands out views, so the lines are copied into strings for the comparison.
        for (std::string_view line; lines.next(line);)
            got.emplace_back(line);
        EXPECT_EQ(got, c.lines);
        // The row is recognised by its label, so changing the label there means changing it here
        // too.
        const bool cut = std::string(c.what) == "past it";
        // The message gives the full length of the first long line, 7, and not the 5 bytes kept.
        EXPECT_EQ(log.count("A line of 'menus/any.menu' holds 7 bytes, more than 5: cut there."), cut ? 1u : 0u);
        EXPECT_EQ(log.count("Error"), cut ? 1u : 0u) << "the second long line is cut silently";
    }
}

TEST(WholeFiles, Crc32IsTheZipPolynomial)
{
    // This is the published check value of CRC-32 for the nine digits; another polynomial, bit
    // order or final inversion would give a different number.
    EXPECT_EQ(crc32_calc("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_calc("", 0), 0u);
}

// Seeds for the fuzz targets, from the same writers as the fixtures above.
TEST(WholeFiles, WritesFuzzSeeds)
{
    using qd_test::write_fuzz_seed;
    std::string text = qd_fixtures::sample_data(3000);
    write_fuzz_seed("data_file", "plain", text);
    write_fuzz_seed("data_file", "gz", gzip_bytes(text));
    write_fuzz_seed("data_file", "xz", xz_bytes(text));
    // Forty bytes reach past the 12-byte stream header, so the decoder starts its work before the
    // input runs out.
    write_fuzz_seed("data_file", "xz_truncated", xz_bytes(text).substr(0, 40));
    qd_test::TempDir made;
    write_zip(made.file("two.zip"), {{"a.txt", text, "MD5: 00112233445566778899aabbccddeeff"}, {"dir/b.bin", "bb", ""}});
    write_zip(made.file("bad_crc.zip"), {{"a.txt", text, ""}}, "a.txt");
    // The archives are made in a temporary folder that is deleted with the test, so the seeds have
    // to be copied out of it.
    qd_test::copy_fuzz_seed("zip_archive", made.file("two.zip"));
    qd_test::copy_fuzz_seed("zip_archive", made.file("bad_crc.zip"));
}

} // namespace
