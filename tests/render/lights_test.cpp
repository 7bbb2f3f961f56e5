/*
 * Checks the lighting code from its lookup tables up to the state it leaves in OpenGL. The clock
 * tests set a minute or second, run the tick function and compare the sun, dome and light level
 * with the tables. The scene tests register lights, hand their boxes to the bounding-box tree,
 * cull it, and then have the visible lights sorted and enabled. Lights, tree, clock and camera are
 * globals shared by the tests, so the fixture puts them into a known state around each one. The
 * last two tests repeat the work in a real context and read the result back.
 */
#include "render/lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gl_test_window.h"
#include "net/connection.h"
#include "render/bbox_tree.h"
#include "render/camera.h"
#include "render/cluster.h"
#include "render/frame_view.h"
#include "sky/skybox.h"
#include "world/map.h"

namespace {

class Lights : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tables must exist before at_minute runs, because the minute tick takes the sun's
        // direction from them.
        build_sun_pos_table();
        build_global_light_table();
        freeze_time = 0;
        dungeon = 0;
        cleanup_lights();
        show_lights = -1;
        max_enabled = -1;
    }
    void TearDown() override
    {
        cleanup_lights();
        // A test may stop at a failed assertion with the tree still allocated, so whatever is left
        // is released here. The pointers are nulled afterwards so that the next TearDown does not
        // free them again.
        if (main_bbox_tree != nullptr) {
            free_bbox_tree(main_bbox_tree);
            main_bbox_tree = nullptr;
        }
        free_bbox_items(main_bbox_tree_items);
        main_bbox_tree_items = nullptr;
        real_game_minute = real_game_second = 0;
        game_minute = game_second = 0;
        dungeon = 0;
        camera_x = camera_y = 0.0f;
    }
    // Sets the incoming clock value and runs the tick that turns it into game_minute, is_day,
    // light_level and the sun vectors. With freeze_time set, game_minute keeps its old value.
    static void at_minute(int minute)
    {
        real_game_minute = minute;
        new_minute();
    }
};

// Expects a unit vector in the x-z plane at the given angle. The y and w components must be
// exactly 0; in OpenGL a light position with w = 0 is a direction, not a place.
void expect_direction(const float v[4], double degrees, const char *what)
{
    const double r = static_cast<float>(degrees) * 0.017453292519943295;
    EXPECT_NEAR(v[0], std::cos(r), 1e-6) << what;
    EXPECT_EQ(v[1], 0.0f) << what;
    EXPECT_NEAR(v[2], std::sin(r), 1e-6) << what;
    EXPECT_EQ(v[3], 0.0f) << what;
}

} // namespace

TEST_F(Lights, SunTables)
{
    expect_direction(sun_pos[0], 9, "sun 0");
    expect_direction(sun_pos[1], 0.9 + 9, "sun 1");
    // The table has two slopes that meet at entry 180: 0.9 * 180 + 9 and 1.1 * 180 - 27 both give
    // 171 degrees. Entry 359 is at 367.9 degrees, 1.1 short of entry 0 one turn later, so the
    // cycle closes without a jump.
    expect_direction(sun_pos[179], 0.9 * 179 + 9, "sun 179");
    expect_direction(sun_pos[180], 171, "sun 180");
    expect_direction(sun_pos[181], 1.1 * 181 - 27, "sun 181");
    expect_direction(sun_pos[359], 1.1 * 359 - 27, "sun 359");
    expect_direction(sun_show[0], -4.5, "dome 0");
    expect_direction(sun_show[180], 1.05 * 180 - 4.5, "dome 180");
}

