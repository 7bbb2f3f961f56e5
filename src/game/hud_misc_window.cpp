#include "game/hud_misc_window.h"

#include "actors/actors_list.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/hud_quickbar_window.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "session/game_clock.h"
#include "sound/sound.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

misc_window_state misc_window;

namespace {

constexpr float small_zoom = 0.785f;
constexpr uint32_t ctrl_keys = 0xC0;
constexpr uint32_t shift_keys = 0x03;
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;

enum cm_hud_line : int {
    CM_SHOW_STATS, CM_SHOW_STATS_BARS, CM_KNOWLEDGE_BAR, CM_TIMER, CM_DIGITAL_CLOCK, CM_ANALOG_CLOCK, CM_SECONDS,
    CM_FPS, CM_INDICATORS, CM_QUICKBAR_MENU, CM_MINIMAP = 11, CM_RANGE_STATS = 12, CM_SOUND = 14, CM_MUSIC = 15,
    CM_COPY_LOCATION = 17,
};

int scaled(float base, float s) { return static_cast<int>(base * s + 0.5f); }

int digital_clock_shown_height() { return view_digital_clock ? misc_window.digital_clock_height : 0; }
int analog_clock_shown_height() { return view_analog_clock ? misc_window.analog_clock_size : 0; }

void send_single(uint8_t type)
{
    const unsigned char message[1] = {type};
    my_tcp_send(message, 1);
}

void reset_cm_regions()
{
    const int windows[] = {layout.game_root_win, get_id_MW(MW_MAP), get_id_MW(MW_CONSOLE)};
    for (int id : windows) {
        if (window_from_id(id) == nullptr)
            continue;
        cm_remove_regions(id);
        cm_add_region(misc_window.cm_hud_id, id, window_width - layout.hud_x, 0, layout.hud_x, window_height);
    }
}

void draw_help(int x, int y, const char *text, float zoom, int vertical)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_LINES, 1,
              TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM,
              static_cast<double>(zoom), TDO_ALIGNMENT, quenvar_dovri::RIGHT, TDO_VERTICAL_ALIGNMENT, vertical,
              TDO_END);
}

// A face and, turned by `degrees` around the face's centre, its pointer: both quads from the HUD's sheet.
struct sheet_rect {
    float u0, v0, u1, v1;
};
void draw_dial(int y, int size, sheet_rect face, sheet_rect pointer, int px0, int py0, int px1, int py1,
               float degrees)
{
    glBegin(GL_QUADS);
    draw_2d_thing(face.u0, face.v0, face.u1, face.v1, 0, y, size, y + size);
    glEnd();
    glPushMatrix();
    glTranslatef(static_cast<float>(size) / 2.0f, static_cast<float>(y) + static_cast<float>(size) / 2.0f, 0.0f);
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    draw_2d_thing(pointer.u0, pointer.v0, pointer.u1, pointer.v1, px0, py0, px1, py1);
    glEnd();
    glPopMatrix();
}

// Draws the compass and the analogue clock; returns the y above them.
int draw_dials(const window_info &win, int y)
{
    const float s = win.current_scale;
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(hud_text);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.09f);
    y -= misc_window.compass_size;
    const int nw = scaled(5.0f, s), nh = scaled(28.0f, s);
    draw_dial(y, misc_window.compass_size, {0.125f, 0.75390625f, 0.37109375f, 1.0f},
              {0.015625f, 0.78515625f, 0.0546875f, 0.96484375f}, -nw, -nh, nw, nh, rz);
    if (view_analog_clock) {
        y -= misc_window.analog_clock_size;
        glAlphaFunc(GL_GREATER, 0.05f);
        draw_dial(y, misc_window.analog_clock_size, {0.0f, 0.5f, 0.24609375f, 0.74609375f},
                  {0.08203125f, 0.75390625f, 0.12109375f, 0.87109375f}, -scaled(4.0f, s), -scaled(24.0f, s),
                  scaled(6.0f, s), scaled(6.0f, s), static_cast<float>(real_game_minute));
    }
    glDisable(GL_ALPHA_TEST);
    return y;
}

int draw_digital_clock(const window_info &win, int y)
{
    y -= misc_window.digital_clock_height;
    const int minute = real_game_minute;
    char text[16];
    int x = static_cast<int>(win.len_x * 0.5f + 0.5f);
    int alignment = quenvar_dovri::CENTER;
    const float zoom = misc_window.digital_clock_zoom;
    if (show_game_seconds) {
        safe_snprintf(text, sizeof text, "%1d:%02d:%02d", minute / 60, minute % 60, real_game_second);
        const int four = get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), 4, win.font_category,
                                            zoom);
        const int fourth = get_char_width_zoom(static_cast<unsigned char>(text[3]), win.font_category, zoom);
        x = std::max(misc_window.hud_margin, x - four + fourth / 2);
        alignment = quenvar_dovri::LEFT;
    } else {
        safe_snprintf(text, sizeof text, "%1d:%02d", minute / 60, minute % 60);
    }
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category,
              TDO_SHADOW, 1, TDO_FOREGROUND, static_cast<double>(gui_color.r), static_cast<double>(gui_color.g),
              static_cast<double>(gui_color.b), TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, static_cast<double>(zoom),
              TDO_ALIGNMENT, alignment, TDO_END);
    return y;
}

