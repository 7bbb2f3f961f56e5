// Text drawn in the game window under the test display and read back. The bitmap sheets are solid blocks
// exactly where each glyph's ink lies, so every glyph pixel's place follows from the measures: the pen
// moves by advance_spacing_pos, the ink spans the rows top..bottom below the line's top. The TrueType text
// is checked for its colour inside the quads the measures give and for nothing outside them. The frame is
// saved as test_output/font_draw_<test>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/cache.h"
#include "render/screenshot.h"
#include "font_fixtures.h"
#include "render/textures.h"

namespace {

using namespace font_test;

struct rgb {
    int r, g, b;
};

rgb code_colour(unsigned char code)
{
    const color_rgb &c = colors_list[code - 127];
    return {c.r1, c.g1, c.b1};
}

const rgb background = {102, 102, 102};   // the clear colour 0.4
const rgb white = {255, 255, 255};
const unsigned char red2 = 134, green3 = 144;

class TextFrame : public testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        opened_ = true;
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        ASSERT_TRUE(start_fonts(true));
        sans_ = option_index("DejaVu Sans Book");
        ASSERT_GE(sans_, 0);

        qd_gl_test::use_interface_projection();
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        stop_fonts();
        free_texture_cache();
        qd_gl_test::close_window();
    }

    void read_frame()
    {
        glFinish();
        width_ = window_width;
        height_ = window_height;
        pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        const std::string folder = qd_test::binary_dir() + "/test_output";
        std::filesystem::create_directories(folder);
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        save_screenshot((folder + "/font_draw_" + test + ".png").c_str());
    }
    // The pixel at (x, y) with y counted down from the top, as the interface draws.
    rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(rgb a, rgb b, int tolerance) 
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    void expect_pixel(int x, int y, rgb want, const char *what, int tolerance = 3) const
    {
        const rgb got = at(x, y);
        EXPECT_TRUE(near(got, want, tolerance)) << what << " at " << x << "," << y << ": got " << got.r << " " << got.g
                                                << " " << got.b << ", want " << want.r << " " << want.g << " " << want.b;
    }

    // The glyph boxes of a line drawn at (x, y) with a bitmap font at zoom 1: [left, right) and the ink rows.
    struct box {
        int left, right, top, bottom;
        int cx() const { return (left + right) / 2; }
        int cy() const { return (top + bottom) / 2; }
    };
    static std::vector<box> bitmap_boxes(const Font &font, const std::string &text, int x, int y)
    {
        std::vector<box> boxes;
        for (unsigned char c : text) {
            const int pos = Font::get_position(c);
            if (pos < 0)
                continue;
            const auto &m = font.get_metrics(pos);
            const int advance = font.advance_spacing_pos(pos, 1.0f);
            boxes.push_back({x, x + font.width_pos(pos, 1.0f), y + std::max(0, m.top), y + std::min(18, m.bottom)});
            x += advance;
        }
        return boxes;
    }

    bool opened_ = false;
    FontFolder folder_{{"DejaVuSans.ttf"}};
    int sans_ = -1;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(TextFrame, BitmapAndTrueTypeTextWhereTheMeasuresPutIt)
{
    font_idxs[UI_FONT] = uint32_t(sans_);
    const Font &ttf = FontManager::get_instance().get(UI_FONT, 1.0f);   // its atlas is made here
    ASSERT_TRUE(ttf.get_flags() & quenvar_dovri::FONT_TTF);
    font_idxs[UI_FONT] = 1;
    font_idxs[CHAT_FONT] = 1;
    const Font &bitmap = FontManager::get_instance().get(UI_FONT, 1.0f);
    ASSERT_EQ(bitmap.get_font_name(), "Type 1 - font");
    // The driver keeps a few blocks per new fixed-function state for the life of the process.
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);

    // 1. Colour codes: A and B in red2, C and D in green3.
    const std::string coloured = std::string(1, char(red2)) + "AB" + char(green3) + "CD";
    draw_text(20, 20, bytes(coloured), coloured.size(), UI_FONT, TDO_END);
    // 2. Clipped at 40 pixels: A (15) + B (12) + C (13) fill it; D and the rest are cut.
    const std::string clipped = "ABCDEFGH";
    draw_text(20, 60, bytes(clipped), clipped.size(), UI_FONT, TDO_MAX_WIDTH, 40, TDO_FOREGROUND, 1.0, 1.0, 1.0,
              TDO_END);
    // 3. A yellow H with a blue shadow one pixel round it.
    const std::string shadowed = "H";
    draw_text(20, 100, bytes(shadowed), 1, UI_FONT, TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 0.0, TDO_BACKGROUND, 0.0,
              0.0, 1.0, TDO_END);
    // 4. Bytes [2, 5) selected, with a colour code at byte 3.
    const std::string selected = std::string("ABC") + char(green3) + "EFGH";
    draw_text(20, 140, bytes(selected), selected.size(), UI_FONT, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_SEL_BEGIN, 2,
              TDO_SEL_END, 5, TDO_END);
    // 5. The help box behind "AB".
    const std::string helped = "AB";
    draw_text(300, 20, bytes(helped), helped.size(), UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_END);
    // 6. The console separator up to x = 85, in the current colour.
    glColor3f(1, 1, 1);
    draw_console_separator(20, 200, 85, 1.0f);
    draw_console_separator(20, 400, 600, 0.01f);   // carets of no width or advance: returns, draws nothing
    // 7. TrueType, outlined: red2 "Hm" and a clipped green line.
    font_idxs[UI_FONT] = uint32_t(sans_);
    const std::string ttf_text = std::string(1, char(red2)) + "Hm";
    draw_text(300, 100, bytes(ttf_text), ttf_text.size(), UI_FONT, TDO_END);
    const std::string ttf_clipped = "HHHHHHHHHH";
    draw_text(300, 160, bytes(ttf_clipped), ttf_clipped.size(), UI_FONT, TDO_MAX_WIDTH, 30, TDO_FOREGROUND, 0.0, 1.0,
              0.0, TDO_END);
    read_frame();
    driver.reset();

    {
        SCOPED_TRACE("colour codes");
        const auto boxes = bitmap_boxes(bitmap, "ABCD", 20, 20);
        ASSERT_EQ(boxes[1].left, 35);   // A advances (4 + 12) * 11/12 = 15
        for (int i = 0; i < 4; ++i)
            expect_pixel(boxes[i].cx(), boxes[i].cy(), code_colour(i < 2 ? red2 : green3), "glyph");
        expect_pixel(boxes[0].cx(), 20, background, "above the ink of A");
        expect_pixel(boxes[3].right + 2, boxes[3].cy(), background, "after the line");
    }
    {
        SCOPED_TRACE("clip");
        const auto boxes = bitmap_boxes(bitmap, clipped, 20, 60);
        ASSERT_EQ(boxes[3].left, 60);
        for (int i = 0; i < 3; ++i)
            expect_pixel(boxes[i].cx(), boxes[i].cy(), white, "kept glyph");
        for (int x = 60; x < boxes.back().right + 4; ++x)
            for (int y = 60; y < 80; ++y)
                if (!near(at(x, y), background, 3)) {
                    ADD_FAILURE() << "drawn past the clip at " << x << "," << y;
                    x = 1000;
                    break;
                }
    }
    {
        SCOPED_TRACE("shadow");
        const box h = bitmap_boxes(bitmap, shadowed, 20, 100)[0];
        const rgb yellow = {255, 255, 0}, blue = {0, 0, 255};
        expect_pixel(h.cx(), h.cy(), yellow, "glyph");
        expect_pixel(h.right, h.cy(), blue, "right of the glyph");
        expect_pixel(h.left - 1, h.cy(), blue, "left of the glyph");
        expect_pixel(h.cx(), h.top - 1, blue, "above the glyph");
        expect_pixel(h.cx(), h.bottom + 1, blue, "below the glyph");
        expect_pixel(h.right + 1, h.cy(), background, "two pixels right");
    }
    {
        SCOPED_TRACE("selection");
        const auto boxes = bitmap_boxes(bitmap, selected, 20, 140);
        const rgb selection = {255, 162, 0};
        expect_pixel(boxes[0].cx(), boxes[0].cy(), white, "A");
        expect_pixel(boxes[1].cx(), boxes[1].cy(), white, "B");
        expect_pixel(boxes[2].cx(), boxes[2].cy(), selection, "C, selected");
        for (int i = 3; i < 7; ++i)
            expect_pixel(boxes[i].cx(), boxes[i].cy(), code_colour(green3), "after the code");
    }
    {
        SCOPED_TRACE("help box");
        // dimensions("AB") = 15 + 12 wide, 19 high: the box spans x 299..326 and y 20..38.
        const rgb dimmed = {51, 51, 51};
        expect_pixel(305, 20, dimmed, "in the box above the ink");
        expect_pixel(299, 30, dimmed, "left edge of the box");
        expect_pixel(326, 21, dimmed, "right edge of the box");
        expect_pixel(327, 30, background, "right of the box");
        expect_pixel(298, 30, background, "left of the box");
        expect_pixel(305, 39, background, "below the box");
    }
    {
        SCOPED_TRACE("console separator");
        // '^' of font 1 is (4 + 10) * 11/12 = 13 wide and advances 13: a pair at 20 and 33, the next pair
        // at 59 and 72 ends at 85; the pair after it would start at 98.
        expect_pixel(26, 203, white, "first caret");
        expect_pixel(40, 203, white, "second caret");
        expect_pixel(52, 203, background, "gap between pairs");
        expect_pixel(65, 203, white, "third caret");
        expect_pixel(80, 203, white, "fourth caret");
        expect_pixel(88, 203, background, "past the last caret");
        expect_pixel(100, 203, background, "where a fifth would be");
        expect_pixel(21, 400, background, "carets of zoom 0.01");
    }
    {
        SCOPED_TRACE("TrueType");
        const int o = ttf.get_outline_size();
        int x = 300;
        std::vector<box> boxes;
        for (unsigned char c : std::string("Hm")) {
            const int pos = Font::get_position(c);
            const int left = x + ttf.get_metrics(pos).x_offset;
            boxes.push_back({left, left + ttf.width_pos(pos, 1.0f), 100 - o, 100 + ttf.height(1.0f) + o});
            x += ttf.advance_spacing_pos(pos, 1.0f);
        }
        for (const box &b : boxes) {
            bool found = false;
            for (int px = b.left; px < b.right && !found; ++px)
                for (int py = b.top; py < b.bottom && !found; ++py)
                    found = near(at(px, py), code_colour(red2), 12);
            EXPECT_TRUE(found) << "no red2 pixel in the glyph box at " << b.left;
        }
        for (int py = 85; py < 135; ++py)
            for (int px = 285; px < 360; ++px) {
                bool inside = false;
                for (const box &b : boxes)
                    inside = inside || (px >= b.left && px < b.right && py >= b.top && py < b.bottom);
                if (!inside && !near(at(px, py), background, 2)) {
                    ADD_FAILURE() << "TrueType pixel outside the glyph quads at " << px << "," << py;
                    px = py = 1000;
                }
            }
        // Clipped at 30: nothing right of x = 330 (and the outline).
        bool green_seen = false;
        for (int py = 155; py < 185; ++py)
            for (int px = 295; px < 400; ++px) {
                if (near(at(px, py), {0, 255, 0}, 12))
                    green_seen = true;
                if (px >= 330 + o + 1 && !near(at(px, py), background, 2)) {
                    ADD_FAILURE() << "TrueType pixel past the clip at " << px << "," << py;
                    px = py = 1000;
                }
            }
        EXPECT_TRUE(green_seen);
    }
}

