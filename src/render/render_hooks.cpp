/*
 * Holds the hook table, pointing at an empty function instead of null.
 */
#include "render/render_hooks.h"

namespace {

void nothing_under_mouse(int, int) {}

} // namespace

render_hook_table render_hooks = {
    .mark_under_mouse = nothing_under_mouse,
};
