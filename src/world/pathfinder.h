// world/pathfinder.h: walking paths planned on the height map and sent step by step.
#pragma once
#include <cstdint>
#include <vector>

// One cell of the walking grid.
struct pf_tile {
    uint32_t open_pos;
    uint32_t x, y;
    uint16_t f, g;
    uint8_t state;
    uint8_t z;   // the height-map byte; 0 is not walkable
    pf_tile *parent;
};

// The current map's grid, 6·tile_map_size_x cells wide, row by row; empty without a map.
extern std::vector<pf_tile> pf_tile_map;

void pf_move();   // sends the next step of the path (user event 0)
void pf_destroy_path();   // stops the walk under way
// Records the cell a queued move of our actor leads to; 1 when the walk should stop there.
int checkvisitedlist(int x, int y);

extern int pf_follow_path;   // 1 while a path is walked

// Option variables registered by options/qdconfig.
extern int always_pathfinding;
extern int pf_search_destination_area;

struct actor;
// TODO(world): plans a walk of `me` to the cell; until then no path is found. The walk's goal is pf_dst_tile.
int pf_find_path(actor *me, int x, int y);
extern pf_tile *pf_dst_tile;
