/*
 * Runs Cal3D helper functions on real Cal3D objects and checks what comes back. Quaternion
 * inversion is driven by a table of inputs and results. The other test builds one core model step
 * by step: skeleton, walk animation, a track, one of its keyframes, then a mesh. Later steps use
 * the indices and pointers that earlier ones return, so ASSERT checks guard them. A CalModel made
 * from that core model finally exercises the mesh lookup and the mixer.
 */
#include "actors/cal3d_wrapper.h"

#include <gtest/gtest.h>

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <cmath>

#include "actors/cal3d_io_wrapper.h"
#include "actors_env.h"

namespace {

TEST(Cal3dWrapper, QuaternionInverse)
{
    struct row {
        float in[4];
        float out[4];
    } rows[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 2}, {0, 0, 0, 0.5f}},
        {{1, 2, 2, 0}, {-1.0f / 9, -2.0f / 9, -2.0f / 9, 0}},     // norm 9
        {{0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, 0.5f}},  // unit: the conjugate
    };
    for (const row &r : rows) {
        CalQuaternion q(r.in[0], r.in[1], r.in[2], r.in[3]);
        // The inverse is the conjugate divided by the sum of squares. For (1, 2, 2, 0) that sum is
        // 1 + 4 + 4 = 9, so x becomes -1/9; for w = 2 it is 4, so w becomes 2/4 = 0.5.
        CalQuaternion_Invert(&q);
        EXPECT_FLOAT_EQ(q.x, r.out[0]);
        EXPECT_FLOAT_EQ(q.y, r.out[1]);
        EXPECT_FLOAT_EQ(q.z, r.out[2]);
        EXPECT_FLOAT_EQ(q.w, r.out[3]);
    }
    CalQuaternion zero(0, 0, 0, 0);
    CalQuaternion_Invert(&zero);
    // Negative zero compares equal to zero, so only the sign bit can show that x, y and z were
    // negated.
    EXPECT_TRUE(std::signbit(zero.x) && std::signbit(zero.y) && std::signbit(zero.z)) << "only negated";
    EXPECT_EQ(zero.w, 0.0f);
    EXPECT_FALSE(std::isnan(zero.w));
}

class Cal3dWrapperOnSample : public qd_actors_test::SampleData {};

TEST_F(Cal3dWrapperOnSample, CountsTracksAndKeyframes)
{
    CalCoreModel core("Model");
    ASSERT_EQ(CalCoreModel_QDLoadCoreSkeleton(&core, "actors/medium.csf"), 1);
    EXPECT_EQ(CalCoreSkeleton_GetCoreBonesNumber(core.getCoreSkeleton()), 28);
    const int walk = CalCoreModel_QDLoadCoreAnimation(&core, "actors/walk.caf", 1.0f);
    ASSERT_GE(walk, 0);
    CalCoreAnimation *animation = core.getCoreAnimation(walk);
    CalCoreTrack *thigh = CalCoreAnimation_GetCoreTrack(animation, 14);
    ASSERT_NE(thigh, nullptr);
    EXPECT_EQ(CalCoreAnimation_GetCoreTrack(animation, 5), nullptr) << "the walk does not move the head";
    EXPECT_EQ(CalCoreTrack_GetCoreKeyframeCount(thigh), 9);
    // Nine keyframes have indices 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(CalCoreTrack_GetCoreKeyframe(thigh, 9), nullptr);
    CalCoreKeyframe *key = CalCoreTrack_GetCoreKeyframe(thigh, 0);
    ASSERT_NE(key, nullptr);
    // The animation is shared through the cache: what is changed here is put back.
    CalVector original, t;
    CalQuaternion original_rotation, r;
    CalCoreKeyframe_GetTranslation(key, &original);
    CalCoreKeyframe_GetRotation(key, &original_rotation);
    EXPECT_NEAR(original.z, -0.05f, 1e-6);   // the thigh joint lies 0.05 below the hips
    const CalVector moved(1, 2, 3);
    CalCoreKeyframe_SetTranslation(key, &moved);
    CalCoreKeyframe_GetTranslation(key, &t);
    EXPECT_EQ(t.y, 2.0f);
    const CalQuaternion turned(0, 0, 1, 0);
    CalCoreKeyframe_SetRotation(key, &turned);
    CalCoreKeyframe_GetRotation(key, &r);
    EXPECT_EQ(r.z, 1.0f);
    // Only EXPECT checks stand between reading the originals and this write; an ASSERT there could
    // return early and leave the cached animation changed.
    CalCoreKeyframe_SetTranslation(key, &original);
    CalCoreKeyframe_SetRotation(key, &original_rotation);

    CalModel model(&core);
    EXPECT_EQ(CalSkeleton_GetBonesNumber(model.getSkeleton()), 28);
    const int body = CalCoreModel_QDLoadCoreMesh(&core, "actors/dummy.cmf");
    ASSERT_GE(body, 0);
    model.attachMesh(body);
    EXPECT_NE(CalModel_GetAttachedMesh(&model, 0), nullptr);
    EXPECT_EQ(CalModel_GetAttachedMesh(&model, 1), nullptr);
    EXPECT_TRUE(CalMixer_ExecuteAction_Stop(model.getMixer(), walk, 0.0f, 0.0f));
    EXPECT_TRUE(CalMixer_ExecuteActionExt(model.getMixer(), walk, 0.0f, 0.0f, 0.5f, 0));
    CalMixer_SetAnimationTime(model.getMixer(), 0.25f);
    EXPECT_EQ(model.getMixer()->getAnimationTime(), 0.25f);
}

} // namespace
