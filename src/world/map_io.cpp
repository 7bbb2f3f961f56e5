/*
 * Turns the bytes of a map file into the loaded world. load_map opens the file and
 * load_map_from_memory checks the header and every section before read_map fills the tile and
 * height globals and adds objects, terrain, lights and particles. Cells get their clusters either
 * from the file or from an occupancy grid that the object loaders fill as they go; an empty grid
 * means the file supplied them. Bounding boxes are gathered in main_bbox_tree_items during the
 * load and become the tree at its end. A refused file leaves the tile and height maps as they
 * were.
 */
#include "world/map_io.h"

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/cluster.h"
#include "render/lights.h"
#include "world/byte_view.h"
#include "world/map.h"
#include "world/model_matrix.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::vector<uint8_t> tile_map;
float ambient_r = 0.0f, ambient_g = 0.0f, ambient_b = 0.0f;
quenvar_dovri::event_signal<const char *, float, float, float> map_particle_found;
char map_file_name[256] = {};
// How far the boxes of the map's edge tiles reach outward, in world units; register_terrain reads
// it at each load.
float water_tiles_extension = 200.0f;

namespace {

constexpr uint32_t build_list_capacity = 1024;
constexpr int cells_per_tile = 6;
constexpr float tile_size = 3.0f;
constexpr float water_height = -0.25f;
constexpr float light_reach_per_tile = 60.0f;   // lights are accepted this far per tile of the map
constexpr float light_height_limit = 1000.0f;

// The 2D objects' running lift: overlapping decals of one map get slightly different heights. It is
// kept from one load to the next.
constexpr float lift_step = 1.0f / 32768.0f;
constexpr float lift_limit = 0.009969482f;
float object_2d_lift = lift_step;

// The header's values in memory, not its layout in the file: read_header picks each from its own
// offset, so the padding after dungeon does no harm.
struct map_header {
    int32_t width, height, tile_offset, height_offset;
    int32_t obj3d_size, obj3d_count, obj3d_offset;
    int32_t obj2d_size, obj2d_count, obj2d_offset;
    int32_t light_size, light_count, light_offset;
    uint8_t dungeon;
    float ambient[3];
    int32_t particle_size, particle_count, particle_offset, cluster_offset;
};

// The values must stand in the order of map_header's members. The 4-byte fields run from 4 to 52,
// dungeon is the single byte at 56, and the floats begin at 60. The caller must have made sure
// that the whole header is there.
map_header read_header(const byte_view &f)
{
    return {f.i32(4),  f.i32(8),  f.i32(12), f.i32(16), f.i32(20), f.i32(24), f.i32(28),
            f.i32(32), f.i32(36), f.i32(40), f.i32(44), f.i32(48), f.i32(52), f.u8(56),
            {f.f32(60), f.f32(64), f.f32(68)},          f.i32(72), f.i32(76), f.i32(80), f.i32(84)};
}

void report(map_progress_func progress, const char *text, float increment)
{
    if (progress != nullptr)
        progress(text, increment);
}

int64_t cell_count(const map_header &h)
{
    // 36 cells per tile, one height byte each: 256 x 256 tiles need 2359296 bytes.
    return int64_t{h.width} * h.height * cells_per_tile * cells_per_tile;
}

// The format must take the name as its one argument. Besides logging, a refusal sets exit_now; the
// false lets a check log and fail in one return.
bool refuse(const char *format, const char *name)
{
    log_error(__FILE__, __LINE__, format, name);
    exit_now = 1;
    return false;
}

bool refuse_invalid(const char *name, const char *why)
{
    log_error(__FILE__, __LINE__, "Map '%s': %s.", name, why);
    return refuse(invalid_map, name);
}

// The file's own counts, sizes and offsets are checked against the file before anything is read.
bool check_sections(const byte_view &f, const map_header &h, const char *name)
{
    // Comes first, as the cell counts below are built from these sizes, and register_terrain's ids
    // need a width of at most 4096.
    if (h.width <= 0 || h.height <= 0 || h.width > MAP_MAX_TILES_PER_SIDE || h.height > MAP_MAX_TILES_PER_SIDE)
        return refuse_invalid(name, "its size is outside 1 to 4096 tiles");
    if (h.obj3d_count < 0 || h.obj2d_count < 0 || h.light_count < 0 || h.particle_count < 0)
        return refuse_invalid(name, "a record count is negative");
    const int64_t tiles = int64_t{h.width} * h.height;
    // The offsets come straight from the file; has() also turns down negative ones.
    if (!f.has(h.tile_offset, tiles) || !f.has(h.height_offset, cell_count(h)))
        return refuse_invalid(name, "its tile or height map lies outside the file");
    // A section with no records passes whatever its offset, since has_records accepts a count of 0
    // before looking at it.
    if (!f.has_records(h.obj3d_offset, h.obj3d_count, MAP_OBJECT3D_RECORD_SIZE) ||
        !f.has_records(h.obj2d_offset, h.obj2d_count, MAP_OBJECT2D_RECORD_SIZE) ||
        !f.has_records(h.light_offset, h.light_count, MAP_LIGHT_RECORD_SIZE) ||
        !f.has_records(h.particle_offset, h.particle_count, MAP_PARTICLE_RECORD_SIZE))
        return refuse_invalid(name, "a record section lies outside the file");
    // Lights are missing from this table because their records hold only numbers, no name.
    struct {
        int32_t offset, count, size;
    } const named[] = {{h.obj3d_offset, h.obj3d_count, MAP_OBJECT3D_RECORD_SIZE},
                       {h.obj2d_offset, h.obj2d_count, MAP_OBJECT2D_RECORD_SIZE},
                       {h.particle_offset, h.particle_count, MAP_PARTICLE_RECORD_SIZE}};
    for (const auto &section : named)
        for (int32_t i = 0; i < section.count; ++i) {
            const size_t at = static_cast<size_t>(section.offset) + static_cast<size_t>(i) * static_cast<size_t>(section.size);
            // A placeholder's name is never read.
            if (section.size == MAP_OBJECT3D_RECORD_SIZE && f.u8(at + 105) == MAP_BLENDED_PLACEHOLDER)
                continue;
            // The loaders later hand these names on as plain C strings, so a name without a zero
            // would be read on into the fields behind it.
            if (f.text_length(at, MAP_NAME_SIZE) < 0)
                return refuse_invalid(name, "a record's file name is not ended within its 80 bytes");
        }
    return true;
}

bool check_map(const byte_view &f, const char *name, map_header &h)
{
    log_debug(__FILE__, __LINE__, "Checking map '%s' file signature.", name);
    // The length is tested before the signature, so the comparison and read_header stay inside the
    // bytes.
    if (!f.has(0, MAP_FILE_HEADER_SIZE) || std::memcmp(f.data, "qdmf", 4) != 0)
        return refuse(invalid_map, name);
    h = read_header(f);
    log_debug(__FILE__, __LINE__, "Checking map '%s' sizes.", name);
    // The record sizes in the file must equal the ones the loaders step by. The particle size
    // counts only when there are particles.
    if (h.obj3d_size != MAP_OBJECT3D_RECORD_SIZE || h.obj2d_size != MAP_OBJECT2D_RECORD_SIZE ||
        h.light_size != MAP_LIGHT_RECORD_SIZE || (h.particle_count > 0 && h.particle_size != MAP_PARTICLE_RECORD_SIZE))
        return refuse("Invalid object size on map %s", name);
    return check_sections(f, h, name);
}

// The cells from (trunc 2·min) up to, not including, (trunc 2·max) + 1, cut to the grid.
void mark_footprint(std::vector<uint8_t> &grid, const map_header &h, float min_x, float min_y, float max_x, float max_y)
{
    const int64_t w = int64_t{h.width} * cells_per_tile, hh = int64_t{h.height} * cells_per_tile;
    // World units become half-unit cells. Comparing as floats before the cast keeps huge values
    // from overflowing the integer: anything past the grid gives the limit itself.
    auto cell = [](float world, int64_t limit) -> int64_t {
        const float c = 2.0f * world;
        if (c <= 0.0f)
            return 0;
        return c >= static_cast<float>(limit) ? limit : static_cast<int64_t>(c);
    };
    // A box wholly below 0 must leave here, or the clamping would mark row or column 0 for it. A
    // NaN passes neither comparison in the helper and would reach the cast.
    if (std::isnan(min_x) || std::isnan(min_y) || std::isnan(max_x) || std::isnan(max_y) || max_x < 0 || max_y < 0)
        return;
    // An x range of 1.2 to 2.9 gives 2 and 5 + 1 = 6, so cells 2 to 5 are marked. A box beyond the
    // far edge gets the limit at both ends and marks nothing.
    const int64_t x0 = cell(min_x, w), y0 = cell(min_y, hh);
    const int64_t x1 = std::min(cell(max_x, w) + 1, w), y1 = std::min(cell(max_y, hh) + 1, hh);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x)
            grid[static_cast<size_t>(y * w + x)] = 1;
}

