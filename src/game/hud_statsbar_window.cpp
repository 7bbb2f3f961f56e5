/*
 * Draws the strip of gauges for health, food, mana, load, action and the watched skills'
 * experience, and lets the player choose those skills. The layout step measures the texts, divides
 * the width, and stores the positions in the shared statsbar state, which the drawing, mouse and
 * menu code then reads. The skills are 1-based numbers in slots, mirrored by a selected flag in
 * statsinfo, and the two must change together. A change of slots is followed by a new layout or,
 * when a skill is merely swapped, by the width check of a later frame.
 */
#include "game/hud_statsbar_window.h"

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "character/stats.h"
#include "chat/calc.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "core/asc.h"
#include "game/hud.h"
#include "game/icon_window.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/shape_batch.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

statsbar_state statsbar;

namespace {

// As a 1-based number this means the last entry of statsinfo, the skill that fills slot 0 when
// nothing else does.
constexpr int overall_stat = NUM_WATCH_STAT;   // 1-based
constexpr uint32_t shift_or_alt = 0x303;
constexpr uint32_t width_check_ms = 250;
constexpr uint32_t health_change_ms = 120000;
// The floor for a bar's length in pixels. When it applies, fewer experience gauges may fit than
// were asked for.
constexpr int min_bar_len = 50;
constexpr float small_zoom = 0.785f;

// Line numbers in the menu that make_exp_menu builds. The skills take the first NUM_WATCH_STAT
// lines, so these values must move along with that count and with the order of the lines in
// cm_stats_bar_base_str.
enum cm_line : int { CM_SEPARATOR = 13, CM_ADD_BAR = 14, CM_REMOVE_BAR = 15, CM_CLICK_LOCK = 16 };

// Slots hold 0 when empty, so this doubles as the test for a filled slot and must pass before
// info_of is used.
bool valid_stat(int stat) { return stat >= 1 && stat <= NUM_WATCH_STAT; }
skill_stat_info &info_of(int stat) { return statsinfo[stat - 1]; }

window_info *bar_window() { return window_from_id(statsbar.stats_bar_win); }

// The action gauge is optional; health, food, mana and load make up the other four.
int fixed_gauges() { return show_action_bar ? 5 : 4; }

// Watched slots holding a skill whose flag is set.
int watched_count()
{
    int n = 0;
    for (int s : statsbar.watch_this_stats)
        if (valid_stat(s) && info_of(s).selected)
            ++n;
    return n;
}

int icon_bar_height() { return get_icons_win_active_height(); }

// Uses scaled_line, so the layout has to set that before it asks for this height.
int bar_area_height() { return layout.HUD_MARGIN_Y - icon_bar_height() - statsbar.scaled_line; }

int widest_text_char(const window_info &win) { return static_cast<int>(4.5f * win.default_font_max_len_x); }

// The longest bar allowed is 100 pixels at scale 1, so 150 at scale 1.5. Both text widths must
// have been measured before.
statsbar_fit fit_for(const window_info &win, int wanted)
{
    return statsbar_layout(window_width, layout.HUD_MARGIN_X, statsbar.stats_bar_text_len, statsbar.exp_bar_text_len,
                           fixed_gauges(), wanted, static_cast<int>(100.0f * win.current_scale + 0.5f));
}

// Closes the gap after removing a slot, so {3, 5, 7, 0} without slot 1 becomes {3, 7, 0, 0}. The
// drawing loop and the selection code stop at the first empty slot and rely on this packing. The
// slot must lie within 0 to MAX_WATCH_STATS - 1, and slot 0 may be left empty, which
// keep_first_slot repairs.
void unwatch_slot(int slot)
{
    int &s = statsbar.watch_this_stats[slot];
    if (valid_stat(s))
        info_of(s).selected = 0;
    for (int i = slot; i + 1 < MAX_WATCH_STATS; ++i)
        statsbar.watch_this_stats[i] = statsbar.watch_this_stats[i + 1];
    statsbar.watch_this_stats[MAX_WATCH_STATS - 1] = 0;
}

// Slot 0 is never empty: overall fills it.
void keep_first_slot()
{
    int &first = statsbar.watch_this_stats[0];
    if (!valid_stat(first)) {
        first = overall_stat;
        info_of(first).selected = 1;
    }
}

int first_gauge_x() { return statsbar.exp_bar_start_x; }
// Each experience number stands left of its bar, so a step is one bar plus the room for one
// number.
int gauge_step() { return statsbar.stats_bar_len + statsbar.exp_bar_text_len; }

// The regions copy the gauges' current places, so this must run again whenever their number,
// length or start changes. The old regions go first, or they would stay active at the former
// places.
void reset_statsbar_exp_cm_regions()
{
    cm_remove_regions(statsbar.stats_bar_win);
    for (int i = 0; i < statsbar.actual_num_disp_stats; ++i)
        if (valid_stat(statsbar.watch_this_stats[i]))
            cm_add_region(statsbar.cm_id, statsbar.stats_bar_win, first_gauge_x() + i * gauge_step(), 0,
                          statsbar.stats_bar_len, bar_area_height());
}

int digit_count(uint32_t v)
{
    // Starts at 1 because zero still takes one digit; 1234 is divided three times and gives 4.
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// The room for the experience numbers follows the longest amount still to go of the watched skills; a
// new layout only when that room changes.
void check_text_widths(window_info &win, bool force)
{
    // May end in a full layout, which calls back here with force set. That nesting stops because
    // the second pass computes the same width and finds nothing to change.
    statsbar.stats_bar_text_len = widest_text_char(win);
    bool changed = !statsbar.digit_cache_filled;
    for (int i = 0; i < NUM_WATCH_STAT; ++i) {
        statsbar_digits &d = statsbar.digit_cache[i];
        const skill_stat_info &s = statsinfo[i];
        const uint32_t exp = s.exp != nullptr ? *s.exp : 0;
        // Digits are counted again only when the experience has moved since the last look, which
        // keeps the regular check cheap.
        if (!statsbar.digit_cache_filled || exp != d.last_exp) {
            const int digits = digit_count(s.exp != nullptr ? *s.next_exp - *s.exp : 0);
            changed |= digits != d.digits;
            d.digits = digits;
            d.last_exp = exp;
        }
        // A newly watched or dropped skill can change which number is the longest, even when no
        // experience was gained.
        if (d.last_selected != s.selected) {
            changed = true;
            d.last_selected = s.selected;
        }
    }
    statsbar.digit_cache_filled = true;
    if (!changed && !force)
        return;
    int most = 0;
    for (int stat : statsbar.watch_this_stats)
        if (valid_stat(stat) && info_of(stat).selected)
            most = std::max(most, statsbar.digit_cache[stat - 1].digits);
    // One and a half digits are added as spacing: with 6 digits of 8 pixels the room is 7.5 * 8 =
    // 60. With no flagged skill it is still 1.5 digits wide.
    const int e = static_cast<int>((most + 1.5f) *
                                   static_cast<float>(get_max_digit_width_zoom(win.font_category,
                                                                               win.current_scale_small)));
    // Besides avoiding needless layouts, this comparison is what ends the recursion through
    // init_stats_display.
    if (e != statsbar.exp_bar_text_len) {
        statsbar.exp_bar_text_len = e;
        init_stats_display();
    }
}

int cm_statsbar_handler(window_info *win, int widget_id, int mx, int my, int option);
void cm_statsbar_pre_show_handler(window_info *win, int widget_id, int mx, int my, window_info *cm_win);

// The menu is built once and kept. Line i must stand for statsinfo[i], since the handler turns the
// line number straight into a skill; that is why a skill without a name still gets a line, shown
// as "-".
void make_exp_menu()
{
    if (cm_valid(statsbar.cm_id))
        return;
    const auto name = [](int i) { return statsinfo[i].skillnames != nullptr ? statsinfo[i].skillnames->name : "-"; };
    statsbar.cm_id = cm_create(name(0), cm_statsbar_handler);
    for (int i = 1; i < NUM_WATCH_STAT; ++i)
        cm_add(statsbar.cm_id, name(i), nullptr);
    cm_add(statsbar.cm_id, cm_stats_bar_base_str, nullptr);
    cm_bool_line(statsbar.cm_id, CM_CLICK_LOCK, &lock_skills_selection, nullptr);
    cm_set_pre_show_handler(statsbar.cm_id, cm_statsbar_pre_show_handler);
}

// Computes every position the other functions use. The order matters: scaled_line comes before the
// window's height, the gauge count before the start of the experience bars, and the positions
// before the menu regions.
int ui_scale_stats_bar_handler(window_info *win)
{
    const float s = win->current_scale;
    statsbar.scaled_line = static_cast<int>(s + 0.5f);
    statsbar.player_statsbar_bar_height = static_cast<int>(8.0f * s + 0.5f);
    move_window(win->window_id, -1, 0, 0, window_height - layout.HUD_MARGIN_Y + statsbar.scaled_line);
    resize_window(win->window_id, window_width - layout.HUD_MARGIN_X, bar_area_height());
    statsbar.stats_bar_text_len = widest_text_char(*win);
    const int n = watched_count();
    statsbar_fit fit = fit_for(*win, n);
    // The fit can be zero or negative in a narrow window, and it can exceed the number of slots.
    const int m = std::clamp(fit.exp_gauges, 0, MAX_WATCH_STATS);
    statsbar.actual_num_disp_stats = n;
    // When fewer gauges fit than are watched, the bars are measured again for the smaller number,
    // so they can use the width that the dropped ones would have taken. The skills left out keep
    // their slots.
    if (m < n) {
        statsbar.actual_num_disp_stats = m;
        fit = fit_for(*win, m);
    }
    const int T = statsbar.stats_bar_text_len, L = fit.bar_len, E = statsbar.exp_bar_text_len;
    statsbar.stats_bar_len = L;
    // Each fixed gauge is a number's room T followed by a bar L, so the first bar starts at T and
    // every further one T + L later.
    statsbar.mana_bar_start_x = T;
    statsbar.food_bar_start_x = 2 * T + L;
    statsbar.health_bar_start_x = 3 * T + 2 * L;
    statsbar.load_bar_start_x = 4 * T + 3 * L;
    statsbar.action_bar_start_x = 5 * T + 4 * L;
    // Counts back from the right edge so that the last bar ends 2 pixels before it. With a window
    // 960 wide, E = 60, L = 72 and 3 gauges the start is 960 + 60 - 2 - 396 = 622, and the last
    // bar runs from 886 to 958.
    statsbar.exp_bar_start_x = window_width - layout.HUD_MARGIN_X + E - 2 - (E + L) * statsbar.actual_num_disp_stats;
    make_exp_menu();
    reset_statsbar_exp_cm_regions();
    // Slots filled by set_statsbar_watched_stats come without their flags. They are set here
    // because check_text_widths measures flagged skills only.
    for (int stat : statsbar.watch_this_stats)
        if (valid_stat(stat))
            info_of(stat).selected = 1;
    check_text_widths(*win, true);
    return 1;
}

int change_stats_bar_font_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    check_text_widths(*win, true);
    return 1;
}

int mouseover_stats_bar_handler(window_info *, int mx, int)
{
    // Kept for one frame: the display handler uses it for the help texts and then sets it back to
    // -1.
    statsbar.statbar_cursor_x = mx;
    return 0;
}

// The number is right-aligned to end 3 scaled pixels before the bar at x. The buffer holds any
// 32-bit int, whose longest form has 11 characters.
void draw_number(const window_info &win, int x, int number)
{
    char text[16];
    safe_snprintf(text, sizeof(text), "%d", number);
    draw_text(x - static_cast<int>(3.0f * win.current_scale + 0.5f), static_cast<int>((win.len_y + 1) * 0.5f),
              reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_LINES, 1,
              TDO_SHADOW, 1, TDO_FOREGROUND, 0.8, 0.8, 0.8, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM,
              static_cast<double>(win.current_scale_small), TDO_ALIGNMENT, quenvar_dovri::RIGHT,
              TDO_VERTICAL_ALIGNMENT, quenvar_dovri::CENTER_DIGITS, TDO_END);
}

struct rgb {
    float r, g, b;
};

void draw_skill_name(const window_info &win, int x, const skill_stat_info &s);

// The gauges' bars and frames go to one batch, drawn before their numbers and names: none of those
// texts reaches into another gauge, so the window looks as when each gauge was drawn whole in turn.
void add_stats_bar(const window_info &win, quenvar_dovri::ShapeBatch &shapes, int x, rgb top_colour, int fill,
                   rgb bottom_colour)
{
    const int L = statsbar.stats_bar_len;
    // A value above its maximum may run past the frame, but by no more than a tenth: for L = 72
    // the limit is 79 pixels. A negative fill draws the frame alone.
    fill = std::min(fill, static_cast<int>(1.1f * static_cast<float>(L)));
    const int h = statsbar.player_statsbar_bar_height;
    const int top = static_cast<int>((win.len_y - h + 1) * 0.5f);
    const int bottom = top + h;
    if (fill >= 0) {
        shapes.colour(top_colour.r, top_colour.g, top_colour.b);
        shapes.quad_vertex(x, top);
        shapes.quad_vertex(x + fill, top);
        shapes.colour(bottom_colour.r, bottom_colour.g, bottom_colour.b);
        shapes.quad_vertex(x + fill, bottom);
        shapes.quad_vertex(x, bottom);
    }
    shapes.outline({{x, top}, {x + L, top}, {x + L, bottom}, {x, bottom}});
}

// The number and the fill are separate because they need not show the same quantity: load and
// experience print what is left but fill by what is there.
struct gauge {
    int x, number;
    rgb top_colour;
    int fill;
    rgb bottom_colour;
    const skill_stat_info *skill;   // the watched skill whose name goes under it, or none
};

void draw_gauges(const window_info &win, const std::vector<gauge> &gauges)
{
    static quenvar_dovri::ShapeBatch shapes;
    for (const gauge &g : gauges)
        add_stats_bar(win, shapes, g.x, g.top_colour, g.fill, g.bottom_colour);
    // The shapes carry plain colours, so texturing is off while they are drawn and must be on
    // again for the text. The frame colour is set after the quads, which use colours of their own.
    glDisable(GL_TEXTURE_2D);
    shapes.draw_quads();
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    shapes.draw_outlines();
    glEnable(GL_TEXTURE_2D);
    quenvar_dovri::begin_text_batch();
    for (const gauge &g : gauges) {
        draw_number(win, g.x, g.number);
        if (g.skill != nullptr)
            draw_skill_name(win, g.x, *g.skill);
    }
    quenvar_dovri::end_text_batch();
}

int fill_of(int current, int maximum)
{
    // Avoids a division by zero when no maximum is known yet. Otherwise the result is proportional
    // and not capped: with L = 100, 25 of 50 gives 50, and 60 of 50 goes beyond the frame.
    if (maximum == 0 || current == 0)
        return 0;
    return static_cast<int>(static_cast<float>(statsbar.stats_bar_len) / static_cast<float>(maximum) *
                            static_cast<float>(current));
}

// Shows the progress within the current level, not the total. If the level began at 1000, the next
// is at 1800 and the skill stands at 1200, then L = 100 gives 100 - 600 * 0.125 = 25. The caller
// has to make sure that exp is not null.
int exp_fill(const skill_stat_info &s)
{
    const uint32_t exp = *s.exp, next = *s.next_exp;
    const int level = s.skillattr->base;
    // A level outside the table has no known start, so the range then counts from zero.
    const uint32_t range = level >= 1 && level <= MAX_EXP_LEVEL ? next - calc_xp.exp_level[level] : next;
    if (exp == 0 || next == 0 || range == 0)
        return 0;
    const float L = static_cast<float>(statsbar.stats_bar_len);
    return static_cast<int>(L - static_cast<float>(next - exp) * (L / static_cast<float>(range)));
}

void draw_skill_name(const window_info &win, int x, const skill_stat_info &s)
{
    const int L = statsbar.stats_bar_len;
    const float zoom = small_zoom * win.current_scale;
    const char *name = s.skillnames->name;
    const int full = get_buf_width_zoom(reinterpret_cast<const unsigned char *>(name), std::strlen(name),
                                        win.font_category, win.current_scale_small);
    int y = 0;
    // The name is right-aligned to the bar's end, so its left edge is x + L - full. If that edge
    // clears the icon bar, the full name goes under the gauge; otherwise the short name is drawn
    // at the height of the bar itself.
    if (get_icons_win_active_len() <= x + L - full) {
        y = static_cast<int>((win.len_y + statsbar.player_statsbar_bar_height + 1) * 0.5f) + statsbar.scaled_line;
    } else {
        name = s.skillnames->shortname;
        const size_t len = std::strlen(name);
        y = static_cast<int>((win.len_y - get_line_height(UI_FONT, win.current_scale_small) + 1) * 0.5f) -
            get_center_offset(reinterpret_cast<const unsigned char *>(name), len, UI_FONT, zoom);
    }
    draw_text(x + L, y, reinterpret_cast<const unsigned char *>(name), std::strlen(name), UI_FONT, TDO_MAX_LINES, 1,
              TDO_SHADOW, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_BACKGROUND, 0.0, 0.0, 0.0, TDO_ZOOM,
              static_cast<double>(zoom), TDO_ALIGNMENT, quenvar_dovri::RIGHT, TDO_END);
}

// Both ends are excluded, and the resting value -1 lies over no gauge.
bool over_gauge(int x) { return statsbar.statbar_cursor_x > x && statsbar.statbar_cursor_x < x + statsbar.stats_bar_len; }

void draw_help(const window_info &win)
{
    if (!show_help_text || statsbar.statbar_cursor_x < 0)
        return;
    const struct {
        int x;
        const char *name;
        bool shown;
    } gauges[] = {{statsbar.health_bar_start_x, attributes.material.name, true},
                  {statsbar.food_bar_start_x, attributes.food.name, true},
                  {statsbar.mana_bar_start_x, attributes.ethereal.name, true},
                  {statsbar.load_bar_start_x, attributes.carry.name, true},
                  {statsbar.action_bar_start_x, attributes.action.name, show_action_bar != 0}};
    for (const auto &g : gauges)
        if (g.shown && over_gauge(g.x)) {
            // A negative y puts the help text above the window's top edge.
            const int y = static_cast<int>(-1.1f * static_cast<float>(get_line_height(UI_FONT, win.current_scale_small)));
            draw_text(g.x, y, reinterpret_cast<const unsigned char *>(g.name), std::strlen(g.name), UI_FONT,
                      TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
                      static_cast<double>(small_zoom * win.current_scale), TDO_END);
            return;
        }
}

// Shows the last damage and heal above the health bar, either while the mouse is over it or
// constantly if the option is on. In the constant case the game view must be shown and the line
// being typed must be empty, unless use_windowed_chat is 2.
void draw_health_change(const window_info &win, bool over_health)
{
    const bool chat_free = use_windowed_chat == 2 || input_text_line.len == 0;
    if (!over_health && !(show_last_health_change_always && get_show_window(layout.game_root_win) && chat_free))
        return;
    // Subtracting cur_y turns a screen height into one relative to this window, whose own top lies
    // below that point, so the result is negative.
    const int y = window_height - win.cur_y - layout.HUD_MARGIN_Y - win.small_font_len_y - 1;
    const uint32_t now = SDL_GetTicks();
    const int middle = statsbar.health_bar_start_x + statsbar.stats_bar_len / 2;
    const auto show = [&](last_health_change &change, int x, int alignment, double r, double g, bool capped) {
        if (change.amount == 0)
            return;
        // The unsigned difference stays right when the tick counter wraps. Clearing the amount
        // marks the entry as used up, so it is skipped from then on.
        if (now - change.time > health_change_ms) {
            change.amount = 0;
            return;
        }
        char text[20];
        safe_snprintf(text, sizeof(text), " %d ", change.amount);
        draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category,
                  TDO_FOREGROUND, r, g, 0.0, TDO_HELP, 1, TDO_ZOOM, static_cast<double>(win.current_scale),
                  TDO_ALIGNMENT, alignment, TDO_MAX_WIDTH, capped ? window_width - 80 : window_width, TDO_END);
    };
    show(statsbar.last_damage, middle - 2, quenvar_dovri::RIGHT, 1.0, 0.0, true);
    show(statsbar.last_heal, middle + 2, quenvar_dovri::LEFT, 0.0, 1.0, false);
}

