#include "sky/skybox.h"

// TODO(sky): sky definitions, colours by light level and drawing.

float skybox_fog_color[3] = {};
// TODO(sky): the colours of the light level; until then a plain daylight, so the world can be seen.
float skybox_light_ambient_color[4] = {0.8f, 0.8f, 0.8f, 1.0f};
float skybox_light_diffuse_color[4] = {0.8f, 0.8f, 0.75f, 1.0f};
double skybox_time_d = 0.0;

void skybox_init_gl() {}
void free_skybox() {}
void skybox_update_colors() {}
void skybox_update_positions() {}
void draw_sky_background() {}
void skybox_set_type(int) {}
void skybox_init_defs(const char *) {}

// TODO(sky): the fast timer moves the clouds.
float texture_scale = 12.0f;
float clouds_movement_u = 0.0f;
float clouds_movement_v = 0.0f;

// Option variables; registration sets them to their defaults again.
int skybox_show_sky = 1;
int skybox_show_clouds = 1;
int skybox_show_sun = 1;
int skybox_show_moons = 1;
int skybox_show_stars = 1;
