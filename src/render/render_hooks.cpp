#include "render/render_hooks.h"

namespace {

float flat_ground(float, float) { return 0.0f; }
int nowhere(int, int) { return 0; }
void nothing_under_mouse(int, int) {}

} // namespace

render_hook_table render_hooks = {
    .tile_height = flat_ground,
    .tile_walkable = nowhere,
    .mark_under_mouse = nothing_under_mouse,
};