void draw_clock_help(const window_info &win, int digital_top, int p)
{
    if (!misc_window.mouse_over_clock)
        return;
    misc_window.mouse_over_clock = 0;
    const int c = view_analog_clock ? digital_top + digital_clock_shown_height() + misc_window.analog_clock_size / 2
                                    : digital_top + misc_window.digital_clock_height / 2;
    const float zoom = small_zoom * win.current_scale;
    char text[32];
    const int minute = real_game_minute;
    safe_snprintf(text, sizeof text, "%1d:%02d:%02d", minute / 60, minute % 60, real_game_second);
    draw_help(-p, c - win.default_font_len_y, text, zoom, quenvar_dovri::TOP_LINE);
    if (const char *date = get_date(nullptr))
        draw_help(-p, c, date, zoom, quenvar_dovri::TOP_LINE);
}

void draw_compass_help(const window_info &win, int p)
{
    if (!misc_window.mouse_over_compass)
        return;
    misc_window.mouse_over_compass = 0;
    int x = 0, y = 0;
    if (!self_tile_position(&x, &y))
        return;
    char text[32];
    safe_snprintf(text, sizeof text, "%d,%d", x, y);
    draw_help(-p, win.len_y - layout.HUD_MARGIN_Y - win.default_font_len_y - misc_window.hud_margin, text,
              small_zoom * win.current_scale, quenvar_dovri::TOP_LINE);
}

int display_misc_handler(window_info *win)
{
    const int p = scaled(5.0f, win->current_scale);
    int y = win->len_y;
    if (hud_text != TEXTURE_HANDLE_NONE)
        y = draw_dials(*win, y);
    else
        y -= misc_window.compass_size + analog_clock_shown_height();
    const int digital_top = view_digital_clock ? draw_digital_clock(*win, y) : y;
    draw_clock_help(*win, digital_top, p);
    draw_compass_help(*win, p);
    y = digital_top;
    // TODO(game): the knowledge bar, the HUD timer and the skill list stack above the clocks here once
    // research, the timer and the list are built.
    if (y != 0)
        init_misc_display();
    if (window_width != misc_window.last_window_width || window_height != misc_window.last_window_height ||
        layout.hud_x != misc_window.last_hud_x) {
        reset_cm_regions();
        misc_window.last_window_width = window_width;
        misc_window.last_window_height = window_height;
        misc_window.last_hud_x = layout.hud_x;
    }
    return 1;
}

int mouseover_misc_handler(window_info *win, int, int my)
{
    switch (misc_part_at(*win, my)) {
    case MISC_ANALOG_CLOCK:
    case MISC_DIGITAL_CLOCK:
        misc_window.mouse_over_clock = 1;
        break;
    case MISC_COMPASS:
        misc_window.mouse_over_compass = 1;
        break;
    case MISC_NONE:
        break;
    }
    return 0;
}

int click_misc_handler(window_info *win, int, int my, uint32_t flags)
{
    if ((flags & any_button) == 0 || (flags & ctrl_keys) != 0)
        return 0;
    switch (misc_part_at(*win, my)) {
    case MISC_ANALOG_CLOCK:
    case MISC_DIGITAL_CLOCK:
        play_ui_sound("Button Click");
        send_single(client_msg::GET_TIME);
        return 1;
    case MISC_COMPASS:
        play_ui_sound("Button Click");
        if (flags & shift_keys)
            copy_next_LOCATE_ME = 2;
        send_single(client_msg::LOCATE_ME);
        return 1;
    case MISC_NONE:
        break;
    }
    return 0;
}

int ui_scale_misc_handler(window_info *win)
{
    const float s = win->current_scale;
    resize_window(win->window_id, layout.HUD_MARGIN_X, win->len_y);
    misc_window.compass_size = misc_window.analog_clock_size = scaled(64.0f, s);
    misc_window.hud_margin = scaled(3.0f, s);
    const font_cat cat = win->font_category;
    const int clock_width =
        5 * get_max_digit_width_zoom(cat, 1.0f) + 2 * get_char_width_zoom(':', cat, 1.0f) + 7;
    misc_window.digital_clock_zoom =
        static_cast<float>(win->len_x - 2 * misc_window.hud_margin) / static_cast<float>(clock_width);
    misc_window.digital_clock_height = get_line_height(cat, misc_window.digital_clock_zoom);
    const int height = misc_window.compass_size + analog_clock_shown_height() + digital_clock_shown_height();
    resize_window(win->window_id, layout.HUD_MARGIN_X, height);
    move_window(win->window_id, -1, 0, window_width - win->len_x, window_height - win->len_y);
    reset_cm_regions();
    misc_window.quickbar_misc_sep = static_cast<int>(5.0f * s);
    return 1;
}

