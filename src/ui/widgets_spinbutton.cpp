// Spin buttons: a caller's int or float kept between a minimum and a maximum, typed digit by digit or
// stepped by the arrows at the right end, a drag over them and the wheel.
#include "ui/widgets.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Runs a number field in which a text buffer and the caller's variable follow each other. Typing
// edits the buffer first and stores the number once it is in range; arrows, drag and wheel change
// the variable first and rewrite the buffer. Text below the minimum stays and is drawn red, so
// that a longer number can be typed digit by digit while the variable keeps its last accepted
// value. Text above the maximum is replaced by the maximum. The type field decides whether the
// variable is read as a float or an int, and the callbacks for drawing and input do nothing
// without a variable.
constexpr uint16_t ctrl_or_alt = 0x3c0;
constexpr size_t max_typed = 254;
constexpr uint32_t backspace = 8;

// Null for a missing widget or one of another kind, so the callbacks test the result before they
// use it.
spinbutton_data *data_of(const wl *w)
{
    return w != nullptr && w->type == &spinbutton_type ? static_cast<spinbutton_data *>(w->widget_info) : nullptr;
}

// The arrow column is four of these units wide, 20 pixels at size 1. Drawing and click test both
// build on it and must agree.
int arrow_unit(const wl *w) { return static_cast<int>(5.0f * w->size + 0.5f); }

// These casts trust d.type and need a variable that is not null; both have to be settled before
// the call.
float &as_float(spinbutton_data &d) { return *static_cast<float *>(d.variable); }
int &as_int(spinbutton_data &d) { return *static_cast<int *>(d.variable); }

// Rewriting the buffer after a step makes further typing continue from the new value.
void show_value(spinbutton_data &d)
{
    if (d.type == SPIN_FLOAT)
        safe_snprintf(d.input_buffer, sizeof(d.input_buffer), "%.2f", static_cast<double>(as_float(d)));
    else if (d.type == SPIN_INT)
        safe_snprintf(d.input_buffer, sizeof(d.input_buffer), "%i", as_int(d));
}

// Wide enough that no step of a caller's limits overflows an int.
void step(spinbutton_data &d, bool up)
{
    if (d.type == SPIN_FLOAT) {
        float &v = as_float(d);
        // A float step stops at the limit: 9.9 plus 0.25 with a maximum of 10 gives 10.
        v = up ? std::min(v + d.interval, d.max) : std::max(v - d.interval, d.min);
    } else if (d.type == SPIN_INT) {
        int &v = as_int(d);
        const double next = static_cast<double>(v) + (up ? 1.0 : -1.0) * static_cast<double>(d.interval);
        // An int step that would pass the limit is dropped, not shortened: 9 plus 2 with a maximum
        // of 10 stays 9.
        if (up ? next <= static_cast<double>(d.max) : next >= static_cast<double>(d.min))
            v = static_cast<int>(next);
    } else {
        return;
    }
    show_value(d);
}

int spinbutton_click(wl *w, int mx, int my, uint32_t flags)
{
    spinbutton_data *d = data_of(w);
    if (d == nullptr || d->variable == nullptr)
        return 0;
    // The wheel is handled before the position test, so it works over the whole box, and without
    // the click sound.
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        step(*d, (flags & CLICK_WHEEL_UP) != 0);
        return 1;
    }
    // Left of the arrow column the click is not taken. In a box 100 wide at size 1 the arrows
    // begin beyond 80, and the upper half steps up.
    if (mx <= w->len_x - 4 * arrow_unit(w))
        return 0;
    play_ui_sound("Button Click");
    step(*d, my < w->len_y / 2);
    return 1;
}

// Each drag event over the arrows counts as another click and makes another step.
int spinbutton_drag(wl *w, int mx, int my, uint32_t flags, int, int) { return spinbutton_click(w, mx, my, flags); }

// At length 253 the character lands at index 253 and the terminator at 254, so input_buffer needs
// at least 255 bytes. Beyond that, characters are dropped.
void append(spinbutton_data &d, char c)
{
    const size_t length = std::strlen(d.input_buffer);
    if (length < max_typed) {
        d.input_buffer[length] = c;
        d.input_buffer[length + 1] = '\0';
    }
}

void remove_last(spinbutton_data &d)
{
    const size_t length = std::strlen(d.input_buffer);
    if (length > 0)
        d.input_buffer[length - 1] = '\0';
}

