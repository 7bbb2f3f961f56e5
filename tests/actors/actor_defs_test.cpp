/*
 * Checks how actor definitions in XML end up in the global tables `actors_defs` and
 * `attached_actors_defs`, and what status the reader returns. One fixture loads the sample
 * definitions before each test and inspects the resulting types; the other writes small definition
 * files beside the samples, reads them and removes them afterwards. Those tests pair the status, 1
 * or 0, with the table contents, because a read that returns 0 can still have filled rows. A last
 * test, without a fixture, compares the glow colours.
 */
#include "actors/actor_defs.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "actors/skeletons.h"
#include "actors_env.h"
#include "core/hash.h"

namespace {

namespace fs = std::filesystem;
using qd_actors_test::dummy_type;
using qd_actors_test::horse_type;
using qd_actors_test::human_type;

// The definition of one frame as the rule gives it: a wanted duration in ms stretches the animation.
float duration_scale(float seconds, int wanted_ms)
{
    // A duration of zero or below means none was asked for and gives 1. Otherwise 1.5 s wanted in
    // 750 ms gives about 2.0; the factor is the largest float below 1000, so results fall a hair
    // under the round number.
    return wanted_ms > 0 ? seconds * 999.99994f / float(wanted_ms) : 1.0f;
}

// Loads the sample definitions afresh for each test. A failed load is a fatal failure in SetUp, so
// the test body does not run on half-filled tables.
class SampleDefinitions : public qd_actors_test::SampleData {
protected:
    void SetUp() override
    {
        SampleData::SetUp();
        ASSERT_EQ(init_actor_defs(), 1);
    }
};

// A type with a single body mesh is stored as if that body were shirt row 0, while its names sit
// in the type itself. Row 1 also shows mesh index 0 although nothing was read into it, so for such
// a type a zero does not prove that the row is in use. The enhanced type differs: its unused head
// rows hold -1.
TEST_F(SampleDefinitions, SimpleTypeGetsItsBodyAsShirtZero)
{
    const actor_def &d = actors_defs[dummy_type];
    EXPECT_EQ(d.actor_type, dummy_type);
    EXPECT_STREQ(d.actor_name, "training dummy");
    EXPECT_STREQ(d.skin_name, "actors/dummy.dds");
    EXPECT_STREQ(d.file_name, "actors/dummy.cmf");
    ASSERT_TRUE(d.coremodel);
    EXPECT_GE(d.skeleton_type, 0);
    ASSERT_TRUE(d.shirt);
    EXPECT_EQ(d.shirt[0].mesh_index, 0) << "the only mesh of the type";
    EXPECT_EQ(d.shirt[1].mesh_index, 0) << "the other rows of the new table stay zero";
    // Ties index 0 to the right file; the index alone would also fit a row that was never filled.
    EXPECT_EQ(d.coremodel->getCoreMesh(0)->getFilename(), "actors/dummy.cmf");
    EXPECT_DOUBLE_EQ(d.walk_speed, 2.0);
    EXPECT_DOUBLE_EQ(d.run_speed, 4.0);
    EXPECT_EQ(d.step_duration, 250);
    EXPECT_EQ(d.ghost, 0);
    EXPECT_EQ(d.battlecry, -1);
}

// Each row gives a frame, its kind, the length of its animation and the wanted duration, where -1
// stands for none and leaves the scale at 1. The walk of 1.0 s in 1000 ms comes out just under 1.
TEST_F(SampleDefinitions, FramesCarryKindDurationAndScale)
{
    const actor_def &d = actors_defs[dummy_type];
    struct row {
        int frame;
        int kind;
        float seconds;
        int wanted_ms;
    } rows[] = {
        {cal_actor_walk_frame, cycle, 1.0f, 1000},
        {cal_actor_idle1_frame, cycle, 2.0f, -1},
        {cal_actor_die1_frame, action, 1.2f, -1},
        {cal_actor_attack_up_1_frame, action, 0.8f, -1},
    };
    for (const row &r : rows) {
        const cal_anim &f = d.cal_frames[r.frame];
        EXPECT_GE(f.anim_index, 0) << r.frame;
        EXPECT_EQ(f.kind, r.kind) << r.frame;
        EXPECT_FLOAT_EQ(f.duration, r.seconds) << r.frame;
        EXPECT_FLOAT_EQ(f.duration_scale, duration_scale(r.seconds, r.wanted_ms)) << r.frame;
        EXPECT_EQ(f.sound, -1) << r.frame;
        EXPECT_FLOAT_EQ(f.sound_scale, 1.0f) << r.frame;
    }
    // A frame the definition does not name holds -1, not 0, because 0 is a usable animation index.
    const cal_anim &none = d.cal_frames[cal_actor_run_frame];
    EXPECT_EQ(none.anim_index, -1);
    EXPECT_EQ(none.sound, -1);
    const actor_def &h = actors_defs[human_type];
    // The same 1.0 s length gives about 1.25 for 800 ms and about 2.0 for 500 ms.
    EXPECT_FLOAT_EQ(h.cal_frames[cal_actor_walk_frame].duration_scale, duration_scale(1.0f, 800));
    EXPECT_FLOAT_EQ(h.cal_frames[cal_actor_run_frame].duration_scale, duration_scale(1.0f, 500));
    // One walk file at one scale is one core animation, whichever type uses it.
    EXPECT_EQ(d.coremodel->getCoreAnimation(d.cal_frames[cal_actor_walk_frame].anim_index),
              h.coremodel->getCoreAnimation(h.cal_frames[cal_actor_walk_frame].anim_index));
    ASSERT_NE(d.emote_frames, nullptr);
    hash_node *emote = hash_get(d.emote_frames, 1);
    // The lookup can return null, so this must be a fatal check before the item is dereferenced.
    ASSERT_NE(emote, nullptr);
    EXPECT_EQ(static_cast<cal_anim *>(emote->item)->kind, action);
    EXPECT_FLOAT_EQ(static_cast<cal_anim *>(emote->item)->duration, 0.5f);
}

// Follows one type through its part tables: rows filled by their own elements, rows completed from
// the defaults, and rows nobody named. Mesh indices are compared with each other rather than with
// fixed numbers, so the test does not depend on the order in which meshes load, only on which rows
// share one.
TEST_F(SampleDefinitions, EnhancedTypePartsAndDefaults)
{
    const actor_def &h = actors_defs[human_type];
    // Each table is allocated separately and may be absent, so all those indexed below are checked
    // first, fatally.
    ASSERT_TRUE(h.head && h.shirt && h.legs && h.boots && h.skin && h.hair && h.eyes && h.shield && h.weapon);
    EXPECT_GE(h.head[0].mesh_index, 0);
    EXPECT_EQ(h.head[5].mesh_index, -1) << "rows start without a mesh (past the five heads of the creation screen)";
    EXPECT_STREQ(h.head[0].skin_name, "actors/head1.dds");
    // Shirt 0 names only a mask: mesh, arms and torso come from the defaults; shirt 1 names the same mesh.
    EXPECT_STREQ(h.shirt[0].model_name, "actors/torso1.cmf");
    EXPECT_STREQ(h.shirt[0].arms_name, "actors/arms1.dds");
    EXPECT_STREQ(h.shirt[0].torso_mask, "actors/torso_mask.dds");
    EXPECT_STREQ(h.shirt[1].arms_name, "actors/arms2.dds");
    EXPECT_GE(h.shirt[0].mesh_index, 0);
    EXPECT_EQ(h.shirt[1].mesh_index, h.shirt[0].mesh_index) << "one file, one mesh in the shirt table";
    EXPECT_STREQ(h.legs[0].skin_name, "actors/legs1.dds");
    EXPECT_STREQ(h.legs[0].skin_mask, "actors/legs_mask.dds");
    EXPECT_GE(h.legs[0].mesh_index, 0);
    EXPECT_STREQ(h.boots[0].skin_mask, "actors/boots_mask.dds");
    EXPECT_STREQ(h.skin[1].hands_name, "actors/hands1.dds") << "\"normal\" is skin row 1";
    EXPECT_STREQ(h.skin[1].feet_name, "actors/boots1.dds");
    // Skin rows supply only texture names, so no mesh index is set.
    EXPECT_EQ(h.skin[0].mesh_index, -1);
    EXPECT_STREQ(h.hair[0].hair_name, "actors/hair1.dds");
    EXPECT_STREQ(h.eyes[0].hair_name, "actors/eyes1.dds");
    EXPECT_EQ(h.shield[1].mesh_index, h.shield[0].mesh_index);
    // Without a missile type the field is -1, since 0 is a real type, as shield 1 shows.
    EXPECT_EQ(h.shield[0].missile_type, -1);
    EXPECT_EQ(h.shield[1].missile_type, 0);
    EXPECT_EQ(h.shield[0].glow, 0);
    // Row 0 is the bare hand: marked unarmed and skinned with the hands texture, yet it still
    // receives the default sword mesh.
    EXPECT_EQ(h.weapon[0].unarmed, 1);
    EXPECT_STREQ(h.weapon[0].skin_name, "actors/hands1.dds");
    EXPECT_STREQ(h.weapon[0].model_name, "actors/sword.cmf") << "the default mesh";
    EXPECT_EQ(h.weapon[1].mesh_index, h.weapon[0].mesh_index);
    EXPECT_EQ(h.weapon[1].glow, 1) << "fire";
    EXPECT_EQ(h.weapon[1].turn_horse, -1);
    EXPECT_EQ(h.weapon[2].turn_horse, 1);
    EXPECT_EQ(h.weapon[2].unarmed, 0);
    EXPECT_NE(h.shirt[0].mesh_index, h.legs[0].mesh_index);
}

// Weapons own a frame table of their own, with the same -1 for frames not named. The sound and its
// scale are independent: with no sound configured the sound is -1, but the 0.5 from the file is
// kept.
TEST_F(SampleDefinitions, WeaponFramesAndSounds)
{
    const weapon_part_def &sword = actors_defs[human_type].weapon[1];
    EXPECT_GE(sword.cal_frames[cal_weapon_attack_up_1_frame].anim_index, 0);
    EXPECT_EQ(sword.cal_frames[cal_weapon_attack_up_1_frame].kind, action);
    EXPECT_EQ(sword.cal_frames[cal_weapon_attack_up_1_frame].sound, -1) << "no sound configuration in the tests";
    EXPECT_FLOAT_EQ(sword.cal_frames[cal_weapon_attack_up_1_frame].sound_scale, 0.5f);
    EXPECT_EQ(sword.cal_frames[cal_weapon_attack_down_1_frame].anim_index, -1);
    const weapon_part_def &bow = actors_defs[human_type].weapon[2];
    for (int f : {cal_weapon_range_in_frame, cal_weapon_range_idle_frame, cal_weapon_range_fire_frame,
                  cal_weapon_range_fire_out_frame, cal_weapon_range_out_frame, cal_weapon_range_in_held_frame})
        EXPECT_GE(bow.cal_frames[f].anim_index, 0) << f;
    EXPECT_EQ(bow.cal_frames[cal_weapon_range_idle_frame].kind, cycle);
    // 0.6 s squeezed into 300 ms doubles the speed.
    EXPECT_FLOAT_EQ(bow.cal_frames[cal_weapon_range_fire_frame].duration_scale, duration_scale(0.6f, 300));
    // The held variants are separate entries: the bow defines range_in_held but not fire_held, and
    // nothing falls back to the plain fire frame.
    EXPECT_EQ(bow.cal_frames[cal_weapon_range_fire_held_frame].anim_index, -1);
}

// Entries with the same group name land in one group, and groups keep the order seen here: "look"
// with two animations, then "rest" with one. Their animations leave duration_scale and sound_scale
// at 0, unlike ordinary frames, which get 1.0 when nothing is asked for, so code shared by both
// must not treat the two alike.
TEST_F(SampleDefinitions, IdleGroupsCollectByName)
{
    const actor_def &h = actors_defs[human_type];
    ASSERT_EQ(h.group_count, 2);
    EXPECT_STREQ(h.idle_group_data[0].name, "look");
    EXPECT_EQ(h.idle_group_data[0].count, 2);
    EXPECT_STREQ(h.idle_group_data[1].name, "rest");
    EXPECT_EQ(h.idle_group_data[1].count, 1);
    const cal_anim &look = h.idle_group_data[0].anim[0];
    EXPECT_GE(look.anim_index, 0);
    EXPECT_EQ(look.kind, cycle);
    EXPECT_FLOAT_EQ(look.duration, 1.5f);
    EXPECT_EQ(look.duration_scale, 0.0f);
    EXPECT_EQ(look.sound, -1);
    EXPECT_EQ(look.sound_scale, 0.0f);
}

// The first index is the type that declares the attachment, the second the type it is attached to.
// The local bone belongs to the first and the parent bone to the second, so the horse's row names
// its own front_body as local and the rider's hips as parent. Each side has its own shift, and
// only the horse is marked as holder.
TEST_F(SampleDefinitions, HorseAndRiderAttachments)
{
    const attached_actor_def &horse_carries = attached_actors_defs[horse_type].actor_defs[human_type];
    EXPECT_EQ(horse_carries.is_holder, 1);
    EXPECT_EQ(horse_carries.parent_bone_id, 0) << "hips of the rider";
    EXPECT_EQ(horse_carries.local_bone_id, 1) << "front_body of the horse";
    EXPECT_FLOAT_EQ(horse_carries.shift[1], -0.1f);
    EXPECT_FLOAT_EQ(horse_carries.shift[2], 0.3f);
    const attached_actor_def &rider = attached_actors_defs[human_type].actor_defs[horse_type];
    EXPECT_EQ(rider.is_holder, 0);
    EXPECT_EQ(rider.local_bone_id, 0);
    EXPECT_FLOAT_EQ(rider.shift[2], 0.1f);
    for (int f : {cal_attached_walk_frame, cal_attached_run_frame, cal_attached_idle_frame})
        EXPECT_GE(rider.cal_frames[f].anim_index, 0) << f;
    EXPECT_EQ(rider.cal_frames[cal_attached_pain_frame].anim_index, -1);
    // The rider's frame indices are valid only in the rider's own model, so the lookup goes
    // through the human type and not the horse.
    CalCoreAnimation *ride = actors_defs[human_type].coremodel->getCoreAnimation(
        rider.cal_frames[cal_attached_walk_frame].anim_index);
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->getFilename(), "actors/ride.caf") << "held frames of a carried type load into its own model";
}

