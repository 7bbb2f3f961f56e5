/*
 * Shows a round map window centred on the player's own cell and turns clicks in it into walking
 * targets. Cells are first converted to points on the unzoomed picture, and one matrix then moves,
 * scales and turns picture, dots and crosses alike, while target_cell does the reverse for the
 * mouse. The zoom distance and the rotation flag are shared by drawing and input, so both must use
 * them in the same way. Mouse-over requests the title tab, which the next drawing shows and then
 * clears.
 */
#include "world/minimap.h"

#include "core/loop_state.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/image.h"
#include "ui/cursors.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "world/map_io.h"
#include "world/map_view.h"
#include "world/marks.h"
#include "world/mines.h"
#include "world/pathfinder.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// The size in pixels follows from this factor: 256 * 0.7 = 179.2 is kept as a float for the
// geometry and cut to 179 for the window. display_minimap computes both again.
float minimap_size_coefficient = 0.7f;
float float_minimap_size = 256.0f * 0.7f;
int minimap_size = 179;
// Cells from the centre of the circle to its rim, so a smaller value means a closer view.
float minimap_tiles_distance = 48.0f;
int open_minimap_on_start = 0;
texture_handle minimap_texture = TEXTURE_HANDLE_NONE;
texture_handle compass_tex = TEXTURE_HANDLE_NONE;
// Half the width of the title tab in pixels, without the close box to its right.
int title_len = 0;
// Holds for one drawing: set by the mouse-over handler, cleared by the display handler.
int enable_controls = 0;
int minimap_win = -1;
quenvar_dovri::event_signal<> minimap_drawing_actors;

namespace {

constexpr float min_distance = 48.0f, max_distance = 144.0f, zoom_step = 8.0f;
constexpr int cells_per_tile = 6;
constexpr float pi = 3.14159265358979f;
constexpr const char compass_file[] = "./textures/compass";

// Set just before the actors' signal is emitted, so that minimap_actor_dot can size its shadow
// without being passed the zoom.
float dots_zoom = 1.0f;   // of the drawing under way, for the actors' dots

window_info *minimap_window() { return window_from_id(minimap_win); }

// Steps of 8 stop at the limit instead of passing it: 60 goes to 52, and 52, being below 56, goes
// to 48.
void zoom_in()
{
    minimap_tiles_distance = minimap_tiles_distance < min_distance + zoom_step ? min_distance
                                                                                : minimap_tiles_distance - zoom_step;
}
void zoom_out()
{
    minimap_tiles_distance = minimap_tiles_distance > max_distance - zoom_step ? max_distance
                                                                                : minimap_tiles_distance + zoom_step;
}

float radius() { return float_minimap_size / 2.0f; }

// Inside the circle (the rim included), in window coordinates.
bool in_circle(const window_info *win, int x, int y)
{
    // The circle starts below the title strip, so its centre is title_height lower than the radius
    // alone: with a size of 179.2 and a title of 16 it is at (89.6, 105.6).
    const float r = radius();
    const float dx = static_cast<float>(x) - r, dy = static_cast<float>(y) - (static_cast<float>(win->title_height) + r);
    return dx * dx + dy * dy <= r * r;
}

// The zoom factor and a cell's point on the unzoomed minimap.
float zoom() { return tile_map_size_x > 0 ? 2.0f * minimap_tiles_distance / static_cast<float>(tile_map_size_x * cells_per_tile) : 1.0f; }
// Cell rows grow upwards but window y grows downwards, hence the subtraction. On a map of 64
// tiles, or 384 cells, and a size of 179.2, cell (96, 96) gives (44.8, 134.4). Without a map the
// factors are 0, which avoids a division by zero.
void cell_point(int x, int y, float &mx, float &my)
{
    const float kx = tile_map_size_x > 0 ? float_minimap_size / static_cast<float>(tile_map_size_x * cells_per_tile) : 0.0f;
    const float ky = tile_map_size_y > 0 ? float_minimap_size / static_cast<float>(tile_map_size_y * cells_per_tile) : 0.0f;
    mx = static_cast<float>(x) * kx;
    my = float_minimap_size - static_cast<float>(y) * ky;
}

// Fills the circle in the square from (0, 0) to the minimap's size, so the caller must already
// have moved the origin below the title strip.
void disc()
{
    const float r = radius();
    glBegin(GL_POLYGON);
    for (int a = 0; a <= 360; a += 10) {
        const float t = static_cast<float>(a) * pi / 180.0f;
        glVertex2f(r + r * std::sin(t), r + r * std::cos(t));
    }
    glEnd();
}

// The tab is drawn as two halves that mirror the same piece of the icon texture about the window's
// middle. The close box, a square as high as the title, follows on the right.
void draw_tab(const window_info *win)
{
    const int h = win->title_height, w = win->len_x;
    const float u0 = 0.5f / 255.0f, u1 = 31.0f / 255.0f, v_bottom = 160.0f / 255.0f, v_top = 175.0f / 255.0f;
    const int left = w / 2 - title_len, middle = w / 2, right = w / 2 + title_len;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.03f);
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(icons_text);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v_top);
    glVertex2i(left, 0);
    glTexCoord2f(u0, v_bottom);
    glVertex2i(left, h);
    glTexCoord2f(u1, v_bottom);
    glVertex2i(middle, h);
    glTexCoord2f(u1, v_top);
    glVertex2i(middle, 0);
    glTexCoord2f(u1, v_top);
    glVertex2i(middle, 0);
    glTexCoord2f(u1, v_bottom);
    glVertex2i(middle, h);
    glTexCoord2f(u0, v_bottom);
    glVertex2i(right, h);
    glTexCoord2f(u0, v_top);
    glVertex2i(right, 0);
    glEnd();
    glDisable(GL_ALPHA_TEST);

    // The box overlaps the tab by one pixel. click_minimap_handler tests the same left edge, so
    // change both together.
    const int x0 = w / 2 + title_len - 1;
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.156f, 0.078f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(x0, 0);
    glVertex2i(x0 + h, 0);
    glVertex2i(x0 + h, h);
    glVertex2i(x0, h);
    glEnd();
    glColor3fv(win->border_color);
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, 0);
    glVertex2i(x0 + h, 0);
    glVertex2i(x0 + h, h);
    glVertex2i(x0, h);
    glEnd();
    glLineWidth(1.0f);
    draw_cross(x0 + h / 2, h / 2, h / 2 - h / 6, 1);
    // Texturing was off for the box and its cross; the drawing that follows expects it on.
    glEnable(GL_TEXTURE_2D);
}

