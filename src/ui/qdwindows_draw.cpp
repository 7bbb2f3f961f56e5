// Window drawing, once per frame in the interface's 2D projection: the root windows in slot order, then
// the ordinary windows by rising order; each with its mouse-over, title bar, background, border, handlers
// and widgets.
#include "ui/qdwindows.h"

#include "core/loop_state.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/alphamap.h"
#include "ui/context_menu.h"
#include "ui/named_colours.h"
#include "ui/widgets.h"

#include <GL/gl.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// Keeps the id of the last ordinary window drawn with WINDOW_SWITCHABLE_OPAQUE. As drawing goes
// from low order to high, that is the top-most one; -1 means the latest pass drew none.
int top_SWITCHABLE_OPAQUE_window_drawn = -1;
int qdwin_mouse = -1;

namespace {

constexpr int arrow_cursor = 7;
constexpr float small_text_factor = 0.785f;
constexpr int help_margin = 80;   // the help line stops this far from the screen's right edge
constexpr float alpha_threshold = 0.03f;
// The title bar in the interface sheet, in 255ths: the bar's top and bottom rows, the left cap and the
// middle piece (drawn mirrored); the right cap is the left one mirrored.
constexpr float bar_v_top = 160.0f / 255.0f;
constexpr float bar_v_bottom = 175.0f / 255.0f;
constexpr float cap_u_outer = 0.5f / 255.0f;
constexpr float cap_u_inner = 31.0f / 255.0f;
constexpr float middle_u_left = 63.0f / 255.0f;
constexpr float middle_u_right = 32.0f / 255.0f;

// The setting as display_windows last saw it. Only a difference is copied to the windows, so a
// window's own opaque value lasts until the setting changes.
int last_opaque_window_backgrounds = 0;

// The id is not checked, so callers pass an index below num_windows and test in_use before they
// trust the contents.
window_info &slot(int id) { return windows_list.window[static_cast<size_t>(id)]; }

bool in_use(int id) { return window_from_id(id) != nullptr; }

// The left and top edges are excluded, the right and bottom ones included: pos_x 10 with len_x 20
// matches mx 11 to 30. The point must be relative to the window with the scroll offset added, as
// widget positions are.
bool under(const wl &w, int mx, int my)
{
    return w.pos_x < mx && mx <= w.pos_x + w.len_x && w.pos_y < my && my <= w.pos_y + w.len_y;
}

// Emits vertices only, so the caller must be inside glBegin(GL_QUADS) with the sheet bound.
// Passing the larger u first mirrors the piece.
void textured_quad(float u0, float u1, int x0, int x1, int top, int bottom)
{
    glTexCoord2f(u0, bar_v_top);
    glVertex2i(x0, top);
    glTexCoord2f(u0, bar_v_bottom);
    glVertex2i(x0, bottom);
    glTexCoord2f(u1, bar_v_bottom);
    glVertex2i(x1, bottom);
    glTexCoord2f(u1, bar_v_top);
    glVertex2i(x1, top);
}

// Runs inside the window's translation, so x 0 is the window's left edge and the text lands 10
// pixels below its bottom. It shows only while the pointer is over the title bar and
// cm_window_shown reports CM_INIT_VALUE.
void draw_help(const window_info &win)
{
    if (!show_help_text || !cm_valid(win.cm_id) || cm_window_shown() != CM_INIT_VALUE)
        return;
    // The title bar lies above cur_y: with cur_y 100 and title_height 16 the pointer must be at y
    // 85 to 99.
    const bool inside = win.cur_x < mouse_x && mouse_x < win.cur_x + win.len_x &&
                        win.cur_y - win.title_height < mouse_y && mouse_y < win.cur_y;
    if (!inside)
        return;
    const auto *text = reinterpret_cast<const unsigned char *>(cm_title_help_str);
    draw_text(0, win.len_y + 10, text, std::strlen(cm_title_help_str), UI_FONT, TDO_MAX_WIDTH,
              window_width - help_margin, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(small_text_factor * win.current_scale), TDO_END);
}

// Paints a black plate with pointed ends over the middle of the bar, then the name on it in the
// border colour. In a window 300 wide a name of width 100 gives a plate from 100 to 200 with its
// points at 90 and 210.
void draw_name(const window_info &win)
{
    const auto *name = reinterpret_cast<const unsigned char *>(win.window_name);
    const size_t len = std::strlen(win.window_name);
    const int w = get_buf_width_zoom(name, len, UI_FONT, win.current_scale_small);
    // A name wider than the window makes x0 negative, and the plate then overhangs both sides
    // about equally.
    const int x0 = (win.len_x - w) / 2;
    const int top = -win.title_height;
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(x0, top);
    glVertex2i(x0, 0);
    glVertex2i(x0 + w, 0);
    glVertex2i(x0 + w, top);
    glEnd();
    glBegin(GL_TRIANGLES);
    glVertex2i(x0, top);
    glVertex2i(x0 - 10, top / 2);
    glVertex2i(x0, 0);
    glVertex2i(x0 + w, top);
    glVertex2i(x0 + w, 0);
    glVertex2i(x0 + w + 10, top / 2);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor3fv(win.border_color);
    // Centres the text in the bar, which spans -title_height to 0: a bar of 16 and a font height
    // of 12 give 2 - 16 + 1 = -13.
    draw_text(x0, (win.title_height - win.small_font_len_y) / 2 - win.title_height + 1, name, len, UI_FONT,
              TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(small_text_factor * win.current_scale), TDO_END);
}

void draw_title_bar(const window_info &win)
{
    if (!(win.flags & WINDOW_TITLE_BAR))
        return;
    draw_help(win);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    bind_texture(icons_text);
    // Drops the nearly transparent texels of the sheet, so the bar keeps its shape without
    // blending.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, alpha_threshold);
    // Adding 0.5 before the cast rounds to the nearest pixel: scale 1.25 gives a cap of 40.
    const int cap = static_cast<int>(32 * win.current_scale + 0.5f);
    const int top = -win.title_height;
    glBegin(GL_QUADS);
    // Two full caps must leave room for the middle piece. A window 50 wide with caps of 32 takes
    // the other branch: the caps are squeezed into 0 to 25 and 26 to 50, with one pixel of middle
    // between them.
    if (2 * cap < win.len_x) {
        textured_quad(cap_u_outer, cap_u_inner, 0, cap, top, 0);
        textured_quad(middle_u_left, middle_u_right, cap, win.len_x - cap, top, 0);
        textured_quad(cap_u_inner, cap_u_outer, win.len_x - cap, win.len_x, top, 0);
    } else {
        const int half = win.len_x / 2;
        textured_quad(cap_u_outer, cap_u_inner, 0, half, top, 0);
        textured_quad(middle_u_left, middle_u_right, half, half + 1, top, 0);
        textured_quad(cap_u_inner, cap_u_outer, half + 1, win.len_x, top, 0);
    }
    glEnd();
    glDisable(GL_ALPHA_TEST);
    if (win.flags & WINDOW_SHOW_NAME)
        draw_name(win);
}

// The corners go round in order, so the same four vertices serve as a filled GL_QUADS and as a
// GL_LINE_LOOP outline.
void rectangle(GLenum mode, int x0, int y0, int x1, int y1)
{
    glBegin(mode);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

// Draws untextured and turns texturing back on at the end, which the text and handlers that follow
// start from. The background goes first so that the border, resize grip and close box stay visible
// on it.
void draw_background_and_border(window_info &win)
{
    glDisable(GL_TEXTURE_2D);
    if (win.flags & WINDOW_USE_BACKGROUND) {
        // Both conditions are needed to skip blending: a window without WINDOW_SWITCHABLE_OPAQUE
        // is blended even if its opaque field is set.
        const bool blend = !(win.opaque && (win.flags & WINDOW_SWITCHABLE_OPAQUE));
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_SRC_ALPHA);   // (0, 0, 0, 0.4) leaves 40 % of what lies behind
        }
        glColor4fv(win.back_color);
        rectangle(GL_QUADS, 0, 0, win.len_x, win.len_y);
        if (blend)
            glDisable(GL_BLEND);
    }
    if (win.flags & WINDOW_USE_BORDER) {
        if (use_alpha_border && (win.flags & WINDOW_ALPHA_BORDER)) {
            draw_window_alphaborder(&win);
        } else {
            glColor3fv(win.border_color);
            rectangle(GL_LINE_LOOP, 0, 0, win.len_x, win.len_y);
        }
    }
    const int b = win.box_size;
    if (win.flags & WINDOW_RESIZEABLE) {
        glColor3fv(win.border_color);
        glBegin(GL_LINES);
        // Four diagonals across the bottom right corner mark the resize grip: a box_size of 20
        // puts them 5, 10, 15 and 20 pixels from the corner.
        for (int k : {b / 4, b / 2, 3 * b / 4, b}) {
            glVertex2i(win.len_x - k, win.len_y);
            glVertex2i(win.len_x, win.len_y - k);
        }
        glEnd();
    }
    if (win.flags & WINDOW_CLOSE_BOX) {
        glColor3fv(win.border_color);
        glBegin(GL_LINE_STRIP);
        // Only the left and bottom sides of the box are drawn, as its other two sides lie on the
        // window's own edges.
        glVertex2i(win.len_x, b);
        glVertex2i(win.len_x - b, b);
        glVertex2i(win.len_x - b, 0);
        glEnd();
        glLineWidth(1.0f);
        // With a box_size of 20 the cross is centred 10 pixels in from the right and top edges,
        // and its size argument is 10 - 3 = 7, which keeps it clear of the box lines.
        draw_cross(win.len_x - b / 2, b / 2, b / 2 - b / 6, 1);
    }
    glEnable(GL_TEXTURE_2D);
}

