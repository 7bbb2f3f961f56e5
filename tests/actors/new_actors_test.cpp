/*
 * Feeds server messages to the actor code and checks the worn-parts record, the meshes and the
 * state of the resulting actor. The fixture first defines a small actor type from inline XML, and
 * its tests then dispatch message 51 to create actor 100, or 52 and 53 to put on and take off
 * items. Texture names can be read back straight after a dispatch, while weapon and shield changes
 * settle when move_to_next_frame runs, so the order of dispatch, step and check matters. Actors
 * live behind a lock: tests look at them inside with_actor or through the copy that parts()
 * returns. One further test builds the preview actor directly, while holding the list lock itself.
 */
#include "actors/new_actors.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "actors/actors.h"
#include "chat/pm_log.h"
#include "core/qdpathwrapper.h"
#include "render/camera.h"
#include "support/files_env.h"
#include "support/log_capture.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;
using qd_test::LogCapture;
namespace fs = std::filesystem;

// Must equal the id attribute in the XML below; the tests also use it to index actors_defs.
constexpr int outfitted_type = 21;

// A player-like type with a row in every worn-item table the tests use.
const char *const outfitted_defs = R"(<actors><actor type="outfitted" id="21">
  <skeleton>actors/medium.csf</skeleton>
  <head id="0"><mesh>actors/head1.cmf</mesh><skin>actors/head1.dds</skin><skinmask>actors/torso_mask.dds</skinmask></head>
  <hskin color="brown"><hands>actors/hands1.dds</hands><head>actors/head1.dds</head><arms>actors/arms1.dds</arms><torso>actors/torso1.dds</torso><legs>actors/legs1.dds</legs><feet>actors/boots1.dds</feet></hskin>
  <hair id="0">actors/hair1.dds</hair>
  <eyes id="0">actors/eyes1.dds</eyes>
  <shirt id="0"><mesh>actors/torso1.cmf</mesh><arms>actors/arms1.dds</arms><torso>actors/torso1.dds</torso></shirt>
  <shirt id="1"><mesh>actors/torso1.cmf</mesh><arms>actors/arms2.dds</arms><torso>actors/torso2.dds</torso></shirt>
  <legs id="0"><skin>actors/legs1.dds</skin><mesh>actors/legs1.cmf</mesh></legs>
  <boots id="0"><skin>actors/boots1.dds</skin><mesh>actors/boots1.cmf</mesh></boots>
  <weapon id="5"><mesh>actors/sword.cmf</mesh><skin>actors/sword.dds</skin></weapon>
  <weapon id="47"><skin>actors/hair1.dds</skin><skinmask>actors/legs_mask.dds</skinmask></weapon>
  <shield id="3"><mesh>actors/shield.cmf</mesh><skin>actors/shield.dds</skin></shield>
  <neck id="5"><skin>actors/quiver.dds</skin></neck>
  <cape id="2"><skin>actors/horse.dds</skin></cape>
  <frames><CAL_walk>actors/walk.caf 0</CAL_walk><CAL_idle>actors/idle.caf 0</CAL_idle></frames>
</actor></actors>)";

// Adds the outfitted type to the base world and undoes what the custom-image test changes: the
// custom_clothing option and the files under the per-user folder.
class EnhancedActors : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        LogCapture log;
        // The reader must report exactly one definition. The captured log is printed on failure,
        // since it holds the parser's reason.
        ASSERT_EQ(read_actor_defs_from_memory(outfitted_defs, int(std::strlen(outfitted_defs)),
                                              "actor_defs/outfitted.xml"),
                  1)
            << log.text();
        saved_custom_ = custom_clothing;
    }
    // GoogleTest runs TearDown even when SetUp was skipped or failed; saved_custom_ then still has
    // its initial 1, so the restore writes a defined value.
    void TearDown() override
    {
        custom_clothing = saved_custom_;
        std::error_code ec;
        // The error_code overload does not throw, and a custom folder that was never made is no
        // error, so tests without custom files pass through here too.
        fs::remove_all(std::string(get_path_config_base()) + "custom", ec);
        ActorWorld::TearDown();
    }
    // A custom image in the per-user folder.
    static void custom_file(const std::string &relative)
    {
        const fs::path path = fs::path(get_path_config_base()) / relative;
        // An ofstream does not create missing folders, and without them the file would silently
        // not exist.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    static enhanced_actor_fields outfit()
    {
        enhanced_actor_fields f;
        f.type = outfitted_type;
        return f;
    }
    // The worn-parts record of actor 100, copied under the lock.
    static enhanced_actor parts()
    {
        // The record is returned by value so that it stays readable after the lock is gone. With
        // no actor or no parts the result is an empty record, so later comparisons fail instead of
        // crashing. EXPECT is used because ASSERT cannot appear in a lambda that returns a value.
        return with_actor(100, [](actor *a) {
            EXPECT_NE(a, nullptr);
            return a != nullptr && a->body_parts ? *a->body_parts : enhanced_actor{};
        });
    }
    int saved_custom_ = 1;
};

