// The sky's geometry and the colour rules that fill it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/lights.h"
#include "sky/skybox.h"
#include "sky/weather.h"

namespace {

// Gives all minutes of the day one colour, so the results do not depend on the clock. For the fog
// keys the alpha is the density.
void fill(skybox_gradient &g, float r, float gr, float b, float a = 1.0f)
{
    for (auto &c : g) {
        c[0] = r;
        c[1] = gr;
        c[2] = b;
        c[3] = a;
    }
}

// Every key one flat colour, each told apart; the sun shown and straight overhead.
class SkyColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first, because the colour update writes one colour per vertex into the domes
        // built here.
        skybox_build_geometry();
        fill(skybox_gradients.clouds, 0.1f, 0.1f, 0.1f);
        fill(skybox_gradients.clouds_sunny, 0.9f, 0.9f, 0.9f);
        fill(skybox_gradients.clouds_rainy, 0.5f, 0.4f, 0.3f);
        fill(skybox_gradients.clouds_detail, 0.2f, 0.2f, 0.2f);
        fill(skybox_gradients.clouds_detail_sunny, 0.8f, 0.8f, 0.8f);
        fill(skybox_gradients.clouds_detail_rainy, 0.3f, 0.3f, 0.3f);
        // The base sky is pure blue and the sunny sky pure red, so a vertex's red shows how far it
        // has moved to its sun side.
        for (skybox_gradient *g : {&skybox_gradients.sky1, &skybox_gradients.sky2, &skybox_gradients.sky3,
                                   &skybox_gradients.sky4, &skybox_gradients.sky5})
            fill(*g, 0.0f, 0.0f, 1.0f);
        for (skybox_gradient *g : {&skybox_gradients.sky1_sunny, &skybox_gradients.sky2_sunny, &skybox_gradients.sky3_sunny,
                                   &skybox_gradients.sky4_sunny, &skybox_gradients.sky5_sunny})
            fill(*g, 1.0f, 0.0f, 0.0f);
        // The top ring gets a red of its own, 0.7, to tell it from the rings below.
        fill(skybox_gradients.sky5_sunny, 0.7f, 0.0f, 0.0f);
        fill(skybox_gradients.sun, 1.0f, 0.9f, 0.8f);
        fill(skybox_gradients.fog, 0.6f, 0.6f, 0.6f, 0.02f);
        fill(skybox_gradients.fog_rainy, 0.4f, 0.5f, 0.6f, 0.08f);
        fill(skybox_gradients.light_ambient, 0.8f, 0.8f, 0.8f);
        fill(skybox_gradients.light_ambient_rainy, 0.4f, 0.4f, 0.4f);
        fill(skybox_gradients.light_diffuse, 0.7f, 0.7f, 0.7f);
        fill(skybox_gradients.light_diffuse_rainy, 0.2f, 0.2f, 0.2f);
        skybox_no_sun = skybox_no_moons = 0;
        skybox_show_sun = skybox_show_moons = 1;
        // Straight up is the direction the top of the dome faces, so the top gets the full sun
        // side.
        sun_position[0] = sun_position[1] = 0.0f;
        sun_position[2] = 1.0f;
        light_level = 0;
        lightning_falling = 0;
    }
    void TearDown() override
    {
        free_skybox();
        // The flags are global, so the sun and moons are hidden again for later tests.
        skybox_no_sun = skybox_no_moons = 1;
    }
    // Halves the rainy colours, so a result shows whether the tint was applied to it.
    const float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
};

