// The opening window over the sample data: its keys and clicks while the client is disconnected (some
// connect, some are passed on) and once connected (the login window follows), the newest lines of the
// display text in its field, and a second creation that changes nothing.
#include "../books/page_frame.h"

#include <SDL.h>

#include "game/consolewin.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "game/opening.h"
#include "net/connection.h"
#include "options/keys.h"
#include "game/login_window.h"
#include "session/login.h"
#include "support/held_port.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace {

// Kept at file scope because the callbacks that count, a static function and a lambda without
// captures, have no fixture object to reach.
int connects = 0;
int options_toggles = 0;

// Gives each test an opening window that is shown and a login window behind it, with two local
// ports: one refuses connections, the other accepts them. Tests start disconnected and aim at the
// refusing port until connect_for_real() switches over.
class Opening : public page_test::PageFrame {
protected:
    Opening() : PageFrame("opening") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        // Without the sample data nothing below is installed, and TearDown tests the same flag
        // before it undoes the subscription.
        if (!opened_)
            return;
        // The counters outlive a fixture, so each test has to start them from zero.
        connects = options_toggles = 0;
        connecting_to_server.subscribe(count_connect);
        connection_hooks.draw_scene = [] {};
        login_hooks.toggle_options_window = [] { ++options_toggles; };
        // Nothing listens on the closed port: a connection attempt fails at once.
        connection_set_server("127.0.0.1", closed_.port(), 0);
        ASSERT_GE(create_login_root_window(800, 600), 0);
        ASSERT_GE(create_opening_root_window(800, 600), 0);
        show_window(opening_root_win);
    }
    void TearDown() override
    {
        if (opened_) {
            connecting_to_server.unsubscribe(count_connect);
            cleanup_tcp();
        }
        PageFrame::TearDown();
        // These globals outlive the windows. An id left set would make the next create call keep a
        // window that is gone.
        opening_root_win = login_root_win = -1;   // destroyed with the other windows
        opening = opening_state{};
        exit_now = 0;
    }
    static void count_connect(void *) { ++connects; }
    static int press(uint32_t key, uint16_t mod = 0)
    {
        // A key code below 128 is also passed as the typed character, so SDLK_a gives 97 twice; a
        // larger code, such as a function key, gives 0.
        return keypress_in_window(opening_root_win, 5, 5, key, key < 128 ? key : 0, mod);
    }
    // The attempt itself raises the counter, so it is cleared afterwards and a later count of 0
    // means no second connection. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void connect_for_real()
    {
        connection_set_server("127.0.0.1", open_.port(), 0);
        connect_to_server();
        ASSERT_EQ(is_disconnected(), 0);
        connects = 0;
    }

    // The overrides put the hook tables back when the fixture is destroyed, which is after
    // TearDown, so the test's hooks still stand while the connection is cleaned up.
    qd_test::scoped_override<connection_hook_table> saved_connection_{connection_hooks};
    qd_test::scoped_override<login_hook_table> saved_login_{login_hooks};
    qd_test::held_port open_{true};
    qd_test::held_port closed_{false};
};

} // namespace

