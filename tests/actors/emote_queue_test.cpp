// The emote queue of an actor as the command tick serves it: the 19 usable entries, the pose an emote
// needs a frame list for, empty hands, the timeout, the stop request, and the one-second gap between
// emote requests to the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "actors/emotes.h"
#include "core/hash.h"
#include "support/log_capture.h"
#include "world_env.h"

namespace {

using namespace qd_actors_test;
using qd_test::LogCapture;

constexpr int guard = 5;     // the training dummy of the fixture, emote actor type 12
constexpr int wave = 120;    // an emote made by the tests

// A frame list of the dummy's emote frame 1 (the raised arm), owned by the emote once stored.
emote_frame_step *raised_arm()
{
    auto *step = static_cast<emote_frame_step *>(std::calloc(1, sizeof(emote_frame_step)));
    step->nframes = 1;
    step->ids[0] = 1;
    return step;
}

class EmoteQueue : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dispatch(1, simple_actor_message({}));
        emote_ = new_emote(wave);
        ASSERT_NE(emote_, nullptr);
        emote_->timeout = 1000;
        emote_->anims[12][EMOTE_STANDING][0] = raised_arm();
        start_clock();
        run_for(200);   // the dummy stands in its idle
    }
    void queue(int emote_id) { add_emote_to_actor(guard, emote_id); }
    static int queued()
    {
        return with_actor(guard, [](actor *a) {
            int n = 0;
            while (n < MAX_EMOTE_QUEUE && a->emote_queue[n].used)
                ++n;
            return n;
        });
    }
    static bool playing()
    {
        return with_actor(guard, [](actor *a) { return a->cur_emote_active != 0; });
    }
    // One command tick for the dummy.
    static void tick()
    {
        actor *a = nullptr, *partner = nullptr;
        locked_list_token *token = lock_and_get_actor_and_attached_from_id(guard, &a, &partner);
        ASSERT_NE(token, nullptr);
        next_actor_command(a, partner, nullptr, token);
        release_locked_actors_list(token);
    }
    emote_data *emote_ = nullptr;
};

size_t emote_requests()
{
    size_t n = 0;
    for (const auto &frame : get_recorded_client_messages())
        n += !frame.empty() && frame[0] == 70;
    return n;
}

} // namespace

TEST_F(EmoteQueue, NineteenEmotesWaitTheTwentiethIsRefused)
{
    with_actor(guard, [](actor *a) { a->busy = 1; });   // nothing is served meanwhile
    for (int k = 0; k < MAX_EMOTE_QUEUE - 1; ++k)
        queue(wave);
    EXPECT_EQ(queued(), 19);
    LogCapture log;
    queue(wave);
    EXPECT_EQ(queued(), 19);
    EXPECT_TRUE(log.contains("Too many commands in the emote queue for actor 5 (Guard)"));

    LogCapture unknown;
    queue(123);
    add_emote_to_actor(77, wave);
    const std::string text = unknown.text();
    EXPECT_NE(text.find("Unable to add command (Emote) 123- NULL emote passed"), std::string::npos);
    EXPECT_NE(text.find("Unable to add command (Emote) 120 - NULL actor passed"), std::string::npos);
}

TEST_F(EmoteQueue, AStandingActorPlaysTheStandingList)
{
    queue(wave);
    tick();
    EXPECT_TRUE(playing());
    EXPECT_EQ(queued(), 0);
    hash_node *frame = hash_get(actors_defs[dummy_type].emote_frames, hash_key(1));
    ASSERT_NE(frame, nullptr);
    const int raised = static_cast<cal_anim *>(frame->item)->anim_index;
    EXPECT_EQ(with_actor(guard, [](actor *a) { return a->cur_emote_anims[0].anim_index; }), raised);
    // A second emote waits while the first plays, then the stop request ends it at the next tick.
    queue(wave);
    tick();
    EXPECT_EQ(queued(), 1);
    run_for(1200);   // the raised arm (0.5 s) has played; the waiting one expired meanwhile
    EXPECT_EQ(queued(), 0);
    queue(wave);
    tick();
    ASSERT_TRUE(playing());
    queue(0);
    tick();
    EXPECT_TRUE(playing()) << "a stop request waits while the emote's step plays";
    with_actor(guard, [](actor *a) { a->cur_emote_active = 0; });
    queue(0);
    tick();
    EXPECT_EQ(queued(), 0);
}

