// Range mode and riders: the queue of shots and the server's aim and fire messages, the 45-degree turn
// toward a target, launching the archer's missile and counting our shots, the bend of the bones, the
// commands 52, 53 and 55, and how a rider and its mount turn together.
#include <gtest/gtest.h>

#include <cal3d/cal3d.h>

#include <cmath>
#include <string>
#include <vector>

#include "actors/missiles_range.h"
#include "character/session.h"
#include "character/stats.h"
#include "support/log_capture.h"
#include "support/scoped_override.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;
using qd_test::LogCapture;

// A mount is an actor of its own, found by adding a fixed offset to its rider's id.
constexpr int archer = 100, mount_id = archer + ATTACHMENT_ID_OFFSET;
constexpr int bow = 2, quiver = 1;   // the sample human's rows: turn_horse and range frames; missile 0
constexpr float pi = 3.14159265f;

// Copies the nonzero codes in order, so that tests can compare the pending commands as a plain
// list. Zero marks a free slot.
std::vector<int> range_queue_of(int id)
{
    return with_actor(id, [](actor *a) {
        std::vector<int> q;
        for (int code : a->command_queue)
            if (code != 0)
                q.push_back(code);
        return q;
    });
}

// Runs one pass of the command step for an actor, without a full frame. Animations do not play
// between passes, which is why tests clear busy or rotating by hand before calling again. A null
// token ends this helper alone, not the calling test.
void range_next_for(int id)
{
    actor *a = nullptr, *partner = nullptr;
    // Actor and partner are fetched under one lock, because a command of a rider can change its
    // mount as well. The partner stays null on foot.
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(id, &a, &partner);
    ASSERT_NE(token, nullptr);
    next_actor_command(a, partner, nullptr, token);
    release_locked_actors_list(token);
}

// The floating texts the character's listener of our shots added.
std::vector<const floating_message *> floating_messages()
{
    // The pointers refer into the global floating, so they hold only while that object is left as
    // it is.
    std::vector<const floating_message *> active;
    for (const floating_message &m : floating.floating_messages)
        if (m.active)
            active.push_back(&m);
    return active;
}

// Starts each test with loaded missile definitions, no missile in flight, no floating text and
// zeroed shot counters. The add helpers create actors through the real messages, so the handlers
// set up their state.
class RangeMode : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(missiles_init_defs(), 1);
        missiles_clear();
        floating = {};
        // The session's ranging experience that each of our shots keeps: 4321 gained since it began.
        init_statsinfo_array();
        your_info.ranging_exp.exp = 5000;
        // The session's start value is 5000 - 4321 = 679, so the gain is 5000 - 679 = 4321, an
        // amount easy to recognise in range_exp_at_shot, which begins at 0.
        session.session_exp[SI_RANGING] = 5000 - 4321;
        range_total_shots = range_success_hits = range_critical_hits = 0;
        range_exp_at_shot = 0;
    }
    void TearDown() override
    {
        missiles_clear();
        ActorWorld::TearDown();
    }

    // Our archer at cell (20, 20) facing north, holding the bow with the quiver on; with a horse when asked.
    void add_archer(bool mounted = false, int weapon = bow)
    {
        enhanced_actor_fields f;
        f.id = archer;
        f.x = f.y = 20;
        f.weapon = weapon;
        f.shield = quiver;
        // 255 means no attachment, as in the message of a player on foot.
        f.attachment = mounted ? horse_type : 255;
        // Set before the actor arrives, so that the handler already treats it as ours; message 3
        // then confirms it.
        yourself = archer;
        dispatch(51, enhanced_actor_message(f));
        ASSERT_TRUE(actor_exists(archer));
        dispatch(3, bytes{uint8_t(archer), 0});   // YOU_ARE
        if (mounted) {
            // The mount must exist under its own id, since the rider tests look it up by that.
            ASSERT_TRUE(actor_exists(mount_id));
        }
    }
    // The default places a dummy ten cells due north of the archer, straight ahead of it.
    void add_target(int id = 5, int type = dummy_type, int x = 20, int y = 30)
    {
        simple_actor_fields f;
        f.id = id;
        f.type = type;
        f.x = x;
        f.y = y;
        dispatch(1, simple_actor_message(f));
        ASSERT_TRUE(actor_exists(id));
    }
    // The archer's queue of shots, as states.
    std::vector<int> shots()
    {
        // Returns just the states of the slots in use, copied under the lock; what lies beyond
        // range_actions_count is not part of the queue.
        return with_actor(archer, [](actor *a) {
            std::vector<int> states;
            for (int k = 0; k < a->range_actions_count; ++k)
                states.push_back(a->range_actions[k].state);
            return states;
        });
    }

    // As members, these three are constructed before SetUp writes to the globals they name, and
    // destroyed after TearDown.
    qd_test::scoped_override<decltype(your_info)> saved_info_{your_info};
    qd_test::scoped_override<session_state> saved_session_{session};
    qd_test::scoped_override<floating_messages_state> saved_floating_{floating};
};

// The turn and the bend left for a target at `bearing` degrees from north, 5 units away.
struct aim_result {
    float turn, yaw, pitch;
};
// Puts a target 5 units from the middle of the actor's cell and returns what is asked of the body
// and of the bones. The bearing runs clockwise from north: 0 adds 5 to y, 90 adds 5 to x.
aim_result aim_at(actor *a, float bearing, float height)
{
    const float b = bearing * pi / 180.0f;
    // x_pos is the corner of a half-unit cell, so 0.25 leads to its middle: cell 20 gives 10.0 +
    // 0.25 = 10.25.
    const float target[3] = {float(a->x_pos) + 0.25f + 5.0f * std::sin(b), float(a->y_pos) + 0.25f + 5.0f * std::cos(b),
                             height};
    aim_result r{};
    r.turn = missiles_compute_actor_rotation(&r.yaw, &r.pitch, a, target);
    return r;
}

} // namespace

