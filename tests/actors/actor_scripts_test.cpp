/*
 * Sends commands to actors through the message handler or straight into their queues, and checks
 * what is queued, how each command is carried out and where the actor ends up. The fixture starts
 * with actor 5 at cell (10, 12), and add_rider() replaces it with one on a mount. Tests that look
 * at a single command fill the queue with set_queue() and take one step with next_for(); the
 * others dispatch messages and let time run. Access to an actor goes through with_actor() or a
 * locked list whose token must be released. What the client would send to the server is recorded
 * and compared byte by byte.
 */
#include "actors/actor_scripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "actors/emotes.h"
#include "chat/text.h"
#include "core/print_sink.h"
#include "core/qdrand.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/hud_statsbar_window.h"
#include "support/log_capture.h"
#include "world/map.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;
using qd_test::LogCapture;

// Zeros mark free slots and are left out, so the result shows the order of the waiting codes but
// not a gap between them.
std::vector<int> queue_of(const actor *a)
{
    std::vector<int> q;
    for (int code : a->command_queue)
        if (code != 0)
            q.push_back(code);
    return q;
}

std::vector<int> queue_of(int id)
{
    // An unknown id gives an empty list, the same as an actor with nothing waiting.
    return with_actor(id, [](actor *a) { return a ? queue_of(a) : std::vector<int>{}; });
}

void set_queue(actor *a, const std::vector<int> &codes)
{
    // All slots are emptied first, so nothing of a longer queue stays behind the new codes. The
    // caller must pass no more codes than the queue has slots, as this is not checked.
    for (int &slot : a->command_queue)
        slot = 0;
    for (size_t k = 0; k < codes.size(); ++k)
        a->command_queue[k] = codes[k];
}

// Runs one actor's next command with the list locked.
void next_for(int id)
{
    actor *a = nullptr, *partner = nullptr;
    // The token stands for the lock on the actor list, and it must be released once the command
    // has run. `partner` is the actor attached to this one, if there is one.
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(id, &a, &partner);
    ASSERT_NE(token, nullptr);
    next_actor_command(a, partner, nullptr, token);
    release_locked_actors_list(token);
}

// The request for all actors, as it appears among the recorded messages.
std::vector<unsigned char> resend_frame() { return {8, 1, 0}; }

size_t resends()
{
    // Counts whole frames that are equal, so a test can tell one request from several.
    size_t n = 0;
    for (const auto &frame : get_recorded_client_messages())
        n += frame == resend_frame();
    return n;
}

// Each test starts with one idle actor and an empty queue.
class CommandQueue : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dispatch(1, simple_actor_message({}));   // actor 5, the dummy, at (10, 12)
    }
    // Actor 5 riding a horse, its mount 65541.
    void add_rider()
    {
        // The mount's type follows a scale in the message, so the scale has to be written first.
        // The message names actor 5 again, and the one made by SetUp() is replaced.
        bytes data = simple_actor_message({});
        put_u16(data, 16384);
        put_u8(data, horse_type);
        dispatch(1, data);
        ASSERT_TRUE(actor_exists(5 + ATTACHMENT_ID_OFFSET));
    }
};

