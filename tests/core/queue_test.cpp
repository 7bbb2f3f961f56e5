// The locked queue: order, the dummy head's invariants, walking and removing given nodes, null elements,
// the blocking pop, and producers and consumers on several threads at once.
#include "core/queue.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

int *new_int(int value)
{
    auto *item = static_cast<int *>(std::malloc(sizeof(int)));
    *item = value;
    return item;
}

class Queue : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(queue_initialise(&q), 1); }
    void TearDown() override { queue_destroy(q); }
    queue *q = nullptr;
    int a = 1, b = 2, c = 3;
};

TEST_F(Queue, PopsInPushOrderAndIsEmptyAfterwards)
{
    EXPECT_EQ(queue_isempty(q), 1);
    queue_push(q, &a);
    queue_push_signal(q, &b);
    queue_push(q, &c);
    EXPECT_EQ(q->nodes, 3);
    EXPECT_EQ(queue_isempty(q), 0);
    EXPECT_EQ(queue_pop(q), &a);
    EXPECT_EQ(queue_pop(q), &b);
    EXPECT_EQ(queue_pop(q), &c);
    EXPECT_EQ(queue_pop(q), nullptr);
    EXPECT_EQ(queue_isempty(q), 1);
    EXPECT_EQ(q->nodes, 0);
    EXPECT_EQ(q->rear, q->front) << "an empty queue's rear is its dummy head";
    EXPECT_EQ(q->front->next, nullptr);
}

TEST_F(Queue, ManyAtOnceKeepTheirOrderBehindTheOthers)
{
    queue_push(q, &a);
    void *const more[] = {&b, &c, &a};
    EXPECT_EQ(queue_push_many(q, more, 3), 1);
    EXPECT_EQ(queue_push_many(q, more, 0), 1);
    EXPECT_EQ(queue_push_many(nullptr, more, 3), 0);
    EXPECT_EQ(q->nodes, 4);
    EXPECT_EQ(queue_pop(q), &a);
    EXPECT_EQ(queue_pop(q), &b);
    EXPECT_EQ(queue_pop(q), &c);
    EXPECT_EQ(queue_pop(q), &a);
    EXPECT_EQ(queue_pop(q), nullptr);
    EXPECT_EQ(q->rear, q->front);
    queue_push(q, &b);
    EXPECT_EQ(queue_pop(q), &b) << "the rear was the last of the many";
}

TEST_F(Queue, PopAllTakesEveryElementInOrderAndLeavesItEmpty)
{
    std::vector<void *> taken = {&c};
    EXPECT_EQ(queue_pop_all(q, taken), 0);
    EXPECT_EQ(queue_length(q), 0);
    queue_push(q, &a);
    queue_push(q, nullptr);
    queue_push(q, &b);
    EXPECT_EQ(queue_length(q), 3);
    EXPECT_EQ(queue_pop_all(q, taken), 2) << "the null element is left out";
    EXPECT_EQ(taken, (std::vector<void *>{&c, &a, &b})) << "appended behind what the vector held";
    EXPECT_EQ(queue_length(q), 0);
    EXPECT_EQ(q->rear, q->front);
    EXPECT_EQ(q->front->next, nullptr);
    queue_push(q, &c);
    EXPECT_EQ(queue_pop(q), &c) << "a push after the take is first again";
    EXPECT_EQ(queue_pop_all(nullptr, taken), 0);
    EXPECT_EQ(queue_length(nullptr), 0);
}

TEST_F(Queue, APushAfterTheQueueRanEmptyIsFirstAgain)
{
    queue_push(q, &a);
    EXPECT_EQ(queue_pop(q), &a);
    EXPECT_EQ(queue_front_node(q), nullptr);
    queue_push(q, &b);
    ASSERT_NE(queue_front_node(q), nullptr);
    EXPECT_EQ(queue_front_node(q)->data, &b);
    EXPECT_EQ(queue_pop(q), &b);
}

