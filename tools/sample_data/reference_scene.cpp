// The reference scene of the drawing benchmark: "maps/reference.qdm", a 16 x 16 grass map (48 x 48 units)
// with 2,025 3D objects, cubes and trees of the sample world in a 45 x 45 grid turned this way and that, one
// light and one cluster. The benchmark adds its 200 actors itself, as the server would.
#include "sample_data.h"
#include "world_files.h"

SAMPLE_DATA_PART(reference_scene)
{
    using namespace sample_world;
    map_description m = flat_map(16, 16, grass_tile, ground_height);
    constexpr int per_side = 45;
    const char *const models[] = {"./3dobjects/cube.q3d", "./3dobjects/tree.q3d", "./3dobjects/cube_half.q3d"};
    for (int row = 0; row < per_side; ++row)
        for (int column = 0; column < per_side; ++column) {
            const int k = row * per_side + column;
            const float x = 1.0f + float(column) * 46.0f / float(per_side - 1);
            const float y = 1.0f + float(row) * 46.0f / float(per_side - 1);
            m.objects3d.push_back({models[k % 3], {x, y, 0.0f}, {0.0f, 0.0f, float((k * 37) % 360)}});
        }
    m.lights = {{{24.0f, 24.0f, 6.0f}, {0.8f, 0.8f, 0.7f}}};
    m.clusters.assign(m.heights.size(), 1);
    out.bytes("maps/reference.qdm", write_map(m));
}
