// world/map_io.h: the map file ("qdmf", a 124-byte header pointing at its record sections) and its
// loading: tile map, height map, 3D and 2D objects, lights, particle and effect points and clusters.
// Coordinates: a terrain tile is 3 x 3 world units and holds 6 x 6 cells of the walkable grid.
#pragma once
#include "render/height_map.h"   // height_map and the map's size, which the loader fills
#include "core/signal.h"
#include "render/lights.h"   // dungeon, which the lights read first

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int MAP_FILE_HEADER_SIZE = 124;
constexpr int MAP_OBJECT3D_RECORD_SIZE = 144;
constexpr int MAP_OBJECT2D_RECORD_SIZE = 128;
constexpr int MAP_LIGHT_RECORD_SIZE = 40;
constexpr int MAP_PARTICLE_RECORD_SIZE = 104;
constexpr int MAP_NAME_SIZE = 80;          // the file names in the records
constexpr int MAP_MAX_TILES_PER_SIDE = 4096;
constexpr uint8_t MAP_BLENDED_PLACEHOLDER = 20;   // a 3D record that only uses up its id

extern std::vector<uint8_t> tile_map;     // one byte per tile, row by row
extern float ambient_r, ambient_g, ambient_b;
extern char map_file_name[256];
// A particle point of the map being loaded: its particle file (or "ec://" and an eye-candy effect code)
// and its place. The particle places make it.
extern quenvar_dovri::event_signal<const char *, float, float, float> map_particle_found;
extern float water_tiles_extension;       // how far the water reaches past the map's edge tiles

// The progress of a load: a text and an increment in percent; the increments of one load add up to 100.
using map_progress_func = void (*)(const char *text, float increment);

// 1 when the map loaded, 0 when the file is missing or invalid (an invalid one also sets exit_now).
int load_map(const char *file_name, map_progress_func progress);
// The same on the file's bytes in memory.
int load_map_from_memory(const char *file_name, const uint8_t *data, size_t size, map_progress_func progress);
// The width and height from a map file's header, unchecked; 0 when it cannot be opened.
int get_tile_map_sizes(const char *file_name, int *x, int *y);