TEST_F(Lights, DayNightAndLightLevelByMinute)
{
    // The sun entry is (minute + 330) % 360, so minute 0 uses entry 330 and minute 30 uses entry
    // 0. Day covers minutes 30 to 209. The level is minute + 60 before minute 60, then 0 until
    // 180, then climbs from 0 to 59 at minute 239 and stays there.
    const struct {
        int minute;
        int day;
        int level;
        int sun_entry;
    } cases[] = {
        {0, 0, 60, 330},   {29, 0, 89, 359},  {30, 1, 90, 0},    {59, 1, 119, 29}, {60, 1, 0, 30},
        {179, 1, 0, 149},  {180, 1, 0, 150},  {209, 1, 29, 179}, {210, 0, 30, 180}, {239, 0, 59, 209},
        {300, 0, 59, 270}, {359, 0, 59, 329},
    };
    for (const auto &c : cases) {
        at_minute(c.minute);
        EXPECT_EQ(is_day, c.day) << c.minute;
        EXPECT_EQ(light_level, c.level) << c.minute;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sun_position[i], sun_pos[c.sun_entry][i]) << c.minute;
        // The dome table starts at the first day minute, hence the offset of 30. At night there is
        // no entry to read and the dome's z is 0.
        if (c.day)
            EXPECT_EQ(skybox_sun_position[2], sun_show[c.minute - 30][2]) << c.minute;
        else
            EXPECT_EQ(skybox_sun_position[2], 0.0f) << c.minute;
    }
    // Minute 100 would be day outside; a dungeon overrides that. The tick still stores the minute,
    // which the frozen-clock check below relies on.
    dungeon = 1;
    at_minute(100);
    EXPECT_EQ(is_day, 0);
    // A frozen clock keeps its minute; a minute beyond the day from the server indexes nothing wild.
    dungeon = 0;
    freeze_time = 1;
    at_minute(30);
    EXPECT_EQ(game_minute, 100);
    freeze_time = 0;
    at_minute(-7);
    at_minute(100000);
    EXPECT_LE(light_level, 119);
}

TEST_F(Lights, SunMovesWithinTheMinute)
{
    at_minute(30);
    // Half of a 60-second minute has passed, so the sun lies midway between the entries of this
    // minute and the next, 0 and 1 here.
    real_game_second = 30;
    new_second();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sun_position[i], (sun_pos[0][i] + sun_pos[1][i]) / 2, 1e-6) << i;
    EXPECT_NEAR(skybox_sun_position[0], (sun_show[0][0] + sun_show[1][0]) / 2, 1e-6);
    // The last day minute moves the dome towards its last entry and no further.
    at_minute(209);
    // At second 50 the weights are 1/6 for entry 179 and 5/6 for entry 180, so the dome table
    // needs one entry more than there are day minutes.
    real_game_second = 50;
    new_second();
    EXPECT_NEAR(skybox_sun_position[0], sun_show[179][0] * (1 - 50 / 60.0f) + sun_show[180][0] * 50 / 60.0f, 1e-5);
    // A day seen by the last new_minute, then a minute set by hand while time is frozen, one before
    // the day: the dome stays where it was instead of being read from before its table.
    at_minute(100);
    const float dome = skybox_sun_position[0];
    freeze_time = 1;
    // is_day still holds 1 from minute 100, because new_minute does not run again. Minute 29 would
    // give the dome index 29 - 30 = -1.
    game_minute = 29;
    new_second();
    EXPECT_EQ(skybox_sun_position[0], dome);
}

TEST_F(Lights, SkyColourGradients)
{
    // Colour keys lie 30 entries apart, so entry 45 is midway between those at 30 and 60. For red
    // that is (0.6 + 0) / 2 = 0.3.
    const float expected[3] = {0.3f, 0.1625f, 0.025f};   // halfway from (0.6, 0.3, 0) to (0, 0.025, 0.05)
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(sky_lights_c2[45][c], expected[c], 1e-6) << c;
    EXPECT_FLOAT_EQ(sky_lights_c1[0][0], 0.3f);
    EXPECT_FLOAT_EQ(sky_lights_c4[60][0], 0.01f);
    EXPECT_EQ(sky_lights_c3[119][3], 1.0f);
    // The last step heads back towards the first key.
    EXPECT_NEAR(sky_lights_c1[119][0], 0.6f + (0.3f - 0.6f) * 29 / 30.0f, 1e-6);
}

