// sky/weather.h: weather areas, rain, snow, fog and lightning.
#pragma once

extern int lightning_falling;
extern float lightning_position[4];
extern float lightning_ambient_color[4];

void weather_init();
void weather_update();          // every drawn frame
void weather_sound_control();   // every pass of the main loop
float weather_get_intensity();
void weather_clear();   // on a map switch

// Option variables registered by options/qdconfig.
extern int use_fog;
extern int show_weather;
