/*
 * Draws and runs three views for casting: a sigils grid with a cast row, a list of spells in
 * groups, and a compact form of that list. display_sigils_menu creates the windows hidden and
 * opens the one registered under MW_SPELL; the switcher at the right edge swaps one for another in
 * place. Choosing a spell sets spells.we_have_spell and copies its sigils into spells.on_cast
 * before casting. The scale handlers store the measures that both drawing and hit testing read, so
 * they must run before either. Slot 0 of the quick spells supplies the prepared spell's icon.
 */
#include "character/spell_windows.h"

#include "character/quickspells.h"
#include "character/spell_icons.h"
#include "character/spells.h"
#include "character/stats.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "items/item_info.h"
#include "items/items.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

spell_windows_state spell_windows = {};

namespace {

constexpr uint32_t spell_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                     WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                     WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Click handlers return 0 for input with none of these bits, such as a bare wheel turn.
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;
constexpr uint32_t double_click_ms = 400;
constexpr int mini_cell_key = 10000;   // the mini grid's cells apart from the spells window's
constexpr const char *spells_title = "Spells";
constexpr const char *add_to_quickbar_str = "Click to add the quick spells bar";
constexpr const char *cast_or_add_str = "Left click to cast\nRight click to add the quick spells bar";

spell_windows_state &sw = spell_windows;

// Rounds to the nearest pixel: 33 at scale 1.5 is 49.5 and becomes 50.
int scaled(float k, float scale) { return static_cast<int>(k * scale + 0.5f); }
int line_of(const window_info *win) { return win->default_font_len_y; }
// Checks both the array's size and the number of spells loaded. Negative values such as -1 (none)
// and -2 (pointer on the chosen spell) fail here, so they can be passed without a separate test.
bool spell_ok(int i) { return i >= 0 && i < SPELLS_NO && i < spells.num_spells; }

const auto *bytes_of(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

void text_at(int x, int y, const char *text, float zoom, float r, float g, float b)
{
    draw_text(x, y, bytes_of(text), std::strlen(text), UI_FONT, TDO_ZOOM, static_cast<double>(zoom), TDO_FOREGROUND,
              double(r), double(g), double(b), TDO_END);
}

// Wraps a text into the window's width and draws at most `lines` of it.
void draw_wrapped(const window_info *win, const char *text, int x, int y, int width, int lines)
{
    if (text[0] == '\0')
        return;
    // The wrapped copy has to fit this buffer; the `lines` limit is applied later, when it is
    // drawn.
    unsigned char wrapped[512];
    put_small_colored_text_in_box_zoomed(c_grey1, bytes_of(text), static_cast<int>(std::strlen(text)), width, wrapped,
                                         sizeof wrapped, win->current_scale);
    draw_text(x, y, wrapped, std::strlen(reinterpret_cast<const char *>(wrapped)), UI_FONT, TDO_MAX_LINES, lines,
              TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_END);
}

void grid_colour() { glColor3f(gui_color.r, gui_color.g, gui_color.b); }

bool prepared_holds_spell()
{
    // spell_id is a signed byte, so 255 is held as -1; without the cast the comparison would be
    // true for every id.
    return mqb_data[0] != nullptr && static_cast<uint8_t>(mqb_data[0]->spell_id) != 255;
}

// Negative entries are unused places and are skipped. An id beyond the sigil list counts as
// unknown, and that test comes before the list is indexed.
bool all_sigils_known(const spell_info &s)
{
    for (int sigil : s.sigils)
        if (sigil >= 0 && (sigil >= SIGILS_NO || !spells.sigils_list[sigil].have_sigil))
            return false;
    return true;
}

void load_sigils(const spell_info &s)
{
    // Every place is written, so nothing of an earlier spell remains: sigils 3, 17, -1 give 3, 17,
    // 255, with 255 meaning an empty place.
    for (int k = 0; k < MAX_SPELL_SIGILS; ++k)
        spells.on_cast[k] = s.sigils[k] >= 0 && s.sigils[k] < SIGILS_NO ? static_cast<uint8_t>(s.sigils[k]) : 255;
}

void empty_cast_row()
{
    for (uint8_t &place : spells.on_cast)
        place = 255;
}

// ---- The switcher ----

void draw_switcher(const window_info *win)
{
    // Without loaded spells there is nothing to switch to, so no switcher is drawn; switcher_click
    // makes the same test.
    if (!spells.init_ok)
        return;
    // Both buttons are squares of side box at the right edge, the first from box to 2 * box and
    // the second directly below it. switcher_click repeats these bounds, so the two must change
    // together.
    const int w = win->len_x, box = win->box_size;
    glDisable(GL_TEXTURE_2D);
    grid_colour();
    glBegin(GL_LINE_LOOP);
    glVertex2i(w - box, box);
    glVertex2i(w, box);
    glVertex2i(w, 2 * box);
    glVertex2i(w - box, 2 * box);
    glEnd();
    glBegin(GL_QUADS);
    glVertex2i(w - box * 3 / 4, box * 5 / 4);
    glVertex2i(w - box / 4, box * 5 / 4);
    glVertex2i(w - box / 4, box * 7 / 4);
    glVertex2i(w - box * 3 / 4, box * 7 / 4);
    glEnd();
    // The second button swaps the full and the mini spell list, so the sigils window goes without
    // it.
    if (win->window_id != sw.sigils_win) {
        glBegin(GL_LINE_LOOP);
        glVertex2i(w - box, 2 * box);
        glVertex2i(w, 2 * box);
        glVertex2i(w, 3 * box);
        glVertex2i(w - box, 3 * box);
        glEnd();
        // The arrow points down in the full window and up in the mini one.
        const bool down = win->window_id == sw.spell_win;
        const int top = box * 9 / 4, bottom = box * 11 / 4;
        glBegin(GL_LINE_STRIP);
        glVertex2i(w - box * 3 / 4, down ? top : bottom);
        glVertex2i(w - box / 2, down ? bottom : top);
        glVertex2i(w - box / 4, down ? top : bottom);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}

// Hands place and opacity over to the target before hiding the old window, so the new one appears
// where the old one was. Nothing happens if either window is missing or both are the same.
void switch_to(window_info *from, int to)
{
    window_info *next = window_from_id(to);
    if (from == nullptr || next == nullptr || from->window_id == to)
        return;
    // Remembered so that the sigils window's button can lead back to the list it was opened from.
    sw.last_win = from->window_id;
    next->opaque = from->opaque;
    move_window(to, from->pos_id, from->pos_loc, from->pos_x, from->pos_y);
    hide_window(from->window_id);
    show_window(to);
    select_window(to);
    // Registers the new view, which is the one display_sigils_menu opens next time.
    set_id_MW(MW_SPELL, to);
    start_mini_spells = to == sw.spell_mini_win ? 1 : 0;
    spells.spell_window_is_sigils = to == sw.sigils_win ? 1 : 0;
}

// 1 when the click was on the switcher.
int switcher_click(window_info *win, int mx, int my)
{
    const int box = win->box_size;
    if (!spells.init_ok || mx < win->len_x - box)
        return 0;
    if (my >= box && my < 2 * box) {
        // From the sigils window the button returns to the last view; from either list it opens
        // the sigils window. A negative last_win means there is no view to return to, and the
        // click is not taken.
        const int to = win->window_id == sw.sigils_win ? sw.last_win : sw.sigils_win;
        if (to < 0 || to == win->window_id)
            return 0;
        do_click_sound();
        switch_to(win, to);
        return 1;
    }
    if (win->window_id != sw.sigils_win && my >= 2 * box && my < 3 * box) {
        do_click_sound();
        switch_to(win, win->window_id == sw.spell_win ? sw.spell_mini_win : sw.spell_win);
        return 1;
    }
    return 0;
}

// ---- The chosen spell's row ----

void draw_number_in(int x, int y, int a, int value, bool centred, float zoom, float r, float g, float b)
{
    char text[16];
    safe_snprintf(text, sizeof text, "%i", value);
    // Measured at the zoom it is drawn with, so the centring is exact: a number 13 wide in a cell
    // of 33 starts 10 pixels in. Uncentred numbers start at the cell's left edge, half way down.
    const int w = get_buf_width_zoom(bytes_of(text), std::strlen(text), UI_FONT, zoom);
    const int tx = centred ? x + (a - w) / 2 : x;
    const int ty = centred ? y + (a - get_line_height(UI_FONT, zoom)) / 2 : y + a / 2;
    draw_text(tx, ty, bytes_of(text), std::strlen(text), UI_FONT, TDO_ZOOM, double(zoom), TDO_FOREGROUND, double(r),
              double(g), double(b), TDO_SHADOW, centred ? 0 : 1, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_END);
}

void draw_reagents(const spell_info &s, int x, int y, int a, float zoom)
{
    // The list ends at the first id of 0 or less; entries after such a gap are not drawn.
    for (int r = 0; r < MAX_SPELL_REAGENTS && s.reagents_id[r] > 0; ++r) {
        const int cx = x + r * a;
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_item(s.reagents_id[r], cx, y, a);
        draw_number_in(cx, y, a, s.reagents_qt[r], false, zoom, 1.0f, 1.0f, 1.0f);
        // The flag concerns the spell as a whole, so every reagent is darkened, not just the one
        // that is short.
        if (s.uncastable & SPELL_NO_REAGENT)
            gray_out(cx, y, a);
    }
}

void draw_sigil_cells(const spell_info &s, int x, int y, int a)
{
    // Stops at the first unused place; as with the reagents, one missing sigil darkens them all.
    for (int k = 0; k < MAX_SPELL_SIGILS && s.sigils[k] >= 0; ++k) {
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_spell_icon(s.sigils[k], x + k * a, y, a, 1, 0);
        if (s.uncastable & SPELL_MISSING_SIGIL)
            gray_out(x + k * a, y, a);
    }
}

}   // namespace

// Draws the chosen spell's icon, reagents and mana, plus its sigils in the wide form, or nothing
// when no valid spell is chosen. Both list windows use it with their own cell size.
void draw_current_spell(window_info *win, int x, int y, int with_sigils, int a)
{
    if (!spell_ok(spells.we_have_spell))
        return;
    const spell_info &s = spells.spells_list[spells.we_have_spell];
    const float zoom = 0.785f * win->current_scale;
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_spell_icon(s.image, x, y, a, 1, 0);
    // In cells of side a, the wide form has the icon at 0, sigils from 2 to 8, reagents from 9 to
    // 13 and mana at 14, which fills the 15 cells of the spells window. The narrow form has
    // reagents from 1.5 to 5.5 and mana at 6, which fills the mini window's 7.
    const int reagents_x = with_sigils ? x + 9 * a : x + 3 * a / 2;
    const int mana_x = with_sigils ? x + 14 * a : x + 6 * a;
    const int label_y = y - line_of(win);
    if (with_sigils) {
        draw_sigil_cells(s, x + 2 * a, y, a);
        text_at(x + 2 * a, label_y, "Sigils", win->current_scale_small, 1.0f, 1.0f, 1.0f);
    }
    text_at(reagents_x, label_y, "Reagents", win->current_scale_small, 1.0f, 1.0f, 1.0f);
    text_at(mana_x, label_y, "Mana", win->current_scale_small, 1.0f, 1.0f, 1.0f);
    draw_reagents(s, reagents_x, y, a, zoom);
    const bool no_mana = (s.uncastable & SPELL_NO_MANA) != 0;
    // The cost is red when mana is lacking and green otherwise.
    draw_number_in(mana_x, y, a, s.mana, true, win->current_scale_small, no_mana ? 1.0f : 0.0f, no_mana ? 0.0f : 1.0f,
                   0.0f);
    // The grids come last so that their lines lie over the pictures.
    grid_colour();
    if (with_sigils)
        rendergrid(6, 1, x + 2 * a, y, a, a);
    rendergrid(4, 1, reagents_x, y, a, a);
    rendergrid(1, 1, mana_x, y, a, a);
    glColor3f(1.0f, 1.0f, 1.0f);
}

namespace {

void draw_red_frame(int x, int y, int a)
{
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + a, y);
    glVertex2i(x + a, y + a);
    glVertex2i(x, y + a);
    glEnd();
    // Texturing and white are restored for whatever is drawn next.
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}

bool chosen_uncastable()
{
    return spell_ok(spells.we_have_spell) && spells.spells_list[spells.we_have_spell].uncastable != 0;
}

// The right and bottom edges are excluded, so neighbouring cells do not share a pixel.
bool inside_cell(int mx, int my, int x, int y, int a) { return mx >= x && mx < x + a && my >= y && my < y + a; }

// A click on the chosen spell's icon: the left button casts it, the right one adds it to the quick spells.
void current_spell_click(uint32_t flags)
{
    // The index is used unchecked: callers must have tested we_have_spell with spell_ok.
    const spell_info &s = spells.spells_list[spells.we_have_spell];
    const bool known = all_sigils_known(s);
    if (flags & CLICK_LEFT) {
        // The row is filled before the cast; a spell with unknown sigils does nothing on a left
        // click. On a right click it empties the row instead.
        if (known) {
            load_sigils(s);
            cast_handler();
        }
        return;
    }
    if (flags & CLICK_RIGHT) {
        if (!known) {
            empty_cast_row();
            return;
        }
        load_sigils(s);
        // add_quickspell copies the prepared spell in slot 0, so it is called only after
        // prepare_for_cast has given a positive result.
        if (prepare_for_cast() > 0)
            add_quickspell();
    }
}

// ---- The sigils window ----

int cast_button_click(wl *, int, int, uint32_t) { return cast_handler(); }
int clear_button_click(wl *, int, int, uint32_t) { return spell_clear_handler(); }

// Room for three rows of sigils, the cast row, five lines of text and a border. With border 5,
// cells of 33 and lines of 18, the height is 227.
int sigils_height(const window_info *win) { return sw.sigil_border + 4 * sw.sigil_grid_size + 5 * line_of(win); }
// Measured up from the bottom edge; with the same numbers the cast row starts at 227 - 33 - 5 - 1
// = 188.
int cast_row_y(const window_info *win) { return sigils_height(win) - sw.sigil_grid_size - sw.sigil_border - 1; }

// Recomputes the sigils window's measures and size. Border and cell size must be stored first
// because sigils_height reads them, and the buttons are resized before their widths are used to
// place them.
int ui_scale_sigils_handler(window_info *win)
{
    const float s = win->current_scale;
    sw.sigil_border = scaled(5.0f, s);
    sw.sigil_grid_size = scaled(33.0f, s);
    const int g = sw.sigil_grid_size;
    const int width = win->box_size + 12 * g;
    sw.spell_icon_y = 4 * g;
    sw.spell_icon_x = width - g - sw.sigil_border;
    const int height = sigils_height(win);
    const int id = win->window_id;
    button_resize(id, sw.sigils_cast_button, 0, 0, s);
    button_resize(id, sw.sigils_clear_button, 0, 0, s);
    const int cast_w = std::max(widget_get_width(id, sw.sigils_cast_button), 0);
    const int clear_w = std::max(widget_get_width(id, sw.sigils_clear_button), 0);
    // Divides the width left beside the cast row into three gaps. At scale 1 with box size 20 and
    // buttons 60 wide: (416 - 5 - 198 - 120) / 3 = 31, which puts Cast at 239 and Clear at 330.
    const int spare = (width - sw.sigil_border - 6 * g - cast_w - clear_w) / 3;
    const int cast_x = 2 * sw.sigil_border + 6 * g + spare;
    const int bottom = height - sw.sigil_border - 1;
    // Positions are raised to at least 0 before the cast, as a negative one would wrap to a large
    // unsigned number.
    widget_move(id, sw.sigils_cast_button, uint16_t(std::max(cast_x, 0)),
                uint16_t(std::max(bottom - widget_get_height(id, sw.sigils_cast_button), 0)));
    widget_move(id, sw.sigils_clear_button, uint16_t(std::max(cast_x + cast_w + spare, 0)),
                uint16_t(std::max(bottom - widget_get_height(id, sw.sigils_clear_button), 0)));
    resize_window(id, width, height);
    return 1;
}

int display_sigils_handler(window_info *win)
{
    const int g = sw.sigil_grid_size, border = sw.sigil_border;
    draw_switcher(win);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Slot 0 may exist without holding a spell, in which case no icon is drawn.
    if (prepared_holds_spell())
        draw_spell_icon(mqb_data[0]->spell_image, sw.spell_icon_x, sw.spell_icon_y, g, 1, 0);
    // The place in the grid is the sigil's own index: sigil 17 is column 5, row 1. sigil_cell_at
    // reverses this. Sigils the player lacks leave their cell blank.
    for (int i = 0; i < SIGILS_NO; ++i)
        if (spells.sigils_list[i].have_sigil)
            draw_spell_icon(spells.sigils_list[i].sigil_img, (i % 12) * g, (i / 12) * g, g, 1, 0);
    const int row_y = cast_row_y(win);
    for (int k = 0; k < MAX_SPELL_SIGILS; ++k)
        if (spells.on_cast[k] != 255)
            draw_spell_icon(spells.on_cast[k], border + k * g, row_y, g, 1, 0);
    grid_colour();
    rendergrid(12, 3, 0, 0, g, g);
    rendergrid(6, 1, border, row_y, g, g);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_wrapped(win, spells.raw_spell_text, border, 3 * g + line_of(win) / 2, win->len_x - 2 * border, 4);
    if (sw.show_last_spell_help && mqb_data[0] != nullptr) {
        const char *name = mqb_data[0]->spell_name;
        const float zoom = win->current_scale_small;
        // The width is needed to make the name end at the icon's left edge.
        const int w = get_buf_width_zoom(bytes_of(name), std::strlen(name), UI_FONT, zoom);
        draw_text(sw.spell_icon_x - w, sw.spell_icon_y + (g - get_line_height(UI_FONT, zoom)) / 2, bytes_of(name),
                  std::strlen(name), UI_FONT, TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0,
                  1.0, TDO_ZOOM, double(zoom), TDO_END);
    }
    // The name shows for one drawing; mouseover_sigils_handler asks again while the pointer is on
    // the icon.
    sw.show_last_spell_help = 0;
    return 1;
}

int sigil_cell_at(int mx, int my)
{
    // Raised to at least 1 so that the division works before the first scaling.
    const int g = std::max(sw.sigil_grid_size, 1);
    if (mx < 0 || my < 0 || mx >= 12 * g || my >= 3 * g)
        return -1;
    // With cells of 33, the point (170, 40) is row 1, column 5, so cell 17.
    return (my / g) * 12 + mx / g;
}

// Returns the place 0 to 5 in the cast row, or -1 outside it, using the same border and cast_row_y
// as the drawing.
int cast_place_at(const window_info *win, int mx, int my)
{
    const int g = std::max(sw.sigil_grid_size, 1), y = cast_row_y(win);
    if (mx < sw.sigil_border || mx >= sw.sigil_border + 6 * g || my < y || my >= y + g)
        return -1;
    return (mx - sw.sigil_border) / g;
}

bool over_spell_icon(int mx, int my) { return inside_cell(mx, my, sw.spell_icon_x, sw.spell_icon_y, sw.sigil_grid_size); }

// A sigil already in the row is not added again, and a full row stays as it is. The first empty
// place is used, so one cleared in the middle is filled before those after it.
void put_sigil_in_row(int sigil)
{
    for (uint8_t place : spells.on_cast)
        if (place == sigil)
            return;
    for (uint8_t &place : spells.on_cast)
        if (place == 255) {
            place = static_cast<uint8_t>(sigil);
            return;
        }
}

// ---- The spells window ----

int spells_cast_click(wl *, int, int, uint32_t) { return cast_handler(); }

int spells_window_width(const window_info *win)
{
    // Fifteen cells fit two groups of 7 side by side with an empty column between them.
    return win->box_size + 2 * sw.spell_border + 15 * sw.spell_grid_size;
}

int ui_scale_spells_handler(window_info *win)
{
    const float s = win->current_scale;
    const int line = line_of(win);
    sw.spell_border = scaled(10.0f, s);
    sw.spell_grid_size = scaled(33.0f, s);
    const int b = sw.spell_border, g = sw.spell_grid_size;
    // This call also stores each group's position, which draw_group and spell_cell_at use. It
    // returns where the text starts; four lines of text and a border then separate that from the
    // chosen spell's row.
    sw.spell_text_y = layout_spell_groups(b, g, line);
    sw.spell_engred_y = sw.spell_text_y + b + 4 * line;
    const int width = spells_window_width(win);
    const int height = sw.spell_engred_y + g + 2 * (line + b);
    const int id = win->window_id;
    button_resize(id, sw.spells_cast_button, 0, 0, s);
    widget_move(id, sw.spells_cast_button,
                uint16_t(std::max(width - b - widget_get_width(id, sw.spells_cast_button), 0)),
                uint16_t(std::max(height - b - widget_get_height(id, sw.spells_cast_button), 0)));
    resize_window(id, width, height);
    return 1;
}

void draw_group(const window_info *win, const spell_group &group)
{
    const int g = sw.spell_grid_size;
    text_at(group.x, group.y - line_of(win), group.name, win->current_scale_small, 1.0f, 1.0f, 1.0f);
    for (int j = 0; j < group.spells && j < SPELLS_NO; ++j) {
        const int i = group.spells_id[j];
        // An id that is not valid leaves its cell blank; the later spells keep their places, as
        // the hit test expects.
        if (!spell_ok(i))
            continue;
        const int x = group.x + (j % 7) * g, y = group.y + (j / 7) * g;
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_spell_icon(spells.spells_list[i].image, x, y, g, 1, 0);
        if (spells.spells_list[i].uncastable)
            gray_out(x, y, g);
    }
    grid_colour();
    // Seven columns are drawn even when the last row is partly empty.
    rendergrid(7, spell_group_rows(group.spells), group.x, group.y, g, g);
    glColor3f(1.0f, 1.0f, 1.0f);
}

int display_spells_handler(window_info *win)
{
    const int b = sw.spell_border, g = sw.spell_grid_size;
    draw_switcher(win);
    glEnable(GL_TEXTURE_2D);
    for (int k = 0; k < spells.num_groups && k < GROUPS_NO; ++k)
        draw_group(win, spells.groups_list[k]);
    draw_wrapped(win, spells.raw_spell_text, b, sw.spell_text_y, win->len_x - 2 * b, 3);
    draw_text(b, sw.spell_engred_y + g + b, bytes_of(sw.spell_help), std::strlen(sw.spell_help), UI_FONT,
              TDO_MAX_LINES, 2, TDO_ZOOM, double(win->current_scale_small), TDO_END);
    draw_current_spell(win, b, sw.spell_engred_y, 1, g);
    // Drawn after the spell row so that the frame is not covered by the icon.
    if (chosen_uncastable())
        draw_red_frame(b, sw.spell_engred_y, g);
    return 1;
}

// The spell under a point of the spells window's groups, with its cell; -1 for none.
int spell_cell_at(int mx, int my, int &cell)
{
    const int g = std::max(sw.spell_grid_size, 1);
    for (int k = 0; k < spells.num_groups && k < GROUPS_NO; ++k) {
        const spell_group &group = spells.groups_list[k];
        if (mx < group.x || mx >= group.x + 7 * g || my < group.y || my >= group.y + spell_group_rows(group.spells) * g)
            continue;
        // Rows of seven: the third cell of the second row is 1 * 7 + 2 = 9.
        const int j = ((my - group.y) / g) * 7 + (mx - group.x) / g;
        // An empty cell at the end of a partly filled row belongs to no spell.
        if (j >= group.spells || j >= SPELLS_NO)
            return -1;
        // j stays below SPELLS_NO, so this spacing gives every cell its own number across the
        // groups, which the double-click test compares. The cell is left unset when -1 is
        // returned.
        cell = k * SPELLS_NO * 2 + j;
        return group.spells_id[j];
    }
    return -1;
}

// ---- The mini spells window ----

int mini_window_height(const window_info *win)
{
    // Two borders, three text lines, the spell rows and one more row for the chosen spell.
    return 2 * sw.spell_mini_border + 3 * line_of(win) + sw.spell_mini_grid_size * (sw.spell_mini_rows + 1);
}

int ui_scale_spells_mini_handler(window_info *win)
{
    const float s = win->current_scale;
    sw.spell_mini_border = scaled(5.0f, s);
    sw.spell_mini_grid_size = scaled(33.0f, s);
    // The row count must be stored before the height is computed. Drawing and hit testing use this
    // stored count, so it is as current as the last scaling.
    sw.spell_mini_rows = mini_spell_rows();
    resize_window(win->window_id, 2 * sw.spell_mini_border + 7 * sw.spell_mini_grid_size + win->box_size,
                  mini_window_height(win));
    return 1;
}

// Counted up from the bottom, so the row stays at the foot of the window whatever the number of
// spell rows.
int mini_current_y(const window_info *win) { return win->len_y - sw.spell_mini_grid_size - sw.spell_mini_border; }

// Picks one line by priority: the red reason when the pointer is on an uncastable chosen spell,
// then the grey name of the spell under the pointer, then the green name of the chosen one. When
// the pointer is on a castable chosen spell, -2 fails spell_ok and the green name is shown.
void draw_mini_line(const window_info *win)
{
    const char *text = "";
    int colour = c_grey1;
    if (sw.on_spell == -2 && chosen_uncastable()) {
        text = uncastable_reason(spells.spells_list[spells.we_have_spell].uncastable);
        colour = c_red2;
    } else if (spell_ok(sw.on_spell)) {
        text = spells.spells_list[sw.on_spell].name;
    } else if (spell_ok(spells.we_have_spell)) {
        text = spells.spells_list[spells.we_have_spell].name;
        colour = c_green3;
    }
    if (text[0] == '\0')
        return;
    const float zoom = win->current_scale_small;
    const int b = sw.spell_mini_border, g = sw.spell_mini_grid_size;
    const int w = get_buf_width_zoom(bytes_of(text), std::strlen(text), UI_FONT, zoom);
    const color_rgb &c = colors_list[colour];
    // Centred over the seven columns, two and a half lines above the chosen spell's row; colour
    // bytes are scaled to the range 0 to 1.
    text_at(b + (7 * g - w) / 2, int(float(win->len_y) - float(g + b) - 2.5f * float(line_of(win))), text, zoom,
            float(c.r1) / 255.0f, float(c.g1) / 255.0f, float(c.b1) / 255.0f);
}

int display_spells_mini_handler(window_info *win)
{
    const int b = sw.spell_mini_border, g = sw.spell_mini_grid_size;
    draw_switcher(win);
    glEnable(GL_TEXTURE_2D);
    // Cells are resolved through mini_spell_at, as in the mouse handlers, so what is drawn is what
    // a click finds.
    for (int row = 0; row < sw.spell_mini_rows; ++row)
        for (int col = 0; col < 7; ++col) {
            const int i = mini_spell_at(col, row);
            if (!spell_ok(i))
                continue;
            const int x = b + col * g, y = b + row * g;
            glColor3f(1.0f, 1.0f, 1.0f);
            draw_spell_icon(spells.spells_list[i].image, x, y, g, 1, 0);
            if (spells.spells_list[i].uncastable)
                gray_out(x, y, g);
        }
    grid_colour();
    rendergrid(7, sw.spell_mini_rows, b, b, g, g);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_mini_line(win);
    draw_current_spell(win, b, mini_current_y(win), 0, g);
    if (chosen_uncastable())
        draw_red_frame(b, mini_current_y(win), g);
    return 1;
}

int mini_cell_at(int mx, int my)
{
    const int b = sw.spell_mini_border, g = std::max(sw.spell_mini_grid_size, 1);
    if (mx < b || my < b || mx >= b + 7 * g || my >= b + sw.spell_mini_rows * g)
        return -1;
    // With border 5 and cells of 33, the point (80, 45) is row 1, column 2, so cell 9; callers
    // split it again with / 7 and % 7.
    return ((my - b) / g) * 7 + (mx - b) / g;
}

int font_change_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    if (win->window_id == sw.sigils_win)
        return ui_scale_sigils_handler(win);
    // Only the sigils and the full spells window get this handler, so any window other than the
    // sigils one is the spells window.
    return ui_scale_spells_handler(win);
}

int make_window(const char *title, window_plain_handler display, window_click_handler click,
                window_point_handler over, window_plain_handler scale, bool font_handler)
{
    const int parent = not_on_top_now(MW_SPELL) ? layout.game_root_win : -1;
    // Created with no size; make_windows runs the scale handler afterwards, which sets it. A
    // negative result is passed on as -1.
    const int id = create_window(title, parent, 0, get_pos_x_MW(MW_SPELL), get_pos_y_MW(MW_SPELL), 0, 0,
                                 spell_win_flags);
    if (id < 0)
        return -1;
    set_window_custom_scale(id, MW_SPELL);
    set_window_handlers(id, {.display = display, .click = click, .mouseover = over, .ui_scale = scale});
    if (font_handler)
        set_window_handlers(id, {.font_change = font_change_handler});
    return id;
}

void check_reagents_once()
{
    // Tried at each opening until item information is available, then done once. A mismatch is
    // logged and the spell stays in use.
    if (sw.reagents_checked || !item_info_available())
        return;
    sw.reagents_checked = true;
    for (int i = 0; i < SPELLS_NO; ++i) {
        const spell_info &s = spells.spells_list[i];
        // Each reagent's pair of ids has to match exactly one item.
        for (int r = 0; r < MAX_SPELL_REAGENTS; ++r)
            if (s.reagents_id[r] >= 0 && get_item_count(s.reagents_uid[r], s.reagents_id[r]) != 1)
                log_error(__FILE__, __LINE__,
                          "Invalid spell.xml reagents spells_list[%d].reagents_uid[%d]=%d spells_list[%d].reagents_id[%d]=%d\n",
                          i, r, s.reagents_uid[r], i, r, s.reagents_id[r]);
    }
}

void make_windows()
{
    // Each window is made if it has no id or its id no longer leads to a window, so calling this
    // again leaves existing ones alone.
    if (sw.sigils_win < 0 || window_from_id(sw.sigils_win) == nullptr) {
        sw.sigils_win = make_window(win_sigils, display_sigils_handler, click_sigils_handler, mouseover_sigils_handler,
                                    ui_scale_sigils_handler, true);
        if (sw.sigils_win >= 0) {
            const float s = window_from_id(sw.sigils_win)->current_scale;
            sw.sigils_cast_button = button_add_extended(sw.sigils_win, next_widget_id(), nullptr, 0, 0, 0, 0, 0, s, cast_str);
            widget_set_OnClick(sw.sigils_win, sw.sigils_cast_button, cast_button_click);
            sw.sigils_clear_button = button_add_extended(sw.sigils_win, next_widget_id(), nullptr, 0, 0, 0, 0, 0, s, clear_str);
            widget_set_OnClick(sw.sigils_win, sw.sigils_clear_button, clear_button_click);
            // Runs after both buttons exist, because it sizes and places them.
            ui_scale_sigils_handler(window_from_id(sw.sigils_win));
            hide_window(sw.sigils_win);
        }
    }
    if (sw.spell_win < 0 || window_from_id(sw.spell_win) == nullptr) {
        sw.spell_win = make_window(spells_title, display_spells_handler, click_spells_handler, mouseover_spells_handler,
                                   ui_scale_spells_handler, true);
        if (sw.spell_win >= 0) {
            const float s = window_from_id(sw.spell_win)->current_scale;
            sw.spells_cast_button = button_add_extended(sw.spell_win, next_widget_id(), nullptr, 0, 0, 0, 0, 0, s, cast_str);
            widget_set_OnClick(sw.spell_win, sw.spells_cast_button, spells_cast_click);
            ui_scale_spells_handler(window_from_id(sw.spell_win));
            hide_window(sw.spell_win);
            // start_mini_spells decides which of the two lists registers itself as the view to
            // open, here and in the mini window's block below.
            if (!start_mini_spells)
                set_id_MW(MW_SPELL, sw.spell_win);
        }
    }
    if (sw.spell_mini_win < 0 || window_from_id(sw.spell_mini_win) == nullptr) {
        sw.spell_mini_win = make_window(spells_title, display_spells_mini_handler, click_spells_mini_handler,
                                        mouseover_spells_mini_handler, ui_scale_spells_mini_handler, false);
        if (sw.spell_mini_win >= 0) {
            ui_scale_spells_mini_handler(window_from_id(sw.spell_mini_win));
            hide_window(sw.spell_mini_win);
            if (start_mini_spells)
                set_id_MW(MW_SPELL, sw.spell_mini_win);
        }
    }
}

}   // namespace

