// world/model_matrix.h: the model matrices of placed objects, as the GL matrix stack would build them
// (column-major), computed without a GL context so that maps load anywhere.
#pragma once
#include <cmath>

namespace world_matrix {

inline void identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// m = m · b
inline void multiply(float m[16], const float b[16])
{
    float out[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
    for (int i = 0; i < 16; ++i)
        m[i] = out[i];
}

inline void translate(float m[16], float x, float y, float z)
{
    float t[16];
    identity(t);
    t[12] = x;
    t[13] = y;
    t[14] = z;
    multiply(m, t);
}

// As glRotatef about one of the axes (0 x, 1 y, 2 z).
inline void rotate(float m[16], float degrees, int axis)
{
    const float a = degrees * static_cast<float>(M_PI / 180.0);
    const float c = std::cos(a), s = std::sin(a);
    float r[16];
    identity(r);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;   // the plane the rotation turns
    r[i * 4 + i] = c;
    r[i * 4 + j] = s;
    r[j * 4 + i] = -s;
    r[j * 4 + j] = c;
    multiply(m, r);
}

inline void transform_point(const float m[16], const float in[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
}

// The box around the eight corners of (min, max) after the transform.
inline void transform_box(const float m[16], const float min[3], const float max[3], float out_min[3],
                          float out_max[3])
{
    for (int c = 0; c < 8; ++c) {
        const float corner[3] = {(c & 1) ? max[0] : min[0], (c & 2) ? max[1] : min[1], (c & 4) ? max[2] : min[2]};
        float p[3];
        transform_point(m, corner, p);
        for (int a = 0; a < 3; ++a) {
            out_min[a] = c == 0 ? p[a] : std::fmin(out_min[a], p[a]);
            out_max[a] = c == 0 ? p[a] : std::fmax(out_max[a], p[a]);
        }
    }
}

// The walkable-grid cell of a world coordinate (truncated toward zero), or -1 for values no cell can
// have, so that no float from a file reaches an int conversion it does not fit.
inline int cell_of(float world)
{
    const float cell = 2.0f * world;
    if (!(cell > -1.0f && cell < 1.0e9f))
        return -1;
    return static_cast<int>(cell);
}

} // namespace world_matrix
