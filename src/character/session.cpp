// The session statistics and the session tab of the statistics window.
#include "character/session.h"

#include "actors/actors_list.h"
#include "actors/missiles_range.h"
#include "character/counters.h"
#include "character/stats.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "net/connection.h"
#include "net/servers.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

// Start values matter here: last_port of -1 marks a session not yet tied to a server, and the -1
// mouse rows match no table row.
session_state session;

namespace {

// Index of the overall entry, 12; the loops over single skills stop just before it, so they cover
// 0 to 11.
constexpr int overall = SESSION_SKILLS - 1;

// Reads the live counter through the statsinfo pointer; a skill whose pointer is still null counts
// as 0 experience.
uint32_t current_exp(int skill)
{
    const uint32_t *exp = statsinfo[skill].exp;
    return exp != nullptr ? *exp : 0;
}

// Relies on experience not dropping below the value stored at the session's start, because the
// subtraction is unsigned.
uint32_t gain_of(int skill) { return current_exp(skill) - session.session_exp[skill]; }

void say(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The server we are logged in to, as the server list names it.
void current_server(int *port, const char **address)
{
    // With no entry for the current server the result is port 0 and an empty address, so callers
    // get a usable string in either case.
    const server_def *def = get_server(get_cur_server());
    *port = def != nullptr ? static_cast<int>(def->port & 0xFFFF) : 0;
    *address = def != nullptr ? def->address.c_str() : "";
}

// Takes the present experience as the new zero point, so each gain_of is 0 right afterwards.
// Distance and the shot counters are left alone; reset_session clears those itself.
void start_afresh()
{
    for (int i = 0; i < SESSION_SKILLS; ++i) {
        session.last_exp[i] = session.max_exp[i] = 0;
        session.session_exp[i] = current_exp(i);
    }
    session.session_start_time = cur_time;
}

} // namespace

void init_session()
{
    int port = 0;
    const char *address = nullptr;
    current_server(&port, &address);
    init_session_on(port, address);
}

// Decides between three cases: no server recorded yet (stored port 0 or less), which adopts this
// one silently; a different port or address, which announces a reset; and the same server, which
// may continue. Only then does the reconnecting flag choose between continuing and starting
// afresh.
void init_session_on(int port, const char *address)
{
    if (session.last_port <= 0) {
        session.last_port = port;
        // The comparison below stops at 59 characters, which is what the 60-byte field can hold
        // beside its terminator, so a longer address still matches its stored copy.
        safe_strncpy(session.last_server_address, address, sizeof session.last_server_address);
    } else if (port != session.last_port ||
               std::strncmp(address, session.last_server_address, sizeof session.last_server_address - 1) != 0) {
        say(c_red2, "Server changed so resetting session stats");
        // Clearing the flag is what makes the code below fall through to start_afresh instead of
        // continuing the old session.
        session.reconnecting = 0;
        session.last_port = port;
        safe_strncpy(session.last_server_address, address, sizeof session.last_server_address);
    }
    if (session.reconnecting) {
        // The time spent disconnected does not count.
        if (disconnect_time != 0) {
            // Moves the start forward by the length of the gap: disconnected at 5000 and back at
            // 8000, the start moves 3000 ms later and the elapsed time leaves the gap out. Zeroing
            // disconnect_time afterwards keeps the same gap from being added twice.
            session.session_start_time += cur_time - disconnect_time;
            disconnect_time = 0;
        }
        return;
    }
    start_afresh();
    // From now on another call for the same server continues this session.
    session.reconnecting = 1;
}

// Records the gain as the latest one and raises the maximum if it is larger; an index outside 0 to
// 12 is ignored. The chat line needs a positive threshold that the gain reaches, and the overall
// entry is recorded without being announced.
void set_last_skill_exp(int skill, int gain)
{
    if (skill < 0 || skill >= SESSION_SKILLS)
        return;
    const auto g = static_cast<uint32_t>(gain);
    session.last_exp[skill] = g;
    session.max_exp[skill] = std::max(session.max_exp[skill], g);
    if (skill != overall && exp_log_threshold > 0 && gain >= exp_log_threshold) {
        char line[128];
        const stat_names *names = statsinfo[skill].skillnames;
        safe_snprintf(line, sizeof line, "You gained %d exp for %s.", gain, names != nullptr ? names->name : "");
        say(c_green2, line);
    }
}

uint32_t get_session_exp_ranging() { return gain_of(SI_RANGING); }

void init_ranging_experience()
{
    // Stores the ranging gain as it stands at each counted shot, so that later experience can be
    // compared with the value at the shot.
    own_shot_counted.subscribe([](void *, int) { range_exp_at_shot = get_session_exp_ranging(); });
}

// Counts changes of tile, not their length: a jump across several tiles adds one. Because the
// stored position starts at (-1, -1), the first known position also adds one.
void update_session_distance()
{
    int x = 0, y = 0;
    if (!self_tile_position(&x, &y) || (x == session.last_x && y == session.last_y))
        return;
    ++session.distance_moved;
    session.last_x = x;
    session.last_y = y;
}

// init_session comes first so that the server record is current; it may merely continue the
// session, so start_afresh then takes the new zero point in any case. The last tile is kept, so
// standing still after a reset does not count as a step.
void reset_session()
{
    init_session();
    start_afresh();
    reset_session_counters();
    range_critical_hits = range_success_hits = range_total_shots = 0;
    session.distance_moved = 0;
}

// Adds the skills' own gains and leaves out the overall entry, which would otherwise be counted on
// top of them.
uint32_t get_session_skills_gain()
{
    uint32_t sum = 0;
    for (int i = 0; i < overall; ++i)
        sum += gain_of(i);
    return sum;
}

void get_session_time_str(char *buffer, size_t size)
{
    // Worked example: 3725000 ms are 3725 s, which gives 1 hour, 62 % 60 = 2 minutes and 5
    // seconds, printed as "01:02:05".
    const uint32_t ms = cur_time - session.session_start_time;
    const uint32_t s = ms / 1000;
    safe_snprintf(buffer, size, "%02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
}

float get_session_exp_per_minute()
{
    // At the very start the elapsed time can be 0; it is raised to 1 ms to avoid a division by
    // zero.
    uint32_t ms = cur_time - session.session_start_time;
    if (ms == 0)
        ms = 1;
    // A gain of 500 in 30000 ms gives 1000 per minute. The product is formed in double because in
    // 32 bits it would overflow once the gain passed 71582.
    return static_cast<float>(static_cast<double>(get_session_skills_gain()) * 60000.0 / ms);
}

// ---- The session tab ----

namespace {

// Measures computed by set_content_widths and read by both drawing and hit testing, so rows are
// found where they were drawn. The "right" values are the edges that numbers are aligned to.
struct session_layout {
    int x_border, y_step, y_offset, start_skills_y;
    int tot_exp_left, tot_exp_right, max_exp_right, last_exp_right;
} layout_ = {};

constexpr float small_zoom = 0.785f;

float zoom_of(const window_info &win) { return small_zoom * win.current_scale; }

int text_width(const window_info &win, const char *text)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), win.font_category,
                              zoom_of(win));
}

