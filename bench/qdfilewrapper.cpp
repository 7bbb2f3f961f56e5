// Data-file layer against the libraries it wraps: qd_open of compressed files against decoding the same
// bytes into a buffer of the right size, and the archive lookup against a std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <minizip/unzip.h>

#include "../tests/support/file_fixtures.h"
#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"

namespace fs = std::filesystem;

namespace {

// 4 << 20 is 4,194,304 bytes. The sample data, the output buffers and the throughput figures all
// use this size, so both sides of a comparison report the same amount of work.
constexpr size_t FILE_SIZE = size_t(4) << 20;
constexpr int ARCHIVES = 128;
constexpr int ENTRIES = 20000;

// Creates the temporary folder and points HOME and datadir into it. Everything that writes data
// files or archives must come after its constructor, and its destructor deletes the whole tree.
struct bench_folder {
    std::string path;
    bench_folder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "qd_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        // Keep the per-user folders inside the temporary folder too.
        setenv("HOME", path.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        // The trailing slash is needed because file names are appended to datadir directly.
        std::snprintf(datadir, sizeof(datadir), "%s/data/", path.c_str());
    }
    ~bench_folder() { fs::remove_all(path); }
};

// A function-local static: the folder is made on the first call and removed once, at program exit.
bench_folder &folder()
{
    static bench_folder f;
    return f;
}

// Holds the compressed bytes in memory for the direct decoders and writes the same bytes to disk
// for qd_open, so both decode identical input.
struct compressed_files {
    std::string plain, gz, xz;
    compressed_files()
    {
        plain = qd_fixtures::sample_data(FILE_SIZE);
        gz = qd_fixtures::gzip_bytes(plain);
        xz = qd_fixtures::xz_bytes(plain);
        // The name on disk carries an extra .gz, while the benchmark opens "big.gz.bin" without
        // it.
        qd_fixtures::write_bytes(std::string(datadir) + "big.gz.bin.gz", gz);
        qd_fixtures::write_bytes(std::string(datadir) + "big.xz.bin.xz", xz);
    }
};

compressed_files &files()
{
    // Must run before the static below, whose constructor writes to the datadir that the folder
    // sets up.
    folder();
    static compressed_files f;
    return f;
}

void open_whole(benchmark::State &state, const char *name)
{
    // Called before the loop so that generating and compressing the data is not timed.
    files();
    for (auto _ : state) {
        qd_file *f = qd_open(name);
        if (!f || qd_get_size(f) != static_cast<int64_t>(FILE_SIZE))
            state.SkipWithError("qd_open failed");
        benchmark::DoNotOptimize(qd_get_pointer(f));
        qd_close(f);
    }
    // Counts decompressed bytes, which makes the rate comparable with the presized decoders.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

void BM_qd_open_gz(benchmark::State &state) { open_whole(state, "big.gz.bin"); }
void BM_qd_open_xz(benchmark::State &state) { open_whole(state, "big.xz.bin"); }

void BM_zlib_presized(benchmark::State &state)
{
    const std::string &gz = files().gz;
    std::vector<uint8_t> out(FILE_SIZE);
    for (auto _ : state) {
        z_stream s{};
        // 15 selects the largest window and the added 16 makes zlib expect a gzip header and
        // trailer. Set-up and inflateEnd are inside the loop, so their cost is part of each
        // iteration.
        inflateInit2(&s, 15 + 16);
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.data()));
        s.avail_in = static_cast<uInt>(gz.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        // With Z_FINISH the whole stream is decoded in one call. Z_STREAM_END comes back only when
        // all output fitted and the trailer matched.
        if (inflate(&s, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        inflateEnd(&s);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

void BM_lzma_presized(benchmark::State &state)
{
    const std::string &xz = files().xz;
    std::vector<uint8_t> out(FILE_SIZE);
    for (auto _ : state) {
        // UINT64_MAX means no memory limit. The limit and both positions are passed by pointer, so
        // they are set afresh for each decode.
        uint64_t memlimit = UINT64_MAX;
        size_t in_pos = 0, out_pos = 0;
        // The single-call decoder reports success as LZMA_OK, not as LZMA_STREAM_END.
        if (lzma_stream_buffer_decode(&memlimit, 0, nullptr, reinterpret_cast<const uint8_t *>(xz.data()), &in_pos,
                                      xz.size(), out.data(), &out_pos, out.size()) != LZMA_OK)
            state.SkipWithError("lzma decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

// Builds the name shared by the archives, the map and the lookups: archive 3, entry 42 gives
// "textures/set003/tile_00042.dds", 30 characters, well inside the buffer.
std::string entry_name(int archive, int entry)
{
    char name[64];
    std::snprintf(name, sizeof(name), "textures/set%03d/tile_%05d.dds", archive, entry);
    return name;
}

// 128 registered archives of 20,000 stored one-byte entries each, names distinct across archives.
struct archive_table {
    std::vector<std::string> names;       // every name, in a shuffled lookup order
    std::unordered_map<std::string, int> map;
    archive_table()
    {
        folder();
        init_zip_archives();
        for (int a = 0; a < ARCHIVES; ++a) {
            std::string path = folder().path + "/zips/a" + std::to_string(a) + ".zip";
            fs::create_directories(fs::path(path).parent_path());
            zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
            for (int e = 0; e < ENTRIES; ++e) {
                zip_fileinfo info{};
                std::string name = entry_name(a, e);
                // Method 0 and level 0 store the byte uncompressed.
                zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
                zipWriteInFileInZip(zf, "x", 1);
                zipCloseFileInZip(zf);
                map.emplace(name, a);
            }
            zipClose(zf, nullptr);
            // Loaded only after zipClose, which writes the central directory that a reader needs
            // to find the entries.
            load_zip_archive(path.c_str());
        }
        // A fixed seed gives the same lookup order in every run. The first step makes x
        // 1015568748; x >> 8 modulo 128 is 89 and x >> 16 modulo 20000 is 15496, so the first name
        // is "textures/set089/tile_15496.dds".
        uint32_t x = 1;
        // The count, 65,536, must stay a power of two, because the lookup loops wrap their index
        // with a mask. Names may repeat.
        for (int i = 0; i < 1 << 16; ++i) {
            x = x * 1664525u + 1013904223u;
            names.push_back(entry_name(static_cast<int>((x >> 8) % ARCHIVES), static_cast<int>((x >> 16) % ENTRIES)));
        }
    }
};

archive_table &table()
{
    static archive_table t;
    return t;
}

void BM_zip_lookup(benchmark::State &state)
{
    archive_table &t = table();
    size_t i = 0;
    for (auto _ : state) {
        if (!qd_zip_file_exists(t.names[i].c_str()))
            state.SkipWithError("entry not found");
        // Masking with size - 1 takes index 65535 back to 0 without a division.
        i = (i + 1) & (t.names.size() - 1);
    }
}

// Each missing name is a real one plus a suffix, so it shares its full prefix with an existing
// entry. The strings are built before timing starts.
void BM_zip_lookup_miss(benchmark::State &state)
{
    archive_table &t = table();
    size_t i = 0;
    std::vector<std::string> misses;
    for (const std::string &n : t.names)
        misses.push_back(n + ".missing");
    for (auto _ : state) {
        benchmark::DoNotOptimize(qd_zip_file_exists(misses[i].c_str()));
        i = (i + 1) & (misses.size() - 1);
    }
}

void BM_unordered_map_lookup(benchmark::State &state)
{
    archive_table &t = table();
    size_t i = 0;
    for (auto _ : state) {
        auto it = t.map.find(t.names[i]);
        benchmark::DoNotOptimize(it);
        i = (i + 1) & (t.names.size() - 1);
    }
}

// One archive of 20,000 small entries: registering it against minizip's own walk over its directory, the
// way the entries used to be read.
const std::string &register_archive()
{
    static const std::string path = [] {
        folder();
        std::string p = folder().path + "/zips/register.zip";
        fs::create_directories(fs::path(p).parent_path());
        zipFile zf = zipOpen64(p.c_str(), APPEND_STATUS_CREATE);
        for (int e = 0; e < ENTRIES; ++e) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zf, entry_name(0, e).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
            zipWriteInFileInZip(zf, "x", 1);
            zipCloseFileInZip(zf);
        }
        zipClose(zf, nullptr);
        return p;
    }();
    return path;
}

void per_entry_counter(benchmark::State &state)
{
    // The rate flag multiplies by the iterations and divides by the time, and kInvert turns that
    // into time per entry: a 10 ms iteration shows as 500 ns.
    state.counters["per_entry"] =
        benchmark::Counter(ENTRIES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ZipRegister(benchmark::State &state)
{
    const std::string &path = register_archive();
    for (auto _ : state) {
        init_zip_archives();
        load_zip_archive(path.c_str());
        // Looking up the first entry inside the timed loop also counts any work left until the
        // first lookup.
        benchmark::DoNotOptimize(qd_zip_file_exists("textures/set000/tile_00000.dds"));
    }
    clear_zip_archives();
    per_entry_counter(state);
}

void BM_MinizipDirectoryWalk(benchmark::State &state)
{
    const std::string &path = register_archive();
    for (auto _ : state) {
        unzFile zf = unzOpen64(path.c_str());
        char name[256];
        unz_file_info64 info;
        // Stepping past the last entry returns a code other than UNZ_OK, which ends the walk.
        for (int err = unzGoToFirstFile(zf); err == UNZ_OK; err = unzGoToNextFile(zf)) {
            unz64_file_pos pos;
            unzGetFilePos64(zf, &pos);
            unzGetCurrentFileInfo64(zf, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
            benchmark::DoNotOptimize(name);
        }
        unzClose(zf);
    }
    per_entry_counter(state);
}

// Reading one 4 MB entry: the data-file layer against minizip alone, whose read checks the CRC-32 once.
const std::string &big_entry_archive()
{
    static const std::string path = [] {
        std::string p = folder().path + "/zips/big.zip";
        fs::create_directories(fs::path(p).parent_path());
        const std::string bytes = qd_fixtures::sample_data(FILE_SIZE);
        zipFile zf = zipOpen64(p.c_str(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zf, "big.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zf);
        zipClose(zf, nullptr);
        return p;
    }();
    return path;
}

void BM_ZipReadEntry(benchmark::State &state)
{
    const std::string &path = big_entry_archive();
    init_zip_archives();
    load_zip_archive(path.c_str());
    for (auto _ : state) {
        qd_file *f = qd_open("big.bin");
        if (!f || qd_get_size(f) != static_cast<int64_t>(FILE_SIZE))
            state.SkipWithError("qd_open failed");
        benchmark::DoNotOptimize(qd_get_pointer(f));
        qd_close(f);
    }
    clear_zip_archives();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

void BM_MinizipReadEntry(benchmark::State &state)
{
    const std::string &path = big_entry_archive();
    // Opened once outside the loop, so only locating, inflating and closing the entry are timed.
    unzFile zf = unzOpen64(path.c_str());
    std::vector<uint8_t> out(FILE_SIZE + 1);
    for (auto _ : state) {
        // The order matters, and || stops at the first failure. unzCloseCurrentFile reports a CRC
        // mismatch once the entry has been read to its end, so its result is checked too.
        if (unzLocateFile(zf, "big.bin", 1) != UNZ_OK || unzOpenCurrentFile(zf) != UNZ_OK ||
            unzReadCurrentFile(zf, out.data(), static_cast<unsigned>(FILE_SIZE)) != static_cast<int>(FILE_SIZE) ||
            unzCloseCurrentFile(zf) != UNZ_OK)
            state.SkipWithError("minizip read failed");
        benchmark::DoNotOptimize(out.data());
    }
    unzClose(zf);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

} // namespace

BENCHMARK(BM_qd_open_gz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlib_presized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_qd_open_xz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lzma_presized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinizipDirectoryWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipReadEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinizipReadEntry)->Unit(benchmark::kMillisecond);
// The lookups come after the benchmarks that initialise and clear the archive registry. Their
// table registers its archives just once, so a later clear would not be followed by another
// registration.
BENCHMARK(BM_zip_lookup);
BENCHMARK(BM_zip_lookup_miss);
BENCHMARK(BM_unordered_map_lookup);
