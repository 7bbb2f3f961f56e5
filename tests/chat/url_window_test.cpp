// The URL tab under the test display, read back: the entries newest first (the active one green), the
// mark and the full description of the entry under the mouse, the help line, the separator; and clicks
// through the event dispatch: opening with a recording fake browser, the reopening guard, Ctrl+click,
// the wheel, the context menu and "Clear All". Frames are saved as test_output/url_window_<test>_<n>.png.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "../render/gl_test_window.h"
#include "chat/text.h"
#include "chat/url.h"
#include "core/cache.h"
#include "core/list.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "ui/named_colours.h"
#include "ui/window_fixtures.h"

namespace {

namespace fs = std::filesystem;

struct url_rgb {
    int r, g, b;
};

const url_rgb url_white = {255, 255, 255}, green = {0, 255, 0};
// The mark above a hovered row takes one of these three colours, by the state of its entry. They
// are compared with a small tolerance, not bit for bit.
const url_rgb unvisited_mark = {26, 51, 255}, visited_mark = {77, 128, 255}, just_opened_mark = {255, 0, 77};

class UrlWindow : public window_test::EventScreen {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        // Set only once the window is open. gtest calls TearDown after a skipped SetUp too, and
        // TearDown uses this flag to leave alone what was never set up.
        opened_ = true;
        // The cache outlives a test, since TearDown does not release it, so a later test in the
        // same program finds it and must not create it again.
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        EventScreen::SetUp();
        init_text_buffers();
        // The URL list is global, so entries left by other tests would shift the rows.
        destroy_url_list();
        record_ = dir_.file("arguments");
        // The fake browser appends its first argument and a line end to the record file. Because
        // it appends, a second opening would show as a second line instead of replacing the first.
        const std::string script = dir_.write(
            "fake-browser", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record_ + "'\n");
        fs::permissions(script, fs::perms::owner_all);
        safe_strncpy(browser_name, script.c_str(), sizeof(browser_name));

        id_ = create_window("URL", -1, 0, 100, 100, 400, 300, WINDOW_SHOW);
        ASSERT_EQ(fill_url_window(id_), id_);
        w_ = window_from_id(id_);
        s_ = w_->current_scale;
        // From here the window's layout is worked out again from its scale and fonts, so the tests
        // hold no fixed pixel rows. A change to the drawing's spacing has to be followed here.
        sep_ = int(std::lround(5 * s_));
        step_ = get_line_height(w_->font_category, s_) + 3;
        int button_height = 0;
        for (wl *widget = w_->widgetlist; widget != nullptr; widget = widget->next)
            if (widget->type == &square_button_type || widget->type == &round_button_type)
                button_height = widget->len_y;
        ASSERT_GT(button_height, 0);
        start_y_ = button_height + 2 * sep_;
        const int room = w_->len_y - (start_y_ + 2 * sep_ + 4 * w_->small_font_len_y);
        // The integer division keeps whole rows only: 200 pixels of room with a step of 18 give 11
        // rows, and the list then ends 198 pixels below its start.
        rows_ = room / step_;
        full_y_ = start_y_ + rows_ * step_;

        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        // After a skip there is no window, no list and no base set-up to undo.
        if (!opened_)
            return;
        destroy_url_list();
        browser_name[0] = 0;
        EventScreen::TearDown();
        cleanup_text_buffers();
        // The textures go before the window is closed, as GL calls need a current context.
        free_texture_cache();
        qd_gl_test::close_window();
    }

