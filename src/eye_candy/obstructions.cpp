/*
 * Tests whether a particle is inside a solid and how it is pushed out, and gives the reach of an
 * outline in one direction. Both solids measure the particle's offset before moving it back, so
 * the push belongs to the place where it was found. Centres and rotation values are read through
 * borrowed pointers at each call, so their owners' changes take effect at once.
 */
#include "eye_candy/obstructions.h"

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"

namespace ec {

namespace {

constexpr float two_pi = 6.2831855f;

// A particle found inside an obstruction goes back by half of its last step.
void move_back(Particle &p)
{
    p.pos -= p.velocity * (0.5f * usec_to_seconds(p.base->time_diff));
}

bool outside(float value, float low, float high)
{
    return value < low || value > high;
}

} // namespace

Vec3 CappedSimpleCylinderObstruction::get_force_gradient(Particle &p) const
{
    // bottom and top are world heights, not offsets from the centre.
    if (outside(p.pos.y, bottom, top))
        return {};
    const Vec3 offset = p.pos - *center;
    const float d2 = offset.x * offset.x + offset.z * offset.z;
    if (d2 >= max_distance_squared)
        return {};
    move_back(p);
    // Horizontally this is about force / distance: force 2 at distance 0.5 gives 0.5 * 2 / 0.2501,
    // about 4. The small addend keeps the divisor above zero on the axis.
    return offset * (force / (d2 + 0.0001f));
}

BoxObstruction::BoxObstruction(const Vec3 &lower_, const Vec3 &upper_, Vec3 *center_, float *sin_rot_x_,
                               float *cos_rot_x_, float *sin_rot_z_, float *cos_rot_z_, float *sin_rot_y_,
                               float *cos_rot_y_, float *sin_rot_x2_, float *cos_rot_x2_, float *sin_rot_z2_,
                               float *cos_rot_z2_, float *sin_rot_y2_, float *cos_rot_y2_, float max_distance,
                               float force)
    : Obstruction(max_distance, force), lower(lower_), upper(upper_), middle((lower_ + upper_) * 0.5f),
      extent(upper_ - lower_), center(center_), bounding_radius_squared((upper_ - lower_).magnitude_squared() * 0.25f),
      sin_rot_x(sin_rot_x_), cos_rot_x(cos_rot_x_), sin_rot_z(sin_rot_z_), cos_rot_z(cos_rot_z_),
      sin_rot_y(sin_rot_y_), cos_rot_y(cos_rot_y_), sin_rot_x2(sin_rot_x2_), cos_rot_x2(cos_rot_x2_),
      sin_rot_z2(sin_rot_z2_), cos_rot_z2(cos_rot_z2_), sin_rot_y2(sin_rot_y2_), cos_rot_y2(cos_rot_y2_)
{
}

Vec3 BoxObstruction::get_force_gradient(Particle &p) const
{
    const Vec3 d = p.pos - *center;
    if (d.x * d.x + d.z * d.z >= bounding_radius_squared)
        return {};
    // Into the box's own axes.
    const float m = *sin_rot_z * d.z + *cos_rot_z * d.x;
    // The z values turn the offset in the horizontal x-z plane, the x values then mix in the
    // height, and the y values come last.
    const float n = *cos_rot_z * d.z - *sin_rot_z * d.x;
    const float o = *cos_rot_x * d.y - *sin_rot_x * n;
    const Vec3 local(*cos_rot_y * m - *sin_rot_y * o, *sin_rot_y * m + *cos_rot_y * o,
                     *sin_rot_x * d.y + *cos_rot_x * n);
    if (outside(local.x, lower.x, upper.x) || outside(local.y, lower.y, upper.y) ||
        outside(local.z, lower.z, upper.z))
        return {};
    move_back(p);
    // The vertical push grows with the height above the floor, so particles are lifted out over the top.
    const float f = 3.0f * force;
    const float gx = (local.x - middle.x) * f / extent.x;
    // Zero at the floor; with force 1 and height 1.3 the top gives 1.3 * 3 / 4 = 0.975. The 0.7
    // keeps the divisor above zero for a flat box.
    const float gy = (local.y - lower.y) * f / ((extent.y + 0.7f) * (extent.y + 0.7f));
    const float gz = (local.z - middle.z) * f / extent.z;
    // Back into the world.
    const float j = *sin_rot_y2 * gx + *cos_rot_y2 * gy;
    // The turns are undone in reverse order: y, then x, then z.
    const float r = *cos_rot_y2 * gx - *sin_rot_y2 * gy;
    const float dd = *sin_rot_x2 * j + *cos_rot_x2 * gz;
    return {*sin_rot_z2 * dd + *cos_rot_z2 * r, *cos_rot_x2 * j - *sin_rot_x2 * gz,
            *cos_rot_z2 * dd - *sin_rot_z2 * r};
}

float SmoothPolygonBoundingRange::get_radius(float angle) const
{
    if (elements.empty())
        return 0.0f;
    // atan2 yields -pi to pi, while the points run from 0 to 2 pi.
    if (angle < 0.0f)
        angle += two_pi;
    size_t i = 0;
    while (i < elements.size() && elements[i].angle < angle)
        ++i;
    const SmoothPolygonElement &next = i < elements.size() ? elements[i] : elements.front();
    const SmoothPolygonElement &prev = (i == 0 || i == elements.size()) ? elements.back() : elements[i - 1];
    double a;
    if (prev.angle < next.angle) {
        a = (double(angle) - prev.angle) / (double(next.angle) - prev.angle);
    } else {
        // The pair wraps through 0.
        const double from_prev = angle > prev.angle ? double(angle) - prev.angle : double(angle) + two_pi - prev.angle;
        // Points at 1 (radius 2) and 5 (radius 4) with angle 6: from_prev is 1, the gap 2.28, a
        // about 0.44 and the radius about 3.12. A single point also comes here and yields its own
        // radius.
        a = from_prev / (double(next.angle) - prev.angle + two_pi);
    }
    return float(a * next.radius + (1.0 - a) * prev.radius);
}

} // namespace ec
