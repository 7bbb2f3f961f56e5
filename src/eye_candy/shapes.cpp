/*
 * Builds light-column meshes and hands them to the backend for drawing. build_column() appends one
 * tube's rings and triangles to a mesh; the single-column class calls it once around the column's
 * midpoint, the group class once per item into a shared mesh with the coordinates as given. Both
 * then copy the result into buffers through fill() and set their counts last, so a facet_count of
 * 0 marks a mesh that was not completed and makes draw() return at once.
 */
#include "eye_candy/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

// Indices are 16-bit, so the highest vertex they can name is 65535.
constexpr uint64_t max_indexed_vertices = 65536;

// A colour component as a vertex byte: component * 255 + 0.5, truncated, its low 8 bits.
uint8_t colour_byte(float component)
{
    const double v = double(component) * 255.0 + 0.5;
    // Written as a negated comparison so that NaN also ends up here, as do values too large to
    // convert.
    if (!(std::fabs(v) < 2e9))
        return 0;
    // Values above 1 wrap instead of saturating: 1.0 gives 255, but 2.0 gives 510, whose low byte
    // is 254.
    return uint8_t(int64_t(v) & 0xff);
}

// Maps the buffer after growing it to `bytes` and copies `data` in; false when it could not be written.
bool fill(DrawBuffer &buffer, const void *data, uint64_t bytes)
{
    if (buffer.get_size() < bytes)
        buffer.set_size(bytes);
    void *mapped = buffer.map();
    if (mapped == nullptr)
        return false;
    std::memcpy(mapped, data, size_t(bytes));
    // A failed unmap counts as a failed write, so the caller must not use the contents.
    return buffer.unmap();
}

} // namespace

bool build_column(const Vec3 &start, const Vec3 &end, float radius, int sides, ColumnMesh &out)
{
    // Integer division pairs the side counts: 7 and 8 both give 4 segments. It also truncates
    // toward zero, so 0 sides still give 1 segment and only negative counts give none.
    const int n = (sides - 1) / 2 + 1;
    if (n < 1)
        return true;
    const size_t first = out.positions.size();
    // Checked before anything is resized, so a refusal leaves `out` as it was. `first` takes in
    // the columns already in the mesh.
    if (first + 2 * uint64_t(n) > max_indexed_vertices)
        return false;
    const Vec3 toward_start = start - (start + end) * 0.5f;
    // The floor keeps a column of no length from dividing by zero: the axis becomes a zero vector,
    // and both rings shrink to their end points.
    const Vec3 a = toward_start / std::sqrt(std::max(toward_start.magnitude_squared(), 0.0001f));
    // The ring's offset at turning angle t; an upright column gets a horizontal circle, other directions
    // the skewed ring this formula gives.
    const auto ring = [&a](float t) {
        const float c = std::cos(t);
        const float s = std::sin(t);
        // For an upright column a = (0, 1, 0), and this reduces to (s, 0, c).
        return Vec3(a.z * c + a.y * s, a.x * c + a.z * s, a.y * c + a.x * s);
    };
    const float step = 2.0f * PI / float(n);
    out.positions.resize(first + 2 * size_t(n));
    out.normals.resize(first + 2 * size_t(n));
    for (int i = 0; i < n; ++i) {
        const Vec3 at_end = ring(float(i) * step);
        // The start ring is turned back by half a step, which gives the zig-zag: with 4 segments
        // the end ring begins at 0 degrees and the start ring at -45.
        const Vec3 at_start = ring(float(i) * step - step / 2.0f);
        out.positions[first + size_t(i)] = end + at_end * radius;
        out.normals[first + size_t(i)] = at_end;
        out.positions[first + size_t(n + i)] = start + at_start * radius;
        out.normals[first + size_t(n + i)] = at_start;
    }
    for (int i = 0; i < n; ++i) {
        // The modulo closes the band. With n = 3 and i = 2, j is 0 and the corners are 2, 5, 3 and
        // 3, 0, 2, where 0 to 2 lie on the end ring and 3 to 5 on the start ring.
        const int j = (i + 1) % n;
        const int corners[6] = {i, n + i, n + j, n + j, j, i};
        for (int c : corners)
            out.indices.push_back(uint16_t(first + size_t(c)));
    }
    return true;
}

