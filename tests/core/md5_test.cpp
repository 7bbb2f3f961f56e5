/*
 * Checks MD5 against known digests, against itself with the input cut into pieces, and on files of
 * the data folder. A digest is made by opening a context, feeding it any number of pieces and
 * closing it, which writes out the digest and clears the context. Digests are compared as
 * lower-case hex text, so a failure prints something readable.
 */
#include <gtest/gtest.h>

#include "core/md5.h"
#include "core/qdpathwrapper.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string hex(const uint8_t digest[MD5_DIGEST_SIZE])
{
    std::string out;
    char two[3];
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i) {
        // Two digits for each byte, so 0x0a gives "0a" and the text always has the same length.
        std::snprintf(two, sizeof(two), "%02x", digest[i]);
        out += two;
    }
    return out;
}

std::string md5_of(const std::string &text)
{
    md5_context context;
    MD5Open(&context);
    MD5Digest(&context, text.data(), static_cast<uint32_t>(text.size()));
    uint8_t digest[MD5_DIGEST_SIZE];
    MD5Close(&context, digest);
    return hex(digest);
}

struct Vector {
    const char *text;
    const char *digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector rfc_vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321TestSuite)
{
    for (const Vector &v : rfc_vectors) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(md5_of(v.text), v.digest);
    }
}

TEST(Md5, PiecesOfAnySizeGiveTheSameDigest)
{
    std::string text;
    // The step of 7 runs through all 256 byte values, zero included, so a digest that stopped at a
    // zero byte would be wrong. 300 bytes make four full blocks and 44 bytes over.
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>(i * 7 + 3);
    const std::string whole = md5_of(text);
    // Piece sizes around the 64-byte block and the 56-byte padding boundary.
    for (size_t piece : {1u, 3u, 55u, 56u, 57u, 63u, 64u, 65u, 128u, 299u}) {
        SCOPED_TRACE(piece);
        md5_context context;
        MD5Open(&context);
        for (size_t at = 0; at < text.size(); at += piece) {
            // The last piece may be shorter: pieces of 128 give 128, 128 and 44.
            size_t n = std::min(piece, text.size() - at);
            MD5Digest(&context, text.data() + at, static_cast<uint32_t>(n));
        }
        uint8_t digest[MD5_DIGEST_SIZE];
        MD5Close(&context, digest);
        EXPECT_EQ(hex(digest), whole);
    }
    // Lengths on both sides of the padding boundary, checked against known digests.
    EXPECT_EQ(md5_of(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // After the text come one marker byte and an 8-byte length: 55 + 9 just fills a block of 64,
    // while 56 + 9 needs a second one.
    EXPECT_EQ(md5_of(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(md5_of(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(Md5, CloseClearsTheContext)
{
    md5_context context;
    MD5Open(&context);
    MD5Digest(&context, "secret", 6);
    uint8_t digest[MD5_DIGEST_SIZE];
    MD5Close(&context, digest);
    // Looks at the raw bytes of the context, so no member can be missed.
    const auto *bytes = reinterpret_cast<const unsigned char *>(&context);
    for (size_t i = 0; i < sizeof(context); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

class FileDigestTest : public ::testing::Test {
protected:
    qd_test::DataFolder data_;
};

TEST_F(FileDigestTest, DigestOfPlainAndCompressedFiles)
{
    data_.write("md5_plain_test.txt", "abc");
    qd_fixtures::write_bytes(data_.file("md5_packed_test.txt.gz"), qd_fixtures::gzip_bytes("message digest"));
    uint8_t digest[MD5_DIGEST_SIZE];
    ASSERT_EQ(get_file_digest("md5_plain_test.txt", digest), 1);
    EXPECT_EQ(hex(digest), "900150983cd24fb0d6963f7d28e17f72");
    // Asked for without ".gz", the packed file is found and unpacked: the digest is that of the
    // text inside, not of the compressed bytes.
    ASSERT_EQ(get_file_digest("md5_packed_test.txt", digest), 1);
    EXPECT_EQ(hex(digest), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST_F(FileDigestTest, MissingOrEmptyFileGivesZeros)
{
    data_.write("md5_empty_test.txt", "");
    for (const char *name : {"md5_no_such_file_anywhere.txt", "md5_empty_test.txt"}) {
        SCOPED_TRACE(name);
        uint8_t digest[MD5_DIGEST_SIZE];
        // Filled with a value other than zero, so the zeros expected below must have been written
        // by the call itself. An empty file counts as a failure, just like a missing one.
        std::memset(digest, 0xAB, sizeof(digest));
        EXPECT_EQ(get_file_digest(name, digest), 0);
        EXPECT_EQ(hex(digest), std::string(32, '0'));
    }
}

} // namespace
