/*
 * Keeps a fixed table of ground markers and animates them from their remaining time alone. A click
 * fills a slot; each displayed frame takes the elapsed time off the active slots, and those still
 * alive are turned into a shape and drawn. The shape is computed without any GL call, and ageing
 * takes its drawing function as a parameter, so both can run without a window.
 */
#include "sky/highlight.h"

#include <GL/gl.h>

#include "core/loop_state.h"
#include "world/tiles.h"

highlight_marker markers[NUMBER_OF_HIGHLIGHT_MARKERS] = {};
int highlighting_enabled = 1;

namespace {

// The whole table is searched for the same tile before a free slot is considered. Taking the first
// free slot at once could give one tile two markers, since slots free up in any order.
int marker_slot(short x, short y)
{
    for (int i = 0; i < NUMBER_OF_HIGHLIGHT_MARKERS; ++i)
        if (markers[i].active && markers[i].x == x && markers[i].y == y)
            return i;
    for (int i = 0; i < NUMBER_OF_HIGHLIGHT_MARKERS; ++i)
        if (!markers[i].active)
            return i;
    return -1;
}

void set_marker_colour(int type, float alpha)
{
    switch (type) {
    case HIGHLIGHT_WALK: glColor4f(0.0f, 1.0f, 0.0f, alpha); break;
    case HIGHLIGHT_ACTOR: glColor4f(0.0f, 0.0f, 1.0f, alpha); break;
    case HIGHLIGHT_ATTACK: glColor4f(1.0f, 0.0f, 0.0f, alpha); break;
    case HIGHLIGHT_SELF: glColor4f(1.0f, 1.0f, 0.0f, alpha); break;
    case HIGHLIGHT_MOVE_TO_TARGET: glColor4f(1.0f, 0.5f, 0.0f, alpha); break;
    default: break;
    }
}

void draw_marker(const highlight_marker &m)
{
    const highlight_marker_shape shape = highlight_marker_shape_of(m, get_tile_height(m.x, m.y));
    set_marker_colour(m.type, shape.alpha);
    for (const auto &arrowhead : shape.arrowheads) {
        glBegin(GL_POLYGON);
        for (const auto &corner : arrowhead)
            glVertex3f(corner[0], corner[1], shape.z);
        glEnd();
    }
}

} // namespace

highlight_marker_shape highlight_marker_shape_of(const highlight_marker &m, float h)
{
    // Everything follows from alpha, which falls from 1 at 500 ms to 0. At 250 ms alpha is 0.5,
    // the gap g to the centre is 0.25 * 0.25 = 0.0625 and the height is h + 0.15.
    highlight_marker_shape shape{};
    shape.alpha = static_cast<float>(m.timeleft) * 0.002f;
    // A tile is half a unit wide, and the added 0.25 moves to its middle: tile 3 is centred at
    // 1.75.
    const float cx = m.x * 0.5f + 0.25f, cy = m.y * 0.5f + 0.25f;
    const float g = 0.25f * shape.alpha * shape.alpha;
    shape.z = h + 0.3f * shape.alpha;
    const float far = 1.0f / 6.0f, near = 1.0f / 12.0f;
    static const float directions[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float sx = directions[i][0], sy = directions[i][1];
        // The third corner is the tip pointing at the centre, g away on each axis; the outer
        // corner lies 1/6 further out.
        const float corners[5][2] = {{cx + sx * (g + far), cy + sy * (g + far)},
                                     {cx + sx * (g + near), cy + sy * (g + far)},
                                     {cx + sx * g, cy + sy * g},
                                     {cx + sx * (g + far), cy + sy * (g + near)},
                                     {cx + sx * (g + far), cy + sy * (g + far)}};
        for (int k = 0; k < 5; ++k) {
            shape.arrowheads[i][k][0] = corners[k][0];
            shape.arrowheads[i][k][1] = corners[k][1];
        }
    }
    return shape;
}

void add_highlight(short x, short y, int type)
{
    const int slot = marker_slot(x, y);
    if (slot < 0)
        return;
    markers[slot] = {x, y, HIGHLIGHT_MARKER_LIFESPAN, type, 1};
}

void age_highlight_markers(uint32_t elapsed_ms, void (*draw)(const highlight_marker &))
{
    for (highlight_marker &m : markers) {
        if (!m.active)
            continue;
        // Signed 64-bit arithmetic lets a long frame go below zero: 20 ms left less 50 gives -30
        // and ends the marker, where unsigned subtraction would wrap to a huge time.
        const int64_t left = static_cast<int64_t>(m.timeleft) - elapsed_ms;
        if (left > 0) {
            m.timeleft = static_cast<int32_t>(left);
            draw(m);
        } else {
            m.timeleft = 0;
            m.active = 0;
        }
    }
}

void display_highlight_markers()
{
    if (!highlighting_enabled)
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Additive blending: the colour, scaled by alpha, is added to the ground, so a marker fades
    // out as alpha falls.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    age_highlight_markers(cur_time - last_time, draw_marker);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // The windows drawn after the frame, the input line among them, draw their text with texturing on.
    glEnable(GL_TEXTURE_2D);
}
