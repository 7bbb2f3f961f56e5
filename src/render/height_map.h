// render/height_map.h: the loaded map's walkable grid, which the map loader fills and the camera, the
// connection and the world read: a map of tile_map_size_x x tile_map_size_y terrain tiles holds 6 x 6
// cells each, one byte per cell in height_map (row by row; the low six bits nonzero where one may walk,
// the byte also the ground's height). Without a map the sizes are 0 and height_map is empty, so every
// cell is outside.
#pragma once
#include <cstdint>
#include <vector>

extern std::vector<uint8_t> height_map;   // one byte per cell, row by row
extern int tile_map_size_x;               // the loaded map's size in tiles
extern int tile_map_size_y;

int get_tile_valid(int x, int y);      // 1 inside the map
int get_tile_walkable(int x, int y);   // 1 inside the map and walkable
// The ground height in world units at cell (trunc x, trunc y); 0 outside the map.
float get_tile_height(float x, float y);