// The actor turns in eighths of a circle and the bones make up the rest, so turn plus yaw has to
// give the bearing. For 30 degrees that is 45 - 15, for 160 it is 180 - 20.
TEST_F(RangeMode, TurnsComeInStepsOf45Degrees)
{
    add_archer();
    struct row {
        float bearing, turn, yaw_degrees;
    };
    // The turn rounds the bearing to 45 degrees; the bend takes what is left.
    const row rows[] = {{0, 0, 0},       {30, 45, -15},   {20, 0, 20},     {180, 180, 0},  {-30, -45, 15},
                        {-100, -90, -10}, {160, 180, -20}, {-160, -180, 20}, {67, 45, 22},   {90, 90, 0},
                        // Either side of the 22.5 degrees at which the rounding goes up, ahead and behind.
                        {22.4f, 0, 22.4f},    {22.6f, 45, -22.4f},    {-22.4f, 0, -22.4f},   {-22.6f, -45, 22.4f},
                        {157.4f, 135, 22.4f}, {157.6f, 180, -22.4f}, {-157.4f, -135, -22.4f}, {-157.6f, -180, 22.4f},
                        {67.4f, 45, 22.4f},   {67.6f, 90, -22.4f}};
    with_actor(archer, [&](actor *a) {
        // North, so that a row's bearing is also the angle relative to the actor.
        a->z_rot = 0.0f;
        for (const row &r : rows) {
            // Names the failing row by its bearing, as the checks inside are the same for each.
            SCOPED_TRACE(r.bearing);
            const aim_result got = aim_at(a, r.bearing, 1.4f);
            EXPECT_FLOAT_EQ(got.turn, r.turn);
            EXPECT_NEAR(got.yaw, r.yaw_degrees * pi / 180.0f, 1e-4f);
            EXPECT_NEAR(got.pitch, 0.0f, 1e-4f) << "at shoulder height";
        }
        // Facing east, a target to the east is straight ahead; so is one ahead of a turn still to come.
        a->z_rot = 90.0f;
        // The bearing is absolute and the turn relative: 90 less the facing of 90 is 0.
        EXPECT_FLOAT_EQ(aim_at(a, 90, 1.4f).turn, 0.0f);
        a->z_rot = 0.0f;
        a->rotating = 1;
        a->rotate_time_left = 100;
        // The turn still to come counts as done: 0.45 degrees per ms for 100 ms is 45, so a target
        // at 45 is already straight ahead.
        a->rotate_z_speed = 0.45f;
        EXPECT_FLOAT_EQ(aim_at(a, 45, 1.4f).turn, 0.0f);
        a->rotating = 0;
        // The pitch from the shoulder, 1.4 units above the ground: 45 degrees up, and down.
        EXPECT_NEAR(aim_at(a, 0, 6.4f).pitch, pi / 4, 1e-4f);
        // The target is 5 units away on the ground and 1.4 + 3.6 = 5 units below the shoulder,
        // which makes 45 degrees.
        EXPECT_NEAR(aim_at(a, 0, -3.6f).pitch, -pi / 4, 1e-4f);
        // A point right above the archer, or one placed nowhere, asks for no turn.
        const float above[3] = {float(a->x_pos) + 0.25f, float(a->y_pos) + 0.25f, 5.0f};
        // Starting from 1 shows that both results are written even when no turn is needed.
        float yaw = 1, pitch = 1;
        EXPECT_FLOAT_EQ(missiles_compute_actor_rotation(&yaw, &pitch, a, above), 0.0f);
        EXPECT_FLOAT_EQ(yaw, 0.0f);
        // The horizontal distance is zero here, so the bend points straight up.
        EXPECT_NEAR(pitch, pi / 2, 1e-4f);
        // Positions without meaning must not leak into the bones: a NaN angle, once stored, would
        // spread through each later blend.
        const float nowhere[3] = {NAN, 1.0f, INFINITY};
        EXPECT_FLOAT_EQ(missiles_compute_actor_rotation(&yaw, &pitch, a, nowhere), 0.0f);
        EXPECT_FALSE(std::isnan(yaw));
        EXPECT_FALSE(std::isnan(pitch));
    });
}

TEST_F(RangeMode, SixteenShotsFitTheQueue)
{
    add_archer();
    const float point[3] = {12, 12, 1};
    // Each aim adds one shot and one command 52, so after the loop both queues hold 16 entries.
    for (int k = 0; k < MAX_RANGE_ACTION_QUEUE; ++k)
        missiles_aim_at_xyz(archer, point);
    EXPECT_EQ(shots(), std::vector<int>(16, RANGE_ACTION_QUEUED));
    EXPECT_EQ(range_queue_of(archer), std::vector<int>(16, ENTER_AIM_MODE));
    with_actor(archer, [](actor *a) {
        const range_action &last = a->range_actions[15];
        EXPECT_FLOAT_EQ(last.aim[0], 12.0f);
        // -1 stands for no actor: both ends of a shot at a point are plain coordinates.
        EXPECT_EQ(last.aim_actor, -1);
        EXPECT_EQ(last.fire_actor, -1);
        EXPECT_EQ(last.shot_type, HIT);
        EXPECT_EQ(last.reload, 0);
    });
    // The seventeenth aim has to be refused before its command is queued, otherwise a 52 would run
    // with no shot belonging to it.
    LogCapture log;
    missiles_aim_at_xyz(archer, point);
    EXPECT_TRUE(log.contains("Bob (100): unable to add a new aim action, the queue is full!"));
    EXPECT_EQ(shots().size(), 16u);
    EXPECT_EQ(range_queue_of(archer).size(), 16u) << "nothing was queued";
}

