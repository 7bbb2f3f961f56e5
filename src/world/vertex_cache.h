// world/vertex_cache.h: reordering the triangles of an index list so that a GPU's post-transform vertex
// cache is hit more often, and measuring how well a list does. Tools for preparing data; the 3D-object
// reader keeps the file's order.
#pragma once
#include <cstdint>

// Reorders the triangles of indices[start .. start + count - 1] in place for a least-recently-used cache
// of `cache_size` entries; 1, or 0 without a change when count is below 3 or not a multiple of 3 or the
// cache holds 3 entries or fewer.
int optimize_vertex_cache_order(uint32_t *indices, uint32_t start, uint32_t count, uint32_t cache_size);
// Misses per triangle (misses · 3 / count) of a first-in first-out cache of `cache_size` entries on the
// list; -1 when the cache size is 0 or not smaller than the count.
float calculate_average_cache_miss_ratio(const uint32_t *indices, uint32_t start, uint32_t count, uint32_t cache_size);