TEST_F(EnhancedActors, FixtureByteByByteDressesThePlayer)
{
    // The message is spelled out by hand, independent of enhanced_actor_message, so that an error
    // shared by that helper and the handler cannot hide. Two-byte numbers have the low byte first:
    // 0x00, 0x40 is 64 * 256 = 16384. The fields before the name take 28 bytes, a count the name
    // tests further down rely on.
    const bytes bob = {
        100, 0,                                  // actor id 100
        24, 0,                                   // cell x 24
        24, 0,                                   // cell y 24
        0, 0,                                    // no buff bits 10-18
        0, 0,                                    // facing north
        21,                                      // the outfitted type
        0,                                       // not used
        0, 0, 1, 0, 0, 0,                        // skin, hair, shirt 1, pants, boots, head
        3,                                       // shield row 3
        5,                                       // weapon row 5
        2,                                       // cape row 2
        20,                                      // no helmet
        13,                                      // standing
        50, 0,                                   // maximum health 50
        45, 0,                                   // health 45
        1,                                       // a player
        'B', 'o', 'b', ' ', 0x8A, 'A', 'B', 'C', 0,   // name, space, colour code, guild tag
        0x00, 0x40,                              // scale 16384: 1.0
        255,                                     // no attachment
        0,                                       // eyes row 0
        5,                                       // neck row 5
    };
    dispatch(51, bob);
    const enhanced_actor e = parts();
    // Shirt row 1 supplies arms2 and torso2, while the base textures checked below still come from
    // the skin colour, arms1 and torso1. The two sets differ so that a mix-up shows.
    EXPECT_STREQ(e.arms_tex, "actors/arms2.dds");
    EXPECT_STREQ(e.torso_tex, "actors/torso2.dds");
    EXPECT_STREQ(e.hands_tex, "actors/hands1.dds");
    EXPECT_STREQ(e.hands_tex_save, "actors/hands1.dds");
    EXPECT_STREQ(e.head_tex, "actors/head1.dds");
    EXPECT_STREQ(e.head_mask, "actors/torso_mask.dds");
    EXPECT_STREQ(e.head_base, "actors/head1.dds");
    EXPECT_STREQ(e.body_base, "actors/torso1.dds");
    EXPECT_STREQ(e.arms_base, "actors/arms1.dds");
    EXPECT_STREQ(e.legs_base, "actors/legs1.dds");
    EXPECT_STREQ(e.boots_base, "actors/boots1.dds");
    EXPECT_STREQ(e.hair_tex, "actors/hair1.dds");
    EXPECT_STREQ(e.eyes_tex, "actors/eyes1.dds");
    EXPECT_STREQ(e.pants_tex, "actors/legs1.dds");
    EXPECT_STREQ(e.boots_tex, "actors/boots1.dds");
    EXPECT_STREQ(e.cape_tex, "actors/horse.dds");
    EXPECT_STREQ(e.shield_tex, "actors/shield.dds");
    EXPECT_STREQ(e.weapon_tex, "actors/sword.dds");
    EXPECT_STREQ(e.helmet_tex, "");
    EXPECT_STREQ(e.neck_tex, "actors/quiver.dds");
    // The three tag letters are packed low byte first: 'A' + 'B' * 256 + 'C' * 65536 = 65 + 16896
    // + 4390912 = 4407873.
    EXPECT_EQ(e.guild_id, 65u + 66u * 256u + 67u * 65536u);
    // The colour byte follows the space in the name and is stored less 127: 138 - 127 = 11.
    EXPECT_EQ(e.guild_tag_colour, 0x8Au - 127u);
    const actor_def &def = actors_defs[outfitted_type];
    EXPECT_EQ(e.head_meshindex, def.head[0].mesh_index);
    EXPECT_EQ(e.shirt_meshindex, def.shirt[1].mesh_index);
    // The index is the row's id, 3, and not its position among the listed shields, of which there
    // is one.
    EXPECT_EQ(e.shield_meshindex, def.shield[3].mesh_index);
    with_actor(100, [](actor *a) {
        EXPECT_EQ(a->is_enhanced_model, 1);
        EXPECT_EQ(a->cur_weapon, 5);
        EXPECT_EQ(a->cur_shield, 3);
        EXPECT_EQ(a->max_health, 50);
        EXPECT_EQ(a->cur_health, 45);
        EXPECT_EQ(a->kind, HUMAN);
        EXPECT_STREQ(a->actor_name, "Bob \x8a" "ABC");
        ASSERT_NE(a->calmodel, nullptr);
        // Cape row 2 and neck row 5 have a skin but no mesh in the definition, so they add nothing
        // to the six.
        EXPECT_EQ(a->calmodel->getVectorMesh().size(), 6u) << "head, shirt, legs, boots, sword and shield";
    });
}

