// world/pathfinder.h: walking paths planned on the height map and sent step by step.
#pragma once

void pf_move();   // sends the next step of the path (user event 0)
void pf_destroy_path();   // stops the walk under way
// Records the cell a queued move of our actor leads to; 1 when the walk should stop there.
int checkvisitedlist(int x, int y);

extern int pf_follow_path;   // 1 while a path is walked

// Option variables registered by options/qdconfig.
extern int always_pathfinding;
extern int pf_search_destination_area;

struct actor;
struct pf_tile {
    int x, y;
};
// TODO(world): plans a walk of `me` to the cell; until then no path is found. The walk's goal is pf_dst_tile.
int pf_find_path(actor *me, int x, int y);
extern pf_tile *pf_dst_tile;