// An aim that was taken but never fired must not stay ahead in the queue, or the next fire would
// work through an outdated shot first.
TEST_F(RangeMode, AnAimedShotNeverFiredGoesAtTheNextAim)
{
    add_archer();
    add_target();
    {
        LogCapture log;
        // The warning about the missing map does not refuse the aim; the shot is recorded, as the
        // checks below show.
        missiles_aim_at_b(archer, 5);
        EXPECT_TRUE(log.contains("missiles_aim_at_b: target (")) << "no map: every target is outside it";
    }
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->range_actions[0].aim_actor, 5);
        // Cell 30 begins at 15 units north, so a value above 14 can only come from the target and
        // not from the archer at 10.
        EXPECT_GT(a->range_actions[0].aim[1], 14.0f) << "the target's upper body, at cell (20, 30)";
        // Pretends the first aim has been carried out. The second aim then replaces it, which
        // leaves one queued shot and not two.
        a->range_actions[0].state = RANGE_ACTION_AIMED;
    });
    missiles_aim_at_b(archer, 5);
    EXPECT_EQ(shots(), std::vector<int>{RANGE_ACTION_QUEUED});

    LogCapture log;
    // In turn a missing target, a missing shooter when aiming, and a missing shooter for each way
    // of firing. Each logs its id, and the archer's one queued shot is left untouched.
    missiles_aim_at_b(archer, 77);
    missiles_aim_at_b(78, 5);
    missiles_fire_a_to_b(79, 5);
    missiles_fire_a_to_xyz(80, std::vector<float>{1, 1, 1}.data());
    const std::string text = log.text();
    EXPECT_NE(text.find("the actor 77 does not exists!"), std::string::npos);
    EXPECT_NE(text.find("the actor 78 does not exists!"), std::string::npos);
    EXPECT_NE(text.find("missiles_fire_a_to_b: the actor 79 does not exists!"), std::string::npos);
    EXPECT_NE(text.find("missiles_fire_a_to_xyz: the actor 80 does not exists!"), std::string::npos);
    EXPECT_EQ(shots(), std::vector<int>{RANGE_ACTION_QUEUED});
}

TEST_F(RangeMode, FireOrdersTheLastShotAndMarksTheTarget)
{
    add_archer();
    add_target();
    LogCapture log;
    // A fire with no shot to attach to does nothing: no command for the archer, and the target is
    // not marked as attacked.
    missiles_fire_a_to_b(archer, 5);
    EXPECT_TRUE(log.contains("Bob (100): unable to add a fire action, the queue is empty!"));
    EXPECT_TRUE(range_queue_of(archer).empty());
    EXPECT_EQ(with_actor(5, [](actor *t) { return t->last_range_attacker_id; }), -1);

    const float point[3] = {3, 4, 0};
    missiles_aim_at_xyz(archer, point);
    missiles_aim_at_xyz(archer, point);
    // With two shots waiting, the order goes to the newest one, in slot 1. Slot 0 stays merely
    // queued.
    missiles_fire_a_to_b(archer, 5);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->range_actions[0].state, RANGE_ACTION_QUEUED);
        EXPECT_EQ(a->range_actions[1].state, RANGE_ACTION_FIRE_ORDERED);
        EXPECT_EQ(a->range_actions[1].fire_actor, 5);
    });
    EXPECT_EQ(with_actor(5, [](actor *t) { return t->last_range_attacker_id; }), archer);
    // The two aims in order, then the fire.
    EXPECT_EQ(range_queue_of(archer), (std::vector<int>{52, 52, 55}));
    EXPECT_TRUE(range_queue_of(5).empty()) << "only a target of type 97 feels pain";

    missiles_aim_at_xyz(archer, point);
    const float at[3] = {7, 8, 9};
    missiles_fire_a_to_xyz(archer, at);
    with_actor(archer, [](actor *a) {
        // Aiming again added a third shot, and the fire order must go to that one rather than to
        // the shot ordered before.
        const range_action &last = a->range_actions[a->range_actions_count - 1];
        EXPECT_EQ(last.state, RANGE_ACTION_FIRE_ORDERED);
        EXPECT_EQ(last.fire_actor, -1);
        EXPECT_FLOAT_EQ(last.fire[2], 9.0f);
    });
}

TEST_F(RangeMode, AShotAtTheTrainingTargetHurtsIt)
{
    add_archer();
    add_target(6, 97);
    missiles_aim_at_b(archer, 6);
    missiles_fire_a_to_b(archer, 6);
    // The pain command is queued on the target when the fire message arrives, before the archer
    // has launched anything.
    EXPECT_EQ(range_queue_of(6), std::vector<int>{PAIN1});
}

