/*
 * Splits a map's floor into numbered connected regions and keeps one grid of those numbers for
 * lookup by cell. The grid comes either ready-made through set_clusters or from the floor through
 * compute_clusters, which hands the work to label_clusters. Both drop the previous grid first and
 * check the map's size against the caller's buffer before reading it, so a refusal leaves no grid.
 * The grid, its flag and its two sizes are file-wide state that changes together, and get_cluster
 * answers 0 while the flag is off.
 */
#include "render/cluster.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/qdloggingwrapper.h"
#include "render/frame_view.h"

int16_t current_cluster = 0;

namespace {

std::vector<uint16_t> cluster_grid;
bool have_grid = false;
int grid_width = 0;
int grid_height = 0;

// Provisional labels joined by union-find; the root of a set is always its smallest label, so the
// final numbering follows the order in which the regions are first met.
class label_sets {
public:
    // Entry 0 stands for cells without floor and is its own root, so the first label handed out by
    // make is 1.
    label_sets() : parent_{0} {}
    uint32_t make()
    {
        parent_.push_back(static_cast<uint32_t>(parent_.size()));
        return static_cast<uint32_t>(parent_.size() - 1);
    }
    uint32_t find(uint32_t label)
    {
        while (parent_[label] != label) {
            // Halves the path on the way up: with parents 3 to 2 to 1, find(3) hangs 3 directly
            // under 1, which keeps later searches short.
            parent_[label] = parent_[parent_[label]];
            label = parent_[label];
        }
        return label;
    }
    void join(uint32_t a, uint32_t b)
    {
        // Roots are linked, not the labels themselves; relinking a label inside a set would cut it
        // off from the rest of that set.
        a = find(a);
        b = find(b);
        if (a < b)
            parent_[b] = a;
        else if (b < a)
            parent_[a] = b;
    }
    uint32_t count() const { return static_cast<uint32_t>(parent_.size() - 1); }
    // Final ids 1, 2, ... for the roots in increasing order; 0 for label 0. False when too many.
    bool renumber(std::vector<uint32_t> &final_id)
    {
        final_id.assign(parent_.size(), 0);
        uint32_t next = 0;
        for (uint32_t i = 1; i < parent_.size(); ++i) {
            const uint32_t root = find(i);
            if (root == i) {
                if (++next > MAX_CLUSTERS)
                    return false;
                final_id[i] = next;
            } else {
                // A root is smaller than its members, so its final id is already set here. With
                // labels 1, 2, 3 and 3 joined to 1, the ids are 1, 2, 1.
                final_id[i] = final_id[root];
            }
        }
        return true;
    }
private:
    std::vector<uint32_t> parent_;
};

bool map_grid_size(int tiles_x, int tiles_y, size_t count, int &w, int &h, const char *what)
{
    // The map sizes come from a map file: a size whose cell count no int can hold is refused, not wrapped.
    const int64_t wide = int64_t{CLUSTER_CELLS_PER_TILE} * std::max(tiles_x, 0);
    const int64_t high = int64_t{CLUSTER_CELLS_PER_TILE} * std::max(tiles_y, 0);
    if (wide > INT_MAX || high > INT_MAX) {
        log_error(__FILE__, __LINE__, "%s: a map of %dx%d tiles is too large", what, tiles_x, tiles_y);
        return false;
    }
    w = static_cast<int>(wide);
    h = static_cast<int>(high);
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The SIZE_MAX default passes this test, so a caller that leaves the count out must itself
    // guarantee the buffer's length.
    if (count < cells) {
        log_error(__FILE__, __LINE__, "%s of %zu cells is too short for a map of %dx%d cells", what, count, w, h);
        return false;
    }
    return true;
}

} // namespace

int label_clusters(const uint8_t *floor, int w, int h, uint16_t *out)
{
    if (w <= 0 || h <= 0)
        return 0;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Cleared up front so that the -1 return below leaves zeros in the output.
    std::fill(out, out + cells, 0);
    std::vector<uint32_t> labels(cells, 0);
    label_sets sets;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            if (!floor[at])
                continue;
            // Eight-way: the neighbours already visited are left, above-left, above and above-right.
            uint32_t found[4];
            int n = 0;
            if (x > 0 && labels[at - 1])
                found[n++] = labels[at - 1];
            if (y > 0) {
                const size_t up = at - w;
                if (x > 0 && labels[up - 1])
                    found[n++] = labels[up - 1];
                if (labels[up])
                    found[n++] = labels[up];
                // In the last column, up + 1 would be the first cell of the current row and would
                // join regions across the map's edges.
                if (x < w - 1 && labels[up + 1])
                    found[n++] = labels[up + 1];
            }
            if (n == 0) {
                labels[at] = sets.make();
                continue;
            }
            uint32_t smallest = found[0];
            for (int i = 1; i < n; ++i) {
                // A cell can bridge regions labelled apart: under a row of floor, gap, floor
                // (labels 1, 0, 2), a floor cell in the middle joins 1 and 2 and takes 1.
                sets.join(found[0], found[i]);
                smallest = std::min(smallest, found[i]);
            }
            labels[at] = smallest;
        }
    }
    std::vector<uint32_t> final_id;
    if (!sets.renumber(final_id)) {
        log_error(__FILE__, __LINE__, "The map's floor falls into more than %u clusters; clusters are not used",
                  MAX_CLUSTERS);
        return -1;
    }
    uint32_t clusters = 0;
    for (size_t i = 0; i < cells; ++i) {
        // The cast loses nothing, because renumber fails beyond MAX_CLUSTERS.
        out[i] = static_cast<uint16_t>(final_id[labels[i]]);
        clusters = std::max<uint32_t>(clusters, out[i]);
    }
    return static_cast<int>(clusters);
}

void set_clusters(const uint16_t *stored, int tiles_x, int tiles_y, size_t count)
{
    destroy_clusters_array();
    int w, h;
    if (stored == nullptr || !map_grid_size(tiles_x, tiles_y, count, w, h, "The stored cluster grid"))
        return;
    cluster_grid.assign(stored, stored + static_cast<size_t>(w) * h);
    grid_width = w;
    grid_height = h;
    have_grid = true;
}

int compute_clusters(const uint8_t *floor, int tiles_x, int tiles_y, size_t count)
{
    destroy_clusters_array();
    int w, h;
    if (floor == nullptr || !map_grid_size(tiles_x, tiles_y, count, w, h, "The floor grid"))
        return -1;
    // Labels go into a local grid that replaces the shared one only after success.
    std::vector<uint16_t> grid(static_cast<size_t>(w) * h, 0);
    const int clusters = label_clusters(floor, w, h, grid.data());
    if (clusters < 0)
        return -1;
    cluster_grid = std::move(grid);
    grid_width = w;
    grid_height = h;
    have_grid = true;
    return clusters;
}

uint16_t get_cluster(int x, int y)
{
    if (!have_grid || x < 0 || y < 0 || x >= grid_width || y >= grid_height)
        return 0;
    return cluster_grid[static_cast<size_t>(y) * grid_width + x];
}

void destroy_clusters_array()
{
    // Clearing alone keeps the capacity; the shrink asks for the memory back between maps.
    cluster_grid.clear();
    cluster_grid.shrink_to_fit();
    have_grid = false;
    grid_width = grid_height = 0;
}

uint16_t get_actor_cluster()
{
    return current_frame_view().self_cluster;
}
