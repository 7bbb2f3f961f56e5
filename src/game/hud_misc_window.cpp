/*
 * Builds, draws and runs the column at the bottom right of the game screen: the compass at its
 * foot, then upwards the analogue clock, digital clock, research bar, timer and skill rows.
 * ui_scale_misc_handler measures each part, stores the sizes in misc_window and makes the window
 * as tall as the sum of the shown ones; drawing and hit testing then walk the same stack with
 * those sizes, so a new part has to be added to all three. Hovering sets marks in misc_window
 * which the drawing code turns into help texts and clears. init_misc_display creates the window on
 * its first call and lays it out on each call, and has to run before the rest is of use.
 */
#include "game/hud_misc_window.h"

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/knowledge.h"
#include "character/stats.h"
#include "chat/calc.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/hud_quickbar_window.h"
#include "game/hud_quickspells_window.h"
#include "game/hud_statsbar_window.h"
#include "game/hud_timer.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/shape_batch.h"
#include "render/textures.h"
#include "session/game_clock.h"
#include "sound/sound.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

misc_window_state misc_window;

namespace {

constexpr float small_zoom = 0.785f;
// Both key masks hold two bits and are tested for a non-zero AND, so either bit of a pair counts
// as the key being held.
constexpr uint32_t ctrl_keys = 0xC0;
constexpr uint32_t shift_keys = 0x03;
constexpr uint32_t any_button = CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT;

// The values are the line numbers given to cm_bool_line and compared with the handler's option, so
// they have to keep step with the lines of cm_hud_menu_str. The explicit values leave 10, 13 and
// 16 without a name; such an option would end in the default case of context_hud_handler.
enum cm_hud_line : int {
    CM_SHOW_STATS, CM_SHOW_STATS_BARS, CM_KNOWLEDGE_BAR, CM_TIMER, CM_DIGITAL_CLOCK, CM_ANALOG_CLOCK, CM_SECONDS,
    CM_FPS, CM_INDICATORS, CM_QUICKBAR_MENU, CM_MINIMAP = 11, CM_RANGE_STATS = 12, CM_SOUND = 14, CM_MUSIC = 15,
    CM_COPY_LOCATION = 17,
};

// Rounds to the nearest pixel: 5 at scale 1.5 gives 7.5 and so 8. The cast cuts towards zero, so
// this holds for values that are not negative; callers wanting a negative offset negate the result
// instead of the argument.
int scaled(float base, float s) { return static_cast<int>(base * s + 0.5f); }

// These helpers give 0 for a hidden part, which lets the layout sum and the hit test add or
// subtract them without asking whether the part is shown.
int digital_clock_shown_height() { return view_digital_clock ? misc_window.digital_clock_height : 0; }
int analog_clock_shown_height() { return view_analog_clock ? misc_window.analog_clock_size : 0; }
int knowledge_bar_shown_height() { return view_knowledge_bar ? misc_window.knowledge_bar_height : 0; }
int timer_shown_height() { return view_hud_timer ? get_height_of_timer() : 0; }
bool stats_listed() { return show_stats_in_hud && have_stats; }
int stats_shown_height()
{
    return stats_listed() ? misc_window.num_disp_stat * misc_window.side_stats_bar_height : 0;
}
// The rows start at the window's top edge, so my needs no offset. The lower limit is exclusive,
// which keeps my divided by the row height below num_disp_stat.
bool over_stats(int my)
{
    return show_stats_in_hud && my >= 0 && my < misc_window.num_disp_stat * misc_window.side_stats_bar_height;
}

// For requests without a payload: the type byte is the whole message.
void send_single(uint8_t type)
{
    const unsigned char message[1] = {type};
    my_tcp_send(message, 1);
}

// Makes the strip of width hud_x at the right edge, over the full window height, open the HUD menu
// in the main, map and console windows. The old regions are removed first, so repeated calls after
// each resize do not pile them up. Windows that do not exist yet are passed over and get their
// region on a later call.
void reset_cm_regions()
{
    const int windows[] = {layout.game_root_win, get_id_MW(MW_MAP), get_id_MW(MW_CONSOLE)};
    for (int id : windows) {
        if (window_from_id(id) == nullptr)
            continue;
        cm_remove_regions(id);
        cm_add_region(misc_window.cm_hud_id, id, window_width - layout.hud_x, 0, layout.hud_x, window_height);
    }
}

// The text is right-aligned, so x is where it ends. Callers pass a negative x, which puts the help
// to the left of the HUD column instead of over it.
void draw_help(int x, int y, const char *text, float zoom, int vertical)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_LINES, 1,
              TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM,
              static_cast<double>(zoom), TDO_ALIGNMENT, quenvar_dovri::RIGHT, TDO_VERTICAL_ALIGNMENT, vertical,
              TDO_END);
}

