#include "game/gamewin.h"

#include "core/asc.h"
#include "render/gl_init.h"
#include "sky/weather.h"
#include "ui/font.h"
#include "ui/screen_layout.h"
#include "world/mapwin.h"
#include "world/marks.h"

#include <GL/gl.h>
#include <cstring>

// TODO(game): the game window, its 3D view and its mouse and key handling.

int have_mouse = 0;

int create_game_root_window(int, int) { return layout.game_root_win; }
void resize_all_root_windows(int, int, int, int) {}
void destroy_all_root_windows() {}
// TODO(game): the toggle of the hideable managed windows; until then nothing is hidden.
void hide_all_windows() {}
void Enter2DModeExtended(int width, int height)
{
    if (use_fog)
        glDisable(GL_FOG);
    // The overlay's quads wind either way (draw_2d_thing runs clockwise on screen), so face culling,
    // which the 3D pass leaves on, would drop half of them.
    glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Enter2DMode() { Enter2DModeExtended(window_width, window_height); }

void Leave2DMode()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    if (use_fog)
        glEnable(GL_FOG);
}

void draw_2d_thing(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
                   int y_end)
{
    glTexCoord2f(u_start, v_end);
    glVertex3i(x_start, y_end, 0);
    glTexCoord2f(u_start, v_start);
    glVertex3i(x_start, y_start, 0);
    glTexCoord2f(u_end, v_start);
    glVertex3i(x_end, y_start, 0);
    glTexCoord2f(u_end, v_end);
    glVertex3i(x_end, y_end, 0);
}

void draw_console_pic(texture_handle texture)
{
    bind_texture(texture);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    draw_2d_thing(0.0f, 0.0f, 1.0f, 1.0f, 0, 0, window_width, window_height);
    glEnd();
}

// TODO(game): the keys of every root window (window toggles, view toggles, screenshots and the like).
int keypress_root_common(uint32_t key_code, uint32_t, uint16_t key_mod)
{
    return check_quit_or_fullscreen(key_code, key_mod);
}

// TODO(game): the quit and full-screen key bindings; until they exist no key is one of them.
int check_quit_or_fullscreen(uint32_t, uint16_t) { return 0; }
void draw_special_cursors() {}

void draw_marks(const map_mark *marks, int count, int map_size_x, int map_size_y)
{
    if (marks == nullptr || map_size_x <= 0 || map_size_y <= 0)
        return;
    const int w = main_map_screen_x_right - main_map_screen_x_left;
    const int h = main_map_screen_y_bottom - main_map_screen_y_top;
    const float half = 7.0f * map_font_scale_fac * font_scales[MAPMARK_FONT];
    for (int i = 0; i < count; ++i) {
        const map_mark &m = marks[i];
        if (m.x < 0 || !mark_text_passes_filter(m.text))
            continue;
        const int sx = main_map_screen_x_left + w * m.x / (map_size_x * 6) + w / (map_size_x * 12);
        const int sy = main_map_screen_y_bottom - h * m.y / (map_size_y * 6) - h / (map_size_y * 12);
        float r = 0.33f, g = 0.6f, b = 1.0f;
        if (!m.server_side) {
            r = static_cast<float>(m.r) / 255.0f;
            g = static_cast<float>(m.g) / 255.0f;
            b = static_cast<float>(m.b) / 255.0f;
        }
        glDisable(GL_TEXTURE_2D);
        glColor3f(r, g, b);
        glBegin(GL_LINES);
        glVertex2i(static_cast<int>(sx - half), static_cast<int>(sy - half));
        glVertex2i(static_cast<int>(sx + half), static_cast<int>(sy + half));
        glVertex2i(static_cast<int>(sx + half), static_cast<int>(sy - half));
        glVertex2i(static_cast<int>(sx - half), static_cast<int>(sy + half));
        glEnd();
        glEnable(GL_TEXTURE_2D);
        draw_text(sx, sy, reinterpret_cast<const unsigned char *>(m.text), std::strlen(m.text), MAPMARK_FONT, TDO_ZOOM,
                  static_cast<double>(map_font_scale_fac), TDO_FOREGROUND, static_cast<double>(r),
                  static_cast<double>(g), static_cast<double>(b), TDO_END);
    }
}

int string_input(char *text, size_t maxlen, char ch)
{
    if (text == nullptr || maxlen == 0)
        return 0;
    size_t len = strnlen(text, maxlen - 1);
    text[len] = '\0';
    if (ch == '\b') {
        if (len > 0)
            text[len - 1] = '\0';
        return 1;
    }
    if (static_cast<unsigned char>(ch) >= 32 && ch != 127 && len + 1 < maxlen) {
        text[len] = ch;
        text[len + 1] = '\0';
        return 1;
    }
    return 0;
}

// TODO(game): the ranging lock does not exist yet, so there is nothing to turn off.
void check_to_auto_disable_ranging_lock() {}

// Option variables; registration sets them to their defaults again.
int mouse_limit = 15;
int sit_lock = 0;
int include_use_cursor_on_animals = 0;
int achievements_ctrl_click = 0;
int target_close_clicked_creature = 1;
int move_to_attacked_far_away_creature = 1;
int auto_disable_ranging_lock = 1;
int cm_banner_disabled = 0;
int show_fps = 1;
int ati_click_workaround = 0;
int use_old_clicker = 0;

void hide_all_root_windows() {}   // TODO(game): the root-window set
