/*
 * Keeps a single countdown or stopwatch, my_timer, and draws it as one row that ends at a given
 * base line of its host window. Periodic calls of update_hud_timer advance the value, while
 * display_timer draws it, makes or drops the context menu and popup, and records the base line
 * that the mouse test reads later. Clicks, menu choices and the popup's text end in the same few
 * methods, which change the mode, the running state and the value. ui_scale_timer has to run
 * before the first display, since the row's height is 0 until then.
 */
#include "game/hud_timer.h"

#include "chat/notepad_popup.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "game/hud.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int hud_timer_keep_state = 0;

namespace {

// Each mask holds two bits and is tested with a plain AND, so either bit counts as the modifier.
constexpr uint32_t ctrl_keys = 0xC0;
constexpr uint32_t shift_keys = 0x03;
constexpr uint32_t alt_keys = 0x300;

// The values are the option numbers cm_handler receives. 2 and 6 have no name and fall to its
// default, which returns 0.
enum timer_cm_line : int { CM_MODE, CM_KEEP_STATE, CM_START_STOP = 3, CM_SET_TIME, CM_RESET, CM_HELP = 7 };

const char *mode_name(const quenvar_dovri::Hud_Timer &timer)
{
    return timer.mode_is_countdown ? countdown_str : stopwatch_str;
}

int clamp_value(int value, int max_value) { return std::clamp(value, 0, max_value); }

void print_help()
{
    const char *help = get_option_description("view_hud_timer", INI_FILE_VAR);
    if (help != nullptr && *help != '\0')
        print_to_player(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(help), -1);
}

} // namespace

