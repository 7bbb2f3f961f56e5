// render/click_line.cpp: the pick ray under the mouse and its quick test against boxes.
#include "render/click_line.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "core/loop_state.h"
#include "render/gl_init.h"

click_line_t click_line = {0, 0, 0, 0, 0, 0, 0};
int read_mouse_now = 0;

void get_click_line(click_line_t *line)
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL window coordinates grow upwards from the bottom edge, so the mouse's y is flipped: in a
    // window 600 high, mouse_y 10 becomes 590.
    const double x = mouse_x, y = window_height - mouse_y;
    GLdouble near_x = 0, near_y = 0, near_z = 0, far_x = 0, far_y = 0, far_z = 0;
    // Depth 0 unprojects to the near plane and depth 1 to the far plane; the line runs between
    // those two points.
    gluUnProject(x, y, 0.0, model, projection, viewport, &near_x, &near_y, &near_z);
    gluUnProject(x, y, 1.0, model, projection, viewport, &far_x, &far_y, &far_z);
    const double dx = far_x - near_x, dy = far_y - near_y, dz = far_z - near_z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    line->origin_x = static_cast<float>(near_x);
    line->origin_y = static_cast<float>(near_y);
    line->origin_z = static_cast<float>(near_z);
    line->length = static_cast<float>(length);
    // If both points stay at zero, as when the matrices cannot be inverted, the direction becomes
    // zero instead of a division by zero.
    if (length > 0.0) {
        line->direction_x = static_cast<float>(dx / length);
        line->direction_y = static_cast<float>(dy / length);
        line->direction_z = static_cast<float>(dz / length);
    } else {
        line->direction_x = line->direction_y = line->direction_z = 0.0f;
    }
}

void set_click_line()
{
    if (read_mouse_now)
        get_click_line(&click_line);
}

int line_bbox_intersection(const click_line_t &line, float min_x, float min_y, float min_z, float max_x,
                           float max_y, float max_z)
{
    const float tx = min_x - line.origin_x, ty = min_y - line.origin_y, tz = min_z - line.origin_z;
    const float ex = max_x - min_x, ey = max_y - min_y, ez = max_z - min_z;
    const float dx = line.direction_x, dy = line.direction_y, dz = line.direction_z, l = line.length;
    // Offsets run to the min corner and extents are full sizes, so the test errs towards 1. From x
    // 0 along +x with length 10, a box from 12 to 13 is dropped (12 > 10 + 1), while one from 10.5
    // to 12 passes.
    if (std::fabs(tx) > l * std::fabs(dx) + ex)
        return 0;
    if (std::fabs(ty) > l * std::fabs(dy) + ey)
        return 0;
    if (std::fabs(tz) > l * std::fabs(dz) + ez)
        return 0;
    // The cross products of direction and offset drop boxes beside the line whose ranges still
    // overlap it on the three axes.
    if (std::fabs(dz * ty - dy * tz) > ey * std::fabs(dz) + ez * std::fabs(dy))
        return 0;
    if (std::fabs(dx * tz - dz * tx) > ez * std::fabs(dx) + ex * std::fabs(dz))
        return 0;
    if (std::fabs(dy * tx - dx * ty) > ex * std::fabs(dy) + ey * std::fabs(dx))
        return 0;
    return 1;
}

int click_line_bbox_intersection(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z)
{
    return line_bbox_intersection(click_line, min_x, min_y, min_z, max_x, max_y, max_z);
}

