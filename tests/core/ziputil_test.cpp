/*
 * Checks the MD5 text kept as a zip entry's comment, and the archive rewriting that relies on it.
 * A digest is turned into a comment, stored with an entry, and later compared with the digest a
 * caller expects. The round trip writes one archive, copies an entry raw into a second and reads
 * it back through the data-file layer. Order matters there: the check leaves its entry current in
 * the open archive, and the copy takes whichever entry is current. The functions that write,
 * parse, check and copy answer 0 for success.
 */
#include "core/ziputil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/md5.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "support/file_fixtures.h"
#include "support/test_support.h"

namespace {

const uint8_t DIGEST[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
// Five characters of prefix and 32 digits make 37, so a buffer needs 38 bytes with the terminator.
const char DIGEST_COMMENT[] = "MD5: 00112233445566778899aabbccddeeff";

TEST(Md5Comments, DigestToCommentNeedsRoomForTheTerminator)
{
    char text[40];
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(convert_md5_digest_to_comment_string(DIGEST, 37, text), 1);
    EXPECT_EQ(text[0], 'x');   // nothing written
    EXPECT_EQ(convert_md5_digest_to_comment_string(DIGEST, 38, text), 0);
    EXPECT_STREQ(text, DIGEST_COMMENT);
    EXPECT_EQ(std::strlen(text), 37u);
}

TEST(Md5Comments, ParsingDigestsAndComments)
{
    // Result 2 is malformed text and 1 a null pointer. A tab serves as separator, digits may be in
    // upper case, and text after the 32nd digit is ignored.
    struct {
        const char *text;
        bool comment;   // parsed as a comment string, else as bare digits
        int result;
    } cases[] = {
        {DIGEST_COMMENT, true, 0},
        {"MD5:\t00112233445566778899AABBCCDDEEFF trailing", true, 0},
        {"MD5:00112233445566778899aabbccddeeff", true, 2},   // no separator
        {"MD5: 0011", true, 2},
        {"SHA: 00112233445566778899aabbccddeeff", true, 2},
        {"00112233445566778899aabbccddeeff", false, 0},
        {"00112233445566778899aabbccddeeffEXTRA", false, 0},
        {"0011", false, 2},
        {nullptr, false, 1},
    };
    for (const auto &c : cases) {
        uint8_t digest[16] = {};
        int r = c.comment ? convert_comment_string_to_md5_digest(c.text, digest)
                          : convert_string_to_md5_digest(c.text, digest);
        EXPECT_EQ(r, c.result) << (c.text ? c.text : "(null)");
        // The bytes are compared only where parsing should succeed; what a failed parse leaves in
        // the digest is not pinned down.
        if (c.result == 0) {
            EXPECT_EQ(std::memcmp(digest, DIGEST, 16), 0) << c.text;
        }
    }
}

void digest_of(const std::string &text, uint8_t digest[16])
{
    // The context must be opened before data goes in, and the 16 bytes come out only on closing.
    md5_context c;
    MD5Open(&c);
    MD5Digest(&c, text.data(), static_cast<uint32_t>(text.size()));
    MD5Close(&c, digest);
}

// The updater's rewrite: new entries through add_to_zip, kept ones through copy_from_zip.
TEST(ZipRewrite, AddCopyAndCheckRoundTrip)
{
    qd_test::TempDir dir;
    std::string text = qd_fixtures::sample_data(100000);
    uint8_t digest[16];
    digest_of(text, digest);
    char comment[38];
    ASSERT_EQ(convert_md5_digest_to_comment_string(digest, sizeof(comment), comment), 0);

    std::string first = dir.file("first.zip"), second = dir.file("second.zip");
    zipFile out = zipOpen64(first.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(add_to_zip("maps/Big.qdm", text.size(), reinterpret_cast<const uint8_t *>(text.data()), out, comment), 0);
    EXPECT_EQ(add_to_zip("plain.txt", 2, reinterpret_cast<const uint8_t *>("hi"), out, "no digest"), 0);
    // Closing writes the zip's central directory, without which the archive could not be opened
    // for reading below.
    zipClose(out, nullptr);

    unzFile in = unzOpen64(first.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(check_md5_from_zip(in, "maps/big.qdm", digest), 0);   // name located without regard to case
    unz_file_info64 info;
    // Reads the entry the check above left current; its date, CRC and size are compared with the
    // copy's later.
    ASSERT_EQ(unzGetCurrentFileInfo64(in, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.compression_method, 8u);
    // tm_year is the full year here, not years since 1900 as in the C library's tm.
    EXPECT_GT(info.tmu_date.tm_year, 2020u);
    uint8_t other[16];
    digest_of("something else", other);
    EXPECT_EQ(check_md5_from_zip(in, "maps/Big.qdm", other), 1);
    EXPECT_EQ(check_md5_from_zip(in, "plain.txt", digest), 1);      // comment holds no digest
    EXPECT_EQ(check_md5_from_zip(in, "missing", digest), 1);
    EXPECT_EQ(check_md5_from_zip(nullptr, "maps/Big.qdm", digest), 1);

    // Copy the checked entry raw into a second archive.
    ASSERT_EQ(check_md5_from_zip(in, "maps/Big.qdm", digest), 0);
    zipFile out2 = zipOpen64(second.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(out2, nullptr);
    // No name is passed: the check just before made maps/Big.qdm current again after the lookups
    // of other names.
    EXPECT_EQ(copy_from_zip(in, out2), 0);
    zipClose(out2, nullptr);
    unzClose(in);

    unzFile copy = unzOpen64(second.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(check_md5_from_zip(copy, "maps/Big.qdm", digest), 0);
    unz_file_info64 copied;
    char name[64] = {}, copied_comment[64] = {};
    ASSERT_EQ(unzGetCurrentFileInfo64(copy, &copied, name, sizeof(name), nullptr, 0, copied_comment,
                                      sizeof(copied_comment)), UNZ_OK);
    EXPECT_STREQ(name, "maps/Big.qdm");
    EXPECT_STREQ(copied_comment, comment);
    // Date, CRC and compressed size must all carry over, as the entry is copied without being
    // packed anew.
    EXPECT_EQ(copied.dosDate, info.dosDate);
    EXPECT_EQ(copied.crc, info.crc);
    EXPECT_EQ(copied.compressed_size, info.compressed_size);
    unzClose(copy);

    // And the data-file layer reads the copy.
    init_zip_archives();
    load_zip_archive(second.c_str());
    qd_file *f = qd_open("maps/Big.qdm");
    ASSERT_NE(f, nullptr);
    // The string is built from pointer and size, so all 100000 bytes are compared, and before
    // qd_close ends the use of the pointer.
    EXPECT_EQ(std::string(static_cast<const char *>(qd_get_pointer(f)), static_cast<size_t>(qd_get_size(f))), text);
    qd_close(f);
    clear_zip_archives();
}

TEST(ZipRewrite, CheckRejectsAnEntryFailingItsCrc)
{
    qd_test::TempDir dir;
    std::string path = dir.file("bad.zip");
    uint8_t digest[16];
    digest_of("payload", digest);
    char comment[38];
    convert_md5_digest_to_comment_string(digest, sizeof(comment), comment);
    // Both entries have the same text and a matching comment, so a.txt can fail only for its
    // stored data, not for its digest text.
    qd_fixtures::write_zip(path, {{"a.txt", "payload", comment}, {"b.txt", "payload", comment}}, "a.txt");
    unzFile in = unzOpen64(path.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(check_md5_from_zip(in, "a.txt", digest), 1);
    // A rejected entry does not spoil the open archive for the next one.
    EXPECT_EQ(check_md5_from_zip(in, "b.txt", digest), 0);
    unzClose(in);
}

} // namespace
