/*
 * Checks the shared actor list through its own functions and through server messages handed to
 * dispatch: how records join, replace each other, are looked up and leave, and what this does to
 * our own actor. The fixture empties the list and sets yourself to -1 around each test, so ids can
 * be reused from one test to the next. A successful lookup returns a token and leaves the list
 * locked until release_locked_actors_list gets that token; a failed one returns null and holds
 * nothing. The later tests cover what is published about our own place, nested locking on one
 * thread and waiting on another.
 */
#include "actors/actors_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "actors/actor_attachments.h"
#include "actors/actors.h"
#include "core/loop_state.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "render/bbox_tree.h"
#include "net/connection.h"
#include "world_env.h"

namespace {

using qd_actors_test::actor_count;
using qd_actors_test::actor_exists;
using qd_actors_test::with_actor;

// Builds a record that is not in the list yet. Positions are in world units, with two tiles to a
// unit, so 3.5 becomes tile 7. Once add_actor_to_list has the record the list owns it, and the
// tests free none they have handed over.
actor *make_actor(int id, const char *name = "", int kind = 0, float x = 0.0f, float y = 0.0f)
{
    actor *a = create_actor(id, "", x, y, 0.0f, 0.0f, 1.0f);
    std::strcpy(a->actor_name, name);
    a->kind = kind;
    a->x_tile_pos = int(x * 2);
    a->y_tile_pos = int(y * 2);
    return a;
}

class ActorsList : public ::testing::Test {
protected:
    qd_test::RecordedClientMessages recorded_messages_;
    void SetUp() override
    {
        // With -1 no record a test adds is ours until that test sets yourself or dispatches the
        // message that does.
        yourself = -1;
        destroy_all_actors();
    }
    void TearDown() override
    {
        destroy_all_actors();
        yourself = -1;
        clear_recorded_client_messages();
    }
};

TEST_F(ActorsList, NewRecordHasTheDefaultsOfANewActor)
{
    // This record never joins the list, so actor_ptr has to free it.
    actor_ptr a(create_actor(7, "", 1.5f, 2.0f, 0.0f, 90.0f, 1.25f));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->actor_id, 7);
    // Absence is -1 for the actor ids and the animation indexes, whereas an empty command slot is
    // 0.
    EXPECT_EQ(a->attached_actor, -1);
    EXPECT_EQ(a->last_range_attacker_id, -1);
    EXPECT_FLOAT_EQ(a->aim_blend, -1.0f);
    EXPECT_FLOAT_EQ(a->move_speed_factor, 1.0f);
    for (const cal_anim &frame : a->cur_emote_anims)
        EXPECT_EQ(frame.anim_index, -1);
    EXPECT_EQ(a->cur_emote_cycle.anim_index, -1);
    for (int code : a->command_queue)
        EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(a->x_pos, 1.5);
    EXPECT_FLOAT_EQ(a->z_rot, 90.0f);
    EXPECT_FLOAT_EQ(a->scale, 1.25f);
    EXPECT_EQ(on_the_move(nullptr), 0);
    EXPECT_EQ(on_the_move(a.get()), 0);
    a->command_queue[0] = MOVE_NE;
    EXPECT_EQ(on_the_move(a.get()), 1) << "a move at the head counts";
    // A turn takes the place of the move at the head, so only the moving flag can make the next
    // answer 1.
    a->command_queue[0] = TURN_N;
    a->moving = 1;
    EXPECT_EQ(on_the_move(a.get()), 1);
}

TEST_F(ActorsList, EnhancedRecordOfOurOwnIdMarksTheSceneForRecomputation)
{
    // The tree is a global, so the test puts its own in place and restores the saved one at the
    // end.
    bbox_tree *saved = main_bbox_tree;
    main_bbox_tree = build_bbox_tree();
    for (int own : {0, 1}) {
        // Cleared on each pass, so that a mark left by building the tree or by the pass before
        // cannot count.
        for (bbox_intersect_list &list : main_bbox_tree->intersect)
            list.intersect_update_needed = 0;
        // The record always has id 31: with yourself at 40 the marks must stay 0, with 31 they
        // must all become 1.
        yourself = own ? 31 : 40;
        // The record is only created, never added to the list, so the marking has to happen on
        // creation. After release() the unique_ptr no longer frees the enhanced data.
        actor_ptr a(create_enhanced_actor(std::make_unique<enhanced_actor>().release(), 31, nullptr, 0, 0, 0, 0, 1));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->is_enhanced_model, 1);
        EXPECT_EQ(a->delay_item_changes, 1);
        for (const bbox_intersect_list &list : main_bbox_tree->intersect)
            EXPECT_EQ(list.intersect_update_needed, own) << (own ? "our own actor" : "another actor");
    }
    free_bbox_tree(main_bbox_tree);
    main_bbox_tree = saved;
}