TEST_F(Lights, SlotsReachAndTreeBoxes)
{
    // The arguments equal the colour of the lights added below, (1, 0.5, 0), times their intensity
    // 2. The reach is (500 - 1) / 1.41, about 353.9, which returns as the box edge of the light at
    // x = 0.
    EXPECT_NEAR(local_light_reach(2.0f, 1.0f, 0.0f), (2 * 249.99998 - 1) / 1.41, 1e-3);
    main_bbox_tree_items = create_bbox_items(1024);
    for (int i = 0; i < MAX_LIGHTS; ++i)
        ASSERT_EQ(add_light(i * 1.0f, 0, 1, 1, 0.5f, 0, 2, 0), i);
    // With every slot taken, add_light returns MAX_LIGHTS as its failure value and adds neither a
    // light nor a box.
    EXPECT_EQ(add_light(0, 0, 1, 1, 1, 1, 1, 0), MAX_LIGHTS);
    EXPECT_EQ(num_lights, MAX_LIGHTS);
    ASSERT_EQ(main_bbox_tree_items->items.size(), static_cast<size_t>(MAX_LIGHTS));
    const bbox_item &first = main_bbox_tree_items->items[0];
    EXPECT_EQ(first.type, BBOX_ITEM_LIGHT);
    EXPECT_NEAR(first.bbox.bbox_max[0], 353.9f, 0.1f);
    destroy_light(5);
    // Destroying an empty slot or an index outside the table must do nothing. The slot freed first
    // is then the one the next add_light reuses.
    destroy_light(5);
    destroy_light(-1);
    destroy_light(MAX_LIGHTS);
    EXPECT_EQ(lights_list[5], nullptr);
    EXPECT_EQ(add_light(9, 9, 9, 1, 1, 1, 1, 0), 5);
    nr_enabled_ec_lights = 0;
    const float p[3] = {1, 2, 3}, c[3] = {1, 1, 1};
    for (int i = 0; i < MAX_EC_LIGHTS + 3; ++i)
        add_eye_candy_light(p, c, 0.5f);
    EXPECT_EQ(nr_enabled_ec_lights, MAX_EC_LIGHTS);
    nr_enabled_ec_lights = 0;
}

TEST_F(Lights, NearestVisibleLightsAreEnabled)
{
    // show is the highest index in the visible list: -1 when it is empty, and at most 6 however
    // many lights are in view. enabled is the number of lights switched on, at most 4.
    const struct {
        int visible;
        int show;
        int enabled;
    } cases[] = {{0, -1, 0}, {1, 0, 1}, {3, 2, 3}, {7, 6, 4}, {9, 6, 4}};
    for (const auto &c : cases) {
        // Emptying the light table makes the ids start at 0 again, which the order check at the
        // end of the loop depends on.
        cleanup_lights();
        main_bbox_tree = build_bbox_tree();
        main_bbox_tree_items = create_bbox_items(1024);
        // Farther lights first, so the listing must reorder them by distance from the focus at (5, 5).
        for (int i = 0; i < c.visible; ++i)
            add_light(5.0f + (c.visible - i) * 2.0f, 5, 0, 0.1f, 0.1f, 0.1f, 1, 0);
        add_terrain_to_list(main_bbox_tree_items, 0, {{0, 0, 0}, {30, 30, 0}}, 0);
        // The tree is built from the list, so lights and terrain must be in it by now. The list
        // can go before the tree is culled.
        init_bbox_tree(main_bbox_tree, main_bbox_tree_items);
        free_bbox_items(main_bbox_tree_items);
        main_bbox_tree_items = nullptr;
        // The camera holds the negated focus, so -5 looks at (5, 5).
        camera_x = camera_y = -5.0f;
        frustum all{};
        set_frustum(main_bbox_tree, all, 0);
        check_bbox_tree(main_bbox_tree);
        update_scene_lights();
        draw_lights();
        EXPECT_EQ(show_lights, c.show) << c.visible;
        EXPECT_EQ(max_enabled, c.show) << c.visible;
        EXPECT_EQ(nr_enabled_local_lights, c.enabled) << c.visible;
        // Ids were handed out from far to near. With three lights, ids 0, 1 and 2 stand at x = 11,
        // 9 and 7, so the enabled order must be 2, 1, 0.
        for (int i = 0; i < nr_enabled_local_lights; ++i)
            EXPECT_EQ(enabled_local_lights[i], c.visible - 1 - i) << "nearest first";
        free_bbox_tree(main_bbox_tree);
        main_bbox_tree = nullptr;
    }
}

