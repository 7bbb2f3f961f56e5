// eye_candy/eye_candy_wrapper.h: the game's interface to the eye-candy engine.
#pragma once
#include <GL/gl.h>

extern int max_idle_cycles_per_second;
extern int light_columns_threshold;

void ec_init();
void ec_destroy_all_effects();
void ec_add_light(GLenum light);
void ec_draw();
void check_harvesting_effect();   // a half-second task

// Option variables registered by options/qdconfig.
extern int use_eye_candy;
extern float max_ec_framerate;
extern float min_ec_framerate;
extern int enable_blood;
extern int use_harvesting_eye_candy;
extern int use_lamp_halo;
extern int use_fancy_smoke;
