// Missiles: the type definitions, launching into the dense list, flight and removal, the arrows a short
// miss leaves in the ground and their ring of 512.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <libxml/parser.h>

#include "core/loop_state.h"
#include "core/xmlcallbacks.h"
#include "support/log_capture.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world_env.h"

namespace {

using namespace world_test;
using qd_test::LogCapture;

// A thin box from -0.6 to 0 along x. Its tip is at the model's origin, so an arrow object's
// position is the place where its tip sticks.
std::string arrow_model()
{
    sw::q3d_description d;
    d.minor = 1;
    d.options = 1;
    d.format = 16;
    const float lo[3] = {-0.6f, -0.02f, -0.02f}, hi[3] = {0.0f, 0.02f, 0.02f};
    sw::add_box(d, lo, hi, "arrow.dds");
    return sw::write_q3d(d);
}

// Gives each test two missile types, an empty list and a clock under its control. Flight depends
// on cur_time alone, so the tests move missiles by advancing it and calling missiles_update.
class Missiles : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Included definition files come through the file layer, as at start-up.
        static const bool xml_callbacks = [] {
            xmlInitParser();
            xml_register_qd_input_callbacks();
            return true;
        }();
        (void)xml_callbacks;
        write("3dobjects/arrow.q3d", arrow_model());
        std::memset(missiles_defs, 0, sizeof(missiles_defs));
        // The values are mesh, mesh length, trace length, speed and effect. Most distances worked
        // out in the tests rest on type 0: 10 units a second and a trace of 2.
        missiles_defs[0] = {"3dobjects/arrow.q3d", 0.6f, 2.0f, 10.0f, MISSILE_EFFECT_NONE};
        missiles_defs[1] = {"3dobjects/arrow.q3d", 0.5f, 3.0f, 20.0f, MISSILE_EFFECT_FIRE};
        missiles_clear();
        cur_time = 1000000;
        // An update moves missiles by the time since the one before. Without this call the first
        // flight would also count the jump to the new cur_time.
        missiles_update();   // the flight clock starts now
    }
    void TearDown() override
    {
        missiles_clear();
        WorldTest::TearDown();
    }

    // Shoots along x at height 1, so distances can be read off position[0]. Returns the missile's
    // slot, or MAX_MISSILES if it was refused.
    static int shoot(float x, float length, int shot_type, int type = 0, float shift = 0.0f)
    {
        const float start[3] = {x, 0.0f, 1.0f}, target[3] = {x + length, 0.0f, 1.0f};
        return missiles_add(type, start, target, shift, shot_type);
    }
    // Flies every missile `ms` further, in steps the way frames do.
    static void fly(uint32_t ms, uint32_t step = 50)
    {
        // Time advances in whole steps, so ms should be a multiple of step; fly(120) would fly
        // 150.
        for (uint32_t t = 0; t < ms; t += step) {
            cur_time += step;
            missiles_update();
        }
    }
    // Counts the objects in the world. A flying missile is not one of them, only an arrow left
    // behind is.
    static int objects_placed()
    {
        int n = 0;
        for (object3d *o : objects_list)
            n += o != nullptr;
        return n;
    }
};

const char *const defs_head = "<?xml version=\"1.0\"?>\n";

} // namespace

