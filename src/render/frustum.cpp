/*
 * Turns the current GL matrices into culling planes for the main, shadow and reflection views and
 * runs the bounding-box tree against them. Each calculation works only when the tree marks that
 * view as needing an update, and puts the tree's current view type back afterwards. The reflection
 * pass also builds a portal of four planes per visible water tile, from the main view's results,
 * so the main frustum has to be calculated first. Planes point inwards: a point is inside when
 * normal · point + d >= 0. Matrices are column-major, except that VMInvert writes its result
 * transposed.
 */
#include "render/frustum.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/qdloggingwrapper.h"
#include "render/bbox_tree.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/frame_view.h"

frustum main_frustum = {};
frustum shadow_frustum = {};
frustum reflection_frustum = {};
// Points into one of the three frustums above, so a recalculation is seen without selecting again.
// Null turns the culling in aabb_in_frustum off.
const frustum_plane *current_frustum = nullptr;
uint32_t current_frustum_size = 0;
// The plane z = water height as a, b, c, d. It is written by calculate_reflection_frustum and read
// by enable_reflection_clip_planes; until then it is z = 0.
double reflection_clip_planes[4] = {0.0, 0.0, 1.0, 0.0};
// A bare view of portal_storage, which owns the array. It changes with each
// init_reflection_portals, so the pointer must not be kept across that call.
reflection_portal *reflection_portals = nullptr;
uint32_t reflection_portals_capacity = 0;

namespace {

constexpr uint32_t all_bits = 0xffffffffu;
// One bit per plane: 63 has the low six set, and 127 adds the seventh for the water plane.
constexpr uint32_t six_planes = 63;
constexpr uint32_t seven_planes = 127;
constexpr int tile_world_size = 3;   // world units per terrain tile

std::unique_ptr<reflection_portal[]> portal_storage;

// Notes for each axis which side of a box lies furthest along the normal: all bits for the
// maximum, 0 for the minimum. It must run again whenever a normal changes sign, or aabb_in_frustum
// tests the wrong corner.
void set_selectors(frustum_plane &p)
{
    for (int i = 0; i < 3; ++i)
        p.mask[i] = p.plane[i] >= 0.0f ? all_bits : 0u;
}

// Divides the plane by the length of its normal; a plane without a normal lets everything pass.
void normalise_plane(frustum_plane &p)
{
    const float length = std::sqrt(p.plane[0] * p.plane[0] + p.plane[1] * p.plane[1] + p.plane[2] * p.plane[2]);
    // Written as a negation so that a NaN length also lands here.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        // With this plane the box test compares -1 with a dot product of 0, which never rejects.
        p.plane[0] = p.plane[1] = p.plane[2] = 0.0f;
        p.plane[3] = 1.0f;
    } else {
        // Dividing d as well keeps the plane where it is and turns d into a distance in world
        // units.
        for (float &v : p.plane)
            v /= length;
    }
    set_selectors(p);
}

// The matrices in GL at this moment are an input of every function that calls this, so the view
// must be set up beforehand. Between enable_reflection_clip_planes and its counterpart the
// projection read here is the oblique one.
void read_matrices(float projection[16], float modelview[16])
{
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
}

void extract_from_gl(frustum &out)
{
    float projection[16], modelview[16];
    read_matrices(projection, modelview);
    extract_frustum_planes(out, projection, modelview);
}

// Makes portals for the reflective water the tree lists for its current view type and returns how
// many were written. A tile whose portal fails leaves no gap, because the count does not advance
// and the next tile takes the slot.
uint32_t build_portals(const float eye[3], float water_height)
{
    uint32_t written = 0;
    const uint32_t start = get_intersect_start(main_bbox_tree, BBOX_ITEM_REFLECTIVE_WATER);
    const uint32_t stop = get_intersect_stop(main_bbox_tree, BBOX_ITEM_REFLECTIVE_WATER);
    for (uint32_t i = start; i < stop; ++i) {
        // Tiles beyond the capacity get no portal; the loop logs this once and stops instead of
        // writing past the array.
        if (written >= reflection_portals_capacity) {
            log_error(__FILE__, __LINE__, "More reflective water tiles are visible than the %u portals made for the map",
                      reflection_portals_capacity);
            break;
        }
        // The item id packs the tile: column in the low bits, row above them.
        const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
        if (make_reflection_portal(reflection_portals[written], id & BBOX_SUB_ID_MASK, id >> BBOX_SUB_ID_SHIFT, eye,
                                   water_height))
            ++written;
    }
    return written;
}

