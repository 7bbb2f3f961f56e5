// Decoding a 1024 x 1024 DXT5 file with its whole mip chain to RGBA8: our loader's block decoder beside a
// textbook decoder of the same blocks in the same program (a GL driver's decompression would add an upload
// and a read-back that neither decoder pays). Goal: ours is no slower (counter `ours_over_textbook`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>


#include "../tools/dds/dds_writer.h"
#include "render/dds.h"
#include "render/image.h"

namespace {

const std::string &dxt5_file()
{
    static const std::string file = [] {
        dds_writer::Image img;
        img.width = img.height = 1024;
        img.rgba.resize(1024 * 1024 * 4);
        std::mt19937 rng(7);
        for (uint32_t y = 0; y < 1024; y++)
            for (uint32_t x = 0; x < 1024; x++) {
                uint8_t *p = &img.rgba[(y * 1024 + x) * 4];
                p[0] = uint8_t(x / 4), p[1] = uint8_t(y / 4), p[2] = uint8_t(rng() & 0x3f), p[3] = uint8_t(x ^ y);
            }
        return dds_writer::write_dds(dds_writer::Format::DXT5, img);
    }();
    return file;
}

// ---- the textbook decoder: each block's two endpoint colours, their palette and the 2-bit indices; the
// alpha's two endpoints, their eight steps and the 3-bit indices; written pixel by pixel ----

void rgb565(uint16_t c, uint8_t *out)
{
    out[0] = uint8_t((c >> 11) * 255 / 31);
    out[1] = uint8_t(((c >> 5) & 63) * 255 / 63);
    out[2] = uint8_t((c & 31) * 255 / 31);
}

void textbook_dxt5_block(const uint8_t *block, uint8_t *out, uint32_t pitch, uint32_t w, uint32_t h)
{
    uint8_t alpha[8] = {block[0], block[1]};
    for (int i = 2; i < 8; ++i)
        alpha[i] = block[0] > block[1] ? uint8_t(((8 - i) * block[0] + (i - 1) * block[1]) / 7)
                   : i < 6            ? uint8_t(((6 - i) * block[0] + (i - 1) * block[1]) / 5)
                                      : uint8_t(i == 6 ? 0 : 255);
    uint64_t alpha_bits = 0;
    for (int i = 0; i < 6; ++i)
        alpha_bits |= uint64_t(block[2 + i]) << (8 * i);
    const uint16_t c0 = uint16_t(block[8] | block[9] << 8), c1 = uint16_t(block[10] | block[11] << 8);
    uint8_t colour[4][3];
    rgb565(c0, colour[0]);
    rgb565(c1, colour[1]);
    for (int k = 0; k < 3; ++k) {
        colour[2][k] = uint8_t((2 * colour[0][k] + colour[1][k]) / 3);
        colour[3][k] = uint8_t((colour[0][k] + 2 * colour[1][k]) / 3);
    }
    const uint32_t colour_bits = uint32_t(block[12] | block[13] << 8 | block[14] << 16 | uint32_t(block[15]) << 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t i = y * 4 + x;
            uint8_t *p = out + y * pitch + x * 4;
            const uint8_t *c = colour[(colour_bits >> (2 * i)) & 3];
            p[0] = c[0], p[1] = c[1], p[2] = c[2];
            p[3] = alpha[(alpha_bits >> (3 * i)) & 7];
        }
}

// Every level of the stored blocks into one RGBA8 buffer, as ours gives them.
void textbook_dxt5(const image_data &stored, std::vector<uint8_t> &out)
{
    size_t at = 0;
    uint32_t w = stored.width, h = stored.height;
    for (uint32_t l = 0; l < stored.mipmaps; ++l, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        const uint8_t *block = static_cast<const uint8_t *>(stored.image) + stored.offsets[l];
        uint8_t *level = out.data() + at;
        for (uint32_t by = 0; by < h; by += 4)
            for (uint32_t bx = 0; bx < w; bx += 4, block += 16)
                textbook_dxt5_block(block, level + (size_t(by) * w + bx) * 4, w * 4, std::min(4u, w - bx),
                                    std::min(4u, h - by));
        at += size_t(w) * h * 4;
    }
}

// Ours and the textbook decoder in turn, decode by decode, so that the shared machine's load falls on both
// alike. Ours reads the file and allocates its pixels each time, as a load does; the textbook one writes
// into one buffer. The counter `largest_difference` compares their first levels (ours rounds in single
// precision, the textbook one in integers).
void BM_DecodeDxt5BesideTextbook(benchmark::State &state)
{
    const std::string &file = dxt5_file();
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.data());
    image_data stored;
    std::memset(&stored, 0, sizeof(stored));
    load_dds_bytes(bytes, file.size(), "bench.dds", IMAGE_COMPRESSION_S3TC, 0, 0, 0, &stored);
    size_t total = 0;
    for (uint32_t l = 0, w = stored.width, h = stored.height; l < stored.mipmaps;
         ++l, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        total += size_t(w) * h * 4;
    std::vector<uint8_t> plain(total);
    using clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    int largest_difference = -1;
    for (auto _ : state) {
        const auto t0 = clock::now();
        image_data image;
        std::memset(&image, 0, sizeof(image));
        load_dds_bytes(bytes, file.size(), "bench.dds", 0, 0, 0, 0, &image);
        benchmark::DoNotOptimize(image.image);
        const auto t1 = clock::now();
        textbook_dxt5(stored, plain);
        benchmark::DoNotOptimize(plain.data());
        const auto t2 = clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        if (largest_difference < 0 && image.sizes[0] == 1024u * 1024u * 4u)
            for (size_t i = 0; i < 1024u * 1024u * 4u; ++i)
                largest_difference = std::max(
                    largest_difference, std::abs(int(static_cast<const uint8_t *>(image.image)[i]) - int(plain[i])));
        free_image(&image);
    }
    free_image(&stored);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["textbook_ms"] = 1000.0 * theirs / n;
    state.counters["ours_over_textbook"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["largest_difference"] = largest_difference;
}
BENCHMARK(BM_DecodeDxt5BesideTextbook)->Unit(benchmark::kMillisecond);

} // namespace
