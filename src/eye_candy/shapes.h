// eye_candy/shapes.h: light columns, open tubes between two points drawn as untextured vertex-lit meshes
// under the particles' blending. A single column is a CaplessCylinder; columns that always appear together
// are one CaplessCylinders mesh. Both build their mesh once, at construction, and draw it with one call, only
// while the engine's `draw_shapes` is set. A mesh whose buffers cannot be written is left empty and draws
// nothing.
#pragma once
#include <memory>
#include <vector>

#include "eye_candy/backend.h"
#include "eye_candy/types.h"

namespace ec {

class EyeCandy;

// A single mesh drawn at `pos` (its vertices are relative to it) in one colour. The vertex buffer holds all
// positions, then all normals; the index buffer three 16-bit indices per triangle.
class Shape {
public:
    explicit Shape(EyeCandy *base);
    virtual ~Shape() = default;
    Shape(const Shape &) = delete;
    Shape &operator=(const Shape &) = delete;
    void draw();

    Vec3 pos;
    float color[3] = {0.0f, 0.0f, 0.0f};
    float alpha = 1.0f;   // the owner may change it between frames
    EyeCandy *base;
    int vertex_count = 0;
    int facet_count = 0;
    std::unique_ptr<DrawBuffer> vertex_buffer;
    std::unique_ptr<DrawBuffer> index_buffer;
};

// A column from start to end of the given radius; `sides` sets its segments: (sides - 1) / 2 + 1.
class CaplessCylinder : public Shape {
public:
    CaplessCylinder(EyeCandy *base, const Vec3 &start, const Vec3 &end, const Vec3 &color, float alpha, float radius,
                    int sides);

    float radius;
    Vec3 start;   // relative to pos
    Vec3 end;
    Vec3 orig_start;
    Vec3 orig_end;
};

class CaplessCylinders {
public:
    struct CaplessCylinderItem {
        Vec3 start;
        Vec3 end;
        float r, g, b;
        float alpha;
        float radius;
        int sides;
    };

    CaplessCylinders(EyeCandy *base, const std::vector<CaplessCylinderItem> &items);
    CaplessCylinders(const CaplessCylinders &) = delete;
    CaplessCylinders &operator=(const CaplessCylinders &) = delete;
    // Each column in its own colour, alpha times `alpha`.
    void draw(float alpha);

    EyeCandy *base;
    int vertex_count = 0;
    int facet_count = 0;
    std::unique_ptr<DrawBuffer> vertex_buffer;
    std::unique_ptr<DrawBuffer> index_buffer;
};

// The open band of one column between two rings, in zig-zag triangles: 2N vertices (the end ring, then the
// start ring) and 2N triangles, N = (sides - 1) / 2 + 1; nothing when N < 1. Appended after what `out`
// holds (indices counted from its first vertex); false, and nothing added, past 65,536 vertices.
struct ColumnMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint16_t> indices;
};
bool build_column(const Vec3 &start, const Vec3 &end, float radius, int sides, ColumnMesh &out);

} // namespace ec
