/*
 * Keeps the camera's angles, zoom and focus in global variables and advances them by elapsed time.
 * move_camera_for aims the focus at the player's actor, sets the easing speeds and loads the GL
 * view transform. update_camera_for then spends those speeds, limits angles and zoom, keeps the
 * eye above ground and applies the follow offset. Whatever changes the view must mark the
 * bounding-box tree's visibility lists stale, directly or through adjust_view.
 */
#include "render/camera.h"

#include "core/loop_state.h"
#include "render/bbox_tree.h"
#include "render/frame_view.h"
#include "render/gl_init.h"
#include "render/height_map.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

// Degrees. At rx = 0 the eye is straight above the focus, at -90 it is level with it.
float rx = -60.0f, rz = 45.0f;
float ry = 0.0f;
float zoom_level = 3.0f, new_zoom_level = 3.0f;
float old_zoom_level = 3.0f, old_rx = -60.0f, old_rz = 45.0f;
float camera_distance = 2.5f;
// The negated focus point, ready for glTranslatef: a focus at x = 10 is stored as -10.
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
// rz without the follow offset, carried from one update to the next.
float hold_camera = 0.0f;
float camera_kludge = 0.0f;
float last_kludge = 0.0f;
int adjust_view = 0;
uint8_t have_display = 0;
int draw_delay = 0;
uint32_t last_camera_update = 0;

int fol_cam = 0;
int fol_cam_behind = 0;
float normal_camera_rotation_speed = 15.0f;
float normal_camera_deceleration = 0.2f;

namespace {

constexpr double degrees_per_radian = 57.29577951308232;
constexpr float radians_per_degree = 0.017453292f;
constexpr float min_zoom = 0.3f;
constexpr float zoom_step_per_ms = 0.003f;
constexpr float eye_clearance = 0.2f;
constexpr double focus_step_limit = 0.1;
constexpr int focus_ease_ms_close = 150;
constexpr int focus_ease_ms_normal = 300;

float recorded_x = 0.0f, recorded_y = 0.0f, recorded_z = 0.0f;   // the focus at the last counted change
int follow_stopped = 0;

// Corrects by one turn at most: 350 becomes -10, but 730 only becomes 370.
float wrap_180(float angle)
{
    if (angle >= 180.0f)
        angle -= 360.0f;
    else if (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

// A height-map point from a coordinate already in cells; -1 for values no map can hold.
int to_cell(float v)
{
    // Converting an out-of-range float to int is undefined, and NaN fails both comparisons, so
    // such values also give -1.
    return (v > -1e9f && v < 1e9f) ? static_cast<int>(v) : -1;
}

// The time step is capped by the remaining duration, so the focus cannot overshoot. Drift is
// measured from the last counted change, not the last update: at 0.04 per update, the third (0.12)
// is the first to reach the 0.1 limit.
void ease_axis(float &coordinate, double speed, int &duration, float recorded, int elapsed)
{
    if (duration <= 0)
        return;
    if (std::fabs(speed) > 0.0001) {
        coordinate = static_cast<float>(coordinate - speed * std::min(duration, elapsed));
        if (std::fabs(coordinate - recorded) >= focus_step_limit)
            ++adjust_view;
    }
    duration -= elapsed;
}

// The max and min stop the speed at zero, so braking never reverses the motion.
void decelerate(float &speed, float deceleration, int elapsed)
{
    if (speed > 0.0f) {
        speed = std::max(speed - elapsed * deceleration, 0.0f);
    } else if (speed < 0.0f) {
        speed = std::min(speed + elapsed * deceleration, 0.0f);
    }
}

void stop_zoom_and_tilt()
{
    camera_zoom_duration = 0;
    camera_tilt_duration = 0;
    camera_tilt_speed = 0.0f;
}

// With the extended camera the eye must not sink into the ground: zoom in (auto zoom) or tilt up.
void keep_eye_above_ground(const camera_actor_view &self)
{
    // d is the eye's distance from the focus; d * c is its height above the focus and d * t its
    // horizontal distance.
    const float d = new_zoom_level * camera_distance;
    const float t = std::sin(-rx * radians_per_degree), c = std::cos(-rx * radians_per_degree);
    const float s = std::sin(-rz * radians_per_degree), k = std::cos(-rz * radians_per_degree);
    // The map has two cells per world unit. With d = 7.5, rx = -60, rz = 0 and the focus at (10,
    // 10), the eye is 6.495 behind in y, which gives cell (20, 7).
    const int x = to_cell(2.0f * (d * t * s - camera_x));
    const int y = to_cell(-2.0f * (d * t * k + camera_y));
    const float g = get_tile_walkable(x, y)
                        ? get_tile_height(static_cast<float>(x), static_cast<float>(y))
                        : get_tile_height(static_cast<float>(self.x_tile_pos),
                                                   static_cast<float>(self.y_tile_pos));
    if (!(g + eye_clearance > d * c - camera_z))
        return;
    // The height above the focus that the eye needs in order to clear the ground.
    const float u = camera_z + g + eye_clearance;
    bool tilt_up = true;
    if (ext_cam_auto_zoom && std::fabs(d * c) > 0.0001f) {
        // Eye height grows linearly with zoom, so this is the zoom that gives height u at the
        // present tilt.
        const float zoom = new_zoom_level * u / (d * c);
        if (zoom >= 1.0f) {
            tilt_up = false;
            if (zoom > old_zoom_level) {
                stop_zoom_and_tilt();
                new_zoom_level = old_zoom_level;
            } else {
                new_zoom_level = zoom;
            }
        } else {
            new_zoom_level = 1.0f;
            stop_zoom_and_tilt();
        }
    } else if (ext_cam_auto_zoom) {
        new_zoom_level = 1.0f;
        stop_zoom_and_tilt();
    } else {
        stop_zoom_and_tilt();
        new_zoom_level = old_zoom_level;
    }
    // Solves d * cos(-rx) = u for the tilt. With d = 7.5 and u = 6, asin(0.8) is 53.13 degrees, so
    // rx becomes -36.87. The test keeps u / d inside asin's domain and d away from zero.
    if (tilt_up && std::fabs(d) - 0.01f > std::fabs(u))
        rx = static_cast<float>(std::asin(u / d) * degrees_per_radian - 90.0);
}

void follow_camera(const camera_actor_view *self)
{
    // Turning the view by hand suspends following until the actor moves again.
    if ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK) || camera_rotation_speed != 0.0f) {
        follow_stopped = 1;
    } else if (self != nullptr && self->moving) {
        follow_stopped = 0;
    }
    const bool ease = !follow_stopped;
    if (ease && last_kludge != camera_kludge) {
        set_all_intersect_update_needed(main_bbox_tree);
        const float d = wrap_180(camera_kludge - last_kludge);
        if (std::fabs(d) < fol_strn) {
            last_kludge = camera_kludge;
        } else {
            const float sign = d > 0.0f ? 1.0f : -1.0f;
            // A fixed step per call, not scaled by time. With the default options and d = 90 it is
            // 0.1 * (1.1 * 90 + 7) / 9, about 1.18 degrees. The tiny constant avoids dividing by
            // zero when all three weights are 0.
            last_kludge += fol_strn * ((fol_lin + fol_quad * fol_strn) * d + sign * fol_con) /
                           (fol_quad + fol_lin + fol_con + 0.000001f);
        }
    }
    if (fol_cam_behind) {
        // While following is suspended, last_kludge tracks the current angle, so easing resumes
        // from there without a jump.
        if (follow_stopped)
            last_kludge = -rz;
        else
            rz = -last_kludge;
    } else {
        rz -= last_kludge;
    }
}

} // namespace

