// Fixtures of the window toolkit's tests: a screen of 800 x 600 with the bitmap fonts loaded (measures
// need no GL), the toolkit's hooks, sounds and clock replaced by recorders, and every window a test made
// destroyed again at its end (the table itself lives for the whole process, as in the client).
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "app/events.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "net/connection.h"
#include "font_fixtures.h"
#include "options/keys.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"
#include "support/scoped_override.h"

namespace window_test {

// What the toolkit asked of the layers above and of the sound subsystem.
struct Recorded {
    int hide_all = 0;   // hide_all_windows_asked heard
    std::vector<std::string> sounds;
    uint32_t ticks = 1000000;
    std::vector<std::vector<unsigned char>> replies_told;   // what popup_reply_sent heard
    std::vector<std::pair<int, std::string>> chat_log;   // (channel, text) written to the chat log
};
inline Recorded recorded;

// The screen of a window test: no root windows and no HUD, which a test sets up where it matters.
inline const screen_layout no_hud_screen = {.HUD_MARGIN_X = 0, .HUD_MARGIN_Y = 0};

// The text fields' date: tests that edit text install their own.
inline const ui_hook_table recording_hooks = {
    .get_date = nullptr,
};

inline void destroy_test_windows()
{
    cm_post_show_check(1);
    end_drag_windows();
    for (int i = 0; i < windows_list.num_windows; ++i) {
        const window_info *win = window_from_id(i);
        if (win != nullptr && std::string(win->window_name) != "Context Menu")
            destroy_window(i);
    }
    for (int row = 0; row < MAX_MANAGED_WINDOWS; ++row)
        set_id_MW(row, -1);
}

// The fonts and the screen a window test needs; no GL.
class Screen : public testing::Test {
protected:
    void SetUp() override
    {
        // The title-bar menu's lines and its help text are translatable texts with English defaults.
        static const bool translatables = [] {
            init_translatables();
            return true;
        }();
        (void)translatables;
        ASSERT_TRUE(font_test::start_fonts(false));
        window_width = 800;
        window_height = 600;
        windows_list.display_level = 1;
        cur_time = 100000;
        mouse_x = mouse_y = 0;
        left_click = right_click = middle_click = 0;
        recorded = Recorded{};
        reset_key_defaults();   // the bindings a test changed
        layout = no_hud_screen;
        ui_hooks = recording_hooks;
        popup_reply_sent.clear();
        hide_all_windows_asked.clear();
        hide_all_windows_asked.subscribe([](void *) { ++recorded.hide_all; });
        popup_reply_sent.subscribe([](void *, const unsigned char *message, int length) {
            recorded.replies_told.emplace_back(message, message + length);
        });
        set_ui_sound_sink([](const char *name) { recorded.sounds.emplace_back(name); });
        set_ui_tick_source([] { return recorded.ticks; });
        set_chat_log_sink([](uint8_t channel, const unsigned char *text, int length) {
            recorded.chat_log.emplace_back(channel, std::string(reinterpret_cast<const char *>(text), size_t(length)));
        });
        opaque_window_backgrounds = 0;
        disable_window_scaling_controls = 0;
        disable_double_click = 0;
        destroy_test_windows();
    }
    void TearDown() override
    {
        destroy_test_windows();
        reset_key_defaults();
        set_ui_sound_sink(nullptr);
        set_ui_tick_source(nullptr);
        set_chat_log_sink(write_to_log);   // the chat's, as the client installs it
        font_test::stop_fonts();
    }

    // A plain top-level window: shown, no title bar, at (x, y).
    static int plain(int x, int y, int width, int height, uint32_t extra = 0)
    {
        return create_window("plain", -1, 0, x, y, width, height, WINDOW_SHOW | extra);
    }

    static window_info &win(int id) { return windows_list.window[static_cast<size_t>(id)]; }

    font_test::FontFolder folder_;
    qd_test::scoped_override<ui_hook_table> saved_hooks_{ui_hooks};
    qd_test::scoped_override<quenvar_dovri::event_signal<const unsigned char *, int>> saved_replies_{popup_reply_sent};
    qd_test::scoped_override<quenvar_dovri::event_signal<>> saved_hide_all_{hide_all_windows_asked};
    qd_test::scoped_override<screen_layout> saved_layout_{layout};
};

// The same, with SDL's event queue so that events reach the toolkit through HandleEvent as in the client.
class EventScreen : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        reset_event_state();
        set_event_sinks(nullptr);
        sdl_cursors = 1;
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Screen::TearDown();
    }

    static void dispatch(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event polled;
        while (SDL_PollEvent(&polled))
            HandleEvent(&polled);
    }
    static void button(uint32_t type, uint8_t which, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        dispatch(e);
    }
    static void press(int x, int y, uint8_t which = SDL_BUTTON_LEFT) { button(SDL_MOUSEBUTTONDOWN, which, x, y); }
    static void release(int x, int y, uint8_t which = SDL_BUTTON_LEFT) { button(SDL_MOUSEBUTTONUP, which, x, y); }
    static void click(int x, int y, uint8_t which = SDL_BUTTON_LEFT)
    {
        press(x, y, which);
        release(x, y, which);
    }
    // A motion to (x, y) by (dx, dy) with the left button held (or not).
    static void motion(int x, int y, int dx, int dy, bool left_held = true)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = left_held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        dispatch(e);
    }
    static void wheel(int x, int y, int amount)
    {
        mouse_x = x;   // a wheel event carries no position; dispatch asks SDL, which has no window here
        mouse_y = y;
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = amount;
        dispatch(e);
    }
    static void key(SDL_Keycode code, uint16_t mods = KMOD_NONE)
    {
        SDL_SetModState(static_cast<SDL_Keymod>(mods));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mods;
        e.key.timestamp = SDL_GetTicks() + 1000;
        dispatch(e);
        SDL_SetModState(KMOD_NONE);
    }
};

} // namespace window_test
