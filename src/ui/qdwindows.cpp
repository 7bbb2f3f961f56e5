#include "ui/qdwindows.h"

#include "core/asc.h"
#include "options/json_io.h"
#include "render/gl_init.h"

#include <cstdio>

// TODO(ui): the window table, routing and drawing. Until then no window exists, so every offer of
// input is declined and every managed window only keeps the position and the proportional factors it was
// given, and hands them back unchanged at the next save; so does the saved screen size, since nothing
// moves the windows proportionally yet.

namespace {

const char *const managed_window_names[MAX_MANAGED_WINDOWS] = {
    "trade", "invent", "bags", "spell", "storage", "manu", "emotewin", "quest", "info", "buddy",
    "stats", "help", "range", "invasion", "achievements", "dialogue", "quickbar", "quickspells",
    "opts", "minimap", "astro", "map", "console", "chat", "chancols"};

struct managed_window {
    int id = -1;
    int pos_x = 0;
    int pos_y = 0;
    float pos_ratio_x = 1.0f;
    float pos_ratio_y = 1.0f;
    bool use_default_pos = true;   // no saved position: the window opens at its default place
    float scale = 1.0f;
};

managed_window managed[MAX_MANAGED_WINDOWS];
int scale_controls_disabled = 0;

// The screen size that the saved positions belong to, as the client state gave it (0: none given).
int saved_screen_width = 0, saved_screen_height = 0;
const char *const screen_section = "MW_windows_state";

bool valid_managed(int index) { return index >= 0 && index < MAX_MANAGED_WINDOWS; }

} // namespace

int click_in_windows(int, int, uint32_t) { return -1; }
void drag_in_windows(int, int, uint32_t, int, int) {}
int drag_windows(int, int, int, int) { return -1; }
void end_drag_windows() {}
int keypress_in_windows(int, int, uint32_t, uint32_t, uint16_t) { return -1; }

int get_show_window(int) { return 0; }
void show_window(int) {}
void hide_window(int) {}
void select_window(int) {}
void destroy_window(int) {}
int create_window(const char *, int, uint32_t, int, int, int, int, uint32_t) { return -1; }
int init_window(int, int, uint32_t, int, int, int, int) { return -1; }
int move_window(int, int, uint32_t, int, int) { return -1; }
int set_window_handler(int, int, int (*)()) { return 0; }
int set_window_color(int, uint32_t, float, float, float, float) { return 0; }
int set_window_scroll_len(int, int) { return 0; }
int set_window_scroll_inc(int, int) { return 0; }
int set_window_font_category(int, int) { return 0; }
int get_window_content_width(int) { return 0; }
void display_windows(int) {}

const char *get_dict_name_WM(int index, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return buffer;
    if (valid_managed(index))
        safe_snprintf(buffer, static_cast<size_t>(size), "%s_window", managed_window_names[index]);
    else
        safe_strncpy(buffer, "unknown_window", static_cast<size_t>(size));
    return buffer;
}

void set_pos_MW(int index, int x, int y)
{
    if (!valid_managed(index))
        return;
    managed[index].pos_x = x;
    managed[index].pos_y = y;
    // (-1, -1) is how the client state names the default place.
    managed[index].use_default_pos = x == -1 && y == -1;
}

int get_pos_x_MW(int index) { return valid_managed(index) ? managed[index].pos_x : 0; }
int get_pos_y_MW(int index) { return valid_managed(index) ? managed[index].pos_y : 0; }

void set_save_pos_MW(int index, int *x, int *y)
{
    if (!valid_managed(index) || x == nullptr || y == nullptr)
        return;
    *x = managed[index].pos_x;
    *y = managed[index].pos_y;
}

void set_cfg_fallback_state()
{
    for (managed_window &w : managed)
        w.use_default_pos = false;
}

void get_json_window_state_MW(int index)
{
    if (!valid_managed(index))
        return;
    managed_window &w = managed[index];
    char section[80];
    get_dict_name_WM(index, section, sizeof(section));
    const int x = json_cstate_get_int(section, "pos_x", w.use_default_pos ? -1 : w.pos_x);
    const int y = json_cstate_get_int(section, "pos_y", w.use_default_pos ? -1 : w.pos_y);
    w.pos_ratio_x = json_cstate_get_float(section, "pos_ratio_x", 1.0f);
    w.pos_ratio_y = json_cstate_get_float(section, "pos_ratio_y", 1.0f);
    if (x == -1 && y == -1)
        return;
    w.use_default_pos = false;
    w.pos_x = x;
    w.pos_y = y;
}

void set_json_window_state_MW(int index)
{
    if (!valid_managed(index))
        return;
    const managed_window &w = managed[index];
    char section[80];
    get_dict_name_WM(index, section, sizeof(section));
    if (w.use_default_pos) {
        for (const char *key : {"pos_x", "pos_y", "pos_ratio_x", "pos_ratio_y"})
            json_cstate_delete_var(section, key);
        return;
    }
    int x = 0, y = 0;
    set_save_pos_MW(index, &x, &y);
    json_cstate_set_int(section, "pos_x", x);
    json_cstate_set_int(section, "pos_y", y);
    json_cstate_set_float(section, "pos_ratio_x", w.pos_ratio_x);
    json_cstate_set_float(section, "pos_ratio_y", w.pos_ratio_y);
}

void get_json_windows_state()
{
    saved_screen_width = json_cstate_get_int(screen_section, "last_width", 0);
    saved_screen_height = json_cstate_get_int(screen_section, "last_height", 0);
    // TODO(ui): move every managed window by the current size divided by the saved one.
}

void set_json_windows_state()
{
    // The positions were not moved to the current size, so they still belong to the size read.
    const bool have_saved = saved_screen_width > 0 && saved_screen_height > 0;
    json_cstate_set_int(screen_section, "last_width", have_saved ? saved_screen_width : window_width);
    json_cstate_set_int(screen_section, "last_height", have_saved ? saved_screen_height : window_height);
}

int get_id_MW(int index) { return valid_managed(index) ? managed[index].id : -1; }

void set_id_MW(int index, int win_id)
{
    if (valid_managed(index))
        managed[index].id = win_id;
}

void check_proportional_move(int) {}
int on_top_responsive_MW(int) { return 0; }
int not_on_top_now(int) { return 0; }
float *get_scale_WM(int index) { return valid_managed(index) ? &managed[index].scale : nullptr; }
int *get_scale_flag_MW() { return &scale_controls_disabled; }
void move_windows_proportionally(float, float) {}

void update_window_scale(window_info *, float) {}
void update_windows_custom_scale(float *) {}
void update_windows_scale(float) {}
int calc_windows_autoscale(window_info *, float *) { return 0; }
void set_windows_autoscale_needed() {}
void check_for_windows_autoscale() {}
void change_windows_font(int) {}

// Option variables; registration sets them to their defaults again.
int windows_on_top = 0;
int opaque_window_backgrounds = 0;
int show_help_text = 1;
int use_alpha_border = 1;
int enable_windows_autoscale = 0;
