/*
 * Drives actor animation through cal_actor_set_anim, the frame step, emotes and idle groups, and
 * checks both the actor's own fields and the Cal3D mixer behind them. The tests on Animation work
 * on a dummy held under the actor list lock. Time moves in two separate ways: calmodel->update()
 * advances blending in seconds, while cur_time advances the emote clock in milliseconds. The tests
 * on SoftwareSkinning need a GL window instead; they draw an actor, read the pixels back and probe
 * single points of the picture.
 */
#include "actors/cal.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cal3d/cal3d.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "actors/actors.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/emotes.h"
#include "core/hash.h"
#include "render/gl_test_window.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;

// Turns an index into the core animation's address, which the helpers below compare because the
// mixer's cycle and action lists are searched by object and not by index.
CalCoreAnimation *core_animation(actor *a, int anim_index)
{
    return a->calmodel->getCoreModel()->getCoreAnimation(anim_index);
}

// Whether the mixer plays that animation as a cycle, fading ones included.
bool cycle_playing(actor *a, int anim_index)
{
    for (CalAnimationCycle *cycle : a->calmodel->getMixer()->getAnimationCycle())
        if (cycle->getCoreAnimation() == core_animation(a, anim_index))
            return true;
    return false;
}

// A cycle that plays and is not being cleared.
bool cycle_kept(actor *a, int anim_index)
{
    // Clearing a cycle empties its slot here at once, while the cycle stays in the mixer's cycle
    // list until it has faded. A fading walk is therefore playing but not kept. An index of -1 is
    // turned away before the cast to size_t.
    std::vector<CalAnimation *> &all = a->calmodel->getMixer()->getAnimationVector();
    return anim_index >= 0 && size_t(anim_index) < all.size() && all[size_t(anim_index)] != nullptr;
}

bool in_action_list(actor *a, int anim_index)
{
    for (CalAnimationAction *action : a->calmodel->getMixer()->getAnimationActionList())
        if (action->getCoreAnimation() == core_animation(a, anim_index))
            return true;
    return false;
}

// Returns a reference into the shared definitions. A test that wants to alter a frame must take a
// copy first, as the blend test does before it zeroes the duration.
const cal_anim &dummy_frame(int frame) { return actors_defs[dummy_type].cal_frames[frame]; }

// One dummy at (10, 12) under the lock for the test's whole body.
class Animation : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the world is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        dispatch(1, simple_actor_message({}));
        token_ = get_locked_actors_list();
        a_ = get_actor_from_id(token_, 5);
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(a_->calmodel, nullptr);
    }
    void TearDown() override
    {
        // The lock is given back before the base class takes the world down, the reverse of the
        // order in SetUp.
        release_locked_actors_list(token_);
        ActorWorld::TearDown();
    }
    locked_list_token *token_ = nullptr;
    actor *a_ = nullptr;
};

TEST_F(Animation, SettingThePlayingAnimationChangesNothing)
{
    const cal_anim walk = dummy_frame(cal_actor_walk_frame);
    cal_actor_set_anim(a_, nullptr, walk);
    EXPECT_EQ(a_->cur_anim.anim_index, walk.anim_index);
    // A restart would overwrite this value, and moving cur_time by 500 makes a refreshed
    // last_anim_update differ from set_at.
    a_->anim_time = 0.4f;
    const uint32_t set_at = a_->last_anim_update;
    cur_time += 500;
    cal_actor_set_anim(a_, nullptr, walk);
    EXPECT_FLOAT_EQ(a_->anim_time, 0.4f) << "no restart";
    EXPECT_EQ(a_->last_anim_update, set_at);
}

