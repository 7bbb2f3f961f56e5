/*
 * Drives the actor list with raw server messages: the bytes go in through dispatch or
 * process_message_from_server, and the actor they make is looked up by id and compared with the
 * fields that were sent. Message 1 brings a simple actor, 51 an enhanced one and 58 a text to show
 * over a head. The steps of a test build on global state such as yourself, cur_time, actors_defs
 * and the list itself, so a second arrival under the same id replaces the first. SplitNameAndGuild
 * works on plain strings and needs no such world.
 */
#include "actors/actors.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cmath>
#include <cstring>
#include <string>

#include "actors/actors_list.h"
#include "app/multiplayer.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "support/log_capture.h"
#include "support/log_lines.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;
using qd_test::LogCapture;

// The mixer keeps one slot per core animation, at the animation's own index, and the slot is null
// while that animation isn't running. An absent actor, a missing model, a negative index and an
// index past the slots all count as not playing, so a caller can pass them unchecked.
bool playing(actor *a, int anim_index)
{
    if (a == nullptr || a->calmodel == nullptr || anim_index < 0)
        return false;
    std::vector<CalAnimation *> &all = a->calmodel->getMixer()->getAnimationVector();
    return size_t(anim_index) < all.size() && all[size_t(anim_index)] != nullptr;
}

class AddNewActor : public ActorWorld {};

TEST_F(AddNewActor, FixtureByteByByteMakesTheActor)
{
    // Numbers are little-endian, and the cell words carry flags above their low 11 bits. 0x080A is
    // cell 10 plus bit 11, which becomes buff bit 0; 0x080C is cell 12 plus bit 11, which becomes
    // buff bit 5. With bit 10 from the third word the buffs are 0x400 + 0x20 + 0x1 = 0x421.
    const bytes guard = {
        5, 0,                       // actor id 5
        0x0A, 0x08,                 // cell x 10, buff bit 0
        0x0C, 0x08,                 // cell y 12, buff bit 5
        0x80, 0x00,                 // bit 7: buff bit 10, the speed buff
        90, 0,                      // facing 90 degrees
        10,                         // the training dummy
        13,                         // standing
        40, 0,                      // maximum health 40
        30, 0,                      // health 30
        2,                          // a non-player character
        'G', 'u', 'a', 'r', 'd', 0,
    };
    dispatch(1, guard);
    // The callback gets null when the id isn't listed, hence the check before any field is read.
    // ASSERT_NE leaves just the lambda, so the lines after this call still run. A cell is half a
    // world unit wide, which puts cell 10 at 5.0 and cell 12 at 6.0.
    with_actor(5, [](actor *a) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->x_tile_pos, 10);
        EXPECT_EQ(a->server_x_tile, 10);
        EXPECT_EQ(a->y_tile_pos, 12);
        EXPECT_DOUBLE_EQ(a->x_pos, 5.0);
        EXPECT_DOUBLE_EQ(a->y_pos, 6.0);
        EXPECT_FLOAT_EQ(a->z_rot, 90.0f);
        EXPECT_EQ(a->server_z_rot, 90);
        EXPECT_EQ(a->buffs, 0x421u);
        EXPECT_EQ(a->step_duration, 125) << "the dummy's 250 ms halved by the speed buff";
        EXPECT_EQ(a->actor_type, dummy_type);
        EXPECT_EQ(a->max_health, 40);
        EXPECT_EQ(a->cur_health, 30);
        EXPECT_EQ(a->kind, NPC);
        EXPECT_STREQ(a->actor_name, "Guard");
        EXPECT_FLOAT_EQ(a->scale, 1.0f) << "no scale field";
        EXPECT_EQ(a->attached_actor, -1) << "no attachment byte";
        EXPECT_NE(a->calmodel, nullptr);
        EXPECT_FALSE(a->dead);
        EXPECT_FALSE(a->sitting);
    });
    EXPECT_EQ(actor_count(), 1u);
}