// Builds a plane with the given normal through the eye. It returns false for a zero or non-finite
// normal, leaving the plane untouched.
bool set_edge_plane(frustum_plane &p, float nx, float ny, float nz, const float eye[3])
{
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    p.plane[0] = nx / length;
    p.plane[1] = ny / length;
    p.plane[2] = nz / length;
    // Solves normal · eye + d = 0 for d, which puts the eye on the plane.
    p.plane[3] = -(p.plane[0] * eye[0] + p.plane[1] * eye[1] + p.plane[2] * eye[2]);
    set_selectors(p);
    return true;
}

} // namespace

// A visible point satisfies -w <= x, y, z <= w in clip space, and each of the six inequalities is
// a sum or difference of two matrix rows. Because the product includes the modelview, the planes
// come out in world space. With two identity matrices the first plane is (-1, 0, 0, 1), meaning x
// <= 1.
void extract_frustum_planes(frustum &out, const float projection[16], const float modelview[16])
{
    float c[16];
    multiply_matrices(c, projection, modelview);
    // Element k of row i in column-major storage.
    auto row = [&c](int i, int k) { return c[k * 4 + i]; };
    // r3 - r0, r3 + r0, r3 + r1, r3 - r1, r3 - r2, r3 + r2: right, left, bottom, top, far, near.
    static const int axis[6] = {0, 0, 1, 1, 2, 2};
    static const float sign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int p = 0; p < 6; ++p) {
        for (int k = 0; k < 4; ++k)
            out.planes[p].plane[k] = row(3, k) + sign[p] * row(axis[p], k);
        normalise_plane(out.planes[p]);
    }
}

void CalculateFrustum()
{
    bbox_tree *tree = main_bbox_tree;
    // Without a tree, or with results still valid, the old planes and the old tree results stay in
    // use.
    if (tree == nullptr || !tree->intersect[FRUSTUM_MAIN].intersect_update_needed)
        return;
    extract_from_gl(main_frustum);
    // The tree calls below work on the view type set in the tree, so it is switched for their
    // duration and then restored for the caller.
    const uint32_t remembered = tree->cur_intersect_type;
    tree->cur_intersect_type = FRUSTUM_MAIN;
    set_frustum(tree, main_frustum, six_planes);
    check_bbox_tree(tree);
    tree->cur_intersect_type = remembered;
}

// Expects the light's matrices in GL. It also hands over main_frustum as last extracted, so
// CalculateFrustum should have run for the same frame.
void calculate_shadow_frustum()
{
    bbox_tree *tree = main_bbox_tree;
    if (tree == nullptr || !tree->intersect[FRUSTUM_SHADOW].intersect_update_needed)
        return;
    extract_from_gl(shadow_frustum);
    const uint32_t remembered = tree->cur_intersect_type;
    tree->cur_intersect_type = FRUSTUM_SHADOW;
    set_frustum(tree, shadow_frustum, six_planes);
    const float sun[3] = {sun_position[0], sun_position[1], sun_position[2]};
    check_bbox_tree_shadow(tree, shadow_frustum, six_planes, main_frustum, six_planes, sun);
    tree->cur_intersect_type = remembered;
}