// Firing queues a command for the archer; when that overflows its queue, every actor is thrown away and
// asked for again, the target with them: the target must not be read afterwards.
TEST_F(RangeMode, FiringThatOverflowsTheArchersQueueLeavesTheTargetAlone)
{
    add_archer();
    add_target(6, 97);
    missiles_aim_at_b(archer, 6);
    with_actor(archer, [](actor *a) {
        // Fills each slot but the last, including the one holding the 52 of the aim. The fire
        // command then makes the queue overflow.
        for (int k = 0; k < MAX_CMD_QUEUE - 1; ++k)
            a->command_queue[k] = PICK;
    });
    missiles_fire_a_to_b(archer, 6);
    EXPECT_FALSE(actor_exists(archer));
    EXPECT_FALSE(actor_exists(6));
    size_t resends = 0;
    // Counts the recorded client messages equal to these three bytes. Exactly one request may go
    // out, however many actors were lost.
    for (const auto &frame : get_recorded_client_messages())
        resends += frame == std::vector<unsigned char>{8, 1, 0};
    EXPECT_EQ(resends, 1u);
}

TEST_F(RangeMode, CleaningDropsOnlyTheLeadingDoneShots)
{
    add_archer();
    with_actor(archer, [](actor *a) {
        // Aimed and fired shots are done with, but a shot with an ordered fire is not. The first
        // two go and cleaning stops at the third, so the last one stays although it is aimed like
        // the first.
        const uint8_t states[] = {RANGE_ACTION_AIMED, RANGE_ACTION_FIRED, RANGE_ACTION_FIRE_ORDERED, RANGE_ACTION_AIMED};
        for (int k = 0; k < 4; ++k) {
            a->range_actions[k].state = states[k];
            // The field serves as a tag here: the survivors 2 and 3 must have moved down to slots
            // 0 and 1 in order.
            a->range_actions[k].fire_actor = k;
        }
        a->range_actions_count = 4;
        missiles_clean_range_actions_queue(a);
        ASSERT_EQ(a->range_actions_count, 2);
        EXPECT_EQ(a->range_actions[0].fire_actor, 2);
        EXPECT_EQ(a->range_actions[1].fire_actor, 3);
        // Cleaning an empty queue must leave the count at 0.
        a->range_actions_count = 0;
        missiles_clean_range_actions_queue(a);
        EXPECT_EQ(a->range_actions_count, 0);
    });
}

// One command 52 takes two passes: the first enters range mode and starts the range-in animation,
// the second takes the aim. The command must stay at the head in between, and the shot counts as
// aimed only after the second.
TEST_F(RangeMode, EnteringAimsOnTheSecondPass)
{
    add_archer();
    add_target(5, dummy_type, 26, 20);   // to the east
    missiles_aim_at_b(archer, 5);
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->command_queue[0], ENTER_AIM_MODE) << "the 52 stays for its second pass";
        EXPECT_EQ(a->last_command, MISSILE_MISS);
        EXPECT_EQ(a->busy, 1);
        EXPECT_EQ(a->in_aim_mode, 1);
        EXPECT_EQ(a->range_actions[0].state, RANGE_ACTION_QUEUED);
        // Stands in for the end of the animation, since no frames run in this test.
        a->busy = 0;   // the range-in animation has played
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->command_queue[0], 0);
        EXPECT_EQ(a->last_command, ENTER_AIM_MODE);
        EXPECT_EQ(a->busy, 1);
        EXPECT_EQ(a->range_actions[0].state, RANGE_ACTION_AIMED);
        EXPECT_FLOAT_EQ(a->aim_blend, 0.0f);
        // The bend is to take 360 ms, just as long as the turn, so body and bones arrive together.
        EXPECT_FLOAT_EQ(a->aim_blend_speed, 1.0f / 360.0f);
        EXPECT_EQ(a->aim_wait_blend, 1);
        EXPECT_EQ(a->stop_animation, 1);
        // The target stands east: a quarter turn right in 360 ms.
        EXPECT_EQ(a->rotating, 1);
        EXPECT_EQ(a->rotate_time_left, 360);
        EXPECT_NEAR(a->rotate_z_speed * 360.0f, 90.0f, 1e-3f);
    });
}

// The shot's reload flag decides what follows the launch: with 1 the archer stays in range mode
// (1), with 0 it starts to leave it (2). Both rounds start from the same state.
TEST_F(RangeMode, FiringWithAReloadStaysInRangeMode)
{
    add_archer();
    add_target(5, dummy_type, 20, 30);
    for (int reload : {1, 0}) {
        SCOPED_TRACE(reload);
        // Empties the list so that each round finds its missile at index 0. The shot counters are
        // not reset and add up over both rounds.
        missiles_clear();
        with_actor(archer, [&](actor *a) {
            a->in_aim_mode = 1;
            a->busy = 0;
            a->range_actions_count = 1;
            // The values follow the member order of the struct: aim point, fire point, aim actor,
            // fire actor, shot type, reload, state. Inserting a member would shift them.
            a->range_actions[0] = {{0, 0, 0}, {10.25f, 15.25f, 1.0f}, -1, 5, HIT, uint8_t(reload),
                                   RANGE_ACTION_FIRE_ORDERED};
            a->command_queue[0] = AIM_MODE_FIRE;
        });
        range_next_for(archer);
        with_actor(archer, [&](actor *a) {
            EXPECT_EQ(a->in_aim_mode, reload ? 1 : 2);
            EXPECT_EQ(a->range_actions_count, 0) << "the fired shot is cleaned away";
            EXPECT_EQ(a->busy, 1);
            EXPECT_EQ(a->last_command, AIM_MODE_FIRE);
            EXPECT_FLOAT_EQ(a->aim_yaw, 0.0f) << "the bend goes back to rest";
            EXPECT_EQ(a->aim_wait_blend, 1);
        });
        // Asserted, because slot 0 is read next.
        ASSERT_EQ(missiles_count, 1);
        EXPECT_EQ(missiles_list[0].type, 0) << "the quiver's missile";
        EXPECT_EQ(missiles_list[0].shot_type, HIT);
        EXPECT_GT(missiles_list[0].direction[1], 0.9f) << "toward the target's upper body, north";
    }
    EXPECT_EQ(range_total_shots, 2);
    // Both rounds used HIT, so each shot also counts as a success.
    EXPECT_EQ(range_success_hits, 2);
    EXPECT_EQ(range_exp_at_shot, 4321u);
}

