// The simple kinds: one-line labels, textured images, check boxes bound to an int, round and square
// text buttons; the rounded-button outline other panels draw too, the double-click guard and the cross of
// close boxes.
#include "ui/widgets.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/misc.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>
#include <cstring>
#include <memory>

namespace {

// Builds small widgets on top of the general window code: an add function checks the window, fills
// a heap-allocated data block and hands it to widget_add with one of the callback tables below.
// The callbacks then get their block back from widget_info. Setters look a widget up by its id and
// change the block in place, so a later draw picks the change up. Drawing is immediate-mode
// OpenGL; plain lines and fills switch texturing off and then on again for whatever is drawn next.
// The functions at the end work without a widget and leave any state to their caller.
constexpr uint32_t double_click_ms = 499;
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;
constexpr int arc_step = 10;

const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

// The cast is unchecked, so Data must be the type that the add function of this kind allocated.
// The setters below apply it to whatever widget the id finds; the id has to belong to a widget of
// the matching kind.
template <typename Data> Data *data_of(const wl *w) { return static_cast<Data *>(w->widget_info); }

// The unique_ptr takes the block back and deletes it on return. Clearing widget_info keeps the
// widget from pointing at freed memory.
template <typename Data> int free_data(wl *w)
{
    std::unique_ptr<Data> owned(data_of<Data>(w));
    w->widget_info = nullptr;
    return 1;
}

// The text must not be null, since strlen reads it; callers pass a widget's own buffer or swap a
// null for an empty string first.
int text_width(const char *text, font_cat cat, float size)
{
    return get_buf_width_zoom(bytes(text), std::strlen(text), cat, size);
}

// Adding 0.5 before the cast rounds to the nearest pixel: 30 at size 0.75 is 22.5 and gives 23,
// where a bare cast would give 22.
int padding(float factor, float size) { return static_cast<int>(factor * size + 0.5f); }

void outline(const wl *w)
{
    glBegin(GL_LINE_LOOP);
    glVertex2i(w->pos_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y);
    glVertex2i(w->pos_x + w->len_x, w->pos_y + w->len_y);
    glVertex2i(w->pos_x, w->pos_y + w->len_y);
    glEnd();
}

// A red of exactly -1 marks a colour that is not set; the GL colour already in force is then kept.
void use_colour_unless_unset(const wl *w)
{
    if (w->r != -1.0f)
        glColor3f(w->r, w->g, w->b);
}

// Label.
int label_draw(wl *w)
{
    const label_data *data = data_of<label_data>(w);
    use_colour_unless_unset(w);
    draw_text(w->pos_x, w->pos_y, bytes(data->text), std::strlen(data->text), w->font_cat, TDO_MAX_WIDTH,
              window_width, TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(w->size), TDO_END);
    return 1;
}

// A dimension of zero or less is measured instead: (0, 0) fits the box to the present text and
// font, while (120, 0) fixes the width and still takes the height from the font.
int label_resize(wl *w, int width, int height)
{
    const label_data *data = data_of<label_data>(w);
    w->len_x = static_cast<uint16_t>(width > 0 ? width : text_width(data->text, w->font_cat, w->size));
    w->len_y = static_cast<uint16_t>(height > 0 ? height : get_line_height(w->font_cat, w->size));
    return 1;
}

// Image.
int image_draw(wl *w)
{
    const image_widget_data *data = data_of<image_widget_data>(w);
    bind_texture(static_cast<texture_handle>(data->id));
    glColor3f(w->r, w->g, w->b);
    // A cutoff of -1, which image_add passes, means no alpha test. With 0.1, fragments whose alpha
    // is 0.1 or less are dropped, and the test is switched off again after the quad so that it
    // does not reach later drawing.
    const bool alpha_test = data->alpha > -1.0f;
    if (alpha_test) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, data->alpha);
    }
    const int x0 = w->pos_x, y0 = w->pos_y;
    // The zoom is applied here and not to the stored box: a len_x of 32 at size 1.5 with pos_x 10
    // puts the right edge at 58.
    const int x1 = static_cast<int>(w->len_x * w->size + w->pos_x);
    const int y1 = static_cast<int>(w->len_y * w->size + w->pos_y);
    glBegin(GL_QUADS);
    glTexCoord2f(data->u_start, data->v_end);
    glVertex2i(x0, y1);
    glTexCoord2f(data->u_start, data->v_start);
    glVertex2i(x0, y0);
    glTexCoord2f(data->u_end, data->v_start);
    glVertex2i(x1, y0);
    glTexCoord2f(data->u_end, data->v_end);
    glVertex2i(x1, y1);
    glEnd();
    if (alpha_test)
        glDisable(GL_ALPHA_TEST);
    return 1;
}

