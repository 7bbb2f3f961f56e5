#include "render/shape_batch.h"

#include "render/load_gl_extensions.h"

namespace quenvar_dovri {

namespace {

// No buffer object bound: the arrays are read from client memory.
void unbind_array_buffer()
{
    if (QDglBindBuffer)
        QDglBindBuffer(GL_ARRAY_BUFFER, 0);
    else if (QDglBindBufferARB)
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

} // namespace

void ShapeBatch::colour(float r, float g, float b, float a) { current = {r, g, b, a}; }

void ShapeBatch::quad_vertex(float x, float y, float z)
{
    quad_points.push_back({x, y, z});
    quad_colours.push_back(current);
}

void ShapeBatch::outline(std::initializer_list<std::pair<int, int>> points)
{
    outline_firsts.push_back(static_cast<GLint>(outline_points.size()));
    outline_counts.push_back(static_cast<GLsizei>(points.size()));
    for (const auto &[x, y] : points)
        outline_points.push_back({static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f});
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

} // namespace quenvar_dovri