// A face and, turned by `degrees` around the face's centre, its pointer: both quads from the HUD's sheet,
// in one draw.
struct sheet_rect {
    // Texture coordinates; draw_dial puts v0 at the upper edge on screen and v1 at the lower one.
    float u0, v0, u1, v1;
};
// The face is a square at the window's left edge with its top at y. px0 to py1 are the pointer's
// corners measured from the face's centre, with negative y upwards, so they also decide which
// point of the pointer it turns about.
void draw_dial(int y, int size, sheet_rect face, sheet_rect pointer, int px0, int py0, int px1, int py1,
               float degrees)
{
    static quenvar_dovri::ShapeBatch dial;
    const float left = 0.0f, right = static_cast<float>(size);
    const auto top = static_cast<float>(y), bottom = static_cast<float>(y + size);
    // The corners in draw_2d_thing's order.
    dial.textured_vertex(face.u0, face.v1, left, bottom);
    dial.textured_vertex(face.u0, face.v0, left, top);
    dial.textured_vertex(face.u1, face.v0, right, top);
    dial.textured_vertex(face.u1, face.v1, right, bottom);
    // The texture corners and the positions below have to list the corners in the same order, or
    // the pointer's picture comes out mirrored or twisted.
    const float uv[4][2] = {{pointer.u0, pointer.v1}, {pointer.u0, pointer.v0}, {pointer.u1, pointer.v0},
                            {pointer.u1, pointer.v1}};
    const auto x0 = static_cast<float>(px0), y0 = static_cast<float>(py0);
    const auto x1 = static_cast<float>(px1), y1 = static_cast<float>(py1);
    const float xy[4][2] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
    dial.turned_textured_quad(uv, xy, degrees, static_cast<float>(size) / 2.0f,
                              static_cast<float>(y) + static_cast<float>(size) / 2.0f);
    dial.draw_textured_quads();
}

// Draws the compass and the analogue clock; returns the y above them.
int draw_dials(const window_info &win, int y)
{
    const float s = win.current_scale;
    glColor3f(1.0f, 1.0f, 1.0f);
    bind_texture(hud_text);
    // The alpha test drops the nearly transparent texels around the round faces and pointers. The
    // clock uses a lower threshold than the compass, so it has to be set again before the second
    // dial.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.09f);
    y -= misc_window.compass_size;
    const int nw = scaled(5.0f, s), nh = scaled(28.0f, s);
    draw_dial(y, misc_window.compass_size, {0.125f, 0.75390625f, 0.37109375f, 1.0f},
              {0.015625f, 0.78515625f, 0.0546875f, 0.96484375f}, -nw, -nh, nw, nh, rz);
    if (view_analog_clock) {
        y -= misc_window.analog_clock_size;
        glAlphaFunc(GL_GREATER, 0.05f);
        // The game minute is used directly as degrees, so 360 minutes make a full turn and minute
        // 90 a quarter. The pointer reaches 24 units above the centre but 6 below it, so it swings
        // about a point near its foot, while the compass needle turns about its middle.
        draw_dial(y, misc_window.analog_clock_size, {0.0f, 0.5f, 0.24609375f, 0.74609375f},
                  {0.08203125f, 0.75390625f, 0.12109375f, 0.87109375f}, -scaled(4.0f, s), -scaled(24.0f, s),
                  scaled(6.0f, s), scaled(6.0f, s), static_cast<float>(real_game_minute));
    }
    // Switched off again so that the threshold does not eat into the texts and bars drawn next.
    glDisable(GL_ALPHA_TEST);
    return y;
}

int draw_digital_clock(const window_info &win, int y)
{
    y -= misc_window.digital_clock_height;
    const int minute = real_game_minute;
    char text[16];
    int x = static_cast<int>(win.len_x * 0.5f + 0.5f);
    int alignment = quenvar_dovri::CENTER;
    const float zoom = misc_window.digital_clock_zoom;
    if (show_game_seconds) {
        // Minute 125 and second 9 give "2:05:09".
        safe_snprintf(text, sizeof text, "%1d:%02d:%02d", minute / 60, minute % 60, real_game_second);
        const int four = get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), 4, win.font_category,
                                            zoom);
        const int fourth = get_char_width_zoom(static_cast<unsigned char>(text[3]), win.font_category, zoom);
        // Centred text would shift sideways as the seconds change width. Instead the text is
        // left-aligned from an x worked out from its first four characters alone, which puts the
        // middle of the fourth, the 5 in "2:05:09", on the window's centre. The margin is the
        // lower limit, so a wide text does not start outside the column.
        x = std::max(misc_window.hud_margin, x - four + fourth / 2);
        alignment = quenvar_dovri::LEFT;
    } else {
        safe_snprintf(text, sizeof text, "%1d:%02d", minute / 60, minute % 60);
    }
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category,
              TDO_SHADOW, 1, TDO_FOREGROUND, static_cast<double>(gui_color.r), static_cast<double>(gui_color.g),
              static_cast<double>(gui_color.b), TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, static_cast<double>(zoom),
              TDO_ALIGNMENT, alignment, TDO_END);
    return y;
}