TEST_F(Lights, LightsOfEqualDistanceOrEmptySlotsCompareEqual)
{
    // Both lights are 3 units from the focus at the origin. A sort comparison must answer false
    // both ways for equal items.
    add_light(3, 0, 0, 1, 1, 1, 1, 1);
    add_light(0, 3, 0, 1, 1, 1, 1, 1);
    bbox_item a{}, b{}, empty{};
    a.type = b.type = empty.type = BBOX_ITEM_LIGHT;
    a.id = 0;
    b.id = 1;
    empty.id = 700;
    EXPECT_FALSE(comp_items(a, b));
    EXPECT_FALSE(comp_items(b, a));
    // An empty slot goes after the lights that exist, which keeps the sort's order consistent.
    EXPECT_TRUE(comp_items(a, empty));
    EXPECT_FALSE(comp_items(empty, a));
}

namespace {

// One light's parameters as the driver reports them, filled in by read_light.
struct light_state {
    GLfloat ambient[4], diffuse[4], specular[4], position[4];
    GLfloat spot_cutoff, constant, linear;
    GLboolean enabled;
};

light_state read_light(GLenum light)
{
    light_state st{};
    glGetLightfv(light, GL_AMBIENT, st.ambient);
    glGetLightfv(light, GL_DIFFUSE, st.diffuse);
    glGetLightfv(light, GL_SPECULAR, st.specular);
    glGetLightfv(light, GL_POSITION, st.position);
    glGetLightfv(light, GL_SPOT_CUTOFF, &st.spot_cutoff);
    glGetLightfv(light, GL_CONSTANT_ATTENUATION, &st.constant);
    glGetLightfv(light, GL_LINEAR_ATTENUATION, &st.linear);
    st.enabled = glIsEnabled(light);
    return st;
}

// The length of want decides how many components are compared, so got must hold at least that
// many.
void expect_vector(const GLfloat *got, std::initializer_list<float> want, const char *what)
{
    int i = 0;
    for (float w : want) {
        EXPECT_FLOAT_EQ(got[i], w) << what << " [" << i << "]";
        ++i;
    }
}

class LightsInAContext : public Lights {
protected:
    void SetUp() override
    {
        Lights::SetUp();
        // The base fixture is set up first because TearDown also runs after a skip and expects its
        // state.
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        // Positions are read back in eye coordinates: with the identity they are the ones given.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        // Lights and tree are released while the context is still open.
        Lights::TearDown();
        qd_gl_test::close_window();
    }
};

} // namespace