TEST_F(Missiles, DefinitionsReadEveryFieldAndIncludedFiles)
{
    // The entity names more.xml without a folder; it is found beside the file that includes it, in
    // actor_defs.
    write("actor_defs/more.xml", "<missile id=\"3\"><mesh>b.q3d</mesh><speed>7</speed></missile>");
    const std::string xml = std::string(defs_head) +
                            "<!DOCTYPE missiles [<!ENTITY more SYSTEM \"more.xml\">]>\n"
                            "<Missiles>\n"
                            " <missile id=\"0\"><mesh>a.q3d</mesh><MESH_LENGTH>0.75</MESH_LENGTH>"
                            "<trace_length>2.5</trace_length><speed>12</speed><effect>EXPLOSIVE</effect></missile>\n"
                            " <missile id=\"15\"><effect>magic</effect></missile>\n"
                            " &more;\n"
                            "</Missiles>\n";
    write("actor_defs/missile_defs.xml", xml);
    // The result is 1 only when nothing was wrong. Element names are read in any case here, as
    // Missiles and MESH_LENGTH show, and so is the effect.
    ASSERT_EQ(missiles_init_defs(), 1);
    EXPECT_STREQ(missiles_defs[0].mesh, "a.q3d");
    EXPECT_FLOAT_EQ(missiles_defs[0].mesh_length, 0.75f);
    EXPECT_FLOAT_EQ(missiles_defs[0].trace_length, 2.5f);
    EXPECT_FLOAT_EQ(missiles_defs[0].speed, 12.0f);
    EXPECT_EQ(missiles_defs[0].effect, MISSILE_EFFECT_EXPLOSIVE);
    EXPECT_EQ(missiles_defs[15].effect, MISSILE_EFFECT_MAGIC);
    EXPECT_STREQ(missiles_defs[3].mesh, "b.q3d") << "read through the entity";
    EXPECT_FLOAT_EQ(missiles_defs[3].speed, 7.0f);
    EXPECT_STREQ(missiles_defs[1].mesh, "") << "the table is cleared before reading";
}

TEST_F(Missiles, FaultyDefinitionsAreSkippedAndTheResultIsZero)
{
    struct row {
        const char *body;
        const char *logged;   // nullptr: nothing logged
    };
    // Ids run from 0 to 15, so 16 is refused, and a missing id is read as -1. The last row, a
    // missile with nothing in it, gives 0 as well but logs no error.
    const row rows[] = {
        {"<missiles><missile id=\"16\" type=\"big\"><speed>1</speed></missile></missiles>",
         "no ID found for node big or ID out of range: id=16"},
        {"<missiles><missile type=\"none\"><speed>1</speed></missile></missiles>",
         "no ID found for node none or ID out of range: id=-1"},
        {"<missiles><missile id=\"2\"><colour>red</colour></missile></missiles>", "unknown attribute \"colour\""},
        {"<missiles><missile id=\"2\"><effect>smoke</effect></missile></missiles>", "\"smoke\" is an unknown effect"},
        {"<missiles><arrow id=\"2\"/></missiles>", "parse error: missile or include expected"},
        {"<arrows/>", "Unknown key \"arrows\" (\"missiles\" expected)."},
        {"<missiles><missile id=\"2\"/></missiles>", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.body);
        const std::string xml = std::string(defs_head) + r.body;
        LogCapture log;
        EXPECT_EQ(missiles_read_defs_from_memory(xml.data(), int(xml.size()), "test.xml"), 0);
        if (r.logged != nullptr)
            EXPECT_TRUE(log.contains(r.logged)) << log.text();
        else
            EXPECT_FALSE(log.contains("Error")) << log.text();
    }
    // The good definitions beside a bad one still load.
    const std::string xml = std::string(defs_head) +
                            "<missiles><missile id=\"99\"><speed>1</speed></missile>"
                            "<missile id=\"4\"><speed>9</speed><effect>smoke</effect></missile></missiles>";
    // Cleared so that the values checked below can only come from this text.
    std::memset(missiles_defs, 0, sizeof(missiles_defs));
    // One fault makes the result 0 but does not undo the rest: missile 4 keeps its speed of 9, and
    // its unknown effect leaves the field at none.
    EXPECT_EQ(missiles_read_defs_from_memory(xml.data(), int(xml.size()), "test.xml"), 0);
    EXPECT_FLOAT_EQ(missiles_defs[4].speed, 9.0f);
    EXPECT_EQ(missiles_defs[4].effect, MISSILE_EFFECT_NONE);

    LogCapture log;
    EXPECT_EQ(missiles_init_defs(), 0) << "no file in the data folder";
    EXPECT_TRUE(log.contains("Unable to read missiles definition file actor_defs/missile_defs.xml"));
}