void draw_compass()
{
    if (compass_tex == TEXTURE_HANDLE_NONE)
        return;
    const float r = radius();
    glPushMatrix();
    // With the origin at the circle's centre, the rotations below turn the compass about its own
    // middle.
    glTranslatef(r, r, 0.0f);
    // With rotation on, the compass gets the same -rz as the map in push_zoom, so the two stay
    // aligned; with it off only the fixed quarter turn remains.
    glRotatef(rotate_minimap ? -(rz + 90.0f) : -90.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(compass_tex);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-r, r);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(r, r);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(r, -r);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(-r, -r);
    glEnd();
    glDisable(GL_BLEND);
    glPopMatrix();
}

// The zoom transform: our point P at the circle's centre, turned with the camera, scaled by 1 / z.
void push_zoom(float px, float py)
{
    // OpenGL applies these calls to a point in reverse order: P goes to the origin, then come
    // scaling, turning and the move to the centre. With a distance of 48 on 384 cells z is 96 /
    // 384 = 0.25, so the picture is drawn four times as large. The caller has to pop the matrix.
    const float r = radius(), z = zoom();
    glPushMatrix();
    glTranslatef(r, r, 0.0f);
    if (rotate_minimap)
        glRotatef(-rz, 0.0f, 0.0f, 1.0f);
    glScalef(1.0f / z, 1.0f / z, 1.0f);
    glTranslatef(-px, -py, 0.0f);
}

