#include "render/render_hooks.h"

namespace {

const float no_colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};

int zero() { return 0; }
float no_float() { return 0.0f; }
const float *no_values() { return no_colour; }
void nothing() {}
float flat_ground(float, float) { return 0.0f; }
int nowhere(int, int) { return 0; }
void nothing_under_mouse(int, int) {}
bool no_camera_view(camera_actor_view *) { return false; }
uint16_t cluster_zero() { return 0; }
bool no_head(float *) { return false; }
bool no_part_names(const enhanced_actor *, const char **) { return false; }
int not_sent(const unsigned char *, int) { return 0; }
void no_light(GLenum) {}
void no_windows_moved(float, float) {}

} // namespace

render_hook_table render_hooks = {
    .map_tiles_x = zero,
    .map_tiles_y = zero,
    .water_tiles_extension = no_float,
    .is_dungeon = zero,
    .map_ambient = no_values,
    .tile_height = flat_ground,
    .tile_walkable = nowhere,
    .time_frozen = zero,
    .sky_update_delay = zero,
    .update_sky_positions = nothing,
    .update_sky_colours = nothing,
    .sky_ambient_colour = no_values,
    .sky_diffuse_colour = no_values,
    .weather_intensity = no_float,
    .lightning_falling = zero,
    .lightning_position = no_values,
    .lightning_ambient_colour = no_values,
    .fog_on = zero,
    .far_reflection_plane = no_float,
    .disable_water_ripples = nothing,
    .mark_under_mouse = nothing_under_mouse,
    .own_actor_camera_view = no_camera_view,
    .own_actor_cluster = cluster_zero,
    .own_actor_head_position = no_head,
    .actor_part_names = no_part_names,
    .send_to_server = not_sent,
    .flush_to_server = zero,
    .add_effect_light = no_light,
    .game_window_has_mouse = zero,
    .scene_window_shown = zero,
    .move_windows_proportionally = no_windows_moved,
    .highdpi_scale_changed = nothing,
};
