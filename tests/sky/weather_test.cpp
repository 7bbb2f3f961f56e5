// Weather areas and their fading, the mix of kinds at the camera, the drops, weather.xml, lightning and
// thunder.
#include <gtest/gtest.h>

#include <string>

#include "app/multiplayer.h"
#include "core/loop_state.h"
#include "core/qdrand.h"
#include "render/camera.h"
#include "sky/particles.h"
#include "sky/skybox.h"
#include "sky/weather.h"
#include "sound/sound.h"
#include "sound/sound_sources.h"
#include "world/map_view.h"
#include "support/file_fixtures.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// The camera at the origin, no weather, no drops; rain of density 1 and snow as sprites.
class Weather : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera_x = camera_y = 0.0f;
        cur_time = 1000;
        weather_init();   // the random table; this folder has no weather.xml
        weather_clear();
        for (weather_area &a : weather_areas)
            a = {};
        weather_defs[WEATHER_RAIN] = {0, 1.0f, {0.5f, 0.5f, 1.0f, 1.0f}, 1.0f, 20.0f, 0.0f, TEXTURE_HANDLE_NONE};
        weather_defs[WEATHER_SNOW] = {1, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}, 0.05f, 2.0f, 0.0f, TEXTURE_HANDLE_NONE};
        particles_percentage = 100;
        wind_speed = 0;
        weather_update();   // the first update only notes the time
    }
    void TearDown() override
    {
        weather_clear();
        weather_defs[WEATHER_RAIN] = weather_defs[WEATHER_SNOW] = {};
        camera_x = camera_y = 0.0f;
    }
    void advance(uint32_t ms)
    {
        cur_time += ms;
        weather_update();
    }
    static void area(int i, float intensity, float x = 0.0f, float radius = 100000.0f, int kind = WEATHER_RAIN)
    {
        weather_areas[i] = {x, 0.0f, radius, kind, intensity, 0.0f, 0};
    }
};

TEST_F(Weather, RainFadesInAndOutOverItsSeconds)
{
    weather_set_area(0, 0.0f, 0.0f, 100000.0f, WEATHER_RAIN, 1.0f, 10);
    EXPECT_EQ(weather_areas[0].fade_left, 10001);
    advance(5000);
    EXPECT_NEAR(weather_areas[0].intensity, 5000.0f / 10001.0f, 1e-4);
    advance(5000);
    EXPECT_LT(weather_areas[0].intensity, 1.0f);
    advance(1);
    EXPECT_FLOAT_EQ(weather_areas[0].intensity, 1.0f) << "full after 10,001 ms";
    EXPECT_FLOAT_EQ(weather_get_intensity(), 1.0f);

    weather_set_area(0, 0.0f, 0.0f, 100000.0f, WEATHER_RAIN, 0.0f, 5);
    advance(4990);
    EXPECT_EQ(weather_areas[0].kind, WEATHER_RAIN);
    advance(11);
    EXPECT_EQ(weather_areas[0].kind, 0) << "faded out after 5,001 ms: the area is free";
    EXPECT_FLOAT_EQ(weather_get_intensity(), 0.0f);
}

// A map switch clears the weather at once: what the sky is dimmed and tinted by goes with the rain, not only
// at the next frame's update.
TEST_F(Weather, ClearingTakesTheDensityAndTheColourWithTheRain)
{
    area(0, 1.0f);
    advance(20);
    ASSERT_FLOAT_EQ(weather_get_density(), 1.0f);
    ASSERT_FLOAT_EQ(weather_color[2], 1.0f);
    weather_clear();
    EXPECT_FLOAT_EQ(weather_get_density(), 0.0f);
    for (float c : weather_color)
        EXPECT_FLOAT_EQ(c, 0.0f);
}

