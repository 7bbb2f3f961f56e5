/*
 * Keeps the bags lying on the map in a table indexed by bag id and ties each to its 3D model. A
 * single bag and a whole list both end in add_bag_model, which fills the slot; remove_bag shows
 * the effect, destroys the model and frees the slot. An obj_3d_id of -1 marks a free slot, and the
 * searches rely on it. Opening a bag by distance or by object ends in inspect_bag, which sends the
 * request over the connection.
 */
#include "world/bags.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/md5.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/qdconfig.h"
#include "sound/sound.h"
#include "world/byte_view.h"
#include "world/map_io.h"
#include "world/objects.h"
#include "world/tiles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// x and y are map cells and mean something only while the slot is used.
bag bag_list[NUM_BAGS];
// Emitted with true when a bag is put down and with false when one is removed; bags from a list
// emit nothing.
quenvar_dovri::event_signal<const bag_effect &> bag_effect_shown;

namespace {

constexpr size_t bag_entry = 5;      // x u16, y u16, bag id u8
// Caps the search of find_and_open_closest_bag, even for a larger range.
constexpr float bag_max_distance = 50.0f;
constexpr const char bag_model[] = "./3dobjects/bag1.q3d";

// Frees the slots at program start, since an id of 0 would count as used. It must stay below
// bag_list, so that the table is initialised first.
struct free_slots {
    free_slots() { remove_all_bags(); }
} const initially_free;

bool slot_used(int id) { return bag_list[id].obj_3d_id != -1; }

// Cells are half a unit wide: a position of 10.5 is cell 21. The comparison is exact, so a
// position between cells matches none.
bool own_actor_on(int x, int y)
{
    return own_tile.known && own_tile.x_pos * 2.0 == x && own_tile.y_pos * 2.0 == y;
}
void particle_sound_here(const char *file, int x, int y)
{
    if (!own_actor_on(x, y))
        return;
    const int index = get_sound_index_for_particle_file_name(file);
    if (index >= 0)
        add_sound_object(index, x, y, 0);
}

// The middle of the cell: cell 10 spans 5.0 to 5.5 and gives 5.25.
float world_of(int cell) { return 0.5f * static_cast<float>(cell) + 0.25f; }

// Step 5 of putting a bag down: its model at the cell, turned and tilted by its place.
void add_bag_model(int x, int y, int bag_id)
{
    const float z = get_tile_height(static_cast<float>(x), static_cast<float>(y));
    const float rotation = get_bag_rotation(bag_id, tile_map_size_x, tile_map_size_y, x, y);
    const float tilt = get_bag_tilt(bag_id, tile_map_size_x, tile_map_size_y, x, y);
    bag_list[bag_id].x = x;
    bag_list[bag_id].y = y;
    bag_list[bag_id].obj_3d_id =
        add_q3d(bag_model, world_of(x), world_of(y), z, tilt, 0.0f, rotation, 1, 0, 1.0f, 1.0f, 1.0f, 1);
}

void digest_of_place(int bag_id, int map_width, int map_height, int x, int y, uint8_t digest[MD5_DIGEST_SIZE])
{
    // The digest is of at most 39 characters: the text as cut to fit a 40-byte buffer.
    char text[128];
    // Each number has six decimals, so the text has at least 5 x 8 = 40 characters and is always
    // cut. For 100, 120, 3, 384 and 384 the first four take 38, leaving one digit of the height. A
    // change of format would turn every bag.
    std::snprintf(text, sizeof text, "%f%f%f%f%f", static_cast<double>(static_cast<float>(x)),
                  static_cast<double>(static_cast<float>(y)), static_cast<double>(static_cast<float>(bag_id)),
                  static_cast<double>(static_cast<float>(map_width)), static_cast<double>(static_cast<float>(map_height)));
    text[39] = '\0';
    md5_context context;
    MD5Open(&context);
    MD5Digest(&context, text, static_cast<uint32_t>(std::strlen(text)));
    MD5Close(&context, digest);
}

byte_view view_of(const uint8_t *data, int length)
{
    // Null data or a length of 0 or less gives an empty view, which the caller's first check
    // refuses.
    return byte_view{data, data != nullptr && length > 0 ? static_cast<size_t>(length) : 0};
}

} // namespace

float get_bag_rotation(int bag_id, int map_width, int map_height, int x, int y)
{
    uint8_t d[MD5_DIGEST_SIZE];
    digest_of_place(bag_id, map_width, map_height, x, y, d);
    // Five sines of digest bytes, taken as radians, sum to within -5 to 5, so the angle stays
    // within 180 degrees either way.
    return 36.0f * static_cast<float>(std::sin(static_cast<double>(d[2])) + std::sin(static_cast<double>(d[3])) + std::sin(static_cast<double>(d[4])) +
                                      std::sin(static_cast<double>(d[5])) + std::sin(static_cast<double>(d[6])));
}

float get_bag_tilt(int bag_id, int map_width, int map_height, int x, int y)
{
    uint8_t d[MD5_DIGEST_SIZE];
    digest_of_place(bag_id, map_width, map_height, x, y, d);
    // The same sum with cosines of bytes 3 to 7 keeps the tilt within 30 degrees either way.
    return 6.0f * static_cast<float>(std::cos(static_cast<double>(d[3])) + std::cos(static_cast<double>(d[4])) + std::cos(static_cast<double>(d[5])) +
                                     std::cos(static_cast<double>(d[6])) + std::cos(static_cast<double>(d[7])));
}