// ---- Shared ----

int spell_group_rows(int count) { return count <= 0 ? 0 : (count + 6) / 7; }

// Places the groups in pairs, one pair per band, and returns the y below the last band. With b =
// 10, g = 33, line = 18 and groups of 9 and 3 spells, both start at y = 28, the taller has 2 rows,
// y becomes 28 + 66 + 28 = 122 and the result is 132. Without groups the result is b.
int layout_spell_groups(int b, int g, int line)
{
    int y = b + line;
    const int groups = std::min(spells.num_groups, GROUPS_NO);
    for (int k = 0; k < groups; k += 2) {
        spell_group &left = spells.groups_list[k];
        left.y = y;
        int rows = spell_group_rows(left.spells);
        if (k + 1 < groups) {
            spell_group &right = spells.groups_list[k + 1];
            left.x = b;
            // Seven columns and one empty one separate the two groups.
            right.x = b + 8 * g;
            right.y = y;
            // The taller group sets the height, so the next pair does not overlap it.
            rows = std::max(rows, spell_group_rows(right.spells));
        } else {
            // An odd last group is centred: four cells to the left of its seven columns, four to
            // the right.
            left.x = b + 4 * g;
        }
        y += rows * g + b + line;
    }
    return groups == 0 ? b : y + b;
}