Shape::Shape(EyeCandy *base_)
    : base(base_), vertex_buffer(base_->backend().make_buffer(BufferKind::vertex)),
      index_buffer(base_->backend().make_buffer(BufferKind::index))
{
}

void Shape::draw()
{
    if (!base->draw_shapes || facet_count == 0)
        return;
    const float colour[4] = {color[0], color[1], color[2], alpha};
    base->backend().draw_shape(pos, colour, *vertex_buffer, *index_buffer, vertex_count, facet_count);
}

CaplessCylinder::CaplessCylinder(EyeCandy *base_, const Vec3 &start_, const Vec3 &end_, const Vec3 &color_,
                                 float alpha_, float radius_, int sides)
    : Shape(base_), radius(radius_), orig_start(start_), orig_end(end_)
{
    // The ends are made relative to the midpoint before the mesh is built, because draw() passes
    // pos separately.
    pos = (start_ + end_) * 0.5f;
    start = start_ - pos;
    end = end_ - pos;
    color[0] = color_.x;
    color[1] = color_.y;
    color[2] = color_.z;
    alpha = alpha_;
    ColumnMesh mesh;
    if (!build_column(start, end, radius, sides, mesh)) {
        base->report_buffer_failure("a light column (too many sides)");
        return;
    }
    if (mesh.positions.empty())
        return;
    // Positions, then normals, 3 floats each.
    std::vector<Vec3> vertices(mesh.positions);
    vertices.insert(vertices.end(), mesh.normals.begin(), mesh.normals.end());
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are packed floats");
    if (!fill(*vertex_buffer, vertices.data(), vertices.size() * sizeof(Vec3)) ||
        !fill(*index_buffer, mesh.indices.data(), mesh.indices.size() * sizeof(uint16_t))) {
        base->report_buffer_failure("a light column's buffers");
        return;
    }
    // Reached only when both buffers were written; on the earlier returns the counts stay 0.
    vertex_count = int(mesh.positions.size());
    facet_count = int(mesh.indices.size() / 3);
}

CaplessCylinders::CaplessCylinders(EyeCandy *base_, const std::vector<CaplessCylinderItem> &items) : base(base_)
{
    ColumnMesh mesh;
    std::vector<ShapeGroupVertex> vertices;
    for (const CaplessCylinderItem &item : items) {
        // Marks where this item's vertices begin, so the loop below gives its colour to them
        // alone.
        const size_t before = mesh.positions.size();
        if (!build_column(item.start, item.end, item.radius, item.sides, mesh)) {
            base->report_buffer_failure("a group of light columns (too many sides)");
            // One column too many drops the whole group: no buffers have been made yet, and the
            // null pointers are never used because facet_count stays 0.
            return;
        }
        const uint8_t r = colour_byte(item.r), g = colour_byte(item.g), b = colour_byte(item.b);
        const uint8_t a = colour_byte(item.alpha);
        for (size_t i = before; i < mesh.positions.size(); ++i) {
            const Vec3 &p = mesh.positions[i];
            const Vec3 &n = mesh.normals[i];
            vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, r, g, b, a});
        }
    }
    if (vertices.empty() || mesh.indices.empty())
        return;
    vertex_buffer = base->backend().make_buffer(BufferKind::vertex);
    index_buffer = base->backend().make_buffer(BufferKind::index);
    if (!fill(*vertex_buffer, vertices.data(), vertices.size() * sizeof(ShapeGroupVertex)) ||
        !fill(*index_buffer, mesh.indices.data(), mesh.indices.size() * sizeof(uint16_t))) {
        base->report_buffer_failure("a group of light columns' buffers");
        return;
    }
    vertex_count = int(vertices.size());
    facet_count = int(mesh.indices.size() / 3);
}

void CaplessCylinders::draw(float alpha)
{
    if (!base->draw_shapes || facet_count == 0)
        return;
    base->backend().draw_shape_group(*vertex_buffer, *index_buffer, facet_count, alpha);
}

} // namespace ec