TEST_F(EnhancedActors, OurOwnActorResetsTheCameraAndSits)
{
    // Set before the dispatch, because the handler decides by this id whether the arriving actor
    // is ours. The camera flag is cleared for the same reason: the 1 seen afterwards must come
    // from the message.
    yourself = 100;
    reset_camera_at_next_update = 0;
    enhanced_actor_fields f = outfit();
    f.frame = 14;
    dispatch(51, enhanced_actor_message(f));
    EXPECT_EQ(reset_camera_at_next_update, 1);
    EXPECT_EQ(you_sit, 1);
    EXPECT_EQ(have_self(), 1);
    // The same id arrives again, now standing. Frame 14 had set you_sit, and frame 13 has to clear
    // it rather than leave the old value.
    f.frame = 13;
    dispatch(51, enhanced_actor_message(f));
    EXPECT_EQ(you_sit, 0);
}

// Rows from the server index the type's tables: one outside a table, or of a table the type lacks, is
// logged and stands for the part's "none" row.
TEST_F(EnhancedActors, RowsOutsideTheTablesWearNothing)
{
    enhanced_actor_fields f = outfit();
    f.shirt = 200;
    f.weapon = 150;
    f.shield = 250;
    f.helmet = 21;   // the type has no helmet table
    f.neck = 99;
    LogCapture log;
    dispatch(51, enhanced_actor_message(f));
    const enhanced_actor e = parts();
    // A part with a real row 0 falls back to it, so the shirt is still arms1. Shield, helmet and
    // neck end up with an empty texture name instead.
    EXPECT_STREQ(e.arms_tex, "actors/arms1.dds") << "shirt row 0";
    EXPECT_STREQ(e.shield_tex, "");
    EXPECT_STREQ(e.helmet_tex, "");
    EXPECT_STREQ(e.neck_tex, "");
    with_actor(100, [](actor *a) {
        EXPECT_EQ(a->cur_weapon, NO_WEAPON);
        EXPECT_EQ(a->cur_shield, NO_SHIELD);
    });
    const std::string text = log.text();
    for (const char *what : {"shirt row 200", "weapon row 150", "shield row 250", "helmet row 21", "neck row 99"})
        EXPECT_NE(text.find(what), std::string::npos) << what;

    // Wearing works the same way.
    bytes wear = {100, 0, KIND_OF_WEAPON, 200};
    // Bytes are the actor id (100 + 0 * 256), the part and the row. Row 200 is outside the weapon
    // table, and the weapon is checked after the frame step because that is when a change would
    // show.
    dispatch(52, wear);
    move_to_next_frame();
    EXPECT_EQ(with_actor(100, [](actor *a) { return a->cur_weapon; }), NO_WEAPON);
}

