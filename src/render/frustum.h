// render/frustum.h: the three culling frusta (view, sun, mirrored view), their planes taken from the GL
// matrices, the water reflection portals, single-box tests and the water plane as near plane.
#pragma once
#include <cstdint>

enum frustum_type : int {
    FRUSTUM_MAIN = 0,        // the camera's view
    FRUSTUM_SHADOW = 1,      // the sun's view for the shadow map
    FRUSTUM_REFLECTION = 2,  // the mirrored camera under the water
};

// A point p is inside when n . p + d >= 0. A nonzero selector makes the plane's positive corner take
// the box's maximum on that axis.
struct frustum_plane {
    float plane[4];     // normal x, y, z and distance d
    uint32_t mask[3];   // corner selectors, all bits set or 0
};

inline constexpr int FRUSTUM_MAX_PLANES = 16;
// Planes 0-5 are right, left, bottom, top, far, near; the reflection frustum adds the water as plane 6.
enum frustum_plane_slot : int {
    FRUSTUM_RIGHT = 0,
    FRUSTUM_LEFT = 1,
    FRUSTUM_BOTTOM = 2,
    FRUSTUM_TOP = 3,
    FRUSTUM_FAR = 4,
    FRUSTUM_NEAR = 5,
    FRUSTUM_WATER = 6,
};

struct frustum {
    frustum_plane planes[FRUSTUM_MAX_PLANES];
};

// What one reflective water tile can mirror: four planes through the mirrored eye and the tile's edges
// y = y1, x = x1, y = y0, x = x0.
struct reflection_portal {
    frustum_plane planes[4];
};

extern frustum main_frustum;
extern frustum shadow_frustum;
extern frustum reflection_frustum;
extern const frustum_plane *current_frustum;   // what aabb_in_frustum tests against
extern uint32_t current_frustum_size;          // 0: no test
extern double reflection_clip_planes[4];       // the water plane (0, 0, 1, -height)
extern reflection_portal *reflection_portals;  // room for reflection_portals_capacity portals
extern uint32_t reflection_portals_capacity;

// Plane extraction from a projection and a modelview matrix (column-major), as the GL would combine them.
void extract_frustum_planes(frustum &out, const float projection[16], const float modelview[16]);

void CalculateFrustum();
void calculate_shadow_frustum();
void calculate_reflection_frustum(float water_height);
void set_current_frustum(int type);
int aabb_in_frustum(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z);
void init_reflection_portals(int count);
void enable_reflection_clip_planes();
void disable_reflection_clip_planes();

// The four planes of the portal of reflective water tile (column, row) seen from the mirrored eye at
// `eye` over water at `water_height`; false (and no portal) when the planes degenerate.
bool make_reflection_portal(reflection_portal &out, uint32_t column, uint32_t row, const float eye[3],
                            float water_height);

// Column-major a x b into out, which must be neither a nor b.
void multiply_matrices(float out[16], const float a[16], const float b[16]);

// The inverse by cofactors, written transposed (reading a column-major source, the destination read row
// by row is its inverse). A singular or non-finite source gives the identity and false.
float *VMInvert(float destination[16], const float source[16], bool *ok = nullptr);

// The projection whose near plane is the world-space plane `clip_plane` under the modelview, into `out`;
// false (and out = projection) when P x M is singular or the plane lies edge-on in clip space.
bool make_oblique_projection(float out[16], const float projection[16], const float modelview[16],
                             const float clip_plane[4]);