void put_bag_on_ground(int bag_x, int bag_y, int bag_id)
{
    if (bag_id < 0 || bag_id >= NUM_BAGS)
        return;
    if (!get_tile_valid(bag_x, bag_y)) {
        log_warning(__FILE__, __LINE__, "A bag was placed OUTSIDE the map!\n");
        return;
    }
    const float z = get_tile_height(static_cast<float>(bag_x), static_cast<float>(bag_y));
    bag_effect_shown.emit({true, bag_x, bag_y, z, nullptr});
    particle_sound_here(bag_in_particles, bag_x, bag_y);
    // A bag id the server gives again replaces the old bag, whose model would otherwise stay for good.
    if (slot_used(bag_id))
        destroy_3d_object(bag_list[bag_id].obj_3d_id);
    add_bag_model(bag_x, bag_y, bag_id);
}

void add_bags_from_list(const uint8_t *data, int length)
{
    const byte_view m = view_of(data, length);
    if (!m.has(0, 1))
        return;
    const int count = m.u8(0);
    if (count == 0 || count > NUM_BAGS)
        return;
    // The whole list is checked before any entry is read: 3 bags need 1 + 3 x 5 = 16 bytes.
    if (!m.has_records(1, count, bag_entry)) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged GET_BAGS_LIST packet received.\n");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const size_t at = 1 + static_cast<size_t>(i) * bag_entry;
        const int x = m.u16(at), y = m.u16(at + 2), id = m.u8(at + 4);
        // A bad id or cell skips just its entry, whereas a slot in use, tested below, ends the
        // list and keeps the bags already added.
        if (id >= NUM_BAGS)
            continue;
        if (!get_tile_valid(x, y)) {
            log_warning(__FILE__, __LINE__, "A bag was located OUTSIDE the map!\n");
            continue;
        }
        log_debug_verbose(__FILE__, __LINE__, "bag <%i> (%f,%f) rot %f tilt %f\n", id, static_cast<double>(world_of(x)),
                          static_cast<double>(world_of(y)),
                          static_cast<double>(get_bag_rotation(id, tile_map_size_x, tile_map_size_y, x, y)),
                          static_cast<double>(get_bag_tilt(id, tile_map_size_x, tile_map_size_y, x, y)));
        if (slot_used(id)) {
            log_error(__FILE__, __LINE__, "Oops, trying to add an existing bag! id=%d\n", id);
            return;
        }
        add_bag_model(x, y, id);
    }
}

void remove_bag(int bag_id)
{
    if (bag_id < 0 || bag_id >= NUM_BAGS)
        return;
    if (!slot_used(bag_id)) {
        log_error(__FILE__, __LINE__, "Oops, double-removal of bag!\n");
        return;
    }
    const bag &b = bag_list[bag_id];
    const object3d *model = b.obj_3d_id >= 0 && b.obj_3d_id < MAX_OBJ_3D ? objects_list[b.obj_3d_id] : nullptr;
    // The effect gets a pointer to the model, so it must be emitted before the model is destroyed.
    bag_effect_shown.emit({false, b.x, b.y, 0.0f, model});
    particle_sound_here(bag_out_particles, b.x, b.y);
    if (b.obj_3d_id >= 0)
        destroy_3d_object(b.obj_3d_id);
    bag_list[bag_id].obj_3d_id = -1;
}

void remove_all_bags()
{
    // Only the slots are freed. The models aren't destroyed here, so the caller has to see to
    // them.
    for (bag &b : bag_list)
        b.obj_3d_id = -1;
}

int find_and_open_closest_bag(int tile_x, int tile_y, float range)
{
    int nearest = -1;
    float best = bag_max_distance;
    for (int i = 0; i < NUM_BAGS; ++i) {
        if (!slot_used(i))
            continue;
        const float d = std::hypot(static_cast<float>(bag_list[i].x - tile_x), static_cast<float>(bag_list[i].y - tile_y));
        // Both limits are strict: with a range of 3 a bag exactly 3 cells away isn't opened. Of
        // equally near bags the lowest id wins.
        if (d < best && d < range) {
            best = d;
            nearest = i;
        }
    }
    if (nearest < 0)
        return 0;
    inspect_bag(nearest);
    return 1;
}

void open_bag(int object_id)
{
    // Free slots hold -1, so a negative id would match one of them.
    if (object_id < 0)
        return;
    for (int i = 0; i < NUM_BAGS; ++i)
        if (bag_list[i].obj_3d_id == object_id) {
            inspect_bag(i);
            return;
        }
}

int bag_at_cell(int x, int y)
{
    for (int i = 0; i < NUM_BAGS; ++i)
        if (slot_used(i) && bag_list[i].x == x && bag_list[i].y == y)
            return i;
    return -1;
}

void inspect_bag(int bag_id)
{
    // The id travels as one byte, so it must be below 256.
    const uint8_t message[] = {client_msg::INSPECT_BAG, static_cast<uint8_t>(bag_id)};
    my_tcp_send(message, static_cast<int>(sizeof message));
}