void mark_3d_footprint(std::vector<uint8_t> &grid, const map_header &h, int id)
{
    // add_q3d's result comes here untested, so an id outside the list counts as no object.
    const object3d *object = id >= 0 && id < MAX_OBJ_3D ? objects_list[id] : nullptr;
    if (object == nullptr || object->q3d_data == nullptr)
        return;
    // Each material's box is turned and marked by itself, so the space between separate parts of a
    // model can stay free.
    for (const q3d_material &m : object->q3d_data->materials) {
        const float lo[3] = {m.min_x, m.min_y, m.min_z}, hi[3] = {m.max_x, m.max_y, m.max_z};
        float out_lo[3], out_hi[3];
        world_matrix::transform_box(object->matrix, lo, hi, out_lo, out_hi);
        mark_footprint(grid, h, out_lo[0], out_lo[1], out_hi[0], out_hi[1]);
    }
}

void load_clusters(const byte_view &f, const map_header &h, std::vector<uint8_t> &occupancy)
{
    const int64_t cells = cell_count(h);
    // Stored clusters are used when all their 2-byte cells lie inside the file. Returning here
    // leaves occupancy empty, which tells the object loaders and read_map that nothing has to be
    // computed.
    if (h.cluster_offset > 0 && f.has(h.cluster_offset, cells * 2)) {
        std::vector<uint16_t> grid(static_cast<size_t>(cells));
        for (size_t i = 0; i < grid.size(); ++i)
            grid[i] = f.u16(static_cast<size_t>(h.cluster_offset) + 2 * i);
        set_clusters(grid.data(), tile_map_size_x, tile_map_size_y, grid.size());
        return;
    }
    log_debug(__FILE__, __LINE__, "Map '%s' has clusters: %d.", map_file_name, 0);
    // Otherwise the grid starts at 0, and ground, water and raised cells are marked here; the
    // objects add their footprints later.
    occupancy.assign(static_cast<size_t>(cells), 0);
    const int w = h.width * cells_per_tile;
    for (int ty = 0; ty < h.height; ++ty)
        for (int tx = 0; tx < h.width; ++tx) {
            if (tile_map[static_cast<size_t>(ty) * static_cast<size_t>(h.width) + static_cast<size_t>(tx)] == 255)
                continue;
            // Tile (2, 1) covers columns 12 to 17 of rows 6 to 11.
            for (int y = ty * cells_per_tile; y < (ty + 1) * cells_per_tile; ++y)
                std::fill_n(occupancy.begin() + static_cast<std::ptrdiff_t>(y) * w + tx * cells_per_tile, cells_per_tile, 1);
        }
    // A cell with a height counts as occupied even where its tile is 255.
    for (size_t i = 0; i < occupancy.size(); ++i)
        if (height_map[i] != 0)
            occupancy[i] = 1;
}