// Check box.
int checkbox_draw(wl *w)
{
    const checkbox_data *data = data_of<checkbox_data>(w);
    glDisable(GL_TEXTURE_2D);
    use_colour_unless_unset(w);
    // The state is read through the pointer at each draw, so a caller that changes its own int
    // needs no call to update the box.
    if (*data->checked) {
        glBegin(GL_QUADS);
        glVertex2i(w->pos_x, w->pos_y);
        glVertex2i(w->pos_x + w->len_x, w->pos_y);
        glVertex2i(w->pos_x + w->len_x, w->pos_y + w->len_y);
        glVertex2i(w->pos_x, w->pos_y + w->len_y);
        glEnd();
    } else {
        outline(w);
    }
    glEnable(GL_TEXTURE_2D);
    return 1;
}

// Events without a mouse button, such as the wheel, return 0 and change nothing. Any nonzero state
// counts as checked, so 5 turns into 0, and 0 into 1.
int checkbox_click(wl *w, int, int, uint32_t flags)
{
    if (!(flags & any_button))
        return 0;
    int *state = data_of<checkbox_data>(w)->checked;
    *state = *state ? 0 : 1;
    play_ui_sound("Button Click");
    return 1;
}

// Buttons.
int button_font_change(wl *w, font_cat)
{
    button_data *data = data_of<button_data>(w);
    // A stored width or height of 0 means that the button follows its text and zoom; other values
    // are fixed. At size 1 a text 70 pixels wide gives 70 + 30 = 100, and the height becomes 30,
    // twice the corner radius of 15 that draw_smooth_button uses for one line.
    const int width = data->width != 0 ? data->width : text_width(data->text, w->font_cat, w->size) + padding(30, w->size);
    const int height = data->height != 0 ? data->height : padding(30, w->size);
    // The offset depends on text, font and zoom, so it is worked out again here and kept in the
    // block, where the draw callbacks only subtract it.
    if (w->flags & BUTTON_VCENTER_CONTENT)
        data->center_offset = get_center_offset(bytes(data->text), std::strlen(data->text), w->font_cat, w->size);
    return widget_resize_record(w, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}

int round_button_draw(wl *w)
{
    const button_data *data = data_of<button_data>(w);
    // The straight part between the rounded ends. Each end takes 15 * size, so a box 130 wide at
    // size 1 leaves 100, which also limits the width of the text.
    const int inner = static_cast<int>(w->len_x - 30 * w->size);
    // A null text makes this draw the shape alone. The text follows separately because it has to
    // be shifted by center_offset, for which draw_smooth_button has no parameter.
    draw_smooth_button(nullptr, w->font_cat, w->size, w->pos_x, w->pos_y, inner, 1, w->r, w->g, w->b,
                       (w->flags & BUTTON_ACTIVE) ? 1 : 0, gui_invert_color.r, gui_invert_color.g,
                       gui_invert_color.b, 0.0f);
    draw_text(w->pos_x + w->len_x / 2, w->pos_y + w->len_y / 2 - data->center_offset, bytes(data->text),
              std::strlen(data->text), w->font_cat, TDO_MAX_WIDTH, inner, TDO_ALIGNMENT, 1, TDO_VERTICAL_ALIGNMENT, 3,
              TDO_ZOOM, static_cast<double>(w->size), TDO_SHRINK_TO_FIT, 1, TDO_END);
    return 1;
}

int square_button_draw(wl *w)
{
    const button_data *data = data_of<button_data>(w);
    glDisable(GL_TEXTURE_2D);
    use_colour_unless_unset(w);
    outline(w);
    glEnable(GL_TEXTURE_2D);
    draw_text(w->pos_x + w->len_x / 2, w->pos_y + w->len_y / 2 - data->center_offset, bytes(data->text),
              std::strlen(data->text), w->font_cat, TDO_ALIGNMENT, 1, TDO_VERTICAL_ALIGNMENT, 3, TDO_ZOOM,
              static_cast<double>(w->size), TDO_END);
    return 1;
}

// Call this between glBegin and glEnd. The first arc runs from 90 to 270 degrees and the second
// from -90, the same direction as 270, to 90, so the points form one continuous run. The primitive
// in use joins the arcs, which gives the two straight sides.
void two_half_circles(int x, int y, int width, int radius)
{
    draw_circle_ext(x, y, radius, arc_step, 90, 270);
    draw_circle_ext(x + width, y, radius, arc_step, -90, 90);
}

} // namespace

