/*
 * Draws random offsets for new particles. The disc and outline spawners pick an angle and a
 * distance and lay them flat through horizontal(); the sphere and ellipsoid ones scale a random
 * direction. The IFS spawner instead keeps a point between calls and passes it through one of its
 * elements each time, so its results depend on the calls before.
 */
#include "eye_candy/spawners.h"

#include <cmath>

#include "eye_candy/obstructions.h"

namespace ec {

namespace {

// The angle of the disc and outline spawners: rand() * 2 pi / 32767.
float disc_angle()
{
    return float(rand15()) * 2.0f * PI / 32767.0f;
}

Vec3 horizontal(float angle, float distance)
{
    // Angle 0 points along +z and the angle grows toward +x, which is why the inverse further down
    // is atan2(x, z) and not atan2(z, x).
    return {std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
}

Vec3 per_axis(const Vec3 &a, const Vec3 &b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

constexpr float filled_bounding_reach = 24.0f;

} // namespace

Vec3 FilledSphereSpawner::get_new_coords()
{
    // The small floor keeps the point off the exact centre when randfloat() returns 0.
    return random_direction() * (radius * (0.0001f + 0.9999f * randfloat()));
}

Vec3 HollowSphereSpawner::get_new_coords()
{
    return random_direction() * radius;
}

Vec3 FilledEllipsoidSpawner::get_new_coords()
{
    return per_axis(random_direction() * (0.0001f + 0.9999f * randfloat()), radius);
}

Vec3 HollowEllipsoidSpawner::get_new_coords()
{
    return per_axis(random_direction(), radius);
}

Vec3 FilledDiscSpawner::get_new_coords()
{
    const float angle = disc_angle();
    const float u = randfloat();
    // Favours the rim: u = 0.5 gives 0.75 of the radius, so half of an even draw lands in the
    // outer quarter.
    return horizontal(angle, radius * (1.0f - u * u));
}

Vec3 HollowDiscSpawner::get_new_coords()
{
    return horizontal(disc_angle(), radius);
}

Vec3 NoncheckingFilledBoundingSpawner::get_new_coords()
{
    const float angle = disc_angle();
    const float r = bounding_range->get_radius(angle);
    // The square root evens out the area: a draw of 0.25 gives half the radius, and that inner
    // part holds a quarter of the area.
    return horizontal(angle, std::sqrt(randfloat()) * r);
}

Vec3 FilledBoundingSpawner::get_new_coords()
{
    const float angle = disc_angle();
    const float d = float(rand15()) * filled_bounding_reach / 32767.0f * spread;
    const Vec3 offset = horizontal(angle, d);
    const float r = bounding_range->get_radius(std::atan2(offset.x, offset.z));
    // Both centres are read through their pointers on each call, so they may move but must outlive
    // the spawner.
    if ((*spawn_center + offset - *range_center).magnitude_squared() > r * r)
        return rejected_coords;
    return offset;
}

Vec3 IFSLinearElement::get_new_coords(const Vec3 &p)
{
    return p * inv_scale + center * scale;
}

Vec3 IFSRingElement::get_new_coords(const Vec3 &p)
{
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    // Neither denominator may be 0. At the origin r is 0, so the adjustments alone must keep it
    // away from there; a NaN would be carried into every later point.
    return {p.x * inv_scale + (p.x + numerator_adjust.x) / (r + denominator_adjust.x) * scale, p.y * inv_scale,
            p.z * inv_scale + (p.z + numerator_adjust.z) / (r + denominator_adjust.z) * scale};
}

Vec3 IFSSinusoidalElement::get_new_coords(const Vec3 &p)
{
    return {p.x * inv_scale + scale * amplitude.x * std::sin(p.x * frequency.x + offset.x),
            p.y * inv_scale + scale * amplitude.y * std::sin(p.y * frequency.y + offset.y),
            p.z * inv_scale + scale * amplitude.z * std::sin(p.z * frequency.z + offset.z)};
}

Vec3 IFS2DSwirlElement::get_new_coords(const Vec3 &p)
{
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    return {std::cos(std::atan(p.z) + r) * r * scale + p.x * inv_scale, p.y * inv_scale,
            std::cos(std::atan(p.x) + r) * r * scale + p.z * inv_scale};
}

IFSParticleSpawner::IFSParticleSpawner(int count, float scale)
{
    // The qualified call runs this class's version; an override in a subclass is not reached from
    // a constructor.
    IFSParticleSpawner::generate(count, Vec3(scale, scale, scale));
}

IFSParticleSpawner::IFSParticleSpawner(int count, const Vec3 &scale)
{
    IFSParticleSpawner::generate(count, scale);
}

Vec3 IFSParticleSpawner::get_new_coords()
{
    // Also keeps the modulo below from dividing by zero.
    if (ifs_elements.empty())
        return point;
    point = ifs_elements[size_t(rand15()) % ifs_elements.size()]->get_new_coords(point);
    return point;
}

void IFSParticleSpawner::generate(int count, const Vec3 &scale)
{
    for (int i = 0; i < count; ++i) {
        const Vec3 center = per_axis(random_direction(), scale);
        const float u = randfloat();
        // The weights add up to 1, so the map moves a point the fraction u of the way to the
        // centre: with u = 0.25, 0 goes to 1 for a centre at 4.
        ifs_elements.push_back(std::make_unique<IFSLinearElement>(center, u, 1.0f - u));
    }
}

} // namespace ec
