// The server's messages about objects on the map, on the sample map: the first byte chooses the message
// (74 GET_3D_OBJ_LIST, 75 GET_3D_OBJ, 76 REMOVE_3D_OBJ, 220 MAP_SET_OBJECTS, 221 MAP_STATE_OBJECTS), the
// rest is its payload, handed over as the dispatcher hands it. Objects the input added are removed again.
// Seeds: fuzz_seeds/world_server_messages/ from the tests.
#include <cstdint>

#include "world/map.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world_fuzz.h"

namespace {

int map_objects = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::world_start("world_server_messages");
    if (!load_map("./maps/sample.qdm", nullptr))
        std::abort();
    map_objects = next_obj_3d;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const uint8_t *payload = bytes + 1;
    const int length = static_cast<int>(size - 1);
    switch (bytes[0]) {
    case 74:
        if (length >= 1)
            get_3d_objects_from_server(payload[0], payload + 1, length - 1);
        break;
    case 75:
        get_3d_objects_from_server(1, payload, length);
        break;
    case 76:
        if (length >= 2)
            remove_3d_object_from_server(payload[0] | (payload[1] << 8));
        break;
    case 220:
    case 221:
        if (length >= 2) {
            auto set = bytes[0] == 220 ? (payload[0] == 0 ? set_2d_object : set_3d_object)
                                       : (payload[0] == 0 ? state_2d_object : state_3d_object);
            set(payload[1], payload + 2, length - 2);
        }
        break;
    default:
        break;
    }
    for (int id = map_objects; id < MAX_OBJ_3D; ++id)
        destroy_3d_object(id);
    return 0;
}
