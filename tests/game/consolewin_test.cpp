// The console window's line count and scroll-back as lines arrive and drop, the scrolling keys and wheel,
// the scroll-bar option and "#find".
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "../chat/console_env.h"
#include "books/book_collection.h"
#include "render/gl_init.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "chat/chat.h"
#include "options/keys.h"
#include "net/connection.h"
#include "support/held_port.h"
#include "support/scoped_override.h"
#include "game/consolewin.h"
#include "options/translate.h"
#include "world/map_view.h"

namespace {

using namespace console_test;

// Glyphs of the test font advance 11 pixels, so a line of the 696-pixel text area (the HUD strip and the
// scroll bar aside) holds 63 of them.
class ConsoleWindow : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        if (IsSkipped())
            return;
        window_width = 800;
        window_height = 600;
        console_scrollbar_enabled = 1;
        // The chat keeps the ids of the input field and the tab bar, which earlier tests' windows took along.
        input_widget = nullptr;
        tab_bar_win = -1;
        saved_chat_mode_ = use_windowed_chat;
        use_windowed_chat = CHAT_CONSOLE;
        init_commands(nullptr);
        ASSERT_GE(create_console_root_window(800, 600), 0);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            if (layout.console_root_win >= 0)
                destroy_window(layout.console_root_win);
            input_widget = nullptr;
            use_windowed_chat = saved_chat_mode_;
        }
        ConsoleTest::TearDown();
    }

    // Disconnected, as a test is, the keys every root window shares would take any plain key to
    // reconnect; a client locked to the console does not.
    qd_test::scoped_override<int> locked_{locked_to_console, 1};
    int saved_chat_mode_ = 1;

    static void lines(int count, const std::string &text = "a line")
    {
        for (int i = 0; i < count; ++i)
            put_text_in_buffer(CHAT_SERVER, chat_test::ubytes(text + " " + std::to_string(i)), -1);
    }
    static window_info *win() { return window_from_id(layout.console_root_win); }
    static int key(uint32_t code, uint16_t mods = 0)
    {
        return keypress_console_handler(win(), 0, 0, code, 0, mods);
    }
    static int bar_len()
    {
        const wl *w = widget_find(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id));
        return w != nullptr ? static_cast<const vscrollbar_data *>(w->widget_info)->bar_len : -1;
    }
};

TEST_F(ConsoleWindow, TheLayoutOfTheTextAreaAndTheScrollBarOption)
{
    const int box = win()->box_size;
    const int margin_x = layout.HUD_MARGIN_X, margin_y = layout.HUD_MARGIN_Y;
    EXPECT_EQ(margin_x, 64);   // the HUD's room at the first scale
    EXPECT_EQ(get_console_text_width(), 800 - margin_x - 20 - box);
    const wl *field = widget_find(layout.console_root_win, static_cast<uint32_t>(console_out_id));
    ASSERT_NE(field, nullptr);
    const int top = field->pos_y;   // below the tab bar
    EXPECT_EQ(top, get_tab_bar_y() + get_input_at_top_height());
    EXPECT_GT(get_input_at_bottom_height(), 0);   // the input field below the text
    EXPECT_EQ(get_nr_console_lines(), get_max_nr_lines(600 - margin_y - get_input_at_bottom_height() -
                                                           get_line_height(CHAT_FONT, 1.0f) - top,
                                                       CHAT_FONT, 1.0f));
    EXPECT_NE(widget_find(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id)), nullptr);

    toggle_console_scrollbar(&console_scrollbar_enabled);
    EXPECT_EQ(console_scrollbar_enabled, 0);
    EXPECT_EQ(get_console_text_width(), 800 - margin_x - 20);   // wider by the close-box size
    EXPECT_EQ(widget_find(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id)), nullptr);
    toggle_console_scrollbar(&console_scrollbar_enabled);
    EXPECT_EQ(get_console_text_width(), 800 - margin_x - 20 - box);
    EXPECT_NE(widget_find(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id)), nullptr);
}