TEST_F(RangeMode, AMissAtGroundLevelLandsOnTheGround)
{
    add_archer();
    add_target();
    with_actor(archer, [](actor *a) {
        a->in_aim_mode = 1;
        a->range_actions_count = 1;
        // The fire point is (10, 20), while actor 5 stands near (10.25, 15.25). The two are kept
        // apart so that the end of the flight tells which one was used.
        a->range_actions[0] = {{0, 0, 0}, {10.0f, 20.0f, 0.0f}, -1, 5, MISSED, 0, RANGE_ACTION_FIRE_ORDERED};
        a->command_queue[0] = AIM_MODE_FIRE;
    });
    range_next_for(archer);
    ASSERT_EQ(missiles_count, 1);
    const missile &m = missiles_list[0];
    // A missile stores its start, a direction and the distance left, so its landing point is start
    // + distance * direction.
    const float end[3] = {m.position[0] + m.remaining_distance * m.direction[0],
                          m.position[1] + m.remaining_distance * m.direction[1],
                          m.position[2] + m.remaining_distance * m.direction[2]};
    EXPECT_NEAR(end[0], 10.0f, 1e-3f) << "the point itself, not the named actor";
    EXPECT_NEAR(end[1], 20.0f, 1e-3f);
    EXPECT_NEAR(end[2], 0.0f, 1e-3f) << "the ground height of the cell, 0 without a map";
    // A miss by our own archer also shows a text over the archer. The size is asserted before the
    // first entry is read.
    ASSERT_EQ(floating_messages().size(), 1u);
    EXPECT_EQ(floating_messages()[0]->message, "miss");
    EXPECT_EQ(floating_messages()[0]->actor_id, archer);
    EXPECT_EQ(floating_messages()[0]->direction, 1);
    EXPECT_FLOAT_EQ(floating_messages()[0]->color[1], 0.55f);
    EXPECT_EQ(floating_messages()[0]->time_duration, 1250u);
    EXPECT_EQ(range_total_shots, 1);
    // The shot is counted, the hit is not.
    EXPECT_EQ(range_success_hits, 0);
}

TEST_F(RangeMode, CriticalsCountAsHitsAndAStrangeQuiverShootsArrows)
{
    add_archer();
    const float target[3] = {10, 20, 1};
    with_actor(archer, [&](actor *a) {
        // A result below MAX_MISSILES is the index of the new missile.
        EXPECT_LT(missiles_fire_arrow(a, target, CRITICAL), MAX_MISSILES);
        // Row 0 is a real shield, unlike NO_SHIELD. It has no missile type, which the log reports
        // as -1, and the shot falls back to type 0.
        a->cur_shield = 0;   // a shield shoots nothing
        LogCapture log;
        missiles_fire_arrow(a, target, HIT);
        EXPECT_TRUE(log.contains("-1 is not a valid missile type for shield 0 of actor type 1"));
    });
    EXPECT_EQ(range_total_shots, 2);
    EXPECT_EQ(range_success_hits, 2);
    // The critical shot is in both counts: two successes, one of them critical.
    EXPECT_EQ(range_critical_hits, 1);
    ASSERT_EQ(missiles_count, 2);
    EXPECT_EQ(missiles_list[1].type, 0);
    // Another archer's shots are not ours.
    yourself = 1;
    // The counters look at yourself, not at who holds the bow, so the total stays at 2 although a
    // third missile is launched.
    with_actor(archer, [&](actor *a) { missiles_fire_arrow(a, target, HIT); });
    EXPECT_EQ(range_total_shots, 2);
}

TEST_F(RangeMode, TheArrowStartsAtTheTipOfTheArrowBone)
{
    add_archer();
    const float target[3] = {10.25f, 30.0f, 1.4f};
    with_actor(archer, [&](actor *a) {
        float bone[3];
        // Read under the same lock as the shot, so that the bone cannot move between the two.
        cal_get_actor_bone_absolute_position(a, get_actor_bone_id(a, ARROW_BONE), nullptr, bone);
        ASSERT_EQ(missiles_fire_arrow(a, target, HIT), 0);
        const missile &m = missiles_list[0];
        // The straight distance between bone and missile start. It must equal the mesh length,
        // which a start at the bone itself would not give.
        const float d = std::sqrt((m.position[0] - bone[0]) * (m.position[0] - bone[0]) +
                                  (m.position[1] - bone[1]) * (m.position[1] - bone[1]) +
                                  (m.position[2] - bone[2]) * (m.position[2] - bone[2]));
        EXPECT_NEAR(d, missiles_defs[0].mesh_length, 1e-3f) << "one arrow's length along the bone";
    });
}

