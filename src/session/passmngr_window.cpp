// The "Select Login" window of the saved logins.
#include "session/passmngr.h"

#include "core/loop_state.h"
#include "net/connection.h"
#include "session/login.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace Password_Manaager {

class Window {
public:
    void open();
    void destroy();
    int ui_scale(Logins &list, window_info *win);
    int change_font(Logins &list, window_info *win, font_cat cat);
    int display(Logins &list, window_info *win);
    int mouseover(Logins &list, window_info *win, int mx, int my);
    int click(Logins &list, window_info *win, int mx, int my, uint32_t flags);
    int toggle_show_password(Logins &list, wl *widget);

    int get_id() const { return window_id; }
    int get_visible_lines() const { return visible_lines; }
    bool showing_passwords() const { return show_passwords != 0; }

private:
    bool in_list(window_info *win, int mx, int my) const;

    int left_margin = 0, top_margin = 0, line_gap = 0;
    int widest_name = 0;
    int window_id = -1;
    int scrollbar_id = 1;
    int checkbox_id = 0, label_id = 0;
    int show_passwords = 0;
    int mouse_over_line = -1;
    int visible_lines = 0;
};

} // namespace Password_Manaager

namespace {

using Password_Manaager::Window;

constexpr uint32_t ORDINARY_WINDOW_FLAGS = 0x6E37;
constexpr uint32_t scrollbar_widget = 1, checkbox_widget = 2, label_widget = 3;

std::unique_ptr<Window> pm_window;

const unsigned char *text_of(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.c_str()); }

int text_width(const std::string &text, font_cat cat, float zoom)
{
    return get_buf_width_zoom(text_of(text), text.size(), cat, zoom);
}

void play_click()
{
    const int index = get_index_for_sound_type_name("Button Click");
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

// The handlers reach the one window object and the saved logins.
bool ready() { return pm_window != nullptr && logins != nullptr; }
int display_handler(window_info *win) { return ready() ? pm_window->display(*logins, win) : 0; }
int mouseover_handler(window_info *win, int mx, int my) { return ready() ? pm_window->mouseover(*logins, win, mx, my) : 0; }
int click_handler(window_info *win, int mx, int my, uint32_t flags)
{
    return ready() ? pm_window->click(*logins, win, mx, my, flags) : 0;
}
int layout_handler(window_info *win) { return ready() ? pm_window->ui_scale(*logins, win) : 0; }
int font_handler(window_info *win, font_cat cat) { return ready() ? pm_window->change_font(*logins, win, cat) : 0; }
int click_show_password(wl *widget, int, int, uint32_t) { return ready() ? pm_window->toggle_show_password(*logins, widget) : 0; }

} // namespace

