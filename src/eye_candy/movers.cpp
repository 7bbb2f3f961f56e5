/*
 * Advances particles by one time step according to the class of their mover. A mover starts with
 * an unknown rule; move_particle_by_rule finds it once, stores it in the mover and repeats the
 * call. Gradient movers supply a force and leave the step to apply_gradient, while GravityMover
 * integrates its own orbit against the energy stored in the particle. Followed centres are
 * borrowed pointers, so their owners must outlive the movers.
 */
#include "eye_candy/movers.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "eye_candy/effect.h"
#include "eye_candy/eye_candy.h"
#include "eye_candy/obstructions.h"

namespace ec {

ParticleMover::ParticleMover(Effect *effect_) : effect(effect_), base(effect_->base) {}

void ParticleMover::move(Particle &p, uint64_t usec)
{
    p.pos += p.velocity * usec_to_seconds(usec);
}

namespace {

ParticleMover::Rule rule_of(const ParticleMover &m)
{
    using Rule = ParticleMover::Rule;
    // typeid compares the exact class, so an unlisted subclass such as SpiralMover ends in other
    // and keeps its virtual move. In the ParticleMover constructor this would still see
    // ParticleMover.
    const std::type_info &t = typeid(m);
    if (t == typeid(ParticleMover))
        return Rule::line;
    if (t == typeid(SmokeMover))
        return Rule::smoke;
    if (t == typeid(SimpleGravityMover))
        return Rule::falling;
    if (t == typeid(GravityMover))
        return Rule::gravity;
    return Rule::other;
}

} // namespace

// Flattened: the orbit is inlined here, without a call of its own.
[[gnu::flatten]] void move_particle_by_rule(ParticleMover &m, Particle &p, uint64_t usec)
{
    if (m.rule == ParticleMover::Rule::unknown) {
        // rule_of never returns unknown, so the repeated call goes only one level deeper.
        m.rule = rule_of(m);
        move_particle(m, p, usec);
        return;
    }
    if (m.rule == ParticleMover::Rule::gravity)
        static_cast<GravityMover &>(m).GravityMover::move(p, usec);
    else
        m.move(p, usec);
}

float ParticleMover::calculate_energy(const Particle &) const
{
    return 0.0f;
}

void ParticleMover::attachParticle(Particle *) {}

void ParticleMover::detachParticle(Particle *) {}

Vec3 ParticleMover::nonpreserving_vec_shift(const Vec3 &from, const Vec3 &to, float f) const
{
    return from * (1.0f - f) + (to - from) * f;
}

void GradientMover::move(Particle &p, uint64_t usec)
{
    apply_gradient(*this, p, usec, get_force_gradient(p));
}

Vec3 GradientMover::get_force_gradient(Particle &) const
{
    return {};
}

Vec3 GradientMover::get_obstruction_gradient(Particle &p) const
{
    Vec3 sum;
    // An obstruction may move p back while it answers, so the next one tests the changed position
    // and list order matters.
    for (Obstruction *o : *p.effect->obstructions)
        sum += o->get_force_gradient(p);
    return sum;
}

Vec3 SmokeMover::get_force_gradient(Particle &) const
{
    // SmokeMover::move applies the same product without calling this; keep both alike.
    return {0.0f, smoke_rise * strength, 0.0f};
}

Vec3 SpiralMover::get_force_gradient(Particle &p) const
{
    const float dx = p.pos.x - center->x;
    const float dz = p.pos.z - center->z;
    return {spiral_speed * dz - pinch_rate * dx, 0.0f, spiral_speed * dx - pinch_rate * dz};
}

Vec3 SimpleGravityMover::get_force_gradient(Particle &) const
{
    return {0.0f, simple_gravity, 0.0f};
}

Vec3 BoundingMover::get_force_gradient(Particle &p) const
{
    const float dx = p.pos.x - center.x;
    const float dz = p.pos.z - center.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    const float r = bounding_range->get_radius(std::atan2(dx, dz));
    if (h <= r)
        return {};
    // Horizontally the pull is as long as the overshoot: r = 6 and h = 8 give a factor of 0.25 and
    // a pull of 2.
    return (center - p.pos) * ((h - r) / h);
}

GravityMover::GravityMover(Effect *effect, Vec3 *center) : GravityMover(effect, center, 2e10f)
{
    max_gravity = 20.0f;
}

GravityMover::GravityMover(Effect *effect, Vec3 *center, float mass_)
    : GradientMover(effect), old_gravity_center(*center), gravity_center(center), current_gravity_center(*center),
      mass(mass_), max_gravity(mass_ * 1e-9f)
{
}

void GravityMover::set_gravity_center(Vec3 *center)
{
    // current_gravity_center keeps the former place until the next move, and
    // calculate_position_energy measures from there meanwhile.
    gravity_center = center;
}

void GravityMover::move(Particle &p, uint64_t usec)
{
    old_gravity_center = current_gravity_center;
    current_gravity_center = *gravity_center;
    const float t = usec_to_seconds(std::min(usec, base->max_usec_per_particle_move));
    const float pull = G * mass;
    const float r = gravity_dist(p, current_gravity_center);
    // Moving the centre must neither create nor destroy energy.
    if (!(old_gravity_center == current_gravity_center))
        p.energy += pull * (r - gravity_dist(p, old_gravity_center));
    // At r = 0 the quotient is infinite and the cap decides. With the default mass, pull is about
    // 1.33, so the cap of 20 holds below r of about 0.26.
    const float g = std::min(pull / (r * r) + 1e-5f, max_gravity);
    const Vec3 towards = current_gravity_center - p.pos;   // r long
    const Vec3 a = towards * (g / std::max(r, 0.01f));
    p.pos += p.velocity * t;
    p.velocity += a * t;

    const float kinetic = p.energy - pull * r;
    if (kinetic >= 0.0f) {
        // Brings the speed back to what the energy allows: speed 4 with kinetic 2 divides by
        // sqrt(16 / 4) = 2, leaving speed 2. A kinetic share near zero would make the divisor
        // huge.
        if (std::fabs(2.0f * kinetic) > 1e-5f)
            p.velocity = divided(p.velocity, std::sqrt(p.velocity.magnitude_squared() / (2.0f * kinetic) + 1e-6f));
        else
            p.velocity = {0.0f, 0.0f, 1.0f};
    }
    p.velocity += get_force_gradient(p);
    Vec3 w = p.velocity + get_obstruction_gradient(p);
    const float v2 = p.velocity.magnitude_squared();
    if (v2 > 1e-5f) {
        // w gets the length p.velocity had before the push, so obstructions turn the orbit without
        // speeding it up; the energy is then rebuilt from that speed.
        w = divided(w, std::sqrt(w.magnitude_squared() / (v2 + 1e-5f) + 1e-5f));
        p.velocity = w;
        p.energy = 0.5f * w.magnitude_squared() + pull * r;
    } else {
        p.velocity = {0.0f, 0.0f, 1.0f};
        p.energy = 0.5f + pull * r;
    }
}

float GravityMover::calculate_energy(const Particle &p) const
{
    return calculate_velocity_energy(p) + calculate_position_energy(p);
}

float GravityMover::calculate_velocity_energy(const Particle &p) const
{
    return 0.5f * p.velocity.magnitude_squared();
}

float GravityMover::calculate_position_energy(const Particle &p) const
{
    return G * mass * gravity_dist(p, current_gravity_center);
}

float GravityMover::gravity_dist(const Particle &p, const Vec3 &point) const
{
    return (p.pos - point).magnitude();
}

} // namespace ec
