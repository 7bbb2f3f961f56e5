/*
 * Gathers shapes in client-side vectors and draws each kind with one vertex-array pass. The vertex
 * calls only append, and GL sees nothing until the matching draw call, which points GL at the
 * vectors, draws and then clears them. Each draw pushes the client array state before changing it
 * and pops it afterwards, so the caller's array setup survives. Quads carry a stored colour per
 * vertex, while outlines, textured quads and triangles take GL's current colour at draw time.
 */
#include "render/shape_batch.h"

#include "render/load_gl_extensions.h"

#include <cmath>

namespace quenvar_dovri {

namespace {

// No buffer object bound: the arrays are read from client memory.
void unbind_array_buffer()
{
    // With a buffer bound, GL would read the vector addresses passed to gl*Pointer as offsets into
    // that buffer. Callers push the client attributes first, so the pop brings the earlier binding
    // back.
    if (QDglBindBuffer)
        QDglBindBuffer(GL_ARRAY_BUFFER, 0);
    else if (QDglBindBufferARB)
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

} // namespace

// The colour sticks for later quad vertices, even across draws, and leaves vertices already added
// alone.
void ShapeBatch::colour(float r, float g, float b, float a) { current = {r, g, b, a}; }

void ShapeBatch::quad_vertex(float x, float y, float z)
{
    // Points and colours grow in step: vertex i takes colour i, and draw_quads reads both arrays
    // with one count.
    quad_points.push_back({x, y, z});
    quad_colours.push_back(current);
}

void ShapeBatch::textured_vertex(float u, float v, float x, float y, float z)
{
    // Vertex i owns floats 2i and 2i + 1 of the coordinate list, the layout glTexCoordPointer is
    // given with size 2.
    textured_points.push_back({x, y, z});
    textured_coords.push_back(u);
    textured_coords.push_back(v);
}

void ShapeBatch::turned_textured_quad(const float uv[4][2], const float xy[4][2], float degrees, float cx, float cy)
{
    // The sine and cosine GL's own rotation matrix holds, in single precision.
    const float radians = degrees * static_cast<float>(M_PI / 180.0);
    const float s = std::sin(radians), c = std::cos(radians);
    // Corners turn about the origin first and move afterwards. At 90 degrees s is 1 and c is 0, so
    // corner (10, 0) with centre (100, 50) lands on (100, 60).
    for (int i = 0; i < 4; ++i)
        textured_vertex(uv[i][0], uv[i][1], cx + (c * xy[i][0] - s * xy[i][1]), cy + (s * xy[i][0] + c * xy[i][1]));
}

void ShapeBatch::triangle_vertex(float x, float y, float z) { triangle_points.push_back({x, y, z}); }

void ShapeBatch::outline(std::initializer_list<std::pair<int, int>> points)
{
    // The start index must be taken before the points go in. A four-point outline followed by a
    // three-point one gives firsts {0, 4} and counts {4, 3}.
    outline_firsts.push_back(static_cast<GLint>(outline_points.size()));
    outline_counts.push_back(static_cast<GLsizei>(points.size()));
    for (const auto &[x, y] : points)
        outline_points.push_back({static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f});
}

void ShapeBatch::outline_at_depth(std::initializer_list<std::pair<float, float>> points, float z)
{
    outline_firsts.push_back(static_cast<GLint>(outline_points.size()));
    outline_counts.push_back(static_cast<GLsizei>(points.size()));
    for (const auto &[x, y] : points)
        outline_points.push_back({x, y, z});
}

void ShapeBatch::draw_quads()
{
    if (!quad_points.empty()) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        unbind_array_buffer();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, quad_points.data());
        glColorPointer(4, GL_FLOAT, 0, quad_colours.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quad_points.size()));
        glPopClientAttrib();
        // A colour array leaves GL's colour undefined; immediate mode left the last vertex's.
        const rgba &last = quad_colours.back();
        glColor4f(last.r, last.g, last.b, last.a);
    }
    quad_points.clear();
    quad_colours.clear();
}

void ShapeBatch::draw_outlines()
{
    if (!outline_points.empty()) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        unbind_array_buffer();
        glEnableClientState(GL_VERTEX_ARRAY);
        // A colour array left enabled by the caller would otherwise be read for these vertices in
        // place of the current colour.
        glDisableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, outline_points.data());
        if (QDglMultiDrawArrays)
            QDglMultiDrawArrays(GL_LINE_LOOP, outline_firsts.data(), outline_counts.data(),
                                static_cast<GLsizei>(outline_firsts.size()));
        else
            for (size_t i = 0; i < outline_firsts.size(); ++i)
                glDrawArrays(GL_LINE_LOOP, outline_firsts[i], outline_counts[i]);
        glPopClientAttrib();
    }
    outline_points.clear();
    outline_firsts.clear();
    outline_counts.clear();
}

void ShapeBatch::draw_textured_quads()
{
    if (!textured_points.empty()) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        unbind_array_buffer();
        glEnableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        // Texture coordinate arrays are enabled per client texture unit, so the unit is selected
        // before the enable and the pointer.
        client_active_texture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, textured_points.data());
        glTexCoordPointer(2, GL_FLOAT, 0, textured_coords.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(textured_points.size()));
        glPopClientAttrib();
        // Immediate mode left GL's texture coordinate at the last vertex's; a later glVertex without its own
        // glTexCoord would read it.
        glTexCoord2f(textured_coords[textured_coords.size() - 2], textured_coords.back());
    }
    // clear() keeps the vectors' capacity, so refilling the batch to a similar size needs no new
    // allocation.
    textured_points.clear();
    textured_coords.clear();
}

void ShapeBatch::draw_triangles()
{
    if (!triangle_points.empty()) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        unbind_array_buffer();
        glEnableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, triangle_points.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangle_points.size()));
        glPopClientAttrib();
    }
    triangle_points.clear();
}

} // namespace quenvar_dovri
