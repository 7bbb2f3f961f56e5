// The statistics tab of the statistics window: every value of your_info in two columns, and a click on a
// skill row to watch it in the stats bar.
#include "character/stats.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "ui/font.h"
#include "ui/qdwindows.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

quenvar_dovri::event_signal<int, uint32_t> stats_skill_clicked;
// Shared by measuring, drawing and clicking: set_content_widths fills the widths and the row step,
// display_stats_handler the two grid fields, and click_stats_handler reads them back.
stats_tab_layout stats_tab = {};

int stats_pickpoints(const player_attribs &y)
{
    // Both are widened to int before the subtraction, so it cannot overflow; base 60 with current
    // 45 gives 15.
    return y.overall_skill.base - y.overall_skill.cur;
}

namespace {

constexpr float small_zoom = 0.785f;

struct rgb {
    float r, g, b;
};
constexpr rgb white = {1.0f, 1.0f, 1.0f};
constexpr rgb cross_colour = {1.0f, 1.0f, 0.0f};
constexpr rgb points_colour = {0.5f, 0.5f, 1.0f};
constexpr rgb skills_colour = {1.0f, 0.5f, 0.2f};
constexpr rgb watched_colour = {1.0f, 0.5f, 0.5f};

float zoom_of(const window_info &win) { return small_zoom * win.current_scale; }

int text_width(const char *text, const window_info &win)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category,
                              zoom_of(win));
}

// Measures with the window's present font and scale and asks for a minimum size that fits both
// columns. It has to run again whenever either changes, and before anything reads stats_tab.
void set_content_widths(window_info &win)
{
    const attribute_names &a = attributes;
    // Both columns share one label width, so the label of each row belongs here; a row left out
    // could run into its numbers. The section titles are not measured.
    const stat_names *labels[] = {
        &a.phy, &a.coo, &a.rea, &a.will, &a.inst, &a.vit,
        &a.might, &a.matter, &a.tough, &a.charm, &a.react, &a.perc, &a.rat, &a.dext, &a.eth,
        &a.material, &a.ethereal, &a.action, &a.food,
        &a.human, &a.animal, &a.vegetal, &a.inorganic, &a.artificial, &a.magic_nexus,
        &a.attack, &a.defense, &a.harvest, &a.alch, &a.magic_skill, &a.potion, &a.summon, &a.manu, &a.crafting,
        &a.engineering, &a.tailoring, &a.ranging, &a.overall,
    };
    int widest = text_width(a.pickpoints_title, win);
    for (const stat_names *n : labels)
        widest = std::max(widest, text_width(n->name, win));
    stats_tab.max_label_width = widest;
    stats_tab.sep_width = 2 * get_max_digit_width_zoom(win.font_category, zoom_of(win));
    // Samples stand in for real values so that the columns stay put as numbers change: four digits
    // a side for levels, and ten for experience, as many as the largest uint32_t has.
    stats_tab.max_lvl_width = text_width("8888 / 8888", win);
    stats_tab.max_exp_width = text_width("8888888888 / 8888888888", win);
    stats_tab.stats_y_step = get_line_height(win.font_category, zoom_of(win));
    // The right column ends 5.5 separators in, plus two label and two level widths and one
    // experience width, so six leave half a separator as margin. The last skill row starts 21
    // steps down and the bottom row at 22.75 of the 24, so they do not overlap at the minimum
    // height.
    set_window_min_size(win.window_id,
                        stats_tab.max_exp_width + 2 * (stats_tab.max_lvl_width + stats_tab.max_label_width) +
                            6 * stats_tab.sep_width,
                        24 * stats_tab.stats_y_step);
}

void draw_plain(int x, int y, const char *text, float zoom)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_LINES, 1,
              TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

// The text with its character n centred on x.
void draw_centred_on(int x, int y, const char *text, int n, float zoom)
{
    // Reads text[n], so n must lie inside the string. The rows pass the index of the slash, which
    // lines the slashes up under each other.
    const int half = get_char_width_zoom(static_cast<unsigned char>(text[n]), UI_FONT, zoom) / 2;
    draw_string_zoomed_centered_around(x - half, y, reinterpret_cast<const unsigned char *>(text), n, zoom);
}

