// The tab bar drawn under the test display and read back: the tool buttons, the current button and a
// button with unread text in their colours where the bar lays them out; the chat window's tabs with the
// yellow label of a tab with unread lines. And typed keys pushed as SDL
// events through the event dispatch into a root window's key handling, which end as one SEND_RAW_TEXT
// frame.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "app/events.h"
#include "chat_view_fixtures.h"
#include "core/cache.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "ui/screen_layout.h"

namespace {

using namespace chat_test;

struct view_rgb {
    int r, g, b;
};

class TabBarFrame : public ChatViewTest {
protected:
    void SetUp() override
    {
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        opened_ = true;
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        ChatViewTest::SetUp();
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, window_width, window_height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        ChatViewTest::TearDown();
        free_texture_cache();
        qd_gl_test::close_window();
    }
    void draw_frame()
    {
        qd_gl_test::driver_allocations driver;   // the driver's first frame keeps blocks of its own
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, "chat_views", ++frames_);
    }
    view_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels of the colour on the button's top edge (the outline's row, or the one beside it).
    int on_top_edge(int index, view_rgb want) const
    {
        const window_info *bar = window_from_id(tab_bar_win);
        const wl *w = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[index].button));
        if (bar == nullptr || w == nullptr) {
            ADD_FAILURE() << "no tab bar or no button " << index;
            return -1;
        }
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int x = w->pos_x + 2; x < w->pos_x + w->len_x - 2; ++x) {
                const view_rgb got = at(bar->cur_x + x, bar->cur_y + w->pos_y + dy);
                n += std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3;
            }
        return n;
    }
    int edge_width(int index) const
    {
        return widget_get_width(tab_bar_win, static_cast<uint32_t>(tabs[index].button)) - 4;
    }
    bool opened_ = false;
    int frames_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(TabBarFrame, ToolsCurrentAndUnreadButtonsInTheirColours)
{
    guild_chat_separate = 1;
    display_tab_bar();
    receive_channels(0, {3});   // a Market button
    switch_to_tab(3);           // Market current
    put_colored_text_in_buffer(c_grey1, CHAT_GUILD, ubytes("guild news"), -1);   // a yellow GMs button
    ASSERT_EQ(buttons().back(), "2:GMs");
    draw_frame();
    const view_rgb tool = {128, 191, 255}, current = {145, 255, 150}, unread = {255, 255, 0};
    const view_rgb plain = {int(std::lround(gui_color.r * 255)), int(std::lround(gui_color.g * 255)),
                       int(std::lround(gui_color.b * 255))};
    EXPECT_GE(on_top_edge(0, tool), edge_width(0)) << "the options tool";
    EXPECT_GE(on_top_edge(1, tool), edge_width(1)) << "the history tool";
    EXPECT_GE(on_top_edge(2, plain), edge_width(2)) << "All";
    EXPECT_GE(on_top_edge(3, current), edge_width(3)) << "the current button";
    EXPECT_GE(on_top_edge(4, unread), edge_width(4)) << "the unread button";
    EXPECT_EQ(on_top_edge(3, unread), 0);
    // The buttons stand one after the other from the bar's left edge, one pixel apart.
    const wl *first = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[0].button));
    const wl *second = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[1].button));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->pos_x, 0);
    EXPECT_EQ(second->pos_x, first->len_x + 1);
}

// Pixels of the colour inside the chat window's tag of collection index `index` (the tag row, with the
// title bar's height of slack above it).
int in_tag(const std::vector<uint8_t> &pixels, int index, view_rgb want)
{
    const window_info *win = window_from_id(get_id_MW(23));
    const wl *w = widget_find(get_id_MW(23), 20);
    if (win == nullptr || w == nullptr) {
        ADD_FAILURE() << "no chat window or no tab collection";
        return -1;
    }
    const auto *tc = static_cast<const tab_collection_data *>(w->widget_info);
    int left = w->pos_x;
    for (int i = 0; i < index; ++i)
        left += tc->tabs[static_cast<size_t>(i)].tag_width;
    const int right = left + tc->tabs[static_cast<size_t>(index)].tag_width;
    int n = 0;
    for (int y = std::max(0, win->cur_y - win->title_height); y < win->cur_y + w->pos_y + tc->tag_height; ++y)
        for (int x = win->cur_x + left + 1; x < win->cur_x + right - 1; ++x) {
            const uint8_t *p = &pixels[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
            n += std::abs(p[0] - want.r) <= 3 && std::abs(p[1] - want.g) <= 3 && std::abs(p[2] - want.b) <= 3;
        }
    return n;
}

TEST_F(TabBarFrame, TheChatWindowsTabsWithAnUnreadLabel)
{
    use_windowed_chat = CHAT_WINDOW;
    guild_chat_separate = server_chat_separate = 1;
    display_chat();
    put_colored_text_in_buffer(c_grey1, CHAT_GUILD, ubytes("guild news"), -1);   // opens GMs, All visible
    switch_to_chat_tab(channels[1].tab_id, 0);
    put_colored_text_in_buffer(c_grey1, CHAT_SERVER, ubytes("server news"), -1);   // opens Server, unread
    ASSERT_EQ(open_slots(), (std::vector<std::string>{"255/2", "2/1", "3/1"}));
    EXPECT_EQ(label_yellow(2), 1);
    EXPECT_EQ(label_yellow(1), 0);
    draw_frame();
    const view_rgb unread = {255, 255, 0};
    EXPECT_GT(in_tag(pixels_, 2, unread), 10) << "the Server tag's label is yellow";
    EXPECT_EQ(in_tag(pixels_, 0, unread), 0) << "All";
    EXPECT_EQ(in_tag(pixels_, 1, unread), 0) << "GMs";
    // Making it visible takes the mark away.
    switch_to_chat_tab(channels[2].tab_id, 0);
    draw_frame();
    EXPECT_EQ(in_tag(pixels_, 2, unread), 0);
}

class TypedKeys : public ChatViewTest {
protected:
    void SetUp() override
    {
        ChatViewTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        reset_event_state();
        set_event_sinks(nullptr);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        ChatViewTest::TearDown();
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
    static void text(const char *utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        safe_strncpy(e.text.text, utf8, sizeof(e.text.text));
        dispatch(e);
    }
    // A key and the character it types, as SDL delivers them.
    static void typed(char c)
    {
        key(static_cast<SDL_Keycode>(c));
        const char s[2] = {c, 0};
        text(s);
    }
    static inline uint32_t stamp_ = 1000;
};

int root_keys(window_info *, int, int, uint32_t key_code, uint32_t unicode, uint16_t key_mod)
{
    return root_key_to_input_field(key_code, unicode, key_mod);
}

TEST_F(TypedKeys, EndAsTheExpectedRawTextFrame)
{
    use_windowed_chat = CHAT_CONSOLE;
    // A root window in the game window's place, whose key handling hands the keys to the input line.
    const int game = create_window("game", -1, 0, 0, 0, 800, 600, WINDOW_SHOW);
    layout.game_root_win = game;
    set_window_handler(game, HANDLER_KEYPRESS, root_keys);
    ASSERT_GE(create_console_input(game, 41, 0, 0, 400, 20, 7), 0);
    mouse_x = 400;
    mouse_y = 300;
    for (char c : std::string("hellp"))
        typed(c);
    key(SDLK_BACKSPACE);
    typed('o');
    text("\xc3\xa9");   // é, Latin-1 0xE9
    key(SDLK_RETURN);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], std::string("\0hello\xe9", 7));
    EXPECT_EQ(input_text_line.len, 0);
}

} // namespace
