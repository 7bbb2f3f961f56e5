/*
 * Checks the bounded string copies, Latin-1 and UTF-8 conversions and text builders declared in
 * core/asc.h. Most tests walk a table of rows with a trace message, so a failure names its row.
 * Functions that write into a caller's buffer are mostly run against a Guarded destination, filled
 * with a marker byte beforehand, which exposes both writes past the stated size and writes where
 * none were due. Functions that hand back heap memory have it released through CText or a plain
 * free.
 */
#include <gtest/gtest.h>

#include "core/asc.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FreeDeleter {
    // The conversion functions' buffers are released with free, so the default deleter of
    // unique_ptr, which uses delete, would not match them.
    void operator()(void *p) const { std::free(p); }
};
using CText = std::unique_ptr<char, FreeDeleter>;

constexpr char canary = '#';

// A destination of `size` bytes followed by guard bytes that no bounded function may touch.
struct Guarded {
    // The whole array is filled, not just the guard part, so a '#' still in bytes[0] also proves
    // that nothing was written at all. The size must not exceed 64, the length of the array.
    explicit Guarded(size_t size) : size(size) { std::memset(bytes, canary, sizeof(bytes)); }
    bool guard_intact() const
    {
        for (size_t i = size; i < sizeof(bytes); ++i)
            if (bytes[i] != canary)
                return false;
        return true;
    }
    size_t size;
    char bytes[64];
};

TEST(SafeStrings, CopyTruncationTable)
{
    struct Case {
        const char *src;
        size_t size;
        const char *expected;   // nullptr: destination untouched
    };
    // The size counts the terminator: "hello" into 5 keeps four characters and a zero, giving
    // "hell", and 6 is the first size that holds the whole word.
    const Case cases[] = {
        {"hello", 0, nullptr}, {"hello", 1, ""},         {"hello", 3, "he"},
        {"hello", 5, "hell"},  {"hello", 6, "hello"},    {"hello", 20, "hello"},
        {"", 4, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " into " << c.size);
        Guarded dest(c.size);
        safe_strncpy(dest.bytes, c.src, c.size);
        // With size 0 there is no room even for a terminator, so the first byte must still be the
        // marker; a string comparison would find no end in that buffer.
        if (c.expected)
            EXPECT_STREQ(dest.bytes, c.expected);
        else
            EXPECT_EQ(dest.bytes[0], canary);
        EXPECT_TRUE(dest.guard_intact());
    }
}

TEST(SafeStrings, CopyZeroFillsTheRestLikeStrncpy)
{
    Guarded dest(8);
    safe_strncpy(dest.bytes, "ab", dest.size);
    // "ab" takes indexes 0 and 1, so bytes 2 to 7 must be zero. A copy that wrote a single
    // terminator would leave '#' from index 3 on.
    for (size_t i = 2; i < dest.size; ++i)
        EXPECT_EQ(dest.bytes[i], '\0') << i;
    EXPECT_TRUE(dest.guard_intact());
}

TEST(SafeStrings, CopyOfKnownLengthTable)
{
    struct Case {
        const char *src;
        size_t size;
        // An upper bound on what is taken from src, next to the bound set by size. For size 10 and
        // length 3 the copy takes the smallest of 9, 3 and the 8 characters present, which is 3.
        size_t src_len;
        const char *expected;
    };
    const Case cases[] = {
        {"abcdefgh", 10, 3, "abc"},     // a field cut out of a longer buffer
        {"abcdefgh", 4, 8, "abc"},      // the destination bounds it
        {"abcdefgh", 4, 4, "abc"},      // length equal to size still leaves room for the terminator
        {"ab", 10, 5, "ab"},            // stops at the source's terminator
        {"abcdefgh", 1, 3, ""},
        {"abcdefgh", 10, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " size " << c.size << " len " << c.src_len);
        Guarded dest(c.size);
        safe_strncpy2(dest.bytes, c.src, c.size, c.src_len);
        EXPECT_STREQ(dest.bytes, c.expected);
        EXPECT_TRUE(dest.guard_intact());
    }
    // Size 0 is kept out of the table because the rows are compared as strings, and an untouched
    // buffer holds no terminator to stop at.
    Guarded untouched(0);
    safe_strncpy2(untouched.bytes, "abc", 0, 3);
    EXPECT_EQ(untouched.bytes[0], canary);
}

