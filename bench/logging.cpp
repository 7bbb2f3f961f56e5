// Cost of a log line (formatting, time stamp, one write) and of the folding of repeated lines.
#include <benchmark/benchmark.h>

#include "core/hash.h"
#include "core/logging.h"
#include "core/md5.h"
#include "core/qdloggingwrapper.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The three log benchmarks share this directory, and nothing here deletes it afterwards.
std::string bench_log_dir()
{
    return (std::filesystem::temp_directory_path() / "qd_bench_logging").string();
}

void BM_LogDistinctLines(benchmark::State &state)
{
    quenvar_dovri::init_logging(bench_log_dir());
    // The counter changes the text on every pass, so no line equals the one before it and none can
    // be folded as a repeat.
    int n = 0;
    for (auto _ : state)
        log_info(__FILE__, __LINE__, "line number %d with some text", n++);
    quenvar_dovri::exit_logging();
}
BENCHMARK(BM_LogDistinctLines);

void BM_LogRepeatedLine(benchmark::State &state)
{
    quenvar_dovri::init_logging(bench_log_dir());
    for (auto _ : state)
        log_info(__FILE__, __LINE__, "the same line again");
    quenvar_dovri::exit_logging();
}
BENCHMARK(BM_LogRepeatedLine);

// No log level is set here, so this times a dropped line only while the level in force after
// init_logging leaves debug out.
void BM_LogFilteredDebugLine(benchmark::State &state)
{
    quenvar_dovri::init_logging(bench_log_dir());
    for (auto _ : state)
        log_debug(__FILE__, __LINE__, "never formatted %d", 1);
    quenvar_dovri::exit_logging();
}
BENCHMARK(BM_LogFilteredDebugLine);

void BM_Md5(benchmark::State &state)
{
    std::vector<unsigned char> data(static_cast<size_t>(state.range(0)), 0x5A);
    uint8_t digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        // A fresh context per pass keeps one digest from running on into the next.
        md5_context context;
        MD5Open(&context);
        MD5Digest(&context, data.data(), static_cast<uint32_t>(data.size()));
        MD5Close(&context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// MD5's padding makes 64 bytes take two blocks, doubling the work; 1,048,576 bytes take 16,385, so
// there it hardly counts.
BENCHMARK(BM_Md5)->Arg(64)->Arg(1 << 20);

void BM_MemHash(benchmark::State &state)
{
    // Built before the loop, so only the hash is timed.
    std::string name = "textures/some_texture_name_of_usual_length.dds";
    for (auto _ : state)
        benchmark::DoNotOptimize(mem_hash(name.data(), name.size()));
}
BENCHMARK(BM_MemHash);

} // namespace