TEST_F(Missiles, LaunchFillsTheNextSlotFromItsType)
{
    // The difference is (3, 4, 0) with length 5, which gives the direction (0.6, 0.8, 0) and, with
    // the shift of 0.5, 5.5 units to fly.
    const float start[3] = {1, 2, 3}, target[3] = {4, 6, 3};
    ASSERT_EQ(missiles_add(1, start, target, 0.5f, CRITICAL), 0);
    const missile &m = missiles_list[0];
    EXPECT_EQ(missiles_count, 1);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.shot_type, CRITICAL);
    EXPECT_FLOAT_EQ(m.direction[0], 0.6f);
    EXPECT_FLOAT_EQ(m.direction[1], 0.8f);
    EXPECT_FLOAT_EQ(m.direction[2], 0.0f);
    EXPECT_FLOAT_EQ(m.speed, 20.0f);
    EXPECT_FLOAT_EQ(m.trace_length, 3.0f);
    EXPECT_FLOAT_EQ(m.covered_distance, 0.0f);
    EXPECT_FLOAT_EQ(m.remaining_distance, 5.5f) << "the distance plus the shift";
    EXPECT_EQ(shoot(0, 3, HIT), 1);

    LogCapture log;
    // With start and target the same there is no direction to fly in, so the shot is refused.
    // MAX_MISSILES as the result means no slot, here and for the two bad shots after it.
    EXPECT_EQ(missiles_add(0, start, start, 0, HIT), MAX_MISSILES);
    EXPECT_TRUE(log.contains("null length shot detected between (1.000000,2.000000,3.000000)"));
    const float nowhere[3] = {NAN, 0, 0};
    EXPECT_EQ(missiles_add(0, start, nowhere, 0, HIT), MAX_MISSILES) << "a point the server placed nowhere";
    EXPECT_EQ(missiles_add(16, start, target, 0, HIT), MAX_MISSILES);
    EXPECT_EQ(missiles_count, 2);
}

TEST_F(Missiles, TheTableHoldsMaxMissiles)
{
    // Slots are handed out in order from 0, and the shot after the last slot is refused without
    // touching the list.
    for (int i = 0; i < MAX_MISSILES; ++i)
        ASSERT_EQ(shoot(float(i), 30, HIT), i);
    LogCapture log;
    EXPECT_EQ(shoot(0, 30, HIT), MAX_MISSILES);
    EXPECT_TRUE(log.contains("too many missiles, can't add the last one!"));
    EXPECT_EQ(missiles_count, MAX_MISSILES);
}

TEST_F(Missiles, FlightMovesAtTheTypesSpeedAndEndsATrailPastTheTarget)
{
    ASSERT_EQ(shoot(0, 10, HIT), 0);   // 10 units a second, trace 2
    fly(500);
    EXPECT_FLOAT_EQ(missiles_list[0].position[0], 5.0f);
    EXPECT_FLOAT_EQ(missiles_list[0].covered_distance, 5.0f);
    EXPECT_FLOAT_EQ(missiles_list[0].remaining_distance, 5.0f);
    // The remaining distance goes on below zero after the target is reached. The missile is
    // removed only when it falls below minus the trace length, -2 here: 10 - 11.5 is -1.5 and
    // stays, 10 - 12.5 is -2.5 and goes.
    fly(650);   // 11.5 flown: the head is 1.5 past the target, the trail not yet gone
    EXPECT_EQ(missiles_count, 1);
    EXPECT_NEAR(missiles_list[0].remaining_distance, -1.5f, 1e-4f);
    fly(100);   // 12.5 flown: the trail has passed the target
    EXPECT_EQ(missiles_count, 0);
    EXPECT_EQ(objects_placed(), 0) << "a hit leaves no arrow";
}

