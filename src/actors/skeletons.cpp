/*
 * Resolves places on an actor's body to cal3d bone ids through one shared table of skeleton rows.
 * get_skeleton hands out the row index of a file, appending and filling a row when the name is
 * new: from the table of known skeletons when the name ends in one of its suffixes, otherwise by
 * guessing from common bone names. get_actor_bone_id later goes from the actor's type to a row and
 * from the row to a slot, without searching names again. Nothing here removes or reorders rows, so
 * an index stays tied to its file.
 */
#include "actors/skeletons.h"

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/cal3d_wrapper.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"

#include <cal3d/corebone.h>
#include <cal3d/coreskeleton.h>

#include <cstring>

// Rows 0 to skeletons_count - 1 are in use; the count is raised only after a row is filled.
skeleton_def skeletons_defs[MAX_SKELETONS];
int skeletons_count = 0;

namespace {

// One bone of a known skeleton: the slot and the bone's name.
struct named_bone {
    actor_bone_slot slot;
    const char *name;
};

// The array holds 13 bones because medium.csf lists that many, so its list has no nameless entry
// at the end. Shorter lists are padded with null names by the initializer. A longer list needs a
// larger array. The main member names a slot, not a bone, and that slot should be in the list, or
// MAIN_BONE ends up as -1.
struct known_skeleton {
    const char *suffix;
    named_bone bones[13];
    actor_bone_slot main;
};

// Head, mouth, upper and lower body first; the list ends at the first slot without a name.
const known_skeleton known_skeletons[] = {
    {"bear.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck1"}, {LOWER_BODY_BONE, "bodyF"}}, HEAD_BONE},
    {"bird.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "body2"}, {LOWER_BODY_BONE, "body1"}}, UPPER_BODY_BONE},
    {"bird2.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "body2"}, {LOWER_BODY_BONE, "body1"}}, HEAD_BONE},
    {"boar.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck1"}, {LOWER_BODY_BONE, "bodyF"}}, UPPER_BODY_BONE},
    {"canine.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck"}, {LOWER_BODY_BONE, "bodyF"}}, HEAD_BONE},
    {"warden.csf",
     {{HEAD_BONE, "head"}, {MOUTH_BONE, "head"}, {UPPER_BODY_BONE, "spine3"}, {LOWER_BODY_BONE, "spine1"},
      {WEAPON_LEFT_BONE, "weaponL"}, {HAND_LEFT_BONE, "handL"}, {HAND_RIGHT_BONE, "handR"}},
     HEAD_BONE},
    {"deer.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck1"}, {LOWER_BODY_BONE, "bodyF"}}, HEAD_BONE},
    {"dragon.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "jaw"}, {UPPER_BODY_BONE, "body3"}, {LOWER_BODY_BONE, "body1"}}, HEAD_BONE},
    {"feline.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck"}, {LOWER_BODY_BONE, "bodyF"}}, HEAD_BONE},
    {"horse.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "jaw"}, {UPPER_BODY_BONE, "neck1"}, {LOWER_BODY_BONE, "front_body"}}, HEAD_BONE},
    {"medium.csf",
     {{HEAD_BONE, "head"}, {MOUTH_BONE, "head"}, {UPPER_BODY_BONE, "back3"}, {LOWER_BODY_BONE, "back1"},
      {CAPE1_BONE, "cape1"}, {CAPE2_BONE, "cape2"}, {CAPE3_BONE, "cape3"}, {WEAPON_LEFT_BONE, "weaponL"},
      {WEAPON_RIGHT_BONE, "weaponR"}, {STAFF_RIGHT_BONE, "staffR"}, {ARROW_BONE, "arrow"}, {HAND_LEFT_BONE, "handL"},
      {HAND_RIGHT_BONE, "handR"}},
     HEAD_BONE},
    {"monster1.csf",
     {{HEAD_BONE, "head"}, {MOUTH_BONE, "head"}, {UPPER_BODY_BONE, "spine3"}, {LOWER_BODY_BONE, "spine1"},
      {CAPE1_BONE, "cape1"}, {CAPE2_BONE, "cape2"}, {CAPE3_BONE, "cape3"}, {WEAPON_LEFT_BONE, "weaponL"},
      {WEAPON_RIGHT_BONE, "weaponR"}, {HAND_LEFT_BONE, "handL"}, {HAND_RIGHT_BONE, "handR"}},
     HEAD_BONE},
    {"wretch.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck1"}, {LOWER_BODY_BONE, "bodyF"}}, HEAD_BONE},
    {"penguin.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "body2"}, {LOWER_BODY_BONE, "body1"}}, HEAD_BONE},
    {"rabbit.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "head"}, {UPPER_BODY_BONE, "root"}, {LOWER_BODY_BONE, "root"}}, HEAD_BONE},
    {"rat.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "mouth"}, {UPPER_BODY_BONE, "neck"}, {LOWER_BODY_BONE, "root"}}, HEAD_BONE},
    {"snake.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "jaw"}, {UPPER_BODY_BONE, "body4"}, {LOWER_BODY_BONE, "body1"}}, HEAD_BONE},
    {"spider.csf", {{HEAD_BONE, "jaw"}, {MOUTH_BONE, "jaw"}, {UPPER_BODY_BONE, "bodyF"}, {LOWER_BODY_BONE, "root"}}, UPPER_BODY_BONE},
    {"wraith.csf",
     {{HEAD_BONE, "head"}, {MOUTH_BONE, "head"}, {UPPER_BODY_BONE, "spine2"}, {LOWER_BODY_BONE, "spine1"},
      {HAND_LEFT_BONE, "handL"}, {HAND_RIGHT_BONE, "handR"}},
     HEAD_BONE},
    {"target.csf", {{HEAD_BONE, "head"}, {MOUTH_BONE, "head"}, {UPPER_BODY_BONE, "head"}, {LOWER_BODY_BONE, "head"}}, HEAD_BONE},
};

// The length test keeps name + n - s from pointing before the string. For "a/bear.csf" and
// "bear.csf" n is 10 and s is 8, so the comparison starts at offset 2 and matches. Case counts.
bool ends_with(const char *name, const char *suffix)
{
    const size_t n = std::strlen(name), s = std::strlen(suffix);
    return n >= s && std::strcmp(name + n - s, suffix) == 0;
}

// Slots that the list leaves out keep the -1 that get_skeleton put there. A listed bone that the
// skeleton lacks also gives -1, but is logged.
void fill_known(skeleton_def &row, CalCoreSkeleton *skeleton, const known_skeleton &known)
{
    for (const named_bone &bone : known.bones) {
        if (bone.name == nullptr)
            break;
        row.bones[bone.slot] = find_core_bone_id(skeleton, bone.name);
    }
    // This copy has to follow the loop, which fills the slot it reads. For bird.csf it takes the
    // id of "body2", for bird2.csf that of "head".
    row.bones[MAIN_BONE] = row.bones[known.main];
}

// Searches from the last bone down, so of several bones with the same name the highest id wins. It
// logs nothing, which lets a caller try another name first.
int find_core_bone_id_quiet(CalCoreSkeleton *skeleton, const char *name)
{
    std::vector<CalCoreBone *> &bones = skeleton->getVectorCoreBone();
    for (int id = static_cast<int>(bones.size()) - 1; id >= 0; --id)
        if (bones[size_t(id)]->getName() == name)
            return id;
    return -1;
}

// Fallback for files outside the known table. With a "jaw" but neither "head" nor "mouth", the
// head search is logged and all four slots below get the jaw's id. The other slots, the lower body
// among them, stay -1.
void guess_main_parts(skeleton_def &row, CalCoreSkeleton *skeleton)
{
    int head = find_core_bone_id(skeleton, "head");
    // Missing "mouth" is no error yet, because "jaw" is tried next; only the failure of both is
    // logged.
    int mouth = find_core_bone_id_quiet(skeleton, "mouth");
    if (mouth < 0)
        mouth = find_core_bone_id(skeleton, "jaw");
    if (head < 0)
        head = mouth;
    row.bones[HEAD_BONE] = head;
    row.bones[MOUTH_BONE] = mouth;
    row.bones[UPPER_BODY_BONE] = mouth;
    row.bones[MAIN_BONE] = head;
}

} // namespace

int find_core_bone_id(CalCoreSkeleton *core_skeleton, const char *bone_name)
{
    // The null test must come first, since the quiet search dereferences its skeleton. A null
    // skeleton ends in the same -1 and log line as a missing name.
    const int id = core_skeleton ? find_core_bone_id_quiet(core_skeleton, bone_name) : -1;
    if (id < 0)
        log_error(__FILE__, __LINE__, "no bone with name '%s' found in skeleton!\n", bone_name);
    return id;
}

int get_skeleton(CalCoreModel *core_model, const char *file_name)
{
    // The search comes before the test for a full table, so files that already have a row are
    // still found when no more can be added.
    for (int i = 0; i < skeletons_count; ++i)
        if (std::strcmp(skeletons_defs[i].name, file_name) == 0)
            return i;
    if (skeletons_count >= MAX_SKELETONS) {
        log_error(__FILE__, __LINE__, "No room for the skeleton '%s': %d skeletons are in use", file_name,
                  MAX_SKELETONS);
        return -1;
    }
    skeleton_def &row = skeletons_defs[skeletons_count];
    safe_strncpy(row.name, file_name, sizeof(row.name));
    // Zero is a valid bone id, so the zeroed static row can't stand for "no bone"; each slot has
    // to be set to -1 before some are filled.
    for (int &bone : row.bones)
        bone = -1;
    CalCoreSkeleton *skeleton = core_model ? core_model->getCoreSkeleton() : nullptr;
    const known_skeleton *known = nullptr;
    for (const known_skeleton &k : known_skeletons)
        if (ends_with(file_name, k.suffix)) {
            known = &k;
            break;
        }
    if (known != nullptr) {
        fill_known(row, skeleton, *known);
    } else {
        log_error(__FILE__, __LINE__, "The skeleton '%s' is unknown, trying to guess main parts\n", file_name);
        guess_main_parts(row, skeleton);
    }
    // Returns the index of the new row and then counts it: the first file gets 0 and leaves the
    // count at 1.
    return skeletons_count++;
}

int get_actor_bone_id(actor *a, int slot)
{
    // The actor type is checked before it is used for the skeleton lookup, and the slot before it
    // indexes the row's bones.
    if (a == nullptr || slot < 0 || slot >= MAX_BONE_SLOTS || a->actor_type < 0 || a->actor_type >= MAX_ACTOR_DEFS)
        return -1;
    // A type whose skeleton is -1, the value get_skeleton gives for a full table, is turned away
    // by the range test below.
    const int skeleton = actor_skeleton_type(a->actor_type);
    if (skeleton < 0 || skeleton >= skeletons_count)
        return -1;
    return skeletons_defs[skeleton].bones[slot];
}
