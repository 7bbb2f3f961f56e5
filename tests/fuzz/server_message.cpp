// The server-message dispatcher on one frame of any type and bytes: the length checks and the handlers
// read nothing beyond the frame, and no frame crashes the client. Seeds: fuzz_seeds/server_message/ from
// the dispatcher's tests (a smallest valid frame of every type, bundles among them).
#include "actor_world.h"
#include "app/multiplayer.h"
#include "options/translate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        qd_fuzz::load_actor_world("server_message");   // what the client has loaded before any server message
        return true;
    }();
    (void)ready;
    if (size > 70000)
        return 0;
    process_message_from_server(data, static_cast<int>(size));
    return 0;
}