// A cycle fades out over 0.15 s under a new action; an action is removed at once under a new cycle.
TEST_F(Animation, CyclesFadeOutActionsStopAtOnce)
{
    const cal_anim walk = dummy_frame(cal_actor_walk_frame), attack = dummy_frame(cal_actor_attack_up_1_frame);
    ASSERT_EQ(attack.kind, action);
    cal_actor_set_anim(a_, nullptr, walk);
    a_->calmodel->update(1.0f);   // the walk fully blended in
    cal_actor_set_anim(a_, nullptr, attack);
    EXPECT_TRUE(cycle_playing(a_, walk.anim_index)) << "the walk still fades";
    EXPECT_FALSE(cycle_kept(a_, walk.anim_index));
    EXPECT_TRUE(in_action_list(a_, attack.anim_index));
    // The flag follows the kind of animation: 1 under an action, 0 again once the walk cycle is
    // set below.
    EXPECT_EQ(a_->stop_animation, 1);
    a_->calmodel->update(0.2f);
    EXPECT_FALSE(cycle_playing(a_, walk.anim_index)) << "gone after 0.15 s";

    cal_actor_set_anim(a_, nullptr, walk);
    EXPECT_FALSE(in_action_list(a_, attack.anim_index)) << "the attack is removed at once";
    EXPECT_TRUE(cycle_kept(a_, walk.anim_index));
    EXPECT_EQ(a_->stop_animation, 0);
}

// A new cycle whose frame gives no duration blends in over 0.65 s, after an action (removed at once) as when
// nothing played: half its weight a little after half that time.
TEST_F(Animation, ACycleWithoutItsOwnDurationBlendsInOver065Seconds)
{
    // Gives -1 for an empty slot, so that an animation that is not playing can be told from one
    // that plays with weight 0.
    const auto weight = [this](int anim_index) {
        CalAnimation *playing = a_->calmodel->getMixer()->getAnimationVector()[size_t(anim_index)];
        return playing != nullptr ? playing->getWeight() : -1.0f;
    };
    cal_anim walk = dummy_frame(cal_actor_walk_frame);
    walk.duration = 0.0f;
    ASSERT_EQ(walk.kind, cycle);
    for (const bool after_an_action : {true, false}) {
        SCOPED_TRACE(after_an_action ? "after an action" : "nothing playing");
        cal_actor_set_anim(a_, nullptr, dummy_frame(cal_actor_attack_up_1_frame));
        a_->calmodel->update(1.0f);
        // Leaves the mixer empty for the second case: the idle replaces the attack, is cleared
        // without a fade, and the update drops it. The actor keeps its own record of what plays,
        // so that is reset as well.
        if (!after_an_action) {
            cal_actor_set_anim(a_, nullptr, dummy_frame(cal_actor_idle1_frame));
            a_->calmodel->getMixer()->clearCycle(dummy_frame(cal_actor_idle1_frame).anim_index, 0.0f);
            a_->calmodel->update(0.1f);
            a_->cur_anim = empty_cal_anim();
            a_->idle_cycles_playing = 0;
        }
        ASSERT_LT(weight(walk.anim_index), 0.0f) << "the walk does not play yet";
        cal_actor_set_anim(a_, nullptr, walk);
        // Together with that first step this makes 0.325 s, and 0.325 / 0.65 = 0.5. The 0.33 s
        // below brings the total to 0.655 s, just past the end of the blend, where the weight is
        // 1.
        a_->calmodel->update(0.325f - 0.0001f);   // the set itself stepped the model by 0.0001 s
        EXPECT_NEAR(weight(walk.anim_index), 0.5f, 0.01f);
        a_->calmodel->update(0.33f);
        EXPECT_FLOAT_EQ(weight(walk.anim_index), 1.0f);
        // Without this the walk would still hold its slot in the next round, and the check that it
        // does not play yet would fail.
        a_->calmodel->getMixer()->clearCycle(walk.anim_index, 0.0f);
        a_->calmodel->update(0.1f);
    }
}

TEST_F(Animation, MissingAnimationFallsBackToTheIdle)
{
    a_->sitting = 1;
    cal_anim missing = empty_cal_anim();
    missing.sound = -1;
    // The walk is set first so that finding the idle afterwards shows a real change made by the
    // empty animation.
    cal_actor_set_anim(a_, nullptr, dummy_frame(cal_actor_walk_frame));
    cal_actor_set_anim(a_, nullptr, missing);
    const cal_anim &idle = dummy_frame(cal_actor_idle1_frame);
    EXPECT_EQ(a_->cur_anim.anim_index, idle.anim_index);
    EXPECT_EQ(a_->cur_anim.kind, cycle);
    EXPECT_FLOAT_EQ(a_->cur_anim.duration, 0.5f);
    EXPECT_EQ(a_->sitting, 0);
    EXPECT_EQ(a_->stop_animation, 0);
}

