// The interface services of the root windows: 2D mode and the saved scene matrices, ground picking, the
// textured quads, the marks on a map picture and the set of root windows.
#include "game/gamewin.h"

#include "books/rules.h"
#include "game/new_character_window.h"
#include "chat/chat.h"
#include "core/loop_state.h"
#include "game/hud.h"
#include "game/langsel.h"
#include "game/opening.h"
#include "options/qdconfig.h"
#include "render/click_line.h"
#include "render/gl_init.h"
#include "session/login.h"
#include "game/update_window.h"
#include "session/update.h"
#include "sky/weather.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "world/map_io.h"
#include "world/map_view.h"
#include "world/marks.h"
#include "world/tiles.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The scene's transformation as save_scene_matrix last stored it; get_world_x_y reads it to turn a
// pixel back into a world position.
double model_mat[16], projection_mat[16];
int viewport[4];

// Has to be paired with Leave2DMode: this pushes one attribute group and one matrix on each of the
// two stacks, and an unmatched call would leave them there.
void Enter2DModeExtended(int width, int height)
{
    // Fog is not among the attribute groups pushed below, so Leave2DMode sets it again from
    // use_fog instead of popping it.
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
    // One unit is one pixel, with the origin at the top left and y growing downwards, as bottom is
    // height and top is 0.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Enter2DMode() { Enter2DModeExtended(window_width, window_height); }

void Leave2DMode()
{
    // The mode is named before each pop because glPopMatrix works on the current stack. Ending in
    // GL_MODELVIEW leaves the scene code with the matrix it normally changes.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    // The 3D view never covers the HUD's strips.
    glViewport(0, layout.hud_y, window_width - layout.hud_x, window_height - layout.hud_y);
    if (use_fog)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
}

// Call it while the 3D matrices and viewport are in place; between Enter2DMode and Leave2DMode it
// would store the overlay's projection instead.
void save_scene_matrix()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, model_mat);
    glGetDoublev(GL_PROJECTION_MATRIX, projection_mat);
    glGetIntegerv(GL_VIEWPORT, viewport);
}

// Picks the ground by depth: the depth under the mouse is unprojected through the saved matrices.
// The depth buffer and those matrices must therefore come from the same scene. A world unit holds
// two tiles, so world x 3.7 gives tile 7.
void get_world_x_y(short *x, short *y)
{
    // OpenGL counts window rows from the bottom and the mouse from the top, hence the flipped y.
    const int wx = mouse_x, wy = window_height - mouse_y;
    float depth = 0.0f;
    glReadPixels(wx, wy, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (ati_click_workaround && bpp == 32)
        depth *= 256.0f;
    double world_x = 0.0, world_y = 0.0, world_z = 0.0;
    gluUnProject(wx, wy, depth, model_mat, projection_mat, viewport, &world_x, &world_y, &world_z);
    *x = static_cast<short>(static_cast<int>(world_x * 2.0));
    *y = static_cast<short>(static_cast<int>(world_y * 2.0));
}

namespace {

constexpr float lowest_ground = -2.2f, highest_ground = 4.0f;

// How march_click_ray moves along one axis. The bounds are tile numbers within the map that the
// ray's span covers.
struct march_axis {
    int step = 0;          // tiles per block step, 0 when the ray does not move along the axis
    float offset = 0.0f;   // the block boundary ahead, in world units from the block's corner
    int lower = 0, upper = 0;
};

march_axis axis_of(float direction, float start, float end, int tiles)
{
    march_axis a;
    if (std::fabs(direction) >= 0.000001f) {
        a.step = direction < 0.0f ? -2 : 2;
        a.offset = direction < 0.0f ? -1.0f : 1.0f;
    }
    // The ends are ordered first, so the ray's sign doesn't matter. From 1.0 to 4.0 on an axis of
    // 60 tiles, lower is 2 and upper is 8. Both are held to the map, with upper at most the last
    // tile.
    a.lower = std::max(0, std::min(tiles, static_cast<int>(2.0f * std::min(start, end))));
    a.upper = std::max(0, std::min(tiles - 1, static_cast<int>(2.0f * std::max(start, end))));
    return a;
}

// The height where the ray meets block (f, g) of 2 x 2 tiles, if it does.
bool block_hit(const click_line_t &line, int f, int g, float (*height)(int, int), float *hit)
{
    // Reads tiles up to f + 1 and g + 1, so callers must keep both f and g below the last tile.
    const float h[4] = {height(f, g), height(f + 1, g), height(f, g + 1), height(f + 1, g + 1)};
    const float low = std::trunc(*std::min_element(h, h + 4)), high = std::trunc(*std::max_element(h, h + 4));
    const float x0 = static_cast<float>(f) / 2.0f, y0 = static_cast<float>(g) / 2.0f;
    // A ray that misses the box around the whole block is turned away here without trying the four
    // tiles.
    if (!line_bbox_intersection(line, x0, y0, low, x0 + 1.0f, y0 + 1.0f, high))
        return false;
    const int dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const float tx = static_cast<float>(f + dx[i]) / 2.0f, ty = static_cast<float>(g + dy[i]) / 2.0f;
        // Each tile is a flat square, half a world unit wide, at its own height. The tiles are
        // tried in a fixed order and the first one met wins, not the nearest along the ray. *hit
        // is written only on success.
        if (line_bbox_intersection(line, tx, ty, h[i], tx + 0.5f, ty + 0.5f, h[i])) {
            *hit = h[i];
            return true;
        }
    }
    return false;
}

// Adapts the float lookup to the integer function pointer that march_click_ray takes.
float map_tile_height(int x, int y) { return get_tile_height(static_cast<float>(x), static_cast<float>(y)); }

} // namespace