TEST_F(Missiles, RemovalKeepsTheListDense)
{
    // Starts 100 units apart, so a position tells which missile sits in a slot.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(shoot(float(i * 100), 50, HIT), i);
    missiles_remove(3);
    EXPECT_EQ(missiles_count, 4);
    EXPECT_FLOAT_EQ(missiles_list[3].position[0], 400.0f) << "the last missile moves into the freed slot";
    EXPECT_FLOAT_EQ(missiles_list[2].position[0], 200.0f);
    missiles_remove(3);
    EXPECT_EQ(missiles_count, 3) << "removing the last one moves nothing";
    EXPECT_FLOAT_EQ(missiles_list[2].position[0], 200.0f);

    LogCapture log;
    // With three missiles left, slot 3 is past the end although it was valid a moment ago. Such a
    // call is logged and changes nothing.
    missiles_remove(3);
    missiles_remove(-1);
    EXPECT_EQ(log.count("is out of range!"), 2u);
    EXPECT_EQ(missiles_count, 3);

    // Two missiles ending in one update: the one moved into the freed slot is looked at too.
    missiles_clear();
    shoot(0, 1, HIT);
    shoot(100, 50, HIT);
    shoot(200, 1, HIT);
    // A single update of 4 units ends the first and the third missile. When slot 0 is freed the
    // third moves into it, so that slot has to be checked again before going on. The second ends
    // at 104, so it was moved only once.
    fly(400, 400);
    EXPECT_EQ(missiles_count, 1);
    EXPECT_FLOAT_EQ(missiles_list[0].position[0], 104.0f);
}

TEST_F(Missiles, AShortMissLeavesItsArrowForTwoMinutes)
{
    // Length 10 with a shift of 0.5: the arrow sticks at the target point plus the shift.
    ASSERT_EQ(shoot(2, 10, MISSED, 0, 0.5f), 0);
    const uint32_t shot_at = cur_time;
    // After 1250 ms the remaining distance is 10.5 - 12.5 = -2, exactly the trace, and the missile
    // stays. The step to 1300 ms removes it, and the arrow's two minutes count from there.
    fly(1300);   // 13 flown: past the target (10.5) by more than the trace of 2
    ASSERT_EQ(missiles_count, 0);
    ASSERT_EQ(begin_lost_missiles, 0);
    ASSERT_EQ(end_lost_missiles, 0);
    const int id = lost_missiles_list[0].obj_3d_id;
    ASSERT_GE(id, 0);
    ASSERT_NE(objects_list[id], nullptr);
    // The start at 2, the length of 10 and the shift of 0.5 give 12.5. The missile itself had
    // flown on to 15, so the arrow is not left where the missile was.
    EXPECT_NEAR(objects_list[id]->x_pos, 12.5f, 1e-4f);
    EXPECT_NEAR(objects_list[id]->z_pos, 1.0f, 1e-4f);
    EXPECT_EQ(lost_missiles_list[0].end_time, shot_at + 1300 + 120000);
    const uint32_t end = lost_missiles_list[0].end_time;
    cur_time = end;
    missiles_update();
    EXPECT_NE(objects_list[id], nullptr) << "still there at its end time";
    cur_time = end + 1;
    missiles_update();
    EXPECT_EQ(objects_list[id], nullptr);
    // An index of -1 at both ends means the ring is empty.
    EXPECT_EQ(begin_lost_missiles, -1);
    EXPECT_EQ(end_lost_missiles, -1);

    // A miss that flew 19 units or more, and any hit, leave nothing.
    shoot(0, 25, MISSED);
    shoot(40, 5, HIT);
    shoot(60, 5, CRITICAL);
    fly(3000);
    EXPECT_EQ(missiles_count, 0);
    EXPECT_EQ(objects_placed(), 0);
    EXPECT_EQ(begin_lost_missiles, -1);
}

