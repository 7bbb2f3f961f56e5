// world/map.h: the loaded map: its terrain tiles, height map, header values, drawing passes, the map
// information list and the full-screen map window.
#pragma once
#include "render/textures.h"

#include <atomic>
#include <cstdint>

struct hash_table;

// 1 once a map is loaded; the fast timer reads it on its own thread.
extern std::atomic<int> have_a_map;
extern int tile_map_size_x;     // the loaded map's size in tiles
extern int tile_map_size_y;
extern uint8_t dungeon;         // 1 while the current map is a dungeon
extern float ambient_r, ambient_g, ambient_b;
extern float water_tiles_extension;
extern hash_table *server_marks;
// The terrain tile textures by tile number. TODO(world): filled by load_map_tiles.
constexpr int TILE_LIST_SIZE = 256;
extern texture_handle tile_list[TILE_LIST_SIZE];

void read_mapinfo();
void cleanup_mapinfo();
int create_map_root_window(int width, int height);
void load_map_tiles();
void destroy_map();
void free_buffers();
float get_tile_height(float x, float y);
int get_tile_walkable(int x, int y);   // nonzero inside the map and walkable
void draw_tile_map();

// Option variables registered by options/qdconfig.
extern int filter_marks_3d;
extern int marks_3d;
extern int show_continent_map_boundaries;