TEST_F(EnhancedActors, EyesRowTwelveIsRowZero)
{
    enhanced_actor_fields f = outfit();
    // The type defines eyes row 0 alone, so the texture can only be right if 12 is turned into 0.
    f.eyes = 12;
    dispatch(51, enhanced_actor_message(f));
    EXPECT_STREQ(parts().eyes_tex, "actors/eyes1.dds");
}

// The eyes and neck bytes end the data; they are read only where they follow the name's zero byte.
TEST_F(EnhancedActors, EyesAndNeckAreNeverReadFromTheName)
{
    enhanced_actor_fields f = outfit();
    bytes clean = enhanced_actor_message(f);
    // Cuts the message just before the name, whose first byte is at offset 28. Here "Bo" and its
    // zero take 28 to 30, and the eyes and neck bytes are 31 and 32, both beyond the zero.
    clean.resize(28);
    put_text(clean, "Bo");
    put_u8(clean, 0);   // where the eyes byte would fall: the byte after the zero
    put_u8(clean, 5);   // the neck row 5
    dispatch(51, clean);
    EXPECT_STREQ(parts().neck_tex, "actors/quiver.dds") << "both bytes after the zero";

    bytes overlapping = enhanced_actor_message(f);
    // One byte shorter: the zero is at 30 and the data ends at 31. Counting back from the end,
    // eyes would be the zero itself, so neither byte is taken and the neck stays bare.
    overlapping.resize(28);
    put_text(overlapping, "Bo");
    put_u8(overlapping, 5);   // the last two bytes are the name's zero and a 5
    dispatch(51, overlapping);
    EXPECT_STREQ(parts().neck_tex, "") << "the eyes byte would be the name's zero";

    bytes unterminated = enhanced_actor_message(f);
    // With no zero byte the name runs to the end of the data. Reading the last two bytes as eyes
    // and neck would dress the actor in row 5 from its own name.
    unterminated.resize(28);
    put_text(unterminated, "Bobby", false);
    put_u8(unterminated, 0x05);   // still the name: no zero byte anywhere
    put_u8(unterminated, 0x05);
    dispatch(51, unterminated);
    EXPECT_STREQ(parts().neck_tex, "");
    EXPECT_EQ(with_actor(100, [](actor *a) { return std::string(a->actor_name); }), "Bobby\x05\x05");
}

TEST_F(EnhancedActors, IllegalTypesAreDropped)
{
    LogCapture log;
    // Each type must log one line and leave no actor 100 behind, so the loop's second round starts
    // from the same empty state.
    for (int type : {200, 77}) {
        enhanced_actor_fields f = outfit();
        f.type = type;
        dispatch(51, enhanced_actor_message(f));
        EXPECT_FALSE(actor_exists(100)) << type;
    }
    EXPECT_EQ(log.count("Illegal/missing enhanced actor definition"), 2u);
}

TEST_F(EnhancedActors, CustomImagesOfThePlayerThenTheGuild)
{
    custom_clothing = 1;
    // The player's folder is in lower case although the name sent is "Bob".
    custom_file("custom/player/bob/actors/torso2.dds");
    const unsigned guild = 65u + 66u * 256u + 67u * 65536u;
    custom_file("custom/guild/" + std::to_string(guild) + "/actors/torso2.dds");
    // Three cases meet in one message: torso2 exists for both player and guild and the player's
    // wins, arms2 exists for the guild alone and is used, and the hair has no custom file and
    // keeps its stock image.
    custom_file("custom/guild/" + std::to_string(guild) + "/actors/arms2.dds");
    enhanced_actor_fields f = outfit();
    f.name = "Bob \x8a" "ABC";
    dispatch(51, enhanced_actor_message(f));
    enhanced_actor e = parts();
    EXPECT_STREQ(e.torso_tex, "custom/player/bob/actors/torso2.dds");
    EXPECT_EQ(std::string(e.arms_tex), "custom/guild/" + std::to_string(guild) + "/actors/arms2.dds");
    EXPECT_STREQ(e.hair_tex, "actors/hair1.dds");

    // The files stay in place for the next two messages. Only the kind changes, and then the
    // option, so a stock torso proves that each of them alone turns custom images off.
    f.kind = NPC;
    dispatch(51, enhanced_actor_message(f));
    EXPECT_STREQ(parts().torso_tex, "actors/torso2.dds") << "non-player characters wear no custom images";

    f.kind = HUMAN;
    custom_clothing = 0;
    dispatch(51, enhanced_actor_message(f));
    EXPECT_STREQ(parts().torso_tex, "actors/torso2.dds") << "the option is off";
}