// Definition files written next to the sample ones, read with the sample models.
class DefinitionFiles : public qd_actors_test::SampleData {
protected:
    // Returns the reader's status unchanged. With the default name a second call in one test
    // overwrites the first file, while the tables keep what the first read put there.
    int read(const std::string &xml, const std::string &name = "fixture.xml")
    {
        write(name, xml);
        return read_actor_defs("actor_defs", name.c_str());
    }
    void write(const std::string &name, const std::string &xml)
    {
        const std::string path = qd_actors_test::sample_folder() + "actor_defs/" + name;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before anything reads it. Binary mode keeps the line ends as written on every
        // platform.
        std::ofstream(path, std::ios::binary) << xml;
        written.push_back(path);
    }
    // Removes the files before the base class tears down. A path written twice is listed twice,
    // which does no harm: fs::remove returns false for a file that is already gone.
    void TearDown() override
    {
        for (const std::string &path : written)
            fs::remove(path);
        SampleData::TearDown();
    }
    // Every path passed to write(), in order and with repeats.
    std::vector<std::string> written;
};

// Wraps actor elements in a complete document; a different `root` serves the test of the root
// element's name.
std::string actors(const std::string &inside, const std::string &root = "actors")
{
    return "<?xml version=\"1.0\"?>\n<" + root + ">" + inside + "</" + root + ">\n";
}