namespace Password_Manaager {

void Window::open()
{
    if (window_id >= 0) {
        toggle_window(window_id);
        return;
    }
    window_id = create_window(login_select_window_str, -1, 0, 0, 0, 0, 0, ORDINARY_WINDOW_FLAGS);
    set_window_handlers(window_id, {
        .display = display_handler,
        .click = click_handler,
        .mouseover = mouseover_handler,
        .show = layout_handler,
        .ui_scale = layout_handler,
        .font_change = font_handler,
    });
    scrollbar_id = static_cast<int>(vscrollbar_add_extended(window_id, scrollbar_widget, nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 1, 0));
    if (window_info *win = window_from_id(window_id); win != nullptr && logins != nullptr)
        ui_scale(*logins, win);
}

void Window::destroy()
{
    if (window_id >= 0)
        destroy_window(window_id);
    window_id = -1;
}

int Window::ui_scale(Logins &list, window_info *win)
{
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    const int b = win->box_size;
    const std::vector<Login> &saved = list.get_logins();
    const int count = static_cast<int>(saved.size());
    const int m = static_cast<int>(10 * s + 0.5f);
    left_margin = top_margin = line_gap = m;
    const int fitting = static_cast<int>(0.8f * window_height - m) / (h + m);
    visible_lines = std::max(0, std::min(fitting, count));
    const int list_height = std::max(visible_lines * h + (visible_lines + 1) * m, 4 * b);
    widest_name = 0;
    int widest_password = 0;
    for (const Login &login : saved) {
        widest_name = std::max(widest_name, text_width(login.user_name, win->font_category, s));
        widest_password = std::max(widest_password, text_width(login.password, win->font_category, s));
    }
    int list_width = widest_name + 2 * m + b;
    if (show_passwords)
        list_width += widest_password + m;

    if (checkbox_id != 0)
        widget_destroy(window_id, static_cast<uint32_t>(checkbox_id));
    if (label_id != 0)
        widget_destroy(window_id, static_cast<uint32_t>(label_id));
    const int checkbox_y = b < h ? list_height + (h - b) / 2 : list_height;
    const int label_y = b < h ? list_height : list_height + (b - h) / 2;
    checkbox_id = static_cast<int>(checkbox_add_extended(window_id, checkbox_widget, nullptr, static_cast<uint16_t>(m),
                                                          static_cast<uint16_t>(checkbox_y), static_cast<uint16_t>(b),
                                                          static_cast<uint16_t>(b), 0, s, &show_passwords));
    label_id = static_cast<int>(label_add_extended(window_id, label_widget, nullptr, static_cast<uint16_t>(b + 2 * m),
                                                   static_cast<uint16_t>(label_y), 0, s, show_passwords_str));
    widget_set_OnClick(window_id, checkbox_widget, click_show_password);
    widget_set_OnClick(window_id, label_widget, click_show_password);

    const int total_height = list_height + std::max(b, h) + m;
    const int total_width = std::max(list_width, widget_get_width(window_id, label_widget) + 2 * (b + 2 * m));
    widget_resize(window_id, scrollbar_widget, static_cast<uint16_t>(b), static_cast<uint16_t>(std::max(0, total_height - b)));
    widget_move(window_id, scrollbar_widget, static_cast<uint16_t>(std::max(0, total_width - b)), static_cast<uint16_t>(b));
    vscrollbar_set_bar_len(window_id, scrollbar_widget, std::max(0, count - visible_lines));
    resize_window(window_id, total_width, total_height);
    int x = window_width / 2 + (window_width / 2 - total_width) / 2;
    if (x + total_width > window_width - m)
        x = window_width - total_width - m;
    move_window(window_id, win->pos_id, win->pos_loc, x, (window_height - total_height) / 2);
    return 1;
}

int Window::change_font(Logins &list, window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    ui_scale(list, win);
    return 1;
}

int Window::display(Logins &list, window_info *win)
{
    if (!passmngr_enabled) {
        hide_window(window_id);
        return 1;
    }
    const float s = win->current_scale;
    const int h = win->default_font_len_y;
    const std::vector<Login> &saved = list.get_logins();
    const int first = std::max(0, vscrollbar_get_pos(window_id, scrollbar_widget));
    for (int i = first, k = 0; i < first + visible_lines && i < static_cast<int>(saved.size()); ++i, ++k) {
        if (k == mouse_over_line)
            qdglColourN("global.mousehighlight");
        else
            glColor3f(1.0f, 1.0f, 1.0f);
        const int y = top_margin + k * (h + line_gap);
        draw_text(left_margin, y, text_of(saved[static_cast<size_t>(i)].user_name),
                  saved[static_cast<size_t>(i)].user_name.size(), UI_FONT, TDO_MAX_LINES, 1, TDO_ZOOM,
                  static_cast<double>(s), TDO_END);
        if (show_passwords)
            draw_text(widest_name + 2 * left_margin, y, text_of(saved[static_cast<size_t>(i)].password),
                      saved[static_cast<size_t>(i)].password.size(), UI_FONT, TDO_MAX_LINES, 1, TDO_ZOOM,
                      static_cast<double>(s), TDO_END);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    mouse_over_line = -1;
    return 1;
}

bool Window::in_list(window_info *win, int mx, int my) const
{
    return my > top_margin && my < win->len_y - top_margin && mx > left_margin &&
           mx < win->len_x - win->box_size - left_margin;
}

int Window::mouseover(Logins &, window_info *win, int mx, int my)
{
    if (!in_list(win, mx, my))
        return 0;
    mouse_over_line = (my - top_margin) / (win->default_font_len_y + line_gap);
    return 1;
}

int Window::click(Logins &list, window_info *win, int mx, int my, uint32_t flags)
{
    if (flags & CLICK_WHEEL_UP) {
        vscrollbar_scroll_up(window_id, scrollbar_widget);
        return 1;
    }
    if (flags & CLICK_WHEEL_DOWN) {
        vscrollbar_scroll_down(window_id, scrollbar_widget);
        return 1;
    }
    if (!(flags & (CLICK_LEFT | CLICK_RIGHT)) || !in_list(win, mx, my))
        return 0;
    const int line = std::max(0, vscrollbar_get_pos(window_id, scrollbar_widget)) +
                     (my - top_margin) / (win->default_font_len_y + line_gap);
    const std::vector<Login> &saved = list.get_logins();
    if (line >= static_cast<int>(saved.size()))
        return 0;
    // Copies: filling in the login screen may change the list.
    const std::string name = saved[static_cast<size_t>(line)].user_name;
    const std::string password = saved[static_cast<size_t>(line)].password;
    set_username(name.c_str());
    set_password(password.c_str());
    play_click();
    hide_window(window_id);
    if (flags & CLICK_LEFT)
        send_login_info();
    return 1;
}

int Window::toggle_show_password(Logins &list, wl *widget)
{
    if (widget != nullptr && widget->id == label_widget) {
        play_click();
        show_passwords = !show_passwords;
    }
    if (window_info *win = window_from_id(window_id); win != nullptr)
        ui_scale(list, win);
    return 1;
}

} // namespace Password_Manaager

void passmngr_open_window()
{
    if (!passmngr_enabled)
        return;
    if (pm_window == nullptr)
        pm_window = std::make_unique<Window>();
    passmngr_init();
    logins->load();
    pm_window->open();
}

void passmngr_destroy_window()
{
    if (pm_window == nullptr)
        return;
    pm_window->destroy();
    pm_window.reset();
}

void passmngr_resize()
{
    if (!passmngr_enabled || pm_window == nullptr)
        return;
    passmngr_init();
    if (window_info *win = window_from_id(pm_window->get_id()); win != nullptr)
        pm_window->ui_scale(*logins, win);
}

int passmngr_window_id() { return pm_window != nullptr ? pm_window->get_id() : -1; }
int passmngr_window_visible_lines() { return pm_window != nullptr ? pm_window->get_visible_lines() : 0; }