    void frame()
    {
        // A grey of 0.4 reads back as 102 in each channel, far from the whites, greens and blues
        // that are counted, so bare background never adds to a count.
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, "url_window", ++frames_);
    }
    url_rgb at(int x, int y) const
    {
        // The frame is stored bottom row first with four bytes a pixel, while window coordinates
        // run from the top, hence the flip. At 800 by 600, x 10 and y 0 lie at byte (599 * 800 +
        // 10) * 4 = 1916840. Nothing checks the range, so boxes must stay inside the frame.
        const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Three steps of slack a channel absorb the rounding from float colours to bytes; the colours
    // used here lie much further apart than that.
    static bool near(url_rgb a, url_rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }
    // Pixels of a colour in a box given relative to the window's client area.
    int count(int x0, int y0, int x1, int y1, url_rgb want) const
    {
        int n = 0;
        // The right and bottom edges are excluded, so two boxes that share an edge count no pixel
        // twice.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += near(at(w_->cur_x + x, w_->cur_y + y), want);
        return n;
    }
    int row_y(int row) const { return start_y_ + row * step_; }
    // The last three pixels of the step are left out: they are the gap in which the mark of the
    // next row stands.
    int in_row(int row, url_rgb want) const { return count(sep_, row_y(row), sep_ + 250, row_y(row) + step_ - 3, want); }
    // The pointer over a row of the list, as a motion event puts it there.
    void hover(int row) { motion(w_->cur_x + sep_ + 20, w_->cur_y + row_y(row) + step_ / 2, 0, 0, false); }
    void click_row(int row, uint16_t mods = KMOD_NONE)
    {
        hover(row);
        frame();   // the drawing finds the entry under the mouse
        // The modifier is put into SDL's own keyboard state around the click and cleared right
        // after, or later clicks in the test would count as Ctrl+click too.
        SDL_SetModState(static_cast<SDL_Keymod>(mods));
        click(w_->cur_x + sep_ + 20, w_->cur_y + row_y(row) + step_ / 2, SDL_BUTTON_LEFT);
        SDL_SetModState(KMOD_NONE);
    }
    std::string opened()
    {
        // Waits up to 5 seconds (500 times 10 ms) for the browser, which runs on its own. On a
        // second call the file is already there and this loop ends at once.
        for (int i = 0; i < 500 && !fs::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file before printf fills it, so its existence does not yet mean
        // the address is in it. The pause also gives an unwanted second opening time to show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(record_) ? qd_test::read_file(record_) : std::string();
    }
    static url_entry *entry(list_node *node) { return static_cast<url_entry *>(node->data); }

    bool opened_ = false;
    qd_test::TempDir dir_;
    std::string record_;
    int id_ = -1;
    window_info *w_ = nullptr;
    float s_ = 1.0f;
    int sep_ = 5, step_ = 1, start_y_ = 0, rows_ = 0, full_y_ = 0, frames_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(UrlWindow, ListsNewestFirstAndMarksTheEntryUnderTheMouse)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    find_all_url("http://a.example http://b.example http://c.example", 50);
    hover(1);
    frame();
    frame();   // the help line shows what the last frame found under the mouse
    EXPECT_GT(in_row(0, green), 0) << "the active (newest) entry";
    EXPECT_EQ(in_row(0, url_white), 0);
    EXPECT_GT(in_row(1, url_white), 0) << "the second newest";
    EXPECT_GT(in_row(2, url_white), 0);
    EXPECT_EQ(count(sep_, row_y(3), sep_ + 250, row_y(4), url_white), 0) << "only three entries";
    // The box is 250 by 2 pixels, 500 in all, so more than 100 means a drawn line and not a few
    // stray pixels.
    EXPECT_GT(count(sep_, row_y(1) - 3, sep_ + 250, row_y(1) - 1, unvisited_mark), 100) << "the mark above the hovered row";
    EXPECT_GT(count(sep_, full_y_ + 2, w_->len_x - sep_, w_->len_y, url_white), 0) << "the full description below";
    const url_rgb line = {int(std::lround(gui_color.r * 255)), int(std::lround(gui_color.g * 255)),
                      int(std::lround(gui_color.b * 255))};
    EXPECT_GT(count(sep_, full_y_ - 1, w_->len_x - sep_, full_y_ + 1, line), 100) << "the separator";
    // Starting at x 80 keeps the label of the "Clear All" button out of the count.
    EXPECT_GT(count(80, 0, w_->len_x, start_y_ - sep_, url_white), 0) << "the help line right of the button";
    driver.reset();
}

TEST_F(UrlWindow, AClickOpensOnceAndCtrlClickDeletes)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    find_all_url("http://a.example http://b.example http://c.example", 50);
    // The last address found is the newest, so c stands in row 0 and b, its successor in the list,
    // in row 1.
    list_node *b = newest_url->next;
    click_row(1);
    EXPECT_EQ(opened(), "http://b.example\n");
    EXPECT_EQ(entry(b)->visited, 1);
    EXPECT_EQ(window_test::recorded.sounds, std::vector<std::string>{"Button Click"});
    click_row(1);   // within a second of opening it: not again
    // No ticks were added since the first click, so the second falls within the guard; the missing
    // second sound shows that it was refused.
    EXPECT_EQ(window_test::recorded.sounds.size(), 1u);
    hover(1);
    frame();
    EXPECT_GT(count(sep_, row_y(1) - 3, sep_ + 250, row_y(1) - 1, just_opened_mark), 100);
    // After 600 more ticks the same visited entry loses its just-opened colour and gets the one
    // for visited entries.
    window_test::recorded.ticks += 600;
    frame();
    EXPECT_GT(count(sep_, row_y(1) - 3, sep_ + 250, row_y(1) - 1, visited_mark), 100);

    click_row(0, KMOD_LCTRL);
    EXPECT_EQ(window_test::recorded.sounds.back(), "Window Close");
    EXPECT_EQ(have_url_count, 2);
    EXPECT_STREQ(entry(newest_url)->text, "http://b.example");
    // The record still holds the one address, so Ctrl+click removed c without opening it.
    EXPECT_EQ(opened(), "http://b.example\n");
    driver.reset();
}

