// sky/skybox.h: the sky, its colours and the fog colour.
#pragma once
#include "render/lights.h"   // freeze_time and skybox_update_delay, which the lights read first

#include <cstdint>

extern float skybox_fog_color[3];
extern float skybox_light_ambient_color[4];
extern float skybox_light_diffuse_color[4];
extern double skybox_time_d;   // the sky's time base in game hours, set from the game date

void skybox_init_gl();
void free_skybox();
void skybox_update_colors();
void skybox_update_positions();
void draw_sky_background();

// The sky kinds of skybox_set_type.
enum skybox_kind : int { SKY_NONE = 0, SKY_CLOUDY = 1, SKY_UNDERWORLD = 2 };
void skybox_set_type(int kind);
void skybox_init_defs(const char *map_file_name);   // the sky definitions of that map

// The cloud shadows on the ground: world units per cloud texture repeat, and the texture's drift.
extern float texture_scale;
extern float clouds_movement_u;
extern float clouds_movement_v;

// Option variables registered by options/qdconfig.
extern int skybox_show_sky;
extern int skybox_show_clouds;
extern int skybox_show_sun;
extern int skybox_show_moons;
extern int skybox_show_stars;
