// The water buffer's tiles, the reflection target's size and the water shader quality the programs allow.
#include <gtest/gtest.h>

#include "render/shader.h"
#include "sky/water.h"

namespace {

TEST(WaterTiles, BorderTilesReachOutFromTheMap)
{
    struct row {
        int tx, ty;
        float x0, y0, x1, y1;
    };
    const row rows[] = {
        {3, 4, 9.0f, 12.0f, 12.0f, 15.0f},     // inside: three units a side
        {0, 4, -200.0f, 12.0f, 3.0f, 15.0f},   // the west border
        {9, 9, 27.0f, 27.0f, 230.0f, 230.0f},  // the south-east corner, both ways
        {0, 0, -200.0f, -200.0f, 3.0f, 3.0f},
    };
    for (const row &r : rows) {
        float c[8];
        water_tile_corners(c, r.tx, r.ty, 10, 10, 200.0f);
        const float want[8] = {r.x0, r.y0, r.x1, r.y0, r.x1, r.y1, r.x0, r.y1};
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(c[i], want[i]) << r.tx << "," << r.ty << " corner value " << i;
    }
    float c[8];
    water_tile_corners(c, 0, 0, 1, 1, 200.0f);
    EXPECT_FLOAT_EQ(c[0], -200.0f);
    EXPECT_FLOAT_EQ(c[2], 203.0f) << "a one-tile map's tile is a border on every side";
}

TEST(WaterTiles, ReflectionTargetSides)
{
    struct row {
        int side, largest;
        bool any_size;
        int want;
    };
    const row rows[] = {
        {1000, 8192, false, 1024}, {700, 8192, false, 1024}, {1000, 8192, true, 1000}, {700, 8192, true, 700},
        {5000, 2048, true, 2048},  {1024, 8192, false, 1024}, {3000, 2048, false, 2048}, {0, 8192, true, 1},
    };
    for (const row &r : rows)
        EXPECT_EQ(reflection_side(r.side, r.largest, r.any_size), r.want)
            << r.side << " " << r.largest << " " << r.any_size;
}

// Both sets asked for and built, then some variants failing.
class WaterShaderQuality : public ::testing::Test {
protected:
    void SetUp() override
    {
        water_shaders_usable = true;
        for (int i = 0; i < water_shader_variant_count; ++i) {
            shader[i] = static_cast<GLhandleARB>(i + 1);
            shader_tried[i] = true;
        }
        use_150_water_shader = 0;
    }
    void TearDown() override
    {
        for (int i = 0; i < water_shader_variant_count; ++i) {
            shader[i] = 0;
            shader_tried[i] = false;
        }
        water_shaders_usable = false;
        use_150_water_shader = 0;
    }
};

TEST_F(WaterShaderQuality, MissingVariantsLowerTheBestQuality)
{
    EXPECT_EQ(get_max_supported_water_shader_quality(), 2);
    shader[8 + 4 + 1] = 0;   // noise, reflection, shadow
    EXPECT_EQ(get_max_supported_water_shader_quality(), 1) << "a noise variant missing: no ripples";
    shader[2] = 0;           // fog, no reflection, no shadow, no noise
    EXPECT_EQ(get_max_supported_water_shader_quality(), 0) << "a plain variant missing: fixed function";
    use_150_water_shader = 1;
    EXPECT_EQ(get_max_supported_water_shader_quality(), 2) << "the other set is whole";
    disable_water_ripples();
    EXPECT_EQ(get_max_supported_water_shader_quality(), 1) << "no noise texture: no ripples";
}

TEST_F(WaterShaderQuality, VariantsNotYetBuiltCountAsPresent)
{
    for (int i = 0; i < water_shader_variant_count; ++i) {
        shader[i] = 0;
        shader_tried[i] = false;
    }
    use_150_water_shader = 1;   // its ripples were disabled by the test before, in this process or not
    EXPECT_GE(get_max_supported_water_shader_quality(), 1) << "nothing asked for yet";
    shader_tried[16 + 4] = true;   // the reflective variant failed on its first use
    EXPECT_EQ(get_max_supported_water_shader_quality(), 0);
    water_shaders_usable = false;
    shader_tried[16 + 4] = false;
    EXPECT_EQ(get_max_supported_water_shader_quality(), 0) << "without shader support nothing is there";
}

} // namespace
