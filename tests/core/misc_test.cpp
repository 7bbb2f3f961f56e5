// Circles, the word splitter and the small file utilities.
#include "core/misc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options/translate.h"
#include "support/test_support.h"

namespace {

// Runs makeargv on a private copy of the line, because the splitter takes a writable buffer, and
// copies the words into strings before freemakeargv releases the vector. With count words the
// vector has count + 1 entries; a line without words must leave the pointer null.
std::vector<std::string> split(const char *line)
{
    // The + 1 takes the ending zero along, so even an empty line gives a one-byte buffer holding a
    // valid C string.
    std::vector<char> text(line, line + strlen(line) + 1);
    char **words = nullptr;
    const int count = makeargv(text.data(), &words);
    std::vector<std::string> result;
    for (int i = 0; i < count; i++)
        result.push_back(words[i]);
    if (count > 0) {
        EXPECT_EQ(words[count], nullptr) << "the vector ends with a null entry";
    } else {
        EXPECT_EQ(words, nullptr);
    }
    freemakeargv(words);
    return result;
}

TEST(MakeArgv, SplitsAtSeparatorsAndKeepsQuotedStretches)
{
    using words = std::vector<std::string>;
    // Quotes group characters, they do not end a word: x"y z"w comes out as the one word xy zw,
    // and "a""b" joins to ab. An empty pair of quotes still gives one empty word, while a line of
    // blanks gives none.
    struct Case {
        const char *line;
        words expected;
    } cases[] = {
        {"a \"b c\" d", {"a", "b c", "d"}},
        {"a ", {"a"}},
        {"\"\"", {""}},
        {"", {}},
        {" \t\n ", {}},
        {"one\ttwo\nthree   four", {"one", "two", "three", "four"}},
        {"x\"y z\"w tail", {"xy zw", "tail"}},
        {"\"open to the end", {"open to the end"}},
        {"say \"a\"\"b\" c", {"say", "ab", "c"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split(c.line), c.expected) << "'" << c.line << "'";
}

TEST(MakeArgv, StopsAtItsWordLimit)
{
    std::string line;
    // Forty words more than the limit are offered. The last word kept must be number
    // makeargv_max_words - 1, which shows that the surplus is dropped from the end.
    for (int i = 0; i < makeargv_max_words + 40; i++)
        line += "w" + std::to_string(i) + " ";
    const std::vector<std::string> result = split(line.c_str());
    ASSERT_EQ(result.size(), static_cast<size_t>(makeargv_max_words));
    EXPECT_EQ(result.front(), "w0");
    EXPECT_EQ(result.back(), "w" + std::to_string(makeargv_max_words - 1));
    // A line without words leaves a null vector, and split releases that too, so null has to be
    // accepted.
    freemakeargv(nullptr);
}

TEST(Substrtest, ComparesAtAnOffsetIgnoringCase)
{
    const char *text = "Hello World"; // length 11
    // A negative offset is added to the length passed in, not to the length of the text: -5 on 11
    // starts at 6, the "W". Offset 7 with 5 characters would end at 12, past 11, and gives -1.
    struct Case {
        int length, offset;
        const char *word;
        int count;
        bool equal, out_of_range;
    } cases[] = {
        {11, 6, "world", 5, true, false},
        {11, -5, "WORLD", 5, true, false},
        {10, -3, "orl", 3, true, false},   // -3 on length 10 compares at 7
        {11, 0, "help", 4, false, false},
        {11, 7, "orld!", 5, false, true},  // runs past the length
        {11, -12, "H", 1, false, true},    // still negative after adding the length
    };
    for (const Case &c : cases) {
        // The -1 for a bad range is also nonzero, so a caller that only tests for 0 takes it as a
        // mismatch.
        const int r = substrtest(text, c.length, c.offset, c.word, c.count);
        if (c.out_of_range)
            EXPECT_EQ(r, -1) << c.offset;
        else if (c.equal)
            EXPECT_EQ(r, 0) << c.offset;
        else
            EXPECT_NE(r, 0) << c.offset;
    }
}

TEST(Circles, VerticesAroundTheCentreOfTheBoundingSquare)
{
    // The first two arguments are the corner of the bounding square, so radius 10 puts the centre
    // at (10, 10). Angle 0 gives (20, 10) and 90 gives (10, 0), as y grows downwards. The end
    // angle is left out, otherwise 360 would repeat the first vertex as a fifth.
    const std::vector<circle_vertex> v = circle_vertices(0, 0, 10, 90, 0, 360);
    const float expected[][2] = {{20, 10}, {10, 0}, {0, 10}, {10, 20}};
    ASSERT_EQ(v.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-4) << i;
    }
    EXPECT_EQ(circle_vertices(5, 6, 0, 10, 0, 360).size(), 1u) << "radius 0 is the point itself";
    EXPECT_EQ(circle_vertices(5, 6, 0, 10, 0, 360)[0].x, 5.0f);
    EXPECT_TRUE(circle_vertices(0, 0, 10, 0, 0, 360).empty()) << "interval 0 emits nothing";
    EXPECT_EQ(circle_vertices(0, 0, 10, -90, 360, 0).size(), 4u) << "a negative interval walks down";
    // The walk gives 90 and 135 and stops before 180.
    EXPECT_EQ(circle_vertices(0, 0, 10, 45, 90, 180).size(), 2u);
}

TEST(FileUtilities, ExistenceSizesAndCompressedOpening)
{
    init_translatables();
    qd_test::TempDir dir;
    const std::string file = dir.write("data.txt", "12345");
    EXPECT_EQ(file_exists(file.c_str()), 1);
    EXPECT_EQ(file_exists(dir.path().c_str()), 1) << "a folder exists too";
    EXPECT_EQ(file_exists(dir.file("none").c_str()), 0);
    EXPECT_EQ(get_file_size(file.c_str()), 5);
    EXPECT_EQ(get_file_size(dir.file("none").c_str()), -1);
    EXPECT_EQ(my_fopen(dir.file("none").c_str(), "rb"), nullptr);

    // The ".gz" form wins over the plain name.
    gzFile out = gzopen(dir.file("packed.gz").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzputs(out, "from the archive");
    gzclose(out);
    dir.write("packed", "plain");
    // Both packed and packed.gz exist with different texts, so the text read back tells which one
    // was opened.
    gzFile in = my_gzopen(dir.file("packed").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // The zeroed buffer and the byte held back from gzread keep the text terminated for the string
    // comparison.
    char buffer[64] = {};
    gzread(in, buffer, sizeof(buffer) - 1);
    gzclose(in);
    EXPECT_STREQ(buffer, "from the archive");
    in = my_gzopen(dir.file("data.txt").c_str(), "rb");
    ASSERT_NE(in, nullptr) << "plain files are read through zlib as well";
    gzclose(in);
    EXPECT_EQ(my_gzopen(dir.file("none").c_str(), "rb"), nullptr);

    void *block = malloc_aligned(100, 16);
    ASSERT_NE(block, nullptr);
    free_aligned(block);
}

TEST(FileUtilities, TemporaryFileHasNoNameLeft)
{
    FILE *file = my_tmpfile();
    ASSERT_NE(file, nullptr);
    struct stat st;
    // fstat asks the open descriptor, so it works although no name leads to the file any more.
    ASSERT_EQ(fstat(fileno(file), &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << "unlinked at once, so it vanishes when closed";
    EXPECT_GE(fputs("scratch", file), 0);
    // A stream must be repositioned between writing and reading; this also flushes the text and
    // returns to its start.
    rewind(file);
    char buffer[16] = {};
    ASSERT_NE(fgets(buffer, sizeof(buffer), file), nullptr);
    EXPECT_STREQ(buffer, "scratch");
    fclose(file);
}

} // namespace
