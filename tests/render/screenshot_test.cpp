// Screenshot file names and the frame read back from the PNG written.
#include "render/screenshot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options/translate.h"
#include "render/gl_init.h"
#include "render/gl_test_window.h"
#include "support/test_support.h"

namespace {

TEST(Screenshots, NextNumberFollowsTheFilesPresent)
{
    init_translatables();
    qd_test::TempDir dir;
    const std::string folder = dir.file("screenshots");
    char path[512];
    ASSERT_EQ(next_screenshot_name(folder.c_str(), path, sizeof(path)), 1) << "the folder is made";
    EXPECT_EQ(std::string(path), folder + "/qdscreen001.png");
    // One byte of text is enough, because the numbering goes by which names exist and not by
    // whether they hold a picture.
    dir.write("screenshots/qdscreen001.png", "x");
    dir.write("screenshots/qdscreen002.png", "x");
    ASSERT_EQ(next_screenshot_name(folder.c_str(), path, sizeof(path)), 1);
    EXPECT_EQ(std::string(path), folder + "/qdscreen003.png");
    // A folder that cannot be made saves nothing.
    dir.write("file", "x");
    // Here "file" is a regular file, so no folder can be created beneath it and the call reports 0
    // instead of 1.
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
    // libpng reports an error by jumping back to this point, so it has to be set before the
    // reading calls. A broken file then ends in false, with the read structures and the file
    // released.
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
    // The rows point into one block without padding, so the pixel at (x, y) starts at byte (y *
    // width + x) * 3, the formula the test uses.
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
    // A row of 641 RGB pixels takes 1923 bytes, which GL's default pack alignment of 4 rounds up
    // to 1924. With a width such as 640 there would be no padding to handle, so the test must be
    // sure that it got this size.
    ASSERT_EQ(window_width, 641);

    qd_gl_test::driver_allocations driver; // the driver builds its clear code on first use
    // glClear obeys the scissor rectangle, so a leftover one would keep part of the frame from
    // turning blue.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A marker in the top-left corner shows that the rows are not upside down.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so window_height - 10 selects the top ten rows. In the PNG,
    // which starts at the top, they are rows 0 to 9.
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
    // This has to stop the test on failure, since the pixel lookups below index into rgb, which
    // may be empty.
    ASSERT_TRUE(read_png(path, width, height, rgb));
    EXPECT_EQ(width, 641);
    EXPECT_EQ(height, 480);
    auto pixel = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; };
    EXPECT_EQ(pixel(5, 5)[0], 255);
    EXPECT_EQ(pixel(5, 5)[2], 0);
    // The clear colour times 255 is exactly 51, 102 and 204, so the pixels can be compared without
    // a tolerance.
    const unsigned char blue[3] = {51, 102, 204};
    // Mismatches are counted and checked once; a check per pixel could print over 300000 failures
    // for one wrong frame.
    int mismatches = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((x >= 10 || y >= 10) && memcmp(pixel(x, y), blue, 3) != 0)
                mismatches++;
    EXPECT_EQ(mismatches, 0);

    qd_gl_test::close_window();
}

} // namespace
