// sky/skybox_defs.h: the sky's colour keys over the game day and the current map's sky properties, read
// from skybox/skybox_defs.xml.
#pragma once
#include <libxml/tree.h>

#include "render/textures.h"

constexpr int SKYBOX_MINUTES = 360;

// One colour per game minute; an entry whose alpha is below 0 is undefined (no key there).
using skybox_gradient = float[SKYBOX_MINUTES][4];

// The 24 colour keys, in the order their gradients are built.
struct skybox_gradient_set {
    skybox_gradient clouds, clouds_detail, clouds_sunny, clouds_detail_sunny, clouds_rainy, clouds_detail_rainy;
    skybox_gradient sky1, sky2, sky3, sky4, sky5;
    skybox_gradient sky1_sunny, sky2_sunny, sky3_sunny, sky4_sunny, sky5_sunny;
    skybox_gradient sun, fog, fog_sunny, fog_rainy;
    skybox_gradient light_ambient, light_diffuse, light_ambient_rainy, light_diffuse_rainy;
};
extern skybox_gradient_set skybox_gradients;

// The key of an element name (any case), or nullptr.
skybox_gradient *skybox_gradient_of_key(const char *name);

// The current map's sky properties; a sky without a properties section shows none of them.
extern int skybox_no_clouds;
extern int skybox_no_sun;
extern int skybox_no_moons;
extern int skybox_no_stars;
extern texture_handle skybox_clouds_tex;
extern texture_handle skybox_clouds_detail_tex;

// Resets and reads every definition for a map (nullptr: the last one), builds the gradients and
// recomputes the sky's colours once.
void skybox_init_defs(const char *map_file_name);
int skybox_read_defs(const char *path, const char *map_name);
int skybox_parse_defs(const xmlNode *node, const char *map_name);
int skybox_parse_properties(const xmlNode *node);
int skybox_parse_colors(const xmlNode *node, skybox_gradient &gradient);
int skybox_parse_color_properties(const xmlNode *node, skybox_gradient &gradient);
int skybox_build_gradients(skybox_gradient &gradient);
// The gradient at the current game time (minute and second), all four channels.
void skybox_get_current_color(float out[4], const skybox_gradient &gradient);
// The current colour moved towards the rainy fog colour by ratio.
void skybox_blend_current_colors(float out[4], const skybox_gradient &gradient, float ratio);