TEST_F(Animation, ActionEndsItsCommandAtTheFrameStep)
{
    cal_actor_set_anim(a_, nullptr, dummy_frame(cal_actor_attack_up_1_frame));
    a_->busy = 1;
    a_->damage_ms = 100;
    move_actor_to_next_frame(a_, nullptr, nullptr, token_);
    EXPECT_EQ(a_->busy, 1) << "still playing";
    EXPECT_EQ(a_->damage_ms, 20);
    // An action whose time equals its duration already counts as finished. The step then clears
    // busy, and damage_ms goes from 20 to 0 and not below.
    a_->anim_time = a_->cur_anim.duration;
    move_actor_to_next_frame(a_, nullptr, nullptr, token_);
    EXPECT_EQ(a_->busy, 0);
    EXPECT_EQ(a_->damage_ms, 0);
}

TEST_F(Animation, EmoteStepLastsAsLongAsItsLongestAction)
{
    // A reference to the pointer in the definitions, so a table created here is stored there and
    // outlives the test.
    hash_table *&frames = actors_defs[dummy_type].emote_frames;
    if (frames == nullptr)
        frames = create_hash_table(10, hash_fn_int, cmp_fn_int, std::free);
    const int die = dummy_frame(cal_actor_die1_frame).anim_index, attack = dummy_frame(cal_actor_attack_up_1_frame).anim_index;
    for (auto [id, index, seconds] : {std::tuple{50, die, 1.5f}, std::tuple{51, attack, 2.0f}}) {
        // Allocated with malloc to match the std::free that the table is created with.
        auto *frame = static_cast<cal_anim *>(std::malloc(sizeof(cal_anim)));
        *frame = cal_anim{index, action, seconds, 1.0f, -1, 1.0f};
        hash_add(frames, hash_key(id), frame);
    }
    // The steps form a linked list, so the second must exist before the first can point to it.
    // Both live on the stack; the emote has to be over before the test returns, which the last
    // check confirms.
    emote_frame_step second{1, {50}, nullptr};
    emote_frame_step first{2, {50, 51}, &second};
    cal_actor_set_emote_anim(a_, &first);
    EXPECT_EQ(a_->cur_emote_active, 1);
    // The longer of the two actions decides: 1.5 s and 2.0 s give 2,000 ms. A step ends only when
    // more than its duration has passed, so it still runs at 2,000 and gives way at 2,001. The
    // second step counts its 1,500 ms from that moment, hence the 1,501 below.
    EXPECT_EQ(a_->cur_emote_duration, 2000);
    EXPECT_EQ(a_->cur_emote_anim_count, 2);
    EXPECT_TRUE(in_action_list(a_, attack));
    cur_time += 2000;
    handle_cur_emote(a_);
    EXPECT_EQ(a_->cur_emote_frame, &first) << "not over before 2,000 ms have passed";
    cur_time += 1;
    handle_cur_emote(a_);
    EXPECT_EQ(a_->cur_emote_frame, &second) << "the next step follows";
    EXPECT_EQ(a_->cur_emote_duration, 1500);
    EXPECT_FALSE(in_action_list(a_, attack)) << "the first step's actions are removed";
    cur_time += 1501;
    handle_cur_emote(a_);
    EXPECT_EQ(a_->cur_emote_active, 0);
}