// Types without this element get no core model, so tests that need mesh or animation indices put
// it first.
const char *const skeleton = "<skeleton>actors/medium.csf</skeleton>";

// "Actors" passes because case is ignored, while "actor" is another name and is refused. Text that
// is not XML and a file that does not exist give the same 0.
TEST_F(DefinitionFiles, RootElementIgnoresCaseAndMustBeActors)
{
    EXPECT_EQ(read(actors("<actor type=\"a\" id=\"3\"><ghost>yes</ghost></actor>", "Actors")), 1);
    EXPECT_EQ(actors_defs[3].ghost, 1);
    EXPECT_EQ(read(actors("<ghost>yes</ghost>", "actor")), 0);
    EXPECT_EQ(read("not xml at all"), 0);
    EXPECT_EQ(read_actor_defs("actor_defs", "no_such_file.xml"), 0);
}

// An id of 256 and a missing id both make the read return 0. Every slot is scanned, so a write
// that strayed into any other row, row 0 included, would show; this relies on the tables being
// empty when the test starts.
TEST_F(DefinitionFiles, ActorIdsOutsideTheTableTouchNothing)
{
    EXPECT_EQ(read(actors("<actor type=\"big\" id=\"256\"><ghost>yes</ghost></actor>"
                          "<actor type=\"none\"><ghost>yes</ghost></actor>")),
              0);
    for (const actor_def &def : actors_defs) {
        EXPECT_EQ(def.actor_name[0], '\0');
        EXPECT_EQ(def.ghost, 0);
    }
}

