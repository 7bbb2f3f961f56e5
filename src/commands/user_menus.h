// commands/user_menus.h: the player's own drop-down menus of console commands. Each ".menu" file (in the
// updates and data folders, then the server's configuration folder) holds the menu's name on its first line
// and then one command-queue line per entry; all menus sit side by side in one small bar window, and an
// entry's commands run through the one queue of all user menus. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_queue.h"
#include "ui/context_menu.h"
#include "ui/font.h"

struct window_info;

namespace UserMenus {

class Menu {
public:
    explicit Menu(const std::string &path);   // reads the file; an unreadable one leaves the name empty
    ~Menu();
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;

    size_t cm_id = CM_INIT_VALUE;
    int name_width = 0;
    std::string name;
    std::vector<std::unique_ptr<CommandQueue::Line>> lines;
};

class Container {
public:
    static Container &get_instance();

    void open_window();
    void reload(window_info *win);
    void recalc_win_width(window_info *win);
    int display(window_info *win);
    size_t get_mouse_over_menu(window_info *win, int mx);
    int click(window_info *win, int mx, uint32_t flags);
    int action(size_t menu, int line);
    void pre_show(window_info *win, int menu, int mx, int my, window_info *cm_window);
    int context(window_info *win, int widget, int mx, int my, int option);
    int ui_scale_changed(window_info *win);
    int font_changed(window_info *win, font_cat cat);
    void update_standard_window_position(window_info *win);
    void get_options(int *x, int *y, int *bits) const;
    void set_options(int x, int y, int bits);
    void read_options(const char *section);
    void write_options(const char *section) const;
    void delete_menus();
    void destroy();
    static void set_win_flag(uint32_t *flags, uint32_t flag, int on);
    // Switched off: the queue is cleared and the window hidden, its menus kept.
    void hide();

    static int click_handler(window_info *win, int mx, int my, uint32_t flags);
    static int mouseover_handler(window_info *win, int mx, int my);
    static int display_handler(window_info *win);
    static int ui_scale_handler(window_info *win);
    static int font_change_handler(window_info *win, font_cat cat);
    static int action_handler(window_info *win, int widget, int mx, int my, int option);
    static void pre_show_handler(window_info *win, int widget, int mx, int my, window_info *cm_window);
    static int context_handler(window_info *win, int widget, int mx, int my, int option);

    int win_id = -1;
    int width = 0;
    size_t current_menu = 0;
    bool mouse_over = false;
    bool reload_pending = false;
    size_t cm_id = CM_INIT_VALUE;
    bool window_used = false;
    int title_on = 1;
    int background_on = 1;
    int border_on = 1;
    int use_small_font = 0;
    int include_datadir = 1;
    bool auto_include_datadir = true;
    int show_commands = 0;
    int pos_x = 100, pos_y = 100;
    std::vector<std::unique_ptr<Menu>> menus;
    CommandQueue::Queue command_queue;
    int menu_spacing = 10;
    int margin = 8;
    int border_space = 2;
    int standard_window_position = 0;
    int lock_ticked = 0;   // what "Lock In Standard Position" shows: standard_window_position != 0

private:
    Container();
    int line_height(const window_info *win) const;
    float name_scale(const window_info *win) const;
    int scaled_name_width(const window_info *win, const Menu &menu) const;
    void place_at_standard_position(window_info *win);
    bool keep_on_screen(window_info *win);
    void set_title_bar(window_info *win, bool on);
    void toggle_movable(window_info *win);
    void draw_names(window_info *win);

    std::thread::id creator;
};

} // namespace UserMenus

// Set by the HUD once the game HUD exists; nothing opens the window before.
extern int ready_for_user_menus;

void display_user_menus();
// Binds the console's "user_menu_wait_time_ms": its number (0 when none) becomes the command queue's
// wait, in milliseconds; 1.
void init_user_menus();
int command_set_user_menu_wait_time_ms(char *text, int len);

void get_options_user_menus(unsigned *x, unsigned *y, unsigned *options);
void set_options_user_menus(unsigned x, unsigned y, unsigned options);
void read_options_user_menus(const char *section);
void write_options_user_menus(const char *section);
void destroy_user_menus();
void toggle_user_menus(int *enable);

// Option variables registered by options/qdconfig.
extern int enable_user_menus;