// 30 commands fill the queue; at 24 waiting, sitting down and standing up collapse.
TEST(CommandQueuePush, RulesOfAppending)
{
    // Builds n codes with the first, second and last chosen and the others all `rest`. Below three
    // codes `last` is not used.
    auto queue = [](int n, int first, int second, int rest, int last) {
        std::vector<int> q(size_t(n), rest);
        if (n > 0) q[0] = first;
        if (n > 1) q[1] = second;
        if (n > 2) q.back() = last;
        return q;
    };
    // `slot` is the value returned. With 24 waiting, 13 and 14 at the head lose the 13, so 23
    // remain and the new code goes to slot 23. When 14 replaces a final 13, the length stays 25
    // and 25 is returned. A full queue returns 30 and is left as it was.
    struct row {
        const char *name;
        std::vector<int> before;
        int code, slot;
        std::vector<int> after;
    } rows[] = {
        {"empty", {}, 20, 0, {20}},
        {"24 waiting after sit and stand: the first goes", queue(24, 13, 14, 20, 20), 20, 23,
         [] { std::vector<int> q(23, 20); q[0] = 14; q.push_back(20); return q; }()},
        {"25 waiting ending with sit: stand replaces it", queue(25, 20, 13, 20, 13), 14, 25,
         [&] { auto q = queue(25, 20, 13, 20, 13); q.back() = 14; return q; }()},
        {"23 waiting: no collapse yet", queue(23, 13, 14, 20, 13), 14, 23,
         [&] { auto q = queue(23, 13, 14, 20, 13); q.push_back(14); return q; }()},
        {"24 waiting ending with sit, a move comes", queue(24, 20, 20, 20, 13), 20, 24,
         [&] { auto q = queue(24, 20, 20, 20, 13); q.push_back(20); return q; }()},
        {"30 waiting: full", queue(30, 20, 20, 20, 20), 20, 30, queue(30, 20, 20, 20, 20)},
    };
    for (const row &r : rows) {
        actor a;
        set_queue(&a, r.before);
        EXPECT_EQ(push_command_in_actor_queue(r.code, &a), r.slot) << r.name;
        EXPECT_EQ(queue_of(&a), r.after) << r.name;
        // The last slot must stay 0 even when 30 are waiting, as it marks the end of the queue.
        EXPECT_EQ(a.command_queue[MAX_CMD_QUEUE - 1], 0) << r.name;
    }
}

TEST_F(CommandQueue, FullQueueWithoutEmoteThrowsEveryActorAwayAndAsksOnce)
{
    // A second actor with nothing wrong in its own queue, to show that the resync removes
    // everybody.
    dispatch(1, [] { simple_actor_fields f; f.id = 6; return simple_actor_message(f); }());
    with_actor(5, [](actor *a) { set_queue(a, std::vector<int>(30, 7)); });
    max_fps = limit_fps = 30;
    std::vector<std::string> printed;
    static std::vector<std::string> *sink_lines = nullptr;
    // The sink can't capture, so it reaches the local vector through a static pointer.
    sink_lines = &printed;
    set_print_sink([](uint8_t, uint8_t, const unsigned char *text, int) {
        sink_lines->push_back(reinterpret_cast<const char *>(text));
        return 1;
    });
    LogCapture log;
    dispatch(2, commands(5, {20}));
    // Put back before the checks, because the vector that the test's sink writes to ends with this
    // function.
    set_print_sink(put_colored_text_in_buffer);
    EXPECT_EQ(actor_count(), 0u);
    EXPECT_EQ(resends(), 1u);
    EXPECT_EQ(printed, std::vector<std::string>{"Resync with the server..."});
    EXPECT_TRUE(log.contains("=> resync!"));
}

TEST_F(CommandQueue, FullQueueDropsItsLastEmoteFirst)
{
    with_actor(5, [](actor *a) {
        std::vector<int> q(30, 7);
        // 150 is the one emote among the waiting commands. Taking it out leaves 29, the new code
        // makes 30 again, and no resync is asked for.
        q[12] = 150;
        set_queue(a, q);
    });
    dispatch(2, commands(5, {20}));
    std::vector<int> expected(29, 7);
    expected.push_back(20);
    EXPECT_EQ(queue_of(5), expected);
    EXPECT_EQ(resends(), 0u);
}

TEST_F(CommandQueue, RiderAndMountDropTheSameEmote)
{
    add_rider();
    with_actor(5, [](actor *a) {
        std::vector<int> q(30, 7);
        // Rider and mount hold the emote at the same place and both lose it, so their queues stay
        // in step.
        q[3] = 120;
        set_queue(a, q);
    });
    with_actor(5 + ATTACHMENT_ID_OFFSET, [](actor *m) {
        std::vector<int> q(30, 7);
        q[3] = 120;
        set_queue(m, q);
    });
    dispatch(2, commands(5, {18}));
    std::vector<int> rider(29, 7), mount(29, 7);
    rider.push_back(18);
    // The rider's 18 reaches the mount as a wait, so both queues have 30 entries.
    mount.push_back(wait_cmd);
    EXPECT_EQ(queue_of(5), rider);
    EXPECT_EQ(queue_of(5 + ATTACHMENT_ID_OFFSET), mount);
}