TEST(SafeStrings, AppendTable)
{
    struct Case {
        const char *start;
        const char *src;
        // The size of the whole destination, not the space left. "ab" plus "cdef" in 5 leaves room
        // for two more characters and the terminator, giving "abcd".
        size_t size;
        const char *expected;
    };
    const Case cases[] = {
        {"ab", "cd", 10, "abcd"}, {"ab", "cdef", 5, "abcd"}, {"abcd", "x", 5, "abcd"},
        {"", "xyz", 3, "xy"},     {"ab", "", 5, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.src << " in " << c.size);
        Guarded dest(c.size);
        // This copy is unbounded, so a row's start text must fit its size including the
        // terminator, as "abcd" just does in 5. Otherwise the set-up itself would damage the
        // guard.
        std::strcpy(dest.bytes, c.start);
        safe_strcat(dest.bytes, c.src, c.size);
        EXPECT_STREQ(dest.bytes, c.expected);
        EXPECT_TRUE(dest.guard_intact());
    }
}

TEST(SafeStrings, AppendToAFullDestinationChangesNothing)
{
    // The text already fills all `size` bytes (no terminator inside them).
    char dest[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // No zero lies within the first four bytes, so there is no end to append at and the call must
    // leave the array alone.
    safe_strcat(dest, "x", 4);
    // The array has no terminator, so the comparison takes a fixed length of 8 instead of reading
    // it as a C string.
    EXPECT_EQ(std::string(dest, 8), "abcdefgh");
    safe_strcat(dest, "x", 0);
    EXPECT_EQ(std::string(dest, 8), "abcdefgh");
}

TEST(SafeStrings, FormatResultTable)
{
    struct Case {
        size_t size;
        // The text length when it fits, but the size itself when it is cut: size 10 stores nine
        // characters and returns 10. A result equal to the size therefore means truncation, unlike
        // snprintf, which reports the full length.
        int result;
        const char *expected;
    };
    // "0123456789" is ten characters.
    const Case cases[] = {
        {11, 10, "0123456789"}, {20, 10, "0123456789"}, {10, 10, "012345678"}, {5, 5, "0123"}, {1, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        Guarded dest(c.size);
        EXPECT_EQ(safe_snprintf(dest.bytes, c.size, "%s%d", "012345678", 9), c.result);
        EXPECT_STREQ(dest.bytes, c.expected);
        EXPECT_TRUE(dest.guard_intact());
    }
    Guarded none(0);
    EXPECT_EQ(safe_snprintf(none.bytes, 0, "%d", 42), 0);
    EXPECT_EQ(none.bytes[0], canary);
}

TEST(TextFunctions, ToLowerOnlyFoldsAsciiLetters)
{
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a range check that is off by one
    // would change them. The bytes C9 and E9 are accented letters in Latin-1 and must stay as they
    // are.
    char text[] = "MiXeD 123 \xC9t\xE9 Z@[";
    // The text is changed in place and the same pointer comes back, which is why it lives in a
    // writable array and not in a literal.
    EXPECT_EQ(my_tolower(text), text);
    EXPECT_STREQ(text, "mixed 123 \xC9t\xE9 z@[");
    EXPECT_EQ(my_tolower(nullptr), nullptr);
}

TEST(TextFunctions, ShoutingTestTable)
{
    struct Case {
        const char *text;
        // With -1 the text runs to its terminator. A positive value limits what is judged: "HELLO
        // there" with 5 passes because the lower-case tail is not looked at, while "ABCDEF" with 2
        // is too short.
        int len;
        int expected;
    };
    // Digits do not count towards the minimum: "ABC123" passes with three letters, "AB1234" fails
    // with two. Letters are not required either, since "!!!" passes while "12345" does not.
    const Case cases[] = {
        {"HELLO", -1, 1},  {"ABC123", -1, 1}, {"AB1234", -1, 0}, {"Hello", -1, 0}, {"OK !!!!", -1, 1},
        {"OK", -1, 0},     {"ABCDEF", 2, 0},  {"A\0BC", 4, 0},   {"ABc", 2, 0},    {"HELLO there", 5, 1},
        {"12345", -1, 0},  {"!!!", -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " len " << c.len);
        EXPECT_EQ(my_isupper(c.text, c.len), c.expected);
    }
    EXPECT_EQ(my_isupper(nullptr, 5), 0);
}

TEST(TextFunctions, CaseInsensitiveSearchTable)
{
    struct Case {
        const char *haystack;
        size_t haystack_len;
        const char *needle;
        size_t needle_len;
        int expected_index;   // -1: not found
    };
    const Case cases[] = {
        {"xxABCxx", 7, "abc", 3, 2},
        {"abcxx", 5, "ABC", 3, 0},
        {"xxabc", 5, "abc", 3, 2},          // the last candidate position counts
        {"xxabc", 4, "abc", 3, -1},         // but not beyond the given length
        {"ab", 2, "abc", 3, -1},            // haystack shorter than the needle
        {"xx\0abc", 6, "abc", 3, -1},       // a zero byte ends the search
        {"abcabc", 6, "cab", 3, 2},
        {"anything", 8, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "needle " << c.needle);
        // The result points into the haystack, so a hit is compared with the haystack's address
        // plus the expected index. An empty needle matches at index 0.
        const char *found = safe_strcasestr(c.haystack, c.haystack_len, c.needle, c.needle_len);
        if (c.expected_index < 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, c.haystack + c.expected_index);
    }
}

TEST(TextFunctions, CleanFileNameTable)
{
    struct Case {
        const char *src;
        size_t size;
        const char *expected;
        // The number of characters stored, without the terminator, even when the name is cut: size
        // 6 keeps "maps/" and returns 5, where safe_snprintf would return the size.
        int result;
    };
    const Case cases[] = {
        {"3DObjects\\Tree.Q3d", 64, "3dobjects/tree.q3d", 18},
        {"Maps\\A\\B.ELM", 6, "maps/", 5},
        {"abc", 1, "", 0},
        {"", 8, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.src);
        Guarded dest(c.size);
        EXPECT_EQ(clean_file_name(dest.bytes, c.src, c.size), c.result);
        EXPECT_STREQ(dest.bytes, c.expected);
        EXPECT_TRUE(dest.guard_intact());
    }
    Guarded none(0);
    EXPECT_EQ(clean_file_name(none.bytes, "abc", 0), 0);
    EXPECT_EQ(none.bytes[0], canary);
}

TEST(TextConversion, XmlCopyAllocatesAndCuts)
{
    struct Case {
        const char *utf8;
        // Zero means no limit. The limit counts decoded characters, so 2 consumes four bytes of
        // the two accented letters and leaves the 'z'.
        int max_chars;
        const char *expected;
        int result;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", 0, "caf\xE9", 4},
        {"0123456789", 5, "01234", 5},
        {"0123456789", 0, "0123456789", 10},
        {"\xC3\xA9\xC3\xA8z", 2, "\xE9\xE8", 2},   // cut by characters, not bytes
        {"bad \xFF utf8", 0, "", 0},
        {"", 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        // A null pointer asks the function to allocate. Even empty or malformed text must yield an
        // allocated, terminated string, with the result 0.
        char *out = nullptr;
        EXPECT_EQ(my_xmlStrncopy(&out, c.utf8, c.max_chars), c.result);
        CText owned(out);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(TextConversion, XmlCopyIntoCallerBufferAndNullText)
{
    char buffer[8];
    std::memset(buffer, canary, sizeof(buffer));
    char *out = buffer;
    // A non-null pointer makes the function write into that buffer. The limit leaves out the
    // terminator, so 7 characters plus the zero fill the 8 bytes exactly.
    EXPECT_EQ(my_xmlStrncopy(&out, "abcdefghijkl", sizeof(buffer) - 1), 7);
    EXPECT_EQ(out, buffer);
    EXPECT_STREQ(buffer, "abcdefg");

    char *untouched = buffer;
    // Null text gives -1, which sets it apart from the 0 of an empty text.
    EXPECT_EQ(my_xmlStrncopy(&untouched, nullptr, 0), -1);
    EXPECT_EQ(untouched, buffer);

    // A character beyond ISO-8859-1 ends the text; the result stays terminated inside its room.
    char *stopped = nullptr;
    // The result 5 matches the characters in the source (a, b, the euro sign, c, d), although two
    // are stored, so it is not the output length here. The literal is split because "cd" would
    // otherwise be read as part of the hex escape.
    EXPECT_EQ(my_xmlStrncopy(&stopped, "ab\xE2\x82\xAC" "cd", 0), 5);
    CText owned(stopped);
    EXPECT_STREQ(stopped, "ab");
}

TEST(TextConversion, Latin1AndUtf8RoundTrip)
{
    const std::string latin1 = "Gr\xFC\xDF" "e & \xE9t\xE9 \xFF";
    CText utf8(toUTF8(latin1.data(), static_cast<int>(latin1.size())));
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8.get(), "Gr\xC3\xBC\xC3\x9F" "e & \xC3\xA9t\xC3\xA9 \xC3\xBF");
    // The UTF-8 form needs its own length: the 13 Latin-1 characters include five above 7F, which
    // take two bytes, making 18.
    int utf8_len = static_cast<int>(std::strlen(utf8.get()));
    CText back(fromUTF8(utf8.get(), utf8_len));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back.get()), latin1);

    CText empty(toUTF8("", 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "");
}

TEST(TextConversion, FromUtf8RefusesWhatLatin1CannotHold)
{
    // A valid character above FF, a sequence that ends after its lead byte, and a byte that cannot
    // occur in UTF-8. Each gives null, with no partial text, whereas my_xmlStrncopy keeps what
    // came before the euro sign.
    const char *cases[] = {"euro \xE2\x82\xAC", "cut \xC3", "bad \xFF"};
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromUTF8(text, static_cast<int>(std::strlen(text))), nullptr);
    }
}

TEST(TextBuilding, SubstituteSizesTheResultExactly)
{
    // Must start as null or as a heap pointer, since the function resizes whatever it finds here.
    char *out = nullptr;
    EXPECT_STREQ(substitute_char_with_string("a&b&c", &out, '&', "&amp;"), "a&amp;b&amp;c");
    // Three letters and two five-character replacements make 13, and the terminator makes 14.
    EXPECT_EQ(std::strlen(out) + 1, 14u);
    // The same output buffer is reused (reallocated) for the next text.
    EXPECT_STREQ(substitute_char_with_string("plain", &out, '&', "&amp;"), "plain");
    EXPECT_STREQ(substitute_char_with_string("a-b-c", &out, '-', ""), "abc");
    std::free(out);
}

TEST(TextBuilding, AppendCharGrowsBy256)
{
    // Buffer, position and capacity belong together and start as null, 0 and 0; the first append
    // allocates.
    char *buffer = nullptr;
    int position = 0;
    int capacity = 0;
    append_char(&buffer, 'x', &position, &capacity);
    EXPECT_EQ(capacity, 256);
    EXPECT_EQ(position, 1);
    for (int i = 1; i < 257; ++i)
        append_char(&buffer, static_cast<char>('a' + i % 26), &position, &capacity);
    // The loop brings the total to 257 characters. Index 256 is the first that does not fit in 256
    // bytes, so the buffer grows once more, and the checks on both ends show that the old content
    // survived.
    EXPECT_EQ(capacity, 512);
    EXPECT_EQ(position, 257);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(buffer[256], static_cast<char>('a' + 256 % 26));
    std::free(buffer);
}

TEST(TextBuilding, RightTrimTable)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {{"name  \t\r\n", "name"}, {"  inner space  ", "  inner space"}, {"   ", ""}, {"", ""}};
    for (const Case &c : cases) {
        // Trimming writes into the text, so each row works on a copy, which must outlive the
        // comparison because the returned pointer is read there.
        std::string copy = c.text;
        EXPECT_STREQ(rtrim_string(copy.data()), c.expected);
    }
    EXPECT_EQ(rtrim_string(nullptr), nullptr);
}

TEST(TextFunctions, HexDigitTable)
{
    struct Case {
        char c;
        int value;
    };
    // The rejected characters include the direct neighbours of the three valid ranges: '/' and ':'
    // around the digits, '@' and 'G' around the capitals, '`' and 'g' around the small letters. E9
    // is negative where char is signed.
    const Case cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                          {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1},
                          {' ', -1}, {'\0', -1}, {static_cast<char>(0xE9), -1}};
    for (const Case &c : cases)
        EXPECT_EQ(hex_digit(c.c), c.value) << static_cast<int>(static_cast<unsigned char>(c.c));
}

} // namespace