TEST_F(EmoteQueue, AnEmoteForEmptyHandsWaitsForThem)
{
    emote_->barehanded = EMOTE_BARE_R;
    with_actor(guard, [](actor *a) { a->cur_weapon = 5; });
    queue(wave);
    tick();
    EXPECT_FALSE(playing());
    EXPECT_EQ(queued(), 1) << "it waits";
    for (int empty : {0, 47, 48}) {
        SCOPED_TRACE(empty);
        with_actor(guard, [&](actor *a) {
            a->cur_weapon = empty;
            a->cur_emote_active = 0;
        });
        if (queued() == 0)
            queue(wave);
        tick();
        EXPECT_TRUE(playing());
    }
    // The left hand is empty with shields 7, 11 and 13.
    emote_->barehanded = EMOTE_BARE_BOTH;
    with_actor(guard, [](actor *a) {
        a->cur_emote_active = 0;
        a->cur_weapon = 0;
        a->cur_shield = 3;
    });
    queue(wave);
    tick();
    EXPECT_FALSE(playing());
    with_actor(guard, [](actor *a) { a->cur_shield = 13; });
    tick();
    EXPECT_TRUE(playing());
}

TEST_F(EmoteQueue, AnEmoteWaitsUntilItsTimeout)
{
    with_actor(guard, [](actor *a) { a->cur_weapon = 5; });
    emote_->barehanded = EMOTE_BARE_R;
    queue(wave);
    cur_time += 1000;
    tick();
    EXPECT_EQ(queued(), 1) << "1,000 ms is not yet past the timeout";
    cur_time += 1;
    tick();
    EXPECT_EQ(queued(), 0);
    with_actor(guard, [](actor *a) { a->cur_weapon = 0; });
    tick();
    EXPECT_FALSE(playing());
}

TEST_F(EmoteQueue, AWalkerNeedsTheWalkingList)
{
    dispatch(2, commands(guard, {20, 20, 20, 20}));
    run_for(100);
    ASSERT_TRUE(with_actor(guard, [](actor *a) { return a->moving != 0; }));
    // Served between two steps, which the walk passes within 300 ms.
    queue(wave);
    run_for(300);
    EXPECT_FALSE(playing()) << "no walking list: the emote waits";
    EXPECT_EQ(queued(), 1);
    run_for(1000);
    EXPECT_EQ(queued(), 0) << "and expires";

    emote_->anims[12][EMOTE_WALKING][0] = raised_arm();
    dispatch(2, commands(guard, {20, 20, 20, 20}));
    run_for(100);
    queue(wave);
    run_for(300);
    EXPECT_TRUE(playing());
}

TEST_F(EmoteQueue, AnActorBlendingIdleGroupsNeverStartsOne)
{
    with_actor(guard, [](actor *a) { a->cur_anim.anim_index = -1; });
    queue(wave);
    tick();
    EXPECT_FALSE(playing());
    EXPECT_EQ(queued(), 1);
    // An animation that is no pose drops the emote unplayed.
    with_actor(guard, [](actor *a) {
        a->cur_anim = actors_defs[dummy_type].cal_frames[cal_actor_attack_up_1_frame];
        a->busy = 0;
    });
    tick();
    EXPECT_EQ(queued(), 0);
    EXPECT_FALSE(playing());
}

TEST_F(EmoteQueue, RequestsToTheServerKeepASecondApart)
{
    last_emote_time = 0;
    send_emote(wave);
    EXPECT_EQ(emote_requests(), 1u);
    EXPECT_EQ(get_recorded_client_messages().back(), (std::vector<unsigned char>{70, 2, 0, wave}));
    cur_time += 250;
    send_emote(wave);
    cur_time += 600;
    send_emote(wave);
    EXPECT_EQ(emote_requests(), 1u) << "within 1,000 ms of the request";
    cur_time += 150;
    send_emote(wave);
    EXPECT_EQ(emote_requests(), 1u) << "exactly 1,000 ms is not more";
    cur_time += 1;
    send_emote(0x1FF);
    EXPECT_EQ(emote_requests(), 2u);
    EXPECT_EQ(get_recorded_client_messages().back()[3], 0xFF) << "the id's low byte";
}