// Two actors with one id are not an error: the read returns 1 and the later one wins. Scalars,
// frames, idle groups and the model start over, but the part tables survive, so head row 0 still
// names the first actor's mesh although the second has no model at all.
TEST_F(DefinitionFiles, SecondActorOfAnIdReplacesTheFirst)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"first\" id=\"5\">") + skeleton +
                          "<head id=\"0\"><mesh>actors/head1.cmf</mesh></head>"
                          "<frames><CAL_walk>actors/walk.caf 0</CAL_walk>"
                          "<CAL_IDLE_GROUP>g actors/look.caf</CAL_IDLE_GROUP></frames></actor>"
                          "<actor type=\"second\" id=\"5\"><walk_speed>3</walk_speed></actor>")),
              1);
    const actor_def &d = actors_defs[5];
    EXPECT_STREQ(d.actor_name, "second");
    EXPECT_EQ(d.cal_frames[cal_actor_walk_frame].anim_index, -1) << "frames start empty again";
    EXPECT_EQ(d.group_count, 0);
    EXPECT_FALSE(d.coremodel) << "the second names no skeleton";
    ASSERT_TRUE(d.head) << "part tables keep the rows the first one filled";
    EXPECT_STREQ(d.head[0].model_name, "actors/head1.cmf");
    EXPECT_EQ(d.skeleton_type, -1);
}

