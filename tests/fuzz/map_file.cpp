// Loads arbitrary bytes as a map file from memory, with the sample data's models and 2D objects in the
// data folder, and frees the map again. Seeds: fuzz_seeds/map_file/ from the tests.
#include <cstdint>

#include "core/loop_state.h"
#include "world/map.h"
#include "world_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::world_start("map_file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 20)
        return 0;
    load_map_from_memory("./maps/fuzz.qdm", bytes, size, nullptr);
    destroy_map();
    exit_now = 0;
    return 0;
}