void draw_clock_help(const window_info &win, int digital_top, int p)
{
    if (!misc_window.mouse_over_clock)
        return;
    // The mark lasts for one draw. The mouseover handler has to set it again for the help to stay,
    // so the text goes away by itself once the mouse leaves.
    misc_window.mouse_over_clock = 0;
    // The help is centred on the analogue clock when that is shown, else on the digital one.
    // digital_top is the upper edge of the digital clock, so the analogue centre lies the digital
    // height plus half a dial below it; with the digital clock hidden that height is 0.
    const int c = view_analog_clock ? digital_top + digital_clock_shown_height() + misc_window.analog_clock_size / 2
                                    : digital_top + misc_window.digital_clock_height / 2;
    const float zoom = small_zoom * win.current_scale;
    char text[32];
    const int minute = real_game_minute;
    safe_snprintf(text, sizeof text, "%1d:%02d:%02d", minute / 60, minute % 60, real_game_second);
    draw_help(-p, c - win.default_font_len_y, text, zoom, quenvar_dovri::TOP_LINE);
    // The date goes on the line under the time and is left out when get_date has none to give.
    if (const char *date = get_date(nullptr))
        draw_help(-p, c, date, zoom, quenvar_dovri::TOP_LINE);
}

void draw_compass_help(const window_info &win, int p)
{
    if (!misc_window.mouse_over_compass)
        return;
    misc_window.mouse_over_compass = 0;
    int x = 0, y = 0;
    // Without a known position for the player's own actor there are no coordinates to show, so the
    // hover has no effect.
    if (!self_tile_position(&x, &y))
        return;
    char text[32];
    safe_snprintf(text, sizeof text, "%d,%d", x, y);
    draw_help(-p, win.len_y - layout.HUD_MARGIN_Y - win.default_font_len_y - misc_window.hud_margin, text,
              small_zoom * win.current_scale, quenvar_dovri::TOP_LINE);
}

struct gauge_colours {
    float top[3], bottom[3];
};
// The skill rows pass unselected_gauge, also for a row marked as selected, whose text changes
// colour instead; the research bar passes selected_gauge.
constexpr gauge_colours unselected_gauge = {{0.3f, 0.5f, 0.2f}, {0.11f, 0.11f, 0.11f}};
constexpr gauge_colours selected_gauge = {{0.4f, 0.4f, 1.0f}, {0.1f, 0.1f, 0.8f}};

// How far a gauge of inner width w is filled for experience `current` of level `level` going to `next`.
// A level outside the table counts from 0; an empty range, or experience past `next`, fills it whole.
int side_gauge_fill(int w, int level, uint32_t current, uint32_t next)
{
    const uint32_t start = level >= 0 && level <= MAX_EXP_LEVEL ? calc_xp.exp_level[level] : 0;
    // Both ends become floats before the subtraction, since unsigned values would wrap round if
    // next were below start.
    const float range = static_cast<float>(next) - static_cast<float>(start);
    if (range <= 0.0f || current >= next)
        return w;
    // Takes the missing share off the full width. With w 100, a level starting at 1000, next 2000
    // and current 1500, 500 missing points at 0.1 pixel each leave 50.
    const float fill = static_cast<float>(w) - (static_cast<float>(next) - static_cast<float>(current)) *
                                                   (static_cast<float>(w) / range);
    // Experience below the level's start gives a negative width: in the example above 900 points
    // give -10, returned as -1 to tell draw_side_stats_bar to leave out the fill. A value from -1
    // up to 0 may come out as 0, which draws a quad without width.
    return fill < -1.0f ? -1 : static_cast<int>(fill);
}

void draw_side_stats_bar(const window_info &win, int y0, int level, uint32_t current, uint32_t next,
                         const gauge_colours &colours)
{
    const int x0 = misc_window.hud_margin;
    const int w = win.len_x - misc_window.hud_margin - 1;
    // The frame is 2 pixels taller than the text area but still lower than side_stats_bar_height,
    // which leaves a gap between neighbouring rows.
    const int y1 = y0 + misc_window.side_stats_bar_text_height + 2;
    const int fill = side_gauge_fill(w, level, current, next);
    // The gauge is plain colour, so texturing has to be off while it is drawn; it is switched on
    // again at the end because the texts that follow need it.
    glDisable(GL_TEXTURE_2D);
    if (fill >= 0) {
        glBegin(GL_QUADS);
        // One colour for the two upper corners and another for the lower ones lets GL blend a
        // vertical gradient.
        glColor3fv(colours.top);
        glVertex3i(x0, y0, 0);
        glVertex3i(x0 + fill, y0, 0);
        glColor3fv(colours.bottom);
        glVertex3i(x0 + fill, y1, 0);
        glVertex3i(x0, y1, 0);
        glEnd();
    }
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glBegin(GL_LINE_LOOP);
    glVertex3i(x0, y0, 0);
    glVertex3i(x0 + w, y0, 0);
    glVertex3i(x0 + w, y1, 0);
    glVertex3i(x0, y1, 0);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

void draw_window_text(const window_info &win, int x, int y, const char *text, float r, float g, float b,
                      float zoom, int alignment, int vertical)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category,
              TDO_SHADOW, 1, TDO_FOREGROUND, static_cast<double>(r), static_cast<double>(g),
              static_cast<double>(b), TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM, static_cast<double>(zoom),
              TDO_ALIGNMENT, alignment, TDO_VERTICAL_ALIGNMENT, vertical, TDO_END);
}