TEST_F(CommandQueue, MountWaitsInPlaceOfTheRidersCombatAndRangeCommands)
{
    add_rider();
    // The mount takes over 20 and 6 and gets 256 for 18, 52, 53, 55 and 19. It has one entry for
    // each of the rider's, which keeps the two aligned.
    dispatch(2, commands(5, {20, 18, 52, 53, 55, 6, 19}));
    EXPECT_EQ(queue_of(5), (std::vector<int>{20, 18, 52, 53, 55, 6, 19}));
    EXPECT_EQ(queue_of(5 + ATTACHMENT_ID_OFFSET), (std::vector<int>{20, 256, 256, 256, 256, 6, 256}));
}

TEST_F(CommandQueue, EnteringCombatRightAfterLeavingUndoesBoth)
{
    add_rider();
    // 18 finds 19 still waiting with no move after it. The 19 is taken out and the 18 is not
    // added, which leaves 38 alone, for the mount as well.
    dispatch(2, commands(5, {19, 38, 18}));
    EXPECT_EQ(queue_of(5), std::vector<int>{38});
    EXPECT_EQ(queue_of(5 + ATTACHMENT_ID_OFFSET), std::vector<int>{38});
    // These come on top of the 38 that is still waiting from the first message.
    dispatch(2, commands(5, {19, 20, 18}));
    EXPECT_EQ(queue_of(5), (std::vector<int>{38, 19, 20, 18})) << "a move between them keeps both";
}

TEST_F(CommandQueue, DeathAndCombatPurgePainAndTheFirstAttacks)
{
    add_rider();
    // A mix of codes that are to go and codes that are to stay: 5, 17 and 46 to 51 are removed,
    // while 20, 60 and 73 keep their order.
    const std::vector<int> waiting = {5, 20, 17, 46, 47, 48, 49, 50, 51, 60, 73};
    for (int code : {3, 4, 18, 19}) {
        with_actor(5, [&](actor *a) { set_queue(a, waiting); });
        with_actor(5 + ATTACHMENT_ID_OFFSET, [&](actor *m) { set_queue(m, waiting); });
        dispatch(2, commands(5, {code}));
        // The mount loses the same codes. Of the new ones it takes 3 and 4 as they are, but waits
        // through 18 and 19.
        const int mount_code = code == 18 || code == 19 ? 256 : code;
        EXPECT_EQ(queue_of(5), (std::vector<int>{20, 60, 73, code})) << code;
        EXPECT_EQ(queue_of(5 + ATTACHMENT_ID_OFFSET), (std::vector<int>{20, 60, 73, mount_code})) << code;
    }
}

TEST_F(CommandQueue, RangeActionEditsAreNeverQueued)
{
    LogCapture log;
    // These three codes change a range action that was announced before. There is none yet, so
    // each is logged and nothing is queued.
    dispatch(2, commands(5, {54, 56, 59}));
    EXPECT_TRUE(queue_of(5).empty());
    const std::string text = log.text();
    EXPECT_NE(text.find("unable to add a reload action"), std::string::npos);
    EXPECT_NE(text.find("unable to add a missed shot action"), std::string::npos);
    EXPECT_NE(text.find("unable to add a critical shot action"), std::string::npos);
    with_actor(5, [](actor *a) {
        // With two range actions the edits go to the last one, index 1, and index 0 must stay
        // untouched.
        a->range_actions_count = 2;
        a->range_actions[1].shot_type = 1;
    });
    // 56 sets the shot type from 1 to 0 and 54 marks the reload; further down, 59 sets the type to
    // 2.
    dispatch(2, commands(5, {56, 54}));
    with_actor(5, [](actor *a) {
        EXPECT_EQ(a->range_actions[1].shot_type, 0);
        EXPECT_EQ(a->range_actions[1].reload, 1);
        EXPECT_EQ(a->range_actions[0].reload, 0);
    });
    dispatch(2, commands(5, {59}));
    EXPECT_EQ(with_actor(5, [](actor *a) { return int(a->range_actions[1].shot_type); }), 2);
}