// Called for each window as it is drawn, before draw_window sets its own translation, so it pushes
// one itself. Windows drawn later run later, so the top-most one under the pointer has the last
// word on the cursor.
void mouse_over(window_info &win)
{
    if (mouse_in_window(win.window_id, mouse_x, mouse_y) != 1)
        return;
    const int scroll = get_window_scroll_pos(win.window_id);
    const int mx = mouse_x - win.cur_x, my = mouse_y - win.cur_y + scroll;
    glPushMatrix();
    glTranslatef(static_cast<float>(win.cur_x), static_cast<float>(win.cur_y - scroll), 0.0f);
    // Every enabled widget under the pointer is told, not just the first. The next link is read
    // after the callback, so a mouse-over callback must leave its widget in existence.
    for (wl *w = win.widgetlist; w != nullptr; w = w->next)
        if (!(w->flags & WIDGET_DISABLED) && under(*w, mx, my))
            widget_handle_mouseover(w, mx, my);
    // A handler that returns nonzero keeps the cursor as it is; no handler, or a return of 0,
    // gives the arrow.
    if (win.mouseover_handler == nullptr || win.mouseover_handler(&win, mx, my) == 0)
        qdwin_mouse = arrow_cursor;
    glPopMatrix();
}

// Keeps part of the title bar within reach of the mouse. On a screen 800 wide, cur_x 781 is moved
// back to 780, so 20 columns remain; a window 200 wide at cur_x -181 is moved to -180, again
// leaving 20.
void keep_on_screen(window_info &win)
{
    if (!(win.flags & WINDOW_TITLE_BAR))
        return;
    const int id = win.window_id, screen_w = window_width, screen_h = window_height;
    if (win.cur_x + 19 >= screen_w)
        move_window(id, win.pos_id, win.pos_loc, screen_w - 20, win.cur_y);
    if (win.cur_y + 9 >= screen_h)
        move_window(id, win.pos_id, win.pos_loc, win.cur_x, screen_h - 10);
    if (win.cur_x + win.len_x <= 19)
        move_window(id, win.pos_id, win.pos_loc, 20 - win.len_x, win.cur_y);
    // Tested last, so the top limit wins over the others: the bar above cur_y must fit entirely
    // below the screen's top edge.
    if (win.cur_y < win.title_height)
        move_window(id, win.pos_id, win.pos_loc, win.cur_x, win.title_height);
}