struct column {
    int x;
    float zoom;
    // The middle of the level field, where the slash goes; exp_x is the same for the experience
    // field one separator further on.
    int level_x() const { return x + stats_tab.max_label_width + stats_tab.sep_width + stats_tab.max_lvl_width / 2; }
    int exp_x() const
    {
        return x + stats_tab.max_label_width + stats_tab.sep_width + stats_tab.max_lvl_width + stats_tab.sep_width +
               stats_tab.max_exp_width / 2;
    }
};

void colour(rgb c) { glColor3f(c.r, c.g, c.b); }

void pair_row(const column &c, int y, const char *label, const attrib_pair &p)
{
    char value[32];
    // Padding the current value to four places keeps the slash at index 5, the number passed
    // below: 45 of 50 becomes "  45 / 50". Changing the width means changing the index too.
    safe_snprintf(value, sizeof(value), "%4d / %d", p.cur, p.base);
    draw_plain(c.x, y, label, c.zoom);
    draw_centred_on(c.level_x(), y, value, 5, c.zoom);
}

void getter_row(const column &c, int y, const char *label, int cur, int base)
{
    char value[32];
    // Three places here, so the slash is at index 4.
    safe_snprintf(value, sizeof(value), "%3d / %d", cur, base);
    draw_plain(c.x, y, label, c.zoom);
    draw_centred_on(c.level_x(), y, value, 4, c.zoom);
}

void single_row(const column &c, int y, const char *label, int value)
{
    char text[16];
    safe_snprintf(text, sizeof(text), "%3i", value);
    draw_plain(c.x, y, label, c.zoom);
    draw_text(c.level_x(), y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT,
              TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(c.zoom), TDO_ALIGNMENT, 1, TDO_END);
}

void skill_row(const column &c, int y, const char *label, const attrib_pair &level, uint32_t exp, uint32_t next)
{
    // The level goes through getter_row, so it is padded to three places, not pair_row's four.
    getter_row(c, y, label, level.cur, level.base);
    char value[32];
    // Ten places and a space put the slash at index 11 for any uint32_t.
    safe_snprintf(value, sizeof(value), "%10u / %u", exp, next);
    draw_centred_on(c.exp_x(), y, value, 11, c.zoom);
}