int change_misc_font_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    return ui_scale_misc_handler(win);
}

void context_hud_pre_show_handler(window_info *, int, int, int, window_info *)
{
    misc_window.cm_sound_enabled = sound_on;
    misc_window.cm_music_enabled = music_on;
    misc_window.cm_minimap_shown = get_show_window(get_id_MW(MW_MINIMAP));
    misc_window.cm_rangstats_shown = get_show_window(get_id_MW(MW_RANGE));
}

void make_menu(int window)
{
    misc_window.cm_hud_id = cm_create(cm_hud_menu_str, context_hud_handler);
    const size_t m = misc_window.cm_hud_id;
    cm_bool_line(m, CM_SHOW_STATS, &show_stats_in_hud, "show_stats_in_hud");
    cm_bool_line(m, CM_SHOW_STATS_BARS, &show_statbars_in_hud, "show_statbars_in_hud");
    cm_bool_line(m, CM_KNOWLEDGE_BAR, &view_knowledge_bar, "view_knowledge_bar");
    cm_bool_line(m, CM_TIMER, &view_hud_timer, "view_hud_timer");
    cm_bool_line(m, CM_DIGITAL_CLOCK, &view_digital_clock, "view_digital_clock");
    cm_bool_line(m, CM_ANALOG_CLOCK, &view_analog_clock, "view_analog_clock");
    cm_bool_line(m, CM_SECONDS, &show_game_seconds, "show_game_seconds");
    cm_bool_line(m, CM_FPS, &show_fps, "show_fps");
    cm_bool_line(m, CM_INDICATORS, &show_hud_indicators, "show_indicators");
    cm_bool_line(m, CM_QUICKBAR_MENU, &cm_quickbar_enabled, nullptr);
    cm_bool_line(m, CM_MINIMAP, &misc_window.cm_minimap_shown, nullptr);
    cm_bool_line(m, CM_RANGE_STATS, &misc_window.cm_rangstats_shown, nullptr);
    cm_bool_line(m, CM_SOUND, &misc_window.cm_sound_enabled, nullptr);
    cm_bool_line(m, CM_MUSIC, &misc_window.cm_music_enabled, nullptr);
    cm_add_window(m, window);
    cm_set_pre_show_handler(m, context_hud_pre_show_handler);
}

} // namespace

misc_part misc_part_at(const window_info &win, int my)
{
    const int h = win.len_y, compass = misc_window.compass_size;
    if (my > h - compass && my < h)
        return MISC_COMPASS;
    const int analog = analog_clock_shown_height();
    if (view_analog_clock && my > h - compass - analog && my < h - compass)
        return MISC_ANALOG_CLOCK;
    const int bottom = h - compass - analog;
    if (view_digital_clock && my > bottom - misc_window.digital_clock_height && my < bottom)
        return MISC_DIGITAL_CLOCK;
    return MISC_NONE;
}

int context_hud_handler(window_info *, int, int, int, int option)
{
    switch (option) {
    case CM_MINIMAP:
        view_window(MW_MINIMAP);
        break;
    case CM_RANGE_STATS:
        view_window(MW_RANGE);
        break;
    case CM_SOUND:
        toggle_sounds(&sound_on);
        set_var_unsaved("enable_sound", 2);
        break;
    case CM_MUSIC:
        toggle_music(&music_on);
        set_var_unsaved("enable_music", 2);
        break;
    case CM_COPY_LOCATION:
        copy_next_LOCATE_ME = 1;
        send_single(client_msg::LOCATE_ME);
        break;
    default:
        init_misc_display();
        break;
    }
    return 1;
}

void init_misc_display()
{
    if (window_from_id(misc_window.misc_win) == nullptr) {
        const int id = create_window("Misc", -1, 0, 0, 0, 0, 0, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
        if (window_from_id(id) == nullptr)
            return;
        misc_window.misc_win = id;
        set_window_handler(id, HANDLER_DISPLAY, display_misc_handler);
        set_window_handler(id, HANDLER_CLICK, click_misc_handler);
        set_window_handler(id, HANDLER_MOUSEOVER, mouseover_misc_handler);
        set_window_handler(id, HANDLER_UI_SCALE, ui_scale_misc_handler);
        set_window_handler(id, HANDLER_FONT_CHANGE, change_misc_font_handler);
        make_menu(id);
    }
    if (window_info *win = window_from_id(misc_window.misc_win))
        ui_scale_misc_handler(win);
}

int get_min_hud_misc_len_y()
{
    const window_info *win = window_from_id(misc_window.misc_win);
    if (win == nullptr)
        return 0;
    return win->len_y + misc_window.quickbar_misc_sep;
}
