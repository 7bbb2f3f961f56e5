/*
 * Runs the character creation screen: a root window with the 3D preview, a side panel holding a
 * design page and a name and password page, and an advice window. create_newchar_root_window
 * builds the windows once and afterwards shows them again. The panel is rebuilt as a whole by
 * create_newchar_hud_window, whose init handlers lay out both pages from the window's scale, so
 * layout.hud_x and the controls' scale have to be set before it runs. Handlers pass state through
 * newchar_screen (window ids, tooltip, blink, scale) and namepass (the typed fields and the error
 * text). Leaving or logging in removes the preview actor and restores the chat setting saved on
 * entry.
 */
#include "game/new_character_window.h"

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "books/books.h"
#include "character/new_character.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/icon_window.h"
#include "game/tabs.h"
#include "net/connection.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/click_line.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/textures.h"
#include "session/login.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "world/map.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

newchar_screen_state newchar_screen;

namespace {

const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }
int text_width(const char *text, font_cat cat, float zoom)
{
    return get_buf_width_zoom(bytes(text), std::strlen(text), cat, zoom);
}
// Adds a half and truncates, so 4.5 becomes 5. Truncation goes toward zero, so this rounds
// properly only for sizes of zero or more.
int round_px(float v) { return static_cast<int>(v + 0.5f); }

// ---- the box widget: a rounded outline with its caption set into the top edge ----

constexpr float box_radius = 5.0f;

// Emits a quarter circle as seven points 15 degrees apart. The sine is subtracted because y grows
// downward, so 90 starts at the top, 180 at the left and 270 at the bottom. It sends vertices only
// and must be called between glBegin and glEnd.
void arc(float cx, float cy, float from_degrees)
{
    for (int i = 0; i <= 6; ++i) {
        const float a = (from_degrees + 15.0f * float(i)) * 3.14159265f / 180.0f;
        glVertex2f(cx + box_radius * std::cos(a), cy - box_radius * std::sin(a));
    }
}

// Draws the outline as one strip that runs from the left end of the caption's opening, down the
// left side, along the bottom, up the right side and back to the opening's right end. Without a
// caption the last point joins the first and closes the box.
int box_draw(wl *w)
{
    window_info *win = window_from_id(w->window_id);
    if (win == nullptr)
        return 0;
    const char *caption = w->widget_info != nullptr ? static_cast<const char *>(w->widget_info) : nullptr;
    const float x0 = w->pos_x, y0 = w->pos_y, x1 = float(w->pos_x + w->len_x), y1 = float(w->pos_y + w->len_y);
    const int caption_width = caption != nullptr ? text_width(caption, w->font_cat, w->size) : 0;
    // The length of top edge left on each side of the caption, with 10 pixels of air in the
    // middle. A box 200 wide with a 90 wide caption gives (200 - 90 - 10) / 2 = 50, so the opening
    // is 100 wide and the text has 5 free on either side. A caption wider than the box makes this
    // negative, and the top corners are then left out.
    const int gap = caption != nullptr ? (w->len_x - caption_width - 10) / 2 : 0;
    // The outline has no texture, while the caption's glyphs need one, so texturing is off just
    // for the strip and is turned on again before draw_text.
    glDisable(GL_TEXTURE_2D);
    glColor3f(w->r, w->g, w->b);
    glBegin(GL_LINE_STRIP);
    if (caption != nullptr && gap > 0)
        glVertex2f(x0 + float(gap), y0);
    if (caption == nullptr || gap >= 0)
        arc(x0 + box_radius, y0 + box_radius, 90.0f);
    glVertex2f(x0, y1 - box_radius);
    arc(x0 + box_radius, y1 - box_radius, 180.0f);
    glVertex2f(x1 - box_radius, y1);
    arc(x1 - box_radius, y1 - box_radius, 270.0f);
    glVertex2f(x1, y0 + box_radius);
    if (caption == nullptr || gap >= 0)
        arc(x1 - box_radius, y0 + box_radius, 0.0f);
    if (caption == nullptr || gap == 0)
        glVertex2f(x0 + box_radius, y0);
    else if (gap > 0)
        glVertex2f(x1 - float(gap), y0);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    // Half a line is taken off the y so that the caption's middle sits on the top edge. Callers
    // that stack boxes have to leave that half line free above each one.
    if (caption != nullptr)
        draw_text(w->pos_x + w->len_x / 2, w->pos_y - get_line_height(w->font_cat, w->size) / 2, bytes(caption),
                  std::strlen(caption), w->font_cat, TDO_ZOOM, double(w->size), TDO_ALIGNMENT, quenvar_dovri::CENTER,
                  TDO_FOREGROUND, double(w->r), double(w->g), double(w->b), TDO_END);
    return 1;
}

const widget_type box_type = {nullptr, box_draw, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The caption travels as the widget's untyped info pointer, which box_draw reads at each draw, so
// the string must live as long as the widget. The const is cast away for the parameter's type
// alone; box_draw does not write to it.
uint32_t box_add(int win, uint32_t id, int x, int y, int width, int height, float size, const char *caption,
                 float r, float g, float b)
{
    const uint32_t made = widget_add(win, id, nullptr, uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height),
                                     0, size, &box_type, const_cast<char *>(caption), nullptr);
    widget_set_color(win, made, r, g, b);
    return made;
}

// ---- the name and password page's fields and error box ----

int field_draw(wl *w)
{
    // The info pointer leads to an entry of specs, which is the index of the field in
    // namepass.inputs: 0 for the name, 1 and 2 for the password and its confirmation.
    const int field = *static_cast<const int *>(w->widget_info);
    const namepass_input &input = namepass.inputs[field];
    std::string shown(input.text);
    // The two password fields show one star per character while hidden is zero. The checkbox on
    // this page works on the same variable, so ticking it makes hidden non-zero and reveals the
    // letters.
    if (field > 0 && namepass.hidden == 0)
        shown.assign(size_t(input.length), '*');
    draw_smooth_button(shown.c_str(), w->font_cat, w->size, w->pos_x, w->pos_y, w->len_x - 2 * round_px(w->size * 5),
                       1, 0.77f, 0.57f, 0.39f, namepass.active == field ? 1 : 0, 0.32f, 0.23f, 0.15f, 0.5f);
    return 1;
}

int field_click(wl *w, int, int, uint32_t)
{
    namepass.active = *static_cast<const int *>(w->widget_info);
    return 1;
}