TEST_F(ConsoleWindow, LinesAreCountedWrappedAndTheViewStaysWhileScrolledBack)
{
    lines(3);
    EXPECT_EQ(get_total_nr_lines(), 3);
    put_text_in_buffer(CHAT_SERVER, chat_test::ubytes(std::string(100, 'w')), -1);   // two lines at 69 glyphs
    EXPECT_EQ(get_total_nr_lines(), 5);

    lines(200);
    const int visible = get_nr_console_lines();
    ASSERT_LT(visible + 50, get_total_nr_lines());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(key(SDLK_UP), 1);
    EXPECT_EQ(get_scroll_up_lines(), 10);
    lines(40);
    EXPECT_EQ(get_scroll_up_lines(), 50);   // the same text stays in view
    EXPECT_EQ(get_total_nr_lines(), 245);
    EXPECT_EQ(key(SDLK_DOWN), 1);
    EXPECT_EQ(get_scroll_up_lines(), 49);
}

TEST_F(ConsoleWindow, DroppingMoreLinesThanTheScrollBackResetsTheView)
{
    lines(DISPLAY_TEXT_BUFFER_SIZE);
    EXPECT_EQ(get_total_nr_lines(), DISPLAY_TEXT_BUFFER_SIZE);
    for (int i = 0; i < 30; ++i)
        key(SDLK_UP);
    lines(1);   // the oldest hundred go
    EXPECT_EQ(get_scroll_up_lines(), 0);
    EXPECT_EQ(get_total_nr_lines(), DISPLAY_TEXT_BUFFER_SIZE - 100 + 1);
}

TEST_F(ConsoleWindow, DroppingFewerLinesThanTheScrollBackKeepsTheView)
{
    lines(DISPLAY_TEXT_BUFFER_SIZE);
    for (int i = 0; i < 150; ++i)
        key(SDLK_UP);
    lines(1);
    EXPECT_EQ(get_scroll_up_lines(), 150 - 100 + 1);
}

TEST_F(ConsoleWindow, PageKeysMoveAScreenLessOneAndAltGoesToTheEnds)
{
    lines(300);
    const int visible = get_nr_console_lines();
    const int oldest = 300 - visible;
    EXPECT_EQ(key(SDLK_PAGEUP), 1);
    EXPECT_EQ(get_scroll_up_lines(), visible - 1);
    EXPECT_EQ(key(SDLK_PAGEUP, KMOD_LALT), 1);
    EXPECT_EQ(get_scroll_up_lines(), oldest);
    EXPECT_EQ(key(SDLK_PAGEUP), 0);   // cannot move: on to the text input, which does not take it
    EXPECT_EQ(key(SDLK_UP), 1);       // the arrows always take the key
    EXPECT_EQ(get_scroll_up_lines(), oldest);
    EXPECT_EQ(key(SDLK_PAGEDOWN), 1);
    EXPECT_EQ(get_scroll_up_lines(), oldest - (visible - 1));
    EXPECT_EQ(key(SDLK_PAGEDOWN, KMOD_RALT), 1);
    EXPECT_EQ(get_scroll_up_lines(), 0);
    EXPECT_EQ(key(SDLK_PAGEDOWN), 0);

    EXPECT_EQ(click_console_handler(win(), 10, 10, CLICK_WHEEL_UP), 1);
    EXPECT_EQ(get_scroll_up_lines(), 1);
    EXPECT_EQ(click_console_handler(win(), 10, 10, CLICK_WHEEL_DOWN), 1);
    EXPECT_EQ(click_console_handler(win(), 10, 10, CLICK_WHEEL_DOWN), 0);
}

TEST_F(ConsoleWindow, WhenEverythingFitsNothingScrollsAndTheBarHasNoLength)
{
    lines(5);
    EXPECT_EQ(key(SDLK_UP), 1);
    EXPECT_EQ(get_scroll_up_lines(), 0);
    EXPECT_EQ(key(SDLK_PAGEUP), 0);
    EXPECT_EQ(click_console_handler(win(), 10, 10, CLICK_WHEEL_UP), 0);
    display_console_handler(win());
    EXPECT_EQ(bar_len(), 0);
}

TEST_F(ConsoleWindow, TheScrollBarFollowsTheView)
{
    lines(100);
    const int visible = get_nr_console_lines();
    key(SDLK_PAGEUP);
    display_console_handler(win());
    EXPECT_EQ(bar_len(), 100 - visible);
    EXPECT_EQ(vscrollbar_get_pos(layout.console_root_win, static_cast<uint32_t>(console_scrollbar_id)),
              100 - visible - (visible - 1));
}