// A part's row comes from `id` directly, from a colour name for skins, or from `number`, which
// counts from 1, so number 3 is row 2. Shirt 99 is the last accepted row and 100 the first
// refused. The second file holds only elements without a usable row, and its tables must stay
// unallocated: a table in existence means some row was accepted.
TEST_F(DefinitionFiles, PartRowsFromIdColourOrNumber)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"p\" id=\"6\">") + skeleton +
                          "<hskin color=\"Dark_Blue\"><hands>blue.dds</hands></hskin>"
                          "<hskin id=\"2\"><head>pale.dds</head></hskin>"
                          "<head id=\"0\"><mesh>actors/head1.cmf</mesh></head>"
                          "<head number=\"3\"><mesh>actors/head1.cmf</mesh></head>"
                          "<shirt id=\"99\"><arms>last.dds</arms></shirt>"
                          "</actor>")),
              1);
    const actor_def &d = actors_defs[6];
    EXPECT_STREQ(d.skin[4].hands_name, "blue.dds");
    EXPECT_STREQ(d.skin[2].head_name, "pale.dds");
    EXPECT_GE(d.head[2].mesh_index, 0) << "head number 3 is row 2";
    EXPECT_STREQ(d.shirt[99].arms_name, "last.dds");
    EXPECT_EQ(read(actors(std::string("<actor type=\"q\" id=\"7\">") + skeleton +
                          "<shirt id=\"100\"><arms>past.dds</arms></shirt>"
                          "<hskin color=\"purple\"><hands>x.dds</hands></hskin>"
                          "<head><mesh>actors/head1.cmf</mesh></head>"
                          "<legs id=\"-1\"><skin>x.dds</skin></legs>"
                          "<eyes id=\"20\">x.dds</eyes>"
                          "</actor>")),
              0);
    EXPECT_FALSE(actors_defs[7].skin) << "refused rows allocate no table";
    EXPECT_FALSE(actors_defs[7].legs);
    EXPECT_FALSE(actors_defs[7].eyes);
}

// Defaults act in document order, so weapon 46, standing before them, gets nothing. Later rows
// take the missing names, but 47 and 48 receive only the skin and stay without a mesh, while 49
// gets both. Capes choose their default by group, ignoring case ("long" finds "Long"), and a cape
// without a group takes the default without one.
TEST_F(DefinitionFiles, DefaultsFollowNameAndGroup)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"w\" id=\"8\">") + skeleton +
                          "<weapon id=\"46\"><glow>ice</glow></weapon>"
                          "<defaults><weapon><skin>dflt.dds</skin><mesh>actors/sword.cmf</mesh></weapon>"
                          "<cape group=\"Long\"><skin>long.dds</skin></cape><cape><skin>short.dds</skin></cape></defaults>"
                          "<weapon id=\"47\"><glow>magic</glow></weapon>"
                          "<weapon id=\"48\"><glow>thermal</glow></weapon>"
                          "<weapon id=\"49\"><glow>none</glow></weapon>"
                          "<cape id=\"0\" group=\"long\"><skinmask>m.dds</skinmask></cape>"
                          "<cape id=\"1\"><skinmask>m.dds</skinmask></cape>"
                          "</actor>")),
              1);
    const actor_def &d = actors_defs[8];
    EXPECT_EQ(d.weapon[46].skin_name[0], '\0') << "defaults apply only to the elements after them";
    EXPECT_EQ(d.weapon[46].glow, 2);
    for (int id : {47, 48}) {
        EXPECT_STREQ(d.weapon[id].skin_name, "dflt.dds") << id;
        EXPECT_EQ(d.weapon[id].model_name[0], '\0') << id;
        EXPECT_EQ(d.weapon[id].mesh_index, -1) << id;
    }
    EXPECT_STREQ(d.weapon[49].model_name, "actors/sword.cmf");
    EXPECT_GE(d.weapon[49].mesh_index, 0);
    EXPECT_STREQ(d.cape[0].skin_name, "long.dds");
    EXPECT_STREQ(d.cape[1].skin_name, "short.dds");
}

