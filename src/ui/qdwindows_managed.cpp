// The managed windows: 25 rows that outlive their windows, with saved positions and scales.
// TODO(ui): default positions, proportional moves, the saved state in the client-state file and
// automatic scaling; until then a row keeps its window id, the position it was given and its own scale,
// no row follows a default position, and the saved state is neither read nor written.
#include "ui/qdwindows.h"

#include "core/asc.h"
#include "options/qdconfig.h"

namespace {

const char *const managed_window_names[MAX_MANAGED_WINDOWS] = {
    "trade", "invent", "bags", "spell", "storage", "manu", "emotewin", "quest", "info", "buddy",
    "stats", "help", "range", "invasion", "achievements", "dialogue", "quickbar", "quickspells",
    "opts", "minimap", "astro", "map", "console", "chat", "chancols"};

struct managed_window {
    int id = -1;
    int pos_x = 0;
    int pos_y = 0;
    float scale = 1.0f;
};

managed_window managed[MAX_MANAGED_WINDOWS];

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

void set_cfg_fallback_state() {}
void get_json_window_state_MW(int) {}
void set_json_window_state_MW(int) {}
void get_json_windows_state() {}
void set_json_windows_state() {}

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
