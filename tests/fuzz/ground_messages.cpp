// The server's messages about what lies on the ground, on the sample map: the first byte is the message
// type (23 HERE_YOUR_GROUND_ITEMS, 24 GET_NEW_GROUND_ITEM, 25 REMOVE_ITEM_FROM_GROUND, 26 CLOSE_BAG,
// 27 GET_NEW_BAG, 28 GET_BAGS_LIST, 29 REMOVE_BAG, 80 REMOVE_MINE, 81 GET_NEW_MINE, 82 GET_MINES_LIST,
// 90 SEND_MAP_MARKER, 91 REMOVE_MAP_MARKER), the rest its payload, handed to the world's handlers as the
// dispatcher hands it. The bags, mines, markers and the Bag window an input made go again after it. Seeds:
// fuzz_seeds/ground_messages/ from the tests.
#include <cstdint>

#include "core/hash.h"
#include "dispatcher_world.h"
#include "ui/qdwindows.h"
#include "items/bag_window.h"
#include "world/bags.h"
#include "world/map.h"
#include "world/marks.h"
#include "world/mines.h"
#include "world/objects.h"

namespace {

int map_objects = 0;

uint16_t u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::dispatcher_world_start("ground_messages");
    if (!load_map("./maps/sample.qdm", nullptr))
        std::abort();
    map_objects = next_obj_3d;
    load_mines_config();
    std::atexit([] {
        destroy_hash_table(server_marks);
        server_marks = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const uint8_t *payload = bytes + 1;
    const int length = static_cast<int>(size - 1);
    switch (bytes[0]) {
    case 23: get_bags_items_list(payload, length); break;
    case 24: get_bag_item(payload, length); break;
    case 25:
        if (length >= 1)
            remove_item_from_ground(payload[0]);
        break;
    case 26: server_close_bag(); break;
    case 27:
        if (length >= 5)
            put_bag_on_ground(u16(payload), u16(payload + 2), payload[4]);
        break;
    case 28: add_bags_from_list(payload, length); break;
    case 29:
        if (length >= 1)
            remove_bag(payload[0]);
        break;
    case 80:
        if (length >= 1)
            remove_mine(payload[0]);
        break;
    case 81:
        if (length >= 6)
            put_mine_on_ground(u16(payload), u16(payload + 2), payload[5], payload[4]);
        break;
    case 82: add_mines_from_list(payload, length); break;
    case 90: server_marker_message(payload, length); break;
    case 91: remove_server_marker_message(payload, length); break;
    default: break;
    }
    for (int id = map_objects; id < MAX_OBJ_3D; ++id)
        destroy_3d_object(id);
    remove_all_bags();
    remove_all_mines();
    server_close_bag();
    if (ground_items_win >= 0) {   // the Bag window an input opened
        destroy_window(ground_items_win);
        ground_items_win = -1;
        set_id_MW(2, -1);
    }
    init_server_markers();
    return 0;
}