TEST_F(Animation, IdleGroupsChooseOneOrNoneOfEachGroup)
{
    simple_actor_fields f;
    f.id = 6;
    f.type = human_type;
    dispatch(1, simple_actor_message(f));
    actor *h = get_actor_from_id(token_, 6);
    ASSERT_NE(h, nullptr);
    const actor_def &def = actors_defs[human_type];
    ASSERT_EQ(def.group_count, 2);
    for (int round = 0; round < 3; ++round) {
        // Put back to 0 so that each round enters the idle afresh. The choice may differ between
        // rounds, so the test accepts whichever member comes up.
        h->in_idle = 0;
        set_on_idle(h, nullptr);
        EXPECT_EQ(h->idle_cycles_playing, 1);
        // While groups blend, no single animation is current, which the index -1 records; the
        // chosen ones are in idle_cycles, one entry per group.
        EXPECT_EQ(h->cur_anim.anim_index, -1);
        EXPECT_EQ(h->in_idle, 1);
        for (int k = 0; k < def.group_count; ++k) {
            const idle_group &group = def.idle_group_data[k];
            const int chosen = h->idle_cycles[k].anim_index;
            // An entry of -1 means that the group contributes nothing this time, which is as valid
            // as one of its members.
            bool known = chosen == -1;
            for (int i = 0; i < group.count; ++i)
                known = known || chosen == group.anim[i].anim_index;
            EXPECT_TRUE(known) << "group " << k;
            if (chosen >= 0) {
                EXPECT_TRUE(cycle_kept(h, chosen)) << "blended in";
            }
        }
    }
    // Any animation ends the idle blend.
    cal_actor_set_anim(h, nullptr, def.cal_frames[cal_actor_walk_frame]);
    EXPECT_EQ(h->idle_cycles_playing, 0);
}

TEST_F(Animation, MountIsReleasedWhenItsRidersCombatCommandEnds)
{
    bytes data = simple_actor_message({});
    put_u16(data, 16384);
    put_u8(data, horse_type);
    dispatch(1, data);
    actor *mount = nullptr;
    // The message reuses id 5, so the rider is looked up again instead of being taken from a_.
    actor *rider = get_actor_and_attached_from_id(token_, 5, &mount);
    ASSERT_NE(mount, nullptr);
    // The wait at the head of the queue holds the mount. Once the rider is no longer busy, the
    // wait is removed and MOVE_N moves up to the front.
    mount->command_queue[0] = wait_cmd;
    mount->command_queue[1] = MOVE_N;
    rider->last_command = ENTER_COMBAT;
    rider->busy = 1;
    move_actor_to_next_frame(rider, mount, nullptr, token_);
    EXPECT_EQ(mount->command_queue[0], int(wait_cmd)) << "the rider is still busy";
    rider->busy = 0;
    move_actor_to_next_frame(rider, mount, nullptr, token_);
    EXPECT_EQ(mount->command_queue[0], int(MOVE_N));
    EXPECT_EQ(mount->busy, 0);
}

// The software skinning path under the test display: the dummy drawn in its bind pose and with its right
// arm raised, read back from a front view.
class SoftwareSkinning : public SampleData {
protected:
    void SetUp() override
    {
        SampleData::SetUp();
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no X display can be had";
        // Set before the definitions are loaded, so that a failure there still closes the window.
        // After a skip it stays false and TearDown leaves the window alone.
        opened_ = true;
        use_folder(sample_folder());
        use_animation_program = 0;
        ASSERT_EQ(init_actor_defs(), 1);
    }
    void TearDown() override
    {
        if (opened_) {
            // Runs while the window, and with it the GL context, still exists.
            reset();
            qd_gl_test::close_window();
        }
        SampleData::TearDown();
    }
    bool opened_ = false;
    qd_gl_test::driver_allocations driver_;
};

constexpr int view_width = 640, view_height = 480;
// Both the projection in draw() and the lookup in brightness() use these bounds, which keeps a
// model point and its pixel in step.
constexpr float view_left = -1.2f, view_right = 1.2f, view_bottom = -0.1f, view_top = 1.9f;

int brightness(const std::vector<uint8_t> &rgb, float x, float z)
{
    // Maps a point of the front view to a pixel, with row 0 at the bottom as glReadPixels delivers
    // it. For (0.28, 1.0) the column is 1.48 / 2.4 * 640, about 394, and the row 1.1 / 2.0 * 480,
    // about 264. The point must lie inside the view, since the index is not checked.
    const int px = int((x - view_left) / (view_right - view_left) * view_width), py = int((z - view_bottom) / (view_top - view_bottom) * view_height);
    const size_t at = (size_t(py) * view_width + size_t(px)) * 3;
    return std::max({rgb[at], rgb[at + 1], rgb[at + 2]});
}

