// render/shape_batch.h: flat-coloured shapes of the interface gathered in client memory and drawn together.
#pragma once
#include <GL/gl.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace quenvar_dovri {

// The driver's immediate mode costs a call per vertex and a draw per glBegin: a window's gauges, bars and
// frames, or the scene's map-mark columns, are gathered here instead, quads with a colour at each vertex
// and outlines in the colour GL holds, and drawn with one call for each kind. Draw them where the
// immediate-mode shapes were, in the same state and order: the result is the same pixels.
class ShapeBatch {
public:
    void colour(float r, float g, float b, float a = 1.0f);
    void quad_vertex(float x, float y, float z = 0.0f);
    // One closed outline through the points, as a GL_LINE_LOOP of its own.
    void outline(std::initializer_list<std::pair<int, int>> points);
    bool empty() const { return quad_points.empty() && outline_points.empty(); }

    // The quads from their vertex colours; GL's current colour is left as the last quad vertex's. Then
    // the outlines in the current colour. Both kinds are emptied.
    void draw_quads();
    void draw_outlines();

private:
    struct point {
        GLfloat x, y, z;
    };
    struct rgba {
        GLfloat r, g, b, a;
    };
    rgba current{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<point> quad_points;
    std::vector<rgba> quad_colours;
    std::vector<point> outline_points;
    std::vector<GLint> outline_firsts;
    std::vector<GLsizei> outline_counts;
};

} // namespace quenvar_dovri
