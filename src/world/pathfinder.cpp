#include "world/pathfinder.h"

// TODO(world): the path planner and the path-walking timer. Until then there is never a path to walk.

std::vector<pf_tile> pf_tile_map;
int pf_follow_path = 0;

void pf_move() {}
void pf_destroy_path() { pf_follow_path = 0; }
int checkvisitedlist(int, int) { return 0; }

// Option variables; registration sets them to their defaults again.
int always_pathfinding = 0;
int pf_search_destination_area = 1;

pf_tile *pf_dst_tile = nullptr;
int pf_find_path(actor *, int, int) { return 0; }