// Expects the mirrored view's matrices in GL. An early return also keeps the clip plane and the
// portals of the previous calculation.
void calculate_reflection_frustum(float water_height)
{
    bbox_tree *tree = main_bbox_tree;
    if (tree == nullptr || !tree->intersect[FRUSTUM_REFLECTION].intersect_update_needed)
        return;
    const uint32_t remembered = tree->cur_intersect_type;
    tree->cur_intersect_type = FRUSTUM_REFLECTION;
    float projection[16], modelview[16];
    read_matrices(projection, modelview);
    extract_frustum_planes(reflection_frustum, projection, modelview);
    frustum_plane &far_side = reflection_frustum.planes[FRUSTUM_FAR];
    // This is 1 for a normalised plane and 0 for the pass-all plane, which therefore is not
    // shifted.
    const float squared = far_side.plane[0] * far_side.plane[0] + far_side.plane[1] * far_side.plane[1] +
                          far_side.plane[2] * far_side.plane[2];
    // The normal points towards the viewer, so lowering d brings the plane nearer. With far_plane
    // at 500 and the reflection limit at 100, d drops by 400 and the plane moves 400 units closer.
    far_side.plane[3] += (current_frame_view().far_reflection_plane - far_plane) * squared;
    // Keeps what reaches above the water: z - water_height >= 0. The masks are what set_selectors
    // would give, since 0 and 1 both count as non-negative, so a box is judged by its top.
    frustum_plane &water = reflection_frustum.planes[FRUSTUM_WATER];
    water.plane[0] = water.plane[1] = 0.0f;
    water.plane[2] = 1.0f;
    water.plane[3] = -water_height;
    water.mask[0] = water.mask[1] = water.mask[2] = all_bits;
    reflection_clip_planes[0] = reflection_clip_planes[1] = 0.0;
    reflection_clip_planes[2] = 1.0;
    reflection_clip_planes[3] = -static_cast<double>(water_height);
    set_frustum(tree, reflection_frustum, seven_planes);
    check_bbox_tree(tree);
    float inverse[16];
    bool ok = false;
    VMInvert(inverse, modelview, &ok);
    uint32_t portals = 0;
    // A modelview without an inverse gives no eye position; the portal check then runs with 0
    // portals.
    if (ok && inverse[15] != 0.0f) {
        // The eye is the origin of view space taken back to the world, the last column of the
        // inverse. In VMInvert's transposed result that column sits at 3, 7, 11 and 15.
        const float eye[3] = {inverse[3] / inverse[15], inverse[7] / inverse[15], inverse[11] / inverse[15]};
        // The water tiles are taken from the main view's results, hence the short switch of type
        // before the portal check returns to the reflection's.
        tree->cur_intersect_type = FRUSTUM_MAIN;
        portals = build_portals(eye, water_height);
    }
    tree->cur_intersect_type = FRUSTUM_REFLECTION;
    reflection_portal_check(tree, reflection_portals, portals);
    tree->cur_intersect_type = remembered;
}

// Makes the four planes through the eye and the edges of a water tile, in the order y1, x1, y0,
// x0. They face inwards when the eye is below the water, as in a mirrored view. It returns false
// if an edge gives no plane, for instance when the eye lies on the edge's line.
bool make_reflection_portal(reflection_portal &out, uint32_t column, uint32_t row, const float eye[3],
                            float water_height)
{
    // Column 5 spans x from 15 to 18.
    float x0 = static_cast<float>(tile_world_size * column), x1 = x0 + tile_world_size;
    float y0 = static_cast<float>(tile_world_size * row), y1 = y0 + tile_world_size;
    // Water on the map's rim reaches on beyond the edge.
    const frame_view &view = current_frame_view();
    const float extension = view.water_tiles_extension;
    if (column == 0)
        x0 -= extension;
    else if (static_cast<int>(column) == view.map_tiles_x - 1)
        x1 += extension;
    if (row == 0)
        y0 -= extension;
    else if (static_cast<int>(row) == view.map_tiles_y - 1)
        y1 += extension;
    const float dz = eye[2] - water_height;
    reflection_portal portal{};
    // For a tile from 0 to 3 on both axes, water at 0 and the eye at (1.5, 1.5, -2), the first
    // normal is (0, -6, 4.5) with length 7.5. That gives the plane (0, -0.8, 0.6, 2.4), which is 0
    // on the edge y = 3, z = 0 and positive at the tile's centre.
    const bool ok = set_edge_plane(portal.planes[0], 0.0f, dz * (x1 - x0), (eye[1] - y1) * (x0 - x1), eye) &&
                    set_edge_plane(portal.planes[1], dz * (y1 - y0), 0.0f, (eye[0] - x1) * (y0 - y1), eye) &&
                    set_edge_plane(portal.planes[2], 0.0f, dz * (x0 - x1), (eye[1] - y0) * (x1 - x0), eye) &&
                    set_edge_plane(portal.planes[3], dz * (y0 - y1), 0.0f, (eye[0] - x0) * (y1 - y0), eye);
    // The output is written only when all four planes exist, so a failure leaves the caller's slot
    // as it was.
    if (ok)
        out = portal;
    return ok;
}

