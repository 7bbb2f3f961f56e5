// sky/weather.h: weather areas, rain, snow, fog and lightning.
#pragma once

extern int lightning_falling;
extern float lightning_position[4];
extern float lightning_ambient_color[4];

void weather_init();
void weather_update();          // every drawn frame
void weather_sound_control();   // every pass of the main loop
float weather_get_intensity();
float weather_get_density();   // the share of rain, 0 to 1
void weather_clear();   // on a map switch
// TODO(sky): the GL fog from the sky's colours and the weather; until the sky exists the world is drawn
// without fog.
void weather_render_fog();
// "rain", "snow", "hail", "sand", "dust" or "lava" (any case) as the weather kinds 1 to 6; 0 for others.
int get_weather_type_from_string(const char *word);

// Option variables registered by options/qdconfig.
extern int use_fog;
extern int show_weather;

// TODO(sky): the weather areas and lightning; until then the server's rain and thunder change nothing.
void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int change_duration);
int get_weather_type_for_map();
void weather_add_lightning(int type, float x, float y);