// The edit of one typed byte; false for a byte the field does not take.
bool edit_float(spinbutton_data &d, uint32_t key_code, unsigned char c)
{
    // A comma is stored as a point, so one search finds an earlier separator of either kind and a
    // second one is refused.
    if (c == ',' || c == '.') {
        if (std::strchr(d.input_buffer, '.') != nullptr)
            return false;
        append(d, '.');
    } else if (c >= '0' && c <= '9') {
        // After a lone leading 0 further digits are swallowed until a point is typed, which keeps
        // out texts such as 05. The key still counts as handled.
        if (!(d.input_buffer[0] == '0' && std::strchr(d.input_buffer, '.') == nullptr))
            append(d, static_cast<char>(c));
    } else if (key_code == backspace) {
        remove_last(d);
    } else {
        return false;
    }
    const float typed = static_cast<float>(std::atof(d.input_buffer));
    // With a maximum of 100, typing 120 stores 100 and shows 100.00. Text under the minimum
    // changes only the buffer: with a minimum of 10 the 2 of 25 is not stored, the full 25 is.
    if (typed > d.max) {
        as_float(d) = d.max;
        safe_snprintf(d.input_buffer, sizeof(d.input_buffer), "%.2f", static_cast<double>(d.max));
    } else if (typed >= d.min) {
        as_float(d) = typed;
    }
    return true;
}

// Takes digits and backspace only; any other byte returns false and leaves text and variable
// alone.
bool edit_int(spinbutton_data &d, uint32_t key_code, unsigned char c)
{
    if (c >= '0' && c <= '9')
        append(d, static_cast<char>(c));
    else if (key_code == backspace)
        remove_last(d);
    else
        return false;
    // atoi of a long run of digits is undefined; the text is read as a wide number and bounded.
    const double typed = std::strtod(d.input_buffer, nullptr);
    if (typed > static_cast<double>(d.max)) {
        as_int(d) = static_cast<int>(d.max);
        safe_snprintf(d.input_buffer, sizeof(d.input_buffer), "%d", static_cast<int>(d.max));
    } else if (typed >= static_cast<double>(d.min)) {
        as_int(d) = static_cast<int>(typed);
    }
    return true;
}

// Keys pressed with ctrl or alt return 0 untouched, so the caller can still use them.
int spinbutton_keypress(wl *w, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    spinbutton_data *d = data_of(w);
    if (d == nullptr || d->variable == nullptr || (key_mod & ctrl_or_alt))
        return 0;
    const auto c = static_cast<unsigned char>(key_unicode & 0xFF);
    if (d->type == SPIN_FLOAT)
        return edit_float(*d, key_code, c) ? 1 : 0;
    if (d->type == SPIN_INT)
        return edit_int(*d, key_code, c) ? 1 : 0;
    return 0;
}

// The value as shown: with as many decimals as were typed (at most 3), a trailing point kept.
void shown_float(spinbutton_data &d, char *out, size_t size)
{
    const char *point = std::strpbrk(d.input_buffer, ".,");
    // The text supplies just the number of decimals, the digits come from the variable: "1.5"
    // leads to the format %.1f, and "2.3456" is shown as 2.346. For "3." the format gives 3 and
    // the point is added back, so it does not vanish while typing.
    const int decimals = point != nullptr ? std::min(3, static_cast<int>(std::strlen(point + 1))) : 0;
    char format[8];
    safe_snprintf(format, sizeof(format), "%%.%if", decimals);
    safe_snprintf(out, size, format, static_cast<double>(as_float(d)));
    if (point != nullptr && decimals == 0)
        safe_strcat(out, ".", size);
}