void set_current_frustum(int type)
{
    switch (type) {
    case FRUSTUM_MAIN:
        current_frustum = main_frustum.planes;
        current_frustum_size = 6;
        break;
    case FRUSTUM_SHADOW:
        current_frustum = shadow_frustum.planes;
        current_frustum_size = 6;
        break;
    case FRUSTUM_REFLECTION:
        current_frustum = reflection_frustum.planes;
        // The seventh plane is the water surface.
        current_frustum_size = 7;
        break;
    default:
        current_frustum = nullptr;
        current_frustum_size = 0;
        break;
    }
}

// Returns 0 when the box lies wholly outside one plane, otherwise 1. The answer is conservative: a
// box near a corner of the frustum can pass every plane and still be outside. Each minimum must
// not exceed its maximum.
int aabb_in_frustum(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z)
{
    if (current_frustum == nullptr)
        return 1;
    const float lo[3] = {min_x, min_y, min_z}, hi[3] = {max_x, max_y, max_z};
    for (uint32_t i = 0; i < current_frustum_size; ++i) {
        const frustum_plane &p = current_frustum[i];
        float dot = 0.0f;
        for (int a = 0; a < 3; ++a)
            dot += p.plane[a] * (p.mask[a] ? hi[a] : lo[a]);
        // Only the corner furthest along the normal is tested. For the plane x >= 5 and a box from
        // x = 2 to 4 the sum is 4, and 5 > 4 rejects it; a box that reaches exactly 5 stays.
        if (-p.plane[3] > dot)
            return 0;
    }
    return 1;
}

// Resizes the portal array, keeping the portals that fit and zeroing the new ones. A count of 0 or
// less frees it.
void init_reflection_portals(int count)
{
    const uint32_t wanted = count > 0 ? static_cast<uint32_t>(count) : 0u;
    if (wanted == 0) {
        portal_storage.reset();
    } else {
        auto fresh = std::make_unique<reflection_portal[]>(wanted);
        // The capacity still holds the old size here, which bounds the copy; it may be updated
        // only afterwards. On the first call the range is empty.
        std::copy(portal_storage.get(), portal_storage.get() + std::min(wanted, reflection_portals_capacity),
                  fresh.get());
        portal_storage = std::move(fresh);
    }
    reflection_portals = portal_storage.get();
    reflection_portals_capacity = wanted;
}

// Computes a times b, so b acts on a vector first. The output must not overlap an input, because
// elements are written while others are still to be read.
void multiply_matrices(float out[16], const float a[16], const float b[16])
{
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = sum;
        }
}

