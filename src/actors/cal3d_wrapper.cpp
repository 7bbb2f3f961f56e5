/*
 * Gives plain-function access to cal3d objects, mostly by forwarding to one member of the object
 * passed first. That object is used without a null test, so callers must pass a live one. Pointers
 * handed back come from cal3d's own containers with no reference taken, so they must not outlive
 * their owner.
 */
#include "actors/cal3d_wrapper.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

int CalCoreSkeleton_GetCoreBonesNumber(CalCoreSkeleton *self)
{
    return static_cast<int>(self->getVectorCoreBone().size());
}

int CalSkeleton_GetBonesNumber(CalSkeleton *self)
{
    return static_cast<int>(self->getVectorBone().size());
}

CalMesh *CalModel_GetAttachedMesh(CalModel *self, int index)
{
    std::vector<CalMesh *> &meshes = self->getVectorMesh();
    if (index < 0 || static_cast<size_t>(index) >= meshes.size())
        return nullptr;
    return meshes[static_cast<size_t>(index)];
}

bool CalMixer_ExecuteAction_Stop(CalMixer *self, int id, float delay_in, float delay_out)
{
    return self->executeAction(id, delay_in, delay_out, 1.0f, true);
}

bool CalMixer_ExecuteActionExt(CalMixer *self, int id, float delay_in, float delay_out, float weight, int auto_lock)
{
    // Any nonzero auto_lock counts as true, so 2 or -1 locks as well as 1.
    return self->executeAction(id, delay_in, delay_out, weight, auto_lock != 0);
}

void CalMixer_SetAnimationTime(CalMixer *self, float animation_time)
{
    self->setAnimationTime(animation_time);
}

void CalQuaternion_Invert(CalQuaternion *self)
{
    // This is the squared length, so dividing the conjugate by it gives the inverse: (0, 0, 2, 0)
    // has norm 4 and becomes (0, 0, -0.5, 0).
    const float norm = self->x * self->x + self->y * self->y + self->z * self->z + self->w * self->w;
    self->x = -self->x;
    self->y = -self->y;
    self->z = -self->z;
    // Dividing by a zero norm would fill the quaternion with NaN or infinity.
    if (norm == 0.0f)
        return;
    self->x /= norm;
    self->y /= norm;
    self->z /= norm;
    self->w /= norm;
}

CalCoreTrack *CalCoreAnimation_GetCoreTrack(CalCoreAnimation *self, int core_bone_id)
{
    // Each call scans the list from its start, so a lookup per bone repeats the walk.
    for (CalCoreTrack *track : self->getListCoreTrack())
        if (track->getCoreBoneId() == core_bone_id)
            return track;
    return nullptr;
}

int CalCoreTrack_GetCoreKeyframeCount(CalCoreTrack *self)
{
    return self->getCoreKeyframeCount();
}

CalCoreKeyframe *CalCoreTrack_GetCoreKeyframe(CalCoreTrack *self, int index)
{
    if (index < 0 || index >= self->getCoreKeyframeCount())
        return nullptr;
    return self->getCoreKeyframe(index);
}

void CalCoreKeyframe_GetTranslation(CalCoreKeyframe *self, CalVector *out)
{
    *out = self->getTranslation();
}

// The keyframe is core data, so a change reaches the models sharing its animation.
void CalCoreKeyframe_SetTranslation(CalCoreKeyframe *self, const CalVector *value)
{
    self->setTranslation(*value);
}

void CalCoreKeyframe_GetRotation(CalCoreKeyframe *self, CalQuaternion *out)
{
    *out = self->getRotation();
}

void CalCoreKeyframe_SetRotation(CalCoreKeyframe *self, const CalQuaternion *value)
{
    self->setRotation(*value);
}