int display_stats_bar_handler(window_info *win)
{
    const uint32_t now = SDL_GetTicks();
    // The widths are looked at four times a second at most, not in every frame. This has to come
    // before the bar length is read below, as it may lay the window out anew.
    if (now - statsbar.last_width_check >= width_check_ms) {
        statsbar.last_width_check = now;
        check_text_widths(*win, false);
    }
    const player_attribs &y = your_info;
    const int L = statsbar.stats_bar_len;
    const bool over_health = over_gauge(statsbar.health_bar_start_x);

    static std::vector<gauge> gauges;
    gauges.clear();
    gauges.push_back({statsbar.health_bar_start_x, y.material_points.cur, {1.0f, 0.2f, 0.2f},
                      fill_of(y.material_points.cur, y.material_points.base), {0.5f, 0.2f, 0.2f}, nullptr});
    const bool overfed = y.food_level > max_food_level;
    // Food is held to the frame, unlike the other values; being overfed shows in the orange
    // colours and the number instead.
    const int food_fill = y.food_level <= 0 ? 0 : std::min(L, fill_of(y.food_level, max_food_level));
    gauges.push_back({statsbar.food_bar_start_x, y.food_level, overfed ? rgb{1.0f, 0.5f, 0.0f} : rgb{1.0f, 1.0f, 0.2f},
                      food_fill, overfed ? rgb{0.7f, 0.3f, 0.0f} : rgb{0.5f, 0.5f, 0.2f}, nullptr});
    gauges.push_back({statsbar.mana_bar_start_x, y.ethereal_points.cur, {0.2f, 0.2f, 1.0f},
                      fill_of(y.ethereal_points.cur, y.ethereal_points.base), {0.2f, 0.2f, 0.5f}, nullptr});
    // The number is the capacity still free while the bar shows the load: carrying 30 of 100
    // prints 70 and fills three tenths.
    gauges.push_back({statsbar.load_bar_start_x, y.carry_capacity.base - y.carry_capacity.cur, {0.6f, 0.4f, 0.4f},
                      fill_of(y.carry_capacity.cur, y.carry_capacity.base), {0.4f, 0.2f, 0.2f}, nullptr});
    if (show_action_bar)
        gauges.push_back({statsbar.action_bar_start_x, y.action_points.cur, {0.8f, 0.3f, 0.8f},
                          fill_of(y.action_points.cur, y.action_points.base), {0.5f, 0.1f, 0.5f}, nullptr});

    // Slot 0 may have been emptied through the menu. The regions skip empty slots, so they must be
    // rebuilt once it is filled again.
    if (!valid_stat(statsbar.watch_this_stats[0])) {
        keep_first_slot();
        reset_statsbar_exp_cm_regions();
    }
    for (int i = 0; i < statsbar.actual_num_disp_stats && valid_stat(statsbar.watch_this_stats[i]); ++i) {
        const skill_stat_info &s = info_of(statsbar.watch_this_stats[i]);
        if (s.exp == nullptr || s.skillnames == nullptr)
            break;   // the skills' table is filled at start-up, before any frame
        gauges.push_back({first_gauge_x() + i * gauge_step(), static_cast<int>(*s.next_exp - *s.exp),
                          {0.1f, 0.8f, 0.1f}, exp_fill(s), {0.1f, 0.4f, 0.1f}, &s});
    }
    draw_gauges(*win, gauges);
    draw_help(*win);
    draw_health_change(*win, over_health);
    // Without this the help text would stay after the mouse has left the window.
    statsbar.statbar_cursor_x = -1;
    return 1;
}