// The research bar above the clocks; returns the y above it.
int draw_knowledge_bar(const window_info &win, int y, int p)
{
    const int row = misc_window.side_stats_bar_height;
    // Centres one row within the taller space kept for the bar. With y 200, a row of 18 and a bar
    // height of 22, the row starts at 180, leaving 2 pixels above and below, and the function
    // returns 178.
    const int top = y - row - (misc_window.knowledge_bar_height - row) / 2;
    const bool researching = is_researching() != 0;
    const int percent = researching ? static_cast<int>(get_research_fraction() * 100.0f) : 0;
    char text[16];
    if (researching)
        safe_snprintf(text, sizeof text, "%d%%", percent);
    else
        safe_strncpy(text, idle_str, sizeof text);
    // The clamp comes before the cast, as a negative percentage would turn into a huge unsigned
    // number. Level 0 makes the gauge start at calc_xp.exp_level[0], so it reads as a percentage
    // as long as that entry is 0.
    draw_side_stats_bar(win, top, 0, static_cast<uint32_t>(std::clamp(percent, 0, 100)), 100, selected_gauge);
    const int middle = misc_window.hud_margin + (win.len_x - misc_window.hud_margin - 1) / 2;
    draw_text(middle, top, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT,
              TDO_MAX_LINES, 1, TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0,
              TDO_ZOOM, static_cast<double>(misc_window.side_stats_bar_text_zoom), TDO_ALIGNMENT,
              quenvar_dovri::CENTER, TDO_END);
    if (misc_window.mouse_over_knowledge_bar) {
        misc_window.mouse_over_knowledge_bar = 0;
        char eta[20];
        if (researching)
            get_research_eta_str(eta, sizeof eta);
        else
            safe_strncpy(eta, not_researching_str, sizeof eta);
        draw_window_text(win, -p, top + row / 2, eta, 1.0f, 1.0f, 1.0f, win.current_scale_small,
                         quenvar_dovri::RIGHT, quenvar_dovri::CENTER_LINE);
    }
    return y - misc_window.knowledge_bar_height;
}

// Fits the rows between the quickbar or quick-spell window and the list's bottom `b` on screen; a changed
// count lays the window out again.
void fit_stats_list(int b)
{
    // In screen coordinates: the list may not rise above the lower of the two limits, the
    // quickbar's plus its gap or the quick-spell window's.
    const int top_limit = std::max(get_quickbar_y_base() + misc_window.quickbar_misc_sep, get_quickspell_y_base());
    const stat_rows rows =
        fit_stat_rows(top_limit, b, misc_window.side_stats_bar_height, misc_window.first_disp_stat);
    // Stored on every draw, not just when the count changes, because this is also what pulls a
    // scroll position that has run past the end back into range.
    misc_window.first_disp_stat = rows.first;
    // The window's height depends on the row count, so it has to be laid out again.
    // init_misc_display does not call the display handler, so this cannot recurse although it runs
    // in the middle of a draw.
    if (rows.count != misc_window.num_disp_stat) {
        misc_window.num_disp_stat = rows.count;
        init_misc_display();
    }
}

void draw_stat_row(const window_info &win, int i, int ry, int p)
{
    const skill_stat_info &s = statsinfo[i];
    const int row = misc_window.side_stats_bar_height;
    const float zoom = misc_window.side_stats_bar_text_zoom;
    // Entries without an experience pointer get no gauge, and next_exp is read only when exp is
    // set.
    if (show_statbars_in_hud && s.exp != nullptr)
        draw_side_stats_bar(win, ry, s.skillattr->base, *s.exp, *s.next_exp, unselected_gauge);
    const int cx = misc_window.hud_margin + (win.len_x - misc_window.hud_margin - 1) / 2;
    // Name and level share a block of side_stats_bar_text_width centred in the bar: the name
    // starts at its left edge and the level ends at its right edge, so both columns line up from
    // row to row.
    const int nx = cx - misc_window.side_stats_bar_text_width / 2;
    const float r = s.selected ? gui_color.r : 1.0f, g = s.selected ? gui_color.g : 1.0f,
                b = s.selected ? gui_color.b : 1.0f;
    const int ty = ry + misc_window.side_stats_bar_text_offset;
    draw_window_text(win, nx, ty, s.skillnames->shortname, r, g, b, zoom, quenvar_dovri::LEFT,
                     quenvar_dovri::TOP_LINE);
    char level[16];
    safe_snprintf(level, sizeof level, "%3d", s.skillattr->base);
    draw_window_text(win, nx + misc_window.side_stats_bar_text_width, ty, level, r, g, b, zoom,
                     quenvar_dovri::RIGHT, quenvar_dovri::TOP_LINE);
    int w = 0;
    // The difference between current and base level stands to the left of the column, green when
    // raised and red when lowered. The last watched entry is left out, as are levels at their base
    // value.
    if (i < NUM_WATCH_STAT - 1 && floatingmessages_enabled && s.skillattr->cur != s.skillattr->base) {
        const int diff = s.skillattr->cur - s.skillattr->base;
        char text[16];
        safe_snprintf(text, sizeof text, "%+i", diff);
        draw_text(-p, ry + (row - win.default_font_len_y) / 2, reinterpret_cast<const unsigned char *>(text),
                  std::strlen(text), UI_FONT, TDO_MAX_LINES, 1, TDO_SHADOW, 1, TDO_FOREGROUND,
                  diff > 0 ? 0.3 : 1.0, diff > 0 ? 1.0 : 0.1, diff > 0 ? 0.3 : 0.2, TDO_BACKGROUND, 0.0, 0.0, 0.0,
                  TDO_ZOOM, static_cast<double>(small_zoom * win.current_scale), TDO_ALIGNMENT,
                  quenvar_dovri::RIGHT, TDO_END);
        // Remembered so that the experience still to go, shown on hover at the same height, starts
        // further left and does not cover the difference. It stays 0 when no difference was drawn.
        w = get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text),
                               win.font_category, win.current_scale_small);
    }
    if (misc_window.stat_mouse_is_over == i && s.exp != nullptr) {
        char to_go[16];
        safe_snprintf(to_go, sizeof to_go, "%i", static_cast<int>(*s.next_exp - *s.exp));
        draw_window_text(win, -w - p, ry + row / 2, to_go, 1.0f, 1.0f, 1.0f, win.current_scale_small,
                         quenvar_dovri::RIGHT, quenvar_dovri::CENTER_LINE);
        // Used up by the row that shows it; -1 matches no row, so the number vanishes unless the
        // mouse handler sets the index again.
        misc_window.stat_mouse_is_over = -1;
    }
}