void load_3d_objects(const byte_view &f, const map_header &h, std::vector<uint8_t> &occupancy)
{
    enter_debug_mark(__FILE__, __LINE__, "load 3d objects");
    log_debug(__FILE__, __LINE__, "Loading %d 3d objects.", h.obj3d_count);
    for (int32_t i = 0; i < h.obj3d_count; ++i) {
        const size_t at = static_cast<size_t>(h.obj3d_offset) + static_cast<size_t>(i) * MAP_OBJECT3D_RECORD_SIZE;
        const uint8_t blended = f.u8(at + 105);
        // Placeholders are only counted. They are skipped before the name is touched, because
        // check_sections did not test that its zero is there.
        if (blended == MAP_BLENDED_PLACEHOLDER) {
            inc_objects_list_placeholders();
            continue;
        }
        const float x = f.f32(at + 80), y = f.f32(at + 84), z = f.f32(at + 88);
        const float rx = f.f32(at + 92), ry = f.f32(at + 96), rz = f.f32(at + 100);
        const uint8_t self_lit = f.u8(at + 104);
        const float r = f.f32(at + 108), g = f.f32(at + 112), b = f.f32(at + 116);
        log_debug(__FILE__, __LINE__,
                  "Adding 3d object (%d) '%s' at <%f, %f, %f> with rotation <%f, %f, %f>, left lit %d, blended %d and "
                  "color <%f, %f, %f>.",
                  i, f.text(at), x, y, z, rx, ry, rz, self_lit, blended, r, g, b);
        // Only a blended byte of exactly 1 is passed on as 1. The object must be added before it
        // is marked, since the footprint comes from its finished matrix.
        const int id = add_q3d(f.text(at), x, y, z, rx, ry, rz, self_lit, blended == 1 ? 1 : 0, r, g, b, 0);
        if (!occupancy.empty())
            mark_3d_footprint(occupancy, h, id);
    }
    leave_debug_mark(__FILE__, __LINE__, "load 3d objects");
}

