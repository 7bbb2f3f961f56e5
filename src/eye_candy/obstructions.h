// eye_candy/obstructions.h: solid things that keep particles out (an upright capped cylinder for actors, a
// rotated box for 3D objects) and bounding ranges, the horizontal outlines of area effects given as a
// radius for every direction.
//
// An obstruction's get_force_gradient is the push away from it, zero outside; a particle found inside is
// also moved back by half its velocity times the engine's step, a side effect the movers and the effects'
// default draw rely on.
#pragma once
#include <vector>

#include "eye_candy/types.h"

namespace ec {

class Particle;

class Obstruction {
public:
    Obstruction(float max_distance_, float force_)
        : max_distance(max_distance_), max_distance_squared(max_distance_ * max_distance_), force(force_)
    {
    }
    virtual ~Obstruction() = default;
    virtual Vec3 get_force_gradient(Particle &p) const = 0;

    float max_distance;
    float max_distance_squared;
    float force;
};

// Radius max_distance around a followed centre, from bottom to top (both heights inside).
class CappedSimpleCylinderObstruction : public Obstruction {
public:
    CappedSimpleCylinderObstruction(Vec3 *center_, float max_distance, float force, float bottom_, float top_)
        : Obstruction(max_distance, force), center(center_), bottom(bottom_), top(top_)
    {
    }
    Vec3 get_force_gradient(Particle &p) const override;

    Vec3 *center;
    float bottom;
    float top;
};

// A box from `lower` to `upper` in its own axes, at a followed centre, turned by the object's rotations. The
// twelve values are kept by the owner: first sin x, cos x, sin z, cos z, sin(-y), cos y (world to box), then
// sin(-x), cos x, sin(-z), cos z, sin y, cos y (box to world). Only the box's horizontal circle
// (bounding_radius_squared, a quarter of its squared diagonal) is tested before the turn.
class BoxObstruction : public Obstruction {
public:
    BoxObstruction(const Vec3 &lower_, const Vec3 &upper_, Vec3 *center_, float *sin_rot_x_, float *cos_rot_x_,
                   float *sin_rot_z_, float *cos_rot_z_, float *sin_rot_y_, float *cos_rot_y_,
                   float *sin_rot_x2_, float *cos_rot_x2_, float *sin_rot_z2_, float *cos_rot_z2_,
                   float *sin_rot_y2_, float *cos_rot_y2_, float max_distance, float force);
    Vec3 get_force_gradient(Particle &p) const override;

    Vec3 lower;
    Vec3 upper;
    Vec3 middle;
    Vec3 extent;
    Vec3 *center;
    float bounding_radius_squared;
    float *sin_rot_x, *cos_rot_x, *sin_rot_z, *cos_rot_z, *sin_rot_y, *cos_rot_y;
    float *sin_rot_x2, *cos_rot_x2, *sin_rot_z2, *cos_rot_z2, *sin_rot_y2, *cos_rot_y2;
};

class BoundingRange {
public:
    virtual ~BoundingRange() = default;
    // The allowed distance from the centre in the horizontal direction `angle`, measured as atan2 of the
    // x offset over the z offset.
    virtual float get_radius(float angle) const = 0;
};

struct SmoothPolygonElement {
    float angle;    // 0 to 2 pi
    float radius;
};

// An outline linear in angle between neighbouring points, closing around the full turn; one point gives a
// circle. Points are appended in ascending angle.
class SmoothPolygonBoundingRange : public BoundingRange {
public:
    float get_radius(float angle) const override;   // 0 without points
    std::vector<SmoothPolygonElement> elements;
};

} // namespace ec
