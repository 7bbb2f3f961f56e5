// The colours of sky, clouds, sun, moons, fog and sun light from the day's gradients and the weather.
#include <algorithm>
#include <cmath>

#include "core/loop_state.h"
#include "render/camera.h"
#include "render/lights.h"
#include "sky/skybox.h"
#include "sky/weather.h"

// Works out the colours that the sky, clouds, sun, moons, fog and sun light take, and stores them
// in shared globals and the domes' per-vertex arrays. A request only raises a flag; the next
// skybox_update_requested_colors runs one full update, which branches on the sky kind. For a
// cloudy sky the gradients are blended by rain, then each dome vertex gets sun side, weather tint,
// lightning and moon glow in turn. The glow reads day_alpha, set earlier in the same update, and
// the moon directions last stored by skybox_update_positions.
float skybox_fog_color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float skybox_fog_density = 0.01f;
float skybox_light_ambient_color[4] = {};
float skybox_light_diffuse_color[4] = {};
float skybox_sky_color[4] = {};
float sun_color[4] = {};
float moon1_color[3] = {};
float moon2_color[3] = {};
float day_alpha = 0.0f;
double moon_spin = 0.0;
float moon1_direction[3] = {};
float moon2_direction[3] = {};
double skybox_time_d = 0.0;