// A server that names ever new actors fills the list up to its bound and no further: each arrival past
// it is refused, with one logged line while the list stays full; an actor already there may still be
// replaced, once actors leave, new ones come again, and our own actor always comes.
TEST_F(AddNewActor, ArrivalsPastTheListsBoundAreRefusedWithOneLoggedLine)
{
    qd_test::LogLines log;
    // Builds the whole frame by hand and skips dispatch: the message number, then a two-byte
    // length, low byte first, that counts the data and one byte more, then the data.
    auto arrive = [](int id, const char *name) {
        simple_actor_fields f;
        f.id = id;
        f.name = name;
        const bytes data = simple_actor_message(f);
        bytes frame = {1, uint8_t((data.size() + 1) & 0xff), uint8_t((data.size() + 1) >> 8)};   // ADD_NEW_ACTOR
        frame.insert(frame.end(), data.begin(), data.end());
        process_message_from_server(frame.data(), int(frame.size()));
    };
    const int bound = int(MAX_ACTORS);
    // Ids 1 to bound fill the list, and the 30 after them meet a full one.
    for (int id = 1; id <= bound + 30; ++id)
        arrive(id, "Rat");
    EXPECT_EQ(actor_count(), MAX_ACTORS);
    EXPECT_TRUE(actor_exists(bound));
    EXPECT_FALSE(actor_exists(bound + 1));
    const char *refused = "the most it takes: actor";
    EXPECT_EQ(log.count(refused), 1u) << "one line for the 30 refused";
    // Id 7 is already listed, so this arrival needs no new place and passes although the list is
    // full.
    arrive(7, "Cat");
    EXPECT_EQ(with_actor(7, [](actor *a) { return std::string(a != nullptr ? a->actor_name : ""); }), "Cat")
        << "an actor already listed is replaced";
    // One place becomes free: bound + 1, refused before, now takes it, and bound + 2 finds the
    // list full again. Having had room in between is what allows the second logged line.
    remove_and_destroy_actor_from_list(3);
    arrive(bound + 1, "Rat");
    EXPECT_TRUE(actor_exists(bound + 1));
    arrive(bound + 2, "Rat");
    EXPECT_FALSE(actor_exists(bound + 2));
    EXPECT_EQ(log.count(refused), 2u) << "full again after it had room";
    EXPECT_EQ(actor_count(), MAX_ACTORS);
    // Our own actor is never refused: with the list full of others it is taken past the bound.
    const int saved_self = yourself;
    // The exemption goes by id, so yourself has to be set before the arrival. The old value is put
    // back at the end because the variable is global; the checks in between are EXPECTs, which
    // can't leave the test early.
    yourself = bound + 50;
    arrive(bound + 50, "tester");
    EXPECT_TRUE(actor_exists(bound + 50));
    EXPECT_EQ(actor_count(), MAX_ACTORS + 1);
    yourself = saved_self;
}

