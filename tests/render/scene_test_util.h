// Small helpers shared by the scene tests: column-major matrices and random boxes.
#pragma once
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "render/bbox_tree.h"
#include "render/frustum.h"

namespace scene_test {

// The element in row r and column c is m[c * 4 + r], so a translation sits in m[12] to m[14].
struct mat {
    float m[16];
};

inline mat identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// The result applies b to a column vector first and a second, so a chain of transforms reads from
// right to left.
inline mat mul(const mat &a, const mat &b)
{
    mat out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[k * 4 + r] * b.m[c * 4 + k];
            out.m[c * 4 + r] = s;
        }
    return out;
}

// As glFrustum.
inline mat perspective(float l, float r, float b, float t, float n, float f)
{
    mat p{};
    p.m[0] = 2 * n / (r - l);
    p.m[5] = 2 * n / (t - b);
    p.m[8] = (r + l) / (r - l);
    p.m[9] = (t + b) / (t - b);
    // With m[11] = -1 the divisor w becomes -z. A point at z = -n then gets depth -n / n = -1 and
    // one at z = -f gets f / f = 1, so n and f must differ.
    p.m[10] = -(f + n) / (f - n);
    p.m[11] = -1;
    p.m[14] = -2 * f * n / (f - n);
    return p;
}

inline mat translate(float x, float y, float z)
{
    mat t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

// The axis must have unit length, as it is not normalised here. Turning 90 degrees about z gives
// m[1] = 1 and m[4] = -1, which takes the x axis to the y axis.
inline mat rotate(float degrees, float x, float y, float z)
{
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a), t = 1 - c;
    mat o = identity();
    o.m[0] = x * x * t + c;
    o.m[1] = y * x * t + z * s;
    o.m[2] = x * z * t - y * s;
    o.m[4] = x * y * t - z * s;
    o.m[5] = y * y * t + c;
    o.m[6] = y * z * t + x * s;
    o.m[8] = x * z * t + y * s;
    o.m[9] = y * z * t - x * s;
    o.m[10] = z * z * t + c;
    return o;
}

// A camera at (x, y, height) tilted by `tilt` degrees and turned by `turn`, as the game's camera is.
inline frustum camera_frustum(float x, float y, float height, float tilt, float turn, float half_width,
                              float far_plane = 60.0f)
{
    // The side planes depend on half_width relative to the near distance 0.5: a value of 0.4 opens
    // the view by 0.8 units to each side per unit of depth. The factor 0.75 gives a 4:3 view.
    const mat projection = perspective(-half_width, half_width, -half_width * 0.75f, half_width * 0.75f, 0.5f, far_plane);
    // World points are first moved so that the camera is at the origin, then turned about z, then
    // tilted about x. Another order would swing the camera around the world origin.
    const mat view = mul(mul(rotate(tilt, 1, 0, 0), rotate(turn, 0, 0, 1)), translate(-x, -y, -height));
    frustum f{};
    extract_frustum_planes(f, projection.m, view.m);
    return f;
}

// Tests one corner per plane, the one p.mask selects. For the plane x - 5 >= 0 and a box from x =
// 2 to 4, the selected maximum gives d = -1, so the whole box is outside. A box that just touches
// a plane has d = 0 and is not outside, and a mask of 0 rejects nothing.
inline bool outside_any(const aabbox &box, const frustum &f, uint32_t mask)
{
    for (int i = 0; i < FRUSTUM_MAX_PLANES; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const frustum_plane &p = f.planes[i];
        float d = p.plane[3];
        for (int a = 0; a < 3; ++a)
            d += p.plane[a] * (p.mask[a] ? box.bbox_max[a] : box.bbox_min[a]);
        if (d < 0)
            return true;
    }
    return false;
}

// Each side is at least 0.05 long, so no box is flat; max_size must not be below that. Only the
// minimum corner is kept within the world, so a box can reach past its edge by up to max_size.
inline aabbox random_box(std::mt19937 &rng, float world, float max_size)
{
    std::uniform_real_distribution<float> at(0.0f, world), size(0.05f, max_size), height(0.0f, 4.0f);
    aabbox b{};
    b.bbox_min[0] = at(rng);
    b.bbox_min[1] = at(rng);
    b.bbox_min[2] = height(rng);
    b.bbox_max[0] = b.bbox_min[0] + size(rng);
    b.bbox_max[1] = b.bbox_min[1] + size(rng);
    b.bbox_max[2] = b.bbox_min[2] + size(rng);
    return b;
}

// A random scene of `count` items of every kind but lights (whose order depends on the light table).
inline bbox_items *random_scene(std::mt19937 &rng, uint32_t count, float world)
{
    bbox_items *list = create_bbox_items(1024);
    // The kinds run from 0 to 5 and 5 lands in the default branch, so 3D objects come up twice as
    // often as each other kind, half of them with fixed flags.
    std::uniform_int_distribution<int> kind(0, 5), texture(0, 40), flag(0, 1);
    for (uint32_t i = 0; i < count; ++i) {
        const aabbox b = random_box(rng, world, 3.0f);
        const uint32_t key = static_cast<uint32_t>(texture(rng));
        switch (kind(rng)) {
        case 0: add_2dobject_to_list(list, i, b, flag(rng), key); break;
        case 1:
            add_3dobject_to_list(list, i << BBOX_SUB_ID_SHIFT, b, flag(rng), flag(rng), flag(rng), flag(rng), key);
            break;
        case 2: add_particle_sys_to_list(list, i, b, 0x0302, 1); break;
        case 3: add_terrain_to_list(list, i, b, key); break;
        case 4: add_water_to_list(list, i, b, key, flag(rng)); break;
        default:
            add_3dobject_to_list(list, i << BBOX_SUB_ID_SHIFT, b, 0, 0, 0, 1, key);
            break;
        }
    }
    // The caller owns the list and releases it with free_bbox_items.
    return list;
}

} // namespace scene_test
