/*
 * Throws a spray of particles from the point of a hit, against the given angle. The effect's
 * constructor looks up the kind's spray values, scales them by strength and makes all the
 * particles at once; the particle's constructor then applies one random base size to both its size
 * and its speed. Afterwards the particle's idle wears down alpha at a rate set by the kind until
 * it ends.
 */
#include "eye_candy/effect_impact.h"

#include <cmath>

namespace ec {

namespace {

using ImpactType = ImpactEffect::ImpactType;

constexpr float size_per_root_level = 4.746835443037974f;   // 15 / 3.16

// Shrinks with the root of the LOD as the count grows with it. At LOD 10 the constant becomes
// about 1.5, giving sizes from 0.45 to 1.95.
float impact_base_size(uint16_t LOD)
{
    return (randfloat() + 0.3f) * size_per_root_level / std::sqrt(float(LOD));
}

struct spray {
    float k;            // the hit direction's share of the base speed
    int per_level;
    float radius;       // of the random part of the velocity
};

bool spray_of(ImpactType type, spray &out)
{
    switch (type) {
    case ImpactEffect::MAGIC_PROTECTION:
    case ImpactEffect::SHIELD: out = {2.0f, 50, 0.3f}; return true;
    case ImpactEffect::MAGIC_IMMUNITY: out = {2.5f, 50, 0.4f}; return true;
    case ImpactEffect::POISON: out = {1.0f, 50, 0.7f}; return true;
    case ImpactEffect::BLOOD: out = {0.8f, 20, 0.7f}; return true;
    }
    return false;
}

} // namespace

ImpactEffect::ImpactEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, Vec3 angle_, ImpactType type_, uint16_t LOD_,
                           float strength_)
    : Effect(base_, dead_, pos_), effect_center(*pos_), angle(angle_), type(type_), strength(strength_)
{
    desired_LOD = LOD_;
    LOD = base_->LOD;
    spray s;
    // An unlisted type leaves the effect with no mover and no particles.
    if (!spray_of(type, s))
        return;
    const float f = strength * 1.3f;
    const float speed = 0.44f * std::sqrt(strength);
    // From here on angle holds the hit's share of the velocity, not the caller's vector. For a
    // shield at strength 4, speed is 0.88 and the length 1.76.
    angle = scaled_to(angle, s.k * speed);
    if (type == BLOOD)
        mover = std::make_unique<SimpleGravityMover>(this);
    else
        mover = std::make_unique<ParticleMover>(this);
    for (int i = 0; i < s.per_level * LOD; ++i) {
        // Subtracting angle sends the spray back against it; a larger radius scatters it more.
        Vec3 velocity = random_direction() * s.radius - angle;
        float r = 0.0f, g = 0.0f, b = 0.0f, size = 0.3f, alpha = 1.0f;
        TextureEnum texture = TEXTURE_3;
        uint16_t state = 0;
        switch (type) {
        case MAGIC_PROTECTION: r = 0.7f, g = 0.2f, b = 0.4f; break;
        case SHIELD: r = g = b = 0.9f; break;
        case MAGIC_IMMUNITY:
            b = randfloat(), g = randfloat(), r = randfloat();
            size = 0.35f, texture = TEXTURE_6;
            break;
        case POISON:
            if (randfloat() < 0.4f) {   // a droplet, drawn without burn
                g = 0.5f + 0.3f * randfloat(), r = 0.2f + 0.2f * randfloat(), b = 0.2f;
                size = 0.6f, alpha = 0.5f, texture = TEXTURE_1, state = 1;
            } else {
                g = 0.2f + 0.1f * randfloat(), r = 0.1f * randfloat(), b = 0.2f;
                texture = TEXTURE_7;
            }
            break;
        case BLOOD: {
            // Blood keeps only the direction of the mix: all drops get the same speed here, and
            // differ once the particle divides by its base size.
            velocity = scaled_to(velocity, 0.8f * speed);
            b = 0.15f + 0.1f * randfloat(), g = 0.15f + 0.1f * randfloat(), r = 0.3f + 0.7f * randfloat();
            const float u = 0.85f * randfloat();
            // The fourth power makes most drops tiny: u = 0.425 gives about 0.03, the largest u of
            // 0.85 about 0.52.
            size = u * u * u * u, alpha = 0.5f, texture = TEXTURE_7, state = 1;
            break;
        }
        }
        auto p = base->make_particle<ImpactParticle>(this, mover.get(), effect_center, velocity, f * size, alpha, r, g,
                                                     b, texture, LOD, type);
        p->state = state;
        if (!base->push_back_particle(std::move(p)))
            break;
    }
}

ImpactParticle::ImpactParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                               float size_, float alpha_, float red, float green, float blue, TextureEnum texture_,
                               uint16_t LOD_, ImpactType type_)
    : Particle(effect_, mover_, pos_, velocity_, impact_base_size(LOD_)), texture(texture_), LOD(LOD_), type(type_)
{
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    alpha = alpha_;
    flare_max = 1.0f;
    flare_exp = 0.1f;
    flare_frequency = 50.0f;
    state = 0;
    // Smaller particles fly faster.
    const float b = size;
    // The base size is saved first because the velocity needs it without size_; strength and kind
    // thus don't alter this division. A base of 0.5 doubles the speed.
    size = b * size_;
    velocity /= b;
}

float ImpactParticle::estimate_light_level() const
{
    return type == ImpactEffect::POISON || type == ImpactEffect::BLOOD ? 0.0f : 0.002f;
}

bool ImpactParticle::idle(uint64_t usec)
{
    float rate;
    switch (type) {
    case ImpactEffect::MAGIC_PROTECTION:
    case ImpactEffect::SHIELD: rate = 4.0f; break;
    case ImpactEffect::MAGIC_IMMUNITY: rate = 2.0f; break;
    case ImpactEffect::POISON: rate = 1.4f; break;
    case ImpactEffect::BLOOD: rate = 0.8f; break;
    default: return true;
    }
    // Subtracts the draw's shortfall from 1 instead of multiplying: a draw of 0.99 takes 0.01 from
    // any alpha, so particles starting at 0.5 have less to lose than those at 1.0.
    alpha = alpha - 1.0f + fade_draw(rate * float(usec) * 0.000001f);
    return alpha >= 0.02f;
}

} // namespace ec
