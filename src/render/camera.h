// render/camera.h: the camera variables and steps. The frame that uses them is the client's top's
// (draw_scene, app/frame.h).
#pragma once
#include <cstdint>

extern float rx, rz;
extern float ry;   // not used by the view; kept in the client state
extern float zoom_level, new_zoom_level;
extern float old_zoom_level, old_rx, old_rz;
extern float camera_distance;
extern float camera_x, camera_y, camera_z;
extern double camera_x_speed, camera_y_speed, camera_z_speed;
extern int camera_x_duration, camera_y_duration, camera_z_duration;
extern float camera_rotation_speed, camera_rotation_deceleration;
extern float camera_tilt_speed, camera_tilt_deceleration;
extern int camera_rotation_duration, camera_tilt_duration;
extern int camera_zoom_dir;
extern int camera_zoom_duration;
extern int camera_zoom_speed;
extern int first_person;
extern int reset_camera_at_next_update;
extern float hold_camera;
extern float camera_kludge;
extern float last_kludge;
extern int adjust_view;
extern uint8_t have_display;   // a scene is drawn: written by the game window as its root windows show and hide
extern int draw_delay;

// Camera options.
extern int fol_cam;
extern int fol_cam_behind;
extern float normal_camera_rotation_speed;
extern float normal_camera_deceleration;

void update_camera();
// How far the view looks aside from the own actor's facing, in degrees from -180 to 180 (positive: to
// its left), after the last update_camera.
float view_angle_off_facing();
void clamp_camera();
void move_camera();

// The tick of the last update_camera; tests set it to replay an elapsed time.
extern uint32_t last_camera_update;

// What the camera needs of the own actor, read while the actors list is locked.
struct camera_actor_view {
    float x_pos, y_pos, z_pos;   // world units; z_pos is the rider's vertical position
    int x_tile_pos, y_tile_pos;  // height-map cells
    float z_rot;                 // facing, degrees
    float scale;                 // the actor type's scale times the actor's own
    int sitting;
    int attached;                // rides another actor
    float attachment_z_shift;
    int moving;
};

// The steps of update_camera and move_camera on a copy of the own actor (null: no own actor).
void update_camera_for(const camera_actor_view *self);
void move_camera_for(const camera_actor_view *self);

// Option variables registered by options/qdconfig.
extern float max_zoom_level;
extern int ext_cam;
extern float fine_camera_rotation_speed;
extern float min_tilt_angle;
extern float max_tilt_angle;
extern float fol_strn;
extern float fol_con;
extern float fol_lin;
extern float fol_quad;
extern int ext_cam_auto_zoom;
