#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/main_loop.h"
#include "render/bbox_tree.h"
#include "render/frame_view.h"

namespace {

class Camera : public ::testing::Test {
protected:
    void SetUp() override
    {
        rx = -60.0f;
        rz = 45.0f;
        zoom_level = new_zoom_level = 3.0f;
        camera_x = camera_y = camera_z = 0.0f;
        camera_x_duration = camera_y_duration = camera_z_duration = 0;
        camera_rotation_speed = camera_rotation_deceleration = 0.0f;
        camera_tilt_speed = camera_tilt_deceleration = 0.0f;
        camera_zoom_duration = 0;
        camera_zoom_speed = 1;
        camera_zoom_dir = 0;
        first_person = ext_cam = ext_cam_auto_zoom = fol_cam = 0;
        set_frame_view({});
        max_zoom_level = 4.0f;
        min_tilt_angle = 30.0f;
        max_tilt_angle = 90.0f;
        reset_camera_at_next_update = 1;
        hold_camera = camera_kludge = last_kludge = 0.0f;
        cur_time = 10000;
        last_camera_update = cur_time;
    }
    void TearDown() override { SetUp(); }
    static void hold_the_pointer()
    {
        frame_view view;
        view.mouse_look = true;
        set_frame_view(view);
    }
    static void step(uint32_t ms, const camera_actor_view *self = nullptr)
    {
        cur_time += ms;
        update_camera_for(self);
    }
};

} // namespace

TEST_F(Camera, TurnTiltAndZoomFollowTheirSpeeds)
{
    const struct {
        const char *name;
        float rotation_speed, rotation_deceleration, tilt_speed, tilt_deceleration;
        int zoom_dir, zoom_duration;
        uint32_t elapsed;
        float rz_after, rotation_speed_after, rx_after, tilt_speed_after, zoom_after;
        int zoom_duration_after;
    } cases[] = {
        {"turn 50 ms", 0.1f, 0.001f, 0, 0, 0, 0, 50, 50.0f, 0.05f, -60, 0, 3.0f, 0},
        {"turn back, speed stops at 0", -0.1f, 0.01f, 0, 0, 0, 0, 20, 43.0f, 0.0f, -60, 0, 3.0f, 0},
        {"tilt up within limits", 0, 0, 0.2f, 0.001f, 0, 0, 50, 45.0f, 0, -50.0f, 0.15f, 3.0f, 0},
        {"tilt beyond the limit stops", 0, 0, 1.0f, 0, 0, 0, 50, 45.0f, 0, -45.0f, 0, 3.0f, 0},
        {"zoom out 16 ms of 100", 0, 0, 0, 0, 1, 100, 16, 45.0f, 0, -60, 0, 3.048f, 84},
        {"zoom in 16 ms of 100", 0, 0, 0, 0, -1, 100, 16, 45.0f, 0, -60, 0, 2.952f, 84},
        {"zoom out past the maximum", 0, 0, 0, 0, 1, 1000, 500, 45.0f, 0, -60, 0, 4.0f, 0},
        {"zoom in past the minimum", 0, 0, 0, 0, 0, 2000, 1000, 45.0f, 0, -60, 0, 0.3f, 0},
    };
    for (const auto &c : cases) {
        SetUp();
        camera_rotation_speed = c.rotation_speed;
        camera_rotation_deceleration = c.rotation_deceleration;
        camera_tilt_speed = c.tilt_speed;
        camera_tilt_deceleration = c.tilt_deceleration;
        camera_zoom_dir = c.zoom_dir;
        camera_zoom_duration = c.zoom_duration;
        step(c.elapsed);
        EXPECT_NEAR(rz, c.rz_after, 1e-4) << c.name;
        EXPECT_NEAR(camera_rotation_speed, c.rotation_speed_after, 1e-6) << c.name;
        EXPECT_NEAR(rx, c.rx_after, 1e-4) << c.name;
        EXPECT_NEAR(camera_tilt_speed, c.tilt_speed_after, 1e-6) << c.name;
        EXPECT_NEAR(new_zoom_level, c.zoom_after, 1e-5) << c.name;
        EXPECT_EQ(camera_zoom_duration, c.zoom_duration_after) << c.name;
        EXPECT_EQ(camera_rotation_duration, 0) << c.name;
    }
}

