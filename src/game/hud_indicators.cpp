/*
 * Shows a row of short words, each reporting one game state such as poison or unread messages, in
 * a small HUD window that can be clicked, moved and configured from a context menu. One container
 * owns the indicators, the window id and the menu, and the free functions at the end forward to
 * it. init measures the words and creates or refits the window; each draw measures the row again
 * and change_width resizes it when needed. Hit testing walks the same slots as drawing, so their
 * spacing must agree. Settings are held in packed form until a window exists, and are read back
 * from the live window afterwards.
 */
#include "game/hud_indicators.h"

#include "character/active_spells.h"
#include "character/counters.h"
#include "chat/chat.h"
#include "chat/console_commands.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/icon_window.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace quenvar_dovri::Indicators {

// Shared by the measuring and drawing code; ui_scale_handler copies the window's own scale here.
float Vars::scale = 1.0f;
Indicators_Container container;

namespace {

// Layout of the packed options: bits 0 to 23 mark disabled indicators by index, and bits 24 to 26
// hold the window's state. With the second indicator disabled and the border on, the value is 2 +
// (1 << 26) = 0x04000002.
constexpr uint32_t relocated_bit = 1u << 24;
constexpr uint32_t background_bit = 1u << 25;
constexpr uint32_t border_bit = 1u << 26;
constexpr uint32_t disabled_bits = (1u << 24) - 1;
constexpr uint32_t window_flags = WINDOW_SHOW | WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;

enum cm_line : int {
    CM_MOVABLE = 7, CM_BACKGROUND = 8, CM_BORDER = 9, CM_RESET = 11, CM_FIRST_INDICATOR = 13,
};

// Adding 0.5 before the cast rounds to the nearest pixel: at scale 1.25 this gives 3, and
// letter_space gives 6.
int outer_margin() { return static_cast<int>(2.0f * Vars::scale + 0.5f); }   // a
int letter_space() { return static_cast<int>(5.0f * Vars::scale + 0.5f); }   // b

// The length is passed explicitly because a string_view need not end in a zero byte.
int text_width(std::string_view text, font_cat cat, float zoom)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text.data()), text.size(), cat, zoom);
}

void draw_row_text(int x, int y, std::string_view text, float r, float g, float b)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text.data()), text.size(), UI_FONT, TDO_MAX_LINES, 1,
              TDO_FOREGROUND, static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), TDO_ZOOM,
              static_cast<double>(Vars::scale), TDO_END);
}

// The definition's non-empty fields between "||".
std::vector<std::string> fields_of(const char *definition)
{
    std::vector<std::string> fields;
    // A null definition is read as an empty one and yields no fields.
    std::string_view rest = definition != nullptr ? definition : "";
    while (true) {
        const size_t bar = rest.find("||");
        const std::string_view field = rest.substr(0, bar);
        // Empty fields are dropped, not kept as blanks, so later ones move up: "A||B||||C" gives
        // A, B, C.
        if (!field.empty())
            fields.emplace_back(field);
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 2);
    }
    return fields;
}

void say(const char *text)
{
    print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// Looked up by id on every use, so no pointer to a destroyed window is kept; callers must expect
// null.
window_info *window() { return window_from_id(container.indicators_win); }

int display_handler(window_info *) { return container.draw(); }
int mouseover_handler(window_info *win, int mx, int my)
{
    // A negative my lies above the row itself, so it selects no indicator.
    if (my >= 0)
        container.show_tooltip(win, mx);
    return 0;
}
int click_handler(window_info *, int mx, int my, uint32_t flags)
{
    if (my >= 0 && (flags & CLICK_LEFT))
        container.click(mx, flags);
    return 1;
}
int ui_scale_handler(window_info *win) { return container.ui_scale_handler(win); }
int font_change_handler(window_info *win, font_cat) { return container.ui_scale_handler(win); }

} // namespace

// ---- The indicators ----

Basic_Indicator::Basic_Indicator(const char *definition, int (*control_)(), int (*no_state_)())
    : control(control_), no_state(no_state_)
{
    const std::vector<std::string> fields = fields_of(definition);
    // A definition with fewer than four fields leaves the texts untouched instead of filling some
    // of them.
    if (fields.size() < 4)
        return;
    string = fields[0];
    on_text = fields[1];
    off_text = fields[2];
    context_menu_str = fields[3];
    // The text for an undetermined state is optional and is taken only when there are exactly five
    // fields.
    if (fields.size() == 5)
        unknown_text = fields[4];
}