TEST_F(CommandQueue, ArrivingCodesTellWhereTheActorWillStand)
{
    dispatch(2, commands(5, {20, 21, 34, 44, 18}));   // north, north-east, second-set south, turn west
    with_actor(5, [](actor *a) {
        // The server's position is followed as codes arrive, before the actor has taken a step:
        // (10, 12) goes to (10, 13), then (11, 14), then (11, 13). The turn changes only the
        // direction and 18 only the combat flag.
        EXPECT_EQ(a->server_x_tile, 10 + 1);
        EXPECT_EQ(a->server_y_tile, 12 + 1 + 1 - 1);
        EXPECT_EQ(a->server_z_rot, 270);
        EXPECT_EQ(a->server_in_combat, 1u);
    });
    dispatch(2, commands(5, {19}));
    EXPECT_EQ(with_actor(5, [](actor *a) { return a->server_in_combat; }), 0u);
}

TEST_F(CommandQueue, UnknownActorIsLogged)
{
    LogCapture log;
    dispatch(2, commands(77, {20}));
    EXPECT_TRUE(log.contains("Unable to add command 20 - 77"));
    bytes partial = commands(5, {20, 21});
    // With one byte missing, the second group is incomplete and must be dropped, while the whole
    // group before it is still queued.
    partial.pop_back();   // a trailing partial group
    dispatch(2, partial);
    EXPECT_EQ(queue_of(5), std::vector<int>{20});
}

// The step time of a move: x1.2 with nothing behind it, x1.1 with one move behind, x0.9 with three; a
// diagonal step takes 1.2 times that, rounded.
TEST_F(CommandQueue, MoveTimeFollowsTheMovesBehindIt)
{
    // The base time is 250 ms: 300, 275, 250 and 225 for none, one, two and three moves behind,
    // and 300 * 1.2 = 360 for a lone diagonal. Counting stops at the first code that is not a
    // move: {20, 20, 19, 20} has one move behind and takes 275.
    struct row {
        std::vector<int> queue;
        int time;
    } rows[] = {
        {{20}, 300},
        {{20, 20}, 275},
        {{20, 20, 20}, 250},
        {{20, 20, 20, 20}, 225},
        {{20, 20, 20, 19}, 250},
        {{20, 20, 19, 20}, 275},
        {{21}, 360},
        {{21, 21}, 330},
        {{21, 21, 21, 21}, 270},
    };
    const cal_anim walk = actors_defs[dummy_type].cal_frames[cal_actor_walk_frame];
    for (const row &r : rows) {
        // A fresh actor for each row, so no movement or last command carries over.
        dispatch(1, simple_actor_message({}));
        with_actor(5, [&](actor *a) { set_queue(a, r.queue); });
        next_for(5);
        with_actor(5, [&](actor *a) {
            EXPECT_EQ(a->movement_time_left, r.time) << r.queue.size() << " " << r.queue[0];
            EXPECT_EQ(a->moving, 1);
            EXPECT_EQ(a->busy, 1);
            const bool diagonal = r.queue[0] == 21;
            // A step covers one cell, half a unit, in the time just checked. A diagonal covers
            // that much along both axes.
            EXPECT_DOUBLE_EQ(a->move_y_speed, 0.5 / r.time);
            EXPECT_DOUBLE_EQ(a->move_x_speed, diagonal ? 0.5 / r.time : 0.0);
            // The animation is slowed or sped up with the step so that the feet keep pace with the
            // ground. A 300 ms step plays at 250 / 300 of the walk's own rate.
            const float rate = 250.0f / float(r.time) * walk.duration_scale * (diagonal ? 1.4142315f : 1.0f);
            EXPECT_NEAR(a->cur_anim.duration_scale, rate, 1e-5);
        });
    }
}