TEST_F(RangeMode, LeavingAndFiringOutsideRangeMode)
{
    add_archer();
    LogCapture log;
    // The archer was never in range mode, so the command is dropped without an animation: busy
    // stays 0, yet last_command is still recorded.
    with_actor(archer, [](actor *a) { a->command_queue[0] = LEAVE_AIM_MODE; });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->command_queue[0], 0) << "removed";
        EXPECT_EQ(a->busy, 0);
        EXPECT_EQ(a->last_command, LEAVE_AIM_MODE);
        EXPECT_EQ(a->in_aim_mode, 0);
        a->command_queue[0] = AIM_MODE_FIRE;
        a->range_actions_count = 1;
        // A fire outside range mode must use up its shot as well, or the shot would stay at the
        // head of the queue and hold up those after it.
        a->range_actions[0].state = RANGE_ACTION_FIRE_ORDERED;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->command_queue[0], 0);
        EXPECT_EQ(a->busy, 0);
        EXPECT_EQ(a->last_command, AIM_MODE_FIRE);
        EXPECT_EQ(a->range_actions_count, 0) << "marked fired and cleaned away";
        // Bones still bent: leaving goes on as in range mode.
        a->aim_blend = 1.0f;
        // Outside range mode, but with the bones bent by 0.3. Dropping the command as before would
        // leave the actor crooked, so it goes through the normal exit, with 0.3 as the start of
        // the way back to 0.
        a->aim_yaw = 0.3f;
        a->command_queue[0] = LEAVE_AIM_MODE;
    });
    // Checked before the last pass: the refused fire launched nothing.
    EXPECT_EQ(missiles_count, 0);
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->in_aim_mode, 2);
        EXPECT_EQ(a->busy, 1);
        EXPECT_FLOAT_EQ(a->aim_yaw, 0.0f);
        EXPECT_FLOAT_EQ(a->aim_yaw_start, 0.3f);
    });
    const std::string text = log.text();
    EXPECT_NE(text.find("trying to leave range mode while we are not in it => aborting safely..."), std::string::npos);
    EXPECT_NE(text.find("trying to fire an arrow out of range mode => aborting!"), std::string::npos);
    EXPECT_NE(text.find("continuing because of a wrong actor bones rotation!"), std::string::npos);
}

TEST_F(RangeMode, AnotherCommandEndsRangeModeAtOnce)
{
    add_archer();
    LogCapture log;
    with_actor(archer, [](actor *a) {
        a->in_aim_mode = 1;
        a->aim_yaw = a->aim_pitch = 0.4f;
        // A walk does not fit range mode. The mode and the bend are dropped in the same pass, and
        // the walk still starts instead of being lost.
        a->command_queue[0] = MOVE_N;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->in_aim_mode, 0);
        EXPECT_FLOAT_EQ(a->aim_yaw, 0.0f);
        EXPECT_FLOAT_EQ(a->aim_blend, -1.0f) << "the bend, at rest, ends with the walk's first pose";
        EXPECT_EQ(a->moving, 1) << "then it walks";
        EXPECT_EQ(a->last_command, MOVE_N);
    });
    EXPECT_TRUE(log.contains("next_actor_command: "));
    // The 20 is the number of the refused command, here MOVE_N.
    EXPECT_TRUE(log.contains("command incompatible with range mode detected: 20"));
    // A turn keeps range mode, and a stray edit code goes as an unknown one.
    with_actor(archer, [](actor *a) {
        // Ends the walk by hand, so that the next pass starts with an actor at rest.
        a->busy = a->moving = 0;
        a->in_aim_mode = 1;
        a->command_queue[0] = TURN_E;
        // 57 is no known command. It waits behind the turn and must pass through without ending
        // range mode.
        a->command_queue[1] = 57;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->in_aim_mode, 1);
        EXPECT_EQ(a->rotating, 1);
        a->busy = 0;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->in_aim_mode, 1);
        EXPECT_EQ(a->last_command, 57);
    });
}

TEST_F(RangeMode, TheBendBlendsInAndEndsAtRest)
{
    add_archer();
    with_actor(archer, [](actor *a) {
        CalBone *lower = a->calmodel->getSkeleton()->getBone(get_actor_bone_id(a, LOWER_BODY_BONE));
        // Poses the skeleton without advancing time, so that the resting rotation is read from a
        // current pose. It is copied, since the bend changes the bone itself.
        a->calmodel->update(0.0f);
        const CalQuaternion rest = lower->getRotation();
        a->aim_yaw_start = 0.0f;
        a->aim_yaw = 0.6f;
        a->aim_pitch = 0.0f;
        a->aim_blend = 0.0f;
        a->aim_blend_speed = 1.0f / 360.0f;
        // 180 ms have passed at 1/360 per ms, so the blend reaches 180 / 360 = 0.5.
        a->aim_last_update = cur_time - 180;
        missiles_rotate_actor_bones(a);
        EXPECT_FLOAT_EQ(a->aim_blend, 0.5f);
        EXPECT_EQ(a->aim_last_update, cur_time);
        const CalQuaternion bent = lower->getRotation();
        // Half of 0.6 radians about the vertical: the quaternion's angle is 0.3.
        const float angle = 2.0f * std::acos(std::min(1.0f, std::fabs(bent.w * rest.w + bent.x * rest.x +
                                                                         bent.y * rest.y + bent.z * rest.z)));
        // The angle between two unit quaternions is twice the arc cosine of their dot product. The
        // absolute value is needed because q and -q are the same rotation, and the minimum keeps
        // rounding above 1 out of acos.
        EXPECT_NEAR(angle, 0.3f, 1e-3f);

        // Held at its target, then back at rest: the bend ends and a waiting command is over.
        a->aim_blend = 1.0f;
        a->aim_yaw = a->aim_pitch = 0.0f;
        a->aim_yaw_start = 0.2f;
        a->aim_wait_blend = 1;
        a->busy = 1;
        // The animation is at its end too, so nothing but the bend keeps the command busy.
        a->anim_time = a->cur_anim.duration;
        missiles_rotate_actor_bones(a);
        EXPECT_FLOAT_EQ(a->aim_blend, -1.0f);
        EXPECT_FLOAT_EQ(a->aim_yaw_start, 0.0f);
        EXPECT_EQ(a->aim_wait_blend, 0);
        EXPECT_EQ(a->busy, 0);
        // An odd value that an update would overwrite with cur_time. With the blend at -1 the call
        // must return before touching it.
        a->aim_last_update = 7;
        missiles_rotate_actor_bones(a);
        EXPECT_EQ(a->aim_last_update, 7u) << "nothing while no bend is on";
    });
}

