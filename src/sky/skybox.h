// sky/skybox.h: the sky's geometry and drawing, and the colours of sky, fog and sun light over the day.
#pragma once
#include <cstdint>
#include <vector>

#include "render/lights.h"   // freeze_time and skybox_update_delay, which the lights read first
#include "sky/skybox_defs.h"

// The colours the fog, the water, the frame's clear colour and the sun light read.
extern float skybox_fog_color[4];
extern float skybox_fog_density;
extern float skybox_light_ambient_color[4];
extern float skybox_light_diffuse_color[4];
extern float skybox_sky_color[4];   // drawn behind water where the sky is not mirrored
extern float sun_color[4];
extern float moon1_color[3];
extern float moon2_color[3];
extern float day_alpha;   // 0 by full day, up to 1 by full night, lowered by rain
extern double moon_spin;  // degrees
extern float moon1_direction[3];
extern float moon2_direction[3];
extern double skybox_time_d;   // the sky's time base in game hours, set from the game date

// A dome cut from a sphere: rings of `slices` vertices from the rim up, the top vertex last.
struct dome {
    int slices = 0;
    int stacks = 0;
    int vertices_count = 0;
    int faces_count = 0;
    std::vector<float> vertices;    // 3 per vertex
    std::vector<float> normals;     // 3 per vertex
    std::vector<float> colors;      // 4 per vertex
    std::vector<float> tex_coords;  // 2 per vertex
    std::vector<int> faces;         // 3 per triangle
    float radius = 0.0f;
    float sphere_radius = 0.0f;
    float opening_angle = 0.0f;
    float height = 0.0f;
    float texture_size = 0.0f;
    float tex_scale = 0.0f;
    float plane_distance = 0.0f;
};

struct sphere {
    int vertices_count = 0;
    int faces_count = 0;
    std::vector<float> vertices;    // a unit sphere, also its normals
    std::vector<float> tex_coords;
    std::vector<int> faces;
};

extern dome dome_sky;
extern dome dome_clouds;
extern sphere moon_mesh;
// One colour per cloud-dome vertex for the rain layer and the two detail layers.
extern std::vector<float> dome_clouds_colors_bis;
extern std::vector<float> dome_clouds_detail_colors;
extern std::vector<float> dome_clouds_detail_colors_bis;
extern std::vector<float> dome_clouds_tex_coords_bis;   // the rain layer's faster scroll

// Angles in degrees.
void create_dome(dome *d, int slices, int stacks, float radius, float opening_angle, float normal_angle,
                 float first_ring_angle, float texture_size);
void destroy_dome(dome *d);
void create_sphere(sphere *s, int slices, int stacks);
void destroy_sphere(sphere *s);

void skybox_init_gl();
void skybox_build_geometry();   // the domes and the moon mesh, without GL
void free_skybox();
void skybox_update_colors();
// The sky's colours are asked for again at the next frame: the server may move the sun far more often
// than the client draws, and each update walks every vertex of the domes.
void skybox_request_colors();
// Brings the colours up to date if they were asked for since the last update.
void skybox_update_requested_colors();
void skybox_update_positions();
// The sky follows the sun's steps (render/lights.h) from here on: subscribes once per process.
void init_skybox_timing();
// Takes the sky's kind from each map file read (world/map.h's map_file_read).
void init_map_sky();
// The cloudy sky's colours for a rain ratio and weather colour (skybox_update_colors passes the weather's).
void skybox_update_cloudy_colors(float rain, const float weather_colour[4]);
void draw_sky_background();

// The sky kinds of skybox_set_type.
enum skybox_kind : int { SKY_NONE = 0, SKY_CLOUDY = 1, SKY_UNDERWORLD = 2 };
void skybox_set_type(int kind);
int skybox_get_type();
void skybox_compute_z_position();
float skybox_get_z_position();
void skybox_display();
// The point of the sky dome above a ground offset (x, y) from the dome's centre.
void skybox_coords_from_ground_coords(float out[3], float x, float y);


// Option variables registered by options/qdconfig.
extern int skybox_show_sky;
extern int skybox_show_clouds;
extern int skybox_show_sun;
extern int skybox_show_moons;
extern int skybox_show_stars;
