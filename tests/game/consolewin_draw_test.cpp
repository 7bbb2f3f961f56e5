// The console window drawn under the test display on the generated sample data and read back: after "##"
// its text area shows the two help lines in green and the command list in grey, row by row from below the
// tab bar's room, inside the text area's width, and nothing below them down to the input field; scrolled back, the separator row is drawn above
// the bottom. Each frame is saved as test_output/console_<test>_<n>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "chat/console.h"
#include "chat/text.h"
#include "app/events.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "game/consolewin.h"
#include "render/gl_test_window.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "support/data_folder.h"
#include "support/scoped_override.h"
#include "ui/screen_layout.h"
#include "ui/window_fixtures.h"

namespace {

struct rgb {
    int r, g, b;
};

rgb text_colour(int index)
{
    const color_rgb &c = colors_list[index];
    return {c.r1, c.g1, c.b1};
}

class ConsoleFrame : public testing::Test {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        opened_ = true;
        qd_test::temp_base_folder();
        font_test::register_options();
        const std::string generator = qd_test::binary_dir() + "/tools/sample_data/sample_data";
        ASSERT_EQ(std::system(("'" + generator + "' '" + data_.path() + "' >/dev/null 2>&1").c_str()), 0);
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        ASSERT_TRUE(font_test::start_fonts(false));
        window_test::destroy_test_windows();
        windows_list.display_level = 1;
        // The chat keeps the ids of the input field and the tab bar, which earlier tests' windows took along.
        input_widget = nullptr;
        tab_bar_win = -1;
        saved_chat_mode_ = use_windowed_chat;
        use_windowed_chat = CHAT_CONSOLE;
        init_text_buffers();
        show_timestamp = 0;
        log_chat = 0;
        init_commands("commands.lst");
        console_scrollbar_enabled = 1;
        ASSERT_GE(create_console_root_window(window_width, window_height), 0);
        show_window(layout.console_root_win);

        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        window_test::destroy_test_windows();
        input_widget = nullptr;
        use_windowed_chat = saved_chat_mode_;
        command_cleanup();
        cleanup_text_buffers();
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
        width_ = window_width;
        height_ = window_height;
        qd_gl_test::read_and_keep_frame(pixels_, "console", ++frames_);
    }
    rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(rgb a, rgb b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    int count_in(int x0, int y0, int x1, int y1, rgb want) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, height_); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, width_); ++x)
                n += near(at(x, y), want, 3);
        return n;
    }
    int lit_in(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, height_); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, width_); ++x) {
                const rgb p = at(x, y);
                n += p.r + p.g + p.b > 30;
            }
        return n;
    }

    // The top of the console's text field, and of the input field below it.
    static int text_top() { return widget_find(layout.console_root_win, static_cast<uint32_t>(console_out_id))->pos_y; }
    static int input_top() { return 600 - layout.HUD_MARGIN_Y - get_input_at_bottom_height(); }

    int saved_chat_mode_ = 1;
    bool opened_ = false;
    // Disconnected, as a test is, the keys every root window shares would take any plain key to
    // reconnect; a client locked to the console does not.
    qd_test::scoped_override<int> locked_{locked_to_console, 1};
    qd_test::DataFolder data_;
    int width_ = 0, height_ = 0, frames_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(ConsoleFrame, TheCommandListShowsRowByRowInTheTextArea)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    char typed[] = "##";
    EXPECT_EQ(test_for_console_command(typed, 2), 1);
    ASSERT_EQ(last_message, 2);
    std::string list(reinterpret_cast<const char *>(display_text_buffer[2].data), display_text_buffer[2].len);
    std::erase(list, '\r');   // the soft breaks of the wrap
    EXPECT_NE(list.find("  .  calc  .  cast_spell  .  "), std::string::npos);

    draw_frame();
    const int line = get_line_skip(CHAT_FONT, 1.0f);
    const int right = 10 + get_console_text_width();
    const int top = text_top();
    const rgb green = text_colour(c_green1), grey = text_colour(c_grey1);
    // The two help lines in the first two rows, the list below them over several wrapped rows.
    EXPECT_GT(count_in(10, top, right, top + line, green), 20);
    EXPECT_GT(count_in(10, top + line, right, top + 2 * line, green), 20);
    EXPECT_EQ(count_in(10, top, right, top + 2 * line, grey), 0);
    const int list_rows = display_text_buffer[2].wrap_lines;
    ASSERT_GE(list_rows, 2);
    for (int row = 0; row < list_rows; ++row)
        EXPECT_GT(count_in(10, top + (2 + row) * line, right, top + (3 + row) * line, grey), 20) << "list row " << row;
    // Nothing left of the margin, right of the text area (the scroll bar aside) or below the last row.
    EXPECT_EQ(lit_in(0, 0, 8, top + (2 + list_rows) * line), 0);
    EXPECT_EQ(lit_in(10, 0, right, top - 2), 0);   // the tab bar's room above
    EXPECT_EQ(lit_in(10, top + (2 + list_rows) * line + 2, right, input_top()), 0);
}

