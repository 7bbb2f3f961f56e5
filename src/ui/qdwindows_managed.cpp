// The managed windows: 25 rows that outlive their windows, with saved positions and scales.
// TODO(ui): default positions, proportional moves and automatic scaling; until then a row keeps its
// window id, the position and proportional factors it was given and its own scale, no row follows a
// default position, and the saved state is handed back unchanged at the next save; so is the saved screen
// size, since nothing moves the windows proportionally yet.
#include "ui/qdwindows.h"

#include "core/asc.h"
#include "options/json_io.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"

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

// The screen size that the saved positions belong to, as the client state gave it (0: none given).
int saved_screen_width = 0, saved_screen_height = 0;
const char *const screen_section = "MW_windows_state";

bool valid_managed(int index) { return index >= 0 && index < MAX_MANAGED_WINDOWS; }

} // namespace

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
    const window_info *win = managed[index].id >= 0 ? window_from_id(managed[index].id) : nullptr;
    *x = win != nullptr ? win->cur_x : managed[index].pos_x;
    *y = win != nullptr ? win->cur_y : managed[index].pos_y;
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
int *get_scale_flag_MW() { return &disable_window_scaling_controls; }
void move_windows_proportionally(float, float) {}

void set_window_custom_scale(int win_id, int index)
{
    window_info *win = window_from_id(win_id);
    if (win == nullptr || !valid_managed(index))
        return;
    win->custom_scale = &managed[index].scale;
    update_window_scale(win, get_global_scale());
    if (win->ui_scale_handler != nullptr)
        win->ui_scale_handler(win);
}

void update_windows_custom_scale(float *changed_scale)
{
    if (changed_scale == nullptr)
        return;
    for (int i = 0; i < windows_list.num_windows; ++i) {
        window_info *win = window_from_id(i);
        if (win != nullptr && win->custom_scale == changed_scale)
            update_window_scale(win, get_global_scale());
    }
    for (int i = 0; i < windows_list.num_windows; ++i) {
        window_info *win = window_from_id(i);
        if (win == nullptr)
            continue;
        if (win->custom_scale == changed_scale && win->ui_scale_handler != nullptr)
            win->ui_scale_handler(win);
        const int row = managed_window_of(i);
        if (row >= 0 && use_def_pos_MW(row))
            move_to_default_pos(row);
    }
}

int calc_windows_autoscale(window_info *, float *) { return 0; }
void set_windows_autoscale_needed() {}
void check_for_windows_autoscale() {}

int managed_window_of(int win_id)
{
    if (win_id < 0)
        return -1;
    for (int index = 0; index < MAX_MANAGED_WINDOWS; ++index)
        if (managed[index].id == win_id)
            return index;
    return -1;
}

int use_def_pos_MW(int) { return 0; }
void clear_use_def_pos_MW(int) {}
void move_to_default_pos(int) {}
