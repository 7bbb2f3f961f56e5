// ui/qdwindows.h: the window manager: the window table, input routing to windows, the managed windows
// with saved positions, and window scaling.
#pragma once
#include <cstdint>

struct window_info;   // one window's record; owned by the window manager

// Handler slots used outside the toolkit.
enum window_handler_type : int {
    ELW_HANDLER_DISPLAY = 1,
    ELW_HANDLER_SHOW = 9,
    ELW_HANDLER_UI_SCALE = 14,
    ELW_HANDLER_FONT_CHANGE = 15,
};

constexpr int MAX_MANAGED_WINDOWS = 25;

// Mouse and key routing, called by event dispatch.
int click_in_windows(int mx, int my, uint32_t flags);
void drag_in_windows(int mx, int my, uint32_t flags, int dx, int dy);
int drag_windows(int mx, int my, int dx, int dy);   // >= 0 while a window is moved or resized
void end_drag_windows();
int keypress_in_windows(int x, int y, uint32_t key_code, uint32_t character, uint16_t modifiers);  // window or -1

// Window table.
int get_show_window(int win_id);   // 1 when the window exists and is shown
void show_window(int win_id);
void hide_window(int win_id);
void select_window(int win_id);
void destroy_window(int win_id);
int create_window(const char *name, int parent, uint32_t position_kind, int x, int y, int width, int height,
                  uint32_t flags);
int init_window(int win_id, int parent, uint32_t position_kind, int x, int y, int width, int height);
int move_window(int win_id, int parent, uint32_t position_kind, int x, int y);
int set_window_handler(int win_id, int handler_kind, int (*handler)());
int set_window_color(int win_id, uint32_t which, float r, float g, float b, float a);
int set_window_scroll_len(int win_id, int length);
int set_window_scroll_inc(int win_id, int step);
int set_window_font_category(int win_id, int category);
int get_window_content_width(int win_id);
void display_windows(int draw_everything);

// Managed windows 0..24.
const char *get_dict_name_WM(int index, char *buffer, int size);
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
float *get_scale_WM(int index);
int *get_scale_flag_MW();
void move_windows_proportionally(float x_factor, float y_factor);

// Scaling.
void update_window_scale(window_info *win, float scale_factor);
void update_windows_custom_scale(float *changed_scale);
void update_windows_scale(float scale_factor);
int calc_windows_autoscale(window_info *win, float *custom_scale);
void set_windows_autoscale_needed();
void check_for_windows_autoscale();
void change_windows_font(int category);

// Option variables registered by options/qdconfig.
extern int windows_on_top;
extern int opaque_window_backgrounds;
extern int show_help_text;
extern int use_alpha_border;
extern int enable_windows_autoscale;