TEST_F(AddNewActor, ScaleAndAttachmentFollowTheName)
{
    // The scale is a 16-bit number in which 16384 stands for 1.0, so 8192 gives 0.5. It comes
    // after the name's zero, and an attachment byte may follow it. A message that ends after the
    // scale makes no second actor.
    simple_actor_fields f;
    bytes only_scale = simple_actor_message(f);
    put_u16(only_scale, 8192);   // half size
    dispatch(1, only_scale);
    EXPECT_FLOAT_EQ(with_actor(5, [](actor *a) { return a->scale; }), 0.5f);
    EXPECT_FALSE(actor_exists(5 + ATTACHMENT_ID_OFFSET));

    bytes with_mount = only_scale;
    put_u8(with_mount, horse_type);
    dispatch(1, with_mount);
    // The mount is an actor of its own in the list, found at the parent's id plus
    // ATTACHMENT_ID_OFFSET, and its attached_actor points back to the parent's id 5. It stands on
    // the parent's cell but has no kind or health from the message.
    with_actor(5 + ATTACHMENT_ID_OFFSET, [](actor *mount) {
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->actor_type, horse_type);
        EXPECT_EQ(mount->attached_actor, 5);
        EXPECT_EQ(mount->kind, 0);
        EXPECT_EQ(mount->max_health, 0);
        EXPECT_FLOAT_EQ(mount->scale, 0.5f) << "the parent's scale times the parent type's";
        EXPECT_EQ(mount->x_tile_pos, 10);
    });

    LogCapture log;
    // Actor 5 still has a horse from the step before. Its new arrival must take that horse out of
    // the list as well, or the second check below would find it there. An unknown mount type costs
    // the mount alone; the parent is still added.
    bytes unknown_mount = only_scale;
    put_u8(unknown_mount, 77);
    dispatch(1, unknown_mount);
    EXPECT_TRUE(actor_exists(5));
    EXPECT_FALSE(actor_exists(5 + ATTACHMENT_ID_OFFSET));
    EXPECT_TRUE(log.contains("unable to add an attached actor: illegal/missing actor definition 77"));
}

TEST_F(AddNewActor, AttachmentTakesTheParentsStepTimeAndOnlyItsSpeedBit)
{
    simple_actor_fields f;
    // Three buffs go in and one may reach the mount: 0x400, the speed bit. The mount must keep
    // pace with its parent, so its step time is the parent's 250 / 2 = 125.
    f.buffs = 0x400 | 0x40 | 0x2;
    bytes data = simple_actor_message(f);
    put_u16(data, 16384);
    put_u8(data, horse_type);
    dispatch(1, data);
    with_actor(5 + ATTACHMENT_ID_OFFSET, [](actor *mount) {
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->buffs, 0x400u);
        EXPECT_EQ(mount->step_duration, 125) << "the parent's halved step time";
    });
}

TEST_F(AddNewActor, ArrivalFramesSetDeadAndSitting)
{
    // Frames 2 and 3 are both arrivals of a dead actor, and both must end in the first die
    // animation, already stopped.
    for (int frame : {2, 3}) {
        simple_actor_fields f;
        f.frame = frame;
        dispatch(1, simple_actor_message(f));
        with_actor(5, [&](actor *a) {
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->dead) << frame;
            const cal_anim &die = actors_defs[dummy_type].cal_frames[cal_actor_die1_frame];
            EXPECT_EQ(a->cur_anim.anim_index, die.anim_index);
            EXPECT_EQ(a->stop_animation, 1);
            // The die animation turns the root 1.5 radians about x; lying dead is its last pose.
            const CalQuaternion &q = a->calmodel->getSkeleton()->getBone(0)->getRotation();
            // A turn by 1.5 about x is the quaternion (sin 0.75, 0, 0, cos 0.75). A quaternion and
            // its negative are the same turn, so the signs are dropped before comparing.
            EXPECT_NEAR(std::fabs(q.x), std::sin(0.75f), 1e-3) << frame;
            EXPECT_NEAR(std::fabs(q.w), std::cos(0.75f), 1e-3) << frame;
        });
    }
    simple_actor_fields f;
    f.frame = 14;
    dispatch(1, simple_actor_message(f));
    EXPECT_TRUE(with_actor(5, [](actor *a) { return a->sitting != 0; }));
    f.frame = 15;
    dispatch(1, simple_actor_message(f));
    EXPECT_TRUE(with_actor(5, [](actor *a) { return a->fighting != 0; }));
}

TEST_F(AddNewActor, LongNameIsCutAndLogged)
{
    simple_actor_fields f;
    f.name = std::string(40, 'n');
    LogCapture log;
    dispatch(1, simple_actor_message(f));
    // The name is cut to 29 characters, and the actor still arrives: a long name is logged but
    // doesn't refuse the message.
    EXPECT_EQ(with_actor(5, [](actor *a) { return std::string(a->actor_name); }), std::string(29, 'n'));
    EXPECT_TRUE(log.contains("Bad actor name/length"));
}

