// The local server's frame reader on any client stream, fed in reads of changing sizes: every frame it
// hands out is whole, and nothing is lost or made up. Seeds: fuzz_seeds/local_server_frames/ from the tests.
#include "local_server/frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 300000)
        return 0;
    // The first byte picks the read sizes, as the network hands the server its bytes in pieces.
    const size_t step = size_t(data[0] % 16) + 1;
    const uint8_t *stream = data + 1;
    const size_t length = size - 1;

    local_server::frame_reader reader;
    local_server::frame f;
    size_t fed = 0, taken = 0;
    bool broken = false;
    while (fed < length) {
        size_t piece = std::min(step * (1 + fed % 7), length - fed);
        reader.feed(stream + fed, piece);
        fed += piece;
        for (;;) {
            local_server::frame_reader::status got = reader.next(f);
            if (got == local_server::frame_reader::status::need_more)
                break;
            if (got == local_server::frame_reader::status::malformed) {
                broken = true;
                break;
            }
            if (broken || f.data.size() > local_server::MAX_FRAME_DATA)
                std::abort();
            // The frame is the bytes of the stream where it stood.
            const uint8_t *at = stream + taken;
            if (at[0] != f.type || size_t(at[1] | (at[2] << 8)) != f.data.size() + 1)
                std::abort();
            for (size_t i = 0; i < f.data.size(); ++i)
                if (at[3 + i] != f.data[i])
                    std::abort();
            taken += f.data.size() + 3;
        }
        if (broken)
            break;
        if (taken + reader.buffered() != fed)
            std::abort();
    }
    return 0;
}