// The order of the tests sets priority: the mouse highlight wins, then an undetermined state at
// half brightness, and only then on or off.
void Basic_Indicator::do_draw(int x)
{
    gui_rgb colour = gui_dull_color;
    if (mouse_over)
        colour = {1.0f, 1.0f, 1.0f};
    else if (undetermined())
        colour = {gui_dull_color.r * 0.5f, gui_dull_color.g * 0.5f, gui_dull_color.b * 0.5f};
    else if (on())
        colour = gui_bright_color;
    draw_row_text(x, outer_margin(), string, colour.r, colour.g, colour.b);
    // get_over sets the highlight again while the mouse is on the word, so clearing it after each
    // drawing makes it vanish once the mouse leaves.
    mouse_over = false;
}

// The default for indicators with nothing to run: the click is answered by a sound alone.
void Basic_Indicator::do_action() const { play_ui_sound("alert1"); }

void Basic_Indicator::get_tooltip(std::string &text) const
{
    text = undetermined() ? unknown_text : on() ? on_text : off_text;
}

// The width is kept between frames, so this must run again whenever the scale or the font changes.
void Basic_Indicator::ui_scale() { width = text_width(string, UI_FONT, Vars::scale); }

Value_Indicator::Value_Indicator(const char *definition, int (*control_)(), void (*action_)())
    : Basic_Indicator(definition, control_, nullptr), action(action_)
{
}

void Value_Indicator::do_action() const
{
    if (action == nullptr) {
        play_ui_sound("alert1");
        return;
    }
    play_ui_sound("Button Click");
    action();
}

void Value_Indicator::get_tooltip(std::string &text) const
{
    if (undetermined()) {
        text = unknown_text;
        return;
    }
    const int value = control != nullptr ? control() : 0;
    // The count is added only when positive: a value of 3 gives the "on" text followed by " [3]",
    // while 0 gives the plain "off" text.
    text = value > 0 ? on_text + " [" + std::to_string(value) + "]" : off_text;
}

Parse_Action_Indicator::Parse_Action_Indicator(const char *definition, int (*control_)(), int (*no_state_)(),
                                               std::string action_)
    : Basic_Indicator(definition, control_, no_state_), action(std::move(action_))
{
}

// Runs the action by handing its text to the parser of typed input; an empty action gives just the
// alert sound.
void Parse_Action_Indicator::do_action() const
{
    if (action.empty()) {
        play_ui_sound("alert1");
        return;
    }
    play_ui_sound("Button Click");
    std::string typed = action;   // the parser may change the text it is handed
    parse_input(typed.data(), static_cast<int>(typed.size()));
}

// ---- The container ----

void Indicators_Container::create_indicators()
{
    indicators.push_back(
        std::make_unique<Parse_Action_Indicator>(day_indicator_str, today_is_special_day, nullptr, "#day"));
    indicators.push_back(std::make_unique<Basic_Indicator>(harvest_indicator_str, now_harvesting, nullptr));
    indicators.push_back(std::make_unique<Basic_Indicator>(poison_indicator_str, we_are_poisoned, nullptr));
    indicators.push_back(
        std::make_unique<Value_Indicator>(messages_indicator_str, get_seen_pm_count, clear_seen_pm_count));
    indicators.push_back(std::make_unique<Parse_Action_Indicator>(ranginglock_indicator_str, ranging_lock_is_on,
                                                                  nullptr, "#keypress #K_RANGINGLOCK"));
    // This one and the next pass a third function, which tells when the state cannot be
    // determined; the others pass none.
    indicators.push_back(std::make_unique<Parse_Action_Indicator>(glowperk_indicator_str, glow_perk_is_active,
                                                                  glow_perk_is_unavailable, "#glow"));
    indicators.push_back(std::make_unique<Parse_Action_Indicator>(
        summon_attack_indicator_str, summon_attack_is_active, summon_attack_is_unknown,
        std::string("#") + cmd_summon_attack));
}

// Bottom right, against the HUD's side strip. In a 1024x768 window with a margin of 64, a row 200
// wide and 20 high goes to (760, 748). It uses the current width and height, so these must be set
// first.
void Indicators_Container::get_default_location(int &x, int &y) const
{
    x = window_width - layout.HUD_MARGIN_X - width;
    y = window_height - height;
}