const char *skill_name(int skill)
{
    const stat_names *names = statsinfo[skill].skillnames;
    return names != nullptr ? names->name : "";
}

// Recomputes every measure from the window's current scale and font, so it has to run again after
// either changes. With a line height of 18, y_step is 16, y_offset 21 and the first skill row
// starts at 53.
void set_content_widths(window_info &win)
{
    session_layout &l = layout_;
    const int c = get_max_char_width_zoom(win.font_category, zoom_of(win));
    const int line = get_line_height(win.font_category, win.current_scale);
    l.x_border = static_cast<int>(10.0f * win.current_scale);
    l.y_step = static_cast<int>(8.0f / 9.0f * static_cast<float>(line) + 0.5f);
    l.y_offset = static_cast<int>(7.0f / 6.0f * static_cast<float>(line) + 0.5f);
    l.start_skills_y = l.y_offset + 2 * l.y_step;
    int widest = std::max({text_width(win, "Exp/Min"), text_width(win, "Session Time"), text_width(win, "Skill")});
    for (int i = 0; i < SESSION_SKILLS; ++i)
        widest = std::max(widest, text_width(win, skill_name(i)));
    // Eight digits reserve the least width of a number column; a wider heading widens it further.
    const int digits = text_width(win, "88888888");
    l.tot_exp_left = 2 * c + std::max(text_width(win, "Distance"), widest) + l.x_border;
    l.tot_exp_right = l.tot_exp_left + std::max(text_width(win, "Total Exp"), digits);
    l.max_exp_right = l.tot_exp_right + 2 * c + std::max(text_width(win, "Max Exp"), digits);
    l.last_exp_right = l.max_exp_right + 2 * c + std::max(text_width(win, "Last Exp"), digits);
    // The 19 steps cover the heading, the gap under it, 13 skill rows, another gap and the three
    // summary lines.
    set_window_min_size(win.window_id, l.x_border + l.last_exp_right, l.y_offset + 19 * l.y_step);
}