// The skill rows from the window's top down; returns the rows' total height.
int draw_stats_list(const window_info &win, int y, int p)
{
    // Must come before first and count are read, since it may change both. The window's own y is
    // added because the limits it compares with are screen coordinates.
    fit_stats_list(win.cur_y + y);
    const int first = misc_window.first_disp_stat, count = misc_window.num_disp_stat;
    int ry = 0;
    for (int i = first; i < first + count && i < NUM_WATCH_STAT; ++i, ry += misc_window.side_stats_bar_height)
        draw_stat_row(win, i, ry, p);
    return count * misc_window.side_stats_bar_height;
}

// Lays out the skill rows: their text width and zoom, ink height and offset, and row height.
void layout_stats_rows(const window_info &win)
{
    const float s = win.current_scale;
    const font_cat cat = win.font_category;
    float zoom = win.current_scale_small;
    auto width_of = [&](const char *text) {
        return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), cat, zoom);
    };
    // Room for three of the widest digits, so the width does not depend on the levels shown now.
    const int digits = 3 * get_max_digit_width_zoom(cat, zoom);
    int needed = std::max(width_of(idle_str), digits + width_of("%"));
    for (const skill_stat_info &stat : statsinfo) {
        if (stat.skillnames == nullptr)
            continue;
        char name[8];
        safe_snprintf(name, sizeof name, "%-3s ", stat.skillnames->shortname);
        // The name is measured as at least three characters and a space, cut to four in all, so
        // one long short name cannot widen the block for all rows.
        name[4] = '\0';
        needed = std::max(needed, width_of(name) + digits);
    }
    const int room = win.len_x - misc_window.hud_margin - 1;
    // When the widest text does not fit, the zoom shrinks in proportion: 120 needed in a room of
    // 90 multiplies it by 0.75. The text heights below are measured after this, with the zoom that
    // will be drawn.
    if (needed > room && needed > 0) {
        zoom *= static_cast<float>(room) / static_cast<float>(needed);
        needed = room;
    }
    misc_window.side_stats_bar_text_zoom = zoom;
    misc_window.side_stats_bar_text_width = needed;
    int top = 0, bottom = 0;
    auto extend = [&](const char *text) {
        int t = 0, b = 0;
        get_top_bottom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), cat, zoom, &t, &b);
        top = std::min(top, t);
        bottom = std::max(bottom, b);
    };
    // Sets the first limits from the digits and the percent sign, which extend then widens for
    // each skill name and the idle text. All rows thus share one height and one offset.
    get_top_bottom(reinterpret_cast<const unsigned char *>("0123456789%"), 11, cat, zoom, &top, &bottom);
    for (const skill_stat_info &stat : statsinfo)
        if (stat.skillnames != nullptr)
            extend(stat.skillnames->shortname);
    extend(idle_str);
    const int r = static_cast<int>(s + 0.5f);
    // With ink from 2 to 14 at scale 1, r is 1: the text height is 14, the offset -1 and the row
    // height 18. Drawn at offset -1, the highest ink lands 1 pixel below the row's top.
    misc_window.side_stats_bar_text_height = bottom - top + 2 * r;
    misc_window.side_stats_bar_text_offset = r - top;
    misc_window.side_stats_bar_height = misc_window.side_stats_bar_text_height + static_cast<int>(2.0f * s) + 2;
}

