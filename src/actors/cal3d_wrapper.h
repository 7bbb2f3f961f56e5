// actors/cal3d_wrapper.h: the few operations that cal3d's plain-function interface lacks, in the same style:
// each takes the cal3d object first and calls the matching member. They hold no state.
#pragma once

class CalCoreSkeleton;
class CalSkeleton;
class CalModel;
class CalMesh;
class CalMixer;
class CalQuaternion;
class CalCoreAnimation;
class CalCoreTrack;
class CalCoreKeyframe;
class CalVector;

int CalCoreSkeleton_GetCoreBonesNumber(CalCoreSkeleton *self);
int CalSkeleton_GetBonesNumber(CalSkeleton *self);
// The attached mesh at that place of the model's mesh list; nullptr for an index outside it.
CalMesh *CalModel_GetAttachedMesh(CalModel *self, int index);
// Plays the animation once with weight 1 and keeps its last pose when it ends.
bool CalMixer_ExecuteAction_Stop(CalMixer *self, int id, float delay_in, float delay_out);
bool CalMixer_ExecuteActionExt(CalMixer *self, int id, float delay_in, float delay_out, float weight, int auto_lock);
void CalMixer_SetAnimationTime(CalMixer *self, float animation_time);
// Inverts in place; a quaternion of norm 0 only has its vector part negated.
void CalQuaternion_Invert(CalQuaternion *self);
// The first track of that core bone, or nullptr.
CalCoreTrack *CalCoreAnimation_GetCoreTrack(CalCoreAnimation *self, int core_bone_id);
int CalCoreTrack_GetCoreKeyframeCount(CalCoreTrack *self);
// The keyframe at that index, or nullptr outside the track.
CalCoreKeyframe *CalCoreTrack_GetCoreKeyframe(CalCoreTrack *self, int index);
void CalCoreKeyframe_GetTranslation(CalCoreKeyframe *self, CalVector *out);
void CalCoreKeyframe_SetTranslation(CalCoreKeyframe *self, const CalVector *value);
void CalCoreKeyframe_GetRotation(CalCoreKeyframe *self, CalQuaternion *out);
void CalCoreKeyframe_SetRotation(CalCoreKeyframe *self, const CalQuaternion *value);