// Four elements name two files, yet three meshes are loaded: torso1 once for both shirts, torso1
// again for the helmet, and head1.
TEST_F(DefinitionFiles, MeshesAreSharedWithinOnePartTableOnly)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"m\" id=\"9\">") + skeleton +
                          "<shirt id=\"0\"><mesh>actors/torso1.cmf</mesh></shirt>"
                          "<shirt id=\"1\"><mesh>actors/torso1.cmf</mesh></shirt>"
                          "<helmet id=\"0\"><mesh>actors/torso1.cmf</mesh></helmet>"
                          "<head id=\"0\"><mesh>actors/head1.cmf</mesh></head>"
                          "</actor>")),
              1);
    const actor_def &d = actors_defs[9];
    EXPECT_EQ(d.shirt[0].mesh_index, d.shirt[1].mesh_index);
    EXPECT_NE(d.helmet[0].mesh_index, d.shirt[0].mesh_index) << "another table loads the file again";
    EXPECT_EQ(d.coremodel->getCoreMeshCount(), 3);
}

// With a skeleton but no mesh the shirt table still exists, and row 0 holds -1, so callers have to
// check the index and not just the table. A skeleton file that cannot be loaded leaves
// skeleton_type at -1 without turning the status into 0.
TEST_F(DefinitionFiles, TypeWithoutBodyMeshHasNoShirtMesh)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"e\" id=\"11\">") + skeleton + "</actor>")), 1);
    ASSERT_TRUE(actors_defs[11].shirt);
    EXPECT_EQ(actors_defs[11].shirt[0].mesh_index, -1);
    EXPECT_EQ(read(actors("<actor type=\"f\" id=\"12\"><skeleton>actors/missing.csf</skeleton>"
                          "<mesh>actors/dummy.cmf</mesh><frames><CAL_walk>actors/walk.caf 0</CAL_walk></frames>"
                          "</actor>")),
              1)
        << "a model file that does not load is only logged";
    EXPECT_EQ(actors_defs[12].skeleton_type, -1);
}

// One bad element makes the whole read return 0, but what surrounds it is still stored. Good
// values therefore follow bad ones at each level: CAL_run after a malformed CAL_walk, arms after
// sleeves, a weapon frame after blade, the shift's x beside an unknown w. step_duration is the
// last element and shows that reading reached the end of the actor.
TEST_F(DefinitionFiles, UnknownElementsFailButReadingGoesOn)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"u\" id=\"13\">") + skeleton +
                          "<wings>2</wings><head id=\"0\"><mesh>actors/head1.cmf</mesh></head>"
                          "<frames><CAL_fly>actors/walk.caf 0</CAL_fly><CAL_walk>broken</CAL_walk>"
                          "<CAL_run>actors/walk.caf 0</CAL_run></frames>"
                          "<frames/><sounds/>"
                          "<shirt id=\"0\"><sleeves>x</sleeves><arms>a.dds</arms></shirt>"
                          "<weapon id=\"0\"><blade>x</blade><CAL_ATTACK_DOWN2>actors/attack.caf 1</CAL_ATTACK_DOWN2></weapon>"
                          "<actor_attachment id=\"300\"><holder>true</holder></actor_attachment>"
                          "<actor_attachment id=\"14\"><wheels/><held_shift x=\"1\" w=\"2\"/></actor_attachment>"
                          "<step_duration>300</step_duration>"
                          "</actor>")),
              0);
    const actor_def &d = actors_defs[13];
    EXPECT_EQ(d.cal_frames[cal_actor_walk_frame].anim_index, -1) << "bad formation leaves the frame empty";
    EXPECT_GE(d.cal_frames[cal_actor_run_frame].anim_index, 0);
    EXPECT_STREQ(d.shirt[0].arms_name, "a.dds");
    // Relies on the attack-down frames being consecutive in the enumeration, so DOWN2 is one past
    // DOWN1.
    EXPECT_GE(d.weapon[0].cal_frames[cal_weapon_attack_down_1_frame + 1].anim_index, 0) << "weapon names ignore case";
    EXPECT_FLOAT_EQ(attached_actors_defs[13].actor_defs[14].shift[0], 1.0f);
    EXPECT_EQ(d.step_duration, 300);
}

