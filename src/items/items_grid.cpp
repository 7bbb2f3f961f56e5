// Item icons and grids, shared by every window that shows items.
#include "items/items.h"
#include "items/storage.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "options/qdconfig.h"
#include "render/shape_batch.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Cells are numbered along rows, 0 to 24. The half-texel offset puts the edges at texel centres:
// cell 7 is column 2, row 1, so u runs from 100.5/256 to 150.5/256 and v from 50.5/256 to
// 100.5/256.
void get_item_uv(int cell, float *u_start, float *v_start, float *u_end, float *v_end)
{
    const float column = static_cast<float>(cell % 5);
    const float row = static_cast<float>(cell / 5);
    *u_start = column * 50.0f / 256.0f + 0.5f / 256.0f;
    *u_end = column * 50.0f / 256.0f + 50.5f / 256.0f;
    *v_start = row * 50.0f / 256.0f + 0.5f / 256.0f;
    *v_end = row * 50.0f / 256.0f + 50.5f / 256.0f;
}

namespace {

// A sheet of -1 means there is nothing to draw; callers test it before using the coordinates.
struct icon_cell {
    int sheet = -1;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The sheet and texture coordinates of an item's image; no sheet for an image outside the loaded sheets.
icon_cell icon_cell_of(int image_id)
{
    icon_cell cell;
    // Negative ids need their own test, because integer division rounds toward zero: -1 / 25 is 0
    // and would pass as the first sheet.
    if (image_id < 0)
        return cell;
    // Image 57 lies on sheet 2, cell 7.
    const int sheet = image_id / 25;
    if (sheet >= ITEMS_TEXT_COUNT || items_text[sheet] == TEXTURE_HANDLE_NONE)
        return cell;
    cell.sheet = sheet;
    get_item_uv(image_id % 25, &cell.u0, &cell.v0, &cell.u1, &cell.v1);
    return cell;
}

// One batch per sheet, created on the first call and shared by add_item_icon, which fills it, and
// draw_item_icons, which draws it.
std::array<quenvar_dovri::ShapeBatch, ITEMS_TEXT_COUNT> &icon_batches()
{
    static std::array<quenvar_dovri::ShapeBatch, ITEMS_TEXT_COUNT> batches;
    return batches;
}

} // namespace

void draw_item(int image_id, int x, int y, int size)
{
    const icon_cell cell = icon_cell_of(image_id);
    if (cell.sheet < 0)
        return;
    const float u0 = cell.u0, v0 = cell.v0, u1 = cell.u1, v1 = cell.v1;
    const int sheet = cell.sheet;
    // The far corner lies at size - 1, so a size of 51 spans 50 units. drag_item relies on this to
    // centre its icon.
    const int x_end = x + size - 1;
    const int y_end = y + size - 1;
    bind_texture(items_text[sheet]);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v1);
    glVertex2i(x, y_end);
    glTexCoord2f(u0, v0);
    glVertex2i(x, y);
    glTexCoord2f(u1, v0);
    glVertex2i(x_end, y);
    glTexCoord2f(u1, v1);
    glVertex2i(x_end, y_end);
    glEnd();
}

// Uses the same corners and vertex order as draw_item, so an icon looks alike whichever way it is
// drawn. Nothing appears until draw_item_icons runs.
void add_item_icon(int image_id, int x, int y, int size)
{
    const icon_cell cell = icon_cell_of(image_id);
    if (cell.sheet < 0)
        return;
    const float u0 = cell.u0, v0 = cell.v0, u1 = cell.u1, v1 = cell.v1;
    const int sheet = cell.sheet;
    const auto left = static_cast<float>(x), top = static_cast<float>(y);
    const auto right = static_cast<float>(x + size - 1), bottom = static_cast<float>(y + size - 1);
    quenvar_dovri::ShapeBatch &batch = icon_batches()[static_cast<size_t>(sheet)];
    batch.textured_vertex(u0, v1, left, bottom);
    batch.textured_vertex(u0, v0, left, top);
    batch.textured_vertex(u1, v0, right, top);
    batch.textured_vertex(u1, v1, right, bottom);
}

// Draws sheet by sheet rather than in the order the icons were added, which saves texture switches
// but gives overlapping icons no dependable order.
void draw_item_icons()
{
    auto &batches = icon_batches();
    for (size_t sheet = 0; sheet < batches.size(); ++sheet) {
        if (batches[sheet].empty())
            continue;
        // A sheet unloaded since its icons were added draws none of them.
        if (items_text[sheet] != TEXTURE_HANDLE_NONE)
            bind_texture(items_text[sheet]);
        else
            batches[sheet] = {};
        batches[sheet].draw_textured_quads();
    }
}

void gray_out(int x, int y, int size)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // This blend multiplies what is already on screen by the colour: 40% of red and 20% of green
    // and blue remain, so a pixel of 200, 200, 200 becomes 80, 40, 40. It must therefore be drawn
    // after the icon.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glColor3f(0.4f, 0.2f, 0.2f);
    glBegin(GL_QUADS);
    glVertex2i(x, y);
    glVertex2i(x + size, y);
    glVertex2i(x + size, y + size);
    glVertex2i(x, y + size);
    glEnd();
    glDisable(GL_BLEND);
    // Texturing and white are restored because icons drawn next are tinted by the current colour.
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}

// Both ends of a cell count as inside and the first match wins. With cells 50 wide, x = 50 belongs
// to column 0 and x = 51 to column 1; row 1, column 2 of a six-column grid gives 8.
int get_mouse_pos_in_grid(int mx, int my, int columns, int rows, int left, int top, int width, int height)
{
    const int x = mx - left;
    const int y = my - top;
    for (int r = 0; r < rows; ++r) {
        if (y < r * height || y > r * height + height)
            continue;
        for (int c = 0; c < columns; ++c)
            if (x >= c * width && x <= c * width + width)
                return r * columns + c;
    }
    return -1;
}