namespace quenvar_dovri {

Hud_Timer my_timer;

void popup_closer::operator()(input_popup *popup) const
{
    close_ipu(popup);
    std::default_delete<input_popup>()(popup);
}

// Only a call that finds tick set changes the value, so two calls make one step. tick flips even
// while the timer is stopped, so the first step after a start comes on the first or the second
// call.
void Hud_Timer::update()
{
    if (running && tick) {
        if (mode_is_countdown) {
            // At 0 the first test fails, so the countdown rests there, still marked running, and
            // the sound plays only on the step from 1 to 0.
            if (current_value > 0 && --current_value == 0)
                play_ui_sound("alert1");
        } else {
            ++current_value;
        }
        // Wraps the stopwatch: 599 steps to 600, which is over max_value, so it goes on from 0.
        if (current_value > max_value || current_value < 0)
            current_value = 0;
    }
    tick = !tick;
}

// Stops the countdown and makes the clamped value both its start and its current value: 1000
// becomes 599. In stopwatch mode the call is ignored.
void Hud_Timer::set_start(int value)
{
    if (!mode_is_countdown)
        return;
    running = false;
    start_value = clamp_value(value, max_value);
    current_value = start_value;
}

// Without hud_timer_keep_state the timer stops and takes the new mode's first value. With it, a
// stopwatch at 42 becomes a countdown from 42, and 42 is also stored as the start so that a later
// reset returns there.
void Hud_Timer::toggle_mode()
{
    mode_is_countdown = !mode_is_countdown;
    if (!hud_timer_keep_state) {
        running = false;
        current_value = mode_is_countdown ? start_value : 0;
    } else if (mode_is_countdown) {
        start_value = current_value;
    }
}

void Hud_Timer::reset() { current_value = mode_is_countdown ? start_value : 0; }

int Hud_Timer::cm_handler(window_info *, int option)
{
    switch (option) {
    case CM_MODE:
        toggle_mode();
        return 1;
    // Nothing is left to do here, because check_cm_menu ties this line to hud_timer_keep_state
    // through cm_bool_line.
    case CM_KEEP_STATE:
        return 1;
    case CM_START_STOP:
        running = !running;
        return 1;
    case CM_SET_TIME:
        open_popup();
        return 1;
    case CM_RESET:
        reset();
        return 1;
    case CM_HELP:
        print_help();
        return 1;
    default:
        return 0;
    }
}

void Hud_Timer::open_popup()
{
    // An existing record is closed and set up again, so the timer never holds more than one popup.
    if (popup)
        close_ipu(popup.get());
    else
        popup = std::unique_ptr<input_popup, popup_closer>(std::make_unique<input_popup>().release());
    init_ipu(popup.get(), -1, 4, 1, 5, nullptr, set_timer_time);
    display_popup_win(popup.get(), hud_timer_popup_title_str);
    if (const window_info *win = window_from_id(popup->popup_win))
        move_window(win->window_id, win->pos_id, win->pos_loc, window_width - layout.hud_x - win->len_x - 10,
                    window_height - layout.hud_y - win->len_y - 10);
}

// The menu's region is given when the menu is made, so a row that has moved needs a new menu.
// display calls this before its early return, which lets hiding the timer remove the menu too.
void Hud_Timer::check_cm_menu(window_info *win, int base_y)
{
    if (cm_valid(cm_id) && (!view_hud_timer || base_y != last_base_y))
        destroy_cm();
    if (view_hud_timer && !cm_valid(cm_id)) {
        cm_id = cm_create(hud_timer_cm_str, cm_timer_handler);
        cm_add_region(cm_id, win->window_id, 0, base_y - height, win->len_x, height);
        cm_set_pre_show_handler(cm_id, cm_timer_pre_show_handler);
        cm_bool_line(cm_id, CM_KEEP_STATE, &hud_timer_keep_state, nullptr);
    }
    last_base_y = base_y;
}

int Hud_Timer::ui_scale_handler(window_info *win)
{
    const font_cat cat = win->font_category;
    zoom = win->current_scale;
    const int first = std::max(get_char_width_zoom(static_cast<unsigned char>(countdown_str[0]), cat, zoom),
                               get_char_width_zoom(static_cast<unsigned char>(stopwatch_str[0]), cat, zoom));
    // Room for the wider mode letter, the colon and three digits; one digit of minutes is enough
    // while max_value is 599.
    width = first + get_char_width_zoom(':', cat, zoom) + 3 * get_max_digit_width_zoom(cat, zoom);
    const int room = static_cast<int>(static_cast<float>(win->len_x) - 4.0f * win->current_scale);
    // Shrinks in proportion: a room of 80 for a width of 100 leaves 0.8 of the zoom. The height is
    // taken afterwards, at the reduced zoom.
    if (room < width && width > 0)
        zoom *= static_cast<float>(room) / static_cast<float>(width);
    height = get_line_height(cat, zoom);
    return 1;
}

int Hud_Timer::display(window_info *win, int base_y, int gap)
{
    check_cm_menu(win, base_y);
    if (popup && (!view_hud_timer || !get_show_window(popup->popup_win)))
        destroy_popup();
    if (!view_hud_timer)
        return 0;
    char text[16];
    std::snprintf(text, sizeof text, "%c%1d:%02d", mode_name(*this)[0], current_value / 60, current_value % 60);
    const double red = running ? 0.5 : 1.0, green = running ? 1.0 : 0.5;
    draw_text(win->len_x / 2, base_y - height, reinterpret_cast<const unsigned char *>(text), std::strlen(text),
              UI_FONT, TDO_MAX_LINES, 1, TDO_SHADOW, 1, TDO_FOREGROUND, red, green, 0.5, TDO_BACKGROUND, 0.0, 0.0,
              0.0, TDO_ZOOM, static_cast<double>(zoom), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
    if (mouse_over) {
        const char *name = mode_name(*this);
        draw_text(-gap, base_y - height + height / 2, reinterpret_cast<const unsigned char *>(name),
                  std::strlen(name), win->font_category, TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0,
                  TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, static_cast<double>(win->current_scale_small),
                  TDO_ALIGNMENT, quenvar_dovri::RIGHT, TDO_VERTICAL_ALIGNMENT, quenvar_dovri::CENTER_LINE,
                  TDO_END);
        // Cleared once drawn, so the name vanishes unless set_mouse_over_timer is called again
        // before the next frame.
        mouse_over = false;
    }
    return height;
}

// Tests the row as last displayed, without its edges: a base line of 100 and a height of 20 accept
// 81 to 99.
bool Hud_Timer::mouse_is_over(const window_info *, int, int my) const
{
    return view_hud_timer && my > last_base_y - height && my < last_base_y;
}

// The order of the tests matters: the wheel comes before shift, and shift before the buttons, so
// shift with any button changes the mode.
int Hud_Timer::mouse_click(uint32_t flags)
{
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        if (!mode_is_countdown)
            return 1;
        const int step = (flags & ctrl_keys) ? 1 : (flags & alt_keys) ? 30 : 5;
        running = false;
        // Counts from start_value, not from the current value: a countdown from 90 that has
        // reached 40 goes to 95 on a plain wheel-down step.
        start_value = clamp_value(start_value + ((flags & CLICK_WHEEL_UP) ? -step : step), max_value);
        current_value = start_value;
    } else if (flags & shift_keys) {
        toggle_mode();
        play_ui_sound("Window Close");
    } else if (flags & CLICK_MIDDLE) {
        reset();
        play_ui_sound("Button Click");
    } else if (flags & CLICK_LEFT) {
        running = !running;
        play_ui_sound("Button Click");
    } else {
        play_ui_sound("Button Click");
    }
    return 1;
}

void Hud_Timer::destroy_cm()
{
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
    cm_id = static_cast<size_t>(-1);
}

void Hud_Timer::destroy_popup() { popup.reset(); }

// my_timer is a static object, so a popup still held at exit would be closed only during static
// destruction.
void Hud_Timer::destroy()
{
    destroy_popup();
    destroy_cm();
}

} // namespace quenvar_dovri

using quenvar_dovri::my_timer;

void update_hud_timer() { my_timer.update(); }
int display_timer(window_info *win, int base_y, int gap) { return my_timer.display(win, base_y, gap); }
int ui_scale_timer(window_info *win) { return my_timer.ui_scale_handler(win); }
int get_height_of_timer() { return my_timer.height; }
int mouse_is_over_timer(const window_info *win, int mx, int my) { return my_timer.mouse_is_over(win, mx, my); }
void set_mouse_over_timer() { my_timer.mouse_over = true; }
int mouse_click_timer(uint32_t flags) { return my_timer.mouse_click(flags); }
void destroy_timer() { my_timer.destroy(); }

int cm_timer_handler(window_info *win, int, int, int, int option) { return my_timer.cm_handler(win, option); }

void cm_timer_pre_show_handler(window_info *, int, int, int, window_info *)
{
    cm_grey_line(my_timer.cm_id, CM_SET_TIME, !my_timer.mode_is_countdown);
}

void set_timer_time(const char *text, void *)
{
    if (text == nullptr || *text == '\0')
        return;
    // strtol gives 0 for text that does not begin with a number, which sets the countdown to 0:00.
    my_timer.set_start(static_cast<int>(std::strtol(text, nullptr, 10)));
}