int mini_spell_rows()
{
    int rows = 0;
    // Each group starts on a new row, so the rows are rounded up group by group rather than over
    // the total.
    for (int k = 0; k < spells.num_groups && k < GROUPS_NO; ++k)
        rows += spell_group_rows(spells.groups_list[k].spells);
    return rows;
}

// Walks the groups, subtracting each one's rows until the wanted row falls inside one. With groups
// of 9 and 3 spells, column 1 of row 2 passes the first group's two rows and becomes entry 1 of
// the second. Cells after a group's last spell give -1.
int mini_spell_at(int col, int row)
{
    if (col < 0 || col >= 7 || row < 0)
        return -1;
    for (int k = 0; k < spells.num_groups && k < GROUPS_NO; ++k) {
        const spell_group &group = spells.groups_list[k];
        const int rows = spell_group_rows(group.spells);
        if (row < rows) {
            const int j = row * 7 + col;
            return j < group.spells && j < SPELLS_NO ? group.spells_id[j] : -1;
        }
        row -= rows;
    }
    return -1;
}

// Several bits can be set at once; the first match is reported, in the order sigils, level, mana,
// reagents.
const char *uncastable_reason(int uncastable)
{
    if (uncastable & SPELL_MISSING_SIGIL)
        return "(missing sigils)";
    if (uncastable & SPELL_LEVEL_TOO_LOW)
        return "(not enough levels)";
    if (uncastable & SPELL_NO_MANA)
        return "(not enough mana)";
    if (uncastable & SPELL_NO_REAGENT)
        return "(not enough reagents)";
    return "";
}

