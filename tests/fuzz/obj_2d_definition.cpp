// Parses arbitrary bytes as a ".2d0" definition. Seeds: fuzz_seeds/obj_2d_definition/ from the tests.
#include <cstdint>

#include "world/objects_2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 16)
        return 0;
    obj_2d_def def{};
    char texture[128];
    parse_2d0_definition(reinterpret_cast<const char *>(bytes), size, &def, texture, sizeof(texture));
    return 0;
}
