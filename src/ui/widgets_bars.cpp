// Progress bars (0 to 100 per cent, optionally with a four-corner gradient) and vertical scroll bars (a
// position from 0 to a bar length, stepped by the arrows and the wheel, set by clicks and drags on the
// track).
#include "ui/widgets.h"

#include "core/loop_state.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

template <typename Data> Data *data_of(const wl *w) { return static_cast<Data *>(w->widget_info); }

template <typename Data> int free_data(wl *w)
{
    std::unique_ptr<Data> owned(data_of<Data>(w));
    w->widget_info = nullptr;
    return 1;
}

vscrollbar_data *bar_of(int window_id, uint32_t widget_id)
{
    const wl *w = widget_find(window_id, widget_id);
    return w != nullptr ? data_of<vscrollbar_data>(w) : nullptr;
}

// Steps are the callers' numbers; the sum is taken wide so that no step overflows.
int clamped_position(int64_t wanted, int bar_len)
{
    return static_cast<int>(std::clamp<int64_t>(wanted, 0, std::max(0, bar_len)));
}

void outline(const wl *w)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(w->pos_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y + w->len_y);
    glVertex2i(w->pos_x, w->pos_y + w->len_y);
    glEnd();
}

// The progress bar is drawn textured over one white texel, in the texts' vertex layout: texturing off or
// another layout would make the software renderer compile another vertex and fragment program (about 6 ms
// on llvmpipe, in the loading window's first frame), where the picture's and the texts' serve the bar as
// well. The texel has the layout and sampling of the pictures (RGBA, linear, clamped, one level), which the
// programs are compiled for; modulated by white, the vertex colours come out as they are.
GLuint white_texel()
{
    static GLuint name = 0;
    static SDL_GLContext made_in = nullptr;
    if (name != 0 && made_in == qd_gl_context)
        return name;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &name);
    made_in = qd_gl_context;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    last_texture = static_cast<int>(name);
    return name;
}

uint8_t colour_byte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

quenvar_dovri::text_vertex bar_vertex(int x, int y, const float rgba[4])
{
    return {0.5f, 0.5f, {colour_byte(rgba[0]), colour_byte(rgba[1]), colour_byte(rgba[2]), colour_byte(rgba[3])},
            static_cast<float>(x), static_cast<float>(y), 0.0f};
}

// The filled share, from the left; without a gradient in the colour set before.
void draw_fill(const wl *w, const progressbar_data *data, int filled, float share)
{
    const int x0 = w->pos_x, y0 = w->pos_y, x1 = w->pos_x + filled, y1 = w->pos_y + w->len_y;
    const float *c = data->colors;
    float corner[4][4] = {};
    if (c[0] > -0.5f) {
        const float mixed[4][3] = {
            {c[0], c[1], c[2]},
            {c[3] * share + c[0] * (1 - share), c[4] * share + c[1] * (1 - share), c[5] * share + c[2] * (1 - share)},
            {c[6] * share + c[9] * (1 - share), c[7] * share + c[10] * (1 - share), c[8] * share + c[11] * (1 - share)},
            {c[9], c[10], c[11]}};
        for (int i = 0; i < 4; i++)
            std::copy(mixed[i], mixed[i] + 3, corner[i]);
        for (auto &rgba : corner)
            rgba[3] = 1.0f;
    } else {
        float current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glGetFloatv(GL_CURRENT_COLOR, current);
        for (auto &rgba : corner)
            std::copy(current, current + 4, rgba);
    }
    const quenvar_dovri::text_vertex quad[4] = {bar_vertex(x0, y0, corner[0]), bar_vertex(x1, y0, corner[1]),
                                                bar_vertex(x1, y1, corner[2]), bar_vertex(x0, y1, corner[3])};
    quenvar_dovri::draw_text_layout_quads(quad, 4);
}

void draw_outline(const wl *w, const float rgba[4])
{
    const quenvar_dovri::text_vertex loop[4] = {
        bar_vertex(w->pos_x, w->pos_y, rgba), bar_vertex(w->pos_x + w->len_x, w->pos_y, rgba),
        bar_vertex(w->pos_x + w->len_x, w->pos_y + w->len_y, rgba), bar_vertex(w->pos_x, w->pos_y + w->len_y, rgba)};
    quenvar_dovri::draw_text_layout_line_loop(loop, 4);
}