void draw_arrows(const wl *w)
{
    // x is the left edge of the arrow column, at the same 4 units that spinbutton_click tests.
    const int u = arrow_unit(w), x = w->pos_x + w->len_x - 4 * u, y = w->pos_y, h = w->len_y;
    glDisable(GL_TEXTURE_2D);
    glColor3f(w->r, w->g, w->b);
    glBegin(GL_LINE_LOOP);
    glVertex2i(w->pos_x, y);
    glVertex2i(w->pos_x + w->len_x, y);
    glVertex2i(w->pos_x + w->len_x, y + h);
    glVertex2i(w->pos_x, y + h);
    glEnd();
    glBegin(GL_LINES);
    glVertex2i(x, y);
    glVertex2i(x, y + h);
    glVertex2i(x, y + h / 2);
    glVertex2i(w->pos_x + w->len_x, y + h / 2);
    glEnd();
    glBegin(GL_TRIANGLES);
    // The upper triangle points up and the lower one down. With h 20 the first has its base at y +
    // 7 and its tip at y + 2, the second its base at y + 13 and its tip at y + 18.
    glVertex2i(x + u, y + h / 4 + 2);
    glVertex2i(x + 2 * u, y + 2);
    glVertex2i(x + 3 * u, y + h / 4 + 2);
    glVertex2i(x + u, y + h - h / 4 - 2);
    glVertex2i(x + 2 * u, y + h - 2);
    glVertex2i(x + 3 * u, y + h - h / 4 - 2);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

int spinbutton_draw(wl *w)
{
    spinbutton_data *d = data_of(w);
    if (d == nullptr || d->variable == nullptr)
        return 0;
    char shown[256] = {};
    bool red = false;
    if (d->type == SPIN_FLOAT) {
        red = static_cast<float>(std::atof(d->input_buffer)) < d->min;
        if (!red)
            shown_float(*d, shown, sizeof(shown));
    } else if (d->type == SPIN_INT) {
        const double typed = std::strtod(d->input_buffer, nullptr);
        red = typed < static_cast<double>(d->min);
        if (!red) {
            // For an int the buffer leads: each draw with text in range writes the parsed number
            // back to the caller's variable. The bound by max comes before the cast.
            as_int(*d) = static_cast<int>(std::min(typed, static_cast<double>(d->max)));
            safe_snprintf(shown, sizeof(shown), "%i", as_int(*d));
        }
    }
    // Too small a number is shown as typed, since the variable still holds an older value.
    if (red)
        safe_strncpy(shown, d->input_buffer, sizeof(shown));
    if (red)
        glColor3f(1.0f, 0.0f, 0.0f);
    else
        glColor3f(w->r, w->g, w->b);
    draw_text(w->pos_x + static_cast<int>(2.0f * w->size + 0.5f), w->pos_y + w->len_y / 2,
              reinterpret_cast<const unsigned char *>(shown), std::strlen(shown), w->font_cat, TDO_ZOOM,
              static_cast<double>(w->size), TDO_VERTICAL_ALIGNMENT, 4, TDO_END);
    draw_arrows(w);
    return 1;
}

// data_of must run before widget_info is cleared, as it reads the block from there.
int spinbutton_destroy(wl *w)
{
    std::unique_ptr<spinbutton_data> owned(data_of(w));
    w->widget_info = nullptr;
    return 1;
}

} // namespace

const widget_type spinbutton_type = {
    nullptr, spinbutton_draw, spinbutton_click, spinbutton_drag, nullptr, nullptr,
    spinbutton_keypress, spinbutton_destroy, nullptr, nullptr, nullptr, nullptr,
};

uint32_t spinbutton_add_extended(int window_id, uint32_t widget_id, widget_init_handler OnInit, uint16_t x, uint16_t y,
                                 uint16_t width, uint16_t height, uint8_t data_type, void *data, float min, float max,
                                 float interval, float size)
{
    if (window_from_id(window_id) == nullptr)
        return 0;
    auto d = std::make_unique<spinbutton_data>();
    // The zeroed buffer is an empty string, which is what remains when no variable is given.
    std::memset(d.get(), 0, sizeof(spinbutton_data));
    d->variable = data;
    d->min = min;
    d->max = max;
    d->type = data_type;
    // An int moves by whole steps, so an interval of 2.5 becomes 2.
    d->interval = data_type == SPIN_INT ? std::trunc(interval) : interval;
    // show_value reads type and variable, so both must be set by now.
    if (data != nullptr)
        show_value(*d);
    return widget_add(window_id, widget_id, OnInit, x, y, width, height, 0, size, &spinbutton_type, d.release(),
                      nullptr);
}

uint32_t spinbutton_add(int window_id, widget_init_handler OnInit, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height, uint8_t data_type, void *data, float min, float max, float interval)
{
    return spinbutton_add_extended(window_id, next_widget_id(), OnInit, x, y, width, height, data_type, data, min, max,
                                   interval, 1.0f);
}
