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
// immediate-mode shapes were, in the same state and order: the result is the same pixels. Textured quads
// (icons, dial faces) go in a list of their own, drawn in GL's colour with the texture the caller binds.
class ShapeBatch {
public:
    void colour(float r, float g, float b, float a = 1.0f);
    void quad_vertex(float x, float y, float z = 0.0f);
    void textured_vertex(float u, float v, float x, float y, float z = 0.0f);
    // Flat triangles in GL's colour: a polygon goes in as the fan GL cuts it into.
    void triangle_vertex(float x, float y, float z = 0.0f);
    // The four corners of a quad given around (0, 0), turned by `degrees` about the z axis (as glRotatef
    // turns them) and moved to (cx, cy): a dial's pointer among the batch's other quads.
    void turned_textured_quad(const float uv[4][2], const float xy[4][2], float degrees, float cx, float cy);
    // One closed outline through the points, as a GL_LINE_LOOP of its own.
    void outline(std::initializer_list<std::pair<int, int>> points);
    // The same at a depth, through points off the pixel grid.
    void outline_at_depth(std::initializer_list<std::pair<float, float>> points, float z);
    bool empty() const
    {
        return quad_points.empty() && outline_points.empty() && textured_points.empty() && triangle_points.empty();
    }

    // The quads from their vertex colours; GL's current colour is left as the last quad vertex's. Then
    // the outlines in the current colour. Both kinds are emptied.
    void draw_quads();
    void draw_outlines();
    // The textured quads in GL's current colour, from the bound texture; emptied.
    void draw_textured_quads();
    // The triangles in GL's current colour; emptied.
    void draw_triangles();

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
    std::vector<point> textured_points;
    std::vector<GLfloat> textured_coords;
    std::vector<point> triangle_points;
};

} // namespace quenvar_dovri
