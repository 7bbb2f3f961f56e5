// The day's colour keys: the gradients they make, the reader's rules and the map sections.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <string>

#include "core/loop_state.h"
#include "render/lights.h"
#include "sky/skybox.h"
#include "support/file_fixtures.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// Marks each minute as having no key by an alpha of -1. The gradients are shared between tests, so
// a test calls this before setting its own keys.
void undefine(skybox_gradient &g)
{
    for (auto &c : g) {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = -1.0f;
    }
}

// An alpha of 0 or more is what makes the minute a key. The minute is used as an index unchecked
// and must lie in 0 to 359.
void key(skybox_gradient &g, int minute, float r, float gr, float b, float a = 1.0f)
{
    g[minute][0] = r;
    g[minute][1] = gr;
    g[minute][2] = b;
    g[minute][3] = a;
}

// Reads a whole skybox file from text for the map "maps/isle.qdm".
int read_defs(const std::string &xml, const char *map = "isle.qdm")
{
    // The directory has to outlive the read, which is finished before the return destroys it.
    qd_test::TempDir dir;
    const std::string path = dir.file("skybox_defs.xml");
    qd_fixtures::write_bytes(path, xml);
    // Gives 1 for a read without errors and 0 otherwise. The minutes between the keys stay
    // undefined, as filling them is the work of skybox_build_gradients; the tests can therefore
    // look for single keys.
    return skybox_read_defs(path.c_str(), map);
}

std::string skybox(const std::string &inner)
{
    return "<skybox>" + inner + "</skybox>";
}

TEST(SkyboxGradients, KeysFillTheDayBetweenThemAcrossMidnight)
{
    static skybox_gradient g;
    // The gradient is static and keeps its contents between runs of the test, so it is cleared
    // before use.
    undefine(g);
    EXPECT_EQ(skybox_build_gradients(g), 0) << "no key";

    undefine(g);
    key(g, 100, 0.2f, 0.4f, 0.6f, 0.5f);
    ASSERT_EQ(skybox_build_gradients(g), 1);
    // A single key colours the whole day, the minutes before it as well as those after it.
    for (int m : {0, 99, 101, 359})
        EXPECT_FLOAT_EQ(g[m][1], 0.4f) << m;
    EXPECT_FLOAT_EQ(g[0][3], 0.5f);

    // The build above gave all the minutes a colour, and each would count as a key now if it were
    // not cleared.
    undefine(g);
    // The short way from 350 to 10 is 20 minutes across midnight: minute 0 is 10 / 20 = 0.5 of the
    // way and minute 355 is 5 / 20 = 0.25.
    key(g, 350, 0.0f, 0.0f, 0.0f, 0.0f);
    key(g, 10, 1.0f, 0.5f, 0.2f, 1.0f);
    ASSERT_EQ(skybox_build_gradients(g), 1);
    EXPECT_FLOAT_EQ(g[0][0], 0.5f) << "minute 0 is half-way between 350 and 10";
    EXPECT_FLOAT_EQ(g[0][3], 0.5f);
    EXPECT_FLOAT_EQ(g[355][0], 0.25f);
    // The other way is 340 minutes long, and minute 180 is 170 of them past key 10, so red has
    // fallen from 1 to 0.5.
    EXPECT_FLOAT_EQ(g[180][0], 1.0f - 170.0f / 340.0f) << "the long way round from 10 to 350";
}