// List order is drawing order, so later widgets cover earlier ones. A widget's type draws first
// and its OnDraw paints over that; neither may destroy the widget, since its next link is read
// afterwards.
void draw_widgets(window_info &win)
{
    for (wl *w = win.widgetlist; w != nullptr; w = w->next) {
        if (w->flags & (WIDGET_INVISIBLE | WIDGET_DISABLED))
            continue;
        if (w->type != nullptr && w->type->draw != nullptr)
            w->type->draw(w);
        if (w->OnDraw.set())
            w->OnDraw(w, w->args);
    }
}

// The level walk: every window in use whose order equals each level, in slot order.
template <typename Visit> void walk_levels(int level, int (*next)(int), Visit visit)
{
    // Orders -1, -1 and -3 are walked as level -1 with two visits, then -3, then INT_MIN, which
    // ends the loop. Orders are read again at each step, so a change made by a visit affects the
    // rest of the walk.
    for (; level != INT_MIN && level != INT_MAX; level = next(level))
        for (int i = 0; i < windows_list.num_windows; ++i)
            if (in_use(i) && slot(i).order == level)
                visit(slot(i));
}

// Finds the largest order strictly below the given level, which makes each step of the walk go
// further from zero; INT_MIN means none is left.
int next_root_level(int level)
{
    int best = INT_MIN;
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (in_use(i) && slot(i).order < level && slot(i).order > best)
            best = slot(i).order;
    return best;
}