// Inverts by cofactors divided by the determinant, in double precision to limit cancellation. The
// success flag is optional, and a caller that passes null cannot tell the identity fallback from a
// real inverse.
float *VMInvert(float destination[16], const float source[16], bool *ok)
{
    const float *m = source;
    double inv[16];
    inv[0] = (double)m[5] * m[10] * m[15] - (double)m[5] * m[11] * m[14] - (double)m[9] * m[6] * m[15] +
             (double)m[9] * m[7] * m[14] + (double)m[13] * m[6] * m[11] - (double)m[13] * m[7] * m[10];
    inv[4] = -(double)m[4] * m[10] * m[15] + (double)m[4] * m[11] * m[14] + (double)m[8] * m[6] * m[15] -
             (double)m[8] * m[7] * m[14] - (double)m[12] * m[6] * m[11] + (double)m[12] * m[7] * m[10];
    inv[8] = (double)m[4] * m[9] * m[15] - (double)m[4] * m[11] * m[13] - (double)m[8] * m[5] * m[15] +
             (double)m[8] * m[7] * m[13] + (double)m[12] * m[5] * m[11] - (double)m[12] * m[7] * m[9];
    inv[12] = -(double)m[4] * m[9] * m[14] + (double)m[4] * m[10] * m[13] + (double)m[8] * m[5] * m[14] -
              (double)m[8] * m[6] * m[13] - (double)m[12] * m[5] * m[10] + (double)m[12] * m[6] * m[9];
    inv[1] = -(double)m[1] * m[10] * m[15] + (double)m[1] * m[11] * m[14] + (double)m[9] * m[2] * m[15] -
             (double)m[9] * m[3] * m[14] - (double)m[13] * m[2] * m[11] + (double)m[13] * m[3] * m[10];
    inv[5] = (double)m[0] * m[10] * m[15] - (double)m[0] * m[11] * m[14] - (double)m[8] * m[2] * m[15] +
             (double)m[8] * m[3] * m[14] + (double)m[12] * m[2] * m[11] - (double)m[12] * m[3] * m[10];
    inv[9] = -(double)m[0] * m[9] * m[15] + (double)m[0] * m[11] * m[13] + (double)m[8] * m[1] * m[15] -
             (double)m[8] * m[3] * m[13] - (double)m[12] * m[1] * m[11] + (double)m[12] * m[3] * m[9];
    inv[13] = (double)m[0] * m[9] * m[14] - (double)m[0] * m[10] * m[13] - (double)m[8] * m[1] * m[14] +
              (double)m[8] * m[2] * m[13] + (double)m[12] * m[1] * m[10] - (double)m[12] * m[2] * m[9];
    inv[2] = (double)m[1] * m[6] * m[15] - (double)m[1] * m[7] * m[14] - (double)m[5] * m[2] * m[15] +
             (double)m[5] * m[3] * m[14] + (double)m[13] * m[2] * m[7] - (double)m[13] * m[3] * m[6];
    inv[6] = -(double)m[0] * m[6] * m[15] + (double)m[0] * m[7] * m[14] + (double)m[4] * m[2] * m[15] -
             (double)m[4] * m[3] * m[14] - (double)m[12] * m[2] * m[7] + (double)m[12] * m[3] * m[6];
    inv[10] = (double)m[0] * m[5] * m[15] - (double)m[0] * m[7] * m[13] - (double)m[4] * m[1] * m[15] +
              (double)m[4] * m[3] * m[13] + (double)m[12] * m[1] * m[7] - (double)m[12] * m[3] * m[5];
    inv[14] = -(double)m[0] * m[5] * m[14] + (double)m[0] * m[6] * m[13] + (double)m[4] * m[1] * m[14] -
              (double)m[4] * m[2] * m[13] - (double)m[12] * m[1] * m[6] + (double)m[12] * m[2] * m[5];
    inv[3] = -(double)m[1] * m[6] * m[11] + (double)m[1] * m[7] * m[10] + (double)m[5] * m[2] * m[11] -
             (double)m[5] * m[3] * m[10] - (double)m[9] * m[2] * m[7] + (double)m[9] * m[3] * m[6];
    inv[7] = (double)m[0] * m[6] * m[11] - (double)m[0] * m[7] * m[10] - (double)m[4] * m[2] * m[11] +
             (double)m[4] * m[3] * m[10] + (double)m[8] * m[2] * m[7] - (double)m[8] * m[3] * m[6];
    inv[11] = -(double)m[0] * m[5] * m[11] + (double)m[0] * m[7] * m[9] + (double)m[4] * m[1] * m[11] -
              (double)m[4] * m[3] * m[9] - (double)m[8] * m[1] * m[7] + (double)m[8] * m[3] * m[5];
    inv[15] = (double)m[0] * m[5] * m[10] - (double)m[0] * m[6] * m[9] - (double)m[4] * m[1] * m[10] +
              (double)m[4] * m[2] * m[9] + (double)m[8] * m[1] * m[6] - (double)m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A singular (or non-finite) matrix has no inverse; the identity keeps every caller's numbers finite.
    const bool invertible = det != 0.0 && std::isfinite(det);
    if (ok != nullptr)
        *ok = invertible;
    // Collecting the result here first lets destination and source be the same array.
    float result[16];
    for (int i = 0; i < 16; ++i) {
        if (!invertible) {
            result[i] = (i % 5 == 0) ? 1.0f : 0.0f;
            continue;
        }
        // inv is the inverse in the source's own order; the destination holds it transposed.
        result[(i % 4) * 4 + i / 4] = static_cast<float>(inv[i] / det);
    }
    std::copy(result, result + 16, destination);
    return destination;
}