// Attachments live in a table apart from the actors, so reloading has to clear it as well. Type 13
// is absent from the sample, and its row must return to plain zeros, including an animation index
// of 0. For a defined type a missing frame is -1, so a 0 here says nothing about a loaded
// animation.
TEST_F(DefinitionFiles, ReadingTheDefinitionsAgainForgetsTheAttachmentsOfTypesNoLongerDefined)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"rider\" id=\"13\">") + skeleton +
                          "<actor_attachment id=\"14\"><holder>true</holder><held_shift x=\"1\"/>"
                          "</actor_attachment></actor>")),
              1);
    ASSERT_EQ(attached_actors_defs[13].actor_defs[14].is_holder, 1);
    ASSERT_EQ(init_actor_defs(), 1);   // the sample types only
    const attached_actor_def &left = attached_actors_defs[13].actor_defs[14];
    EXPECT_EQ(left.is_holder, 0);
    EXPECT_EQ(left.shift[0], 0.0f);
    EXPECT_EQ(left.cal_frames[0].anim_index, 0) << "an undefined type's row is all zero, as at the start";
    EXPECT_EQ(attached_actors_defs[horse_type].actor_defs[human_type].is_holder, 1) << "the sample's own";
}

// A type present before the reload but absent from the sample must look like a slot never used: no
// name, no model, no tables, zeros elsewhere. The second round repeats the reload when slot 13 is
// already empty, so clearing must also work on cleared slots.
TEST_F(DefinitionFiles, ReadingTheDefinitionsAgainEmptiesTheTypesNoLongerDefined)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"gone\" id=\"13\">") + skeleton +
                          "<ghost>yes</ghost><walk_speed>3.5</walk_speed><mesh>actors/dummy.cmf</mesh>"
                          "<frames><CAL_walk>actors/walk.caf 0</CAL_walk></frames></actor>")),
              1);
    ASSERT_TRUE(actors_defs[13].coremodel);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(init_actor_defs(), 1) << "round " << round;   // the sample types only
        const actor_def &gone = actors_defs[13];
        EXPECT_EQ(gone.actor_name[0], '\0');
        EXPECT_EQ(gone.actor_type, 0);
        EXPECT_EQ(gone.ghost, 0);
        EXPECT_EQ(gone.walk_speed, 0.0);
        EXPECT_FALSE(gone.coremodel);
        EXPECT_FALSE(gone.shirt);
        EXPECT_EQ(gone.cal_frames[cal_actor_walk_frame].anim_index, 0) << "as a slot never read into";
        // The query gives -1 both for undefined slots and for an index just past the table, so
        // callers need no range check of their own at that end.
        EXPECT_EQ(actor_skeleton_type(13), -1);
        EXPECT_EQ(actor_skeleton_type(MAX_ACTOR_DEFS - 1), -1) << "a slot never read into has no bones";
        EXPECT_EQ(actor_skeleton_type(100), -1);
        EXPECT_EQ(actor_skeleton_type(MAX_ACTOR_DEFS), -1);
        EXPECT_EQ(actor_skeleton_type(human_type), actors_defs[human_type].skeleton_type);
        EXPECT_GE(actor_skeleton_type(human_type), 0);
        EXPECT_TRUE(actors_defs[human_type].coremodel) << "the sample's own";
    }
}

// With no sound configuration the contents of <sounds> are not examined, so even an unknown
// element inside leaves the status at 1.
TEST_F(DefinitionFiles, SoundsAreSkippedWithoutASoundConfiguration)
{
    EXPECT_EQ(read(actors("<actor type=\"s\" id=\"15\"><sounds><walk>step</walk><gibberish/></sounds></actor>")), 1);
}

// Offers one group more than fits, then overfills group0, which already holds one animation from
// the first loop. Surplus entries are dropped without failing the read, and the counts stop at the
// limits. An entry with a name but no file creates no group.
TEST_F(DefinitionFiles, IdleGroupsStopAtTheirCapacity)
{
    std::string frames = "<frames>";
    for (int g = 0; g < MAX_IDLE_GROUPS + 1; ++g)
        frames += "<CAL_IDLE_GROUP>group" + std::to_string(g) + " actors/look.caf</CAL_IDLE_GROUP>";
    for (int a = 0; a < MAX_IDLE_GROUP_ANIMS + 1; ++a)
        frames += "<CAL_IDLE_GROUP>group0 actors/idle.caf</CAL_IDLE_GROUP>";
    frames += "<CAL_IDLE_GROUP>lonely</CAL_IDLE_GROUP></frames>";
    EXPECT_EQ(read(actors(std::string("<actor type=\"i\" id=\"16\">") + skeleton + frames + "</actor>")), 1);
    const actor_def &d = actors_defs[16];
    EXPECT_EQ(d.group_count, MAX_IDLE_GROUPS);
    // Groups are numbered from 0, so the last one kept is group15 and group16 is the one dropped.
    EXPECT_STREQ(d.idle_group_data[MAX_IDLE_GROUPS - 1].name, "group15");
    EXPECT_EQ(d.idle_group_data[0].count, MAX_IDLE_GROUP_ANIMS);
    EXPECT_EQ(d.idle_group_data[1].count, 1);
}