// The entries are positional and must follow the member order of widget_type; a null leaves that
// callback out. The type given to free_data has to match the block that the add function
// allocates.
const widget_type label_type = {nullptr, label_draw, nullptr, nullptr, nullptr, label_resize,
                                nullptr, free_data<label_data>, nullptr, nullptr, nullptr, nullptr};
const widget_type image_type = {nullptr, image_draw, nullptr, nullptr, nullptr, nullptr,
                                nullptr, free_data<image_widget_data>, nullptr, nullptr, nullptr, nullptr};
const widget_type checkbox_type = {nullptr, checkbox_draw, checkbox_click, nullptr, nullptr, nullptr,
                                   nullptr, free_data<checkbox_data>, nullptr, nullptr, nullptr, nullptr};
// The two button tables differ in their draw callback alone, so the shape is settled at creation
// by the choice of table.
const widget_type round_button_type = {nullptr, round_button_draw, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, free_data<button_data>, nullptr, button_font_change, nullptr, nullptr};
const widget_type square_button_type = {nullptr, square_button_draw, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, free_data<button_data>, nullptr, button_font_change, nullptr, nullptr};

uint32_t label_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                            uint32_t flags, float size, const char *text)
{
    const window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return 0;
    // The unique_ptr owns the block until release() passes it on with the widget; free_data
    // deletes it later.
    auto data = std::make_unique<label_data>();
    safe_strncpy(data->text, text != nullptr ? text : "", sizeof(data->text));
    // There is no widget to ask yet, so the window's font category is used. The copy is measured
    // and not the argument, because the copy is what gets drawn and the argument may be null.
    const int width = text_width(data->text, win->font_category, size);
    const int height = get_line_height(win->font_category, size);
    return widget_add(window_id, widget_id, OnInit, x, y, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                      flags, size, &label_type, data.release(), nullptr);
}

uint32_t label_add(int window_id, widget_init_handler OnInit, const char *text, uint16_t x, uint16_t y)
{
    return label_add_extended(window_id, next_widget_id(), OnInit, x, y, 0, 1.0f, text);
}

// The text is copied, so the caller's string need not outlive the call; a null empties the label.
// Returns 0 if the widget is not found.
int label_set_text(int window_id, uint32_t widget_id, const char *text)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    label_data *data = data_of<label_data>(w);
    safe_strncpy(data->text, text != nullptr ? text : "", sizeof(data->text));
    return 1;
}

// The v coordinates are stored negated: a range from 0.25 to 0.5 is kept as -0.25 to -0.5.
// image_draw uses them as stored, so any code that writes them must flip the sign too, as
// image_set_uv does.
uint32_t image_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, uint32_t flags, float size, int texture_id, float u_start,
                            float v_start, float u_end, float v_end, float alpha)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    auto data = std::make_unique<image_widget_data>();
    *data = {u_start, -v_start, u_end, -v_end, alpha, texture_id};
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &image_type, data.release(),
                      nullptr);
}

