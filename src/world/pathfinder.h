// world/pathfinder.h: walking paths planned on the height map and sent step by step.
#pragma once

void pf_move();   // sends the next step of the path (user event 0)

// Option variables registered by options/qdconfig.
extern int always_pathfinding;
extern int pf_search_destination_area;