int display_misc_handler(window_info *win)
{
    const int p = scaled(5.0f, win->current_scale);
    // y starts at the window's bottom and moves up by the height of each part, in the order used
    // by misc_part_at.
    int y = win->len_y;
    if (hud_text != TEXTURE_HANDLE_NONE)
        y = draw_dials(*win, y);
    else
        y -= misc_window.compass_size + analog_clock_shown_height();
    const int digital_top = view_digital_clock ? draw_digital_clock(*win, y) : y;
    draw_clock_help(*win, digital_top, p);
    draw_compass_help(*win, p);
    y = digital_top;
    if (view_knowledge_bar)
        y = draw_knowledge_bar(*win, y, p);
    y -= display_timer(win, y, p);
    if (stats_listed())
        y -= draw_stats_list(*win, y, p);
    // With a matching layout the parts use up the height exactly and y ends at 0. A remainder
    // means a part was shown, hidden or resized since the last layout, so the window is laid out
    // again; switched options take effect this way.
    if (y != 0)
        init_misc_display();
    // The menu regions are given in pixels of the main window, so they go stale when its size or
    // the strip's width changes.
    if (window_width != misc_window.last_window_width || window_height != misc_window.last_window_height ||
        layout.hud_x != misc_window.last_hud_x) {
        reset_cm_regions();
        misc_window.last_window_width = window_width;
        misc_window.last_window_height = window_height;
        misc_window.last_hud_x = layout.hud_x;
    }
    return 1;
}

void draw_scroll_help(const window_info &win)
{
    const char *help = stats_scroll_help_str;
    const auto *text = reinterpret_cast<const unsigned char *>(help);
    const int width = get_buf_width_zoom(text, std::strlen(help), win.font_category, win.current_scale_small);
    // The text starts its own width plus 10 to the left of the column.
    draw_text(-10 - width, win.len_y - layout.HUD_MARGIN_Y - win.default_font_len_y, text, std::strlen(help),
              UI_FONT, TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(small_zoom * win.current_scale), TDO_END);
}

int mouseover_misc_handler(window_info *win, int mx, int my)
{
    if (over_stats(my)) {
        // Scrolling help makes sense only while some rows do not fit.
        if (show_help_text && misc_window.num_disp_stat < NUM_WATCH_STAT)
            draw_scroll_help(*win);
        // Turns the position into an entry: my 40 with rows of 18 and first 3 gives 2 + 3 = 5. The
        // height check avoids a division by zero before the rows have been measured.
        if (have_stats && misc_window.side_stats_bar_height > 0)
            misc_window.stat_mouse_is_over = my / misc_window.side_stats_bar_height + misc_window.first_disp_stat;
    }
    switch (misc_part_at(*win, my)) {
    case MISC_ANALOG_CLOCK:
    case MISC_DIGITAL_CLOCK:
        misc_window.mouse_over_clock = 1;
        break;
    case MISC_KNOWLEDGE_BAR:
        misc_window.mouse_over_knowledge_bar = 1;
        break;
    case MISC_COMPASS:
        misc_window.mouse_over_compass = 1;
        break;
    case MISC_STATS:
    case MISC_TIMER:
    case MISC_NONE:
        break;
    }
    if (mouse_is_over_timer(win, mx, my))
        set_mouse_over_timer();
    return 0;
}

// The wheel and ctrl-clicks over the list scroll it by one row; 0 when the click is not a scroll.
int scroll_stats(uint32_t flags)
{
    // Up needs a hidden row above and down needs one below, so first_disp_stat stays within the
    // list. At either end the result is 0 and the click goes on to the rest of click_misc_handler.
    if (misc_window.first_disp_stat > 0 &&
        ((flags & CLICK_WHEEL_UP) || ((flags & CLICK_LEFT) && (flags & ctrl_keys)))) {
        --misc_window.first_disp_stat;
        return 1;
    }
    if (misc_window.first_disp_stat + misc_window.num_disp_stat <= NUM_WATCH_STAT - 1 &&
        ((flags & CLICK_WHEEL_DOWN) || ((flags & CLICK_RIGHT) && (flags & ctrl_keys)))) {
        ++misc_window.first_disp_stat;
        return 1;
    }
    return 0;
}

int click_misc_handler(window_info *win, int mx, int my, uint32_t flags)
{
    const bool list_click = over_stats(my);
    // Scrolling is tried first, because later steps either ignore wheel and ctrl-clicks or would
    // take the click as a selection.
    if (list_click && scroll_stats(flags))
        return 1;
    // The timer is asked before the button test below, so it gets the wheel and ctrl-clicks that
    // the other parts turn down.
    if (mouse_is_over_timer(win, mx, my))
        return mouse_click_timer(flags);
    if ((flags & any_button) == 0 || (flags & ctrl_keys) != 0)
        return 0;
    switch (misc_part_at(*win, my)) {
    case MISC_ANALOG_CLOCK:
    case MISC_DIGITAL_CLOCK:
        play_ui_sound("Button Click");
        send_single(client_msg::GET_TIME);
        return 1;
    case MISC_KNOWLEDGE_BAR:
        play_ui_sound("Button Click");
        // 9 is the length of "#research" and has to change with the text.
        send_input_text_line("#research", 9);
        return 1;
    case MISC_COMPASS:
        play_ui_sound("Button Click");
        // Set before the request goes out, so that it is in place whenever the reply arrives.
        if (flags & shift_keys)
            copy_next_LOCATE_ME = 2;
        send_single(client_msg::LOCATE_ME);
        return 1;
    case MISC_STATS:
    case MISC_TIMER:
    case MISC_NONE:
        break;
    }
    if (list_click && misc_window.side_stats_bar_height > 0) {
        // The selection handler takes numbers counted from 1: the top row of an unscrolled list is
        // passed as 1.
        handle_stats_selection(my / misc_window.side_stats_bar_height + misc_window.first_disp_stat + 1, flags);
        return 1;
    }
    return 0;
}

