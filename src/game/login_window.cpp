/*
 * Builds and runs the log-in screen as a root window, with its fields and check box as widgets and
 * its buttons as plain picture cells. The resize handler computes the rectangles that the display,
 * mouseover and click handlers share, so a layout has to run before those are of use. Mouseover
 * records which button the pointer is on, and the click handler acts on that record for the three
 * lower buttons. Typed keys pass through the window's key handler, which filters them and hands
 * them to the selected field. The texts, field ids and selection live in login_form, outside this
 * window.
 */
#include "game/login_window.h"

#include "books/books.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "game/gamewin.h"
#include "game/rules_root.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "session/game_clock.h"
#include "session/login.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int managed_options_window = 18;
constexpr int managed_help_window = 11;

// The fields take no keys from the window manager: the window hands them over.
constexpr uint32_t FIELD_NO_KEYS = 0x0004;

// Written by mouseover_login_handler and read by the display and click handlers;
// create_login_root_window clears them for a new window.
unsigned char log_in_button_selected = 0, new_char_button_selected = 0, settings_button_selected = 0;
int passmngr_button_mouse_over = 0, passmngr_checkbox_mouse_over = 0, mouseover_version_trigger = 0;

char version_str[128] = "";
// Refilled on each layout; num_rules_lines is the line count of that wrap, and both the vertical
// centring and the drawing depend on it.
unsigned char rules_text[120] = "";   // the rules notice with the wrapper's soft breaks
int num_rules_lines = 0;