std::vector<uint8_t> draw(actor &a)
{
    glViewport(0, 0, view_width, view_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(view_left, view_right, view_bottom, view_top, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat toward_viewer[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
    // GL transforms a light position by the modelview matrix of the moment, so this has to come
    // before the rotation or the light would turn with the model. The w of 0 makes it a direction.
    glLightfv(GL_LIGHT0, GL_POSITION, toward_viewer);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    // A model point (x, y, z) lands at (x, z, -y), so the viewer looks along the model's positive
    // y.
    glRotatef(-90.0f, 1, 0, 0);   // the model's z up the screen
    cal_render_actor(&a, 1, 0, 0);
    glDisable(GL_LIGHTING);
    std::vector<uint8_t> rgb(size_t(view_width) * view_height * 3);
    // A row is 640 * 3 = 1,920 bytes, a multiple of GL's default pack alignment of 4, so no
    // padding is added. A new width must keep this, or the buffer size and the index in
    // brightness() no longer fit.
    glReadPixels(0, 0, view_width, view_height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return rgb;
}

void keep(const std::vector<uint8_t> &rgb, const std::string &name)
{
    std::ofstream out(qd_test::binary_dir() + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << view_width << " " << view_height << "\n255\n";
    // PPM stores the top row first and GL the bottom row first, so the rows are written in
    // reverse.
    for (int y = view_height - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char *>(&rgb[size_t(y) * view_width * 3]), view_width * 3);
}

TEST_F(SoftwareSkinning, ActorIsDrawnInItsPose)
{
    actor a;
    a.actor_type = dummy_type;
    a.calmodel = model_new(actors_defs[dummy_type].coremodel.get());
    ASSERT_NE(a.calmodel, nullptr);
    model_attach_mesh(&a, actors_defs[dummy_type].shirt[0].mesh_index);
    // A step of zero seconds works out the pose without moving time on.
    a.calmodel->update(0.0f);
    const std::vector<uint8_t> bind = draw(a);
    // The background is cleared to black, so a value above 60 means a lit surface and one below 10
    // means nothing was drawn there. The wide gap leaves room for differences in shading.
    EXPECT_GT(brightness(bind, 0.28f, 1.0f), 60) << "the right arm hangs down";
    EXPECT_GT(brightness(bind, 0.0f, 1.2f), 60) << "the torso";
    EXPECT_LT(brightness(bind, 0.6f, 1.45f), 10);
    EXPECT_LT(brightness(bind, -0.9f, 0.5f), 10) << "beside the body";

    const int raise = CalCoreModel_QDLoadCoreAnimation(actors_defs[dummy_type].coremodel.get(),
                                                       "actors/raise_arm.caf", 1.0f);
    ASSERT_GE(raise, 0);
    cal_actor_set_anim(&a, nullptr, cal_anim{raise, action, 0.5f, 1.0f, -1, 1.0f});
    // Goes well past the action's 0.5 s; the arm must still be raised then, so the action has to
    // hold its pose. The probes at (0.28, 1.0) and (0.6, 1.45) trade places, while the torso stays
    // lit.
    a.calmodel->update(1.0f);
    const std::vector<uint8_t> raised = draw(a);
    EXPECT_LT(brightness(raised, 0.28f, 1.0f), 10);
    EXPECT_GT(brightness(raised, 0.6f, 1.45f), 60) << "the arm reaches out at shoulder height";
    EXPECT_GT(brightness(raised, 0.0f, 1.2f), 60);
    if (HasFailure()) {
        keep(bind, "software_skinning_bind");
        keep(raised, "software_skinning_raised");
    }
    // The model was made from the definitions' core model, so it is deleted here, before TearDown
    // calls reset().
    model_delete(a.calmodel);
    a.calmodel = nullptr;
}

} // namespace