// Builds the name, an optional reason in red and, on a second line, the description in grey; an
// invalid spell empties the text. The bytes of 127 plus a colour number are colour codes within
// the text. The chosen spell's name is coloured differently from one merely pointed at.
void set_spell_help_text(int spell)
{
    if (!spell_ok(spell)) {
        sw.spell_help[0] = '\0';
        return;
    }
    const spell_info &s = spells.spells_list[spell];
    const char name_colour = static_cast<char>(127 + (spell == spells.we_have_spell ? c_green3 : c_orange2));
    // Stays empty for a castable spell; the longest reason with its colour byte and two spaces is
    // 24 characters, which fits.
    char reason[40] = "";
    if (s.uncastable)
        safe_snprintf(reason, sizeof reason, "%c  %s", static_cast<char>(127 + c_red2), uncastable_reason(s.uncastable));
    safe_snprintf(sw.spell_help, sizeof sw.spell_help, "%c%s%s\n%c%s", name_colour, s.name, reason,
                  static_cast<char>(127 + c_grey1), s.desc);
}

// The id is tested first because a negative one stands for a window not yet made.
bool spell_text_window_shown() { return sw.spell_win >= 0 && get_show_window(sw.spell_win); }

// Clears the message, the cast row and the choice together, so no chosen spell remains beside an
// empty row. The prepared spell in slot 0 is kept.
int spell_clear_handler()
{
    spells.raw_spell_text[0] = '\0';
    empty_cast_row();
    spells.we_have_spell = -1;
    return 1;
}