int destroy_misc_handler(window_info *)
{
    destroy_timer();
    return 0;
}

int ui_scale_misc_handler(window_info *win)
{
    const float s = win->current_scale;
    // The width comes first with the old height kept, because the row layout and the clock's zoom
    // below read len_x. The final height is known only after all parts have been measured.
    resize_window(win->window_id, layout.HUD_MARGIN_X, win->len_y);
    misc_window.compass_size = misc_window.analog_clock_size = scaled(64.0f, s);
    misc_window.hud_margin = scaled(3.0f, s);
    misc_window.knowledge_bar_height = win->default_font_len_y + 6;
    layout_stats_rows(*win);
    const font_cat cat = win->font_category;
    // The digital clock's width at zoom 1, with five of the widest digits, two colons and 7 spare
    // pixels. Dividing the room between the margins by it gives the zoom that fills the column: 56
    // of room and a width of 70 give 0.8. The seconds are counted in even when they are hidden, so
    // switching them does not change the text size.
    const int clock_width =
        5 * get_max_digit_width_zoom(cat, 1.0f) + 2 * get_char_width_zoom(':', cat, 1.0f) + 7;
    misc_window.digital_clock_zoom =
        static_cast<float>(win->len_x - 2 * misc_window.hud_margin) / static_cast<float>(clock_width);
    misc_window.digital_clock_height = get_line_height(cat, misc_window.digital_clock_zoom);
    // Has to come before the sum below, which asks the timer for its height.
    ui_scale_timer(win);
    const int height = misc_window.compass_size + timer_shown_height() + analog_clock_shown_height() +
                       digital_clock_shown_height() + knowledge_bar_shown_height() + stats_shown_height();
    resize_window(win->window_id, layout.HUD_MARGIN_X, height);
    // Puts the window into the bottom right corner, which needs the size just set; a taller stack
    // therefore grows upwards.
    move_window(win->window_id, -1, 0, window_width - win->len_x, window_height - win->len_y);
    reset_cm_regions();
    misc_window.quickbar_misc_sep = static_cast<int>(5.0f * s);
    return 1;
}

int change_misc_font_handler(window_info *win, font_cat cat)
{
    // A change to another font category does not affect these measurements.
    if (cat != win->font_category)
        return 0;
    return ui_scale_misc_handler(win);
}

void context_hud_pre_show_handler(window_info *, int, int, int, window_info *)
{
    // The menu's lines point at these copies, not at the real states, which can change elsewhere,
    // so they are refreshed each time before the menu opens.
    misc_window.cm_sound_enabled = sound_on;
    misc_window.cm_music_enabled = music_on;
    misc_window.cm_minimap_shown = get_show_window(get_id_MW(MW_MINIMAP));
    misc_window.cm_rangstats_shown = get_show_window(get_id_MW(MW_RANGE));
}

void make_menu(int window)
{
    misc_window.cm_hud_id = cm_create(cm_hud_menu_str, context_hud_handler);
    const size_t m = misc_window.cm_hud_id;
    // These lines are bound directly to the option variables, together with the option's name. The
    // minimap, range, sound and music lines below use the copies that context_hud_pre_show_handler
    // fills in.
    cm_bool_line(m, CM_SHOW_STATS, &show_stats_in_hud, "show_stats_in_hud");
    cm_bool_line(m, CM_SHOW_STATS_BARS, &show_statbars_in_hud, "show_statbars_in_hud");
    cm_bool_line(m, CM_KNOWLEDGE_BAR, &view_knowledge_bar, "view_knowledge_bar");
    cm_bool_line(m, CM_TIMER, &view_hud_timer, "view_hud_timer");
    cm_bool_line(m, CM_DIGITAL_CLOCK, &view_digital_clock, "view_digital_clock");
    cm_bool_line(m, CM_ANALOG_CLOCK, &view_analog_clock, "view_analog_clock");
    cm_bool_line(m, CM_SECONDS, &show_game_seconds, "show_game_seconds");
    cm_bool_line(m, CM_FPS, &show_fps, "show_fps");
    cm_bool_line(m, CM_INDICATORS, &show_hud_indicators, "show_indicators");
    cm_bool_line(m, CM_QUICKBAR_MENU, &cm_quickbar_enabled, nullptr);
    cm_bool_line(m, CM_MINIMAP, &misc_window.cm_minimap_shown, nullptr);
    cm_bool_line(m, CM_RANGE_STATS, &misc_window.cm_rangstats_shown, nullptr);
    cm_bool_line(m, CM_SOUND, &misc_window.cm_sound_enabled, nullptr);
    cm_bool_line(m, CM_MUSIC, &misc_window.cm_music_enabled, nullptr);
    cm_add_window(m, window);
    cm_set_pre_show_handler(m, context_hud_pre_show_handler);
}

} // namespace

