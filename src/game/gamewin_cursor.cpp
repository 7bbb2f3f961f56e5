// Grab mode (the game window holds the mouse) and the cursors the client draws itself: the cursor image
// from the cursor sheet and, in grab mode, animated markers around the mouse point.
#include "game/gamewin.h"

#include "chat/text.h"
#include "core/loop_state.h"
#include "options/qdconfig.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "ui/cursors.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cmath>
#include <cstring>

// Tracks whether the game window holds the mouse and draws the pointer by hand when the SDL cursor
// is not used for it. toggle_have_mouse flips have_mouse and brings the SDL grab, the SDL cursor
// and, on entering, the follow camera in line with it. draw_special_cursors reads that flag, asks
// marker_for for a colour and shape, and draws through the helpers in coordinates relative to the
// mouse point.
int have_mouse = 0;
texture_handle cursors_tex = TEXTURE_HANDLE_NONE;

namespace {

void print_red(const char *text)
{
    put_colored_text_in_buffer(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text),
                               static_cast<int>(std::strlen(text)));
}

struct marker_look {
    float r, g, b;
    float offset, size, rotation;
};

// The attack marker turns once in two seconds: at now = 500 the rotation is 500 * 0.18 = 90
// degrees. The wand marker runs through half a sine wave each second, so its offset goes from 6 up
// to 12 at 500 ms and back to 6, and the wrap at 1000 shows no jump.
marker_look marker_for(int cursor, uint32_t now)
{
    if (cursor == CURSOR_ATTACK)
        return {1.0f, 0.0f, 0.0f, 2.0f, 7.0f, static_cast<float>(now % 2000) * 0.18f};
    if (cursor == CURSOR_WAND) {
        const float offset = (std::sin(static_cast<float>(now % 1000) * 0.0031415f) + 1.0f) * 6.0f;
        return {0.0f, 0.0f, 1.0f, offset, 15.0f, 0.0f};
    }
    return {0.0f, 1.0f, 0.0f, 3.0f, 7.0f, 45.0f};
}

// One kite on the +x axis from o to o + s, filled in the marker colour and outlined in black.
void draw_kite(const marker_look &m)
{
    const float o = m.offset, s = m.size;
    glColor4f(m.r, m.g, m.b, 0.5f);
    // With size 7 the side points at o + 10 lie beyond o + s, which makes a notched arrowhead
    // pointing at the mouse. That shape is concave, hence two triangles rather than one polygon.
    glBegin(GL_TRIANGLES);
    glVertex2f(o, 0.0f);
    glVertex2f(o + 10.0f, -4.0f);
    glVertex2f(o + s, 0.0f);
    glVertex2f(o, 0.0f);
    glVertex2f(o + 10.0f, 4.0f);
    glVertex2f(o + s, 0.0f);
    glEnd();
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(o, 0.0f);
    glVertex2f(o + 10.0f, -4.0f);
    glVertex2f(o + s, 0.0f);
    glVertex2f(o + 10.0f, 4.0f);
    glEnd();
}

void draw_cursor_quad(int cursor, int x0, int y0, int x1, int y1)
{
    float u = 0.0f, v = 0.0f, span = 0.0f;
    // Big cells are 1/8 of the sheet wide and start in its second row: cursor 3 becomes cell 11,
    // at u = 3/8, v = 1/8. Small cells are 1/16 wide, so cursor 17 is at u = 1/16, v = 1/16. The
    // inset and the shortened span keep texture filtering from picking up neighbouring cells.
    if (big_cursors) {
        const int cell = cursor + 8;
        u = static_cast<float>(cell % 8) / 8.0f;
        v = static_cast<float>(cell / 8) / 8.0f;
        span = 63.0f / 512.0f;
    } else {
        u = static_cast<float>(cursor % 16) / 16.0f;
        v = static_cast<float>(cursor / 16) / 16.0f;
        span = 31.0f / 512.0f;
    }
    const float inset = 1.0f / 512.0f;
    glEnable(GL_TEXTURE_2D);
    bind_texture(cursors_tex);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    draw_2d_thing(u + inset, v + inset, u + span, v + span, x0, y0, x1, y1);
    glEnd();
}

void draw_grab_markers(int cursor, const marker_look &m)
{
    if (big_cursors)
        draw_cursor_quad(cursor, 0, 0, 32, 32);
    else
        draw_cursor_quad(cursor, 10, 10, 26, 26);
    glDisable(GL_TEXTURE_2D);
    glRotatef(m.rotation, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        draw_kite(m);
        glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    }
}

void draw_pointer_arrow(const marker_look &m)
{
    const float s = m.size;
    glDisable(GL_TEXTURE_2D);
    // The arrow is built along -x with its tip at the mouse point; this turn swings its body
    // towards +x +y. Only the marker's colour and size count here, so the attack spin and the wand
    // pulse show in grab mode alone.
    glRotatef(-135.0f, 0.0f, 0.0f, 1.0f);
    glColor4f(m.r, m.g, m.b, 0.5f);
    glBegin(GL_TRIANGLES);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(-10.0f, -4.0f);
    glVertex2f(-s, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(-10.0f, 4.0f);
    glVertex2f(-s, 0.0f);
    glEnd();
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(-10.0f, -4.0f);
    glVertex2f(-s, 0.0f);
    glVertex2f(-10.0f, 4.0f);
    glEnd();
    glRotatef(135.0f, 0.0f, 0.0f, 1.0f);
}

bool window_has_mouse_focus()
{
    return qd_gl_window != nullptr && (SDL_GetWindowFlags(qd_gl_window) & SDL_WINDOW_MOUSE_FOCUS) != 0;
}

} // namespace

void toggle_have_mouse()
{
    have_mouse = have_mouse ? 0 : 1;
    if (have_mouse) {
        if (qd_gl_window != nullptr)
            SDL_SetWindowGrab(qd_gl_window, SDL_TRUE);
        if (sdl_cursors)
            SDL_ShowCursor(SDL_DISABLE);
        // The test lets the toggle only switch following off; leaving grab mode does not switch it
        // back on.
        if (fol_cam)
            toggle_OPT_BOOL_by_name("follow_cam");
        print_red("Grab mode: press alt+g again to enter Normal mode.");
    } else {
        if (qd_gl_window != nullptr)
            SDL_SetWindowGrab(qd_gl_window, SDL_FALSE);
        if (sdl_cursors)
            SDL_ShowCursor(SDL_ENABLE);
        print_red("Normal mode: press alt+g again to enter Grab mode.");
    }
}

void draw_special_cursors()
{
    if ((!have_mouse && sdl_cursors) || !window_has_mouse_focus())
        return;
    const int cursor = current_cursor >= 0 ? current_cursor : CURSOR_ARROW;
    const marker_look m = marker_for(cursor, cur_time);
    // Saves the enable flags changed below and in the helpers, GL_TEXTURE_2D included. The blend
    // function is not among them and stays set after the pop.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    // Moving before scaling makes the image grow away from the mouse point: at pointer_size 2 a
    // 32-unit cursor covers 64 units from the same corner.
    glTranslatef(static_cast<float>(mouse_x), static_cast<float>(mouse_y), 0.0f);
    glScalef(pointer_size, pointer_size, 1.0f);
    if (have_mouse) {
        draw_grab_markers(cursor, m);
    } else {
        if (cursor != CURSOR_ARROW)
            draw_pointer_arrow(m);
        if (big_cursors)
            draw_cursor_quad(cursor, 0, 0, 32, 32);
        else
            draw_cursor_quad(cursor, 0, 0, 16, 16);
    }
    glPopMatrix();
    glPopAttrib();
    reset_material();
}