// The experience gauge under the menu's point, -1 for none.
int gauge_at(int mx)
{
    for (int i = 0; i < statsbar.actual_num_disp_stats; ++i) {
        const int x = first_gauge_x() + i * gauge_step();
        // Only the bar counts, both ends included; a point on the number between two bars gives
        // -1.
        if (mx >= x && mx <= x + statsbar.stats_bar_len)
            return i;
    }
    return -1;
}

// Puts the lowest-numbered unwatched skill into the first free slot. The fit is asked for one
// gauge more than now, and the slot must lie below that number, or the new gauge would have no
// room. With all slots full or all skills watched, no slot changes.
void add_bar(const window_info &win)
{
    const int m = fit_for(win, watched_count() + 1).exp_gauges;
    if (m <= 0)
        return;
    int free_slot = -1;
    for (int j = 0; j < MAX_WATCH_STATS && free_slot < 0; ++j)
        if (!valid_stat(statsbar.watch_this_stats[j]))
            free_slot = j;
    for (int stat = 1; stat <= NUM_WATCH_STAT && free_slot >= 0 && free_slot < m; ++stat)
        if (!info_of(stat).selected) {
            statsbar.watch_this_stats[free_slot] = stat;
            info_of(stat).selected = 1;
            break;
        }
    init_stats_display();
}