TEST_F(Queue, WalkingAndDeletingGivenNodes)
{
    queue_push(q, &a);
    queue_push(q, &b);
    queue_push(q, &c);
    queue_node *first = queue_front_node(q);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    queue_node *last = first->next->next;
    EXPECT_EQ(queue_delete_node(q, last), &c);
    EXPECT_EQ(q->rear, first->next) << "deleting the last node makes its predecessor the rear";
    queue_push(q, &c);
    EXPECT_EQ(first->next->next->data, &c) << "and the next push links after it";
    EXPECT_EQ(queue_delete_node(q, first), &a);
    EXPECT_EQ(q->nodes, 2);
    EXPECT_EQ(queue_pop(q), &b);
    EXPECT_EQ(queue_pop(q), &c);
}

TEST_F(Queue, DeleteRefusesTheDummyForeignNodesAndNulls)
{
    queue *other = nullptr;
    ASSERT_EQ(queue_initialise(&other), 1);
    queue_push(other, &b);
    queue_push(q, &a);
    EXPECT_EQ(queue_delete_node(q, q->front), nullptr);
    EXPECT_EQ(queue_delete_node(q, queue_front_node(other)), nullptr);
    EXPECT_EQ(queue_delete_node(q, nullptr), nullptr);
    EXPECT_EQ(queue_delete_node(nullptr, queue_front_node(q)), nullptr);
    EXPECT_EQ(q->nodes, 1);
    EXPECT_EQ(other->nodes, 1);
    EXPECT_EQ(queue_pop(q), &a);
    EXPECT_EQ(queue_delete_node(q, queue_front_node(other)), nullptr) << "an empty queue";
    EXPECT_EQ(queue_pop(other), &b);
    queue_destroy(other);
}

TEST_F(Queue, NullQueuesAreHarmless)
{
    EXPECT_EQ(queue_isempty(nullptr), 1);
    EXPECT_EQ(queue_pop(nullptr), nullptr);
    EXPECT_EQ(queue_pop_blocking(nullptr), nullptr);
    EXPECT_EQ(queue_front_node(nullptr), nullptr);
    EXPECT_EQ(queue_push(nullptr, &a), 0);
    EXPECT_EQ(queue_push_signal(nullptr, &a), 0);
    queue_destroy(nullptr);
}

// A null element pops like an empty queue, and destroying stops at it: what follows is not freed.
TEST(QueueDestroy, FreesTheElementsUpToANullOne)
{
    queue *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    queue_push(q, nullptr);
    EXPECT_EQ(queue_pop(q), nullptr);
    EXPECT_EQ(q->nodes, 0);
    queue_push(q, new_int(1));
    queue_push(q, new_int(2));
    queue_destroy(q);   // the leak checker of the sanitizer builds sees anything left behind

    int kept = 7;
    ASSERT_EQ(queue_initialise(&q), 1);
    queue_push(q, new_int(1));
    queue_push(q, nullptr);
    queue_push(q, &kept);   // not the queue's to free: free() on it would crash
    queue_destroy(q);
}

TEST(QueueBlockingPop, GetsWhatAnotherThreadPushes)
{
    queue *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    int item = 5;
    std::thread producer([&] {
        SDL_Delay(20);
        queue_push_signal(q, &item);
    });
    void *got = nullptr;
    for (int tries = 0; got == nullptr && tries < 500; ++tries)
        got = queue_pop_blocking(q);   // a wake-up without an element gives null: try again
    producer.join();
    EXPECT_EQ(got, &item);
    queue_destroy(q);
}

TEST(QueueBlockingPop, AWakeUpWithoutAnElementGivesNull)
{
    queue *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    std::atomic<bool> returned{false};
    void *got = &returned;
    std::thread consumer([&] {
        got = queue_pop_blocking(q);
        returned = true;
    });
    while (!returned) {
        SDL_LockMutex(q->mutex);
        SDL_CondBroadcast(q->condition);
        SDL_UnlockMutex(q->mutex);
        SDL_Delay(1);
    }
    consumer.join();
    EXPECT_EQ(got, nullptr);
    queue_destroy(q);
}