// Alignment 0 puts the text's left edge at x, 2 its right edge.
void draw_at(const window_info &win, int x, int y, const char *text, int alignment)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_MAX_LINES, 1,
              TDO_ZOOM, static_cast<double>(zoom_of(win)), TDO_ALIGNMENT, alignment, TDO_END);
}

void draw_row(const window_info &win, int y, const char *label, const char *total, const char *max, const char *last)
{
    const session_layout &l = layout_;
    draw_at(win, l.x_border, y, label, 0);
    draw_at(win, l.tot_exp_right, y, total, 2);
    draw_at(win, l.max_exp_right, y, max, 2);
    draw_at(win, l.last_exp_right, y, last, 2);
}

// The clicked row's colour wins over the hover colour when both are the same row.
void row_colour(int row)
{
    if (row == session.last_mouse_click_skill)
        qdglColourN("global.mouseselected");
    else if (row == session.last_mouse_over_skill)
        qdglColourN("global.mousehighlight");
    else
        glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_skill_row(const window_info &win, int row, int y, const char *label, uint32_t gain)
{
    char total[16], max[16], last[16];
    safe_snprintf(total, sizeof total, "%u", gain);
    safe_snprintf(max, sizeof max, "%u", session.max_exp[row]);
    safe_snprintf(last, sizeof last, "%u", session.last_exp[row]);
    draw_row(win, y, label, total, max, last);
}

void help_line(const window_info &win, const char *text)
{
    draw_text(-5, win.len_y + 15, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT,
              TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(zoom_of(win)), TDO_END);
}

int display_session_handler(window_info *win)
{
    const session_layout &l = layout_;
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_row(*win, l.y_offset, "Skill", "Total Exp", "Max Exp", "Last Exp");
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    // Texturing is switched off so that the line takes the plain colour, and back on for the text
    // that follows.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glVertex2i(0, l.y_offset + l.y_step);
    glVertex2i(win->len_x, l.y_offset + l.y_step);
    glEnd();
    glEnable(GL_TEXTURE_2D);

    int y = l.start_skills_y;
    for (int i = 0; i < overall; ++i, y += l.y_step) {
        row_colour(i);
        draw_skill_row(*win, i, y, skill_name(i), gain_of(i));
    }
    const uint32_t sum = get_session_skills_gain();
    row_colour(overall);
    // When the overall counter has gained less than the skills together, the row shows the skills'
    // sum instead, with dashes because no maximum or last gain belongs to that sum. For example,
    // 3000 from the skills against 1200 overall shows 3000.
    if (gain_of(overall) < sum) {
        char total[16];
        safe_snprintf(total, sizeof total, "%u", sum);
        draw_row(*win, y, totalxp_str, total, "-", "-");
    } else {
        draw_skill_row(*win, overall, y, skill_name(overall), gain_of(overall));
    }

    char value[32];
    glColor3f(1.0f, 1.0f, 1.0f);
    // y still stands at the overall row here, so two steps leave one row empty before the summary.
    y += 2 * l.y_step;
    get_session_time_str(value, sizeof value);
    draw_at(*win, l.x_border, y, "Session Time", 0);
    draw_at(*win, l.tot_exp_left, y, value, 0);
    y += l.y_step;
    safe_snprintf(value, sizeof value, "%2.2f", static_cast<double>(get_session_exp_per_minute()));
    draw_at(*win, l.x_border, y, "Exp/Min", 0);
    draw_at(*win, l.tot_exp_left, y, value, 0);
    y += l.y_step;
    safe_snprintf(value, sizeof value, "%d", std::max(session.distance_moved, 0));
    draw_at(*win, l.x_border, y, "Distance", 0);
    draw_at(*win, l.tot_exp_left, y, value, 0);
    if (session.show_reset_help) {
        help_line(*win, session_reset_help);
        // The request lasts for one drawing; reset_mouseover has to set it again while the pointer
        // stays on the button.
        session.show_reset_help = 0;
    }
    return 1;
}

// Returns row 0 to 12, or -1 outside the table. A y_step of 0, as before the first layout, is
// refused before the division. With rows starting at 53 and 16 high, my = 70 gives 17 / 16 = row
// 1.
int skill_row_at(int my)
{
    const session_layout &l = layout_;
    if (l.y_step <= 0 || my <= l.start_skills_y || my >= l.start_skills_y + SESSION_SKILLS * l.y_step)
        return -1;
    return (my - l.start_skills_y) / l.y_step;
}

int mouseover_session_handler(window_info *, int, int my)
{
    const int row = skill_row_at(my);
    // Leaving the rows does not clear the highlight; the last row pointed at keeps it.
    if (row >= 0)
        session.last_mouse_over_skill = row;
    return 0;
}

int click_session_handler(window_info *, int, int my, uint32_t flags)
{
    // Wheel turns are passed on with 0; other clicks return 1 even when they hit no row.
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN))
        return 0;
    const int row = skill_row_at(my);
    if (row >= 0) {
        session.last_mouse_click_skill = row;
        play_ui_sound("Button Click");
    }
    return 1;
}