TEST_F(TextFrame, TextInTheSceneStopsAtItsLineLimit)
{
    font_idxs[NAME_FONT] = 1;
    const Font &bitmap = FontManager::get_instance().get(NAME_FONT, 1.0f);
    // y grows upwards here.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window_width, 0, window_height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    const std::string text = std::string(1, char(red2)) + "A\nB";
    {
        qd_gl_test::driver_allocations driver;
        draw_ortho_ingame_string(100.0f, 300.0f, 0.0f, bytes(text), 1, NAME_FONT, 1.0f, 1.0f);
        read_frame();
    }

    // The quad spans y 300..319 upwards: 'A' ink rows 2..15 below its top, so rows (from the top of the
    // window) window_height - 319 + 2 .. + 15.
    const auto &a = bitmap.get_metrics(Font::get_position('A'));
    const int top = window_height - 319;
    const int mid_x = 100 + bitmap.width_pos(Font::get_position('A'), 1.0f) / 2;
    expect_pixel(mid_x, top + (a.top + a.bottom) / 2, code_colour(red2), "A");
    // B would stand one line skip lower; the line limit stops before it.
    for (int y = top + 18; y < top + 18 + 19; ++y)
        expect_pixel(mid_x, y, background, "no second line");
}

// Texts in a caller's batch come out as when each was drawn on its own: the same font's texts gather, a
// text in another font, a help box or the separator between them draws what was gathered first, and a
// batch opened inside another one keeps the alpha test and the font's texture for the quads still
// waiting (once lost, the glyphs' clear texels covered the background).
TEST_F(TextFrame, TextsInABatchLookAsDrawnOneByOne)
{
    font_idxs[UI_FONT] = uint32_t(sans_);
    FontManager::get_instance().get(UI_FONT, 1.0f);   // the TrueType atlas, made before either frame
    const auto draw_all = [this] {
        const std::string a = std::string(1, char(red2)) + "AB";
        const std::string h = "HM";
        font_idxs[UI_FONT] = 1;
        draw_text(20, 20, bytes(a), a.size(), UI_FONT, TDO_SHADOW, 1, TDO_BACKGROUND, 0.0, 0.0, 1.0, TDO_END);
        glColor3f(0.0f, 1.0f, 1.0f);   // a text without a colour of its own takes GL's
        draw_text(60, 20, bytes(h), h.size(), UI_FONT, TDO_END);
        draw_text(20, 60, bytes(h), h.size(), UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_END);
        font_idxs[UI_FONT] = uint32_t(sans_);
        draw_text(100, 20, bytes(h), h.size(), UI_FONT, TDO_FOREGROUND, 0.0, 1.0, 0.0, TDO_END);
        font_idxs[UI_FONT] = 1;
        quenvar_dovri::begin_text_batch();   // nested: its end leaves the outer batch open
        draw_text(20, 100, bytes(a), a.size(), UI_FONT, TDO_END);
        quenvar_dovri::end_text_batch();
        draw_text(80, 100, bytes(h), h.size(), UI_FONT, TDO_ZOOM, 2.0, TDO_END);
        glColor3f(1, 1, 1);
        draw_console_separator(20, 160, 85, 1.0f);
        draw_text(20, 200, bytes(h), h.size(), UI_FONT, TDO_END);
    };
    draw_all();
    read_frame();
    const std::vector<uint8_t> one_by_one = pixels_;
    GLfloat colour_after[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour_after);

    glClear(GL_COLOR_BUFFER_BIT);
    quenvar_dovri::begin_text_batch();
    draw_all();
    quenvar_dovri::end_text_batch();
    read_frame();
    GLfloat batch_colour_after[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, batch_colour_after);

    size_t differing = 0;
    for (size_t i = 0; i < pixels_.size(); ++i)
        differing += pixels_[i] != one_by_one[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(std::count(one_by_one.begin(), one_by_one.end(), 255), 0) << "the texts drew";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batch_colour_after[i], colour_after[i]) << "GL's colour after the texts, component " << i;
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

} // namespace