// Makes the spell the chosen one and casts it on a second click. The choice and the cast row are
// set before the double-click test, so the cast works on this spell; with an unknown sigil the row
// is emptied instead.
void click_spell(int spell, int cell, uint32_t now)
{
    if (!spell_ok(spell))
        return;
    spells.we_have_spell = spell;
    const spell_info &s = spells.spells_list[spell];
    if (all_sigils_known(s))
        load_sigils(s);
    else
        empty_cast_row();
    // Both the cell and the time must match: clicks at 1000 and 1399 ms cast, 1000 and 1400 do
    // not. The difference is unsigned, so it also holds when the millisecond counter wraps.
    if (cell == sw.last_clicked_cell && now - sw.last_click_time < double_click_ms)
        cast_handler();
    else
        spells.have_error_message = 0;
    sw.last_clicked_cell = cell;
    sw.last_click_time = now;
    set_spell_help_text(spell);
}

// ---- Handlers ----

int click_sigils_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & any_button))
        return 0;
    // A click on the prepared spell's icon adds it to the quick spells. An empty slot 0 falls
    // through to the other tests.
    if (over_spell_icon(mx, my) && prepared_holds_spell()) {
        add_quickspell();
        return 1;
    }
    const int cell = sigil_cell_at(mx, my);
    if (cell >= 0) {
        // The click counts as handled even when the sigil is not owned, but the row does not
        // change.
        if (spells.sigils_list[cell].have_sigil)
            put_sigil_in_row(cell);
        return 1;
    }
    const int place = win != nullptr ? cast_place_at(win, mx, my) : -1;
    if (place >= 0) {
        // Clicking a place in the row empties it without moving the others.
        spells.on_cast[place] = 255;
        return 1;
    }
    return win != nullptr ? switcher_click(win, mx, my) : 0;
}

