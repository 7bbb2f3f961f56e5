// eye_candy/spawners.h: where, relative to an effect's position, the next particle appears: random points in
// or on spheres, ellipsoids, discs and bounding outlines, and the chaos game of an iterated function system
// (IFS) whose points trace a fractal over time.
#pragma once
#include <memory>
#include <vector>

#include "eye_candy/types.h"

namespace ec {

class BoundingRange;

class ParticleSpawner {
public:
    virtual ~ParticleSpawner() = default;
    virtual Vec3 get_new_coords() = 0;   // an offset from the effect's position
};

class FilledSphereSpawner : public ParticleSpawner {
public:
    explicit FilledSphereSpawner(float radius_) : radius(radius_) {}
    Vec3 get_new_coords() override;
    float radius;
};

class HollowSphereSpawner : public ParticleSpawner {
public:
    explicit HollowSphereSpawner(float radius_) : radius(radius_) {}
    Vec3 get_new_coords() override;
    float radius;
};

class FilledEllipsoidSpawner : public ParticleSpawner {
public:
    explicit FilledEllipsoidSpawner(const Vec3 &radius_) : radius(radius_) {}
    Vec3 get_new_coords() override;
    Vec3 radius;
};

class HollowEllipsoidSpawner : public ParticleSpawner {
public:
    explicit HollowEllipsoidSpawner(const Vec3 &radius_) : radius(radius_) {}
    Vec3 get_new_coords() override;
    Vec3 radius;
};

// Horizontal (y = 0).
class FilledDiscSpawner : public ParticleSpawner {
public:
    explicit FilledDiscSpawner(float radius_) : radius(radius_) {}
    Vec3 get_new_coords() override;
    float radius;
};

class HollowDiscSpawner : public ParticleSpawner {
public:
    explicit HollowDiscSpawner(float radius_) : radius(radius_) {}
    Vec3 get_new_coords() override;
    float radius;
};

// Fills the outline evenly by area.
class NoncheckingFilledBoundingSpawner : public ParticleSpawner {
public:
    explicit NoncheckingFilledBoundingSpawner(BoundingRange *bounding_range_) : bounding_range(bounding_range_) {}
    Vec3 get_new_coords() override;
    BoundingRange *bounding_range;
};

// The offset is taken from `spawn_center` (the engine's view centre), up to 24 * spread away, and refused
// when it falls outside the outline around `range_center` (the effect's centre).
class FilledBoundingSpawner : public ParticleSpawner {
public:
    FilledBoundingSpawner(BoundingRange *bounding_range_, Vec3 *range_center_, Vec3 *spawn_center_, float spread_)
        : bounding_range(bounding_range_), range_center(range_center_), spawn_center(spawn_center_), spread(spread_)
    {
    }
    Vec3 get_new_coords() override;   // rejected_coords for a refusal: make no particle from it
    BoundingRange *bounding_range;
    Vec3 *range_center;
    Vec3 *spawn_center;
    float spread;
};

constexpr Vec3 rejected_coords{-32768.0f, 0.0f, 0.0f};

class IFSParticleElement {
public:
    IFSParticleElement(float scale_, float inv_scale_) : scale(scale_), inv_scale(inv_scale_) {}
    virtual ~IFSParticleElement() = default;
    virtual Vec3 get_new_coords(const Vec3 &point) = 0;
    float scale;       // weight of the map's own target
    float inv_scale;   // weight of the incoming point
};

// p * inv_scale + center * scale
class IFSLinearElement : public IFSParticleElement {
public:
    IFSLinearElement(const Vec3 &center_, float scale, float inv_scale)
        : IFSParticleElement(scale, inv_scale), center(center_)
    {
    }
    Vec3 get_new_coords(const Vec3 &point) override;
    Vec3 center;
};

class IFSRingElement : public IFSParticleElement {
public:
    IFSRingElement(const Vec3 &numerator_adjust_, const Vec3 &denominator_adjust_, float scale, float inv_scale)
        : IFSParticleElement(scale, inv_scale), numerator_adjust(numerator_adjust_),
          denominator_adjust(denominator_adjust_)
    {
    }
    Vec3 get_new_coords(const Vec3 &point) override;
    Vec3 numerator_adjust;
    Vec3 denominator_adjust;
};

class IFSSinusoidalElement : public IFSParticleElement {
public:
    IFSSinusoidalElement(const Vec3 &offset_, const Vec3 &frequency_, const Vec3 &amplitude_, float scale,
                         float inv_scale)
        : IFSParticleElement(scale, inv_scale), offset(offset_), frequency(frequency_), amplitude(amplitude_)
    {
    }
    Vec3 get_new_coords(const Vec3 &point) override;
    Vec3 offset;
    Vec3 frequency;
    Vec3 amplitude;
};

class IFS2DSwirlElement : public IFSParticleElement {
public:
    IFS2DSwirlElement(float scale, float inv_scale) : IFSParticleElement(scale, inv_scale) {}
    Vec3 get_new_coords(const Vec3 &point) override;
};

// Each call applies one of its elements, chosen at random, to the point of the call before (the origin at
// first), so successive particles follow the attractor. Owns its elements.
class IFSParticleSpawner : public ParticleSpawner {
public:
    IFSParticleSpawner() = default;   // for a subclass whose effect appends the elements
    IFSParticleSpawner(int count, float scale);
    IFSParticleSpawner(int count, const Vec3 &scale);
    Vec3 get_new_coords() override;   // the point itself while there are no elements
    // Appends `count` linear elements with random centres (a random direction times `scale`, per axis).
    virtual void generate(int count, const Vec3 &scale);

    std::vector<std::unique_ptr<IFSParticleElement>> ifs_elements;
    Vec3 point;
};

class SierpinskiIFSParticleSpawner : public IFSParticleSpawner {
public:
    SierpinskiIFSParticleSpawner() = default;
};

} // namespace ec