TEST_F(RangeMode, TheShotsOfTheSampleDataLoad)
{
    // The fixture's SetUp has already loaded the definitions, so the test only reads them.
    EXPECT_FLOAT_EQ(missiles_defs[0].speed, 20.0f);
    EXPECT_STREQ(missiles_defs[0].mesh, "3dobjects/arrow.q3d");
    EXPECT_EQ(missiles_defs[1].effect, MISSILE_EFFECT_FIRE) << "read through the included file";
    EXPECT_EQ(missiles_defs[2].effect, MISSILE_EFFECT_ICE);
}

// ---- riders ----

TEST_F(RangeMode, ARiderWithABowTurnsWithItsHorseInCombat)
{
    // For the bow's rider, entering combat turns both actors by -1/3 degree per ms for 180 ms, 60
    // degrees to the left, and leaving turns them back by the same amount. Rider and horse must
    // get equal values or they drift apart.
    add_archer(true);
    dispatch(2, commands(archer, {ENTER_COMBAT}));
    range_next_for(archer);
    for (int id : {archer, mount_id})
        with_actor(id, [](actor *a) {
            EXPECT_EQ(a->rotating, 1);
            EXPECT_EQ(a->rotate_time_left, 180);
            EXPECT_FLOAT_EQ(a->rotate_z_speed, -1.0f / 3.0f);
            EXPECT_EQ(a->fighting, 1);
            EXPECT_EQ(a->stop_animation, 1);
        });
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->horse_rotated, 1);
        // The first turn is ended by hand on rider and horse, because a turn still in progress
        // would keep the second from starting.
        a->busy = 0;
        a->rotating = 0;
    });
    with_actor(mount_id, [](actor *m) { m->rotating = 0; });
    dispatch(2, commands(archer, {LEAVE_COMBAT}));
    range_next_for(archer);
    for (int id : {archer, mount_id})
        with_actor(id, [](actor *a) {
            EXPECT_FLOAT_EQ(a->rotate_z_speed, 1.0f / 3.0f);
            EXPECT_EQ(a->fighting, 0);
        });
    EXPECT_EQ(with_actor(archer, [](actor *a) { return a->horse_rotated; }), 0);
}

TEST_F(RangeMode, ARiderWithoutABowNeverTurnsItsHorse)
{
    // Weapon row 0 does not ask for the turn. Combat itself still reaches both, so the horse
    // fights along.
    add_archer(true, 0);
    dispatch(2, commands(archer, {ENTER_COMBAT}));
    range_next_for(archer);
    for (int id : {archer, mount_id})
        with_actor(id, [](actor *a) {
            EXPECT_EQ(a->rotating, 0);
            EXPECT_EQ(a->fighting, 1);
        });
    EXPECT_EQ(with_actor(archer, [](actor *a) { return a->horse_rotated; }), 0);
}

TEST_F(RangeMode, ATurnInProgressKeepsThePairFromTurningAgain)
{
    add_archer(true);
    // Only the rider is turning, yet that has to stop the horse from turning as well. The unusual
    // speed 0.1 shows later whether anyone replaced the turn.
    with_actor(archer, [](actor *a) {
        a->rotating = 1;
        a->rotate_z_speed = 0.1f;
        a->rotate_time_left = 100;
    });
    dispatch(2, commands(archer, {ENTER_COMBAT}));
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->horse_rotated, 0) << "combat sets neither the turn nor the flag";
        EXPECT_FLOAT_EQ(a->rotate_z_speed, 0.1f);
        a->busy = 0;
        a->fighting = 0;
    });
    EXPECT_EQ(with_actor(mount_id, [](actor *m) { return m->rotating; }), 0);
    // Range mode sets the flag without turning.
    const float point[3] = {10, 30, 1};
    missiles_aim_at_xyz(archer, point);
    // Works off what is ahead of the 52, clearing busy each time. The loop stops with the 52 at
    // the head but not yet run, so the call after it is its first pass.
    while (range_queue_of(archer).front() != ENTER_AIM_MODE) {
        with_actor(archer, [](actor *a) { a->busy = 0; });
        range_next_for(archer);
    }
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->horse_rotated, 1);
        EXPECT_FLOAT_EQ(a->rotate_z_speed, 0.1f);
        EXPECT_EQ(a->in_aim_mode, 1);
    });
    with_actor(mount_id, [](actor *m) {
        EXPECT_EQ(m->in_aim_mode, 1);
        EXPECT_EQ(m->command_queue[0], wait_cmd) << "the horse waits for its rider";
    });
}