namespace {

// Cosine thresholds: with unit vectors, 0.92 limits the first moon's glow to about 23 degrees
// around it and 0.98 the second's to about 11. The negative sun biases reach past a right angle,
// to about 107 degrees.
constexpr float skybox_moonlight1_bias = 0.92f;
constexpr float skybox_moonlight2_bias = 0.98f;
constexpr float skybox_sunny_clouds_bias = -0.3f;
constexpr float skybox_sunny_sky_bias = -0.3f;
constexpr double degrees = 0.017453292519943295;

struct colour3 {
    float c[3];
};

float dot3(const float *a, const float *b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Each channel is read before it is written, so out may be the same array as a or b. Pass 3
// channels for a colour3, which has no fourth float to write.
void mix(float out[4], const float a[4], const float b[4], float f, int channels = 4)
{
    for (int i = 0; i < channels; ++i)
        out[i] = a[i] * (1.0f - f) + b[i] * f;
}

void current_mix(float out[4], const skybox_gradient &fair, const skybox_gradient &rainy, float r)
{
    float a[4], b[4];
    skybox_get_current_color(a, fair);
    skybox_get_current_color(b, rainy);
    mix(out, a, b, r);
}

bool sun_side_shown()
{
    return skybox_show_sun && !skybox_no_sun;
}

bool moons_shown()
{
    return skybox_show_moons && !skybox_no_moons;
}

// What sun side, weather and lightning make of one vertex's base colour (no moon glow).
struct vertex_light {
    // The rain share, from 0 for dry to 1 for full rain.
    float rain;
    // Borrowed from the caller, so it must outlive this struct; three channels are read.
    const float *tint;
    // Must stay below 1, because lit_colour divides by 1 - bias.
    float bias;
};

colour3 lit_colour(const vertex_light &l, const float *normal, const float base[4], const float sunny[4],
                   const float ground[2])
{
    colour3 out{{base[0], base[1], base[2]}};
    const float d = dot3(normal, sun_position);
    if (sun_side_shown() && d > l.bias) {
        // Rescales so the sunny colour starts from nothing at the bias and is complete facing the
        // sun, leaving no visible edge. With bias -0.3, d = 0.35 gives 0.65 / 1.3 = 0.5.
        const float f = (d - l.bias) / (1.0f - l.bias);
        mix(out.c, base, sunny, f, 3);
    }
    // Rain fades the tint in: rain 0.5 with a tint channel of 0.6 multiplies by 0.5 + 0.3 = 0.8.
    for (int i = 0; i < 3; ++i)
        out.c[i] *= 1.0f - l.rain + l.rain * l.tint[i];
    // Comes after the tint so that rain does not darken the flash.
    if (lightning_falling) {
        const float k = weather_get_lightning_intensity(ground[0], ground[1]);
        mix(out.c, out.c, lightning_color, k, 3);
    }
    return out;
}

float glow(const float *normal, const float *moon, float bias, float factor)
{
    if (!moons_shown())
        return 0.0f;
    const float g = dot3(normal, moon);
    const float g2 = g > bias ? (g - bias) / (1.0f - bias) : 0.0f;
    // The sun term acts as the moon's phase: 0 when moon and sun share a direction, 1 when they
    // are opposite. At full night, an opposite moon with g2 = 0.5 and factor 0.3 gives 0.15; by
    // full day day_alpha makes it 0.
    return g2 * (1.0f - dot3(moon, sun_position)) / 2.0f * day_alpha * factor;
}

void add_glow(colour3 &c, const float *normal, float factor1, float factor2)
{
    const float w1 = glow(normal, moon1_direction, skybox_moonlight1_bias, factor1);
    const float w2 = glow(normal, moon2_direction, skybox_moonlight2_bias, factor2);
    for (int i = 0; i < 3; ++i)
        c.c[i] += moon1_color[i] * w1 + moon2_color[i] * w2;
}

// Leaves the array untouched if it has no room for this vertex's four floats.
void put(std::vector<float> &array, int vertex, const colour3 &c, float alpha)
{
    if (array.size() < static_cast<size_t>(vertex + 1) * 4)
        return;
    std::copy(c.c, c.c + 3, &array[vertex * 4]);
    array[vertex * 4 + 3] = alpha;
}

// The ground point under a cloud vertex, the clouds' scroll taken out.
void ground_under(float out[2], const dome &d, int vertex)
{
    // Relies on the top vertex being last. Scroll added equally to all texture coordinates cancels
    // in the subtraction: 1.25 - 1.0 and 1.35 - 1.1 both give 0.25, or 100 units at a tex_scale of
    // 400.
    const int top = d.vertices_count - 1;
    out[0] = (d.tex_coords[vertex * 2] - d.tex_coords[top * 2]) * d.tex_scale - camera_x;
    out[1] = (d.tex_coords[vertex * 2 + 1] - d.tex_coords[top * 2 + 1]) * d.tex_scale - camera_y;
}

void cloud_colours(const vertex_light &l, float r)
{
    const dome &d = dome_clouds;
    float base[4], sunny[4], detail[4], detail_sunny[4];
    current_mix(base, skybox_gradients.clouds, skybox_gradients.clouds_rainy, r);
    // Sunny and plain colours blend towards the same rainy gradient, so at full rain the sun side
    // no longer stands out.
    current_mix(sunny, skybox_gradients.clouds_sunny, skybox_gradients.clouds_rainy, r);
    current_mix(detail, skybox_gradients.clouds_detail, skybox_gradients.clouds_detail_rainy, r);
    current_mix(detail_sunny, skybox_gradients.clouds_detail_sunny, skybox_gradients.clouds_detail_rainy, r);
    for (int v = 0; v < d.vertices_count; ++v) {
        const float *n = &d.normals[v * 3];
        float ground[2];
        ground_under(ground, d, v);
        // The two lowest rings get alpha 0, so the clouds fade out towards the rim. With 32 slices
        // these are vertices 0 to 63.
        const bool low = v < 2 * d.slices;
        colour3 c = lit_colour(l, n, base, sunny, ground);
        // Stored before add_glow, so the rain layer carries no moon glow; its alpha is the rain
        // share, which hides it in dry weather.
        put(dome_clouds_colors_bis, v, c, low ? 0.0f : r);
        add_glow(c, n, 0.3f, 0.2f);
        put(dome_clouds.colors, v, c, low ? 0.0f : 1.0f);
        const colour3 dc = lit_colour(l, n, detail, detail_sunny, ground);
        put(dome_clouds_detail_colors, v, dc, low ? 0.0f : 1.0f);
        put(dome_clouds_detail_colors_bis, v, dc, low ? 0.0f : r);
    }
}

// Vertices are stored ring by ring from the rim, so division finds the ring; the lone top vertex
// counts as the start of a further one.
int ring_of(const dome &d, int vertex)
{
    return d.slices > 0 ? vertex / d.slices : 0;
}

void sky_colours(const vertex_light &l, float r)
{
    const skybox_gradient *rings[5] = {&skybox_gradients.sky1, &skybox_gradients.sky2, &skybox_gradients.sky3,
                                       &skybox_gradients.sky4, &skybox_gradients.sky5};
    const skybox_gradient *sunny_rings[5] = {&skybox_gradients.sky1_sunny, &skybox_gradients.sky2_sunny,
                                             &skybox_gradients.sky3_sunny, &skybox_gradients.sky4_sunny,
                                             &skybox_gradients.sky5_sunny};
    float base[5][4], sunny[5][4];
    for (int i = 0; i < 5; ++i) {
        skybox_blend_current_colors(base[i], *rings[i], r);
        skybox_blend_current_colors(sunny[i], *sunny_rings[i], r);
    }
    const dome &d = dome_sky;
    for (int v = 0; v < d.vertices_count; ++v) {
        // There are five ring gradients, so everything above the fifth ring, the top vertex
        // included, shares its colour.
        const int ring = std::min(ring_of(d, v), 4);
        const float *n = &d.normals[v * 3];
        float ground[2];
        ground_under(ground, d, v);
        colour3 c = lit_colour(l, n, base[ring], sunny[ring], ground);
        add_glow(c, n, 0.15f, 0.1f);
        put(dome_sky.colors, v, c, 1.0f);
    }
}

void fog_colour(float r, const float tint[4])
{
    float fog[4], plain[4];
    skybox_blend_current_colors(fog, skybox_gradients.fog, r);
    skybox_get_current_color(plain, skybox_gradients.fog);
    // The fog gradient's fourth channel holds density rather than alpha, which is why
    // skybox_fog_color gets a fixed 1 there.
    float density = fog[3];
    if (r > 0.0f) {
        for (int i = 0; i < 3; ++i)
            fog[i] *= 1.0f - r + r * tint[i];
        // Weights the blended density against the plain one: rain 0.25 with densities 0.04 and
        // 0.01 gives 0.01 + 0.0075 = 0.0175.
        density = r * fog[3] + (1.0f - r) * plain[3];
    }
    std::copy(fog, fog + 3, skybox_fog_color);
    skybox_fog_color[3] = 1.0f;
    skybox_fog_density = density;
}

void set_rgb255(float *out, int r, int g, int b)
{
    out[0] = static_cast<float>(r) / 255.0f;
    out[1] = static_cast<float>(g) / 255.0f;
    out[2] = static_cast<float>(b) / 255.0f;
}

// Fixed colours by ring, independent of time and weather. Only the sky dome, fog and
// skybox_sky_color are written; light, sun and moon colours keep their last values.
void underworld_colours()
{
    struct ring {
        int r, g, b;
        float a;
    };
    constexpr ring rings[] = {{230, 104, 11, 1.0f}, {230, 104, 11, 1.0f}, {201, 58, 13, 0.8f}, {83, 31, 23, 0.6f},
                              {33, 6, 16, 0.0f}};
    const dome &d = dome_sky;
    for (int v = 0; v < d.vertices_count && dome_sky.colors.size() >= static_cast<size_t>(v + 1) * 4; ++v) {
        const ring &c = rings[std::min(ring_of(d, v), 4)];
        set_rgb255(&dome_sky.colors[v * 4], c.r, c.g, c.b);
        dome_sky.colors[v * 4 + 3] = c.a;
    }
    skybox_fog_density = 0.01f;
    // The same colour as the uppermost ring, whose alpha is 0, so fog, backdrop and dome top
    // agree.
    set_rgb255(skybox_fog_color, 33, 6, 16);
    skybox_fog_color[3] = 1.0f;
    std::copy(skybox_fog_color, skybox_fog_color + 4, skybox_sky_color);
}

void no_sky_colours()
{
    skybox_fog_density = 0.01f;
    for (float *c : {skybox_fog_color, skybox_sky_color}) {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = 1.0f;
    }
}

} // namespace

void skybox_update_cloudy_colors(float r, const float tint[4])
{
    const int level = light_level;
    // Folds light_level, expected in 0 to 119, into a night measure: 0 and 119 give 0, 59 and 60
    // give 59. Level 89 gives 30, so day_alpha is about 0.51 when dry and half that at rain 0.5.
    const int night = level <= 59 ? level : 119 - level;
    day_alpha = static_cast<float>(night) / 59.0f * (1.0f - r);
    const float m1[3] = {0.9f, 0.9f, 0.9f}, m2[3] = {0.9f, 0.8f, 0.7f};
    // Reset to full strength on every update, since the scaling at the end works in place and
    // would otherwise build up.
    std::copy(m1, m1 + 3, moon1_color);
    std::copy(m2, m2 + 3, moon2_color);
    skybox_get_current_color(sun_color, skybox_gradients.sun);
    for (float &c : sun_color)
        c *= 1.0f - r;
    current_mix(skybox_light_ambient_color, skybox_gradients.light_ambient, skybox_gradients.light_ambient_rainy, r);
    current_mix(skybox_light_diffuse_color, skybox_gradients.light_diffuse, skybox_gradients.light_diffuse_rainy, r);
    fog_colour(r, tint);
    cloud_colours({r, tint, skybox_sunny_clouds_bias}, r);
    sky_colours({r, tint, skybox_sunny_sky_bias}, r);
    skybox_blend_current_colors(skybox_sky_color, skybox_gradients.sky5_sunny, r);
    // Must follow the dome passes: glow already includes day_alpha and needs the unscaled moon
    // colours. In dry weather the scale is 1 at full night and 0.5 by full day; full rain brings
    // it to 0.
    const float scale = 0.5f * (day_alpha + 1.0f) * (1.0f - r);
    for (int i = 0; i < 3; ++i) {
        moon1_color[i] *= scale;
        moon2_color[i] *= scale;
    }
}

namespace {
bool colors_requested = false;
} // namespace

void skybox_request_colors()
{
    colors_requested = true;
}

void skybox_update_requested_colors()
{
    if (colors_requested)
        skybox_update_colors();
}

void skybox_update_colors()
{
    // Cleared here rather than in skybox_update_requested_colors, so a direct call also settles a
    // pending request and the domes are not walked twice.
    colors_requested = false;
    switch (skybox_get_type()) {
    case SKY_CLOUDY:
        skybox_update_cloudy_colors(weather_get_density(), weather_color);
        break;
    case SKY_UNDERWORLD:
        underworld_colours();
        break;
    default:
        no_sky_colours();
        break;
    }
}

void skybox_update_positions()
{
    if (skybox_get_type() != SKY_CLOUDY)
        return;
    // One degree per hour. The modulus is 360 hours in milliseconds, so the wrap drops exactly one
    // full turn, and ten whole turns for the second moon's tenfold spin.
    moon_spin = static_cast<double>(cur_time % 1296000000u) / 3600000.0 + skybox_time_d;
    // One degree per game minute, turning backwards: minute 90 and second 30 give -90.5 degrees.
    const double a = -(game_minute + game_second / 60.0) * degrees;
    const double s = moon_spin * degrees;
    moon1_direction[0] = static_cast<float>(std::sin(s + a));
    moon1_direction[1] = 0.0f;
    moon1_direction[2] = static_cast<float>(std::cos(s + a));
    const double tilt = 20.0 * degrees;
    const double s10 = 10.0 * s;
    // The second moon's orbit is a circle tilted by 20 degrees, then turned by a about the y axis.
    // Both steps are rotations, so the direction keeps unit length, as the dot products in glow
    // expect.
    moon2_direction[0] = static_cast<float>(std::cos(a) * std::sin(s10) * std::cos(tilt) + std::sin(a) * std::cos(s10));
    moon2_direction[1] = static_cast<float>(std::sin(s10) * std::sin(tilt));
    moon2_direction[2] = static_cast<float>(-std::sin(a) * std::sin(s10) * std::cos(tilt) + std::cos(a) * std::cos(s10));
}