TEST_F(Opening, KeysWhileDisconnectedConnectOrArePassedOn)
{
    qd_gl_test::driver_allocations driver;
    // A plain window registered under MW_OPTS is enough, as the cases vary only whether it is
    // shown.
    const int options = create_window("options", -1, 0, 100, 100, 200, 100, 0);
    set_id_MW(MW_OPTS, options);
    struct key_case {
        const char *name;
        uint32_t key;
        uint16_t mod;
        bool options_shown;
        int taken, connects, toggles;
    };
    // The last three numbers are the handler's result, the connection attempts and the options
    // toggles. Ctrl or Alt makes a letter pass through (0, 0, 0) while Shift does not, and a
    // visible options window holds back letters but not Return.
    const key_case cases[] = {
        {"a letter", SDLK_a, 0, false, 1, 1, 0},
        {"Return", SDLK_RETURN, 0, false, 1, 1, 0},
        {"a letter with Ctrl", SDLK_a, KMOD_LCTRL, false, 0, 0, 0},
        {"a letter with Alt", SDLK_a, KMOD_RALT, false, 0, 0, 0},
        {"the options key", K_OPTIONS.key_code, K_OPTIONS.key_mod, false, 1, 0, 1},
        {"the options key over the options window", K_OPTIONS.key_code, K_OPTIONS.key_mod, true, 1, 0, 1},
        {"a letter over the options window", SDLK_a, 0, true, 0, 0, 0},
        {"Return over the options window", SDLK_RETURN, 0, true, 1, 1, 0},
        {"a letter with Shift", SDLK_a, KMOD_LSHIFT, false, 1, 1, 0},
    };
    for (const key_case &c : cases) {
        connects = options_toggles = 0;
        if (c.options_shown)
            show_window(options);
        else
            hide_window(options);
        EXPECT_EQ(press(c.key, c.mod), c.taken) << c.name;
        EXPECT_EQ(connects, c.connects) << c.name;
        EXPECT_EQ(options_toggles, c.toggles) << c.name;
        EXPECT_EQ(get_show_window(opening_root_win), 1) << c.name << ": the failed connection keeps the window";
    }
    connects = 0;
    EXPECT_EQ(press(K_QUIT.key_code, K_QUIT.key_mod), 1);
    EXPECT_EQ(exit_now, 1) << "the quit key ends the loop";
    EXPECT_EQ(connects, 0);
}

TEST_F(Opening, AClickConnectsAndOnceConnectedAKeyOrAClickHandsOverToTheLogin)
{
    qd_gl_test::driver_allocations driver;
    const window_info *win = window_from_id(opening_root_win);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(click_in_window(opening_root_win, 10, 10, CLICK_RIGHT), 1);
    EXPECT_EQ(connects, 1) << "a click while disconnected connects";
    EXPECT_GE(opening_root_win, 0);

    const int id = opening_root_win;
    // The different size is the probe: had the window been built again, the text width would no
    // longer be 800.
    EXPECT_EQ(create_opening_root_window(640, 480), id) << "a second call changes nothing";
    EXPECT_EQ(opening.opening_win_text_width, 800);

    connect_for_real();
    // The hand-over destroys the opening window, so the second round needs a new one; in the first
    // round the create call just returns the existing id.
    for (const char *road : {"key", "click"}) {
        SCOPED_TRACE(road);
        ASSERT_GE(create_opening_root_window(800, 600), 0);
        // Hidden first, so that finding it shown below proves this round's key or click did it.
        hide_window(login_root_win);
        show_window(opening_root_win);
        // Ctrl with a letter is passed on while disconnected, yet it is taken once connected.
        const int taken = std::string(road) == "key" ? press(SDLK_a, KMOD_LCTRL)
                                                     : click_in_window(opening_root_win, 10, 10, CLICK_LEFT);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(connects, 0) << "no second connection";
        EXPECT_EQ(opening_root_win, -1);
        EXPECT_EQ(get_show_window(login_root_win), 1);
    }
}

TEST_F(Opening, TheFieldShowsTheNewestLinesThatFit)
{
    qd_gl_test::driver_allocations driver;
    ASSERT_GT(opening.nr_opening_lines, 5);
    ASSERT_GE(create_console_root_window(800, 600), 0);
    const int lines = opening.nr_opening_lines + 10;
    for (int i = 0; i < lines; ++i) {
        const std::string text = "line " + std::to_string(i);
        put_text_in_buffer(CHAT_ALL, reinterpret_cast<const unsigned char *>(text.c_str()), -1);
    }
    draw_frame();
    const wl *field = widget_find(opening_root_win, static_cast<uint32_t>(opening.opening_out_id));
    ASSERT_NE(field, nullptr);
    const auto *data = static_cast<const text_field_data *>(field->widget_info);
    ASSERT_NE(data, nullptr);
    // The field's msg is the index in the display buffer of the first line it shows, so its range
    // is checked before it is used as one.
    const int first = data->msg;
    ASSERT_GE(first, 0);
    ASSERT_LE(first, last_message);
    const std::string shown(reinterpret_cast<const char *>(display_text_buffer[first].data));
    EXPECT_NE(shown.find("line " + std::to_string(lines - opening.nr_opening_lines)), std::string::npos) << shown;
    clear_display_text_buffer();
}
