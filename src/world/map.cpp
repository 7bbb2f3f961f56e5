#include "world/map.h"

#include "core/hash.h"

#include <cstdlib>

// TODO(world): map files, tiles, height map, map information and the map window. Until then no map is
// ever loaded: the world is empty, flat and not walkable.

int have_a_map = 0;
texture_handle tile_list[TILE_LIST_SIZE] = {};
int tile_map_size_x = 0;
int tile_map_size_y = 0;
uint8_t dungeon = 0;
float ambient_r = 0.0f, ambient_g = 0.0f, ambient_b = 0.0f;
float water_tiles_extension = 200.0f;
hash_table *server_marks = nullptr;

void read_mapinfo() {}
void cleanup_mapinfo() {}
int create_map_root_window(int, int) { return -1; }
void load_map_tiles() {}
void destroy_map() { have_a_map = 0; }
void free_buffers() {}
float get_tile_height(float, float) { return 0.0f; }
int get_tile_walkable(int, int) { return 0; }
void draw_tile_map() {}

// Option variables; registration sets them to their defaults again.
int filter_marks_3d = 0;
int marks_3d = 1;
int show_continent_map_boundaries = 1;

// TODO(world): the map switch.
int change_map(const char *) { return 0; }

void init_server_markers()
{
    if (server_marks == nullptr)
        server_marks = create_hash_table(64, hash_fn_int, cmp_fn_int, std::free);
}

// TODO(world): the server marks file and the map marks.
void save_server_markings() {}
void load_server_markings() {}
void load_map_marks() {}
