// The floating texts over actors: 25 slots, a burst of one actor's texts in one direction spaced 550 ms
// apart, and each text drawn above its actor's head while it rises, sinks or slides and fades.
#include "character/stats.h"

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/missiles_range.h"
#include "core/loop_state.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "ui/font.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

// Holds both the text slots and the history of recent starts; the history outlives a text's slot,
// so spacing does not depend on the text still being shown.
floating_messages_state floating = {};

namespace {

constexpr uint32_t burst_spacing = 550;
constexpr float text_zoom = 1.36f;

// The latest start of the actor's texts in that direction that has not yet gone by 550 ms.
uint32_t start_time_for(int actor_id, int direction)
{
    // Runs from the newest start backwards, so a burst queues up: at time 10000 with a last start
    // of 9800 the next text gets 10350, and one more added at once gets 10900. Other directions
    // and other actors do not delay it.
    for (int i = MAX_FLOATING_HISTORY - 1; i >= 0; --i) {
        const floating_history &h = floating.history[i];
        if (h.actor_id == actor_id && h.direction == direction && h.time_start + burst_spacing > cur_time)
            return h.time_start + burst_spacing;
    }
    return cur_time;
}

void remember(int actor_id, uint32_t start, int direction)
{
    // Shifts the history down by one: the oldest start falls out at index 0 and the newest is
    // always last, the order start_time_for() relies on.
    for (int i = 0; i + 1 < MAX_FLOATING_HISTORY; ++i)
        floating.history[i] = floating.history[i + 1];
    floating.history[MAX_FLOATING_HISTORY - 1] = {actor_id, start, direction};
}

float type_scale(const actor &a)
{
    return a.actor_type >= 0 && a.actor_type < MAX_ACTOR_DEFS ? actors_defs[a.actor_type].actor_scale : 1.0f;
}

// The anchor above the actor in window pixels (y upwards), from the actor's model-view in force.
bool anchor_of(const actor *a, float height, float &x0, float &y0)
{
    // In first person the text hangs at a fixed point 40 pixels below the middle of the window,
    // and no actor is needed.
    if (first_person) {
        x0 = 0.5f * static_cast<float>(window_width);
        y0 = 0.5f * static_cast<float>(window_height) - 40.0f;
        return true;
    }
    if (a == nullptr)
        return false;
    GLdouble model[16], projection[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluProject(0.0, 0.0, height * a->scale * type_scale(*a), model, projection, view, &wx, &wy, &wz) != GL_TRUE)
        return false;
    x0 = static_cast<float>(wx);
    y0 = static_cast<float>(wy) + 50.0f * font_scales[NAME_FONT];
    return true;
}

void draw_one(const floating_message &m, const actor *a, float height)
{
    // A zero duration would divide by zero below.
    if (m.time_duration == 0)
        return;
    const float duration = static_cast<float>(m.time_duration);
    // The share of life left, from 1 at the start to 0 at the end: start 1000, duration 1250 and
    // time 1500 give 750 / 1250 = 0.6. draw_pass() has already dropped ended texts, so the
    // unsigned difference cannot wrap.
    const float f = static_cast<float>(m.time_start + m.time_duration - cur_time) / duration;
    glColor4f(m.color[0], m.color[1], m.color[2], floating_message_alpha(f, m.time_duration));
    float x0 = 0, y0 = 0;
    if (!anchor_of(a, height, x0, y0))
        return;
    const auto *text = reinterpret_cast<const unsigned char *>(m.message.c_str());
    const float w = static_cast<float>(get_buf_width_zoom(text, m.message.size(), NAME_FONT, text_zoom));
    float x = 0, y = 0;
    floating_message_position(m.direction, f, x0, y0, w, static_cast<float>(window_width),
                              static_cast<float>(window_height), x, y);
    // This projection maps one unit to one window pixel. It must come after anchor_of(), which
    // needs the actor's own matrices, and both are restored at the end for the drawing that
    // follows.
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(view[0], view[0] + view[2], view[1], view[1] + view[3], 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    draw_ortho_ingame_string(x, y, 0.0f, text, 1, NAME_FONT, text_zoom, text_zoom);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Every pass frees what has ended, whoever's text it was, so texts of actors not drawn do not stay.
void draw_pass(int actor_id, const actor *a, float height)
{
    for (floating_message &m : floating.floating_messages) {
        // A text queued for later keeps its slot but is neither drawn nor freed yet.
        if (!m.active || m.time_start > cur_time)
            continue;
        if (m.time_start + m.time_duration < cur_time) {
            m = floating_message{};
            continue;
        }
        if (m.actor_id == actor_id)
            draw_one(m, a, height);
    }
}

} // namespace

float floating_message_alpha(float f, uint32_t duration)
{
    // The fading share grows with the duration: 1250 ms gives 0.3125, so the text is opaque until
    // about 391 ms are left, and at f = 0.15625 its alpha is 0.5.
    const float fade = 0.00025f * static_cast<float>(duration);
    return f > fade || fade <= 0.0f ? 1.0f : f / fade;
}

void floating_message_position(int direction, float f, float x0, float y0, float w, float W, float H, float &x,
                               float &y)
{
    x = x0 - w / 2;
    y = y0 + 0.1f * H;
    // As f falls from 1 to 0, the default rises by a tenth of the window height, 3 sinks by as
    // much and 5 by half of that. 2 and 4 stay at the raised height and slide in to the centre
    // from the left and the right.
    switch (direction) {
    case 2: x -= 0.1f * W * f; break;
    case 3: y = y0 + 0.1f * H * f; break;
    case 4: x += 0.1f * W * f; break;
    case 5: y = y0 + 0.05f * H * f; break;
    default: y = y0 + 0.1f * H * (1.0f - f); break;
    }
}

void init_floating_messages() { floating = {}; }
void cleanup_floating_messages() { floating = {}; }

void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b, int duration)
{
    floating_message *slot = nullptr;
    for (floating_message &m : floating.floating_messages)
        if (!m.active) {
            slot = &m;
            break;
        }
    // With no slot free the text is dropped before the history is touched, so it does not delay
    // later ones.
    if (slot == nullptr)
        return;
    const uint32_t start = start_time_for(actor_id, direction);
    remember(actor_id, start, direction);
    *slot = {actor_id, text != nullptr ? text : "", start, static_cast<uint32_t>(duration > 0 ? duration : 0),
             direction, 1, {r, g, b}};
}

bool actor_has_floating_messages(int actor_id)
{
    for (const floating_message &m : floating.floating_messages)
        if (m.active && m.actor_id == actor_id && m.time_start <= cur_time)
            return true;
    return false;
}

void drawactor_floatingmessages(int actor_id, actor *a, float height)
{
    if (actor_id < 0)
        return;
    glEnable(GL_BLEND);
    // Additive blending, drawn twice: the pass without the depth test shows the text through
    // obstacles, and the second adds to it wherever the depth test passes, so unhidden parts look
    // brighter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    draw_pass(actor_id, a, height);
    glEnable(GL_DEPTH_TEST);
    draw_pass(actor_id, a, height);
    glDisable(GL_BLEND);
}

void init_missed_shot_text()
{
    own_shot_counted.subscribe([](void *, int shot_type) {
        if (shot_type == MISSED)
            add_floating_message(yourself, "miss", 1, 1.0f, 0.55f, 0.0f, 1250);
    });
}