// Goes through the stack from the bottom up, after the rows and the timer have been asked. Both
// limits of each part are exclusive, so the pixel line between two parts belongs to none: with
// height 300 and dials of 64, the compass takes 237 to 299, the analogue clock 173 to 235, and 236
// gives MISC_NONE.
misc_part misc_part_at(const window_info &win, int my)
{
    if (over_stats(my))
        return MISC_STATS;
    if (mouse_is_over_timer(&win, 0, my))
        return MISC_TIMER;
    const int h = win.len_y, compass = misc_window.compass_size;
    if (my > h - compass && my < h)
        return MISC_COMPASS;
    const int analog = analog_clock_shown_height();
    if (view_analog_clock && my > h - compass - analog && my < h - compass)
        return MISC_ANALOG_CLOCK;
    int bottom = h - compass - analog;
    if (view_digital_clock && my > bottom - misc_window.digital_clock_height && my < bottom)
        return MISC_DIGITAL_CLOCK;
    bottom -= digital_clock_shown_height();
    if (view_knowledge_bar && my > bottom - misc_window.knowledge_bar_height && my < bottom)
        return MISC_KNOWLEDGE_BAR;
    return MISC_NONE;
}

stat_rows fit_stat_rows(int top_limit, int list_bottom, int row, int first)
{
    // Rows that have not been measured yet have no height to divide by, so the full count is
    // returned.
    if (row <= 0)
        return {NUM_WATCH_STAT, 0};
    // How far the full list would reach above the limit. When it fits, everything shows and the
    // scroll position goes back to 0. Otherwise the overlap is rounded up to whole rows: 20 pixels
    // with rows of 18 drop two.
    const int overlap = top_limit - (list_bottom - NUM_WATCH_STAT * row);
    if (overlap <= 0)
        return {NUM_WATCH_STAT, 0};
    // A quickbar reaching the list's bottom leaves no row, never a negative count.
    const int count = std::max(0, NUM_WATCH_STAT - (overlap + row - 1) / row);
    // Keeps the last row at the list's bottom: with two rows dropped, first may be at most 2, so 3
    // becomes 2.
    if (count + first > NUM_WATCH_STAT)
        first = NUM_WATCH_STAT - count;
    return {count, first};
}

int context_hud_handler(window_info *, int, int, int, int option)
{
    switch (option) {
    case CM_MINIMAP:
        view_window(MW_MINIMAP);
        break;
    case CM_RANGE_STATS:
        view_window(MW_RANGE);
        break;
    case CM_SOUND:
        toggle_sounds(&sound_on);
        set_var_unsaved("enable_sound", 2);
        break;
    case CM_MUSIC:
        toggle_music(&music_on);
        set_var_unsaved("enable_music", 2);
        break;
    case CM_COPY_LOCATION:
        // As with the compass click, the mark is set before the request is sent, here with its own
        // value.
        copy_next_LOCATE_ME = 1;
        send_single(client_msg::LOCATE_ME);
        break;
    default:
        // The remaining lines switch parts on or off, so the column is measured again with the new
        // set.
        init_misc_display();
        break;
    }
    return 1;
}

void init_misc_display()
{
    // Creation happens once; later calls go straight to the layout. If it fails, misc_win keeps
    // its old value and the next call tries again.
    if (window_from_id(misc_window.misc_win) == nullptr) {
        // Created without a size, as the layout at the end of this function sets both size and
        // place.
        const int id = create_window("Misc", -1, 0, 0, 0, 0, 0, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
        if (window_from_id(id) == nullptr)
            return;
        misc_window.misc_win = id;
        set_window_handlers(id, {.display = display_misc_handler,
                                 .click = click_misc_handler,
                                 .mouseover = mouseover_misc_handler,
                                 .destroy = destroy_misc_handler,
                                 .ui_scale = ui_scale_misc_handler,
                                 .font_change = change_misc_font_handler});
        make_menu(id);
    }
    if (window_info *win = window_from_id(misc_window.misc_win))
        ui_scale_misc_handler(win);
}

int get_min_hud_misc_len_y()
{
    const window_info *win = window_from_id(misc_window.misc_win);
    if (win == nullptr)
        return 0;
    // The quickbar may reach down to five skill rows whatever number the list shows now.
    const int row = misc_window.side_stats_bar_height;
    // Swaps the height of the rows shown now for that of five rows. With a window of 400 and eight
    // rows of 18, this adds 90 - 144 = -54, giving 346 plus the gap. The result thus does not
    // depend on how far the quickbar has already shortened the list.
    const int rows = show_stats_in_hud ? 5 * row - stats_shown_height() : 0;
    return win->len_y + rows + misc_window.quickbar_misc_sep;
}