TEST_F(Camera, ClampsByMode)
{
    const struct {
        const char *name;
        int first, ext;
        float rx_in, rz_in, rx_out, rz_out;
    } cases[] = {
        {"normal, too low", 0, 0, -80, 361, -60, 1},
        {"normal, too high", 0, 0, -10, -1, -45, 359},
        {"first person, low", 1, 0, -175, 100, -170, 100},
        {"first person, high", 1, 0, -20, 100, -30, 100},
        {"first person, free", 1, 0, -100, 100, -100, 100},
        {"extended, low", 0, 1, -95, 100, -90, 100},
        {"extended, high", 0, 1, -25, 100, -30, 100},
    };
    for (const auto &c : cases) {
        first_person = c.first;
        ext_cam = c.ext;
        rx = c.rx_in;
        rz = c.rz_in;
        camera_tilt_speed = 0.5f;
        clamp_camera();
        EXPECT_FLOAT_EQ(rx, c.rx_out) << c.name;
        EXPECT_FLOAT_EQ(rz, c.rz_out) << c.name;
        EXPECT_EQ(camera_tilt_speed, c.rx_in == c.rx_out ? 0.5f : 0.0f) << c.name;
    }
    hold_the_pointer();
    camera_rotation_speed = 1.0f;
    clamp_camera();
    EXPECT_EQ(camera_rotation_speed, 0.0f);
}

TEST_F(Camera, MovesMarkTheVisibilityListsStale)
{
    main_bbox_tree = build_bbox_tree();
    step(20);
    EXPECT_EQ(main_bbox_tree->intersect[0].intersect_update_needed, 0) << "a still camera costs nothing";
    camera_rotation_speed = 0.01f;
    step(20);
    for (const auto &list : main_bbox_tree->intersect)
        EXPECT_EQ(list.intersect_update_needed, 1);
    free_bbox_tree(main_bbox_tree);
    main_bbox_tree = nullptr;
}

TEST_F(Camera, FocusJumpsFirstThenGlides)
{
    camera_actor_view me{};
    me.x_pos = 10.0f;
    me.y_pos = 20.0f;
    move_camera_for(&me);
    EXPECT_FLOAT_EQ(camera_x, -10.25f);
    EXPECT_FLOAT_EQ(camera_y, -20.25f);
    EXPECT_FLOAT_EQ(camera_z, -1.0f);
    EXPECT_EQ(reset_camera_at_next_update, 0);
    me.x_pos = 13.0f;
    move_camera_for(&me);
    EXPECT_EQ(camera_x_duration, 300);
    step(150, &me);
    EXPECT_NEAR(camera_x, -11.75f, 1e-4);
    step(150, &me);
    EXPECT_NEAR(camera_x, -13.25f, 1e-4);
    step(50, &me);
    EXPECT_NEAR(camera_x, -13.25f, 1e-4) << "no overshoot";
    ext_cam = 1;
    me.x_pos = 16.0f;
    me.scale = 1.0f;
    move_camera_for(&me);
    EXPECT_EQ(camera_x_duration, 150);
    EXPECT_NEAR(camera_z_speed, (1.5 + camera_z) / 150.0, 1e-6);
    move_camera_for(nullptr);
    EXPECT_EQ(camera_x_duration, 150) << "without an own actor nothing changes";
}