// What each light function leaves in GL, read back from the driver.
TEST_F(LightsInAContext, GlLightStateFollowsEachFunction)
{
    init_lights();
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT3; ++light) {
        const light_state st = read_light(light);
        EXPECT_EQ(st.enabled, GL_TRUE) << light - GL_LIGHT0;
        // A cutoff of 180 degrees means the light shines in all directions, without a cone.
        EXPECT_FLOAT_EQ(st.spot_cutoff, 180.0f);
        EXPECT_FLOAT_EQ(st.linear, 1.41f);
        expect_vector(st.diffuse, {0, 0, 0, 0}, "local diffuse");
        expect_vector(st.ambient, {0, 0, 0, 0}, "local ambient");
        expect_vector(st.specular, {0, 0, 0, 0}, "local specular");
    }
    light_state sun = read_light(GL_LIGHT7);
    EXPECT_EQ(sun.enabled, GL_TRUE);
    EXPECT_FLOAT_EQ(sun.constant, 0.0f);
    expect_vector(sun.diffuse, {0, 0, 0, 0}, "sun diffuse");
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    GLfloat normal[4] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    expect_vector(normal, {0, 0, 1}, "normal");

    disable_local_lights();
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT3; ++light)
        EXPECT_EQ(glIsEnabled(light), GL_FALSE) << light - GL_LIGHT0;

    // The sky's colours with a negative component raised to 0; no sun direction gives the default one.
    const float ambient[4] = {0.2f, -0.5f, 0.4f, 1.0f}, diffuse[4] = {0.9f, 0.8f, -1.0f, 1.0f};
    frame_view view;
    std::copy(ambient, ambient + 4, view.sky_ambient);
    std::copy(diffuse, diffuse + 4, view.sky_diffuse);
    set_frame_view(view);
    // A zero vector stands for no known sun, which makes draw_global_light fall back to its
    // default direction.
    std::fill(sun_position, sun_position + 4, 0.0f);
    draw_global_light();
    sun = read_light(GL_LIGHT7);
    expect_vector(sun.ambient, {0.2f, 0.0f, 0.4f, 1.0f}, "sun ambient");
    expect_vector(sun.diffuse, {0.9f, 0.8f, 0.0f, 1.0f}, "sun diffuse");
    expect_vector(sun.position, {400, 400, 500, 0}, "default sun");
    at_minute(30);
    draw_global_light();
    sun = read_light(GL_LIGHT7);
    expect_vector(sun.position, {sun_position[0], 0, sun_position[2], 0}, "the minute's sun");

    // A dungeon: the map's ambient colour, no diffuse, the default direction.
    view.map_ambient[0] = 0.3f;
    view.map_ambient[1] = -0.2f;
    view.map_ambient[2] = 0.1f;
    set_frame_view(view);
    // sun_position still holds minute 30's direction, so getting the default one back shows that
    // the dungeon light ignores it.
    draw_dungeon_light();
    sun = read_light(GL_LIGHT7);
    expect_vector(sun.ambient, {0.3f, 0.0f, 0.1f, 1.0f}, "dungeon ambient");
    expect_vector(sun.diffuse, {0, 0, 0, 0}, "dungeon diffuse");
    expect_vector(sun.position, {400, 400, 500, 0}, "dungeon direction");
    // Puts an empty view back so that later tests do not inherit these colours.
    set_frame_view({});

    reset_material();
    GLfloat m[4] = {};
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, m);
    expect_vector(m, {1, 1, 1, 1}, "material ambient");
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
    expect_vector(m, {1, 1, 1, 1}, "material diffuse");
    glGetMaterialfv(GL_FRONT, GL_EMISSION, m);
    expect_vector(m, {0, 0, 0, 1}, "material emission");
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, m);
    expect_vector(m, {1, 1, 1, 1}, "material specular");
    // OpenGL keeps an error flag until it is read, so this one check covers the calls made before
    // it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Two visible lights at night: GL_LIGHT0 and GL_LIGHT1 take their places and colours (times intensity),
// nearest first; the other two stay off.
TEST_F(LightsInAContext, VisibleLightsReachTheirGlLights)
{
    init_lights();
    // Starting with the local lights off means that any light found on later was enabled by
    // draw_lights.
    disable_local_lights();
    main_bbox_tree = build_bbox_tree();
    main_bbox_tree_items = create_bbox_items(64);
    add_light(9, 5, 1, 0.5f, 0.25f, 0.1f, 2, 0);   // farther from the focus at (5, 5)
    add_light(6, 5, 2, 0.1f, 0.2f, 0.3f, 1, 0);
    add_terrain_to_list(main_bbox_tree_items, 0, {{0, 0, 0}, {30, 30, 0}}, 0);
    init_bbox_tree(main_bbox_tree, main_bbox_tree_items);
    free_bbox_items(main_bbox_tree_items);
    main_bbox_tree_items = nullptr;
    camera_x = camera_y = -5.0f;
    frustum all{};
    set_frustum(main_bbox_tree, all, 0);
    check_bbox_tree(main_bbox_tree);
    update_scene_lights();
    draw_lights();
    const light_state first = read_light(GL_LIGHT0), second = read_light(GL_LIGHT1);
    EXPECT_EQ(first.enabled, GL_TRUE);
    EXPECT_EQ(second.enabled, GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_LIGHT2), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHT3), GL_FALSE);
    // w is 1 here: a local light has a place, unlike the sun, whose w is 0.
    expect_vector(first.position, {6, 5, 2, 1}, "nearest light");
    expect_vector(first.diffuse, {0.1f, 0.2f, 0.3f, 1}, "nearest colour");
    expect_vector(second.position, {9, 5, 1, 1}, "farther light");
    expect_vector(second.diffuse, {1.0f, 0.5f, 0.2f, 1}, "colour times intensity 2");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
