// A ring of coloured messages drawn with draw_messages under the test display and read back: the rows and
// colours where the measures put each glyph, a selection, a line cut at the box's edge, the ring's order,
// a channel filter and the cursor. The bitmap sheets are solid blocks where each glyph's ink lies. The
// frame is saved as test_output/font_messages_<test>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/cache.h"
#include "font_fixtures.h"
#include "render/screenshot.h"
#include "render/textures.h"

namespace {

using namespace font_test;

struct message_rgb {
    int r, g, b;
};

message_rgb message_code_colour(unsigned char code)
{
    const color_rgb &c = colors_list[code - 127];
    return {c.r1, c.g1, c.b1};
}

const message_rgb message_background = {102, 102, 102};
const message_rgb message_white = {255, 255, 255};
const message_rgb message_selection = {255, 162, 0};
const unsigned char message_red2 = 134, message_green3 = 144, message_blue1 = 131;

class MessageFrame : public testing::Test {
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
        ASSERT_TRUE(start_fonts(false));
        font_idxs[UI_FONT] = 1;
        font_ = &FontManager::get_instance().get(UI_FONT, 1.0f);
        step_ = get_line_skip(UI_FONT, 1.0f);
        qd_gl_test::use_interface_projection();
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    void TearDown() override
    {
        for (text_message &m : ring_)
            std::free(m.data);
        if (!opened_)
            return;
        set_message_filter(nullptr);
        stop_fonts();
        free_texture_cache();
        qd_gl_test::close_window();
    }

    // A ring of messages with these texts; each message's default colour is left unset (r negative).
    std::vector<text_message> &ring(const std::vector<std::string> &texts)
    {
        for (text_message &m : ring_)
            std::free(m.data);
        ring_.clear();
        for (const std::string &text : texts) {
            text_message m{};
            alloc_text_message_data(&m, static_cast<int>(text.size()) + 1);
            set_text_message_data(&m, text.c_str());
            m.r = m.g = m.b = -1.0f;
            ring_.push_back(m);
        }
        return ring_;
    }
    void draw(int x, int y, int width, int lines, int start, int offset, int cursor, uint8_t filter = 255,
              select_info *select = nullptr)
    {
        // A box of `lines` lines: the first line's height and a line skip for each further one.
        const int height = get_line_height(UI_FONT, 1.0f) + (lines - 1) * step_;
        draw_messages(x, y, ring_.data(), static_cast<int>(ring_.size()), filter, start, offset, cursor, width, height,
                      UI_FONT, 1.0f, select);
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
        save_screenshot((folder + "/font_messages_" + test + ".png").c_str());
    }
    message_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(message_rgb a, message_rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }
    void expect_pixel(int x, int y, message_rgb want, const std::string &what) const
    {
        const message_rgb got = at(x, y);
        EXPECT_TRUE(near(got, want)) << what << " at " << x << "," << y << ": got " << got.r << " " << got.g << " "
                                     << got.b << ", want " << want.r << " " << want.g << " " << want.b;
    }
    // The middle of each glyph's ink of one line drawn from (x, y), colour codes taking no room.
    struct point {
        int x, y;
    };
    std::vector<point> ink(const std::string &line, int x, int y) const
    {
        std::vector<point> points;
        for (unsigned char c : line) {
            const int pos = Font::get_position(c);
            if (pos < 0)
                continue;
            const auto &m = font_->get_metrics(pos);
            points.push_back({x + font_->width_pos(pos, 1.0f) / 2, y + (std::max(0, m.top) + std::min(18, m.bottom)) / 2});
            x += font_->advance_spacing_pos(pos, 1.0f);
        }
        return points;
    }
    bool drawn_in(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!near(at(x, y), message_background))
                    return true;
        return false;
    }

    bool opened_ = false;
    FontFolder folder_;
    const Font *font_ = nullptr;
    int step_ = 0;
    std::vector<text_message> ring_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(MessageFrame, ColouredLinesWithASelection)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ring({std::string(1, char(message_red2)) + "AB", "CD\nEF", std::string(1, char(message_green3)) + "GH"});
    // From (0, 2) to (1, 0) given backwards: B and C are selected.
    select_info select{nullptr, 1, 0, 0, 2};
    draw(20, 20, 300, 10, 0, 0, -1, 255, &select);
    read_frame();
    driver.reset();

    const auto first = ink("AB", 20, 20), second = ink("CD", 20, 20 + step_), third = ink("EF", 20, 20 + 2 * step_),
               fourth = ink("GH", 20, 20 + 3 * step_);
    expect_pixel(first[0].x, first[0].y, message_code_colour(message_red2), "A");
    expect_pixel(first[1].x, first[1].y, message_selection, "B, selected");
    expect_pixel(second[0].x, second[0].y, message_selection, "C, selected on the next message's line");
    // After the selection the last colour code met comes back; a new message does not reset it.
    expect_pixel(second[1].x, second[1].y, message_code_colour(message_red2), "D");
    expect_pixel(third[0].x, third[0].y, message_code_colour(message_red2), "E after the line end");
    expect_pixel(fourth[1].x, fourth[1].y, message_code_colour(message_green3), "H");
    EXPECT_FALSE(drawn_in(20, 20 + 4 * step_, 200, 20 + 5 * step_)) << "a fifth row";
}

