// world/map.h: the loaded map: its terrain tiles, height map, header values, drawing passes, the map
// information list and the full-screen map window.
#pragma once
#include "render/textures.h"

#include <cstdint>

struct hash_table;

extern int have_a_map;          // 1 once a map is loaded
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

// TODO(world): the map switch; until then the map named by the server is not loaded.
int change_map(const char *mapname);

// One mark the server put on a map, kept in server_marks under its id.
struct server_mark {
    int id;
    int x, y;
    char map_name[50];
    char text[102];
};
// TODO(world): the server marks file and the map marks.
void init_server_markers();   // creates server_marks, whose records it frees with free()
void save_server_markings();
void load_server_markings();
void load_map_marks();
