// ui/qdwindows.h: the window manager. Every window of the program is a slot of one table, addressed by its
// window id: creation and destruction, stacking, showing and hiding with parents and children, moving
// with the on-screen clamps, resizing, scale and font metrics; the offer of clicks, drags and keys to the
// windows in stacking order; the drawing of every window each frame; the managed windows with saved
// positions. Main thread only.
#pragma once
#include "core/signal.h"
#include "ui/context_menu.h"
#include "options/keys.h"
#include "ui/font.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct wl;
struct window_info;

// window_info::flags (bits 0x8 and 0x40 carry no meaning).
constexpr uint32_t WINDOW_TITLE_BAR = 0x1;
constexpr uint32_t WINDOW_SHOW_NAME = 0x2;
constexpr uint32_t WINDOW_CLOSE_BOX = 0x4;
constexpr uint32_t WINDOW_SHOW = 0x10;
constexpr uint32_t WINDOW_DRAGGABLE = 0x20;
constexpr uint32_t WINDOW_ROOT = 0x80;
constexpr uint32_t WINDOW_RESIZEABLE = 0x100;
constexpr uint32_t WINDOW_USE_BACKGROUND = 0x200;
constexpr uint32_t WINDOW_USE_BORDER = 0x400;
constexpr uint32_t WINDOW_USE_UI_SCALE = 0x800;
constexpr uint32_t WINDOW_CLICK_TRANSPARENT = 0x1000;
constexpr uint32_t WINDOW_ALPHA_BORDER = 0x2000;
constexpr uint32_t WINDOW_SWITCHABLE_OPAQUE = 0x4000;
constexpr uint32_t WINDOW_SCROLLABLE = 0x8000;

// The argument of set_window_handler (numbered apart from the slots' order in window_info).
enum window_handler_type : int {
    HANDLER_INIT = 0,
    HANDLER_DISPLAY = 1,
    HANDLER_CLICK = 2,
    HANDLER_DRAG = 3,
    HANDLER_MOUSEOVER = 4,
    HANDLER_RESIZE = 5,
    HANDLER_KEYPRESS = 6,
    HANDLER_CLOSE = 7,
    HANDLER_DESTROY = 8,
    HANDLER_SHOW = 9,
    HANDLER_HIDE = 10,
    HANDLER_AFTER_SHOW = 11,
    HANDLER_PRE_DISPLAY = 12,
    HANDLER_POST_DISPLAY = 13,
    HANDLER_UI_SCALE = 14,
    HANDLER_FONT_CHANGE = 15,
};
constexpr int NUM_WINDOW_HANDLERS = 16;

enum window_colour_kind : int { WINDOW_COLOR_BACKGROUND = 0, WINDOW_COLOR_BORDER = 1, WINDOW_COLOR_LINE = 2 };

// The handler signatures, every one with the window first.
using window_init_handler = int (*)(window_info *win, int pos_id, int pos_loc, int x, int y, int width, int height);
using window_plain_handler = int (*)(window_info *win);   // display, close, show, hide, UI scale and the like
using window_click_handler = int (*)(window_info *win, int mx, int my, uint32_t flags);
using window_drag_handler = int (*)(window_info *win, int mx, int my, uint32_t flags, int dx, int dy);
using window_point_handler = int (*)(window_info *win, int x, int y);   // mouse-over (mx, my), resize (w, h)
using window_key_handler = int (*)(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                                   uint16_t key_mod);
using window_font_handler = int (*)(window_info *win, font_cat cat);

struct window_info {
    int window_id = -1;    // the slot's index while in use, -1 when free
    int order = -1;        // 1 .. num_windows for ordinary windows (higher is nearer); -(id + 1) for a root
    int pos_id = -1;       // parent window, -1 for none
    int pos_loc = 0;       // the caller's placement code, stored and never read here
    int pos_x = 0, pos_y = 0;
    int len_x = 0, len_y = 0;            // the client area, without the title bar above it
    int min_len_x = 0, min_len_y = 0;
    int cur_x = 0, cur_y = 0;            // the client area's top-left on the screen
    int scroll_id = -1;                  // the window's own scroll bar (WINDOW_SCROLLABLE only)
    int scroll_yoffset = 0;
    uint32_t flags = 0;
    float back_color[4] = {};
    float border_color[4] = {};
    float line_color[4] = {};
    char window_name[35] = {};
    unsigned char displayed = 0;
    unsigned char dragged = 0;
    unsigned char resized = 0;
    unsigned char drag_in = 0;
    unsigned char reinstate = 0;         // waits to reappear with its parent
    int opaque = 0;
    unsigned char inner_title_bar = 0;   // the client area's top strip acts as the title bar
    size_t cm_id = CM_INIT_VALUE;        // the title-bar menu
    float current_scale = 1.0f;
    float current_scale_small = 0.785f;
    float *custom_scale = nullptr;       // the managed window's own scale
    int box_size = 20;
    int title_height = 16;
    font_cat font_category = UI_FONT;
    int small_font_max_len_x = 0, small_font_len_y = 0;
    int default_font_max_len_x = 0, default_font_len_y = 0;