int cm_statsbar_handler(window_info *win, int, int mx, int, int option)
{
    // The menu works on the experience gauge under the point it was opened at, so elsewhere there
    // is nothing to act on.
    const int i = gauge_at(mx);
    if (i < 0)
        return 0;
    if (option >= 0 && option < NUM_WATCH_STAT) {
        int &slot = statsbar.watch_this_stats[i];
        // The old flag is cleared before the new one is set, so choosing the skill already in the
        // slot leaves it selected. No layout follows here: the display's next width check sees the
        // changed flags and makes one if the room for the numbers differs.
        if (valid_stat(slot))
            info_of(slot).selected = 0;
        slot = option + 1;
        info_of(slot).selected = 1;
    } else if (option == CM_ADD_BAR) {
        add_bar(*win);
    } else if (option == CM_REMOVE_BAR) {
        if (i < MAX_WATCH_STATS)
            unwatch_slot(i);
        init_stats_display();
    }
    reset_statsbar_exp_cm_regions();
    return 1;
}

void cm_statsbar_pre_show_handler(window_info *win, int, int, int, window_info *)
{
    // The greying is built afresh each time the menu opens. Watched skills are greyed so that one
    // skill can't be picked for two gauges.
    for (int line = 0; line < NUM_WATCH_STAT; ++line)
        cm_grey_line(statsbar.cm_id, static_cast<size_t>(line), 0);
    for (int stat : statsbar.watch_this_stats)
        if (valid_stat(stat))
            cm_grey_line(statsbar.cm_id, static_cast<size_t>(stat - 1), 1);
    const int n = watched_count();
    // Adding is offered only if a layout for n + 1 gauges really holds more than n.
    cm_grey_line(statsbar.cm_id, CM_ADD_BAR, fit_for(*win, n + 1).exp_gauges <= n ? 1 : 0);
    // An empty slot 1 means a single gauge is left, and that one is not to be removed.
    cm_grey_line(statsbar.cm_id, CM_REMOVE_BAR, valid_stat(statsbar.watch_this_stats[1]) ? 0 : 1);
}