TEST_F(EnhancedActors, NameWithoutGuildTagHasNoGuild)
{
    enhanced_actor_fields f = outfit();
    // No space and colour byte in the name means no tag, and the guild id is then 0.
    f.name = "Alice";
    dispatch(51, enhanced_actor_message(f));
    EXPECT_EQ(parts().guild_id, 0u);
    // Thirty letters are too long for a name. The actor is still created, but with an empty name
    // and a log line.
    f.name = std::string(30, 'a');
    LogCapture log;
    dispatch(51, enhanced_actor_message(f));
    EXPECT_STREQ(with_actor(100, [](actor *a) { return std::string(a->actor_name); }).c_str(), "");
    EXPECT_TRUE(log.contains("Bad actor name/length"));
}

TEST_F(EnhancedActors, GlovesChangeOnlyTheHands)
{
    dispatch(51, enhanced_actor_message(outfit()));
    // Taken before the gloves so that the weapon texture can be compared with its earlier value.
    const enhanced_actor before = parts();
    // Gloves arrive as a weapon row, yet the row's skin and mask (hair1.dds and legs_mask.dds in
    // the XML) land in the hands. The textures change with the message itself; cur_weapon follows
    // at the frame step.
    dispatch(52, {100, 0, KIND_OF_WEAPON, GLOVE_FUR});
    enhanced_actor e = parts();
    EXPECT_STREQ(e.hands_tex, "actors/hair1.dds");
    EXPECT_STREQ(e.hands_mask, "actors/legs_mask.dds");
    EXPECT_STREQ(e.weapon_tex, before.weapon_tex);
    move_to_next_frame();
    EXPECT_EQ(with_actor(100, [](actor *a) { return a->cur_weapon; }), GLOVE_FUR);
    dispatch(53, {100, 0, KIND_OF_WEAPON});
    move_to_next_frame();
    // The skin's own hands can come back because they are kept apart from the glove's: the first
    // test checks that copy as hands_tex_save.
    e = parts();
    EXPECT_STREQ(e.hands_tex, "actors/hands1.dds") << "the skin's hands come back";
    EXPECT_EQ(with_actor(100, [](actor *a) { return a->cur_weapon; }), NO_WEAPON);
}

TEST_F(EnhancedActors, ChangesWaitForTheNextFrameStepAndApplyInOrder)
{
    dispatch(51, enhanced_actor_message(outfit()));
    dispatch(52, {100, 0, KIND_OF_WEAPON, 5});
    dispatch(52, {100, 0, KIND_OF_WEAPON, GLOVE_FUR});
    // Both changes are only queued so far. A step that applied them in another order, or kept just
    // the first, would end with weapon 5 instead of the gloves.
    with_actor(100, [](actor *a) {
        EXPECT_EQ(a->delayed_item_changes_count, 2);
        EXPECT_EQ(a->cur_weapon, NO_WEAPON) << "no mesh change before the frame step";
    });
    move_to_next_frame();
    with_actor(100, [](actor *a) {
        EXPECT_EQ(a->delayed_item_changes_count, 0);
        EXPECT_EQ(a->delay_item_changes, 1);
        EXPECT_EQ(a->cur_weapon, GLOVE_FUR) << "the second change came last";
    });
}

TEST_F(EnhancedActors, BodyArmourIsNeverTakenOffAndUnknownPartsAreIgnored)
{
    dispatch(51, enhanced_actor_message(outfit()));
    const enhanced_actor before = parts();
    // Takes off the three armour parts and two numbers that name no part. The log capture starts
    // after this loop, so the count of 3 below belongs to the wear messages 8, 9 and 200.
    for (int part : {int(KIND_OF_LEG_ARMOR), int(KIND_OF_BODY_ARMOR), int(KIND_OF_BOOT_ARMOR), 8, 200})
        dispatch(53, {100, 0, uint8_t(part)});
    LogCapture log;
    for (int part : {8, 9, 200})
        dispatch(52, {100, 0, uint8_t(part), 1});
    move_to_next_frame();
    const enhanced_actor after = parts();
    // Compares the whole record at once, so a change to any part fails, not just to the armour.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(log.count("no body part"), 3u);
    EXPECT_EQ(with_actor(100, [](actor *a) { return a->delayed_item_changes_count; }), 0);
}

