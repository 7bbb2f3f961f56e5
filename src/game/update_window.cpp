/*
 * Shows a root window that announces a finished update and ends the client by setting exit_now.
 * The updater's event reaches restart_needed, which makes the window on first use, stores the
 * countdown and shows it. Each draw reads the shared countdown and sets exit_now once it is no
 * longer positive; the Return keys and the button set it at once.
 */
#include "game/update_window.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "session/update.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <algorithm>

int update_root_win = -1;

namespace {

int display_update_root_handler(window_info *win)
{
    // Drawn first, as the background that the two lines of text lie on.
    draw_console_pic(cons_text);
    const float zoom = win->current_scale;
    draw_string_zoomed_centered_around(window_width / 2, window_height * 5 / 12,
                                       reinterpret_cast<const unsigned char *>(update_complete_str), 0, zoom);
    char line[200];
    if (update_countdown > 0) {
        // The translated string serves as the format and takes one value, the countdown, so a
        // translation has to keep that one placeholder.
        safe_snprintf(line, sizeof line, client_restart_countdown_str, update_countdown.load());
    } else {
        safe_strncpy(line, client_restarting_str, sizeof line);
        // The exit is asked for by the draw itself, so the window must be drawn for the countdown
        // to end the client.
        exit_now = 1;
    }
    draw_string_zoomed_centered_around(window_width / 2, window_height * 7 / 12,
                                       reinterpret_cast<const unsigned char *>(line), 0, zoom);
    draw_delay = 20;
    return 1;
}

int keypress_update_root_handler(window_info *, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    // Quit and fullscreen keys go first, so they still work while the notice is up. Other keys
    // return 0 as not handled.
    if (check_quit_or_fullscreen(key_code, key_mod))
        return 1;
    if (key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) {
        exit_now = 1;
        return 1;
    }
    return 0;
}

int show_update_handler(window_info *)
{
    // Runs whenever the window is shown, so that the notice replaces the other root windows and
    // the HUD.
    hide_all_root_windows();
    hide_hud_windows();
    return 1;
}

int click_update_root_restart(wl *, int, int, uint32_t)
{
    exit_now = 1;
    return 1;
}

void restart_needed(void *, int countdown)
{
    create_update_root_window(window_width, window_height, countdown);
    show_window(update_root_win);
}

} // namespace

void init_update_window()
{
    // Removing before adding leaves one subscription however often this runs.
    update_restart_needed.unsubscribe(restart_needed);   // the tests initialise more than once
    update_restart_needed.subscribe(restart_needed);
}

int create_update_root_window(int width, int height, int countdown)
{
    // A later call reuses the window and only renews the countdown; its width and height are then
    // ignored.
    if (update_root_win < 0) {
        update_root_win = create_window("Update", -1, 0, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
        set_window_handlers(update_root_win, {
            .display = display_update_root_handler,
            .keypress = keypress_update_root_handler,
            .show = show_update_handler,
        });
        window_info *win = window_from_id(update_root_win);
        const float scale = win != nullptr ? win->current_scale : 1.0f;
        const uint32_t button = button_add_extended(update_root_win, 100, nullptr, 0, 0, 0, 0, 0, scale, restart_now_label);
        widget_set_color(update_root_win, button, 1.0f, 1.0f, 1.0f);
        widget_set_OnClick(update_root_win, button, click_update_root_restart);
        const int bw = widget_get_width(update_root_win, button), bh = widget_get_height(update_root_win, button);
        // Centred, one button height above the bottom edge: in 800 by 600 a button of 100 by 30
        // goes to 350, 540. The lower bound of 0 keeps a small window from giving a negative value
        // that would wrap in 16 bits.
        widget_move(update_root_win, button, static_cast<uint16_t>(std::max(0, (width - bw) / 2)),
                    static_cast<uint16_t>(std::max(0, height - 2 * bh)));
    }
    update_countdown = countdown;
    return update_root_win;
}

