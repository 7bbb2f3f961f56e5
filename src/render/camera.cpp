#include "render/camera.h"

#include "chat/console.h"
#include "character/new_character.h"
#include "character/spells.h"
#include "commands/invasion.h"
#include "core/main_loop.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "items/items.h"
#include "net/connection.h"
#include "render/gl_init.h"
#include "sky/cursors.h"
#include "sky/skybox.h"
#include "ui/qdwindows.h"

#include <GL/gl.h>
#include <SDL.h>

// TODO(render): the camera's motion (update_camera, clamp_camera, move_camera), the dragged item at
// the mouse and the options-window scale check of the half-second tasks. draw_scene already clears,
// draws the windows, swaps and runs the other half-second tasks.

float rx = -60.0f, rz = 45.0f;
float ry = 0.0f;
float zoom_level = 3.0f, new_zoom_level = 3.0f;
float old_zoom_level = 3.0f, old_rx = -60.0f, old_rz = 45.0f;
float camera_distance = 2.5f;
float camera_x = 0.0f, camera_y = 0.0f, camera_z = 0.0f;
double camera_x_speed = 0.0, camera_y_speed = 0.0, camera_z_speed = 0.0;
int camera_x_duration = 0, camera_y_duration = 0, camera_z_duration = 0;
float camera_rotation_speed = 0.0f, camera_rotation_deceleration = 0.0f;
float camera_tilt_speed = 0.0f, camera_tilt_deceleration = 0.0f;
int camera_rotation_duration = 0, camera_tilt_duration = 0;
int camera_zoom_dir = 0;
int camera_zoom_duration = 0;
int camera_zoom_speed = 1;
int first_person = 0;
int reset_camera_at_next_update = 1;
float hold_camera = 0.0f;
float camera_kludge = 0.0f;
float last_kludge = 0.0f;
int adjust_view = 0;
uint8_t have_display = 0;
int draw_delay = 0;

int fol_cam = 0;
int fol_cam_behind = 0;
float normal_camera_rotation_speed = 15.0f;
float normal_camera_deceleration = 0.2f;

namespace {

constexpr uint32_t half_second_ms = 500;

void run_half_second_tasks()
{
    static bool first_frame = true;
    static uint32_t last_run = 0;
    uint32_t now = SDL_GetTicks();
    if (first_frame) {
        first_frame = false;
        last_run = now;
        return;
    }
    if (now - last_run <= half_second_ms)
        return;
    check_harvesting_effect();
    auto_save_local_and_server();
    check_afk_state();
    update_hud_timer();
    check_then_do_buff_duration_request();
    check_if_testing_server_connection();
    used_item_counter_timer();
    check_minimised_or_restore_window();
    check_for_windows_autoscale();
    update_play_invasion_window();
    last_run = now;
}

} // namespace

void draw_scene()
{
    if (qd_gl_window != nullptr) {
        glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!have_display) {
        new_zoom_level = zoom_level;
        hide_moved_hud_windows();
    }
    if (qd_gl_window != nullptr) {
        glLoadIdentity();
        Enter2DMode();
        display_windows(1);
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_special_cursors();
        Leave2DMode();
    }
    if (qdwin_mouse >= 0) {
        if (qdwin_mouse != current_cursor)
            change_cursor(qdwin_mouse);
        qdwin_mouse = -1;
    }
    if (qd_gl_window != nullptr)
        SDL_GL_SwapWindow(qd_gl_window);
    run_half_second_tasks();
    if (draw_delay != 0) {
        SDL_Delay(static_cast<uint32_t>(draw_delay));
        draw_delay = 0;
    }
}

void update_camera() {}
void clamp_camera() {}
void move_camera() {}

int update_have_display(window_info *)
{
    have_display = static_cast<uint8_t>(get_show_window(game_root_win) || get_show_window(newchar_root_win));
    return 0;
}

// Option variables; registration sets them to their defaults again.
float max_zoom_level = 4.0f;
int ext_cam = 0;
float fine_camera_rotation_speed = 1.0f;
float min_tilt_angle = 30.0f;
float max_tilt_angle = 90.0f;
float fol_strn = 0.1f;
float fol_con = 7.0f;
float fol_lin = 1.0f;
float fol_quad = 1.0f;
int ext_cam_auto_zoom = 0;