TEST_F(AddNewActor, NegativeTypeIsDroppedAMissingOneArrivesWithoutModel)
{
    LogCapture log;
    simple_actor_fields f;
    // The type byte is read as signed, so 200 becomes 200 - 256 = -56 and the whole message is
    // dropped. Type 77 is a valid number without a definition, which gives a listed actor whose
    // calmodel is null; code that draws or animates has to expect that.
    f.type = 200;   // -56 as a signed byte
    dispatch(1, simple_actor_message(f));
    EXPECT_FALSE(actor_exists(5));
    f.type = 77;
    dispatch(1, simple_actor_message(f));
    EXPECT_TRUE(actor_exists(5));
    EXPECT_EQ(with_actor(5, [](actor *a) { return a->calmodel; }), nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("Illegal/missing actor definition -56"), std::string::npos);
    EXPECT_NE(text.find("Illegal/missing actor definition 77"), std::string::npos);
}

// The name is read only as far as the message goes; what follows a name without its zero is not there.
TEST_F(AddNewActor, NameWithoutZeroEndsWithTheMessage)
{
    simple_actor_fields f;
    f.name = "Wanderer";
    bytes data = simple_actor_message(f);
    // With the zero replaced by 'X' the name runs to the last byte. Nothing is left for a scale or
    // an attachment, so both keep their defaults, 1.0 and -1.
    data.pop_back();   // the zero byte
    data.push_back('X');
    dispatch(1, data);
    with_actor(5, [](actor *a) {
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->actor_name, "WandererX");
        EXPECT_FLOAT_EQ(a->scale, 1.0f);
        EXPECT_EQ(a->attached_actor, -1);
    });
}

// The dispatcher lets 15 data bytes through; the kind and the name lie beyond them.
TEST_F(AddNewActor, DataShorterThanTheFixedFieldsIsDropped)
{
    LogCapture log;
    // The fixed fields take 17 bytes, from the two of the id to the single one of the kind.
    // Lengths 15 and 16 each lack at least the kind, while 17 is just enough and leaves the name
    // empty.
    for (size_t length : {15u, 16u}) {
        bytes data = simple_actor_message({});
        data.resize(length);
        dispatch(1, data);
        EXPECT_FALSE(actor_exists(5)) << length;
    }
    EXPECT_EQ(log.count("CAUTION: Possibly forged ADD_NEW_ACTOR"), 2u);
    bytes no_name = simple_actor_message({});
    no_name.resize(17);
    dispatch(1, no_name);
    EXPECT_TRUE(actor_exists(5)) << "the fixed fields and an empty name";
}

// A new model plays its idle even when that is the first animation of the core model.
TEST_F(AddNewActor, IdleThatIsTheFirstAnimationPlays)
{
    const char *defs = R"(<actors><actor type="idler" id="20">
      <skin>actors/dummy.dds</skin><mesh>actors/dummy.cmf</mesh><skeleton>actors/medium.csf</skeleton>
      <frames><CAL_idle>actors/idle.caf 0</CAL_idle><CAL_walk>actors/walk.caf 0</CAL_walk></frames>
    </actor></actors>)";
    ASSERT_EQ(read_actor_defs_from_memory(defs, int(std::strlen(defs)), "actor_defs/idler.xml"), 1);
    const int idle = actors_defs[20].cal_frames[cal_actor_idle1_frame].anim_index;
    // The test rests on the idle having index 0. Code that took 0 for "no animation" would leave
    // this model without its idle.
    ASSERT_EQ(idle, 0);
    simple_actor_fields f;
    f.type = 20;
    dispatch(1, simple_actor_message(f));
    with_actor(5, [&](actor *a) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->cur_anim.anim_index, idle);
        EXPECT_TRUE(playing(a, idle)) << "the idle cycle is in the mixer";
        EXPECT_EQ(a->in_idle, 1);
    });
}

