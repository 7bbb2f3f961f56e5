// Fuzzes the DDS reader over arbitrary bytes: header checks, information, and every load mode (kept
// compressed, decoded, unpacked, with base levels and strip). Seeds: fuzz_seeds/dds_reader/ from the tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/logging.h"
#include "render/dds.h"

namespace {
// Bytes per pixel of the uncompressed image formats, in their order.
constexpr uint32_t pixel_bytes[] = {2, 3, 2, 4, 3, 4, 2, 1, 1, 2};
static_assert(sizeof(pixel_bytes) / sizeof(pixel_bytes[0]) == IMAGE_FORMAT_DXT1);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        quenvar_dovri::set_log_level(quenvar_dovri::llt_error);
        return true;
    }();
    (void)quiet;
    image_data info;
    std::memset(&info, 0, sizeof(info));
    get_dds_information_bytes(data, size, "fuzz.dds", &info);
    const struct {
        int compression, unpack, strip, base;
    } modes[] = {{0, 0, 0, 0}, {7, 0, 0, 0}, {7, 1, 0, 1}, {1, 0, 1, 3}, {4, 0, 0, 20}, {2, 0, 0, -1}};
    for (const auto &m : modes) {
        image_data image;
        std::memset(&image, 0, sizeof(image));
        if (load_dds_bytes(data, size, "fuzz.dds", m.compression, m.unpack, m.strip, m.base, &image)) {
            // Every level the record names must lie inside its buffer: touch the last byte of each.
            volatile uint8_t sink = 0;
            for (uint32_t l = 0; l < image.mipmaps && l < MAX_IMAGE_LEVELS; l++) {
                if (image.sizes[l])
                    sink = sink + static_cast<const uint8_t *>(image.image)[image.offsets[l] + image.sizes[l] - 1];
                // GL reads width x height pixels of the format from each uncompressed level.
                const uint32_t w = std::max<uint32_t>(1, image.width >> l), h = std::max<uint32_t>(1, image.height >> l);
                if (image.format < IMAGE_FORMAT_DXT1 &&
                    image.sizes[l] < uint64_t(w) * h * pixel_bytes[image.format])
                    std::abort();
            }
            free_image(&image);
        }
    }
    return 0;
}