// Walks the map in blocks of 2 x 2 tiles from the ray's start until one is hit, then works out the
// tile from the height found. Heights come through the function pointer, so the march itself
// doesn't depend on the loaded map.
void march_click_ray(const click_line_t &line, int size_x, int size_y, float (*height)(int x, int y), short *x,
                     short *y)
{
    const float ox = line.origin_x, oy = line.origin_y, oz = line.origin_z;
    const float dx = line.direction_x, dy = line.direction_y, dz = line.direction_z;
    float sx = ox, sy = oy;
    // A start above or below the ground's range is first moved along the ray to the nearer limit.
    // With oz = 10 and dz = -0.5 the bound is 4, so t = (4 - 10) / -0.5 = 12.
    if ((oz < lowest_ground || oz > highest_ground) && dz != 0.0f) {
        const float bound = oz < lowest_ground ? lowest_ground : highest_ground;
        const float t = (bound - oz) / dz;
        sx = ox + dx * t;
        sy = oy + dy * t;
    }
    const float ex = sx + line.length * dx, ey = sy + line.length * dy;
    const march_axis ax = axis_of(dx, sx, ex, 6 * size_x), ay = axis_of(dy, sy, ey, 6 * size_y);
    // Stopping at upper - 1 keeps the block's second tile on the map. The inner max keeps the
    // limits in order, which std::clamp requires; when it takes effect, f is not below upper and
    // no block is tested. The map sizes count units of six tiles.
    int f = std::clamp(static_cast<int>(2.0f * sx), ax.lower, std::max(ax.lower, ax.upper - 1));
    int g = std::clamp(static_cast<int>(2.0f * sy), ay.lower, std::max(ay.lower, ay.upper - 1));
    float hit = 0.0f;
    bool found = false;
    // A vertical ray crosses no block boundary, so only the block under its start can be hit.
    if (ax.step == 0 && ay.step == 0) {
        if (f < ax.upper && g < ay.upper)
            found = block_hit(line, f, g, height, &hit);
    } else {
        float cx = sx, cy = sy;
        while (!found && g < ay.upper && f < ax.upper) {
            if (block_hit(line, f, g, height, &hit)) {
                found = true;
                break;
            }
            const float ty = dy != 0.0f ? (static_cast<float>(g) / 2.0f + ay.offset - cy) / dy : -1e31f;
            const float tx = dx != 0.0f ? (static_cast<float>(f) / 2.0f + ax.offset - cx) / dx : -1e31f;
            float t = 0.0f;
            if (ty > tx && ax.step != 0) {
                f += ax.step;
                t = tx;
            } else {
                g += ay.step;
                t = ty;
            }
            cx += dx * t;
            cy += dy * t;
            // The loop's condition covers only the upper ends. This covers steps towards smaller
            // tiles, before block_hit could be given a negative one.
            if (g < ay.lower || f < ax.lower)
                break;
        }
    }
    // Without a hit the ray is taken to meet the plane at height 0, so the caller still gets a
    // position, which may lie outside the map.
    if (!found)
        hit = 0.0f;
    // Measured from the ray's true origin, not from the moved start: with oz = 10, dz = -0.5 and
    // hit = 2, t is 16. A level ray has no such point, and t = 0 gives the tile at its origin.
    const double t = dz != 0.0f ? (static_cast<double>(hit) - oz) / dz : 0.0;
    *x = static_cast<short>(static_cast<int>((ox + dx * t) * 2.0));
    *y = static_cast<short>(static_cast<int>((oy + dy * t) * 2.0));
}