// The mirror of next_root_level: the smallest order strictly above the level, or INT_MAX when none
// is left.
int next_ordinary_level(int level)
{
    int best = INT_MAX;
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (in_use(i) && slot(i).order > level && slot(i).order < best)
            best = slot(i).order;
    return best;
}

} // namespace

void display_windows(int level)
{
    // Event dispatch reads this value too: at 0 or below, the ordinary windows are neither drawn
    // here nor offered events.
    windows_list.display_level = level;
    glColor3f(1.0f, 1.0f, 1.0f);
    // Starting from 0 with strict comparisons in both walks means that a window of order 0 is
    // drawn by neither.
    walk_levels(next_root_level(0), next_root_level, [](window_info &win) {
        if (win.displayed)
            draw_window(&win);
    });
    // Reset before the ordinary windows are drawn, so an id from the previous frame cannot survive
    // when no such window is shown now.
    top_SWITCHABLE_OPAQUE_window_drawn = -1;
    if (level > 0) {
        if (opaque_window_backgrounds != last_opaque_window_backgrounds)
            for (int i = 0; i < windows_list.num_windows; ++i)
                if (in_use(i) && (slot(i).flags & WINDOW_SWITCHABLE_OPAQUE))
                    slot(i).opaque = opaque_window_backgrounds;
        walk_levels(next_ordinary_level(0), next_ordinary_level, [](window_info &win) {
            if (!win.displayed)
                return;
            draw_window(&win);
            if (win.flags & WINDOW_SWITCHABLE_OPAQUE)
                top_SWITCHABLE_OPAQUE_window_drawn = win.window_id;
        });
    }
    last_opaque_window_backgrounds = opaque_window_backgrounds;
}