// The `index` attribute is the key under which an emote is found; the element's name only has to
// begin with CAL_emote in any case. The look animation lasts 1.5 s, so a duration of 750 gives a
// scale of about 2.0.
TEST_F(DefinitionFiles, EmoteFramesKeyedByIndex)
{
    EXPECT_EQ(read(actors(std::string("<actor type=\"x\" id=\"17\">") + skeleton +
                          "<frames><CAL_emote index=\"5\">actors/look.caf 1</CAL_emote>"
                          "<cal_EMOTE_wave index=\"6\" duration=\"750\">actors/look.caf 1</cal_EMOTE_wave></frames>"
                          "</actor>")),
              1);
    ASSERT_NE(actors_defs[17].emote_frames, nullptr);
    hash_node *five = hash_get(actors_defs[17].emote_frames, 5);
    hash_node *six = hash_get(actors_defs[17].emote_frames, 6);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(six, nullptr);
    EXPECT_FLOAT_EQ(static_cast<cal_anim *>(six->item)->duration_scale, duration_scale(1.5f, 750));
}

// External entities are found by bare file name beside the main file, which is why write() puts
// them in the same folder. Both are declared each time, but only the referenced one counts: the
// first read succeeds although the bad file is declared too. An included file whose root is not an
// actor makes the read return 0.
TEST_F(DefinitionFiles, IncludedFilesReadLikeTheMainFile)
{
    write("included_actor.xml", std::string("<actor type=\"inc\" id=\"18\">") + skeleton + "</actor>");
    write("included_wrong.xml", "<monster type=\"no\" id=\"19\"/>");
    const std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE actors [\n"
                                "<!ENTITY good SYSTEM \"included_actor.xml\">\n"
                                "<!ENTITY bad SYSTEM \"included_wrong.xml\">\n]>\n";
    EXPECT_EQ(read(doctype + "<actors>&good;</actors>\n"), 1);
    EXPECT_STREQ(actors_defs[18].actor_name, "inc");
    EXPECT_TRUE(actors_defs[18].coremodel);
    EXPECT_EQ(read(doctype + "<actors>&bad;</actors>\n", "fixture2.xml"), 0);
}

// Each level refers ten times to the one below, so &e9; stands for 10^9 copies of a 17-character
// text, about 17 GB. The read has to fail instead of expanding it, and the actor must not be
// stored, not even with a shortened name.
TEST_F(DefinitionFiles, EntityExpansionIsBounded)
{
    std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE actors [\n<!ENTITY e0 \"laugh laugh laugh\">\n";
    for (int level = 1; level <= 9; ++level) {
        std::string value;
        for (int k = 0; k < 10; ++k)
            value += "&e" + std::to_string(level - 1) + ";";
        doctype += "<!ENTITY e" + std::to_string(level) + " \"" + value + "\">\n";
    }
    doctype += "]>\n";
    EXPECT_EQ(read(doctype + "<actors><actor type=\"&e9;\" id=\"20\"><ghost>1</ghost></actor></actors>\n"), 0);
    EXPECT_EQ(actors_defs[20].actor_name[0], '\0');
}

// Loads first so that there are models and part tables to release, then checks every slot, since a
// pointer left behind in any of them would outlive its data.
TEST_F(DefinitionFiles, FreeingEmptiesTheTables)
{
    ASSERT_EQ(init_actor_defs(), 1);
    free_actor_defs();
    for (const actor_def &def : actors_defs) {
        EXPECT_FALSE(def.coremodel);
        EXPECT_FALSE(def.head);
        EXPECT_FALSE(def.shirt);
    }
}

// Needs no files, only the call that fills the table. Modes 1 and 2 are the fire and ice values
// that the weapon tests see in `glow`. A mode added without a row here is expected to be black,
// because missing initialisers are zero.
TEST(GlowColours, TableByMode)
{
    build_glow_color_table();
    const float expected[NUM_GLOW_MODES][3] = {{0, 0, 0}, {0.5f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.5f}, {0.5f, 0.1f, 0.5f},
                                               {0.5f, 0.4f, 0.0f}};
    for (int m = 0; m < NUM_GLOW_MODES; ++m)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(glow_colors[m][c], expected[m][c]);
}

} // namespace