void create_stats_bar()
{
    // The zero position and size are placeholders; init_stats_display runs the layout right after
    // this and sets the real ones.
    const int id = create_window("Stats Bar", -1, 0, 0, 0, 0, 0, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    if (window_from_id(id) == nullptr)
        return;
    statsbar.stats_bar_win = id;
    set_window_handlers(id, {
        .display = display_stats_bar_handler,
        .mouseover = mouseover_stats_bar_handler,
        .ui_scale = ui_scale_stats_bar_handler,
        .font_change = change_stats_bar_font_handler,
    });
    statsbar.cm_id_ap = cm_create(cm_statsbar_str, nullptr);
    cm_add_window(statsbar.cm_id_ap, id);
    cm_bool_line(statsbar.cm_id_ap, 0, &show_action_bar, "show_action_bar");
    cm_bool_line(statsbar.cm_id_ap, 1, &show_last_health_change_always, "show_last_health_change_always");
}

} // namespace

// Shares out the width: bars take what the number rooms leave, between min_bar_len and max_len.
// For a room of 960, texts of 40 and 60, 5 fixed and 3 wanted gauges and a limit of 100, a = 759,
// len = 579 / 8 = 72 and fits = 400 / 132 = 3. With 6 wanted, len would be 36, is raised to 50,
// and 4 fit.
statsbar_fit statsbar_layout(int screen_width, int margin_x, int text_len, int exp_text_len, int fixed, int wanted,
                             int max_len)
{
    const int room = screen_width - margin_x;
    const int a = room - 1 - text_len * fixed;
    int len = (a - exp_text_len * wanted) / (wanted + fixed);
    len = len < min_bar_len ? min_bar_len : std::min(len, max_len);
    const int fits = (room - (text_len + len) * fixed) / (exp_text_len + len);
    return {len, fits};
}

