// The server-message dispatcher on one frame of any type and bytes: the length checks and the handlers
// read nothing beyond the frame, and no frame crashes the client. Seeds: fuzz_seeds/server_message/ from
// the dispatcher's tests (a smallest valid frame of every type, bundles among them).
#include "app/multiplayer.h"
#include "dispatcher_world.h"
#include "options/translate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::dispatcher_world_start("server_message");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 70000)
        return 0;
    process_message_from_server(data, static_cast<int>(size));
    qd_fuzz::dispatcher_world_clean();
    return 0;
}