TEST(SkyboxGradients, CurrentColourFollowsMinuteAndSecond)
{
    static skybox_gradient g;
    undefine(g);
    key(g, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    key(g, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    key(g, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    skybox_build_gradients(g);
    float out[4];
    game_minute = 0;
    // 30 of 60 seconds mixes minute 0 (all 0) and minute 1 (all 1) half and half, alpha included.
    game_second = 30;
    skybox_get_current_color(out, g);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.5f);
    // Minute 359 has no successor in the array, so its next minute must be taken from index 0.
    game_minute = 359;
    game_second = 0;
    skybox_get_current_color(out, g);
    EXPECT_FLOAT_EQ(out[0], 0.0f) << "359 reads itself and wraps to 0 for the next minute";
    // The clock is global, so it is put back for the tests that follow.
    game_minute = 0;
    game_second = 0;
}

TEST(SkyboxDefs, ColourValuesAreZeroToOneOrZeroTo255)
{
    struct row {
        const char *value;
        float red;
    };
    // A value above 1 is divided by 255, while 1 itself is already full: 255 and 1 both give 1.0,
    // but 1.5 gives only 1.5 / 255, about 0.006.
    const row rows[] = {{"255", 1.0f}, {"1", 1.0f}, {"0.5", 0.5f}, {"1.5", 1.5f / 255.0f}, {"0", 0.0f}};
    for (const row &r : rows) {
        // Without this the key stored for the row before would still be there and could hide a
        // failed read.
        undefine(skybox_gradients.sky1);
        ASSERT_EQ(read_defs(skybox(std::string("<sky1><color t=\"7\" r=\"") + r.value + "\"/></sky1>")), 1) << r.value;
        EXPECT_FLOAT_EQ(skybox_gradients.sky1[7][0], r.red) << r.value;
        EXPECT_FLOAT_EQ(skybox_gradients.sky1[7][3], 1.0f) << "alpha defaults to 1";
    }
}

TEST(SkyboxDefs, BadTimesStoreNothingAndFailTheRead)
{
    // Minutes run from 0 to 359, so 360 and -1 are refused just like a missing time.
    for (const char *colour : {"<color t=\"360\" r=\"1\"/>", "<color r=\"1\"/>", "<color/>", "<color t=\"-1\"/>"}) {
        undefine(skybox_gradients.sky2);
        qd_test::LogCapture log;
        EXPECT_EQ(read_defs(skybox(std::string("<sky2>") + colour + "</sky2>")), 0) << colour;
        // Looks at the whole day, so a bad time that was clamped or wrapped to some other minute
        // would be found too.
        for (const auto &c : skybox_gradients.sky2)
            ASSERT_LT(c[3], 0.0f) << colour;
        EXPECT_TRUE(log.contains("the time attribute of the color doesn't exist or is wrong!")) << colour;
    }
}

TEST(SkyboxDefs, ResetNeedsContent)
{
    undefine(skybox_gradients.sky1);
    key(skybox_gradients.sky1, 5, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(read_defs(skybox("<sky1 reset=\"yes\"/>")), 0) << "an empty element is an error";
    EXPECT_FLOAT_EQ(skybox_gradients.sky1[5][3], 1.0f) << "and resets nothing";
    // The blank between the tags is a text node, which is enough for the element not to be empty.
    EXPECT_EQ(read_defs(skybox("<sky1 reset=\"yes\"> </sky1>")), 1);
    EXPECT_LT(skybox_gradients.sky1[5][3], 0.0f) << "a blank is content";

    // The reset above removed this key, so it is set again to show whether the next read leaves it
    // alone.
    key(skybox_gradients.sky1, 5, 1.0f, 1.0f, 1.0f);
    // The two attributes mean the same and are taken in the order written: reset="no" comes last,
    // so the key survives.
    EXPECT_EQ(read_defs(skybox("<sky1 overwrite=\"TRUE\" reset=\"no\"> </sky1>")), 1);
    EXPECT_FLOAT_EQ(skybox_gradients.sky1[5][3], 1.0f) << "the last of reset and overwrite decides";
}

TEST(SkyboxDefs, MapSectionsApplyToTheirMapOnly)
{
    // Sections are applied in the order of the file: minute 1 is first 0.1 from the common part,
    // then 0.2 from the matching map, and the 0.9 for the other map is passed over.
    const std::string xml = skybox("<sky3><color t=\"1\" r=\"0.1\"/></sky3>"
                                   "<map name=\"ISLE.QDM\"><sky3><color t=\"1\" r=\"0.2\"/></sky3>"
                                   "<map><sky3><color t=\"2\" r=\"0.3\"/></sky3></map>"
                                   "<map name=\"other\"><sky3><color t=\"3\" r=\"0.4\"/></sky3></map></map>"
                                   "<map name=\"other.qdm\"><sky3><color t=\"1\" r=\"0.9\"/></sky3></map>");
    undefine(skybox_gradients.sky3);
    ASSERT_EQ(read_defs(xml), 1);
    EXPECT_FLOAT_EQ(skybox_gradients.sky3[1][0], 0.2f) << "the name differs only in case";
    EXPECT_FLOAT_EQ(skybox_gradients.sky3[2][0], 0.3f) << "a nested section without a name applies";
    EXPECT_LT(skybox_gradients.sky3[3][3], 0.0f) << "a nested section with a name never does";
}

TEST(SkyboxDefs, ReaderErrorsAreLoggedAndTheReadGoesOn)
{
    struct row {
        std::string xml;
        const char *message;
    };
    // Each sky4 key stands after the faulty part, so finding it shows that the reader went on. A
    // wrong root element has nothing after it to read.
    const row rows[] = {
        {"<sky/>", "Unknown key \"sky\" (\"skybox\" expected)."},
        {skybox("<moon/><sky4><color t=\"4\" r=\"1\"/></sky4>"), "unknown element for skybox: moon"},
        {skybox("<sky4 fade=\"1\"><color t=\"4\" r=\"1\"/></sky4>"), "unknown attribute for element: fade"},
        {skybox("<sky4><colour t=\"3\"/><color t=\"4\" r=\"1\"/></sky4>"), "unknown node for element: colour"},
        {skybox("<sky4><color t=\"4\" r=\"1\" q=\"2\"/></sky4>"), "unknown attribute for color: q"},
        {skybox("<properties><rain/></properties><sky4><color t=\"4\" r=\"1\"/></sky4>"), "unknown node for properties: rain"},
        {skybox("<properties><sun glow=\"1\"/></properties><sky4><color t=\"4\" r=\"1\"/></sky4>"),
         "unknown attribute for sun: glow"},
    };
    for (const row &r : rows) {
        // With the gradient cleared for each row, the red of 1 checked below must come from this
        // read.
        undefine(skybox_gradients.sky4);
        qd_test::LogCapture log;
        EXPECT_EQ(read_defs(r.xml), 0) << r.xml;
        EXPECT_TRUE(log.contains(r.message)) << r.xml;
        // The wrong root is left out here because its text holds no sky4 key.
        if (r.xml != "<sky/>") {
            EXPECT_FLOAT_EQ(skybox_gradients.sky4[4][0], 1.0f) << "what follows the error is still read: " << r.xml;
        }
    }
    qd_test::LogCapture log;
    EXPECT_EQ(skybox_read_defs("/nonexistent/skybox_defs.xml", ""), 0);
    EXPECT_TRUE(log.contains("Unable to read skybox definition file /nonexistent/skybox_defs.xml"));
}

TEST(SkyboxDefs, PropertiesShowPartsAndFreezeTheClock)
{
    // The flags say what is hidden, the reverse of the show attribute: a yes turns 1 into 0.
    // Starting from 1 makes each yes visible.
    skybox_no_clouds = skybox_no_sun = skybox_no_moons = skybox_no_stars = 1;
    ASSERT_EQ(read_defs(skybox("<properties><clouds show=\"Yes\"/><sun show=\"1\"/><moons show=\"no\"/>"
                               "<stars show=\"true\"/></properties>")),
              1);
    EXPECT_EQ(skybox_no_clouds, 0);
    EXPECT_EQ(skybox_no_sun, 0);
    EXPECT_EQ(skybox_no_moons, 1);
    EXPECT_EQ(skybox_no_stars, 0);

    // The running clock is kept apart from the shown one, so that a frozen time can be undone.
    real_game_minute = 222;
    real_game_second = 33;
    // 0 is a valid minute to freeze at and does not mean off; the shown clock goes to 0:00 while
    // the real one keeps 222:33.
    ASSERT_EQ(read_defs(skybox("<properties><freeze_time>0</freeze_time></properties>")), 1);
    EXPECT_EQ(freeze_time, 1);
    EXPECT_EQ(game_minute, 0);
    EXPECT_EQ(game_second, 0);
    // A minute outside the day ends the freeze and copies the real clock back to the shown one.
    ASSERT_EQ(read_defs(skybox("<properties><freeze_time>400</freeze_time></properties>")), 1);
    EXPECT_EQ(freeze_time, 0) << "400 is no minute of the day: the clock runs again";
    EXPECT_EQ(game_minute, 222);
    EXPECT_EQ(game_second, 33);
    real_game_minute = real_game_second = game_minute = game_second = 0;
}

} // namespace