// Besides returning the number, this clears item_dragged and use_item when the slot has become
// empty. Worn items, and single items without a unique id, show no number.
int dragged_item_number(int index)
{
    if (index < 0 || index >= ITEM_NUM_ITEMS)
        return -1;
    const inventory_item &item = item_list[index];
    if (item.quantity <= 0) {
        item_dragged = -1;
        use_item = -1;
        return -1;
    }
    if (index >= ITEM_WEAR_START)
        return -1;
    if (item.stackable)
        return std::min(item_quantity, item.quantity);
    if (item.id == unset_item_uid)
        return -1;
    // Items that do not stack fill one slot each, so the pack is searched for the same image and
    // id. With a chosen quantity of 10 and 3 such items, the number is 3.
    int same = 0;
    for (int s = 0; s < ITEM_WEAR_START; ++s)
        if (item_list[s].quantity > 0 && item_list[s].image_id == item.image_id && item_list[s].id == item.id)
            ++same;
    return std::min(item_quantity, same);
}

void drag_item(int index, int from_storage, int small)
{
    // Storage contents can change during a drag; an entry that is gone or used up ends the carry
    // here, as dragged_item_number does for inventory slots.
    if (from_storage && (storage_entry_pos(index) < 0 || storage_items[index].quantity <= 0)) {
        storage_item_dragged = -1;
        use_item = -1;
        return;
    }
    if (!from_storage && (index < 0 || index >= ITEM_NUM_ITEMS))
        return;
    const int number = from_storage ? std::min(item_quantity, storage_items[index].quantity) : dragged_item_number(index);
    // The call above has already ended the carry for an empty slot, so only the drawing is left to
    // skip.
    if (!from_storage && item_list[index].quantity <= 0)
        return;
    const int image_id = from_storage ? storage_items[index].image_id : item_list[index].image_id;
    const int size = static_cast<int>(get_global_scale() * (use_small_items_window ? 33.0f : 50.0f) + 0.5f);
    const int half = small ? size / 3 : size / 2;
    glColor3f(1.0f, 1.0f, 1.0f);
    // An odd size of 2 * half + 1 centres the icon on the mouse: for size 50, half is 25 and the
    // quad reaches 25 to either side.
    draw_item(image_id, mouse_x - half, mouse_y - half, 2 * half + 1);
    if (small || number < 0)
        return;
    char text[16];
    const int len = safe_snprintf(text, sizeof text, "%d", number);
    const float zoom = get_global_scale() * 0.785f;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const int width = get_buf_width_zoom(bytes, static_cast<size_t>(len), UI_FONT, zoom);
    const int line = get_line_height(UI_FONT, zoom);
    draw_text(mouse_x - width / 2, mouse_y - half - line, bytes, static_cast<size_t>(len), UI_FONT, TDO_MAX_LINES, 1,
              TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

void draw_cooldown_clock(int x, int y, int size, const inventory_item &item, uint32_t now)
{
    // This also keeps the unsigned subtraction below from wrapping when the cooldown is over.
    if (now >= item.cooldown_end)
        return;
    // f is the share still to run, from just above 0 to 1. It is capped for an end further away
    // than the length, and a zero length counts as fully covered instead of being divided by.
    const float f = item.cooldown_length == 0
                        ? 1.0f
                        : std::min(static_cast<float>(item.cooldown_end - now) / static_cast<float>(item.cooldown_length), 1.0f);
    float r = 0.14f, g = 0.35f, b = 0.82f, a = 0.48f;
    if (f < 1.0f) {
        // Makes the colour pulse faster as the cooldown nears its end, since the fourth power
        // changes slowly at first and quickly later. At f = 0.5 it is 0.0625, giving sin(3.75 pi),
        // about -0.71.
        const float k = std::sin(60.0f * static_cast<float>(M_PI) * std::pow(1.0f - f, 4.0f));
        r -= 0.05f * k;
        g -= 0.05f * k;
        b += 0.125f * k;
        a += 0.0667f * k;
    }
    const float cx = static_cast<float>(x) + static_cast<float>(size) / 2.0f;
    const float cy = static_cast<float>(y) + static_cast<float>(size) / 2.0f;
    const float half = static_cast<float>(size) / 2.0f;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(r, g, b, a);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(cx, cy);
    // The edge ray, then the cell's corners clockwise on to 12 o'clock, each point pushed out onto the border.
    const float start = (1.0f - f) * 2.0f * static_cast<float>(M_PI);
    // Angle 0 points up and grows clockwise, as screen y runs downward. Dividing by the larger
    // component pushes the point from the circle onto the square: at 45 degrees it lands on the
    // corner. That component never falls below about 0.7, so the division is sound.
    auto border_point = [&](float angle) {
        const float sx = std::sin(angle), sy = -std::cos(angle);
        const float scale = half / std::max(std::fabs(sx), std::fabs(sy));
        glVertex2f(cx + sx * scale, cy + sy * scale);
    };
    border_point(start);
    // Corners sit at 1/8, 3/8, 5/8 and 7/8 of a turn, and those the edge ray has passed are left
    // out. At f = 0.5 the ray points down, and only the two left corners remain.
    for (float corner = 0.125f; corner < 1.0f; corner += 0.25f) {
        const float angle = corner * 2.0f * static_cast<float>(M_PI);
        if (angle > start)
            border_point(angle);
    }
    // Closes the fan at 12 o'clock, the fixed edge of the covered part.
    border_point(2.0f * static_cast<float>(M_PI));
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}