// Replaces the projection's depth row so that the given world plane becomes one of the depth
// limits and GL clips what lies behind it. On false the output is an unchanged copy of the
// projection.
bool make_oblique_projection(float out[16], const float projection[16], const float modelview[16],
                             const float clip_plane[4])
{
    std::copy(projection, projection + 16, out);
    float c[16], inverse[16];
    multiply_matrices(c, projection, modelview);
    bool ok = false;
    VMInvert(inverse, c, &ok);
    if (!ok)
        return false;
    float plane[4];
    // Planes transform by the inverse transpose. As VMInvert already delivers a transposed layout,
    // index k * 4 + j picks row k, column j of the inverse.
    for (int j = 0; j < 4; ++j) {
        plane[j] = 0.0f;
        for (int k = 0; k < 4; ++k)
            plane[j] += inverse[k * 4 + j] * clip_plane[k];
    }
    // The next step divides by this component, so a plane without a depth part in clip space
    // cannot be used.
    if (plane[2] == 0.0f || !std::isfinite(plane[2]))
        return false;
    const float k = 1.0f / std::fabs(plane[2]);
    float r[4];
    // For a negative depth part the new z is w - k * (plane · point), which makes the plane the
    // far limit. Clip plane (0, 0, -2, 1) gives k = 0.5 and r = (0, 0, 1, 0.5); its point z = 0.5,
    // w = 1 then gets z = 1 = w. Otherwise z is k * (plane · point) - w and the plane becomes the
    // near limit.
    if (std::signbit(plane[2])) {
        r[0] = -plane[0] * k;
        r[1] = -plane[1] * k;
        r[2] = 1.0f;
        r[3] = 1.0f - plane[3] * k;
    } else {
        r[0] = plane[0] * k;
        r[1] = plane[1] * k;
        r[2] = 1.0f;
        r[3] = plane[3] * k - 1.0f;
    }
    // Only the third row changes, so screen positions and w stay the same and the reflection still
    // lines up. Depth values do differ from those of the plain projection.
    for (int i = 0; i < 4; ++i)
        out[i * 4 + 2] = r[0] * projection[i * 4] + r[1] * projection[i * 4 + 1] + r[2] * projection[i * 4 + 2] +
                         r[3] * projection[i * 4 + 3];
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(out[i])) {
            std::copy(projection, projection + 16, out);
            return false;
        }
    return true;
}

// Clips at the water plane through the projection matrix. The mirrored view must already be in GL,
// and calculate_reflection_frustum must have set the plane. Each call needs one
// disable_reflection_clip_planes, and the matrix mode is left at modelview.
void enable_reflection_clip_planes()
{
    float projection[16], modelview[16], oblique[16];
    read_matrices(projection, modelview);
    const float plane[4] = {static_cast<float>(reflection_clip_planes[0]), static_cast<float>(reflection_clip_planes[1]),
                            static_cast<float>(reflection_clip_planes[2]), static_cast<float>(reflection_clip_planes[3])};
    // On a degenerate view the projection stays as it is, so the pop in disable_* still matches.
    make_oblique_projection(oblique, projection, modelview, plane);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(oblique);
    glMatrixMode(GL_MODELVIEW);
}

// Brings back the projection saved by the matching enable call, so pushes and pops on the
// projection stack in between must balance.
void disable_reflection_clip_planes()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