const widget_type name_type = {nullptr, field_draw, field_click, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// The same handlers as the name field; masking depends on the field's index, not on the widget
// type.
const widget_type password_type = name_type;

// Draws the current message wrapped to the widget's width, or nothing when it is empty. The first
// byte is taken as a colour code and is not printed, so a message has to carry one byte in front
// of its words.
int errorbox_draw(wl *w)
{
    if (namepass.create_char_error_str.empty())
        return 1;
    unsigned char wrapped[600];
    const auto &text = namepass.create_char_error_str;
    // A first byte of 127 or more selects the colour that many steps above 127, so 130 gives
    // colour 3. The cast to unsigned matters, because such a byte may be negative as a plain char.
    // Lower values fall back to red.
    const int colour = static_cast<unsigned char>(text[0]) >= 127 ? static_cast<unsigned char>(text[0]) - 127 : c_red2;
    put_small_colored_text_in_box_zoomed(colour, bytes(text.c_str() + 1), int(text.size() - 1), w->len_x, wrapped,
                                         sizeof wrapped, w->size / 0.785f);
    draw_text(w->pos_x, w->pos_y, wrapped, std::strlen(reinterpret_cast<char *>(wrapped)), w->font_cat, TDO_ZOOM,
              double(w->size), TDO_MAX_WIDTH, int(w->len_x), TDO_END);
    return 1;
}

const widget_type errorbox_type = {nullptr, errorbox_draw, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The field widgets keep pointers into this array, so it has to be static; a local in the init
// handler would be gone by the first draw.
const int specs[3] = {0, 1, 2};

// ---- the side panel ----

void set_hud_width(const window_info &root)
{
    // create_newchar_hud_window takes the panel's width from layout.hud_x, so this must come
    // before it.
    layout.hud_x = newchar_hud_width(root);
}

// Fills the panel with black, then sets the GL colour back to the interface colour so that what is
// drawn next does not come out black.
int hud_frame_display(window_info *win)
{
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(win->len_x, 0);
    glVertex2i(win->len_x, win->len_y);
    glVertex2i(0, win->len_y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    return 1;
}

int tooltip_display(window_info *win)
{
    // The tooltip shows only when a mouseover handler stamped it with the present cur_time.
    // Nothing has to hide it: once the handlers stop refreshing the stamp, the next tick no longer
    // matches.
    if (newchar_screen.tooltip == nullptr || newchar_screen.newchar_mouseover_time != cur_time)
        return 1;
    draw_text(newchar_screen.tooltip_x, newchar_screen.tooltip_y, bytes(newchar_screen.tooltip),
              std::strlen(newchar_screen.tooltip), win->font_category, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0,
              TDO_MAX_WIDTH, window_width - 80, TDO_ZOOM, double(0.785f * win->current_scale), TDO_END);
    return 1;
}

// Records the text and its place for tooltip_display to draw. Only the pointer is stored, so the
// text must outlast the call. The line goes one line height below the pointer and is pushed left
// where it would pass the panel's edge.
void show_tooltip(window_info *page, const char *text, int mx, int my)
{
    const float small = page->current_scale_small;
    newchar_screen.tooltip = text;
    newchar_screen.newchar_mouseover_time = cur_time;
    newchar_screen.tooltip_y = my + get_line_height(page->font_category, small);
    newchar_screen.tooltip_x = newchar_tooltip_x(mx, text_width(text, page->font_category, small),
                                                 page->small_font_max_len_x, layout.hud_x);
}

// ---- the design page ----

struct race_book {
    // The address of the book's id, not its value, so the id is read at the time of use. That same
    // number is the widget id of the book's icon.
    int *book;
    const char *about;   // a translated text: its buffer stays where it is
};
// The position in this table is the race's number: it has to follow the order of race_names and
// equal race_id / 2. The first three entries fill the left column of the page and the last three
// the right one.
const race_book race_books[6] = {{&book_human, about_human},   {&book_elf, about_elves},
                                 {&book_dwarf, about_dwarfs},  {&book_gnome, about_gnomes},
                                 {&book_grolak, about_grolaks}, {&book_vesperi, about_vesperi}};
const char *const race_names[6] = {human_str, elf_str, dwarf_str, gnome_str, grolak_str, vesperi_str};

// Texture corners of the book icon, row 0 for the plain picture and row 1 for the one shown under
// the mouse. The second picture lies 0.125 to the right of the first in the same texture.
constexpr float book_cell[2][4] = {{0.0f, 0.75f, 0.12109375f, 0.62890625f}, {0.125f, 0.75f, 0.24609375f, 0.62890625f}};
constexpr uint32_t p2p_box_id = 14, race_selector_id = 15, gender_selector_id = 12;

void set_book_cell(int win, uint32_t id, int cell)
{
    image_set_uv(win, id, book_cell[cell][0], book_cell[cell][1], book_cell[cell][2], book_cell[cell][3]);
}

const char *about_text(uint32_t book)
{
    for (const race_book &r : race_books)
        if (uint32_t(*r.book) == book)
            return r.about;
    return "";
}

// Toggles the book, whose id is the widget's own. The id is also left in newchar_mouseover so that
// design_mouseover does not turn the clicked icon back to its plain picture.
int book_click(wl *w, int, int, uint32_t)
{
    set_book_cell(w->window_id, w->id, 1);
    if (book_is_open(int(w->id)))
        close_book(int(w->id));
    else
        open_book(int(w->id));
    newchar_screen.newchar_mouseover = int(w->id);
    return 1;
}

int book_mouseover(wl *w, int mx, int my)
{
    set_book_cell(w->window_id, w->id, 1);
    newchar_screen.newchar_mouseover = int(w->id);
    if (window_info *page = window_from_id(w->window_id))
        show_tooltip(page, about_text(w->id), mx, my);
    return 1;
}

// The value 1 stands for no particular icon; it only has to be non-zero, so that design_mouseover
// keeps the tooltip's time stamp.
int p2p_mouseover(wl *w, int mx, int my)
{
    newchar_screen.newchar_mouseover = 1;
    if (window_info *page = window_from_id(w->window_id))
        show_tooltip(page, p2p_race, mx, my);
    return 1;
}

// Puts all book icons back to plain except the one marked in newchar_mouseover, then clears the
// mark. An icon therefore stays lit only as long as its own handler sets the mark again before the
// next pass. With no mark at all the tooltip's stamp is dropped too.
int design_mouseover(window_info *win, int, int)
{
    for (const race_book &r : race_books)
        if (*r.book != newchar_screen.newchar_mouseover)
            set_book_cell(win->window_id, uint32_t(*r.book), 0);
    if (newchar_screen.newchar_mouseover == 0)
        newchar_screen.newchar_mouseover_time = 0;
    newchar_screen.newchar_mouseover = 0;
    return 0;
}

void show_namepass_page()
{
    hide_window(newchar_screen.color_race_win);
    show_window(newchar_screen.namepass_win);
}

int design_done(wl *, int, int, uint32_t)
{
    show_namepass_page();
    return 1;
}

// Hides the screen without destroying it, so the next create_newchar_root_window finds the root
// and takes the short way through open_existing_screen. The preview actor is removed, and the chat
// setting that was switched off on entry comes back.
void leave_for_login()
{
    destroy_preview_actor();
    use_windowed_chat = newchar_screen.old_use_windowed_chat;
    hide_window(newchar_screen.newchar_hud_win);
    hide_window(layout.newchar_root_win);
    show_window(login_root_win);
    hide_hud_windows();
}

int design_back(wl *, int, int, uint32_t)
{
    leave_for_login();
    return 1;
}

int race_click(wl *w, int, int, uint32_t) { return click_newchar_race_handler(w); }
int gender_click(wl *w, int, int, uint32_t) { return click_newchar_gender_handler(w); }

using click_fn = int (*)(wl *, int, int, uint32_t);
struct look_row {
    const char *name;
    click_fn dec, inc;
};
// add_look_rows puts the first four rows in the left column and the other three in the right, and
// it counts on exactly seven. newchar_hud_width measures the same names, so a longer caption
// widens the panel by itself.
const look_row look_rows[7] = {
    {head_str, head_dec_handler, head_inc_handler},    {skin_str, skin_dec_handler, skin_inc_handler},
    {hair_str, hair_dec_handler, hair_inc_handler},    {eyes_str, eyes_dec_handler, eyes_inc_handler},
    {shirt_str, shirt_dec_handler, shirt_inc_handler}, {pants_str, pants_dec_handler, pants_inc_handler},
    {boots_str, boots_dec_handler, boots_inc_handler},
};

// Measures shared by both pages, worked out from one window's scale: the ordinary, small and title
// text scales, the gap g, the button height B, the line heights at the small and title scales, and
// the window's size. They go stale when the scale changes and must then be taken again.
struct page_metrics {
    float s, small, z;
    int g, B, lh, lz, W, H;
};

page_metrics metrics_of(const window_info &win)
{
    page_metrics m{};
    m.s = win.current_scale;
    m.small = win.current_scale_small;
    m.z = 0.9f * m.s;
    m.g = round_px(5.0f * m.s);
    m.B = int(30.0f * m.small);
    m.lh = get_line_height(win.font_category, m.small);
    m.lz = get_line_height(win.font_category, m.z);
    m.W = win.len_x;
    m.H = win.len_y;
    return m;
}

// Shrinks the controls' scale until the page's contents and its Back button fit its height.
void fit_design_page(window_info &win)
{
    page_metrics m = metrics_of(win);
    // Two throwaway buttons are made only to learn their real heights at this scale, and are
    // destroyed before the page is filled.
    const int back = int(button_add_extended(win.window_id, 0, nullptr, 0, 0, 0, 0, 0, m.small, char_back));
    const int title = int(button_add_extended(win.window_id, 0, nullptr, 0, 0, 0, 0, 0, m.z, win_design));
    const int back_height = widget_get_height(win.window_id, uint32_t(back));
    const int title_height = widget_get_height(win.window_id, uint32_t(title));
    widget_destroy(win.window_id, uint32_t(back));
    widget_destroy(win.window_id, uint32_t(title));
    // The height of everything init_design_page stacks: the title, nine gaps, the text lines and
    // four button rows, with the half lines above the boxes rounded up. A row or gap added there
    // has to be added here as well.
    const int needed = title_height + 9 * m.g + 6 * m.lh + 4 * m.lz + 4 * m.B;
    // One proportional step, not a loop. With a page 600 high, a Back button of 30, contents of
    // 710 and a gap of 5, the total is 750 and the scale is multiplied by 600 / 750 = 0.8. The
    // second test keeps the divisor above zero.
    if (m.H - back_height - 2 * m.g < needed && back_height + needed + 2 * m.g > 0) {
        newchar_screen.controls_custom_scale *= float(m.H) / float(back_height + needed + 2 * m.g);
        update_window_scale(&win, get_global_scale());
    }
}

// Makes both buttons at the origin first, since their sizes are known only afterwards, then moves
// each to the middle of its half of the page, one gap above the bottom.
void add_done_back(int win, const page_metrics &m, uint32_t done_id, uint32_t back_id, click_fn done, click_fn back)
{
    button_add_extended(win, done_id, nullptr, 0, 0, 0, 0, 0, m.small, char_done);
    button_add_extended(win, back_id, nullptr, 0, 0, 0, 0, 0, m.small, char_back);
    const int dw = widget_get_width(win, done_id), bw = widget_get_width(win, back_id);
    const int dh = widget_get_height(win, done_id), bh = widget_get_height(win, back_id);
    // On a page 300 wide with buttons 60 wide, Done goes to (150 - 60) / 2 = 45 and Back to 150 +
    // 45 = 195. The lower bound of zero matters because a negative value cast to uint16_t would
    // wrap to a huge position.
    widget_move(win, done_id, uint16_t(std::max(0, (m.W / 2 - dw) / 2)), uint16_t(std::max(0, m.H - m.g - dh)));
    widget_move(win, back_id, uint16_t(std::max(0, m.W / 2 + (m.W / 2 - bw) / 2)), uint16_t(std::max(0, m.H - m.g - bh)));
    widget_set_OnClick(win, done_id, done);
    widget_set_OnClick(win, back_id, back);
}

// Adds seven rows of left arrow, name and right arrow, each taking three ids from 17 on. The last
// one is 37, and the page's Done button starts at 38, so another row would need those ids moved.
void add_look_rows(int win, const page_metrics &m, int yA)
{
    const int left_w = text_width("<<", UI_FONT, m.z), right_w = text_width(">>", UI_FONT, m.z);
    uint32_t id = 17;
    for (int i = 0; i < 7; ++i) {
        const bool left = i < 4;
        const int row = left ? i : i - 4;
        const int y = yA + m.lh / 2 + row * (m.lz + m.g);
        const int x0 = left ? 2 * m.g : m.W / 2 + m.g;
        const int x_right = left ? m.W / 2 - m.g - right_w : m.W - 2 * m.g - right_w;
        const char *name = look_rows[i].name;
        // Half of what is left between the arrows once the name is placed. With a page 300 wide, a
        // gap of 5, arrows of 15 and a name of 45 this is (150 - 15 - 30 - 45) / 2 = 30, leaving
        // 30 free on both sides of the name.
        const int centring = (m.W / 2 - 3 * m.g - left_w - right_w - text_width(name, UI_FONT, m.z)) / 2;
        label_add_extended(win, id, nullptr, uint16_t(x0), uint16_t(y), 0, m.z, "<<");
        widget_set_OnClick(win, id++, look_rows[i].dec);
        label_add_extended(win, id++, nullptr, uint16_t(x0 + left_w + centring), uint16_t(y), 0, m.z, name);
        label_add_extended(win, id, nullptr, uint16_t(x_right), uint16_t(y), 0, m.z, ">>");
        widget_set_OnClick(win, id++, look_rows[i].inc);
    }
}

void add_race_rows(int win, const page_metrics &m, int yR)
{
    // The second column's offset inside the selector, from which the race buttons' width follows.
    // For a page 300 wide, a gap of 5 and books of 30, half is 145 and RW is 145 - 20 - 30 = 95:
    // the left button spans 10 to 105 and its book 110 to 140, the right ones 155 to 250 and 255
    // to 285.
    const int half = (m.W - 4 * m.g) / 2 + m.g;
    const int RW = half - 4 * m.g - m.B;
    // This frame encloses only the second column. Its x and width come from half and RW, so it
    // follows the buttons when the panel's width changes.
    const uint32_t p2p = box_add(win, p2p_box_id, half + m.g, yR + m.lh / 2 + 2, m.B + 3 * m.g + RW,
                                 m.lh / 2 + 3 * m.B + 3 * m.g, m.small, "P2P", 1.0f, 0.0f, 0.0f);
    widget_set_OnMouseover(win, p2p, p2p_mouseover);
    multiselect_add_extended(win, race_selector_id, nullptr, uint16_t(2 * m.g), uint16_t(yR + m.lh), m.W - 4 * m.g, 0,
                             m.s, 0.77f, 0.57f, 0.39f, 0.32f, 0.23f, 0.15f, 6);
    for (int k = 0; k < 6; ++k) {
        const int x = k < 3 ? 0 : half, row = k % 3;
        // Race ids come in pairs per button: 4 and 5 both select entry 2.
        const bool selected = our_actor.race_id / 2 == k;
        multiselect_button_add_extended(win, race_selector_id, uint16_t(x), uint16_t(row * (m.B + m.g)), RW,
                                        race_names[k], m.small, selected ? 1 : 0);
        // Book ids are used as widget ids beside the fixed ones of this page, 10 to 39, so a book
        // numbered in that range would clash with another control.
        const uint32_t book = uint32_t(*race_books[k].book);
        const int bx = k < 3 ? 3 * m.g + RW : 3 * m.g + half + RW;
        image_add_extended(win, book, nullptr, uint16_t(bx), uint16_t(yR + m.lh + row * (m.B + m.g)), uint16_t(m.B),
                           uint16_t(m.B), 0, 1.0f, int(icons_text), book_cell[0][0], book_cell[0][1], book_cell[0][2],
                           book_cell[0][3], -1.0f);
        widget_set_OnClick(win, book, book_click);
        widget_set_OnMouseover(win, book, book_mouseover);
    }
    widget_set_OnClick(win, race_selector_id, race_click);
}

int init_design_page(window_info *win, int, int, int, int, int, int)
{
    // This may lower the window's scale, so the metrics are taken only after it.
    fit_design_page(*win);
    const page_metrics m = metrics_of(*win);
    const int id = win->window_id;
    const int title_h = get_line_height(win->font_category, m.z);
    label_add_extended(id, 10, nullptr, uint16_t(std::max(0, (m.W - text_width(win_design, UI_FONT, m.z)) / 2)),
                       uint16_t(m.g), 0, m.z, win_design);
    // The extra half line makes room for the caption, which box_draw centres on the box's top
    // edge. A gap of 5, a title of 18 and small lines of 16 put the edge at 5 + 18 + 5 + 8 = 36,
    // with the caption reaching up to 28.
    const int yG = m.g + title_h + m.g + m.lh / 2;
    box_add(id, 11, m.g, yG, m.W - 2 * m.g, m.lh + m.B, m.small, gender_str, 0.77f, 0.57f, 0.39f);
    multiselect_add_extended(id, gender_selector_id, nullptr, uint16_t(2 * m.g), uint16_t(yG + m.lh / 2), m.W - 4 * m.g,
                             0, m.s, 0.77f, 0.57f, 0.39f, 0.32f, 0.23f, 0.15f, 2);
    const int W100 = round_px(100.0f * m.s);
    multiselect_button_add_extended(id, gender_selector_id, 0, 0, W100, male_str, m.small, our_actor.male ? 1 : 0);
    // Positions in a selector are relative to it, so the second button is set flush with the right
    // end by taking its width from the selector's own, W - 4g.
    multiselect_button_add_extended(id, gender_selector_id, uint16_t(std::max(0, m.W - 4 * m.g - W100)), 0, W100,
                                    female_str, m.small, our_actor.male ? 0 : 1);
    widget_set_OnClick(id, gender_selector_id, gender_click);
    const int yR = yG + m.lh + m.B + m.g + m.lh / 2;
    box_add(id, 13, m.g, yR, m.W - 2 * m.g, 3 * m.B + 2 * m.g + 2 * m.lh, m.small, race_str, 0.77f, 0.57f, 0.39f);
    add_race_rows(id, m, yR);
    // Repeats the height given to the race box above, then adds a gap and the caption's half line.
    // The two expressions must change together or the boxes overlap.
    const int yA = yR + 3 * m.B + 2 * m.g + 2 * m.lh + m.g + m.lh / 2;
    box_add(id, 16, m.g, yA, m.W - 2 * m.g, 3 * m.g + m.lh + 4 * m.lz, m.small, appearance_str, 0.77f, 0.57f, 0.39f);
    add_look_rows(id, m, yA);
    add_done_back(id, m, 38, 39, design_done, design_back);
    return 1;
}

// ---- the name and password page ----

int namepass_done_click(wl *w, int, int, uint32_t)
{
    w->flags |= BUTTON_ACTIVE;
    namepass_done(cur_time);
    return 1;
}

// The reverse of show_namepass_page. The fields in namepass are left alone, so what was typed is
// still there on return.
int namepass_back(wl *, int, int, uint32_t)
{
    hide_window(newchar_screen.namepass_win);
    show_window(newchar_screen.color_race_win);
    return 1;
}

// The checkbox holds the address of passmngr_enabled itself, so this handler only marks the option
// as unsaved.
int remember_click(wl *, int, int, uint32_t)
{
    set_var_unsaved("passmngr_enabled", INI_FILE_VAR);
    return 0;
}

int init_namepass_handler(window_info *win, int, int, int, int, int, int)
{
    const page_metrics m = metrics_of(*win);
    const int id = win->window_id;
    const char *labels[3] = {login_username_str, login_password_str, confirm_password};
    int e = 0;
    for (const char *l : labels)
        e = std::max(e, text_width(l, UI_FONT, m.s));
    const int third = m.W / 3;
    int label_x = 3 * m.g, field_x = e + 4 * m.g;
    float label_zoom = m.s;
    // Labels get at most a third of the page, in three stages. With a third of 100 and a gap of 5,
    // a widest label of 80 fits with wide margins; 88 fits only with narrow ones and puts the
    // fields at 98; 120 is scaled by (100 - 10) / 120 = 0.75 with the fields at 100. Once
    // shrinking starts it takes off at least a tenth.
    if (e + 4 * m.g > third) {
        label_x = m.g;
        field_x = e + 2 * m.g;
        if (e + 2 * m.g > third) {
            label_zoom = std::min(0.9f, float(third - 2 * m.g) / float(std::max(1, e))) * m.s;
            field_x = third;
        }
    }
    float field_zoom = m.small;
    // Room for the longest allowed entry in the widest character. If the page cannot give that
    // much, the text is scaled down by the same ratio: 180 available for 240 wanted means 0.75 of
    // the small scale.
    int field_w = NAMEPASS_MAX_LENGTH * get_max_char_width_zoom(UI_FONT, m.small) + int(30.0f * m.small);
    if (field_w > m.W - m.g - field_x) {
        const int fitted = std::max(1, m.W - m.g - field_x);
        field_zoom *= float(fitted) / float(field_w);
        field_w = fitted;
    }
    label_add_extended(id, 8, nullptr, uint16_t(std::max(0, (m.W - text_width(win_name_pass, UI_FONT, m.z)) / 2)),
                       uint16_t(m.g), 0, m.z, win_name_pass);
    const int pitch = 2 * m.g + m.B;
    int y = get_line_height(UI_FONT, m.z) + 3 * m.g;
    const int label_line = get_line_height(UI_FONT, label_zoom);
    // Labels take ids 9, 11 and 13 and fields 10, 12 and 14. The loop also moves y on past the
    // last field, and the checkboxes below continue from there.
    for (int row = 0; row < 3; ++row, y += pitch) {
        label_add_extended(id, uint32_t(9 + 2 * row), nullptr, uint16_t(label_x), uint16_t(y + (m.B - label_line) / 2),
                           0, label_zoom, labels[row]);
        widget_add(id, uint32_t(10 + 2 * row), nullptr, uint16_t(field_x), uint16_t(y), uint16_t(field_w),
                   uint16_t(m.B), 0, field_zoom, row == 0 ? &name_type : &password_type,
                   const_cast<int *>(&specs[row]), nullptr);
    }
    const int side = round_px(15.0f * m.s);
    const char *check_labels[2] = {show_password, remember_details_str};
    // The checkboxes work directly on these integers, which is why both have to be variables that
    // outlive the page.
    int *checked[2] = {&namepass.hidden, &passmngr_enabled};
    for (int i = 0; i < 2; ++i) {
        const int box_x = m.W - 2 * m.g - side;
        const uint32_t label_id = uint32_t(15 + 2 * i), box_id = uint32_t(16 + 2 * i);
        label_add_extended(id, label_id, nullptr, uint16_t(std::max(0, box_x - 2 * m.g - text_width(check_labels[i], UI_FONT, m.z))),
                           uint16_t(y), 0, m.z, check_labels[i]);
        checkbox_add_extended(id, box_id, nullptr, uint16_t(box_x), uint16_t(y), uint16_t(side), uint16_t(side), 0,
                              m.s, checked[i]);
        y += m.lz + m.g;
    }
    // Id 18 is the second checkbox, 16 + 2 * 1.
    widget_set_OnClick(id, 18, remember_click);
    // The error text gets whatever height remains below the checkboxes. On a low page y may
    // already be past the bottom, hence the minimum of one pixel.
    widget_add(id, 19, nullptr, uint16_t(2 * m.g), uint16_t(y), uint16_t(std::max(1, m.W - 4 * m.g)),
               uint16_t(std::max(1, m.H - y - m.g)), 0, m.small, &errorbox_type, nullptr, nullptr);
    add_done_back(id, m, 20, 21, namepass_done_click, namepass_back);
    return 1;
}

int keypress_namepass_handler(window_info *, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t)
{
    return namepass_type_key(key_code, key_to_char(key_unicode), cur_time);
}

// A negative id means there is no window. The id is taken by reference and set to -1, so a second
// call does nothing and later checks see that the window is gone.
void destroy_if(int &id)
{
    if (id >= 0)
        destroy_window(id);
    id = -1;
}

void create_newchar_hud_window()
{
    // Builds the panel and both pages anew, since their controls are laid out only in the init
    // handlers. Does nothing before the root window exists.
    window_info *root = window_from_id(layout.newchar_root_win);
    if (root == nullptr)
        return;
    destroy_if(newchar_screen.tooltip_win);
    destroy_if(newchar_screen.color_race_win);
    destroy_if(newchar_screen.namepass_win);
    destroy_if(newchar_screen.newchar_hud_win);
    const int height = std::max(1, root->len_y - layout.hud_y);
    newchar_screen.newchar_hud_win = create_window("Newchar_Hud", layout.newchar_root_win, 0, root->len_x - layout.hud_x, 0,
                                                   layout.hud_x, height,
                                                   WINDOW_SHOW | WINDOW_ROOT | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE);
    set_window_handlers(newchar_screen.newchar_hud_win, {.display = hud_frame_display});
    // The window has no size of its own. It only gives tooltip_display a place in the panel, with
    // its origin at the panel's top left corner.
    newchar_screen.tooltip_win = create_window("Help Text", newchar_screen.newchar_hud_win, 0, 0, 0, 0, 0,
                                               WINDOW_SHOW | WINDOW_USE_UI_SCALE);
    set_window_handlers(newchar_screen.tooltip_win, {.display = tooltip_display});
    newchar_screen.color_race_win = create_window(win_design, newchar_screen.newchar_hud_win, 0, 0, 0, layout.hud_x, height,
                                                  WINDOW_SHOW | WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    if (window_info *page = window_from_id(newchar_screen.color_race_win)) {
        // Both pages point at the same scale factor, so shrinking one shrinks the other. The
        // pointer and the scale update must come before init_window, because the init handler
        // sizes the controls from the current scale.
        page->custom_scale = &newchar_screen.controls_custom_scale;
        update_window_scale(page, get_global_scale());
    }
    set_window_handlers(newchar_screen.color_race_win, {.init = init_design_page, .mouseover = design_mouseover});
    init_window(newchar_screen.color_race_win, newchar_screen.newchar_hud_win, 0, 0, 0, layout.hud_x, height);
    // Created without WINDOW_SHOW, so a rebuilt panel opens on the design page. It comes after the
    // design page's init, which may have lowered the shared scale, and so starts with the final
    // value.
    newchar_screen.namepass_win = create_window(win_name_pass, newchar_screen.newchar_hud_win, 0, 0, 0, layout.hud_x, height,
                                                WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    if (window_info *page = window_from_id(newchar_screen.namepass_win)) {
        page->custom_scale = &newchar_screen.controls_custom_scale;
        update_window_scale(page, get_global_scale());
    }
    set_window_handlers(newchar_screen.namepass_win,
                        {.init = init_namepass_handler, .keypress = keypress_namepass_handler});
    init_window(newchar_screen.namepass_win, newchar_screen.newchar_hud_win, 0, 0, 0, layout.hud_x, height);
}

// ---- the advice window ----

const char *advice_help_line()
{
    // Chooses the help line by the panel's state: one text while no panel exists, another while
    // the name and password page is visible, and a third on the design page.
    if (newchar_screen.color_race_win < 0)
        return newchar_cust_help;
    return get_show_window(newchar_screen.namepass_win) ? newchar_done_help : newchar_cred_help;
}

// Fits the window to the warning text with 5 pixels on each side and centres it over the view left
// of the panel. A screen 1000 wide with a panel of 300 and a box of 400 gives x = 150.
void place_advice(window_info &win)
{
    const int width = text_width(newchar_warning, win.font_category, win.current_scale) + 10;
    const int height = get_line_height(win.font_category, win.current_scale) + 10;
    resize_window(win.window_id, width, height);
    move_window(win.window_id, layout.newchar_root_win, 0, (window_width - width - layout.hud_x) / 2, 5);
}

void step_advice_blink(const char *line)
{
    // Compares pointers, not text, which works because advice_help_line returns the same few
    // strings each time. A new line starts sixteen blink steps of at least 250 each, about 4000
    // units of cur_time; at zero the count stays there.
    if (line != newchar_screen.advice_shown_last) {
        newchar_screen.advice_shown_last = line;
        newchar_screen.advice_blink = 16;
        newchar_screen.advice_blink_time = cur_time;
    } else if (newchar_screen.advice_blink > 0 && cur_time - newchar_screen.advice_blink_time >= 250) {
        --newchar_screen.advice_blink;
        newchar_screen.advice_blink_time = cur_time;
    }
}

void draw_advice_line(const window_info &win, const char *line)
{
    const float small = win.current_scale_small;
    const int small_line = get_line_height(win.font_category, small);
    // Places the line just above the bottom HUD margin. The advice window sits at the top of the
    // screen and drawing is relative to it, so its own y is taken off.
    int y = window_height - layout.HUD_MARGIN_Y - small_line - 10 - win.cur_y;
    std::string text(line);
    // A line wider than the view is broken at the first space from its middle on: in a text of 60
    // bytes the search starts at 30. It then starts one line higher, so the second half ends where
    // a single line would.
    if (text_width(line, win.font_category, small) > window_width - layout.hud_x) {
        const size_t space = text.find(' ', text.size() / 2);
        if (space != std::string::npos)
            text[space] = '\n';
        y -= small_line;
    }
    draw_text(win.len_x / 2, y, bytes(text.c_str()), text.size(), win.font_category, TDO_HELP, 1, TDO_FOREGROUND, 1.0,
              1.0, 1.0, TDO_MAX_WIDTH, window_width - 80, TDO_ZOOM, double(small), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
}

int display_advice_handler(window_info *win)
{
    // The size last used for placing. Starting from zero makes the first draw place the window,
    // and after that only a change of the screen's size does.
    static int last_width = 0, last_height = 0;
    if (last_width != window_width || last_height != window_height) {
        last_width = window_width;
        last_height = window_height;
        place_advice(*win);
    }
    draw_text(win->len_x / 2, 5, bytes(newchar_warning), std::strlen(newchar_warning), win->font_category,
              TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM, double(win->current_scale), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
    const char *line = advice_help_line();
    step_advice_blink(line);
    if (advice_line_drawn(newchar_screen.advice_blink))
        draw_advice_line(*win, line);
    return 1;
}

int advice_rescale(window_info *win)
{
    place_advice(*win);
    return 1;
}

int advice_font(window_info *win, font_cat)
{
    place_advice(*win);
    return 1;
}

// ---- the root window ----

void check_connection()
{
    // Called on every frame. The flag is held for the length of connect_to_server, so a call made
    // from inside it returns at once instead of starting another attempt.
    if (!is_disconnected() || newchar_screen.in_reconnect)
        return;
    newchar_screen.in_reconnect = 1;
    put_colored_text_in_buffer(c_red2, CHAT_SERVER, bytes("Connection failed, please try again"), -1);
    namepass.creating_char = 1;
    connect_to_server();
    newchar_screen.in_reconnect = 0;
}

void draw_hints(const window_info &win)
{
    const float zoom = 0.785f * win.current_scale;
    const int small_line = get_line_height(win.font_category, win.current_scale_small);
    const int x = get_icons_win_active_len() + win.small_font_max_len_x;
    const int M = layout.HUD_MARGIN_Y;
    // Centres the two lines within the bottom margin: a margin of 50 with lines of 15 leaves (50 -
    // 30) / 2 = 10 above them.
    const int y = win.len_y - M + (M - 2 * small_line) / 2;
    for (int i = 0; i < 2; ++i) {
        const char *hint = i == 0 ? zoom_in_out : rotate_camera;
        draw_text(x, y + i * small_line, bytes(hint), std::strlen(hint), win.font_category, TDO_ZOOM, double(zoom),
                  TDO_FOREGROUND, 0.9843137, 0.98039216, 0.74509805, TDO_MAX_LINES, 1, TDO_END);
    }
}

void draw_newchar_chat(const window_info &win)
{
    int msg = 0, offset = 0;
    const int width = win.len_x - layout.hud_x - 20;
    // Nothing is drawn when the panel leaves no room or when there are no recent lines to show.
    if (width <= 0 || !find_last_lines_time(&msg, &offset, 255, width))
        return;
    draw_messages(10, 40, display_text_buffer, DISPLAY_TEXT_BUFFER_SIZE, 255, msg, offset, -1, width, win.len_y,
                  CHAT_FONT, 1.0f, nullptr);
}

int display_newchar_handler(window_info *win)
{
    expire_namepass_message(cur_time);
    check_connection();
    // The preview is made here on the first frame that finds character creation on and our_model
    // still negative, so it need not be created with the window.
    if (namepass.creating_char && our_actor.our_model < 0)
        make_preview_actor();
    if (!have_a_map)
        return 1;
    // The mouse is read on one frame in ten, those where the count divides evenly.
    read_mouse_now = ++newchar_screen.frame_count % 10 == 0 ? 1 : 0;
    // The window is drawn in 2D mode, which the 3D view cannot use. The mode must be entered again
    // before the HUD, chat and hints, and the matrix push and pop have to stay paired around both
    // parts.
    Leave2DMode();
    glPushMatrix();
    draw_3d_view(true);
    Enter2DMode();
    draw_hud_interface(win);
    draw_newchar_chat(*win);
    draw_hints(*win);
    glPopMatrix();
    return 1;
}

// Only the wheel has an effect, but all clicks are reported as handled.
int click_newchar_handler(window_info *, int, int, uint32_t flags)
{
    if ((flags & CLICK_WHEEL_UP) != 0)
        zoom_camera(-1);
    else if ((flags & CLICK_WHEEL_DOWN) != 0)
        zoom_camera(1);
    return 1;
}

bool turn_key(uint32_t key, uint16_t mod)
{
    const bool left = key_event_matches(K_TURNLEFT, key, mod) != 0;
    if (!left && key_event_matches(K_TURNRIGHT, key, mod) == 0)
        return false;
    // A turn is given at most once per 666 units of cur_time. A repeat that comes sooner is still
    // reported as handled, so a held key does not go on to anything else.
    if (cur_time - newchar_screen.last_turn_time >= 666) {
        newchar_screen.last_turn_time = cur_time;
        add_command_to_actor(0, left ? TURN_LEFT_STEP : TURN_RIGHT_STEP);
    }
    return true;
}

int keypress_newchar_handler(window_info *, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    // Comes first so that quitting and full screen still work without a connection, when the next
    // test takes the other keys.
    if (check_quit_or_fullscreen(key_code, key_mod))
        return 1;
    // While disconnected, a key pressed without Ctrl or Alt means try again and does nothing else.
    if (is_disconnected() && (key_mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
        connect_to_server();
        return 1;
    }
    const auto is = [key_code, key_mod](const key_def &binding) { return key_event_matches(binding, key_code, key_mod) != 0; };
    const float normal = normal_camera_rotation_speed * 0.00125f;
    const float fine = fine_camera_rotation_speed * 0.005f * 0.25f;
    if (is(K_CAMERAUP))
        tilt_camera(-1.0f);
    else if (is(K_CAMERADOWN))
        tilt_camera(1.0f);
    else if (is(K_ZOOMIN))
        zoom_camera(-1);
    else if (is(K_ZOOMOUT))
        zoom_camera(1);
    else if (is(K_OPTIONS))
        view_window(MW_OPTS);
    else if (is(K_ENCYCLOPEDIA))
        view_tab(MW_HELP, tabbed.tab_help_collection_id, 2);
    else if (is(K_HELP))
        view_tab(MW_HELP, tabbed.tab_help_collection_id, 0);
    else if (is(K_RULES))
        view_tab(MW_HELP, tabbed.tab_help_collection_id, 3);
    else if (is(K_ROTATELEFT))
        turn_camera(1.0f, normal, 800);
    else if (is(K_ROTATERIGHT))
        turn_camera(-1.0f, normal, 800);
    else if (is(K_FROTATELEFT))
        turn_camera(1.0f, fine, 200);
    else if (is(K_FROTATERIGHT))
        turn_camera(-1.0f, fine, 200);
    else if (!turn_key(key_code, key_mod))
        return 0;
    // Reached by each branch that matched a binding; a key that matched none has already returned
    // 0.
    return 1;
}

int show_newchar_handler(window_info *)
{
    init_hud_interface(HUD_INTERFACE_NEW_CHAR);
    show_hud_windows();
    return 1;
}

int resize_newchar_handler(window_info *win, int, int)
{
    // A hidden screen is skipped, since the show handler sets up the HUD anyway when it appears.
    if (get_show_window(win->window_id)) {
        init_hud_interface(HUD_INTERFACE_NEW_CHAR);
        set_all_intersect_update_needed(main_bbox_tree);
    }
    return 1;
}

// The order matters: the panel is built from the width set first, and the scale goes back to 1
// because fit_design_page multiplies it. Without the reset, each rebuild would shrink the controls
// further.
void rebuild_panel_at_rule_width(window_info *win)
{
    set_hud_width(*win);
    newchar_screen.controls_custom_scale = 1.0f;
    create_newchar_hud_window();
}

int ui_scale_newchar_handler(window_info *win)
{
    rebuild_panel_at_rule_width(win);
    return 1;
}

// Only a change to the font category this window uses affects the measured texts; others are left
// unhandled.
int font_change_newchar_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    rebuild_panel_at_rule_width(win);
    return 1;
}

int after_show_newchar_handler(window_info *)
{
    // Serves as both the after_show and the hide handler, so the flag is worked out from the two
    // root windows rather than from which event came.
    have_display = get_show_window(layout.game_root_win) || get_show_window(layout.newchar_root_win) ? 1 : 0;
    return 0;
}

void open_existing_screen()
{
    // leave_for_login hid the panel separately from the root, so showing the root is not enough.
    // Whatever page was open before, the design page comes up.
    show_window(layout.newchar_root_win);
    show_window(newchar_screen.newchar_advice_win);
    show_window(newchar_screen.newchar_hud_win);
    show_window(newchar_screen.color_race_win);
    hide_window(newchar_screen.namepass_win);
}

// Prepares the character, the fields and the map, then makes the windows. The root is created
// without WINDOW_SHOW, so on this path showing it is left to the caller, unlike in
// open_existing_screen.
void create_screen()
{
    newchar_random_start();
    reset_namepass();
    real_game_minute = game_minute = 120;
    change_map("./maps/newcharactermap.qdm");
    // The id has to be stored in layout before the advice window and the panel are made, because
    // both use it as their parent.
    layout.newchar_root_win = create_window(win_newchar, -1, -1, 0, 0, window_width, window_height,
                                            WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    set_window_handlers(layout.newchar_root_win, {
        .display = display_newchar_handler,
        .click = click_newchar_handler,
        .resize = resize_newchar_handler,
        .keypress = keypress_newchar_handler,
        .show = show_newchar_handler,
        .after_show = after_show_newchar_handler,
        .hide = after_show_newchar_handler,
        .ui_scale = ui_scale_newchar_handler,
        .font_change = font_change_newchar_handler,
    });
    newchar_screen.newchar_advice_win = create_window("Advice", layout.newchar_root_win, 0, 100, 10, 200, 100,
                                                      WINDOW_SHOW | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                                          WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER);
    set_window_handlers(newchar_screen.newchar_advice_win,
                        {.display = display_advice_handler, .ui_scale = advice_rescale, .font_change = advice_font});
    if (window_info *advice = window_from_id(newchar_screen.newchar_advice_win))
        place_advice(*advice);
    if (window_info *root = window_from_id(layout.newchar_root_win))
        rebuild_panel_at_rule_width(root);
    put_colored_text_in_buffer(c_green1, CHAT_SERVER, bytes(char_help), -1);
}

} // namespace

int newchar_hud_width(const window_info &root)
{
    // Takes the widest need among the title, the gender buttons, the races and the look rows,
    // starting from 270 scaled pixels. Races and look rows count double because they stand in two
    // columns. With a gap of 5 and small scale 1, a race button of 110 asks for 2 * (110 + 20 +
    // 30) = 320.
    const float s = root.current_scale, small = root.current_scale_small, z = 0.9f * s;
    const font_cat cat = root.font_category;
    const int g = round_px(5.0f * s);
    const int arrows = text_width("<<", cat, z) + text_width(">>", cat, z) + 3 * g;
    int width = round_px(270.0f * s);
    width = std::max(width, text_width(win_design, cat, z) + 2 * g);
    width = std::max(width, calc_button_width(male_str, cat, small) + calc_button_width(female_str, cat, small) + 5 * g);
    for (const char *race : race_names)
        width = std::max(width, 2 * (calc_button_width(race, cat, small) + 4 * g + round_px(30.0f * small)));
    for (const look_row &row : look_rows)
        width = std::max(width, 2 * (arrows + text_width(row.name, cat, z)));
    // The panel never takes more than half the root: the 320 above becomes 300 on a root 600 wide,
    // and the pages then have to cope with less than they asked for.
    return std::min(width, root.len_x / 2);
}

int newchar_tooltip_x(int mouse_x, int text_width_px, int widest_char, int hud_x)
{
    // Starts the text at the mouse unless it would run past the panel's right edge, less one
    // widest character. With a panel of 300, a text of 120 and a character of 12, a mouse at 250
    // gives 168. A text wider than the panel gives a negative x.
    return std::min(mouse_x, hud_x - widest_char - text_width_px);
}

int create_newchar_root_window()
{
    // The chat is the screen's own lines while it is open; the help line printed at its creation is one.
    const int windowed_chat = use_windowed_chat;
    use_windowed_chat = 0;
    if (layout.newchar_root_win >= 0)
        open_existing_screen();
    else
        create_screen();
    // Kept in a local until now, because use_windowed_chat itself was already set to 0 above.
    // leave_for_login and login_from_new_char put this value back.
    newchar_screen.old_use_windowed_chat = windowed_chat;
    return layout.newchar_root_win;
}

void resize_newchar_hud_window()
{
    if (layout.newchar_root_win < 0)
        return;
    // Unlike rebuild_panel_at_rule_width, this keeps the width already in layout.hud_x and only
    // fits the pages to the new height.
    newchar_screen.controls_custom_scale = 1.0f;
    create_newchar_hud_window();
}

void destroy_new_character_interface()
{
    destroy_if(newchar_screen.color_race_win);
    destroy_if(newchar_screen.newchar_advice_win);
    destroy_if(newchar_screen.namepass_win);
    destroy_if(newchar_screen.newchar_hud_win);
    destroy_if(newchar_screen.tooltip_win);
    destroy_if(layout.newchar_root_win);
    // Puts the rest of the state back to its defaults. The root's id lives in layout and was set
    // to -1 by destroy_if, which makes the next create_newchar_root_window build everything again.
    newchar_screen = {};
}

void login_from_new_char()
{
    // Fields 0 and 1 are the name and password; field 2, the confirmation, is not needed here.
    // Both must be handed over before send_login_info at the end.
    set_username(namepass.inputs[0].text);
    set_password(namepass.inputs[1].text);
    destroy_preview_actor();
    hide_window(get_id_MW(MW_HELP));
    hide_window(get_id_MW(MW_OPTS));
    use_windowed_chat = newchar_screen.old_use_windowed_chat;
    hide_window(newchar_screen.newchar_hud_win);
    send_login_info();
}
