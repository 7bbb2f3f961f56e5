// actors/skeletons.h: one row per skeleton file in use, holding the cal3d ids of the bones that effects,
// missiles and shadows ask for by their place on the body (the slots, which the effects below the actors
// name too, are eye_candy/eye_candy_wrapper.h's).
#pragma once
#include "eye_candy/eye_candy_wrapper.h"   // actor_bone_slot

class CalCoreModel;
class CalCoreSkeleton;
struct actor;

constexpr int MAX_SKELETONS = 20;

struct skeleton_def {
    char name[128];
    int bones[MAX_BONE_SLOTS];   // cal3d core bone ids; -1 where the skeleton has no such bone
};

extern skeleton_def skeletons_defs[MAX_SKELETONS];
extern int skeletons_count;

// The row of a skeleton file, made on its first use; -1 (logged) when the table is full.
int get_skeleton(CalCoreModel *core_model, const char *file_name);
// The highest id of a bone with exactly that name; -1 (logged) when there is none.
int find_core_bone_id(CalCoreSkeleton *core_skeleton, const char *bone_name);
// -1 for a null actor, a type or skeleton that is not there, or a slot outside 0..13.
int get_actor_bone_id(actor *a, int slot);