void load_2d_objects(const byte_view &f, const map_header &h, std::vector<uint8_t> &occupancy)
{
    enter_debug_mark(__FILE__, __LINE__, "load 2d objects");
    log_debug(__FILE__, __LINE__, "Loading %d 2d objects.", h.obj2d_count);
    for (int32_t i = 0; i < h.obj2d_count; ++i) {
        const size_t at = static_cast<size_t>(h.obj2d_offset) + static_cast<size_t>(i) * MAP_OBJECT2D_RECORD_SIZE;
        const float x = f.f32(at + 80), y = f.f32(at + 84), z = f.f32(at + 88) + object_2d_lift;
        // The lift climbs by 1/32768 per object and starts over after reaching 327 steps, the
        // first multiple above the limit. So 327 decals in a row differ in height, and the next
        // one shares the first one's lift.
        object_2d_lift = object_2d_lift >= lift_limit ? lift_step : object_2d_lift + lift_step;
        const float rx = f.f32(at + 92), ry = f.f32(at + 96), rz = f.f32(at + 100);
        log_debug(__FILE__, __LINE__, "Adding 2d object (%d) '%s' at <%f, %f, %f> with rotation <%f, %f, %f>.", i,
                  f.text(at), x, y, z, rx, ry, rz);
        const int id = add_2d_obj(i, f.text(at), x, y, z, rx, ry, rz, 0);
        aabbox box;
        if (!occupancy.empty() && id >= 0 && get_2d_bbox(id, &box))
            mark_footprint(occupancy, h, box.bbox_min[0], box.bbox_min[1], box.bbox_max[0], box.bbox_max[1]);
    }
    leave_debug_mark(__FILE__, __LINE__, "load 2d objects");
}

// Needed only for computed clusters: compute_clusters waits for all footprints, so the objects
// were added before any cluster was known. Clusters from the file are set before the first object.
void assign_object_clusters()
{
    for (object3d *object : objects_list)
        if (object != nullptr)
            object->cluster = get_cluster(world_matrix::cell_of(object->x_pos), world_matrix::cell_of(object->y_pos));
    for (obj_2d *object : obj_2d_list)
        if (object != nullptr)
            object->cluster = get_cluster(world_matrix::cell_of(object->x_pos), world_matrix::cell_of(object->y_pos));
}

void register_terrain(const map_header &h)
{
    for (int ty = 0; ty < h.height; ++ty)
        for (int tx = 0; tx < h.width; ++tx) {
            // A tile takes the cluster of its first cell: tile (2, 1) asks for cell (12, 6).
            current_cluster = static_cast<int16_t>(get_cluster(tx * cells_per_tile, ty * cells_per_tile));
            const uint8_t byte = tile_map[static_cast<size_t>(ty) * static_cast<size_t>(h.width) + static_cast<size_t>(tx)];
            if (byte == 255)
                continue;
            // Tile (2, 1) spans x 6 to 9 and y 3 to 6, flat at height 0.
            aabbox box{{tx * tile_size, ty * tile_size, 0.0f}, {(tx + 1) * tile_size, (ty + 1) * tile_size, 0.0f}};
            // Edge tiles stretch outward, on land as well as water. With an extension of 200, a
            // tile in column 0 runs from x -200 to 3.
            if (tx == 0)
                box.bbox_min[0] -= water_tiles_extension;
            else if (tx == h.width - 1)
                box.bbox_max[0] += water_tiles_extension;
            if (ty == 0)
                box.bbox_min[1] -= water_tiles_extension;
            else if (ty == h.height - 1)
                box.bbox_max[1] += water_tiles_extension;
            // tx stays below 4096, the widest map that check_sections accepts, so no two tiles
            // share an id: tile (2, 1) gets 4096 + 2 = 4098.
            const uint32_t id = static_cast<uint32_t>(ty) * 4096u + static_cast<uint32_t>(tx);
            // The same split as is_water in map.cpp, with 255 already skipped above; water lies
            // slightly below the ground at -0.25.
            if (byte == 0 || byte >= 231) {
                box.bbox_min[2] = box.bbox_max[2] = water_height;
                add_water_to_list(main_bbox_tree_items, id, box, byte, byte == 0 || byte == 231 || byte == 232 ? 1 : 0);
            } else {
                add_terrain_to_list(main_bbox_tree_items, id, box, byte);
            }
        }
}

