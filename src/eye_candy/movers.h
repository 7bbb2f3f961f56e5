// eye_candy/movers.h: the particle movers. Every particle names one mover, which the engine calls before the
// particle's own idle; an effect owns its movers and shares each among many particles.
//   ParticleMover        straight line at the particle's velocity
//   GradientMover        velocity changed by a force field (get_force_gradient), at most 100 units/s, and
//                        turned (never sped up) by the effect's obstructions
//     SmokeMover         rising force (0, 0.2 * strength, 0)
//     SpiralMover        swirl and pinch around a followed centre
//     SimpleGravityMover falling force (0, -1.6, 0)
//     BoundingMover      pulls particles back inside a bounding range
//     GravityMover       orbits or falls towards a followed centre with a constant total energy
#pragma once
#include <cmath>
#include <cstdint>

#include "eye_candy/effect.h"
#include "eye_candy/types.h"

namespace ec {

class Effect;
class EyeCandy;
class Particle;
class BoundingRange;

class ParticleMover {
public:
    explicit ParticleMover(Effect *effect);
    virtual ~ParticleMover() = default;
    ParticleMover(const ParticleMover &) = delete;
    ParticleMover &operator=(const ParticleMover &) = delete;

    virtual void move(Particle &p, uint64_t usec);
    virtual float calculate_energy(const Particle &p) const;
    virtual void attachParticle(Particle *p);
    virtual void detachParticle(Particle *p);

    // from * (1 - f) + (to - from) * f, component by component: the old vector enters twice, on purpose
    // of the effects tuned with it (at f = 1 it gives to - from).
    Vec3 nonpreserving_vec_shift(const Vec3 &from, const Vec3 &to, float f) const;

    Effect *effect;
    EyeCandy *base;

    // The rule move_particle calls directly, found from the mover's class on its first move.
    enum class Rule : uint8_t { unknown, line, smoke, falling, gravity, other };
    Rule rule = Rule::unknown;
};

// Moves the particle by its mover: the straight line and the constant fields inline in the class loops, the
// orbit by a direct call, the others through the virtual one.
inline void move_particle(ParticleMover &mover, Particle &p, uint64_t usec);
// The rules move_particle does not write inline, and the first move of a mover, which finds its rule.
void move_particle_by_rule(ParticleMover &mover, Particle &p, uint64_t usec);

class GradientMover : public ParticleMover {
public:
    explicit GradientMover(Effect *effect) : ParticleMover(effect) {}
    void move(Particle &p, uint64_t usec) override;
    virtual Vec3 get_force_gradient(Particle &p) const;
    // The summed push of the effect's obstructions (each moves a particle found inside it back); the rule
    // asks for it only when the effect has obstructions.
    virtual Vec3 get_obstruction_gradient(Particle &p) const;
};

// Final, like the falling mover: their constant fields are applied without asking get_force_gradient.
class SmokeMover final : public GradientMover {
public:
    SmokeMover(Effect *effect, float strength_) : GradientMover(effect), strength(strength_) {}
    void move(Particle &p, uint64_t usec) override;
    Vec3 get_force_gradient(Particle &p) const override;
    float strength;
};

class SpiralMover : public GradientMover {
public:
    SpiralMover(Effect *effect, Vec3 *center_, float spiral_speed_, float pinch_rate_)
        : GradientMover(effect), center(center_), spiral_speed(spiral_speed_), pinch_rate(pinch_rate_)
    {
    }
    Vec3 get_force_gradient(Particle &p) const override;
    Vec3 *center;
    float spiral_speed;
    float pinch_rate;
};

class SimpleGravityMover final : public GradientMover {
public:
    explicit SimpleGravityMover(Effect *effect) : GradientMover(effect) {}
    void move(Particle &p, uint64_t usec) override;
    Vec3 get_force_gradient(Particle &p) const override;
};

class BoundingMover : public GradientMover {
public:
    // The centre is copied: the pull does not follow a moving effect.
    BoundingMover(Effect *effect, const Vec3 &center_, BoundingRange *bounding_range_, float strength_)
        : GradientMover(effect), strength(strength_), center(center_), bounding_range(bounding_range_)
    {
    }
    Vec3 get_force_gradient(Particle &p) const override;
    float strength;
    Vec3 center;
    BoundingRange *bounding_range;
};

class GravityMover final : public GradientMover {
public:
    static constexpr float G = 6.673e-11f;
    GravityMover(Effect *effect, Vec3 *center);                 // mass 2e10, max_gravity 20
    GravityMover(Effect *effect, Vec3 *center, float mass);     // max_gravity = mass * 1e-9
    void set_gravity_center(Vec3 *center);
    void move(Particle &p, uint64_t usec) override;
    float calculate_energy(const Particle &p) const override;
    float calculate_velocity_energy(const Particle &p) const;
    float calculate_position_energy(const Particle &p) const;
    float gravity_dist(const Particle &p, const Vec3 &point) const;

    Vec3 old_gravity_center;
    Vec3 *gravity_center;
    Vec3 current_gravity_center;
    float mass;
    float max_gravity;
};

// The gradient rule: the force for the step, at most max_speed, then turned (never sped up) by the
// effect's obstructions. Always inline: the class loops run it for most particles.
[[gnu::always_inline]] inline void apply_gradient(const GradientMover &mover, Particle &p, uint64_t usec, const Vec3 &force)
{
    constexpr float max_speed = 100.0f;
    const float t = usec_to_seconds(usec);
    Vec3 v = p.velocity + force * t;
    const float v2 = v.magnitude_squared();
    if (v2 > max_speed * max_speed)
        v *= max_speed / std::sqrt(v2);
    // An effect without obstructions feels no push; the sum is asked only when there is something to add.
    Vec3 w = v;
    if (!p.effect->obstructions->empty())
        w += mover.get_obstruction_gradient(p) * t;
    // Obstructions only turn the particle: w keeps the length of v. A particle at rest stays at rest
    // (rescaling a zero vector would give not-a-number positions).
    const float w2 = w.magnitude_squared();
    if (w2 > 0.0f)
        w *= std::sqrt((v.magnitude_squared() + 1e-6f) / w2);
    p.velocity = w;
    p.pos += w * t;
}

constexpr float smoke_rise = 0.2f;
constexpr float simple_gravity = -1.6f;

inline void SmokeMover::move(Particle &p, uint64_t usec)
{
    apply_gradient(*this, p, usec, {0.0f, smoke_rise * strength, 0.0f});
}

inline void SimpleGravityMover::move(Particle &p, uint64_t usec)
{
    apply_gradient(*this, p, usec, {0.0f, simple_gravity, 0.0f});
}

inline void move_particle(ParticleMover &m, Particle &p, uint64_t usec)
{
    switch (m.rule) {
    case ParticleMover::Rule::line: p.pos += p.velocity * usec_to_seconds(usec); return;
    case ParticleMover::Rule::smoke: static_cast<SmokeMover &>(m).SmokeMover::move(p, usec); return;
    case ParticleMover::Rule::falling: static_cast<SimpleGravityMover &>(m).SimpleGravityMover::move(p, usec); return;
    default: move_particle_by_rule(m, p, usec); return;
    }
}

} // namespace ec
