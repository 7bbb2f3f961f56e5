#include "session/login.h"

#include "core/asc.h"
#include "net/connection.h"
#include "session/game_clock.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

int login_root_win = -1;

login_hook_table login_hooks = {
    .draw_console_pic = [](texture_handle) {},
    .keypress_root_common = [](uint32_t, uint32_t, uint16_t) { return 0; },
    .check_quit_or_fullscreen = [](uint32_t, uint16_t) { return 0; },
    .hide_all_root_windows = [] {},
    .hide_hud_windows = [] {},
    .close_book_window = [] {},
    .open_new_character = [](int, int) {},
    .toggle_options_window = [] {},
};

namespace {

constexpr int managed_options_window = 18;
constexpr int managed_help_window = 11;

// The fields' flags: no keys from the window manager (the window hands them over), no border, and the
// blinking cursor only on the field being edited.
constexpr uint32_t FIELD_NO_KEYS = 0x0004;
constexpr uint32_t FIELD_IDLE = 0xA004;
constexpr uint32_t FIELD_EDITING = 0x6004;

int username_field_id = 0;
int password_field_id = 1;
int passmngr_checkbox_field_id = 2;

char input_username_str[16] = "";
char input_password_str[16] = "";

unsigned char username_box_selected = 1;
unsigned char password_box_selected = 0;
int username_initial = 1;
int password_initial = 1;

unsigned char log_in_button_selected = 0, new_char_button_selected = 0, settings_button_selected = 0;
// A log-in asked for while the encryption is still being set up; sent once the connection is ready.
bool login_pending = false;

int passmngr_button_mouse_over = 0, passmngr_checkbox_mouse_over = 0, mouseover_version_trigger = 0;

char log_in_error_str[520] = "";
char version_str[128] = "";
unsigned char rules_text[120] = "";   // the rules notice with the wrapper's soft breaks
int num_rules_lines = 0;

struct rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

int username_text_x = 0, username_text_y = 0, password_text_y = 0;
rect username_bar, password_bar, log_in_button, new_char_button, settings_button, passmngr_button,
    passmngr_checkbox;
int content_width = 0;

texture_handle game_buttons = TEXTURE_HANDLE_NONE;
texture_handle login_screen_menus = TEXTURE_HANDLE_NONE;
texture_handle login_text = TEXTURE_HANDLE_NONE;

void play_sound(const char *name)
{
    int index = get_index_for_sound_type_name(name);
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

const unsigned char *text_of(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

// The program's text becomes the field's content; without the field (its window not made yet) it goes
// straight into the buffer the field will edit.
void set_field_content(int field_id, char *buffer, const char *text)
{
    if (!pword_field_set_content(login_root_win, static_cast<uint32_t>(field_id), text, 16))
        safe_strncpy(buffer, text, 16);
}

int select_username_box()
{
    widget_set_flags(login_root_win, static_cast<uint32_t>(username_field_id), username_initial ? FIELD_IDLE : FIELD_EDITING);
    widget_set_flags(login_root_win, static_cast<uint32_t>(password_field_id), FIELD_IDLE);
    username_box_selected = 1;
    password_box_selected = 0;
    return 1;
}

int select_password_box()
{
    widget_set_flags(login_root_win, static_cast<uint32_t>(password_field_id), password_initial ? FIELD_IDLE : FIELD_EDITING);
    widget_set_flags(login_root_win, static_cast<uint32_t>(username_field_id), FIELD_IDLE);
    username_box_selected = 0;
    password_box_selected = 1;
    return 1;
}

int save_passmngr_enabled_change()
{
    set_var_unsaved("passmngr_enabled", INI_FILE_VAR);
    return 1;
}

int click_username_field(wl *, int, int, uint32_t) { return select_username_box(); }
int click_password_field(wl *, int, int, uint32_t) { return select_password_box(); }
int click_passmngr_checkbox(wl *, int, int, uint32_t) { return save_passmngr_enabled_change(); }

void clear_login_error() { log_in_error_str[0] = '\0'; }

void submit_login()
{
    clear_login_error();
    set_username(input_username_str);
    set_password(input_password_str);
    passmngr_destroy_window();
    send_login_info();
}

// ---- layout ----

int resize_login_handler(window_info *win, int width, int height)
{
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    const int c = win->default_font_max_len_x;
    const int button_height = static_cast<int>(35 * s + 0.5f);
    const int label_width =
        std::max(get_buf_width_zoom(text_of(login_username_str), std::strlen(login_username_str), win->font_category, s),
                 get_buf_width_zoom(text_of(login_password_str), std::strlen(login_password_str), win->font_category, s));
    const int field_width = static_cast<int>(11 * s + 0.5f) * 150 / 9;
    const int field_height = static_cast<int>(1.5f * static_cast<float>(h));
    const int pm_size = static_cast<int>(32 * s + 0.5f);
    const int small_button = static_cast<int>(87 * s + 0.5f);
    const int new_char_width = static_cast<int>(138 * s + 0.5f);
    content_width = std::max(label_width + field_width + pm_size, new_char_width + 2 * small_button) + 3 * c;
    const int g1 = (content_width - label_width - field_width - pm_size) / 2;
    const int g2 = (content_width - small_button - new_char_width - small_button) / 2;
    const int left = width / 2 - content_width / 2;

    safe_strncpy(reinterpret_cast<char *>(rules_text), login_rules_str, sizeof rules_text);
    num_rules_lines = reset_soft_breaks(rules_text, static_cast<int>(std::strlen(reinterpret_cast<char *>(rules_text))),
                                        sizeof rules_text, UI_FONT, s, content_width, nullptr, nullptr);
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

    const auto place_field = [&](int id, const rect &bar, int label_y) {
        widget_move(win->window_id, static_cast<uint32_t>(id), static_cast<uint16_t>(0.025f * field_width + bar.x),
                    static_cast<uint16_t>(label_y));
        widget_resize(win->window_id, static_cast<uint32_t>(id), static_cast<uint16_t>(0.95f * field_width),
                      static_cast<uint16_t>(bar.y + field_height - label_y));
        widget_set_size(win->window_id, static_cast<uint32_t>(id), s);
    };
    place_field(username_field_id, username_bar, username_text_y);
    place_field(password_field_id, password_bar, password_text_y);

    passmngr_checkbox = {passmngr_button.x, password_bar.y, pm_size, pm_size};
    widget_move(win->window_id, static_cast<uint32_t>(passmngr_checkbox_field_id),
                static_cast<uint16_t>(passmngr_checkbox.x + 0.3f * pm_size),
                static_cast<uint16_t>(passmngr_checkbox.y + 0.3f * pm_size));
    widget_resize(win->window_id, static_cast<uint32_t>(passmngr_checkbox_field_id), static_cast<uint16_t>(0.4f * pm_size),
                  static_cast<uint16_t>(0.4f * pm_size));
    passmngr_resize();
    return 1;
}

int relayout_login(window_info *win)
{
    resize_window(win->window_id, win->len_x, win->len_y);
    return 1;
}

int change_login_font_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    return relayout_login(win);
}

// ---- drawing ----

// One picture cell of a 256 x 256 sheet; the smaller v goes to the top edge.
void draw_cell(const rect &on_screen, int u0, int v0, int u1, int v1)
{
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
    const int h = win->default_font_len_y;
    draw_text(win->len_x / 2, static_cast<int>(passmngr_button.y - 1.25f * h), text_of(text), std::strlen(text), UI_FONT,
              TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(win->current_scale), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
}

void draw_error_line(window_info *win)
{
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    unsigned char wrapped[520];
    safe_strncpy(reinterpret_cast<char *>(wrapped), log_in_error_str, sizeof wrapped);
    const int lines = reset_soft_breaks(wrapped, static_cast<int>(std::strlen(log_in_error_str)), sizeof wrapped, UI_FONT,
                                        s, window_width - 2 * win->default_font_max_len_x, nullptr, nullptr);
    const int y = std::max(0, username_bar.y - (lines + 2) * h);
    glColor3f(1.0f, 0.0f, 0.0f);
    draw_text(window_width / 2, y, wrapped, std::strlen(reinterpret_cast<char *>(wrapped)), UI_FONT, TDO_MAX_LINES,
              lines, TDO_ZOOM, static_cast<double>(s), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
    glColor3f(1.0f, 1.0f, 1.0f);
}

int display_login_handler(window_info *win)
{
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    login_hooks.draw_console_pic(login_text);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_text(username_text_x, username_text_y, text_of(login_username_str), std::strlen(login_username_str),
              win->font_category, TDO_ZOOM, static_cast<double>(s), TDO_END);
    draw_text(username_text_x, password_text_y, text_of(login_password_str), std::strlen(login_password_str),
              win->font_category, TDO_ZOOM, static_cast<double>(s), TDO_END);
    draw_text(username_text_x, log_in_button.y + log_in_button.height + h, rules_text,
              std::strlen(reinterpret_cast<char *>(rules_text)), UI_FONT, TDO_MAX_LINES, num_rules_lines, TDO_ZOOM,
              static_cast<double>(s), TDO_END);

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

    bind_texture(login_screen_menus);
    glBegin(GL_QUADS);
    for (const auto &[bar, selected] : {std::pair{username_bar, username_box_selected != 0},
                                         std::pair{password_bar, password_box_selected != 0}}) {
        if (selected)
            draw_cell(bar, 0, 0, 174, 28);
        else
            draw_cell(bar, 0, 40, 170, 63);
    }
    draw_cell(log_in_button, 0, log_in_button_selected ? 120 : 80, 87, log_in_button_selected ? 155 : 115);
    draw_cell(new_char_button, 100, new_char_button_selected ? 120 : 80, 238, new_char_button_selected ? 155 : 115);
    draw_cell(settings_button, 0, settings_button_selected ? 200 : 160, 87, settings_button_selected ? 235 : 195);
    glEnd();
    glDisable(GL_ALPHA_TEST);

    if (passmngr_button_mouse_over)
        draw_hint(win, passmngr_enabled ? passmngr_enabled_str : passmngr_disabled_str);
    else if (passmngr_checkbox_mouse_over)
        draw_hint(win, passmngr_remember_details_str);
    if (log_in_error_str[0] != '\0')
        draw_error_line(win);
    if (mouseover_version_trigger)
        draw_text(win->len_x / 2, static_cast<int>(0.1f * h), text_of(version_str), std::strlen(version_str), UI_FONT,
                  TDO_MAX_LINES, 1, TDO_ZOOM, static_cast<double>(s), TDO_ALIGNMENT, quenvar_dovri::CENTER, TDO_END);
    draw_delay = 20;
    return 1;
}

// ---- pointer and keys ----

int mouseover_login_handler(window_info *win, int mx, int my)
{
    log_in_button_selected = log_in_button.contains(mx, my) && input_username_str[0] != '\0' &&
                             input_password_str[0] != '\0';
    new_char_button_selected = new_char_button.contains(mx, my);
    settings_button_selected = settings_button.contains(mx, my);
    passmngr_button_mouse_over = passmngr_button.contains(mx, my);
    passmngr_checkbox_mouse_over = passmngr_checkbox.contains(mx, my);
    mouseover_version_trigger = my > 0.8f * win->len_y;
    return 1;
}

void open_new_character(window_info *win)
{
    play_sound("Button Click");
    hide_window(login_root_win);
    passmngr_destroy_window();
    login_hooks.open_new_character(win->len_x, win->len_y);
}

int click_login_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (!(flags & CLICK_LEFT))
        return 0;
    if (username_bar.contains(mx, my)) {
        select_username_box();
    } else if (password_bar.contains(mx, my)) {
        select_password_box();
    } else if (passmngr_button.contains(mx, my)) {
        clear_login_error();
        if (passmngr_enabled) {
            play_sound("Button Click");
            passmngr_open_window();
        } else {
            play_sound("alert1");
        }
    } else if (passmngr_checkbox.contains(mx, my)) {
        play_sound("Button Click");
        passmngr_enabled = !passmngr_enabled;
        checkbox_set_checked(login_root_win, static_cast<uint32_t>(passmngr_checkbox_field_id), passmngr_enabled);
        save_passmngr_enabled_change();
    }
    if (log_in_button_selected) {
        play_sound("Button Click");
        submit_login();
    } else if (new_char_button_selected) {
        open_new_character(win);
    } else if (settings_button_selected) {
        play_sound("Button Click");
        login_hooks.toggle_options_window();
    }
    return 1;
}

bool is_editing_key(bool username, uint32_t key_code, uint32_t key_unicode)
{
    if (key_code == SDLK_BACKSPACE || key_code == SDLK_DELETE)
        return true;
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
    if (login_hooks.keypress_root_common(key_code, key_unicode, key_mod))
        return 1;
    if ((key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER) && input_username_str[0] != '\0' &&
        input_password_str[0] != '\0') {
        submit_login();
        return 1;
    }
    if (key_code == SDLK_TAB) {
        if (username_box_selected)
            select_password_box();
        else
            select_username_box();
        return 1;
    }
    const bool username = username_box_selected != 0;
    const bool editing = is_editing_key(username, key_code, key_unicode);
    clear_login_error();
    if (!editing && !is_moving_key(key_code))
        return 0;
    const int field = username ? username_field_id : password_field_id;
    int &initial = username ? username_initial : password_initial;
    if (editing && initial && !pword_clear(win->window_id, static_cast<uint32_t>(field)))
        (username ? input_username_str : input_password_str)[0] = '\0';
    widget_unset_flags(win->window_id, static_cast<uint32_t>(field), FIELD_NO_KEYS);
    if (wl *w = widget_find(win->window_id, static_cast<uint32_t>(field)); w != nullptr)
        widget_handle_keypress(w, 0, 0, key_code, key_unicode, key_mod);
    widget_set_flags(win->window_id, static_cast<uint32_t>(field), FIELD_EDITING);
    initial = 0;
    return 0;
}

int show_login_handler(window_info *)
{
    login_hooks.close_book_window();
    hide_window(get_id_MW(managed_options_window));
    hide_window(get_id_MW(managed_help_window));
    return 1;
}

} // namespace

int create_login_root_window(int width, int height)
{
    if (login_root_win >= 0)
        return login_root_win;
    login_root_win = create_window("Login", -1, 0, 0, 0, width, height, WINDOW_ROOT | WINDOW_USE_UI_SCALE);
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
    username_field_id = pword_field_add_extended(login_root_win, 0, nullptr, 0, 0, 0, 0, 1, 1.0f,
                                                 reinterpret_cast<unsigned char *>(input_username_str), 16);
    password_field_id = pword_field_add_extended(login_root_win, 1, nullptr, 0, 0, 0, 0, 0, 1.0f,
                                                 reinterpret_cast<unsigned char *>(input_password_str), 16);
    passmngr_checkbox_field_id =
        static_cast<int>(checkbox_add_extended(login_root_win, 2, nullptr, 0, 0, 0, 0, 0, 1.0f, &passmngr_enabled));
    for (int field : {username_field_id, password_field_id}) {
        widget_set_color(login_root_win, static_cast<uint32_t>(field), 0.0f, 0.9f, 1.0f);
        widget_set_flags(login_root_win, static_cast<uint32_t>(field), FIELD_IDLE);
    }
    widget_set_OnClick(login_root_win, static_cast<uint32_t>(username_field_id), click_username_field);
    widget_set_OnClick(login_root_win, static_cast<uint32_t>(password_field_id), click_password_field);
    widget_set_OnClick(login_root_win, static_cast<uint32_t>(passmngr_checkbox_field_id), click_passmngr_checkbox);
    resize_window(login_root_win, width, height);
    return login_root_win;
}

void init_login_screen()
{
    game_buttons = load_texture_cached("textures/gamebuttons.dds", TEXTURE_KIND_IMAGE);
    login_screen_menus = load_texture_cached("textures/login_menu.dds", TEXTURE_KIND_IMAGE);
    login_text = load_texture_cached("textures/login_back.dds", TEXTURE_KIND_IMAGE);
    set_username(active_username_str);
    set_password(active_password_str);
    passmngr_init();
    passmngr_set_login();
    if (active_username_str[0] != '\0' && active_password_str[0] == '\0')
        select_password_box();
    get_version_string(version_str, sizeof version_str);
}

const char *get_username() { return active_username_str; }
const char *get_password() { return active_password_str; }

void set_username(const char *name)
{
    if (name == nullptr)
        return;
    if (std::strcmp(name, active_username_str) != 0) {
        safe_strncpy(active_username_str, name, sizeof active_username_str);
        if (passmngr_enabled)
            set_var_unsaved("username", INI_FILE_VAR);
    }
    if (std::strcmp(name, input_username_str) != 0) {
        if (login_root_win < 0)
            safe_strncpy(input_username_str, name, sizeof input_username_str);
        else
            set_field_content(username_field_id, input_username_str, name);
    }
    if (std::strcmp(name, lower_username_str) != 0) {
        safe_strncpy(lower_username_str, name, sizeof lower_username_str);
        my_tolower(lower_username_str);
    }
    username_initial = 1;
}

void set_password(const char *password)
{
    if (password == nullptr)
        return;
    if (std::strcmp(password, active_password_str) != 0)
        safe_strncpy(active_password_str, password, sizeof active_password_str);
    if (std::strcmp(password, input_password_str) != 0) {
        if (login_root_win < 0)
            safe_strncpy(input_password_str, password, sizeof input_password_str);
        else
            set_field_content(password_field_id, input_password_str, password);
    }
    password_initial = 1;
}

int valid_username_password()
{
    const char *message = nullptr;
    if (std::strlen(active_username_str) < 3)
        message = error_username_length;
    else if (std::strlen(active_password_str) < 4)
        message = error_password_length;
    for (const char *c = active_password_str; message == nullptr && *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 33 || static_cast<unsigned char>(*c) > 125)
            message = error_bad_pass;
    if (message == nullptr)
        return 1;
    if (message[0] == '\0')
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %s", reg_error_str, invalid_pass);
    else
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %s", reg_error_str, message);
    play_sound("Login Error");
    return 0;
}

void set_login_error(const char *text, int len, int print_err)
{
    if (text == nullptr || len <= 0)
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %s", reg_error_str, invalid_pass);
    else if (print_err)
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%s: %.*s", reg_error_str, len, text);
    else
        safe_snprintf(log_in_error_str, sizeof log_in_error_str, "%.*s", len, text);
    play_sound("Login Error");
}

const char *get_login_error() { return log_in_error_str; }

void send_login_info()
{
    if (!valid_username_password())
        return;
    if (is_disconnected())
        connect_to_server();
    if (connection_awaits_encryption()) {
        login_pending = true;
        return;
    }
    if (caps_filter && my_isupper(get_username(), -1))
        set_username(get_lowercase_username());
    std::vector<unsigned char> data;
    const char *name = get_username();
    const char *password = get_password();
    data.insert(data.end(), name, name + std::strlen(name));
    data.push_back(' ');
    data.insert(data.end(), password, password + std::strlen(password));
    data.push_back(0);
    send_log_in(data.data(), static_cast<int>(data.size()));
    std::fill(data.begin(), data.end(), 0);
}

void forget_pending_login() { login_pending = false; }

void send_pending_login()
{
    const bool log_in_now = login_pending;
    login_pending = false;
    if (log_in_now && !is_logged_in())
        send_login_info();
}

void show_disconnect_on_login()
{
    if (login_root_win >= 0)
        set_login_error(disconnected_from_server, static_cast<int>(std::strlen(disconnected_from_server)), 1);
}

const char *get_login_input_username() { return input_username_str; }
const char *get_login_input_password() { return input_password_str; }
int get_login_selected_field() { return username_box_selected ? 0 : 1; }

// Option variables; registration sets them to their defaults again.
char active_username_str[16] = "";
char active_password_str[16] = "";
int passmngr_enabled = 0;
int caps_filter = 1;
