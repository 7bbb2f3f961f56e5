// A whole incoming stream of any bytes, fed in reads of changing sizes through the receive buffer's
// framing into the message queue and from there to the dispatcher, as the network thread and the main
// loop hand it on. Seeds: fuzz_seeds/server_stream/ from the dispatcher's tests.
#include "app/main_loop.h"
#include "app/multiplayer.h"
#include "core/queue.h"
#include "dispatcher_world.h"
#include "net/connection.h"
#include "options/translate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

queue_t *q = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::dispatcher_world_start("server_stream");
    if (!queue_initialise(&q))
        std::abort();
    std::atexit([] { destroy_server_message_queue(q); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 300000)
        return 0;
    const size_t step = size_t(data[0] % 32) + 1;
    const uint8_t *stream = data + 1;
    const size_t length = size - 1;
    uint8_t buffer[MAX_SERVER_FRAME];
    size_t used = 0, fed = 0;
    while (fed < length) {
        const size_t piece = std::min({step * (1 + fed % 5), length - fed, sizeof buffer - used});
        std::memcpy(buffer + used, stream + fed, piece);
        used += piece;
        fed += piece;
        const long taken = cut_server_frames(buffer, used, q);
        if (taken < 0) {
            used = 0;   // a protocol error ends the connection and its bytes
        } else {
            std::memmove(buffer, buffer + taken, used - static_cast<size_t>(taken));
            used -= static_cast<size_t>(taken);
        }
        if (used >= sizeof buffer)
            std::abort();   // a frame that fits the buffer is always cut
        handle_server_messages(q);
    }
    qd_fuzz::dispatcher_world_clean();
    return 0;
}
