// world/tiles.h: the terrain tiles of the loaded map (their textures, the visible ground quads) and the
// questions asked of the walkable grid: tile under a cell, inside the map, walkable, ground height.
#pragma once
#include <cstdint>
#include <vector>

#include "render/height_map.h"   // inside the map, walkable, ground height
#include "render/textures.h"

// The cloud shadows on the ground, the 3D and the 2D objects: world units per cloud texture repeat, and
// the texture's drift.
extern float texture_scale;
extern float clouds_movement_u;
extern float clouds_movement_v;

// The terrain tile textures by tile number: entry N is "./3dobjects/tile" followed by N; 255 (the hole)
// has none.
constexpr int TILE_LIST_SIZE = 256;
extern texture_handle tile_list[TILE_LIST_SIZE];

// The ground quads of the current view: 4 vertices of (x, y) per tile.
extern std::vector<float> terrain_tile_buffer;
extern int terrain_buffer_usage;   // tiles in the buffer

void load_map_tiles();
void init_terrain_buffers(int tile_count);
void free_terrain_buffers();
void draw_tile_map();
// The tree items first .. end - 1 of the current list as quads of the bound vertex array from quad
// `first_quad` on, one draw per run of one texture; tile number 0 takes `default_texture`.
void draw_quad_tiles(uint32_t first, uint32_t end, uint32_t first_quad, texture_handle default_texture);

int get_tile_type(int x, int y);       // the tile byte under a cell, -1 outside the map