namespace {

constexpr GLuint window_stencil_bit = 0x80;   // below it the water's and the shadows' values

// The ordinary windows shown now, as the rectangles they cover (y from the top).
struct covered_rect {
    int x0, y0, x1, y1;
};
// A window at (100, 50) of 200 by 150 with a title bar of 16 gives 100, 34 to 301, 201. The extra
// pixel at the right and bottom covers the border line, which is drawn at len_x and len_y.
std::vector<covered_rect> shown_window_rects()
{
    std::vector<covered_rect> rects;
    for (int i = 0; i < windows_list.num_windows; ++i) {
        if (!in_use(i) || slot(i).order <= 0 || !slot(i).displayed)
            continue;
        const window_info &w = slot(i);
        const int top = (w.flags & WINDOW_TITLE_BAR) ? w.title_height : 0;
        rects.push_back({w.cur_x, w.cur_y - top, w.cur_x + w.len_x + 1, w.cur_y + w.len_y + 1});
    }
    return rects;
}

// Kept from constructor to destructor so that exactly the marked pixels are cleared, even if
// windows move in between. There is one list, so only one masking kept_out_of_windows may be alive
// at a time.
std::vector<covered_rect> masked_rects;   // the windows kept out now; main thread only

// The stencil bit set (or cleared) in the rectangles, in window pixels, with nothing drawn and the depth
// left alone.
void stencil_rects(const std::vector<covered_rect> &rects, bool set)
{
    // The viewport is saved by hand because the attribute push below does not include it. The
    // caller must already have the stencil test on and the stencil mask set to the one bit.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, window_width, window_height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // With the full-window viewport, one unit is one pixel and y grows downwards, which matches
    // the rectangles.
    glOrtho(0.0, window_width, window_height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_ALWAYS, window_stencil_bit, window_stencil_bit);
    const GLenum op = set ? GL_REPLACE : GL_ZERO;
    // The same operation for all three outcomes writes the pixel whatever the tests say. The
    // stencil mask limits the write to window_stencil_bit; the function and operation stay
    // changed, so the caller sets its own afterwards.
    glStencilOp(op, op, op);
    glBegin(GL_QUADS);
    for (const covered_rect &r : rects) {
        glVertex2i(r.x0, r.y0);
        glVertex2i(r.x0, r.y1);
        glVertex2i(r.x1, r.y1);
        glVertex2i(r.x1, r.y0);
    }
    glEnd();
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace

// Marks the shown ordinary windows in the stencil buffer, then lets drawing pass only outside them
// until the object is destroyed. Without a stencil buffer, a program window or a shown window it
// changes no GL state.
kept_out_of_windows::kept_out_of_windows()
{
    if (!have_stencil || qd_gl_window == nullptr)
        return;
    masked_rects = shown_window_rects();
    if (masked_rects.empty())
        return;
    masked_ = true;
    // Saves the stencil test, function, operations and mask. The destructor pops them, so
    // attribute pushes made during the object's life must be popped before it ends.
    glPushAttrib(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(window_stencil_bit);
    stencil_rects(masked_rects, true);
    // Compares only the window bit: a marked pixel holds 0x80, equals the reference and is
    // rejected. The lower bits play no part.
    glStencilFunc(GL_NOTEQUAL, window_stencil_bit, window_stencil_bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Only the rectangles are cleared: a clear of one bit of the whole buffer reads and writes every pixel.
kept_out_of_windows::~kept_out_of_windows()
{
    // Without this test the pop would take an attribute push that belongs to someone else.
    if (!masked_)
        return;
    // Must come before the pop, because the clearing needs the stencil test and mask that the
    // constructor set.
    stencil_rects(masked_rects, false);
    glPopAttrib();
}

// Returns -1 for an id not in use, 0 for a hidden window, otherwise what draw_window returns.
int display_window(int win_id)
{
    window_info *win = window_from_id(win_id);
    if (win == nullptr)
        return -1;
    return win->displayed ? draw_window(win) : 0;
}

// Returns -1 for a null window or a negative id, 0 when hidden, otherwise the display handler's
// result, or 1 without a handler.
int draw_window(window_info *win)
{
    if (win == nullptr || win->window_id < 0)
        return -1;
    if (!win->displayed)
        return 0;
    mouse_over(*win);
    // Has to run before the translation below, which uses the position it may correct.
    keep_on_screen(*win);

    glPushMatrix();
    glTranslatef(static_cast<float>(win->cur_x), static_cast<float>(win->cur_y), 0.0f);
    draw_title_bar(*win);
    draw_background_and_border(*win);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Runs before the scissor and the scroll shift, so it can draw outside the content area and
    // does not move with the content.
    if (win->pre_display_handler != nullptr)
        win->pre_display_handler(win);

    const bool scrolls = (win->flags & WINDOW_SCROLLABLE) != 0;
    if (scrolls) {
        const int scroll = get_window_scroll_pos(win->window_id);
        const auto bar_id = static_cast<uint32_t>(win->scroll_id);
        const int bar_width = widget_get_width(win->window_id, bar_id);
        if (bar_width >= 0) {
            // The scrollbar is a widget and would scroll away with the content, so it is moved
            // down by the scroll amount. With scroll 50, no offset and a close box of 20 it sits
            // at 70 and appears at 70 - 50 = 20.
            const int y = scroll + win->scroll_yoffset + ((win->flags & WINDOW_CLOSE_BOX) ? win->box_size : 0);
            widget_move(win->window_id, bar_id, static_cast<uint16_t>(std::max(0, win->len_x - bar_width)),
                        static_cast<uint16_t>(std::max(0, y)));
        }
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom: a screen 600 high, cur_y 100 and len_y 200 give
        // a lower edge of 300. The extra pixel keeps the border line inside.
        glScissor(win->cur_x, window_height - win->cur_y - win->len_y, win->len_x + 1, win->len_y + 1);
        glTranslatef(0.0f, static_cast<float>(-scroll), 0.0f);
    }
    // The handler draws the content first, so the widgets lie on top of it; both are clipped when
    // the window scrolls.
    const int result = win->display_handler != nullptr ? win->display_handler(win) : 1;
    draw_widgets(*win);
    if (scrolls)
        glDisable(GL_SCISSOR_TEST);
    // Clipping is off by now, but the scroll shift holds until the matrix is popped.
    if (win->post_display_handler != nullptr)
        win->post_display_handler(win);
    glPopMatrix();
    return result;
}

// Fills the rectangle with a vertical gradient. Schemes 1 and 2 select rows 0 and 1 of the fixed
// colours; any other value keeps the interface colours, inverted at the top and plain at the
// bottom.
void draw_highlight(int x, int y, int width, int height, int scheme)
{
    const float fixed[2][2][3] = {
        {{0.11f, 0.11f, 0.11f}, {0.33f, 0.42f, 0.70f}},
        {{0.05f, 0.10f, 0.07f}, {0.40f, 0.70f, 0.50f}},
    };
    float top[3] = {gui_invert_color.r, gui_invert_color.g, gui_invert_color.b};
    float bottom[3] = {gui_color.r, gui_color.g, gui_color.b};
    if (scheme == 1 || scheme == 2) {
        std::copy(fixed[scheme - 1][0], fixed[scheme - 1][0] + 3, top);
        std::copy(fixed[scheme - 1][1], fixed[scheme - 1][1] + 3, bottom);
    }
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor3fv(top);
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glColor3fv(bottom);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