// The window's place: the default one, where the player left it, or the saved one, kept on the screen.
void Indicators_Container::place(int &x, int &y)
{
    get_default_location(x, y);
    if (const window_info *win = window()) {
        if (!default_location) {
            x = win->cur_x;
            y = std::min(win->cur_y, window_height - height);
        }
    } else if (have_saved_settings && !default_location) {
        // x is in the low 16 bits and y in the high 16: 0x02EC02F8 unpacks to (760, 748).
        x = static_cast<int>(saved_position & 0xFFFFu);
        y = std::min(static_cast<int>(saved_position >> 16), window_height - height);
    }
    // The inner max keeps the upper limit from falling below 0 when the row is wider than the
    // screen, since std::clamp needs ordered limits.
    x = std::clamp(x, 0, std::max(0, window_width - width));
    y = std::max(y, 0);
}

void Indicators_Container::init()
{
    // Without loaded fonts the words cannot be measured, so nothing is built; a later call can
    // still do it.
    if (FontManager::get_instance().options().empty())
        return;
    if (indicators.empty())
        create_indicators();
    // Saved settings are applied only while there is no window. Later calls, such as those from
    // toggle, would otherwise undo what the player has changed since.
    if (window() == nullptr && have_saved_settings) {
        default_location = (saved_options & relocated_bit) == 0;
        for (size_t i = 0; i < indicators.size(); ++i)
            indicators[i]->set_active((saved_options & (1u << i)) == 0);
    }
    // Makes the next draw refit the window even if the width comes out the same.
    needs_resize = true;
    const int a = outer_margin(), b = letter_space();
    width = 2 * a;
    for (const auto &indicator : indicators) {
        indicator->ui_scale();
        if (!indicator->not_active())
            width += indicator->get_width() + 2 * b;
    }
    height = static_cast<int>(static_cast<float>(get_line_height(UI_FONT, Vars::scale)) + a + 0.5f);
    int x = 0, y = 0;
    place(x, y);
    // An existing window keeps its id, handlers and flags and is just laid out again.
    if (window() != nullptr) {
        init_window(indicators_win, -1, 0, x, y, width, height);
    } else {
        indicators_win = create_window("Indicators", -1, 0, x, y, width, height, window_flags);
        window_info *win = window();
        if (win == nullptr) {
            log_error(__FILE__, __LINE__, "%s: Failed to create indicators window\n", __FILE__);
            indicators_win = -1;
            return;
        }
        set_window_handlers(indicators_win, {.display = display_handler,
                                             .click = click_handler,
                                             .mouseover = mouseover_handler,
                                             .ui_scale = Indicators::ui_scale_handler,
                                             .font_change = font_change_handler});
        // The sizes above used the scale stored before this window existed. This takes the new
        // window's scale, measures the words again and leaves the final size to the first draw.
        ui_scale_handler(win);
        background_on = (saved_options & background_bit) != 0;
        border_on = (saved_options & border_bit) != 0;
        set_win_flag(WINDOW_USE_BACKGROUND, background_on);
        set_win_flag(WINDOW_USE_BORDER, border_on);
    }
    // The menu is built once and kept across later calls; destroy invalidates cm_id so that a new
    // one can be made.
    if (!cm_valid(cm_id))
        make_menu(window());
    layout.hud_indicators_default_width = get_default_width();
}

void Indicators_Container::make_menu(window_info *win)
{
    cm_id = cm_title_create_menu(win, cm_title_menu_str, cm_indicators_handler);
    // The indicators' lines are appended after the fixed ones, one per indicator in container
    // order, which is what makes CM_FIRST_INDICATOR + i valid.
    std::string lines = cm_indicators_str;
    for (const auto &indicator : indicators)
        lines += indicator->get_context_menu_str() + "\n";
    cm_add(cm_id, lines.c_str(), cm_indicators_handler);
    cm_bool_line(cm_id, CM_MOVABLE, &win_movable, nullptr);
    cm_bool_line(cm_id, CM_BACKGROUND, &background_on, nullptr);
    cm_bool_line(cm_id, CM_BORDER, &border_on, nullptr);
    // The menu works directly on each indicator's own variable, so cm_handler has nothing to store
    // for these lines.
    for (size_t i = 0; i < indicators.size(); ++i)
        cm_bool_line(cm_id, CM_FIRST_INDICATOR + i, indicators[i]->get_active_var(), nullptr);
    cm_add_window(cm_id, indicators_win);
}