uint32_t image_add(int window_id, widget_init_handler OnInit, int texture_id, uint16_t x, uint16_t y, uint16_t width,
                   uint16_t height, float u_start, float v_start, float u_end, float v_end)
{
    return image_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, 0, 1.0f, texture_id, u_start,
                              v_start, u_end, v_end, -1.0f);
}

// Takes v in the same sense as the add functions and negates it in the same way. Texture, alpha
// cutoff and box stay as they were.
int image_set_uv(int window_id, uint32_t widget_id, float u_start, float v_start, float u_end, float v_end)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    image_widget_data *data = data_of<image_widget_data>(w);
    data->u_start = u_start;
    data->v_start = -v_start;
    data->u_end = u_end;
    data->v_end = -v_end;
    return 1;
}

// An int passed in checked must outlive the box, because drawing and clicking go through the
// pointer and no copy is kept.
uint32_t checkbox_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                               uint16_t width, uint16_t height, uint32_t flags, float size, int *checked)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    // own_state lies inside the heap block, so its address stays good after release(). Copying the
    // block elsewhere would leave checked pointing into the old one.
    auto data = std::make_unique<checkbox_data>();
    data->own_state = 0;
    // Without an int of the caller's the box keeps its state itself, freed with the box.
    data->checked = checked != nullptr ? checked : &data->own_state;
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, &checkbox_type, data.release(),
                      nullptr);
}

uint32_t checkbox_add(int window_id, widget_init_handler, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                      int *checked)
{
    return checkbox_add_extended(window_id, next_widget_id(), nullptr, x, y, width, height, 0, 1.0f, checked);
}

// Gives -1 for a widget that is not found, which sets it apart from an unchecked box.
int checkbox_get_checked(int window_id, uint32_t widget_id)
{
    const wl *w = widget_find(window_id, widget_id);
    return w != nullptr ? *data_of<checkbox_data>(w)->checked : -1;
}

// The value is stored as given, not reduced to 0 or 1, and checkbox_get_checked hands the same
// number back.
int checkbox_set_checked(int window_id, uint32_t widget_id, int value)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    *data_of<checkbox_data>(w)->checked = value;
    return 1;
}

uint32_t button_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                             uint16_t width, uint16_t height, uint32_t flags, float size, const char *text)
{
    const window_info *win = window_from_id(window_id);
    if (win == nullptr)
        return 0;
    auto data = std::make_unique<button_data>();
    safe_strncpy(data->text, text != nullptr ? text : "", sizeof(data->text));
    // The requested sizes are stored before zeros are replaced below. A kept 0 is what tells
    // button_font_change to measure again; storing the computed width would fix it for good.
    data->width = width;
    data->height = height;
    data->center_offset = 0;
    const font_cat cat = win->font_category;
    if (flags & BUTTON_VCENTER_CONTENT)
        data->center_offset = get_center_offset(bytes(data->text), std::strlen(data->text), cat, size);
    if (width == 0)
        width = static_cast<uint16_t>(text_width(data->text, cat, size) + padding(30, size));
    // With a line height of 18 at size 1 an automatic height comes to 18 + 12 = 30.
    if (height == 0)
        height = static_cast<uint16_t>(get_line_height(cat, size) + padding(12, size));
    const widget_type *type = (flags & BUTTON_SQUARE) ? &square_button_type : &round_button_type;
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, flags, size, type, data.release(), nullptr);
}

uint32_t button_add(int window_id, widget_init_handler, const char *text, uint16_t x, uint16_t y)
{
    return button_add_extended(window_id, next_widget_id(), nullptr, x, y, 0, 0, 0, 1.0f, text);
}

// A zero leaves the stored width or height alone, so a button that fits itself to its text goes on
// doing so. The new zoom must be written before button_font_change runs, since that reads it from
// the widget.
int button_resize(int window_id, uint32_t widget_id, uint16_t width, uint16_t height, float size)
{
    wl *w = widget_find(window_id, widget_id);
    if (w == nullptr)
        return 0;
    button_data *data = data_of<button_data>(w);
    if (width != 0)
        data->width = width;
    if (height != 0)
        data->height = height;
    w->size = size;
    return button_font_change(w, w->font_cat);
}