int mouseover_sigils_handler(window_info *win, int mx, int my)
{
    // An error message survives mouse movement until the pointer reaches a sigil to name; other
    // text is cleared on each move.
    if (!spells.have_error_message)
        spells.raw_spell_text[0] = '\0';
    if (over_spell_icon(mx, my) && mqb_data[0] != nullptr && mqb_data[0]->spell_name[0] != '\0')
        sw.show_last_spell_help = 1;
    const int cell = sigil_cell_at(mx, my);
    const int place = win != nullptr ? cast_place_at(win, mx, my) : -1;
    int sigil = -1;
    if (cell >= 0 && spells.sigils_list[cell].have_sigil)
        sigil = cell;
    else if (place >= 0 && spells.on_cast[place] != 255)
        sigil = spells.on_cast[place];
    if (sigil >= 0 && sigil < SIGILS_NO) {
        safe_strncpy(spells.raw_spell_text, spells.sigils_list[sigil].name, sizeof spells.raw_spell_text);
        spells.have_error_message = 0;
        return 0;
    }
    if (over_spell_icon(mx, my) && prepared_holds_spell())
        safe_strncpy(spells.raw_spell_text, add_to_quickbar_str, sizeof spells.raw_spell_text);
    return 0;
}

int click_spells_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & any_button))
        return 0;
    const uint32_t now = SDL_GetTicks();
    int cell = -1;
    const int spell = spell_cell_at(mx, my, cell);
    if (spell_ok(spell)) {
        // The tests run from spell cells to the chosen spell's icon to the switcher, and the first
        // match takes the click.
        click_spell(spell, cell, now);
    } else if (spell_ok(spells.we_have_spell) &&
               inside_cell(mx, my, sw.spell_border, sw.spell_engred_y, sw.spell_grid_size)) {
        current_spell_click(flags);
    } else if (win != nullptr) {
        switcher_click(win, mx, my);
    }
    sw.last_click_time = now;
    // Any real button press in the window counts as handled, whether or not it hit something.
    return 1;
}