void Indicators_Container::destroy()
{
    indicators.clear();
    destroy_window(indicators_win);
    indicators_win = -1;
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
    // An invalid id makes the next init build a fresh menu, just as the emptied list makes it
    // create the indicators again.
    cm_id = static_cast<size_t>(-1);
    layout.hud_indicators_default_width = 0;
}

void Indicators_Container::toggle(int show)
{
    if (show) {
        // Showing goes through init, so the window is created if needed and otherwise measured and
        // placed again.
        init();
        show_window(indicators_win);
    } else {
        hide_window(indicators_win);
    }
    // Updated after the visibility change, because get_default_width reports 0 for a hidden
    // window.
    layout.hud_indicators_default_width = get_default_width();
}

int Indicators_Container::draw()
{
    const int a = outer_margin(), b = letter_space();
    int x = a;
    bool any = false;
    // The indicators are words side by side, nothing else: one text batch draws them all.
    quenvar_dovri::begin_text_batch();
    for (const auto &indicator : indicators) {
        if (indicator->not_active())
            continue;
        any = true;
        x += b;
        // With no space nothing is painted, but x still advances, so change_width receives the
        // full width and can notice when there is room again.
        if (!no_space)
            indicator->do_draw(x);
        x += indicator->get_width() + b;
    }
    quenvar_dovri::end_text_batch();
    // With every indicator switched off, a placeholder text keeps the window from being empty.
    if (!any) {
        if (!no_space)
            draw_row_text(x, a, no_indicators_str, gui_dull_color.r, gui_dull_color.g, gui_dull_color.b);
        x += no_indicators_width;
    }
    // At scale 1, words 40 and 50 wide take x from 2 to 52 and then to 112; the closing margin
    // gives 114, the same width that init computes.
    change_width(x + a);
    return 1;
}

void Indicators_Container::change_width(int w)
{
    if (default_location) {
        // At the default place the row shares the bottom edge with the icon bar. With icons taking
        // 700 pixels, a margin of 64 and a row of 300, the sum of 1064 does not fit 1024, so the
        // width drops to 0. A relocated window skips this test.
        if (get_icons_win_active_len() + layout.HUD_MARGIN_X + w > window_width) {
            // The flag limits the message to the moment the state changes; without it, it would be
            // printed on every frame.
            if (!no_space) {
                say("No space to show indicators");
                no_space = true;
            }
            w = 0;
        } else if (no_space) {
            say("Now have space now to show indicators");
            no_space = false;
        }
    }
    // This runs on every draw, so the usual case of an unchanged width leaves early.
    if (!needs_resize && w == width)
        return;
    width = w;
    height = static_cast<int>(static_cast<float>(get_line_height(UI_FONT, Vars::scale)) + outer_margin() + 0.5f);
    resize_window(indicators_win, width, height);
    // Its right edge is what stays fixed at the default place, so a new width needs a new x.
    if (default_location) {
        int x = 0, y = 0;
        get_default_location(x, y);
        move_window(indicators_win, -1, 0, x, y);
    }
    needs_resize = false;
    layout.hud_indicators_default_width = get_default_width();
}

// Finds the indicator under mx and also marks it for highlighting at the next draw.
Basic_Indicator *Indicators_Container::get_over(int mx)
{
    const int b = letter_space();
    int x = outer_margin();
    for (const auto &indicator : indicators) {
        if (indicator->not_active())
            continue;
        // A slot is the word plus a gap on both sides, as in draw. At scale 1 a first word 40 wide
        // covers x from 2 to 52, both ends excluded.
        const int end = x + indicator->get_width() + 2 * b;
        if (x < mx && mx < end) {
            indicator->set_over();
            return indicator.get();
        }
        x = end;
    }
    return nullptr;
}