// A type the client has no definition for has no step time, and the server may send a scale of 0: the
// actor still walks to finite places.
TEST_F(CommandQueue, StepTimeOrScaleOfZeroStaysFinite)
{
    simple_actor_fields undefined;
    undefined.id = 6;
    // No definition exists for this type, so its step time is 0 and a speed taken as distance over
    // time would be infinite.
    undefined.type = 77;
    dispatch(1, simple_actor_message(undefined));
    bytes flat = simple_actor_message({});
    put_u16(flat, 0);   // scale 0
    dispatch(1, flat);
    start_clock();
    dispatch(2, commands(6, {20, 20}));
    dispatch(2, commands(5, {21, 21}));
    // 50 frames of 20 ms make one second, longer than the 330 + 360 ms of the two diagonal steps.
    for (int frame = 0; frame < 50; ++frame) {
        run_for(20);
        with_actor(6, [&](actor *a) {
            EXPECT_TRUE(std::isfinite(a->x_pos) && std::isfinite(a->y_pos)) << "frame " << frame;
        });
        with_actor(5, [&](actor *a) {
            EXPECT_TRUE(std::isfinite(a->cur_anim.duration_scale)) << "frame " << frame;
            EXPECT_TRUE(std::isfinite(a->anim_time)) << "frame " << frame;
        });
        // Infinite or undefined values stay that way once they appear, so one failing frame tells
        // enough.
        if (HasFailure())
            break;
    }
    with_actor(6, [](actor *a) {
        EXPECT_EQ(a->step_duration, 0);
        EXPECT_TRUE(std::isfinite(a->x_pos) && std::isfinite(a->y_pos) && std::isfinite(a->z_pos));
        // Two steps north from cell 12 end in cell 14, at y = 14 * 0.5 = 7.0, even without a step
        // time.
        EXPECT_EQ(a->y_tile_pos, 14);
        EXPECT_DOUBLE_EQ(a->y_pos, 7.0);
    });
    EXPECT_EQ(with_actor(5, [](actor *a) { return a->x_tile_pos; }), 12);
}

TEST_F(CommandQueue, TurnsTakeTheShorterWayAHalfTurnDownwards)
{
    // A turn takes 360 ms whatever its angle, so the speed is the angle over 360: from 350 to
    // north is +10 degrees, from 10 to 315 is -55, and from 90 to 225 is +135. From 0 to 180 both
    // ways are equally long and the negative one is taken.
    struct row {
        float from;
        int code;
        float speed;   // degrees per ms
        int rotating;
    } rows[] = {
        {0.0f, MOVE_S, -0.5f, 1},        // half turn: lowers z_rot
        {0.0f, MOVE_E, 0.25f, 1},
        {0.0f, MOVE_W, -0.25f, 1},
        {350.0f, MOVE_N, 10.0f / 360.0f, 1},
        {10.0f, TURN_NW, -55.0f / 360.0f, 1},
        {90.0f, TURN_SW, 135.0f / 360.0f, 1},
    };
    for (const row &r : rows) {
        // Makes the actor anew, so that the last row's command can't be taken for a repeat of the
        // same direction.
        dispatch(1, simple_actor_message({}));
        with_actor(5, [&](actor *a) {
            a->z_rot = r.from;
            set_queue(a, {r.code});
        });
        next_for(5);
        with_actor(5, [&](actor *a) {
            EXPECT_EQ(a->rotating, r.rotating) << r.from << " " << r.code;
            EXPECT_NEAR(a->rotate_z_speed, r.speed, 1e-6) << r.from << " " << r.code;
            EXPECT_EQ(a->rotate_time_left, 360);
        });
    }
    // The same direction again does not turn.
    dispatch(1, simple_actor_message({}));
    with_actor(5, [](actor *a) {
        // The last command and the angle already agree with the new move, so there is nothing to
        // turn.
        a->last_command = MOVE_E;
        a->z_rot = 90.0f;
        set_queue(a, {MOVE_E});
    });
    next_for(5);
    EXPECT_EQ(with_actor(5, [](actor *a) { return int(a->rotating); }), 0);
    // The stepwise turns: 45 degrees in 540 ms.
    for (int code : {TURN_LEFT_STEP, TURN_RIGHT_STEP}) {
        dispatch(1, simple_actor_message({}));
        with_actor(5, [&](actor *a) { set_queue(a, {code}); });
        next_for(5);
        with_actor(5, [&](actor *a) {
            // 45 degrees over 540 ms are 1/12 degree per ms, positive to the left. The movement
            // timer runs just as long, so the command ends together with the turn.
            EXPECT_FLOAT_EQ(a->rotate_z_speed, code == TURN_LEFT_STEP ? 1.0f / 12.0f : -1.0f / 12.0f);
            EXPECT_EQ(a->rotate_time_left, 540);
            EXPECT_EQ(a->movement_time_left, 540);
        });
    }
}