// The disc into the stencil buffer; from here on only what falls inside it is drawn.
void stencil_disc()
{
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    // The disc writes 1 wherever it covers the stencil buffer. Colour and depth writes are off
    // meanwhile, so it leaves no other trace.
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    disc();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Later drawing passes only where the stencil holds 1 and leaves the stencil as it is. The
    // test stays enabled until the caller turns it off.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Covers the same square as cell_point's results, so a cell's point falls on its place in the
// picture under any zoom or turn.
void picture_quad()
{
    const float s = float_minimap_size;
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(minimap_texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, s);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(s, s);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(s, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();
}



} // namespace

// For listeners of minimap_drawing_actors only: it sends bare vertices and relies on the
// glBegin(GL_POINTS) and the matrix of draw_dots_and_crosses. The black shadow goes first so that
// the coloured dot covers it. Its offset is multiplied by the zoom factor, which the matrix
// divides out again, leaving 2 pixels on each axis.
void minimap_actor_dot(int x, int y, const float rgb[3])
{
    float mx = 0, my = 0;
    cell_point(x, y, mx, my);
    glColor3f(0.0f, 0.0f, 0.0f);
    glVertex2f(mx + 2.0f * dots_zoom, my + 2.0f * dots_zoom);
    glColor3f(rgb[0], rgb[1], rgb[2]);
    glVertex2f(mx, my);
}

namespace {

bool within(float x, float y, float px, float py, float limit)
{
    return (x - px) * (x - px) + (y - py) * (y - py) <= limit * limit;
}

void map_cross(float x, float y, float half)
{
    glBegin(GL_LINES);
    glVertex2f(x - half, y - half);
    glVertex2f(x + half, y + half);
    glVertex2f(x - half, y + half);
    glVertex2f(x + half, y - half);
    glEnd();
}

void draw_dots_and_crosses(const window_info *win, float px, float py)
{
    float z = zoom();
    // The stencil no longer clips here, so mines and crosses are kept 15 pixels inside the rim by
    // distance. The limit is in unzoomed units: a size of 179 and z = 0.25 give (89.5 - 15) *
    // 0.25, about 18.6.
    const float limit = (static_cast<float>(minimap_size) / 2.0f - 15.0f) * z;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    // Must come before glBegin, where changing the point size is not allowed. Point sizes ignore
    // the matrix, so no zoom factor is needed.
    glPointSize(std::round(win->current_scale * 8.0f));
    glBegin(GL_POINTS);
    dots_zoom = z;
    // Emitted between glBegin and glEnd, so listeners may send colours and vertices but must not
    // bind textures, change matrices or begin another primitive.
    minimap_drawing_actors.emit();
    qdglColourN("minimap.mine");
    for (const mine &m : mine_list) {
        if (m.obj_3d_id == -1)
            continue;
        float x = 0, y = 0;
        cell_point(m.x, m.y, x, y);
        if (within(x, y, px, py, limit))
            glVertex2f(x, y);
    }
    glEnd();
    glDisable(GL_POINT_SMOOTH);

    if (pf_follow_path && pf_dst_tile != nullptr) {
        float x = 0, y = 0;
        cell_point(static_cast<int>(pf_dst_tile->x), static_cast<int>(pf_dst_tile->y), x, y);
        // Both points come from cell_point, so they are exactly equal when the destination is our
        // own cell, and then no cross is drawn.
        if ((x != px || y != py) && within(x, y, px, py, limit)) {
            qdglColourN("minimap.cross");
            map_cross(x, y, win->current_scale * z * 6.0f);
        }
    }
    qdglColourN("minimap.servermark");
    for (int i = 0; i < max_mark; ++i) {
        // User marks and deleted slots, whose x is -1, are passed over.
        if (!marks[i].server_side || marks[i].x < 0)
            continue;
        float x = 0, y = 0;
        cell_point(marks[i].x, marks[i].y, x, y);
        // Multiplying by z cancels the matrix's scaling, so the arms reach 4 pixels along each
        // axis at any zoom.
        if ((x != px || y != py) && within(x, y, px, py, limit))
            map_cross(x, y, 4.0f * z);
    }
    glDisable(GL_BLEND);
}

// Up to half of the window may leave the screen at either side: with a width of 179 and a screen
// of 1000, x is held to at most 1000 - 89 = 911.
void keep_reachable(window_info *win)
{
    const int h = win->title_height;
    int x = win->cur_x, y = win->cur_y;
    if (x + win->len_x / 2 < 0)
        x = -win->len_x / 2;
    if (x > window_width - win->len_x / 2)
        x = window_width - win->len_x / 2;
    if (y < 0)
        y = h;
    if (y > window_height - h)
        y = window_height - h;
    if (x != win->cur_x || y != win->cur_y) {
        // cur_x and cur_y are screen positions, while move_window is given the offset from the
        // parent, so the parent's position is taken off first.
        const window_info *parent = window_from_id(win->pos_id);
        move_window(win->window_id, win->pos_id, win->pos_loc, x - (parent != nullptr ? parent->cur_x : 0),
                    y - (parent != nullptr ? parent->cur_y : 0));
    }
}

int display_minimap_handler(window_info *win)
{
    keep_reachable(win);
    if (enable_controls)
        draw_tab(win);
    // Cleared in each drawing, so the tab vanishes unless the mouse-over handler asks for it
    // again.
    enable_controls = 0;
    glPushMatrix();
    glTranslatef(0.0f, static_cast<float>(win->title_height), 0.0f);
    // Without a picture of the map there is still a black disc with the compass, but no dots or
    // crosses.
    if (minimap_texture == TEXTURE_HANDLE_NONE) {
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.0f, 0.0f, 0.0f);
        disc();
        draw_compass();
    } else if (own_tile.known) {
        float px = 0, py = 0;
        cell_point(own_tile.x, own_tile.y, px, py);
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.0f, 0.0f, 0.0f);
        // The black disc shows wherever the picture does not reach, as near the edge of the map.
        disc();
        stencil_disc();
        push_zoom(px, py);
        picture_quad();
        glPopMatrix();
        glDisable(GL_STENCIL_TEST);
        draw_compass();
        // The zoom matrix was popped for the compass, which has a rotation of its own, and is set
        // up again here. Dots and crosses come last so that they lie over the compass.
        push_zoom(px, py);
        draw_dots_and_crosses(win, px, py);
        glPopMatrix();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    return 1;
}

int mouseover_minimap_handler(window_info *win, int mx, int my)
{
    const int w = win->len_x, h = win->title_height;
    // The area includes the close box and reaches one title height below the tab, so the tab stays
    // while the pointer moves between it and the circle.
    const bool on_tab = w / 2 - title_len < mx && mx < w / 2 + title_len + h && 0 <= my && my <= 2 * h;
    if (!in_circle(win, mx, my) && !on_tab)
        return 0;
    qdwin_mouse = CURSOR_ARROW;
    enable_controls = 1;
    return 1;
}

int keypress_minimap_handler(window_info *win, int mx, int my, uint32_t key, uint32_t, uint16_t)
{
    // The zoom keys work only with the pointer over the circle; elsewhere the key is reported as
    // unused.
    if (!in_circle(win, mx, my))
        return 0;
    if (key == SDLK_KP_PLUS || key == SDLK_PAGEUP) {
        zoom_in();
        return 1;
    }
    if (key == SDLK_KP_MINUS || key == SDLK_PAGEDOWN) {
        zoom_out();
        return 1;
    }
    return 0;
}

// The cell under window point (x, y) inside the circle, seen from our cell (px, py).
void target_cell(const window_info *win, int x, int y, int px, int py, int &tx, int &ty)
{
    const float c = radius(), d = minimap_tiles_distance;
    // v is measured upwards from the window's bottom, to match the direction of cell rows.
    float t = static_cast<float>(x), v = static_cast<float>(win->len_y - y);
    if (rotate_minimap) {
        // Undoes the turn made in push_zoom. The angle has the same sign as there because y points
        // the other way here.
        const float a = -rz * pi / 180.0f;
        const float t0 = t - c, v0 = v - c;
        t = c + t0 * std::cos(a) - v0 * std::sin(a);
        v = c + t0 * std::sin(a) + v0 * std::cos(a);
    }
    // Maps the circle's width onto 2 * d cells around our own: with px = 100, d = 48 and a size of
    // 179.2, t = 89.6 gives 100, and t = 179 gives 147.9, cut to 147.
    tx = static_cast<int>(static_cast<float>(px) - d + 2.0f * d * t / float_minimap_size);
    ty = static_cast<int>(static_cast<float>(py) - d + 2.0f * d * v / float_minimap_size);
}

int click_minimap_handler(window_info *win, int x, int y, uint32_t flags)
{
    const int w = win->len_x, h = win->title_height;
    if (!left_click) {
        if (!in_circle(win, x, y))
            return 0;
        if (flags & CLICK_WHEEL_UP) {
            zoom_in();
            return 1;
        }
        if (flags & CLICK_WHEEL_DOWN) {
            zoom_out();
            return 1;
        }
        return 0;
    }
    // Tested before the tab and the circle, because the box shares a pixel column with the tab.
    if (w / 2 + title_len - 1 <= x && x <= w / 2 + title_len + h - 1 && y <= h) {
        hide_window(win->window_id);
        return 1;
    }
    // A click on the tab counts as handled; the rest of the title strip reports 0.
    if (y < h)
        return w / 2 - title_len < x && x < w / 2 + title_len && 0 <= y ? 1 : 0;
    if (!in_circle(win, x, y))
        return 0;
    // Without a known own cell there is no centre to reckon from, so the click is used up without
    // a path.
    if (!own_tile.known)
        return 1;
    int tx = 0, ty = 0;
    target_cell(win, x, y, own_tile.x, own_tile.y, tx, ty);
    pf_find_path(tx, ty);
    return 1;
}

void bind_menu_to_tab(window_info *win)
{
    if (!cm_valid(win->cm_id))
        return;
    // The old region goes first, so calling this after each change of size does not pile up
    // regions.
    cm_remove_regions(win->window_id);
    cm_add_region(win->cm_id, win->window_id, win->len_x / 2 - title_len, 0, 2 * title_len, win->title_height);
}

int ui_scale_minimap_handler(window_info *win)
{
    const int h = win->title_height;
    // The upper bound leaves room for the close box: with a width of 179 and a title of 16, half
    // the tab is at most 89 - 16 = 73 pixels.
    title_len = std::min(static_cast<int>(std::lround(32.0f * win->current_scale)), win->len_x / 2 - h);
    bind_menu_to_tab(win);
    resize_window(win->window_id, minimap_size, h + minimap_size);
    return 1;
}

} // namespace