TEST_F(ConsoleFrame, ScrolledBackTheNewestLinesLeaveTheViewAndTheSeparatorShows)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    for (int i = 0; i < 100; ++i)
        put_colored_text_in_buffer(c_grey1, CHAT_SERVER,
                                   reinterpret_cast<const unsigned char *>(("line " + std::to_string(i)).c_str()), -1);
    put_colored_text_in_buffer(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>("the newest line"), -1);
    const int line = get_line_skip(CHAT_FONT, 1.0f);
    const int right = 10 + get_console_text_width();
    const int separator = input_top() - get_line_height(CHAT_FONT, 1.0f);
    const int bottom_row = text_top() + (get_nr_console_lines() - 1) * line;

    draw_frame();
    EXPECT_GT(count_in(10, bottom_row, right, bottom_row + line, text_colour(c_red1)), 20);
    EXPECT_EQ(lit_in(10, separator, right, input_top()), 0);

    keypress_console_handler(window_from_id(layout.console_root_win), 0, 0, SDLK_UP, 0, 0);
    draw_frame();
    EXPECT_EQ(count_in(10, 0, right, 600, text_colour(c_red1)), 0);
    EXPECT_GT(count_in(10, bottom_row, right, bottom_row + line, text_colour(c_grey1)), 20);
    // The separator row, in white, a line above the HUD strip.
    EXPECT_GT(count_in(10, separator, right, separator + line, {255, 255, 255}), 20);
    EXPECT_EQ(lit_in(10, separator + line, right, input_top()), 0);
}

// Keys pushed as SDL events into the shown console: "##" and Return through the input line, the parser
// and the command table print the command list, which the next frame shows and the input line is empty.
class ConsoleTyping : public ConsoleFrame {
protected:
    void SetUp() override
    {
        ConsoleFrame::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        reset_event_state();
        set_event_sinks(nullptr);
    }
    void TearDown() override
    {
        if (opened_) {
            SDL_SetModState(KMOD_NONE);
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
        }
        ConsoleFrame::TearDown();
    }
    static void dispatch(SDL_Event event)
    {
        event.key.timestamp = event.text.timestamp = ++stamp_;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event polled;
        while (SDL_PollEvent(&polled))
            HandleEvent(&polled);
    }
    static void key(SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        dispatch(e);
    }
    static void typed(char c)
    {
        key(static_cast<SDL_Keycode>(c));
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = c;
        dispatch(e);
    }
    static inline uint32_t stamp_ = 5000;
};

TEST_F(ConsoleTyping, HashHashAndReturnShowTheCommandList)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    ASSERT_TRUE(have_console_input());
    mouse_x = 400;
    mouse_y = 300;
    typed('#');
    typed('#');
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(input_text_line.data), input_text_line.len), "##");
    key(SDLK_RETURN);
    EXPECT_EQ(input_text_line.len, 0);
    ASSERT_EQ(last_message, 2);
    std::string list(reinterpret_cast<const char *>(display_text_buffer[2].data), display_text_buffer[2].len);
    std::erase(list, '\r');
    EXPECT_NE(list.find("  .  calc  .  cast_spell  .  "), std::string::npos);

    draw_frame();
    const int line = get_line_skip(CHAT_FONT, 1.0f);
    const int right = 10 + get_console_text_width();
    const int top = text_top();
    EXPECT_GT(count_in(10, top, right, top + line, text_colour(c_green1)), 20);
    for (int row = 0; row < display_text_buffer[2].wrap_lines; ++row)
        EXPECT_GT(count_in(10, top + (2 + row) * line, right, top + (3 + row) * line, text_colour(c_grey1)), 20)
            << "list row " << row;

    // The line went into the history.
    EXPECT_STREQ(history_get_line_up(), "##");
    history_reset();
}

} // namespace