TEST_F(ActorsList, DuplicateIdReplacesTheOldActorAndItsAttachment)
{
    yourself = 12;
    actor *old = make_actor(12, "Old");
    // An attachment's id is its parent's plus ATTACHMENT_ID_OFFSET: 65548 - 12 = 65536, which lies
    // above any id that fits in the two bytes a message uses.
    actor *mount = create_actor(12 + ATTACHMENT_ID_OFFSET, "", 0, 0, 0, 0, 1);
    ASSERT_EQ(add_actor_to_list(old, mount), 1);
    EXPECT_TRUE(actor_exists(65548)) << "the attachment of the actor with id 12";
    EXPECT_EQ(with_actor(12, [](actor *a) { return a->attached_actor; }), 65548);
    EXPECT_EQ(with_actor(65548, [](actor *a) { return a->attached_actor; }), 12);

    actor *fresh = make_actor(12, "New");
    // The list destroys the old record and its attachment here, so old and mount must not be used
    // afterwards; the checks go by id instead.
    add_actor_to_list(fresh, nullptr);
    EXPECT_EQ(actor_count(), 1u);
    EXPECT_FALSE(actor_exists(65548));
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    ASSERT_NE(token, nullptr);
    EXPECT_STREQ(me->actor_name, "New") << "our own actor follows the newer record";
    EXPECT_EQ(me->attached_actor, -1);
    release_locked_actors_list(token);
}

TEST_F(ActorsList, ComputerControlledPlayerReplacesTheOneOfTheSameName)
{
    add_actor_to_list(make_actor(3, "bob", PKABLE_COMPUTER_CONTROLLED), nullptr);
    add_actor_to_list(make_actor(4, "bob", HUMAN), nullptr);
    actor *bob = make_actor(9, "Bob", COMPUTER_CONTROLLED_HUMAN);
    // Set before the record is added, because the search for a namesake happens during the add.
    // The match ignores case: "Bob" drives out "bob".
    bob->is_enhanced_model = 1;
    add_actor_to_list(bob, nullptr);
    EXPECT_FALSE(actor_exists(3)) << "the kind-5 namesake goes";
    EXPECT_TRUE(actor_exists(4)) << "a player of kind 1 stays";
    EXPECT_TRUE(actor_exists(9));

    actor *plain = make_actor(10, "Bob", COMPUTER_CONTROLLED_HUMAN);
    add_actor_to_list(plain, nullptr);
    EXPECT_TRUE(actor_exists(9)) << "only an enhanced newcomer replaces by name";
}

TEST_F(ActorsList, LookupsOfAbsentActorsLeaveTheListUnlocked)
{
    // The pointer starts out non-null, so finding null afterwards proves that the failed lookup
    // wrote it.
    actor *a = reinterpret_cast<actor *>(&a);
    EXPECT_EQ(lock_and_get_actor_from_id(77, &a), nullptr);
    EXPECT_EQ(a, nullptr);
    actor *self = reinterpret_cast<actor *>(&self);
    EXPECT_EQ(lock_and_get_self(&self), nullptr);
    EXPECT_EQ(self, nullptr);
    actor *b = nullptr, *attached = reinterpret_cast<actor *>(&attached);
    EXPECT_EQ(lock_and_get_actor_and_attached_from_id(77, &b, &attached), nullptr);
    EXPECT_EQ(attached, nullptr);
    // Another thread gets the lock at once.
    std::thread other([] { release_locked_actors_list(get_locked_actors_list()); });
    // The join returns only after the other thread has taken and released the lock; a failed
    // lookup that kept it would hang the test here.
    other.join();
    EXPECT_EQ(self_position(nullptr, nullptr), 0);
    int x = 4, y = 5;
    // Unlike the actor pointers above, coordinates are left as they were when there is no own
    // actor, so callers must look at the result first.
    EXPECT_EQ(self_tile_position(&x, &y), 0);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(have_self(), 0);
    EXPECT_EQ(self_is_fighting(), 0);
}

