// eye_candy/orbits.h: elliptical orbits in the horizontal plane. KeplerOrbit is the orbit arithmetic; the
// orbital mover puts each of its particles on its own orbit around a fixed centre as a function of the
// particle's age, so its position does not depend on the engine's step.
#pragma once
#include <map>

#include "eye_candy/movers.h"
#include "eye_candy/types.h"

namespace ec {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
};

// Times in the mover's unit (10 per second), angles in radians.
class KeplerOrbit {
public:
    float getMeanAnomaly(float time, float period) const;
    // The second-order series M + e sin M + e^2 / 2 sin 2M.
    float computeEccentricAnomaly(float time, float eccentricity, float period) const;
    // The relation as the mine effects were tuned with it: +-acos((e + cos E) / (1 + e cos E)), negative on
    // the odd half-turns of E.
    float computeTrueAnomaly(float time, float eccentricity, float period) const;
    float computeDistance(float true_anomaly, float semimajor_axis, float eccentricity) const;
    Vec2 getCoordsAtTime(float time, float semimajor_axis, float eccentricity, float period) const;
};

struct OrbitalParticleData {
    float time_offset = 0.0f;   // added to the particle's time
    float period = 1.0f;
    float eccentricity = 0.0f;
    float semimajor_axis = 1.0f;
};

// A particle moves only once its effect has given it an orbit with setParticleData; the orbit's units are
// 30 to one engine unit.
class OrbitalMover : public ParticleMover {
public:
    OrbitalMover(Effect *effect, const Vec3 &center_) : ParticleMover(effect), center(center_) {}
    void move(Particle &p, uint64_t usec) override;
    void attachParticle(Particle *p) override;
    void detachParticle(Particle *p) override;
    virtual void setParticleData(Particle *p, const OrbitalParticleData &data);

    KeplerOrbit orbit;
    Vec3 center;
    std::map<Particle *, OrbitalParticleData> particle_data;
};

} // namespace ec