void get_old_world_x_y(short *x, short *y)
{
    march_click_ray(click_line, tile_map_size_x, tile_map_size_y, map_tile_height, x, y);
}

// Emits only the four corners, so it must be called between glBegin(GL_QUADS) and glEnd, as
// draw_console_pic does. Several quads can share one such pair.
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

// Like draw_2d_thing but with the picture turned a quarter: u runs from the bottom of the screen
// to the top and v from left to right.
void draw_2d_thing_r(float u_start, float v_start, float u_end, float v_end, int x_start, int y_start, int x_end,
                     int y_end)
{
    glTexCoord2f(u_start, v_start);
    glVertex3i(x_start, y_end, 0);
    glTexCoord2f(u_end, v_start);
    glVertex3i(x_start, y_start, 0);
    glTexCoord2f(u_end, v_end);
    glVertex3i(x_end, y_start, 0);
    glTexCoord2f(u_start, v_end);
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

void draw_marks(const map_mark *marks, int count, int map_size_x, int map_size_y)
{
    if (marks == nullptr || map_size_x <= 0 || map_size_y <= 0)
        return;
    const int w = main_map_screen_x_right - main_map_screen_x_left;
    const int h = main_map_screen_y_bottom - main_map_screen_y_top;
    const float half = 7.0f * map_font_scale_fac * font_scales[MAPMARK_FONT];
    for (int i = 0; i < count; ++i) {
        const map_mark &m = marks[i];
        // A negative x marks an entry that is not to be drawn.
        if (m.x < 0 || !mark_text_passes_filter(m.text))
            continue;
        // Multiplying before dividing keeps the integer precision, and the last term moves to the
        // tile's middle. With w = 384 and map_size_x = 32 (192 tiles), tile 10 lands at 20 + 1 =
        // 21 pixels from the left edge. The y line subtracts from the bottom because map y grows
        // upwards.
        const int sx = main_map_screen_x_left + w * m.x / (map_size_x * 6) + w / (map_size_x * 12);
        const int sy = main_map_screen_y_bottom - h * m.y / (map_size_y * 6) - h / (map_size_y * 12);
        float r = 0.33f, g = 0.6f, b = 1.0f;
        if (!m.server_side) {
            r = static_cast<float>(m.r) / 255.0f;
            g = static_cast<float>(m.g) / 255.0f;
            b = static_cast<float>(m.b) / 255.0f;
        }
        // The cross is drawn in plain colour, so texturing goes off for the lines and back on for
        // the text, which needs the font's texture.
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

namespace {

// The root windows in the order they are destroyed, hidden and resized.
void for_each_root_window(void (*act)(int *id, bool always))
{
    // The console and map ids are looked up into locals, so a callback that changed them through
    // the pointer would change only these copies.
    int console = get_id_MW(MW_CONSOLE), map = get_id_MW(MW_MAP);
    int *const ids[] = {&layout.game_root_win, &console, &map, &login_root_win, &rules_root_win,
                        &opening_root_win, &layout.newchar_root_win, &update_root_win, &langsel.langsel_rootwin};
    // Indices 1 and 2 are the console and the map in the array above; keep the two in step when
    // adding or moving an entry.
    for (size_t i = 0; i < std::size(ids); ++i)
        act(ids[i], i == 1 || i == 2);
}

} // namespace

void destroy_all_root_windows()
{
    for_each_root_window([](int *id, bool) {
        if (*id >= 0)
            destroy_window(*id);
    });
    layout.game_root_win = -1;
}

void hide_all_root_windows()
{
    for_each_root_window([](int *id, bool always) {
        // A negative id stands for a window that doesn't exist. The console and map are passed on
        // without that test.
        if (always || *id >= 0)
            hide_window(*id);
    });
}

namespace {
// Carry the new size into the callback below: a lambda with captures doesn't convert to the plain
// function pointer for_each_root_window takes.
int resize_width = 0, resize_height = 0;
}

void resize_all_root_windows(int old_width, int new_width, int old_height, int new_height)
{
    // The check avoids dividing by zero when there is no earlier size. Going from 800 to 1200 wide
    // gives a horizontal factor of 1.5.
    if (old_width > 0 && old_height > 0)
        move_windows_proportionally(static_cast<float>(new_width) / static_cast<float>(old_width),
                                    static_cast<float>(new_height) / static_cast<float>(old_height));
    resize_width = new_width;
    resize_height = new_height;
    for_each_root_window([](int *id, bool) {
        if (*id >= 0)
            resize_window(*id, resize_width, resize_height);
    });
    input_widget_move_to_win(-1);
    resize_newchar_hud_window();
    set_windows_autoscale_needed();
}