TEST_F(UrlWindow, TheWheelScrollsTheMenuMarksAndClearAllEmpties)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ASSERT_GT(rows_, 2);
    // Five entries more than fit, so that the list has somewhere to scroll.
    for (int i = 0; i < rows_ + 5; ++i)
        find_all_url(("http://u" + std::to_string(i) + ".example").c_str(), 20);
    frame();
    EXPECT_GT(in_row(0, green), 0);
    wheel(w_->cur_x + 50, w_->cur_y + row_y(1), -1);   // down one notch
    frame();
    EXPECT_EQ(in_row(0, green), 0) << "the newest scrolled out";
    EXPECT_GT(in_row(0, url_white), 0);

    // Right click on row 0 (the second newest now), then "Mark Visited".
    list_node *second = newest_url->next;
    hover(0);
    frame();
    click(w_->cur_x + sep_ + 20, w_->cur_y + row_y(0) + step_ / 2, SDL_BUTTON_RIGHT);
    ASSERT_NE(cm_window_shown(), CM_INIT_VALUE);
    window_info *menu = nullptr;
    // The menu is an ordinary window, found by its name because the test is given no id for it.
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (window_info *m = window_from_id(i); m != nullptr && std::string(m->window_name) == "Context Menu")
            menu = m;
    ASSERT_NE(menu, nullptr);
    const float ms = menu->current_scale * 0.8f;
    const int line_step = std::max(get_line_height(menu->font_category, ms), int(std::lround(ms * 15))) + 3;
    // Aims at the middle of the third menu line, two steps below the first. With a line step of 18
    // that is 3 + 5 + 36 - 3 + 9 = 50 pixels below the menu's top. Adding or reordering menu lines
    // moves the target.
    const int x = menu->cur_x + menu->len_x / 2, y = menu->cur_y + 3 + 5 + line_step * 2 - 3 + line_step / 2;
    motion(x, y, 0, 0, false);
    // As in click_row, a frame is drawn between the motion and the click so that the line under
    // the pointer is known when the button goes down.
    display_windows(1);
    click(x, y);
    EXPECT_EQ(entry(second)->visited, 1);
    EXPECT_EQ(cm_window_shown(), CM_INIT_VALUE);

    // "Clear All" at the top left.
    click(w_->cur_x + sep_ + 5, w_->cur_y + sep_ + 5);
    EXPECT_EQ(have_url_count, 0);
    frame();
    EXPECT_EQ(in_row(0, url_white), 0);
    EXPECT_GT(count(80, 0, w_->len_x, start_y_ - sep_, url_white), 0) << "the help line: no URL seen";
    driver.reset();
}

} // namespace