TEST_F(EnhancedActors, ShieldTakenOffInRangeModeWaits)
{
    enhanced_actor_fields f = outfit();
    f.shield = 3;
    dispatch(51, enhanced_actor_message(f));
    // Set by hand, since what matters here is the state and not how the archer got into it.
    with_actor(100, [](actor *a) { a->in_aim_mode = 1; });
    dispatch(53, {100, 0, KIND_OF_SHIELD});
    with_actor(100, [](actor *a) {
        EXPECT_EQ(a->cur_shield, 3);
        // The count is asserted before slot 0 is read. The stored -1 marks a removal, where
        // wearing would store a row number.
        ASSERT_EQ(a->delayed_item_changes_count, 1);
        EXPECT_EQ(a->delayed_item_changes[0], -1);
        EXPECT_EQ(a->delayed_item_type_changes[0], KIND_OF_SHIELD);
        // With range mode over, the next frame step may carry out the waiting removal. Until then
        // the shield stays at row 3.
        a->in_aim_mode = 0;
    });
    move_to_next_frame();
    EXPECT_EQ(with_actor(100, [](actor *a) { return a->cur_shield; }), NO_SHIELD);
    EXPECT_STREQ(parts().shield_tex, "");
}

TEST_F(EnhancedActors, WearingOnAbsentOrSimpleActorsDoesNothing)
{
    // Actor 9 does not exist yet for the first pair of messages. For the second pair it is a
    // simple actor, created by message 1. The test is passed by getting through both without a
    // crash and with the actor still there.
    dispatch(52, {9, 0, KIND_OF_WEAPON, 5});
    dispatch(53, {9, 0, KIND_OF_WEAPON});
    simple_actor_fields f;
    f.id = 9;
    dispatch(1, simple_actor_message(f));
    dispatch(52, {9, 0, KIND_OF_CAPE, 2});
    dispatch(53, {9, 0, KIND_OF_CAPE});
    EXPECT_TRUE(actor_exists(9));
}

TEST_F(EnhancedActors, PreviewActorOfCharacterCreation)
{
    // The preview is reached through a raw pointer, so the list stays locked until the last read
    // of it; later access goes through with_actor.
    locked_list_token *token = get_locked_actors_list();
    actor *preview = add_actor_interface(40.0f, 41.0f, 180.0f, 1.0f, outfitted_type, "Nemo", 0, 0, 0, 1, 0, 0, 0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->actor_id, 0);
    EXPECT_EQ(preview->x_tile_pos, 40);
    // A cell is half a unit wide, so cell 40 starts at 40 * 0.5 = 20.
    EXPECT_DOUBLE_EQ(preview->x_pos, 20.0);
    EXPECT_EQ(preview->max_health, 20);
    EXPECT_EQ(preview->kind, HUMAN);
    EXPECT_STREQ(preview->actor_name, "Nemo");
    ASSERT_TRUE(preview->body_parts);
    // The single 1 among the row arguments is the shirt: torso2.dds belongs to shirt row 1.
    EXPECT_STREQ(preview->body_parts->torso_tex, "actors/torso2.dds");
    EXPECT_EQ(preview->cur_anim.anim_index, -1);
    ASSERT_NE(preview->calmodel, nullptr);
    // Head, shirt, legs and boots; no weapon or shield is worn.
    EXPECT_EQ(preview->calmodel->getVectorMesh().size(), 4u);
    release_locked_actors_list(token);
    // The preview turns on its keys.
    add_command_to_actor(0, TURN_RIGHT_STEP);
    EXPECT_EQ(with_actor(0, [](actor *a) { return a->command_queue[0]; }), int(TURN_RIGHT_STEP));
}

} // namespace
