#include "sky/weather.h"

#include <GL/gl.h>
#include <strings.h>

// TODO(sky): weather areas, precipitation, fog, lightning and their sounds (the rain and thunder through
// add_server_sound, the rain's share handed to set_sound_rain). Until then the weather is always clear.

int lightning_falling = 0;
float lightning_position[4] = {};
float lightning_ambient_color[4] = {};

void weather_init() {}
void weather_update() {}
void weather_sound_control() {}
float weather_get_intensity() { return 0.0f; }
float weather_get_density() { return 0.0f; }
void weather_clear() {}
// The 2D pass turns fog back on for the next frame; without the sky's fog values GL's own would hide the
// ground.
void weather_render_fog() { glDisable(GL_FOG); }

int get_weather_type_from_string(const char *word)
{
    static constexpr const char *kinds[] = {"rain", "snow", "hail", "sand", "dust", "lava"};
    if (word == nullptr)
        return 0;
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(word, kinds[i]) == 0)
            return i + 1;
    return 0;
}

// Option variables; registration sets them to their defaults again.
int use_fog = 1;
int show_weather = 1;

void weather_set_area(int, float, float, float, int, float, int) {}
int get_weather_type_for_map() { return 1; }   // rain
void weather_add_lightning(int, float, float) {}