int reset_clicked(wl *, int, int, uint32_t)
{
    // The reset waits until safe_button_click accepts the click, with last_reset_click as the time
    // it keeps between clicks.
    if (safe_button_click(&session.last_reset_click))
        reset_session();
    return 0;
}

int reset_mouseover(wl *, int, int)
{
    // The hint is shown only while double clicks are in force and help texts are enabled.
    if (!disable_double_click && show_help_text)
        session.show_reset_help = 1;
    return 0;
}

void place_reset_button(window_info &win)
{
    const session_layout &l = layout_;
    wl *w = widget_find(win.window_id, session.reset_button_id);
    if (w == nullptr)
        return;
    // Resizing precedes the move because the new width decides where the button's left edge goes
    // to line up with the last column. The maximum with 0 keeps a negative position from wrapping
    // in the unsigned cast.
    button_resize(win.window_id, session.reset_button_id, 0, 0, win.current_scale);
    widget_move(win.window_id, session.reset_button_id, static_cast<uint16_t>(std::max(0, l.last_exp_right - w->len_x)),
                static_cast<uint16_t>(l.y_offset + 16 * l.y_step));
}

int resize_session_handler(window_info *win, int, int)
{
    set_content_widths(*win);
    place_reset_button(*win);
    return 0;
}

int ui_scale_session_handler(window_info *win)
{
    set_content_widths(*win);
    place_reset_button(*win);
    return 1;
}

int change_session_font_handler(window_info *win, font_cat cat)
{
    // Changes of other font categories leave the layout as it is.
    if (cat != UI_FONT)
        return 0;
    set_content_widths(*win);
    place_reset_button(*win);
    return 1;
}

} // namespace

int fill_session_win(int window)
{
    set_window_custom_scale(window, MW_STATS);
    set_window_handlers(window, {
        .display = display_session_handler,
        .click = click_session_handler,
        .mouseover = mouseover_session_handler,
        .resize = resize_session_handler,
        .ui_scale = ui_scale_session_handler,
        .font_change = change_session_font_handler,
    });
    window_info *win = window_from_id(window);
    if (win == nullptr)
        return window;
    // The button must exist before place_reset_button below, which looks it up by this id.
    session.reset_button_id = button_add_extended(window, next_widget_id(), nullptr, 0, 0, 0, 0, 0, win->current_scale, reset_str);
    widget_set_OnClick(window, session.reset_button_id, reset_clicked);
    widget_set_OnMouseover(window, session.reset_button_id, reset_mouseover);
    set_content_widths(*win);
    place_reset_button(*win);
    return window;
}