TEST_F(ActorsList, NamesMatchWithoutCaseUpToTheEndOrASpace)
{
    static const std::string too_long(300, 'A');
    struct row {
        const char *stored, *asked;
        bool found;
    } rows[] = {
        {"ann", "Ann", true},
        {"Ann \x8a[guild]", "Ann", true},
        {"Anna", "Ann", false},
        {"Ann", "Anna", false},
        {"Ann", too_long.c_str(), false},
    };
    int id = 1;
    for (const row &r : rows) {
        // Without this the "ann" of the first row would still be there to answer for "Ann" in the
        // third, which must find nothing.
        destroy_all_actors();
        add_actor_to_list(make_actor(id, r.stored), nullptr);
        actor *a = nullptr;
        locked_list_token *token = lock_and_get_actor_from_name(r.asked, &a);
        EXPECT_EQ(token != nullptr, r.found) << r.stored << " / " << std::string(r.asked).substr(0, 10);
        // Also runs for the rows that find nothing, so a null token has to be accepted.
        release_locked_actors_list(token);
        ++id;
    }
}

TEST_F(ActorsList, NearestActorIsACreatureNearUsAndClosestToTheTile)
{
    // Seen from tile (20, 20), we, the NPC and the dead rat are all nearer than the live rat at
    // tile (22, 20), yet none of them may be chosen. The player at (24, 20) qualifies but is
    // farther away.
    yourself = 1;
    add_actor_to_list(make_actor(1, "me", HUMAN, 10.0f, 10.0f), nullptr);
    add_actor_to_list(make_actor(2, "npc", NPC, 10.5f, 10.0f), nullptr);
    add_actor_to_list(make_actor(3, "rat", 0, 11.0f, 10.0f), nullptr);
    add_actor_to_list(make_actor(4, "pk", PKABLE_HUMAN, 12.0f, 10.0f), nullptr);
    actor *dead = make_actor(5, "dead rat", 0, 10.0f, 10.5f);
    dead->dead = 1;
    add_actor_to_list(dead, nullptr);

    uint16_t x = 20, y = 20;   // (10, 10) in world units
    EXPECT_EQ(get_nearest_actor_id(&x, &y, 3.0f), 3);
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 20);
    // Set again because the successful call replaced them with the rat's tile. The rat is exactly
    // 1.0 units away, so this limit excludes it and the inputs stay unchanged.
    x = 20, y = 20;
    EXPECT_EQ(get_nearest_actor_id(&x, &y, 1.0f), -1) << "strictly within the distance";
    EXPECT_EQ(x, 20);

    // The tile 7 units from us: nothing, however far we look.
    x = 34, y = 20;
    // Tile 34 is 17 in world units. The player at 12 is 5 units from it, well within 1000, so it
    // is the tile's distance from us that rules it out.
    EXPECT_EQ(get_nearest_actor_id(&x, &y, 1000.0f), -1);
    EXPECT_EQ(actor_occupies_tile(24, 20), 1);
    EXPECT_EQ(actor_occupies_tile(25, 20), 0);
}

TEST_F(ActorsList, RemovingARiderTakesItsMountRemovingTheMountAloneKeepsTheRider)
{
    add_actor_to_list(make_actor(20), create_actor(20 + ATTACHMENT_ID_OFFSET, "", 0, 0, 0, 0, 1));
    add_actor_to_list(make_actor(21), create_actor(21 + ATTACHMENT_ID_OFFSET, "", 0, 0, 0, 0, 1));
    // Ids take two bytes, low byte first. Neither the unknown 99 nor the trailing 7 may keep 20
    // and its mount from being removed.
    qd_actors_test::dispatch(6, {20, 0, 99, 0, 7});   // REMOVE_ACTORS 20 and 99, an odd byte
    EXPECT_FALSE(actor_exists(20));
    EXPECT_FALSE(actor_exists(20 + ATTACHMENT_ID_OFFSET));

    locked_list_token *token = get_locked_actors_list();
    // Takes the rider's id, not the mount's, and works under the lock the caller already holds.
    // The rider's link must go back to -1, or it would name an actor that is gone.
    remove_and_destroy_attachment(token, 21);
    release_locked_actors_list(token);
    EXPECT_TRUE(actor_exists(21));
    EXPECT_FALSE(actor_exists(21 + ATTACHMENT_ID_OFFSET));
    EXPECT_EQ(with_actor(21, [](actor *a) { return a->attached_actor; }), -1);
}