TEST_F(CommandQueue, StepThatEndsBeforeAnotherMoveGoesOnWithoutSnapping)
{
    with_actor(5, [](actor *a) { set_queue(a, {20, 20}); });
    next_for(5);   // 275 ms with one more behind
    // The list stays locked for the whole test, because the pointer `a` is used until the end.
    locked_list_token *token = get_locked_actors_list();
    actor *a = get_actor_from_id(token, 5);
    move_and_rotate_actor(a, 285, token);   // 10 ms past the end
    EXPECT_EQ(a->y_tile_pos, 13);
    // The extra 10 ms are walked at the old speed, giving about 6.518 and not 6.5. Snapping here
    // would show as a small jerk between two steps.
    EXPECT_NEAR(a->y_pos, 6.0 + 0.5 / 275 * 285, 1e-9) << "not snapped to the cell";
    EXPECT_EQ(a->moving, 1) << "the next step started at once";
    EXPECT_EQ(a->busy, 1);
    // The second step has nothing behind it, hence 300 ms and not 275.
    EXPECT_EQ(a->movement_time_left, 300);
    move_and_rotate_actor(a, 300, token);
    EXPECT_EQ(a->y_tile_pos, 14);
    // Without the snap the overshoot of the first step would remain, and the actor would stop at
    // about 7.018.
    EXPECT_DOUBLE_EQ(a->y_pos, 7.0) << "the last step snaps to the cell";
    EXPECT_DOUBLE_EQ(a->x_pos, 5.0);
    EXPECT_EQ(a->moving, 0);
    EXPECT_EQ(a->busy, 0);
    release_locked_actors_list(token);
}

TEST_F(CommandQueue, ActorWalksItsQueueToTheEnd)
{
    start_clock();
    // Two north, two east and one south lead from (10, 12) to (12, 13), facing south at 180
    // degrees.
    dispatch(2, commands(5, {20, 20, 22, 22, 24}));
    run_for(3000);
    with_actor(5, [](actor *a) {
        EXPECT_EQ(a->x_tile_pos, 12);
        EXPECT_EQ(a->y_tile_pos, 13);
        EXPECT_DOUBLE_EQ(a->x_pos, 6.0);
        EXPECT_DOUBLE_EQ(a->y_pos, 6.5);
        EXPECT_FALSE(a->moving);
        EXPECT_FALSE(a->busy);
        EXPECT_NEAR(a->z_rot, 180.0f, 1e-3);
        EXPECT_TRUE(queue_of(a).empty());
        EXPECT_EQ(a->last_command, 0) << "the empty queue was seen";
    });
}

TEST_F(CommandQueue, OddCodesAndThePlaceholder)
{
    // 8 is taken as a command that keeps the actor busy without moving it; 30 is only remembered
    // as the last command.
    with_actor(5, [](actor *a) { set_queue(a, {8, 30, 20}); });
    next_for(5);
    with_actor(5, [](actor *a) {
        EXPECT_EQ(a->last_command, 8);
        EXPECT_EQ(a->busy, 1);
        EXPECT_FALSE(a->moving);
        // No time passes in this test, so the actor is freed by hand before its next command can
        // be taken.
        a->busy = 0;
    });
    next_for(5);
    with_actor(5, [](actor *a) {
        EXPECT_EQ(a->last_command, 30) << "the second set of directions does not move";
        EXPECT_FALSE(a->moving);
    });
    add_rider();
    // The 256 stays at the head and the 20 behind it is not reached; the mount is neither busy nor
    // out of its idle state.
    with_actor(5 + ATTACHMENT_ID_OFFSET, [](actor *m) { set_queue(m, {256, 20}); });
    next_for(5 + ATTACHMENT_ID_OFFSET);
    with_actor(5 + ATTACHMENT_ID_OFFSET, [](actor *m) {
        EXPECT_EQ(queue_of(m), (std::vector<int>{256, 20})) << "the mount waits for its rider";
        EXPECT_EQ(m->busy, 0);
        EXPECT_EQ(m->in_idle, 1);
    });
}

