/*
 * Checks how named bones of a skeleton are mapped to the fixed slots of a skeletons_defs row, and
 * how actors reach those slots through their type. The first tests write small skeleton files,
 * load them as core models and pass each to get_skeleton with a path of their choosing, since that
 * path selects the bone list and identifies the row. Rows are handed out in order and shared
 * through skeletons_count, so the expected row numbers depend on the order of the calls. The last
 * test goes through the loaded actor definitions instead.
 */
#include "actors/skeletons.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors_env.h"
#include "cal3d_fixtures.h"
#include "support/data_folder.h"

namespace {

using namespace qd_cal3d_fixtures;

// Core models of hand-written skeletons, by the bones' names in order (each the child of the one before).
class BoneTable : public qd_actors_test::ActorTables {
protected:
    qd_test::DataFolder data;
    // Owns the models, because skeleton() hands out plain pointers that must stay valid until the
    // test ends.
    std::vector<std::unique_ptr<CalCoreModel>> models;

    // Writes the bones as a single chain, so a bone's id is its position in names. For {"root",
    // "head", "jaw"}, root has id 0 and parent -1, head has id 1, parent 0 and child 2, and jaw
    // has id 2 and no child.
    CalCoreModel *skeleton(const std::vector<std::string> &names)
    {
        cal3d_bytes b;
        b.header("CSF\0").i32(int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            const int32_t parent = int32_t(i) - 1;
            if (i + 1 < names.size())
                bone(b, names[i], parent, {int32_t(i + 1)});
            else
                bone(b, names[i], parent, {});
        }
        // The number of models made so far keeps the file names of one test apart.
        const std::string file = "skel" + std::to_string(models.size()) + ".csf";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // complete and closed before the loader opens it.
        std::ofstream(data.file(file), std::ios::binary) << b.data;
        models.push_back(std::make_unique<CalCoreModel>("Model"));
        EXPECT_EQ(CalCoreModel_QDLoadCoreSkeleton(models.back().get(), file.c_str()), 1);
        return models.back().get();
    }
};

TEST_F(BoneTable, KnownSkeletonsGetTheirListedBones)
{
    // bear: head, mouth, neck1, bodyF; main = head. bird: body2 and body1; main = upper body.
    CalCoreModel *bear = skeleton({"root", "bodyF", "neck1", "head", "mouth"});
    CalCoreModel *bird = skeleton({"root", "body1", "body2", "head", "mouth"});
    // Has the same bones as bird, so the different last slot below, 3 (head) against 2 (body2),
    // can come only from the path given to get_skeleton.
    CalCoreModel *bird2 = skeleton({"root", "body1", "body2", "head", "mouth"});
    const int bear_row = get_skeleton(bear, "models/bear.csf");
    const int bird_row = get_skeleton(bird, "models/bird.csf");
    const int bird2_row = get_skeleton(bird2, "models/bird2.csf");
    ASSERT_EQ(bear_row, 0);
    ASSERT_EQ(bird_row, 1);
    ASSERT_EQ(bird2_row, 2);
    // Each value is a position in the list of names above, and -1 marks a slot for which no bone
    // was found.
    const int bear_bones[MAX_BONE_SLOTS] = {3, 4, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3};
    const int bird_bones[MAX_BONE_SLOTS] = {3, 4, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2};
    const int bird2_bones[MAX_BONE_SLOTS] = {3, 4, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3};
    for (int s = 0; s < MAX_BONE_SLOTS; ++s) {
        EXPECT_EQ(skeletons_defs[bear_row].bones[s], bear_bones[s]) << "bear slot " << s;
        EXPECT_EQ(skeletons_defs[bird_row].bones[s], bird_bones[s]) << "bird slot " << s;
        EXPECT_EQ(skeletons_defs[bird2_row].bones[s], bird2_bones[s]) << "bird2 slot " << s;
    }
    EXPECT_STREQ(skeletons_defs[bird2_row].name, "models/bird2.csf");
    EXPECT_EQ(get_skeleton(bird, "models/bird.csf"), bird_row) << "the same file keeps its row";
    EXPECT_EQ(skeletons_count, 3);
}

TEST_F(BoneTable, UnknownSkeletonsAreGuessed)
{
    CalCoreModel *jaw_only = skeleton({"root", "head", "jaw"});
    CalCoreModel *nothing = skeleton({"root", "spine"});
    // Without a root in front, head is bone 0 and mouth is bone 1.
    CalCoreModel *short_name = skeleton({"head", "mouth"});
    const int jaw_row = get_skeleton(jaw_only, "models/lizard.csf");
    const int empty_row = get_skeleton(nothing, "models/blob.csf");
    const int short_row = get_skeleton(short_name, "r.csf");   // shorter than "rat.csf": no match
    EXPECT_EQ(skeletons_defs[jaw_row].bones[HEAD_BONE], 1);
    EXPECT_EQ(skeletons_defs[jaw_row].bones[MOUTH_BONE], 2);
    EXPECT_EQ(skeletons_defs[jaw_row].bones[UPPER_BODY_BONE], 2) << "the mouth stands for the upper body";
    EXPECT_EQ(skeletons_defs[jaw_row].bones[LOWER_BODY_BONE], -1);
    EXPECT_EQ(skeletons_defs[jaw_row].bones[MAIN_BONE], 1);
    EXPECT_EQ(skeletons_defs[empty_row].bones[HEAD_BONE], -1);
    EXPECT_EQ(skeletons_defs[empty_row].bones[MAIN_BONE], -1);
    EXPECT_EQ(skeletons_defs[short_row].bones[MOUTH_BONE], 1);
}

TEST_F(BoneTable, DuplicateNamesResolveToTheHigherId)
{
    // Both bones 0 and 2 are called "head", and the lookup must give 2.
    CalCoreModel *model = skeleton({"head", "neck", "head"});
    EXPECT_EQ(find_core_bone_id(model->getCoreSkeleton(), "head"), 2);
    EXPECT_EQ(find_core_bone_id(model->getCoreSkeleton(), "neck"), 1);
    EXPECT_EQ(find_core_bone_id(model->getCoreSkeleton(), "Head"), -1) << "names match exactly";
    EXPECT_EQ(find_core_bone_id(nullptr, "head"), -1);
}

TEST_F(BoneTable, TheTableRefusesSkeletonsPastItsRows)
{
    CalCoreModel *model = skeleton({"head"});
    // One model fills the whole table, since a new path is enough to take a new row.
    for (int i = 0; i < MAX_SKELETONS; ++i)
        ASSERT_EQ(get_skeleton(model, ("s" + std::to_string(i) + ".csf").c_str()), i);
    EXPECT_EQ(get_skeleton(model, "one_too_many.csf"), -1);
    EXPECT_EQ(skeletons_count, MAX_SKELETONS);
    // A full table must refuse only new paths, so the search for an existing row has to come
    // before the check for space.
    EXPECT_EQ(get_skeleton(model, "s3.csf"), 3) << "rows in use are still found";
}

class BoneTableOnSample : public qd_actors_test::SampleData {};

TEST_F(BoneTableOnSample, ActorBoneIdsOfTheSampleSkeleton)
{
    // Must come first: it loads the definitions that link an actor type to its skeleton row, which
    // every lookup below goes through.
    ASSERT_EQ(init_actor_defs(), 1);
    actor human;
    human.actor_type = qd_actors_test::human_type;
    // medium.csf: the bone ids as the generator numbers them.
    const int expected[MAX_BONE_SLOTS] = {5, 5, 3, 1, 20, 22, 23, 21, 26, 24, 25, 9, 13, 5};
    for (int s = 0; s < MAX_BONE_SLOTS; ++s)
        EXPECT_EQ(get_actor_bone_id(&human, s), expected[s]) << "slot " << s;
    EXPECT_EQ(actors_defs[qd_actors_test::human_type].skeleton_type,
              actors_defs[qd_actors_test::dummy_type].skeleton_type)
        << "types of one skeleton file share its row";
    actor horse;
    horse.actor_type = qd_actors_test::horse_type;
    EXPECT_EQ(get_actor_bone_id(&horse, HEAD_BONE), 3);
    EXPECT_EQ(get_actor_bone_id(&horse, MOUTH_BONE), 4);
    EXPECT_EQ(get_actor_bone_id(&horse, LOWER_BODY_BONE), 1);

    // -1 and MAX_BONE_SLOTS lie just outside the valid slots, 0 to MAX_BONE_SLOTS - 1. A bad slot,
    // a null actor and an unusable type all give -1, the same answer as a bone that is absent.
    EXPECT_EQ(get_actor_bone_id(&human, -1), -1);
    EXPECT_EQ(get_actor_bone_id(&human, MAX_BONE_SLOTS), -1);
    EXPECT_EQ(get_actor_bone_id(nullptr, HEAD_BONE), -1);
    actor undefined;
    undefined.actor_type = 77;   // no definition: no skeleton
    EXPECT_EQ(get_actor_bone_id(&undefined, HEAD_BONE), -1);
    undefined.actor_type = -3;
    EXPECT_EQ(get_actor_bone_id(&undefined, HEAD_BONE), -1);
    undefined.actor_type = 256;
    EXPECT_EQ(get_actor_bone_id(&undefined, HEAD_BONE), -1);
}

} // namespace