// Progress bar.
int progressbar_draw(wl *w)
{
    const progressbar_data *data = data_of<progressbar_data>(w);
    const float share = 0.01f * data->progress;
    // Beyond 100 per cent the fill grows past the bar; it is cut where it could no longer be an int.
    const float wanted = static_cast<float>(w->len_x) * share;
    const int filled = wanted >= 1.0f ? static_cast<int>(std::min(wanted, 1e6f)) : 0;
    glEnable(GL_TEXTURE_2D);
    bind_texture_id(white_texel());
    if (filled >= 1)
        draw_fill(w, data, filled, share);
    const bool own_colour = w->r != -1.0f;
    const float line[4] = {own_colour ? w->r : gui_color.r, own_colour ? w->g : gui_color.g,
                           own_colour ? w->b : gui_color.b, 1.0f};
    draw_outline(w, line);
    // What is drawn next gets the outline's colour, as it would after drawing the outline in immediate mode.
    glColor3fv(line);
    return 1;
}

// Scroll bar. Geometry in the unit c of a quarter of the width: arrows of 3c at both ends, the track used
// for positions from 5c to H - 6c, a thumb of 5c.
int unit_of(const wl *w) { return static_cast<int>(w->len_x * 0.25 + 0.5); }

int vscrollbar_draw(wl *w)
{
    const vscrollbar_data *data = data_of<vscrollbar_data>(w);
    const int c = unit_of(w), x = w->pos_x, y = w->pos_y, height = w->len_y;
    glDisable(GL_TEXTURE_2D);
    if (w->r != -1.0f)
        glColor3f(w->r, w->g, w->b);
    outline(w);
    glBegin(GL_LINES);
    glVertex2i(x + c, y + 2 * c);
    glVertex2i(x + 2 * c, y + c);
    glVertex2i(x + 2 * c, y + c);
    glVertex2i(x + 3 * c, y + 2 * c);
    glVertex2i(x + c, y + height - 2 * c);
    glVertex2i(x + 2 * c, y + height - c);
    glVertex2i(x + 2 * c, y + height - c);
    glVertex2i(x + 3 * c, y + height - 2 * c);
    glEnd();
    float divisor = static_cast<float>(data->bar_len);
    if (data->bar_len <= 0) {
        if (w->r != -1.0f)
            glColor3f(w->r / 3, w->g / 3, w->b / 3);
        divisor = 1.0f;
    }
    const float offset = static_cast<float>(data->pos) * static_cast<float>(height - 11 * c) / divisor;
    const float top = std::max(3.0f * c + offset, 3.0f * c);
    const float bottom = 11.0f * c + offset > height ? static_cast<float>(height - 3 * c) : 8.0f * c + offset;
    if (bottom > top) {
        const int half = static_cast<int>(c * 0.6666667 + 0.5);
        glBegin(GL_QUADS);
        glVertex2f(static_cast<float>(x + 2 * c - half), y + top);
        glVertex2f(static_cast<float>(x + 2 * c + half), y + top);
        glVertex2f(static_cast<float>(x + 2 * c + half), y + bottom);
        glVertex2f(static_cast<float>(x + 2 * c - half), y + bottom);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
    return 1;
}

// The position a click or drag at widget-relative y asks for.
void set_from_pointer(wl *w, int my, uint32_t flags)
{
    vscrollbar_data *data = data_of<vscrollbar_data>(w);
    const int c = unit_of(w), height = w->len_y;
    int64_t wanted = data->pos;
    if (my < 3 * c || (flags & CLICK_WHEEL_UP)) {
        wanted = int64_t{data->pos} - data->pos_inc;
    } else if (my > height - 3 * c || (flags & CLICK_WHEEL_DOWN)) {
        wanted = int64_t{data->pos} + data->pos_inc;
    } else if (const int track = height - 11 * c; track != 0) {
        // A bar of exactly 11c has no track to point into; the position stays.
        const float share = static_cast<float>(my - 5 * c) / static_cast<float>(track);
        const float at = share * static_cast<float>(data->bar_len);
        wanted = std::isfinite(at) ? static_cast<int64_t>(std::clamp(at, -1.0f, 2147483647.0f)) : 0;
    }
    data->pos = clamped_position(wanted, data->bar_len);
}

int vscrollbar_click(wl *w, int, int my, uint32_t flags)
{
    set_from_pointer(w, my, flags);
    return 1;
}

int vscrollbar_drag(wl *w, int, int my, uint32_t flags, int, int)
{
    set_from_pointer(w, my, flags);
    // The window's own bar follows the content at once; the window sets its exact place at the next draw.
    const window_info *win = window_from_id(w->window_id);
    if (win != nullptr && (win->flags & WINDOW_SCROLLABLE) && win->scroll_id == static_cast<int>(w->id)) {
        const int y = win->scroll_yoffset + ((win->flags & WINDOW_CLOSE_BOX) ? 20 : 0) + data_of<vscrollbar_data>(w)->pos;
        widget_move(w->window_id, w->id, static_cast<uint16_t>(std::max(0, win->len_x - 20)),
                    static_cast<uint16_t>(std::clamp(y, 0, 0xFFFF)));
    }
    return 1;
}

} // namespace

