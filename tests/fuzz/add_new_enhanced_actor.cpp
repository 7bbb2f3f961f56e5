// ADD_NEW_ENHANCED_ACTOR's data in a frame for the client's dispatcher, which hands it (at least 30 bytes)
// to add_enhanced_actor_from_server, with the sample actor types loaded, then a wear and a take-off of every
// body part. Seeds: fuzz_seeds/add_new_enhanced_actor/ from the tests.
#include <cstdint>

#include "../support/actor_messages.h"
#include "actor_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::load_actor_world("add_new_enhanced_actor");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 8189)
        return 0;
    qd_actor_messages::dispatch(51, bytes, int(size));
    if (size >= 2) {
        for (uint8_t part = 0; part < 9; ++part) {
            const uint8_t row = size > 12 + part ? bytes[12 + part] : part;
            qd_actor_messages::dispatch(52, {bytes[0], bytes[1], part, row});
            qd_actor_messages::dispatch(53, {bytes[0], bytes[1], uint8_t(part + 1)});
        }
        move_to_next_frame();
    }
    destroy_all_actors();
    return 0;
}
