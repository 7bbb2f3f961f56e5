// sky/lightning.h: lightning strikes with their flash and bolt, the thunder that follows them and the rain
// sound.
#pragma once
#include <cstdint>

#include "render/textures.h"

constexpr int MAX_LIGHTNING_DEFS = 20;
constexpr int MAX_THUNDERS = 20;

struct lightning_def {
    texture_handle texture;
    float x1, y1, x2, y2;   // the bolt in its texture, y from the ground end to the sky end
};

struct thunder {
    int sound;   // 0 to 4
    float x, y;
    uint32_t time;
};

extern lightning_def lightnings_defs[MAX_LIGHTNING_DEFS];
extern int lightnings_defs_count;
extern int lightning_falling;
extern int lightning_type;
extern uint32_t lightning_stop;
extern float lightning_position[4];
extern float lightning_sky_position[3];
extern const float lightning_color[4];
extern const float lightning_ambient_color[4];
extern thunder thunders[MAX_THUNDERS];
extern int thunders_count;
extern unsigned int rain_sound;

void weather_add_lightning(int sound, float x, float y);
void weather_init_lightning_light();
void weather_render_lightning();
float weather_get_lightning_intensity(float x, float y);
