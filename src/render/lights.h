// render/lights.h: the local point lights, the sun, the dungeon light and the day-night tables that follow
// the game clock (sun directions, sky-dome positions, light level and sky colours).
#pragma once
#include "core/signal.h"

#include <cstdint>

struct local_light {
    float pos_x, pos_y, pos_z;
    float r, g, b;       // colour already multiplied by the intensity
    uint16_t cluster;
};

inline constexpr int MAX_LIGHTS = 1000;
inline constexpr int MAX_ENABLED_LOCAL_LIGHTS = 4;   // GL_LIGHT0 .. GL_LIGHT3
inline constexpr int MAX_EC_LIGHTS = 8;
inline constexpr int GAME_MINUTES_PER_DAY = 360;
inline constexpr int LIGHT_LEVELS = 120;

extern local_light *lights_list[MAX_LIGHTS];   // null for a free slot
extern int num_lights;                         // one more than the highest slot used since the map loaded
extern int show_lights;                        // local lights to enable this frame minus one, -1 for none
extern int max_enabled;
extern int enabled_local_lights[MAX_ENABLED_LOCAL_LIGHTS];
extern int nr_enabled_local_lights;
extern const float local_light_linear_attenuation;

struct ec_light {
    float pos_x, pos_y, pos_z;
    float r, g, b;
    float attenuation;
};
extern ec_light ec_lights[MAX_EC_LIGHTS];
extern int nr_enabled_ec_lights;

extern float sun_position[4];
extern float global_light_position[4];
extern float ambient_light[4];
extern float diffuse_light[4];
extern float skybox_sun_position[4];

extern float sun_pos[GAME_MINUTES_PER_DAY][4];   // by (minute - 30) mod 360
extern float sun_show[181][4];                   // by minute - 30 during the day

extern int game_minute;   // 0..359
extern int game_second;   // 0..59
extern int is_day;
extern uint8_t light_level;   // 0..119, selects the sky colours

extern float sky_lights_c1[LIGHT_LEVELS][4];
extern float sky_lights_c2[LIGHT_LEVELS][4];
extern float sky_lights_c3[LIGHT_LEVELS][4];
extern float sky_lights_c4[LIGHT_LEVELS][4];

void init_lights();
// The slot of the new light, or MAX_LIGHTS when every slot is taken.
int add_light(float x, float y, float z, float r, float g, float b, float intensity, int dynamic);
void destroy_light(int slot);
void cleanup_lights();
void update_scene_lights();
void draw_lights();
void disable_local_lights();
void draw_global_light();
void draw_dungeon_light();
void set_global_light_position(const float position[4]);
void reset_material();
void build_sun_pos_table();
void build_global_light_table();
void new_minute();   // from the server's minute message and after a map loads
void new_second();   // once per game second from the main loop

// What the day's steps read. They live here, with their lowest reader; the map loader writes dungeon, the
// options and the console the others.
extern uint8_t dungeon;            // 1 while the loaded map is a dungeon: no sun, no day
extern uint8_t freeze_time;        // the sky's clock is held: the game clock is not followed
extern int skybox_update_delay;    // game seconds between the sun's and sky's steps, 0 for every second

// The sky follows the sun: `sun_moved` after new_minute and after a second's step of new_second, when the
// sky's positions (and colours, with a delay) follow; `second_between_sky_steps` on a game second that
// skybox_update_delay skips, when only the weather may change the sky's colours. The sky subscribes.
extern quenvar_dovri::event_signal<> sun_moved;
extern quenvar_dovri::event_signal<> second_between_sky_steps;
void add_eye_candy_light(const float position[3], const float colour[3], float attenuation);

// The light level of a game minute, and whether the minute is day on a map with a sky.
uint8_t light_level_of_minute(int minute);
bool minute_is_day(int minute);
// The reach of a local light of that (already multiplied) colour: half the side of its box.
float local_light_reach(float r, float g, float b);