int display_stats_handler(window_info *win)
{
    player_attribs y = your_info;   // a message handled while drawing cannot tear a row
    const attribute_names &a = attributes;
    // Comes first because the step and both column positions below are taken from stats_tab.
    set_content_widths(*win);
    const int step = stats_tab.stats_y_step;
    // One and a half rows, rounded to the nearest pixel: a step of 15 gives 23.
    const int gap = static_cast<int>(1.5f * static_cast<float>(step) + 0.5f);
    const float zoom = zoom_of(*win);
    const column left = {stats_tab.sep_width / 2, zoom};
    // Of the three separators one lies between label and level in the left column and two keep the
    // columns apart.
    const column right = {left.x + stats_tab.max_lvl_width + stats_tab.max_label_width + 3 * stats_tab.sep_width,
                          zoom};

    // row is the y of the line drawn last; each later line adds its distance before drawing, so
    // the order of the draws sets the layout.
    int row = step / 2;
    colour(white);
    draw_plain(left.x, row, a.base_title, zoom);
    for (const auto &[label, pair] : {std::pair{&a.phy, &y.phy}, {&a.coo, &y.coo}, {&a.rea, &y.rea},
                                      {&a.will, &y.wil}, {&a.inst, &y.ins}, {&a.vit, &y.vit}})
        pair_row(left, row += step, label->name, *pair);
    // The getters take no record, so these rows do not come from the copy y. A getter that is
    // still null shows as 0.
    colour(cross_colour);
    draw_plain(left.x, row += gap, a.cross_title, zoom);
    for (const auto &[label, cross] :
         {std::pair{&a.might, &y.might}, {&a.matter, &y.matter}, {&a.tough, &y.tough}, {&a.charm, &y.charm},
          {&a.react, &y.react}, {&a.perc, &y.perc}, {&a.rat, &y.rat}, {&a.dext, &y.dext}, {&a.eth, &y.eth}})
        getter_row(left, row += step, label->name, cross->cur ? cross->cur() : 0, cross->base ? cross->base() : 0);
    colour(points_colour);
    // This group has no title, and the loop adds a step before its first row. Taking that step off
    // here leaves exactly one gap: with step 16 and gap 24, row moves 8 and then 16.
    row += gap - step;
    for (const auto &[label, pair] : {std::pair{&a.material, &y.material_points},
                                      {&a.ethereal, &y.ethereal_points}, {&a.action, &y.action_points}})
        pair_row(left, row += step, label->name, *pair);
    // Measured up from the window's lower edge, so food and pickpoints follow a resize while the
    // other rows stay at the top. With a height of 400 and a step of 16 they are at 380.
    const int bottom = win->len_y - static_cast<int>(1.25f * static_cast<float>(step));
    single_row(left, bottom, a.food.name, y.food_level);
    single_row(right, bottom, a.pickpoints_title, stats_pickpoints(y));

    // The right column starts again at the top.
    row = step / 2;
    colour(white);
    draw_plain(right.x, row, a.nexus_title, zoom);
    for (const auto &[label, pair] :
         {std::pair{&a.human, &y.human_nex}, {&a.animal, &y.animal_nex}, {&a.vegetal, &y.vegetal_nex},
          {&a.inorganic, &y.inorganic_nex}, {&a.artificial, &y.artificial_nex}, {&a.magic_nexus, &y.magic_nex}})
        pair_row(right, row += step, label->name, *pair);
    colour(skills_colour);
    draw_plain(right.x, row += gap, a.skills_title, zoom);
    stats_tab.check_grid_x_left = right.x;
    // The loop adds a step before drawing, so the first skill row is one step below the title.
    // Clicks are resolved from this value, so the rows must stay evenly spaced and in statsinfo
    // order.
    stats_tab.check_grid_y_top = row + step;
    for (int i = 0; i < NUM_WATCH_STAT; ++i) {
        // The numbers come from the copy, but the watched mark from the live statsinfo entry with
        // the same index.
        const skill_fields f = skill_in(y, i);
        colour(statsinfo[i].selected ? watched_colour : skills_colour);
        skill_row(right, row += step, f.names->name, *f.level, f.exp->exp, f.exp->next_exp);
    }
    return 1;
}

int click_stats_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // Events without one of these three buttons are left unhandled.
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    const int step = stats_tab.stats_y_step;
    // A step of 0 would divide by zero below. The bounds are exclusive, so a click exactly on the
    // grid's left or top edge does not count.
    if (step <= 0 || mx <= stats_tab.check_grid_x_left || mx >= win->len_x || my <= stats_tab.check_grid_y_top ||
        my >= stats_tab.check_grid_y_top + NUM_WATCH_STAT * step)
        return 0;
    // With the top at 200 and a step of 16, a click at y 233 gives 33 / 16 = 2, so row 3, which is
    // SI_HARVESTING + 1.
    stats_skill_clicked.emit((my - stats_tab.check_grid_y_top) / step + 1, flags);
    return 1;
}

int ui_scale_stats_handler(window_info *win)
{
    set_content_widths(*win);
    return 1;
}

int change_stats_font_handler(window_info *win, font_cat cat)
{
    // The rows are drawn in UI_FONT, so a change to another category does not affect the layout.
    if (cat != UI_FONT)
        return 0;
    set_content_widths(*win);
    return 1;
}

} // namespace

int fill_stats_win(int window_id)
{
    set_window_custom_scale(window_id, MW_STATS);
    set_window_handlers(window_id, {
        .display = display_stats_handler,
        .click = click_stats_handler,
        .ui_scale = ui_scale_stats_handler,
        .font_change = change_stats_font_handler,
    });
    // Measured after the custom scale is set, since the zoom depends on the window's
    // current_scale. This gives the window its minimum size before the first draw.
    if (window_info *win = window_from_id(window_id))
        set_content_widths(*win);
    return window_id;
}
