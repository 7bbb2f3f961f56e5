#include "world/pathfinder.h"

// TODO(world): the path planner and the path-walking timer. Until then there is never a path to walk.

void pf_move() {}

// Option variables; registration sets them to their defaults again.
int always_pathfinding = 0;
int pf_search_destination_area = 1;