int cm_minimap_title_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    return cm_title_handler(win, widget_id, mx, my, option);
}

void display_minimap()
{
    float_minimap_size = 256.0f * minimap_size_coefficient;
    minimap_size = static_cast<int>(float_minimap_size);
    // The distance is a global that can be set elsewhere, so it is brought back into 48..144
    // before use.
    minimap_tiles_distance = std::clamp(minimap_tiles_distance, min_distance, max_distance);
    if (minimap_window() != nullptr) {
        show_window(minimap_win);
        select_window(minimap_win);
        return;
    }
    const int parent = not_on_top_now(MW_MINIMAP) ? layout.game_root_win : -1;
    // The height is provisional; ui_scale_minimap_handler, called below, sets it from the real
    // title height.
    minimap_win = create_window(win_minimap, parent, 0, get_pos_x_MW(MW_MINIMAP), get_pos_y_MW(MW_MINIMAP), minimap_size,
                                minimap_size + 16,
                                WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE | WINDOW_USE_UI_SCALE |
                                    WINDOW_CLICK_TRANSPARENT | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE);
    window_info *win = minimap_window();
    if (win == nullptr)
        return;
    set_id_MW(MW_MINIMAP, minimap_win);
    set_window_handlers(minimap_win, {
        .display = display_minimap_handler,
        .click = click_minimap_handler,
        .mouseover = mouseover_minimap_handler,
        .keypress = keypress_minimap_handler,
        .ui_scale = ui_scale_minimap_handler,
    });
    win->inner_title_bar = 1;
    // Has to follow the window's creation, since change_minimap loads nothing while there is no
    // window.
    change_minimap();
    if (!cm_valid(win->cm_id))
        win->cm_id = cm_title_create_menu(win, cm_title_menu_str, cm_minimap_title_handler);
    ui_scale_minimap_handler(win);
    check_proportional_move(MW_MINIMAP);
    cm_add(win->cm_id, cm_minimap_menu_str, nullptr);
    bind_menu_to_tab(win);
    // The flags are tied to their menu lines by number, so inserting an entry earlier in the menu
    // means adjusting 7, 8 and 9.
    cm_bool_line(win->cm_id, 7, &rotate_minimap, "rotate_minimap");
    cm_bool_line(win->cm_id, 8, &pin_minimap, "pin_minimap");
    cm_bool_line(win->cm_id, 9, &open_minimap_on_start, nullptr);
}

// Looks up the textures for the current map_file_name, so it has to run again when the map
// changes. The result is 1 even when no picture was found.
int change_minimap()
{
    if (minimap_window() == nullptr)
        return 1;
    char found[256];
    minimap_texture = check_image_name(map_file_name, sizeof found, found) ? load_texture_cached(found, TEXTURE_KIND_IMAGE)
                                                                            : TEXTURE_HANDLE_NONE;
    // A missing compass is not drawn rather than drawn as a white square over the map.
    compass_tex = check_image_name(compass_file, sizeof found, found) ? load_texture_cached(found, TEXTURE_KIND_UI)
                                                                       : TEXTURE_HANDLE_NONE;
    return 1;
}

// Option variables; registration sets them to their defaults again.
int pin_minimap = 0;
// While set, the map turns with the camera. push_zoom, draw_compass and target_cell all read it
// and have to agree, or clicks would miss the cell shown under the pointer.
int rotate_minimap = 1;