TEST_F(AddNewActor, TextOverTheHeadLastsTwoHundredMillisecondsACharacterAndHalfASecond)
{
    dispatch(1, simple_actor_message({}));
    bytes say;
    put_u16(say, 5);
    // Ten characters at 200 each plus 500 make the 2500 expected below.
    put_text(say, "Hello ther", false);
    dispatch(58, say);
    with_actor(5, [](actor *a) {
        EXPECT_STREQ(a->current_displayed_text, "Hello ther");
        EXPECT_EQ(a->current_displayed_text_lifespan, 2500);
        EXPECT_EQ(a->current_displayed_text_lines, 1);
    });
    const std::string long_text(400, 'x');
    add_displayed_text_to_actor_name("guard", long_text.c_str());
    // The stored text is cut to 163 characters, but the time is reckoned from all 400: 400 * 200 +
    // 500 = 80500.
    with_actor(5, [](actor *a) {
        EXPECT_EQ(std::strlen(a->current_displayed_text), 163u);
        EXPECT_EQ(a->current_displayed_text_lifespan, 400 * 200 + 500) << "counted on the text as received";
    });
    add_displayed_text_to_actor_id(99, "nobody");   // absent: nothing
}

TEST_F(AddNewActor, SummonedCreatureIsRecognisedByNameAndGuild)
{
    yourself = 100;
    enhanced_actor_fields me;
    // The literal is split after \x8a because A, B and C are hex digits too, and the escape would
    // otherwise swallow them. The guild is the part after that colour byte.
    me.name = "Bob \x8a" "ABC";
    dispatch(51, enhanced_actor_message(me));
    ASSERT_EQ(have_self(), 1);

    remember_new_summoned("rabbit");
    // An arrival 100 after the reminder still counts as the summoned creature; one 300 after it,
    // further down, doesn't.
    cur_time += 100;
    simple_actor_fields rabbit;
    rabbit.id = 7;
    rabbit.name = "rabbit \x8a" "ABC";
    dispatch(1, simple_actor_message(rabbit));
    EXPECT_EQ(get_id_last_summoned(), 7);

    // Removing the creature also resets the remembered id to -1, so the id can't point at an actor
    // that has gone. It also gives the next two cases a clean start.
    remove_and_destroy_actor_from_list(7);
    EXPECT_EQ(get_id_last_summoned(), -1);

    remember_new_summoned("rabbit");
    cur_time += 300;   // too late
    dispatch(1, simple_actor_message(rabbit));
    EXPECT_EQ(get_id_last_summoned(), -1);

    // Reminded again with no time passing, so the guild is the one thing that can keep this rabbit
    // from being recognised.
    remember_new_summoned("rabbit");
    rabbit.name = "rabbit \x8a" "XYZ";   // another guild
    dispatch(1, simple_actor_message(rabbit));
    EXPECT_EQ(get_id_last_summoned(), -1);
}

TEST(SplitNameAndGuild, AtTheFirstColourCode)
{
    struct row {
        const char *full, *name, *guild;
    } rows[] = {
        {"Bob \x8a" "ABC", "Bob", "ABC"},
        {"Bob", "Bob", ""},
        {"\x8aLord", "", "Lord"},
        {"", "", ""},
    };
    // The outputs start as "-" so that a part left unwritten shows up against an expected empty
    // string. The blank before the colour code belongs to neither part: "Bob \x8aABC" gives "Bob"
    // and "ABC". The buffers hold one byte more than the limit of 256.
    for (const row &r : rows) {
        char name[257] = "-", guild[257] = "-";
        EXPECT_EQ(split_name_and_guild(r.full, name, guild, 256), 1);
        EXPECT_STREQ(name, r.name) << r.full;
        EXPECT_STREQ(guild, r.guild) << r.full;
    }
    char name[30] = "keep", guild[30] = "keep";
    // 22 characters against a limit of 10: the call returns 0 and leaves the name buffer as it
    // was, instead of cutting the text.
    EXPECT_EQ(split_name_and_guild("a name longer than ten", name, guild, 10), 0);
    EXPECT_STREQ(name, "keep");
}