    window_init_handler init_handler = nullptr;
    window_plain_handler display_handler = nullptr;
    window_plain_handler pre_display_handler = nullptr;
    window_plain_handler post_display_handler = nullptr;
    window_click_handler click_handler = nullptr;
    window_drag_handler drag_handler = nullptr;
    window_point_handler mouseover_handler = nullptr;
    window_point_handler resize_handler = nullptr;
    window_key_handler keypress_handler = nullptr;
    window_plain_handler close_handler = nullptr;
    window_plain_handler destroy_handler = nullptr;
    window_plain_handler show_handler = nullptr;
    window_plain_handler after_show_handler = nullptr;
    window_plain_handler hide_handler = nullptr;
    window_plain_handler ui_scale_handler = nullptr;
    window_font_handler font_change_handler = nullptr;

    void *data = nullptr;        // the owner's; never touched here
    wl *widgetlist = nullptr;    // head of the widget list
};

struct windows_info {
    std::vector<window_info> window;   // empty until the first window, then max_windows slots that never move
    int num_windows = 0;               // slots ever used; every loop runs over 0 .. num_windows - 1
    int max_windows = 0;               // 128 once allocated
    int display_level = 0;             // 0 or less: only root windows are drawn and get events
};
extern windows_info windows_list;

constexpr int MAX_WINDOWS = 128;   // of which 127 can be used

// The record of a window id in use, null otherwise.
window_info *window_from_id(int win_id);

// The window table.
int create_window(const char *name, int pos_id, int pos_loc, int x, int y, int width, int height, uint32_t flags);
int init_window(int win_id, int pos_id, int pos_loc, int x, int y, int width, int height);
void destroy_window(int win_id);
// Installs a handler of the given type and returns the one it replaces; null for a bad id, a type outside
// 0 .. 15, or a handler whose signature is not that type's.
window_init_handler set_window_handler(int win_id, int type, window_init_handler handler);
window_plain_handler set_window_handler(int win_id, int type, window_plain_handler handler);
window_click_handler set_window_handler(int win_id, int type, window_click_handler handler);
window_drag_handler set_window_handler(int win_id, int type, window_drag_handler handler);
window_point_handler set_window_handler(int win_id, int type, window_point_handler handler);
window_key_handler set_window_handler(int win_id, int type, window_key_handler handler);
window_font_handler set_window_handler(int win_id, int type, window_font_handler handler);
// The handlers a window is built with, named as window_info names its slots; every slot left null here
// keeps what the window has. set_window_handlers installs the others and does nothing for a bad id.
struct window_handlers {
    window_init_handler init = nullptr;
    window_plain_handler display = nullptr;
    window_plain_handler pre_display = nullptr;
    window_plain_handler post_display = nullptr;
    window_click_handler click = nullptr;
    window_drag_handler drag = nullptr;
    window_point_handler mouseover = nullptr;
    window_point_handler resize = nullptr;
    window_key_handler keypress = nullptr;
    window_plain_handler close = nullptr;
    window_plain_handler destroy = nullptr;
    window_plain_handler show = nullptr;
    window_plain_handler after_show = nullptr;
    window_plain_handler hide = nullptr;
    window_plain_handler ui_scale = nullptr;
    window_font_handler font_change = nullptr;
};
void set_window_handlers(int win_id, const window_handlers &handlers);
int select_window(int win_id);   // 1, 0 for a root window, -1 for a bad id; raises parents and children
int select_window_with(int win_id, int raise_parents, int raise_children);
int show_window(int win_id);     // the after-show handler's result, 0 without one
int hide_window(int win_id);     // the hide handler's result, 0 without one
int toggle_window(int win_id);
int get_show_window(int win_id);        // 1 when the window exists and is shown
int get_window_showable(int win_id);    // shown or waiting to reappear with its parent
int move_window(int win_id, int pos_id, int pos_loc, int x, int y);   // screen coordinates; -1 for a bad id
void resize_window(int win_id, int width, int height);
int set_window_min_size(int win_id, int min_width, int min_height);
uint32_t set_window_flag(int win_id, uint32_t bits);   // the new flags, 0 for a bad id
int set_window_color(int win_id, int kind, float r, float g, float b, float a);
int use_window_color(int win_id, int kind);
int set_window_scroll_len(int win_id, int length);
int set_window_scroll_inc(int win_id, int step);
int set_window_scroll_pos(int win_id, int pos);
int get_window_scroll_pos(int win_id);   // 0 for a window that is not scrollable
int set_window_scroll_yoffset(int win_id, int offset);
int get_window_content_width(int win_id);
int mouse_in_window(int win_id, int x, int y);   // the title bar counts; -1 for a bad id
int set_window_font_category(int win_id, font_cat cat);
int change_window_font(window_info *win, font_cat cat);
void change_windows_font(font_cat cat);
int update_window_scale(window_info *win, float scale);   // the new title_height
void update_windows_scale(float scale);
// The title-bar menu every window with a title bar gets.
size_t cm_title_create_menu(window_info *win, const char *menu_text, cm_handler handler);
int cm_title_handler(window_info *win, int widget_id, int mx, int my, int option);
// The menu's first line: the player asks to hide every hideable window, or to show them again.
extern quenvar_dovri::event_signal<> hide_all_windows_asked;