void update_camera_for(const camera_actor_view *self)
{
    const int elapsed = static_cast<int>(cur_time - last_camera_update);
    old_zoom_level = zoom_level;
    old_rx = rx;
    old_rz = rz;
    new_zoom_level = zoom_level;
    // Takes last update's follow offset out again; otherwise follow_camera would subtract it anew
    // from an already shifted angle.
    if (fol_cam && !fol_cam_behind)
        rz = hold_camera;
    if (camera_rotation_speed != 0.0f && elapsed > 0) {
        rz += elapsed * camera_rotation_speed;
        ++adjust_view;
    }
    ease_axis(camera_x, camera_x_speed, camera_x_duration, recorded_x, elapsed);
    ease_axis(camera_y, camera_y_speed, camera_y_duration, recorded_y, elapsed);
    ease_axis(camera_z, camera_z_speed, camera_z_duration, recorded_z, elapsed);
    if (camera_tilt_speed != 0.0f && elapsed > 0) {
        rx += elapsed * camera_tilt_speed;
        ++adjust_view;
    }
    // The speeds alone drive rotation and tilt.
    camera_rotation_duration = 0;
    camera_tilt_duration = 0;
    if (camera_zoom_duration > 0) {
        const float step = zoom_step_per_ms * (camera_zoom_dir == 1 ? 1.0f : -1.0f);
        new_zoom_level += std::min(camera_zoom_duration, elapsed) * camera_zoom_speed * step;
        camera_zoom_duration -= elapsed;
        ++adjust_view;
    } else {
        camera_zoom_speed = 1;
    }
    decelerate(camera_rotation_speed, camera_rotation_deceleration, elapsed);
    decelerate(camera_tilt_speed, camera_tilt_deceleration, elapsed);
    // Must come after every change to angle and zoom above, and before the eye check, which works
    // from the limited values.
    clamp_camera();
    if (self != nullptr) {
        camera_kludge = -self->z_rot;
        if (ext_cam && !first_person && rx >= -max_tilt_angle && rx <= -min_tilt_angle)
            keep_eye_above_ground(*self);
    }
    if (adjust_view) {
        set_all_intersect_update_needed(main_bbox_tree);
        recorded_x = camera_x;
        recorded_y = camera_y;
        recorded_z = camera_z;
    }
    // Must be saved before follow_camera shifts rz.
    hold_camera = rz;
    if (fol_cam)
        follow_camera(self);
    adjust_view = 0;
    last_camera_update = cur_time;
}

