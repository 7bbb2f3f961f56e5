/*
 * Turns the server's astrology texts into a reading and shows it as bars in a window.
 * is_astrology_message() parses a text into the shared state, and display_astrology_window() then
 * creates or reshows the window, lays it out and keeps the text for printing. An indicator has two
 * bars and a predictor three, one for each of its times; the 20-minute marker tells them apart.
 * Drawing uses the positions that ui_scale_astrology_handler() left in the state, so a layout must
 * follow each parse. Bar lengths are worked out anew at each draw from the player's skills.
 */
#include "character/astrology.h"

#include "character/stats.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

astrology_state astrology;
int always_show_astro_details = 0;

namespace {

constexpr float small_zoom = 0.785f;
constexpr int title_menu_lines = 6;   // the title menu's lines come first
// The values are 7 and 8, the places of the added lines in the menu, so they must follow the order
// of cm_astro_menu_str.
enum astro_menu_line : int { CM_PRINT_DETAILS = title_menu_lines + 1, CM_ALWAYS_PRINT = title_menu_lines + 2 };
constexpr uint32_t astro_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE |
                                 WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                                 WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;

// The integer written after `marker` in text, as far as its digits go; 0 without digits, and a number
// past the int range stops at its end.
int number_after(const char *at)
{
    errno = 0;
    // strtol skips leading blanks and takes a sign, so "-7, 40" gives -7. Where long is wider than
    // int, the clamp keeps the cast from changing the value.
    const long v = std::strtol(at, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// One kind of indicator text: marker both identifies the kind and stands before the first value,
// and second_marker stands before the second. The labels are printf formats that take one int.
struct indicator_row {
    const char *marker;
    int type;
    const char *stone_name;
    const char *label1;
    const char *second_marker;
    const char *label2;
};
// Searched from the top, and the first marker found in the text decides the kind. The types 0 to 4
// are the cases amplitude_of() knows for display type 0.
const indicator_row indicators[] = {
    {"Att: ", 0, "Att/Def indicator", "Attack: %d", "Def: ", "Defense: %d"},
    {"To hit: ", 1, "Criticals indicator", "To hit: %d", "To damage: ", "To damage: %d"},
    {"Acc: ", 2, "Acc/magic indicator", "Accuracy: %d", "Magic: ", "Magic: %d"},
    {"Harvest Events Increase: ", 3, "Harvest events inc./degrade indicator", "Harvest events increase: %d",
     "Degrade: ", "Degrade: %d"},
    {"Make rare: ", 4, "Make rare/failure indicator", "Make rare: %d", "Failure: ", "Failure: %d"},
};

struct predictor_kind {
    const char *phrase;
    int type;
};
// The phrases are looked for, with case, in the finished stone name. The types 5 to 14 continue
// the indicators' 0 to 4 and select the scale in amplitude_of().
const predictor_kind predictor_kinds[] = {
    {"Attack bonus", 5},   {"Defense bonus", 6},           {"To hit bonus", 7},   {"To damage bonus", 8},
    {"Accuracy bonus", 9}, {"Magic bonus", 10},            {"Harvest events increase", 11},
    {"Items Degrade", 12}, {"Make rare", 13},              {"Failure", 14},
};

// Markers and labels share an index with value[] and text_item[]. The first marker also makes
// parse_astrology_text() choose the predictor parser.
const char *const minute_markers[3] = {"20 Minutes: ", "40 Minutes: ", "60 Minutes: "};
const char *const minute_labels[3] = {"20 Minutes: %d", "40 Minutes: %d", "60 Minutes: %d"};

// The name runs from the text's first letter (past a colour code) to the first comma.
bool parse_predictor(const char *text, astrology_reading &r)
{
    // A first byte of 127 or more is taken as a colour code and skipped; the cast is needed
    // because plain char may be signed.
    const char *name = text + (static_cast<unsigned char>(text[0]) >= 127 ? 1 : 0);
    const char *comma = std::strchr(name, ',');
    const char *at[3];
    for (int k = 0; k < 3; ++k)
        at[k] = std::strstr(text, minute_markers[k]);
    // The first time marker needs no test, since the caller has already found it in the text.
    // Nothing has been written to r yet when this fails.
    if (comma == nullptr || at[1] == nullptr || at[2] == nullptr)
        return false;
    char stone[ASTRO_TEXT_SIZE];
    safe_strncpy2(stone, name, sizeof stone, static_cast<size_t>(comma - name));
    r.display_type = 1;
    // "Attack bonus, 20 Minutes: 3, 40 Minutes: 5, 60 Minutes: -2" becomes "Attack bonus
    // predictor" with type 5 and the values 3, 5 and -2.
    safe_snprintf(r.stone_name, sizeof r.stone_name, "%s predictor", stone);
    for (const predictor_kind &kind : predictor_kinds)
        if (std::strstr(r.stone_name, kind.phrase) != nullptr) {
            r.type = kind.type;
            break;
        }
    for (int k = 0; k < 3; ++k) {
        r.value[k] = number_after(at[k] + std::strlen(minute_markers[k]));
        safe_snprintf(r.text_item[k], sizeof r.text_item[k], minute_labels[k], r.value[k]);
    }
    return true;
}

bool parse_indicator(const char *text, astrology_reading &r)
{
    for (const indicator_row &row : indicators) {
        const char *first = std::strstr(text, row.marker);
        if (first == nullptr)
            continue;
        r.display_type = 0;
        r.type = row.type;
        safe_strncpy(r.stone_name, row.stone_name, sizeof r.stone_name);
        first += std::strlen(row.marker);
        r.value[0] = number_after(first);
        safe_snprintf(r.text_item[0], sizeof r.text_item[0], row.label1, r.value[0]);
        // The search starts after the first marker, so a second marker standing earlier in the
        // text is not found. The second value is optional: the text counts as recognised without
        // it.
        if (const char *second = std::strstr(first, row.second_marker)) {
            r.value[1] = number_after(second + std::strlen(row.second_marker));
            safe_snprintf(r.text_item[1], sizeof r.text_item[1], row.label2, r.value[1]);
        }
        return true;
    }
    return false;
}

// The size of value that fills one half of a bar, and whether positive values are drawn on the
// negative side.
struct amplitude {
    int amp;
    bool inverted;
};

// The kind's scale of bar `bar`: the value that fills it; none for a bar the kind does not have.
std::optional<amplitude> amplitude_of(int display_type, int type, int bar, const player_attribs &y)
{
    // Integer division gives one step per 20 levels: a base of 57 gives 2, and one below 20 gives
    // 0, which astrology_bar_length() has to handle before dividing.
    const int att = y.attack_skill.base / 20, def = y.defense_skill.base / 20;
    const bool first = bar == 0;
    if (display_type == 0 && bar <= 1) {
        switch (type) {
        case 0: return amplitude{first ? att : def, false};
        case 1: return amplitude{8, false};
        case 2: return amplitude{first ? att : 9, false};
        case 3: return amplitude{first ? 90 : 900, false};
        // Inverted because a positive value here extends the bar towards the minus sign, as for
        // types 13 and 14 below.
        case 4: return amplitude{first ? 800 : 9, true};
        default: return std::nullopt;
        }
    }
    if (display_type == 1 && bar <= 2) {
        switch (type) {
        case 5:
        case 9: return amplitude{att, false};
        case 6: return amplitude{def, false};
        case 7:
        case 8: return amplitude{8, false};
        case 10: return amplitude{9, false};
        case 11: return amplitude{90, false};
        case 12: return amplitude{900, false};
        case 13: return amplitude{800, true};
        case 14: return amplitude{9, true};
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

void print_details()
{
    // Empty until the first reading arrives and again after free_astro_buffer(), so the menu line
    // prints nothing then.
    if (astrology.last_astro_message.empty())
        return;
    const astrology_reading &r = astrology.reading;
    print_to_player(c_green2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(r.stone_name), -1);
    print_to_player(c_grey1, CHAT_SERVER,
                    reinterpret_cast<const unsigned char *>(astrology.last_astro_message.c_str()), -1);
}

int bars_shown() { return astrology.reading.display_type == 1 ? 3 : 2; }

void draw_label(int x, int y, const char *text, float zoom, int alignment)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), std::strlen(text), UI_FONT, TDO_FOREGROUND,
              static_cast<double>(gui_color.r), static_cast<double>(gui_color.g), static_cast<double>(gui_color.b),
              TDO_ZOOM, static_cast<double>(zoom), TDO_ALIGNMENT, alignment, TDO_END);
}

void outline(int x, int y, int w, int h)
{
    glBegin(GL_LINE_LOOP);
    glVertex3i(x, y, 0);
    glVertex3i(x + w, y, 0);
    glVertex3i(x + w, y + h, 0);
    glVertex3i(x, y + h, 0);
    glEnd();
}

// Draws a box shaded from top to bottom: each colour is set before the two corners it belongs to,
// and OpenGL's default smooth shading blends between them.
void fill(int x0, int x1, int y, int h, const float top[3], const float bottom[3])
{
    glBegin(GL_QUADS);
    glColor3fv(top);
    glVertex3i(x0, y, 0);
    glVertex3i(x1, y, 0);
    glColor3fv(bottom);
    glVertex3i(x1, y + h, 0);
    glVertex3i(x0, y + h, 0);
    glEnd();
}

// Draws one bar as two boxes of width w that meet at x0, the zero point: negative lengths fill
// leftwards from there, positive ones rightwards. The label goes one text line above.
void draw_bar(const window_info &win, int bar, int line)
{
    const astrology_state &a = astrology;
    const int y = a.bar_top[bar], w = a.progress_bar_width, h = a.progress_bar_height, left = a.bar_left_x;
    const float zoom = small_zoom * win.current_scale;
    draw_label(left, y - line, a.reading.text_item[bar], zoom, quenvar_dovri::LEFT);
    const int sign_y = y + (h - line) / 2;
    draw_label(left - a.astro_border, sign_y, "-", zoom, quenvar_dovri::RIGHT);
    draw_label(left + 2 * w + a.astro_border, sign_y, "+", zoom, quenvar_dovri::LEFT);
    bool clamped = false;
    const float n = astrology_bar_length(a.reading, bar, your_info, &clamped);
    // The bar is drawn again each frame, so the flag limits the warning to one per reading;
    // display_astrology_window() clears it for the next text.
    if (clamped && !astrology.capping_already_reported) {
        const auto amp = amplitude_of(a.reading.display_type, a.reading.type, bar, your_info);
        log_warning(__FILE__, __LINE__, "Capped astro for %s: amp=%d value=%d invert=%d\n", a.reading.stone_name,
                    amp ? amp->amp : 0, a.reading.value[bar], amp && amp->inverted ? 1 : 0);
        astrology.capping_already_reported = 1;
    }
    const int x0 = left + w;
    // Lines and fills are plain colour, so texturing is off for them; it is turned on again below
    // because the next label needs it.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glLineWidth(2.0f);
    outline(left, y, w, h);
    outline(x0, y, w, h);
    glLineWidth(1.0f);
    static const float negative_top[3] = {0.988f, 0.659f, 0.086f}, negative_bottom[3] = {0.69f, 0.173f, 0.294f};
    static const float positive_top[3] = {0.086f, 0.988f, 0.659f}, positive_bottom[3] = {0.294f, 0.69f, 0.173f};
    // At scale 1 left is 30, w is 135 and x0 is 165. A length of -0.5 fills from 98 to 164 and 0.5
    // from 166 to 231, which leaves a pixel free beside the middle line. A length of 0 draws no
    // fill.
    if (n < 0.0f)
        fill(left + static_cast<int>(static_cast<float>(w) * (n + 1.0f)) + 1, x0 - 1, y, h, negative_top,
             negative_bottom);
    else if (n > 0.0f)
        fill(x0 + 1, x0 - 1 + static_cast<int>(static_cast<float>(w) * n), y, h, positive_top, positive_bottom);
    glEnable(GL_TEXTURE_2D);
}

int display_astrology_handler(window_info *win)
{
    const int line = get_line_height(UI_FONT, small_zoom * win->current_scale);
    const int title_y = astrology.reading.display_type == 1 ? 5 : astrology.astro_border;
    draw_label(win->len_x / 2, title_y, astrology.reading.stone_name, small_zoom * win->current_scale,
               quenvar_dovri::CENTER);
    for (int bar = 0; bar < bars_shown(); ++bar)
        draw_bar(*win, bar, line);
    // The bars leave their own colour set, so white is restored for what is drawn next.
    glColor3f(1.0f, 1.0f, 1.0f);
    return 1;
}

// Rounds to the nearest pixel for the positive sizes used here: 135 at scale 1.5 is 202.5 and
// gives 203.
int scaled(float k, float s) { return static_cast<int>(k * s + 0.5f); }

// Works out the whole layout from the scale and the font's line height, then sizes the window to
// it. It also depends on the reading's display type, so it runs for each new text as well as on a
// change of scale.
int ui_scale_astrology_handler(window_info *win)
{
    astrology_state &a = astrology;
    const float s = win->current_scale;
    const int line = get_line_height(UI_FONT, small_zoom * s);
    a.astro_border = scaled(5.0f, s);
    // With a line height of 12 at scale 1, the first bar is at 2 * (12 + 5) = 34 and the spacing
    // is 10 + 24 = 34, so the bars stand at 34, 68 and 102.
    a.bar_top[0] = 2 * (line + a.astro_border);
    a.bar_left_x = scaled(30.0f, s);
    a.progress_bar_width = scaled(135.0f, s);
    a.progress_bar_height = scaled(10.0f, s);
    a.bar_space_y = a.progress_bar_height + 2 * line;
    a.bar_top[1] = a.bar_top[0] + a.bar_space_y;
    a.bar_top[2] = a.bar_top[1] + a.bar_space_y;
    // The button takes its new size before it is measured, since both the window height and the
    // button's place depend on it.
    button_resize(win->window_id, a.ok_button, 0, 0, s);
    const int button_w = std::max(0, widget_get_width(win->window_id, a.ok_button));
    const int button_h = std::max(0, widget_get_height(win->window_id, a.ok_button));
    a.astrology_win_x_len = 2 * a.bar_left_x + 2 * a.progress_bar_width;
    a.astrology_win_y_len = a.progress_bar_height + a.bar_top[2] + 4 * a.astro_border + button_h;
    // astrology_win_y_len has room for three bars; an indicator shows two, so its window is one
    // bar spacing shorter.
    const int height = a.astrology_win_y_len - (a.reading.display_type == 1 ? 0 : a.bar_space_y);
    resize_window(win->window_id, a.astrology_win_x_len, height);
    // Held at 0 or more because a negative position would turn into a large one in the unsigned
    // cast.
    widget_move(win->window_id, a.ok_button, static_cast<uint16_t>(std::max(0, (a.astrology_win_x_len - button_w) / 2)),
                static_cast<uint16_t>(std::max(0, height - button_h - 2 * a.astro_border)));
    return 1;
}

int click_ok_handler(wl *, int, int, uint32_t)
{
    // Hidden, not destroyed: the id stays valid and display_astrology_window() shows the same
    // window for the next reading.
    hide_window(astrology.astrology_win);
    return 1;
}

int cm_astro_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    // Options 0 to 5 belong to the title menu and go to its own handler. The always-print line has
    // no branch here because cm_bool_line() ties it to its variable.
    if (option < title_menu_lines)
        return cm_title_handler(win, widget_id, mx, my, option);
    if (option == CM_PRINT_DETAILS)
        print_details();
    return 1;
}

// Creates the window with no size; display_astrology_window() runs the layout right afterwards. If
// creation fails the stored id is left alone, so the next text tries again.
void create_astrology_window()
{
    const int parent = not_on_top_now(MW_ASTRO) ? layout.game_root_win : -1;
    const int id = create_window(win_astrology, parent, 0, get_pos_x_MW(MW_ASTRO), get_pos_y_MW(MW_ASTRO), 0, 0,
                                 astro_flags);
    window_info *win = window_from_id(id);
    if (win == nullptr)
        return;
    astrology.astrology_win = id;
    set_id_MW(MW_ASTRO, id);
    set_window_custom_scale(id, MW_ASTRO);
    set_window_handlers(id, {.display = display_astrology_handler, .ui_scale = ui_scale_astrology_handler});
    astrology.ok_button =
        button_add_extended(id, next_widget_id(), nullptr, 0, 0, 0, 0, 0, win->current_scale, "Ok");
    widget_set_OnClick(id, astrology.ok_button, click_ok_handler);
    if (cm_valid(win->cm_id)) {
        cm_add(win->cm_id, cm_astro_menu_str, cm_astro_handler);
        cm_bool_line(win->cm_id, CM_ALWAYS_PRINT, &always_show_astro_details, nullptr);
    }
}

} // namespace

bool parse_astrology_text(const char *text, astrology_reading &reading)
{
    if (text == nullptr)
        return false;
    // The parsers work on a copy that is stored on success, so a text that is not recognised
    // leaves the reading on show as it was.
    astrology_reading r = reading;
    const bool parsed = std::strstr(text, minute_markers[0]) != nullptr ? parse_predictor(text, r)
                                                                         : parse_indicator(text, r);
    if (parsed)
        reading = r;
    return parsed;
}

// Gives the signed part of a half bar to fill, from -1 to 1, and reports through clamped, which
// may be null, whether the value went past its scale. A bar or type without a scale gives 0.
float astrology_bar_length(const astrology_reading &reading, int bar, const player_attribs &stats, bool *clamped)
{
    if (clamped != nullptr)
        *clamped = false;
    if (bar < 0 || bar > 2)
        return 0.0f;
    const auto amp = amplitude_of(reading.display_type, reading.type, bar, stats);
    if (!amp)
        return 0.0f;
    // Below level 20 the attack and defense scales are 0: such a value fills its bar by itself.
    const int a = amp->amp != 0 ? amp->amp : 1;
    // With an attack base of 100 the scale is 5: a value of 3 gives 0.6, while 7 gives 1.4, which
    // is cut to 1 and reported. A "Make rare" value of 400 gives 0.5 and is turned into -0.5.
    float n = static_cast<float>(reading.value[bar]) / static_cast<float>(a);
    if (amp->inverted)
        n = -n;
    const float kept = std::clamp(n, -1.0f, 1.0f);
    if (clamped != nullptr)
        *clamped = kept != n;
    return kept;
}

void init_astrology() { bind_server_text(ST_ASTROLOGY, is_astrology_message); }

// Returns 1 for a text it recognised and displayed, 0 for any other. The reading must be stored
// before the window is shown, since the layout and the drawing take their number of bars from it.
int is_astrology_message(const char *text)
{
    if (!parse_astrology_text(text, astrology.reading))
        return 0;
    display_astrology_window(text);
    return 1;
}

void display_astrology_window(const char *text)
{
    window_info *win = window_from_id(astrology.astrology_win);
    if (win == nullptr) {
        create_astrology_window();
        win = window_from_id(astrology.astrology_win);
    } else {
        show_window(astrology.astrology_win);
        select_window(astrology.astrology_win);
    }
    // A reshown window may have been laid out for the other number of bars, and a new one has no
    // size yet, so both are laid out here. Without a window the text is still kept and can be
    // printed.
    if (win != nullptr)
        ui_scale_astrology_handler(win);
    astrology.capping_already_reported = 0;
    astrology.last_astro_message = text != nullptr ? text : "";
    if (always_show_astro_details)
        print_details();
}

void free_astro_buffer() { astrology.last_astro_message = std::string(); }