void load_lights(const byte_view &f, const map_header &h)
{
    enter_debug_mark(__FILE__, __LINE__, "load lights");
    log_debug(__FILE__, __LINE__, "Loading %d lights.", h.light_count);
    // A tile is 3 units wide, so lights may stand up to 20 times the map's width away: 15360 for
    // 256 tiles, which themselves end at 768.
    const float max_x = light_reach_per_tile * static_cast<float>(h.width);
    const float max_y = light_reach_per_tile * static_cast<float>(h.height);
    auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };   // a NaN is not
    for (int32_t i = 0; i < h.light_count; ++i) {
        const size_t at = static_cast<size_t>(h.light_offset) + static_cast<size_t>(i) * MAP_LIGHT_RECORD_SIZE;
        const float x = f.f32(at), y = f.f32(at + 4), z = f.f32(at + 8);
        const float r = f.f32(at + 12), g = f.f32(at + 16), b = f.f32(at + 20);
        // A light with a value out of range is logged and left out, and the load goes on with the
        // next one.
        if (!within(x, 0.0f, max_x) || !within(y, 0.0f, max_y) || !within(z, -light_height_limit, light_height_limit) ||
            !within(r, -1.0f, 1000.0f) || !within(g, -1.0f, 1000.0f) || !within(b, -1.0f, 1000.0f)) {
            log_error(__FILE__, __LINE__,
                      "Bad light (number %d) when loading '%s'; co-ords [%f %f %f] colour [%f %f %f]", i, map_file_name,
                      x, y, z, r, g, b);
            continue;
        }
        log_debug(__FILE__, __LINE__, "Adding light(%d) at <%f, %f, %f> with color <%f, %f, %f>.", i, x, y, z, r, g, b);
        add_light(x, y, z, r, g, b, 1.0f, 0);
    }
    leave_debug_mark(__FILE__, __LINE__, "load lights");
}

void load_particles(const byte_view &f, const map_header &h)
{
    enter_debug_mark(__FILE__, __LINE__, "load particles");
    log_debug(__FILE__, __LINE__, "Loading %d particles.", h.particle_count);
    for (int32_t i = 0; i < h.particle_count; ++i) {
        const size_t at = static_cast<size_t>(h.particle_offset) + static_cast<size_t>(i) * MAP_PARTICLE_RECORD_SIZE;
        // The name points into the file's bytes, which load_map closes after the load, so a
        // subscriber that needs it later must keep a copy.
        const char *name = f.text(at);
        const float x = f.f32(at + 80), y = f.f32(at + 84), z = f.f32(at + 88);
        log_debug(__FILE__, __LINE__, "Adding particle(%d) '%s' at <%f, %f, %f>.", i, name, x, y, z);
        map_particle_found.emit(name, x, y, z);
    }
    leave_debug_mark(__FILE__, __LINE__, "load particles");
}