void Indicators_Container::show_tooltip(window_info *win, int mx)
{
    const Basic_Indicator *indicator = get_over(mx);
    if (indicator == nullptr)
        return;
    std::string text;
    indicator->get_tooltip(text);
    const int t = outer_margin() + text_width(text, win->font_category, win->current_scale_small);
    // x is relative to the window. The text goes to the left when there is room for it there,
    // otherwise just past the right edge: with t at 150, a window at x 760 gives -150, while one
    // at 100 gives len_x.
    const int x = win->cur_x >= t ? -t : win->len_x;
    draw_text(x, outer_margin(), reinterpret_cast<const unsigned char *>(text.data()), text.size(), UI_FONT,
              TDO_MAX_WIDTH, window_width - 80, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
              static_cast<double>(0.785f * win->current_scale), TDO_END);
}

int Indicators_Container::click(int mx, uint32_t)
{
    if (const Basic_Indicator *indicator = get_over(mx))
        indicator->do_action();
    return 1;
}

// flag may combine several bits, which are then set or cleared together.
void Indicators_Container::set_win_flag(uint32_t flag, int on)
{
    window_info *win = window();
    if (win == nullptr)
        return;
    if (on)
        win->flags |= flag;
    else
        win->flags &= ~flag;
}

int Indicators_Container::cm_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    // The first six lines belong to the standard title menu and keep its handling.
    if (option >= 0 && option <= 5)
        return cm_title_handler(win, widget_id, mx, my, option);
    // The indicator's variable is already changed by the menu, and the next draw picks it up, so
    // accepting the line is enough.
    if (option >= CM_FIRST_INDICATOR && option < CM_FIRST_INDICATOR + static_cast<int>(indicators.size()))
        return 1;
    window_info *own = window();
    if (own == nullptr)
        return 0;
    switch (option) {
    case CM_MOVABLE: {
        // The new state is derived from the title bar flag, not from win_movable, so the menu line
        // and the window end up in agreement.
        const bool had_title = (own->flags & WINDOW_TITLE_BAR) != 0;
        win_movable = had_title ? 0 : 1;
        set_win_flag(WINDOW_TITLE_BAR | WINDOW_DRAGGABLE, win_movable);
        // Once movable, the window counts as relocated: change_width stops pulling it back, and
        // its position is saved as the player's own.
        if (win_movable)
            default_location = false;
        // Makes room for the title bar at the top edge and takes it back afterwards: with a title
        // 16 high, a window at y 0 moves to 16, and one at 16 returns to 0.
        if (own->cur_y == 0)
            move_window(indicators_win, own->pos_id, own->pos_loc, own->cur_x, own->title_height);
        else if (own->cur_y == own->title_height)
            move_window(indicators_win, own->pos_id, own->pos_loc, own->cur_x, 0);
        return 1;
    }
    case CM_BACKGROUND:
        // The menu has already switched the variable; this only normalises it to 0 or 1 and
        // carries it over to the window's flag.
        background_on = background_on ? 1 : 0;
        set_win_flag(WINDOW_USE_BACKGROUND, background_on);
        return 1;
    case CM_BORDER:
        border_on = border_on ? 1 : 0;
        set_win_flag(WINDOW_USE_BORDER, border_on);
        return 1;
    case CM_RESET: {
        int x = 0, y = 0;
        get_default_location(x, y);
        move_window(indicators_win, -1, 0, x, y);
        set_win_flag(WINDOW_TITLE_BAR | WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER, 0);
        win_movable = 0;
        default_location = true;
        background_on = border_on = 0;
        // Must follow default_location = true, since get_default_width returns 0 for a relocated
        // window.
        layout.hud_indicators_default_width = get_default_width();
        return 1;
    }
    default:
        return 0;
    }
}

int Indicators_Container::ui_scale_handler(window_info *win)
{
    width = height = 0;
    needs_resize = true;
    // Stored before any measuring below, because each indicator's ui_scale reads it.
    Vars::scale = win->current_scale;
    no_indicators_width = text_width(no_indicators_str, UI_FONT, Vars::scale);
    for (const auto &indicator : indicators)
        indicator->ui_scale();
    return 1;
}

// The width other HUD parts must leave free: 0 when the option is off, or the window is missing,
// hidden or relocated.
int Indicators_Container::get_default_width() const
{
    const window_info *win = window_from_id(indicators_win);
    if (!show_hud_indicators || win == nullptr || !get_show_window(indicators_win) || !default_location)
        return 0;
    return win->len_x;
}