struct rect {
    int x = 0, y = 0, width = 0, height = 0;
    // Both edges count as inside: with x = 10 and width = 20, px from 10 to 30 is a hit.
    bool contains(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

// Results of the last layout in window pixels, all zero until resize_login_handler has run. The
// two labels share one x.
int username_text_x = 0, username_text_y = 0, password_text_y = 0;
rect username_bar, password_bar, log_in_button, new_char_button, settings_button, passmngr_button,
    passmngr_checkbox;
int content_width = 0;

texture_handle game_buttons = TEXTURE_HANDLE_NONE;
texture_handle login_screen_menus = TEXTURE_HANDLE_NONE;
texture_handle login_text = TEXTURE_HANDLE_NONE;

const unsigned char *text_of(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

// These run for clicks on the widgets themselves. The widgets are smaller than the pictures around
// them, so click_login_handler covers the rest of each bar and of the check box picture.
int click_username_field(wl *, int, int, uint32_t) { return select_username_box(); }
int click_password_field(wl *, int, int, uint32_t) { return select_password_box(); }
int click_passmngr_checkbox(wl *, int, int, uint32_t) { return save_passmngr_enabled_change(); }

// ---- layout ----

int resize_login_handler(window_info *win, int width, int height)
{
    // Every size is scaled from the current UI scale and rounded to whole pixels first, so the
    // positions below add up without gaps from fractions.
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    const int c = win->default_font_max_len_x;
    const int button_height = static_cast<int>(35 * s + 0.5f);
    const int label_width =
        std::max(get_buf_width_zoom(text_of(login_username_str), std::strlen(login_username_str), win->font_category, s),
                 get_buf_width_zoom(text_of(login_password_str), std::strlen(login_password_str), win->font_category, s));
    // Rounds before multiplying, so the width grows in steps: scale 1 gives 11 * 150 / 9 = 183,
    // scale 1.5 gives 17 * 150 / 9 = 283.
    const int field_width = static_cast<int>(11 * s + 0.5f) * 150 / 9;
    const int field_height = static_cast<int>(1.5f * static_cast<float>(h));
    const int pm_size = static_cast<int>(32 * s + 0.5f);
    const int small_button = static_cast<int>(87 * s + 0.5f);
    const int new_char_width = static_cast<int>(138 * s + 0.5f);
    // The wider of the two rows sets the width, plus three characters of slack. With a label of
    // 80, a scale of 1 and c = 12, the field row needs 80 + 183 + 32 = 295 and the button row 138
    // + 174 = 312, so the content is 312 + 36 = 348 wide.
    content_width = std::max(label_width + field_width + pm_size, new_char_width + 2 * small_button) + 3 * c;
    // What a row leaves over is split into its two gaps. In the same example g1 = (348 - 295) / 2
    // = 26 and g2 = (348 - 312) / 2 = 18, so both rows end at about the same right edge.
    const int g1 = (content_width - label_width - field_width - pm_size) / 2;
    const int g2 = (content_width - small_button - new_char_width - small_button) / 2;
    const int left = width / 2 - content_width / 2;

    // Starts from the plain notice each time, so a wrap made for another width or scale is not
    // carried over. This must come before top is computed, which needs the line count.
    safe_strncpy(reinterpret_cast<char *>(rules_text), login_rules_str, sizeof rules_text);
    num_rules_lines = reset_soft_breaks(rules_text, static_cast<int>(std::strlen(reinterpret_cast<char *>(rules_text))),
                                        sizeof rules_text, UI_FONT, s, content_width, nullptr, nullptr);
    // Centres the whole block: two fields, the button row, the rules lines and three gaps of one
    // line each (between the fields, above the buttons and above the rules).
    const int top = height / 2 - ((num_rules_lines + 3) * h + field_height + field_height + button_height) / 2;

    username_text_x = left;
    username_bar = {left + label_width + g1, top, field_width, field_height};
    username_text_y = top + field_height / 4;
    password_bar = {username_bar.x, top + field_height + h, field_width, field_height};
    password_text_y = password_bar.y + field_height / 4;
    passmngr_button = {username_bar.x + field_width + g1, top, pm_size, pm_size};
    const int buttons_y = password_bar.y + field_height + h;
    log_in_button = {left, buttons_y, small_button, button_height};
    new_char_button = {left + small_button + g2, buttons_y, new_char_width, button_height};
    settings_button = {new_char_button.x + new_char_width + g2, buttons_y, small_button, button_height};

    // Insets the text widget by 2.5 per cent of the bar on each side and starts it at the label's
    // height, so typed text lines up with the label. For a bar 30 high with the label 7 down, the
    // widget is 23 high and ends at the bar's lower edge.
    const auto place_field = [&](int id, const rect &bar, int label_y) {
        widget_move(win->window_id, static_cast<uint32_t>(id), static_cast<uint16_t>(0.025f * field_width + bar.x),
                    static_cast<uint16_t>(label_y));
        widget_resize(win->window_id, static_cast<uint32_t>(id), static_cast<uint16_t>(0.95f * field_width),
                      static_cast<uint16_t>(bar.y + field_height - label_y));
        widget_set_size(win->window_id, static_cast<uint32_t>(id), s);
    };
    place_field(login_form.username_field_id, username_bar, username_text_y);
    place_field(login_form.password_field_id, password_bar, password_text_y);

    // The picture sits below the password manager's button, level with the password bar. The
    // widget takes the middle of it: for a picture of 32 it starts 9.6 pixels in, less the cut to
    // a whole pixel, and is 12 wide.
    passmngr_checkbox = {passmngr_button.x, password_bar.y, pm_size, pm_size};
    widget_move(win->window_id, static_cast<uint32_t>(login_form.passmngr_checkbox_field_id),
                static_cast<uint16_t>(passmngr_checkbox.x + 0.3f * pm_size),
                static_cast<uint16_t>(passmngr_checkbox.y + 0.3f * pm_size));
    widget_resize(win->window_id, static_cast<uint32_t>(login_form.passmngr_checkbox_field_id), static_cast<uint16_t>(0.4f * pm_size),
                  static_cast<uint16_t>(0.4f * pm_size));
    passmngr_resize();
    return 1;
}

int relayout_login(window_info *win)
{
    // The size stays the same; the call is made for the layout that a resize runs, which picks up
    // the new scale or font.
    resize_window(win->window_id, win->len_x, win->len_y);
    return 1;
}

int change_login_font_handler(window_info *win, font_cat cat)
{
    // A change to a font category this window does not use leaves the layout alone and reports 0.
    if (cat != win->font_category)
        return 0;
    return relayout_login(win);
}

// ---- drawing ----

// One picture cell of a 256 x 256 sheet; the smaller v goes to the top edge.
void draw_cell(const rect &on_screen, int u0, int v0, int u1, int v1)
{
    // Cell corners are given in sheet pixels, so u0 = 64 becomes 0.25. The caller must have bound
    // the sheet and opened glBegin(GL_QUADS), since this emits just the four corners.
    const float us = u0 / 256.0f, ue = u1 / 256.0f, vs = v0 / 256.0f, ve = v1 / 256.0f;
    glTexCoord2f(us, vs);
    glVertex3i(on_screen.x, on_screen.y, 0);
    glTexCoord2f(us, ve);
    glVertex3i(on_screen.x, on_screen.y + on_screen.height, 0);
    glTexCoord2f(ue, ve);
    glVertex3i(on_screen.x + on_screen.width, on_screen.y + on_screen.height, 0);
    glTexCoord2f(ue, vs);
    glVertex3i(on_screen.x + on_screen.width, on_screen.y, 0);
}

void draw_hint(window_info *win, const char *text)
{
    // Sits a line and a quarter above the password manager's button, which is level with the name
    // field, so the hint stays clear of the form.
    const int h = win->default_font_len_y;
    draw_text(win->len_x / 2, static_cast<int>(passmngr_button.y - 1.25f * h), text_of(text), std::strlen(text), UI_FONT,
              TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(win->current_scale), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
}

void draw_error_line(window_info *win)
{
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    // Wraps a local copy, as the soft breaks are written into the buffer and the session's own
    // message must stay as it is.
    unsigned char wrapped[520];
    safe_strncpy(reinterpret_cast<char *>(wrapped), get_login_error(), sizeof wrapped);
    const int lines = reset_soft_breaks(wrapped, static_cast<int>(std::strlen(get_login_error())), sizeof wrapped, UI_FONT,
                                        s, window_width - 2 * win->default_font_max_len_x, nullptr, nullptr);
    // The text grows upwards from the form: with 3 lines of 20 pixels and the name bar at 260 it
    // starts at 260 - 100 = 160. A message too tall for that space starts at the window's top edge
    // instead of above it.
    const int y = std::max(0, username_bar.y - (lines + 2) * h);
    glColor3f(1.0f, 0.0f, 0.0f);
    draw_text(window_width / 2, y, wrapped, std::strlen(reinterpret_cast<char *>(wrapped)), UI_FONT, TDO_MAX_LINES,
              lines, TDO_ZOOM, static_cast<double>(s), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
    // Back to white, or whatever is drawn next without setting a colour would come out red.
    glColor3f(1.0f, 1.0f, 1.0f);
}

int display_login_handler(window_info *win)
{
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    draw_console_pic(login_text);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_text(username_text_x, username_text_y, text_of(login_username_str), std::strlen(login_username_str),
              win->font_category, TDO_ZOOM, static_cast<double>(s), TDO_END);
    draw_text(username_text_x, password_text_y, text_of(login_password_str), std::strlen(login_password_str),
              win->font_category, TDO_ZOOM, static_cast<double>(s), TDO_END);
    draw_text(username_text_x, log_in_button.y + log_in_button.height + h, rules_text,
              std::strlen(reinterpret_cast<char *>(rules_text)), UI_FONT, TDO_MAX_LINES, num_rules_lines, TDO_ZOOM,
              static_cast<double>(s), TDO_END);

    // Drops the nearly transparent texels around the button shapes, so the background picture
    // shows there. It is switched off again after the second sheet.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.03f);
    bind_texture(game_buttons);
    glBegin(GL_QUADS);
    if (passmngr_button_mouse_over)
        draw_cell(passmngr_button, 0, 96, 31, 127);
    else
        draw_cell(passmngr_button, 64, 32, 95, 63);
    draw_cell(passmngr_checkbox, 128, 192, 159, 223);
    glEnd();

    // A texture cannot be bound between glBegin and glEnd, hence one batch of quads for each
    // sheet.
    bind_texture(login_screen_menus);
    glBegin(GL_QUADS);
    // The selected and idle cells differ in size, 174 x 28 against 170 x 23, but both are
    // stretched over the same bar, so selecting a field does not shift anything.
    for (const auto &[bar, selected] : {std::pair{username_bar, login_form.username_selected != 0},
                                         std::pair{password_bar, login_form.password_selected != 0}}) {
        if (selected)
            draw_cell(bar, 0, 0, 174, 28);
        else
            draw_cell(bar, 0, 40, 170, 63);
    }
    // The highlighted picture lies 40 rows below the normal one in the sheet. Cells are 87 or 138
    // wide and 35 high, the button sizes of the layout at scale 1.
    draw_cell(log_in_button, 0, log_in_button_selected ? 120 : 80, 87, log_in_button_selected ? 155 : 115);
    draw_cell(new_char_button, 100, new_char_button_selected ? 120 : 80, 238, new_char_button_selected ? 155 : 115);
    draw_cell(settings_button, 0, settings_button_selected ? 200 : 160, 87, settings_button_selected ? 235 : 195);
    glEnd();
    glDisable(GL_ALPHA_TEST);

    // At most one hint is drawn, and the button's comes first, as both use the same line.
    if (passmngr_button_mouse_over)
        draw_hint(win, passmngr_enabled ? passmngr_enabled_str : passmngr_disabled_str);
    else if (passmngr_checkbox_mouse_over)
        draw_hint(win, passmngr_remember_details_str);
    if (get_login_error()[0] != '\0')
        draw_error_line(win);
    if (mouseover_version_trigger)
        draw_text(win->len_x / 2, static_cast<int>(0.1f * h), text_of(version_str), std::strlen(version_str), UI_FONT,
                  TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(s), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
    draw_delay = 20;
    return 1;
}

int mouseover_login_handler(window_info *win, int mx, int my)
{
    // The log-in button lights up only when both fields hold text. Since a click acts on this
    // flag, an incomplete form cannot be sent with the mouse; the Enter key makes the same test
    // for itself.
    log_in_button_selected = log_in_button.contains(mx, my) && login_form.input_username[0] != '\0' &&
                             login_form.input_password[0] != '\0';
    new_char_button_selected = new_char_button.contains(mx, my);
    settings_button_selected = settings_button.contains(mx, my);
    passmngr_button_mouse_over = passmngr_button.contains(mx, my);
    passmngr_checkbox_mouse_over = passmngr_checkbox.contains(mx, my);
    // The version line appears while the pointer is in the bottom fifth: in a window 600 high,
    // from row 481 down.
    mouseover_version_trigger = my > 0.8f * win->len_y;
    return 1;
}

void open_new_character(window_info *win)
{
    play_login_sound("Button Click");
    // The log-in window is hidden, not destroyed, so its fields and layout remain. The password
    // manager's window is removed, as it belongs to this screen.
    hide_window(login_root_win);
    passmngr_destroy_window();
    open_new_character_screen(win->len_x, win->len_y);
}

int click_login_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & CLICK_LEFT))
        return 0;
    // Two separate chains: the first tests positions for the fields and the password manager, the
    // second uses the flags from the last mouseover for the lower buttons.
    if (username_bar.contains(mx, my)) {
        select_username_box();
    } else if (password_bar.contains(mx, my)) {
        select_password_box();
    } else if (passmngr_button.contains(mx, my)) {
        clear_login_error();
        if (passmngr_enabled) {
            play_login_sound("Button Click");
            passmngr_open_window();
        } else {
            play_login_sound("alert1");
        }
    } else if (passmngr_checkbox.contains(mx, my)) {
        play_login_sound("Button Click");
        // Here the setting is flipped by hand, then shown in the widget, then saved. A click on
        // the widget itself goes to click_passmngr_checkbox, which just saves, because the check
        // box was created with the address of passmngr_enabled.
        passmngr_enabled = !passmngr_enabled;
        checkbox_set_checked(login_root_win, static_cast<uint32_t>(login_form.passmngr_checkbox_field_id), passmngr_enabled);
        save_passmngr_enabled_change();
    }
    if (log_in_button_selected) {
        play_login_sound("Button Click");
        submit_login_form();
    } else if (new_char_button_selected) {
        open_new_character(win);
    } else if (settings_button_selected) {
        play_login_sound("Button Click");
        login_hooks.toggle_options_window();
    }
    return 1;
}

bool is_editing_key(bool username, uint32_t key_code, uint32_t key_unicode)
{
    if (key_code == SDLK_BACKSPACE || key_code == SDLK_DELETE)
        return true;
    // Names take ASCII letters, digits and the underscore. Passwords take codes 33 to 125, which
    // leaves out the space (32) and the tilde (126).
    if (username) {
        const unsigned char ch = key_to_char(key_unicode);
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    }
    return key_unicode >= 33 && key_unicode <= 125;
}

bool is_moving_key(uint32_t key_code)
{
    return key_code == SDLK_HOME || key_code == SDLK_END || key_code == SDLK_RIGHT || key_code == SDLK_LEFT;
}

int keypress_login_handler(window_info *win, int, int, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod)
{
    // Keys common to the root windows come first, then Enter and Tab, so none of these reaches a
    // field or clears the error line.
    if (keypress_root_common(key_code, key_unicode, key_mod))
        return 1;
    if ((key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) && login_form.input_username[0] != '\0' &&
        login_form.input_password[0] != '\0') {
        submit_login_form();
        return 1;
    }
    if (key_code == SDLK_TAB) {
        if (login_form.username_selected)
            select_password_box();
        else
            select_username_box();
        return 1;
    }
    // When the name field is not selected, the key goes to the password field.
    const bool username = login_form.username_selected != 0;
    const bool editing = is_editing_key(username, key_code, key_unicode);
    clear_login_error();
    if (!editing && !is_moving_key(key_code))
        return 0;
    const int field = username ? login_form.username_field_id : login_form.password_field_id;
    int &initial = username ? login_form.username_initial : login_form.password_initial;
    // The first editing key replaces a text that was filled in beforehand: with "abc" in the
    // field, typing x gives "x". A moving key skips this but still ends the initial state below,
    // so Left and then x edits "abc". If the widget cannot be cleared, the buffer is emptied
    // directly.
    if (editing && initial && !pword_clear(win->window_id, static_cast<uint32_t>(field)))
        (username ? login_form.input_username : login_form.input_password)[0] = '\0';
    // The field normally refuses keys, so the flag is lifted for this one call and the editing
    // flags are set straight after.
    widget_unset_flags(win->window_id, static_cast<uint32_t>(field), FIELD_NO_KEYS);
    if (wl *w = widget_find(win->window_id, static_cast<uint32_t>(field)); w != nullptr)
        widget_handle_keypress(w, 0, 0, key_code, key_unicode, key_mod);
    widget_set_flags(win->window_id, static_cast<uint32_t>(field), LOGIN_FIELD_EDITING);
    initial = 0;
    return 0;
}

int show_login_handler(window_info *)
{
    close_book_window();
    hide_window(get_id_MW(managed_options_window));
    hide_window(get_id_MW(managed_help_window));
    return 1;
}

} // namespace

int create_login_root_window(int width, int height)
{
    // Creating it twice is harmless: the existing window's id is returned and its fields are kept.
    if (login_root_win >= 0)
        return login_root_win;
    login_root_win = create_window("Login", -1, 0, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
    // The pointer was over the buttons of an earlier window, not this one: a click would still log in.
    log_in_button_selected = new_char_button_selected = settings_button_selected = 0;
    passmngr_button_mouse_over = passmngr_checkbox_mouse_over = mouseover_version_trigger = 0;
    set_window_handlers(login_root_win, {
        .display = display_login_handler,
        .click = click_login_handler,
        .mouseover = mouseover_login_handler,
        .resize = resize_login_handler,
        .keypress = keypress_login_handler,
        .show = show_login_handler,
        .ui_scale = relayout_login,
        .font_change = change_login_font_handler,
    });
    // The three widgets start with no position or size. Their ids must be stored before the resize
    // at the end, because the layout uses them to place the widgets.
    login_form.username_field_id = pword_field_add_extended(login_root_win, 0, nullptr, 0, 0, 0, 0, 1, 1.0f,
                                                 reinterpret_cast<unsigned char *>(login_form.input_username), 16);
    login_form.password_field_id = pword_field_add_extended(login_root_win, 1, nullptr, 0, 0, 0, 0, 0, 1.0f,
                                                 reinterpret_cast<unsigned char *>(login_form.input_password), 16);
    login_form.passmngr_checkbox_field_id =
        static_cast<int>(checkbox_add_extended(login_root_win, 2, nullptr, 0, 0, 0, 0, 0, 1.0f, &passmngr_enabled));
    for (int field : {login_form.username_field_id, login_form.password_field_id}) {
        widget_set_color(login_root_win, static_cast<uint32_t>(field), 0.0f, 0.9f, 1.0f);
        widget_set_flags(login_root_win, static_cast<uint32_t>(field), LOGIN_FIELD_IDLE);
    }
    widget_set_OnClick(login_root_win, static_cast<uint32_t>(login_form.username_field_id), click_username_field);
    widget_set_OnClick(login_root_win, static_cast<uint32_t>(login_form.password_field_id), click_password_field);
    widget_set_OnClick(login_root_win, static_cast<uint32_t>(login_form.passmngr_checkbox_field_id), click_passmngr_checkbox);
    // Runs the first layout, which needs the handlers and the widgets above to be in place.
    resize_window(login_root_win, width, height);
    return login_root_win;
}

void init_login_screen()
{
    game_buttons = load_texture_cached("textures/gamebuttons.dds", TEXTURE_KIND_IMAGE);
    login_screen_menus = load_texture_cached("textures/login_menu.dds", TEXTURE_KIND_IMAGE);
    login_text = load_texture_cached("textures/login_back.dds", TEXTURE_KIND_IMAGE);
    // Puts the saved name and password into the form before the password manager starts, which may
    // then set a login of its own.
    set_username(active_username_str);
    set_password(active_password_str);
    passmngr_init();
    passmngr_set_login();
    // With a name but no password saved, typing can start in the password field at once.
    if (active_username_str[0] != '\0' && active_password_str[0] == '\0')
        select_password_box();
    get_version_string(version_str, sizeof version_str);
}