TEST_F(CommandQueue, EmoteAtTheHeadIsHandedOverEvenWhileBusy)
{
    // The emote must be known under code 100 for the head of the queue to be handed over.
    emote_data *emote = new_emote(100);
    ASSERT_NE(emote, nullptr);
    with_actor(5, [](actor *a) {
        a->busy = 1;
        set_queue(a, {100, 20});
    });
    next_for(5);
    with_actor(5, [&](actor *a) {
        EXPECT_EQ(queue_of(a), std::vector<int>{20});
        EXPECT_TRUE(a->emote_queue[0].used);
        EXPECT_EQ(a->emote_queue[0].emote, emote);
        // The emote has its own queue, so the command in progress is not disturbed. The 20 stays,
        // since it needs the actor free.
        EXPECT_EQ(a->busy, 1);
        a->busy = 0;
        // Only one emote is handed over in a call. The second 100 then goes on as an ordinary
        // command, which is why it becomes the last command.
        set_queue(a, {100, 100});
    });
    next_for(5);
    with_actor(5, [](actor *a) {
        EXPECT_TRUE(queue_of(a).empty()) << "the second of two emotes goes as an unknown code";
        EXPECT_EQ(a->last_command, 100);
    });
}

TEST_F(CommandQueue, SpeedFactorClimbsWithTheBacklog)
{
    // Ten waiting commands are a backlog large enough for the factor to climb to 8.
    with_actor(5, [](actor *a) { set_queue(a, std::vector<int>(10, 7)); });
    locked_list_token *token = get_locked_actors_list();
    actor *a = get_actor_from_id(token, 5);
    uint32_t elapsed = 100;
    animate_actor(a, nullptr, &elapsed, token);
    EXPECT_FLOAT_EQ(a->move_speed_factor, 1.05f);
    // At 0.05 a call the way from 1 to 8 takes 140 calls, so 200 would pass the target if the
    // factor were not held there.
    for (int i = 0; i < 200; ++i)
        animate_actor(a, nullptr, &elapsed, token);
    EXPECT_FLOAT_EQ(a->move_speed_factor, 8.0f) << "it stops at the target";
    set_queue(a, {});
    // Once the queue is empty the factor goes down as gradually as it rose, by 0.05.
    animate_actor(a, nullptr, &elapsed, token);
    EXPECT_FLOAT_EQ(a->move_speed_factor, 7.95f);
    release_locked_actors_list(token);
}

TEST_F(CommandQueue, HealthMessages)
{
    floatingmessages_enabled = 1;
    // Each group is an actor id and an amount, both two bytes with the low byte first: here actor
    // 5 and 10.
    dispatch(47, {5, 0, 10, 0});
    EXPECT_EQ(with_actor(5, [](actor *a) { return int(a->cur_health); }), 30) << "no own actor: no damage";

    yourself = 1;
    simple_actor_fields me;
    me.id = 1;
    me.kind = 1;
    dispatch(1, simple_actor_message(me));
    // Two groups in one message: actor 5 goes from 30 to 20, and our own actor 1 loses 4.
    dispatch(47, {5, 0, 10, 0, 1, 0, 4, 0});
    with_actor(5, [](actor *a) {
        EXPECT_EQ(a->cur_health, 20);
        EXPECT_EQ(a->damage, 10);
        EXPECT_EQ(a->damage_ms, 2000);
        EXPECT_EQ(a->last_health_loss, cur_time);
        EXPECT_EQ(a->last_range_attacker_id, -1);
    });
    EXPECT_EQ(get_last_damage().amount, 4) << "our own damage goes to the stats bar";
    // 25 is more than the 20 left, so the health stops at 0 and does not go below.
    dispatch(47, {5, 0, 25, 0});
    EXPECT_EQ(with_actor(5, [](actor *a) { return int(a->cur_health); }), 0);
    // Healing is kept as negative damage: 0 + 7 = 7 health, and -7 in the damage field.
    dispatch(48, {5, 0, 7, 0});
    with_actor(5, [](actor *a) {
        EXPECT_EQ(a->cur_health, 7);
        EXPECT_EQ(a->damage, -7);
    });
    dispatch(73, {5, 0, 99, 0});
    EXPECT_EQ(with_actor(5, [](actor *a) { return int(a->max_health); }), 99);
}