// Input, called by event dispatch for each mouse or key event (see app/events.cpp).
extern window_info *cur_drag_window;   // holds the present content drag
extern wl *cur_drag_widget;            // holds the present widget drag
// The window that took the click or the top-most one under the pointer; 0 when a context menu opened;
// -1 when nothing was there.
int click_in_windows(int x, int y, uint32_t flags);
int click_in_window(int win_id, int x, int y, uint32_t flags);
int drag_windows(int x, int y, int dx, int dy);   // the window moved or resized, -1 for none
int drag_in_windows(int x, int y, uint32_t flags, int dx, int dy);
void end_drag_windows();
int keypress_in_windows(int x, int y, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
int keypress_in_window(int win_id, int x, int y, uint32_t key_code, uint32_t key_unicode, uint16_t key_mod);
// A window that asks the player for an answer (a prompt) holds the keyboard while it is shown: every key
// goes to its key handler alone, wherever the pointer is, so that an answer never reaches another window.
// The last window to take it holds it; when it lets go or is destroyed, the one before holds it again.
void take_keyboard(int win_id);
void release_keyboard(int win_id);
int keyboard_holder();   // the shown window holding the keyboard, -1 for none
// The binding's key and modifiers handed to the game window's key handler, mouse at (0, 0) and no
// character, as if pressed there; nothing while the game window does not exist.
void do_keypress(const key_def &binding);

// Drawing, once per frame in the interface's 2D projection (origin top-left, y downwards).
extern int top_SWITCHABLE_OPAQUE_window_drawn;   // this frame's last drawn switchable window, -1 none
extern int qdwin_mouse;                          // the cursor kind the windows ask for this frame, -1 none
void display_windows(int level);   // level > 0 includes the ordinary windows
// A row highlight: a vertical gradient over the rectangle in one of three schemes (0 the row under the
// pointer, 1 the selected row, 2 the selected row of something running).
void draw_highlight(int x, int y, int width, int height, int scheme);
int display_window(int win_id);
int draw_window(window_info *win);
// While it lives, what is drawn does not reach the windows shown over the root windows (their title bars
// and borders included), which are drawn later in the frame: the world's texts stay under the windows
// instead of showing through their translucent backgrounds. It keeps one bit of the stencil buffer to
// itself and clears it again; without a stencil buffer nothing is kept out.
class kept_out_of_windows {
public:
    kept_out_of_windows();
    ~kept_out_of_windows();
    kept_out_of_windows(const kept_out_of_windows &) = delete;
    kept_out_of_windows &operator=(const kept_out_of_windows &) = delete;

private:
    bool masked_ = false;
};

// The managed windows: 25 rows that outlive their windows, through which the modules open, toggle, scale
// and place their windows, with their saved state in the client-state file. Every operation takes a row
// index; one above 24 does nothing and answers the stated "not found" value.
constexpr int MAX_MANAGED_WINDOWS = 25;
enum managed_window_index : int {
    MW_TRADE = 0, MW_INVENT, MW_BAGS, MW_SPELL, MW_STORAGE, MW_MANU, MW_EMOTEWIN, MW_QUEST, MW_INFO, MW_BUDDY,
    MW_STATS, MW_HELP, MW_RANGE, MW_INVASION, MW_ACHIEVEMENTS, MW_DIALOGUE, MW_QUICKBAR, MW_QUICKSPELLS, MW_OPTS,
    MW_MINIMAP, MW_ASTRO, MW_MAP, MW_CONSOLE, MW_CHAT, MW_CHANCOLS, MW_MAX
};
static_assert(MW_MAX == MAX_MANAGED_WINDOWS);

struct managed_window {
    int id;                   // the window while it exists, else -1 (kept by the window's owner)
    int pos_x, pos_y;         // where the window is created; -1 none
    int def_pos;              // 0 none; 1 .. 9 a 3 x 3 grid of the screen in reading order
    int use_def_pos;          // follows its default position: put there when made, resized or rescaled
    int proportional;         // moves with the screen size
    float pos_ratio_x, pos_ratio_y;   // a proportional move still to apply, 1.0 when none
    int on_top_responsive;    // a child of the game's root window while windows_on_top is off
    const char *name;         // names the row's section of the client state
    int hideable;             // hidden by the hide-all-windows action
    int was_open;             // shown when that action hid it
    int autoscale;            // 0 never, 1 when needed, 2 a fit is due
    float scale;              // the window's own scale factor; the window's custom_scale points here
    const key_def *keydef;    // the key binding that toggles the window, or null
    // The owner's functions, installed by the client's top at start-up (the owners sit above the toolkit).
    void (*display)();        // opens the window, making it on first use
    void (*toggle)();         // instead of toggle_window on id
    int (*showable)();        // instead of the window's own state
    void (*fit_to_screen)();  // instead of the toolkit's fit when an autoscale is due
};
extern managed_window managed_windows[MAX_MANAGED_WINDOWS];

const char *get_dict_name_WM(int index, char *buffer, int size);
int get_by_name_MW(const char *name);   // exact names; 25 for none
void set_pos_MW(int index, int x, int y);
int get_pos_x_MW(int index);
int get_pos_y_MW(int index);
void set_save_pos_MW(int index, int *x, int *y);
void set_cfg_fallback_state();
void get_json_window_state_MW(int index);
void set_json_window_state_MW(int index);
void get_json_windows_state();
void set_json_windows_state();
int get_id_MW(int index);
void set_id_MW(int index, int win_id);
void check_proportional_move(int index);
int on_top_responsive_MW(int index);
int not_on_top_now(int index);
void set_was_open_MW(int index);
void clear_was_open_MW(int index);
int was_open_MW(int index);
void set_hideable_MW(int index);
void clear_hideable_MW(int index);
int is_hideable_MW(int index);
void call_display_MW(int index);
void toggle_window_MW(int index);
int get_window_showable_MW(int index);
int match_keydef_MW(int index, uint32_t key_code, uint16_t key_mod);   // key_mod as the event gives it
float *get_scale_WM(int index);
int *get_scale_flag_MW();
void move_windows_proportionally(float x_factor, float y_factor);
// The windows move with the window's proportional resizes (render/gl_init.h); once per process.
void init_proportional_moves();
void set_window_custom_scale(int win_id, int index);
void update_windows_custom_scale(float *changed_scale);
int calc_windows_autoscale(window_info *win, float *custom_scale);
// One step (0.01) of a window's own scale up or down within 0.25..3, or back to its option's default or
// initial value (1 without an option); the windows of that scale follow and the option is left unsaved.
void step_win_scale_factor(int up, float *scale);
void reset_win_scale_factor(int use_default, float *scale);
void set_windows_autoscale_needed();
void check_for_windows_autoscale();
// What the window manager asks of the rows: the row of a window id (-1 for none), whether it follows its
// default position, forgetting that (a drag does), and moving it there.
int managed_window_of(int win_id);
int use_def_pos_MW(int index);
void clear_use_def_pos_MW(int index);
void move_to_default_pos(int index);
// The same when the row follows its default position: a list it carries beside it opened or changed.
void follow_default_pos(int index);
// Row `index`'s window opened again: one that opens beside another takes its place beside it again, and the
// windows beside it take theirs, each while it follows its default position.
void managed_window_opened(int index);

// Option variables registered by the option table.
extern int windows_on_top;
extern int opaque_window_backgrounds;
extern int show_help_text;
extern int use_alpha_border;
extern int enable_windows_autoscale;
extern int disable_window_scaling_controls;
