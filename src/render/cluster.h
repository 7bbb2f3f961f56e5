// render/cluster.h: the map's cluster grid (regions of floor that cannot see each other), its lookups,
// the labelling that computes it from the floor and the viewer's cluster.
#pragma once
#include <cstddef>
#include <cstdint>

// During the frame the viewer's cluster; just before a tree item or a thing is created, its cluster.
extern int16_t current_cluster;

inline constexpr int CLUSTER_CELLS_PER_TILE = 6;   // sub-tile cells of half a world unit per tile side
inline constexpr uint32_t MAX_CLUSTERS = 65535;

// Copies a stored grid of 36 x tiles_x x tiles_y ids of the map being loaded. `count` is the number of
// values the caller holds; a shorter grid is refused with a log and leaves no grid.
void set_clusters(const uint16_t *stored, int tiles_x, int tiles_y, size_t count = SIZE_MAX);
// Labels the floor (nonzero bytes) of a map of tiles_x x tiles_y tiles into clusters, eight-way connected.
// Returns the number of clusters, or -1 when the floor is refused (no grid is left then).
int compute_clusters(const uint8_t *floor, int tiles_x, int tiles_y, size_t count = SIZE_MAX);
uint16_t get_cluster(int x, int y);   // 0 outside the grid or without one
void destroy_clusters_array();
uint16_t get_actor_cluster();         // the own actor's cluster in the frame's view, 0 without one

// The labelling itself on a w x h floor grid into `out` (w x h ids): clusters are numbered 1, 2, ... in
// the order of their first cell in row-major order. Returns the cluster count, or -1 (out all 0, error
// logged) when more than MAX_CLUSTERS regions are needed.
int label_clusters(const uint8_t *floor, int w, int h, uint16_t *out);
