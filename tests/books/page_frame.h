// The fixture of the tests that draw the windows of pages (the encyclopedia, the rules, a book, a
// dialogue) and the screens that show them: the game window of 800 x 600 under the test display on the
// generated sample data, with its bitmap fonts, the texture cache and libxml2 reading through the
// data-file layer; each frame is read back and kept as test_output/<name>_<test>_<n>.png in the build
// folder.
#pragma once
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "../ui/window_fixtures.h"
#include "core/cache.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/scoped_override.h"
#include "support/xml_input.h"

namespace page_test {

struct rgb {
    int r, g, b;
};

inline bool near(rgb a, rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class PageFrame : public testing::Test {
protected:
    explicit PageFrame(const char *name) : name_(name) {}

    void SetUp() override
    {
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        opened_ = true;
        qd_test::temp_base_folder();
        font_test::register_options();
        ASSERT_TRUE(qd_test::write_sample_data(data_.path()));
        ASSERT_GE(qd_test::xml_input_registered(), 0);
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        ASSERT_TRUE(font_test::start_fonts(false));
        ui_hooks = window_test::recording_hooks;
        window_test::recorded = window_test::Recorded{};
        layout = window_test::no_hud_screen;
        window_test::destroy_test_windows();
        opaque_window_backgrounds = 0;
        windows_list.display_level = 1;
        // The clock as at start, whatever an earlier test left: no keep-alive falls due at a click.
        cur_time = 0;
        safe_strncpy(lang, "en", sizeof lang);
        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        window_test::destroy_test_windows();
        font_test::stop_fonts();
        free_texture_cache();
        qd_gl_test::close_window();
    }
    void draw_frame()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, name_, ++frames_);
    }
    rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    template <typename F> int count(int x0, int y0, int x1, int y1, F want) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(window_height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(window_width, x1); ++x)
                n += want(at(x, y)) ? 1 : 0;
        return n;
    }
    // The mouse over a window as the window manager tells it each frame.
    static void point_at(int x, int y)
    {
        mouse_x = x;
        mouse_y = y;
    }

    bool opened_ = false;
    const char *name_;
    qd_test::DataFolder data_;
    qd_test::scoped_override<ui_hook_table> saved_hooks_{ui_hooks};
    qd_test::scoped_override<screen_layout> saved_layout_{layout};
    int frames_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace page_test
