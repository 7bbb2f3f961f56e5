#include "render/render_hooks.h"

namespace {

int zero() { return 0; }
void nothing() {}
float flat_ground(float, float) { return 0.0f; }
int nowhere(int, int) { return 0; }
void nothing_under_mouse(int, int) {}
bool no_part_names(const enhanced_actor *, const char **) { return false; }
void no_light(GLenum) {}
void no_windows_moved(float, float) {}

} // namespace

render_hook_table render_hooks = {
    .tile_height = flat_ground,
    .tile_walkable = nowhere,
    .disable_water_ripples = nothing,
    .mark_under_mouse = nothing_under_mouse,
    .actor_part_names = no_part_names,
    .add_effect_light = no_light,
    .scene_window_shown = zero,
    .move_windows_proportionally = no_windows_moved,
    .highdpi_scale_changed = nothing,
};
