#include "ui/alphamap.h"

#include "render/textures.h"
#include "ui/qdwindows.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstring>

namespace {

constexpr int side_band = 8;      // left and right of the window
constexpr int bottom_band = 16;   // below it
constexpr int top_cap = 16;       // where the side bands fade in at the top
constexpr float strip_outer = 0.1f, strip_inner = 0.5f, strip_v = 0.25f;
constexpr float corner_centre = 0.5f, corner_edge = 1.0f;

constexpr char texture_file[] = "textures/alphaborder.dds";
constexpr char texture_name[] = "textures/alphaborder";   // as the texture cache keeps it

texture_handle border_texture = TEXTURE_HANDLE_NONE;

// The handle of the texture; asked for on first use, and again when the texture cache was started over.
texture_handle texture()
{
    const texture_cache_entry *entry = get_texture_cache_entry(border_texture);
    if (entry == nullptr || std::strcmp(entry->file_name, texture_name) != 0)
        border_texture = load_texture_cached(texture_file, TEXTURE_KIND_IMAGE);
    return border_texture;
}

struct corner {
    float u, v;
};

void vertex(float u, float v, int x, int y)
{
    glTexCoord2f(u, v);
    glVertex2i(x, y);
}

// A quad whose corners take texture coordinates in the order top-left, bottom-left, bottom-right,
// top-right.
void quad(int x0, int y0, int x1, int y1, corner tl, corner bl, corner br, corner tr)
{
    vertex(tl.u, tl.v, x0, y0);
    vertex(bl.u, bl.v, x0, y1);
    vertex(br.u, br.v, x1, y1);
    vertex(tr.u, tr.v, x1, y0);
}

// One side band: x_window is the window's edge, x_out the band's outer edge.
void side(int x_window, int x_out, int cap, int height)
{
    const bool left = x_out < x_window;
    const int x0 = left ? x_out : x_window, x1 = left ? x_window : x_out;
    const corner window_full{corner_centre, corner_centre}, window_top{corner_centre, corner_edge};
    const corner out_full{corner_edge, corner_centre}, out_top{corner_edge, corner_edge};
    if (left)
        quad(x0, 0, x1, cap, out_top, out_full, window_full, window_top);
    else
        quad(x0, 0, x1, cap, window_top, window_full, out_full, out_top);
    const corner strip_window{strip_inner, strip_v}, strip_out{strip_outer, strip_v};
    if (left)
        quad(x0, cap, x1, height, strip_out, strip_out, strip_window, strip_window);
    else
        quad(x0, cap, x1, height, strip_window, strip_window, strip_out, strip_out);
}

void bottom(int width, int height)
{
    const int y0 = height, y1 = height + bottom_band;
    const int inner = std::min(side_band, width / 2);
    const corner full{corner_centre, corner_centre}, deep{corner_centre, corner_edge};
    const corner out_full{corner_edge, corner_centre}, out_deep{corner_edge, corner_edge};
    quad(-side_band, y0, 0, y1, out_full, out_deep, deep, full);               // outer left corner
    quad(0, y0, inner, y1, full, deep, deep, full);                              // inner left corner
    const corner strip_window{strip_inner, strip_v}, strip_out{strip_outer, strip_v};
    if (width - inner > inner)
        quad(inner, y0, width - inner, y1, strip_window, strip_out, strip_out, strip_window);
    quad(width - inner, y0, width, y1, full, deep, deep, full);                  // inner right corner
    quad(width, y0, width + side_band, y1, full, deep, out_deep, out_full);      // outer right corner
}

} // namespace

void draw_window_alphaborder(window_info *win)
{
    if (win == nullptr)
        return;
    const texture_handle handle = texture();
    if (handle == TEXTURE_HANDLE_NONE)
        return;   // asked again next time
    glColor3fv(win->back_color);
    glBegin(GL_LINE_LOOP);
    glVertex2i(0, 0);
    glVertex2i(win->len_x, 0);
    glVertex2i(win->len_x, win->len_y);
    glVertex2i(0, win->len_y);
    glEnd();

    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);   // the texture's alpha darkens what lies behind
    glEnable(GL_TEXTURE_2D);
    bind_texture(handle);
    const int cap = std::min(top_cap, win->len_y);
    glBegin(GL_QUADS);
    side(0, -side_band, cap, win->len_y);
    bottom(win->len_x, win->len_y);
    side(win->len_x, win->len_x + side_band, cap, win->len_y);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
