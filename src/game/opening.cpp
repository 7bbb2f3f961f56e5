/*
 * Draws the newest chat lines over the console picture and turns key presses and clicks into
 * either a connection attempt or the move to the login window. Creation registers the handlers,
 * adds the text field and stores the line count and text width in `opening`; the display handler
 * reads them each frame to choose where the text starts. A font change refreshes only the line
 * count. switch_to_login destroys the window and resets its id, so that a later creation call
 * builds a new one.
 */
#include "game/opening.h"

#include <SDL.h>

#include <algorithm>

#include "books/books.h"
#include "chat/console_view.h"
#include "chat/text.h"
#include "game/gamewin.h"
#include "net/connection.h"
#include "options/keys.h"
#include "render/camera.h"
#include "render/textures.h"
#include "session/login.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

opening_state opening;
int opening_root_win = -1;
int have_saved_langsel = 0;

namespace {

constexpr int frame_pause_ms = 20;
constexpr uint16_t ctrl_or_alt = KMOD_CTRL | KMOD_ALT;

int display_opening_handler(window_info *win)
{
    const int total = get_total_nr_lines();
    int msg = 0, offset = 0;
    // The field always shows the newest lines that fit.
    find_line_nr(total, std::max(0, total - opening.nr_opening_lines), CHAT_ALL, &msg, &offset, CHAT_FONT, 1.0f,
                 opening.opening_win_text_width);
    text_field_set_buf_pos(win->window_id, static_cast<uint32_t>(opening.opening_out_id), msg, offset);
    draw_console_pic(cons_text);
    draw_delay = frame_pause_ms;
    return 1;
}

int show_opening_handler(window_info *)
{
    close_book_window();
    hide_window(get_id_MW(MW_HELP));
    hide_window(get_id_MW(MW_OPTS));
    return 1;
}

int opening_font_handler(window_info *, font_cat cat)
{
    if (cat != CHAT_FONT)
        return 0;
    opening.nr_opening_lines = get_max_nr_lines(opening.opening_win_text_height, CHAT_FONT, 1.0f);
    return 1;
}

} // namespace

int keypress_opening_handler(window_info *, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    if (check_quit_or_fullscreen(key_code, key_mod))
        return 1;
    // This test comes before the options key, so once connected that key leads to the login window
    // as well.
    if (!is_disconnected()) {
        switch_to_login();
        return 1;
    }
    if (key_event_matches(K_OPTIONS, key_code, key_mod)) {
        login_hooks.toggle_options_window();
        return 1;
    }
    if ((key_mod & ctrl_or_alt) != 0)
        return 0;
    // While the options window is open only Return connects; other keys are reported as not taken.
    if (get_show_window(get_id_MW(MW_OPTS)) && key_code != SDLK_RETURN)
        return 0;
    connect_to_server();
    return 1;
}

int click_opening_handler(window_info *, int, int, uint32_t)
{
    if (is_disconnected())
        connect_to_server();
    else
        switch_to_login();
    return 1;
}

int create_opening_root_window(int width, int height)
{
    if (window_from_id(opening_root_win) != nullptr)
        return opening_root_win;
    opening_root_win = create_window("Opening", -1, 0, 0, 0, width, height, WINDOW_ROOT);
    if (opening_root_win < 0)
        return opening_root_win;
    set_window_handlers(opening_root_win, {
        .display = display_opening_handler,
        .click = click_opening_handler,
        .keypress = keypress_opening_handler,
        .show = show_opening_handler,
        .font_change = opening_font_handler,
    });
    // The stored id goes in as a request and is overwritten by the returned one, which the display
    // handler uses afterwards.
    opening.opening_out_id = static_cast<int>(text_field_add_extended(
        opening_root_win, static_cast<uint32_t>(opening.opening_out_id), nullptr, 0, 0,
        static_cast<uint16_t>(std::max(0, width)), static_cast<uint16_t>(std::max(0, height)), 0, CHAT_FONT, 1.0f,
        display_text_buffer, DISPLAY_TEXT_BUFFER_SIZE, CHAT_ALL, 0, 0));
    widget_set_color(opening_root_win, static_cast<uint32_t>(opening.opening_out_id), -1.0f, -1.0f, -1.0f);
    opening.nr_opening_lines = get_max_nr_lines(height, CHAT_FONT, 1.0f);
    opening.opening_win_text_width = width;
    opening.opening_win_text_height = height;
    return opening_root_win;
}

void switch_to_login()
{
    show_window(login_root_win);
    if (opening_root_win >= 0)
        destroy_window(opening_root_win);
    opening_root_win = -1;
}
