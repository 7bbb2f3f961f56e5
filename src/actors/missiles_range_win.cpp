// The ranging window: our shots of the session, their hits and criticals, the rates and the experience
// per arrow, and a title-menu line that prints them into the chat.
#include "actors/missiles_range.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Raised by the title menu and lowered by the display handler after it has printed, so one choice
// in the menu gives one set of chat lines.
int print_to_console = 0;
// Set by ui_scale_range_handler, which has to run before the first drawing: at 0 the values would
// be drawn over the labels.
int result_x = 0;

namespace {

// Options 0 to 5 go to the standard title-menu handler and option 7 is ours. Option 6 lies between
// the two and does nothing.
constexpr int print_to_console_line = 7;
constexpr int title_menu_lines = 6;
constexpr uint32_t range_win_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                     WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                     WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;

// The six rows: their label, the line they stand on, and their value as text.
struct range_row {
    const char *label;
    int line;
    std::string value;
};

// The format must take exactly one double. Text beyond 63 characters is cut.
std::string formatted(const char *format, double value)
{
    char text[64];
    safe_snprintf(text, sizeof(text), format, value);
    return text;
}

// Worked out anew on each call, so the window follows the counters as they change. With 40 shots,
// 30 hits, 6 criticals and 1000 experience it gives 10 missed, 75.00 %, 20.00 % and 25.00 exp.
std::vector<range_row> rows()
{
    const int missed = range_total_shots - range_success_hits;
    const double success = range_success_hits > 0 ? range_success_hits * 100.0 / range_total_shots : 0.0;
    // Criticals are rated against the hits, not against all shots.
    const double critical = range_critical_hits > 0 ? range_critical_hits * 100.0 / range_success_hits : 0.0;
    const double per_arrow = range_total_shots > 0 ? double(range_exp_at_shot) / range_total_shots : 0.0;
    return {{ranging_total_shots_str, 0, std::to_string(range_total_shots)},
            {ranging_sucessful_shots_str, 1, std::to_string(range_success_hits)},
            {ranging_missed_shots_str, 2, std::to_string(missed)},
            {ranging_success_rate_str, 4, formatted("%.2f %%", success)},
            {ranging_critical_rate_str, 5, formatted("%.2f %%", critical)},
            {ranging_exp_per_arrow_str, 7, formatted("%.2f exp", per_arrow)}};
}

const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

int width_of(const window_info *win, const char *text)
{
    return get_buf_width_zoom(bytes(text), std::strlen(text), win->font_category, win->current_scale_small);
}

int line_of(const window_info *win) { return get_line_height(win->font_category, win->current_scale_small); }

int margin_of(const window_info *win) { return int(5.0f * win->current_scale); }

// The first pass finds the longest label in bytes and the second pads every label to it, so that
// the values start in one column.
void print_statistics()
{
    print_to_player(c_green2, CHAT_SERVER, bytes(ranging_win_title_str), -1);
    const std::vector<range_row> all = rows();
    int widest = 0;
    for (const range_row &row : all)
        widest = std::max(widest, int(std::strlen(row.label)));
    for (const range_row &row : all) {
        char line[160];
        safe_snprintf(line, sizeof(line), "%-*s %s", widest, row.label, row.value.c_str());
        print_to_player(c_green1, CHAT_SERVER, bytes(line), -1);
    }
}

int display_range_handler(window_info *win)
{
    const int m = margin_of(win), h = line_of(win);
    const float zoom = win->current_scale_small;
    glColor3f(1.0f, 1.0f, 1.0f);
    for (const range_row &row : rows()) {
        const int y = m + row.line * h;
        draw_text(m, y, bytes(row.label), std::strlen(row.label), win->font_category, TDO_ZOOM, double(zoom),
                  TDO_END);
        draw_text(result_x, y, bytes(row.value.c_str()), row.value.size(), win->font_category, TDO_ZOOM,
                  double(zoom), TDO_END);
    }
    // The flag is cleared once the lines are out; left at 1, it would print again on every
    // drawing.
    if (print_to_console) {
        print_statistics();
        print_to_console = 0;
    }
    return 1;
}

// Lays out margin, labels, a gap of two M widths, values, margin and box_size. With m 5, w 120, c
// 10 and v 80, result_x is 145 and the width is 230 plus box_size.
int ui_scale_range_handler(window_info *win)
{
    const int m = margin_of(win), c = width_of(win, "M"), h = line_of(win);
    int w = 0;
    for (const range_row &row : rows())
        w = std::max(w, width_of(win, row.label));
    // A sample value sets the column's width, so a longer value is not allowed for.
    const int v = width_of(win, "100.00 exp");
    result_x = m + w + 2 * c;
    resize_window(win->window_id, 2 * c + w + v + 2 * m + win->box_size, 2 * m + 8 * h);
    return 1;
}

int change_range_font_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    return ui_scale_range_handler(win);
}

int cm_ranging_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    if (option < title_menu_lines)
        return cm_title_handler(win, widget_id, mx, my, option);
    if (option == print_to_console_line)
        print_to_console = 1;
    return 1;
}

} // namespace

void display_range_win()
{
    const int existing = get_id_MW(MW_RANGE);
    // An id may be kept for a window that is gone; then a new window is made and its id replaces
    // the old one.
    if (existing >= 0 && window_from_id(existing) != nullptr) {
        show_window(existing);
        select_window(existing);
        return;
    }
    const int parent = not_on_top_now(MW_RANGE) ? layout.game_root_win : -1;
    const int id = create_window(ranging_win_title_str, parent, 0, get_pos_x_MW(MW_RANGE), get_pos_y_MW(MW_RANGE), 10,
                                 20, range_win_flags);
    if (id < 0)
        return;
    set_id_MW(MW_RANGE, id);
    set_window_custom_scale(id, MW_RANGE);
    set_window_handlers(id, {
        .display = display_range_handler,
        .ui_scale = ui_scale_range_handler,
        .font_change = change_range_font_handler,
    });
    window_info *win = window_from_id(id);
    if (win != nullptr) {
        cm_add(win->cm_id, cm_ranging_menu_str, cm_ranging_handler);
        // Called by hand because the 10 by 20 size given above is a placeholder, and result_x must
        // be known before the first drawing.
        ui_scale_range_handler(win);
    }
    check_proportional_move(MW_RANGE);
}