TEST_F(Weather, AreasAddUpToTheShareAtTheCamera)
{
    struct row {
        float first, second;
        float rain, clear;
    };
    const row rows[] = {{0.8f, 0.6f, 1.0f, 0.0f}, {0.3f, 0.2f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    for (const row &r : rows) {
        area(0, r.first);
        area(1, r.second);
        float ratios[MAX_WEATHER_TYPES];
        weather_compute_ratios(ratios, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(ratios[WEATHER_RAIN], r.rain) << r.first << "+" << r.second;
        EXPECT_FLOAT_EQ(ratios[0], r.clear) << r.first << "+" << r.second;
    }
    weather_areas[1] = {};
    area(0, 1.0f, 50.0f, 50.0f);
    float ratios[MAX_WEATHER_TYPES];
    weather_compute_ratios(ratios, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(ratios[WEATHER_RAIN], 0.0f) << "the edge of an area adds nothing";
    weather_compute_ratios(ratios, 25.0f, 0.0f);
    EXPECT_FLOAT_EQ(ratios[WEATHER_RAIN], 0.75f);

    area(0, 0.5f);
    area(1, 0.5f, 0.0f, 100000.0f, WEATHER_SNOW);
    advance(1);
    EXPECT_FLOAT_EQ(weather_get_density(), 0.5f * 1.0f + 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(weather_color[0], 0.5f * 0.5f + 0.5f * 1.0f);
}

TEST_F(Weather, DropsFollowTheShareAndStayInTheBox)
{
    area(0, 0.5f);
    advance(10);
    EXPECT_EQ(weather_get_drops_count(WEATHER_RAIN), 5000) << "half of density 1 at 100 percent";
    for (int i = 0; i < 5000; ++i) {
        const weather_drop &d = weather_drops[WEATHER_RAIN][i];
        ASSERT_TRUE(d.pos[0] >= -8.0f && d.pos[0] <= 8.0f && d.pos[1] >= -8.0f && d.pos[1] <= 8.0f);
        ASSERT_TRUE(d.pos[2] >= -1.0f && d.pos[2] <= 12.0f);
    }
    area(0, 0.1f);
    advance(10);
    EXPECT_EQ(weather_get_drops_count(WEATHER_RAIN), 1000);
    particles_percentage = 0;
    advance(10);
    EXPECT_EQ(weather_get_drops_count(WEATHER_RAIN), 0) << "no drops at 0 percent";
}

TEST_F(Weather, ADropLeavingEastReappearsWest)
{
    area(0, 0.0001f);   // one drop
    weather_defs[WEATHER_RAIN].speed = 0.0f;
    weather_defs[WEATHER_RAIN].wind_effect = 1.0f;
    advance(10);
    ASSERT_EQ(weather_get_drops_count(WEATHER_RAIN), 1);
    wind_speed = 100;
    wind_direction = 90;   // towards +x
    weather_drop &d = weather_drops[WEATHER_RAIN][0];
    d.pos[0] = 7.5f;
    d.pos[1] = 0.0f;
    d.pos[2] = 5.0f;
    update_weather_type(WEATHER_RAIN, 0.0f, 0.0f, 0.0f, 10);   // about one unit east
    EXPECT_GE(d.pos[0], -7.6f - 0.01f);
    EXPECT_LE(d.pos[0], -7.4f + 0.01f);
    EXPECT_FLOAT_EQ(d.pos[2], 5.0f);

    wind_direction = 0;   // towards +y: leaving north, it reappears south
    d.pos[0] = 0.0f;
    d.pos[1] = 7.5f;
    update_weather_type(WEATHER_RAIN, 0.0f, 0.0f, 0.0f, 10);
    EXPECT_GE(d.pos[1], -7.6f - 0.01f);
    EXPECT_LE(d.pos[1], -7.4f + 0.01f);
    EXPECT_NEAR(d.pos[0], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.pos[2], 5.0f);
}

// Each update moves the wind's direction one degree and its speed one unit towards targets drawn within 30
// degrees of the server's direction (0) and within a tenth of the speed around the server's speed (0); the
// direction is then taken modulo 360 with the dividend's sign.
TEST_F(Weather, TheWindMovesOneStepTowardsItsTargets)
{
    struct row {
        int direction, speed;
        int next_direction, next_speed;
    };
    const row rows[] = {{100, 500, 99, 499}, {-200, 0, -199, 0}, {400, 1000, 39, 999}, {-400, 20, -39, 19}};
    for (const row &r : rows) {
        wind_direction = r.direction;
        wind_speed = r.speed;
        advance(10);
        EXPECT_EQ(wind_direction, r.next_direction) << r.direction;
        EXPECT_EQ(wind_speed, r.next_speed) << r.speed;
    }
}

// An area given 0 seconds takes its intensity within the next millisecond.
TEST_F(Weather, AnAreaOfNoSecondsFadesInOneMillisecond)
{
    weather_set_area(0, 0.0f, 0.0f, 100000.0f, WEATHER_RAIN, 0.6f, 0);
    EXPECT_EQ(weather_areas[0].fade_left, 1);
    advance(1);
    EXPECT_FLOAT_EQ(weather_areas[0].intensity, 0.6f);
}

TEST(WeatherKinds, TheSixWordsNameTheirKindsWithoutRegardToCase)
{
    struct row {
        const char *word;
        int kind;
    };
    const row rows[] = {{"rain", 1}, {"Snow", 2}, {"HAIL", 3}, {"sand", 4}, {"dust", 5}, {"lava", 6},
                        {"", 0},     {"fog", 0},  {"rains", 0}};
    for (const row &r : rows)
        EXPECT_EQ(get_weather_type_from_string(r.word), r.kind) << r.word;
    EXPECT_EQ(get_weather_type_from_string(nullptr), 0);
}

// A drop's tail trails it by 0.02 of its velocity: a new drop's by the plain fall, a moving one's by the
// velocity it has just moved with. A drop more than 1 below the box's floor z0 starts again above it; one
// at that depth falls on.
TEST_F(Weather, ADropsTailTrailsItsVelocityAndADropBelowTheFloorStartsAgain)
{
    area(0, 0.0001f);   // one drop, no wind
    advance(10);
    ASSERT_EQ(weather_get_drops_count(WEATHER_RAIN), 1);
    weather_drop &d = weather_drops[WEATHER_RAIN][0];
    EXPECT_NEAR(d.tail[2] - d.pos[2], 0.02f * 20.0f, 1e-5f) << "a new drop: the speed of 20 a second";
    EXPECT_FLOAT_EQ(d.tail[0], d.pos[0]);

    d.pos[2] = 5.0f;
    update_weather_type(WEATHER_RAIN, 0.0f, 0.0f, 0.0f, 100);
    const float speed = (5.0f - d.pos[2]) / 0.1f;   // 20 a second give or take its tenth
    ASSERT_GT(speed, 17.0f);
    EXPECT_NEAR(d.tail[2] - d.pos[2], 0.02f * speed, 1e-4f);

    struct row {
        float z;
        bool restarted;
    };
    const float z0 = 3.0f;
    const row rows[] = {{z0 - 1.01f, true}, {z0 - 1.0f, false}, {z0 - 0.5f, false}, {z0 - 3.0f, true}};
    for (const row &r : rows) {
        d.pos[2] = r.z;
        update_weather_type(WEATHER_RAIN, 0.0f, 0.0f, z0, 10);
        if (r.restarted) {
            EXPECT_GE(d.pos[2], z0 + 2.0f) << r.z;
            EXPECT_LE(d.pos[2], z0 + 12.0f) << r.z;
        } else {
            EXPECT_LT(d.pos[2], r.z) << r.z;
            EXPECT_GT(d.pos[2], r.z - 0.3f) << r.z;
        }
    }
}

TEST_F(Weather, DefinitionsAreReadAndBadOnesRefused)
{
    qd_test::TempDir dir;
    const std::string path = dir.file("weather.xml");
    qd_fixtures::write_bytes(path, "<weather><effect id=\"12\"><density>1</density></effect>"
                                   "<effect id=\"3\" kind=\"x\"><sprites>yes</sprites><density>0.25</density>"
                                   "<color r=\"255\" b=\"51\"/><size>2</size><speed>7</speed></effect>"
                                   "<lightning texture=\"none.dds\" x1=\"0\" y1=\"0.1\" x2=\"0.5\" y2=\"0.9\"/>"
                                   "<cloud/></weather>");
    qd_test::LogCapture log;
    lightnings_defs_count = 0;
    EXPECT_EQ(weather_read_defs(path.c_str()), 0);
    const std::string text = log.text();
    EXPECT_NE(text.find("wrong or missing id for weather effect"), std::string::npos);
    EXPECT_NE(text.find("unknown attribute for effect: kind"), std::string::npos);
    EXPECT_NE(text.find("unknown element for weather: cloud"), std::string::npos);
    const weather_def &hail = weather_defs[WEATHER_HAIL];
    EXPECT_EQ(hail.sprites, 1) << "an effect with a stray attribute is still read";
    EXPECT_FLOAT_EQ(hail.density, 0.25f);
    EXPECT_FLOAT_EQ(hail.color[0], 1.0f);
    EXPECT_FLOAT_EQ(hail.color[1], 0.0f);
    EXPECT_FLOAT_EQ(hail.color[2], 0.2f);
    EXPECT_FLOAT_EQ(hail.speed, 7.0f);
    ASSERT_EQ(lightnings_defs_count, 1);
    EXPECT_FLOAT_EQ(lightnings_defs[0].y2, 0.9f);
    weather_defs[WEATHER_HAIL] = {};
    lightnings_defs_count = 0;
}

// A strike is possible once a bolt picture exists; the map is a rain map.
class Lightning : public Weather {
protected:
    void SetUp() override
    {
        Weather::SetUp();
        skybox_build_geometry();
        lightnings_defs[0] = {TEXTURE_HANDLE_NONE, 0.0f, 0.0f, 0.5f, 1.0f};
        lightnings_defs_count = 1;
        weather_map_kind = WEATHER_RAIN;
        sound_on = 0;
    }
    void TearDown() override
    {
        lightnings_defs_count = 0;
        weather_map_kind = -1;
        free_skybox();
        Weather::TearDown();
    }
};

TEST_F(Lightning, FlashFadesWithinTwentyUnits)
{
    weather_add_lightning(0, 100.0f, 0.0f);
    ASSERT_TRUE(lightning_falling);
    EXPECT_FLOAT_EQ(weather_get_lightning_intensity(110.0f, 0.0f), 0.75f);
    EXPECT_FLOAT_EQ(weather_get_lightning_intensity(100.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(weather_get_lightning_intensity(100.0f, 0.0f), 1.0f);
    EXPECT_GE(lightning_stop, cur_time + 200);
    EXPECT_LE(lightning_stop, cur_time + 399);
    EXPECT_GT(lightning_sky_position[2], 0.0f) << "the bolt reaches up to the dome";
    advance(400);
    EXPECT_FALSE(lightning_falling) << "a strike lasts under 400 ms";
    EXPECT_FLOAT_EQ(weather_get_lightning_intensity(100.0f, 0.0f), 0.0f);
}

TEST_F(Lightning, ThunderIsHeardAfterTheDistanceTakes)
{
    struct row {
        float x;
        uint32_t delay_ms;
    };
    for (const row &r : {row{100.0f, 1000}, row{150.0f, 1500}}) {
        const uint32_t struck = cur_time;
        weather_add_lightning(2, r.x, 0.0f);
        ASSERT_EQ(thunders_count, 1);
        cur_time = struck + r.delay_ms - 1;
        weather_sound_control();
        EXPECT_EQ(thunders_count, 1) << r.x;
        cur_time = struck + r.delay_ms + 200;   // the control runs every 200 ms
        weather_sound_control();
        EXPECT_EQ(thunders_count, 0) << r.x;
        cur_time += 1000;
    }
}

// The server's THUNDER draws its strike from the game's generator: seeded, the strike falls where that
// generator's draws put it (y offset, its sign, x offset, its sign, the thunder's kind).
TEST_F(Lightning, ThunderFromTheServerReplaysFromTheGamesGenerator)
{
    const int saved_show = show_weather;
    show_weather = 1;
    camera_x = -20.0f;   // the focus at (20, 30)
    camera_y = -30.0f;
    for (unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        qd_srand(seed);
        const auto offset = [] {
            const float size = static_cast<float>(qd_rand() % 101 + 50);
            return (qd_rand() & 1) != 0 ? size : -size;
        };
        const float y = offset(), x = offset();
        const int kind = qd_rand() % 5;
        weather_clear();
        qd_srand(seed);
        const unsigned char frame[] = {17, 2, 0, 0};   // THUNDER, length 2, one unread byte
        process_message_from_server(frame, sizeof frame);
        ASSERT_EQ(thunders_count, 1);
        EXPECT_FLOAT_EQ(thunders[0].x, 20.0f + x);
        EXPECT_FLOAT_EQ(thunders[0].y, 30.0f + y);
        EXPECT_EQ(thunders[0].sound, kind);
    }
    show_weather = saved_show;
}

TEST_F(Lightning, OnlyRainAndHailMapsStrike)
{
    for (int kind : {WEATHER_SNOW, WEATHER_SAND}) {
        weather_map_kind = kind;
        weather_add_lightning(0, 10.0f, 10.0f);
        EXPECT_FALSE(lightning_falling) << kind;
        EXPECT_EQ(thunders_count, 0) << kind;
    }
    weather_map_kind = 0;   // a map that names no kind has rain
    weather_add_lightning(0, 10.0f, 10.0f);
    EXPECT_TRUE(lightning_falling);
    lightnings_defs_count = 0;
    weather_clear();
    weather_add_lightning(0, 10.0f, 10.0f);
    EXPECT_FALSE(lightning_falling) << "no bolt pictures, no strike";
}

TEST_F(Lightning, RainLowersTheOtherSounds)
{
    area(0, 0.6f);
    advance(10);
    cur_time += 200;
    weather_sound_control();
    EXPECT_FLOAT_EQ(rain_adjusted_gain(1.0f, 12345), 0.7f);
    weather_clear();
    cur_time += 200;
    weather_sound_control();
    EXPECT_FLOAT_EQ(rain_adjusted_gain(1.0f, 12345), 1.0f);
}

} // namespace