TEST(SkyGeometry, DomesAndMoonHaveTheirCounts)
{
    dome d;
    create_dome(&d, 24, 12, 500.0f, 80.0f, 90.0f, 3.5f, 1.0f);
    // 24 slices and 12 stacks make 13 rings of 24 with the rim, plus the top: 312 + 1. The faces
    // are 12 bands of 48 triangles and a cap of 24: 576 + 24 = 600.
    EXPECT_EQ(d.vertices_count, 313);
    EXPECT_EQ(d.faces_count, 600);
    EXPECT_EQ(d.vertices.size(), 313u * 3);
    EXPECT_EQ(d.faces.size(), 600u * 3);
    // The rim of radius 500 lies 80 degrees from the zenith, so the sphere's radius is 500 / sin
    // 80 = 507.713, and the height is that radius times (1 - cos 80) = 419.550.
    EXPECT_NEAR(d.sphere_radius, 507.713f, 1e-3);
    EXPECT_NEAR(d.height, 419.550f, 1e-3);
    EXPECT_NEAR(d.plane_distance, 86.824f, 1e-3);
    EXPECT_FLOAT_EQ(d.tex_scale, 500.0f);
    for (int j = 0; j < 24; ++j)
        EXPECT_NEAR(d.vertices[j * 3 + 2], 0.0f, 1e-3) << "the rim lies at z = 0";
    // Ring 1 at 76.5 degrees, the highest ring at 6.375 degrees from the zenith.
    auto polar = [&](int ring) {
        // The sphere's centre lies below the rim by radius * cos 80, so adding that turns z into
        // the height above the centre, and the arc cosine gives the angle from the zenith.
        const float z = d.vertices[ring * 24 * 3 + 2] + d.sphere_radius * std::cos(80.0 * M_PI / 180.0);
        return std::acos(z / d.sphere_radius) * 180.0 / M_PI;
    };
    // The first ring is 3.5 degrees above the rim, 80 - 3.5 = 76.5. The rest is split into 12
    // equal steps of 6.375, which puts ring 12 one step from the top.
    EXPECT_NEAR(polar(1), 76.5, 1e-3);
    EXPECT_NEAR(polar(12), 6.375, 1e-3);
    EXPECT_FLOAT_EQ(d.vertices[312 * 3 + 2], d.height) << "the top vertex comes last";
    for (int index : d.faces)
        ASSERT_TRUE(index >= 0 && index < d.vertices_count);

    // The same dome is built again without being destroyed, so a build must replace the old
    // vertices and not add to them.
    create_dome(&d, 24, 12, 500.0f, 80.0f, 90.0f, 0.0f, 1.0f);
    EXPECT_EQ(d.vertices_count, 313) << "without a first ring angle the rings are spread evenly";

    sphere s;
    create_sphere(&s, 24, 12);
    // Unlike the dome's rings, those of the sphere have 25 vertices: 25 * 13 = 325. The faces are
    // 24 * 12 * 2 = 576.
    EXPECT_EQ(s.vertices_count, 325);
    EXPECT_EQ(s.faces_count, 576);
    EXPECT_EQ(s.faces.size(), 576u * 3);
    for (int index : s.faces)
        ASSERT_TRUE(index >= 0 && index < s.vertices_count);
    destroy_dome(&d);
    EXPECT_TRUE(d.vertices.empty());
}

TEST_F(SkyColours, DryWeatherLeavesTheRainyKeysAside)
{
    skybox_update_cloudy_colors(0.0f, tint);
    // The density comes from the alpha of the fog key, while the alpha of the fog colour itself is
    // set to 1.
    EXPECT_FLOAT_EQ(skybox_fog_density, 0.02f);
    EXPECT_FLOAT_EQ(skybox_fog_color[0], 0.6f);
    EXPECT_FLOAT_EQ(skybox_fog_color[3], 1.0f);
    EXPECT_FLOAT_EQ(sun_color[1], 0.9f);
    EXPECT_FLOAT_EQ(skybox_light_ambient_color[0], 0.8f);
    EXPECT_FLOAT_EQ(skybox_light_diffuse_color[0], 0.7f);
    EXPECT_FLOAT_EQ(skybox_sky_color[0], 0.7f);
    // The top is the last vertex. Colours take four floats per vertex, so red is at top * 4 and
    // alpha at top * 4 + 3.
    const int top = dome_sky.vertices_count - 1;
    EXPECT_FLOAT_EQ(dome_sky.colors[top * 4 + 0], 0.7f) << "the top faces the sun: all sun side (sky5_sunny)";
    EXPECT_FLOAT_EQ(dome_sky.colors[top * 4 + 2], 0.0f);
    EXPECT_FLOAT_EQ(dome_clouds.colors[top * 4 + 0], 0.9f);
    EXPECT_FLOAT_EQ(dome_clouds_colors_bis[top * 4 + 3], 0.0f) << "no rain layer without rain";
    EXPECT_FLOAT_EQ(dome_clouds.colors[top * 4 + 3], 1.0f);
    // Vertices are stored ring by ring from the rim up, so the first 2 * slices are the two lowest
    // rings.
    for (int v = 0; v < 2 * dome_clouds.slices; ++v)
        ASSERT_FLOAT_EQ(dome_clouds.colors[v * 4 + 3], 0.0f) << "the two lowest rings fade out";
}

