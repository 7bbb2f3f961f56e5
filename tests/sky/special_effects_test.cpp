// The server's special effects: message 79's data as the dispatcher hands it on, its sound, markers and
// eye-candy effects.
#include "sky/special_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "actors/actors.h"
#include "core/loop_state.h"
#include "eye_candy/cpu_backend.h"
#include "eye_candy/effect_mine.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "render/camera.h"
#include "sound/sound_config.h"
#include "sound/sound_objects.h"
#include "support/eye_candy_harness.h"
#include "support/printed_lines.h"

namespace {

using bytes = std::vector<unsigned char>;

// The tests share a single backend, built at the first call and living until the process ends, so
// the address handed to ec_reset_interface stays valid from test to test.
ec::CpuBackend &backend()
{
    static ec::CpuBackend b;
    return b;
}

// The effects, actors, sounds and clock are globals, so the fixture sets them before each test and
// clears what it filled afterwards; a test may rely on empty tables and on actors 1 and 2.
class SpecialEffects : public ::testing::Test {
protected:
    qd_ec_test::ScriptedClock clock;
    void SetUp() override
    {
        destroy_all_actors();
        ec_reset_interface(&backend());
        clear_special_effects();
        camera_x = camera_y = camera_z = 0.0f;
        use_eye_candy = 1;
        // A fixed start lets a test age markers by exact steps of cur_time.
        cur_time = 10000;
        add_actor(1, 1.0f, 1.0f);
        add_actor(2, 2.0f, 1.0f);
        // One sound type, given to code 0.
        num_types = 1;
        sound_type_data[0] = {};
        sound_type_data[0].time_of_day_flags = 0xffff;
        sound_num_effects = 1;
        sound_effect_data[0] = {0, 0};
        clear_sound_objects();
    }
    void TearDown() override
    {
        destroy_all_actors();
        // Detaches the shared backend, so the interface is not left holding it after the test.
        ec_reset_interface(nullptr);
        clear_special_effects();
        clear_sound_objects();
        num_types = 0;
        sound_num_effects = 0;
        use_eye_candy = 1;
    }
    static void add_actor(int id, float x, float y)
    {
        actor *a = create_actor(id, "", x, y, 0.0f, 0.0f, 1.0f);
        // Two tiles go to one world unit: actor 1 at x = 1.0 stands on tile 2, which is the x its
        // heal marker must show.
        a->x_tile_pos = int(x * 2);
        a->y_tile_pos = int(y * 2);
        add_actor_to_list(a, nullptr);
    }
    // The message's data after the code byte, as the dispatcher hands it on.
    static void message(const bytes &data) { parse_special_effect(data[0], data.data() + 1); }
    static int markers()
    {
        int n = 0;
        for (const sfx_marker &m : sfx_markers)
            n += m.active;
        return n;
    }
    static int sounds()
    {
        // A cookie of 0 marks a free slot, so only slots in use are counted.
        int n = 0;
        for (const sound_object &s : sounds_list)
            n += s.cookie != 0 ? 1 : 0;
        return n;
    }
    static size_t effects() { return ec_interface.references.size(); }
};

TEST_F(SpecialEffects, EachCodeGivesItsSoundMarkersAndEffects)
{
    const struct {
        const char *what;
        // The first byte is the code; the rest are 16-bit values, low byte first. {0, 1, 0, 2, 0}
        // is code 0 from actor 1 to actor 2, and id 9 belongs to no actor.
        bytes data;
        int eye_candy;
        int sounds, markers;
        size_t effects;
    } cases[] = {
        {"poison without eye candy: its sound only", {0, 1, 0, 2, 0}, 0, 1, 0, 0},
        {"poison: a marker on each, a glow and the spell", {0, 1, 0, 2, 0}, 1, 1, 2, 2},
        {"poison at a target that is not there: the sound only", {0, 1, 0, 9, 0}, 1, 1, 1, 0},
        {"poison from a caster that is not there: only the target's marker", {0, 9, 0, 2, 0}, 1, 0, 1, 0},
        {"heal without eye candy: a marker", {12, 1, 0}, 0, 0, 1, 0},
        {"heal: the effect", {12, 1, 0}, 1, 0, 0, 1},
        {"teleport to range: the spell, no marker", {8, 1, 0, 2, 0}, 1, 0, 0, 1},
        {"code 5: a marker bound to no actor", {5, 1, 0}, 0, 0, 1, 0},
        {"an alert", {24, 1, 0}, 1, 0, 0, 1},
        {"code 71 makes nothing", {71, 1, 0}, 1, 0, 0, 0},
        {"a summoning at a tile", {30, 1, 0, 10, 0, 12, 0}, 1, 0, 0, 1},
        {"a mine", {61, 1, 0}, 1, 0, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from empty tables, as otherwise its counts would include what the rows
        // before it left.
        ec_reset_interface(&backend());
        clear_special_effects();
        clear_sound_objects();
        use_eye_candy = c.eye_candy;
        message(c.data);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(markers(), c.markers);
        EXPECT_EQ(effects(), c.effects);
    }
}

TEST_F(SpecialEffects, MarkersLiveTheirTimeAndFollowTheirActor)
{
    // With eye candy on, the heal would become an effect and leave no marker to time.
    use_eye_candy = 0;
    message({12, 1, 0});
    message({5, 2, 0});
    // These are references into the table, so the checks below see what display_special_effects
    // changes; the slots fill in the order of the messages.
    const sfx_marker &heal = sfx_markers[0], &unbound = sfx_markers[1];
    EXPECT_EQ(heal.total_time, 1500);
    EXPECT_EQ(heal.actor_id, 1);
    EXPECT_EQ(heal.x, 2);
    EXPECT_EQ(unbound.total_time, 500);
    EXPECT_EQ(unbound.actor_id, -1);
    cur_time += 500;
    display_special_effects(0);
    EXPECT_FALSE(unbound.active);
    EXPECT_EQ(heal.time_left, 1000);
    // Leaves the heal 1 ms of its 1500 (500 + 999 = 1499), so the next single millisecond tests
    // the exact end.
    cur_time += 999;
    display_special_effects(0);
    EXPECT_TRUE(heal.active);
    cur_time += 1;
    display_special_effects(0);
    EXPECT_FALSE(heal.active);
}

TEST_F(SpecialEffects, ALeavingActorTakesItsMarkersAlong)
{
    add_sfx(12, 1);
    add_sfx(3, 1);
    add_sfx(12, 2);
    // Code 5 is given actor 1 but its marker is bound to none, so freeing actor 1 must clear slots
    // 0 and 1 and leave this one in slot 3.
    add_sfx(5, 1);
    free_actor_special_effect(1);
    EXPECT_EQ(markers(), 2) << "the other actor's and the unbound one stay";
    EXPECT_TRUE(sfx_markers[2].active);
    EXPECT_TRUE(sfx_markers[3].active);
}

TEST_F(SpecialEffects, AFullTableSaysSoOnceAndRecordsNothing)
{
    qd_test::PrintedLines printed;
    for (int i = 0; i < NUMBER_OF_SPECIAL_EFFECTS; ++i)
        add_sfx(12, 1);
    EXPECT_TRUE(printed.lines().empty());
    // Uses the other actor, so that an overwritten slot would show up in the loop over actor_id
    // below.
    add_sfx(12, 2);
    const auto lines = printed.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Could not add special effect.  Increase NUMBER_OF_SPECIAL_EFFECTS.");
    EXPECT_EQ(lines[0].channel, CHAT_SERVER);
    EXPECT_EQ(lines[0].colour, c_purple2);
    for (const sfx_marker &m : sfx_markers)
        EXPECT_EQ(m.actor_id, 1);
}

TEST_F(SpecialEffects, MineCodesGiveTheirKindsAndSummonsTheirTile)
{
    const struct {
        int code;
        int type;
    } mines[] = {{61, 0}, {66, 5}, {67, 6}, {70, 9}};
    // The expected type is the code less 61 in each row, for example 66 - 61 = 5.
    for (const auto &m : mines) {
        ec_reset_interface(&backend());
        message({uint8_t(m.code), 1, 0});
        // Stops here when there is no effect, since the next line reads references[0]; its
        // static_cast is unchecked and relies on the code having made a mine.
        ASSERT_EQ(effects(), 1u) << m.code;
        const auto *mine = static_cast<const ec::MineEffect *>(ec_interface.references[0]->effect);
        EXPECT_EQ(int(mine->type), m.type) << m.code;
    }
    ec_reset_interface(&backend());
    message({25, 1, 0, 10, 0, 12, 0});
    ASSERT_EQ(effects(), 1u);
    // The position is the tile's centre: 10 / 2 + 0.25 = 5.25 and 12 / 2 + 0.25 = 6.25, with the
    // map's y negated into the effect's z.
    EXPECT_EQ(ec_interface.references[0]->position, ec::Vec3(5.25f, 0.0f, -6.25f));
}

} // namespace
