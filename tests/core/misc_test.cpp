// Screenshots, the pick ray's box test, circles, the word splitter and the small file utilities.
#include "core/misc.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options/translate.h"
#include "render/gl_init.h"
#include "render/gl_test_window.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> split(const char *line)
{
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
    for (int i = 0; i < makeargv_max_words + 40; i++)
        line += "w" + std::to_string(i) + " ";
    const std::vector<std::string> result = split(line.c_str());
    ASSERT_EQ(result.size(), static_cast<size_t>(makeargv_max_words));
    EXPECT_EQ(result.front(), "w0");
    EXPECT_EQ(result.back(), "w" + std::to_string(makeargv_max_words - 1));
    freemakeargv(nullptr);
}

TEST(Substrtest, ComparesAtAnOffsetIgnoringCase)
{
    const char *text = "Hello World"; // length 11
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
    EXPECT_EQ(circle_vertices(0, 0, 10, 45, 90, 180).size(), 2u);
}

TEST(RayBox, RejectsOnlyBoxesTheRayCannotCross)
{
    const click_line_t ray = {0, 0, 0, 1, 0, 0, 10};
    struct Case {
        float min[3], max[3];
        int expected;
    } cases[] = {
        {{20, -1, -1}, {21, 1, 1}, 0}, // beyond the end: 20 > 11
        {{5, -1, -1}, {6, 1, 1}, 1},
        {{5, 3, -1}, {6, 4, 1}, 0},    // beside the ray
        {{-1, -1, -1}, {1, 1, 1}, 1},  // around the origin
        {{9.5f, -0.1f, -0.1f}, {12, 0.1f, 0.1f}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_bbox_intersection(ray, c.min[0], c.min[1], c.min[2], c.max[0], c.max[1], c.max[2]),
                  c.expected)
            << c.min[0] << "," << c.min[1] << "," << c.min[2];
    click_line = ray;
    EXPECT_EQ(click_line_bbox_intersection(5, -1, -1, 6, 1, 1), 1);
    EXPECT_EQ(click_line_bbox_intersection(20, -1, -1, 21, 1, 1), 0);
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
    gzFile in = my_gzopen(dir.file("packed").c_str(), "rb");
    ASSERT_NE(in, nullptr);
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
    ASSERT_EQ(fstat(fileno(file), &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << "unlinked at once, so it vanishes when closed";
    EXPECT_GE(fputs("scratch", file), 0);
    rewind(file);
    char buffer[16] = {};
    ASSERT_NE(fgets(buffer, sizeof(buffer), file), nullptr);
    EXPECT_STREQ(buffer, "scratch");
    fclose(file);
}

TEST(Screenshots, NextNumberFollowsTheFilesPresent)
{
    init_translatables();
    qd_test::TempDir dir;
    const std::string folder = dir.file("screenshots");
    char path[512];
    ASSERT_EQ(next_screenshot_name(folder.c_str(), path, sizeof(path)), 1) << "the folder is made";
    EXPECT_EQ(std::string(path), folder + "/qdscreen001.png");
    dir.write("screenshots/qdscreen001.png", "x");
    dir.write("screenshots/qdscreen002.png", "x");
    ASSERT_EQ(next_screenshot_name(folder.c_str(), path, sizeof(path)), 1);
    EXPECT_EQ(std::string(path), folder + "/qdscreen003.png");
    // A folder that cannot be made saves nothing.
    dir.write("file", "x");
    EXPECT_EQ(next_screenshot_name(dir.file("file/screenshots").c_str(), path, sizeof(path)), 0);
}

// Reads an 8-bit RGB PNG back through libpng.
bool read_png(const std::string &path, int &width, int &height, std::vector<unsigned char> &rgb)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    const bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int i = 0; i < height; i++)
        rows[static_cast<size_t>(i)] = rgb.data() + static_cast<size_t>(i) * width * 3;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return ok;
}

TEST(Screenshots, ClearedFrameReadsBackFromThePng)
{
    // An odd width makes GL pad each row of the read buffer.
    if (!qd_gl_test::open_window(0, 641, 480))
        GTEST_SKIP() << "no display";
    ASSERT_EQ(window_width, 641);

    qd_gl_test::driver_allocations driver; // the driver builds its clear code on first use
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A marker in the top-left corner shows that the rows are not upside down.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, window_height - 10, 10, 10);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFinish();

    qd_test::TempDir dir;
    const std::string path = dir.file("shot.png");
    ASSERT_EQ(save_screenshot(path.c_str()), 0);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(read_png(path, width, height, rgb));
    EXPECT_EQ(width, 641);
    EXPECT_EQ(height, 480);
    auto pixel = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
    EXPECT_EQ(pixel(5, 5)[0], 255);
    EXPECT_EQ(pixel(5, 5)[2], 0);
    const unsigned char blue[3] = {51, 102, 204};
    int mismatches = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((x >= 10 || y >= 10) && memcmp(pixel(x, y), blue, 3) != 0)
                mismatches++;
    EXPECT_EQ(mismatches, 0);

    qd_gl_test::close_window();
}

} // namespace