// Creates the window if there is none and otherwise just lays it out again, so it can be called
// after any change of the slots.
void init_stats_display()
{
    if (window_from_id(statsbar.stats_bar_win) == nullptr)
        create_stats_bar();
    if (window_info *win = bar_window())
        ui_scale_stats_bar_handler(win);
}

// With slots {3, 5}, a plain click on 7 gives {7, 5} and one on 5 gives {3}; with a modifier held,
// 7 is appended as {3, 5, 7}. A click on a watched skill removes it either way. If all slots are
// taken, the modified click changes nothing.
void handle_stats_selection(int stat, uint32_t flags)
{
    if (lock_skills_selection || bar_window() == nullptr || !valid_stat(stat)) {
        play_ui_sound("alert1");
        return;
    }
    int *slots = statsbar.watch_this_stats;
    const auto add_or_remove = [&] {
        for (int i = 0; i < MAX_WATCH_STATS; ++i) {
            if (slots[i] == stat) {
                unwatch_slot(i);
                return;
            }
            // As the slots are packed, reaching an empty one proves that the skill is not watched
            // further on.
            if (!valid_stat(slots[i])) {
                slots[i] = stat;
                info_of(stat).selected = 1;
                return;
            }
        }
    };
    if (flags & shift_or_alt) {
        add_or_remove();
    } else if (!info_of(stat).selected) {
        if (valid_stat(slots[0]))
            info_of(slots[0]).selected = 0;
        slots[0] = stat;
        info_of(stat).selected = 1;
    } else {
        for (int i = 0; i < MAX_WATCH_STATS; ++i)
            if (slots[i] == stat) {
                unwatch_slot(i);
                break;
            }
    }
    // Removing the only skill empties slot 0, so overall returns before the layout counts the
    // gauges.
    keep_first_slot();
    init_stats_display();
    play_ui_sound("Button Click");
}