// Only a miss that covered less than 19 units leaves its arrow; the distance is counted when the missile
// goes, whether its flight ended or it was taken away.
TEST_F(Missiles, TheArrowStaysOnlyAfterAMissOfLessThan19Units)
{
    struct row {
        const char *what;
        int shot_type;
        uint32_t flown_ms;   // at 10 units a second
        bool arrow;
    };
    // The rows close in on the limit from both sides: 18.75 leaves an arrow and exactly 19 does
    // not. The two hits are far below it, so only their shot type keeps the arrow away.
    const row rows[] = {
        {"a miss taken away after 18.5 units", MISSED, 1850, true},
        {"a miss taken away after 18.75 units", MISSED, 1875, true},
        {"a miss taken away after 19 units", MISSED, 1900, false},
        {"a miss taken away after 19.5 units", MISSED, 1950, false},
        {"a hit taken away after 5 units", HIT, 500, false},
        {"a critical hit taken away after 5 units", CRITICAL, 500, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        missiles_clear();
        // missiles_clear forgets the arrows but leaves their objects standing, so these are
        // destroyed separately; otherwise the count below would include the row before.
        destroy_all_3d_objects();
        ASSERT_EQ(shoot(0, 40, r.shot_type), 0);
        fly(r.flown_ms, 25);   // a quarter unit a step, counted without rounding
        ASSERT_EQ(missiles_count, 1) << "still flying";
        // Exact comparison works because 0.25 has an exact binary form and its sums do too: 75
        // steps give 18.75.
        EXPECT_EQ(missiles_list[0].covered_distance, float(r.flown_ms) / 100.0f);
        missiles_remove(0);
        EXPECT_EQ(objects_placed(), r.arrow ? 1 : 0);
        EXPECT_EQ(begin_lost_missiles, r.arrow ? 0 : -1);
    }
}

TEST_F(Missiles, TheArrowPointsAlongItsFlight)
{
    // The shot goes 3 units north and 3 * sqrt(3), about 5.2, down. The slope is sqrt(3), the
    // tangent of 60 degrees.
    const float start[3] = {0, 0, 2}, target[3] = {0, 3, 2 - 3 * std::sqrt(3.0f)};
    ASSERT_EQ(missiles_add(0, start, target, 0, MISSED), 0);
    // Taken away before it has flown at all, yet the arrow lies at the target, as y_pos shows. Its
    // place comes from the shot and not from the missile's position.
    missiles_remove(0);
    ASSERT_EQ(begin_lost_missiles, 0);
    const object3d *o = objects_list[lost_missiles_list[0].obj_3d_id];
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->x_rot, 0.0f, 1e-3f);
    EXPECT_NEAR(o->y_rot, 60.0f, 1e-3f) << "falling at 60 degrees";
    EXPECT_NEAR(o->z_rot, 90.0f, 1e-3f) << "flying north";
    EXPECT_NEAR(o->y_pos, 3.0f, 1e-4f);
}

TEST_F(Missiles, The513thLostArrowTakesTheOldestOnesPlace)
{
    // Fills the ring exactly. Every missile is removed before the next shot, so each one gets slot
    // 0, and having flown 0 units each miss leaves its arrow.
    for (int i = 0; i < MAX_LOST_MISSILES; ++i) {
        ASSERT_EQ(shoot(float(i % 50), 2, MISSED), 0);
        missiles_remove(0);
    }
    EXPECT_EQ(begin_lost_missiles, 0);
    EXPECT_EQ(end_lost_missiles, MAX_LOST_MISSILES - 1);
    EXPECT_EQ(objects_placed(), MAX_LOST_MISSILES);
    // Kept before the next arrow overwrites slot 0 of the ring.
    const int oldest = lost_missiles_list[0].obj_3d_id;
    shoot(7, 2, MISSED);
    missiles_remove(0);
    EXPECT_EQ(objects_list[oldest], nullptr) << "the oldest arrow was destroyed";
    // The new arrow goes into slot 0, where end wraps to, and begin moves on to 1, now the oldest.
    // The number of arrows stays at the maximum.
    EXPECT_EQ(begin_lost_missiles, 1);
    EXPECT_EQ(end_lost_missiles, 0);
    EXPECT_EQ(objects_placed(), MAX_LOST_MISSILES);

    // They age away in order, the ring wrapping round.
    cur_time += 120001;
    missiles_update();
    EXPECT_EQ(objects_placed(), 0);
    EXPECT_EQ(begin_lost_missiles, -1);
}

TEST_F(Missiles, ClearingForgetsWithoutDestroying)
{
    shoot(0, 5, HIT);
    shoot(0, 2, MISSED);
    // Slot 1 is the miss, which leaves an arrow. The hit in slot 0 is still flying when the list
    // is cleared, so both lists have something to forget.
    missiles_remove(1);
    ASSERT_EQ(objects_placed(), 1);
    missiles_clear();
    EXPECT_EQ(missiles_count, 0);
    EXPECT_EQ(begin_lost_missiles, -1);
    EXPECT_EQ(end_lost_missiles, -1);
    EXPECT_EQ(objects_placed(), 1) << "the map change destroys the objects itself";
}
