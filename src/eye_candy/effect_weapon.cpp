/*
 * Holds the setup shared by the weapon glows and the life of their particles. The constructor
 * copies the kind's look and sends the first level through request_LOD, which also sets the
 * particle size. A particle jitters its colour once when made, then fades at each step until it is
 * faint or its effect is recalled.
 */
#include "eye_candy/effect_weapon.h"

#include <algorithm>
#include <cmath>

namespace ec {

WeaponGlowEffect::WeaponGlowEffect(EyeCandy *base_, bool *dead_, Vec3 *pos_, const WeaponKind &kind, uint16_t LOD_)
    : Effect(base_, dead_, pos_), size_factor_(kind.size_factor)
{
    mover = std::make_unique<ParticleMover>(this);
    colour[0] = kind.r;
    colour[1] = kind.g;
    colour[2] = kind.b;
    texture = kind.texture;
    desired_LOD = LOD_;
    LOD = 100;   // so that the request below always applies
    request_LOD(float(base->LOD));
}

void WeaponGlowEffect::request_LOD(float new_LOD)
{
    if (std::fabs(new_LOD - float(LOD)) < 1.0f)
        return;
    LOD = requested_LOD(new_LOD, desired_LOD);
    particle_size = float(40.0 / (double(LOD) + 17.0) * double(size_factor_));
}

float WeaponGlowEffect::speed(const Vec3 &now, const Vec3 &before, uint64_t usec, float lo, float hi)
{
    const double d = (now - before).magnitude();
    // The result grows with the square of the speed: 0.02 units in 20000 microseconds is 1 unit a
    // second and gives 0.667, before the clamp. usec must not be 0.
    const auto v = float(std::pow(d * 1000000.0 / double(usec), 2.0) * 0.666667);
    return std::clamp(v, lo, hi);
}

float jittered_weapon_colour(float c)
{
    const float v = c + 0.25f * randfloat();
    if (v >= 1.125f)
        return 1.0f;
    if (v > 0.125f)
        return v - 0.125f;
    return 0.0f;
}

WeaponParticle::WeaponParticle(Effect *effect_, ParticleMover *mover_, const Vec3 &pos_, const Vec3 &velocity_,
                               float size_, float alpha_, float r, float g, float b, TextureEnum texture_,
                               uint16_t LOD_, const Flare &flare)
    : TexturedParticle(effect_, mover_, pos_, velocity_, std::min((randfloat() + 0.2f) * size_, 1.0f), alpha_, r, g, b,
                       texture_, LOD_, flare)
{
    for (float &c : color)
        c = jittered_weapon_colour(c);
    velocity /= size;
}

bool WeaponParticle::idle(uint64_t usec)
{
    if (effect->recall || alpha < 0.01f)
        return false;
    // The alpha halves every 0.6 s, so a particle starting at 1 falls below 0.01 after about 4 s.
    alpha *= std::exp2(-float(usec) / 600000.0f);
    return true;
}

} // namespace ec
