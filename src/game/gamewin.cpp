// The "Game" root window: the 3D view of the frame, its 2D overlay, the frame rate and its fallback, and
// the cadence at which the mouse is read for picking.
#include "game/gamewin.h"

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/spell_icons.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/console_view.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "net/connection.h"
#include "game/hud.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/click_line.h"
#include "render/cluster.h"
#include "render/frame_view.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "sky/highlight.h"
#include "sky/particles.h"
#include "sky/select.h"
#include "sky/skybox.h"
#include "sky/special_effects.h"
#include "sky/water.h"
#include "sky/weather.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/marks.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/tiles.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

frame_rate_state frame_rate;

namespace {

int main_count = 0;   // frames the game window drew since start
int fps_center_x = 0;

bool window_minimised() { return max_fps != limit_fps; }

void print_low_framerate()
{
    put_colored_text_in_buffer(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(low_framerate_str),
                               static_cast<int>(std::strlen(low_framerate_str)));
}

void turn_off_shadows(frame_rate_state &state)
{
    shadows_on = 0;
    state.shadows_were_disabled = 1;
}

void turn_off_eye_candy(frame_rate_state &state)
{
    use_eye_candy = 0;
    state.eye_candy_was_disabled = 1;
}

void draw_frame_rate(window_info &win)
{
    if (!show_fps || console_input_active_at_top()) {
        layout.fps_default_width = 0;
        return;
    }
    const float scale = win.current_scale;
    const int digits = 3 * get_max_digit_width_zoom(UI_FONT, scale);
    if (layout.fps_default_width == 0) {
        layout.fps_default_width =
            get_buf_width_zoom(reinterpret_cast<const unsigned char *>("FPS: "), 5, win.font_category, scale) +
            digits + win.default_font_max_len_x;
        fps_center_x = win.len_x - layout.hud_x - win.default_font_max_len_x - digits;
    }
    char text[32];
    if (window_minimised())
        std::snprintf(text, sizeof text, "FPS: -");
    else
        std::snprintf(text, sizeof text, "FPS: %i", frame_rate.fps[0]);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_string_zoomed_centered_around(fps_center_x, static_cast<int>(4.0f * scale),
                                       reinterpret_cast<const unsigned char *>(text), 4, scale);
}

void draw_recent_chat_lines()
{
    if (!is_chat_shown() || use_windowed_chat == 2)
        return;
    const uint8_t filter = use_windowed_chat == 1 ? current_filter : 255;
    int msg = 0, offset = 0;
    if (!find_last_lines_time(&msg, &offset, filter, get_console_text_width()))
        return;
    const int height = get_text_height(get_lines_to_show(), CHAT_FONT, 1.0f) + 1;
    draw_messages(get_tab_bar_x(), get_tab_bar_y() + get_input_at_top_height(), display_text_buffer,
                  DISPLAY_TEXT_BUFFER_SIZE, filter, msg, offset, -1, get_console_text_width(), height, CHAT_FONT,
                  1.0f, nullptr);
}

// While the connection is down the game view keeps saying why, with how to try again, below our actor in
// the middle of the view and clear of the chat lines at the top: the chat's red lines go after a few
// seconds.
void draw_disconnect_notice(const window_info &win)
{
    if (!is_disconnected() || disconnect_notice.lost[0] == '\0')
        return;
    std::string text = disconnect_notice.lost;
    if (disconnect_notice.retry_failed[0] != '\0')
        text.append("\n").append(disconnect_notice.retry_failed);
    text.append("\n").append(reconnect_str);
    const int view_width = win.len_x - layout.hud_x, view_height = win.len_y - layout.hud_y;
    std::vector<unsigned char> wrapped(text.begin(), text.end());
    wrapped.resize(text.size() * 2 + 1, 0);   // room for the soft breaks
    const int len = static_cast<int>(text.size());
    reset_soft_breaks(wrapped.data(), len, static_cast<int>(wrapped.size()), CHAT_FONT, 1.0f,
                      std::max(1, view_width - 40), nullptr, nullptr);
    const size_t wrapped_len = std::strlen(reinterpret_cast<const char *>(wrapped.data()));
    const color_rgb &red = colors_list[c_red2];
    draw_text(view_width / 2, view_height * 5 / 8, wrapped.data(), wrapped_len, CHAT_FONT, TDO_HELP, 1, TDO_SHADOW, 1,
              TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_FOREGROUND, red.r1 / 255.0, red.g1 / 255.0, red.b1 / 255.0,
              TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, 1.0, TDO_END);
}

void apply_zoom_request()
{
    if (new_zoom_level == zoom_level)
        return;
    if (new_zoom_level > zoom_level)
        set_all_intersect_update_needed(main_bbox_tree);
    zoom_level = new_zoom_level;
    resize_root_window(layout.hud_x, layout.hud_y);
}

void draw_sky()
{
    skybox_compute_z_position();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, skybox_get_z_position());
    skybox_display();
    glPopMatrix();
}

