// Generating the water's 3D noise texture (64^3 texels, 2 channels) at start-up; the goal is under 0.5 s.
#include <benchmark/benchmark.h>

#include "render/noise.h"

static void BM_GenerateWaterNoise(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<uint8_t> texels = generate_3d_noise(64, 3, 2);
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(BM_GenerateWaterNoise)->Unit(benchmark::kMillisecond);
