// Blending two RGBA8 pictures through a one-byte mask (the skin compositor's masked parts, up to 392 x 432
// pixels at scale 8): fast_blend against the plain per-pixel loop with an integer division.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "render/image.h"

namespace {

struct Pictures {
    std::vector<unsigned char> mask, under, over, out;
    explicit Pictures(size_t pixels) : mask(pixels), under(pixels * 4), over(pixels * 4), out(pixels * 4)
    {
        std::mt19937 rng(3);
        for (auto *v : {&mask, &under, &over})
            for (unsigned char &b : *v)
                b = static_cast<unsigned char>(rng());
    }
};

// The straightforward form, one pixel and one division at a time.
__attribute__((noinline)) void plain_blend(const unsigned char *mask, unsigned count, const unsigned char *under,
                                           const unsigned char *over, unsigned char *out)
{
    for (unsigned i = 0; i < count; i++) {
        const unsigned m = mask[i];
        for (unsigned c = 0; c < 4; c++)
            out[i * 4 + c] = static_cast<unsigned char>((over[i * 4 + c] * m + under[i * 4 + c] * (255 - m)) / 255);
    }
}

void BM_FastBlend(benchmark::State &state)
{
    Pictures p(size_t(state.range(0)));
    for (auto _ : state) {
        fast_blend(p.mask.data(), unsigned(p.mask.size()), p.under.data(), p.over.data(), p.out.data());
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FastBlend)->Arg(40 * 40 * 64)->Arg(49 * 54 * 64);

void BM_PlainBlend(benchmark::State &state)
{
    Pictures p(size_t(state.range(0)));
    for (auto _ : state) {
        plain_blend(p.mask.data(), unsigned(p.mask.size()), p.under.data(), p.over.data(), p.out.data());
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainBlend)->Arg(40 * 40 * 64)->Arg(49 * 54 * 64);

} // namespace