void Indicators_Container::get_settings(uint32_t &options, uint32_t &position) const
{
    const window_info *win = window_from_id(indicators_win);
    // Without a window the stored values are handed back, so saving does not lose settings that
    // were loaded but not yet applied.
    if (win == nullptr) {
        options = saved_options;
        position = saved_position;
        return;
    }
    options = 0;
    // Stopping at 24 keeps an indicator's bit from running into the relocated, background and
    // border bits.
    for (size_t i = 0; i < indicators.size() && i < 24; ++i)
        if (indicators[i]->not_active())
            options |= 1u << i;
    if (!default_location)
        options |= relocated_bit;
    if (background_on)
        options |= background_bit;
    if (border_on)
        options |= border_bit;
    // The masks keep a negative coordinate from spilling into the other half.
    position = (static_cast<uint32_t>(win->cur_x) & 0xFFFFu) | (static_cast<uint32_t>(win->cur_y) & 0xFFFFu) << 16;
}

void Indicators_Container::read_settings(const char *section)
{
    // The mask drops any higher bits in the stored number, so the window's state comes only from
    // its own named entries. Missing entries count as 0 or false.
    uint32_t options = json_cstate_get_unsigned_int(section, "disabled_flags", 0) & disabled_bits;
    if (json_cstate_get_bool(section, "relocated", 0))
        options |= relocated_bit;
    if (json_cstate_get_bool(section, "background_on", 0))
        options |= background_bit;
    if (json_cstate_get_bool(section, "border_on", 0))
        options |= border_bit;
    const uint32_t x = static_cast<uint32_t>(json_cstate_get_int(section, "pos_x", 0)) & 0xFFFFu;
    const uint32_t y = static_cast<uint32_t>(json_cstate_get_int(section, "pos_y", 0)) & 0xFFFFu;
    saved_options = options;
    saved_position = x | y << 16;
    // The values are just held here; they take effect when init next runs without a window.
    have_saved_settings = true;
}

// Takes its values from get_settings and writes the same entries that read_settings reads, so both
// must change together.
void Indicators_Container::write_settings(const char *section) const
{
    uint32_t options = 0, position = 0;
    get_settings(options, position);
    json_cstate_set_unsigned_int(section, "disabled_flags", options & disabled_bits);
    json_cstate_set_int(section, "pos_x", static_cast<int>(position & 0xFFFFu));
    json_cstate_set_int(section, "pos_y", static_cast<int>(position >> 16));
    json_cstate_set_bool(section, "relocated", (options & relocated_bit) != 0);
    json_cstate_set_bool(section, "background_on", (options & background_bit) != 0);
    json_cstate_set_bool(section, "border_on", (options & border_bit) != 0);
}

} // namespace quenvar_dovri::Indicators

using quenvar_dovri::Indicators::container;

void init_hud_indicators()
{
    if (show_hud_indicators)
        container.init();
}

void show_hud_indicators_window()
{
    // The window must already exist; creating it is left to init_hud_indicators or
    // toggle_hud_indicators_window.
    if (show_hud_indicators && window_from_id(container.indicators_win) != nullptr)
        container.toggle(1);
}

void hide_hud_indicators_window()
{
    if (window_from_id(container.indicators_win) != nullptr)
        container.toggle(0);
}

void destroy_hud_indicators() { container.destroy(); }

// Flips the caller's option and makes the window follow it. Turning it on also creates the window
// if there is none.
void toggle_hud_indicators_window(int *show)
{
    if (show == nullptr)
        return;
    *show = !*show;
    container.toggle(*show);
}

int get_hud_indicators_default_width() { return container.get_default_width(); }

// Takes the packed form directly; like read_settings, it has no effect on a window that is already
// open.
void set_settings_hud_indicators(unsigned options, unsigned position)
{
    container.saved_options = options;
    container.saved_position = position;
    container.have_saved_settings = true;
}

// Either pointer may be null when that value is not wanted.
void get_settings_hud_indicators(unsigned *options, unsigned *position)
{
    uint32_t o = 0, p = 0;
    container.get_settings(o, p);
    if (options != nullptr)
        *options = o;
    if (position != nullptr)
        *position = p;
}

void read_settings_hud_indicators(const char *section) { container.read_settings(section); }
void write_settings_hud_indicators(const char *section) { container.write_settings(section); }

// A plain function, as the menu calls need, that passes the choice on to the container.
int cm_indicators_handler(window_info *win, int widget_id, int mx, int my, int option)
{
    return container.cm_handler(win, widget_id, mx, my, option);
}
