// sky/weather.h: weather areas, rain, snow, fog and lightning.
#pragma once
#include <cstdint>
#include <libxml/tree.h>

#include "render/textures.h"
#include "sky/lightning.h"

enum weather_type : int {
    WEATHER_NONE = 0,
    WEATHER_RAIN = 1,
    WEATHER_SNOW = 2,
    WEATHER_HAIL = 3,
    WEATHER_SAND = 4,
    WEATHER_DUST = 5,
    WEATHER_LAVA = 6,
};
constexpr int MAX_WEATHER_TYPES = 10;
constexpr int MAX_WEATHER_AREAS = 10;
constexpr int MAX_WEATHER_DROPS = 10000;

struct weather_area {
    float x, y;
    float radius;   // covers the points strictly closer than this
    int kind;       // 0: a free area
    float intensity;
    float intensity_step;   // per millisecond while fading
    int fade_left;          // milliseconds
};

struct weather_def {
    int sprites;   // drawn as sprites rather than lines
    float density;
    float color[4];
    float size;    // line width or sprite half-size
    float speed;   // units per second
    float wind_effect;
    texture_handle texture;
};

struct weather_drop {
    float pos[3];
    float tail[3];
};

extern weather_area weather_areas[MAX_WEATHER_AREAS];
extern weather_def weather_defs[MAX_WEATHER_TYPES];
extern float weather_ratios[MAX_WEATHER_TYPES];
extern int weather_drops_count[MAX_WEATHER_TYPES];
extern weather_drop weather_drops[MAX_WEATHER_TYPES][MAX_WEATHER_DROPS];
extern float current_weather_density;
extern float weather_color[4];
extern int wind_direction;
extern int wind_speed;

int weather_init();   // 1 when ./weather.xml was read without an error
int weather_read_defs(const char *path);
int weather_parse_defs(const xmlNode *node);
void weather_clear();   // on a map switch
// Takes each map's weather kind and starts it clear (world/map.h's map switch).
void init_map_weather();
void weather_update();          // every drawn frame
void weather_render();
void weather_render_fog();
void weather_sound_control();   // every pass of the main loop
void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int seconds);
float weather_get_density();
float weather_get_intensity();   // 1 - the share of clear weather
int weather_get_drops_count(int kind);
void weather_compute_ratios(float ratios[MAX_WEATHER_TYPES], float x, float y);
float weather_get_density_from_ratios(const float ratios[MAX_WEATHER_TYPES]);
void weather_get_color_from_ratios(float colour[4], const float ratios[MAX_WEATHER_TYPES]);
// The drops of one kind around (x0, y0, z0), dt milliseconds on.
void update_weather_type(int kind, float x0, float y0, float z0, uint32_t dt);

int get_weather_type_for_map();   // the current map's kind, rain when it gives none


// The current map's weather kind from its continent entry (0 none), -1 without a map; set by the map loader.
extern int weather_map_kind;

// Option variables registered by options/qdconfig.
extern int use_fog;
extern int show_weather;