void read_map(const byte_view &f, const map_header &h, map_progress_func progress)
{
    report(progress, load_map_str, 0);
    log_debug(__FILE__, __LINE__, "Map '%s' size <%d, %d>.", map_file_name, h.width, h.height);
    tile_map_size_x = h.width;
    tile_map_size_y = h.height;
    tile_map.assign(f.data + h.tile_offset, f.data + h.tile_offset + int64_t{h.width} * h.height);
    height_map.assign(f.data + h.height_offset, f.data + h.height_offset + cell_count(h));
    std::vector<uint8_t> occupancy;
    // Has to follow the tile and height maps, which it reads when it computes the occupancy
    // itself.
    load_clusters(f, h, occupancy);
    dungeon = h.dungeon;
    ambient_r = h.ambient[0];
    ambient_g = h.ambient[1];
    ambient_b = h.ambient[2];
    log_debug(__FILE__, __LINE__, "Map '%s' is dungeon %d and ambient <%f, %f, %f>.", map_file_name, dungeon, ambient_r,
              ambient_g, ambient_b);
    log_debug(__FILE__, __LINE__, "Loading tiles");
    load_map_tiles();
    log_debug(__FILE__, __LINE__, "Initializing buffers");
    init_buffers();

    report(progress, load_3d_object_str, 20);
    load_3d_objects(f, h, occupancy);
    report(progress, load_2d_object_str, 20);
    load_2d_objects(f, h, occupancy);
    // Clusters can be computed only now, when both kinds of objects have left their footprints.
    if (!occupancy.empty()) {
        compute_clusters(occupancy.data(), tile_map_size_x, tile_map_size_y, occupancy.size());
        std::vector<uint8_t>().swap(occupancy);
        assign_object_clusters();
    }
    // Comes after the clusters on either path, because every tile looks up its own.
    register_terrain(h);
    report(progress, load_lights_str, 20);
    load_lights(f, h);
    report(progress, load_particles_str, 20);
    load_particles(f, h);
}

} // namespace

int load_map_from_memory(const char *file_name, const uint8_t *data, size_t size, map_progress_func progress)
{
    // Null data becomes an empty view with a valid pointer, which check_map refuses as too short.
    static const uint8_t no_bytes = 0;
    const byte_view f{data != nullptr ? data : &no_bytes, data != nullptr ? size : 0};
    log_debug(__FILE__, __LINE__, "Loading map '%s'.", file_name);
    // Set before the check because the error messages use it; it therefore names the new file even
    // when that file is refused.
    safe_strncpy(map_file_name, file_name, sizeof(map_file_name));
    // A list still held from before is released, and a new one made before read_map, whose loaders
    // add to it.
    free_bbox_items(main_bbox_tree_items);
    main_bbox_tree_items = create_bbox_items(build_list_capacity);
    map_header h{};
    if (!check_map(f, map_file_name, h)) {
        free_bbox_items(main_bbox_tree_items);
        main_bbox_tree_items = nullptr;
        return 0;
    }
    read_map(f, h, progress);
    report(progress, bld_sectors_str, 0);
    log_debug(__FILE__, __LINE__, "Building bbox tree for map '%s'.", map_file_name);
    // The tree is created on the first load and filled anew on later ones.
    if (main_bbox_tree == nullptr)
        main_bbox_tree = build_bbox_tree();
    init_bbox_tree(main_bbox_tree, main_bbox_tree_items);
    // The list has served once the tree is initialised; clearing the pointer keeps the next load
    // from freeing it twice.
    free_bbox_items(main_bbox_tree_items);
    main_bbox_tree_items = nullptr;
    // The last of five steps of 20, after the 3D objects, 2D objects, lights and particles, which
    // brings the progress to 100.
    report(progress, init_done_str, 20);
    return 1;
}

int load_map(const char *file_name, map_progress_func progress)
{
    enter_debug_mark(__FILE__, __LINE__, "load map");
    int result = 0;
    // A file that cannot be opened gives 0 without a refusal, so exit_now stays as it was.
    if (qd_file *file = qd_open(file_name)) {
        const int64_t size = qd_get_size(file);
        result = load_map_from_memory(file_name, static_cast<const uint8_t *>(qd_get_pointer(file)),
                                      static_cast<size_t>(size > 0 ? size : 0), progress);
        // Closed only after the load, since the loaders read straight from the file's own bytes.
        qd_close(file);
    }
    leave_debug_mark(__FILE__, __LINE__, "load map");
    return result;
}

int get_tile_map_sizes(const char *file_name, int *x, int *y)
{
    qd_file *file = qd_open(file_name);
    if (file == nullptr)
        return 0;
    const int64_t size = qd_get_size(file);
    const byte_view f{static_cast<const uint8_t *>(qd_get_pointer(file)), static_cast<size_t>(size > 0 ? size : 0)};
    // 12 bytes cover the signature, the width at 4 and the height at 8. On failure *x and *y keep
    // their old values. The sizes are passed on as stored; the limits of 1 to 4096 are applied in
    // check_sections, not here.
    const bool read = f.data != nullptr && f.has(0, 12);
    if (read) {
        *x = f.i32(4);
        *y = f.i32(8);
    }
    qd_close(file);
    return read ? 1 : 0;
}