// The bolt reaches up to the sky dome, beyond the scene's far plane.
void draw_lightning_bolt()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(skybox_view);
    glMatrixMode(GL_MODELVIEW);
    weather_render_lightning();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void draw_scene_without_shadow_map(int reflection)
{
    if (reflection != 0) {
        blend_reflection_fog();
        draw_lake_tiles();
    }
    setup_cloud_texturing();
    draw_tile_map();
    display_2d_objects();
    anything_under_the_mouse(0, PICK_NOTHING);
    display_objects();
    display_ground_objects();
    display_actors(1, 0);
    display_alpha_objects();
    display_blended_objects();
}

} // namespace

// The 3D view of the frame, in the order the passes depend on each other.
void draw_3d_view(bool sky_background)
{
    update_camera();
    apply_zoom_request();
    move_camera();
    save_scene_matrix();
    CalculateFrustum();
    set_click_line();
    const bool frame_cleared = take_frame_clear();
    const int reflection = find_reflection();
    reset_under_the_mouse();
    if (dungeon)
        draw_dungeon_light();
    else
        draw_global_light();
    if (skybox_update_delay < 1)
        skybox_update_colors();
    else
        skybox_update_requested_colors();
    if (skybox_show_sky)
        draw_sky();
    if (!is_day)
        weather_init_lightning_light();
    if (use_fog)
        weather_render_fog();
    bool stencil_marked = false, reflection_drawn = false;
    if (reflection == 2) {
        if (sky_background)
            draw_sky_background();
        else
            draw_water_background();
        if (show_reflection) {
            stencil_marked = display_3d_reflection();
            reflection_drawn = true;
        }
    }
    if (dungeon || !is_day) {
        update_scene_lights();
        draw_lights();
    }
    const bool shadow_map = !dungeon && shadows_on && (is_day || current_frame_view().lightning_falling);
    if (shadow_map)
        render_light_view();
    // The sky, the backgrounds, the lights and the shadow map leave the window's depth and stencil as the
    // frame's clear left them (the sky puts it back under its moons), so only the reflection, which masks
    // the water in them, or a second view in one frame clears them again. Depth and stencil share one
    // buffer: clearing the depth alone makes the driver keep the stencil bits, a read and a write of
    // every pixel. The stencil still holds the frame's clear unless the reflection marked the water in
    // it, which the scene's stencil shadows meet as before.
    if (!frame_cleared || reflection_drawn)
        glClear(have_stencil && !stencil_marked ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    missiles_update();
    glNormal3f(0.0f, 0.0f, 1.0f);
    if (shadow_map)
        draw_sun_shadowed_scene(reflection);
    else
        draw_scene_without_shadow_map(reflection);
    missiles_draw();
    last_texture = -1;
    if (marks_3d)
        draw_3d_marks();
    draw_lightning_bolt();
    // The world so far goes to the driver now: a renderer that rasterises on threads of its own fills it
    // while this thread moves the particles and builds the rest of the frame, instead of all of it after
    // the frame's last draw.
    glFlush();
    ec_idle();
    if (show_weather)
        weather_render();
    display_particles();
    ec_draw(use_fog != 0, weather_get_density());
    last_texture = -1;
    glFlush();   // the particles are filled while the overlay and the windows are built
}

void measure_frame_rate(frame_rate_state &state, unsigned now)
{
    if (state.next_fps_time >= now)
        return;
    const unsigned elapsed = now + 1000 - state.next_fps_time;
    state.next_fps_time = now + 1000;
    const int sample = static_cast<int>(state.last_count * 1000u / elapsed);
    state.last_count = 0;
    for (int i = 4; i > 0; --i)
        state.fps[i] = state.fps[i - 1];
    state.fps[0] = sample;
    int sum = 0;
    for (int v : state.fps)
        sum += v;
    state.fps_average = static_cast<float>(sum) * 0.2f;
}

void adjust_for_frame_rate(frame_rate_state &state, bool minimised)
{
    if (no_adjust_shadows)
        return;
    if (state.fps_average >= 5.0f && !minimised) {
        state.times_FPS_below_3 = 0;
        if (state.shadows_were_disabled) {
            shadows_on = 1;
            state.shadows_were_disabled = 0;
        }
        if (state.eye_candy_was_disabled) {
            use_eye_candy = 1;
            state.eye_candy_was_disabled = 0;
        }
        return;
    }
    ++state.times_FPS_below_3;
    if (state.times_FPS_below_3 <= 10 && !minimised)
        return;
    if (shadows_on) {
        if (!minimised)
            print_low_framerate();
        state.times_FPS_below_3 = 0;
        turn_off_shadows(state);
        if (use_eye_candy)
            turn_off_eye_candy(state);
    } else if (use_eye_candy) {
        if (!minimised)
            print_low_framerate();
        state.times_FPS_below_3 = 0;
        turn_off_eye_candy(state);
    }
}

int mouse_read_divisor(int newest_sample, int limit)
{
    struct cadence {
        int below;
        int step;
    };
    static const cadence steps[] = {{5, 1}, {10, 3}, {20, 6}, {30, 10}, {40, 15}};
    int step = 20;
    for (const cadence &c : steps)
        if (newest_sample < c.below) {
            step = c.step;
            break;
        }
    if (limit < step)
        step = limit;
    return step < 5 ? 5 : step;
}

int get_fps_default_width() { return layout.fps_default_width; }

bool pick_due(const pick_cadence &c, int x, int y, bool button_down, uint32_t now)
{
    return x != c.x || y != c.y || button_down || now - c.time >= PICK_REFRESH_MS;
}

namespace {

pick_cadence last_pick = {-1, -1, 0};

// A still pointer over a still scene keeps its result: the frame reads pixels back only when the pointer
// moved, a button is down, or the last look is old enough that the scene may have moved under it.
bool pick_wanted(uint32_t now)
{
    if (!pick_due(last_pick, mouse_x, mouse_y, left_click > 0 || right_click > 0, now))
        return false;
    last_pick = {mouse_x, mouse_y, now};
    return true;
}

} // namespace

bool game_view_drawn()
{
    return have_a_map && yourself != -1 && have_self();
}

int display_game_handler(window_info *win)
{
    if (!game_view_drawn()) {
        drop_waiting_clicks();
        return 1;
    }
    current_cluster = static_cast<int16_t>(current_frame_view().self_cluster);
    ++frame_rate.last_count;
    ++main_count;
    const bool cadence = main_count % mouse_read_divisor(frame_rate.fps[0], mouse_limit) == 0 && pick_wanted(cur_time);
    read_mouse_now = cadence || game_click_waiting() ? 1 : 0;
    Leave2DMode();
    glPushMatrix();
    {
        const pointer_at_waiting_click at_click;
        const uint32_t looks = finished_looks();
        draw_3d_view(false);
        act_on_waiting_click(win, finished_looks() != looks);
    }
    Enter2DMode();
    measure_frame_rate(frame_rate, cur_time);
    adjust_for_frame_rate(frame_rate, window_minimised());
    draw_frame_rate(*win);
    draw_spell_icon_strings(win, show_poison_count);
    draw_recent_chat_lines();
    draw_disconnect_notice(*win);
    anything_under_the_mouse(0, PICK_KEEP);
    draw_hud_interface(win);
    display_spells_we_have(win);
    Leave2DMode();
    if (special_effects)
        display_special_effects(1);
    display_highlight_markers();
    glEnable(GL_LIGHTING);
    glPopMatrix();
    Enter2DMode();
    if (!get_show_window(get_id_MW(MW_CHAT)))
        check_and_get_console_input(win->window_id);
    return 1;
}

void display_handling_common(window_info *win)
{
    if (special_effects)
        display_special_effects(0);
    frame_rate.last_count = 0;
    frame_rate.next_fps_time = cur_time + 1000;
    ec_idle();
    missiles_update();
    update_camera();
    draw_delay = 20;
    if (win != nullptr)
        check_and_get_console_input(win->window_id);
}

namespace {

int show_game_handler(window_info *)
{
    // The game's HUD whatever was built last: a character made on the creation screen enters with it too.
    init_hud_interface(HUD_INTERFACE_GAME);
    show_hud_windows();
    if (use_windowed_chat == 1) {
        // Made here when the console has not made it yet: without it no chat line shows over the view.
        if (is_chat_shown())
            display_tab_bar();
        else
            hide_window(tab_bar_win);
    }
    set_all_intersect_update_needed(main_bbox_tree);
    return 1;
}

int resize_game_root_handler(window_info *win, int, int)
{
    if (win != nullptr && get_show_window(win->window_id)) {
        init_hud_interface();
        set_all_intersect_update_needed(main_bbox_tree);
    }
    layout.fps_default_width = 0;
    return 1;
}

int ui_scale_game_root_handler(window_info *)
{
    layout.fps_default_width = 0;
    return 1;
}

int change_game_root_font_handler(window_info *, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    layout.fps_default_width = 0;
    return 1;
}

// The renderer draws a scene only while the game or the new-character root window is shown.
int after_show_game_handler(window_info *)
{
    if (!get_show_window(layout.game_root_win))
        drop_waiting_clicks();
    have_display = get_show_window(layout.game_root_win) || get_show_window(layout.newchar_root_win) ? 1 : 0;
    return 0;
}

void create_game_console_input(int width, int height)
{
    if (have_console_input() || input_text_line.data == nullptr)
        return;
    const float grey = dark_channeltext == 1 ? 0.6f : dark_channeltext == 2 ? 0.16f : 1.0f;
    input_text_line.r = input_text_line.g = input_text_line.b = grey;
    create_console_input(layout.game_root_win, 42, 0, height - get_input_default_height() - layout.hud_y, width - layout.hud_x,
                         get_input_default_height(), 262);
}

} // namespace

int create_game_root_window(int width, int height)
{
    if (layout.game_root_win >= 0)
        return layout.game_root_win;
    layout.game_root_win = create_window("Game", -1, -1, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    if (layout.game_root_win < 0)
        return layout.game_root_win;
    set_window_handlers(layout.game_root_win, {
        .display = display_game_handler,
        .click = click_game_window,
        .mouseover = mouseover_game_handler,
        .resize = resize_game_root_handler,
        .keypress = keypress_game_handler,
        .show = show_game_handler,
        .after_show = after_show_game_handler,
        .hide = after_show_game_handler,
        .ui_scale = ui_scale_game_root_handler,
        .font_change = change_game_root_font_handler,
    });
    create_game_console_input(width, height);
    set_console_input_onkey();
    follow_spell_target_mode();
    resize_root_window(layout.hud_x, layout.hud_y);
    cursors_tex = load_texture_cached("textures/cursors2.dds", TEXTURE_KIND_UI);
    if (!sdl_cursors)
        SDL_ShowCursor(SDL_DISABLE);
    return layout.game_root_win;
}

void init_ranging_lock()
{
    own_actor_enters_combat.subscribe([](void *) { check_to_auto_disable_ranging_lock(); });
}

void init_move_to_attacked()
{
    bind_server_text(ST_MOVE_TO_ATTACKED, [](const char *) { return check_move_to_attacked(); });
}

// Option variables; registration sets them to their defaults again.
int mouse_limit = 15;
int sit_lock = 0;
int include_use_cursor_on_animals = 0;
int target_close_clicked_creature = 1;
int move_to_attacked_far_away_creature = 1;
int auto_disable_ranging_lock = 1;
int cm_banner_disabled = 0;
int show_fps = 1;
int ati_click_workaround = 0;
int use_old_clicker = 0;