// An amount of 0 means nothing to show. The time stored with it starts the two minutes after which
// draw_health_change drops it.
void set_last_damage(int amount) { statsbar.last_damage = {amount, SDL_GetTicks()}; }
void set_last_heal(int amount) { statsbar.last_heal = {amount, SDL_GetTicks()}; }
last_health_change get_last_damage() { return statsbar.last_damage; }
last_health_change get_last_heal() { return statsbar.last_heal; }

void init_hud_statsbar_window()
{
    own_actor_damaged.subscribe([](void *, int amount) { set_last_damage(amount); });
    own_actor_healed.subscribe([](void *, int amount) { set_last_heal(amount); });
    stats_skill_clicked.subscribe([](void *, int stat, uint32_t flags) { handle_stats_selection(stat, flags); });
}

// The array must have room for MAX_WATCH_STATS values; empty slots are written as 0.
void get_statsbar_watched_stats(int *values)
{
    if (values == nullptr)
        return;
    for (int i = 0; i < MAX_WATCH_STATS; ++i)
        values[i] = statsbar.watch_this_stats[i];
}

void set_statsbar_watched_stats(const int *values)
{
    if (values == nullptr)
        return;
    // The cast turns a negative value into a very large one, so a single comparison empties the
    // slot for anything outside 0 to NUM_WATCH_STAT.
    for (int i = 0; i < MAX_WATCH_STATS; ++i)
        statsbar.watch_this_stats[i] = static_cast<unsigned>(values[i]) > NUM_WATCH_STAT ? 0 : values[i];
    // Only the slot is filled; the selected flags are left to the next layout, which sets them
    // from the slots.
    if (!valid_stat(statsbar.watch_this_stats[0]))
        statsbar.watch_this_stats[0] = overall_stat;
}