TEST_F(AddNewActor, CameraReadsOurActor)
{
    yourself = 5;
    simple_actor_fields f;
    f.frame = 14;
    dispatch(1, simple_actor_message(f));
    actor *me = nullptr;
    // The token stands for the lock on the list, and me may be used until it is released. The
    // checks in between are EXPECTs, because an ASSERT that failed would return with the list
    // still locked.
    locked_list_token *token = lock_and_get_self(&me);
    ASSERT_NE(token, nullptr);
    camera_actor_view view{};
    get_actor_camera_view(me, &view);
    EXPECT_FLOAT_EQ(view.x_pos, 5.0f);
    EXPECT_EQ(view.y_tile_pos, 12);
    EXPECT_FLOAT_EQ(view.z_rot, 90.0f);
    EXPECT_EQ(view.sitting, 1);
    // The view holds a yes-or-no value here, unlike the actor's own attached_actor, which is -1
    // when there is none.
    EXPECT_EQ(view.attached, 0);
    EXPECT_EQ(get_actor_cluster_field(me), 0);
    release_locked_actors_list(token);
}

// The world position of a model point: turned by 180 - z_rot about z, scaled, moved to the cell's corner
// plus a quarter cell.
TEST_F(AddNewActor, ModelPointsAndMissingBonesInTheWorld)
{
    simple_actor_fields f;
    f.z_rot = 90;
    bytes data = simple_actor_message(f);
    // 32767 / 16384 is a little under 2, so the checks below use the actor's own scale and not a
    // literal 2.
    put_u16(data, 32768 - 1);   // almost 2.0
    dispatch(1, data);
    with_actor(5, [](actor *a) {
        const float s = a->scale;
        float world[3];
        const float local[3] = {1.0f, 0.0f, 0.0f};
        transform_actor_local_position_to_absolute(a, local, nullptr, world);
        // 180 - 90 = 90 degrees about z takes +x to +y.
        EXPECT_NEAR(world[0], 5.25f, 1e-4);
        EXPECT_NEAR(world[1], 6.25f + s, 1e-4);
        EXPECT_NEAR(world[2], 0.0f, 1e-4);

        // The -7 marks an untouched output. The two functions differ for bone -1: the local one
        // writes nothing, and the absolute one falls back to the model's origin.
        float out[3] = {-7.0f, -7.0f, -7.0f};
        cal_get_actor_bone_local_position(a, -1, nullptr, out);
        EXPECT_FLOAT_EQ(out[0], -7.0f) << "the local position of bone -1 is left alone";
        cal_get_actor_bone_absolute_position(a, -1, nullptr, out);
        EXPECT_FLOAT_EQ(out[0], 5.25f) << "bone -1 is the model's origin";
        EXPECT_FLOAT_EQ(out[1], 6.25f);
        EXPECT_FLOAT_EQ(out[2], 0.0f);

        // A real bone: the head's joint at z 1.6 of the bind pose stays above the origin.
        const int head = get_actor_bone_id(a, HEAD_BONE);
        ASSERT_GE(head, 0);
        cal_get_actor_bone_local_position(a, head, nullptr, out);
        float absolute[3];
        cal_get_actor_bone_absolute_position(a, head, nullptr, absolute);
        // A turn about z leaves heights alone and the actor stands at height 0, so the scale is
        // all that separates the two z values.
        EXPECT_NEAR(absolute[2], out[2] * s, 1e-4);
    });
}

} // namespace