// The same sum as for a button added with width 0, so a layout can be planned before the button
// exists.
int calc_button_width(const char *text, font_cat cat, float size)
{
    return text_width(text != nullptr ? text : "", cat, size) + padding(30, size);
}

int safe_button_click(uint32_t *last_click)
{
    if (last_click == nullptr)
        return 0;
    const uint32_t now = ui_ticks();
    // With the guard off each click counts at once; the time is still recorded for the next call.
    if (disable_double_click) {
        *last_click = now;
        return 1;
    }
    // Unsigned subtraction stays right when the tick counter wraps. After a click at 1000, one at
    // 1499 is confirmed and one at 1500 is not. The time is stored in both cases, so a late click
    // becomes the first of a new pair.
    const int confirmed = now - *last_click <= double_click_ms ? 1 : 0;
    *last_click = now;
    return confirmed;
}

void draw_smooth_button(const char *text, font_cat cat, float size, int x, int y, int width, int lines, float r,
                        float g, float b, int highlight, float hr, float hg, float hb, float ha)
{
    // The height follows from the number of lines: the radius is 15 for one line at size 1 and 30
    // for two.
    const int radius = static_cast<int>(lines * 15 * size);
    glDisable(GL_TEXTURE_2D);
    // A negative red keeps the colour already in force.
    if (r >= 0.0f)
        glColor3f(r, g, b);
    glBegin(GL_LINE_LOOP);
    two_half_circles(x, y, width, radius);
    glEnd();
    if (highlight) {
        if (hr >= 0.0f)
            glColor4f(hr, hg, hb, ha);
        glBegin(GL_POLYGON);
        // One pixel in with a radius one smaller leaves the centres in place, as x + 1 + radius -
        // 1 is x + radius, so the fill stays inside the outline.
        two_half_circles(x + 1, y + 1, width, radius - 1);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        // The fill changed the current colour; it is put back before the text is drawn.
        if (r >= 0.0f)
            glColor3f(r, g, b);
    } else {
        glEnable(GL_TEXTURE_2D);
    }
    // The text is anchored at the middle of the whole shape: with x 10, radius 15 and width 100
    // that is 75, halfway along a shape 130 wide.
    if (text != nullptr)
        draw_text(x + radius + width / 2, y + radius, bytes(text), std::strlen(text), cat, TDO_MAX_WIDTH, width,
                  TDO_ALIGNMENT, 1, TDO_VERTICAL_ALIGNMENT, 3, TDO_ZOOM, static_cast<double>(size), TDO_SHRINK_TO_FIT,
                  1, TDO_END);
}

// Two crossing bars around the centre (x, y), reaching h to each side. With centre 0, h 5 and t 2
// the first quad has the corners (-5,-3), (-3,-5), (5,3) and (3,5), a diagonal bar with its ends
// cut off; the second is its mirror image. Colour and texturing are left to the caller.
void draw_cross(int x, int y, int h, int t)
{
    glBegin(GL_QUADS);
    glVertex2i(x - h, y - h + t);
    glVertex2i(x - h + t, y - h);
    glVertex2i(x + h, y + h - t);
    glVertex2i(x + h - t, y + h);
    glVertex2i(x + h, y - h + t);
    glVertex2i(x + h - t, y - h);
    glVertex2i(x - h, y + h - t);
    glVertex2i(x - h + t, y + h);
    glEnd();
}

// width and height are those of one cell. The loops include the last index to draw the closing
// edge: 3 columns of 20 give 4 vertical lines, the last at x + 60.
void rendergrid(int columns, int rows, int x, int y, int width, int height)
{
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    for (int c = 0; c <= columns; ++c) {
        glVertex2i(x + c * width, y);
        glVertex2i(x + c * width, y + rows * height);
    }
    for (int r = 0; r <= rows; ++r) {
        glVertex2i(x, y + r * height);
        glVertex2i(x + columns * width, y + r * height);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
