// render/click_line.h: the pick ray under the mouse, from the current GL matrices, with its quick
// ray-box test.
#pragma once

struct click_line_t {
    float origin_x, origin_y, origin_z;
    float direction_x, direction_y, direction_z; // unit vector
    float length;
};
extern click_line_t click_line;
extern int read_mouse_now;

void get_click_line(click_line_t *line);
void set_click_line();
// 1 when click_line may cross the box, 0 when it certainly does not.
int click_line_bbox_intersection(float min_x, float min_y, float min_z, float max_x, float max_y,
                                 float max_z);
// Same test for any ray.
int line_bbox_intersection(const click_line_t &line, float min_x, float min_y, float min_z, float max_x,
                           float max_y, float max_z);