TEST_F(Camera, ExtendedCameraKeepsTheEyeAboveTheGround)
{
    camera_actor_view me{};
    ext_cam = 1;
    // Focus 6.4 under a flat ground of height 0: the eye would be 0.1 above it, so the view tilts up.
    rx = -30.0f;
    camera_z = 6.4f;
    step(16, &me);
    const float d = 3.0f * camera_distance;
    EXPECT_NEAR(d * std::cos(-rx * 0.0174532925f) - camera_z, 0.2f, 1e-3);
    EXPECT_FLOAT_EQ(new_zoom_level, 3.0f);
    // Looking straight down at the ground with auto zoom: zoom in to 1 and tilt.
    ext_cam_auto_zoom = 1;
    rx = -90.0f;
    camera_z = 0.0f;
    camera_zoom_duration = 50;
    step(16, &me);
    EXPECT_FLOAT_EQ(new_zoom_level, 1.0f);
    EXPECT_EQ(camera_zoom_duration, 0);
    const double zoomed = (3.0 - 16 * 0.003) * camera_distance;   // the eye's distance after this frame's zoom step
    EXPECT_NEAR(rx, std::asin(0.2 / zoomed) * 57.29577951308232 - 90.0, 1e-3);
}

namespace {

// One easing step of the follow camera, from the rule: the share fol_strn of a mix of the linear, quadratic
// and constant terms of the angle still to go.
float eased(float last, float target)
{
    float d = target - last;
    if (d >= 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    if (std::fabs(d) < 0.1f)
        return target;
    const float sign = d > 0.0f ? 1.0f : -1.0f;
    return last + 0.1f * ((1.0f + 1.0f * 0.1f) * d + sign * 7.0f) / (1.0f + 1.0f + 7.0f + 0.000001f);
}

} // namespace

// The follow camera turns the view after the walking actor, easing toward its facing, while the player's
// own rotation is kept; turning by hand stops it until the actor walks again; behind the actor the view
// takes the eased facing itself.
TEST_F(Camera, FollowCameraEasesAfterTheWalkingActor)
{
    fol_cam = 1;
    hold_camera = 45.0f;   // the player's own rotation, which the follow camera keeps
    camera_actor_view me{};
    me.z_rot = 90.0f;   // camera_kludge -90
    me.moving = 1;
    step(16, &me);
    float expected = eased(0.0f, -90.0f);
    EXPECT_FLOAT_EQ(last_kludge, expected);
    EXPECT_FLOAT_EQ(rz, 45.0f - expected) << "the player's 45 degrees turned with the actor";
    EXPECT_FLOAT_EQ(hold_camera, 45.0f);
    step(16, &me);
    expected = eased(expected, -90.0f);
    EXPECT_FLOAT_EQ(last_kludge, expected);
    EXPECT_FLOAT_EQ(rz, 45.0f - expected);

    // Turning by hand stops the following, also while the actor then stands.
    const float stopped_at = last_kludge;
    camera_rotation_speed = 0.001f;
    step(16, &me);
    camera_rotation_speed = 0.0f;
    me.moving = 0;
    step(16, &me);
    EXPECT_FLOAT_EQ(last_kludge, stopped_at);
    // Walking again follows again; the short way round across 180 degrees.
    me.moving = 1;
    last_kludge = -170.0f;
    me.z_rot = -170.0f;   // camera_kludge 170: 20 degrees the other way
    step(16, &me);
    EXPECT_FLOAT_EQ(last_kludge, eased(-170.0f, 170.0f));
    EXPECT_LT(last_kludge, -170.0f);
    // Within fol_strn of the facing it snaps onto it.
    last_kludge = 169.95f;
    step(16, &me);
    EXPECT_FLOAT_EQ(last_kludge, 170.0f);

    // Behind the actor: the view is the eased facing itself.
    fol_cam_behind = 1;
    last_kludge = 0.0f;
    me.z_rot = 90.0f;
    step(16, &me);
    EXPECT_FLOAT_EQ(rz, -eased(0.0f, -90.0f));
    fol_cam_behind = 0;
    fol_cam = 0;
}