TEST_F(RangeMode, AMountedArcherTurnsThePairAsideToAim)
{
    add_archer(true);
    const float point[3] = {10, 30, 1};
    missiles_aim_at_xyz(archer, point);
    range_next_for(archer);
    for (int id : {archer, mount_id})
        with_actor(id, [](actor *a) {
            // 180 ms at -0.25 degree per ms is 45 degrees to the left, less than the 60 used for
            // combat.
            EXPECT_EQ(a->rotate_time_left, 180);
            EXPECT_FLOAT_EQ(a->rotate_z_speed, -0.25f);
        });
    EXPECT_EQ(with_actor(archer, [](actor *a) { return a->horse_rotated; }), 1);
    // A turn to a direction while aiming keeps the pair 45 degrees aside and the horse idle.
    with_actor(archer, [](actor *a) {
        a->busy = 0;
        a->rotating = 0;
        // Facing north again, so that the turn below can be worked out: east is 90 degrees to the
        // right, less the 45 the pair stands aside, which leaves 45.
        a->z_rot = 0.0f;
        a->command_queue[0] = TURN_E;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_NEAR(a->rotate_z_speed * float(a->rotate_time_left), 45.0f, 1e-3f);
        EXPECT_EQ(a->in_idle, 1);
    });
    // Leaving range mode turns the pair back.
    with_actor(archer, [](actor *a) {
        a->busy = 0;
        a->rotating = 0;
        // Puts the rider fully into range mode, so that leaving takes the normal way and not the
        // refusal.
        a->in_aim_mode = 1;
        a->command_queue[0] = LEAVE_AIM_MODE;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        // The opposite of the aiming turn. The flag is cleared with it, or a later command would
        // turn the pair back twice.
        EXPECT_FLOAT_EQ(a->rotate_z_speed, 0.25f);
        EXPECT_EQ(a->horse_rotated, 0);
        EXPECT_EQ(a->in_aim_mode, 2);
    });
}

TEST_F(RangeMode, ARefusedRangeCommandReleasesTheHorse)
{
    add_archer(true);
    dispatch(2, commands(archer, {LEAVE_AIM_MODE}));
    // The horse is told to wait as soon as the command arrives, before anyone knows that it will
    // be refused.
    EXPECT_EQ(range_queue_of(mount_id), std::vector<int>{wait_cmd});
    range_next_for(archer);
    // On foot a refused leave keeps the mode at 0. With a mount it becomes 3 for a moment, which
    // tells the next frame step to release the horse. The cast makes a failure print a number.
    EXPECT_EQ(with_actor(archer, [](actor *a) { return int(a->in_aim_mode); }), 3);
    move_to_next_frame();
    EXPECT_TRUE(range_queue_of(mount_id).empty()) << "the frame step frees the horse";
    EXPECT_EQ(with_actor(archer, [](actor *a) { return int(a->in_aim_mode); }), 0);
}

TEST_F(RangeMode, ARidersAttackTurnsThePairWhenItsWeaponAsks)
{
    add_archer(true);
    // Attacks follow the same rule as combat: the weapon in hand decides whether the pair stands
    // aside, and horse_rotated remembers that it does.
    with_actor(archer, [](actor *a) { a->command_queue[0] = ATTACK_UP_1; });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->horse_rotated, 1);
        EXPECT_FLOAT_EQ(a->rotate_z_speed, -1.0f / 3.0f);
        a->busy = 0;
        a->rotating = 0;
        // The weapon changes while the pair stands aside. The next attack must undo the turn,
        // although the attack command is the same.
        a->cur_weapon = 0;   // an unarmed attack turns back
        a->command_queue[0] = ATTACK_UP_1;
    });
    range_next_for(archer);
    with_actor(archer, [](actor *a) {
        EXPECT_EQ(a->horse_rotated, 0);
        EXPECT_FLOAT_EQ(a->rotate_z_speed, 1.0f / 3.0f);
    });
}

TEST_F(RangeMode, AShotFromAPointFliesAtTheTargetsUpperBody)
{
    add_target(5, dummy_type, 20, 30);
    // A shot from a bare point has no attacker. The old id is planted so that the -1 below proves
    // it was cleared.
    with_actor(5, [](actor *t) { t->last_range_attacker_id = 100; });
    const float start[3] = {10.25f, 10.25f, 1.0f};
    missiles_fire_xyz_to_b(start, 5);
    ASSERT_EQ(missiles_count, 1);
    const missile &m = missiles_list[0];
    EXPECT_EQ(m.type, 0);
    EXPECT_EQ(m.shot_type, MISSED);
    float body[3];
    with_actor(5, [&](actor *t) {
        // The expected end is the upper-body bone and not the actor's position on the ground.
        cal_get_actor_bone_absolute_position(t, get_actor_bone_id(t, UPPER_BODY_BONE), nullptr, body);
        EXPECT_EQ(t->last_range_attacker_id, -1);
    });
    // The whole remaining distance must end on that bone in each of the three coordinates.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m.position[i] + m.remaining_distance * m.direction[i], body[i], 1e-3f);
    LogCapture log;
    // A missing target is logged and nothing is launched, so the count stays at 1.
    missiles_fire_xyz_to_b(start, 6);
    EXPECT_TRUE(log.contains("the actor 6 does not exists!"));
    EXPECT_EQ(missiles_count, 1);
}