const widget_type progressbar_type = {nullptr, progressbar_draw, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, free_data<progressbar_data>, nullptr, nullptr, nullptr, nullptr};
const widget_type vscrollbar_type = {nullptr, vscrollbar_draw, vscrollbar_click, vscrollbar_drag, nullptr, nullptr,
                                     nullptr, free_data<vscrollbar_data>, nullptr, nullptr, nullptr, nullptr};

uint32_t progressbar_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                  uint16_t y, uint16_t width, uint16_t height, uint32_t flags, float size,
                                  float progress, const float *colors)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    auto data = std::make_unique<progressbar_data>();
    data->progress = progress;
    std::fill(std::begin(data->colors), std::end(data->colors), 0.0f);
    if (colors != nullptr)
        std::memcpy(data->colors, colors, sizeof(data->colors));
    else
        data->colors[0] = -1.0f;
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &progressbar_type,
                      data.release(), nullptr);
}

uint32_t progressbar_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height)
{
    return progressbar_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, 0, 1.0f, 0.0f, nullptr);
}

int progressbar_set_progress(int window_id, uint32_t widget_id, float progress)
{
    const wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    data_of<progressbar_data>(w)->progress = progress;
    return 1;
}

uint32_t vscrollbar_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x,
                                 uint16_t y, uint16_t width, uint16_t height, uint32_t flags, float size, int pos,
                                 int pos_inc, int bar_len)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    auto data = std::make_unique<vscrollbar_data>();
    *data = {pos, pos_inc, std::max(0, bar_len)};
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &vscrollbar_type,
                      data.release(), nullptr);
}

uint32_t vscrollbar_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height)
{
    return vscrollbar_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, 0, 1.0f, 0, 1, height);
}

int vscrollbar_set_pos_inc(int window_id, uint32_t widget_id, int pos_inc)
{
    vscrollbar_data *data = bar_of(window_id, widget_id);
    if (data == nullptr)
        return 0;
    data->pos_inc = pos_inc;
    return 1;
}

int vscrollbar_set_pos(int window_id, uint32_t widget_id, int pos)
{
    vscrollbar_data *data = bar_of(window_id, widget_id);
    if (data == nullptr)
        return 0;
    data->pos = clamped_position(pos, data->bar_len);
    return 1;
}

int vscrollbar_scroll_up(int window_id, uint32_t widget_id)
{
    vscrollbar_data *data = bar_of(window_id, widget_id);
    if (data == nullptr)
        return 0;
    data->pos = clamped_position(int64_t{data->pos} - data->pos_inc, data->bar_len);
    return 1;
}

int vscrollbar_scroll_down(int window_id, uint32_t widget_id)
{
    vscrollbar_data *data = bar_of(window_id, widget_id);
    if (data == nullptr)
        return 0;
    data->pos = clamped_position(int64_t{data->pos} + data->pos_inc, data->bar_len);
    return 1;
}

int vscrollbar_set_bar_len(int window_id, uint32_t widget_id, int bar_len)
{
    vscrollbar_data *data = bar_of(window_id, widget_id);
    if (data == nullptr)
        return 0;
    data->bar_len = bar_len < 0 ? 1 : bar_len;
    if (data->pos > data->bar_len)
        data->pos = data->bar_len;
    return 1;
}

int vscrollbar_get_pos(int window_id, uint32_t widget_id)
{
    const vscrollbar_data *data = bar_of(window_id, widget_id);
    return data != nullptr ? data->pos : -1;
}
