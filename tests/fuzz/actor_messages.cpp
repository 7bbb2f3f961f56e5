// A stream of actor messages against a small world (our own actor, a rider on its horse, a player-like
// actor): each message is a type byte, a length byte and that many data bytes, handed to the client's
// dispatcher as a frame; a time byte after each advances the clock, runs the frames and, every 60 ms, the command
// tick. Seeds: fuzz_seeds/actor_messages/ from the tests.
#include <cstdint>
#include <vector>

#include "../support/actor_messages.h"
#include "actor_world.h"

namespace {

const uint8_t message_types[] = {1, 2, 3, 6, 9, 47, 48, 51, 52, 53, 58, 73};

void populate()
{
    yourself = 1;
    // Our own actor, then a rider (id 2) with a horse: ADD_NEW_ACTOR as the server lays it out.
    const std::vector<uint8_t> me = {1, 0, 20, 0, 20, 0, 0, 0, 0, 0, 10, 13, 40, 0, 40, 0, 1, 'm', 'e', 0};
    const std::vector<uint8_t> rider = {2, 0, 24, 0, 20, 0, 0, 0, 90, 0, 1, 13, 40, 0, 40, 0, 2, 'r', 0, 0, 64, 200};
    qd_actor_messages::dispatch(1, me);
    qd_actor_messages::dispatch(1, rider);
}

uint32_t last_tick = 0;

void advance(uint8_t ms)
{
    cur_time += ms;
    if (last_tick + 60 < cur_time) {
        locked_list_token *token = get_locked_actors_list();
        next_command(token);
        release_locked_actors_list(token);
        move_to_next_frame();
        last_tick = cur_time;
    }
    animate_actors();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::load_actor_world("actor_messages");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 16)
        return 0;
    populate();
    size_t at = 0;
    while (at + 2 <= size) {
        const int type = message_types[bytes[at] % sizeof message_types];
        const size_t length = bytes[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        qd_actor_messages::dispatch(type, bytes + at, int(take));
        at += take;
        if (at < size)
            advance(bytes[at++]);
    }
    destroy_all_actors();
    yourself = -1;
    return 0;
}
