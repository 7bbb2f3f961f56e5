/*
 * Checks that the random sequence is fixed by its seed, stays within fifteen bits and gives out
 * each step once, whether steps are drawn singly, taken as a block or drawn by two threads. The
 * generator's state is shared, so each test seeds it before drawing. Seeding again with the same
 * number rewinds it, which lets a plain draw supply the values expected from the other ways.
 */
#include <gtest/gtest.h>

#include "core/qdrand.h"

#include <SDL_thread.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

std::vector<int> draw(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(qd_rand());
    return out;
}

TEST(QdRand, SeedReplaysTheSequenceWithinFifteenBits)
{
    qd_srand(12345);
    std::vector<int> first = draw(1000);
    qd_srand(12345);
    EXPECT_EQ(draw(1000), first);
    qd_srand(54321);
    EXPECT_NE(draw(1000), first);

    std::set<int> seen(first.begin(), first.end());
    EXPECT_GE(*seen.begin(), 0);
    EXPECT_LE(*seen.rbegin(), QD_RAND_MAX);
    EXPECT_GT(seen.size(), 900u);   // not stuck on a few values
    bool high_bit = false, odd = false, even = false;
    for (int v : first) {
        // 0x4000 is 16384, the top of the fifteen bits, so the values must reach the upper half of
        // the range.
        high_bit |= (v & 0x4000) != 0;
        odd |= (v & 1) != 0;
        even |= (v & 1) == 0;
    }
    EXPECT_TRUE(high_bit && odd && even);
}

TEST(QdRand, KnownSequenceOfTheClassicGenerator)
{
    // The C standard's sample generator, seeded with 1.
    qd_srand(1);
    EXPECT_EQ(draw(3), (std::vector<int>{16838, 5758, 10113}));
}

TEST(QdRand, ATakenBlockIsTheStepsItSkips)
{
    for (unsigned count : {0u, 1u, 2u, 7u, 1000u, 100000u}) {
        SCOPED_TRACE(count);
        qd_srand(99);
        // For count 2 this holds five steps: the block must give the first two and the later draw
        // the last three.
        const std::vector<int> expected = draw(static_cast<int>(count) + 3);
        qd_srand(99);
        unsigned state = qd_rand_take(count);
        std::vector<int> taken;
        for (unsigned i = 0; i < count; ++i)
            taken.push_back(qd_rand_next(state));
        EXPECT_TRUE(std::equal(taken.begin(), taken.end(), expected.begin())) << "the block holds the steps in order";
        EXPECT_EQ(draw(3), std::vector<int>(expected.end() - 3, expected.end())) << "the shared sequence goes on after it";
    }
}

int draw_many(void *out)
{
    auto *values = static_cast<std::vector<int> *>(out);
    for (int i = 0; i < 5000; ++i)
        values->push_back(qd_rand());
    return 0;
}

TEST(QdRand, ThreadsShareOneSequenceWithoutRepeatingSteps)
{
    qd_srand(7);
    std::vector<int> expected = draw(10000);
    qd_srand(7);
    std::vector<int> a, b;
    SDL_Thread *ta = SDL_CreateThread(draw_many, "rand_a", &a);
    SDL_Thread *tb = SDL_CreateThread(draw_many, "rand_b", &b);
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    SDL_WaitThread(ta, nullptr);
    SDL_WaitThread(tb, nullptr);
    // How the threads interleave varies, so order is ignored. Values may repeat within 10000
    // draws, hence multisets: a lost or doubled step changes a count.
    std::multiset<int> got(a.begin(), a.end());
    got.insert(b.begin(), b.end());
    EXPECT_EQ(got, std::multiset<int>(expected.begin(), expected.end()));
}

} // namespace