TEST_F(SkyColours, FullRainTakesTheRainyFogTinted)
{
    skybox_update_cloudy_colors(1.0f, tint);
    EXPECT_FLOAT_EQ(sun_color[0], 0.0f) << "no sun in full rain";
    // The rainy fog colour is multiplied by the tint, 0.4 * 0.5 = 0.2, but the density and the
    // ambient light below are taken as they stand in their keys.
    EXPECT_FLOAT_EQ(skybox_fog_color[0], 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(skybox_fog_color[2], 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(skybox_fog_density, 0.08f);
    EXPECT_FLOAT_EQ(skybox_light_ambient_color[0], 0.4f);
    EXPECT_FLOAT_EQ(day_alpha, 0.0f);
    const int top = dome_sky.vertices_count - 1;
    // Green is checked because neither the base nor the sunny sky has any: the 0.25 can come only
    // from the rainy fog.
    EXPECT_FLOAT_EQ(dome_sky.colors[top * 4 + 1], 0.5f * 0.5f) << "every ring moves to the rainy fog";
    EXPECT_FLOAT_EQ(dome_clouds_colors_bis[top * 4 + 3], 1.0f) << "the rain layer is opaque";
    EXPECT_FLOAT_EQ(dome_clouds_colors_bis[0 * 4 + 3], 0.0f);
    EXPECT_FLOAT_EQ(dome_clouds.colors[top * 4 + 0], 0.5f * 0.5f);
}

TEST_F(SkyColours, SunSideStartsAtItsBias)
{
    struct row {
        float cosine;
        float red;   // the top's ring: base 0 (blue), sun side 0.7
    };
    // The sun's share is (cosine + 0.3) / 1.3, and 0 below a cosine of -0.3. For 0.35 it is 0.65 /
    // 1.3 = 0.5, which gives the top half of 0.7.
    const row rows[] = {{1.0f, 0.7f}, {-1.0f, 0.0f}, {-0.3f, 0.0f}, {0.35f, 0.35f}};
    const int top = dome_sky.vertices_count - 1;
    for (const row &r : rows) {
        // The sine goes into x so that the direction keeps length 1 and its z is exactly the
        // wanted cosine.
        sun_position[0] = std::sqrt(1.0f - r.cosine * r.cosine);
        sun_position[2] = r.cosine;
        skybox_update_cloudy_colors(0.0f, tint);
        EXPECT_NEAR(dome_sky.colors[top * 4 + 0], r.red, 1e-5) << r.cosine;
    }
    skybox_no_sun = 1;
    // The sun is put back overhead, where it would light the top fully, so the 0 below is due to
    // the flag.
    sun_position[0] = 0.0f;
    sun_position[2] = 1.0f;
    skybox_update_cloudy_colors(0.0f, tint);
    EXPECT_FLOAT_EQ(dome_sky.colors[top * 4 + 0], 0.0f) << "a hidden sun leaves every vertex its base colour";
}

TEST_F(SkyColours, DayAlphaFollowsTheLightLevelAndTheRain)
{
    struct row {
        uint8_t level;
        float rain;
        float alpha;
        float moon;   // the first moon's red as drawn
    };
    // Day alpha rises as level / 59 up to 59 and falls as (119 - level) / 59 from 60 on, then is
    // multiplied by 1 - rain. The moon's red is 0.9 * 0.5 * (1 + day alpha) * (1 - rain): 0.45 at
    // alpha 0, 0.9 at alpha 1 when dry.
    const row rows[] = {{0, 0.0f, 0.0f, 0.45f}, {59, 0.0f, 1.0f, 0.9f}, {119, 0.0f, 0.0f, 0.45f},
                        {60, 0.0f, 59.0f / 59.0f, 0.9f}, {59, 0.5f, 0.5f, 0.9f * 0.5f * 1.5f * 0.5f}};
    for (const row &r : rows) {
        light_level = r.level;
        skybox_update_cloudy_colors(r.rain, tint);
        EXPECT_FLOAT_EQ(day_alpha, r.alpha) << int(r.level) << " " << r.rain;
        EXPECT_FLOAT_EQ(moon1_color[0], r.moon) << int(r.level) << " " << r.rain;
    }
}

// A moon lights a vertex only where its direction is within its bias of the vertex's normal: the first
// from a cosine of 0.92, the second from 0.98, rising linearly to full at 1. At night (day alpha 1) and with
// the sun at right angles to the moon, full light adds the moon's colour times a half and the dome's factor
// (the sky 0.15 and 0.1, the clouds 0.3 and 0.2).
// The directions of the sun and the moons as a test found them, put back when it ends: the sky's drawing
// tests read them.
class kept_directions {
public:
    kept_directions()
    {
        std::copy(moon1_direction, moon1_direction + 3, moon1_);
        std::copy(moon2_direction, moon2_direction + 3, moon2_);
        // The sun's position has four floats and the moons' directions three; the lengths must
        // match those copied back in the destructor.
        std::copy(sun_position, sun_position + 4, sun_);
    }
    ~kept_directions()
    {
        std::copy(moon1_, moon1_ + 3, moon1_direction);
        std::copy(moon2_, moon2_ + 3, moon2_direction);
        std::copy(sun_, sun_ + 4, sun_position);
    }
    // A copy would write the kept directions back a second time when it ends.
    kept_directions(const kept_directions &) = delete;
    kept_directions &operator=(const kept_directions &) = delete;

private:
    float moon1_[3], moon2_[3], sun_[4];
};

TEST_F(SkyColours, EachMoonGlowsFromItsOwnBias)
{
    // Must be made before the loop below changes the directions; it restores them even if an
    // ASSERT leaves the test early.
    const kept_directions kept;
    struct row {
        int moon;
        float cosine;
        float glow;   // (cosine - bias) / (1 - bias), 0 below the bias
    };
    // With a bias of 0.92, a cosine of 0.96 gives 0.04 / 0.08 = 0.5. The second moon starts at
    // 0.98, so 0.97 gives nothing, although it would light the first.
    const row rows[] = {{1, 1.0f, 1.0f},  {1, 0.96f, 0.5f}, {1, 0.93f, 0.125f}, {1, 0.92f, 0.0f},
                        {1, 0.5f, 0.0f},  {2, 1.0f, 1.0f},  {2, 0.99f, 0.5f},   {2, 0.97f, 0.0f}};
    skybox_no_sun = 1;
    // Level 59 gives day alpha 1, at which the moons have their full colour of 0.9.
    light_level = 59;
    const int top = dome_sky.vertices_count - 1;
    const float *n = &dome_sky.normals[top * 3];
    const float *n_clouds = &dome_clouds.normals[(dome_clouds.vertices_count - 1) * 3];
    // One direction is used for both domes, which is right only if their tops have the same
    // normal.
    ASSERT_NEAR(n[0] * n_clouds[0] + n[1] * n_clouds[1] + n[2] * n_clouds[2], 1.0f, 1e-5f) << "both tops look alike";
    // p and q complete the normal to a right-handed frame.
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    // p lies level and at right angles to the normal. When the normal is nearly vertical its level
    // part is too short to divide by, so the x axis is taken.
    const float p[3] = {len > 0.1f ? -n[1] / len : 1.0f, len > 0.1f ? n[0] / len : 0.0f, 0.0f};
    const float q[3] = {n[1] * p[2] - n[2] * p[1], n[2] * p[0] - n[0] * p[2], n[0] * p[1] - n[1] * p[0]};
    for (const row &r : rows) {
        const float sine = std::sqrt(1.0f - r.cosine * r.cosine);
        float *lit = r.moon == 1 ? moon1_direction : moon2_direction;
        float *away = r.moon == 1 ? moon2_direction : moon1_direction;
        for (int i = 0; i < 3; ++i) {
            // Tilts the moon from the normal towards p by the angle with this cosine.
            lit[i] = r.cosine * n[i] + sine * p[i];
            // The other moon points straight away from the vertex, so its glow is 0 and the result
            // belongs to one moon.
            away[i] = -n[i];
            // q is at right angles to both n and p, and so to the lit moon wherever it is tilted;
            // this gives the factor of a half in the sums below.
            sun_position[i] = q[i];
        }
        skybox_update_cloudy_colors(0.0f, tint);
        const float colour = 0.9f;   // the red of either moon
        const float sky = r.moon == 1 ? 0.15f : 0.1f, clouds = r.moon == 1 ? 0.3f : 0.2f;
        // For the first moon at 0.96 the sky gets 0.9 * 0.5 * 0.5 * 0.15 = 0.03375. The clouds add
        // their own base red: 0.1 + 0.9 * 0.5 * 0.5 * 0.3 = 0.1675.
        EXPECT_NEAR(dome_sky.colors[top * 4 + 0], colour * r.glow * 0.5f * sky, 1e-5f)
            << "moon " << r.moon << " at " << r.cosine;
        EXPECT_NEAR(dome_clouds.colors[(dome_clouds.vertices_count - 1) * 4 + 0], 0.1f + colour * r.glow * 0.5f * clouds,
                    1e-5f)
            << "moon " << r.moon << " at " << r.cosine;
    }
}

TEST_F(SkyColours, UnderworldAndNoSkyAreFixed)
{
    // The type stays set after this test. The other tests of the fixture call
    // skybox_update_cloudy_colors directly and so do not depend on it.
    skybox_set_type(SKY_UNDERWORLD);
    skybox_update_colors();
    EXPECT_FLOAT_EQ(skybox_fog_density, 0.01f);
    EXPECT_FLOAT_EQ(skybox_fog_color[0], 33.0f / 255.0f);
    // The first vertex lies on the rim and the last is the top, where the alpha is 0.
    EXPECT_FLOAT_EQ(dome_sky.colors[0], 230.0f / 255.0f);
    EXPECT_FLOAT_EQ(dome_sky.colors[(dome_sky.vertices_count - 1) * 4 + 3], 0.0f);
    skybox_set_type(SKY_NONE);
    skybox_update_colors();
    EXPECT_FLOAT_EQ(skybox_fog_color[0], 0.0f);
    EXPECT_FLOAT_EQ(skybox_sky_color[3], 1.0f);
}

TEST_F(SkyColours, GroundPointsMeetTheDome)
{
    float out[3];
    skybox_coords_from_ground_coords(out, 0.0f, 0.0f);
    EXPECT_NEAR(out[2], dome_sky.height, 1e-3) << "straight up is the top";
    skybox_coords_from_ground_coords(out, 30.0f, 40.0f);
    // The dome is a cap of its sphere, so the centre lies one radius below the top, at a negative
    // z.
    const float centre_z = dome_sky.height - dome_sky.sphere_radius;
    // The distance from that centre must equal the radius, whatever the ground offset: the point
    // lies on the sphere itself, not on a flat ceiling.
    const float r = std::sqrt(out[0] * out[0] + out[1] * out[1] + (out[2] - centre_z) * (out[2] - centre_z));
    EXPECT_NEAR(r, dome_clouds.sphere_radius, 1e-2);
    EXPECT_NEAR(out[1] / out[0], 40.0f / 30.0f, 1e-4) << "above the ground offset's direction";
}

} // namespace