// A producer that lets only so many elements wait sleeps until the consumer takes them all, and is woken
// by the take rather than by its time limit.
TEST(QueueRoom, AProducerWaitingForRoomIsWokenWhenAllAreTaken)
{
    queue *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    int a = 1, b = 2;
    queue_push(q, &a);
    queue_push(q, &b);
    EXPECT_EQ(queue_wait_for_room(q, 3, 0), 1) << "two are fewer than three";
    EXPECT_EQ(queue_wait_for_room(q, 2, 10), 0) << "still two after the time limit";
    EXPECT_EQ(queue_wait_for_room(nullptr, 2, 10), 1);
    std::atomic<int> room{-1};
    std::atomic<bool> waiting{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread producer([&] {
        waiting = true;
        room = queue_wait_for_room(q, 2, 20000);
    });
    while (!waiting)
        SDL_Delay(1);
    SDL_Delay(50);
    std::vector<void *> taken;
    EXPECT_EQ(queue_pop_all(q, taken), 2);
    producer.join();
    EXPECT_EQ(room, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "woken by the take";
    queue_destroy(q);
}

// Two consumers and two producers at once: every element comes out exactly once. With the emptiness test
// and the removal under two locks, both consumers could take the last element, and one would unlink a
// node that is no longer there.
TEST(QueueThreads, TwoConsumersTakeEveryElementOnce)
{
    queue *q = nullptr;
    ASSERT_EQ(queue_initialise(&q), 1);
    constexpr int per_producer = 20000;
    std::vector<int> items(2 * per_producer);
    for (int i = 0; i < 2 * per_producer; ++i)
        items[i] = i;
    std::atomic<int> taken{0}, finished{0};
    std::vector<int> seen_by[2];
    // Every third turn takes all that is queued at once, as the main loop takes the server messages.
    auto consume = [&](std::vector<int> &seen) {
        std::vector<void *> all;
        for (unsigned turn = 0; taken.load() < 2 * per_producer; ++turn) {
            all.clear();
            if (turn % 3 == 2) {
                queue_pop_all(q, all);
            } else if (void *item = (turn % 3 == 0) ? queue_pop(q) : queue_pop_blocking(q)) {
                all.push_back(item);
            }
            for (void *item : all)
                seen.push_back(*static_cast<int *>(item));
            taken += static_cast<int>(all.size());
        }
        finished++;
    };
    std::thread first(consume, std::ref(seen_by[0]));
    std::thread second(consume, std::ref(seen_by[1]));
    // One producer pushes one at a time, the other in runs, as the network thread does after a read.
    std::thread producers[2];
    producers[0] = std::thread([&] {
        for (int i = 0; i < per_producer; ++i)
            queue_push_signal(q, &items[i]);
    });
    producers[1] = std::thread([&] {
        std::vector<void *> run;
        for (int i = 0; i < per_producer; ++i) {
            run.push_back(&items[per_producer + i]);
            if (run.size() == 37 || i + 1 == per_producer) {
                queue_push_many(q, run.data(), static_cast<int>(run.size()));
                SDL_LockMutex(q->mutex);
                SDL_CondSignal(q->condition);
                SDL_UnlockMutex(q->mutex);
                run.clear();
            }
        }
    });
    for (auto &producer : producers)
        producer.join();
    // Wake a consumer that waits after the other took the last element.
    while (finished.load() < 2) {
        SDL_LockMutex(q->mutex);
        SDL_CondBroadcast(q->condition);
        SDL_UnlockMutex(q->mutex);
        SDL_Delay(1);
    }
    first.join();
    second.join();
    std::vector<int> all = seen_by[0];
    all.insert(all.end(), seen_by[1].begin(), seen_by[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, items);
    EXPECT_EQ(queue_isempty(q), 1);
    // Each producer's elements come out in its own order, whichever consumer took them.
    for (const auto &seen : seen_by) {
        int last[2] = {-1, per_producer - 1};
        for (int value : seen) {
            int p = value / per_producer;
            EXPECT_GT(value, last[p]);
            last[p] = value;
        }
    }
    queue_destroy(q);
}

} // namespace