TEST_F(ActorsList, AttachmentLaterNeedsAParentWithoutOne)
{
    add_actor_to_list(make_actor(30), nullptr);
    locked_list_token *token = get_locked_actors_list();
    // Held by actor_ptr because a refused attachment stays with the caller. The accepted one below
    // is a raw pointer, since the list then owns it and a second owner would free it twice.
    actor_ptr stray(create_actor(99 + ATTACHMENT_ID_OFFSET, "", 0, 0, 0, 0, 1));
    EXPECT_EQ(add_attachment(token, 99, stray.get()), 0) << "no actor 99: the caller keeps the record";
    actor *first = create_actor(30 + ATTACHMENT_ID_OFFSET, "", 0, 0, 0, 0, 1);
    EXPECT_EQ(add_attachment(token, 30, first), 1);
    actor_ptr second(create_actor(30 + ATTACHMENT_ID_OFFSET, "", 0, 0, 0, 0, 1));
    EXPECT_EQ(add_attachment(token, 30, second.get()), 0) << "actor 30 already has one";
    actor *attached = nullptr;
    EXPECT_NE(get_actor_and_attached_from_id(token, 30, &attached), nullptr);
    EXPECT_EQ(attached, first);
    release_locked_actors_list(token);
}

TEST_F(ActorsList, DestroyAllResetsOwnActorMouseTimerAndHarvesting)
{
    yourself = 1;
    add_actor_to_list(make_actor(1), nullptr);
    {
        locked_list_token *token = get_locked_actors_list();
        // get_self needs the token, so the lock is held while our actor is looked up and set as
        // the one under the mouse.
        quenvar_dovri::LockedActorsList::set_actor_under_mouse(get_self(token));
        release_locked_actors_list(token);
    }
    EXPECT_EQ(actor_under_mouse_alive(), 1);
    my_timer_adjust = 40;
    int marker = 0;
    // Any non-null address will do, as the test only checks that the reference is cleared; there
    // is no real record behind it to read.
    harvesting_effect_reference = reinterpret_cast<ec_reference_record *>(&marker);
    qd_actors_test::dispatch(9, {});
    EXPECT_EQ(have_self(), 0);
    EXPECT_EQ(actor_under_mouse_alive(), 0);
    EXPECT_EQ(my_timer_adjust, 0);
    EXPECT_EQ(harvesting_effect_reference, nullptr);
    // Again on an empty list.
    my_timer_adjust = 5;
    // The timer has to be reset even when there is no actor left to destroy.
    destroy_all_actors();
    EXPECT_EQ(my_timer_adjust, 0);
}

TEST_F(ActorsList, YouAreNamesOurActorWhenItIsAlreadyThere)
{
    add_actor_to_list(make_actor(42, "me"), nullptr);
    EXPECT_EQ(have_self(), 0);
    // The record came first and the id second: 42, 0 reads as 42, and the actor already in the
    // list becomes ours without being added again.
    qd_actors_test::dispatch(3, {42, 0});
    EXPECT_EQ(yourself, 42);
    EXPECT_EQ(have_self(), 1);
    qd_actors_test::dispatch(3, {7});
    EXPECT_EQ(yourself, 42) << "one byte is too short";
}

// The map's readers below the actors (bags, marks, the pathfinder, the minimap) see our place only as the
// list publishes it: each change of our actor must reach own_tile and own_step_duration at once.
TEST_F(ActorsList, OurPlaceIsPublishedWhenOurActorComesAndGoes)
{
    auto expect_place = [](int known, int x, int y, double x_pos, int step, const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(own_tile.known, known);
        EXPECT_EQ(own_tile.x, x);
        EXPECT_EQ(own_tile.y, y);
        EXPECT_DOUBLE_EQ(own_tile.x_pos, x_pos);
        EXPECT_EQ(own_step_duration.load(), step);
    };
    // Without an own actor the step duration is -1, not 0, because 0 is what a newly made actor of
    // ours publishes further down.
    expect_place(0, 0, 0, 0.0, -1, "an empty list");

    actor *me = make_actor(42, "me", HUMAN, 3.5f, 4.0f);
    // Set before the record joins the list, since the values are published at the moment it
    // becomes ours.
    me->step_duration = 250;
    add_actor_to_list(me, nullptr);
    expect_place(0, 0, 0, 0.0, -1, "an actor that is not ours yet");
    qd_actors_test::dispatch(3, {42, 0});
    expect_place(1, 7, 8, 3.5, 250, "YOU_ARE names it");

    // The reverse order of the case above: the id is known first and the record follows. Position
    // 1.0, 1.5 gives tile 2, 3, and removing 42 afterwards must not disturb it.
    yourself = 5;
    actor *other = make_actor(5, "again", HUMAN, 1.0f, 1.5f);
    other->step_duration = 125;
    add_actor_to_list(other, nullptr);
    expect_place(1, 2, 3, 1.0, 125, "our new actor joins the list");
    remove_and_destroy_actor_from_list(42);
    expect_place(1, 2, 3, 1.0, 125, "another actor leaves");
    remove_and_destroy_actor_from_list(5);
    expect_place(0, 0, 0, 0.0, -1, "our actor leaves");

    add_actor_to_list(make_actor(5, "back", HUMAN, 2.0f, 2.0f), nullptr);
    expect_place(1, 4, 4, 2.0, 0, "our actor is back");
    qd_actors_test::dispatch(9, {});
    expect_place(0, 0, 0, 0.0, -1, "KILL_ALL_ACTORS");
}

