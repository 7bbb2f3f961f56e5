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

std::atomic<uint32_t> rand_state{1};

} // namespace

int qd_rand()
{
    uint32_t old_state = rand_state.load(std::memory_order_relaxed);
    uint32_t new_state = step(old_state);
    // A lost race just retries, so two threads never receive the same step of the sequence.
    while (!rand_state.compare_exchange_weak(old_state, new_state, std::memory_order_relaxed))
        new_state = step(old_state);
    return static_cast<int>((new_state >> 16) & 0x7fff);
}

void qd_srand(unsigned seed)
{
    rand_state.store(seed, std::memory_order_relaxed);
}
