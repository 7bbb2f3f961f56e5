// ADD_NEW_ACTOR's data in a frame for the client's dispatcher, which hands it (at least 15 bytes) to
// add_actor_from_server, with the sample actor types loaded. Seeds: fuzz_seeds/add_new_actor/ from the tests.
#include <cstdint>

#include "../support/actor_messages.h"
#include "actor_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::load_actor_world("add_new_actor");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 8189)   // the data of one received frame
        return 0;
    qd_actor_messages::dispatch(1, bytes, int(size));
    destroy_all_actors();
    return 0;
}
