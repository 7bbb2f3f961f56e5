#include "core/qdrand.h"

#include <atomic>
#include <cstdint>

namespace {

// The linear congruential step of the C standard's sample generator: small state, well known,
// and its 15-bit output matches the range every caller was written for.
constexpr uint32_t step(uint32_t state)
{
    return state * 1103515245u + 12345u;
}

// `count` steps at once: the step is x -> a x + c, and its powers are composed by squaring.
constexpr uint32_t steps(uint32_t state, uint32_t count)
{
    uint32_t mul = 1103515245u, add = 12345u, total_mul = 1u, total_add = 0u;
    for (; count != 0; count >>= 1) {
        if ((count & 1u) != 0) {
            total_mul *= mul;
            total_add = total_add * mul + add;
        }
        add *= mul + 1u;
        mul *= mul;
    }
    return total_mul * state + total_add;
}
static_assert(steps(1u, 3u) == step(step(step(1u))));

int value_of(uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7fff);
}

std::atomic<uint32_t> rand_state{1};

} // namespace

int qd_rand()
{
    uint32_t old_state = rand_state.load(std::memory_order_relaxed);
    uint32_t new_state = step(old_state);
    // A lost race just retries, so two threads never receive the same step of the sequence.
    while (!rand_state.compare_exchange_weak(old_state, new_state, std::memory_order_relaxed))
        new_state = step(old_state);
    return value_of(new_state);
}

unsigned qd_rand_take(unsigned count)
{
    uint32_t old_state = rand_state.load(std::memory_order_relaxed);
    while (!rand_state.compare_exchange_weak(old_state, steps(old_state, count), std::memory_order_relaxed)) {
    }
    return old_state;
}

int qd_rand_next(unsigned &state)
{
    state = step(state);
    return value_of(state);
}

void qd_srand(unsigned seed)
{
    rand_state.store(seed, std::memory_order_relaxed);
}
