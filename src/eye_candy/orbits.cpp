/*
 * Places particles on ellipses around a centre. The mover finds a particle's orbit by its address,
 * turns its age into orbit time, and has the orbit arithmetic go from mean to eccentric to true
 * anomaly, then to a distance and a flat offset, which it scales and writes over x and z, leaving
 * y alone.
 */
#include "eye_candy/orbits.h"

#include <algorithm>
#include <cmath>

#include "eye_candy/effect.h"

namespace ec {

namespace {

constexpr float orbit_units_per_engine_unit = 30.0f;
constexpr double orbit_time_per_usec = 0.00001;   // 10 orbit time units a second

} // namespace

float KeplerOrbit::getMeanAnomaly(float time, float period) const
{
    return 2.0f * PI * time / period;
}

float KeplerOrbit::computeEccentricAnomaly(float time, float e, float period) const
{
    const float m = getMeanAnomaly(time, period);
    return m + e * std::sin(m) + float(double(e) * e / 2.0 * std::sin(2.0 * double(m)));
}

float KeplerOrbit::computeTrueAnomaly(float time, float e, float period) const
{
    const float big_e = computeEccentricAnomaly(time, e, period);
    const float c = std::cos(big_e);
    // Rounding may carry the quotient just past 1 in size.
    const float v = std::acos(std::clamp((e + c) / (1.0f + e * c), -1.0f, 1.0f));
    // The half-turn count is taken as a double, so no anomaly is too large for it.
    const double half_turns = std::trunc(double(big_e) * 0.31830987);
    // acos yields only 0 to pi, so the sign comes from the half-turn: E = 4 gives 1.27, truncated
    // to 1, odd, hence -v; E = 7 gives 2.23, even, hence v.
    return std::fmod(half_turns, 2.0) != 0.0 ? -v : v;
}

float KeplerOrbit::computeDistance(float true_anomaly, float a, float e) const
{
    return a * (1.0f - e * e) / (1.0f + e * std::cos(true_anomaly));
}

Vec2 KeplerOrbit::getCoordsAtTime(float time, float a, float e, float period) const
{
    if (e == 0.0f) {
        const float m = getMeanAnomaly(time, period);
        return {a * std::cos(m), a * std::sin(m)};
    }
    const float v = computeTrueAnomaly(time, e, period);
    const float r = computeDistance(v, a, e);
    return {r * std::cos(v), r * std::sin(v)};
}

void OrbitalMover::move(Particle &p, uint64_t)
{
    const auto found = particle_data.find(&p);
    if (found == particle_data.end())
        return;
    const OrbitalParticleData &d = found->second;
    const uint64_t age = get_time() - p.born;
    // The age is scaled in double before it is narrowed to float: 2,000,000 usec become 20 units.
    const float t = float(double(age) * orbit_time_per_usec) + d.time_offset;
    const Vec2 at = orbit.getCoordsAtTime(t, d.semimajor_axis, d.eccentricity, d.period);
    p.pos.x = center.x + at.x / orbit_units_per_engine_unit;
    p.pos.z = center.z + at.y / orbit_units_per_engine_unit;
}

void OrbitalMover::attachParticle(Particle *) {}

void OrbitalMover::detachParticle(Particle *p)
{
    // The map is keyed by address, so an entry left behind would give its orbit to a later
    // particle at the same address.
    particle_data.erase(p);
}

void OrbitalMover::setParticleData(Particle *p, const OrbitalParticleData &data)
{
    particle_data[p] = data;
}

} // namespace ec