TEST_F(ConsoleWindow, TheConsoleAndMapKeysUnlessLockedToTheConsole)
{
    const qd_test::scoped_override<key_def> map_key{K_MAP, key_def{SDLK_TAB, 0, "#K_MAP"}};
    const qd_test::scoped_override<std::vector<continent_map>> no_maps{continent_maps, std::vector<continent_map>{}};
    const int game = create_window("game", -1, -1, 0, 0, 800, 600, WINDOW_ROOT);
    ASSERT_GE(game, 0);
    const qd_test::scoped_override<int> game_root{layout.game_root_win, game};

    // Locked, the console key is typed text and the map key is taken without trying the map.
    show_window(layout.console_root_win);
    EXPECT_EQ(key(SDLK_BACKQUOTE), 0);
    EXPECT_EQ(key(SDLK_TAB), 1);
    EXPECT_TRUE(get_show_window(layout.console_root_win));
    EXPECT_FALSE(get_show_window(game));
    EXPECT_NE(newest_line(), err_nomap_str);

    // Connected and not locked: without a map the map key leaves the console; the console key goes back
    // to the game window.
    const qd_test::held_port listening{true};
    connection_set_server("127.0.0.1", listening.port(), 0);
    connect_to_server();
    ASSERT_EQ(is_disconnected(), 0);
    locked_to_console = 0;
    EXPECT_EQ(key(SDLK_TAB), 1);
    EXPECT_EQ(newest_line(), err_nomap_str);
    EXPECT_TRUE(get_show_window(layout.console_root_win));
    EXPECT_EQ(key(SDLK_BACKQUOTE), 1);
    EXPECT_FALSE(get_show_window(layout.console_root_win));
    EXPECT_TRUE(get_show_window(game));
    cleanup_tcp();
    destroy_window(game);
}

TEST_F(ConsoleWindow, ShowingItClosesTheBookWindow)
{
    // As the client installs it: the console takes the place of a book being read.
    const int book = create_window("book", -1, 0, 10, 10, 100, 100, WINDOW_TITLE_BAR);
    ASSERT_GE(book, 0);
    quenvar_dovri::BookWindow &books = quenvar_dovri::BookCollection::get_instance().window;
    const qd_test::scoped_override<int> book_win{books.book_win, book};
    show_window(book);
    show_console_handler(win());
    EXPECT_FALSE(get_show_window(book));
    destroy_window(book);
}

TEST_F(ConsoleWindow, FindScrollsBackToTheNewestMatchAndRepeatingFindsOlderOnes)
{
    lines(50, "filler");
    put_text_in_buffer(CHAT_SERVER, chat_test::ubytes("the Needle first"), -1);
    lines(100, "filler");
    put_text_in_buffer(CHAT_SERVER, chat_test::ubytes("a needle again"), -1);
    lines(100, "filler");
    const int oldest = get_total_nr_lines() - get_nr_console_lines();

    EXPECT_EQ(type("#find    "), 1);   // blanks only: nothing
    EXPECT_EQ(get_scroll_up_lines(), 0);
    EXPECT_EQ(type("#find NEEDLE"), 1);
    EXPECT_EQ(get_scroll_up_lines(), 101 + 1);   // one step per one-line message, counted from the newest
    EXPECT_EQ(type("#find NEEDLE"), 1);
    EXPECT_EQ(get_scroll_up_lines(), std::min(202 + 1, oldest));
    EXPECT_TRUE(sent_texts().empty());
}

TEST_F(ConsoleWindow, TabCompletesTheInputLineAtItsCursor)
{
    ASSERT_TRUE(have_console_input());
    reset_tab_completer();
    put_string_in_input_field(chat_test::ubytes("#cal 1+2"));
    set_console_input_cursor(4);
    do_tab_complete(&input_text_line);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(input_text_line.data), input_text_line.len), "#calc 1+2");
    EXPECT_EQ(get_console_input_cursor(), 5);
    clear_input_line();
    reset_tab_completer();
}

} // namespace