int mouseover_spells_handler(window_info *, int mx, int my)
{
    if (!spells.have_error_message)
        spells.raw_spell_text[0] = '\0';
    int cell = -1;
    const int spell = spell_cell_at(mx, my, cell);
    if (spell_ok(spell)) {
        sw.on_spell = spell;
        set_spell_help_text(spell);
        return 0;
    }
    sw.on_spell = -1;
    // Away from the spells the help text goes back to the chosen spell, or becomes empty when
    // there is none.
    set_spell_help_text(spells.we_have_spell);
    if (spell_ok(spells.we_have_spell) && inside_cell(mx, my, sw.spell_border, sw.spell_engred_y, sw.spell_grid_size)) {
        safe_strncpy(spells.raw_spell_text, cast_or_add_str, sizeof spells.raw_spell_text);
        qdwin_mouse = CURSOR_WAND;
        // Marks the hint as ordinary text, so the next movement clears it again.
        spells.have_error_message = 0;
    }
    return 0;
}

int click_spells_mini_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & any_button))
        return 0;
    const uint32_t now = SDL_GetTicks();
    const int cell = mini_cell_at(mx, my);
    const int spell = cell >= 0 ? mini_spell_at(cell % 7, cell / 7) : -1;
    if (spell_ok(spell)) {
        // The offset keeps the two lists apart: mini cell 9 is passed as 10009, so a click in one
        // window followed by a click in the other does not pass for a double click.
        click_spell(spell, mini_cell_key + cell, now);
    } else if (win != nullptr && spell_ok(spells.we_have_spell) &&
               inside_cell(mx, my, sw.spell_mini_border, mini_current_y(win), sw.spell_mini_grid_size)) {
        current_spell_click(flags);
    } else if (win != nullptr) {
        switcher_click(win, mx, my);
    }
    sw.last_click_time = now;
    return 1;
}