// The frame's view holds a copy of the own actor taken while the actors list was locked, so nothing the
// camera does (a send, above all) runs while the list is held.
void update_camera()
{
    const frame_view &view = current_frame_view();
    update_camera_for(view.have_self ? &view.self : nullptr);
}

float view_angle_off_facing() { return wrap_180(wrap_180(rz) + camera_kludge); }

void clamp_camera()
{
    // std::clamp needs low <= high, so min_tilt_angle must not exceed max_tilt_angle.
    float low = -60.0f, high = -45.0f;
    if (first_person) {
        low = -170.0f;
        high = -30.0f;
    } else if (ext_cam) {
        low = -max_tilt_angle;
        high = -min_tilt_angle;
    }
    if (rx < low || rx > high) {
        rx = std::clamp(rx, low, high);
        camera_tilt_duration = 0;
        camera_tilt_speed = 0.0f;
    }
    if (current_frame_view().mouse_look) {
        camera_rotation_duration = camera_tilt_duration = 0;
        camera_rotation_speed = camera_tilt_speed = 0.0f;
    }
    if (rz > 360.0f)
        rz -= 360.0f;
    else if (rz < 0.0f)
        rz += 360.0f;
    if (new_zoom_level > max_zoom_level) {
        new_zoom_level = max_zoom_level;
        camera_zoom_duration = 0;
    } else if (new_zoom_level < min_zoom) {
        new_zoom_level = min_zoom;
        camera_zoom_duration = 0;
    }
}

void move_camera_for(const camera_actor_view *self)
{
    if (self == nullptr)
        return;
    // A quarter unit is half a height-map cell.
    const float focus_x = self->x_pos + 0.25f;
    const float focus_y = self->y_pos + 0.25f;
    const float ground =
        get_tile_height(static_cast<float>(self->x_tile_pos), static_cast<float>(self->y_tile_pos));
    float focus_z = ground + 1.0f;
    if (first_person || ext_cam) {
        if (self->attached)
            focus_z = ground + 2.0f * self->scale + self->z_pos + self->attachment_z_shift;
        else
            focus_z = ground + self->scale * (self->sitting ? 0.7f : 1.5f);
    }
    // Jumps straight to the actor instead of gliding there, and clears the durations so no older
    // easing pulls the focus away.
    if (reset_camera_at_next_update) {
        camera_x = -focus_x;
        camera_y = -focus_y;
        camera_z = -focus_z;
        camera_x_duration = camera_y_duration = camera_z_duration = 0;
        reset_camera_at_next_update = 0;
        set_all_intersect_update_needed(main_bbox_tree);
    } else {
        const int duration = (first_person || ext_cam) ? focus_ease_ms_close : focus_ease_ms_normal;
        camera_x_duration = camera_y_duration = camera_z_duration = duration;
        // The camera holds the negated focus, so the sum is the remaining error. The easing
        // restarts from that error on each call, and the next update applies it.
        camera_x_speed = (focus_x + camera_x) / static_cast<double>(duration);
        camera_y_speed = (focus_y + camera_y) / static_cast<double>(duration);
        camera_z_speed = (focus_z + camera_z) / static_cast<double>(duration);
    }
    // Without a GL context the focus and speeds are still maintained; only the transform is
    // skipped.
    if (qd_gl_context == nullptr)
        return;
    // GL applies the last call to vertices first: focus to the origin, turn, tilt, then push away
    // by the zoom distance. First person omits the push, leaving the eye at the focus.
    if (!first_person)
        glTranslatef(0.0f, 0.0f, -zoom_level * camera_distance);
    glRotatef(rx, 1.0f, 0.0f, 0.0f);
    glRotatef(rz, 0.0f, 0.0f, 1.0f);
    glTranslatef(camera_x, camera_y, camera_z);
}

void move_camera()
{
    const frame_view &view = current_frame_view();
    move_camera_for(view.have_self ? &view.self : nullptr);
}


// Option variables; registration sets them to their defaults again.
float max_zoom_level = 4.0f;
int ext_cam = 0;
float fine_camera_rotation_speed = 1.0f;
float min_tilt_angle = 30.0f;
float max_tilt_angle = 90.0f;
// Serves both as the step factor and as the angle in degrees below which following snaps to its
// target.
float fol_strn = 0.1f;
float fol_con = 7.0f;
float fol_lin = 1.0f;
float fol_quad = 1.0f;
int ext_cam_auto_zoom = 0;
