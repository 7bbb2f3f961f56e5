// The sky drawn under the test display at noon, dusk and midnight from a camera looking just above the
// horizon, and rain falling in front of it, read back from the window. Frames are kept as
// test_output/sky_<test>_<n>.png in the build folder.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "core/loop_state.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "sky/particles.h"
#include "sky/skybox.h"
#include "sky/weather.h"

namespace {

struct rgb {
    int r, g, b;
};

// A sky of one colour per ring height: blue at noon, orange at dusk, near black at midnight.
void day_keys()
{
    // The sunny and plain keys get the same colours, so the sun's direction cannot change what is
    // read back from the window.
    for (skybox_gradient *g : {&skybox_gradients.sky1, &skybox_gradients.sky2, &skybox_gradients.sky3, &skybox_gradients.sky4,
                               &skybox_gradients.sky5, &skybox_gradients.sky1_sunny, &skybox_gradients.sky2_sunny,
                               &skybox_gradients.sky3_sunny, &skybox_gradients.sky4_sunny, &skybox_gradients.sky5_sunny}) {
        // A negative alpha marks a minute without a key. Clearing the whole day first keeps
        // colours left by earlier tests from counting as keys.
        for (auto &c : *g)
            c[3] = -1.0f;
        const float keys[3][4] = {{0.3f, 0.5f, 0.9f, 1.0f}, {0.95f, 0.5f, 0.15f, 1.0f}, {0.02f, 0.02f, 0.08f, 1.0f}};
        // The day has 360 minutes, so the stretch from midnight's key at 300 to noon's at 120 runs
        // across minute 0.
        const int minutes[3] = {120, 205, 300};
        for (int k = 0; k < 3; ++k)
            std::copy(keys[k], keys[k] + 4, (*g)[minutes[k]]);
        skybox_build_gradients(*g);
    }
    // The alpha of the fog keys becomes the fog density, so zeroing all four values leaves no fog
    // to tint the sky.
    for (skybox_gradient *g : {&skybox_gradients.fog, &skybox_gradients.fog_rainy, &skybox_gradients.sun,
                               &skybox_gradients.light_ambient, &skybox_gradients.light_diffuse})
        for (auto &c : *g)
            c[0] = c[1] = c[2] = c[3] = 0.0f;
}

class SkyDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip ends SetUp here and the test body does not run, but TearDown still does; opened_
        // tells it that there is nothing to free.
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        opened_ = true;
        // The GL calls from here on need the context of the window opened above.
        init_opengl_extensions();
        skybox_init_gl();
        skybox_set_type(SKY_CLOUDY);
        // With clouds, sun, moons and stars hidden, the pixel read back shows the gradient alone.
        skybox_no_clouds = skybox_no_sun = skybox_no_moons = skybox_no_stars = 1;
        day_keys();
        camera_x = camera_y = 0.0f;
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        // GL objects can be freed only while their context exists, so the window is closed last.
        free_skybox();
        weather_clear();
        // The definitions are global; the rain set up by one test must not reach the next.
        weather_defs[WEATHER_RAIN] = {};
        qd_gl_test::close_window();
    }

    // The camera at the focus looking 10 degrees above the horizon towards +y.
    void look()
    {
        glViewport(0, 0, window_width, window_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double aspect = static_cast<double>(window_width) / window_height;
        glFrustum(-aspect * 0.5, aspect * 0.5, -0.5, 0.5, 1.0, 1000.0);
        // Has to follow glFrustum, since it copies the projection just built into skybox_view.
        glGetDoublev(GL_PROJECTION_MATRIX, skybox_view);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Turning by -90 degrees would look level along +y with z up; the further 10 raise the
        // view above the horizon. The translation after it puts the eye at z = 2.
        glRotatef(-100.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -2.0f);
    }

    rgb sky_at(int minute, int frame)
    {
        game_minute = minute;
        // At second 0 the colour is that of the minute itself, with nothing mixed in from the next
        // one.
        game_second = 0;
        // The colour update reads light_level, so it must be set for this minute first.
        light_level = light_level_of_minute(minute);
        skybox_update_colors();
        qd_gl_test::driver_allocations driver;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        look();
        skybox_display();
        std::vector<uint8_t> pixels;
        qd_gl_test::read_and_keep_frame(pixels, "sky", frame);
        // The row is worked out before the multiplication by the width, so the offset starts on a
        // whole row; half a width then reaches the middle column, and 4 is the bytes per pixel.
        const size_t at = (size_t(window_height) * 3 / 4 * size_t(window_width) + size_t(window_width) / 2) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    bool opened_ = false;
};

TEST_F(SkyDraw, NoonDuskAndMidnightShowTheirGradients)
{
    const rgb noon = sky_at(120, 0), dusk = sky_at(205, 1), midnight = sky_at(300, 2);
    EXPECT_NEAR(noon.r, 0.3 * 255, 6);
    EXPECT_NEAR(noon.b, 0.9 * 255, 6);
    EXPECT_GT(dusk.r, dusk.b + 100) << "orange at dusk";
    EXPECT_LT(midnight.r + midnight.g + midnight.b, 60) << "dark at midnight";
    EXPECT_NEAR(midnight.b, 0.08 * 255, 6);
    // Minute 160 is 40 of the 85 minutes from noon to dusk, so red is about 0.3 + 0.65 * 40 / 85 =
    // 0.61, between the two keys.
    const rgb between = sky_at(160, 3);
    EXPECT_GT(between.r, noon.r) << "the minutes between keys mix them";
    EXPECT_LT(between.r, dusk.r);
}

TEST_F(SkyDraw, RainShowsDropsBeforeTheCamera)
{
    weather_init();   // the random table the drops are placed from
    weather_defs[WEATHER_RAIN] = {0, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 2.0f, 20.0f, 0.0f, TEXTURE_HANDLE_NONE};
    weather_set_area(0, 0.0f, 0.0f, 100000.0f, WEATHER_RAIN, 1.0f, 0);
    particles_percentage = 100;
    cur_time = 5000;
    // The clock moves on by 20 between the two updates, and the drops are counted after the
    // second.
    weather_update();
    cur_time += 20;
    weather_update();
    // Stops the test here if there are too few drops, as the bright pixels counted below would
    // then say nothing about the drawing.
    ASSERT_GT(weather_get_drops_count(WEATHER_RAIN), 1000);
    auto count_bright = [](const std::vector<uint8_t> &pixels) {
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            n += pixels[i] > 120 && pixels[i + 1] > 120 && pixels[i + 2] > 120;
        return n;
    };
    qd_gl_test::driver_allocations driver;
    std::vector<uint8_t> dry, wet;
    // Both passes clear and aim the camera alike and differ in weather_render alone, so the bright
    // pixels of the second pass come from the rain.
    for (int pass = 0; pass < 2; ++pass) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        look();
        if (pass == 1)
            weather_render();
        qd_gl_test::read_and_keep_frame(pass == 0 ? dry : wet, "rain", pass);
    }
    EXPECT_EQ(count_bright(dry), 0);
    EXPECT_GT(count_bright(wet), 200) << "the drops are drawn as lines";
}

} // namespace