int mouseover_spells_mini_handler(window_info *win, int mx, int my)
{
    const int cell = mini_cell_at(mx, my);
    if (cell >= 0) {
        // May be -1 for an empty cell; draw_mini_line then falls back to the chosen spell's name.
        sw.on_spell = mini_spell_at(cell % 7, cell / 7);
        return 0;
    }
    sw.on_spell = -1;
    if (win != nullptr && spell_ok(spells.we_have_spell) &&
        inside_cell(mx, my, sw.spell_mini_border, mini_current_y(win), sw.spell_mini_grid_size)) {
        qdwin_mouse = CURSOR_WAND;
        // -2 tells draw_mini_line that the pointer is on the chosen spell, where the reason it
        // cannot be cast is wanted rather than its name.
        sw.on_spell = -2;
        return 1;
    }
    return 0;
}

// Opens the view used last. The windows are made before the registered id is read, because
// make_windows may register one, and castability is refreshed before anything is shown.
void display_sigils_menu()
{
    check_reagents_once();
    make_windows();
    check_castability();
    // Without loaded spells the sigils window is opened whatever is registered; it is also the
    // fallback when no view is registered.
    const int shown = spells.init_ok ? get_id_MW(MW_SPELL) : sw.sigils_win;
    const int target = shown >= 0 ? shown : sw.sigils_win;
    // Reached when even the sigils window could not be made; nothing is shown.
    if (target < 0)
        return;
    // Registered again because the fallback may have chosen a window other than the recorded one.
    set_id_MW(MW_SPELL, target);
    spells.spell_window_is_sigils = target == sw.sigils_win ? 1 : 0;
    show_window(target);
    select_window(target);
    check_proportional_move(MW_SPELL);
}