TEST_F(MessageFrame, ALineWiderThanTheBoxIsCutAtItsEdge)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ring({"ABCDEFGH", "IJ"});
    // Font 1: A advances 15, B 12, C 13, D 14: three glyphs end at 40, D would end at 54.
    draw(20, 20, 45, 2, 0, 0, -1);
    read_frame();
    driver.reset();
    const auto row = ink("ABCD", 20, 20);
    ASSERT_EQ(row[3].x - font_->width_pos(Font::get_position('D'), 1.0f) / 2, 60);
    for (int i = 0; i < 3; ++i)
        expect_pixel(row[i].x, row[i].y, message_white, std::string("kept ") + "ABC"[i]);
    EXPECT_FALSE(drawn_in(60, 20, 160, 20 + step_)) << "drawn past the box";
    const auto next = ink("IJ", 20, 20 + step_);
    expect_pixel(next[0].x, next[0].y, message_white, "the next message on the next line");
}

TEST_F(MessageFrame, TheRingIsDrawnFromItsStartRoundToIt)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ring({"0", std::string(1, char(message_blue1)) + "1", "2", "3", "4"});
    glColor3f(1, 1, 1);
    draw(20, 20, 100, 10, 3, 0, -1);
    read_frame();
    driver.reset();
    const char order[] = {'3', '4', '0', '1', '2'};
    for (int line = 0; line < 5; ++line) {
        const point p = ink(std::string(1, order[line]), 20, 20 + line * step_)[0];
        expect_pixel(p.x, p.y, order[line] == '2' || order[line] == '1' ? message_code_colour(message_blue1) : message_white,
                     std::string("row ") + std::to_string(line) + " holds " + order[line]);
    }
    EXPECT_FALSE(drawn_in(20, 20 + 5 * step_, 100, 20 + 7 * step_)) << "the start again";
}

TEST_F(MessageFrame, AFilterHidesMessagesAndTheLineStartsAreFilledIn)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    auto &r = ring({"AA", "BB", "CC\nDD"});
    r[0].chan_idx = 1;
    r[1].chan_idx = 2;
    r[2].chan_idx = 1;
    set_message_filter([](const text_message *m, uint8_t filter) { return m->chan_idx != filter ? 1 : 0; });
    text_line_start starts[4];
    for (auto &s : starts)
        s = {-1, -1};
    select_info select{starts, -1, -1, -1, -1};
    draw(20, 20, 200, 4, 0, 1, -1, 1, &select);   // from byte 1 of the first message
    read_frame();
    driver.reset();

    expect_pixel(ink("A", 20, 20)[0].x, ink("A", 20, 20)[0].y, message_white, "the second A first");
    const point c = ink("C", 20, 20 + step_)[0];
    expect_pixel(c.x, c.y, message_white, "C: message 1 is hidden");
    EXPECT_EQ(starts[0].message, 0);
    EXPECT_EQ(starts[0].offset, 1);
    EXPECT_EQ(starts[1].message, 2);
    EXPECT_EQ(starts[1].offset, 0);
    EXPECT_EQ(starts[2].message, 2);
    EXPECT_EQ(starts[2].offset, 3);
    EXPECT_EQ(starts[3].message, -1);   // below the text
}

TEST_F(MessageFrame, TheCursorMovesToTheNextLineWhenTheLineIsFull)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ring({"ABC"});
    // A, B and C end at 40; the underscore's advance does not fit a 45-pixel box.
    draw(20, 20, 45, 2, 0, 0, 3);
    draw(300, 20, 45, 1, 0, 0, 3);   // a box of one line: no cursor
    draw(20, 150, 200, 2, 0, 0, 1);  // the cursor before B
    read_frame();
    driver.reset();
    const int underscore = Font::get_position('_');
    ASSERT_GT(font_->advance_spacing_pos(underscore, 1.0f), 45 - 40);
    const auto &m = font_->get_metrics(underscore);
    const int ink_y = (std::max(0, m.top) + std::min(18, m.bottom)) / 2;
    const int ink_x = font_->width_pos(underscore, 1.0f) / 2;
    expect_pixel(20 + ink_x, 20 + step_ + ink_y, message_white, "cursor at the next line's start");
    EXPECT_FALSE(drawn_in(300, 20 + step_, 380, 20 + step_ + 19)) << "a cursor below the one-line box";
    const int b_x = 20 + font_->advance_spacing_pos(Font::get_position('A'), 1.0f);
    expect_pixel(b_x + ink_x, 150 + ink_y, message_white, "cursor under B");
}

TEST_F(MessageFrame, NothingIsDrawnWithoutRoom)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ring({"ABC"});
    draw_messages(20, 20, ring_.data(), 1, 255, 0, 0, -1, 300, 0, UI_FONT, 1.0f, nullptr);   // no line
    draw_messages(20, 80, ring_.data(), 1, 255, 0, 0, -1, 10, 100, UI_FONT, 1.0f, nullptr);  // narrower than a glyph
    ring_[0].deleted = 1;
    draw(20, 140, 300, 2, 0, 0, -1);
    read_frame();
    driver.reset();
    EXPECT_FALSE(drawn_in(0, 0, 400, 200));
}

} // namespace

// qd.ini's complaints are printed before the fonts exist; wrapping such a line must wait for them rather than
// reach for a font that is not there (which ended the program).
TEST(MessagesBeforeTheFonts, WrappingWaitsForTheFonts)
{
    if (quenvar_dovri::FontManager::get_instance().font_count() != 0)
        GTEST_SKIP() << "an earlier test in this process started the fonts";
    text_message m{};
    const std::string text = "a line printed while qd.ini is read";
    alloc_text_message_data(&m, static_cast<int>(text.size()) + 1);
    set_text_message_data(&m, text.c_str());
    const int before = m.wrap_lines;
    EXPECT_EQ(rewrap_message(&m, CHAT_FONT, 1.0f, 200, nullptr), before);
    EXPECT_NE(m.wrap_width, 200);   // so it is wrapped once the fonts are up
    std::free(m.data);
}