TEST_F(ActorsList, CallbacksMayDestroyActorsWhileTheListIsWalked)
{
    for (int id = 1; id <= 6; ++id)
        add_actor_to_list(make_actor(id), nullptr);
    int visited = 0;
    locked_list_token *token = get_locked_actors_list();
    // The first callback destroys all six actors, including the one being visited, so the walk
    // must notice and stop: one visit, not six.
    for_each_actor(
        token,
        [](actor *, void *data, locked_list_token *) {
            ++*static_cast<int *>(data);
            destroy_all_actors();   // takes the lock again on the same thread
        },
        &visited);
    release_locked_actors_list(token);
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(actor_count(), 0u);
}

// A thread that holds the list may destroy every actor and send to the server without blocking itself, and
// no other thread gets in before it lets go.
TEST_F(ActorsList, RecursiveLockHeldAcrossDestroyAndSendKeepsOtherThreadsOut)
{
    yourself = 1;
    add_actor_to_list(make_actor(1, "me", HUMAN, 3.0f, 4.0f), nullptr);
    std::atomic<bool> holder_ready{false}, other_done{false};
    std::atomic<int> other_result{-1};
    locked_list_token *token = get_locked_actors_list();
    std::thread other([&] {
        // Holds the other thread back until the destroy and the send are done, so when it asks for
        // the lock the list is already empty.
        while (!holder_ready.load())
            std::this_thread::yield();
        float x = 0, y = 0;
        other_result = self_position(&x, &y);   // waits for the holder's last release
        other_done = true;
    });
    // Takes the lock a second time on this thread; a lock that was not recursive would block here
    // for good.
    destroy_all_actors();
    const unsigned char resend[] = {8};
    my_tcp_send(resend, 1);
    holder_ready = true;
    // Gives the other thread time to reach the lock. A slow machine cannot make the check below
    // fail, since the thread stays shut out for as long as the token is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(other_done.load()) << "the other thread got in while the list was held";
    EXPECT_EQ(get_self(token), nullptr) << "still held, and empty";
    release_locked_actors_list(token);
    // Has to come after the release, because the other thread cannot finish before it.
    other.join();
    EXPECT_TRUE(other_done.load());
    EXPECT_EQ(other_result.load(), 0) << "it saw the emptied list";
    ASSERT_FALSE(get_recorded_client_messages().empty());
    EXPECT_EQ(get_recorded_client_messages().back(), (std::vector<unsigned char>{8, 1, 0}));
}

// The main thread changes actors while a timer-like thread reads our position under the same lock.
TEST_F(ActorsList, ReadersOnAnotherThreadSeeWholeUpdates)
{
    yourself = 1;
    add_actor_to_list(make_actor(1, "me", HUMAN, 0.0f, 0.0f), nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop.load()) {
            actor *me = nullptr;
            locked_list_token *token = lock_and_get_self(&me);
            // The writer sets both coordinates to the same number under one lock, so a difference,
            // such as 5 and 4, means the reader got in between the two assignments.
            if (me != nullptr && me->x_pos != me->y_pos)
                ++torn;
            release_locked_actors_list(token);
            float x = 0, y = 0;
            self_position(&x, &y);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        actor *me = nullptr;
        locked_list_token *token = lock_and_get_self(&me);
        if (me != nullptr) {
            me->x_pos = i;
            me->y_pos = i;
        }
        release_locked_actors_list(token);
        // Changes the list itself now and then while the reader looks things up. At 0 it adds 1000
        // and asks for the absent 900 to go; at 100 it adds 1100 and removes 1000. The last one,
        // 2900, is left to TearDown.
        if (i % 100 == 0) {
            add_actor_to_list(make_actor(1000 + i), nullptr);
            remove_and_destroy_actor_from_list(1000 + i - 100);
        }
    }
    // Must come before the join, or the reader would loop forever.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