TEST_F(CommandQueue, BloodNeedsAMaximumHealth)
{
    // Both switches must be on for blood, and the values they had are put back at the end.
    const int saved_candy = use_eye_candy, saved_blood = enable_blood;
    use_eye_candy = enable_blood = 1;
    with_actor(5, [](actor *a) {
        blood_splash blood{};
        // The hit is divided by the square root of the maximum health, so 0 must be turned away
        // before the division.
        a->max_health = 0;
        EXPECT_FALSE(blood_from_damage(a, 64, &blood)) << "nothing to measure the hit by";
        a->max_health = 100;
        ASSERT_TRUE(blood_from_damage(a, 64, &blood));
        // 64 / sqrt(100) = 6.4; 6.4^0.75 = 4.02..., cut to 4, plus 0.5.
        EXPECT_FLOAT_EQ(blood.amount, 4.5f);
        // The direction is random, so only its range can be checked: from 0 to the amount over 13,
        // here about 0.346.
        for (float d : blood.direction) {
            EXPECT_GE(d, 0.0f);
            EXPECT_LE(d, 4.5f / 13.0f + 1e-6f);
        }
        EXPECT_GE(blood.position[0], float(a->x_pos) + 0.25f - 1.0f);
        // An actor with this name has no blood, though the health and the hit are the same as
        // before.
        std::strcpy(a->actor_name, "Skeleton");
        EXPECT_FALSE(blood_from_damage(a, 64, &blood));
    });
    use_eye_candy = 0;
    EXPECT_FALSE(with_actor(5, [](actor *a) {
        blood_splash blood{};
        a->max_health = 100;
        return blood_from_damage(a, 64, &blood);
    }));
    use_eye_candy = saved_candy;
    enable_blood = saved_blood;
}

TEST_F(CommandQueue, ResyncAsksForAllActorsAgain)
{
    // Every actor is removed and one request is sent; the queue does not have to be full for this.
    update_all_actors(0);
    EXPECT_EQ(actor_count(), 0u);
    EXPECT_EQ(resends(), 1u);
}

TEST_F(CommandQueue, WalkingForwardOnAKey)
{
    const int saved_x = tile_map_size_x, saved_y = tile_map_size_y;
    // A map tile is six cells wide, so 16 tiles give cells 0 to 95.
    tile_map_size_x = tile_map_size_y = 16;
    yourself = 5;
    set_self();
    struct row {
        float z_rot;
        int x, y;   // the cell asked for, or -1 for none
    } rows[] = {
        {350.0f, 10, 13},   // k = 8: north
        {0.0f, 10, 13},
        {112.5f, 11, 12},   // 2.5 rounds to 2: east
        {157.5f, 10, 11},   // 3.5 rounds to 4: south
        {-45.0f, 9, 13},    // -1 + 8: north-west
        {225.0f, 9, 11},
    };
    for (const row &r : rows) {
        // The request only asks the server to move, so the actor stays at (10, 12) and each row
        // starts from there. Clearing the record leaves exactly one message to compare.
        clear_recorded_client_messages();
        with_actor(5, [&](actor *a) { a->z_rot = r.z_rot; });
        move_self_forward();
        ASSERT_EQ(get_recorded_client_messages().size(), 1u) << r.z_rot;
        // The message is its code, a two-byte length of 5 that counts the code and the four bytes
        // after it, then x and y with the low byte first.
        const std::vector<unsigned char> move_to = {1, 5, 0, uint8_t(r.x), 0, uint8_t(r.y), 0};
        EXPECT_EQ(get_recorded_client_messages()[0], move_to) << r.z_rot;
    }
    clear_recorded_client_messages();
    with_actor(5, [](actor *a) {
        // One cell further north would be 96, outside the map, so nothing may be sent.
        a->y_tile_pos = 95;
        a->z_rot = 0.0f;
    });
    move_self_forward();
    EXPECT_TRUE(get_recorded_client_messages().empty()) << "the map ends at cell 95";
    tile_map_size_x = saved_x;
    tile_map_size_y = saved_y;
}

} // namespace
